// The map chip palette of the world map window's map chip mode: the world map's chip
// types, five to a row, two rows shown at a time with a vertical bar. A click picks the
// chip type under the pointer as a 1 x 1 brush; the status bar names the current one.
#pragma once

#include "controls/canvas.h"
#include "resources/editor_world_map_ids.h"
#include "runtime/wnd/dlg.h"

class cMapChipPaletteWnd : public cDlg {
 public:
  static constexpr int kCell = 32;
  static constexpr int kColumns = 5;
  static constexpr int kWidth = kCell * kColumns;
  static constexpr int kMinHeight = kCell;
  static constexpr int kMaxHeight = kCell * 2;

  // Owned by the world map window (owner), registered in the window list; placed where
  // the configuration keeps it, else at the owner's right edge.
  cMapChipPaletteWnd(cDlg* owner, cWndList* list);
  ~cMapChipPaletteWnd() override;

  static INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInit(WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(WPARAM wParam, LPARAM lParam) override;
  // The map's keys (Ctrl+S, Ctrl+Z, Ctrl+Y) are passed on to the world map window.
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;

  // The chip type at a point of the picture, counted from the first visible row.
  int IndexAt(int x, int y) const;
  // The rows the chip types take, at least one.
  static int RowCount();

  int m_nTopRow = 0;  // first visible row
  V<cCtrlCanvasItem> m_vCanvas;

 private:
  void UpdateScrollRange();
  void StorePlacement();
  static cMapChipPaletteWnd* s_lpThis;
};
