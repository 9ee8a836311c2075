// The scroll bar control (class "ScrollBar"), and the scroll bar calls that serve it and
// the bars of any window.
#include <algorithm>

#include "platform/ui/controlparts.h"
#include "platform/ui/controls.h"

using namespace ui;

namespace stdctl {

namespace {

// Draws scroll bars, turns mouse and key input into WM_VSCROLL or WM_HSCROLL for the parent, and
// keeps the state behind the scroll calls. PartsOf gives the geometry for painting, hit tests and
// drags alike, so what is seen and what is hit agree. ScrollOf picks the state: two bars live in
// the window, the control's own in this struct. Input does not change `pos`; the parent has to set
// it when told. Changes are made under Lock(), and the parent is told after it is released, as its
// handler may call back in.
struct ScrollData : ControlData {
  ScrollState bar;
  bool dragging = false;  // the thumb follows the mouse
  int grab = 0;           // where along the thumb it was taken
};

void SendScroll(HWND hwnd, bool vertical, WORD code, WORD pos) {
  HWND parent = GetParent(hwnd);
  if (parent) {
    SendMessageA(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(hwnd));
  }
}

// Where the parts of a bar lie along it, as they are painted and as the mouse finds them:
// an arrow at each end as long as the bar is thick, and the thumb within the track between.
struct BarParts {
  int arrow = 0;       // the length of each arrow
  int track = 0;       // the length between the arrows (0: no room for a thumb)
  int thumbStart = 0;  // from the end of the first arrow
  int thumb = 0;
  int range = 1;  // the positions after the first (the thumb's travel in positions)
};

// Length 200, thickness 16, positions 0 to 99, page 10 and pos 45 give a track of 168, a thumb of
// 168 * 10 / 100 = 16, a range of 100 - 10 = 90 and a thumbStart of 152 * 45 / 90 = 76.
BarParts PartsOf(int length, int thick, const ScrollState& s) {
  BarParts p;
  p.arrow = thick;
  const int span = s.max - s.min + 1;
  p.track = length - 2 * thick;
  // The span is a divisor below, so an empty one must leave here; callers take track 0 as no
  // thumb.
  if (p.track <= 0 || span <= 0) {
    p.track = 0;
    return p;
  }
  // A thumb sized by its page never gets shorter than half the thickness, however long the range;
  // without a page it is as long as the bar is thick.
  p.thumb = s.page > 0 ? std::max(thick / 2, p.track * s.page / span) : thick;
  p.thumb = std::min(p.thumb, p.track);
  // The thumb meets the end of the track at max - page + 1, not at max. A page that covers the
  // whole span would give 0 or less, hence the floor of 1 for the division below.
  p.range = std::max(1, span - std::max(s.page, 1));
  p.thumbStart = (p.track - p.thumb) * (s.pos - s.min) / p.range;
  return p;
}

void PaintBar(HDC dc, RECT c, bool vertical, const ScrollState& s) {
  ThemeFill(dc, c, 0xE4E4E4);
  int len = vertical ? c.bottom - c.top : c.right - c.left;
  int thick = vertical ? c.right - c.left : c.bottom - c.top;
  const BarParts p = PartsOf(len, thick, s);
  if (p.track <= 0) return;
  RECT a = vertical ? RECT{c.left, c.top, c.right, c.top + thick} : RECT{c.left, c.top, c.left + thick, c.bottom};
  RECT b =
      vertical ? RECT{c.left, c.bottom - thick, c.right, c.bottom} : RECT{c.right - thick, c.top, c.right, c.bottom};
  PaintArrow(dc, a, vertical ? 0 : 2, kText);
  PaintArrow(dc, b, vertical ? 1 : 3, kText);
  const int from = thick + p.thumbStart, to = from + p.thumb;
  RECT t = vertical ? RECT{c.left + 2, c.top + from, c.right - 2, c.top + to}
                    : RECT{c.left + from, c.top + 2, c.left + to, c.bottom - 2};
  ThemeFill(dc, t, 0xA8A8A8);
}

// The bar's length and thickness, the mouse's place along it, its parts and its state.
struct BarAt {
  int at = 0;
  BarParts parts;
  ScrollState state;
  bool dragging = false;
  int grab = 0;
};

// Copies what a mouse message needs, so that the caller can send messages without the lock.
BarAt Measure(HWND hwnd, bool vertical, LPARAM lParam) {
  BarAt m;
  SIZE c = ClientOf(hwnd);
  m.at = vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
  Guard g(Lock());
  if (ScrollState* st = ScrollOf(hwnd, SB_CTL)) m.state = *st;
  if (auto* d = DataOf<ScrollData>(hwnd)) {
    m.dragging = d->dragging;
    m.grab = d->grab;
  }
  const int length = static_cast<int>(vertical ? c.cy : c.cx), thick = static_cast<int>(vertical ? c.cx : c.cy);
  m.parts = PartsOf(length, thick, m.state);
  return m;
}

void SetDragging(HWND hwnd, bool dragging, int grab) {
  Guard g(Lock());
  if (auto* d = DataOf<ScrollData>(hwnd)) {
    d->dragging = dragging;
    d->grab = grab;
  }
}

// The position of a thumb dragged so that it starts at `start` along the track.
int DraggedPos(const BarAt& m, int start) {
  const int travel = m.parts.track - m.parts.thumb;
  if (travel <= 0) return m.state.min;
  start = std::clamp(start, 0, travel);
  return m.state.min + (start * m.parts.range + travel / 2) / travel;
}

}  // namespace

void PaintBarIn(HDC dc, RECT r, const ScrollState& s) { PaintBar(dc, r, true, s); }

// With the bar worked out at PartsOf the thumb covers 92 to 107: 91 pages up, 108 to 183 page
// down, and 184 onwards is the second arrow. `grab` may be null and is written only for
// SB_THUMBTRACK.
int BarPress(int length, int thick, const ScrollState& s, int at, int* grab) {
  const BarParts p = PartsOf(length, thick, s);
  const int thumbFrom = p.arrow + p.thumbStart;
  if (at < p.arrow) return SB_LINEUP;
  if (at >= 2 * p.arrow + std::max(p.track, 0) - p.arrow) return SB_LINEDOWN;
  if (p.track <= 0) return SB_ENDSCROLL;
  if (at < thumbFrom) return SB_PAGEUP;
  if (at >= thumbFrom + p.thumb) return SB_PAGEDOWN;
  if (grab) *grab = at - thumbFrom;
  return SB_THUMBTRACK;
}

// Takes the grab reported by BarPress off the mouse's place again, so a thumb pressed at 97 (grab
// 5) and not moved starts at 76 and keeps its position 45.
int BarDraggedPos(int length, int thick, const ScrollState& s, int at, int grab) {
  BarAt m;
  m.parts = PartsOf(length, thick, s);
  m.state = s;
  return DraggedPos(m, at - m.parts.arrow - grab);
}

LRESULT ScrollProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool vertical = (StyleOf(hwnd) & SBS_VERT) != 0;
  switch (message) {
    case WM_NCCREATE:
      Attach<ScrollData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case SBM_SETSCROLLINFO:
      return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO:
      return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    case SBM_SETPOS:
      return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
      return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
      SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam), FALSE);
      return GetScrollPos(hwnd, SB_CTL);
    case WM_KEYDOWN: {
      WORD code;
      switch (static_cast<int>(wParam)) {
        case VK_UP:
        case VK_LEFT:
          code = SB_LINEUP;
          break;
        case VK_DOWN:
        case VK_RIGHT:
          code = SB_LINEDOWN;
          break;
        case VK_PRIOR:
          code = SB_PAGEUP;
          break;
        case VK_NEXT:
          code = SB_PAGEDOWN;
          break;
        case VK_HOME:
          code = SB_TOP;
          break;
        case VK_END:
          code = SB_BOTTOM;
          break;
        default:
          return 0;
      }
      SendScroll(hwnd, vertical, code, 0);
      SendScroll(hwnd, vertical, SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A second click soon after the first is one more click on the bar.
      const BarAt m = Measure(hwnd, vertical, lParam);
      int grab = 0;
      // Measure returns no length, so it is put together again from the parts; an arrow is as long
      // as the bar is thick.
      const auto code = static_cast<WORD>(
          BarPress(2 * m.parts.arrow + std::max(m.parts.track, 0), m.parts.arrow, m.state, m.at, &grab));
      if (code == SB_ENDSCROLL) return 0;
      if (code == SB_THUMBTRACK) {
        // The thumb is taken: it follows the mouse until the button is let go.
        SetDragging(hwnd, true, grab);
        SetCapture(hwnd);
        return 0;
      }
      SendScroll(hwnd, vertical, code, 0);
      SendScroll(hwnd, vertical, SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      const BarAt m = Measure(hwnd, vertical, lParam);
      if (!m.dragging) return 0;
      const int pos = DraggedPos(m, m.at - m.parts.arrow - m.grab);
      {
        // The message to the parent carries only the low 16 bits of the position. The full value
        // is stored first, so the parent can read it with SIF_TRACKPOS while it handles the
        // message.
        Guard g(Lock());
        if (ScrollState* st = ScrollOf(hwnd, SB_CTL)) st->track = pos;
      }
      if (message == WM_MOUSEMOVE) {
        SendScroll(hwnd, vertical, SB_THUMBTRACK, static_cast<WORD>(pos));
        return 0;
      }
      // ReleaseCapture brings WM_CAPTURECHANGED, which clears the drag once more without harm;
      // `pos` was already worked out from the copy in `m`.
      SetDragging(hwnd, false, 0);
      if (GetCapture() == hwnd) ReleaseCapture();
      SendScroll(hwnd, vertical, SB_THUMBPOSITION, static_cast<WORD>(pos));
      SendScroll(hwnd, vertical, SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_CAPTURECHANGED:
      SetDragging(hwnd, false, 0);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void PaintScrollBar(HWND hwnd, HDC dc, const Window& w, RECT c, bool /*focused*/, bool /*enabled*/) {
  if (ScrollState* s = ScrollOf(hwnd, SB_CTL)) PaintBar(dc, c, (w.style & SBS_VERT) != 0, *s);
}

}  // namespace stdctl

namespace ui {

// The result points into the window or its control data, so it must not outlive them; the calls
// below hold Lock() while they use it. SB_CTL gives null for a window that is not a scroll bar
// control.
ScrollState* ScrollOf(HWND hwnd, int bar) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (bar == SB_HORZ) return &w->hbar;
  if (bar == SB_VERT) return &w->vbar;
  if (bar == SB_CTL) {
    auto* d = dynamic_cast<stdctl::ScrollData*>(w->control.get());
    return d ? &d->bar : nullptr;
  }
  return nullptr;
}

}  // namespace ui

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  int pos;
  {
    Guard g(Lock());
    ScrollState* s = ScrollOf(hwnd, bar);
    if (!s || !info) return 0;
    if (info->fMask & SIF_RANGE) {
      s->min = info->nMin;
      s->max = info->nMax;
    }
    // A page above the largest int would turn negative in the signed field.
    if (info->fMask & SIF_PAGE) s->page = static_cast<int>(std::min<UINT>(info->nPage, 0x7FFFFFFF));
    if (info->fMask & SIF_POS) s->pos = info->nPos;
    // Clamp runs once all given fields are in, so it sees the new range, page and position
    // together. Any dragged position is then dropped, and the caller gets `pos` as it stands after
    // clamping.
    s->Clamp();
    s->track = s->pos;
    pos = s->pos;
  }
  if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  Guard g(Lock());
  ScrollState* s = ScrollOf(hwnd, bar);
  if (!s || !info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(s->page);
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->track;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  int old;
  {
    Guard g(Lock());
    ScrollState* s = ScrollOf(hwnd, bar);
    if (!s) return 0;
    old = s->pos;
  }
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &info, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  Guard g(Lock());
  ScrollState* s = ScrollOf(hwnd, bar);
  return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  {
    // SetScrollInfo answers 0 for a missing bar and for position 0 alike, so the bar is looked up
    // here to tell failure apart.
    Guard g(Lock());
    if (!ScrollOf(hwnd, bar)) return FALSE;
  }
  SetScrollInfo(hwnd, bar, &info, redraw);
  return TRUE;
}
