/*
 * Lets the user pick a chip number by clicking it on a composed sheet shown in a modal popup. The
 * open functions choose the mode, which selects the sheet, and run the dialog. Mouse positions
 * become chip numbers through GraphicChipAt, both for the frame drawn under the pointer and for
 * the click. A click writes the number through the caller's pointer and closes with 1; cancelling
 * closes with 0 and leaves it alone.
 */
#include "editor/data_windows/graphic_dlg.h"

#include <algorithm>
#include <memory>
#include <new>

#include "editor/services/chips.h"
#include "editor/services/editor_bitmaps.h"
#include "runtime/base/helpers.h"

namespace {

// The composed sheet of each mode in the editor's bitmap table.
constexpr int kSheetOfMode[5] = {EDBMP_SHEET_BLOCK, EDBMP_SHEET_CHARA, EDBMP_SHEET_ITEM, EDBMP_SHEET_SHOT,
                                 EDBMP_SHEET_MARK};

}  // namespace

// Chips are numbered down each column first: column 2, row 3 is 2 * GRAPHIC_ROWS + 3. A point
// outside the sheet counts as the nearest edge cell.
int GraphicChipAt(int x, int y) {
  const int column = std::clamp(x, 0, GRAPHIC_WIDTH - 1) / GRAPHIC_CELL;
  const int row = std::clamp(y, 0, GRAPHIC_HEIGHT - 1) / GRAPHIC_CELL;
  return column * GRAPHIC_ROWS + row;
}

// The number pointer is kept, not the value, so its target must outlive the dialog.
cGraphicDlg::cGraphicDlg(cDlg* parent, cWndList* list, int16_t* number, int mode, cCtrl* caller)
    : m_nMode(mode), m_lpNumber(number) {
  Bind(IDD_GRAPHIC, parent, list, nullptr, sDlgPlacement::Beside(caller, 0));
  // The sheet's dots stay the game's at every scale of the bars and templates.
  SetWindowInfo(GRAPHIC_WIDTH, GRAPHIC_HEIGHT, GRAPHIC_WIDTH, GRAPHIC_HEIGHT, GRAPHIC_WIDTH, GRAPHIC_HEIGHT,
                WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, 0);
}

void cGraphicDlg::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  m_vCanvas.clear();
  m_vCanvas.emplace_back();
  m_vCanvas[0].bind.Set(IDC_GRAPHIC_SHEET, GRAPHIC_WIDTH, GRAPHIC_HEIGHT);
  AttachCanvases(this, m_vCanvas);
  m_vCanvas[0].MoveTo(0, 0);
  // Set last, since Redraw and the click test it before they use the canvas.
  m_bInitialised = 1;
}

LRESULT cGraphicDlg::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN && m_bInitialised) {
    // The casts to short keep the sign: an x of -1 arrives as 65535, turns back into -1 and is
    // clamped to column 0.
    const int chip = GraphicChipAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    if (m_lpNumber) *m_lpNumber = static_cast<int16_t>(chip);
    Close(1);
    return 1;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    Close(0);
    return 1;
  }
  const LRESULT handled = cGenericDlg::MsgHook(hwnd, message, wParam, lParam);
  // The handler may have ended the window, so the handle is tested again before drawing.
  if (m_hWnd) Redraw();
  return handled;
}

void cGraphicDlg::Redraw() {
  if (!m_bInitialised || m_vCanvas.empty() || !m_vCanvas[0].m_Back.hDC) return;
  // The mode indexes kSheetOfMode below, so one outside the table must stop here.
  if (m_nMode < GRAPHIC_MODE_BLOCK || m_nMode > GRAPHIC_MODE_MARK) return;
  cCtrlCanvas& canvas = m_vCanvas[0];
  cBitmapDC& back = canvas.m_Back;
  back.Clear(RGB(0, 0, 0));
  const cBitmapDC& sheet = EditorBmp()[kSheetOfMode[m_nMode]];
  if (sheet.hDC) back.BltTo(0, 0, sheet.nWidth, sheet.nHeight, sheet, 0, 0, 1);
  // The frame's position undoes this numbering: the quotient by GRAPHIC_ROWS is the column, the
  // remainder the row.
  m_nChip = GraphicChipAt(m_Mouse.x, m_Mouse.y);
  if (back.SetPen(PS_SOLID, 2, RGB(255, 255, 255))) {
    // A pen of two dots covers the dot before the line too: inside the cell either way.
    back.DrawFrame(m_nChip / GRAPHIC_ROWS * GRAPHIC_CELL + 1, m_nChip % GRAPHIC_ROWS * GRAPHIC_CELL + 1,
                   GRAPHIC_CELL - 3, GRAPHIC_CELL - 3);
    back.DeletePen();
  }
  // The picture is finished in the back buffer and reaches the window in one copy.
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
    // Special graphics open no sheet, and the number stays as it was.
    case CHIP_GRAPHIC_SPECIAL:
      return 0;
    default:
      return OpenGraphicDlg(number, GRAPHIC_MODE_BLOCK, parent, caller);
  }
}
