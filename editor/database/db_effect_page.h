// Page 4 "エフェクト" of the database window: the effects a hit or the command
// "エフェクトの実行" shows, short animations cut from one bitmap under "bmp\effect\".
// Besides the frame, an effect has its bitmap (the name may follow its file), the size of
// one cell (cell n starts n cell widths from the left), whether a giant attacker's effect
// is drawn enlarged, and its frames: which cell shows for how long. The frame list edits
// the current effect's own frames, each in the effect frame dialog; every change of them
// goes back into the working copy at once.
#pragma once

#include "editor/database/db_page.h"

class cDbEffectPage final : public cDbFramesPage<cDbEffect, cDbEffectFrame> {
 public:
  cDbEffectPage(cDlg* parent, cWndList* list);

  // The frame list's line of a frame: "cell-time".
  static void FrameItemText(cStr* text, int index, cDbEffectFrame* frame);
};
