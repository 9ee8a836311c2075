// The dialog base's modeless creation, refreshing of bound controls, the edit test of a
// WM_COMMAND and the scrolling of a dialog while the pointer is dragged past its edges.
#include <algorithm>

#include "runtime/wnd/dlg.h"

namespace {
// Shared by every dialog: how long the pointer has been beyond each edge.
int s_nScrollLeft = 0, s_nScrollRight = 0, s_nScrollTop = 0, s_nScrollBottom = 0;

// One call with the pointer `beyond` pixels past an edge: far past it every call steps,
// near it every eighth.
bool StepDue(int& counter, int beyond) {
  ++counter;
  if (beyond <= 32 && counter < 8) return false;
  counter = 0;
  return true;
}
}  // namespace

void SystemResourceError() {
  // Shown, not only logged: otherwise the person sees the program end without a reason.
  ErrorBoxf("システムリソース不足です！");
  MessageBeep(0);
  PostCloseTo(GetMainWindow());
}

bool cDlg::CreateModeless(int flags, bool show) {
  const bool wasOpen = m_hWnd != nullptr;
  Close(0);
  if (m_hWnd) return false;
  // It registers again when its window opens.
  if (wasOpen && m_lpWndList) m_lpWndList->m_Dialogs.remove(this);
  m_bModeless = 1;
  m_nModalFlags = flags;
  m_lpPrevProc = nullptr;  // a new window is subclassed anew
  if (m_lpWndList && (flags & 2)) m_lpWndList->ShowAll(0);
  if (m_lpWndList && (flags & 4)) m_lpWndList->EnableAll(0);
  HWND made = CreateDialogParamA(m_hInstance, MAKEINTRESOURCEA(m_nResId), m_hParent, m_lpDlgProc,
                                 reinterpret_cast<LPARAM>(this));
  if (!made) {
    if (m_lpWndList) m_lpWndList->EnableAll(1);
    SystemResourceError();
    return false;
  }
  if (!m_hWnd) m_hWnd = made;
  Show(show);
  return true;
}

void cDlg::RefreshOthers(const cCtrl* ctrl) {
  for (cCtrl* c : m_Ctrls) {
    if (!ctrl || c->m_nId != ctrl->m_nId) c->DataToCtrl();
  }
}

WORD cDlg::IsCtrlCommand(WPARAM wParam) {
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  for (cCtrl* c : m_Ctrls) {
    if (c->m_nId != id) continue;
    bool edit = false;
    switch (c->m_nKind) {
      case CTRL_BUTTON:
        edit = code == 0;
        break;
      case CTRL_EDITVAL:
      case CTRL_EDIT:
        edit = code == EN_UPDATE;
        break;
      case CTRL_CHECK:
        edit = true;
        break;
      case CTRL_COMBO:
        edit = code == CBN_SELCHANGE;
        break;
      default:
        break;
    }
    if (edit) return c->m_nId;
  }
  return 0;
}

void cDlg::AutoScroll(int* x, int* y) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The mouse record is in the picture's dots.
  const int zoom = std::max(1, m_nDrawZoom);
  const int w = (client.right - client.left) / zoom, h = (client.bottom - client.top) / zoom;
  const int mx = m_Mouse.x, my = m_Mouse.y;
  auto step = [](cCtrlScroll& bar, int by, int* to) {
    const int pos = bar.ScrollBy(by);
    if (to) *to = pos;
  };
  if (mx < 0 && StepDue(s_nScrollLeft, -mx)) step(m_HScroll, -1, x);
  if (mx >= w && StepDue(s_nScrollRight, mx - w)) step(m_HScroll, 1, x);
  if (my < 0 && StepDue(s_nScrollTop, -my)) step(m_VScroll, -1, y);
  if (my >= h && StepDue(s_nScrollBottom, my - h)) step(m_VScroll, 1, y);
}

int cCtrlScroll::ScrollBy(int step) {
  HWND bar = m_lpBarWnd ? *m_lpBarWnd : m_hWnd;
  const int which = m_lpBarWnd ? m_nBar : SB_CTL;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(bar, which, &info);
  info.fMask = SIF_POS;
  info.nPos += step;
  SetScrollInfo(bar, which, &info, TRUE);
  return GetScrollPos(bar, which);
}
