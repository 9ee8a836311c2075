#include "editor/data_windows/entry_page.h"

void RunFieldCommand(cDlg& page, cPageEngine& rows, const std::vector<sInheritGroup>& groups, WPARAM wParam,
                     const std::function<void()>& applyInheritance, const std::function<void()>& update) {
  const WORD id = LOWORD(wParam);
  const bool box = std::any_of(groups.begin(), groups.end(), [id](const sInheritGroup& g) { return g.nCheck == id; });
  if (box && HIWORD(wParam) == BN_CLICKED) {
    if (rows.Checked(id)) applyInheritance();
    update();
  } else if (!rows.RunHooks(&page, wParam) && page.IsCtrlCommand(wParam)) {
    update();
  }
}

void EndPageCommand(cDlg& page, bool changed) {
  page.RedrawList();
  if (changed && page.m_hSheet) SendMessageA(page.m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page.m_hWnd), 0);
}
