/*
 * Code the entry page templates share that does not depend on the entry kind: the inheritance
 * boxes' clicks, the condition list's messages and the source table picked by nEditTarget.
 */
#include "editor/data_windows/entry_page.h"

bool InheritBoxCommand(cPageBase& page, const std::vector<sInheritGroup>& groups, WPARAM wParam,
                       const std::function<void()>& applyInheritance) {
  const WORD id = LOWORD(wParam);
  const bool box = std::any_of(groups.begin(), groups.end(), [id](const sInheritGroup& g) { return g.nCheck == id; });
  // A box's other notifications also return false, so the caller still handles them.
  if (!box || HIWORD(wParam) != BN_CLICKED) return false;
  if (page.m_Rows.Checked(id)) applyInheritance();
  page.UpdateCtrlState();
  return true;
}

void AppearCondsMessage(cDlg& page, cCtrlList<cEdCondition>& conds, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      conds.m_vClipboard = CondClipboard();
      break;
    case WM_SETCURSOR:
      PopupOverList(page, {&conds}, message, wParam, lParam);
      break;
    case WM_DESTROY:
      CondClipboard() = conds.m_vClipboard;
      break;
    default:
      break;
  }
}

const cStr* InheritSourceTable() {
  switch (nEditTarget) {
    case EDIT_CELL:
      return g_strInheritCell;
    case EDIT_STAGE_PALETTE:
      return g_strInheritStage;
    // The default entry lands here beside the common palette; SourceRule keeps the source disabled
    // for both.
    default:
      return g_strInheritCommon;
  }
}
