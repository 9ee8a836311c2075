// The message queue and dispatch: the layer's generated messages (input, WM_PAINT,
// WM_TIMER), the host's pump and wait, sending, dispatching and translating.

#include <algorithm>
#include <atomic>

#include "platform/core/time.h"
#include "platform/host/host_ime.h"
#include "platform/host/host_windows.h"
#include "platform/ui/windowparts.h"

namespace ui {

namespace {

thread_local int t_inSend = 0;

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

bool IsMouseInput(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONUP);
}

bool IsKeyInput(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

bool IsKeyStroke(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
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

bool IsButtonRelease(UINT message) {
  return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

// Whether a key queued for the focus goes to the focus as it is when the thread takes the
// key (under Lock()). Within the key's window it always does (a click into an edit before
// it). Into another window, or from a window that went, a key pressed after the input
// that moved the focus there does too: the box a click opened, the owner of a chooser a
// Return closed, the window another click chose. A key held from before (its repeats and
// its release) stays with its window: a Return let go after its press opened a question
// must not answer it. Typed text goes with the press that typed it (the thread took that
// press for lastPressRoot): the letter of a menu item's key that opened a file chooser is
// not typed into the chooser's name.
bool FollowsFocus(const MSG& key, HWND focus, HWND lastPressRoot) {
  if (Find(key.hwnd) && RootOf(focus) == RootOf(key.hwnd)) return true;
  const bool press = key.message == WM_KEYDOWN || key.message == WM_SYSKEYDOWN;
  const bool release = key.message == WM_KEYUP || key.message == WM_SYSKEYUP;
  if (press) return !(key.lParam & (LPARAM{1} << 30));
  if (release) return false;
  return !lastPressRoot || lastPressRoot == RootOf(focus);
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
      for (auto it = in.input.begin(); it != in.input.end();) {
        // Keys for the focus go where the focus is now, as earlier input left it.
        if (it->toFocus && in.focus && in.focus != it->hwnd && FollowsFocus(*it, in.focus, in.lastPressRoot))
          it->hwnd = in.focus;
        if (!MatchesFilter(it->hwnd, it->message, filter, filterMin, filterMax)) {
          ++it;
          continue;
        }
        // The window's answer as the input is taken, not as it was queued: a press that
        // opened a modal dialog disabled it, and what the mouse and the keys did meanwhile
        // is not its. The buttons and keys still read as the dropped input had them. (Input
        // for the thread alone, with no window, is nobody's to refuse; nor is a button's
        // release for the window that holds the capture, which lets the capture go.)
        const bool release = IsButtonRelease(it->message) && it->hwnd == in.capture;
        if ((IsMouseInput(it->message) || IsKeyInput(it->message)) && it->hwnd && !release && !TakesInput(it->hwnd)) {
          TakeMouseButtons(in, *it);
          TakeKeyState(in, *it);
          it = in.input.erase(it);
          continue;
        }
        found = *it;
        haveInput = true;
        if (remove && (found.message == WM_KEYDOWN || found.message == WM_SYSKEYDOWN))
          in.lastPressRoot = RootOf(found.hwnd);
        if (remove) in.input.erase(it);
        break;
      }
    }
    if (!haveInput) break;
    // A keyboard hook sees the keys pressed and let go, not the characters typed (a
    // host's text comes as WM_CHAR): a '.' taken for the key code it shares would be a
    // Delete to the hook.
    const bool isKey = IsKeyStroke(found.message);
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
    // While a menu runs, the mouse is the menu's: a press on another window closes the
    // menu and neither activates that window nor reaches it (nor does the cursor's question).
    const bool menu = UiTracksMenu();
    if (remove && IsButtonPress(found.message) && !menu && !ActivateOnPress(found)) continue;
    bool isMouse = found.message >= WM_MOUSEFIRST && found.message <= WM_MOUSELAST && found.message != WM_MOUSEWHEEL;
    if (isMouse && remove && !GetCapture() && !menu) {
      // The window under the mouse may set the cursor first (HTCLIENT, and the message).
      SendMessageA(found.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(found.hwnd), MAKELPARAM(HTCLIENT, found.message));
    }
    *msg = found;
    return true;
  }
  Guard g(Lock());
  State& s = S();
  for (const auto& [hwnd, w] : s.invalid) {
    // A hidden window is passed over before its ancestors are looked up.
    if (w->thread != tid || w->destroying || !(w->style & WS_VISIBLE)) continue;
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

}  // namespace

void InstallLayer() {
  static std::once_flag once;
  std::call_once(once, [] {
    SetSentMessageHandler(&ServeSent);
    SetGeneratedMessageSource(&Generate);
    InstallMessageBoxService();
    InstallHostLink();
  });
}

}  // namespace ui

using namespace ui;

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD owner = GetWindowThreadId(hwnd);
  if (!owner) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (owner == GetCurrentThreadId()) return CallProc(hwnd, message, wParam, lParam);
  InstallLayer();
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

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* /*handles*/, BOOL /*waitAll*/, DWORD ms,
                                DWORD /*wakeMask*/) {
  if (count != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return WaitForMessageFor(ms) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL InSendMessage() { return t_inSend > 0 ? TRUE : FALSE; }

void UiSetHostPump(void (*pump)()) {
  InstallLayer();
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
bool OnHostPumpThread() { return g_hostPump.load() && g_hostPumpThread.load() == GetCurrentThreadId(); }
}  // namespace ui
