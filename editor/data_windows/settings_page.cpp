/*
 * Runs one page of a property sheet, from its creation to Apply. MsgHook passes each message to
 * the window procedure first, then turns sheet notifications into OnApply and UpdateCtrlState.
 * OnInit fills the controls from the bound data before it raises m_bInitialised, the flag
 * OnCommand and PSN_SETACTIVE wait for.
 */
#include "editor/data_windows/settings_page.h"

cSettingsPage::cSettingsPage(WORD resId, cDlg* parent, cWndList* list) {
  Init(resId, parent, list);
  m_lpDlgProc = &cDlg::ObjectProc;
}

cSettingsPage::~cSettingsPage() { Destroy(); }

LRESULT cSettingsPage::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header) return FALSE;
      if (header->code == PSN_SETACTIVE && m_bInitialised) UpdateCtrlState();
      if (header->code == PSN_APPLY) {
        const bool applied = OnApply();
        // A property sheet reads the answer to a notification from DWLP_MSGRESULT, not from the
        // return value; the invalid result keeps the sheet open on this page.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, applied ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      OnDestroyed();
      return TRUE;
    case WM_CLOSE:
      Close(0);
      return TRUE;
    default:
      break;
  }
  OnMessage(message, wParam, lParam);
  return handled ? TRUE : FALSE;
}

void cSettingsPage::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  m_Rows.Attach(this);
  DataToCtrl();
  OnShown();
  UpdateCtrlState();
  // Raised last, so the commands that DataToCtrl and OnShown cause don't enable Apply.
  m_bInitialised = 1;
}

void cSettingsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDlg::OnCommand(wParam, lParam);
  // What the page shows by itself while it is made is no change of the person's.
  if (!m_bInitialised) return;
  if (!OnPageCommand(LOWORD(wParam), HIWORD(wParam)) && !m_Rows.RunHooks(this, wParam) && IsCtrlCommand(wParam)) {
    UpdateCtrlState();
  }
  AfterCommand(wParam);
  // The keyboard going from control to control changes nothing: it leaves Apply as it is.
  if (m_hSheet && !IsFocusCommand(*this, wParam))
    SendMessageA(m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void cSettingsPage::Store() {
  if (m_hWnd) CtrlToData();
}
