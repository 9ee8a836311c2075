// The page "エフェクト": for now the frame alone (the record list, "新規", "クリア",
// "データ数" and "名称").
#pragma once

#include "editor/database/db_page.h"

// Page 4 "エフェクト".
class cDbEffectPage final : public cDbPage<cDbEffect> {
 public:
  cDbEffectPage(cDlg* parent, cWndList* list);
};
