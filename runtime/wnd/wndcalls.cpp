// The window calls the lower runtime libraries take from this layer.
#include "platform/core/threads.h"
#include "platform/ui/winuser.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddwin.h"
#include "runtime/wnd/wnd.h"

namespace {

constexpr DWORD kOverlappedParts = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

BOOL ClientRectOnScreen(HWND hwnd, RECT* rect) {
  if (!rect || !GetClientRect(hwnd, rect)) return FALSE;
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  *rect = RECT{a.x, a.y, b.x, b.y};
  return TRUE;
}

void FullScreenStyle(HWND hwnd) {
  auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>((style & ~kOverlappedParts) | WS_POPUP));
  SetWindowLongA(hwnd, GWL_EXSTYLE,
                 static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)) | WS_EX_TOPMOST));
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// Destroying is the owning thread's right; a fault on another thread asks the owner to
// close the window instead of leaving it open.
BOOL DestroyOrClose(HWND hwnd) {
  if (GetWindowThreadId(hwnd) == GetCurrentThreadId()) return DestroyWindow(hwnd);
  return PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

}  // namespace

void InstallWindowLayerCalls() {
  static const DDWINDOWCALLS calls{&ShowCursor, &ShowWindow, &ClientRectOnScreen, &FullScreenStyle};
  DDSetWindowCalls(&calls);
  SetWindowCloseCalls(&PostMessageA, &DestroyOrClose);
}

void RemoveWindowLayerCalls() {
  DDSetWindowCalls(nullptr);
  SetWindowCloseCalls(&PostMessageA, nullptr);
}
