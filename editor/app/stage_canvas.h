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

#include "editor/services/canvas_ops.h"

class cBitmapDC;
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
  // The back buffer, as large as the largest canvas; null before the window is ready.
  virtual cBitmapDC* BackBuffer() = 0;
  // The back buffer's top-left width x height dots copied onto the canvas.
  virtual void Present(int width, int height) = 0;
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
  // None before the dialog's initialisation has run or while the canvas has no buffer.
  cBitmapDC* BackBuffer() override;
  void Present(int width, int height) override;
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

class cStageCanvas {
 public:
  cStageCanvas(cStage& stage, cStageEditor& editor) : m_Stage(stage), m_Editor(editor) {}

  void Attach(iCanvasHost& host) { m_lpHost = &host; }
  // The canvas drawn and shown, then the status text; nothing before a host is attached.
  void Redraw();
  // The seven mouse messages of the canvas. False while no stage is open.
  bool OnMouseEdit(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_MOUSEWHEEL: the view scrolls by the stage's wheel direction.
  bool OnMouseWheel(WPARAM wParam, LPARAM lParam);
  // WM_KEYDOWN: Q, D and R during a selection. True when the key acted.
  bool OnKeyDown(int key);
  // The idle step: a drag with the pointer beyond the canvas goes on, and the view scrolls.
  void OnTick();
  // The cursor record back to cell (0, 0) (the stage editing window was rebuilt).
  void ResetCursor() { m_Cursor = {}; }
  // A placed cell's data window for the cursor cell (the right double click, the
  // parameter editing tool).
  void EditCellData();

  const sCursorCell& Cursor() const { return m_Cursor; }

 private:
  void DrawLayers(cBitmapDC& back, const sCanvasView& view);
  void DrawScrollLimits(cBitmapDC& back, const sCanvasView& view);
  void DrawPenFrame(cBitmapDC& back, const sCanvasView& view);
  void DrawPenCell(cBitmapDC& back, const sCanvasView& view, int x, int y, int e);
  // Hands a mouse message to the current pen tool; true when cells were painted.
  bool PenTool(UINT message, bool shift);

  cStage& m_Stage;
  cStageEditor& m_Editor;
  iCanvasHost* m_lpHost = nullptr;
  sCursorCell m_Cursor;
};
