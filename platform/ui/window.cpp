#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <unordered_map>

#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/gfx/dib.h"
#include "platform/host/host_ime.h"
#include "platform/host/host_windows.h"
#include "platform/ui/controls.h"
#include "platform/ui/shellapi.h"
#include "platform/ui/uiinternal.h"

namespace ui {

namespace {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbWndExtra = 0;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
  HCURSOR cursor = nullptr;
  HICON icon = nullptr;  // shown by its top-level windows that were given none
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  DWORD thread;
  UINT elapse;
  DWORD due;
  TIMERPROC proc;
};

struct State {
  std::recursive_mutex lock;
  std::map<HWND, std::unique_ptr<Window>> windows;  // ordered by creation
  std::vector<WindowClass> classes;
  std::unordered_map<DWORD, ThreadInput> input;
  std::vector<Timer> timers;
  std::uintptr_t nextHandle = 0x10000;
  ATOM nextAtom = 0xC000;
  UINT_PTR nextTimerId = 1;
  int desktopW = 0;  // 0: the host's display, else 1920 x 1080
  int desktopH = 0;
  HWND foreground = nullptr;
  int cursorCount = 0;
  POINT cursor{0, 0};
};

State& S() {
  static State* state = new State;  // windows may outlive static destruction order
  return *state;
}

thread_local int t_inSend = 0;

HWND const kDesktop = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10));

// The screen the layer places windows on: the size set for it, else the display a host
// shows the windows on (so that a place on the layer's screen is that place on the
// desktop), else 1920 x 1080.
SIZE Desktop() {
  if (S().desktopW > 0 && S().desktopH > 0) return SIZE{S().desktopW, S().desktopH};
  int w = 0, h = 0;
  if (HostGetDisplaySize(w, h)) return SIZE{w, h};
  return SIZE{1920, 1080};
}

WindowClass* FindClass(const std::string& name) {
  for (auto& c : S().classes) {
    if (SameName(c.name, name)) return &c;
  }
  return nullptr;
}

POINT ClientOriginOnScreen(const Window& w);

POINT WindowOriginOnScreen(const Window& w) {
  POINT p{w.rect.left, w.rect.top};
  if (w.parent) {
    if (Window* parent = Find(w.parent)) {
      POINT o = ClientOriginOnScreen(*parent);
      p.x += o.x;
      p.y += o.y;
    }
  }
  return p;
}

POINT ClientOriginOnScreen(const Window& w) {
  POINT p = WindowOriginOnScreen(w);
  RECT f = InsetsOf(w);
  p.x += f.left;
  p.y += f.top;
  return p;
}

HWND RootOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent && (w->style & WS_CHILD)) {
    Window* p = Find(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : nullptr;
}

bool IsInside(HWND hwnd, HWND ancestor) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
    if (w->hwnd == ancestor) return true;
    if (!(w->style & WS_CHILD)) break;
  }
  return false;
}

void InvalidateTree(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  SIZE c = ClientSize(*w);
  w->invalid = true;
  w->invalidRect = RECT{0, 0, c.cx, c.cy};
  for (HWND child : w->children) InvalidateTree(child);
  WakeThread(w->thread);
}

LPARAM MoveParam(const Window& w) {
  RECT f = InsetsOf(w);
  POINT p =
      w.parent && (w.style & WS_CHILD) ? POINT{w.rect.left + f.left, w.rect.top + f.top} : ClientOriginOnScreen(w);
  return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

LRESULT ServeSent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ++t_inSend;
  LRESULT r = CallProc(hwnd, message, wParam, lParam);
  --t_inSend;
  return r;
}

bool MatchesFilter(HWND hwnd, UINT message, HWND filter, UINT filterMin, UINT filterMax) {
  if (filter == HWND_THREAD_ONLY) return false;
  if (filter && hwnd != filter && !IsInside(hwnd, filter)) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return message >= filterMin && message <= filterMax;
}

void TakeKeyState(ThreadInput& in, const MSG& msg) {
  bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
  if (!down && !up) return;
  BYTE& k = in.keys[msg.wParam & 0xFF];
  if (down) {
    if (!(k & 0x80)) k ^= 1;  // toggled on each new press
    k |= 0x80;
  } else {
    k &= static_cast<BYTE>(~0x80);
  }
}

// A mouse message taken: the thread's button states become the ones it carries, so that
// GetKeyState answers as of the message being handled, not as the buttons are now.
void TakeMouseButtons(ThreadInput& in, const MSG& msg) {
  if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) return;
  const WPARAM held = LOWORD(msg.wParam);
  for (auto [vk, flag] :
       {std::pair{VK_LBUTTON, MK_LBUTTON}, std::pair{VK_RBUTTON, MK_RBUTTON}, std::pair{VK_MBUTTON, MK_MBUTTON}}) {
    BYTE& k = in.keys[vk];
    k = static_cast<BYTE>((k & 1) | ((held & flag) ? 0x80 : 0));
  }
  in.mouseKeysKnown = true;
}

bool IsButtonPress(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

// A press on a window that is not active activates it, as the window's answer to
// WM_MOUSEACTIVATE says (a menu declines); false when the answer drops the press.
bool ActivateOnPress(const MSG& msg) {
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  if (!root || root == GetActiveWindow() || !IsWindowEnabled(root)) return true;
  LRESULT answer = SendMessageA(msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                MAKELPARAM(HTCLIENT, static_cast<WORD>(msg.message)));
  if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && IsWindow(root)) SetActiveWindow(root);
  return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

bool GenerateLayer(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove, DWORD* waitMs);

// The host's pump: called by its thread whenever that thread looks for messages, so
// that modal loops (dialogs, message boxes, file dialogs) keep the host's window alive.
std::atomic<void (*)()> g_hostPump{nullptr};
std::atomic<DWORD> g_hostPumpThread{0};
thread_local bool t_pumping = false;
constexpr DWORD kHostPumpMs = 10;

bool PumpHost() {
  void (*pump)() = g_hostPump.load();
  if (!pump || g_hostPumpThread.load() != GetCurrentThreadId()) return false;
  if (!t_pumping) {
    t_pumping = true;
    pump();
    t_pumping = false;
  }
  return true;
}

// The host's wait (UiSetHostWait): the pumping thread sleeps there, woken by the host's
// events and by the queue's news, rather than pumping every kHostPumpMs. Not inside the
// pump (a modal loop run by an event it handles): the host's events wait there for the
// pump to go on, and the thread pumps at intervals as before.
std::atomic<bool (*)(DWORD)> g_hostWait{nullptr};

bool HostWaitsHere() { return g_hostWait.load() && !t_pumping && g_hostPumpThread.load() == GetCurrentThreadId(); }

bool WaitInHost(DWORD waitMs) {
  bool (*wait)(DWORD) = g_hostWait.load();
  if (!wait || !HostWaitsHere()) return false;
  wait(waitMs);
  return true;
}

bool Generate(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove, DWORD* waitMs) {
  bool pumped = PumpHost();
  bool got = GenerateLayer(msg, filter, filterMin, filterMax, remove, waitMs);
  if (!got && pumped && !HostWaitsHere()) *waitMs = std::min<DWORD>(*waitMs, kHostPumpMs);
  return got;
}

// The layer's generated messages: input, then WM_PAINT, then WM_TIMER.
bool GenerateLayer(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove, DWORD* waitMs) {
  DWORD tid = GetCurrentThreadId();
  for (;;) {
    MSG found{};
    bool haveInput = false;
    {
      Guard g(Lock());
      ThreadInput& in = InputOf(tid);
      for (auto it = in.input.begin(); it != in.input.end(); ++it) {
        if (!MatchesFilter(it->hwnd, it->message, filter, filterMin, filterMax)) continue;
        found = *it;
        haveInput = true;
        if (remove) in.input.erase(it);
        break;
      }
    }
    if (!haveInput) break;
    bool isKey = found.message >= WM_KEYFIRST && found.message <= WM_KEYLAST;
    if (isKey && !remove) RunKeyboardHooks(found, false);            // a peek: HC_NOREMOVE, for information
    if (isKey && remove && RunKeyboardHooks(found, true)) continue;  // swallowed
    if (remove) {
      // The thread's key and button states, and the committed text, as of this message.
      Guard g(Lock());
      ThreadInput& in = InputOf(tid);
      TakeKeyState(in, found);
      TakeMouseButtons(in, found);
      if (found.message == WM_IME_COMPOSITION && !in.results.empty()) {
        in.result = in.results.front();
        in.results.erase(in.results.begin());
      }
    }
    if (remove && IsButtonPress(found.message) && !ActivateOnPress(found)) continue;
    bool isMouse = found.message >= WM_MOUSEFIRST && found.message <= WM_MOUSELAST && found.message != WM_MOUSEWHEEL;
    if (isMouse && remove && !GetCapture()) {
      // The window under the mouse may set the cursor first (HTCLIENT, and the message).
      SendMessageA(found.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(found.hwnd), MAKELPARAM(HTCLIENT, found.message));
    }
    *msg = found;
    return true;
  }
  Guard g(Lock());
  State& s = S();
  for (auto& [hwnd, w] : s.windows) {
    if (w->thread != tid || !w->invalid || w->destroying) continue;
    if (!IsWindowVisible(hwnd)) continue;
    if (!MatchesFilter(hwnd, WM_PAINT, filter, filterMin, filterMax)) continue;
    *msg = MSG{hwnd, WM_PAINT, 0, 0, timeGetTime(), s.cursor};
    return true;
  }
  FlushSurfaces();
  DWORD now = timeGetTime();
  Timer* next = nullptr;
  DWORD wait = INFINITE;
  for (auto& t : s.timers) {
    if (t.thread != tid) continue;
    if (!t.hwnd && filter && filter != HWND_THREAD_ONLY) continue;
    if (t.hwnd && !MatchesFilter(t.hwnd, WM_TIMER, filter, filterMin, filterMax)) continue;
    if (!t.hwnd && !(filterMin == 0 && filterMax == 0) && (WM_TIMER < filterMin || WM_TIMER > filterMax)) continue;
    auto late = static_cast<std::int32_t>(now - t.due);
    if (late >= 0) {
      if (!next || static_cast<std::int32_t>(t.due - next->due) < 0) next = &t;
    } else {
      wait = std::min<DWORD>(wait, static_cast<DWORD>(-late));
    }
  }
  if (next) {
    *msg = MSG{next->hwnd, WM_TIMER, next->id, reinterpret_cast<LPARAM>(next->proc), now, s.cursor};
    if (remove) next->due = now + next->elapse;
    return true;
  }
  // The manual clock moves without waking anyone: look again soon.
  if (wait != INFINITE && IsManualClock()) wait = std::min<DWORD>(wait, 5);
  *waitMs = wait;
  return false;
}

void Install() {
  static std::once_flag once;
  std::call_once(once, [] {
    SetSentMessageHandler(&ServeSent);
    SetGeneratedMessageSource(&Generate);
    InstallMessageBoxService();
    InstallHostLink();
  });
}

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
      if (Window* cw = Find(c)) cw->destroying = true;
    }
    SendDestroy(c);
  }
}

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
    if (Window* w = Find(hwnd); w && !(w->style & WS_CHILD)) bar = w->menu;
  }
  ForgetWindowMenu(hwnd, bar);
  Guard g(Lock());
  State& s = S();
  auto it = s.windows.find(hwnd);
  if (it == s.windows.end()) return;
  Window* w = it->second.get();
  if (Window* p = Find(w->parent)) {
    auto& sib = p->children;
    sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
  }
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 s.timers.end());
  for (auto& [tid, in] : s.input) {
    if (in.focus == hwnd) in.focus = nullptr;
    if (in.active == hwnd) in.active = nullptr;
    if (in.capture == hwnd) in.capture = nullptr;
    in.input.erase(std::remove_if(in.input.begin(), in.input.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                   in.input.end());
  }
  if (s.foreground == hwnd) s.foreground = nullptr;
  if (w->dc && w->dc->nKind == DcKind::Surface) {
    GdiDeleteTargetDC(w->dc);
  } else if (w->dc) {
    DeleteDC(w->dc);
  }
  s.windows.erase(it);
  UnregisterWindow(hwnd);
}

}  // namespace

void ScrollState::Clamp() {
  if (max < min) max = min;
  int span = max - min + 1;
  if (page < 0) page = 0;
  if (page > span) page = span;
  int top = page > 0 ? max - page + 1 : max;
  if (pos > top) pos = top;
  if (pos < min) pos = min;
}

std::recursive_mutex& Lock() { return S().lock; }

Window* Find(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& ws = S().windows;
  auto it = ws.find(hwnd);
  return it == ws.end() ? nullptr : it->second.get();
}

ThreadInput& InputOf(DWORD threadId) { return S().input[threadId]; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string ClassNameOf(LPCSTR name) {
  if (!name) return {};
  if (IS_INTRESOURCE(name)) {
    auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    if (atom == 0x8002) return "#32770";
    for (auto& c : S().classes) {
      if (c.atom == atom) return c.name;
    }
    return "#" + std::to_string(atom);
  }
  return name;
}

RECT FrameInsets(DWORD style, DWORD exStyle, bool hasMenu) {
  RECT f{0, 0, 0, 0};
  if ((style & WS_CAPTION) == WS_CAPTION) {
    f.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  int fx = 0, fy = 0;
  if (style & WS_THICKFRAME) {
    fx = GetSystemMetrics(SM_CXFRAME);
    fy = GetSystemMetrics(SM_CYFRAME);
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    fx = GetSystemMetrics(SM_CXDLGFRAME);
    fy = GetSystemMetrics(SM_CYDLGFRAME);
  } else if (style & WS_BORDER) {
    fx = GetSystemMetrics(SM_CXBORDER);
    fy = GetSystemMetrics(SM_CYBORDER);
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    fx += GetSystemMetrics(SM_CXEDGE);
    fy += GetSystemMetrics(SM_CYEDGE);
  }
  if (exStyle & WS_EX_STATICEDGE) {
    fx += 1;
    fy += 1;
  }
  f.left += fx;
  f.right += fx;
  f.top += fy;
  f.bottom += fy;
  if (style & WS_VSCROLL) f.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) f.bottom += GetSystemMetrics(SM_CYHSCROLL);
  if (hasMenu) f.top += GetSystemMetrics(SM_CYMENU);
  return f;
}

int MenuBandOf(const Window& w) {
  if (!w.menu || (w.style & WS_CHILD)) return 0;
  // The bar is as wide as the client area below it.
  RECT f = FrameInsets(w.style, w.exStyle, false);
  return BarHeight(w.menu, std::max<LONG>((w.rect.right - w.rect.left) - f.left - f.right, 0));
}

RECT InsetsOf(const Window& w) {
  RECT f = FrameInsets(w.style, w.exStyle, false);
  f.top += MenuBandOf(w);
  return f;
}

SIZE ClientSize(const Window& w) {
  RECT f = InsetsOf(w);
  LONG cx = (w.rect.right - w.rect.left) - f.left - f.right;
  LONG cy = (w.rect.bottom - w.rect.top) - f.top - f.bottom;
  return SIZE{std::max<LONG>(cx, 0), std::max<LONG>(cy, 0)};
}

LPARAM SizeParam(Window& w) {
  w.sizedBand = MenuBandOf(w);
  SIZE c = ClientSize(w);
  return MAKELPARAM(static_cast<WORD>(c.cx), static_cast<WORD>(c.cy));
}

LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcA(hwnd, message, wParam, lParam);
}

void NotifyParent(HWND control, WORD code) {
  HWND parent;
  UINT_PTR id;
  {
    Guard g(Lock());
    Window* w = Find(control);
    if (!w || !(w->style & WS_CHILD)) return;
    parent = w->parent;
    id = w->id;
  }
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(control));
}

ScrollState* ScrollOf(HWND hwnd, int bar);

}  // namespace ui

using namespace ui;

// ---- classes ----

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Guard g(Lock());
  std::string name = ClassNameOf(wc->lpszClassName);
  if (FindClass(name)) {
    SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
    return 0;
  }
  WindowClass c;
  c.name = name;
  c.atom = S().nextAtom++;
  c.style = wc->style;
  c.proc = wc->lpfnWndProc;
  c.cbWndExtra = wc->cbWndExtra;
  c.instance = wc->hInstance;
  c.background = wc->hbrBackground;
  c.cursor = wc->hCursor;
  c.icon = wc->hIcon ? wc->hIcon : (wc->cbSize >= sizeof(WNDCLASSEXA) ? wc->hIconSm : nullptr);
  S().classes.push_back(c);
  return c.atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  Guard g(Lock());
  std::string name = ClassNameOf(className);
  for (auto& [h, w] : S().windows) {
    if (SameName(w->className, name)) return FALSE;  // windows of the class still exist
  }
  auto& cs = S().classes;
  auto it = std::find_if(cs.begin(), cs.end(), [&](const WindowClass& c) { return SameName(c.name, name); });
  if (it == cs.end()) return FALSE;
  cs.erase(it);
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc) {
  UiRegisterStandardControls();
  Guard g(Lock());
  WindowClass* c = FindClass(ClassNameOf(className));
  if (!c || !wc) return FALSE;
  *wc =
      WNDCLASSA{c->style, c->proc, 0, c->cbWndExtra, c->instance, c->icon, nullptr, c->background, nullptr, className};
  return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  int n = std::min<int>(static_cast<int>(w->className.size()), size - 1);
  std::memcpy(buffer, w->className.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

// ---- windows ----

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  Install();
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
    S().nextHandle += 4;
    w->hwnd = hwnd;
    w->thread = GetCurrentThreadId();
    w->className = c->name;
    w->proc = c->proc;
    w->classStyle = c->style;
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
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) return fail();
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) return fail();
  LPARAM sizeParam, moveParam;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    sizeParam = SizeParam(*w);
    moveParam = MoveParam(*w);
  }
  SendMessageA(hwnd, WM_SIZE, 0, sizeParam);
  SendMessageA(hwnd, WM_MOVE, 0, moveParam);
  ReportWindowCreated(hwnd);
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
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
    if (w->destroying) return TRUE;
    w->destroying = true;
    for (auto& [h, other] : S().windows) {
      if (other->owner == hwnd && !(other->style & WS_CHILD)) owned.push_back(h);
    }
    ThreadInput& in = InputOf(tid);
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
  SendDestroy(hwnd);
  FreeWindow(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w != nullptr;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (MenuDefaultProc(hwnd, message, wParam, lParam)) return 0;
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
    case WM_GETTEXTLENGTH: {
      Guard g(Lock());
      Window* w = Find(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_DROPFILES:
      return DefDropFiles(hwnd, wParam, lParam);
    case WM_SETICON:
      return SetWindowIcon(hwnd, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON:
      return GetWindowIcon(hwnd, wParam);
    case WM_SETCURSOR: {
      // The parents decide first; then the window under the mouse (wParam) shows its
      // class's cursor over its client area.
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
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowWindow(hwnd, SW_MINIMIZE);
      if ((wParam & 0xFFF0) == SC_RESTORE) ShowWindow(hwnd, SW_RESTORE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintStandardControl(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Top-level windows and dialogs show the theme's face; controls paint themselves.
      auto dc = reinterpret_cast<HDC>(wParam);
      if (dc && !(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) {
        RECT r{};
        GetClientRect(hwnd, &r);
        ThemeFill(dc, r, kFace);
      }
      return 1;
    }
    case WM_IME_COMPOSITION: {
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
    case WM_IME_CHAR:
      // A double-byte character reaches an ANSI window as its lead and trail bytes.
      if (wParam > 0xFF) SendMessageA(hwnd, WM_CHAR, (wParam >> 8) & 0xFF, lParam);
      SendMessageA(hwnd, WM_CHAR, wParam & 0xFF, lParam);
      return 0;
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

namespace {
template <typename T>
T ReadExtra(const Window& w, int index, bool* ok) {
  *ok = false;
  if (!w.dialog) return 0;
  *ok = true;
  if (index == DWLP_MSGRESULT) return static_cast<T>(w.dialog->msgResult);
  if (index == DWLP_DLGPROC) return static_cast<T>(reinterpret_cast<LONG_PTR>(w.dialog->proc));
  if (index == DWLP_USER) return static_cast<T>(w.dialog->user);
  *ok = false;
  return 0;
}
}  // namespace

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->style & WS_CHILD ? w->parent : w->owner);
    case GWLP_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default: {
      bool ok;
      LONG_PTR v = ReadExtra<LONG_PTR>(*w, index, &ok);
      if (!ok) SetLastError(1413);  // ERROR_INVALID_INDEX
      return v;
    }
  }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  bool styleChanged = false;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return 0;
    switch (index) {
      case GWLP_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
      case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
      case GWLP_HWNDPARENT:
        if (!(w->style & WS_CHILD)) w->owner = reinterpret_cast<HWND>(value);
        break;
      case GWLP_ID:
        w->id = static_cast<UINT_PTR>(value);
        break;
      case GWL_STYLE:
        w->style = static_cast<DWORD>(value);
        styleChanged = true;
        break;
      case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        break;
      case GWLP_USERDATA:
        w->userData = value;
        break;
      default:
        if (!w->dialog) return 0;
        if (index == DWLP_MSGRESULT) w->dialog->msgResult = value;
        if (index == DWLP_DLGPROC) w->dialog->proc = reinterpret_cast<DLGPROC>(value);
        if (index == DWLP_USER) w->dialog->user = value;
        break;
    }
  }
  (void)styleChanged;
  // A host shows a topmost pop-up over the whole display.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) ReportWindowChanged(hwnd);
  return old;
}

LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !name) return FALSE;
  w->props[name] = data;
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) { return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// ---- relations ----

HWND GetParent(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  return w->style & WS_CHILD ? w->parent : w->owner;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (flags == GA_PARENT) return w->style & WS_CHILD ? w->parent : kDesktop;
  return RootOf(hwnd);
}

HWND GetWindow(HWND hwnd, UINT command) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (command == GW_OWNER) return w->style & WS_CHILD ? nullptr : w->owner;
  Window* p = Find(w->parent);
  if (!p || !(w->style & WS_CHILD)) return nullptr;
  auto& sib = p->children;
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  switch (command) {
    case GW_HWNDFIRST:
      return sib.front();
    case GW_HWNDLAST:
      return sib.back();
    case GW_HWNDNEXT:
      return it + 1 == sib.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == sib.begin() ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Guard g(Lock());
  return hwnd != parent && IsInside(hwnd, parent) ? TRUE : FALSE;
}

HWND GetDesktopWindow() { return kDesktop; }

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  if (processId) *processId = 1;
  return GetWindowThreadId(hwnd);
}

// ---- state ----

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled, focusInside;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
    }
    HWND focus = InputOf(w->thread).focus;
    focusInside = !enable && focus && IsInside(focus, hwnd) && w->thread == GetCurrentThreadId();
  }
  if (focusInside) SetFocus(nullptr);
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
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

HWND SetFocus(HWND hwnd) {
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
  HWND old;
  {
    Guard g(Lock());
    ThreadInput& in = InputOf(GetCurrentThreadId());
    old = in.capture;
    in.capture = nullptr;
  }
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  Guard g(Lock());
  return InputOf(GetCurrentThreadId()).capture;
}

// ---- geometry ----

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  Guard g(Lock());
  if (hwnd == kDesktop) {
    *rect = RECT{0, 0, Desktop().cx, Desktop().cy};
    return TRUE;
  }
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  POINT o = WindowOriginOnScreen(*w);
  *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  Guard g(Lock());
  if (hwnd == kDesktop) {
    *rect = RECT{0, 0, Desktop().cx, Desktop().cy};
    return TRUE;
  }
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  SIZE c = ClientSize(*w);
  *rect = RECT{0, 0, c.cx, c.cy};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !point) return hwnd == kDesktop;
  POINT o = ClientOriginOnScreen(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !point) return hwnd == kDesktop;
  POINT o = ClientOriginOnScreen(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  Guard g(Lock());
  POINT a{0, 0}, b{0, 0};
  if (Window* w = Find(from)) a = ClientOriginOnScreen(*w);
  if (Window* w = Find(to)) b = ClientOriginOnScreen(*w);
  for (UINT i = 0; i < count; ++i) {
    points[i].x += a.x - b.x;
    points[i].y += a.y - b.y;
  }
  return static_cast<int>(MAKELONG(static_cast<WORD>(a.x - b.x), static_cast<WORD>(a.y - b.y)));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  bool moved = false, sized = false;
  LPARAM sizeParam = 0, moveParam = 0;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      moved = x != r.left || y != r.top;
      r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
      cx = std::max(cx, 0);
      cy = std::max(cy, 0);
      sized = cx != r.right - r.left || cy != r.bottom - r.top;
      r.right = r.left + cx;
      r.bottom = r.top + cy;
    }
    w->rect = r;
    if (!(flags & SWP_NOZORDER) && (w->style & WS_CHILD)) {
      if (Window* p = Find(w->parent)) {
        auto& sib = p->children;
        sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
          sib.insert(sib.begin(), hwnd);
        } else if (insertAfter == HWND_BOTTOM || insertAfter == HWND_NOTOPMOST) {
          sib.push_back(hwnd);
        } else {
          auto it = std::find(sib.begin(), sib.end(), insertAfter);
          sib.insert(it == sib.end() ? sib.end() : it + 1, hwnd);
        }
      }
    }
    if (insertAfter == HWND_TOPMOST && !(flags & SWP_NOZORDER)) w->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST && !(flags & SWP_NOZORDER)) w->exStyle &= ~WS_EX_TOPMOST;
    if (sized) sizeParam = SizeParam(*w);
    moveParam = MoveParam(*w);
    if ((sized || moved || (flags & SWP_FRAMECHANGED)) && !(flags & SWP_NOREDRAW)) InvalidateTree(hwnd);
  }
  if (sized) SendMessageA(hwnd, WM_SIZE, 0, sizeParam);
  if (moved) SendMessageA(hwnd, WM_MOVE, 0, moveParam);
  if (sized || moved) ReportWindowChanged(hwnd);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT f = FrameInsets(style, exStyle, menu != FALSE);
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

namespace {
HWND ChildAt(HWND hwnd, POINT screen) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* cw = Find(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    // A group box is transparent to the mouse: the controls inside it take the clicks.
    if (SameName(cw->className, "Button") && (cw->style & 0x0F) == 0x07) continue;
    // So is a static control that does not notify: its window takes them (a drawing
    // surface made of one, a label).
    if (SameName(cw->className, "Static") && !(cw->style & SS_NOTIFY)) continue;
    RECT r;
    GetWindowRect(c, &r);
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) {
      return ChildAt(c, screen);
    }
  }
  return hwnd;
}
}  // namespace

HWND WindowFromPoint(POINT point) {
  Guard g(Lock());
  // Top-level windows: the active ones first, then the newest.
  std::vector<HWND> tops;
  for (auto it = S().windows.rbegin(); it != S().windows.rend(); ++it) {
    Window* w = it->second.get();
    if (!(w->style & WS_CHILD) && (w->style & WS_VISIBLE) && !w->destroying) tops.push_back(w->hwnd);
  }
  if (S().foreground) {
    auto it = std::find(tops.begin(), tops.end(), S().foreground);
    if (it != tops.end()) std::rotate(tops.begin(), it, it + 1);
  }
  for (HWND h : tops) {
    RECT r;
    GetWindowRect(h, &r);
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return ChildAt(h, point);
  }
  return nullptr;
}

namespace ui {

HWND WindowFromPointIn(HWND top, POINT screen) {
  Guard g(Lock());
  return ChildAt(RootOf(top), screen);
}

HWND EnabledPopupOf(HWND owner) {
  Guard g(Lock());
  for (auto it = S().windows.rbegin(); it != S().windows.rend(); ++it) {
    const Window* w = it->second.get();
    if (w->owner == owner && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
        !w->destroying)
      return w->hwnd;
  }
  return nullptr;
}

bool ShowsOwned(HWND owner, const std::function<bool(const Window&)>& which) {
  Guard g(Lock());
  for (const auto& [hwnd, w] : S().windows) {
    if (w->owner == owner && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE) && !w->destroying && which(*w))
      return true;
  }
  return false;
}

HICON ClassIconOf(HWND hwnd) {
  Guard g(Lock());
  const Window* w = Find(hwnd);
  const WindowClass* c = w ? FindClass(w->className) : nullptr;
  return c ? c->icon : nullptr;
}

void ForgetClassIcon(HICON icon) {
  Guard g(Lock());
  for (WindowClass& c : S().classes) {
    if (c.icon == icon) c.icon = nullptr;
  }
}

}  // namespace ui

BOOL PtInRect(const RECT* rect, POINT p) {
  return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

int GetSystemMetrics(int index) {
  Guard g(Lock());
  switch (index) {
    case SM_CXSCREEN:
      return Desktop().cx;
    case SM_CYSCREEN:
      return Desktop().cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 23;
    case SM_CYSMCAPTION:
      return 17;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return 20 * UiGetScale() / 100;  // the bar's text grows with the theme
    case SM_CXFULLSCREEN:
      return Desktop().cx;
    case SM_CYFULLSCREEN:
      return Desktop().cy - 40 - 23;
    case SM_CXMIN:
      return 136;
    case SM_CYMIN:
      return 39;
    case SM_CMONITORS:
      return 1;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT, void* pv, UINT) {
  if (action != SPI_GETWORKAREA || !pv) return FALSE;
  Guard g(Lock());
  *static_cast<RECT*>(pv) = RECT{0, 0, Desktop().cx, Desktop().cy - 40};
  return TRUE;
}

void UiSetDesktopSize(int width, int height) {
  Guard g(Lock());
  S().desktopW = width;
  S().desktopH = height;
}

// ---- messages ----

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD owner = GetWindowThreadId(hwnd);
  if (!owner) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (owner == GetCurrentThreadId()) return CallProc(hwnd, message, wParam, lParam);
  Install();
  LRESULT result = 0;
  SendMessageToThread(owner, hwnd, message, wParam, lParam, &result);
  return result;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  {
    Guard g(Lock());
    Window* w = Find(msg->hwnd);
    if (!w || w->thread != GetCurrentThreadId()) return 0;
  }
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  int vk = static_cast<int>(msg->wParam & 0xFF);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  int ch = -1;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) {
      ch = vk - 'A' + 1;
    } else {
      bool upper = shift != ((GetKeyState(VK_CAPITAL) & 1) != 0);
      ch = upper ? vk : vk - 'A' + 'a';
    }
  } else if (vk >= '0' && vk <= '9' && !shift && !ctrl) {
    ch = vk;
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
    ch = '0' + (vk - VK_NUMPAD0);
  } else {
    switch (vk) {
      case VK_SPACE:
        ch = ' ';
        break;
      case VK_RETURN:
        ch = '\r';
        break;
      case VK_BACK:
        ch = 8;
        break;
      case VK_TAB:
        ch = 9;
        break;
      case VK_ESCAPE:
        ch = 27;
        break;
      case VK_SUBTRACT:
        ch = '-';
        break;
      case VK_DECIMAL:
        ch = '.';
        break;
      default:
        break;
    }
  }
  if (ch < 0) return TRUE;
  // A host that delivers typed text gives the printable characters itself.
  if (ch >= 0x20 && ch != 0x7F && HostDeliversText() && msg->message == WM_KEYDOWN) return TRUE;
  PostMessageA(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), msg->lParam);
  return TRUE;
}

BOOL WaitMessage() {
  WaitForMessage();
  return TRUE;
}

BOOL InSendMessage() { return t_inSend > 0 ? TRUE : FALSE; }

// ---- painting ----

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  SIZE c = ClientSize(*w);
  RECT r = rect ? *rect : RECT{0, 0, c.cx, c.cy};
  if (w->invalid) {
    w->invalidRect.left = std::min(w->invalidRect.left, r.left);
    w->invalidRect.top = std::min(w->invalidRect.top, r.top);
    w->invalidRect.right = std::max(w->invalidRect.right, r.right);
    w->invalidRect.bottom = std::max(w->invalidRect.bottom, r.bottom);
  } else {
    w->invalidRect = r;
  }
  w->invalid = true;
  WakeThread(w->thread);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  w->invalid = false;
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  bool paint;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    paint = w->invalid;
  }
  if (paint && IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  return w->invalid ? TRUE : FALSE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !paint) return nullptr;
  *paint = PAINTSTRUCT{};
  paint->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  paint->fErase = TRUE;
  w->invalid = false;
  paint->hdc = BeginWindowPaint(hwnd);
  if (paint->hdc) {
    paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
  }
  return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint) EndWindowPaint(hwnd, paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  Guard g(Lock());
  if (!hwnd || hwnd == kDesktop) {
    static HDC desktop = CreateCompatibleDC(nullptr);
    return desktop;
  }
  if (!Find(hwnd)) return nullptr;
  // The window's own DC draws into its place of its top-level window's surface.
  return WindowDC(hwnd);
}

int ReleaseDC(HWND hwnd, HDC dc) {
  HDC own = nullptr;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    own = w ? w->dc : nullptr;
  }
  if (!own || own != dc) return 0;
  MarkPainted(hwnd);
  return 1;
}

// ---- timers ----

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  Install();
  DWORD tid = GetCurrentThreadId();
  {
    Guard g(Lock());
    State& s = S();
    if (hwnd) {
      Window* w = Find(hwnd);
      if (!w) return 0;
      tid = w->thread;
    } else {
      id = s.nextTimerId++;
    }
    elapseMs = std::max<UINT>(elapseMs, 1);
    DWORD due = timeGetTime() + elapseMs;
    for (auto& t : s.timers) {
      if (t.hwnd == hwnd && t.id == id && (hwnd || t.thread == tid)) {
        t.elapse = elapseMs;
        t.due = due;
        t.proc = proc;
        WakeThread(tid);
        return hwnd ? (id ? id : 1) : id;
      }
    }
    s.timers.push_back(Timer{hwnd, id, tid, elapseMs, due, proc});
  }
  WakeThread(tid);
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  Guard g(Lock());
  auto& ts = S().timers;
  auto it = std::find_if(ts.begin(), ts.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == ts.end()) return FALSE;
  ts.erase(it);
  return TRUE;
}

// ---- cursor ----

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  Guard g(Lock());
  *point = S().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Guard g(Lock());
  S().cursor = POINT{x, y};
  return TRUE;
}

namespace {
std::atomic<HCURSOR> g_cursor{nullptr};
}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  auto id = reinterpret_cast<std::uintptr_t>(name);
  bool system = !instance && (id == 32512 || id == 32513 || id == 32514 || id == 32515 ||
                              (id >= 32642 && id <= 32646) || (id >= 32648 && id <= 32650));
  return system ? reinterpret_cast<HCURSOR>(id) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HostSetCursorShape(static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor)));
  return g_cursor.exchange(cursor);
}

HCURSOR GetCursor() { return g_cursor.load(); }

int ShowCursor(BOOL show) {
  Guard g(Lock());
  S().cursorCount += show ? 1 : -1;
  HostSetCursorShown(S().cursorCount >= 0);
  return S().cursorCount;
}

BOOL MessageBeep(UINT) { return TRUE; }

void UiSetHostPump(void (*pump)()) {
  Install();
  if (!pump) UiSetHostWait(nullptr, nullptr);
  g_hostPumpThread = pump ? GetCurrentThreadId() : 0;
  g_hostPump = pump;
}

void UiPumpHostNow() { PumpHost(); }
void UiSetHostWait(bool (*wait)(DWORD ms), void (*wake)()) {
  g_hostWait = wait;
  SetThreadWaiter(ThreadWaiter{wait ? &WaitInHost : nullptr, wake});
}

namespace ui {
bool HostPumpInstalled() { return g_hostPump.load() != nullptr; }
}  // namespace ui
