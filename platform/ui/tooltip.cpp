// Tooltips (tooltips_class32): a small pop-up with a tool's text, shown once the mouse
// has rested on the tool for the hover delay of the program clock and hidden when it
// leaves the tool (also for a window not ours), a button is pressed or its showing time
// ran out (then it shows again only once the mouse left the tool and came back). With TTF_SUBCLASS the tooltip watches
// the tool window's mouse messages itself; TTS_ALWAYSTIP shows it also while the tool's window is not the active one.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/commctrl.h"
#include "platform/ui/uiinternal.h"

namespace ui {

namespace {

constexpr std::uint32_t kTipBack = 0xFFFFE8;
constexpr UINT_PTR kShowTimer = 1;   // the hover delay ran out
constexpr UINT_PTR kLeaveTimer = 2;  // looks whether the mouse left the tool
constexpr UINT_PTR kPopTimer = 3;    // the tip showed for its time
constexpr UINT kLeavePoll = 100;

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  std::string text;
};

struct TipData : ControlData {
  std::vector<Tool> tools;
  int armed = -1;   // the tool the mouse rests on, waiting for the delay
  int shown = -1;   // the tool whose text shows
  int popped = -1;  // the tool whose tip showed its time, until the mouse leaves it
  bool active = true;
  UINT delay = UI_TOOLTIP_DELAY;
  UINT autopop = 0;  // how long it shows at most (0: ten times the double-click time)
};

TipData* DataOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? dynamic_cast<TipData*>(w->control.get()) : nullptr;
}

// Windows whose mouse messages tooltips watch: their own procedure and the tooltips.
struct Watched {
  WNDPROC original = nullptr;
  std::vector<HWND> tips;
};
std::map<HWND, Watched>& WatchedWindows() {
  static auto* m = new std::map<HWND, Watched>;
  return *m;
}

HWND ToolWindow(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd; }

// The tool's area on the screen.
RECT ToolOnScreen(const Tool& t) {
  HWND hwnd = ToolWindow(t);
  RECT r = t.rect;
  if (t.flags & TTF_IDISHWND) GetClientRect(hwnd, &r);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  OffsetRect(&r, o.x, o.y);
  return r;
}

// The tool under a screen point, -1 for none.
int ToolAt(HWND tip, POINT screen) {
  if (PointerAway()) return -1;
  std::vector<Tool> tools;
  {
    Guard g(Lock());
    if (TipData* d = DataOf(tip)) tools = d->tools;
  }
  for (size_t i = 0; i < tools.size(); ++i) {
    HWND hwnd = ToolWindow(tools[i]);
    if (!IsWindowVisible(hwnd)) continue;
    RECT r = ToolOnScreen(tools[i]);
    if (PtInRect(&r, screen)) return static_cast<int>(i);
  }
  return -1;
}

void Hide(HWND tip) {
  KillTimer(tip, kShowTimer);
  KillTimer(tip, kLeaveTimer);
  KillTimer(tip, kPopTimer);
  {
    Guard g(Lock());
    if (TipData* d = DataOf(tip)) d->armed = d->shown = -1;
  }
  if (IsWindowVisible(tip)) ShowWindow(tip, SW_HIDE);
}

void Show(HWND tip, int index) {
  std::string text;
  HWND toolWindow = nullptr;
  UINT autopop = 0;
  {
    Guard g(Lock());
    TipData* d = DataOf(tip);
    if (!d) return;
    d->armed = -1;  // the wait is over, whether the tip shows or not
    if (index < 0 || index >= static_cast<int>(d->tools.size()) || !d->active) return;
    text = d->tools[static_cast<size_t>(index)].text;
    autopop = d->autopop;
    toolWindow = ToolWindow(d->tools[static_cast<size_t>(index)]);
  }
  // Without TTS_ALWAYSTIP only the active window's tools show their tips.
  if (!(GetWindowLongA(tip, GWL_STYLE) & TTS_ALWAYSTIP) && GetActiveWindow() != GetAncestor(toolWindow, GA_ROOT)) {
    return;
  }
  if (text.empty()) return;
  {
    Guard g(Lock());
    if (TipData* d = DataOf(tip)) d->shown = index;
  }
  SetWindowTextA(tip, text.c_str());
  int pad = ThemePx(4);
  int width = ThemeTextWidth(text) + 2 * pad + 2, height = ThemeLineHeight() + 2 * pad;
  POINT at{};
  GetCursorPos(&at);
  // Below the mouse pointer, kept on the screen.
  int x = std::min(at.x, GetSystemMetrics(SM_CXSCREEN) - width), y = at.y + ThemePx(20);
  if (y + height > GetSystemMetrics(SM_CYSCREEN)) y = at.y - height - ThemePx(4);
  SetWindowPos(tip, nullptr, std::max(0, x), std::max(0, y), width, height,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(tip, nullptr, FALSE);
  SetTimer(tip, kLeaveTimer, kLeavePoll, nullptr);
  SetTimer(tip, kPopTimer, autopop ? autopop : 10 * GetDoubleClickTime(), nullptr);
}

// A mouse message of a tool window.
void Relay(HWND tip, const MSG& m) {
  POINT screen{};
  GetCursorPos(&screen);
  if (m.message == WM_MOUSEMOVE) {
    int i = ToolAt(tip, screen);
    int armed, shown;
    UINT delay;
    {
      Guard g(Lock());
      TipData* d = DataOf(tip);
      if (!d) return;
      if (i >= 0 && i == d->popped) return;
      d->popped = -1;
      armed = d->armed;
      shown = d->shown;
      delay = d->delay;
    }
    if (i == shown && shown >= 0) return;
    if (shown >= 0) Hide(tip);
    if (i < 0) {
      Hide(tip);
    } else if (i != armed || shown >= 0) {
      {
        Guard g(Lock());
        if (TipData* d = DataOf(tip)) d->armed = i;
      }
      SetTimer(tip, kShowTimer, delay, nullptr);
    }
  } else if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN) {
    Hide(tip);
  }
}

LRESULT WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Watched watched;
  {
    Guard g(Lock());
    auto it = WatchedWindows().find(hwnd);
    if (it != WatchedWindows().end()) watched = it->second;
  }
  if ((message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) && !watched.tips.empty()) {
    MSG m{hwnd, message, wParam, lParam, 0, {}};
    for (HWND tip : watched.tips) {
      if (IsWindow(tip)) SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
  }
  if (message == WM_NCDESTROY) {
    Guard g(Lock());
    WatchedWindows().erase(hwnd);
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watched.original));
  }
  return watched.original ? CallWindowProcA(watched.original, hwnd, message, wParam, lParam)
                          : DefWindowProcA(hwnd, message, wParam, lParam);
}

void Watch(HWND tip, HWND hwnd) {
  if (!IsWindow(hwnd)) return;
  Guard g(Lock());
  auto [it, fresh] = WatchedWindows().try_emplace(hwnd);
  if (fresh) {
    it->second.original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchProc));
  }
  if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end()) {
    it->second.tips.push_back(tip);
  }
}

void Unwatch(HWND tip) {
  Guard g(Lock());
  for (auto& [hwnd, watched] : WatchedWindows()) {
    watched.tips.erase(std::remove(watched.tips.begin(), watched.tips.end(), tip), watched.tips.end());
  }
}

std::string TextOf(const TOOLINFOA& ti) {
  if (!ti.lpszText || ti.lpszText == LPSTR_TEXTCALLBACKA) return {};
  if (IS_INTRESOURCE(ti.lpszText)) {
    char buffer[512];
    int n = LoadStringA(ti.hinst, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(ti.lpszText)), buffer,
                        static_cast<int>(sizeof buffer));
    return std::string(buffer, static_cast<size_t>(std::max(n, 0)));
  }
  return ti.lpszText;
}

int FindTool(const TipData& d, const TOOLINFOA& ti) {
  for (size_t i = 0; i < d.tools.size(); ++i) {
    if (d.tools[i].hwnd == ti.hwnd && d.tools[i].id == ti.uId) return static_cast<int>(i);
  }
  return -1;
}

void Paint(HWND hwnd, HDC dc) {
  RECT c{};
  GetClientRect(hwnd, &c);
  ThemeFill(dc, c, kTipBack);
  ThemeFrame(dc, c, kBorder, 1);
  char text[512] = {};
  GetWindowTextA(hwnd, text, static_cast<int>(sizeof text));
  ThemeText(dc, c, text, kText, 1);
}

// Makes the tip's state and keeps it a pop-up of its own, whatever style it was made with.
LRESULT OnCreate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Guard g(Lock());
  if (Window* w = Find(hwnd)) {
    w->control = std::make_unique<TipData>();
    w->style = (w->style & ~(WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE)) | WS_POPUP;
    w->exStyle |= WS_EX_TOOLWINDOW;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT AddTool(HWND hwnd, const TOOLINFOA* ti) {
  if (!ti) return FALSE;
  Tool t{ti->uFlags, ti->hwnd, ti->uId, ti->rect, TextOf(*ti)};
  {
    Guard g(Lock());
    TipData* d = DataOf(hwnd);
    if (!d) return FALSE;
    d->tools.push_back(t);
  }
  if (t.flags & TTF_SUBCLASS) Watch(hwnd, ToolWindow(t));
  return TRUE;
}

// Deletes the tool, or with TTM_NEWTOOLRECTA gives it its new rectangle.
LRESULT ChangeTool(HWND hwnd, UINT message, const TOOLINFOA* ti) {
  if (!ti) return 0;
  bool hide = false;
  {
    Guard g(Lock());
    TipData* d = DataOf(hwnd);
    int i = d ? FindTool(*d, *ti) : -1;
    if (i < 0) return 0;
    if (message == TTM_NEWTOOLRECTA) {
      d->tools[static_cast<size_t>(i)].rect = ti->rect;
    } else {
      d->tools.erase(d->tools.begin() + i);
      hide = true;
    }
  }
  if (hide) Hide(hwnd);
  return 0;
}

void SetActive(HWND hwnd, bool on) {
  {
    Guard g(Lock());
    if (TipData* d = DataOf(hwnd)) d->active = on;
  }
  if (!on) Hide(hwnd);
}

// A negative time sets the default; the automatic one sets the others from it.
void SetDelayTime(HWND hwnd, WPARAM which, LPARAM lParam) {
  const int ms = static_cast<SHORT>(LOWORD(lParam));
  Guard g(Lock());
  TipData* d = DataOf(hwnd);
  if (!d) return;
  if (which == TTDT_INITIAL || which == TTDT_AUTOMATIC) d->delay = ms < 0 ? UI_TOOLTIP_DELAY : static_cast<UINT>(ms);
  if (which == TTDT_AUTOPOP || which == TTDT_AUTOMATIC)
    d->autopop = ms < 0 ? 0 : static_cast<UINT>(ms) * (which == TTDT_AUTOMATIC ? 10 : 1);
}

int ArmedTool(HWND hwnd) {
  Guard g(Lock());
  TipData* d = DataOf(hwnd);
  return d ? d->armed : -1;
}

int ShownTool(HWND hwnd) {
  Guard g(Lock());
  TipData* d = DataOf(hwnd);
  return d ? d->shown : -1;
}

// The show timer shows the armed tool if the cursor is still on it, the leave
// timer hides the tip once the cursor is off its tool, and the pop timer hides
// it and remembers the tool so it does not show again at once.
void OnTimer(HWND hwnd, WPARAM timer) {
  POINT screen{};
  GetCursorPos(&screen);
  int at = ToolAt(hwnd, screen);
  if (timer == kShowTimer) {
    KillTimer(hwnd, kShowTimer);
    int armed = ArmedTool(hwnd);
    if (armed >= 0 && at == armed) {
      Show(hwnd, armed);
    } else {
      Hide(hwnd);
    }
  } else if (timer == kLeaveTimer) {
    int shown = ShownTool(hwnd);
    if (shown < 0 || at != shown) Hide(hwnd);
  } else if (timer == kPopTimer) {
    int shown = ShownTool(hwnd);
    Hide(hwnd);
    Guard g(Lock());
    if (TipData* d = DataOf(hwnd)) d->popped = shown;
  }
}

LRESULT TipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      return OnCreate(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      Unwatch(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case TTM_ADDTOOLA:
      return AddTool(hwnd, reinterpret_cast<const TOOLINFOA*>(lParam));
    case TTM_DELTOOLA:
    case TTM_NEWTOOLRECTA:
      return ChangeTool(hwnd, message, reinterpret_cast<const TOOLINFOA*>(lParam));
    case TTM_GETTOOLCOUNT: {
      Guard g(Lock());
      TipData* d = DataOf(hwnd);
      return d ? static_cast<LRESULT>(d->tools.size()) : 0;
    }
    case TTM_ACTIVATE:
      SetActive(hwnd, wParam != 0);
      return 0;
    case TTM_SETDELAYTIME:
      SetDelayTime(hwnd, wParam, lParam);
      return 0;
    case TTM_POP:
      Hide(hwnd);
      return 0;
    case TTM_RELAYEVENT:
      if (lParam) Relay(hwnd, *reinterpret_cast<const MSG*>(lParam));
      return 0;
    case WM_TIMER:
      OnTimer(hwnd, wParam);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterTooltipClass() { RegisterControlClass(TOOLTIPS_CLASSA, &TipProc); }

}  // namespace ui
