// The keyboard focus, the active and foreground windows, and the mouse capture.

#include <vector>

#include "platform/ui/windowparts.h"

namespace ui {

void ActivateApp(HWND hwnd, bool active) {
  DWORD tid = GetCurrentThreadId();
  std::vector<HWND> tops;
  {
    Guard g(Lock());
    for (auto& [h, w] : S().windows) {
      if (w->thread == tid && !(w->style & WS_CHILD) && !w->destroying) tops.push_back(h);
    }
  }
  (void)hwnd;
  // The activation moves between this program and another one, whose thread is not known.
  for (HWND h : tops) SendMessageA(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, UI_OTHER_PROGRAM_THREAD);
}

namespace {

// Takes the capture of the thread from its holder when the holder is `within` or lies in
// it (any holder with no window given); the holder hears WM_CAPTURECHANGED.
void TakeCapture(DWORD thread, HWND within) {
  HWND old;
  {
    Guard g(Lock());
    ThreadInput& in = InputOf(thread);
    old = in.capture;
    if (!old || (within && !IsInside(old, within))) return;
    in.capture = nullptr;
  }
  SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
}

}  // namespace

void ReleaseCaptureWithin(HWND hwnd) {
  const DWORD thread = GetWindowThreadId(hwnd);
  if (thread) TakeCapture(thread, hwnd);
}

bool HoldsCapture(HWND hwnd) {
  const DWORD thread = GetWindowThreadId(hwnd);
  Guard g(Lock());
  return hwnd && thread && InputOf(thread).capture == hwnd;
}

}  // namespace ui

using namespace ui;

HWND SetFocus(HWND hwnd) {
  // A disabled control, or one in a disabled control, takes no focus: the focus stays.
  if (hwnd && !TakesFocus(hwnd)) return nullptr;
  DWORD tid = GetCurrentThreadId();
  HWND old, root = nullptr, active;
  {
    Guard g(Lock());
    ThreadInput& in = InputOf(tid);
    old = in.focus;
    if (hwnd) {
      Window* w = Find(hwnd);
      if (!w || w->thread != tid) return nullptr;
      root = RootOf(hwnd);
    }
    active = in.active;
  }
  if (hwnd && root != active) {
    SetActiveWindow(root);
    Guard g(Lock());
    old = InputOf(tid).focus;
    if (!IsWindow(hwnd)) return nullptr;
  }
  if (old == hwnd) return old;
  {
    Guard g(Lock());
    InputOf(tid).focus = hwnd;
  }
  if (old && IsWindow(old)) {
    SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    InvalidateRect(old, nullptr, FALSE);  // its focus mark goes
  }
  if (hwnd) {
    Guard g(Lock());
    if (InputOf(tid).focus != hwnd) return old;  // changed again meanwhile
  }
  if (hwnd) {
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  return old;
}

HWND GetFocus() {
  Guard g(Lock());
  return InputOf(GetCurrentThreadId()).focus;
}

HWND SetActiveWindow(HWND hwnd) {
  DWORD tid = GetCurrentThreadId();
  HWND old;
  bool appWasActive;
  {
    Guard g(Lock());
    if (hwnd) {
      Window* w = Find(hwnd);
      if (!w || w->thread != tid) return nullptr;
      hwnd = RootOf(hwnd);
    }
    ThreadInput& in = InputOf(tid);
    old = in.active;
    if (old == hwnd) return old;
    appWasActive = old != nullptr;
    in.active = hwnd;
    if (hwnd) S().foreground = hwnd;
  }
  // The host raises the window that became the foreground.
  if (old) ReportWindowChanged(old);
  if (hwnd) ReportWindowChanged(hwnd);
  if (old && IsWindow(old)) {
    SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(hwnd));
  }
  if (!hwnd) {
    HWND focus = GetFocus();
    if (focus) SetFocus(nullptr);
    if (appWasActive) ActivateApp(nullptr, false);
    return old;
  }
  if (!appWasActive) ActivateApp(hwnd, true);
  SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetActiveWindow() {
  Guard g(Lock());
  return InputOf(GetCurrentThreadId()).active;
}

BOOL SetForegroundWindow(HWND hwnd) {
  DWORD owner = GetWindowThreadId(hwnd);
  if (!owner) return FALSE;
  if (owner == GetCurrentThreadId()) return SetActiveWindow(hwnd) != nullptr || GetActiveWindow() == hwnd;
  HWND old, now;
  {
    Guard g(Lock());
    old = S().foreground;
    now = S().foreground = RootOf(hwnd);
  }
  if (old != now) {
    if (old) ReportWindowChanged(old);
    ReportWindowChanged(now);
  }
  return TRUE;
}

HWND GetForegroundWindow() {
  Guard g(Lock());
  return S().foreground;
}

HWND SetCapture(HWND hwnd) {
  Guard g(Lock());
  ThreadInput& in = InputOf(GetCurrentThreadId());
  HWND old = in.capture;
  in.capture = hwnd;
  return old;
}

BOOL ReleaseCapture() {
  TakeCapture(GetCurrentThreadId(), nullptr);
  return TRUE;
}

HWND GetCapture() {
  Guard g(Lock());
  return InputOf(GetCurrentThreadId()).capture;
}
