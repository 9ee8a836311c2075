// The effect frame dialog (236, "アニメ"): one frame of an effect, edited in place: the cell
// of the effect's bitmap it shows and its display time. OK stores both into the frame;
// Cancel, Esc and the close box store nothing. The frame is handed to the dialog, so it
// needs no window but the page that opens it.
#pragma once

#include "data/database/media_records.h"
#include "editor/pages/page_base.h"

class cDbEffectFrameDlg : public cRecordPage {
 public:
  // The dialog's template, the page that owns the frame list as parent, the window list,
  // the frame, and the frame list it opens centred on when center is set.
  cDbEffectFrameDlg(WORD dialogId, cDlg* parent, cWndList* list, cDbEffectFrame* frame, cCtrl* anchor, int center);

 private:
  cDbEffectFrame* m_lpFrame;
};

// Registers the dialog in the dialog registry, through which the effect page's frame list
// opens it on its current frame (the handed-on object is that list,
// cCtrlList<cDbEffectFrame>).
void RegisterEffectFrameDialog();
