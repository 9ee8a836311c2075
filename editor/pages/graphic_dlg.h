// The graphic chooser (dialog 276 "グラフィック"): one whole chip set shown as its sheet of
// 32-dot cells, 15 to a column, with a white frame on the current graphic when it opens and
// on the cell under the pointer once the pointer is over the sheet; a left click picks that
// cell's chip number and writes it into the page's 16-bit number. The data pages open it
// from their "一覧" buttons. The composed sheets are 256 dots wide; the block sheet is the
// whole block bitmap, which may hold more columns: the window is as wide as the sheet, or
// as the screen allows with a scroll bar below the sheet.
#pragma once

#include <cstdint>

#include "controls/canvas.h"
#include "editor/services/generic_dlg.h"
#include "resources/editor_pages_ids.h"

// The chip sets the chooser shows (its modes).
enum eGraphicMode : int {
  GRAPHIC_MODE_BLOCK = 0,
  GRAPHIC_MODE_CHARA = 1,
  GRAPHIC_MODE_ITEM = 2,
  GRAPHIC_MODE_SHOT = 3,
  GRAPHIC_MODE_MARK = 4,
};

// The chooser's composed sheets: 8 columns and 15 rows of 32-dot cells.
constexpr int GRAPHIC_CELL = 32;
constexpr int GRAPHIC_ROWS = 15;
constexpr int GRAPHIC_COLUMNS = 8;
constexpr int GRAPHIC_WIDTH = GRAPHIC_CELL * GRAPHIC_COLUMNS;
constexpr int GRAPHIC_HEIGHT = 480;

// The chip number of the cell under a point of a sheet of that many columns: column x 15 +
// row, the numbering of the chip drawers (a point outside the sheet counts as on its
// nearest cell).
int GraphicChipAt(int x, int y, int columns = GRAPHIC_COLUMNS);
// The editor's bitmap a mode shows (the blocks: the whole block bitmap), and its whole
// columns of cells (the composed sheets' 8 while the bitmap is not loaded).
const cBitmapDC& GraphicSheet(int mode);
int GraphicColumns(int mode);

class cGraphicDlg : public cGenericDlg<cGraphicDlg> {
 public:
  // On template 276 over the parent, placed at the calling control's window, choosing
  // into *number from the sheet of the mode.
  cGraphicDlg(cDlg* parent, cWndList* list, int16_t* number, int mode, cCtrl* caller);

  void OnInit(WPARAM wParam, LPARAM lParam) override;
  // Every message is handled as the base handles it, then the sheet is drawn again so the
  // frame follows the pointer; a left press picks (result 1), the close box and Esc end
  // with 0.
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;

  int m_nMode;
  int16_t* m_lpNumber;
  int m_nChip = 0;                   // the framed chip: the current graphic, then the one under the pointer
  bool m_bPointed = false;           // the pointer has been over the sheet since the chooser opened
  int m_nColumns = GRAPHIC_COLUMNS;  // the sheet's columns
  int m_nShown = GRAPHIC_COLUMNS;    // the columns the window shows
  int m_nLeft = 0;                   // the first column shown
  V<cCtrlCanvasItem> m_vCanvas;

  // The chip under a point of the drawing area, the columns scrolled past counted.
  int ChipAt(int x, int y) const;
};

// Runs the chooser modally over the parent (the other windows stay as they are): 1 when a
// chip was picked and written into *number, 0 when it was closed (nothing written).
int OpenGraphicDlg(int16_t* number, int mode, cDlg* parent, cCtrl* caller);
// The chooser for a record's graphic kind: 1 characters, 2 items, 3 shots; 4 (a special
// bitmap) opens nothing and answers 0; every other kind shows the blocks.
int OpenGraphicDlgByType(int16_t* number, int kind, cDlg* parent, cCtrl* caller);
