// Page 3 "ソードタイプ" of the database window: the sword types a sword command chooses
// from. Besides the frame, a sword type has a bitmap for a character facing left and one
// for a character facing right (the name may follow the left one's file), and the frames
// of its swing: where the sword picture stands, which part of the bitmap it shows, the
// direction it attacks in and for how long. The frame list edits the current sword type's
// own frames, each in the sword frame dialog; every change of them goes back into the
// working copy at once.
#pragma once

#include "editor/database/db_page.h"

class cDbSwordTypePage final : public cDbFramesPage<cDbSwordType, cDbSwordFrame> {
 public:
  cDbSwordTypePage(cDlg* parent, cWndList* list);

  // The frame list's line of a frame: its direction, offset, size and time.
  static void FrameItemText(cStr* text, int index, cDbSwordFrame* frame);
};
