// Page 1 "アニメ" of the database window: the animations that characters, items and
// commands play. Besides the frame, an animation has its steps, edited in the pattern
// dialog ("パターンの編集"), and a sample graphic (its kind, number and start frame) with
// which the page previews it, looping, while the page is shown.
#pragma once

#include "editor/database/db_page.h"

class cDbAnimePage final : public cDbPage<cDbAnime> {
 public:
  cDbAnimePage(cDlg* parent, cWndList* list);
  // The preview's step, run by the editor's idle step while the page is shown: the
  // animation advances by step ticks, and the sample is drawn at its frame.
  void DrawPreview(int step);

  // The ticks the preview advanced, and the frame it last drew (the start frame and the
  // step's frame).
  int m_nPreviewTime = 0;
  int m_nPreviewFrame = 0;

 private:
  void OnSetActive() override;
  bool OnPageCommand(WPARAM wParam, bool* changed) override;
  void AfterCommand(WPARAM wParam, bool changed) override;
  void EditPatterns(bool* changed);
};
