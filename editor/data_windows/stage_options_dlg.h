// The stage options dialog: two options kept with the open stage, how many steps the
// stage editor can undo and which way the mouse wheel scrolls the canvas. A larger undo
// count is granted only when the free memory can hold the additional history.
#pragma once

#include "controls/combo.h"
#include "controls/editval.h"
#include "editor/services/generic_dlg.h"
#include "resources/editor_data_windows_ids.h"

class cStage;

class cStageOptionDlg : public cGenericDlg<cStageOptionDlg> {
 public:
  // Over the stage editing window (parent) and the window list, bound to the stage.
  cStageOptionDlg(cDlg* parent, cWndList* list, cStage& stage);

  void OnInit(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The bytes of history that raising the undo count from old to raised needs for the
  // stage's grid: a snapshot per added step on each side, in 64 bits (the largest
  // number when even that would overflow).
  static uint64_t RaiseCost(const cStage& stage, int old, int raised);

 private:
  // OK: the controls to the stage, the stage flagged as changed, the history sized for
  // the new count, or the old count kept with the error box when memory is short.
  void Apply();

  cStage& m_Stage;
  V<cCtrlEditValItem<int32_t>> m_vEditVal;  // the undo count
  V<cCtrlComboItem<int32_t>> m_vCombo;      // the wheel's direction
};

// Runs the dialog on the open stage modally with the other windows disabled; true after
// OK (the stage then counts as changed).
bool RunStageOptionDialog(cDlg* parent, cWndList* list);
