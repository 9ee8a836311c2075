/*
 * Ties a canvas control to its window and sets up two drawing surfaces: the window's own DC and a
 * 32-bit memory bitmap of the same size.
 */
#include "editor/controls/canvas.h"

void cCtrlCanvas::Attach(cDlg* owner, const CANVASBIND* bind) {
  cCtrl::Attach(owner, static_cast<WORD>(bind->nId));
  // Runs before m_hDCWnd is overwritten, since a DC must go back to the window it came from.
  ReleaseWindowDC();
  if (m_hWnd) {
    m_Window.hDC = GetDC(m_hWnd);
    m_hDCWnd = m_Window.hDC ? m_hWnd : nullptr;
  }
  RECT draw{0, 0, 0, 0};
  if (bind->nWidth > 0 && bind->nHeight > 0) {
    Resize(bind->nWidth, bind->nHeight);
    draw.right = bind->nWidth;
    draw.bottom = bind->nHeight;
  } else if (m_hWnd) {
    GetClientRect(m_hWnd, &draw);
  }
  m_nWidth = draw.right - draw.left;
  m_nHeight = draw.bottom - draw.top;
  m_Back.Release();
  // The old back buffer is already gone, so an empty area leaves none.
  if (m_nWidth <= 0 || m_nHeight <= 0) return;
  HBITMAP bitmap = DibCreate(m_nWidth, m_nHeight, 32);
  if (!bitmap) return;
  m_Back.hDC = CreateCompatibleDC(nullptr);
  if (!m_Back.hDC) {
    DeleteObject(bitmap);
    return;
  }
  m_Back.hBitmap = bitmap;
  // The previous bitmap is kept because GDI cannot delete a bitmap still selected into a DC.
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
