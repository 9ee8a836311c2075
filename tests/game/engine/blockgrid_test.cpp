// The packed attributes of the block grid: the quick choice between two points agrees with
// the general walk for every pair of cells, and every write of the grid reaches the copy.
#include "game/engine/blockgrid.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine_test.h"

namespace {

enum Kind { kEmpty, kSolid, kDeadly, kSolidIgnoredByCharas, kShownByCondition, kHiddenByCondition, kKinds };

const char* const kKindNames[] = {"empty", "solid", "deadly", "solid, ignored by charas", "shown", "hidden"};

class BlockGridTest : public EngineTest {
 protected:
  // Writes a cell of the given kind at grid cell (col, row) and refreshes its packed copy.
  void SetCell(int col, int row, int kind) {
    const int index = Scene().CellIndex(col, row);
    cBlockType& cell = Scene().Cell(index);
    cell.m_Block = cEdBlock();
    cell.m_cCondLatched = 0;
    cEdBlock& b = cell.m_Block;
    b.m_cIneffSide = -1;
    if (kind != kEmpty) b.m_sGraphic = 1;
    b.m_cBlockType = kind == kEmpty ? 0 : kind == kDeadly ? 2 : 1;
    if (kind == kSolidIgnoredByCharas) b.m_cIneffSide = 1;
    if (kind == kShownByCondition || kind == kHiddenByCondition) {
      cEdCondition c;
      c.m_cKind = condCharaVar;
      c.m_nVarIndex = 1;
      c.m_cCompare = 0;
      c.m_nValue = kind == kShownByCondition ? 7 : 8;
      b.m_vCondition.push_back(c);
    }
    Scene().SyncBlockAttr(index);
  }
  // The choice and the attribute must be those of the general walk followed by GridAttr.
  void ExpectSameChoice(cCharaBase& f, int x1, int y1, int x2, int y2, const std::string& what) {
    const int walk = Scene().GetBlockInRectAny(f, x1, y1, x2, y2);
    const cScenePlay::sBlockPick pick = Scene().PickBlockInRect(f, x1, y1, x2, y2);
    EXPECT_EQ(pick.nIndex, walk) << what;
    EXPECT_EQ(pick.nAttr, Scene().GridAttr(walk, f.m_nForce)) << what;
    EXPECT_EQ(Scene().GetBlockInRect(f, x1, y1, x2, y2), walk) << what;
  }
};

TEST_F(BlockGridTest, TheTwoPointChoiceAgreesWithTheGeneralWalk) {
  StartPlain();
  Hero().m_vVars.At(1) = 7;
  cChara& chara = AddChara(5, 5);
  ASSERT_EQ(chara.m_nScale, 1);
  ASSERT_EQ(chara.m_nForce, 1);
  const int c0 = 20, r0 = 20, left = c0 * 32 + 10, top = r0 * 32 + 10;
  for (cCharaBase* f : {static_cast<cCharaBase*>(&Hero()), static_cast<cCharaBase*>(&chara)}) {
    for (int k0 = 0; k0 < kKinds; ++k0) {
      for (int k1 = 0; k1 < kKinds; ++k1) {
        const std::string what =
            std::string(f == &chara ? "chara: " : "player: ") + kKindNames[k0] + " / " + kKindNames[k1];
        // A column: the points at the top and the bottom of the body, one cell apart.
        SetCell(c0, r0, k0);
        SetCell(c0, r0 + 1, k1);
        SetCell(c0 + 1, r0, kEmpty);
        ExpectSameChoice(*f, left, top, left, top + 50, what + ", column");
        // A row: the left and the right point. With the body's own width a tie goes to the
        // first point; with a wider span the second is nearer the middle and takes it.
        SetCell(c0 + 1, r0, k1);
        ExpectSameChoice(*f, left, top, left + f->m_nBaseW - 1, top, what + ", row");
        ExpectSameChoice(*f, left, top, left + 100, top, what + ", wide row");
        // Both points in one cell.
        ExpectSameChoice(*f, left, top, left + 5, top, what + ", one cell");
      }
    }
  }
  // An odd width puts the middle exactly between the two points: the first keeps the tie.
  chara.m_nBaseW = 33;
  for (int k = kEmpty; k <= kDeadly; ++k) {
    SetCell(c0, r0, k);
    SetCell(c0 + 1, r0, k);
    ExpectSameChoice(chara, left, top, left + 32, top, std::string("a tie: ") + kKindNames[k]);
  }
  // A span that is neither a row nor a column gives cell 0, as the walk does.
  ExpectSameChoice(chara, left, top, left + 3, top + 3, "a slanted span");
}

TEST_F(BlockGridTest, SummonedAndErasedBlocksReachThePackedCopy) {
  StartPlain();
  cEdBlock deadly;
  deadly.m_sGraphic = 3;
  deadly.m_cBlockType = 2;
  deadly.m_cIneffSide = 1;
  const int col = 20, row = 18, index = Scene().CellIndex(col, row);
  // An erased cell holds the common palette's first entry, so the copy is compared with
  // the cell itself, and the summoned block with its known attributes.
  const auto expectAttrs = [&](bool summoned, const char* what) {
    for (int force : {0, 1}) {
      EXPECT_EQ(Scene().GridAttr(index, force), Scene().Cell(index).GetAttr(force)) << what << force;
      if (summoned) {
        EXPECT_EQ(Scene().GridAttr(index, force), force == 0 ? 2 : 0) << what << force;
      }
    }
  };
  cScenePlay::SUMMON place, erase, toggle;
  erase.nMode = 1;
  toggle.nMode = 2;
  Scene().SetBlockAt(col * 32, row * 32, place, deadly);
  expectAttrs(true, "placed");
  Scene().SetBlockAt(col * 32, row * 32, erase, deadly);
  expectAttrs(false, "erased");
  EXPECT_NE(Scene().GridAttr(index, 0), 2);
  Scene().BeginToggleFiring();
  Scene().SetBlockAt(col * 32, row * 32, toggle, deadly);
  expectAttrs(true, "toggled on");
  Scene().BeginToggleFiring();
  Scene().SetBlockAt(col * 32, row * 32, toggle, deadly);
  expectAttrs(false, "toggled off");

  // A refused summon over the player puts the old cell back, and its copy with it.
  const cHero& h = Hero();
  const int hx = static_cast<int>(h.m_dX + 16.5) >> 5, hy = static_cast<int>(h.m_dY + 16.5) >> 5;
  const int heroCell = Scene().CellIndex(hx, hy);
  const int before = Scene().Cell(heroCell).GetAttr(0);
  cScenePlay::SUMMON careful;
  careful.bFailOnHero = 1;
  cEdBlock solid;
  solid.m_sGraphic = 3;
  solid.m_cBlockType = 1;
  solid.m_cIneffSide = -1;
  Scene().SetBlockAt(h.m_dX, h.m_dY, careful, solid);
  EXPECT_EQ(Scene().GridAttr(heroCell, 0), before);
  Scene().SetBlockAt(h.m_dX, h.m_dY, place, solid);
  EXPECT_EQ(Scene().GridAttr(heroCell, 0), 1);
}

// The grid's rows are wider than the stage with its margins; the cells past those are made
// only when first reached, and must then be the empty cell of the margin: read through the
// packed copy and the cell itself, written by a summon, and reached from a column before
// the first (which falls at the end of the row above).
TEST_F(BlockGridTest, CellsPastTheStagesColumnsAreEmptyAndTakeSummonedBlocks) {
  StartPlain();
  const int gridW = Scene().m_ScrollX.m_nGridSize, pitch = Scene().m_ScrollX.m_nPitch, row = 18;
  ASSERT_LT(gridW + 2, pitch);
  const cBlockType& margin = Scene().Cell(Scene().CellIndex(gridW - 1, row));
  const auto expectEmpty = [&](int index, const std::string& what) {
    const cBlockType& cell = Scene().Cell(index);
    EXPECT_TRUE(cell.m_Block == margin.m_Block) << what;
    EXPECT_EQ(cell.m_cCondLatched, margin.m_cCondLatched) << what;
    for (int force : {0, 1}) {
      EXPECT_EQ(Scene().GridAttr(index, force), 0) << what << force;
      EXPECT_EQ(Scene().Cell(index).GetAttr(force), 0) << what << force;
    }
  };
  expectEmpty(Scene().CellIndex(gridW, row), "the first cell past the margin");
  expectEmpty(Scene().CellIndex(pitch - 1, row + 1), "the last cell of a row");
  expectEmpty(Scene().CellIndex(-1, row + 2), "a column before the first");

  cEdBlock deadly;
  deadly.m_sGraphic = 3;
  deadly.m_cBlockType = 2;
  deadly.m_cIneffSide = 1;
  cScenePlay::SUMMON place;
  const int col = gridW + 1;
  Scene().SetBlockAt(col * 32, row * 32, place, deadly);
  EXPECT_EQ(Scene().Cell(Scene().CellIndex(col, row)).m_Block.m_sGraphic, 3);
  EXPECT_EQ(Scene().GridAttr(Scene().CellIndex(col, row), 0), 2);
  EXPECT_EQ(Scene().GridAttr(Scene().CellIndex(col, row), 1), 0);
  expectEmpty(Scene().CellIndex(col + 1, row), "the summoned block's neighbour");
  expectEmpty(Scene().CellIndex(col, row - 1), "the cell above the summoned block");
}

// A grid makes a row's used cells when one of them is first read, each from the source
// once, and its other cells when one of those is; a source that fails leaves the row part
// unmade, to be made at the next read.
TEST(BlockGridCells, ARowIsMadeWhereItIsFirstReadAndOnlyOnce) {
  cBlockType empty;
  empty.m_Block.m_sGraphic = 0;
  std::vector<std::pair<size_t, size_t>> asked;
  bool fail = false;
  cBlockType made;
  cBlockGrid grid;
  grid.Start(4, 3, 5, empty, [&](size_t col, size_t row) -> const cBlockType& {
    if (fail && col == 2) throw std::bad_alloc();
    asked.emplace_back(col, row);
    made.m_Block.m_sGraphic = static_cast<int16_t>(10 * row + col + 1);
    return made;
  });
  ASSERT_EQ(grid.size(), 32u);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(grid[2 * 8 + 3].m_Block.m_sGraphic, 24);
  ASSERT_EQ(asked.size(), 5u);
  for (size_t col = 0; col < 5; ++col) EXPECT_EQ(asked[col], std::make_pair(col, size_t{2}));
  EXPECT_EQ(grid[2 * 8 + 0].m_Block.m_sGraphic, 21);
  grid[2 * 8 + 4].m_Block.m_sGraphic = 99;  // written cells stay as written
  EXPECT_EQ(grid[2 * 8 + 4].m_Block.m_sGraphic, 99);
  EXPECT_EQ(asked.size(), 5u);
  // The cells past the used columns are the empty cell, and make no used cell.
  EXPECT_EQ(grid[1 * 8 + 6].m_Block.m_sGraphic, 0);
  EXPECT_EQ(asked.size(), 5u);
  fail = true;
  EXPECT_THROW(grid[1 * 8 + 0], std::bad_alloc);
  fail = false;
  EXPECT_EQ(grid[1 * 8 + 2].m_Block.m_sGraphic, 13);
  EXPECT_EQ(grid.At(3 * 8 + 1).m_Block.m_sGraphic, 32);
  grid.clear();
  EXPECT_EQ(grid.size(), 0u);
}

// The grid's cells are the stage's blocks as the set-up found them, however late play
// first reaches them and whatever happened to the stage's cells since.
TEST_F(BlockGridTest, CellsReachedLateAreTheBlocksTheSetUpFound) {
  StageBuilder sb(40, 30, 1);
  sb.Player(1, 1);
  sb.Floor(29, 0, 39);
  cEdBlock& b = sb.Block(30, 20);
  b.m_sGraphic = 3;
  b.m_cBlockType = 2;
  Start(sb);
  cStage& st = Scene().Stage();
  st.m_vBlock.At(st.CellIndex(30, 20)).m_sGraphic = 4;
  st.m_vBlock.At(st.CellIndex(31, 20)).m_sGraphic = 4;
  const cBlockType& cell = Scene().Cell(Scene().CellIndex(30 + GRID_MARGIN_CELLS, 20 + GRID_MARGIN_CELLS));
  EXPECT_EQ(cell.m_Block.m_sGraphic, 3);
  EXPECT_EQ(cell.m_Block.m_cBlockType, 2);
  EXPECT_EQ(cell.m_Block.m_sCellX, 30);
  EXPECT_EQ(cell.m_Block.m_sCellY, 20);
  EXPECT_TRUE(cell.m_Block.m_bbInherit.empty());
  EXPECT_EQ(Scene().GridAttr(Scene().CellIndex(30 + GRID_MARGIN_CELLS, 20 + GRID_MARGIN_CELLS), 0), 2);
  EXPECT_TRUE(Scene().Cell(Scene().CellIndex(31 + GRID_MARGIN_CELLS, 20 + GRID_MARGIN_CELLS)).m_Block.IsEmpty());
  // The floor on the last row, in a row no one read before.
  EXPECT_EQ(Scene().Cell(Scene().CellIndex(35 + GRID_MARGIN_CELLS, 29 + GRID_MARGIN_CELLS)).m_Block.m_cBlockType, 1);
}

}  // namespace
