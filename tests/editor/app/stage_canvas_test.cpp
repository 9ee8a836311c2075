#include "editor/app/stage_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/canvas.h"
#include "data/global/globals.h"
#include "data/stage/stage.h"
#include "editor/app/editorapp.h"
#include "editor/app/frame_wnd.h"
#include "editor/app/stage_wnd.h"
#include "editor/services/chips.h"
#include "editor/services/editconfig.h"
#include "editor/services/editor_bitmaps.h"
#include "platform/core/msgbox.h"
#include "platform/ui/theme.h"
#include "runtime/wnd/bitmapdc.h"
#include "runtime/wnd/wnd.h"
#include "stage_wnd_fixture.h"
#include "support/stage_pens.h"
#include "support/temp_folder.h"
#include "tools/make_project/project_maker.h"

namespace {

DWORD Pixel(const cBitmapDC& b, int x, int y) {
  const BYTE* p = b.lpBits + static_cast<size_t>(b.bm.bmWidthBytes) * static_cast<size_t>(y) + x * 4;
  return (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0];
}
constexpr DWORD Rgb(int r, int g, int b) {
  return (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | static_cast<DWORD>(b);
}

// Every pixel of a sheet differs from every other, of every sheet.
void MakeSheet(cBitmapDC& b, int tag) {
  ASSERT_TRUE(b.Create(512, 480, 32, 0));
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 512; ++x) {
      const DWORD c = (static_cast<DWORD>(tag) << 19) | (static_cast<DWORD>(x) << 9) | static_cast<DWORD>(y);
      BYTE* p = b.lpBits + static_cast<size_t>(b.bm.bmWidthBytes) * static_cast<size_t>(y) + x * 4;
      p[0] = static_cast<BYTE>(c);
      p[1] = static_cast<BYTE>(c >> 8);
      p[2] = static_cast<BYTE>(c >> 16);
    }
  }
}

// A window for the canvas: a 640 x 480 canvas whose scroll bars keep the first visible
// cell inside the stage, and whose auto scroll steps one cell toward a pointer beyond it.
class FakeHost : public iCanvasHost {
 public:
  sCanvasView view;
  cMouseState mouse;
  cBitmapDC back;
  const cStage* stage = nullptr;
  bool shift = false;
  int presents = 0;
  int palettes = 0;
  int focus = 0;
  int autoScrolls = 0;
  int opened = -1;
  bool refuse = false;  // no data window can be made
  std::string status;

  sCanvasView View() const override { return view; }
  cMouseState& Mouse() override { return mouse; }
  cBitmapDC* BackBuffer() override { return &back; }
  void Present(int, int) override { ++presents; }
  // The window's pixels, where a test gives the host a window: what is presented is
  // copied there, and a redraw may write them straight.
  cBitmapDC window;
  void PresentRect(int x, int y, int w, int h, int width, int height) override {
    if (window.hDC) CopyCanvasPixels(window.hDC, back.hDC, x, y, w, h);
    Present(width, height);
  }
  // Whether a redraw may write the window's pixels itself (else it has them copied).
  bool drawOnWindow = true;
  HDC BeginDrawOnWindow(int, int) override { return drawOnWindow ? window.hDC : nullptr; }
  // What the window calls before it shows the whole back buffer again.
  std::function<void()> reader;
  void SetBackBufferReader(std::function<void()> complete) override { reader = std::move(complete); }
  void ScrollBy(int dx, int dy) override {
    view.nScrollX = std::clamp(view.nScrollX + dx, 0, stage->m_nWidth - 1);
    view.nScrollY = std::clamp(view.nScrollY + dy, 0, stage->m_nHeight - 1);
  }
  void AutoScroll() override {
    ++autoScrolls;
    ScrollBy(mouse.x < 0 ? -1 : (mouse.x >= view.nWidth ? 1 : 0), mouse.y < 0 ? -1 : (mouse.y >= view.nHeight ? 1 : 0));
  }
  void SetStatusText(const char* text) override { status = text; }
  void RedrawPalettes() override { ++palettes; }
  void FocusWindow() override { ++focus; }
  bool ShiftHeld() const override { return shift; }
  void ShowWaitCursor(bool) override {}
  bool OpenCellDataWindow(int kind) override {
    opened = kind;
    return !refuse;
  }
};

class StageCanvasTest : public testing::Test {
 protected:
  cStage stage;
  cStageEditor editor;
  FakeHost host;
  cStageCanvas canvas{stage, editor};

  void SetUp() override {
    GlobalData();
    stage.SetDefault();
    stage.SetSize(30, 20, 0, 0);
    host.stage = &stage;
    ASSERT_TRUE(host.back.Create(640, 480, 32, 0));
    canvas.Attach(host);
    editor.m_bOpen = 1;
    editor.m_bStageChanged = 0;
    SetPen(1, 1, {7});
  }
  void SetPen(int w, int h, const std::vector<int>& graphics) { stage_pens::SetPens(editor, w, h, graphics); }
  // A mouse message at a canvas point with the buttons it carries; the window's reading
  // of the buttons is already past it (the click was quick), as the message is handled.
  void Mouse(UINT message, int x, int y, bool left, bool right) {
    host.mouse.x = x;
    host.mouse.y = y;
    host.mouse.bLeft = 0;
    host.mouse.bRight = 0;
    canvas.OnMouseEdit(message, (left ? MK_LBUTTON : 0) | (right ? MK_RBUTTON : 0), 0);
  }
  // The cell under canvas point (x, y) with the view at (0, 0).
  static int At(int cell) { return cell * CELL_DOTS + CELL_DOTS / 2; }
  static int GraphicOf(const cStage& s, int layer, int x, int y) {
    const auto i = static_cast<size_t>(s.CellIndex(x, y));
    return layer == 0 ? s.m_vBlock[i].m_sGraphic : (layer == 1 ? s.m_vChara[i].m_sGraphic : s.m_vItem[i].m_sGraphic);
  }
  int Graphic(int layer, int x, int y) const { return GraphicOf(stage, layer, x, y); }
  static std::vector<int> LayerOf(const cStage& s, int layer) {
    std::vector<int> v;
    for (int y = 0; y < s.m_nHeight; ++y) {
      for (int x = 0; x < s.m_nWidth; ++x) v.push_back(GraphicOf(s, layer, x, y));
    }
    return v;
  }
  std::vector<int> Layer(int layer) const { return LayerOf(stage, layer); }
};

class StageCanvasDrawTest : public StageCanvasTest {
 protected:
  void SetUp() override {
    StageCanvasTest::SetUp();
    stage.SetSize(12, 8, 0, 0);
    for (int i = EDBMP_BLOCK; i <= EDBMP_MARK; ++i) MakeSheet(EditorBmp()[i], i);
  }
  void TearDown() override {
    for (int i = 0; i < EDITOR_BMP_COUNT; ++i) EditorBmp()[i].Release();
  }
  // What a chip drawer leaves at (x, y) of a cell drawn at the origin of a black bitmap.
  template <class Draw>
  static DWORD Reference(Draw draw, int x, int y) {
    cBitmapDC ref;
    EXPECT_TRUE(ref.Create(64, 64, 32, 0));
    ref.Clear(RGB(0, 0, 0));
    draw(ref);
    return Pixel(ref, x, y);
  }
};

TEST_F(StageCanvasDrawTest, WhatTheCanvasShowsOfTheStage) {
  const auto idx = [&](int x, int y) { return static_cast<size_t>(stage.CellIndex(x, y)); };
  stage.m_vBlock[idx(2, 2)].m_sGraphic = 5;
  stage.m_vChara[idx(3, 2)].m_sGraphic = 6;
  stage.m_vChara[idx(3, 2)].m_cControl = 1;
  stage.m_vBlock[idx(4, 2)].m_sGraphic = 5;  // a block with an item over it
  stage.m_vItem[idx(4, 2)].m_sGraphic = 9;
  stage.m_bScrollMinX = 1;
  stage.m_nScrollMinX = 2;
  stage.m_bScrollMaxY = 1;
  stage.m_nScrollMaxY = 7;
  host.view.nScrollX = 1;  // the view starts at column 1
  host.mouse.x = At(6);
  host.mouse.y = At(5);
  canvas.OnMouseEdit(WM_MOUSEMOVE, 0, 0);  // cursor cell (7, 5)
  canvas.Redraw();

  const DWORD block = Reference([&](cBitmapDC& b) { DrawBlockChip(b, 0, 0, stage.m_vBlock[idx(2, 2)], 0); }, 10, 12);
  const DWORD chara = Reference([&](cBitmapDC& b) { DrawCharaChip(b, 0, 0, stage.m_vChara[idx(3, 2)], 0); }, 10, 12);
  const DWORD item = Reference([&](cBitmapDC& b) { DrawItemChip(b, 0, 0, stage.m_vItem[idx(4, 2)], 1); }, 20, 5);
  const DWORD blockBeside =
      Reference([&](cBitmapDC& b) { DrawBlockChip(b, 0, 0, stage.m_vBlock[idx(4, 2)], 0); }, 5, 20);
  ASSERT_NE(0u, block);
  ASSERT_NE(block, chara);
  const DWORD face = ui::kFace;
  struct Case {
    const char* what;
    int x, y;
    DWORD colour;
  };
  const Case cases[] = {
      {"block at its cell, one column left of the stage's", 32 + 10, 64 + 12, block},
      {"chara", 64 + 10, 64 + 12, chara},
      {"item small in the upper right quarter, over the block", 96 + 20, 64 + 5, item},
      {"the block beside the item", 96 + 5, 64 + 20, blockBeside},
      {"an empty cell", 32 + 10, 32 + 10, 0},
      {"beyond the stage's last column (12 - 1 in view): the window's face", 11 * 32 + 10, 10, face},
      {"beyond the stage's last row", 10, 8 * 32 + 10, face},
      {"the grid's line along the stage's last column", 11 * 32, 10, 0xFFFFFF},
      {"the line along the stage's last column reaches its last row", 11 * 32, 250, 0xFFFFFF},
      {"no grid beyond the stage", 12 * 32, 10, face},
      {"nor at the canvas's right edge", 639, 10, face},
      {"nor at its bottom edge", 10, 479, face},
      {"grid, vertical", 64, 10, 0xFFFFFF},
      {"grid, horizontal", 10, 96, 0xFFFFFF},
      {"centre line x 304", 304, 100, Rgb(255, 64, 32)},
      {"centre line x 336", 336, 100, Rgb(255, 64, 32)},
      {"centre line y 224", 100, 224, Rgb(255, 64, 32)},
      {"centre line y 256", 100, 256, Rgb(255, 64, 32)},
      {"left scroll limit at (2 - 1) x 32 - 1", 31, 100, Rgb(32, 255, 64)},
      {"bottom scroll limit at (7 + 1) x 32 + 1", 100, 257, Rgb(32, 255, 64)},
      {"pen frame at the cursor cell (6, 5) in view", 192 + 16, 160, Rgb(128, 0, 255)},
      {"pen frame's right side", 224, 160 + 16, Rgb(128, 0, 255)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.colour, Pixel(host.back, c.x, c.y)) << c.what;
  EXPECT_EQ(1, host.presents);
  EXPECT_EQ("座標 (7,5)", host.status);

  // The pointer beside the stage's cells: no pen frame, no cell named.
  host.mouse.x = At(13);
  host.mouse.y = At(5);
  canvas.OnMouseEdit(WM_MOUSEMOVE, 0, 0);
  canvas.Redraw();
  EXPECT_EQ(0xFFFFFFu, Pixel(host.back, 192 + 16, 160)) << "the pen frame went: the grid shows";
  EXPECT_EQ(face, Pixel(host.back, 13 * 32 + 16, 160));
  EXPECT_EQ("", host.status);
  host.mouse.x = At(6);
  canvas.OnMouseEdit(WM_MOUSEMOVE, 0, 0);
  canvas.Redraw();

  // A 2 x 2 pen frames two cells each way; a selection is framed in its own colour.
  SetPen(2, 2, {1, 1, 1, 1});
  canvas.Redraw();
  EXPECT_EQ(Rgb(128, 0, 255), Pixel(host.back, 256, 160 + 48));
  editor.m_ptSelect = {4, 3};
  editor.m_nDrawMode = DRAW_SELECT;
  editor.m_bDrag = 1;
  canvas.Redraw();
  EXPECT_EQ(Rgb(255, 0, 128), Pixel(host.back, 96 + 16, 96)) << "selection from (4, 3) to (7, 5)";
  EXPECT_EQ(Rgb(255, 0, 128), Pixel(host.back, 224, 160 + 16));

  // No stage open: black, no status.
  editor.m_bOpen = 0;
  host.status.clear();
  canvas.Redraw();
  EXPECT_EQ(0u, Pixel(host.back, 32 + 10, 64 + 12));
  EXPECT_EQ(0u, Pixel(host.back, 304, 100));
  EXPECT_EQ("", host.status);
}

// A view that scrolls (by a cell, by several, both ways at once), has a cell painted or
// the pointer moved to another cell between its redraws shows what a canvas drawing that
// view for the first time shows, on a view whose size is no whole number of cells: in the
// window it draws straight into (or has its changes copied to, where the window cannot be
// drawn into), and in its back buffer once the window asks for the whole of it.
// A canvas larger than a game screen (960 x 720 dots at 150 %): the scroll limits reach
// its right and bottom edges, the centre cell's lines stay those of the game screen at its
// top left.
TEST_F(StageCanvasDrawTest, TheScrollLimitsCrossACanvasLargerThanAGameScreen) {
  stage.SetSize(40, 30, 0, 0);
  stage.m_bScrollMinX = 1;
  stage.m_nScrollMinX = 2;
  stage.m_bScrollMaxY = 1;
  stage.m_nScrollMaxY = 7;
  host.view.nWidth = 960;
  host.view.nHeight = 720;
  ASSERT_TRUE(host.back.Create(960, 720, 32, 0));
  canvas.Redraw();
  const DWORD limit = Rgb(32, 255, 64), centre = Rgb(255, 64, 32);
  for (int y : {100, 600, 718}) EXPECT_EQ(limit, Pixel(host.back, 63, y)) << "left limit at y " << y;
  for (int x : {100, 800, 958}) EXPECT_EQ(limit, Pixel(host.back, x, 257)) << "bottom limit at x " << x;
  EXPECT_EQ(centre, Pixel(host.back, 304, 100));
  EXPECT_NE(centre, Pixel(host.back, 304, 600));
}

TEST_F(StageCanvasDrawTest, AScrolledViewShowsWhatAFirstDrawOfItShows) {
  stage.SetSize(40, 30, 0, 0);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const auto i = static_cast<size_t>(stage.CellIndex(x, y));
      if ((x + y) % 3 == 0) stage.m_vBlock[i].m_sGraphic = static_cast<int16_t>(1 + (x * 7 + y) % 40);
      if ((x * y) % 5 == 1) stage.m_vItem[i].m_sGraphic = static_cast<int16_t>(1 + (x + y * 3) % 30);
    }
  }
  auto sized = [](FakeHost& h, const cStage* s) {
    h.stage = s;
    h.view.nWidth = 401;
    h.view.nHeight = 290;
    ASSERT_TRUE(h.back.Create(401, 290, 32, 0));
  };
  sized(host, &stage);
  ASSERT_TRUE(host.window.Create(401, 290, 32, 0));
  canvas.Redraw();
  struct Step {
    int dx, dy;
    bool paint;            // a cell in view painted before the redraw
    int pointer;           // the pointer moved to this cell of the view's diagonal (-1: not moved)
    bool onWindow = true;  // the redraw may write the window's pixels
    bool readBack = true;  // the window asks for the whole back buffer after the redraw
  };
  const Step steps[] = {{1, 0, false, -1},     {0, 1, false, 2},   {-1, 0, false, -1}, {0, -1, false, 3},
                        {3, 2, false, -1},     {-2, -1, false, 1}, {0, 0, true, -1},   {0, 0, false, 4},
                        {1, 1, true, -1},      {5, 0, false, -1},  {-7, -2, false, 0}, {1, 0, false, -1, true, false},
                        {0, 0, true, 4, false}};
  int step = 0;
  for (const Step& s : steps) {
    host.drawOnWindow = s.onWindow;
    host.view.nScrollX += s.dx;
    host.view.nScrollY += s.dy;
    if (s.paint) {
      const auto i = static_cast<size_t>(stage.CellIndex(host.view.nScrollX + 2, host.view.nScrollY + 3));
      stage.m_vBlock[i].m_sGraphic = static_cast<int16_t>(17 + step);
    }
    // The cursor cell follows the pointer over the moved view, as the window's next
    // pointer message makes it.
    if (s.pointer >= 0) host.mouse.x = host.mouse.y = At(s.pointer);
    canvas.OnMouseEdit(WM_MOUSEMOVE, 0, 0);
    canvas.Redraw();
    FakeHost fresh;
    sized(fresh, &stage);
    fresh.view.nScrollX = host.view.nScrollX;
    fresh.view.nScrollY = host.view.nScrollY;
    fresh.mouse = host.mouse;
    cStageCanvas first{stage, editor};
    first.Attach(fresh);
    first.OnMouseEdit(WM_MOUSEMOVE, 0, 0);
    first.Redraw();
    int differ = 0, differShown = 0;
    for (int y = 0; y < 290; ++y) {
      for (int x = 0; x < 401; ++x) differShown += Pixel(host.window, x, y) != Pixel(fresh.back, x, y);
    }
    ASSERT_TRUE(host.reader);
    if (s.readBack) host.reader();
    for (int y = 0; y < 290 && s.readBack; ++y) {
      for (int x = 0; x < 401; ++x) differ += Pixel(host.back, x, y) != Pixel(fresh.back, x, y);
    }
    EXPECT_EQ(0, differ) << "step " << step << " to (" << host.view.nScrollX << ", " << host.view.nScrollY << ")";
    EXPECT_EQ(0, differShown) << "the window at step " << step;
    ++step;
  }
}

TEST_F(StageCanvasDrawTest, TheLineAndRectanglePreviewsDrawThePen) {
  SetPen(2, 1, {3, 4});
  editor.SetPenKind(PEN_LINE);
  Mouse(WM_LBUTTONDOWN, At(1), At(1), true, false);
  Mouse(WM_MOUSEMOVE, At(4), At(1), true, false);
  canvas.Redraw();
  const auto pen = [&](int e) {
    return Reference([&](cBitmapDC& b) { DrawBlockChip(b, 0, 0, editor.m_vPenBlock[static_cast<size_t>(e)], 0); }, 10,
                     12);
  };
  for (int x = 1; x <= 4; ++x) EXPECT_EQ(pen((x - 1) % 2), Pixel(host.back, x * 32 + 10, 32 + 12)) << x;
  EXPECT_EQ(0u, Pixel(host.back, 5 * 32 + 10, 32 + 12));
  EXPECT_EQ(0, Graphic(0, 1, 1)) << "nothing painted before the release";

  Mouse(WM_LBUTTONUP, At(4), At(1), false, false);
  editor.SetPenKind(PEN_RECT);
  Mouse(WM_LBUTTONDOWN, At(3), At(4), true, false);
  Mouse(WM_MOUSEMOVE, At(1), At(5), true, false);
  canvas.Redraw();
  // From (1, 4) to (3, 5), tiled from its top-left corner.
  EXPECT_EQ(pen(0), Pixel(host.back, 32 + 10, 128 + 12));
  EXPECT_EQ(pen(1), Pixel(host.back, 64 + 10, 160 + 12));
  EXPECT_EQ(pen(0), Pixel(host.back, 96 + 10, 160 + 12));
  EXPECT_EQ(Rgb(128, 0, 255), Pixel(host.back, 64, 128)) << "the frame around the whole rectangle";
  EXPECT_EQ(Rgb(128, 0, 255), Pixel(host.back, 128, 150));
}

TEST_F(StageCanvasTest, MouseSequencesPaintAsThePenToolsDo) {
  cStage twin;
  twin.SetDefault();
  twin.SetSize(30, 20, 0, 0);

  // Normal: the press and every move with the button held stamp the pen, on every cell of
  // the line between two moves.
  SetPen(2, 1, {4, 5});
  editor.SetPenKind(PEN_NORMAL);
  Mouse(WM_LBUTTONDOWN, At(1), At(1), true, false);
  EXPECT_EQ(1, editor.m_bStageChanged);
  EXPECT_EQ(1, host.focus);
  Mouse(WM_MOUSEMOVE, At(5), At(2), true, false);
  Mouse(WM_MOUSEMOVE, At(9), At(2), false, false);  // released: nothing
  for (const sLineCell& cell : LineCells({1, 1}, {5, 2}, 1)) StampPen(twin, editor, {cell.x, cell.y}, false);
  EXPECT_EQ(LayerOf(twin, 0), Layer(0));

  // Rectangle, dragged beyond the view's start by scrolling it: (6, 6) to (8, 9).
  editor.SetPenKind(PEN_RECT);
  host.view.nScrollX = 4;
  Mouse(WM_LBUTTONDOWN, At(4), At(9), true, false);
  Mouse(WM_MOUSEMOVE, At(2), At(6), true, false);
  EXPECT_EQ(3, editor.m_nRectWidth);
  EXPECT_EQ(4, editor.m_nRectHeight);
  Mouse(WM_LBUTTONUP, At(2), At(6), false, false);
  PaintRect(twin, editor, DragRect({8, 9}, {6, 6}), false);
  EXPECT_EQ(LayerOf(twin, 0), Layer(0));
  EXPECT_EQ(0, editor.m_bDrag);
  host.view.nScrollX = 0;

  // Fill on the item layer from an empty cell: the whole layer.
  editor.SelectLayer(LAYER_ITEM);
  editor.SetPenKind(PEN_FILL);
  Mouse(WM_LBUTTONDOWN, At(0), At(0), true, false);
  ASSERT_TRUE(FloodFill(twin, editor, {0, 0}));
  EXPECT_EQ(LayerOf(twin, 2), Layer(2));
  EXPECT_NE(0, Graphic(2, 29, 19)) << "the whole empty layer";
}

TEST_F(StageCanvasTest, TheRightButtonSelectsAndItsDoubleClickOpensTheCellsData) {
  const auto idx = [&](int x, int y) { return static_cast<size_t>(stage.CellIndex(x, y)); };
  stage.m_vBlock[idx(3, 5)].m_sGraphic = 8;
  stage.m_vChara[idx(4, 6)].m_sGraphic = 9;
  stage.m_vChara[idx(4, 6)].m_cControl = 1;
  editor.SelectLayer(LAYER_BLOCK);
  // From (5, 5) to (3, 7): a 3 x 3 pen of those cells; the pen tool never sees it.
  Mouse(WM_RBUTTONDOWN, At(5), At(5), false, true);
  EXPECT_EQ(DRAW_SELECT, editor.m_nDrawMode);
  EXPECT_EQ(-1, editor.m_nCurIndex);
  Mouse(WM_LBUTTONDOWN, At(5), At(5), true, true);
  EXPECT_EQ(0, Graphic(0, 5, 5)) << "the left button paints nothing during a selection";
  Mouse(WM_MOUSEMOVE, At(3), At(7), false, true);
  Mouse(WM_RBUTTONUP, At(3), At(7), false, false);
  EXPECT_EQ(3, editor.m_nPenWidth);
  EXPECT_EQ(3, editor.m_nPenHeight);
  EXPECT_EQ(8, editor.m_vPenBlock[0].m_sGraphic);
  EXPECT_EQ(1u, editor.m_vPenChara.size()) << "without Shift only the edit layer's pen";
  EXPECT_EQ(DRAW_NORMAL, editor.m_nDrawMode);
  EXPECT_GT(host.palettes, 0);

  // D during a selection with Shift cuts all three layers into the pens.
  host.shift = true;
  Mouse(WM_RBUTTONDOWN, At(3), At(5), false, true);
  Mouse(WM_MOUSEMOVE, At(4), At(6), false, true);
  editor.m_bStageChanged = 0;
  EXPECT_FALSE(canvas.OnKeyDown('X'));
  EXPECT_TRUE(canvas.OnKeyDown('D'));
  EXPECT_EQ(8, editor.m_vPenBlock[0].m_sGraphic);
  EXPECT_EQ(9, editor.m_vPenChara[3].m_sGraphic);
  EXPECT_EQ(0, Graphic(0, 3, 5));
  EXPECT_EQ(0, Graphic(1, 4, 6));
  EXPECT_EQ(1, editor.m_bStageChanged);
  host.shift = false;

  // A double click on a cell empty on the block layer opens the chara there, switching
  // layers and remembering the block layer.
  stage.m_vChara[idx(4, 6)].m_sGraphic = 9;
  Mouse(WM_RBUTTONDBLCLK, At(4), At(6), false, false);
  EXPECT_EQ(LAYER_CHARA, host.opened);
  EXPECT_EQ(LAYER_CHARA, editor.m_nEditLayer);
  EXPECT_EQ(LAYER_BLOCK, editor.m_nLayerBack);
  EXPECT_EQ(EDIT_CELL, editor.m_nEditTarget);
  EXPECT_EQ(&stage.m_vChara[idx(4, 6)], editor.m_lpEditChara);
  // Nothing anywhere: no data window.
  host.opened = -1;
  Mouse(WM_RBUTTONDBLCLK, At(10), At(10), false, false);
  EXPECT_EQ(-1, host.opened);
  // No data window could be made: the layer the person was on comes back.
  editor.SelectLayer(LAYER_BLOCK);
  host.refuse = true;
  Mouse(WM_RBUTTONDBLCLK, At(4), At(6), false, false);
  EXPECT_EQ(LAYER_CHARA, host.opened);
  EXPECT_EQ(LAYER_BLOCK, editor.m_nEditLayer);
  host.refuse = false;

  // The window's class asks for no double clicks: two right clicks on one spot, as quick
  // as a double click, open the cell's data as one does; on two cells they open nothing,
  // and a third press after a double click begins another.
  const auto rightClick = [this](int x, int y) {
    Mouse(WM_RBUTTONDOWN, x, y, false, true);
    Mouse(WM_RBUTTONUP, x, y, false, false);
  };
  editor.SelectLayer(LAYER_BLOCK);
  host.opened = -1;
  rightClick(At(5), At(6));
  rightClick(At(4), At(6));
  EXPECT_EQ(-1, host.opened);
  rightClick(At(4), At(6) + 1);
  EXPECT_EQ(LAYER_CHARA, host.opened) << "the second press of a double click";
  editor.SelectLayer(LAYER_BLOCK);
  host.opened = -1;
  rightClick(At(4), At(6) + 1);
  EXPECT_EQ(-1, host.opened) << "a third press is no double click";

  // No stage open: the messages do nothing.
  editor.m_bOpen = 0;
  editor.SetPenKind(PEN_NORMAL);
  host.mouse.x = At(12);
  EXPECT_FALSE(canvas.OnMouseEdit(WM_LBUTTONDOWN, 0, 0));
  EXPECT_EQ(0, Graphic(0, 12, 0));
}

// On a stage lower and narrower than the canvas (12 x 8 cells in a 20 x 15 view), the
// pointer beside the stage's cells names no cell, though it crossed (5, 3) just before:
// the status bar is cleared, and a press there with either button, with every pen tool on
// every layer (Shift too), paints, erases, picks and opens nothing, and begins no drag.
TEST_F(StageCanvasTest, BesideTheStagesCellsAPressDoesNothing) {
  stage.SetSize(12, 8, 0, 0);
  const auto idx = [&](int x, int y) { return static_cast<size_t>(stage.CellIndex(x, y)); };
  stage.m_vBlock[idx(5, 3)].m_sGraphic = 3;
  stage.m_vChara[idx(5, 3)].m_sGraphic = 4;
  stage.m_vChara[idx(5, 3)].m_cControl = 1;
  stage.m_vItem[idx(5, 3)].m_sGraphic = 5;
  const std::vector<int> layers[3] = {Layer(0), Layer(1), Layer(2)};
  struct Beside {
    const char* what;
    int x, y;
  };
  const Beside places[] = {{"right of the last column", At(15), At(3)},
                           {"below the last row", At(5), At(11)},
                           {"right of and below the stage", At(19), At(14)},
                           {"beyond the canvas", 700, At(3)}};
  for (const Beside& at : places) {
    for (int layer = LAYER_BLOCK; layer <= LAYER_ITEM; ++layer) {
      for (int tool : {PEN_NORMAL, PEN_LINE, PEN_RECT, PEN_FILL, PEN_EDITDATA}) {
        for (bool shift : {false, true}) {
          const std::string what = std::string(at.what) + ", layer " + std::to_string(layer) + ", tool " +
                                   std::to_string(tool) + (shift ? ", Shift" : "");
          editor.SelectLayer(layer);
          editor.SetPenKind(tool);
          SetPen(1, 1, {7});
          editor.m_bStageChanged = 0;
          host.shift = shift;
          host.opened = -1;
          Mouse(WM_MOUSEMOVE, At(5), At(3), false, false);
          canvas.Redraw();
          EXPECT_EQ(host.status, "座標 (5,3)") << what;
          Mouse(WM_MOUSEMOVE, at.x, at.y, false, false);
          canvas.Redraw();
          EXPECT_EQ(host.status, "") << what;
          // A left click, a left press dragged beside the stage, two quick right clicks.
          Mouse(WM_LBUTTONDOWN, at.x, at.y, true, false);
          Mouse(WM_LBUTTONUP, at.x, at.y, false, false);
          Mouse(WM_LBUTTONDOWN, at.x, at.y, true, false);
          Mouse(WM_MOUSEMOVE, at.x + 5, at.y + 5, true, false);
          Mouse(WM_LBUTTONUP, at.x + 5, at.y + 5, false, false);
          for (int k = 0; k < 2; ++k) {
            Mouse(WM_RBUTTONDOWN, at.x, at.y, false, true);
            Mouse(WM_RBUTTONUP, at.x, at.y, false, false);
          }
          for (int l = 0; l < 3; ++l) EXPECT_EQ(layers[l], Layer(l)) << what << ": layer " << l << " changed";
          EXPECT_EQ(0, editor.m_bStageChanged) << what;
          EXPECT_EQ(0, editor.m_bDrag) << what;
          EXPECT_NE(DRAW_SELECT, editor.m_nDrawMode) << what;
          EXPECT_EQ(1, editor.m_nPenWidth) << what;
          EXPECT_EQ(7, editor.m_vPenBlock[0].m_sGraphic) << what << ": a cell was picked";
          EXPECT_EQ(-1, host.opened) << what << ": a data window opened";
        }
      }
    }
  }
}

// A drag begun on the stage's cells and moved beside them: the normal pen stamps only
// where the pointer is over a cell (coming back, it goes on from there, with no line
// across the cells it went round), the rectangle reaches the stage's nearest cell.
TEST_F(StageCanvasTest, ADragBesideTheStagesCellsPaintsOnlyOnThem) {
  stage.SetSize(12, 8, 0, 0);
  editor.SetPenKind(PEN_NORMAL);
  Mouse(WM_LBUTTONDOWN, At(10), At(3), true, false);
  Mouse(WM_MOUSEMOVE, At(11), At(3), true, false);
  Mouse(WM_MOUSEMOVE, At(15), At(3), true, false);
  Mouse(WM_MOUSEMOVE, At(15), At(6), true, false);
  Mouse(WM_MOUSEMOVE, At(11), At(6), true, false);
  Mouse(WM_LBUTTONUP, At(11), At(6), false, false);
  std::vector<int> painted(12 * 8, 0);
  for (const auto& [x, y] : {std::pair{10, 3}, std::pair{11, 3}, std::pair{11, 6}}) painted[y * 12 + x] = 7;
  EXPECT_EQ(painted, Layer(0));

  editor.SetPenKind(PEN_RECT);
  Mouse(WM_LBUTTONDOWN, At(1), At(5), true, false);
  Mouse(WM_MOUSEMOVE, At(3), At(12), true, false);
  Mouse(WM_LBUTTONUP, At(3), At(12), false, false);
  for (int y = 5; y < 8; ++y)
    for (int x = 1; x <= 3; ++x) painted[y * 12 + x] = 7;
  EXPECT_EQ(painted, Layer(0));
}

// R during a selection faces the selected charas the other way; the empty cells of the
// selection stay empty (no chara appears there, facing right or not).
TEST_F(StageCanvasTest, FlippingASelectionLeavesItsEmptyCellsEmpty) {
  const auto idx = [&](int x, int y) { return static_cast<size_t>(stage.CellIndex(x, y)); };
  stage.m_vChara[idx(4, 4)].m_sGraphic = 9;
  stage.m_vChara[idx(4, 4)].m_cControl = 1;
  stage.m_vChara[idx(6, 5)].m_sGraphic = 3;
  stage.m_vChara[idx(6, 5)].m_cControl = 1;
  stage.m_vChara[idx(6, 5)].m_cRight = 1;
  editor.SelectLayer(LAYER_CHARA);
  Mouse(WM_RBUTTONDOWN, At(4), At(4), false, true);
  Mouse(WM_MOUSEMOVE, At(6), At(6), false, true);
  const size_t owned = stage.m_vChara.OwnCount();
  ASSERT_TRUE(canvas.OnKeyDown('R'));
  EXPECT_EQ(stage.m_vChara.OwnCount(), owned);  // no cell was made for an empty one
  const cEdChara& blank = std::as_const(stage.m_vChara)[idx(0, 0)];
  for (int y = 0; y < stage.m_nHeight; ++y) {
    for (int x = 0; x < stage.m_nWidth; ++x) {
      const cEdChara& chara = std::as_const(stage.m_vChara)[idx(x, y)];
      if (x == 4 && y == 4) {
        EXPECT_EQ(chara.m_cRight, 1);
      } else if (x == 6 && y == 5) {
        EXPECT_EQ(chara.m_cRight, 0);
      } else {
        EXPECT_TRUE(cDataRecord::IsEqual(chara, blank)) << x << "," << y;
      }
    }
  }
}

TEST_F(StageCanvasTest, WheelAndEdgeScrollMoveTheView) {
  host.view.nScrollX = 5;
  host.view.nScrollY = 5;
  struct Case {
    int dir, delta, x, y;
  };
  const Case cases[] = {
      {0, 120, 4, 5}, {0, 240, 3, 5},  {0, -120, 6, 5}, {0, -480, 6, 5},  // toward the user: one notch
      {1, 120, 5, 4}, {1, -120, 5, 6}, {2, 120, 5, 5},
  };
  for (const Case& c : cases) {
    host.view.nScrollX = 5;
    host.view.nScrollY = 5;
    stage.m_nWheelDir = c.dir;
    canvas.OnMouseWheel(MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(c.delta))), 0);
    EXPECT_EQ(c.x, host.view.nScrollX) << c.dir << " " << c.delta;
    EXPECT_EQ(c.y, host.view.nScrollY) << c.dir << " " << c.delta;
  }

  // A selection dragged beyond the left edge: the cursor sticks to the first column in
  // view while the view scrolls toward the pointer, and the release there ends it.
  host.view.nScrollX = 5;
  host.view.nScrollY = 0;
  Mouse(WM_RBUTTONDOWN, At(3), At(2), false, true);  // cell (8, 2)
  host.mouse.x = -40;
  canvas.OnTick();
  EXPECT_EQ(5, canvas.Cursor().x);
  EXPECT_EQ(4, host.view.nScrollX);
  EXPECT_EQ(4, editor.m_nPenWidth);
  canvas.OnTick();
  EXPECT_EQ(4, canvas.Cursor().x);
  EXPECT_EQ(3, host.view.nScrollX);
  EXPECT_EQ(5, editor.m_nPenWidth);
  EXPECT_EQ(2, host.autoScrolls);
  host.mouse.bRight = 0;
  host.mouse.bRightRelease = 1;
  canvas.OnTick();
  EXPECT_EQ(0, editor.m_bDrag);
  EXPECT_EQ(DRAW_NORMAL, editor.m_nDrawMode);
  EXPECT_EQ(6, editor.m_nPenWidth);
  EXPECT_EQ(2, host.autoScrolls) << "no button held: no scroll";
  host.mouse.bRightRelease = 0;

  // A rectangle dragged beyond the edge is cancelled by a new press: nothing is painted.
  editor.SetPenKind(PEN_RECT);
  SetPen(1, 1, {7});
  Mouse(WM_LBUTTONDOWN, At(2), At(2), true, false);
  host.mouse.x = 700;
  canvas.OnTick();
  host.mouse.bLeftPush = 1;
  canvas.OnTick();
  EXPECT_EQ(0, editor.m_bDrag);
  host.mouse.bLeftPush = 0;
  host.mouse.bLeft = 0;
  host.mouse.bLeftRelease = 1;
  canvas.OnTick();
  EXPECT_EQ(std::vector<int>(30 * 20, 0), Layer(0));

  // Inside the canvas the tick does nothing.
  host.mouse.x = 10;
  const int scrolls = host.autoScrolls;
  editor.m_bDrag = 1;
  canvas.OnTick();
  EXPECT_EQ(scrolls, host.autoScrolls);
}

}  // namespace

// The host over the stage window as start-up leaves it on a new project: the window's own
// bars keep the view in their range, and the status bar shows the cursor cell.
class DlgCanvasHostTest : public stage_wnd_fixture::cStageWndFixture {
 protected:
  void SetUp() override {
    cStageWndFixture::SetUp();
    ASSERT_NE(FrameWnd.m_lpStageEditWnd, nullptr);
  }
};

TEST_F(DlgCanvasHostTest, TheStageWindowsBarsStatusBarAndCanvas) {
  cStageEditWnd& wnd = *FrameWnd.m_lpStageEditWnd;
  cCtrlCanvasItem control;
  control.bind.Set(1006, 640, 480);
  control.Attach(&wnd, &control.bind);
  int scrollX = 0, scrollY = 0;
  const int width = 640, height = 480;
  cDlgCanvasHost host(wnd, control, scrollX, scrollY, width, height);
  // The window's bars page by its canvas, 20 x 15 cells: the view reaches column 9 and
  // row 2 at most.
  SetScrollRange(wnd.m_HScroll.m_hWnd, SB_CTL, 0, 28, TRUE);
  SetScrollRange(wnd.m_VScroll.m_hWnd, SB_CTL, 0, 16, TRUE);
  host.ScrollBy(3, 2);
  EXPECT_EQ(3, scrollX);
  EXPECT_EQ(2, scrollY);
  host.ScrollBy(20, -20);
  EXPECT_EQ(9, scrollX);
  EXPECT_EQ(0, scrollY);

  cStage stage;
  stage.SetDefault();
  stage.SetSize(20, 15, 0, 0);
  cStageEditor editor;
  editor.m_bOpen = 1;
  cStageCanvas canvas(stage, editor);
  canvas.Attach(host);
  // The message's own point counts (in the window's client area), not the mouse record's.
  const auto pointAt = [&wnd](int x, int y) {
    return static_cast<LPARAM>(MAKELPARAM(wnd.m_nDrawX + x * wnd.m_nDrawZoom, wnd.m_nDrawY + y * wnd.m_nDrawZoom));
  };
  wnd.m_Mouse.x = wnd.m_Mouse.y = 0;
  canvas.OnMouseEdit(WM_MOUSEMOVE, 0, pointAt(2 * CELL_DOTS + 5, 1 * CELL_DOTS + 5));
  canvas.Redraw();
  char text[64] = {};
  SendMessageA(wnd.m_hStatusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ("座標 (11,1)", text);
  EXPECT_EQ(2 * CELL_DOTS + 5, wnd.m_Mouse.x);
  // A point beside the drawing area (below it, where the window base keeps no record):
  // no cell, and a click there paints none.
  canvas.OnMouseEdit(WM_MOUSEMOVE, 0, pointAt(2 * CELL_DOTS + 5, wnd.m_nDrawH / wnd.m_nDrawZoom + 3));
  canvas.Redraw();
  SendMessageA(wnd.m_hStatusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ("", text);
  stage_pens::SetPens(editor, 1, 1, {7});
  canvas.OnMouseEdit(WM_LBUTTONDOWN, MK_LBUTTON, pointAt(2 * CELL_DOTS + 5, wnd.m_nDrawH / wnd.m_nDrawZoom + 3));
  EXPECT_EQ(0, stage.m_vBlock[static_cast<size_t>(stage.CellIndex(11, 1))].m_sGraphic);
  EXPECT_EQ(0, stage.m_vBlock[static_cast<size_t>(stage.CellIndex(11, 14))].m_sGraphic);
  canvas.OnMouseEdit(WM_MOUSEMOVE, 0, pointAt(2 * CELL_DOTS + 5, 1 * CELL_DOTS + 5));
  canvas.Redraw();
  ASSERT_TRUE(control.m_Back.hBitmap);
  EXPECT_EQ(0xFFFFFFu, DibGetPixelRGB(control.m_Back.hBitmap, 32, 5)) << "the grid in the back buffer";
  EXPECT_EQ(0u, DibGetPixelRGB(control.m_Back.hBitmap, 40, 5));

  // A scroll draws the new view on the window; the control's own paint, which shows the
  // whole back buffer again, shows the same view (the pen frame where it moved to, once).
  auto window = [&control] {
    const GdiPixelTarget& t = control.m_Window.hDC->target;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < std::min(480, t.nHeight - t.nOriginY); ++y) {
      for (int x = 0; x < std::min(640, t.nWidth - t.nOriginX); ++x) {
        std::uint32_t p = 0;
        std::memcpy(&p, t.pBits + static_cast<std::ptrdiff_t>(t.nPitch) * (y + t.nOriginY) + (x + t.nOriginX) * 4, 4);
        pixels.push_back(p & 0xFFFFFFu);
      }
    }
    return pixels;
  };
  host.ScrollBy(-2, 1);
  canvas.Redraw();
  const std::vector<std::uint32_t> scrolled = window();
  ASSERT_FALSE(scrolled.empty());
  InvalidateRect(control.m_hWnd, nullptr, FALSE);
  UpdateWindow(control.m_hWnd);
  EXPECT_TRUE(window() == scrolled) << "the paint showed another picture than the scroll";
}
