// Page 3 "ソードタイプ" of the database window: the sword types a sword command chooses
// from. Besides the frame, a sword type has a bitmap for a character facing left and one
// for a character facing right (the name may follow the left one's file), and the frames
// of its swing: where the sword picture stands, which part of the bitmap it shows, the
// direction it attacks in and for how long. The frame list edits the current sword type's
// own frames, each in the sword frame dialog; every change of them goes back into the
// working copy at once.
#pragma once

#include "editor/database/db_page.h"

class cDbSwordTypePage final : public cDbPage<cDbSwordType> {
 public:
  cDbSwordTypePage(cDlg* parent, cWndList* list);

  // The frame list's line of a frame: its direction, offset, size and time.
  static void FrameItemText(cStr* text, int index, cDbSwordFrame* frame);

  // Over the current sword type's frames, with no working copy of its own. Its clipboard
  // stays while another sword type becomes current, so frames copy from one into another.
  cCtrlListItem<cDbSwordFrame> m_Frames;

 private:
  void OnAttached() override;
  void OnShown() override;
  void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnPageCommand(WPARAM wParam, bool* changed) override;

  cRecordListRow<cDbSwordFrame> m_FrameRow;
};
