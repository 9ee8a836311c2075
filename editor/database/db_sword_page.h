// Page 3 "ソードタイプ" of the database window.
#pragma once

#include "editor/database/db_page.h"

class cDbSwordTypePage final : public cDbPage<cDbSwordType> {
 public:
  cDbSwordTypePage(cDlg* parent, cWndList* list);
};
