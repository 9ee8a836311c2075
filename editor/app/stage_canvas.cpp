#include "editor/app/stage_canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "controls/canvas.h"
#include "data/stage/cell_values.h"
#include "data/stage/stage.h"
#include "editor/services/chips.h"
#include "platform/core/time.h"
#include "platform/ui/theme.h"
#include "platform/ui/winuser.h"
#include "runtime/wnd/bitmapdc.h"
#include "runtime/wnd/dlg.h"
#include "runtime/wnd/wnd.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kPenColour = RGB(128, 0, 255);
constexpr COLORREF kSelectColour = RGB(255, 0, 128);

// The centre cell of a 640 x 480 game screen, fixed in the canvas.
constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

bool InStage(const cStage& stage, int x, int y) {
  return x >= 0 && y >= 0 && x < stage.m_nWidth && y < stage.m_nHeight;
}

// The same colours as 32-bit pixels (0x00RRGGBB).
constexpr std::uint32_t kBlackRgb = 0x000000;
constexpr std::uint32_t kGridRgb = 0xFFFFFF;
constexpr std::uint32_t kCentreRgb = 0xFF4020;
constexpr std::uint32_t kLimitRgb = 0x20FF40;
// The canvas beside the stage's cells (a view wider or taller than the stage): the
// window's own plain face, without grid, so that it reads as no part of the stage.
constexpr std::uint32_t kBesideRgb = ui::kFace;

// Pixel work on 32-bit targets (the canvas's buffers and its window), without the general
// raster path: every 32-bit pixel keeps its top byte, as the general path keeps it.
bool Is32(const GdiPixelTarget& t) { return t.nBitCount == 32 && t.pBits; }

// Eight pixels at a time through a block of known length, which the compiler turns into
// vector instructions (the pixels are bytes of the bitmaps, read and written as such).
template <class Op>
void EachPixel(BYTE* d, const BYTE* s, size_t n, Op op) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint32_t a[8], b[8] = {};
    std::memcpy(a, d + i * 4, sizeof a);
    if (s) std::memcpy(b, s + i * 4, sizeof b);
    for (size_t k = 0; k < 8; ++k) a[k] = op(a[k], b[k]);
    std::memcpy(d + i * 4, a, sizeof a);
  }
  for (; i < n; ++i) {
    std::uint32_t a = 0, b = 0;
    std::memcpy(&a, d + i * 4, 4);
    if (s) std::memcpy(&b, s + i * 4, 4);
    a = op(a, b);
    std::memcpy(d + i * 4, &a, 4);
  }
}

BYTE* PixelAt(const GdiPixelTarget& t, int x, int y) {
  return t.pBits + static_cast<std::ptrdiff_t>(t.nPitch) * (y + t.nOriginY) +
         static_cast<std::ptrdiff_t>(x + t.nOriginX) * 4;
}

// r (in the target's coordinates) cut to its pixels.
RECT Clipped(const GdiPixelTarget& t, RECT r) {
  r.left = std::max<LONG>(r.left, -t.nOriginX);
  r.top = std::max<LONG>(r.top, -t.nOriginY);
  r.right = std::min<LONG>(r.right, t.nWidth - t.nOriginX);
  r.bottom = std::min<LONG>(r.bottom, t.nHeight - t.nOriginY);
  return r;
}

void FillPixels(const GdiPixelTarget& t, RECT r, std::uint32_t rgb) {
  if (!Is32(t)) return;
  r = Clipped(t, r);
  const auto n = static_cast<size_t>(std::max<LONG>(r.right - r.left, 0));
  for (LONG y = r.top; y < r.bottom; ++y) {
    EachPixel(PixelAt(t, r.left, y), nullptr, n,
              [rgb](std::uint32_t d, std::uint32_t) { return (d & 0xFF000000u) | rgb; });
  }
}

// The pixels of a rectangle of `from` whose top left is (fromX, fromY) into r of `to`, and
// of `also` where given (read once, written to both), opaque: the canvas's pictures and the
// window layer's surfaces hold opaque pixels (a top byte of 0xFF), so the pixels need not
// be read before they are written. All must be 32-bit targets holding the whole rectangle
// (the caller has checked and clipped it).
void CopyPixelsFrom(const GdiPixelTarget& to, RECT r, const GdiPixelTarget& from, int fromX, int fromY,
                    const GdiPixelTarget* also = nullptr) {
  const auto n = static_cast<size_t>(std::max<LONG>(r.right - r.left, 0));
  // Rows of two targets never overlap (the canvas copies between its own buffers).
  // Four pixels a step in one vector register (the optimiser's own vector loops are not
  // made at the level the programs are built with).
  using Quad = std::uint32_t __attribute__((vector_size(16)));
  const Quad opaque = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
  for (LONG y = r.top; y < r.bottom; ++y) {
    BYTE* d = PixelAt(to, r.left, y);
    BYTE* d2 = also ? PixelAt(*also, r.left, y) : nullptr;
    const BYTE* s = PixelAt(from, fromX, fromY + (y - r.top));
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      Quad v;
      std::memcpy(&v, s + i * 4, sizeof v);
      v |= opaque;
      std::memcpy(d + i * 4, &v, sizeof v);
      if (d2) std::memcpy(d2 + i * 4, &v, sizeof v);
    }
    for (; i < n; ++i) {
      std::uint32_t v = 0;
      std::memcpy(&v, s + i * 4, 4);
      v |= 0xFF000000u;
      std::memcpy(d + i * 4, &v, 4);
      if (d2) std::memcpy(d2 + i * 4, &v, 4);
    }
  }
}

// The same at the same place of both; false where either is not a 32-bit target.
bool CopyPixels(const GdiPixelTarget& to, const GdiPixelTarget& from, RECT r) {
  if (!Is32(to) || !Is32(from)) return false;
  r = Clipped(from, Clipped(to, r));
  CopyPixelsFrom(to, r, from, r.left, r.top);
  return true;
}

// n modulo m, never negative.
int Wrap(int n, int m) { return ((n % m) + m) % m; }

// The smallest rectangle holding a and b.
RECT Bounds(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// A one-dot line from (x0, y) up to x1 (not included), inside clip only.
void HorizontalLine(const GdiPixelTarget& t, int x0, int x1, int y, std::uint32_t rgb, const RECT& clip) {
  if (y < clip.top || y >= clip.bottom) return;
  FillPixels(t, RECT{std::max<LONG>(x0, clip.left), y, std::min<LONG>(x1, clip.right), y + 1}, rgb);
}
void VerticalLine(const GdiPixelTarget& t, int x, int y0, int y1, std::uint32_t rgb, const RECT& clip) {
  if (x < clip.left || x >= clip.right) return;
  FillPixels(t, RECT{x, std::max<LONG>(y0, clip.top), x + 1, std::min<LONG>(y1, clip.bottom)}, rgb);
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

void cDlgCanvasHost::TakeMessagePoint(LPARAM lParam) {
  // As the window base reads it, wherever it lies.
  POINT at{0, 0};
  m_Dlg.MessagePoint(lParam, &at);
  m_Dlg.m_Mouse.x = at.x;
  m_Dlg.m_Mouse.y = at.y;
}

void cDlgCanvasHost::HoldMouse(bool hold) {
  if (!m_Dlg.m_hWnd) return;
  if (hold) {
    SetCapture(m_Dlg.m_hWnd);
  } else if (GetCapture() == m_Dlg.m_hWnd) {
    ReleaseCapture();
  }
}

cBitmapDC* cDlgCanvasHost::BackBuffer() {
  return m_Dlg.m_bInitialised && m_Canvas.m_Back.hDC ? &m_Canvas.m_Back : nullptr;
}

void cDlgCanvasHost::Present(int width, int height) { PresentRect(0, 0, width, height, width, height); }

void cDlgCanvasHost::PresentRect(int x, int y, int w, int h, int, int) {
  if (!m_Canvas.m_hWnd || !m_Canvas.m_Back.hDC) return;
  // The control's own DC, asked for again (the window's surface may have been made anew)
  // and given back, which tells the window layer that the window has new pixels to show.
  HDC dc = GetDC(m_Canvas.m_hWnd);
  if (!dc) return;
  CopyCanvasPixels(dc, m_Canvas.m_Back.hDC, x, y, w, h, m_Canvas.m_nZoom);
  ReleaseDC(m_Canvas.m_hWnd, dc);
}

HDC cDlgCanvasHost::BeginDrawOnWindow(int width, int height) {
  if (!m_Canvas.m_hWnd || !m_Canvas.m_Back.hDC || m_Canvas.m_nZoom != 1) return nullptr;
  HDC dc = GetDC(m_Canvas.m_hWnd);
  if (!dc) return nullptr;
  // Only a window that holds the whole view in 32-bit pixels: else the view is copied.
  const GdiPixelTarget& t = dc->target;
  if (t.nBitCount != 32 || !t.pBits || t.nOriginX < 0 || t.nOriginY < 0 || t.nOriginX + width > t.nWidth ||
      t.nOriginY + height > t.nHeight) {
    ReleaseDC(m_Canvas.m_hWnd, dc);
    return nullptr;
  }
  return dc;
}

void cDlgCanvasHost::EndDrawOnWindow(HDC window) {
  if (window) ReleaseDC(m_Canvas.m_hWnd, window);
}

void cDlgCanvasHost::SetBackBufferReader(std::function<void()> complete) {
  m_Canvas.m_fnBeforePaint = std::move(complete);
}

void CopyCanvasPixels(HDC to, HDC from, int x, int y, int w, int h, int zoom) {
  if (!to || !from) return;
  if (zoom > 1) {
    CopyZoomedPixels(to, from, RECT{x, y, x + w, y + h}, zoom);
  } else if (!CopyPixels(to->target, from->target, RECT{x, y, x + w, y + h})) {
    BitBlt(to, x, y, w, h, from, x, y, SRCCOPY);
  }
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
  const bool sameBack = m_Drawn.bValid && m_Drawn.hBack == back->hDC && m_Drawn.view.nWidth == view.nWidth &&
                        m_Drawn.view.nHeight == view.nHeight;
  if (!m_Editor.m_bOpen) {
    if (sameBack && !m_Drawn.bOpen) return;
    back->Clear(kBlack);
    back->DeletePen();
    m_lpHost->Present(view.nWidth, view.nHeight);
    m_Drawn = sDrawn{};
    m_Drawn.bValid = true;
    m_Drawn.hBack = back->hDC;
    m_Drawn.view = view;
    return;
  }
  const cChipBatch batch;
  std::vector<RECT> changed;
  bool all = !sameBack || !m_Drawn.bOpen;
  if (UpdateCells(view, changed)) all = true;
  int32_t limits[8];
  Limits(limits);
  if (!std::equal(limits, limits + 8, m_Drawn.nLimits)) all = true;
  const sOverlay overlay = PenOverlay(view);
  const bool moved = all || !changed.empty() || !(overlay == m_Drawn.overlay);
  if (all) {
    changed.assign(1, RECT{0, 0, view.nWidth, view.nHeight});
  } else if (!(overlay == m_Drawn.overlay)) {
    changed.push_back(OverlayBox(view, m_Drawn.overlay));
    changed.push_back(OverlayBox(view, overlay));
  }
  if (moved) {
    // The changed rectangles go to the window's pixels in the same pass where the host
    // lets them, and then only the pen frame's box is copied from the back buffer after
    // it; else everything changed is copied. A new view on the same buffer (a scroll)
    // goes to the window alone, and the back buffer takes only the pen frame's box of it.
    HDC window = m_lpHost->BeginDrawOnWindow(view.nWidth, view.nHeight);
    // What is copied from the back buffer must be in it: without the window, what lags
    // is drawn into it first.
    if (!window && !all) CompleteBackBuffer();
    const bool windowOnly = window && all && sameBack && m_Drawn.bOpen;
    RECT lag = all ? RECT{0, 0, 0, 0} : m_Drawn.rcLag;
    RECT shown{view.nWidth, view.nHeight, 0, 0};
    for (const RECT& r : changed) {
      if (!Compose(*back, window ? &window->target : nullptr, view, r, windowOnly)) {
        shown = Bounds(shown, r);
      } else if (windowOnly) {
        lag = lag.right > lag.left ? Bounds(lag, r) : r;
      }
    }
    m_lpHost->EndDrawOnWindow(window);
    const RECT box = OverlayBox(view, overlay);
    if (windowOnly) Compose(*back, nullptr, view, box);
    m_Drawn.rcLag = lag;
    DrawOverlay(*back, view, overlay);
    back->DeletePen();
    shown = RECT{std::max<LONG>(std::min(shown.left, box.left), 0), std::max<LONG>(std::min(shown.top, box.top), 0),
                 std::min<LONG>(std::max(shown.right, box.right), view.nWidth),
                 std::min<LONG>(std::max(shown.bottom, box.bottom), view.nHeight)};
    if (shown.right > shown.left && shown.bottom > shown.top) {
      m_lpHost->PresentRect(shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, view.nWidth,
                            view.nHeight);
    }
  }
  const bool cursorMoved = !m_Drawn.bValid || !m_Drawn.bOpen || m_Drawn.cursor.x != m_Cursor.x ||
                           m_Drawn.cursor.y != m_Cursor.y || m_Drawn.cursor.bOnStage != m_Cursor.bOnStage;
  m_Drawn.bValid = true;
  m_Drawn.bOpen = true;
  m_Drawn.hBack = back->hDC;
  m_Drawn.view = view;
  std::copy(limits, limits + 8, m_Drawn.nLimits);
  m_Drawn.overlay = overlay;
  m_Drawn.cursor = m_Cursor;
  if (cursorMoved) {
    // Only a cell the pointer is over is named: beside the stage the text is cleared.
    char text[64] = "";
    if (m_Cursor.bOnStage) std::snprintf(text, sizeof(text), "座標 (%d,%d)", m_Cursor.x, m_Cursor.y);
    m_lpHost->SetStatusText(text);
  }
}

void cStageCanvas::CompleteBackBuffer() {
  const RECT lag = m_Drawn.rcLag;
  if (!m_lpHost || lag.right <= lag.left || lag.bottom <= lag.top) return;
  m_Drawn.rcLag = RECT{0, 0, 0, 0};
  cBitmapDC* back = m_lpHost->BackBuffer();
  // A buffer other than the one drawn (made anew) is drawn whole by the next redraw.
  if (!back || !back->hDC || !m_Drawn.bValid || !m_Drawn.bOpen || m_Drawn.hBack != back->hDC) return;
  const cChipBatch batch;
  Compose(*back, nullptr, m_Drawn.view, lag);
  DrawOverlay(*back, m_Drawn.view, m_Drawn.overlay);
  back->DeletePen();
}

bool cStageCanvas::UpdateCells(const sCanvasView& view, std::vector<RECT>& changed) {
  const int columns = view.nWidth / CELL_DOTS + 1, rows = view.nHeight / CELL_DOTS + 1;
  bool full = !m_Drawn.bValid || !m_Drawn.bOpen || m_Drawn.nWidth != m_Stage.m_nWidth ||
              m_Drawn.nHeight != m_Stage.m_nHeight || m_Drawn.nPitchShift != m_Stage.m_nPitchShift;
  if (!m_Cells.hDC || m_Cells.nWidth != columns * CELL_DOTS || m_Cells.nHeight != rows * CELL_DOTS) {
    if (!m_Cells.Create(columns * CELL_DOTS, rows * CELL_DOTS, 32, 0)) return true;
    full = true;
  }
  const cCellLayer<cEdBlock>& blocks = m_Stage.m_vBlock;
  const cCellLayer<cEdChara>& charas = m_Stage.m_vChara;
  const cCellLayer<cEdItem>& items = m_Stage.m_vItem;
  full = full || blocks.WhollyWrittenSince(m_Drawn.nLook[0]) || charas.WhollyWrittenSince(m_Drawn.nLook[1]) ||
         items.WhollyWrittenSince(m_Drawn.nLook[2]);
  const int dx = view.nScrollX - m_Drawn.view.nScrollX, dy = view.nScrollY - m_Drawn.view.nScrollY;
  // A scroll by more than half the view draws every cell: little of the picture would stay.
  if (std::abs(dx) * 2 > columns || std::abs(dy) * 2 > rows) full = true;
  std::vector<uint8_t> dirty(static_cast<size_t>(columns) * static_cast<size_t>(rows), full ? 1 : 0);
  if (!full && (dx || dy)) {
    // The cells stay where they are in the ring; those that come into view take the
    // places of those that left it and are drawn.
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        const int oj = j + dx, oi = i + dy;
        const bool kept = oj >= 0 && oi >= 0 && oj < columns && oi < rows;
        if (!kept) dirty[static_cast<size_t>(i * columns + j)] = 1;
      }
    }
  }
  if (!full) {
    // The cells whose runs were written since the picture was drawn.
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        const int x = view.nScrollX + j, y = view.nScrollY + i;
        if (!InStage(m_Stage, x, y)) continue;
        const size_t run = static_cast<size_t>(m_Stage.CellIndex(x, y)) >> cCellLayer<cEdBlock>::RUN_SHIFT;
        if (blocks.WrittenSince(m_Drawn.nLook[0], run) || charas.WrittenSince(m_Drawn.nLook[1], run) ||
            items.WrittenSince(m_Drawn.nLook[2], run))
          dirty[static_cast<size_t>(i * columns + j)] = 1;
      }
    }
  }
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      if (!dirty[static_cast<size_t>(i * columns + j)]) continue;
      DrawCell(view, j, i);
      if (!full && !(dx || dy))
        changed.push_back(RECT{j * CELL_DOTS, i * CELL_DOTS, (j + 1) * CELL_DOTS, (i + 1) * CELL_DOTS});
    }
  }
  m_Drawn.nLook[0] = m_Stage.m_vBlock.Look();
  m_Drawn.nLook[1] = m_Stage.m_vChara.Look();
  m_Drawn.nLook[2] = m_Stage.m_vItem.Look();
  m_Drawn.nWidth = m_Stage.m_nWidth;
  m_Drawn.nHeight = m_Stage.m_nHeight;
  m_Drawn.nPitchShift = m_Stage.m_nPitchShift;
  return full || dx || dy;
}

// One cell of the picture: black, its three layers (each chip stays inside its cell), and
// the grid's lines along its top and left edges. A cell beside the stage is the plain face
// of the window, with only the stage's own last lines along it.
void cStageCanvas::DrawCell(const sCanvasView& view, int column, int row) {
  GdiPixelTarget& t = m_Cells.hDC->target;
  const int x = view.nScrollX + column, y = view.nScrollY + row;
  const int px = Wrap(x, m_Cells.nWidth / CELL_DOTS) * CELL_DOTS, py = Wrap(y, m_Cells.nHeight / CELL_DOTS) * CELL_DOTS;
  const RECT cell{px, py, px + CELL_DOTS, py + CELL_DOTS};
  const cStage& stage = m_Stage;
  if (!InStage(stage, x, y)) {
    FillPixels(t, cell, kBesideRgb);
    const bool right = x == stage.m_nWidth && y <= stage.m_nHeight, below = y == stage.m_nHeight && x <= stage.m_nWidth;
    if (right) VerticalLine(t, px, py, y < stage.m_nHeight ? cell.bottom : py + 1, kGridRgb, cell);
    if (below) HorizontalLine(t, px, x < stage.m_nWidth ? cell.right : px + 1, py, kGridRgb, cell);
    return;
  }
  FillPixels(t, cell, kBlackRgb);
  const auto i = static_cast<size_t>(stage.CellIndex(x, y));
  if (const cEdBlock& e = stage.m_vBlock[i]; !e.IsEmpty()) DrawBlockChip(m_Cells, px, py, e, 0);
  if (const cEdChara& e = stage.m_vChara[i]; !e.IsEmpty()) DrawCharaChip(m_Cells, px, py, e, 0);
  if (const cEdItem& e = stage.m_vItem[i]; !e.IsEmpty()) DrawItemChip(m_Cells, px, py, e, 1);
  HorizontalLine(t, px, cell.right, py, kGridRgb, cell);
  VerticalLine(t, px, py, cell.bottom, kGridRgb, cell);
}

bool cStageCanvas::Compose(cBitmapDC& back, const GdiPixelTarget* window, const sCanvasView& view, const RECT& area,
                           bool windowOnly) {
  const RECT r{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, view.nWidth),
               std::min<LONG>(area.bottom, view.nHeight)};
  if (r.right <= r.left || r.bottom <= r.top) return window != nullptr;
  GdiPixelTarget& t = back.hDC->target;
  const GdiPixelTarget& cells = m_Cells.hDC->target;
  // The window takes the same pixels only where the back buffer holds the view whole.
  if (window) {
    const RECT in = Clipped(t, r);
    const bool whole = in.left == r.left && in.top == r.top && in.right == r.right && in.bottom == r.bottom;
    if (!Is32(t) || !Is32(cells) || !whole) window = nullptr;
  }
  windowOnly = windowOnly && window;
  if (Is32(t) && Is32(cells)) {
    // The view's dot (vx, vy) is the ring's dot at the view's first cell's place plus
    // (vx, vy), wrapped: up to two pieces across and two down.
    const RECT in = Clipped(t, r);
    const int ringW = cells.nWidth, ringH = cells.nHeight;
    const int originX = Wrap(view.nScrollX, ringW / CELL_DOTS) * CELL_DOTS;
    const int originY = Wrap(view.nScrollY, ringH / CELL_DOTS) * CELL_DOTS;
    for (LONG y = in.top; y < in.bottom;) {
      const int fromY = (originY + y) % ringH;
      const LONG y1 = std::min<LONG>(in.bottom, y + (ringH - fromY));
      for (LONG x = in.left; x < in.right;) {
        const int fromX = (originX + x) % ringW;
        const LONG x1 = std::min<LONG>(in.right, x + (ringW - fromX));
        if (windowOnly) {
          CopyPixelsFrom(*window, RECT{x, y, x1, y1}, cells, fromX, fromY);
        } else {
          CopyPixelsFrom(t, RECT{x, y, x1, y1}, cells, fromX, fromY, window);
        }
        x = x1;
      }
      y = y1;
    }
  }
  // The stage's part of the view: the grid and the scroll limits stay within it (a limit's
  // line lies up to two dots beyond its cell).
  const cStage& s = m_Stage;
  const int stageRight = (s.m_nWidth - view.nScrollX) * CELL_DOTS,
            stageBottom = (s.m_nHeight - view.nScrollY) * CELL_DOTS;
  const RECT limitClip{r.left, r.top, std::min<LONG>(r.right, stageRight + 2),
                       std::min<LONG>(r.bottom, stageBottom + 2)};
  const auto lines = [&](const GdiPixelTarget& to) {
    // The grid's last column and row, fixed at the canvas's edges where the stage reaches them.
    if (view.nWidth <= stageRight)
      VerticalLine(to, view.nWidth - 1, 0, std::min(view.nHeight, stageBottom), kGridRgb, r);
    if (view.nHeight <= stageBottom) {
      HorizontalLine(to, 0, std::min(view.nWidth, stageRight), view.nHeight - 1, kGridRgb, r);
    }
    // The centre cell of a game screen, fixed in the canvas.
    const int cx = kScreenW / 2, cy = kScreenH / 2;
    VerticalLine(to, cx - CELL_DOTS / 2, 0, kScreenH - 1, kCentreRgb, r);
    VerticalLine(to, cx + CELL_DOTS / 2, 0, kScreenH - 1, kCentreRgb, r);
    HorizontalLine(to, 0, kScreenW - 1, cy - CELL_DOTS / 2, kCentreRgb, r);
    HorizontalLine(to, 0, kScreenW - 1, cy + CELL_DOTS / 2, kCentreRgb, r);
    // The scroll limits, across the stage's whole part of the canvas (larger than a game
    // screen above 100 %).
    const RECT& lc = limitClip;
    const int right = std::max(kScreenW, view.nWidth) - 1, bottom = std::max(kScreenH, view.nHeight) - 1;
    if (s.m_bScrollMinX) VerticalLine(to, (s.m_nScrollMinX - view.nScrollX) * CELL_DOTS - 1, 0, bottom, kLimitRgb, lc);
    if (s.m_bScrollMaxX) {
      VerticalLine(to, (s.m_nScrollMaxX - view.nScrollX + 1) * CELL_DOTS + 1, 0, bottom, kLimitRgb, lc);
    }
    if (s.m_bScrollMinY) {
      HorizontalLine(to, 0, right, (s.m_nScrollMinY - view.nScrollY) * CELL_DOTS - 1, kLimitRgb, lc);
    }
    if (s.m_bScrollMaxY) {
      HorizontalLine(to, 0, right, (s.m_nScrollMaxY - view.nScrollY + 1) * CELL_DOTS + 1, kLimitRgb, lc);
    }
  };
  if (!windowOnly) lines(t);
  if (window) lines(*window);
  return window != nullptr;
}

void cStageCanvas::Limits(int32_t* limits) const {
  const cStage& s = m_Stage;
  const int32_t values[8] = {s.m_bScrollMinX, s.m_bScrollMaxX, s.m_bScrollMinY, s.m_bScrollMaxY,
                             s.m_nScrollMinX, s.m_nScrollMaxX, s.m_nScrollMinY, s.m_nScrollMaxY};
  std::copy(values, values + 8, limits);
}

cStageCanvas::sOverlay cStageCanvas::PenOverlay(const sCanvasView& view) const {
  sOverlay o;
  const cStageEditor& ed = m_Editor;
  o.bSelect = ed.m_nDrawMode == DRAW_SELECT;
  const sCellPoint cursor = m_Cursor.Cell();
  const sCellRect cell{cursor.x, cursor.y, 1, 1};
  const bool dragging = m_lpHost->Mouse().bLeft && ed.m_bDrag;
  // The pen's frame shows where a press would paint: nowhere beside the stage's cells.
  const bool on = m_Cursor.bOnStage;
  switch (ed.m_nDrawMode) {
    case DRAW_NORMAL:
      if (on) o.vFrame.push_back({cursor.x, cursor.y, ed.m_nPenWidth, ed.m_nPenHeight});
      break;
    case DRAW_LINE:
      if (!dragging) {
        if (on) o.vFrame.push_back(cell);
        break;
      }
      for (const sLineCell& c : LineCells(ed.m_ptLine, cursor, ed.m_nPenWidth)) {
        if (!InStage(m_Stage, c.x, c.y)) continue;
        o.vPen.push_back({c.x, c.y, c.nPenColumn});
        o.vFrame.push_back({c.x, c.y, 1, 1});
      }
      break;
    case DRAW_RECT: {
      if (!dragging) {
        if (on) o.vFrame.push_back(cell);
        break;
      }
      const sCellRect r = DragRect(ed.m_ptRect, cursor);
      const int w = std::max(ed.m_nPenWidth, 1), h = std::max(ed.m_nPenHeight, 1);
      for (int row = 0; row < r.nHeight && r.y + row < m_Stage.m_nHeight; ++row) {
        for (int col = 0; col < r.nWidth && r.x + col < m_Stage.m_nWidth; ++col) {
          // Only the pen cells in view can show.
          const int vx = r.x + col - view.nScrollX, vy = r.y + row - view.nScrollY;
          if (vx < 0 || vy < 0 || vx > view.nWidth / CELL_DOTS || vy > view.nHeight / CELL_DOTS) continue;
          o.vPen.push_back({r.x + col, r.y + row, col % w + (row % h) * w});
        }
      }
      o.vFrame.push_back(r);
      break;
    }
    case DRAW_FILL:
      if (on) o.vFrame.push_back(cell);
      break;
    case DRAW_SELECT:
      if (ed.m_bDrag) o.vFrame.push_back(DragRect(ed.m_ptSelect, cursor));
      break;
    default:
      break;
  }
  if (!o.vPen.empty()) {
    o.bShift = m_lpHost->ShiftHeld();
    o.nLayer = ed.m_nEditLayer;
    uint64_t h = 0;
    const auto mix = [&h](size_t v) { h = h * 1000003u ^ v; };
    for (const cEdBlock& e : ed.m_vPenBlock) mix(CellValueHash(e));
    for (const cEdChara& e : ed.m_vPenChara) mix(CellValueHash(e));
    for (const cEdItem& e : ed.m_vPenItem) mix(CellValueHash(e));
    o.nPen = h;
  }
  return o;
}

// The dots the pen frame and the previews may touch (the frame's pen is 2 dots wide).
RECT cStageCanvas::OverlayBox(const sCanvasView& view, const sOverlay& overlay) const {
  RECT box{view.nWidth, view.nHeight, 0, 0};
  const auto add = [&box](int left, int top, int right, int bottom) {
    box = RECT{std::min<LONG>(box.left, left), std::min<LONG>(box.top, top), std::max<LONG>(box.right, right),
               std::max<LONG>(box.bottom, bottom)};
  };
  for (const sCellRect& r : overlay.vFrame) {
    const int x = (r.x - view.nScrollX) * CELL_DOTS, y = (r.y - view.nScrollY) * CELL_DOTS;
    add(x - 2, y - 2, x + r.nWidth * CELL_DOTS + 3, y + r.nHeight * CELL_DOTS + 3);
  }
  for (const sPenCell& c : overlay.vPen) {
    const int x = (c.x - view.nScrollX) * CELL_DOTS, y = (c.y - view.nScrollY) * CELL_DOTS;
    add(x, y, x + CELL_DOTS, y + CELL_DOTS);
  }
  return box;
}

void cStageCanvas::DrawPenCell(cBitmapDC& back, const sCanvasView& view, const sPenCell& pen, const sOverlay& overlay) {
  const int px = (pen.x - view.nScrollX) * CELL_DOTS, py = (pen.y - view.nScrollY) * CELL_DOTS;
  const int e = pen.e;
  const auto has = [e](const auto& list) { return e >= 0 && static_cast<size_t>(e) < list.size(); };
  const bool shift = overlay.bShift;
  const int layer = overlay.nLayer;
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

// The previews each with its frame, then the other frames, as a drag draws them.
void cStageCanvas::DrawOverlay(cBitmapDC& back, const sCanvasView& view, const sOverlay& overlay) {
  if (overlay.vFrame.empty() && overlay.vPen.empty()) return;
  if (!back.SetPen(PS_SOLID, 2, overlay.bSelect ? kSelectColour : kPenColour)) return;
  const auto frame = [&](const sCellRect& r) {
    back.DrawFrame((r.x - view.nScrollX) * CELL_DOTS, (r.y - view.nScrollY) * CELL_DOTS, r.nWidth * CELL_DOTS,
                   r.nHeight * CELL_DOTS);
  };
  if (m_Editor.m_nDrawMode == DRAW_LINE) {
    // A line's cells each with its own frame, in turn.
    for (size_t k = 0; k < overlay.vPen.size(); ++k) {
      DrawPenCell(back, view, overlay.vPen[k], overlay);
      if (k < overlay.vFrame.size()) frame(overlay.vFrame[k]);
    }
    for (size_t k = overlay.vPen.size(); k < overlay.vFrame.size(); ++k) frame(overlay.vFrame[k]);
    return;
  }
  for (const sPenCell& pen : overlay.vPen) DrawPenCell(back, view, pen, overlay);
  for (const sCellRect& r : overlay.vFrame) frame(r);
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
  // A cell a pen changed is the stage's change, wherever its stroke began (a press that
  // opens a data window or begins a line paints nothing yet; a paint of what the cells
  // hold changes none).
  if (painted) m_Editor.m_bStageChanged = 1;
  return painted;
}

bool cStageCanvas::IsSecondRightPress(int x, int y) {
  // As close in time and place as the window layer takes two presses for a double click.
  constexpr int kNear = 2;
  const DWORD now = timeGetTime();
  const bool second = m_RightPress.bSet && now - m_RightPress.dwTime <= GetDoubleClickTime() &&
                      std::abs(x - m_RightPress.x) <= kNear && std::abs(y - m_RightPress.y) <= kNear;
  m_RightPress = second ? sPress{} : sPress{true, now, x, y};
  return second;
}

bool cStageCanvas::OnMouseEdit(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_lpHost || !m_Editor.m_bOpen) return false;
  m_lpHost->TakeMessagePoint(lParam);
  cMouseState& mouse = m_lpHost->Mouse();
  // Deliberately: the buttons as the message carries them, not as they are when it is
  // handled: a quick click (a tap on a touch pad) is over before its press is handled,
  // and a reading of the buttons then would paint nothing.
  mouse.bLeft = (wParam & MK_LBUTTON) != 0 ? 1 : 0;
  mouse.bRight = (wParam & MK_RBUTTON) != 0 ? 1 : 0;
  UpdateCursorCell(m_Cursor, mouse.x, mouse.y, m_lpHost->View(), m_Stage);
  const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
                     message == WM_RBUTTONDBLCLK;
  if (press && !m_Cursor.bOnStage) {
    // A press beside the stage's cells paints, erases and picks nothing and begins no drag
    // (nor the first half of a double click): the cursor cell is only the nearest one.
    m_RightPress = {};
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) m_lpHost->FocusWindow();
    return true;
  }
  // A press on the cells holds the mouse until no button is held: the drag it begins ends on
  // its release wherever the pointer is then, at the nearest cell, as beyond the canvas.
  if (press) m_lpHost->HoldMouse(true);
  // The stage window is a dialog, whose class asks for no double clicks: the second of two
  // right presses as quick and as close as a double click's is taken as one here.
  if (message == WM_RBUTTONDOWN && IsSecondRightPress(mouse.x, mouse.y)) message = WM_RBUTTONDBLCLK;
  if (message == WM_RBUTTONDBLCLK) m_RightPress = {};
  const bool shift = m_lpHost->ShiftHeld();
  // The normal pen stamps where the pointer is, only over the stage's cells; a stroke that
  // comes back onto them goes on from where it comes back (the drags of the other tools
  // and of a selection follow the nearest cell, as beyond the canvas).
  const bool stamp = message == WM_MOUSEMOVE && mouse.bLeft && m_Editor.m_nDrawMode != DRAW_SELECT &&
                     m_Editor.m_nPenKind == PEN_NORMAL;
  if (stamp && !m_Cursor.bOnStage) m_bStrokeAway = true;
  if (stamp && m_Cursor.bOnStage && std::exchange(m_bStrokeAway, false)) m_Editor.m_ptStroke = m_Cursor.Cell();
  if (message == WM_LBUTTONDOWN) m_bStrokeAway = false;
  bool changed = false;
  if (m_Editor.m_nDrawMode != DRAW_SELECT && !(stamp && !m_Cursor.bOnStage)) changed = PenTool(message, shift);
  if (message == WM_RBUTTONDBLCLK) {
    EditCellData();
  } else {
    changed = SelectionMouse(m_Stage, m_Editor, message, m_Cursor.Cell(), shift) || changed;
  }
  if (changed) m_lpHost->RedrawPalettes();
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) m_lpHost->FocusWindow();
  if (!mouse.bLeft && !mouse.bRight) m_lpHost->HoldMouse(false);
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
  if (tick.nAction == EDGE_NONE) {
    // The pointer gone from the stage's cells without a message to this window (onto a
    // bar or another window): no cell is named or framed any more.
    sCursorCell at = m_Cursor;
    UpdateCursorCell(at, mouse.x, mouse.y, view, m_Stage);
    if (m_Cursor.bOnStage && !at.bOnStage) {
      m_Cursor.bOnStage = false;
      Redraw();
    }
    return;
  }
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
