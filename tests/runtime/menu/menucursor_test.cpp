/*
 * Checks a stack of menu cursors that keeps direct pointers to its top entry and to the one below.
 * Push and Pop change the stack and have to aim both pointers again, since the entries live in a
 * vector that can move. MoveGrid and MoveList turn key bits into a new position of the top entry
 * and work out its screen coordinates from that. The case tables use a fresh object for each row,
 * so no row depends on the one before.
 */
#include "runtime/menu/menucursor.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuCursor, PushAndPopModes) {
  cMenuCursor mc;
  ASSERT_EQ(mc.Depth(), 1);
  EXPECT_EQ(mc.m_lpPrev, nullptr);
  *mc.m_lpCur = MENUCURSOR{1, 2, 30, 40};

  // Mode 0 pushes a cleared cursor; mode 1 a copy of the one below.
  MENUCURSOR* prev = mc.Push(0);
  // Push returns the entry that was current until now, in its place after the vector has grown.
  EXPECT_EQ(prev, mc.m_lpPrev);
  EXPECT_EQ(*mc.m_lpPrev, (MENUCURSOR{1, 2, 30, 40}));
  EXPECT_EQ(*mc.m_lpCur, (MENUCURSOR{0, 0, 0, 0}));
  // A copy of a cleared cursor is cleared too, so the copying shows only in the next push, after
  // values have been set.
  mc.Push(1);
  EXPECT_EQ(*mc.m_lpCur, (MENUCURSOR{0, 0, 0, 0}));
  *mc.m_lpCur = MENUCURSOR{7, 8, 9, 10};
  mc.Push(1);
  EXPECT_EQ(*mc.m_lpCur, (MENUCURSOR{7, 8, 9, 10}));
  ASSERT_EQ(mc.Depth(), 4);

  struct Case {
    int mode;
    MENUCURSOR top;     // values of the cursor that is popped
    MENUCURSOR below;   // values of the cursor below before the pop
    MENUCURSOR expect;  // the new current cursor
  };
  // The mode decides what the uncovered cursor holds: 0 clears it, 1 keeps its own values, 2
  // overwrites it with those of the popped one.
  const Case cases[] = {
      {0, {5, 5, 5, 5}, {1, 2, 3, 4}, {0, 0, 0, 0}},
      {1, {5, 5, 5, 5}, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {2, {5, 6, 7, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    cMenuCursor m;
    *m.m_lpCur = c.below;
    m.Push(0);
    *m.m_lpCur = c.top;
    m.Pop(c.mode);
    EXPECT_EQ(m.Depth(), 1) << "mode " << c.mode;
    EXPECT_EQ(*m.m_lpCur, c.expect) << "mode " << c.mode;
    EXPECT_EQ(m.m_lpPrev, nullptr);
  }
}

// The last entry is never removed, and mode 0 does not clear it either, so m_lpCur stays valid
// however often Pop is called.
TEST(MenuCursor, PopOnSingleEntryDoesNothing) {
  cMenuCursor mc;
  *mc.m_lpCur = MENUCURSOR{3, 4, 5, 6};
  for (int mode = 0; mode <= 2; ++mode) mc.Pop(mode);
  EXPECT_EQ(mc.Depth(), 1);
  EXPECT_EQ(*mc.m_lpCur, (MENUCURSOR{3, 4, 5, 6}));
}

TEST(MenuCursor, PointersFollowTheStackWhenItGrows) {
  cMenuCursor mc;
  for (int i = 0; i < 100; ++i) {
    mc.Push(0);
    mc.m_lpCur->nCol = i;
  }
  EXPECT_EQ(mc.m_lpCur, &mc.m_vStack.back());
  // The last push wrote 99 to the top entry, so the one below holds 98.
  EXPECT_EQ(mc.m_lpPrev->nCol, 98);
  cMenuCursor copy(mc);
  // A plain memberwise copy would leave the pointers aimed at the vector of the source object.
  EXPECT_EQ(copy.m_lpCur, &copy.m_vStack.back());
}

TEST(MenuCursor, MoveGridWrapsAndPlaces) {
  struct Case {
    WORD keys;
    int col, row;
    int cols, rows;
    int expectCol, expectRow;
  };
  // Both axes move in one call, and stepping off an edge lands on the opposite one. A column
  // beyond the grid goes to 0 rather than to its remainder: 5 in a grid of 3 becomes 0, not 2.
  const Case cases[] = {
      {MENUKEY_LEFT, 0, 0, 3, 2, 2, 0},
      {MENUKEY_RIGHT, 2, 0, 3, 2, 0, 0},
      {MENUKEY_UP, 1, 0, 3, 2, 1, 1},
      {MENUKEY_DOWN, 1, 1, 3, 2, 1, 0},
      {MENUKEY_DOWN, 1, 0, 3, 2, 1, 1},
      {MENUKEY_LEFT | MENUKEY_RIGHT, 1, 0, 3, 2, 0, 0},  // left wins
      {MENUKEY_UP | MENUKEY_DOWN, 0, 1, 3, 2, 0, 0},     // up wins
      {MENUKEY_LEFT | MENUKEY_DOWN, 0, 1, 3, 2, 2, 0},
      {0, 5, 0, 3, 2, 0, 0},  // out of range wraps without a key
      {MENUKEY_LEFT, 0, 0, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    cMenuCursor mc;
    mc.m_lpCur->nCol = c.col;
    mc.m_lpCur->nRow = c.row;
    mc.MoveGrid(c.keys, 10, 20, 100, 30, c.cols, c.rows);
    EXPECT_EQ(mc.m_lpCur->nCol, c.expectCol) << "keys " << c.keys << " at " << c.col << "," << c.row;
    EXPECT_EQ(mc.m_lpCur->nRow, c.expectRow) << "keys " << c.keys << " at " << c.col << "," << c.row;
    // The origin is 10, 20 and a cell is 100 by 30, so column 2 lies at x 210 and row 1 at y 50.
    EXPECT_EQ(mc.m_lpCur->nX, 10 + 100 * c.expectCol);
    EXPECT_EQ(mc.m_lpCur->nY, 20 + 30 * c.expectRow);
  }
}

// A grid with no columns or no rows has no cell to stand on, so the screen coordinates stay
// unchanged as well.
TEST(MenuCursor, MoveGridWithoutCellsLeavesTheCursor) {
  const int sizes[][2] = {{-1, 3}, {3, -1}, {0, 3}, {3, 0}};
  for (const auto& s : sizes) {
    cMenuCursor mc;
    *mc.m_lpCur = MENUCURSOR{0, 0, 7, 8};
    mc.MoveGrid(MENUKEY_LEFT | MENUKEY_UP, 10, 20, 100, 30, s[0], s[1]);
    EXPECT_EQ(*mc.m_lpCur, (MENUCURSOR{0, 0, 7, 8})) << s[0] << "x" << s[1];
  }
}

TEST(MenuCursor, MoveList) {
  struct Case {
    const char* what;
    WORD keys;
    BOOL page;
    // pos counts from the start of the whole list, not from the window; first is the item shown at
    // the top of the window.
    int pos, first;
    int visible, count;
    int expectPos, expectFirst;
  };
  // A page is one less than the visible items, here 3, and moves position and window together: 1
  // and 0 become 4 and 3. The window stops at count - visible, so from 5 and 5 the position
  // reaches 8 while first is held at 10 - 4 = 6. A window already at its limit sends the cursor to
  // the outermost item. Lists shorter than the window keep first at 0.
  const Case cases[] = {
      {"down inside the window", MENUKEY_DOWN, 0, 1, 0, 4, 10, 2, 0},
      {"down at the window's end scrolls", MENUKEY_DOWN, 0, 3, 0, 4, 10, 4, 1},
      {"up at the window's top scrolls", MENUKEY_UP, 0, 4, 4, 4, 10, 3, 3},
      {"up at the first item stays", MENUKEY_UP, 0, 0, 0, 4, 10, 0, 0},
      {"down at the last item stays", MENUKEY_DOWN, 0, 9, 6, 4, 10, 9, 6},
      {"page down", MENUKEY_RIGHT, 1, 1, 0, 4, 10, 4, 3},
      {"page down on the last page goes to the last item", MENUKEY_RIGHT, 1, 7, 6, 4, 10, 9, 6},
      {"page down near the end is clamped", MENUKEY_RIGHT, 1, 5, 5, 4, 10, 8, 6},
      {"page up", MENUKEY_LEFT, 1, 6, 5, 4, 10, 3, 2},
      {"page up on the first page goes to item 0", MENUKEY_LEFT, 1, 2, 0, 4, 10, 0, 0},
      {"page up near the top is clamped", MENUKEY_LEFT, 1, 3, 2, 4, 10, 0, 0},
      {"page keys are plain without the page flag", MENUKEY_RIGHT, 0, 1, 0, 4, 10, 1, 0},
      {"short list keeps first at 0", MENUKEY_DOWN, 0, 1, 0, 4, 3, 2, 0},
      {"short list, down at the end", MENUKEY_DOWN, 0, 2, 0, 4, 3, 2, 0},
      {"short list, page down", MENUKEY_RIGHT, 1, 0, 0, 4, 3, 2, 0},
      {"empty list keeps position 0", MENUKEY_DOWN, 0, 0, 0, 4, 0, 0, 0},
      {"empty list, page down", MENUKEY_RIGHT, 1, 0, 0, 4, 0, 0, 0},
  };
  // The same table serves both directions, because only the field that holds the position and the
  // axis that moves change places.
  for (const BOOL vertical : {TRUE, FALSE}) {
    for (const Case& c : cases) {
      cMenuCursor mc;
      (vertical ? mc.m_lpCur->nRow : mc.m_lpCur->nCol) = c.pos;
      // MoveList updates first through its argument, so it gets a copy of the constant case value.
      int first = c.first;
      mc.MoveList(c.keys, vertical, first, 50, 16, 200, c.visible, c.count, c.page);
      const int pos = vertical ? mc.m_lpCur->nRow : mc.m_lpCur->nCol;
      EXPECT_EQ(pos, c.expectPos) << c.what;
      EXPECT_EQ(first, c.expectFirst) << c.what;
      const int along = vertical ? mc.m_lpCur->nY : mc.m_lpCur->nX;
      const int cross = vertical ? mc.m_lpCur->nX : mc.m_lpCur->nY;
      // The coordinate follows the place inside the window, not in the list: item 9 with first 6
      // lies at 50 + 16 * 3 = 98. The other axis stays at 200.
      EXPECT_EQ(along, 50 + 16 * (c.expectPos - c.expectFirst)) << c.what;
      EXPECT_EQ(cross, 200) << c.what;
    }
  }
}

}  // namespace
