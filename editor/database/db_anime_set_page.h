// Page 0 "基本アニメセット" of the database window: the animation sets a character takes its
// basic motions from. Besides the frame, a set has the frame offsets a character's picture
// moves by while it flies, is invincible or blocks, and four motions ("立ち", "立ち移動",
// "飛行", "飛行移動"), whose steps the pattern dialog edits; the motion list neither grows
// nor shrinks. The set keeps the sample graphic its preview is drawn with in its first
// motion. The preview plays the chosen motion, looping, on the idle step's clock.
#pragma once

#include "editor/database/db_anime_draw.h"
#include "editor/database/db_page.h"

class cDbAnimeSetPage final : public cDbPage<cDbAnimeSet> {
 public:
  cDbAnimeSetPage(cDlg* parent, cWndList* list);

  // The motion list's line of a motion: its name and its number of steps.
  static void MotionItemText(cStr* text, int index, cDbAnime* motion);

  // The preview's step, run by the idle step while the page is shown: the preview first
  // advances by step ticks (1/60 s each), then it is drawn when that picture is not the
  // one shown already.
  void DrawPreview(int step);
  // The ticks until the preview's picture changes as it plays; -1: it does not play.
  int PreviewTicksToChange() const { return m_Preview.TicksToChange(); }
  // How many pictures the preview drew.
  int PreviewDraws() const { return m_Preview.Draws(); }

  // Over the current set's own four motions, with no working copy of its own.
  cCtrlListItem<cDbAnime> m_Motions;
  // The chosen motion played on the set's sample, a flying motion shifted by the flight
  // offset.
  cAnimePreview m_Preview;

 private:
  void OnShown() override;
  void OnSetActive() override;
  bool OnPageCommand(WPARAM wParam, bool* changed) override;
  void AfterCommand(WPARAM wParam, bool changed) override;
  void UpdateCtrlState() override;

  // "編集" on the chosen motion: the pattern dialog, handed the motion with the set's
  // sample so that it previews the same picture.
  void EditMotion(bool* changed);
  // The preview starts the chosen motion again from its first step.
  void RestartPreview();
};
