// Pens and lines.
#include "platform/gfx/gdipen.h"

#include <cstdlib>

#include "platform/gfx/gditext.h"

namespace gdi_detail {
// The stock pen is made on the first call and kept; the select and release code compares against
// this pointer so that its select count is never touched.
HPEN StockPen() {
  static HPEN stock = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  return stock;
}
}  // namespace gdi_detail

namespace {

HPEN CurrentPen(HDC hdc) { return hdc->hPen ? hdc->hPen : gdi_detail::StockPen(); }

// Visits the pixels of the line from (x0, y0) to (x1, y1), the end included when asked,
// with each pixel's place along the line (0 first).
template <class Visit>
void WalkLine(int x0, int y0, int x1, int y1, bool withEnd, Visit visit) {
  // An integer error term decides when each axis steps. From (0, 0) to (4, 2) dx is 4, dy 2 and
  // err starts at 2; the visits are (0, 0), (1, 0), (2, 1), (3, 1), and (4, 2) when the end is
  // asked for.
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  const int steps = dx > dy ? dx : dy;
  int err = (dx > dy ? dx : -dy) / 2;
  int x = x0, y = y0;
  for (int i = 0; i < steps + (withEnd ? 1 : 0); ++i) {
    visit(x, y, i);
    // Both tests need the error from before this step: the first one changes err, and a diagonal
    // move takes both branches.
    const int e = err;
    if (e > -dx) {
      err -= dy;
      x += sx;
    }
    if (e < dy) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
  if ((style != PS_SOLID && style != PS_DOT) || width < 0) return nullptr;
  auto* pen = new HPEN__();
  // Wider than one pixel a pen is solid, whatever style was asked for.
  pen->nStyle = width > 1 ? PS_SOLID : style;
  pen->nWidth = width < 1 ? 1 : width;
  pen->crColor = color & 0xFFFFFF;
  return pen;
}

HGDIOBJ GdiSelectPen(HDC hdc, HGDIOBJ pen) {
  if (!hdc || !pen || pen->nKind != GdiKind::Pen) return nullptr;
  HPEN old = CurrentPen(hdc);
  // The counts move together, so selecting the pen already selected leaves its count as it was.
  if (old != gdi_detail::StockPen()) --old->nSelectCount;
  auto* p = static_cast<HPEN>(pen);
  if (p != gdi_detail::StockPen()) ++p->nSelectCount;
  hdc->hPen = p;
  return old;
}

void GdiReleasePen(HDC hdc) {
  if (!hdc || !hdc->hPen) return;
  if (hdc->hPen != gdi_detail::StockPen()) --hdc->hPen->nSelectCount;
  hdc->hPen = nullptr;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  if (!hdc) return FALSE;
  if (previous) *previous = hdc->ptCurrent;
  hdc->ptCurrent = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  if (!hdc) return FALSE;
  const POINT from = hdc->ptCurrent;
  // The position moves before the test for pixels, so a context without any still tracks it and
  // succeeds.
  hdc->ptCurrent = POINT{x, y};
  const GdiPixelTarget& t = hdc->target;
  if (!t.pBits) return TRUE;
  const HPEN pen = CurrentPen(hdc);
  const DWORD ink = GdiRawColour(t, pen->crColor);
  const bool opaqueGaps = GdiBkMode(hdc) == OPAQUE;
  const DWORD gap = GdiRawColour(t, GdiBkColor(hdc));
  // Clips pixel by pixel, since GdiPutRaw checks no bounds.
  auto put = [&t](int px, int py, DWORD raw) {
    if (px >= 0 && py >= 0 && px < t.nWidth && py < t.nHeight) GdiPutRaw(t, px, py, raw);
  };
  const int x0 = from.x + t.nOriginX, y0 = from.y + t.nOriginY;
  const int x1 = x + t.nOriginX, y1 = y + t.nOriginY;
  if (pen->nWidth > 1) {
    // Width 3 gives lo = -1 and offsets -1 to 1.
    const int w = pen->nWidth, lo = -(w / 2);
    WalkLine(x0, y0, x1, y1, true, [&](int px, int py, int) {
      for (int j = lo; j < lo + w; ++j)
        for (int i = lo; i < lo + w; ++i) put(px + i, py + j, ink);
    });
    return TRUE;
  }
  const bool dotted = pen->nStyle == PS_DOT;
  WalkLine(x0, y0, x1, y1, false, [&](int px, int py, int at) {
    // Places 0 to 2 are drawn, 3 to 5 are gap, 6 to 8 drawn again.
    if (!dotted || (at / kDotRun) % 2 == 0) {
      put(px, py, ink);
    } else if (opaqueGaps) {
      put(px, py, gap);
    }
  });
  return TRUE;
}
