// Enabling, showing, hiding, minimising and maximising windows.

#include "platform/ui/controls.h"
#include "platform/ui/windowparts.h"

namespace ui {

namespace {

// Whether the window and the windows it lies in are enabled, its top-level window with
// them or not.
bool EnabledWithin(HWND hwnd, bool countTop) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return false;
  for (; w; w = Find(w->parent)) {
    const bool top = !(w->style & WS_CHILD);
    if ((w->style & WS_DISABLED) && (countTop || !top)) return false;
    if (top) break;
  }
  return true;
}

}  // namespace

bool TakesInput(HWND hwnd) { return EnabledWithin(hwnd, true); }

bool TakesFocus(HWND hwnd) { return EnabledWithin(hwnd, false); }

}  // namespace ui

using namespace ui;

namespace {

// A control looks disabled at once: it and what lies in it are drawn again now, and so is
// an up-down control whose buddy it is (the arrows show whether they can step it). A
// top-level window looks the same either way.
void RedrawEnabledState(HWND hwnd) {
  HWND parent;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_CHILD)) return;
    InvalidateTree(hwnd);
    parent = w->parent;
  }
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char name[32] = {};
    GetClassNameA(c, name, sizeof name);
    if (c != hwnd && SameName(name, UPDOWN_CLASS) &&
        reinterpret_cast<HWND>(SendMessageA(c, UDM_GETBUDDY, 0, 0)) == hwnd) {
      InvalidateRect(c, nullptr, TRUE);
    }
  }
}

}  // namespace

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    // Under a modal loop the window waits disabled whatever its program asks.
    if (KeepHeldState(*w, enable != FALSE)) return (w->style & WS_DISABLED) ? TRUE : FALSE;
  }
  return SetWindowEnabled(hwnd, enable != FALSE) ? TRUE : FALSE;
}

bool ui::SetWindowEnabled(HWND hwnd, bool enable) {
  bool wasDisabled, focusInside;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return false;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
    }
    HWND focus = InputOf(w->thread).focus;
    focusInside = !enable && focus && IsInside(focus, hwnd) && w->thread == GetCurrentThreadId();
    // A dialog disabled under a modal one loses the keyboard before it is deactivated: it
    // remembers its control now, to give it back when it is active again.
    if (focusInside && focus != hwnd && w->dialog) w->dialog->savedFocus = focus;
  }
  if (focusInside) SetFocus(nullptr);
  // A control pressed as it, or the window it lies in, was disabled never hears its
  // release: it loses the capture now, and the clicks go where the mouse is again.
  if (!enable) ReleaseCaptureWithin(hwnd);
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  RedrawEnabledState(hwnd);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command) {
  bool wasVisible, isChild, wasActive, focusInside;
  HWND owner;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    isChild = (w->style & WS_CHILD) != 0;
    ThreadInput& in = InputOf(w->thread);
    wasActive = in.active == hwnd;
    focusInside = in.focus && IsInside(in.focus, hwnd);
    owner = w->owner;
  }
  bool show = command != SW_HIDE;
  if (show != wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  bool sized = false;
  LPARAM sizeParam = 0;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return wasVisible ? TRUE : FALSE;
    if (show) {
      w->style |= WS_VISIBLE;
    } else {
      w->style &= ~WS_VISIBLE;
    }
    bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    bool maximize = command == SW_SHOWMAXIMIZED;
    bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL;
    if (minimize || maximize || restore) {
      sized = w->minimized != minimize || w->maximized != maximize;
      w->minimized = minimize;
      w->maximized = maximize;
      if (sized) sizeParam = SizeParam(*w);
    }
    if (show && !wasVisible) InvalidateTree(hwnd);
  }
  if (sized) {
    WPARAM kind = 0;
    if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) kind = 1;
    if (command == SW_SHOWMAXIMIZED) kind = 2;
    SendMessageA(hwnd, WM_SIZE, kind, sizeParam);
  }
  if (!show) {
    if (focusInside && !wasActive) SetFocus(nullptr);
    if (wasActive) {
      if (owner && IsWindowEnabled(owner) && IsWindowVisible(owner)) {
        SetActiveWindow(owner);
      } else {
        SetActiveWindow(nullptr);
      }
    }
  } else if (!isChild && (command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE ||
                          command == SW_SHOWMAXIMIZED || command == SW_SHOWDEFAULT)) {
    SetActiveWindow(hwnd);
  } else if (!isChild && command == SW_MINIMIZE && wasActive) {
    SetActiveWindow(nullptr);
  }
  if (!isChild && (show != wasVisible || sized)) ReportWindowChanged(hwnd);
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Guard g(Lock());
  for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!(w->style & WS_CHILD)) return TRUE;
  }
  return FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w && w->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w && w->maximized ? TRUE : FALSE;
}
