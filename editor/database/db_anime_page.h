// Page 1 "アニメ" of the database window: the animations that characters, items and
// commands play. Besides the frame, an animation has its steps, edited in the pattern
// dialog ("パターンの編集"), and a sample graphic (its kind, number and start frame) with
// which the page previews it, looping, while the page is shown.
#pragma once

#include "editor/database/db_anime_draw.h"
#include "editor/database/db_page.h"

class cDbAnimePage final : public cDbPage<cDbAnime> {
 public:
  cDbAnimePage(cDlg* parent, cWndList* list);
  // The preview's step, run by the editor's idle step while the page is shown: the
  // animation advances by step ticks, and the sample is drawn at its frame when that
  // picture is not the one shown already.
  void DrawPreview(int step);
  // The ticks until the preview's picture changes as it plays; -1: it does not play.
  int PreviewTicksToChange() const;

  // How many pictures the preview drew.
  int PreviewDraws() const { return m_Preview.Draws(); }

  // The current animation played on the sample at its start frame.
  cAnimePreview m_Preview;

 private:
  void OnSetActive() override;
  bool OnPageCommand(WPARAM wParam, bool* changed) override;
  void AfterCommand(WPARAM wParam, bool changed) override;
  void EditPatterns(bool* changed);
  // The preview starts the current animation again from its first step.
  void RestartPreview();
};
