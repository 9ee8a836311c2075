// The pages of the animation sets, animations, effects, character effects and screen
// effects: for now the frame alone (the record list, "新規", "クリア", "データ数" and "名称").
#pragma once

#include "editor/database/db_page.h"

// Page 0 "基本アニメセット".
class cDbAnimeSetPage final : public cDbPage<cDbAnimeSet> {
 public:
  cDbAnimeSetPage(cDlg* parent, cWndList* list);
  // The preview's step, run by the editor's idle step while the page is shown: the
  // preview's time advances by step frames.
  void DrawPreview(int step);

  int m_nPreviewTime = 0;
};

// Page 1 "アニメ".
class cDbAnimePage final : public cDbPage<cDbAnime> {
 public:
  cDbAnimePage(cDlg* parent, cWndList* list);
  void DrawPreview(int step);

  int m_nPreviewTime = 0;
};

// Page 4 "エフェクト".
class cDbEffectPage final : public cDbPage<cDbEffect> {
 public:
  cDbEffectPage(cDlg* parent, cWndList* list);
};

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
