// Page 2 "キャラの専用bmp" of the database window.
#pragma once

#include "editor/database/db_page.h"

class cDbBmpCharaExcPage final : public cDbPage<cDbBmpCharaExc> {
 public:
  cDbBmpCharaExcPage(cDlg* parent, cWndList* list);
};
