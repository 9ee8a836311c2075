/*
 * Opens a page's list popup on a released right click and lets the other controls show the list's
 * current record. PopupOverList picks the list under the pointer; ShowPageListPopup then selects
 * the row, moves the focus, runs the caller's hook and opens the menu, in that order, so the menu
 * acts on the clicked record.
 */
#include "editor/pages/record_list_row.h"

#include "platform/ui/commctrl.h"

void ShowPageListPopup(cDlg& page, cCtrlListBase& list, const std::function<void()>& selected) {
  if (!list.m_hPopup) return;
  if (!page.m_hSheet) {
    // A page run as a dialog of its own.
    if (GetActiveWindow() != page.m_hWnd) return;
  } else if (GetActiveWindow() != page.m_hSheet ||
             reinterpret_cast<HWND>(SendMessageA(page.m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)) != page.m_hWnd) {
    return;
  }
  POINT at{};
  GetCursorPos(&at);
  list.SelectAtPoint(&at);
  SetFocus(list.m_hWnd);
  if (selected) selected();
  TrackPopupMenu(list.m_hPopup, TPM_RIGHTBUTTON, at.x, at.y, 0, page.m_hWnd, nullptr);
}

void PopupOverList(cDlg& page, std::initializer_list<cCtrlListBase*> lists, UINT message, WPARAM wParam, LPARAM lParam,
                   const std::function<void()>& selected) {
  // WM_SETCURSOR carries the mouse message in the high word of lParam.
  if (message != WM_SETCURSOR || HIWORD(lParam) != WM_RBUTTONUP || !page.m_bInitialised) return;
  const auto window = reinterpret_cast<HWND>(wParam);
  if (!window) return;
  for (cCtrlListBase* list : lists) {
    if (list->m_hWnd != window) continue;
    ShowPageListPopup(page, *list, selected);
    return;
  }
}

void ShowListCurrent(cDlg& page, const cCtrlListBase& list, int& showing) {
  showing = 1;
  page.RefreshOthers(&list);
  showing = 0;
}
