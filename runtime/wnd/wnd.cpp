/*
 * Keeps a window's geometry and mouse record in step with the system and turns messages into
 * handler calls. SetWindowInfo lays down the wanted client size and bars, and CalcFrameSize
 * derives the frame, outer size and drawing area from them; placing, resizing and track limits
 * build on those figures, so they must be set first. Each message that gets past the early returns
 * of cWnd::WndProc refreshes the mouse record before its handler runs. At the end, a window list
 * shows, hides, enables or disables its registered windows together.
 */
#include "runtime/wnd/wnd.h"

#include <algorithm>

#include "platform/ui/dialog.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "runtime/wnd/msgnames.h"

// The latches carry over from one window to the next: a button still held from a press that one
// window took is no new press in another.
int cMouseState::s_bPrevLeft = 0;
int cMouseState::s_bPrevRight = 0;
int cMouseState::s_bLeftLatch = 0;
int cMouseState::s_bRightLatch = 0;

// Held button over three updates with all flags, starting from a clear latch: down gives push 1,
// still down gives push 0, up gives release 1.
int cMouseState::Update(int flags, int held) {
  // Saved before flag 1 changes the buttons. Without flag 1 old and new are equal, so flag 4 then
  // finds no release.
  s_bPrevLeft = bLeft;
  s_bPrevRight = bRight;
  if (flags & 1) {
    bLeft = (held >= 0 ? (held & MK_LBUTTON) != 0 : GetKeyState(VK_LBUTTON) < 0) ? 1 : 0;
    bRight = (held >= 0 ? (held & MK_RBUTTON) != 0 : GetKeyState(VK_RBUTTON) < 0) ? 1 : 0;
  }
  if (flags & 2) {
    bLeftPush = bLeft && !s_bLeftLatch ? 1 : 0;
    s_bLeftLatch = bLeft;
    bRightPush = bRight && !s_bRightLatch ? 1 : 0;
    s_bRightLatch = bRight;
  }
  if (flags & 4) {
    bLeftRelease = s_bPrevLeft && !bLeft ? 1 : 0;
    bRightRelease = s_bPrevRight && !bRight ? 1 : 0;
  }
  return 1;
}

void cWnd::SetCreateInfo(WORD resId, HWND parent, cWndList* list) {
  m_nResId = resId;
  m_hParent = parent;
  m_lpWndList = list;
  m_hInstance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(GetMainWindow(), GWLP_HINSTANCE));
}

// SetWindowInfo adds these heights into the client size, while CalcFrameSize reads them anew.
// Changing them between the two makes the drawing area disagree with the room reserved for the
// bars.
int g_nToolBarHeight = 28;
int g_nStatusBarHeight = 20;

// Sizes are given for the drawing alone and grow by the bars: 640 by 480 with one tool-bar row,
// status bar 1 and no own scroll bars gives a client area of 640 by 528 at the default heights.
void cWnd::SetWindowInfo(int width, int height, int minWidth, int minHeight, int maxWidth, int maxHeight, DWORD style,
                         int menu, int toolBarRows, int statusBar, int extra, int ownScroll) {
  const int info[6] = {width, height, minWidth, minHeight, maxWidth, maxHeight};
  for (int i = 0; i < 6; ++i) m_nInfo[i] = info[i];
  m_dwStyle = style;
  m_bMenu = menu;
  m_nToolBarRows = toolBarRows;
  m_nStatusBar = statusBar;
  m_nExtra = extra;
  m_nOwnScroll = ownScroll;
  // A vertical scroll bar (bit 2) costs width, a horizontal one (bit 1) costs height.
  int h = (ownScroll & 2) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  int v = (ownScroll & 1) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  // With value 2 the added height stays part of the drawing area, since CalcFrameSize takes it off
  // for 1 only.
  if (statusBar == 1 || statusBar == 2) v += g_nStatusBarHeight;
  v += toolBarRows * g_nToolBarHeight;
  m_nMinTrackW = minWidth + h;
  m_nMinTrackH = minHeight + v;
  m_nMaxTrackW = maxWidth + h;
  m_nMaxTrackH = maxHeight + v;
  m_rcClient = RECT{0, 0, width + h, height + v};
  m_rcRequest = m_rcClient;
  CalcFrameSize();
}

// Works from m_dwStyle, m_rcClient, the menu flag and the bar settings, so it has to run again
// whenever one of them changes.
void cWnd::CalcFrameSize() {
  m_nFrameL = m_nFrameR = m_nFrameT = m_nFrameB = 0;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
  // plain border would otherwise count as a caption.
  if ((m_dwStyle & WS_CAPTION) == WS_CAPTION) m_nFrameT += GetSystemMetrics(SM_CYCAPTION);
  // Tested before WS_DLGFRAME, which a caption also sets: a sizable window with a caption must
  // count the thick frame alone.
  if (m_dwStyle & WS_THICKFRAME) {
    m_nFrameL += GetSystemMetrics(SM_CXFRAME);
    m_nFrameR += GetSystemMetrics(SM_CXFRAME);
    m_nFrameT += GetSystemMetrics(SM_CYFRAME);
    m_nFrameB += GetSystemMetrics(SM_CYFRAME);
  } else if (m_dwStyle & WS_DLGFRAME) {
    m_nFrameL += GetSystemMetrics(SM_CXDLGFRAME);
    m_nFrameR += GetSystemMetrics(SM_CXDLGFRAME);
    m_nFrameT += GetSystemMetrics(SM_CYDLGFRAME);
    m_nFrameB += GetSystemMetrics(SM_CYDLGFRAME);
  }
  if (m_dwStyle & WS_VSCROLL) m_nFrameR += GetSystemMetrics(SM_CXVSCROLL);
  if (m_dwStyle & WS_HSCROLL) m_nFrameB += GetSystemMetrics(SM_CYHSCROLL);
  if (m_bMenu) m_nFrameT += GetSystemMetrics(SM_CYMENU);
  // Deliberately: a menu bar too wide for the window wraps into more rows than the one
  // reckoned above; the frame then counts the rows the window really shows, so that a
  // window sized for its client area gets all of it.
  if (m_bMenu && m_hWnd) {
    RECT outer{};
    POINT client{0, 0};
    if (GetWindowRect(m_hWnd, &outer) && ClientToScreen(m_hWnd, &client)) {
      // The distance from the window's top edge to its client origin is the real top frame, with
      // each menu row in it. The larger figure wins, so this can raise the reckoned height but not
      // lower it.
      m_nFrameT = std::max(m_nFrameT, static_cast<int>(client.y - outer.top));
    }
  }
  int width = m_rcClient.right - m_rcClient.left, height = m_rcClient.bottom - m_rcClient.top;
  m_nWindowX = 0;
  m_nWindowY = 0;
  m_nWindowW = width + m_nFrameL + m_nFrameR;
  m_nWindowH = height + m_nFrameT + m_nFrameB;
  // Deliberately: the drawing area leaves the bars the heights SetWindowInfo added for
  // them (28 and 20 at the usual scale), not fixed 28 and 20: at a larger scale the bars
  // are higher, and fixed figures put the drawing's top rows under the tool bar.
  m_nDrawX = 0;
  m_nDrawY = m_nToolBarRows * g_nToolBarHeight;
  m_nDrawW = width;
  // For a client height of 528 with one row of 28 and a status bar of 20, this leaves 500 and the
  // status-bar line below brings it to 480.
  m_nDrawH = height - m_nDrawY;
  if (m_nOwnScroll & 1) m_nDrawH -= GetSystemMetrics(SM_CYHSCROLL);
  if (m_nOwnScroll & 2) m_nDrawW -= GetSystemMetrics(SM_CXVSCROLL);
  if (m_nStatusBar == 1) m_nDrawH -= g_nStatusBarHeight;
}

// Takes style and client size from the window itself, replacing the stored values, and then
// reckons the frame from them.
void cWnd::UpdateStyle() {
  m_dwStyle = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
  ::GetClientRect(m_hWnd, &m_rcClient);
  CalcFrameSize();
}

void cWnd::AddStyle(DWORD bits) {
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) | bits));
  UpdateStyle();
}

void cWnd::RemoveStyle(DWORD bits) {
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) & ~bits));
  UpdateStyle();
}

// The first CalcFrameSize turns the client size into the outer size that SetWindowPos needs. The
// second runs because the menu bar may wrap into a different number of rows at the new width.
void cWnd::SetClientSize(int width, int height) {
  m_rcClient = RECT{0, 0, width, height};
  CalcFrameSize();
  SetWindowPos(m_hWnd, nullptr, 0, 0, m_nWindowW, m_nWindowH, SWP_NOMOVE | SWP_NOZORDER);
  CalcFrameSize();
}

void cWnd::GetClientRect(RECT* rect) {
  if (m_hWnd && rect) ::GetClientRect(m_hWnd, rect);
}

// The outer top left corner in screen coordinates; 0, 0 when the window's rectangle cannot be
// read.
POINT cWnd::GetPos() {
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  return POINT{r.left, r.top};
}

void cWnd::SetPos(int x, int y) {
  SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_nWinX = x;
  m_nWinY = y;
  CalcFrameSize();
}

// Uses the outer size, so CalcFrameSize must have run. A window 640 wide on a desktop 1920 wide
// from 0 lands at x = 640.
void cWnd::CenterOnDesktop() {
  RECT desk;
  GetWindowRect(GetDesktopWindow(), &desk);
  SetPos(desk.left + ((desk.right - desk.left) - m_nWindowW) / 2,
         desk.top + ((desk.bottom - desk.top) - m_nWindowH) / 2);
}

// The first source that exists decides: the owner object, then the owner handle, then the
// requested point. With none of them the window stays where it is.
void cWnd::PlaceNearOwner() {
  int x, y;
  bool requested = false;
  int clientW = m_rcClient.right - m_rcClient.left, clientH = m_rcClient.bottom - m_rcClient.top;
  if (m_lpOwner) {
    x = m_lpOwner->m_nWinX;
    y = m_lpOwner->m_nWinY;
    if (m_bCenter) {
      // An owner at x = 100 with a client width of 800 and a window with a client width of 300
      // give 100 + 400 - 150 = 350.
      x += (m_lpOwner->m_rcClient.right - m_lpOwner->m_rcClient.left) / 2 - clientW / 2;
      y += (m_lpOwner->m_rcClient.bottom - m_lpOwner->m_rcClient.top) / 2 - clientH / 2;
    }
  } else if (m_lpOwnerHandle && *m_lpOwnerHandle) {
    RECT r{};
    GetWindowRect(*m_lpOwnerHandle, &r);
    x = r.left;
    y = r.top;
    if (m_bCenter) {
      RECT c{};
      ::GetClientRect(*m_lpOwnerHandle, &c);
      x += c.right / 2 - clientW / 2;
      y += c.bottom / 2 - clientH / 2;
    }
  } else if (m_nReqX != -1000 && m_nReqY != -1000) {
    x = m_nReqX;
    y = m_nReqY;
    requested = true;
  } else {
    return;
  }
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // Pulls the window back from the right and bottom edges: x = 1700 with an outer width of 400 and
  // a work area ending at 1920 becomes 1520.
  if (x + m_nWindowW >= work.right) x = work.right - m_nWindowW;
  if (y + m_nWindowH >= work.bottom) y = work.bottom - m_nWindowH;
  // The adjusted point replaces the request, so a later call starts from where the window really
  // went.
  if (requested) {
    m_nReqX = x;
    m_nReqY = y;
  }
  SetPos(x, y);
}

void cWnd::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (!info) return;
  // The system wants outer sizes here, while the stored track sizes are client sizes with the bars
  // included.
  info->ptMinTrackSize = POINT{m_nMinTrackW + m_nFrameL + m_nFrameR, m_nMinTrackH + m_nFrameT + m_nFrameB};
  info->ptMaxTrackSize = POINT{m_nMaxTrackW + m_nFrameL + m_nFrameR, m_nMaxTrackH + m_nFrameT + m_nFrameB};
}

int cWnd::UpdateMouse(int force, int flags, int held, const POINT* at) {
  POINT p{0, 0};
  if (at) {
    p = *at;
  } else {
    if (!GetCursorPos(&p)) WriteECf("GetCursorPos失敗！");
    ScreenToClient(m_hWnd, &p);
  }
  POINT dots{0, 0};
  // dots is filled even for a point outside, which is what lets force record such a point. Without
  // force the old record stays and 0 is returned.
  if (!DrawingAreaPoint(p, &dots) && !force) return 0;
  m_Mouse.x = dots.x;
  m_Mouse.y = dots.y;
  m_nMouseScrX = m_nWinX + p.x - m_nDrawX;
  m_nMouseScrY = m_nWinY + p.y + m_nFrameT;
  m_Mouse.Update(flags, held);
  return 1;
}

bool cWnd::DrawingAreaPoint(POINT client, POINT* dots) const {
  const int x = client.x - m_nDrawX, y = client.y - m_nDrawY;
  const int zoom = std::max(1, m_nDrawZoom);
  // Plain division would round towards zero and put -1 into dot 0, inside the picture. At zoom 2
  // this gives 5 -> 2, -1 -> -1 and -3 -> -2.
  auto unzoom = [zoom](int v) { return v >= 0 ? v / zoom : -((-v + zoom - 1) / zoom); };
  if (dots) *dots = POINT{unzoom(x), unzoom(y)};
  return x >= 0 && y >= 0 && x < m_nDrawW && y < m_nDrawH;
}

// The halves are read as signed 16-bit values, so 0xFFFF is -1: a point left of or above the
// client area stays negative.
bool cWnd::MessagePoint(LPARAM lParam, POINT* dots) const {
  const auto at = static_cast<DWORD_PTR>(lParam);
  return DrawingAreaPoint(POINT{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))}, dots);
}

// Returns 1 for the messages handled below and 0 for the rest. The handle is stored from each
// message, so handlers can use m_hWnd even while the window is still being created.
LRESULT cWnd::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The last message of a window comes after WM_DESTROY: the handle stays cleared.
  if (message == WM_NCDESTROY) return 0;
  m_hWnd = hwnd;
  if (message == WM_COMMAND) {
    // A command that arrives while OnCommand is still running, such as a control's notice of a
    // change the handler itself made, is dropped. The guard is released after OnCommand returns,
    // so a path that leaves between the two would block later commands.
    if (m_bCommandGuard) return 0;
    m_bCommandGuard = 1;
  }
  if (m_bTrace && message != WM_GETTEXT) {
    WriteECf("%s | msg:%s | wp:%u(%u,%u) | lp:%d(%d,%d)", m_strTrace.c_str(), GetMsgName(message),
             static_cast<unsigned>(wParam), static_cast<unsigned>(HIWORD(wParam)),
             static_cast<unsigned>(LOWORD(wParam)), static_cast<int>(lParam),
             static_cast<int>(static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))),
             static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)))));
  }
  // Deliberately: a mouse message's buttons and place are the ones it carries, and other
  // messages see them as of the last mouse message taken, not as they are when it is
  // handled. A quick click (a tap on a touch pad) is over before its press is handled;
  // read then, it has neither a press nor a release. A click handled late (the window was
  // busy drawing) counts where it was made, not where the pointer has gone since.
  const bool mouse = message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
  // Wheel messages lie above this range. Their lParam holds screen coordinates, so they must not
  // be read as a client point here.
  if (mouse) {
    const POINT at{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                   static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
    UpdateMouse(0, 1 | 2 | 4, static_cast<int>(LOWORD(wParam)), &at);
  } else {
    UpdateMouse(0, 1 | 2 | 4, -1);
  }
  switch (message) {
    case WM_DESTROY:
      m_hWnd = nullptr;
      return 1;
    case WM_MOVE: {
      // The message's own lParam gives the client area's corner; m_nWinX and m_nWinY hold the
      // outer corner, so it is asked for.
      POINT p = GetPos();
      m_nWinX = p.x;
      m_nWinY = p.y;
      return 1;
    }
    case WM_SIZE:
      // Must come first: the status bar is placed from the client height and drawing width
      // computed here.
      UpdateStyle();
      if (m_hToolBar) SendMessageA(m_hToolBar, WM_SIZE, wParam, lParam);
      if (m_hStatusBar) {
        MoveWindow(m_hStatusBar, 0, (m_rcClient.bottom - m_rcClient.top) - g_nStatusBarHeight, m_nDrawW,
                   g_nStatusBarHeight, TRUE);
        SendMessageA(m_hStatusBar, WM_SIZE, wParam, lParam);
      }
      return 1;
    case WM_ACTIVATEAPP:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint marks the area as painted; without it the system would keep sending WM_PAINT,
      // even though Redraw is not handed the paint context.
      BeginPaint(hwnd, &ps);
      Redraw();
      EndPaint(hwnd, &ps);
      return 1;
    }
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 1;
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      m_bCommandGuard = 0;
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, lParam);
      return 1;
    case WM_LBUTTONDOWN:
      OnLButtonDown(wParam, lParam);
      return 1;
    case WM_RBUTTONDOWN:
      OnRButtonDown(wParam, lParam);
      return 1;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(wParam, lParam);
      return 1;
    case WM_RBUTTONDBLCLK:
      OnRButtonDblClk(wParam, lParam);
      return 1;
    case WM_LBUTTONUP:
      OnLButtonUp(wParam, lParam);
      return 1;
    case WM_RBUTTONUP:
      OnRButtonUp(wParam, lParam);
      return 1;
    default:
      return 0;
  }
}

// The base runs first so that m_hWnd is already set when OnCreate is called. Its result for
// WM_CREATE is 0, which lets the creation go on.
LRESULT cWndMain::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = cWnd::WndProc(hwnd, message, wParam, lParam);
  if (message == WM_CREATE) OnCreate(wParam, lParam);
  return result;
}

void cWndList::ShowAll(int show) {
  for (cWnd* dialog : m_Dialogs) {
    if (dialog && dialog->m_hWnd) ShowWindow(dialog->m_hWnd, show ? SW_SHOW : SW_HIDE);
  }
  for (HWND* window : m_Windows) {
    if (window && *window) ShowWindow(*window, show ? SW_SHOW : SW_HIDE);
  }
  // A sheet's lpWindow must point to a handle variable, as it is read without a null test; the
  // handle in it may be null.
  for (const SHEETENTRY& sheet : m_Sheets) {
    if (*sheet.lpWindow) ShowWindow(*sheet.lpWindow, show ? SW_SHOW : SW_HIDE);
  }
}

// Dialogs go through AddStyle and RemoveStyle, which also refresh their stored style and frame
// sizes.
void cWndList::EnableAll(int enable) {
  for (cWnd* dialog : m_Dialogs) {
    if (!dialog) continue;
    if (enable) {
      dialog->RemoveStyle(WS_DISABLED);
    } else {
      dialog->AddStyle(WS_DISABLED);
    }
  }
  // These windows are known by handle alone, with no geometry here to refresh, so just the
  // WS_DISABLED bit is changed and the other style bits are kept.
  auto toggle = [enable](HWND window) {
    auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    style = enable ? (style & ~WS_DISABLED) : (style | WS_DISABLED);
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
  };
  for (HWND* window : m_Windows) {
    if (window && *window) toggle(*window);
  }
  for (const SHEETENTRY& sheet : m_Sheets) {
    if (*sheet.lpWindow) toggle(*sheet.lpWindow);
  }
}
