/*
 * Shows the world map's chip types in a tool window and turns a click into the editor's current
 * brush. The constructor sets place and size limits, and OnInit builds the status bar and canvas;
 * after that MsgHook lets the base class handle a message, then brings canvas, scroll bar and
 * picture into line with it. The chip types come from g_WorldMap, while the choice lives in
 * g_WorldMapEditor, where the map's painting finds it. Scrolling, picking and drawing all count
 * from m_nTopRow, so they must keep the same idea of it.
 */
#include "editor/world_map/map_chip_palette.h"

#include <algorithm>

#include "data/global/globals.h"
#include "editor/services/editconfig.h"
#include "editor/services/editor_bitmaps.h"
#include "editor/world_map/world_map_editor.h"
#include "editor/world_map/world_map_wnd.h"
#include "platform/ui/commctrl.h"
#include "runtime/base/log.h"

// DlgProc falls back on this window while a handle has no dialog of its own yet.
cMapChipPaletteWnd* cMapChipPaletteWnd::s_lpThis = nullptr;

namespace {

constexpr int kChipBitmap = 24;  // the editor's bitmap of the map chips
constexpr int kBackColour = 53;  // the palette colour behind the chips

}  // namespace

cMapChipPaletteWnd::cMapChipPaletteWnd(cDlg* owner, cWndList* list) {
  Init(IDD_MAP_CHIP_PALETTE, owner, list);
  m_lpDlgProc = &cMapChipPaletteWnd::DlgProc;
  s_lpThis = this;
  // Drawn at the display's scale, as the map beside it; its sizes count the chips' dots.
  m_nDrawZoom = MapViewZoom();
  const int z = m_nDrawZoom;
  int height = kMaxHeight;
  const cWndPos& place = EditConfig.m_WndPos[EDITWND_MAP_CHIP];
  if (place.m_bValid) {
    m_nReqX = place.m_nX;
    m_nReqY = place.m_nY;
    // The stored height is in chip dots, before the zoom, and is held to one or two rows: 100
    // becomes 64 and 0 becomes 32.
    height = std::clamp(static_cast<int>(place.m_nH), kMinHeight, kMaxHeight);
  } else if (owner) {
    m_nReqX = owner->m_nWinX + owner->m_nWindowW;
    m_nReqY = owner->m_nWinY + 10;
  }
  // Least and greatest width are equal, so only the height can be dragged. At zoom 2 the window is
  // 320 wide and 64 to 128 high.
  SetWindowInfo(kWidth * z, height * z, kWidth * z, kMinHeight * z, kWidth * z, kMaxHeight * z,
                WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 0, 1, 0, 2);
}

cMapChipPaletteWnd::~cMapChipPaletteWnd() {
  // Destroyed while the object is still of this class and s_lpThis still set, so that WM_DESTROY
  // reaches MsgHook and the placement is stored.
  if (m_hWnd) Destroy();
  // A window its owner took down has left its handle but not the registry.
  if (m_lpWndList) m_lpWndList->m_Dialogs.remove(this);
  if (s_lpThis == this) s_lpThis = nullptr;
}

INT_PTR cMapChipPaletteWnd::DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  cWnd* self = DlgOfWindow(hwnd);
  if (!self) self = s_lpThis;
  return self ? self->MsgHook(hwnd, message, wParam, lParam) : FALSE;
}

// Rounds up, so 11 chip types take (11 + 4) / 5 = 3 rows; with none the result is 1, which keeps
// the scroll range from going negative.
int cMapChipPaletteWnd::RowCount() { return std::max(1, (g_WorldMap.m_vChip.Size() + kColumns - 1) / kColumns); }

void cMapChipPaletteWnd::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  m_hStatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, m_hWnd,
                                 nullptr, m_hInstance, nullptr);
  SetClientSize(m_rcRequest.right - m_rcRequest.left, m_rcRequest.bottom - m_rcRequest.top);
  m_vCanvas.clear();
  m_vCanvas.emplace_back();
  m_vCanvas[0].bind.Set(IDC_MAP_CHIP_PICTURE, kWidth, kMaxHeight);
  AttachItems(this, m_vCanvas);
  m_vCanvas[0].m_nZoom = m_nDrawZoom;
  m_vCanvas[0].MoveTo(m_nDrawX, m_nDrawY);
  m_vCanvas[0].Resize(m_nDrawW, m_nDrawH);
  UpdateScrollRange();
  AttachMapKeys(*this);
  // Set only once the canvas is ready: before that MsgHook skips its WM_SIZE work and Redraw
  // returns at once.
  m_bInitialised = 1;
  Redraw();
}

void cMapChipPaletteWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDlg::OnCommand(wParam, lParam);
  PassMapKey(LOWORD(wParam));
}

void cMapChipPaletteWnd::UpdateScrollRange() {
  if (!m_VScroll.m_hWnd) return;
  SetScrollRange(m_VScroll.m_hWnd, SB_CTL, 0, RowCount() - 1, FALSE);
  // The page is the number of whole rows in view, at least 1. Windows stops the position at the
  // range's end less the page: 12 chip types make the range 0 to 2, and with a page of 2 the last
  // top row is 1.
  SCROLLINFO info{
      sizeof(SCROLLINFO), SIF_PAGE, 0, 0, static_cast<UINT>(std::max(1, m_nDrawH / m_nDrawZoom / kCell)), 0, 0};
  SetScrollInfo(m_VScroll.m_hWnd, SB_CTL, &info, TRUE);
  // Read back because a new range or page can make Windows move the position.
  m_nTopRow = GetScrollPos(m_VScroll.m_hWnd, SB_CTL);
}

int cMapChipPaletteWnd::IndexAt(int x, int y) const {
  // Tested before dividing, since -5 / 32 is 0 and would pick the first column or row.
  if (x < 0 || y < 0) return -1;
  // Deliberately: picking counts from the first visible row, as the drawing does, so that a
  // scrolled palette picks the chip shown under the pointer.
  return (m_nTopRow + y / kCell) * kColumns + x / kCell;
}

void cMapChipPaletteWnd::OnLButtonDown(WPARAM, LPARAM) {
  cWorldMapEditor& editor = g_WorldMapEditor;
  const int index = IndexAt(m_Mouse.x, m_Mouse.y);
  if (index < 0) return;
  editor.m_nCurIndex = index;
  editor.m_Brush[0][0] = index;
  editor.m_nBrushW = editor.m_nBrushH = 1;
  Redraw();
}

LRESULT cMapChipPaletteWnd::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) return 1;  // the palette goes with its mode or its window
  // Stored before WndProc handles the destruction, while the window's rectangle can still be read.
  if (message == WM_DESTROY && hwnd == m_hWnd) StorePlacement();
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  if (message == WM_INITDIALOG) return TRUE;
  if (hwnd != m_hWnd) return handled ? 1 : 0;
  switch (message) {
    case WM_SIZE:
      if (!m_bInitialised) break;
      if (!m_vCanvas.empty() && m_vCanvas[0].m_hWnd) {
        m_vCanvas[0].MoveTo(m_nDrawX, m_nDrawY);
        m_vCanvas[0].Resize(m_nDrawW, m_nDrawH);
      }
      // Follows the resizing because the page depends on m_nDrawH, and comes before Redraw because
      // it may change m_nTopRow.
      UpdateScrollRange();
      Redraw();
      break;
    case WM_VSCROLL:
      if (m_VScroll.m_hWnd) m_nTopRow = GetScrollPos(m_VScroll.m_hWnd, SB_CTL);
      Redraw();
      break;
    default:
      break;
  }
  return handled ? 1 : 0;
}

void cMapChipPaletteWnd::StorePlacement() {
  RECT r{};
  if (!GetWindowRect(m_hWnd, &r)) return;
  // The size is divided by the zoom, the reverse of the constructor's multiplication, so it holds
  // at another scale; the position stays in screen coordinates.
  EditConfig.m_WndPos[EDITWND_MAP_CHIP].Set(r.left, r.top, m_nDrawW / m_nDrawZoom, m_nDrawH / m_nDrawZoom);
  SaveEditConfig();
}

void cMapChipPaletteWnd::Redraw() {
  if (!m_bInitialised || m_vCanvas.empty()) return;
  cCtrlCanvas& canvas = m_vCanvas[0];
  if (!canvas.m_Back.hDC) return;
  cBitmapDC& back = canvas.m_Back;
  const RGBQUAD& bg = g_EditorPalette.entries[kBackColour];
  back.Clear(RGB(bg.rgbRed, bg.rgbGreen, bg.rgbBlue));
  const cBitmapDC& chips = EditorBmp()[kChipBitmap];
  const int count = g_WorldMap.m_vChip.Size();
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < kColumns; ++j) {
      const int c = (m_nTopRow + i) * kColumns + j;
      // Leaves only the inner loop, but a following row starts further past the end and stops at
      // its first cell.
      if (c >= count) break;
      const int tile = g_WorldMap.m_vChip[static_cast<size_t>(c)].m_nTile;
      // The bitmap also holds five tiles to a row: tile 7 is copied from x 64, y 32.
      if (chips.hDC) back.BltTo(j * kCell, i * kCell, kCell, kCell, chips, tile % 5 * kCell, tile / 5 * kCell, 0);
    }
  }
  const int index = g_WorldMapEditor.m_nCurIndex;
  // An index of -1, as during a selection on the map, gets no frame. Otherwise index 7 with top
  // row 1 is framed at x 65, y 1; a choice scrolled out of view falls outside the picture.
  if (index >= 0 && back.SetPen(PS_SOLID, 2, RGB(127, 0, 255))) {
    back.DrawFrame(index % kColumns * kCell + 1, (index / kColumns - m_nTopRow) * kCell + 1, kCell - 2, kCell - 2);
    back.DeletePen();
  }
  if (canvas.m_Window.hDC)
    CopyZoomedPixels(canvas.m_Window.hDC, back.hDC, RECT{0, 0, m_nDrawW / m_nDrawZoom, m_nDrawH / m_nDrawZoom},
                     m_nDrawZoom);
  if (!m_hStatusBar) return;
  cStr status;
  if (index >= 0 && index < count)
    status.Format("%d : %s", index, g_WorldMap.m_vChip[static_cast<size_t>(index)].m_strName.c_str());
  SendMessageA(m_hStatusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(status.c_str()));
}
