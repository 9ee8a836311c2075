// The page "アニメ": for now the frame alone (the record list, "新規", "クリア", "データ数"
// and "名称").
#pragma once

#include "editor/database/db_page.h"

// Page 1 "アニメ".
class cDbAnimePage final : public cDbPage<cDbAnime> {
 public:
  cDbAnimePage(cDlg* parent, cWndList* list);
  // The preview's step, run by the editor's idle step while the page is shown: the
  // preview's time advances by step frames.
  void DrawPreview(int step);

  int m_nPreviewTime = 0;
};
