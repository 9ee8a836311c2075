/*
 * Runs dialog windows and hands their messages to the control objects attached to them. A window
 * finds its object through a window property, set on WM_INITDIALOG from the creation parameter or
 * by OnInit, and the dialog procedures pass each message on to that object's MsgHook. WndProc lets
 * the base class act first, then moves the dialog's own scroll bars and offers notifications,
 * scrolling and keys to the controls in m_Ctrls, while OnCommand does the same for edits and
 * selections. OnInit empties m_Ctrls and adds the own bars, so other controls have to be attached
 * after it. Close empties the list again, which is why message handlers walk copies of it.
 */
#include "runtime/wnd/dlg.h"

#include <algorithm>
#include <vector>

#include "platform/ui/commctrl.h"

namespace {
constexpr char kDlgProp[] = "DLG_CLASS";
constexpr char kScrollProp[] = "CTRL_SCROLL_CLASS";
// While an id is 0, OnInit does not look for a bar in the template and creates one instead.
WORD s_nHScrollId = 0;
WORD s_nVScrollId = 0;
}  // namespace

// OnInit reads these ids as a dialog opens, so they have to be set before that. A dialog already
// open keeps the bars it has.
void SetDlgScrollBarIds(WORD horizontalId, WORD verticalId) {
  s_nHScrollId = horizontalId;
  s_nVScrollId = verticalId;
}

WORD GetDlgScrollBarId(bool vertical) { return vertical ? s_nVScrollId : s_nHScrollId; }

// ---- cCtrl ----

void cCtrl::Enable(int enable) { EnableWindow(m_hWnd, enable ? TRUE : FALSE); }

// The owner's window must exist by now, since the item is looked up in it by id. With a null owner
// no item is found, and StorePos leaves m_nX and m_nY as they were.
void cCtrl::Attach(cDlg* owner, WORD id) {
  m_lpOwner = owner;
  m_hOwner = owner ? owner->m_hWnd : nullptr;
  m_nId = id;
  m_strText = "";
  m_hWnd = GetDlgItem(m_hOwner, id);
  StorePos();
}

void cCtrl::StorePos() {
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  m_nScrX = r.left;
  m_nScrY = r.top;
  if (m_hOwner) {
    // Deliberately: the position in the owner's client area is taken from where that
    // area really begins, not from the owner's reckoned frame sizes: a menu bar that
    // wraps into a second row makes the frame higher than reckoned, and every Resize
    // then moved the control down by the extra rows.
    POINT p{m_nScrX, m_nScrY};
    ScreenToClient(m_hOwner, &p);
    m_nX = p.x;
    m_nY = p.y;
  }
}

// The position is read afresh first, so a control that was moved by other means keeps its place
// and changes only in size.
void cCtrl::Resize(int width, int height) {
  if (!m_hWnd) return;
  StorePos();
  SetWindowPos(m_hWnd, nullptr, m_nX, m_nY, width, height, SWP_NOZORDER);
}

// The size is kept from the current window rectangle. With no flags and a null insert-after
// handle, the call also brings the control to the top of the Z order, which Resize avoids through
// SWP_NOZORDER.
void cCtrl::MoveTo(int x, int y) {
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  SetWindowPos(m_hWnd, nullptr, x, y, r.right - r.left, r.bottom - r.top, 0);
  StorePos();
}

void cCtrl::SetText(const char* text) { SetWindowTextA(m_hWnd, text); }

// ---- cCtrlScroll ----

void cCtrlScroll::Bind(const SCROLLBIND* bind) {
  // This is a pointer to a window handle, not the handle itself. ScrollBy reads through it later,
  // so the variable it points to must live as long as the binding is used.
  m_lpBarWnd = bind->lpWnd;
  m_nBar = bind->nBar;
  m_nStep = bind->nStep;
  m_nMin = bind->nMin;
  m_nMax = bind->nMax;
  m_nPage = bind->nPage;
  m_bRedraw = bind->bRedraw;
  // Range and page are set here but not the position, so a bar that is bound again keeps its
  // position as far as the new range allows.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, m_nMin, m_nMax, static_cast<UINT>(m_nPage), 0, 0};
  if (m_lpBarWnd) {
    SetScrollInfo(*m_lpBarWnd, m_nBar, &info, m_bRedraw);
  } else {
    SetScrollInfo(m_hWnd, SB_CTL, &info, m_bRedraw);
  }
  if (!m_hWnd) return;
  // The property goes in before the procedure is exchanged, because SubclassProc finds its object,
  // and through it the previous procedure, by this property.
  SetPropA(m_hWnd, kScrollProp, this);
  // Binding the same window twice must not save SubclassProc as its own predecessor:
  // CallWindowProcA would then call it without end.
  if (!m_lpPrevProc) {
    m_lpPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&cCtrlScroll::SubclassProc)));
  }
}

void cCtrlScroll::Attach(cDlg* owner, const SCROLLBIND* bind) {
  cCtrl::Attach(owner, bind->nId);
  Bind(bind);
}

void cCtrlScroll::AttachWindow(cDlg* owner, HWND bar, const SCROLLBIND* bind) {
  m_lpOwner = owner;
  m_hOwner = owner ? owner->m_hWnd : nullptr;
  m_nId = bind->nId;
  m_strText = "";
  // Another window has a procedure of its own, so the saved one is dropped and Bind subclasses
  // anew. For the same window it stays, and Bind leaves the subclassing alone.
  if (m_hWnd != bar) m_lpPrevProc = nullptr;
  m_hWnd = bar;
  StorePos();
  Bind(bind);
}

LRESULT cCtrlScroll::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<cCtrlScroll*>(GetPropA(hwnd, kScrollProp));
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  WNDPROC previous = self->m_lpPrevProc;
  // Swallowed, because default processing would turn it into WM_CONTEXTMENU.
  if (message == WM_RBUTTONUP) return 0;
  // The subclassing is undone while the window still exists. Clearing m_lpPrevProc lets a later
  // Bind subclass a new window; the local copy still carries this message to the old procedure.
  if (message == WM_DESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropA(hwnd, kScrollProp);
    self->m_lpPrevProc = nullptr;
  }
  return CallWindowProcA(previous, hwnd, message, wParam, lParam);
}

// ---- cDlg ----

cDlg::~cDlg() {
  // The concrete dialog is gone already: its window must no longer lead to the object
  // while it is destroyed here.
  if (m_bModeless && m_hWnd && IsWindow(m_hWnd)) {
    SetWindowLongPtrA(m_hWnd, DWLP_DLGPROC, 0);
    if (m_lpPrevProc) SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_lpPrevProc));
    RemovePropA(m_hWnd, kDlgProp);
  }
  Destroy();
}

// The parent's window handle is taken at this moment, so a parent that opens later is not picked
// up as the owner window.
void cDlg::Init(WORD resId, cDlg* parent, cWndList* list) {
  m_hParent = parent ? parent->m_hWnd : nullptr;
  m_lpParentClass = parent;
  m_lpPrevProc = nullptr;
  SetCreateInfo(resId, m_hParent, list);
}

// Returns after the dialog has ended, with the value given to EndDialog, or 0 at once when a
// window is already open. Flag 2 hides the other registered windows meanwhile and flag 4 disables
// them, so flags 6 does both. Close(0) finds no window here and merely resets the result and the
// control list.
int cDlg::DoModal(int flags) {
  if (m_hWnd) return 0;
  Close(0);
  m_bModeless = 0;
  m_nModalFlags = flags;
  if (m_lpWndList && (flags & 2)) m_lpWndList->ShowAll(0);
  if (m_lpWndList && (flags & 4)) m_lpWndList->EnableAll(0);
  auto result = static_cast<int>(
      DialogBoxParamA(m_hInstance, MAKEINTRESOURCEA(m_nResId), m_hParent, m_lpDlgProc, reinterpret_cast<LPARAM>(this)));
  // Without this the test at the top would refuse to run the same object a second time.
  m_hWnd = nullptr;
  if (m_lpWndList && (flags & 2)) m_lpWndList->ShowAll(1);
  if (m_lpWndList && (flags & 4)) m_lpWndList->EnableAll(1);
  return result;
}

// Without a window this just stores the result and empties the control list. A modal dialog is not
// destroyed here: EndDialog marks it as ended, and DoModal goes on once its message loop has left.
void cDlg::Close(int result) {
  m_nResult = result;
  m_Ctrls.clear();
  if (!m_hWnd) return;
  if (m_bModeless) {
    // The windows it disabled are enabled before it goes, so that its owner takes the
    // activation (and the keyboard) back as the window goes, not nothing.
    RestoreOthers();
    // Cleared so that the RestoreOthers call on WM_DESTROY, which DestroyWindow brings about, does
    // not show or enable the windows a second time.
    m_nModalFlags = 0;
    DestroyWindow(m_hWnd);
  } else {
    EndDialog(m_hWnd, result);
  }
}

// Does nothing for a modal or closed dialog. OnInit entered the dialog in the window list, and
// this takes it out again; a dialog not found there is reported.
void cDlg::Destroy() {
  if (!m_bModeless || !m_hWnd) return;
  Close(0);
  bool found = false;
  if (m_lpWndList) {
    auto& dialogs = m_lpWndList->m_Dialogs;
    auto it = std::find(dialogs.begin(), dialogs.end(), static_cast<cWnd*>(this));
    if (it != dialogs.end()) {
      dialogs.erase(it);
      found = true;
    }
  }
  if (!found) ErrorBoxf("ウインドウの破棄に失敗！");
}

void cDlg::RestoreOthers() {
  if (!m_lpWndList) return;
  if (m_nModalFlags & 2) m_lpWndList->ShowAll(1);
  if (m_nModalFlags & 4) m_lpWndList->EnableAll(1);
}

void cDlg::DataToCtrl() {
  for (cCtrl* c : m_Ctrls) c->DataToCtrl();
}

void cDlg::CtrlToData() {
  for (cCtrl* c : m_Ctrls) c->CtrlToData();
}

cDlg* DlgOfWindow(HWND hwnd) { return static_cast<cDlg*>(GetPropA(hwnd, kDlgProp)); }

namespace {

// The object of a dialog's message: the one kept with its window, else on WM_INITDIALOG
// the one the creation parameter gives, which is kept from then on.
template <class Given>
cDlg* ObjectOf(HWND hwnd, UINT message, LPARAM lParam, Given given) {
  if (cDlg* kept = DlgOfWindow(hwnd)) return kept;
  // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, have no object yet. The callers
  // answer FALSE for them, which leaves them to default dialog processing.
  if (message != WM_INITDIALOG || !lParam) return nullptr;
  cDlg* made = given(lParam);
  if (made) SetPropA(hwnd, kDlgProp, made);
  return made;
}

}  // namespace

INT_PTR cDlg::ObjectProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  cDlg* self = ObjectOf(hwnd, message, lParam, [](LPARAM param) { return reinterpret_cast<cDlg*>(param); });
  return self ? self->MsgHook(hwnd, message, wParam, lParam) : FALSE;
}

INT_PTR cDlg::PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  cDlg* self = ObjectOf(hwnd, message, lParam, [](LPARAM param) {
    return reinterpret_cast<cDlg*>(reinterpret_cast<const PROPSHEETPAGEA*>(param)->lParam);
  });
  return self ? self->MsgHook(hwnd, message, wParam, lParam) : FALSE;
}

LRESULT cDlg::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<cDlg*>(GetPropA(hwnd, kDlgProp));
  WNDPROC previous = self ? self->m_lpPrevProc : nullptr;
  if (!previous) return DefDlgProcA(hwnd, message, wParam, lParam);
  return CallWindowProcA(previous, hwnd, message, wParam, lParam);
}

// Made with no size and no control id: PlaceOwnBars gives it its rectangle, and WndProc recognises
// it by its window handle.
HWND cDlg::MakeOwnBar(DWORD style) {
  return CreateWindowExA(0, WC_SCROLLBAR, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_hWnd, nullptr, m_hInstance,
                         nullptr);
}

// The bars lie just outside the drawing area. For an area at 10,20 of 300 by 200, the horizontal
// bar goes to 10,220 with width 300 and the vertical one to 310,20 with height 200. MoveTo comes
// first because Resize keeps the position it finds.
void cDlg::PlaceOwnBars() {
  if ((m_nOwnScroll & 1) && m_HScroll.m_hWnd) {
    m_HScroll.MoveTo(m_nDrawX, m_nDrawY + m_nDrawH);
    m_HScroll.Resize(m_nDrawW, GetSystemMetrics(SM_CYHSCROLL));
  }
  if ((m_nOwnScroll & 2) && m_VScroll.m_hWnd) {
    m_VScroll.MoveTo(m_nDrawX + m_nDrawW, m_nDrawY);
    m_VScroll.Resize(GetSystemMetrics(SM_CXVSCROLL), m_nDrawH);
  }
}

void cDlg::OnInit(WPARAM, LPARAM) {
  m_Ctrls.clear();
  if (m_bModeless && m_lpWndList) m_lpWndList->m_Dialogs.push_back(this);
  if (!m_lpPrevProc) {
    SetPropA(m_hWnd, kDlgProp, this);
    m_lpPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&cDlg::SubclassProc)));
  }
  UpdateStyle();
  if (m_rcRequest.right > 0 || m_rcRequest.bottom > 0) {
    SetClientSize(m_rcRequest.right - m_rcRequest.left, m_rcRequest.bottom - m_rcRequest.top);
  }
  // The own bars take the program's scroll-bar ids; a template that holds a scroll bar
  // of that id gives the bar itself.
  auto bar = [this](cCtrlScroll& scroll, WORD id, DWORD style) {
    // A bar that still has a live window is used again, so a repeated initialisation does not
    // create a second one.
    if (scroll.m_hWnd && IsWindow(scroll.m_hWnd)) return scroll.m_hWnd;
    HWND given = id ? GetDlgItem(m_hWnd, id) : nullptr;
    return given ? given : MakeOwnBar(style);
  };
  if (m_nOwnScroll & 1) {
    // Range 0 to 0 leaves the bar nothing to scroll until a real range is set.
    const SCROLLBIND own{s_nHScrollId, nullptr, SB_CTL, 1, 0, 0, 0, 1};
    m_HScroll.AttachWindow(this, bar(m_HScroll, s_nHScrollId, SBS_HORZ), &own);
    m_Ctrls.push_back(&m_HScroll);
  }
  if (m_nOwnScroll & 2) {
    const SCROLLBIND own{s_nVScrollId, nullptr, SB_CTL, 1, 0, 0, 0, 1};
    m_VScroll.AttachWindow(this, bar(m_VScroll, s_nVScrollId, SBS_VERT), &own);
    m_Ctrls.push_back(&m_VScroll);
  }
  PlaceOwnBars();
  // Bind does not touch the position, so a bar taken over from the template or from before is put
  // back to the start here.
  if (m_nOwnScroll & 1) SetScrollPos(m_HScroll.m_hWnd, SB_CTL, 0, TRUE);
  if (m_nOwnScroll & 2) SetScrollPos(m_VScroll.m_hWnd, SB_CTL, 0, TRUE);
  PlaceNearOwner();
  if (!m_Hook.Set(m_hWnd, m_bModeless)) ErrorBoxf("KeyboardHookに失敗!");
  UpdateMouse(0, 1 | 2 | 4);
  m_PrevMouse = m_Mouse;
  // A right click that began before the dialog opened does not count.
  if (GetAsyncKeyState(VK_RBUTTON) >= 0) m_bRightArmed = 1;
}

LRESULT cDlg::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = cWnd::WndProc(hwnd, message, wParam, lParam);
  // The window is gone after this message, so nothing below may work with it or its controls.
  if (message == WM_NCDESTROY) return result;
  // Clicking a scroll bar can give it the keyboard focus. This runs after each message and hands
  // the focus back to the canvas.
  if (m_bKeepFocus && m_lpCanvas && m_lpCanvas->m_hWnd) {
    HWND focus = GetFocus();
    if (focus && (focus == m_HScroll.m_hWnd || focus == m_VScroll.m_hWnd)) SetFocus(m_lpCanvas->m_hWnd);
  }
  switch (message) {
    case WM_DESTROY:
      // For a modal dialog the others come back before its window has vanished, so its owner can
      // take the activation. After Close of a modeless one the flags are already 0.
      RestoreOthers();
      break;
    case WM_SIZE:
      PlaceOwnBars();
      break;
    case WM_NOTIFY:
      for (cCtrl* c : std::vector<cCtrl*>(m_Ctrls.begin(), m_Ctrls.end())) {
        if (c->OnNotify(wParam, lParam)) break;
      }
      break;
    case WM_INITDIALOG:
      OnInit(wParam, lParam);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      cCtrlScroll& bar = message == WM_HSCROLL ? m_HScroll : m_VScroll;
      int own = message == WM_HSCROLL ? 1 : 2;
      // The message's lParam names the bar that sent it. Scrolling of other bars skips this block
      // and goes to the controls below.
      if ((m_nOwnScroll & own) && bar.m_hWnd && reinterpret_cast<HWND>(lParam) == bar.m_hWnd) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(bar.m_hWnd, SB_CTL, &info);
        int old = info.nPos, pos = old;
        switch (LOWORD(wParam)) {
          case SB_LINEUP:
            pos -= 1;
            break;
          case SB_LINEDOWN:
            pos += 1;
            break;
          case SB_PAGEUP:
            pos -= static_cast<int>(info.nPage);
            break;
          case SB_PAGEDOWN:
            pos += static_cast<int>(info.nPage);
            break;
          // nTrackPos holds the full 32-bit position, while the message itself carries just 16
          // bits of it.
          case SB_THUMBTRACK:
            pos = info.nTrackPos;
            break;
          case SB_TOP:
            pos = info.nMin;
            break;
          case SB_BOTTOM:
            pos = info.nMax;
            break;
          default:
            break;
        }
        SCROLLINFO set{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
        SetScrollInfo(bar.m_hWnd, SB_CTL, &set, TRUE);
        // The bar limits the position itself, so it is read back. With range 0 to 17 and page 5
        // the last position is 13: a page down from 10 asks for 15, gets 13 and redraws, and the
        // next one stays at 13 without a redraw.
        if (GetScrollPos(bar.m_hWnd, SB_CTL) != old) Redraw();
      }
      for (cCtrl* c : std::vector<cCtrl*>(m_Ctrls.begin(), m_Ctrls.end())) {
        if (c->OnScroll(wParam, lParam)) break;
      }
      break;
    }
    case WM_HOOKKEY:
      // Sent to the same window, so a key from the hook takes the whole path of an ordinary
      // WM_KEYDOWN, base class included.
      SendMessageA(hwnd, WM_KEYDOWN, wParam, lParam);
      break;
    case WM_KEYDOWN: {
      // Posted, so the scrolling happens after this key has been handled. The bar's handle goes
      // along for the own-bar test above; if the dialog has no such bar it is null, and the
      // message is offered to the controls alone.
      auto post = [&](UINT scroll, WORD code, cCtrlScroll& bar) {
        PostMessageA(hwnd, scroll, code, reinterpret_cast<LPARAM>(bar.m_hWnd));
      };
      switch (static_cast<int>(wParam)) {
        case VK_PRIOR:
          post(WM_VSCROLL, SB_PAGEUP, m_VScroll);
          break;
        case VK_NEXT:
          post(WM_VSCROLL, SB_PAGEDOWN, m_VScroll);
          break;
        // Home and End page the horizontal bar, as Page Up and Page Down do the vertical one; they
        // do not jump to its ends.
        case VK_HOME:
          post(WM_HSCROLL, SB_PAGEUP, m_HScroll);
          break;
        case VK_END:
          post(WM_HSCROLL, SB_PAGEDOWN, m_HScroll);
          break;
        case VK_UP:
          post(WM_VSCROLL, SB_LINEUP, m_VScroll);
          break;
        case VK_DOWN:
          post(WM_VSCROLL, SB_LINEDOWN, m_VScroll);
          break;
        case VK_LEFT:
          post(WM_HSCROLL, SB_LINEUP, m_HScroll);
          break;
        case VK_RIGHT:
          post(WM_HSCROLL, SB_LINEDOWN, m_HScroll);
          break;
        default:
          break;
      }
      if (!m_bModeless) {
        for (cCtrl* c : std::vector<cCtrl*>(m_Ctrls.begin(), m_Ctrls.end())) {
          c->OnKeyDown(wParam, lParam, cHook::s_bCtrl);
        }
      }
      break;
    }
    default:
      break;
  }
  return result;
}

// The first control with this id whose kind knows the notification takes it and ends the search.
// One that does not know it lets a later control with the same id try. EN_UPDATE comes before the
// edit box paints, so OnChange can still correct the text unseen.
void cDlg::OnCommand(WPARAM wParam, LPARAM) {
  WORD id = LOWORD(wParam), code = HIWORD(wParam);
  // A handler may close the dialog and empty the vector: walk a copy.
  std::vector<cCtrl*> ctrls(m_Ctrls.begin(), m_Ctrls.end());
  for (cCtrl* c : ctrls) {
    if (c->m_nId != id) continue;
    bool taken = false;
    switch (c->m_nKind) {
      case CTRL_EDITVAL:
      case CTRL_EDIT:
        if (code == EN_UPDATE) {
          c->OnChange();
          taken = true;
        } else if (code == EN_KILLFOCUS) {
          c->OnEndEdit();
          taken = true;
        }
        break;
      case CTRL_COMBO:
        if (code == CBN_SELCHANGE) {
          c->OnChange();
          taken = true;
        }
        break;
      case CTRL_LIST:
        if (code == LBN_SELCHANGE) {
          c->OnChange();
          taken = true;
        } else if (code == LBN_KILLFOCUS) {
          c->OnEndEdit();
          taken = true;
        }
        break;
      default:
        break;
    }
    if (taken) break;
  }
  // Runs after every command, taken or not, on a fresh copy, so a dialog closed by the handler
  // above has no controls left to visit. Painting is off when AfterCommand starts, and this loop
  // does not switch it on again.
  for (cCtrl* c : std::vector<cCtrl*>(m_Ctrls.begin(), m_Ctrls.end())) {
    if (c->m_nKind != CTRL_LIST) continue;
    SendMessageA(c->m_hWnd, WM_SETREDRAW, FALSE, 0);
    c->AfterCommand();
  }
}

void cDlg::RedrawList() {
  for (cCtrl* c : m_Ctrls) {
    if (c->m_nKind == CTRL_LIST) c->RestoreSel();
  }
}

// ---- missing control ids ----

namespace {
int s_bCloseOnMissingCtrlId = 1;
}

void SetCloseOnMissingCtrlId(int close) { s_bCloseOnMissingCtrlId = close; }
int GetCloseOnMissingCtrlId() { return s_bCloseOnMissingCtrlId; }

void ReportMissingCtrlId(UINT id) {
  // Cut to 16 bits as in the comparison of GetCtrlById, so the number shown is the one searched
  // for: 65541 appears as 5.
  UINT shown = static_cast<WORD>(id);
  WriteReportEC("コントロールID 【%u】 が見つかりません！", shown);
  ErrorBoxf("コントロールID 【%u】 が見つかりません！", shown);
  if (s_bCloseOnMissingCtrlId) PostCloseTo(GetMainWindow());
}

// ---- dialog item text ----

void GetDlgItemString(HWND dialog, int id, cStr& out, int max) {
  char buffer[cStr::WORK_BUFFER];
  // The limit counts the terminating zero, so a max of 10 yields up to 9 bytes of text. A max of 0
  // or less gives an empty string, and one beyond the buffer is cut to its size.
  int limit = std::clamp(max, 0, cStr::WORK_BUFFER);
  buffer[0] = 0;
  if (limit > 0) GetDlgItemTextA(dialog, id, buffer, limit);
  out = buffer;
}

void SetDlgItemString(HWND dialog, int id, const cStr& text) { SetDlgItemTextA(dialog, id, text.c_str()); }
