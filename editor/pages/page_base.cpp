#include "editor/pages/page_base.h"

#include "editor/services/propsheet_wnd.h"
#include "platform/ui/commctrl.h"

// ---- cPageBase

void cPageBase::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  if (!m_bRowsBound) {
    m_bRowsBound = 1;
    BindRows();
  }
  m_Rows.Attach(this);
  OnAttached();
  Show();
  OnShown();
  UpdateCtrlState();
  m_bInitialised = 1;
}

void cPageBase::Show() {
  m_bShowing = 1;
  ShowRecord();
  m_bShowing = 0;
}

void cPageBase::UpdateCtrlState() {
  if (m_bUpdating) return;
  m_bUpdating = 1;
  m_bRulesAlone = m_nCommands == 0 ? 1 : 0;
  m_Rows.Update();
  m_bRulesAlone = 0;
  m_bUpdating = 0;
}

void cPageBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  ++m_nCommands;
  HandleCommand(wParam, lParam);
  --m_nCommands;
}

void cPageBase::HandleCommand(WPARAM wParam, LPARAM lParam) {
  cDlg::OnCommand(wParam, lParam);
  // What the controls send back while the page shows its record is no change of the
  // person's; until the page is made its own steps may press its buttons, but the rules
  // have not run and nothing has changed yet.
  if (m_bShowing || !m_hWnd) {
    RedrawList();
    return;
  }
  // A rule's own change while the rules run without a command of the person's (the page
  // entered or made: an edit's value shown again within its range) is none of the person's.
  bool changed = m_bInitialised && !m_bRulesAlone && IsValueCommand(*this, wParam);
  const bool own = OnPageCommand(wParam, &changed);
  if (!own && !m_Rows.RunHooks(this, wParam) && m_bInitialised && IsCtrlCommand(wParam)) UpdateCtrlState();
  // A choice a hook wrote (a chooser's pick) changed a value as a typed one does: the
  // rules follow it.
  if (m_Rows.TakeChosen()) {
    changed = true;
    UpdateCtrlState();
  }
  if (!own && m_StoreEdits && m_bInitialised && IsCtrlCommand(wParam) && m_StoreEdits()) changed = true;
  if (m_bInitialised) {
    AfterCommand(wParam, changed);
  } else {
    RedrawList();
  }
}

// ---- cRecordPage

cRecordPage::~cRecordPage() = default;

void cRecordPage::Bind(WORD resId, cDlg* parent, cWndList* list, cCtrl* anchor, int center) {
  Init(resId, parent, list);
  m_lpDlgProc = &cDlg::ObjectProc;
  m_lpOwnerHandle = anchor ? &anchor->m_hWnd : nullptr;
  m_bCenter = center;
}

void cRecordPage::Bind(WORD resId, cDlg* parent, cWndList* list, const sDlgPlacement& place) {
  Init(resId, parent, list);
  m_lpDlgProc = &cDlg::ObjectProc;
  m_nReqX = place.x;
  m_nReqY = place.y;
  m_lpOwnerHandle = place.lpHandle;
  m_lpOwner = place.lpOwner;
  m_bCenter = place.bCenter;
}

void cRecordPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD id = LOWORD(wParam);
  // Esc gives IDCANCEL: it cancels as the button does.
  if (id != IDC_DLG_OK && id != IDC_DLG_CANCEL && id != IDCANCEL) {
    cPageBase::OnCommand(wParam, lParam);
    return;
  }
  cDlg::OnCommand(wParam, lParam);
  if (id != IDC_DLG_OK) {
    Close(0);
  } else if (m_hWnd && m_Rows.OkAllowed() && OnOk()) {
    CtrlToData();
    Close(OnStored());
  }
}

LRESULT cRecordPage::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  if (message == WM_CLOSE) {
    Close(0);
    Redraw();
    return 1;
  }
  // The focus goes to the first control that takes it.
  if (message == WM_INITDIALOG) {
    Redraw();
    return TRUE;
  }
  if (!handled) return 0;
  Redraw();
  return 1;
}

// ---- cSheetPage

cSheetPage::cSheetPage(WORD resId, cDlg* parent, cWndList* list) {
  Init(resId, parent, list);
  m_lpDlgProc = &cDlg::ObjectProc;
  m_nKind = 2;
}

cSheetPage::~cSheetPage() { Destroy(); }

void cSheetPage::OnSetActive() {
  if (m_bInitialised) UpdateCtrlState();
}

void cSheetPage::AfterCommand(WPARAM, bool changed) {
  RedrawList();
  if (changed && m_hSheet && m_hWnd) SendMessageA(m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

LRESULT cSheetPage::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  OnMessage(message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      Redraw();
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      bool answered = false;
      switch (header ? header->code : 0) {
        case PSN_SETACTIVE:
          OnSetActive();
          break;
        case PSN_KILLACTIVE:
          OnKillActive();
          break;
        case PSN_APPLY: {
          // The page's own store, then, on the first page, the sheet's.
          const bool applied = OnApply() && (!m_lpSheet || m_lpSheet->PageApplies(this));
          SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, applied ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
          answered = true;
          break;
        }
        case PSN_RESET:
          OnReset();
          if (m_lpSheet) m_lpSheet->PageResets(this);
          break;
        default:
          break;
      }
      Redraw();
      return answered ? TRUE : FALSE;
    }
    case WM_DESTROY:
      OnDestroyed();
      if (m_lpSheet) m_lpSheet->PageGoes(this);
      return TRUE;
    case WM_CLOSE:
      Close(0);
      return TRUE;
    default:
      break;
  }
  if (handled && m_bInitialised) Redraw();
  return handled ? TRUE : FALSE;
}
