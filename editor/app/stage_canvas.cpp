#include "editor/app/stage_canvas.h"

#include <algorithm>
#include <cstdio>

#include "data/stage/stage.h"
#include "editor/controls/canvas.h"
#include "editor/services/chips.h"
#include "runtime/wnd/bitmapdc.h"
#include "runtime/wnd/dlg.h"
#include "runtime/wnd/wnd.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGridColour = RGB(255, 255, 255);
constexpr COLORREF kCentreColour = RGB(255, 64, 32);
constexpr COLORREF kLimitColour = RGB(32, 255, 64);
constexpr COLORREF kPenColour = RGB(128, 0, 255);
constexpr COLORREF kSelectColour = RGB(255, 0, 128);

// The centre cell of a 640 x 480 game screen, fixed in the canvas.
constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

bool InStage(const cStage& stage, int x, int y) {
  return x >= 0 && y >= 0 && x < stage.m_nWidth && y < stage.m_nHeight;
}

}  // namespace

bool iCanvasHost::ShiftHeld() const { return GetKeyState(VK_SHIFT) < 0; }

void iCanvasHost::ShowWaitCursor(bool wait) { SetCursor(LoadCursorA(nullptr, wait ? IDC_WAIT : IDC_ARROW)); }

bool iCanvasHost::OpenCellDataWindow(int) { return false; }

sCanvasView cDlgCanvasHost::View() const { return {m_nWidth, m_nHeight, m_nScrollX, m_nScrollY}; }

cMouseState& cDlgCanvasHost::Mouse() { return m_Dlg.m_Mouse; }

void cDlgCanvasHost::UpdateMouseAnywhere() {
  if (m_Dlg.m_hWnd) m_Dlg.UpdateMouse(1, 1 | 2 | 4);
}

cBitmapDC* cDlgCanvasHost::BackBuffer() {
  return m_Dlg.m_bInitialised && m_Canvas.m_Back.hDC ? &m_Canvas.m_Back : nullptr;
}

void cDlgCanvasHost::Present(int width, int height) {
  if (m_Canvas.m_Window.hDC) BitBlt(m_Canvas.m_Window.hDC, 0, 0, width, height, m_Canvas.m_Back.hDC, 0, 0, SRCCOPY);
}

void cDlgCanvasHost::ScrollBy(int dx, int dy) {
  if (dx && m_Dlg.m_HScroll.m_hWnd) m_nScrollX = m_Dlg.m_HScroll.ScrollBy(dx);
  if (dy && m_Dlg.m_VScroll.m_hWnd) m_nScrollY = m_Dlg.m_VScroll.ScrollBy(dy);
}

void cDlgCanvasHost::AutoScroll() { m_Dlg.AutoScroll(&m_nScrollX, &m_nScrollY); }

void cDlgCanvasHost::SetStatusText(const char* text) {
  if (m_Dlg.m_hStatusBar) SendMessageA(m_Dlg.m_hStatusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

void cDlgCanvasHost::FocusWindow() {
  if (m_Dlg.m_hWnd) SetFocus(m_Dlg.m_hWnd);
}

void cStageCanvas::Redraw() {
  if (!m_lpHost) return;
  cBitmapDC* back = m_lpHost->BackBuffer();
  if (!back || !back->hDC) return;
  const sCanvasView view = m_lpHost->View();
  back->Clear(kBlack);
  if (!m_Editor.m_bOpen) {
    back->DeletePen();
    m_lpHost->Present(view.nWidth, view.nHeight);
    return;
  }
  DrawLayers(*back, view);
  back->DrawGrid(0, 0, view.nWidth, view.nHeight, CELL_DOTS, CELL_DOTS, kGridColour);
  if (back->SetPen(PS_SOLID, 1, kCentreColour)) {
    const int cx = kScreenW / 2, cy = kScreenH / 2;
    back->DrawLine(cx - CELL_DOTS / 2, 0, cx - CELL_DOTS / 2, kScreenH - 1);
    back->DrawLine(cx + CELL_DOTS / 2, 0, cx + CELL_DOTS / 2, kScreenH - 1);
    back->DrawLine(0, cy - CELL_DOTS / 2, kScreenW - 1, cy - CELL_DOTS / 2);
    back->DrawLine(0, cy + CELL_DOTS / 2, kScreenW - 1, cy + CELL_DOTS / 2);
  }
  DrawScrollLimits(*back, view);
  DrawPenFrame(*back, view);
  back->DeletePen();
  m_lpHost->Present(view.nWidth, view.nHeight);
  char text[64];
  std::snprintf(text, sizeof(text), "座標 (%d,%d)", m_Cursor.x, m_Cursor.y);
  m_lpHost->SetStatusText(text);
}

void cStageCanvas::DrawLayers(cBitmapDC& back, const sCanvasView& view) {
  // One more row and column than fit, for the partly visible last ones. Each layer is
  // drawn whole before the next, so a large chara stays above its neighbours' blocks
  // and an item (small, in the upper right quarter) above both.
  const auto layer = [&](const auto& cells, auto draw) {
    for (int i = 0; i <= view.nHeight / CELL_DOTS; ++i) {
      for (int j = 0; j <= view.nWidth / CELL_DOTS; ++j) {
        const int x = view.nScrollX + j, y = view.nScrollY + i;
        if (!InStage(m_Stage, x, y)) continue;
        const auto& cell = cells[static_cast<size_t>(m_Stage.CellIndex(x, y))];
        if (!cell.IsEmpty()) draw(j * CELL_DOTS, i * CELL_DOTS, cell);
      }
    }
  };
  layer(m_Stage.m_vBlock, [&](int x, int y, const cEdBlock& e) { DrawBlockChip(back, x, y, e, 0); });
  layer(m_Stage.m_vChara, [&](int x, int y, const cEdChara& e) { DrawCharaChip(back, x, y, e, 0); });
  layer(m_Stage.m_vItem, [&](int x, int y, const cEdItem& e) { DrawItemChip(back, x, y, e, 1); });
}

void cStageCanvas::DrawScrollLimits(cBitmapDC& back, const sCanvasView& view) {
  if (!back.SetPen(PS_SOLID, 1, kLimitColour)) return;
  const cStage& s = m_Stage;
  if (s.m_bScrollMinX) {
    const int x = (s.m_nScrollMinX - view.nScrollX) * CELL_DOTS - 1;
    back.DrawLine(x, 0, x, kScreenH - 1);
  }
  if (s.m_bScrollMaxX) {
    const int x = (s.m_nScrollMaxX - view.nScrollX + 1) * CELL_DOTS + 1;
    back.DrawLine(x, 0, x, kScreenH - 1);
  }
  if (s.m_bScrollMinY) {
    const int y = (s.m_nScrollMinY - view.nScrollY) * CELL_DOTS - 1;
    back.DrawLine(0, y, kScreenW - 1, y);
  }
  if (s.m_bScrollMaxY) {
    const int y = (s.m_nScrollMaxY - view.nScrollY + 1) * CELL_DOTS + 1;
    back.DrawLine(0, y, kScreenW - 1, y);
  }
}

void cStageCanvas::DrawPenCell(cBitmapDC& back, const sCanvasView& view, int x, int y, int e) {
  const int px = (x - view.nScrollX) * CELL_DOTS, py = (y - view.nScrollY) * CELL_DOTS;
  const bool shift = m_lpHost->ShiftHeld();
  const int layer = m_Editor.m_nEditLayer;
  const auto has = [e](const auto& pen) { return e >= 0 && static_cast<size_t>(e) < pen.size(); };
  if ((shift || layer == LAYER_BLOCK) && has(m_Editor.m_vPenBlock)) {
    DrawBlockChip(back, px, py, m_Editor.m_vPenBlock[static_cast<size_t>(e)], 0);
  }
  if ((shift || layer == LAYER_CHARA) && has(m_Editor.m_vPenChara)) {
    DrawCharaChip(back, px, py, m_Editor.m_vPenChara[static_cast<size_t>(e)], 0);
  }
  if ((shift || layer == LAYER_ITEM) && has(m_Editor.m_vPenItem)) {
    DrawItemChip(back, px, py, m_Editor.m_vPenItem[static_cast<size_t>(e)], 1);
  }
}

void cStageCanvas::DrawPenFrame(cBitmapDC& back, const sCanvasView& view) {
  const cStageEditor& ed = m_Editor;
  if (!back.SetPen(PS_SOLID, 2, ed.m_nDrawMode == DRAW_SELECT ? kSelectColour : kPenColour)) return;
  const auto cornerX = [&](int x) { return (x - view.nScrollX) * CELL_DOTS; };
  const auto cornerY = [&](int y) { return (y - view.nScrollY) * CELL_DOTS; };
  const auto frame = [&](const sCellRect& r) {
    back.DrawFrame(cornerX(r.x), cornerY(r.y), r.nWidth * CELL_DOTS, r.nHeight * CELL_DOTS);
  };
  const sCellPoint cursor = m_Cursor.Cell();
  const sCellRect cell{cursor.x, cursor.y, 1, 1};
  const bool dragging = m_lpHost->Mouse().bLeft && ed.m_bDrag;
  switch (ed.m_nDrawMode) {
    case DRAW_NORMAL:
      frame({cursor.x, cursor.y, ed.m_nPenWidth, ed.m_nPenHeight});
      break;
    case DRAW_LINE:
      if (!dragging) {
        frame(cell);
        break;
      }
      for (const sLineCell& c : LineCells(ed.m_ptLine, cursor, ed.m_nPenWidth)) {
        if (!InStage(m_Stage, c.x, c.y)) continue;
        DrawPenCell(back, view, c.x, c.y, c.nPenColumn);
        frame({c.x, c.y, 1, 1});
      }
      break;
    case DRAW_RECT: {
      if (!dragging) {
        frame(cell);
        break;
      }
      const sCellRect r = DragRect(ed.m_ptRect, cursor);
      const int w = std::max(ed.m_nPenWidth, 1), h = std::max(ed.m_nPenHeight, 1);
      for (int row = 0; row < r.nHeight && r.y + row < m_Stage.m_nHeight; ++row) {
        for (int col = 0; col < r.nWidth && r.x + col < m_Stage.m_nWidth; ++col) {
          DrawPenCell(back, view, r.x + col, r.y + row, col % w + (row % h) * w);
        }
      }
      frame(r);
      break;
    }
    case DRAW_FILL:
      frame(cell);
      break;
    case DRAW_SELECT:
      if (ed.m_bDrag) frame(DragRect(ed.m_ptSelect, cursor));
      break;
    default:
      break;
  }
}

bool cStageCanvas::PenTool(UINT message, bool shift) {
  const sCellPoint cursor = m_Cursor.Cell();
  const bool left = m_lpHost->Mouse().bLeft != 0;
  const int tool = m_Editor.m_nPenKind;
  // The line and rectangle paint on release, the fill on the press: long enough to
  // show the wait cursor.
  const bool slow = (tool == PEN_FILL && message == WM_LBUTTONDOWN) ||
                    ((tool == PEN_LINE || tool == PEN_RECT) && message == WM_LBUTTONUP && m_Editor.m_bDrag);
  if (slow) m_lpHost->ShowWaitCursor(true);
  bool painted = false;
  switch (tool) {
    case PEN_NORMAL:
      painted = PenNormal(m_Stage, m_Editor, message, left, cursor, shift);
      break;
    case PEN_LINE:
      painted = PenLine(m_Stage, m_Editor, message, cursor, shift);
      break;
    case PEN_RECT:
      painted = PenRect(m_Stage, m_Editor, message, left, cursor, shift);
      break;
    case PEN_FILL:
      painted = PenFill(m_Stage, m_Editor, message, cursor);
      break;
    case PEN_EDITDATA:
      if (message == WM_LBUTTONDOWN) EditCellData();
      break;
    default:
      break;
  }
  if (slow) m_lpHost->ShowWaitCursor(false);
  return painted;
}

bool cStageCanvas::OnMouseEdit(UINT message, WPARAM wParam, LPARAM) {
  if (!m_lpHost || !m_Editor.m_bOpen) return false;
  cMouseState& mouse = m_lpHost->Mouse();
  // Deliberately: the buttons as the message carries them, not as they are when it is
  // handled: a quick click (a tap on a touch pad) is over before its press is handled,
  // and a reading of the buttons then would paint nothing.
  mouse.bLeft = (wParam & MK_LBUTTON) != 0 ? 1 : 0;
  mouse.bRight = (wParam & MK_RBUTTON) != 0 ? 1 : 0;
  UpdateCursorCell(m_Cursor, mouse.x, mouse.y, m_lpHost->View(), m_Stage);
  if (message == WM_LBUTTONDOWN) m_Editor.m_bStageChanged = 1;
  const bool shift = m_lpHost->ShiftHeld();
  bool changed = false;
  if (m_Editor.m_nDrawMode != DRAW_SELECT) changed = PenTool(message, shift);
  if (message == WM_RBUTTONDBLCLK) {
    EditCellData();
  } else {
    changed = SelectionMouse(m_Stage, m_Editor, message, m_Cursor.Cell(), shift) || changed;
  }
  if (changed) m_lpHost->RedrawPalettes();
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) m_lpHost->FocusWindow();
  return true;
}

bool cStageCanvas::OnMouseWheel(WPARAM wParam, LPARAM) {
  if (!m_lpHost) return false;
  int32_t dx = 0, dy = 0;
  WheelScroll(static_cast<SHORT>(HIWORD(wParam)), m_Stage.m_nWheelDir, &dx, &dy);
  if (dx || dy) m_lpHost->ScrollBy(dx, dy);
  return true;
}

bool cStageCanvas::OnKeyDown(int key) {
  if (!m_lpHost || !m_Editor.m_bOpen) return false;
  if (!SelectionKey(m_Stage, m_Editor, key, m_Cursor.Cell(), m_lpHost->ShiftHeld())) return false;
  m_lpHost->RedrawPalettes();
  return true;
}

void cStageCanvas::OnTick() {
  if (!m_lpHost) return;
  m_lpHost->UpdateMouseAnywhere();
  const cMouseState& mouse = m_lpHost->Mouse();
  const sCanvasView view = m_lpHost->View();
  const sEdgeTick tick = EdgeTick(m_Editor, mouse, view);
  if (tick.nAction == EDGE_NONE) return;
  UpdateCursorCell(m_Cursor, mouse.x, mouse.y, view, m_Stage);
  const bool shift = m_lpHost->ShiftHeld();
  bool changed = false;
  switch (tick.nAction) {
    case EDGE_CANCEL:
      m_Editor.m_bDrag = 0;
      return;
    case EDGE_SELECT_MOVE:
      SelectionMouse(m_Stage, m_Editor, WM_MOUSEMOVE, m_Cursor.Cell(), shift);
      break;
    case EDGE_SELECT_UP:
      changed = SelectionMouse(m_Stage, m_Editor, WM_RBUTTONUP, m_Cursor.Cell(), shift);
      break;
    case EDGE_TOOL_MOVE:
      changed = PenTool(WM_MOUSEMOVE, shift);
      break;
    case EDGE_TOOL_UP:
      changed = PenTool(WM_LBUTTONUP, shift);
      break;
    default:
      break;
  }
  if (changed) m_lpHost->RedrawPalettes();
  if (tick.bScroll) m_lpHost->AutoScroll();
  Redraw();
}

void cStageCanvas::EditCellData() {
  if (!m_lpHost) return;
  const sCellPoint cell = m_Cursor.Cell();
  const int layer = CellDataLayer(m_Stage, m_Editor.m_nEditLayer, cell);
  if (layer < 0) return;
  if (layer != m_Editor.m_nEditLayer) m_Editor.SwitchLayerKeep(layer);
  m_Editor.m_nEditTarget = EDIT_CELL;
  const auto i = static_cast<size_t>(m_Stage.CellIndex(cell.x, cell.y));
  if (layer == LAYER_BLOCK) {
    m_Editor.m_WorkBlock = m_Stage.m_vBlock[i];
    m_Editor.m_lpEditBlock = &m_Stage.m_vBlock[i];
  } else if (layer == LAYER_CHARA) {
    m_Editor.m_WorkChara = m_Stage.m_vChara[i];
    m_Editor.m_lpEditChara = &m_Stage.m_vChara[i];
  } else {
    m_Editor.m_WorkItem = m_Stage.m_vItem[i];
    m_Editor.m_lpEditItem = &m_Stage.m_vItem[i];
  }
  // Without a data window the layer the person was on comes back.
  if (!m_lpHost->OpenCellDataWindow(layer) && m_Editor.m_nLayerBack != m_Editor.m_nEditLayer) {
    m_Editor.SelectLayer(m_Editor.m_nLayerBack);
  }
}
