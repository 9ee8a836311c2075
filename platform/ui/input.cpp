// Input of the window layer: the key table, keyboard hooks, the input method's
// composition state and the entry points through which hosts and tests deliver input.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/ui/uiinternal.h"

using namespace ui;

namespace {

struct Hook {
  HHOOK handle;
  HOOKPROC proc;
  DWORD thread;
};

// The last button press, for double clicks.
struct LastPress {
  HWND hwnd = nullptr;
  int vk = 0;
  POINT at{0, 0};
  DWORD time = 0;
};

struct InputState {
  BYTE async[256]{};
  LastPress lastPress;
  std::string composition;
  bool imeAvailable = true;
  std::vector<Hook> hooks;  // newest first
  std::uintptr_t nextHook = 0x100;
};

InputState& In() {
  static InputState* state = new InputState;
  return *state;
}

constexpr DWORD kDoubleClickMs = 500;  // the system's default double-click time

HIMC const kContext = reinterpret_cast<HIMC>(static_cast<std::uintptr_t>(0x1C));

// The window that takes keys: the given one, or the focus (else the active window)
// of the thread that owns the foreground window.
HWND KeyTarget(HWND target) {
  if (target) return target;
  HWND fg = GetForegroundWindow();
  DWORD tid = GetWindowThreadId(fg);
  if (!tid) return nullptr;
  Guard g(Lock());
  ThreadInput& ti = InputOf(tid);
  return ti.focus ? ti.focus : (ti.active ? ti.active : fg);
}

// Queues input for the window on its thread; with `noWindow`, for the thread alone (it
// passes through the thread's loop and its keyboard hooks, no window takes it). Keys and
// text for the thread's keyboard focus stay the focus's until the thread takes them.
void Queue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool noWindow = false) {
  DWORD tid = GetWindowThreadId(hwnd);
  if (!tid) return;
  if (noWindow) hwnd = nullptr;
  POINT cursor;
  GetCursorPos(&cursor);
  {
    Guard g(Lock());
    ThreadInput& in = InputOf(tid);
    const bool keys = (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_IME_COMPOSITION;
    in.input.push_back(
        QueuedInput{{hwnd, message, wParam, lParam, timeGetTime(), cursor}, keys && hwnd && hwnd == in.focus});
  }
  WakeThread(tid);
}

WPARAM MouseKeys() {
  Guard g(Lock());
  const BYTE* k = In().async;
  WPARAM keys = 0;
  if (k[VK_LBUTTON] & 0x80) keys |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) keys |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) keys |= MK_MBUTTON;
  if (k[VK_SHIFT] & 0x80) keys |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) keys |= MK_CONTROL;
  return keys;
}

std::atomic<HWND> g_hot{nullptr};  // the window under the mouse, where it takes input

// The capture, else the window under the mouse: within `top` when the host said which
// top-level window the mouse is in, else among all. `captured` tells which it is.
HWND MouseTarget(HWND top, POINT screen, bool* captured = nullptr) {
  if (captured) *captured = false;
  HWND fg = GetForegroundWindow();
  DWORD tid = GetWindowThreadId(fg);
  if (tid) {
    Guard g(Lock());
    if (HWND capture = InputOf(tid).capture) {
      if (captured) *captured = true;
      return capture;
    }
  }
  if (top && IsWindowVisible(top)) return WindowFromPointIn(top, screen);
  return WindowFromPoint(screen);
}

// Whether a screen point lies on the menu bar of the top-level window `hwnd`.
bool OnMenuBar(HWND hwnd, POINT screen) {
  int band = MenuBarHeight(hwnd);
  if (band <= 0) return false;
  RECT c{};
  GetClientRect(hwnd, &c);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  return screen.x >= o.x && screen.x < o.x + c.right && screen.y >= o.y - band && screen.y < o.y;
}

LPARAM ScreenParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

}  // namespace

namespace ui {

HWND HotWindow() { return g_hot.load(); }

bool RunKeyboardHooks(const MSG& msg, bool remove) {
  HOOKPROC first = nullptr;
  {
    Guard g(Lock());
    DWORD tid = GetCurrentThreadId();
    for (const Hook& h : In().hooks) {
      if (h.thread == tid) {
        first = h.proc;
        break;
      }
    }
  }
  if (!first) return false;
  return first(remove ? HC_ACTION : HC_NOREMOVE, msg.wParam, msg.lParam) != 0;
}

}  // namespace ui

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (idHook != WH_KEYBOARD || !proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Hooks of the whole desktop (thread 0) serve the calling thread: messages never
  // travel between processes here.
  if (threadId == 0) threadId = GetCurrentThreadId();
  Guard g(Lock());
  InputState& s = In();
  auto handle = reinterpret_cast<HHOOK>(s.nextHook);
  s.nextHook += 4;
  s.hooks.insert(s.hooks.begin(), Hook{handle, proc, threadId});
  return handle;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  HOOKPROC next = nullptr;
  {
    Guard g(Lock());
    auto& hooks = In().hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
    if (it != hooks.end()) {
      DWORD tid = it->thread;
      for (++it; it != hooks.end(); ++it) {
        if (it->thread == tid) {
          next = it->proc;
          break;
        }
      }
    }
  }
  return next ? next(code, wParam, lParam) : 0;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  Guard g(Lock());
  auto& hooks = In().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) return FALSE;
  hooks.erase(it);
  return TRUE;
}

SHORT GetAsyncKeyState(int vk) {
  Guard g(Lock());
  return (In().async[vk & 0xFF] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetKeyState(int vk) {
  Guard g(Lock());
  const ThreadInput& in = InputOf(GetCurrentThreadId());
  BYTE k = in.keys[vk & 0xFF];
  if ((vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON) && !in.mouseKeysKnown) k = In().async[vk];
  return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 1));
}

HIMC ImmGetContext(HWND hwnd) {
  Guard g(Lock());
  if (!In().imeAvailable || !Find(hwnd)) return nullptr;
  return kContext;
}

BOOL ImmReleaseContext(HWND, HIMC context) { return context == kContext ? TRUE : FALSE; }

LONG ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD size) {
  if (context != kContext) return -1;  // IMM_ERROR_GENERAL
  std::string text;
  {
    Guard g(Lock());
    if (index == GCS_COMPSTR) text = In().composition;
    if (index == GCS_RESULTSTR) text = InputOf(GetCurrentThreadId()).result;
  }
  if (index != GCS_COMPSTR && index != GCS_RESULTSTR) return -1;
  if (!buffer || size == 0) return static_cast<LONG>(text.size());
  DWORD n = std::min<DWORD>(size, static_cast<DWORD>(text.size()));
  std::memcpy(buffer, text.data(), n);
  return static_cast<LONG>(n);
}

void UiInjectKey(HWND target, int vk, bool down) {
  BYTE previous;
  bool alt;
  {
    Guard g(Lock());
    BYTE* k = In().async;
    previous = k[vk & 0xFF];
    if (down) {
      k[vk & 0xFF] |= 0x80;
    } else {
      k[vk & 0xFF] &= static_cast<BYTE>(~0x80);
    }
    alt = (k[VK_MENU] & 0x80) != 0;
  }
  HWND hwnd = KeyTarget(target);
  if (!hwnd) return;
  // A disabled window, or one in a disabled window, takes no keys: a press is dropped; a
  // release still reaches its thread, with no window, so that the thread's key state does
  // not stay pressed.
  const bool takes = TakesInput(hwnd);
  if (!takes && down) return;
  LPARAM data = 1;
  if (previous & 0x80) data |= LPARAM{1} << 30;
  if (!down) data |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  if (alt && vk != VK_MENU) data |= LPARAM{1} << 29;
  data = static_cast<LPARAM>(static_cast<DWORD>(data));
  UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  Queue(hwnd, message, static_cast<WPARAM>(vk), data, !takes);
}

void UiReleaseHeldKeys(HWND target) {
  std::vector<int> held;
  {
    Guard g(Lock());
    const BYTE* k = In().async;
    for (int vk = 0; vk < 256; ++vk) {
      const bool mouse = vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON;
      if (!mouse && (k[vk] & 0x80)) held.push_back(vk);
    }
  }
  for (int vk : held) UiInjectKey(target, vk, false);
}

void UiInjectKeyPress(HWND target, int vk) {
  UiInjectKey(target, vk, true);
  UiInjectKey(target, vk, false);
}

void UiInjectText(HWND target, const char* cp932) {
  HWND hwnd = KeyTarget(target);
  if (!hwnd || !cp932 || !TakesInput(hwnd)) return;
  DWORD tid = GetWindowThreadId(hwnd);
  // ASCII arrives as WM_CHAR; other committed text as the input method's result.
  for (const char* p = cp932; *p;) {
    if (static_cast<BYTE>(*p) < 0x80) {
      Queue(hwnd, WM_CHAR, static_cast<BYTE>(*p++), 1);
      continue;
    }
    const char* start = p;
    while (*p && static_cast<BYTE>(*p) >= 0x80) {
      p += IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] ? 2 : 1;
    }
    {
      Guard g(Lock());
      InputOf(tid).results.emplace_back(start, p);
    }
    Queue(hwnd, WM_IME_COMPOSITION, 0, static_cast<LPARAM>(GCS_RESULTSTR));
  }
}

void UiSetComposition(const char* cp932) {
  {
    Guard g(Lock());
    In().composition = cp932 ? cp932 : "";
  }
  // The focused edit shows the composition inline.
  if (HWND focus = KeyTarget(nullptr)) InvalidateRect(focus, nullptr, FALSE);
}

void UiSetImeAvailable(bool available) {
  Guard g(Lock());
  In().imeAvailable = available;
}

void ui::InjectMouseMove(HWND top, int screenX, int screenY) {
  SetCursorPos(screenX, screenY);
  POINT screen{screenX, screenY};
  bool captured = false;
  HWND hwnd = MouseTarget(top, screen, &captured);
  if (!hwnd) return;
  // Hover marks follow the mouse, over a window that takes a click (none in a window that
  // waits under a box).
  const HWND hot = TakesInput(hwnd) ? hwnd : nullptr;
  HWND was = g_hot.exchange(hot);
  if (was != hot) {
    if (was) InvalidateRect(was, nullptr, FALSE);
    if (hot) InvalidateRect(hot, nullptr, FALSE);
  }
  // The window that holds the capture takes the mouse in its client coordinates wherever it
  // is, over its own menu bar too.
  if (!captured && OnMenuBar(hwnd, screen)) {
    Queue(hwnd, WM_NCMOUSEMOVE, HTMENU, ScreenParam(screen));
    return;
  }
  POINT client = screen;
  ScreenToClient(hwnd, &client);
  Queue(hwnd, WM_MOUSEMOVE, MouseKeys(), MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
}

void ui::InjectMouseButton(HWND top, int vk, bool down) {
  {
    Guard g(Lock());
    BYTE& k = In().async[vk & 0xFF];
    if (down) {
      k |= 0x80;
    } else {
      k &= static_cast<BYTE>(~0x80);
    }
  }
  POINT screen;
  GetCursorPos(&screen);
  bool captured = false;
  HWND hwnd = MouseTarget(top, screen, &captured);
  if (!hwnd || (!TakesInput(hwnd) && (down || !HoldsCapture(hwnd)))) return;
  // The menu bar is the frame's: its clicks are non-client ones, but for the window that
  // holds the capture (a drag's release over its own bar ends the drag).
  if (!captured && OnMenuBar(hwnd, screen)) {
    UINT nc =
        vk == VK_RBUTTON ? (down ? WM_NCRBUTTONDOWN : WM_NCRBUTTONUP) : (down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP);
    if (vk != VK_MBUTTON) Queue(hwnd, nc, HTMENU, ScreenParam(screen));
    return;
  }
  POINT client = screen;
  ScreenToClient(hwnd, &client);
  // A second press of the button soon enough and near enough is a double click, for
  // windows whose class asks for them.
  bool doubleClick = false;
  if (down) {
    Guard g(Lock());
    LastPress& last = In().lastPress;
    DWORD now = timeGetTime();
    Window* w = Find(hwnd);
    doubleClick = w && (w->classStyle & CS_DBLCLKS) && last.hwnd == hwnd && last.vk == vk &&
                  now - last.time <= kDoubleClickMs && std::abs(last.at.x - screen.x) <= 2 &&
                  std::abs(last.at.y - screen.y) <= 2;
    last = doubleClick ? LastPress{} : LastPress{hwnd, vk, screen, now};
  }
  UINT message;
  switch (vk) {
    case VK_RBUTTON:
      message = down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
      break;
    case VK_MBUTTON:
      message = down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
      break;
    default:
      message = down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
      break;
  }
  Queue(hwnd, message, MouseKeys(), MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
}

void ui::LetGoOfMouseButton(int vk) {
  Guard g(Lock());
  In().async[vk & 0xFF] &= static_cast<BYTE>(~0x80);
}

void UiInjectMouseMove(int screenX, int screenY) { ui::InjectMouseMove(nullptr, screenX, screenY); }

void UiInjectMouseButton(int vk, bool down) { ui::InjectMouseButton(nullptr, vk, down); }

void ui::InjectMouseWheel(HWND top, int delta) {
  POINT screen;
  GetCursorPos(&screen);
  // The wheel turns the window under the pointer (a child passes it to its parent when
  // it has no use for it), not the focus: a palette beside the stage scrolls itself.
  HWND hwnd = MouseTarget(top, screen);
  if (!hwnd || !TakesInput(hwnd)) return;
  WPARAM wParam = MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(static_cast<SHORT>(delta)));
  Queue(hwnd, WM_MOUSEWHEEL, wParam, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

void UiInjectMouseWheel(int delta) { ui::InjectMouseWheel(nullptr, delta); }

void UiResetInput() {
  Guard g(Lock());
  InputState& s = In();
  std::memset(s.async, 0, sizeof(s.async));
  s.lastPress = LastPress{};
  s.composition.clear();
  s.imeAvailable = true;
  g_hot = nullptr;
  ThreadInput& ti = InputOf(GetCurrentThreadId());
  std::memset(ti.keys, 0, sizeof(ti.keys));
  ti.mouseKeysKnown = false;
  ti.input.clear();
  ti.results.clear();
  ti.result.clear();
}

UINT GetDoubleClickTime() { return kDoubleClickMs; }
