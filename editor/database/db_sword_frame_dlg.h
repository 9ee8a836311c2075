// The sword frame dialog (223, "ソードの位置"): one frame of a sword type's swing, edited in
// place. The attack direction, the sword picture's offset beside the character with its
// mirroring for a character facing right, the rectangle of the sword bitmap it shows and
// its display time. OK stores every control into the frame; Cancel, Esc and the close box
// store nothing. Opening it changes nothing: a frame shows what it holds.
#pragma once

#include "data/database/media_records.h"
#include "editor/pages/page_base.h"

class cDbSwordFrameDlg : public cRecordPage {
 public:
  // The dialog's template, the page that owns the frame list as parent, the window list,
  // the frame, and the frame list it opens centred on when center is set.
  cDbSwordFrameDlg(WORD dialogId, cDlg* parent, cWndList* list, cDbSwordFrame* frame, cCtrl* anchor, int center);

 private:
  cDbSwordFrame* m_lpFrame;
};

// The direction's name in a frame's line: the attack direction's text, empty for a value no
// direction has (a damaged file).
const char* SwordDirName(int dir);

// Registers the dialog in the dialog registry, through which the sword type page's frame
// list opens it on its current frame (the handed-on object is that list,
// cCtrlList<cDbSwordFrame>).
void RegisterSwordFrameDialog();
