/*
 * Turns a dialog control into a drawing surface: callers draw into an off-screen 32-bit bitmap,
 * and the control's window shows it. Attach subclasses the window, records the canvas in a window
 * property and creates the bitmap; from then on WndProc finds the canvas through that property,
 * answers painting from the bitmap and hands other messages to the control's former procedure.
 * Unsubclassing happens on whichever comes first: a new Attach, the window's destruction or the
 * canvas's. The free functions place the canvas in its window, set up scroll bars counted in cells
 * and copy pixels enlarged by a whole factor.
 */
#include "controls/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/ui/winuser.h"

namespace {
// WndProc receives only a window handle; the property under this name leads it back to the canvas.
constexpr char kCanvasProp[] = "qm.canvas";
}  // namespace

cCtrlCanvas::~cCtrlCanvas() {
  Unsubclass();
  ReleaseWindowDC();
}

// Acts only while the property still names this canvas, so a window that is gone or bound to
// another canvas is left alone. Calling it twice is harmless, since m_lpPrevProc is null
// afterwards.
void cCtrlCanvas::Unsubclass() {
  // A control that outlives its canvas gets its own procedure back.
  if (m_lpPrevProc && m_hWnd && IsWindow(m_hWnd) && GetPropA(m_hWnd, kCanvasProp) == this) {
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_lpPrevProc));
    RemovePropA(m_hWnd, kCanvasProp);
  }
  m_lpPrevProc = nullptr;
}

LRESULT cCtrlCanvas::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<cCtrlCanvas*>(GetPropA(hwnd, kCanvasProp));
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  // Kept in a local because the WM_DESTROY branch clears the member, yet the message must still
  // reach the former procedure below.
  WNDPROC previous = self->m_lpPrevProc;
  if (message == WM_DESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropA(hwnd, kCanvasProp);
    self->m_lpPrevProc = nullptr;
  } else if (message == WM_PAINT && self->m_Back.hDC) {
    // Runs before the copy, so whatever it draws into the back bitmap shows in this same paint.
    if (self->m_fnBeforePaint) self->m_fnBeforePaint();
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc && self->m_nZoom > 1) {
      CopyZoomedPixels(dc, self->m_Back.hDC, RECT{0, 0, self->m_nWidth, self->m_nHeight}, self->m_nZoom);
    } else if (dc) {
      BitBlt(dc, 0, 0, self->m_nWidth, self->m_nHeight, self->m_Back.hDC, 0, 0, SRCCOPY);
    }
    EndPaint(hwnd, &ps);
    return 0;
  } else if (message == WM_ERASEBKGND && self->m_Back.hDC) {
    // Reports the background as erased: the paint covers it with the bitmap, and erasing first
    // would flicker.
    return 1;
  }
  return CallWindowProcA(previous, hwnd, message, wParam, lParam);
}

// Can be called again to bind another control. Unsubclass must run before the base Attach, while
// m_hWnd still names the old window; ReleaseWindowDC may follow it because m_hDCWnd remembers
// which window the DC came from.
void cCtrlCanvas::Attach(cDlg* owner, const CANVASBIND* bind) {
  Unsubclass();
  cCtrl::Attach(owner, static_cast<WORD>(bind->nId));
  ReleaseWindowDC();
  if (m_hWnd) {
    m_Window.hDC = GetDC(m_hWnd);
    m_hDCWnd = m_Window.hDC ? m_hWnd : nullptr;
    SetPropA(m_hWnd, kCanvasProp, reinterpret_cast<HANDLE>(this));
    m_lpPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&cCtrlCanvas::WndProc)));
  }
  RECT draw{0, 0, 0, 0};
  // A size in the binding counts only if both parts are positive, and then the control is resized
  // to it; otherwise the bitmap takes the client area's size.
  if (bind->nWidth > 0 && bind->nHeight > 0) {
    Resize(bind->nWidth, bind->nHeight);
    draw.right = bind->nWidth;
    draw.bottom = bind->nHeight;
  } else if (m_hWnd) {
    GetClientRect(m_hWnd, &draw);
  }
  m_nWidth = draw.right - draw.left;
  m_nHeight = draw.bottom - draw.top;
  // Released before the early returns, so without a new bitmap hDC is meant to stay empty and
  // painting falls to the control's own procedure.
  m_Back.Release();
  if (m_nWidth <= 0 || m_nHeight <= 0) return;
  HBITMAP bitmap = DibCreate(m_nWidth, m_nHeight, 32);
  if (!bitmap) return;
  m_Back.hDC = CreateCompatibleDC(nullptr);
  if (!m_Back.hDC) {
    DeleteObject(bitmap);
    return;
  }
  m_Back.hBitmap = bitmap;
  m_Back.hOldBitmap = SelectObject(m_Back.hDC, bitmap);
  // The bitmap's own operations (Clear) work on the size it knows.
  m_Back.nWidth = m_nWidth;
  m_Back.nHeight = m_nHeight;
}

void cCtrlCanvas::ReleaseWindowDC() {
  if (m_Window.hDC && m_hDCWnd && IsWindow(m_hDCWnd)) ReleaseDC(m_hDCWnd, m_Window.hDC);
  m_Window.hDC = nullptr;
  m_hDCWnd = nullptr;
}

void PlaceCanvasView(cWnd& wnd, V<cCtrlCanvasItem>& canvas, HWND statusBar) {
  if (!canvas.empty() && canvas[0].m_hWnd) {
    // Set before the move and resize, so that a paint they cause already uses the new factor.
    canvas[0].m_nZoom = std::max(1, wnd.m_nDrawZoom);
    canvas[0].MoveTo(wnd.m_nDrawX, wnd.m_nDrawY);
    canvas[0].Resize(wnd.m_nDrawW, wnd.m_nDrawH);
  }
  if (statusBar) {
    MoveWindow(statusBar, 0, (wnd.m_rcClient.bottom - wnd.m_rcClient.top) - g_nStatusBarHeight, wnd.m_rcClient.right,
               g_nStatusBarHeight, TRUE);
  }
}

// A bar that is null is skipped and its position left untouched; for a bar that exists the
// position pointer must be valid.
void SetCellScrollRanges(HWND hbar, HWND vbar, int cellsW, int cellsH, int pageW, int pageH, int* posX, int* posY) {
  const struct {
    HWND bar;
    int cells;
    int page;
    int* pos;
  } axes[2] = {{hbar, cellsW, pageW, posX}, {vbar, cellsH, pageH, posY}};
  for (const auto& axis : axes) {
    if (!axis.bar) continue;
    // The range includes both ends, hence cells - 1. With 100 cells and a page of 20 it is 0 to
    // 99, and the furthest position is 80. The position is read back last because setting range
    // and page can move it.
    SetScrollRange(axis.bar, SB_CTL, 0, std::max(0, axis.cells - 1), FALSE);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, static_cast<UINT>(std::max(0, axis.page)), 0, 0};
    SetScrollInfo(axis.bar, SB_CTL, &info, TRUE);
    *axis.pos = GetScrollPos(axis.bar, SB_CTL);
  }
}

// Whole factors only: 150 % gives 1, 200 % and 250 % give 2, and anything below 100 % is raised to
// 1.
int MapViewZoom() { return std::max(1, UiGetScale() / 100); }

// r is in the source's coordinates; the copy lands at r times zoom in the target.
void CopyZoomedPixels(HDC to, HDC from, RECT r, int zoom) {
  if (!to || !from || r.right <= r.left || r.bottom <= r.top) return;
  if (zoom <= 1) {
    BitBlt(to, r.left, r.top, r.right - r.left, r.bottom - r.top, from, r.left, r.top, SRCCOPY);
    return;
  }
  const GdiPixelTarget& t = to->target;
  const GdiPixelTarget& f = from->target;
  if (t.nBitCount != 32 || !t.pBits || f.nBitCount != 32 || !f.pBits) {
    StretchBlt(to, r.left * zoom, r.top * zoom, (r.right - r.left) * zoom, (r.bottom - r.top) * zoom, from, r.left,
               r.top, r.right - r.left, r.bottom - r.top, SRCCOPY);
    return;
  }
  // The source's dots that it has, then the squares of them that the target has.
  r.left = std::max<LONG>({r.left, -f.nOriginX, 0});
  r.top = std::max<LONG>({r.top, -f.nOriginY, 0});
  r.right = std::min<LONG>(r.right, f.nWidth - f.nOriginX);
  r.bottom = std::min<LONG>(r.bottom, f.nHeight - f.nOriginY);
  const int left = std::max<int>(r.left * zoom, -t.nOriginX), top = std::max<int>(r.top * zoom, -t.nOriginY);
  const int right = std::min<int>(r.right * zoom, t.nWidth - t.nOriginX);
  const int bottom = std::min<int>(r.bottom * zoom, t.nHeight - t.nOriginY);
  if (right <= left || bottom <= top) return;
  auto row = [](const GdiPixelTarget& g, int x, int y) {
    return g.pBits + static_cast<std::ptrdiff_t>(g.nPitch) * (y + g.nOriginY) +
           static_cast<std::ptrdiff_t>(x + g.nOriginX) * 4;
  };
  const auto bytes = static_cast<size_t>(right - left) * 4;
  for (int y = top; y < bottom; ++y) {
    BYTE* d = row(t, left, y);
    // The rows of one source row after its first are copies of it.
    if (y > top && y % zoom != 0) {
      std::memcpy(d, row(t, left, y - 1), bytes);
      continue;
    }
    const BYTE* s = row(f, 0, y / zoom);
    int x = left;
    if (zoom == 2) {
      // Two dots at a time from each source dot (the usual 200 %).
      if (x % 2 != 0 && x < right) {
        std::uint32_t v = 0;
        std::memcpy(&v, s + static_cast<size_t>(x / 2) * 4, 4);
        v |= 0xFF000000u;
        std::memcpy(d, &v, 4);
        ++x;
      }
      for (; x + 2 <= right; x += 2) {
        std::uint32_t v = 0;
        std::memcpy(&v, s + static_cast<size_t>(x / 2) * 4, 4);
        const std::uint64_t pair = (static_cast<std::uint64_t>(v) << 32 | v) | 0xFF000000FF000000u;
        std::memcpy(d + static_cast<size_t>(x - left) * 4, &pair, 8);
      }
    }
    while (x < right) {
      std::uint32_t v = 0;
      std::memcpy(&v, s + static_cast<size_t>(x / zoom) * 4, 4);
      v |= 0xFF000000u;  // opaque, as the window's surface holds
      // Ends the run at the edge of this source dot's square or at the clipped right side, so a
      // partly visible square is cut correctly.
      const int end = std::min(right, (x / zoom + 1) * zoom);
      for (; x < end; ++x) std::memcpy(d + static_cast<size_t>(x - left) * 4, &v, 4);
    }
  }
}
