// Page 2 "キャラの専用bmp" of the database window: the special bitmaps that characters may
// be drawn from instead of the common character sheets, each a name, a bitmap file under
// "bmp\chara_sp\" and, for a giant character, its enlargement. Applying the window also
// loads the editor's special bitmaps again from the database's list, whether or not the
// page was opened.
#pragma once

#include "editor/database/db_page.h"

class cDbBmpCharaExcPage final : public cDbPage<cDbBmpCharaExc> {
 public:
  cDbBmpCharaExcPage(cDlg* parent, cWndList* list);

  // The working copy into the database (a page that was opened), then the special bitmaps
  // loaded from the database's list; a bitmap that cannot be loaded is told after the
  // loader's message, and the window goes on to save the database all the same.
  void Apply() override;
};
