// Page 8 "効果音" of the database window.
#pragma once

#include "editor/database/db_page.h"

class cDbSoundPage final : public cDbPage<cDbSound> {
 public:
  cDbSoundPage(cDlg* parent, cWndList* list);
};
