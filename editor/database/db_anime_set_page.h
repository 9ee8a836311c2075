// The page "基本アニメセット": for now the frame alone (the record list, "新規", "クリア",
// "データ数" and "名称").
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
