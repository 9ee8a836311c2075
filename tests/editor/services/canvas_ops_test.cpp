#include "editor/services/canvas_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/global/globals.h"
#include "data/stage/stage.h"
#include "support/stage_pens.h"

namespace {

// A stage of w x h empty cells and a state whose pens hold the given graphic numbers.
class CanvasOpsTest : public testing::Test {
 protected:
  cStage stage;
  cStageEditor editor;

  void SetUp() override {
    GlobalData();
    stage.SetDefault();
  }
  void Size(int w, int h) { stage.SetSize(w, h, 0, 0); }
  void SetPens(int w, int h, const std::vector<int>& graphics, bool player = false) {
    stage_pens::SetPens(editor, w, h, graphics, player);
  }
  // One row of a layer as graphic numbers, from column x0 on.
  template <class T>
  std::vector<int> Row(const cCellLayer<T>& layer, int y, int x0, int n) const {
    std::vector<int> v;
    for (int x = x0; x < x0 + n; ++x) v.push_back(layer[static_cast<size_t>(stage.CellIndex(x, y))].m_sGraphic);
    return v;
  }
  int Graphic(int layer, int x, int y) const {
    const auto i = static_cast<size_t>(stage.CellIndex(x, y));
    return layer == 0 ? stage.m_vBlock[i].m_sGraphic
                      : (layer == 1 ? stage.m_vChara[i].m_sGraphic : stage.m_vItem[i].m_sGraphic);
  }
  int Players() const {
    int n = 0;
    for (const cEdChara& c : stage.m_vChara) n += !c.IsEmpty() && c.m_cControl == 0;
    return n;
  }
};

TEST_F(CanvasOpsTest, PaintingACellWithAndWithoutShift) {
  struct Case {
    int layer;
    bool shift;
    int entry;
    int block, chara, item;  // graphics afterwards
  };
  const Case cases[] = {
      {0, false, 0, 5, 0, 0}, {1, false, 0, 0, 5, 0}, {2, false, 0, 0, 0, 5}, {0, true, 0, 5, 5, 5},
      {2, true, 0, 5, 5, 5},  {0, true, 1, 0, 6, 0},  // with Shift an entry past a pen's end leaves that layer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layer " << c.layer << " shift " << c.shift << " entry " << c.entry);
    stage.SetDefault();
    SetPens(1, 1, {5});
    editor.m_vPenChara.Reset(2);
    editor.m_vPenChara[0].m_sGraphic = 5;
    editor.m_vPenChara[1].m_sGraphic = 6;
    editor.m_nEditLayer = c.layer;
    PaintCell(stage, editor, stage.CellIndex(4, 2), c.entry, c.shift);
    EXPECT_EQ(c.block, Graphic(0, 4, 2));
    EXPECT_EQ(c.chara, Graphic(1, 4, 2));
    EXPECT_EQ(c.item, Graphic(2, 4, 2));
  }
  // Painting an empty pen entry empties the cell.
  SetPens(1, 1, {0});
  editor.m_nEditLayer = 0;
  PaintCell(stage, editor, stage.CellIndex(4, 2), 0, false);
  EXPECT_EQ(0, Graphic(0, 4, 2));
}

TEST_F(CanvasOpsTest, StampAndLineAndRectangle) {
  Size(20, 15);
  editor.m_nEditLayer = 0;
  // A 3 x 2 pen on the second-last column: two columns inside the stage.
  SetPens(3, 2, {1, 2, 3, 4, 5, 6});
  StampPen(stage, editor, {18, 0}, false);
  EXPECT_EQ((std::vector<int>{0, 1, 2}), Row(stage.m_vBlock, 0, 17, 3));
  EXPECT_EQ((std::vector<int>{0, 4, 5}), Row(stage.m_vBlock, 1, 17, 3));

  struct LineCase {
    sCellPoint from, to;
    int penWidth;
    std::vector<std::vector<int>> cells;  // x, y, pen column
  };
  const LineCase lines[] = {
      {{2, 3}, {6, 3}, 2, {{2, 3, 0}, {3, 3, 1}, {4, 3, 0}, {5, 3, 1}, {6, 3, 0}}},
      {{0, 0}, {3, 3}, 1, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}},
      {{6, 3}, {4, 3}, 3, {{6, 3, 0}, {5, 3, 1}, {4, 3, 2}}},
      {{5, 5}, {5, 5}, 1, {{5, 5, 0}, {5, 5, 0}}},  // already there: the cell once more, then the end
  };
  for (const LineCase& l : lines) {
    std::vector<std::vector<int>> got;
    for (const sLineCell& c : LineCells(l.from, l.to, l.penWidth)) got.push_back({c.x, c.y, c.nPenColumn});
    EXPECT_EQ(l.cells, got) << l.to.x << "," << l.to.y;
  }
  const std::vector<sLineCell> longLine = LineCells({0, 0}, {300, 0}, 1);
  ASSERT_EQ(static_cast<size_t>(LINE_MAX_CELLS), longLine.size());
  EXPECT_EQ(199, longLine.back().x);

  SetPens(2, 1, {7, 8});
  PaintLine(stage, editor, {2, 3}, {6, 3}, false);
  EXPECT_EQ((std::vector<int>{0, 7, 8, 7, 8, 7, 0}), Row(stage.m_vBlock, 3, 1, 7));
  PaintLine(stage, editor, {18, 10}, {25, 10}, false);  // cells beyond the stage are not painted
  EXPECT_EQ((std::vector<int>{7, 8}), Row(stage.m_vBlock, 10, 18, 2));

  // The rectangle from anchor (5, 5) to cursor (2, 3), tiled from its top-left corner by a
  // 2 x 2 pen; the stage edge cuts the second one.
  const sCellRect rect = DragRect({5, 5}, {2, 3});
  EXPECT_EQ(2, rect.x);
  EXPECT_EQ(3, rect.y);
  EXPECT_EQ(4, rect.nWidth);
  EXPECT_EQ(3, rect.nHeight);
  SetPens(2, 2, {1, 2, 3, 4});
  PaintRect(stage, editor, rect, false);
  EXPECT_EQ((std::vector<int>{1, 2, 1, 2}), Row(stage.m_vBlock, 3, 2, 4));
  EXPECT_EQ((std::vector<int>{3, 4, 3, 4}), Row(stage.m_vBlock, 4, 2, 4));
  EXPECT_EQ((std::vector<int>{1, 2, 1, 2}), Row(stage.m_vBlock, 5, 2, 4));
  PaintRect(stage, editor, DragRect({17, 13}, {22, 16}), false);
  EXPECT_EQ((std::vector<int>{1, 2, 1}), Row(stage.m_vBlock, 13, 17, 3));
  EXPECT_EQ((std::vector<int>{3, 4, 3}), Row(stage.m_vBlock, 14, 17, 3));
}

TEST_F(CanvasOpsTest, FillIsAlignedToItsStartAndReachesEveryCell) {
  // A closed 3 x 3 area filled from its middle with pen A, B gives the columns B, A, B.
  Size(20, 15);
  editor.m_nEditLayer = 0;
  SetPens(1, 1, {9});
  for (int i = 0; i < 5; ++i) {
    for (sCellPoint p : {sCellPoint{i, 0}, sCellPoint{i, 4}, sCellPoint{0, i}, sCellPoint{4, i}}) {
      PaintCell(stage, editor, stage.CellIndex(p.x, p.y), 0, false);
    }
  }
  SetPens(2, 1, {1, 2});
  ASSERT_TRUE(FloodFill(stage, editor, {2, 2}));
  for (int y = 1; y <= 3; ++y) EXPECT_EQ((std::vector<int>{9, 2, 1, 2, 9}), Row(stage.m_vBlock, y, 0, 5)) << y;
  EXPECT_EQ(0, Graphic(0, 5, 2));  // outside the wall

  // A 100 x 100 empty area is filled completely, with a 2 x 2 pen aligned to (37, 51).
  Size(100, 100);
  stage.m_vBlock.clear();
  stage.m_vBlock.resize(static_cast<size_t>(stage.m_nPitch * stage.m_nHeight));
  SetPens(2, 2, {1, 2, 3, 4});
  ASSERT_TRUE(FloodFill(stage, editor, {37, 51}));
  int wrong = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) wrong += Graphic(0, x, y) != 1 + ((x + 1) % 2) + 2 * ((y + 1) % 2);
  }
  EXPECT_EQ(0, wrong);

  // A fill of charas with a player in the pen keeps one player.
  Size(20, 15);
  editor.m_nEditLayer = 1;
  SetPens(1, 1, {3}, true);
  ASSERT_TRUE(FloodFill(stage, editor, {0, 0}));
  EXPECT_EQ(1, Players());
  EXPECT_FALSE(FloodFill(stage, editor, {20, 0}));  // no cell there
}

TEST_F(CanvasOpsTest, SelectionBecomesThePen) {
  Size(20, 15);
  editor.m_nEditLayer = 0;
  for (int y = 5; y <= 7; ++y) {
    for (int x = 3; x <= 5; ++x) {
      const auto i = static_cast<size_t>(stage.CellIndex(x, y));
      stage.m_vBlock[i].m_sGraphic = static_cast<int16_t>(10 * y + x);
      stage.m_vChara[i].m_sGraphic = 1;
      stage.m_vChara[i].m_cControl = 1;
    }
  }
  // Right-drag from (5, 5) to (3, 7): a 3 x 3 pen of cells (3..5, 5..7), index -1.
  editor.m_nCurIndex = 4;
  BeginSelection(editor, {5, 5});
  EXPECT_EQ(DRAW_SELECT, editor.m_nDrawMode);
  DragSelection(editor, {3, 7});
  EXPECT_EQ(3, editor.m_nPenWidth);
  EXPECT_EQ(3, editor.m_nPenHeight);
  EndSelection(stage, editor, {3, 7}, false);
  EXPECT_EQ(-1, editor.m_nCurIndex);
  EXPECT_EQ(DRAW_NORMAL, editor.m_nDrawMode);
  EXPECT_EQ(0, editor.m_bDrag);
  ASSERT_EQ(9u, editor.m_vPenBlock.size());
  EXPECT_EQ(53, editor.m_vPenBlock[0].m_sGraphic);
  EXPECT_EQ(75, editor.m_vPenBlock[8].m_sGraphic);
  EXPECT_EQ(1u, editor.m_vPenChara.size());  // without Shift only the edit layer's pen

  // With Shift all three pens; a right click on an empty cell makes a 1 x 1 empty pen.
  BeginSelection(editor, {4, 6});
  EndSelection(stage, editor, {4, 6}, true);
  EXPECT_EQ(1, editor.m_vPenChara[0].m_sGraphic);
  BeginSelection(editor, {10, 10});
  EndSelection(stage, editor, {10, 10}, false);
  EXPECT_TRUE(editor.m_vPenBlock[0].IsEmpty());

  // D during the drag cuts: the pen takes the cells, they are emptied, the selection ends.
  stage.m_nUndoDepth = 2;
  editor.SetHistoryDepth(stage);
  BeginSelection(editor, {5, 5});
  DragSelection(editor, {3, 7});
  EXPECT_FALSE(SelectionKey(stage, editor, 'X', {3, 7}, false));
  EXPECT_TRUE(SelectionKey(stage, editor, 'D', {3, 7}, false));
  EXPECT_EQ(53, editor.m_vPenBlock[0].m_sGraphic);
  EXPECT_EQ((std::vector<int>{0, 0, 0}), Row(stage.m_vBlock, 6, 3, 3));
  EXPECT_EQ((std::vector<int>{1, 1, 1}), Row(stage.m_vChara, 6, 3, 3));
  EXPECT_EQ(DRAW_NORMAL, editor.m_nDrawMode);
  EXPECT_EQ(1, editor.m_bStageChanged);
  EXPECT_FALSE(SelectionKey(stage, editor, 'Q', {3, 7}, false));  // the selection has ended
  EXPECT_TRUE(editor.Undo(stage));                                // the cut took an undo step of its layer
  EXPECT_EQ(64, Graphic(0, 4, 6));
}

TEST_F(CanvasOpsTest, EraseAndTurnASelection) {
  Size(20, 15);
  stage.m_nUndoDepth = 2;
  editor.SetHistoryDepth(stage);
  for (int x = 0; x < 3; ++x) {
    const auto i = static_cast<size_t>(stage.CellIndex(x, 0));
    stage.m_vBlock[i].m_sGraphic = 1;
    stage.m_vChara[i].m_sGraphic = 2;
    stage.m_vChara[i].m_cControl = 1;
    stage.m_vItem[i].m_sGraphic = 3;
  }
  stage.m_vChara[1].m_bbInherit[5] = 1;  // the facing comes from the palette: it stays
  // R on the block layer without Shift turns nothing; on the chara layer it turns.
  editor.m_nEditLayer = 0;
  BeginSelection(editor, {0, 0});
  DragSelection(editor, {2, 0});
  EXPECT_TRUE(SelectionKey(stage, editor, 'R', {2, 0}, false));
  EXPECT_EQ(0, stage.m_vChara[0].m_cRight);
  editor.m_nEditLayer = 1;
  EXPECT_TRUE(SelectionKey(stage, editor, 'R', {2, 0}, false));
  EXPECT_EQ(1, stage.m_vChara[0].m_cRight);
  EXPECT_EQ(0, stage.m_vChara[1].m_cRight);
  EXPECT_EQ(1, stage.m_vChara[2].m_cRight);
  // Q without Shift empties the edit layer, with Shift all three.
  EXPECT_TRUE(SelectionKey(stage, editor, 'Q', {2, 0}, false));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), Row(stage.m_vChara, 0, 0, 3));
  EXPECT_EQ((std::vector<int>{1, 1, 1}), Row(stage.m_vBlock, 0, 0, 3));
  EXPECT_TRUE(SelectionKey(stage, editor, 'Q', {2, 0}, true));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), Row(stage.m_vBlock, 0, 0, 3));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), Row(stage.m_vItem, 0, 0, 3));
  EXPECT_TRUE(editor.Undo(stage));  // Shift: a step of all three layers
  EXPECT_EQ((std::vector<int>{1, 1, 1}), Row(stage.m_vBlock, 0, 0, 3));
  EXPECT_EQ((std::vector<int>{3, 3, 3}), Row(stage.m_vItem, 0, 0, 3));
}

// A fast drag: the pointer jumps cells between two moves, and every cell between them is
// painted, with the whole pen, in the stroke's one step; a move without the button ends
// the stroke, so a later drag starts afresh where the button is held.
TEST_F(CanvasOpsTest, TheNormalPenJoinsTheStepsOfAFastDrag) {
  Size(20, 15);
  stage.m_nUndoDepth = 5;
  editor.SetHistoryDepth(stage);
  editor.m_nEditLayer = 0;
  SetPens(1, 2, {5, 6});
  EXPECT_TRUE(PenNormal(stage, editor, WM_LBUTTONDOWN, true, {1, 8}, false));
  EXPECT_TRUE(PenNormal(stage, editor, WM_MOUSEMOVE, true, {7, 8}, false));
  EXPECT_TRUE(PenNormal(stage, editor, WM_MOUSEMOVE, true, {7, 11}, false));
  EXPECT_EQ((std::vector<int>{0, 5, 5, 5, 5, 5, 5, 5, 0}), Row(stage.m_vBlock, 8, 0, 9));
  EXPECT_EQ((std::vector<int>{0, 6, 6, 6, 6, 6, 6, 5, 0}), Row(stage.m_vBlock, 9, 0, 9));
  for (int y = 9; y <= 11; ++y) EXPECT_EQ(5, Graphic(0, 7, y)) << y;
  EXPECT_EQ(6, Graphic(0, 7, 12));
  EXPECT_EQ(1, editor.m_Undo.nCount);
  EXPECT_FALSE(PenNormal(stage, editor, WM_MOUSEMOVE, false, {2, 13}, false));
  EXPECT_TRUE(PenNormal(stage, editor, WM_MOUSEMOVE, true, {12, 13}, false));  // held, pressed elsewhere
  EXPECT_EQ((std::vector<int>{0, 0, 5, 0}), Row(stage.m_vBlock, 13, 10, 4));
  // That stroke is a step of its own: one undo takes it back and leaves the first.
  EXPECT_EQ(2, editor.m_Undo.nCount);
  EXPECT_TRUE(editor.Undo(stage));
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), Row(stage.m_vBlock, 13, 10, 4));
  EXPECT_EQ(5, Graphic(0, 7, 11));
}

// The pen tools as the canvas window calls them with its mouse messages: one undo step
// per stroke, taken before the paint.
TEST_F(CanvasOpsTest, ToolsTakeOneStepPerStroke) {
  Size(20, 15);
  stage.m_nUndoDepth = 5;
  editor.SetHistoryDepth(stage);
  editor.m_nEditLayer = 0;
  SetPens(1, 1, {4});
  // Normal: the press and the moves while held paint; one step undoes the stroke.
  EXPECT_TRUE(PenNormal(stage, editor, WM_LBUTTONDOWN, true, {2, 2}, false));
  EXPECT_TRUE(PenNormal(stage, editor, WM_MOUSEMOVE, true, {3, 2}, false));
  EXPECT_FALSE(PenNormal(stage, editor, WM_MOUSEMOVE, false, {4, 2}, false));
  EXPECT_FALSE(PenNormal(stage, editor, WM_LBUTTONUP, false, {4, 2}, false));
  EXPECT_EQ((std::vector<int>{4, 4, 0}), Row(stage.m_vBlock, 2, 2, 3));
  EXPECT_EQ(1, editor.m_Undo.nCount);
  EXPECT_EQ(UNDO_MASK_ALL, editor.m_Undo.vMask[0]);

  // Line: anchored by the press, painted on the release; a release without a drag does
  // nothing.
  EXPECT_FALSE(PenLine(stage, editor, WM_LBUTTONUP, {6, 5}, false));
  EXPECT_FALSE(PenLine(stage, editor, WM_LBUTTONDOWN, {2, 5}, false));
  EXPECT_FALSE(PenLine(stage, editor, WM_MOUSEMOVE, {4, 5}, false));
  EXPECT_TRUE(PenLine(stage, editor, WM_LBUTTONUP, {6, 5}, false));
  EXPECT_EQ((std::vector<int>{4, 4, 4, 4, 4}), Row(stage.m_vBlock, 5, 2, 5));
  EXPECT_EQ(0, editor.m_bDrag);
  EXPECT_EQ(UNDO_MASK_BLOCK, editor.m_Undo.vMask[0]);

  // Rectangle: the drag sizes it, the release tiles it from its top-left corner.
  EXPECT_FALSE(PenRect(stage, editor, WM_LBUTTONDOWN, true, {5, 10}, false));
  EXPECT_FALSE(PenRect(stage, editor, WM_MOUSEMOVE, true, {2, 8}, false));
  EXPECT_EQ(4, editor.m_nRectWidth);
  EXPECT_EQ(3, editor.m_nRectHeight);
  EXPECT_TRUE(PenRect(stage, editor, WM_LBUTTONUP, false, {2, 8}, true));
  EXPECT_EQ(2, editor.m_ptRect.x);
  EXPECT_EQ(8, editor.m_ptRect.y);
  EXPECT_EQ((std::vector<int>{0, 4, 4, 4, 4, 0}), Row(stage.m_vItem, 9, 1, 6));  // Shift: every layer
  EXPECT_EQ(UNDO_MASK_ALL, editor.m_Undo.vMask[0]);

  // Fill: only the press, with a step of the edit layer.
  editor.m_nEditLayer = 2;
  EXPECT_FALSE(PenFill(stage, editor, WM_MOUSEMOVE, {0, 0}));
  EXPECT_TRUE(PenFill(stage, editor, WM_LBUTTONDOWN, {0, 0}));
  EXPECT_EQ(UNDO_MASK_ITEM, editor.m_Undo.vMask[0]);
  EXPECT_EQ(4, Graphic(2, 19, 14));
  EXPECT_EQ(4, editor.m_Undo.nCount);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(editor.Undo(stage));
  EXPECT_EQ(std::vector<int>(20, 0), Row(stage.m_vBlock, 2, 0, 20));

  // The right button's selection ends on its release.
  EXPECT_FALSE(SelectionMouse(stage, editor, WM_RBUTTONDOWN, {1, 1}, false));
  EXPECT_FALSE(SelectionMouse(stage, editor, WM_MOUSEMOVE, {2, 3}, false));
  EXPECT_TRUE(SelectionMouse(stage, editor, WM_RBUTTONUP, {2, 3}, false));
  EXPECT_EQ(6u, editor.m_vPenItem.size());
  EXPECT_FALSE(SelectionMouse(stage, editor, WM_RBUTTONUP, {2, 3}, false));

  // The layer a parameter edit opens.
  stage.m_vChara[static_cast<size_t>(stage.CellIndex(7, 7))].m_sGraphic = 1;
  stage.m_vItem[static_cast<size_t>(stage.CellIndex(7, 7))].m_sGraphic = 1;
  stage.m_vBlock[static_cast<size_t>(stage.CellIndex(8, 7))].m_sGraphic = 1;
  struct Case {
    int layer, x, y, expected;
  };
  const Case cases[] = {{0, 7, 7, 1}, {1, 7, 7, 1},  {2, 7, 7, 2},  {1, 8, 7, 0},
                        {2, 8, 7, 0}, {0, 9, 7, -1}, {0, 20, 7, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, CellDataLayer(stage, c.layer, {c.x, c.y})) << c.layer << " " << c.x << "," << c.y;
  }
}

TEST_F(CanvasOpsTest, CursorEdgeTickWheelAndFirstView) {
  Size(30, 20);
  const sCanvasView view{640, 480, 20, 5};
  struct CursorCase {
    int px, py;
    int x, y, cornerX, cornerY;
    bool onStage;
  };
  const CursorCase cursors[] = {
      {100, 70, 23, 7, 96, 64, true},       // over the stage
      {400, 70, 29, 7, 384, 64, false},     // column 32 lies beyond the stage: its last column's cell
      {100, 70, 23, 7, 96, 64, true},       // back over the stage
      {100, 479, 23, 19, 96, 448, true},    // the view's last row is the stage's last
      {-50, 70, 20, 7, 0, 64, false},       // left of the canvas: the edge cell in view
      {900, 900, 29, 19, 608, 448, false},  // beyond both edges: the last cells of the stage
  };
  sCursorCell cursor;
  for (const CursorCase& c : cursors) {
    UpdateCursorCell(cursor, c.px, c.py, view, stage);
    EXPECT_EQ((std::vector<int>{c.x, c.y, c.cornerX, c.cornerY, c.onStage}),
              (std::vector<int>{cursor.x, cursor.y, cursor.nCornerX, cursor.nCornerY, cursor.bOnStage}))
        << c.px << "," << c.py;
  }

  struct EdgeCase {
    int mode, tool, drag, x;
    int left, right, leftPush, rightPush, leftRelease, rightRelease;
    int action;
    bool scroll;
  };
  const EdgeCase edges[] = {
      {DRAW_SELECT, PEN_NORMAL, 1, 100, 0, 1, 0, 0, 0, 0, EDGE_NONE, false},  // over the canvas
      {DRAW_LINE, PEN_LINE, 0, -5, 1, 0, 0, 0, 0, 0, EDGE_NONE, false},       // no drag
      {DRAW_SELECT, PEN_NORMAL, 1, -5, 0, 1, 0, 1, 0, 0, EDGE_CANCEL, false},
      {DRAW_SELECT, PEN_NORMAL, 1, -5, 0, 1, 0, 0, 0, 0, EDGE_SELECT_MOVE, true},
      {DRAW_SELECT, PEN_NORMAL, 1, 700, 0, 0, 0, 0, 0, 1, EDGE_SELECT_UP, false},
      {DRAW_RECT, PEN_RECT, 1, 700, 1, 0, 1, 0, 0, 0, EDGE_CANCEL, false},
      {DRAW_RECT, PEN_RECT, 1, 700, 1, 0, 0, 0, 0, 0, EDGE_TOOL_MOVE, true},
      {DRAW_LINE, PEN_LINE, 1, 700, 0, 0, 0, 0, 1, 0, EDGE_TOOL_UP, false},
      {DRAW_NORMAL, PEN_NORMAL, 1, 700, 1, 0, 0, 0, 0, 0, EDGE_CURSOR_ONLY, true},
  };
  for (const EdgeCase& e : edges) {
    cStageEditor state;
    state.m_nDrawMode = e.mode;
    state.m_nPenKind = e.tool;
    state.m_bDrag = e.drag;
    cMouseState mouse;
    mouse.x = e.x;
    mouse.y = 100;
    mouse.bLeft = e.left;
    mouse.bRight = e.right;
    mouse.bLeftPush = e.leftPush;
    mouse.bRightPush = e.rightPush;
    mouse.bLeftRelease = e.leftRelease;
    mouse.bRightRelease = e.rightRelease;
    const sEdgeTick tick = EdgeTick(state, mouse, view);
    EXPECT_EQ(e.action, tick.nAction) << "mode " << e.mode << " x " << e.x;
    EXPECT_EQ(e.scroll, tick.bScroll) << "mode " << e.mode << " x " << e.x;
  }

  struct WheelCase {
    int delta, dir, dx, dy;
  };
  const WheelCase wheels[] = {
      {120, 0, -1, 0}, {-120, 0, 1, 0}, {360, 1, 0, -3}, {-360, 1, 0, 1}, {60, 0, 0, 0}, {120, 2, 0, 0},
  };
  for (const WheelCase& w : wheels) {
    int32_t dx = 9, dy = 9;
    WheelScroll(w.delta, w.dir, &dx, &dy);
    EXPECT_EQ((std::vector<int>{w.dx, w.dy}), (std::vector<int>{dx, dy})) << w.delta << " " << w.dir;
  }

  struct ViewCase {
    int w, h, px, py;  // px < 0: no player
    int x, y;
  };
  const ViewCase views[] = {
      {100, 30, 3, 20, 0, 13},
      {100, 30, 90, 2, 80, 0},
      {100, 30, -1, 0, 0, 0},
      {100, 30, 50, 29, 40, 15},
  };
  for (const ViewCase& v : views) {
    Size(v.w, v.h);
    stage.m_vChara.clear();
    stage.m_vChara.resize(static_cast<size_t>(stage.m_nPitch * stage.m_nHeight));
    if (v.px >= 0) {
      cEdChara& player = stage.m_vChara[static_cast<size_t>(stage.CellIndex(v.px, v.py))];
      player.m_sGraphic = 1;
      player.m_cControl = 0;
    }
    const sCellPoint first = FirstView(stage);
    EXPECT_EQ((std::vector<int>{v.x, v.y}), (std::vector<int>{first.x, first.y})) << v.px << "," << v.py;
  }
}

}  // namespace
