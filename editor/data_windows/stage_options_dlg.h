// The stage options dialog: two options kept with the open stage, how many steps the
// stage editor can undo and which way the mouse wheel scrolls the canvas. A larger undo
// count is granted only when the free memory can hold the additional history.
#pragma once

#include <cstdint>

#include "editor/pages/page_base.h"
#include "resources/editor_data_windows_ids.h"

class cStage;

class cStageOptionDlg final : public cRecordPage {
 public:
  // Over the stage editing window (parent) and the window list, bound to the stage.
  cStageOptionDlg(cDlg* parent, cWndList* list, cStage& stage);

  // OK, with the rows stored into the stage: the stage flagged as changed, the history
  // sized for the new count, or the old count kept with the error box when memory is
  // short; the dialog ends with IDOK.
  int OnStored() override;

  // The bytes of history that raising the undo count from old to raised needs for the
  // stage's grid: a snapshot per added step on each side, in 64 bits (the largest
  // number when even that would overflow).
  static uint64_t RaiseCost(const cStage& stage, int old, int raised);

 private:
  cStage& m_Stage;
  int32_t m_nOldDepth;  // the undo count the stage had when the dialog opened
};

// Runs the dialog on the open stage modally with the other windows disabled; true after
// OK (the stage then counts as changed).
bool RunStageOptionDialog(cDlg* parent, cWndList* list);
