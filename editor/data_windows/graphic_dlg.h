// The graphic chooser (dialog 276 "グラフィック"): one whole chip set shown as its
// composed 256 x 480 sheet of 32-dot cells, 15 to a column, with a white frame on the
// cell under the pointer; a left click picks that cell's chip number and writes it into
// the page's 16-bit number. The data pages open it from their "一覧" buttons.
#pragma once

#include <cstdint>

#include "editor/controls/canvas.h"
#include "editor/services/generic_dlg.h"
#include "resources/editor_data_windows_ids.h"

// The chip sets the chooser shows (its modes).
enum eGraphicMode : int {
  GRAPHIC_MODE_BLOCK = 0,
  GRAPHIC_MODE_CHARA = 1,
  GRAPHIC_MODE_ITEM = 2,
  GRAPHIC_MODE_SHOT = 3,
  GRAPHIC_MODE_MARK = 4,
};

// The chooser's sheet: 8 columns and 15 rows of 32-dot cells.
constexpr int GRAPHIC_CELL = 32;
constexpr int GRAPHIC_ROWS = 15;
constexpr int GRAPHIC_WIDTH = 256;
constexpr int GRAPHIC_HEIGHT = 480;

// The chip number of the cell under a point of the sheet: column x 15 + row, the numbering
// of the chip drawers (a point outside the sheet counts as on its nearest cell).
int GraphicChipAt(int x, int y);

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
  int m_nChip = 0;  // the chip under the pointer
  V<cCtrlCanvasItem> m_vCanvas;
};

// Runs the chooser modally over the parent (the other windows stay as they are): 1 when a
// chip was picked and written into *number, 0 when it was closed (nothing written).
int OpenGraphicDlg(int16_t* number, int mode, cDlg* parent, cCtrl* caller);
// The chooser for a record's graphic kind: 1 characters, 2 items, 3 shots; 4 (a special
// bitmap) opens nothing and answers 0; every other kind shows the blocks.
int OpenGraphicDlgByType(int16_t* number, int kind, cDlg* parent, cCtrl* caller);
