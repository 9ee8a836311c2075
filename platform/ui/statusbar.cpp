// The status bar (msctls_statusbar32): one line of text across the bottom of its
// parent, with a size grip in the corner when SBARS_SIZEGRIP is given.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/ui/commctrl.h"
#include "platform/ui/uiinternal.h"

namespace ui {

namespace {

struct StatusData : ControlData {
  std::string text;     // the one part's text
  bool sizing = false;  // the grip is being dragged
  POINT from{};         // where the drag started (screen)
  SIZE size{};          // the window's size then
};

StatusData* DataOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? dynamic_cast<StatusData*>(w->control.get()) : nullptr;
}

// Placed across the bottom of the parent in the bar's height.
void PlaceAtBottom(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  HWND parent = GetParent(hwnd);
  if (!parent || (style & (CCS_NOPARENTALIGN | CCS_NORESIZE))) return;
  RECT pc{};
  GetClientRect(parent, &pc);
  int h = ThemePx(UI_STATUSBAR_HEIGHT);
  MoveWindow(hwnd, 0, pc.bottom - h, pc.right, h, TRUE);
}

// The grip shows while the top-level window can be sized (not while maximised).
bool ShowsGrip(HWND hwnd) {
  if (!(GetWindowLongA(hwnd, GWL_STYLE) & SBARS_SIZEGRIP)) return false;
  return !IsZoomed(GetAncestor(hwnd, GA_ROOT));
}

void Paint(HWND hwnd, HDC dc) {
  bool grip = ShowsGrip(hwnd);
  Guard g(Lock());
  Window* w = Find(hwnd);
  StatusData* d = DataOf(hwnd);
  if (!w || !d) return;
  SIZE size = ClientSize(*w);
  int s = std::max(1, UiGetScale() / 100);
  ThemeFill(dc, RECT{0, 0, size.cx, size.cy}, kFace);
  ThemeFill(dc, RECT{0, 0, size.cx, s}, 0xD8D8D8);
  int gripCx = grip ? ThemePx(UI_SIZEGRIP_CX) : 0;
  ThemeText(dc, RECT{ThemePx(4), s, size.cx - gripCx, size.cy}, d->text, kText, 0);
  if (grip) {
    // Three diagonal rows of dots towards the corner.
    int dot = 2 * s, step = 4 * s;
    for (int row = 0; row < 3; ++row) {
      for (int k = 0; k <= row; ++k) {
        int x = size.cx - step * (k + 1), y = size.cy - step * (row - k + 1);
        ThemeFill(dc, RECT{x, y, x + dot, y + dot}, kBorder);
      }
    }
  }
}

// The grip's square in client coordinates, empty when it does not show.
RECT GripRect(HWND hwnd) {
  if (!ShowsGrip(hwnd)) return RECT{};
  RECT c{};
  GetClientRect(hwnd, &c);
  return RECT{c.right - ThemePx(UI_SIZEGRIP_CX), 0, c.right, c.bottom};
}

// A drag of the grip sizes the top-level window (one with a sizing frame).
void StartSizing(HWND hwnd, POINT at) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  RECT grip = GripRect(hwnd);
  if (!root || !(GetWindowLongA(root, GWL_STYLE) & WS_THICKFRAME) || !PtInRect(&grip, at)) return;
  RECT outer{};
  GetWindowRect(root, &outer);
  POINT screen{};
  GetCursorPos(&screen);
  {
    Guard g(Lock());
    StatusData* d = DataOf(hwnd);
    if (!d) return;
    d->sizing = true;
    d->from = screen;
    d->size = SIZE{outer.right - outer.left, outer.bottom - outer.top};
  }
  SetCapture(hwnd);
}

void Sizing(HWND hwnd) {
  POINT from{}, now{};
  SIZE size{};
  {
    Guard g(Lock());
    StatusData* d = DataOf(hwnd);
    if (!d || !d->sizing) return;
    from = d->from;
    size = d->size;
  }
  GetCursorPos(&now);
  SizeByUser(GetAncestor(hwnd, GA_ROOT), size.cx + now.x - from.x, size.cy + now.y - from.y);
}

LRESULT StatusProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      StartSizing(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_MOUSEMOVE:
      Sizing(hwnd);
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      {
        Guard g(Lock());
        if (StatusData* d = DataOf(hwnd)) d->sizing = false;
      }
      if (message == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
      return 0;
    }
    case WM_SETCURSOR: {
      POINT at{};
      GetCursorPos(&at);
      ScreenToClient(hwnd, &at);
      RECT grip = GripRect(hwnd);
      if (reinterpret_cast<HWND>(wParam) == hwnd && PtInRect(&grip, at)) {
        SetCursor(LoadCursorA(nullptr, IDC_SIZENWSE));
        return TRUE;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_NCCREATE: {
      {
        Guard g(Lock());
        if (Window* w = Find(hwnd)) w->control = std::make_unique<StatusData>();
      }
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName) {
        Guard g(Lock());
        if (StatusData* d = DataOf(hwnd)) d->text = cs->lpszName;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_CREATE:
    case WM_SIZE:
      // The parent passes its own WM_SIZE on: the bar keeps to the bottom edge.
      PlaceAtBottom(hwnd);
      return 0;
    case SB_SETTEXTA:
    case WM_SETTEXT: {
      // The one part there is (part 0; SB_SIMPLEID 255 shows in it too).
      if (message == SB_SETTEXTA && (wParam & 0xFF) != 0 && (wParam & 0xFF) != 255) return FALSE;
      const char* text = reinterpret_cast<const char*>(lParam);
      {
        Guard g(Lock());
        if (StatusData* d = DataOf(hwnd)) d->text = text ? text : "";
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      if (message == WM_SETTEXT) return DefWindowProcA(hwnd, message, wParam, lParam);
      return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
      Guard g(Lock());
      StatusData* d = DataOf(hwnd);
      if (!d || (wParam & 0xFF) != 0) return 0;
      if (message == SB_GETTEXTA && lParam) {
        std::memcpy(reinterpret_cast<char*>(lParam), d->text.c_str(), d->text.size() + 1);
      }
      return static_cast<LRESULT>(d->text.size());
    }
    case SB_SETPARTS:
    case SB_SIMPLE:
      return TRUE;  // one part only
    case SB_GETPARTS:
      return 1;
    case SB_GETRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out || wParam != 0) return FALSE;
      GetClientRect(hwnd, out);
      if (ShowsGrip(hwnd)) out->right -= ThemePx(UI_SIZEGRIP_CX);
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterStatusBarClass() { RegisterControlClass(STATUSCLASSNAMEA, &StatusProc); }

}  // namespace ui
