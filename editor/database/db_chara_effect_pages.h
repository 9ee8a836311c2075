// The pages "キャラエフェクト" and "画面エフェクト": for now the frame alone (the record
// list, "新規", "クリア", "データ数" and "名称").
#pragma once

#include "editor/database/db_page.h"

// Page 5 "キャラエフェクト".
class cDbCharaEffectPage final : public cDbPage<cDbCharaEffect> {
 public:
  cDbCharaEffectPage(cDlg* parent, cWndList* list);
};

// Page 6 "画面エフェクト".
class cDbScrEffectPage final : public cDbPage<cDbScrEffect> {
 public:
  cDbScrEffectPage(cDlg* parent, cWndList* list);
};
