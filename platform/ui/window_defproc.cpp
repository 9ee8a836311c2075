// The default window procedure: what a window does with a message its own procedure
// leaves to it.

#include <cstring>

#include "platform/core/text.h"
#include "platform/host/host_windows.h"
#include "platform/ui/shellapi.h"
#include "platform/ui/windowparts.h"

using namespace ui;

namespace {

// WM_NCCREATE, WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH: the window's text.
LRESULT DefTextMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      Guard g(Lock());
      if (Window* w = Find(hwnd); w && cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_SETTEXT: {
      Guard g(Lock());
      Window* w = Find(hwnd);
      if (!w) return FALSE;
      w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      if (!(w->style & WS_CHILD)) ReportWindowChanged(hwnd);
      return TRUE;
    }
    case WM_GETTEXT: {
      Guard g(Lock());
      Window* w = Find(hwnd);
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      if (!w || !buffer || wParam == 0) return 0;
      // Cut to the buffer without splitting a double-byte character.
      std::string_view text = Cp932Truncate(w->text, wParam - 1);
      size_t n = text.size();
      std::memcpy(buffer, text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    default: {  // WM_GETTEXTLENGTH
      Guard g(Lock());
      Window* w = Find(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
  }
}

// WM_SETCURSOR: the parents decide first; then the window under the mouse (wParam) shows
// its class's cursor over its client area.
LRESULT DefSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  HWND parent = (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
  if (parent && SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  if (reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
  if (LOWORD(lParam) != HTCLIENT) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return TRUE;
  }
  HCURSOR cursor = nullptr;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    WindowClass* c = w ? FindClass(w->className) : nullptr;
    cursor = c ? c->cursor : nullptr;
  }
  SetCursor(cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW));
  return TRUE;
}

// WM_PAINT and WM_ERASEBKGND.
LRESULT DefPaintMessage(HWND hwnd, UINT message, WPARAM wParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintStandardControl(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  // Top-level windows and dialogs show the theme's face; controls paint themselves.
  auto dc = reinterpret_cast<HDC>(wParam);
  if (dc && !(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) {
    RECT r{};
    GetClientRect(hwnd, &r);
    ThemeFill(dc, r, kFace);
  }
  return 1;
}

// WM_IME_COMPOSITION and WM_IME_CHAR: committed text reaches the window as characters.
LRESULT DefImeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_IME_COMPOSITION) {
    // Committed text becomes WM_IME_CHAR, one per character.
    if (!(static_cast<DWORD>(lParam) & GCS_RESULTSTR)) return 0;
    std::string text;
    {
      Guard g(Lock());
      text = InputOf(GetCurrentThreadId()).result;
    }
    for (size_t i = 0; i < text.size(); ++i) {
      auto lead = static_cast<BYTE>(text[i]);
      WPARAM code = lead;
      if (IsDBCSLeadByte(lead) && i + 1 < text.size())
        code = (static_cast<WPARAM>(lead) << 8) | static_cast<BYTE>(text[++i]);
      SendMessageA(hwnd, WM_IME_CHAR, code, 1);
    }
    return 0;
  }
  // A double-byte character reaches an ANSI window as its lead and trail bytes.
  if (wParam > 0xFF) SendMessageA(hwnd, WM_CHAR, (wParam >> 8) & 0xFF, lParam);
  SendMessageA(hwnd, WM_CHAR, wParam & 0xFF, lParam);
  return 0;
}

// The close box (the window manager's close): the window's WM_CLOSE, unless a box or
// dialog the window waits for is open. Then the window stays and that box comes forward
// and takes the keyboard, as a click on a disabled owner gives it the activation: a close
// from inside the box's loop would ask, save or end the program under the box.
void CloseFromTheDesktop(HWND hwnd) {
  HWND box = WindowACloseWaitsFor(hwnd);
  if (!box) {
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    return;
  }
  if (box == hwnd) return;
  if (GetWindowThreadId(box) == GetCurrentThreadId()) {
    SetActiveWindow(box);
  } else {
    SetForegroundWindow(box);
  }
  // Also where it was the foreground already: another window may lie over it.
  HostRaiseForeground();
}

}  // namespace

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (MenuDefaultProc(hwnd, message, wParam, lParam)) return 0;
  switch (message) {
    case WM_NCCREATE:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return DefTextMessage(hwnd, message, wParam, lParam);
    case WM_DROPFILES:
      return DefDropFiles(hwnd, wParam, lParam);
    case WM_SETICON:
      return SetWindowIcon(hwnd, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON:
      return GetWindowIcon(hwnd, wParam);
    case WM_SETCURSOR:
      return DefSetCursor(hwnd, wParam, lParam);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_MOUSEWHEEL:
      // A child without a use for the wheel passes it on to its parent.
      if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) {
        if (HWND parent = GetParent(hwnd)) return SendMessageA(parent, message, wParam, lParam);
      }
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) CloseFromTheDesktop(hwnd);
      if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowWindow(hwnd, SW_MINIMIZE);
      if ((wParam & 0xFFF0) == SC_RESTORE) ShowWindow(hwnd, SW_RESTORE);
      return 0;
    case WM_PAINT:
    case WM_ERASEBKGND:
      return DefPaintMessage(hwnd, message, wParam);
    case WM_IME_COMPOSITION:
    case WM_IME_CHAR:
      return DefImeMessage(hwnd, message, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
      return 0;
    case WM_SETREDRAW: {
      Guard g(Lock());
      if (Window* w = Find(hwnd)) w->redraw = wParam != 0;
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    default:
      return 0;
  }
}
