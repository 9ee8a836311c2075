// The window layer's state, and the creation and destruction of windows.

#include <algorithm>

#include "platform/gfx/dib.h"
#include "platform/ui/controls.h"
#include "platform/ui/windowparts.h"

namespace ui {

// Holds the table of windows and carries out their creation, their destruction and the calls of
// their procedures. CreateWindowExA enters a Window in the table under Lock() and then sends the
// creation messages with the lock released. DestroyWindow sends WM_DESTROY through the whole tree
// with SendDestroy before FreeWindow removes anything. A procedure may destroy windows, so handles
// are looked up again after messages, and a pointer from Find is good only under the lock. The
// state is made on first use and never deleted.
State& S() {
  static State* state = new State;  // windows may outlive static destruction order
  return *state;
}

namespace {

// Works from the parent down. The child list is read after the window's own WM_DESTROY, so it
// reflects what that handler created or destroyed, and it is copied because the children's
// handlers may change it too.
void SendDestroy(HWND hwnd) {
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    Guard g(Lock());
    if (Window* w = Find(hwnd)) children = w->children;
  }
  for (HWND c : children) {
    {
      Guard g(Lock());
      // Marks the child first, so that a DestroyWindow on it from its own handler returns at once
      // instead of freeing it in the middle of this walk.
      if (Window* cw = Find(c)) cw->destroying = true;
    }
    SendDestroy(c);
  }
}

// Works from the children up: they are gone before their parent gets WM_NCDESTROY. The window
// itself is still in the table during that message, so its procedure can be called and can reach
// its data.
void FreeWindow(HWND hwnd) {
  std::vector<HWND> children;
  {
    Guard g(Lock());
    if (Window* w = Find(hwnd)) children = w->children;
  }
  for (HWND c : children) FreeWindow(c);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  ReportWindowDestroyed(hwnd);
  ForgetSurface(hwnd);
  HMENU bar = nullptr;
  {
    Guard g(Lock());
    // Only a window without WS_CHILD has a menu here; for a child, the menu argument of
    // CreateWindowExA was stored as its id.
    if (Window* w = Find(hwnd); w && !(w->style & WS_CHILD)) bar = w->menu;
  }
  ForgetWindowMenu(hwnd, bar);
  Guard g(Lock());
  State& s = S();
  // Looked up anew, because the calls above ran without the lock.
  auto it = s.windows.find(hwnd);
  if (it == s.windows.end()) return;
  Window* w = it->second.get();
  if (Window* p = Find(w->parent)) {
    auto& sib = p->children;
    sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
  }
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 s.timers.end());
  // Goes through the input state of every thread, so that no focus, active window or capture still
  // names the dead handle.
  for (auto& [tid, in] : s.input) {
    if (in.focus == hwnd) in.focus = nullptr;
    if (in.active == hwnd) in.active = nullptr;
    if (in.capture == hwnd) in.capture = nullptr;
    // Keys for the focus stay for the focus the thread has as it takes them (handles are
    // never used again).
    in.input.erase(std::remove_if(in.input.begin(), in.input.end(),
                                  [&](const QueuedInput& m) { return m.hwnd == hwnd && !m.toFocus; }),
                   in.input.end());
  }
  if (s.foreground == hwnd) s.foreground = nullptr;
  if (w->dc && w->dc->nKind == DcKind::Surface) {
    GdiDeleteTargetDC(w->dc);
  } else if (w->dc) {
    DeleteDC(w->dc);
  }
  s.invalid.erase(hwnd);
  // Destroys the Window that w points to, so everything that reads w has to come before this.
  s.windows.erase(it);
  UnregisterWindow(hwnd);
}

}  // namespace

// The order matters: the range is mended first, then the page, then the position. With 0 to 100
// and a page of 10, the last position is 100 - 10 + 1 = 91, so 95 becomes 91. A page that fills
// the range of 101 leaves only position 0.
void ScrollState::Clamp() {
  if (max < min) max = min;
  int span = max - min + 1;
  if (page < 0) page = 0;
  if (page > span) page = span;
  int top = page > 0 ? max - page + 1 : max;
  if (pos > top) pos = top;
  if (pos < min) pos = min;
}

// Recursive, so that code holding it may call helpers that take it as well.
std::recursive_mutex& Lock() { return S().lock; }

// Call under Lock(). The table owns the result, which lasts until FreeWindow erases the entry; a
// null or unknown handle gives null.
Window* Find(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& ws = S().windows;
  auto it = ws.find(hwnd);
  return it == ws.end() ? nullptr : it->second.get();
}

// Creates an empty entry the first time a thread is asked for, so it changes the table and needs
// Lock().
ThreadInput& InputOf(DWORD threadId) { return S().input[threadId]; }

namespace {

// The windows whose procedures run on this thread, the innermost last: the outermost ones
// that fit, and how deep the calls go. Nothing to destroy: a thread may still pump its
// messages while the program's end destroys what it can.
constexpr int kRunningKept = 128;
thread_local HWND t_running[kRunningKept];
thread_local int t_runningDepth = 0;

struct Running {
  explicit Running(HWND hwnd) {
    // Beyond kRunningKept only the depth grows, so the destructors still balance: at depth 130 the
    // outermost 128 handles stay in place.
    if (t_runningDepth < kRunningKept) t_running[t_runningDepth] = hwnd;
    ++t_runningDepth;
  }
  ~Running() { --t_runningDepth; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

}  // namespace

LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return 0;
    // The procedure is copied out so that it runs without the lock; it may send messages, wait or
    // destroy this very window.
    proc = w->proc;
  }
  const Running running(hwnd);
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcA(hwnd, message, wParam, lParam);
}

std::vector<HWND> RunningWindows() { return {t_running, t_running + std::min(t_runningDepth, kRunningKept)}; }

void NotifyParent(HWND control, WORD code) {
  HWND parent;
  UINT_PTR id;
  {
    Guard g(Lock());
    Window* w = Find(control);
    // Only a child has a parent to tell; for other windows nothing is sent.
    if (!w || !(w->style & WS_CHILD)) return;
    parent = w->parent;
    id = w->id;
  }
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(control));
}

}  // namespace ui

using namespace ui;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  InstallLayer();
  UiRegisterStandardControls();
  RegisterDialogClass();
  EnsureMessageQueue();
  HWND hwnd;
  CREATESTRUCTA cs{};
  std::string name;
  {
    Guard g(Lock());
    name = ClassNameOf(className);
    WindowClass* c = FindClass(name);
    if (!c) {
      SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
      return nullptr;
    }
    Window* p = Find(parent);
    // A child needs a live parent, as its handle is entered in that parent's list below. Other
    // windows may also name kDesktop, and have no owner if Find does not know it.
    if ((style & WS_CHILD) && !p) {
      SetLastError(1406);  // ERROR_TLW_WITH_WSCHILD
      return nullptr;
    }
    if (parent && !p && parent != kDesktop) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    auto w = std::make_unique<Window>();
    hwnd = reinterpret_cast<HWND>(S().nextHandle);
    // Handles only count upwards, so an old handle cannot come to mean a newer window.
    S().nextHandle += 4;
    w->hwnd = hwnd;
    w->thread = GetCurrentThreadId();
    w->className = c->name;
    w->proc = c->proc;
    w->classStyle = c->style;
    // The window stays hidden until ShowWindow at the end, so the creation messages reach it
    // before it is shown. The CREATESTRUCTA still carries the style as asked for.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    if (style & WS_CHILD) {
      w->parent = parent;
      w->id = reinterpret_cast<UINT_PTR>(menu);
      p->children.push_back(hwnd);
    } else {
      w->owner = p ? RootOf(parent) : nullptr;
      w->menu = menu;
    }
    // CW_USEDEFAULT in x also replaces y, and in width also replaces height, whatever was passed
    // for them.
    if (x == CW_USEDEFAULT) x = y = 100;
    if (width == CW_USEDEFAULT) {
      width = 640;
      height = 480;
    }
    w->rect = RECT{x, y, x + width, y + height};
    if (w->className == "ScrollBar" || !(style & WS_CHILD)) {
      w->hbar.max = w->vbar.max = 0;
    }
    if (style & (WS_HSCROLL | WS_VSCROLL)) {
      w->hbar.max = w->vbar.max = 100;  // the system's default range of window bars
    }
    // The window has to be in the table before the first message, since CallProc finds the
    // procedure there. From here on w is empty.
    S().windows[hwnd] = std::move(w);
  }
  RegisterWindowThread(hwnd, GetCurrentThreadId());
  name = name.empty() ? std::string() : name;
  cs = CREATESTRUCTA{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                     windowName, className, exStyle};
  auto fail = [&] {
    DestroyWindow(hwnd);
    return static_cast<HWND>(nullptr);
  };
  // Either message can refuse the window: WM_NCCREATE with 0, WM_CREATE with -1. The window is
  // already in the table then, so it is taken down by DestroyWindow.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) return fail();
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) return fail();
  LPARAM sizeParam, moveParam;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    // The WM_CREATE handler may have destroyed the window, or moved it; so the size and place are
    // read only now.
    if (!w) return nullptr;
    sizeParam = SizeParam(*w);
    moveParam = MoveParam(*w);
  }
  SendMessageA(hwnd, WM_SIZE, 0, sizeParam);
  SendMessageA(hwnd, WM_MOVE, 0, moveParam);
  // A top-level window made while a box runs waits under it, as the windows beside it do.
  if (!(style & WS_CHILD)) HoldNewWindow(hwnd);
  ReportWindowCreated(hwnd);
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  // The handlers for size, move or show may have destroyed the window, and then the caller gets
  // null.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  bool wasActive = false, hadFocus = false;
  HWND owner = nullptr;
  DWORD tid = GetCurrentThreadId();
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (w->thread != tid) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A second call, such as one from the window's own WM_DESTROY handler, succeeds without
    // starting the work again.
    if (w->destroying) return TRUE;
    w->destroying = true;
    // Only the handles are gathered here, since destroying a window erases from the map this loop
    // walks.
    for (auto& [h, other] : S().windows) {
      if (other->owner == hwnd && !(other->style & WS_CHILD)) owned.push_back(h);
    }
    ThreadInput& in = InputOf(tid);
    // Noted before the owned windows go and the focus moves, as both can change what the thread's
    // input state says.
    wasActive = in.active == hwnd;
    hadFocus = in.focus && IsInside(in.focus, hwnd);
    owner = w->owner;
    w->style &= ~WS_VISIBLE;
    if (in.capture && IsInside(in.capture, hwnd)) in.capture = nullptr;
  }
  for (HWND o : owned) DestroyWindow(o);
  if (hadFocus) SetFocus(nullptr);
  if (wasActive) {
    SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    {
      Guard g(Lock());
      InputOf(tid).active = nullptr;
      if (S().foreground == hwnd) S().foreground = nullptr;
    }
    if (owner && IsWindowEnabled(owner) && IsWindowVisible(owner)) SetActiveWindow(owner);
  }
  // Two passes: the whole tree hears WM_DESTROY while its windows still exist, and only then are
  // they freed.
  SendDestroy(hwnd);
  FreeWindow(hwnd);
  return TRUE;
}

// Stays true while a window is being destroyed, until FreeWindow has erased it.
BOOL IsWindow(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w != nullptr;
}
