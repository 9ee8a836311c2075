// The trackbar (msctls_trackbar32): a thumb that slides over a range.
#include <algorithm>
#include <utility>

#include "platform/ui/controlparts.h"
#include "platform/ui/controls.h"

using namespace ui;

namespace stdctl {

namespace {

struct TrackData : ControlData {
  int min = 0;
  int max = 100;
  int pos = 0;
  int line = 1;
  int page = 20;
  bool dragging = false;  // the thumb follows the mouse
  int grab = 0;           // where along the thumb it was taken
};

// The thumb's length and its travel along the control, as it is painted and as the mouse
// finds it.
struct ThumbPlace {
  int start = 0;   // from the control's start along its length
  int length = 0;  // along the control
  int travel = 0;  // the positions' span in pixels
};

ThumbPlace ThumbOf(const TrackData& d, int controlLength) {
  ThumbPlace t;
  t.length = 10 * std::max(1, UiGetScale() / 100);
  t.travel = std::max(0, controlLength - t.length);
  if (d.max > d.min) t.start = static_cast<int>(static_cast<long long>(t.travel) * (d.pos - d.min) / (d.max - d.min));
  return t;
}

// The position whose thumb starts at `start` pixels along the control.
int PosAt(const TrackData& d, const ThumbPlace& t, int start) {
  if (t.travel <= 0 || d.max <= d.min) return d.min;
  start = std::clamp(start, 0, t.travel);
  return d.min + static_cast<int>((static_cast<long long>(start) * (d.max - d.min) + t.travel / 2) / t.travel);
}

// The control's length and the mouse's place along it.
std::pair<int, int> AlongOf(HWND hwnd, LPARAM lParam) {
  SIZE c = ClientOf(hwnd);
  bool vertical = (StyleOf(hwnd) & TBS_VERT) != 0;
  return {static_cast<int>(vertical ? c.cy : c.cx), vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)};
}

void TrackNotify(HWND hwnd, WORD code, int pos) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  UINT scroll = (StyleOf(hwnd) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  WORD high = code == TB_THUMBPOSITION || code == TB_THUMBTRACK ? static_cast<WORD>(pos) : 0;
  SendMessageA(parent, scroll, MAKEWPARAM(code, high), reinterpret_cast<LPARAM>(hwnd));
}

// A move of the user; notifies when the position changed.
void TrackMove(HWND hwnd, WORD code, int to) {
  bool changed;
  int pos;
  {
    Guard g(Lock());
    auto* d = DataOf<TrackData>(hwnd);
    if (!d) return;
    pos = std::clamp(to, d->min, std::max(d->min, d->max));
    changed = pos != d->pos;
    d->pos = pos;
  }
  if (!changed) return;
  InvalidateRect(hwnd, nullptr, FALSE);
  TrackNotify(hwnd, code, pos);
}

// TBM_SETPOS, the range, the page and the line: the position kept within the range; a
// repaint when wParam asks for one.
LRESULT TrackSetMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  {
    Guard g(Lock());
    auto* d = DataOf<TrackData>(hwnd);
    if (!d) return 0;
    auto value = static_cast<int>(static_cast<LONG>(lParam));
    switch (message) {
      case TBM_SETPOS:
        d->pos = value;
        break;
      case TBM_SETRANGE:
        d->min = LOWORD(static_cast<DWORD_PTR>(lParam));
        d->max = HIWORD(static_cast<DWORD_PTR>(lParam));
        break;
      case TBM_SETRANGEMIN:
        d->min = value;
        break;
      case TBM_SETRANGEMAX:
        d->max = value;
        break;
      case TBM_SETPAGESIZE:
        result = d->page;
        d->page = value;
        break;
      default:
        result = d->line;
        d->line = value;
        break;
    }
    d->pos = std::clamp(d->pos, d->min, std::max(d->min, d->max));
  }
  if (message != TBM_SETPAGESIZE && message != TBM_SETLINESIZE && wParam) InvalidateRect(hwnd, nullptr, FALSE);
  return result;
}

// WM_KEYDOWN: the arrows move by a line, the pages by a page, Home and End to the ends.
LRESULT TrackKey(HWND hwnd, WPARAM wParam) {
  TrackData d;
  {
    Guard g(Lock());
    auto* data = DataOf<TrackData>(hwnd);
    if (!data) return 0;
    d = *data;
  }
  switch (static_cast<int>(wParam)) {
    case VK_RIGHT:
    case VK_DOWN:
      TrackMove(hwnd, TB_LINEDOWN, d.pos + d.line);
      break;
    case VK_LEFT:
    case VK_UP:
      TrackMove(hwnd, TB_LINEUP, d.pos - d.line);
      break;
    case VK_NEXT:
      TrackMove(hwnd, TB_PAGEDOWN, d.pos + d.page);
      break;
    case VK_PRIOR:
      TrackMove(hwnd, TB_PAGEUP, d.pos - d.page);
      break;
    case VK_HOME:
      TrackMove(hwnd, TB_TOP, d.min);
      break;
    case VK_END:
      TrackMove(hwnd, TB_BOTTOM, d.max);
      break;
    default:
      break;
  }
  return 0;
}

// WM_LBUTTONDOWN: a press on the thumb takes it (it follows the mouse until the button
// is let go); a press beside it moves it by a page towards the press.
LRESULT TrackPress(HWND hwnd, LPARAM lParam) {
  SetFocus(hwnd);
  const auto [length, at] = AlongOf(hwnd, lParam);
  TrackData d;
  {
    Guard g(Lock());
    auto* data = DataOf<TrackData>(hwnd);
    if (!data) return 0;
    const ThumbPlace t = ThumbOf(*data, length);
    if (at >= t.start && at < t.start + t.length) {
      data->dragging = true;
      data->grab = at - t.start;
    }
    d = *data;
  }
  if (d.dragging) {
    SetCapture(hwnd);
    return 0;
  }
  if (at < ThumbOf(d, length).start) {
    TrackMove(hwnd, TB_PAGEUP, d.pos - d.page);
  } else {
    TrackMove(hwnd, TB_PAGEDOWN, d.pos + d.page);
  }
  TrackNotify(hwnd, TB_ENDTRACK, 0);
  return 0;
}

// WM_MOUSEMOVE and WM_LBUTTONUP while the thumb is taken: it follows the mouse
// (TB_THUMBTRACK), and where it is let go ends the drag (TB_THUMBPOSITION, TB_ENDTRACK).
LRESULT TrackDrag(HWND hwnd, UINT message, LPARAM lParam) {
  const auto [length, at] = AlongOf(hwnd, lParam);
  int pos;
  bool changed;
  {
    Guard g(Lock());
    auto* d = DataOf<TrackData>(hwnd);
    if (!d || !d->dragging) return 0;
    pos = PosAt(*d, ThumbOf(*d, length), at - d->grab);
    changed = pos != d->pos;
    d->pos = pos;
    if (message == WM_LBUTTONUP) d->dragging = false;
  }
  if (changed) InvalidateRect(hwnd, nullptr, FALSE);
  if (message == WM_MOUSEMOVE) {
    if (changed) TrackNotify(hwnd, TB_THUMBTRACK, pos);
    return 0;
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  TrackNotify(hwnd, TB_THUMBPOSITION, pos);
  TrackNotify(hwnd, TB_ENDTRACK, 0);
  return 0;
}

}  // namespace

LRESULT TrackProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      Attach<TrackData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case TBM_GETPOS:
    case TBM_GETRANGEMIN:
    case TBM_GETRANGEMAX:
    case TBM_GETPAGESIZE:
    case TBM_GETLINESIZE: {
      Guard g(Lock());
      auto* d = DataOf<TrackData>(hwnd);
      if (!d) return 0;
      if (message == TBM_GETPOS) return d->pos;
      if (message == TBM_GETRANGEMIN) return d->min;
      if (message == TBM_GETRANGEMAX) return d->max;
      return message == TBM_GETPAGESIZE ? d->page : d->line;
    }
    case TBM_SETPOS:
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
    case TBM_SETPAGESIZE:
    case TBM_SETLINESIZE:
      return TrackSetMessage(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
      return TrackKey(hwnd, wParam);
    case WM_KEYUP:
      switch (static_cast<int>(wParam)) {
        case VK_RIGHT:
        case VK_DOWN:
        case VK_LEFT:
        case VK_UP:
        case VK_NEXT:
        case VK_PRIOR:
        case VK_HOME:
        case VK_END:
          TrackNotify(hwnd, TB_ENDTRACK, 0);
          break;
        default:
          break;
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // a quick second click on the track pages once more
      return TrackPress(hwnd, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return TrackDrag(hwnd, message, lParam);
    case WM_CAPTURECHANGED: {
      Guard g(Lock());
      if (auto* d = DataOf<TrackData>(hwnd)) d->dragging = false;
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void PaintTrackbar(HWND hwnd, HDC dc, const Window& w, RECT c, bool focused, bool enabled) {
  auto* d = DataOf<TrackData>(hwnd);
  bool vert = (w.style & TBS_VERT) != 0;
  ThemeFill(dc, c, kFace);
  int s = std::max(1, UiGetScale() / 100);
  int thumb = 10 * s;  // as ThumbOf measures it
  if (vert) {
    int x = c.right / 2;
    ThemeFill(dc, RECT{x - 2 * s, thumb / 2, x + 2 * s, c.bottom - thumb / 2}, kBorder);
  } else {
    int y = c.bottom / 2;
    ThemeFill(dc, RECT{thumb / 2, y - 2 * s, c.right - thumb / 2, y + 2 * s}, kBorder);
  }
  if (d && d->max > d->min) {
    int p = ThumbOf(*d, vert ? c.bottom : c.right).start;
    RECT t = vert ? RECT{2, p, c.right - 2, p + thumb} : RECT{p, 2, p + thumb, c.bottom - 2};
    ThemeFill(dc, t, enabled ? kAccent : kGrayText);
  }
  if (focused) ThemeFocus(dc, c);
}

}  // namespace stdctl
