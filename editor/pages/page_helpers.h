// What the data, flow, command and database pages share besides the page engine: the
// ranges of a graphic's number, frame and offset by its kind, the "継承→" boxes' locks,
// the condition list's commands, the previews, the graphic and mark choosers opened from
// a page's buttons and the popup menu of a page's record list.
#pragma once

#include <functional>
#include <vector>

#include "controls/canvas.h"
#include "controls/list.h"
#include "data/flow/condition.h"
#include "editor/pages/page_engine.h"
#include "runtime/wnd/dlg.h"

// A field group that one "継承→" box locks to the inheritance source: the box, its flag in
// m_bbInherit, the controls enabled exactly while the box is unchecked, and those that a
// rule of the page enables (the box only disables them while it is checked).
struct sInheritGroup {
  WORD nCheck;
  int nFlag;
  std::vector<WORD> vFree;
  std::vector<WORD> vGoverned;
};

// The graphic number's and the frame's ranges for a graphic kind: a character's 40 frames,
// a special bitmap's 240 frames among the database's special bitmaps (entry 0 is none), the
// chips 1 .. 119 of the other sheets, which have no frames; a block bitmap of more than 8
// columns gives its every chip (at most 999), as the chooser shows them and the game draws
// them. An animation's sample starts at one of a character's first charaFrames frames.
sRowRange GraphicNumberRange(long long kind, int specialBitmaps);
sRowRange GraphicFrameRange(long long kind, int charaFrames = 40);

// Each group's free controls enabled exactly while its box is unchecked; the controls a
// rule governs disabled while it is checked.
void LockInheritGroups(cPageEngine& rows, const std::vector<sInheritGroup>& groups);

// The side of a preview canvas in dots: a chip's 32 dots at the display's scale, as the
// page's template is drawn.
int PreviewSide();
// Each preview canvas cleared to black, drawn (the chip at its 32 dots, enlarged to the
// canvas) and shown: only inside its own control, and only while the control is shown.
void DrawPreviews(V<cCtrlCanvasItem>& previews, const std::function<void(cBitmapDC& back)>& draw);
void DrawPreview(cCtrlCanvas& preview, const std::function<void(cBitmapDC& back)>& draw);

// The graphic chooser on the sheet of the graphic kind the combo box shows, and the mark
// chooser, opened from their buttons: a chip picked goes into the number edit, which
// checks it, and counts as the person's change of the page (a sheet's Apply follows it).
void ChooseGraphicInto(cPageEngine& rows, cDlg* page, WORD number, WORD kindCombo, WORD button);
void ChooseMarkInto(cPageEngine& rows, cDlg* page, WORD number, WORD button);

// A character graphic's offset range by the graphic kind.
sRowRange CharaShiftRange(long long kind);

// The chooser of the chip set of a mode (eGraphicMode), opened from its button: a chip
// picked goes into the number edit, which checks it, and counts as the person's change of
// the page.
void ChooseChipInto(cPageEngine& rows, cDlg* page, WORD number, int mode, WORD button);

// A sound combo box's choice played when it changes (its "なし" and no choice are silent),
// over the page.
void PlaySoundOnChoice(cPageEngine& rows, cDlg* page, WORD combo);
