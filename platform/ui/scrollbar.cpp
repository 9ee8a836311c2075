// The scroll bar control (class "ScrollBar"), and the scroll bar calls that serve it and
// the bars of any window.
#include <algorithm>

#include "platform/ui/controlparts.h"
#include "platform/ui/controls.h"

using namespace ui;

namespace stdctl {

namespace {

struct ScrollData : ControlData {
  ScrollState bar;
};

void SendScroll(HWND hwnd, bool vertical, WORD code, WORD pos) {
  HWND parent = GetParent(hwnd);
  if (parent) {
    SendMessageA(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(hwnd));
  }
}

void PaintBar(HDC dc, RECT c, bool vertical, const ScrollState& s) {
  ThemeFill(dc, c, 0xE4E4E4);
  int len = vertical ? c.bottom - c.top : c.right - c.left;
  int thick = vertical ? c.right - c.left : c.bottom - c.top;
  int span = s.max - s.min + 1;
  int track = len - 2 * thick;
  if (track <= 0 || span <= 0) return;
  int thumb = s.page > 0 ? std::max(thick / 2, track * s.page / span) : thick;
  int range = std::max(1, span - std::max(s.page, 1));
  int pos = (track - thumb) * (s.pos - s.min) / range;
  RECT a = vertical ? RECT{c.left, c.top, c.right, c.top + thick} : RECT{c.left, c.top, c.left + thick, c.bottom};
  RECT b =
      vertical ? RECT{c.left, c.bottom - thick, c.right, c.bottom} : RECT{c.right - thick, c.top, c.right, c.bottom};
  PaintArrow(dc, a, vertical ? 0 : 2, kText);
  PaintArrow(dc, b, vertical ? 1 : 3, kText);
  RECT t = vertical ? RECT{c.left + 2, c.top + thick + pos, c.right - 2, c.top + thick + pos + thumb}
                    : RECT{c.left + thick + pos, c.top + 2, c.left + thick + pos + thumb, c.bottom - 2};
  ThemeFill(dc, t, 0xA8A8A8);
}

}  // namespace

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
    case WM_LBUTTONDOWN: {
      SIZE c = ClientOf(hwnd);
      int at = vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
      int length = static_cast<int>(vertical ? c.cy : c.cx);
      int arrow = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
      ScrollState s;
      {
        Guard g(Lock());
        if (ScrollState* st = ScrollOf(hwnd, SB_CTL)) s = *st;
      }
      WORD code;
      if (at < arrow) {
        code = SB_LINEUP;
      } else if (at >= length - arrow) {
        code = SB_LINEDOWN;
      } else {
        int span = std::max(1, s.max - s.min + 1);
        int track = std::max(1, length - 2 * arrow);
        int thumb = arrow + static_cast<int>(static_cast<long long>(s.pos - s.min) * track / span);
        code = at < thumb ? SB_PAGEUP : SB_PAGEDOWN;
      }
      SendScroll(hwnd, vertical, code, 0);
      SendScroll(hwnd, vertical, SB_ENDSCROLL, 0);
      return 0;
    }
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
    if (info->fMask & SIF_PAGE) s->page = static_cast<int>(std::min<UINT>(info->nPage, 0x7FFFFFFF));
    if (info->fMask & SIF_POS) s->pos = info->nPos;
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
    Guard g(Lock());
    if (!ScrollOf(hwnd, bar)) return FALSE;
  }
  SetScrollInfo(hwnd, bar, &info, redraw);
  return TRUE;
}
