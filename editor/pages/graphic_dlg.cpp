#include "editor/pages/graphic_dlg.h"

#include <algorithm>
#include <memory>
#include <new>

#include "editor/services/chips.h"
#include "editor/services/editor_bitmaps.h"
#include "runtime/base/helpers.h"

namespace {

// The composed sheet of each mode in the editor's bitmap table; the blocks show the block
// bitmap itself, whose every column the chip drawers draw from.
constexpr int kSheetOfMode[5] = {EDBMP_BLOCK, EDBMP_SHEET_CHARA, EDBMP_SHEET_ITEM, EDBMP_SHEET_SHOT, EDBMP_SHEET_MARK};

}  // namespace

int GraphicChipAt(int x, int y, int columns) {
  const int column = std::clamp(x, 0, std::max(1, columns) * GRAPHIC_CELL - 1) / GRAPHIC_CELL;
  const int row = std::clamp(y, 0, GRAPHIC_HEIGHT - 1) / GRAPHIC_CELL;
  return column * GRAPHIC_ROWS + row;
}

const cBitmapDC& GraphicSheet(int mode) {
  return EditorBmp()[kSheetOfMode[std::clamp(mode, static_cast<int>(GRAPHIC_MODE_BLOCK),
                                             static_cast<int>(GRAPHIC_MODE_MARK))]];
}

int GraphicColumns(int mode) {
  const cBitmapDC& sheet = GraphicSheet(mode);
  if (!sheet.hDC || sheet.nWidth < GRAPHIC_CELL) return GRAPHIC_COLUMNS;
  return sheet.nWidth / GRAPHIC_CELL;
}

cGraphicDlg::cGraphicDlg(cDlg* parent, cWndList* list, int16_t* number, int mode, cCtrl* caller)
    : m_nMode(mode), m_lpNumber(number) {
  Bind(IDD_GRAPHIC, parent, list, nullptr, sDlgPlacement::Beside(caller, 0));
  // The sheet's dots stay the game's at every scale of the bars and templates. Every
  // column shows where the screen has room; else the columns it has room for, and a scroll
  // bar below them reaches the others.
  m_nColumns = GraphicColumns(mode);
  m_nShown = m_nColumns;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  SetWindowInfo(GRAPHIC_WIDTH, GRAPHIC_HEIGHT, GRAPHIC_WIDTH, GRAPHIC_HEIGHT, GRAPHIC_WIDTH, GRAPHIC_HEIGHT, style, 0,
                0, 0, 0, 0);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int room = (work.right - work.left - m_nFrameL - m_nFrameR) / GRAPHIC_CELL;
  int bar = 0;
  if (m_nColumns > room) {
    m_nShown = std::max(1, room);
    bar = 1;
  }
  const int width = m_nShown * GRAPHIC_CELL;
  const int height = GRAPHIC_HEIGHT + (bar ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  SetWindowInfo(width, height, width, height, width, height, style, 0, 0, 0, 0, bar);
}

int cGraphicDlg::ChipAt(int x, int y) const { return GraphicChipAt(x + m_nLeft * GRAPHIC_CELL, y, m_nColumns); }

void cGraphicDlg::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  m_vCanvas.clear();
  m_vCanvas.emplace_back();
  m_vCanvas[0].bind.Set(IDC_GRAPHIC_SHEET, m_nShown * GRAPHIC_CELL, GRAPHIC_HEIGHT);
  AttachItems(this, m_vCanvas);
  m_vCanvas[0].MoveTo(0, 0);
  // The current graphic is framed, its column in view.
  const int last = m_nColumns * GRAPHIC_ROWS - 1;
  m_nChip = m_lpNumber ? std::clamp(static_cast<int>(*m_lpNumber), 0, last) : 0;
  m_nLeft = std::clamp(m_nChip / GRAPHIC_ROWS - m_nShown / 2, 0, m_nColumns - m_nShown);
  if (m_HScroll.m_hWnd) {
    SetScrollRange(m_HScroll.m_hWnd, SB_CTL, 0, m_nColumns - 1, FALSE);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE | SIF_POS, 0, 0, static_cast<UINT>(m_nShown), m_nLeft, 0};
    SetScrollInfo(m_HScroll.m_hWnd, SB_CTL, &info, TRUE);
  }
  m_bPointed = false;
  m_bInitialised = 1;
}

LRESULT cGraphicDlg::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN && m_bInitialised) {
    const int chip =
        ChipAt(static_cast<short>(LOWORD(lParam)) - m_nDrawX, static_cast<short>(HIWORD(lParam)) - m_nDrawY);
    if (m_lpNumber) *m_lpNumber = static_cast<int16_t>(chip);
    Close(1);
    return 1;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    Close(0);
    return 1;
  }
  const LRESULT handled = cGenericDlg::MsgHook(hwnd, message, wParam, lParam);
  if (!m_hWnd) return handled;
  if (message == WM_HSCROLL && m_HScroll.m_hWnd) m_nLeft = GetScrollPos(m_HScroll.m_hWnd, SB_CTL);
  // The frame follows the pointer once it moved over the sheet (the mouse state keeps the
  // last place inside the drawing area).
  if (message == WM_MOUSEMOVE && m_bInitialised) {
    const int x = static_cast<short>(LOWORD(lParam)) - m_nDrawX, y = static_cast<short>(HIWORD(lParam)) - m_nDrawY;
    if (x >= 0 && y >= 0 && x < m_nDrawW && y < m_nDrawH) m_bPointed = true;
  }
  if (m_bPointed) m_nChip = ChipAt(m_Mouse.x, m_Mouse.y);
  Redraw();
  return handled;
}

void cGraphicDlg::Redraw() {
  if (!m_bInitialised || m_vCanvas.empty() || !m_vCanvas[0].m_Back.hDC) return;
  if (m_nMode < GRAPHIC_MODE_BLOCK || m_nMode > GRAPHIC_MODE_MARK) return;
  cCtrlCanvas& canvas = m_vCanvas[0];
  cBitmapDC& back = canvas.m_Back;
  back.Clear(RGB(0, 0, 0));
  const cBitmapDC& sheet = GraphicSheet(m_nMode);
  const int left = m_nLeft * GRAPHIC_CELL;
  if (sheet.hDC) back.BltTo(0, 0, std::min(sheet.nWidth - left, back.nWidth), sheet.nHeight, sheet, left, 0, 1);
  if (back.SetPen(PS_SOLID, 2, RGB(255, 255, 255))) {
    // A pen of two dots covers the dot before the line too: inside the cell either way.
    back.DrawFrame((m_nChip / GRAPHIC_ROWS - m_nLeft) * GRAPHIC_CELL + 1, m_nChip % GRAPHIC_ROWS * GRAPHIC_CELL + 1,
                   GRAPHIC_CELL - 3, GRAPHIC_CELL - 3);
    back.DeletePen();
  }
  if (canvas.m_Window.hDC) {
    BitBlt(canvas.m_Window.hDC, 0, 0, canvas.m_nWidth, canvas.m_nHeight, back.hDC, 0, 0, SRCCOPY);
  }
}

int OpenGraphicDlg(int16_t* number, int mode, cDlg* parent, cCtrl* caller) {
  auto dialog = std::unique_ptr<cGraphicDlg>(
      new (std::nothrow) cGraphicDlg(parent, parent ? parent->m_lpWndList : nullptr, number, mode, caller));
  if (!dialog) {
    OutOfMemory();
    return 0;
  }
  return dialog->DoModal(0) == 1 ? 1 : 0;
}

int OpenGraphicDlgByType(int16_t* number, int kind, cDlg* parent, cCtrl* caller) {
  switch (kind) {
    case CHIP_GRAPHIC_CHARA:
      return OpenGraphicDlg(number, GRAPHIC_MODE_CHARA, parent, caller);
    case CHIP_GRAPHIC_ITEM:
      return OpenGraphicDlg(number, GRAPHIC_MODE_ITEM, parent, caller);
    case CHIP_GRAPHIC_SHOT:
      return OpenGraphicDlg(number, GRAPHIC_MODE_SHOT, parent, caller);
    case CHIP_GRAPHIC_SPECIAL:
      return 0;
    default:
      return OpenGraphicDlg(number, GRAPHIC_MODE_BLOCK, parent, caller);
  }
}
