// Page 9 "BGM" of the database window.
#pragma once

#include "editor/database/db_page.h"

class cDbBgmPage final : public cDbPage<cDbBgm> {
 public:
  cDbBgmPage(cDlg* parent, cWndList* list);
};
