// The canvas: a static control used as a drawing surface, with a 32-bit back buffer of
// the drawing size that pages draw into before copying it to the window. The control
// paints itself from the back buffer, so the last drawing comes back whenever the window
// is painted again (shown, uncovered, restored) without waiting for the next redraw.
#pragma once

#include <functional>

#include "controls/ctrl.h"

struct CANVASBIND {
  DWORD nId = 0;
  int nWidth = 0;  // 0 and 0: the control's client size
  int nHeight = 0;
  void Set(UINT id, int width, int height) {
    nId = id & 0xFFFF;
    nWidth = width;
    nHeight = height;
  }
};

class cCtrlCanvas : public cCtrl {
 public:
  // The window's own surface: its device context (given back with ReleaseDC, never
  // deleted).
  cBitmapDC m_Window;
  cBitmapDC m_Back;  // 32 bits, the drawing size
  int m_nWidth = 0;
  int m_nHeight = 0;
  // The control shows the back buffer magnified this many times (a map view at a larger
  // display scale); the buffer keeps the picture's own dots.
  int m_nZoom = 1;
  // Called before the control paints itself from the whole back buffer: a drawer that
  // draws parts of its picture on the window alone brings the buffer up to them there.
  std::function<void()> m_fnBeforePaint;

  cCtrlCanvas() { m_nKind = CTRL_CANVAS; }
  ~cCtrlCanvas() override;
  // Surfaces are not shared: a copy starts without them until it is attached.
  cCtrlCanvas(const cCtrlCanvas& o) : cCtrl() { CopyCtrlFields(*this, o); }
  cCtrlCanvas& operator=(const cCtrlCanvas& o) {
    AssignCtrlFields(*this, o);
    return *this;
  }

  // Attaching again re-creates the back buffer.
  void Attach(cDlg* owner, const CANVASBIND* bind);

 private:
  HWND m_hDCWnd = nullptr;         // the window whose device context m_Window holds
  WNDPROC m_lpPrevProc = nullptr;  // the control's own procedure, while it paints from the buffer
  void ReleaseWindowDC();
  void Unsubclass();
  static LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

struct cCtrlCanvasItem : cCtrlCanvas {
  CANVASBIND bind;
};

// A map window's view (the stage and the world map): its first canvas put in the drawing
// area the window measured between its bars, showing its picture at the window's zoom, the
// status bar along the client's bottom.
void PlaceCanvasView(cWnd& wnd, V<cCtrlCanvasItem>& canvas, HWND statusBar);

// How many times a map view magnifies its picture at the display's scale: the whole
// factor of the scale (1 below 200 %), so that every dot of a chip stays square.
int MapViewZoom();

// The rectangle r of `from` (in its dots) shown on `to` magnified `zoom` times: the dot
// (x, y) fills the zoom x zoom square at (x * zoom, y * zoom). At zoom 1 as BitBlt copies;
// above it, between 32-bit pixels, each row is widened once and copied for the rows below
// it, otherwise StretchBlt.
void CopyZoomedPixels(HDC to, HDC from, RECT r, int zoom);

// The two scroll bars of a view over a map of cells: each ranges over its cells, its page
// is what the view shows, and the position the bar keeps is read back.
void SetCellScrollRanges(HWND hbar, HWND vbar, int cellsW, int cellsH, int pageW, int pageH, int* posX, int* posY);
