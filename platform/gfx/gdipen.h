// GDI pens and lines on device contexts: CreatePen, pens in SelectObject, MoveToEx and
// LineTo, drawn straight into the context's pixel target.
//
// A pen one pixel wide (width 0 or 1) draws the line's pixels from its start up to, not
// including, its end. A dotted one (PS_DOT) draws runs of kDotRun pixels and leaves runs
// of as many between them; the gaps take the background colour where the background mode
// is OPAQUE and stay untouched where it is TRANSPARENT; each LineTo starts with a run. A
// wider pen is solid whatever its style (as CreatePen makes it) and covers a square of its
// width at every pixel of the line, the end included: a width-2 line from (x0, y) to
// (x1, y) fills columns x0 - 1 .. x1 of rows y - 1 and y.
#pragma once

#include "platform/gfx/dib.h"

constexpr int PS_SOLID = 0;
constexpr int PS_DOT = 2;
// The length of a dotted pen's runs (drawn and left out), in pixels.
constexpr int kDotRun = 3;

struct HPEN__ : HGDIOBJ__ {
  HPEN__() : HGDIOBJ__(GdiKind::Pen) {}
  int nStyle = PS_SOLID;
  int nWidth = 1;
  COLORREF crColor = 0;
};

// A pen of the style (PS_SOLID or PS_DOT), width and colour; null for another style or a
// negative width. A dotted pen wider than one pixel is made solid.
HPEN CreatePen(int style, int width, COLORREF color);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
// Draws from the current position to (x, y), which becomes the current position.
BOOL LineTo(HDC hdc, int x, int y);

// Used by SelectObject for pens: selects the pen and returns the one it replaced (the
// stock black pen at first).
HGDIOBJ GdiSelectPen(HDC hdc, HGDIOBJ pen);
// Used by the device context releases: lets go of the selected pen.
void GdiReleasePen(HDC hdc);

namespace gdi_detail {
HPEN StockPen();
}
