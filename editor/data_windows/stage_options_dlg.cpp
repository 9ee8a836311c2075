/*
 * Edits the undo depth and wheel direction straight in the open stage. When OnStored runs, the new
 * depth is already in the stage, so it compares with the depth kept at construction and either
 * resizes the history or puts the old value back.
 */
#include "editor/data_windows/stage_options_dlg.h"

#include <limits>
#include <memory>
#include <new>

#include "data/global/globals.h"
#include "data/stage/stage.h"
#include "editor/services/edmisc.h"
#include "editor/services/stage_editor.h"
#include "resources/editor_data_windows_ids.h"
#include "runtime/base/helpers.h"

namespace {

constexpr int32_t kMaxUndo = 9;

}  // namespace

cStageOptionDlg::cStageOptionDlg(cDlg* parent, cWndList* list, cStage& stage)
    : m_Stage(stage), m_nOldDepth(stage.m_nUndoDepth) {
  Bind(IDD_STAGE_OPTIONS, parent, list, sDlgPlacement{});
  m_Rows.Edit(IDC_STAGE_OPT_UNDO, &stage.m_nUndoDepth, 0, kMaxUndo, IDC_STAGE_OPT_UNDO_SPIN);
  m_Rows.Combo(IDC_STAGE_OPT_WHEEL, &stage.m_nWheelDir, g_strWheelDir);
}

// Raising the depth from 3 to 5 costs 2 * 2 = 4 snapshots. The early return also keeps steps above
// zero for the division below.
uint64_t cStageOptionDlg::RaiseCost(const cStage& stage, int old, int raised) {
  if (raised <= old) return 0;
  const uint64_t snapshot = cStageEditor::SnapshotSize(stage.m_nPitch, stage.m_nHeight);
  const uint64_t steps = 2 * static_cast<uint64_t>(raised - old);
  if (snapshot > std::numeric_limits<uint64_t>::max() / steps) return std::numeric_limits<uint64_t>::max();
  return snapshot * steps;
}

int cStageOptionDlg::OnStored() {
  cStageEditor& editor = g_StageEditor;
  const int32_t old = m_nOldDepth;
  // Only the undo depth is stored with the stage (the wheel's direction is the editor's):
  // the stage is changed when the depth is.
  const int32_t depth = m_Stage.m_nUndoDepth;
  if (depth == old) return IDOK;
  if (depth > old && GetFreePhysMemory() < RaiseCost(m_Stage, old, depth)) {
    // The row has already written the new depth, so a refusal must restore the old one; the dialog
    // still closes with IDOK.
    m_Stage.m_nUndoDepth = old;
    ErrorBoxf("メモリ不足により、「元に戻せる回数」が変更できませんでした！");
    return IDOK;
  }
  editor.m_bStageChanged = 1;
  editor.ClearUndo();
  editor.SetHistoryDepth(m_Stage);
  return IDOK;
}

bool RunStageOptionDialog(cDlg* parent, cWndList* list) {
  auto dialog = std::unique_ptr<cStageOptionDlg>(new (std::nothrow) cStageOptionDlg(parent, list, g_Stage));
  if (!dialog) {
    OutOfMemory();
    return false;
  }
  return dialog->DoModal(4) == IDOK;
}
