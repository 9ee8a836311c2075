// The window calls the lower runtime libraries take from this layer.
#include "platform/core/threads.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddwin.h"

// The window layer's calls, declared here because the drawing layer's header names two
// show commands of its own.
BOOL ShowWindow(HWND hwnd, int command);
int ShowCursor(BOOL show);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL DestroyWindow(HWND hwnd);

namespace {

constexpr int kStyle = -16;
constexpr int kExStyle = -20;
constexpr DWORD kPopup = 0x80000000u;
constexpr DWORD kOverlappedParts = 0x00C00000u | 0x00080000u | 0x00040000u | 0x00020000u | 0x00010000u;
constexpr DWORD kTopmost = 0x00000008u;

BOOL ClientRectOnScreen(HWND hwnd, RECT* rect) {
  if (!rect || !GetClientRect(hwnd, rect)) return FALSE;
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  *rect = RECT{a.x, a.y, b.x, b.y};
  return TRUE;
}

void FullScreenStyle(HWND hwnd) {
  auto style = static_cast<DWORD>(GetWindowLongA(hwnd, kStyle));
  SetWindowLongA(hwnd, kStyle, static_cast<LONG>((style & ~kOverlappedParts) | kPopup));
  SetWindowLongA(hwnd, kExStyle, static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(hwnd, kExStyle)) | kTopmost));
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, 0x0001 | 0x0002 | 0x0004 | 0x0020);  // frame changed
}

// Destroying is the owning thread's right; a fault on another thread asks the owner to
// close the window instead of leaving it open.
BOOL DestroyOrClose(HWND hwnd) {
  if (GetWindowThreadId(hwnd) == GetCurrentThreadId()) return DestroyWindow(hwnd);
  PostCloseTo(hwnd);
  return TRUE;
}

}  // namespace

void InstallWindowLayerCalls();

void InstallWindowLayerCalls() {
  static const DDWINDOWCALLS calls{&ShowCursor, &ShowWindow, &ClientRectOnScreen, &FullScreenStyle};
  DDSetWindowCalls(&calls);
  SetWindowCloseCalls(&PostMessageA, &DestroyOrClose);
}
