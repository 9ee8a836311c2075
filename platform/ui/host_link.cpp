// The window layer's side of the host seam: top-level windows are reported to the host,
// and host events become the messages of the window's thread.
#include <algorithm>
#include <string>

#include "platform/core/text.h"
#include "platform/host/host_windows.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/shellapi.h"
#include "platform/ui/uiinternal.h"

namespace ui {

namespace {

HostWindowId IdOf(HWND hwnd) { return static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd)); }

// The state of a top-level window; false for children and unknown windows.
bool StateOf(HWND hwnd, HostWindowState& state) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || (w->style & WS_CHILD)) return false;
  state.id = IdOf(hwnd);
  state.titleUtf8 = Cp932ToUtf8(w->text);
  state.x = w->rect.left;
  state.y = w->rect.top;
  state.width = w->rect.right - w->rect.left;
  state.height = w->rect.bottom - w->rect.top;
  state.visible = (w->style & WS_VISIBLE) != 0 && !w->offHost;
  // A host shows the menu bar and the client area below it as the window's content.
  POINT client{0, -MenuBarHeight(hwnd)};
  ClientToScreen(hwnd, &client);
  state.clientX = client.x;
  state.clientY = client.y;
  state.active = GetForegroundWindow() == hwnd;
  state.resizable = (w->style & WS_THICKFRAME) != 0;
  // What the host shows is the window less its frame (as a size the user gives it is
  // turned back into the window's, HandleHostEvent), and so are the sizes it may take.
  const RECT frame = FrameInsets(w->style, w->exStyle, false);
  const int frameW = frame.left + frame.right, frameH = frame.top + frame.bottom;
  state.clientWidth = std::max(0, state.width - frameW);
  state.clientHeight = std::max(0, state.height - frameH);
  if (state.resizable && w->trackAsked) {
    // The size the window has is one it takes, whatever its track sizes say (a program
    // may size its window beyond them).
    state.minWidth = std::max(1, std::min<int>(w->minTrack.x - frameW, state.clientWidth));
    state.minHeight = std::max(1, std::min<int>(w->minTrack.y - frameH, state.clientHeight));
    state.maxWidth = std::max<int>({state.minWidth, w->maxTrack.x - frameW, state.clientWidth});
    state.maxHeight = std::max<int>({state.minHeight, w->maxTrack.y - frameH, state.clientHeight});
  }
  // A window owned by one that is kept off the host stands alone there.
  const Window* owner = Find(w->owner);
  state.owner = owner && !owner->offHost ? IdOf(w->owner) : 0;
  state.popup = IsMenuLike(*w);
  state.fullscreen = (w->style & WS_POPUP) && (w->exStyle & WS_EX_TOPMOST) && !state.popup;
  state.minimized = w->minimized;
  state.toolWindow = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
  state.borderless = (w->style & WS_POPUP) && !(w->style & (WS_CAPTION | WS_THICKFRAME)) && !state.fullscreen;
  state.tooltip = SameName(w->className, TOOLTIPS_CLASSA);
  state.modal = w->modalLoop;
  const HWND holder = InnermostHolder(*w);
  state.heldBy = holder ? IdOf(holder) : 0;
  return true;
}

// Keys go to the focus when it lies in the window, else to the window itself.
HWND KeyTargetIn(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // The focus of the window's thread takes them, also when it lies in a dialog or
  // message box shown over the window.
  HWND focus = InputOf(w->thread).focus;
  if (focus && Find(focus)) return focus;
  return hwnd;
}

// The host says which top-level window the mouse is in: it finds its window there, and
// the window the input goes to is returned. While a button is held the host may keep
// reporting the pointer in the window that had the keyboard at the press (the desktop's
// grab of the pointer is that window's), at a place outside it: over another of our
// windows the input is that one's, as it is under the pointer; outside all of them it
// stays the host's window's (a drag begun there ends there).
HWND MoveMouse(HWND hwnd, int x, int y) {
  const int band = MenuBarHeight(hwnd);
  POINT p{x, y - band};
  ClientToScreen(hwnd, &p);
  RECT shown{};
  GetClientRect(hwnd, &shown);
  shown.bottom += band;
  if (!PtInRect(&shown, POINT{x, y})) {
    if (HWND under = WindowFromPoint(p)) hwnd = GetAncestor(under, GA_ROOT);
  }
  InjectMouseMove(hwnd, p.x, p.y);
  return hwnd;
}

// A disabled window that the user activates hands the activation to the window it waits
// for (the modal dialog or box, else its enabled popup), as the desktop does; a close of it
// brings the same window forward.
HWND ActivationTarget(HWND hwnd) {
  if (IsWindowEnabled(hwnd)) return hwnd;
  HWND box = WindowACloseWaitsFor(hwnd);
  return box ? box : hwnd;
}

int ButtonKey(const HostEvent& e) { return e.button == 2 ? VK_RBUTTON : (e.button == 3 ? VK_MBUTTON : VK_LBUTTON); }

// A key, typed text or the composition, for the focus of the window's thread (no window:
// the foreground window's); nothing for any other event.
void HandleKeys(const HostEvent& e, HWND window) {
  if (e.kind == HostEventKind::Key) {
    UiInjectKey(window ? KeyTargetIn(window) : nullptr, e.vk, e.down);
  } else if (e.kind == HostEventKind::Text) {
    UiInjectText(window ? KeyTargetIn(window) : nullptr, Utf8ToCp932(e.textUtf8).c_str());
  } else if (e.kind == HostEventKind::Composition) {
    UiSetComposition(Utf8ToCp932(e.textUtf8).c_str());
  }
}

void HandleHostEvent(const HostEvent& e) {
  auto hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(e.window));
  if (e.kind == HostEventKind::MouseButton && !e.down && !IsWindow(hwnd)) {
    LetGoOfMouseButton(ButtonKey(e));
    return;
  }
  if (!IsWindow(hwnd)) {
    // Typed into a window that went before the host took it down (a chooser closed a
    // moment ago): the keys are the program's still, and go to its focus.
    HandleKeys(e, nullptr);
    return;
  }
  bool ownThread = GetWindowThreadId(hwnd) == GetCurrentThreadId();
  switch (e.kind) {
    case HostEventKind::Key:
    case HostEventKind::Text:
    case HostEventKind::Composition:
      HandleKeys(e, hwnd);
      break;
    case HostEventKind::MouseMove:
      MoveMouse(hwnd, e.x, e.y);
      break;
    case HostEventKind::MouseButton: {
      const HWND top = MoveMouse(hwnd, e.x, e.y);
      InjectMouseButton(top, ButtonKey(e), e.down);
      break;
    }
    case HostEventKind::FocusGained: {
      // A menu or a tooltip never becomes the active window, whatever the desktop does
      // with the keyboard when it shows.
      {
        Guard g(Lock());
        const Window* w = Find(hwnd);
        if (w && IsMenuLike(*w)) break;
      }
      HWND target = ActivationTarget(hwnd);
      if (GetWindowThreadId(target) == GetCurrentThreadId()) {
        SetActiveWindow(target);
      } else {
        SetForegroundWindow(target);
      }
      // The desktop gave the keyboard to a window that waits for a box: the box comes
      // forward and takes it, also where it was the active window already.
      if (target != hwnd) HostRaiseForeground();
      break;
    }
    case HostEventKind::FocusLost:
      // A desktop without a window manager that follows the conventions gives the keyboard
      // to every window shown: the window keeps its activation (and its focus, and its
      // dropped list) while a menu, tooltip or list of its own takes the keyboard.
      if (ShowsOwned(hwnd, IsMenuLike)) break;
      UiReleaseHeldKeys(KeyTargetIn(hwnd));
      if (ownThread && GetActiveWindow() == hwnd) SetActiveWindow(nullptr);
      break;
    case HostEventKind::Expose:
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case HostEventKind::Leave:
      // Until it moves in one of our windows again: a tooltip then goes.
      PointerLeft();
      break;
    case HostEventKind::Resize: {
      // A size the user chose for what the host shows: the menu bar's rows and the
      // client area below them, inside the window's frame.
      RECT r{0, 0, e.x, e.y};
      AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
      SizeByUser(hwnd, r.right - r.left, r.bottom - r.top);
      break;
    }
    case HostEventKind::Move: {
      // The window keeps its frame around the client area the user placed.
      RECT outer{};
      GetWindowRect(hwnd, &outer);
      POINT client{0, -MenuBarHeight(hwnd)};
      ClientToScreen(hwnd, &client);
      SetWindowPos(hwnd, nullptr, e.x - (client.x - outer.left), e.y - (client.y - outer.top), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case HostEventKind::Minimize:
      if ((IsIconic(hwnd) != FALSE) == e.down) break;
      if (e.down) {
        // As the minimise box does: the window may refuse it (the host then shows it again).
        if (ownThread) {
          SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        } else {
          PostMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        }
      } else {
        ShowWindow(hwnd, SW_RESTORE);
      }
      break;
    case HostEventKind::Close:
      // As the close box: the default procedure makes it the window's WM_CLOSE, or keeps
      // it from a window that waits for a box (DefWindowProcA), when it comes.
      PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case HostEventKind::Wheel:
      InjectMouseWheel(hwnd, e.y);
      break;
    case HostEventKind::Drop:
      UiInjectDropFiles(hwnd, e.x, e.y, e.paths);
      break;
  }
}

}  // namespace

void InstallHostLink() { HostSetEventSink(&HandleHostEvent); }

}  // namespace ui

void UiKeepOffHost(HWND hwnd) {
  {
    ui::Guard g(ui::Lock());
    ui::Window* w = ui::Find(hwnd);
    if (!w) return;
    w->offHost = true;
  }
  ui::ReportWindowChanged(hwnd);
}

namespace ui {

namespace {

// The outer sizes the user may give a window: the track sizes it asks for, the largest
// never below the least.
MINMAXINFO TrackSizes(HWND hwnd) {
  MINMAXINFO limits{};
  limits.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
  limits.ptMaxTrackSize = POINT{0x7FFF, 0x7FFF};
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  limits.ptMaxTrackSize.x = std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
  limits.ptMaxTrackSize.y = std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
  return limits;
}

// A top-level window with a sizing frame tells the host the sizes it may take, so that the
// desktop offers no other: its track sizes are asked on its own thread (a window procedure
// runs there alone) at each report, as its answer may change with its size, its style or
// its procedure; reported from another thread, the sizes asked last stand.
void AskTrackSizes(HWND hwnd) {
  {
    Guard g(Lock());
    const Window* w = Find(hwnd);
    if (!w || w->destroying || (w->style & WS_CHILD) || !(w->style & WS_THICKFRAME) ||
        w->thread != GetCurrentThreadId())
      return;
  }
  const MINMAXINFO limits = TrackSizes(hwnd);
  Guard g(Lock());
  if (Window* w = Find(hwnd)) {
    w->trackAsked = true;
    w->minTrack = limits.ptMinTrackSize;
    w->maxTrack = limits.ptMaxTrackSize;
  }
}

}  // namespace

void SizeByUser(HWND hwnd, int width, int height) {
  // Within the track sizes the window asks for.
  const MINMAXINFO limits = TrackSizes(hwnd);
  width = std::clamp<int>(width, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
  height = std::clamp<int>(height, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
  SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  // Its largest height, asked again at the new width, may be less than the one asked at the
  // old: a menu bar that wrapped into more rows at the narrower width takes fewer now. The
  // window is not left taller than it takes (the host would be told that height as its
  // largest).
  const MINMAXINFO now = TrackSizes(hwnd);
  if (height > now.ptMaxTrackSize.y) {
    SetWindowPos(hwnd, nullptr, 0, 0, width, now.ptMaxTrackSize.y, SWP_NOMOVE | SWP_NOZORDER);
  }
}

void ReportWindowCreated(HWND hwnd) {
  AskTrackSizes(hwnd);
  HostWindowState state;
  if (!StateOf(hwnd, state)) return;
  HostWindowCreated(state);
  ShowClassIcon(hwnd);
}

void ReportWindowChanged(HWND hwnd) {
  AskTrackSizes(hwnd);
  HostWindowState state;
  if (StateOf(hwnd, state)) HostWindowChanged(state);
}

void ReportWindowDestroyed(HWND hwnd) { HostWindowDestroyed(IdOf(hwnd)); }

}  // namespace ui
