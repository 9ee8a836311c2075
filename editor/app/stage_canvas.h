// The stage canvas: draws the visible part of the open stage (its three placement layers,
// the cell grid, the centre lines, the scroll limits, the pen frame and the previews of a
// running drag) into the canvas's back buffer and shows it, and turns the canvas's mouse
// messages, the wheel, the keys of a selection and the idle tick into edits of the stage
// with the pen tools of the stage editing state.
//
// The canvas knows its window only through iCanvasHost, so it runs without one: the
// stage editing window implements the host over its canvas control, its scroll bars, its
// status bar and its mouse record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "editor/services/canvas_ops.h"
#include "runtime/wnd/bitmapdc.h"

class cCtrlCanvas;
class cDlg;
class cMouseState;
class cStage;

// What the canvas needs of the window that holds it.
class iCanvasHost {
 public:
  virtual ~iCanvasHost() = default;
  // The canvas size in dots and the first visible column and row.
  virtual sCanvasView View() const = 0;
  // The window's mouse record (pointer in canvas coordinates and buttons), as the window
  // base left it for the message being handled.
  virtual cMouseState& Mouse() = 0;
  // The mouse record updated wherever the pointer is (the idle tick).
  virtual void UpdateMouseAnywhere() {}
  // The mouse record's point set to a mouse message's own (lParam, in the window's client
  // coordinates), wherever in the window it lies: the window base keeps the record only
  // for points over the drawing area, and a message beside it must not be taken where
  // the pointer was before. By default the record is left as it is.
  virtual void TakeMessagePoint(LPARAM lParam) { (void)lParam; }
  // While a drag runs, the window holds the mouse: its moves and its button's release come to
  // the window wherever the pointer is (over another window of the program too), and no other
  // window takes them for a click. By default nothing is held.
  virtual void HoldMouse(bool hold) { (void)hold; }
  // The back buffer, as large as the largest canvas; null before the window is ready.
  virtual cBitmapDC* BackBuffer() = 0;
  // The back buffer's top-left width x height dots copied onto the canvas.
  virtual void Present(int width, int height) = 0;
  // Only the rectangle (x, y, w, h) of those changed: by default all of them are copied.
  virtual void PresentRect(int x, int y, int w, int h, int width, int height) {
    (void)x;
    (void)y;
    (void)w;
    (void)h;
    Present(width, height);
  }
  // The window's own pixels, shown dot for dot and covering the whole view, which a redraw
  // then writes in the same pass as the back buffer (the view read once, not composed and
  // then copied); null where the canvas is shown otherwise (magnified, or no window yet).
  // What it returned is given back with EndDrawOnWindow, which tells the window layer that
  // the window has new pixels.
  virtual HDC BeginDrawOnWindow(int width, int height) {
    (void)width;
    (void)height;
    return nullptr;
  }
  virtual void EndDrawOnWindow(HDC window) { (void)window; }
  // What the window calls before it shows the whole back buffer again (its own paint):
  // a redraw that wrote the window's pixels alone brings the back buffer up to them then.
  virtual void SetBackBufferReader(std::function<void()> complete) { (void)complete; }
  // The scroll bars moved by dx columns and dy rows; they keep their positions in range
  // and the first visible column and row are read back from them.
  virtual void ScrollBy(int dx, int dy) = 0;
  // While a drag holds the pointer beyond the canvas: the view scrolls toward it.
  virtual void AutoScroll() = 0;
  virtual void SetStatusText(const char* text) = 0;
  // The palette windows draw again (the pen or the stage changed).
  virtual void RedrawPalettes() {}
  // The keyboard focus goes to the stage editing window.
  virtual void FocusWindow() {}
  virtual bool ShiftHeld() const;
  virtual void ShowWaitCursor(bool wait);
  // Opens the data window of a kind (0 block, 1 chara, 2 item) for the placed cell that
  // the editing state now names: disables the other registered windows, makes the data
  // window and has the stage palette window of the kind hold it. False when none could
  // be made (the windows are then enabled again).
  virtual bool OpenCellDataWindow(int kind);
};

// Copies the rectangle (x, y, w, h) of one device context to the same place of another:
// between 32-bit pixels straight, otherwise as BitBlt copies; with a zoom above 1 to the
// place of the rectangle magnified so many times. The canvas's present.
void CopyCanvasPixels(HDC to, HDC from, int x, int y, int w, int h, int zoom = 1);

// The host over a dialog that holds the canvas: the dialog's mouse record, its canvas
// control (the window's surface and the back buffer), its own scroll bars and its status
// bar. The first visible column and row and the canvas size are the dialog's members,
// read and written through the references. A window derives from it for the palette
// redraw and the data windows.
class cDlgCanvasHost : public iCanvasHost {
 public:
  cDlgCanvasHost(cDlg& dlg, cCtrlCanvas& canvas, int& scrollX, int& scrollY, const int& width, const int& height)
      : m_Dlg(dlg), m_Canvas(canvas), m_nScrollX(scrollX), m_nScrollY(scrollY), m_nWidth(width), m_nHeight(height) {}

  sCanvasView View() const override;
  cMouseState& Mouse() override;
  void UpdateMouseAnywhere() override;
  void TakeMessagePoint(LPARAM lParam) override;
  void HoldMouse(bool hold) override;
  // None before the dialog's initialisation has run or while the canvas has no buffer.
  cBitmapDC* BackBuffer() override;
  void Present(int width, int height) override;
  void PresentRect(int x, int y, int w, int h, int width, int height) override;
  HDC BeginDrawOnWindow(int width, int height) override;
  void EndDrawOnWindow(HDC window) override;
  void SetBackBufferReader(std::function<void()> complete) override;
  void ScrollBy(int dx, int dy) override;
  void AutoScroll() override;
  void SetStatusText(const char* text) override;
  void FocusWindow() override;

 private:
  cDlg& m_Dlg;
  cCtrlCanvas& m_Canvas;
  int& m_nScrollX;
  int& m_nScrollY;
  const int& m_nWidth;
  const int& m_nHeight;
};

// What the canvas draws, it draws only where it changed: the cells (with their grid) are
// kept in a picture of their own, which a scroll moves and in which only the cells whose
// write-note runs were written are drawn again; the lines fixed in the canvas (its edges,
// the centre lines), the scroll limits and the pen frame are drawn over it into the back
// buffer where anything under them changed. A redraw after which nothing differs draws
// nothing and shows nothing. A scroll, which changes the whole view, writes it on the
// window alone where the host lets it: the back buffer follows only where it is read (the
// pen frame's box at once, the rest when the window shows the whole buffer again).
class cStageCanvas {
 public:
  cStageCanvas(cStage& stage, cStageEditor& editor) : m_Stage(stage), m_Editor(editor) {}

  void Attach(iCanvasHost& host) {
    m_lpHost = &host;
    host.SetBackBufferReader([this] { CompleteBackBuffer(); });
    Invalidate();
  }
  // The canvas drawn and shown where it changed, then the status text where it changed;
  // nothing before a host is attached.
  void Redraw();
  // The next redraw draws everything: for changes the canvas cannot see (the chip sets, the
  // database, a cell written through a reference held from before).
  void Invalidate() { m_Drawn.bValid = false; }
  // The back buffer brought up to what the window shows: the parts of the view the last
  // redraws wrote on the window alone are drawn into it, with the pen frame over them.
  void CompleteBackBuffer();
  // The seven mouse messages of the canvas. False while no stage is open.
  bool OnMouseEdit(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_MOUSEWHEEL: the view scrolls by the stage's wheel direction.
  bool OnMouseWheel(WPARAM wParam, LPARAM lParam);
  // WM_KEYDOWN: Q, D and R during a selection. True when the key acted.
  bool OnKeyDown(int key);
  // The idle step: a drag with the pointer beyond the canvas goes on, and the view scrolls.
  void OnTick();
  // A placed cell's data window for the cursor cell (the right double click, the
  // parameter editing tool).
  void EditCellData();

  const sCursorCell& Cursor() const { return m_Cursor; }

 private:
  // The pen frame and the previews of a running drag: frames (in cells) and pen cells.
  struct sPenCell {
    int x = 0, y = 0, e = 0;
    bool operator==(const sPenCell&) const = default;
  };
  struct sOverlay {
    bool bSelect = false;  // the selection's colour
    std::vector<sCellRect> vFrame;
    std::vector<sPenCell> vPen;
    bool bShift = false;
    int nLayer = 0;
    uint64_t nPen = 0;  // what the pen holds, where pen cells show it
    bool operator==(const sOverlay& o) const {
      auto same = [](const sCellRect& a, const sCellRect& b) {
        return a.x == b.x && a.y == b.y && a.nWidth == b.nWidth && a.nHeight == b.nHeight;
      };
      return bSelect == o.bSelect && vPen == o.vPen && bShift == o.bShift && nLayer == o.nLayer && nPen == o.nPen &&
             std::equal(vFrame.begin(), vFrame.end(), o.vFrame.begin(), o.vFrame.end(), same);
    }
  };
  // What the back buffer shows.
  struct sDrawn {
    bool bValid = false;
    bool bOpen = false;
    HDC hBack = nullptr;
    sCanvasView view;
    int32_t nWidth = 0, nHeight = 0, nPitchShift = 0;  // the stage's grid
    int32_t nLimits[8] = {};
    uint64_t nLook[3] = {};  // the layers' write notes when the cells were drawn
    sOverlay overlay;
    sCursorCell cursor;
    RECT rcLag{0, 0, 0, 0};  // drawn on the window, not yet in the back buffer
  };

  // Brings the cells' picture up to the stage; the rectangles of the canvas where it
  // changed are added to `changed` (true: all of it).
  bool UpdateCells(const sCanvasView& view, std::vector<RECT>& changed);
  void DrawCell(const sCanvasView& view, int column, int row);
  // Draws the cells' picture and the lines over it into the back buffer inside r, and into
  // the window's pixels too where they are given: false when the window did not get them
  // (none given, or the back buffer cannot be written so), which then needs the copy. With
  // `windowOnly` the window alone takes them where it can.
  bool Compose(cBitmapDC& back, const GdiPixelTarget* window, const sCanvasView& view, const RECT& r,
               bool windowOnly = false);
  sOverlay PenOverlay(const sCanvasView& view) const;
  void DrawOverlay(cBitmapDC& back, const sCanvasView& view, const sOverlay& overlay);
  RECT OverlayBox(const sCanvasView& view, const sOverlay& overlay) const;
  void DrawPenCell(cBitmapDC& back, const sCanvasView& view, const sPenCell& pen, const sOverlay& overlay);
  void Limits(int32_t* limits) const;
  // Hands a mouse message to the current pen tool; true when cells were painted.
  bool PenTool(UINT message, bool shift);
  // A right press at canvas point (x, y): true when it is the second of a double click.
  bool IsSecondRightPress(int x, int y);

  cStage& m_Stage;
  cStageEditor& m_Editor;
  iCanvasHost* m_lpHost = nullptr;
  sCursorCell m_Cursor;
  // The last right press that may begin a double click: its time and point.
  struct sPress {
    bool bSet = false;
    DWORD dwTime = 0;
    int x = 0, y = 0;
  } m_RightPress;
  // A normal pen's stroke went beside the stage's cells: it goes on from where it comes
  // back onto them, not along a line from where it left.
  bool m_bStrokeAway = false;
  // The cells in view and their grid, as a ring: the stage's cell (x, y) has the place
  // (x mod columns, y mod rows), so a scroll draws only the cells that come into view.
  cBitmapDC m_Cells;
  sDrawn m_Drawn;
};
