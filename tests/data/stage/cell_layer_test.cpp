#include "data/stage/cell_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/flow/flow_refs.h"
#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/record_io.h"
#include "data/stage/stage.h"
#include "data/stub_database.h"
#include "stage_test_util.h"

namespace {

cEdBlock GraphicBlock(int16_t graphic) {
  cEdBlock b;
  b.m_sGraphic = graphic;
  return b;
}

TEST(CellLayerTest, ReadsMakeNoObjectsWritesMakeOneEachAndReferencesStay) {
  cCellLayer<cEdBlock> layer(5000);
  const cCellLayer<cEdBlock>& cells = layer;
  int occupied = 0;
  for (const cEdBlock& b : cells) occupied += b.IsEmpty() ? 0 : 1;
  EXPECT_EQ(occupied, 0);
  EXPECT_TRUE(cells.At(4999).IsEmpty());
  EXPECT_EQ(layer.OwnCount(), 0u);

  cEdBlock& first = layer[7];
  first = GraphicBlock(3);
  // Far more cells than one chunk holds: the first cell's object does not move.
  for (size_t i = 100; i < 5000; ++i) layer[i].m_sGraphic = static_cast<int16_t>(i % 100 + 1);
  EXPECT_EQ(&first, &layer[7]);
  EXPECT_EQ(first.m_sGraphic, 3);
  EXPECT_EQ(layer.OwnCount(), 4901u);
  EXPECT_EQ(cells[4999].m_sGraphic, 4999 % 100 + 1);
  EXPECT_TRUE(cells[8].IsEmpty());
  EXPECT_EQ(layer.OwnCount(), 4901u);

  std::vector<int32_t> listed;
  layer.ListOccupied(listed);
  ASSERT_EQ(listed.size(), 4901u);
  EXPECT_EQ(listed.front(), 7);
  EXPECT_EQ(listed[1], 100);
  EXPECT_EQ(listed.back(), 4999);
}

TEST(CellLayerTest, TheBlankStandsForEveryCellWithoutAnObject) {
  cCellLayer<cEdBlock> layer(64);
  layer[3] = GraphicBlock(2);
  // A change that every cell undergoes alike reaches the cells without objects at once.
  int visited = 0;
  layer.ForEachStored([&visited](cEdBlock& b) {
    ++visited;
    b.m_nActionX = 9;
  });
  EXPECT_EQ(visited, 2);
  const cCellLayer<cEdBlock>& cells = layer;
  EXPECT_EQ(cells[0].m_nActionX, 9);
  EXPECT_EQ(cells[3].m_nActionX, 9);
  // A cell written afterwards starts from the changed blank, not from a new cell.
  layer[10].m_sGraphic = 1;
  EXPECT_EQ(cells[10].m_nActionX, 9);
  // Cells added by a resize are new cells.
  layer.resize(80);
  EXPECT_EQ(cells[70].m_nActionX, 0);
  EXPECT_EQ(cells[63].m_nActionX, 9);
  EXPECT_EQ(cells[3].m_sGraphic, 2);
  layer.resize(4);
  EXPECT_EQ(layer.Size(), 4);
  EXPECT_EQ(cells[3].m_sGraphic, 2);
  EXPECT_EQ(layer.OwnCount(), 1u);
}

TEST(CellLayerTest, CopiesAreIndependentAndCompareByValue) {
  cCellLayer<cEdBlock> a(40);
  a[5] = GraphicBlock(4);
  cCellLayer<cEdBlock> b(a);
  EXPECT_EQ(a, b);
  b[5].m_sGraphic = 6;
  EXPECT_NE(a, b);
  EXPECT_EQ(std::as_const(a)[5].m_sGraphic, 4);
  // Empty cells are equal whatever else they hold, with or without objects.
  cCellLayer<cEdBlock> c(40);
  c[5] = GraphicBlock(4);
  c[6].m_nActionX = 3;
  EXPECT_EQ(a, c);
  a = c;
  EXPECT_EQ(std::as_const(a)[6].m_nActionX, 3);
  cCellLayer<cEdBlock> moved(std::move(c));
  EXPECT_EQ(moved, a);
  b.swap(moved);
  EXPECT_EQ(b, a);
  EXPECT_EQ(moved.Size(), 40);
  EXPECT_NE(moved, a);
}

class StageCellsTest : public cStageDbTest {
 protected:
  cTempProject m_Dir;
};

// A large stage with a few placed cells keeps objects only for those, through a save
// and a load; the empty cells still read as empty cells.
TEST_F(StageCellsTest, ALargeStageHoldsObjectsOnlyForItsPlacedCells) {
  cStage s;
  ASSERT_EQ(s.SetSize(512, 512, 0, 0), 1);
  s.m_vBlock.At(s.CellIndex(3, 4)) = GraphicBlock(1);
  s.m_vBlock.At(s.CellIndex(511, 511)) = GraphicBlock(1);
  cEdChara hero;
  hero.m_sGraphic = 1;
  hero.m_cControl = 0;
  s.SetCharaCellXY(10, 10, hero);
  cEdChara holder;  // a computer character holding the item under it
  holder.m_sGraphic = 2;
  holder.m_cControl = 1;
  holder.m_bHoldItem = 1;
  s.m_vChara.At(s.CellIndex(20, 20)) = holder;
  const char* path = "data\\stg4\\big.stg4_691";
  ASSERT_EQ(s.Save(path), 1);
  EXPECT_EQ(s.m_vBlock.OwnCount(), 2u);
  EXPECT_EQ(s.m_vChara.OwnCount(), 2u);
  EXPECT_EQ(s.m_vItem.OwnCount(), 0u);

  cStage r;
  ASSERT_EQ(r.Load(path), 1);
  EXPECT_EQ(r.m_vBlock.OwnCount(), 2u);
  EXPECT_EQ(r.m_vChara.OwnCount(), 2u);
  EXPECT_EQ(r.m_vItem.OwnCount(), 0u);
  EXPECT_EQ(r, s);
  EXPECT_TRUE(r.HasPlayer());
  const cStage& cr = r;
  EXPECT_EQ(cr.m_vBlock[static_cast<size_t>(r.CellIndex(511, 511))].m_sCellX, 511);
  // An empty block was checked on the load: it has no block type, as every checked one.
  EXPECT_EQ(cr.m_vBlock[static_cast<size_t>(r.CellIndex(100, 100))].m_cBlockType, 0);
  EXPECT_EQ(r.m_vBlock.OwnCount(), 2u);
}

// A save of many cells that share a few values makes no object per cell: the layers hold
// as many values after it as before, and so does the stage read back (values that take
// turns, and long runs of one value).
TEST_F(StageCellsTest, ASaveMakesNoObjectsForCellsThatShareAValue) {
  cStage s;
  ASSERT_EQ(s.SetSize(512, 512, 0, 0), 1);
  for (int y = 0; y < 512; y += 2)
    for (int x = 0; x < 512; ++x) s.m_vBlock.Set(static_cast<size_t>(s.CellIndex(x, y)), GraphicBlock(1 + x % 3));
  for (int y = 1; y < 512; y += 4)
    for (int x = 0; x < 512; ++x) s.m_vBlock.Set(static_cast<size_t>(s.CellIndex(x, y)), GraphicBlock(x < 300 ? 4 : 5));
  cEdChara hero;
  hero.m_sGraphic = 1;
  hero.m_cControl = 0;
  s.SetCharaCellXY(10, 10, hero);
  s.Validate();
  const size_t blocks = s.m_vBlock.ValueCount(), charas = s.m_vChara.ValueCount();
  EXPECT_LE(blocks, 8u);
  ASSERT_EQ(s.Save("data\\stg4\\shared.stg4_691"), 1);
  EXPECT_EQ(s.m_vBlock.ValueCount(), blocks);
  EXPECT_EQ(s.m_vChara.ValueCount(), charas);

  cStage r;
  ASSERT_EQ(r.Load("data\\stg4\\shared.stg4_691"), 1);
  EXPECT_EQ(r, s);
  EXPECT_EQ(r.m_vBlock.ValueCount(), blocks);
  EXPECT_EQ(r.m_vChara.ValueCount(), charas);
}

// A resize keeps the checked empty cells as they were and adds new ones as new cells, as
// when every cell had its own object.
TEST_F(StageCellsTest, AResizeKeepsCheckedEmptyCellsAndAddsNewOnes) {
  cStage s;
  ASSERT_EQ(s.SetSize(40, 30, 0, 0), 1);
  s.m_vBlock.At(s.CellIndex(2, 2)) = GraphicBlock(5);
  s.Validate();  // an empty block loses its block type
  ASSERT_EQ(s.SetSize(50, 40, 1, 1), 1);
  const cStage& cs = s;
  auto at = [&cs](int x, int y) -> const cEdBlock& { return cs.m_vBlock[static_cast<size_t>(cs.CellIndex(x, y))]; };
  EXPECT_EQ(at(12, 12).m_sGraphic, 5);    // moved by the cells added on the left and at the top
  EXPECT_EQ(at(20, 20).m_cBlockType, 0);  // a kept cell
  EXPECT_EQ(at(0, 0).m_cBlockType, 1);    // an added cell
  EXPECT_EQ(at(49, 39).m_cBlockType, 0);  // kept: the old (39, 29)
}

// A save gives each occupied cell its inheritance before the cells are counted: a cell
// that inherits an empty graphic is not stored, one that inherits a graphic is stored
// with it, and the empty cells get no objects on the way.
TEST_F(StageCellsTest, ASaveStoresTheCellsAsTheirInheritanceLeavesThem) {
  cStage s;
  s.m_vBlockPalette.push_back(GraphicBlock(5));
  s.m_vBlockPalette.push_back(GraphicBlock(0));
  auto inheriting = [](int16_t entry) {
    cEdBlock cell = GraphicBlock(1);
    cell.m_cInheritKind = INHERIT_STAGE;
    cell.m_sInheritNum = entry;
    cell.m_bbInherit.At(2) = 1;  // the graphic
    return cell;
  };
  s.m_vBlock.At(s.CellIndex(1, 1)) = inheriting(1);
  s.m_vBlock.At(s.CellIndex(2, 1)) = inheriting(2);
  s.m_vBlock.At(s.CellIndex(3, 1)) = GraphicBlock(7);
  ASSERT_EQ(s.Save("data\\stg4\\inherit.stg4_691"), 1);
  EXPECT_EQ(s.m_vBlock.OwnCount(), 3u);

  cStage r;
  ASSERT_EQ(r.Load("data\\stg4\\inherit.stg4_691"), 1);
  EXPECT_EQ(r.m_vBlock.OwnCount(), 2u);
  const cStage& cr = r;
  EXPECT_EQ(cr.m_vBlock[static_cast<size_t>(r.CellIndex(1, 1))].m_sGraphic, 5);
  EXPECT_TRUE(cr.m_vBlock[static_cast<size_t>(r.CellIndex(2, 1))].IsEmpty());
  EXPECT_EQ(cr.m_vBlock[static_cast<size_t>(r.CellIndex(3, 1))].m_sGraphic, 7);
}

// A run of reads from a file: a new cell whose record has the bytes of the record read
// before it but for the cell position takes that record's value without being read. Each
// byte of a character's record (its flows too) is changed in turn in the third of a run of
// four: every cell must read as the record read alone reads, the held item link just after
// the position too, while a position that is not the cell's own changes nothing.
class CellLayerReadTest : public cStageDbTest {
 protected:
  static cEdChara Placed() {
    cEdChara c;
    c.m_sGraphic = 2;
    c.m_cControl = 1;
    c.m_nHeldItem = -1;
    c.m_strName = "walker";
    cEdFlow f;
    f.SetDefault();
    cEdCommand cmd;
    cmd.SetDefault();
    cmd.m_nTime = 3;
    f.m_vCommand.push_back(cmd);
    c.m_vFlow.push_back(f);
    return c;
  }
  // The record as a file stores it for a cell at (x, 0).
  static std::vector<uint8_t> Bytes(cEdChara c, int16_t x) {
    c.m_sCellX = x;
    return WriteRecordBytes(c);
  }
  // The work of a run: the records read field by field, the slots of its table cleared,
  // the bytes hashed again when a record's position lay before those kept.
  struct sWork {
    size_t parsed = 0, cleared = 0, hashed = 0;
  };
  // Reads the records in turn into the cells given, in one run sized for them as a stage's
  // reader sizes it; false when a read failed. work, when given, receives the run's work.
  static bool ReadRun(cCellLayer<cEdChara>& layer, const std::vector<std::pair<size_t, std::vector<uint8_t>>>& cells,
                      sWork* work = nullptr) {
    std::vector<uint8_t> file;
    for (const auto& [i, bytes] : cells) file.insert(file.end(), bytes.begin(), bytes.end());
    g_nFileVersion = DATA_VERSION;
    cDataFile* fp = cDataFile::FromBytes(file);
    cCellLayer<cEdChara>::sReadRun run;
    cCellLayer<cEdChara>::ReserveRead(run, cells.size());
    bool ok = true;
    for (const auto& [i, bytes] : cells) ok = ok && layer.ReadCell(i, fp, run) == 1;
    ok = ok && fp->Remaining() == 0;
    CloseDataFile(fp);
    if (work) *work = sWork{run.parsed, run.cleared, run.hashed};
    return ok;
  }
};

TEST_F(CellLayerReadTest, EveryByteButTheCellPositionTellsTheRecordsOfARunApart) {
  const std::vector<uint8_t> a = Bytes(Placed(), 0);
  size_t checked = 0;
  for (size_t j = 0; j < a.size(); ++j) {
    std::vector<uint8_t> changed = a;
    changed[j] ^= 0x21;
    cEdChara alone;
    if (!ReadRecordBytes(alone, changed, DATA_VERSION)) continue;  // a count or a length no longer fits
    cEdChara first;
    ASSERT_TRUE(ReadRecordBytes(first, a, DATA_VERSION));
    cCellLayer<cEdChara> layer(8);
    ASSERT_TRUE(ReadRun(layer, {{0, a}, {1, a}, {2, changed}, {3, a}}));
    const cCellLayer<cEdChara>& read = layer;
    const bool position = SameCellValue(alone, first) && alone.m_nHeldItem == first.m_nHeldItem;
    SCOPED_TRACE(testing::Message() << "byte " << j << (position ? " (the position)" : ""));
    EXPECT_TRUE(SameCellValue(read[2], alone));
    EXPECT_EQ(read[2].m_nHeldItem, alone.m_nHeldItem);
    for (size_t i : {0u, 1u, 3u}) {
      EXPECT_TRUE(SameCellValue(read[i], first)) << i;
      EXPECT_EQ(read[i].m_nHeldItem, first.m_nHeldItem) << i;
    }
    EXPECT_EQ(layer.ValueCount(), position ? 2u : 3u);
    ++checked;
  }
  EXPECT_GT(checked, a.size() / 2);
}

// Values that take turns, none beside an equal one: each distinct record is read field by
// field once, and every later cell with its bytes (but for the position) takes its value,
// records with names of other lengths (their positions lie elsewhere) too.
TEST_F(CellLayerReadTest, EachDistinctRecordIsReadOnceWhereNeighboursDiffer) {
  cEdChara second = Placed(), third = Placed();
  second.m_strName = "runner-up";
  third.m_sGraphic = 5;
  const cEdChara values[] = {Placed(), second, third};
  std::vector<std::pair<size_t, std::vector<uint8_t>>> cells;
  for (size_t i = 0; i < 60; ++i) cells.push_back({i, Bytes(values[i % 3], static_cast<int16_t>(i))});
  cCellLayer<cEdChara> layer(64);
  sWork work;
  ASSERT_TRUE(ReadRun(layer, cells, &work));
  EXPECT_EQ(work.parsed, 3u);
  EXPECT_EQ(layer.ValueCount(), 4u);
  cEdChara alone[3];
  for (size_t k = 0; k < 3; ++k) ASSERT_TRUE(ReadRecordBytes(alone[k], Bytes(values[k], 0), DATA_VERSION));
  const cCellLayer<cEdChara>& read = layer;
  for (size_t i = 0; i < 60; ++i) {
    EXPECT_TRUE(SameCellValue(read[i], alone[i % 3])) << i;
    EXPECT_EQ(read[i].m_strName, values[i % 3].m_strName) << i;
  }
  EXPECT_TRUE(read[60].IsEmpty());
}

// A cell read twice in a run takes the second record, and the run goes on correctly after it.
TEST_F(CellLayerReadTest, ACellReadTwiceTakesItsSecondRecord) {
  cEdChara other = Placed();
  other.m_strName = "runner";
  const std::vector<uint8_t> a = Bytes(Placed(), 0), b = Bytes(other, 1);
  cCellLayer<cEdChara> layer(8);
  ASSERT_TRUE(ReadRun(layer, {{0, a}, {1, a}, {1, b}, {2, a}, {3, b}, {4, b}}));
  const cCellLayer<cEdChara>& read = layer;
  for (size_t i : {0u, 2u}) EXPECT_EQ(read[i].m_strName, cStr("walker")) << i;
  for (size_t i : {1u, 3u, 4u}) EXPECT_EQ(read[i].m_strName, cStr("runner")) << i;
  EXPECT_TRUE(read[5].IsEmpty());
  EXPECT_EQ(layer.ValueCount(), 3u);
}

// Cells listed again in a run (a damaged or hostile file): each cell reads as its records
// read one after the other into one new cell read alone, whatever the run kept of the
// records before; a cell's entry that goes when the cell is read again (its number then
// taken by another value) leaves no record to it behind. Values: a, b, c, u, which a
// single cell holds, and n, b's record without its name (a cell read again keeps its own).
TEST_F(CellLayerReadTest, CellsListedAgainReadAsTheirRecordsReadInTurn) {
  cEdChara b = Placed(), c = Placed(), u = Placed();
  b.m_strName = "runner";
  c.m_sGraphic = 5;
  u.m_strName = "alone";
  const cEdChara values[] = {Placed(), b, c, u};
  enum { A, B, C, U, N };
  // The record of value v at cell i; n's stores no string (its count 0 in place of the name).
  const auto record = [&values](int v, size_t i) {
    std::vector<uint8_t> bytes = Bytes(values[v == N ? B : v], static_cast<int16_t>(i));
    if (v != N) return bytes;
    const std::vector<uint8_t> moved = Bytes(values[B], static_cast<int16_t>(i + 1));
    const size_t at =
        static_cast<size_t>(std::mismatch(bytes.begin(), bytes.end(), moved.begin()).first - bytes.begin());
    const size_t strings = 2 * sizeof(int32_t) + values[B].m_strName.Std().size() + 1;
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at - strings + sizeof(int32_t)),
                bytes.begin() + static_cast<std::ptrdiff_t>(at));
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at - strings), sizeof(int32_t), 0);
    return bytes;
  };
  cEdChara named = values[A];
  ASSERT_TRUE(ReadRecordBytes(named, record(N, 0), DATA_VERSION));
  ASSERT_EQ(named.m_strName, cStr("walker"));
  ASSERT_EQ(named.m_sGraphic, b.m_sGraphic);
  const std::vector<std::vector<std::pair<size_t, int>>> runs = {
      // The same record again, before each new cell.
      {{0, A}, {1, A}, {0, A}, {2, A}, {0, A}, {3, B}, {0, A}, {4, B}},
      // A cell alone in its value read again with another: its entry goes, and c takes
      // its number before u is read again into a new cell.
      {{0, U}, {1, A}, {0, B}, {2, C}, {3, U}, {4, A}},
      // The second of two cells of a leaves a's entry as the first did: a goes, c takes
      // its number, and a new cell of a is a again.
      {{0, A}, {1, A}, {0, B}, {1, B}, {2, C}, {3, A}, {4, B}},
      // Taking turns: the record read again last is not the one wanted.
      {{0, A}, {1, B}, {0, B}, {2, A}, {0, A}, {3, B}, {0, B}, {4, C}, {1, C}, {5, B}},
      // The same record without the name into cells of other names: each keeps its own.
      {{0, A}, {1, B}, {2, A}, {0, N}, {1, N}, {2, N}, {3, N}},
  };
  for (size_t n = 0; n < runs.size(); ++n) {
    SCOPED_TRACE(n);
    std::vector<std::pair<size_t, std::vector<uint8_t>>> cells;
    std::vector<cEdChara> alone(8);
    std::vector<bool> listed(8, false);
    for (const auto& [i, v] : runs[n]) {
      cells.push_back({i, record(v, i)});
      ASSERT_TRUE(ReadRecordBytes(alone[i], record(v, 0), DATA_VERSION));
      listed[i] = true;
    }
    cCellLayer<cEdChara> layer(8);
    ASSERT_TRUE(ReadRun(layer, cells));
    const cCellLayer<cEdChara>& read = layer;
    size_t distinct = 0;
    for (size_t i = 0; i < 8; ++i) {
      if (!listed[i]) {
        EXPECT_TRUE(read[i].IsEmpty()) << i;
        continue;
      }
      EXPECT_TRUE(SameCellValue(read[i], alone[i])) << i;
      EXPECT_EQ(read[i].m_strName, alone[i].m_strName) << i;
      bool seen = false;
      for (size_t j = 0; j < i; ++j) seen = seen || (listed[j] && SameCellValue(alone[j], alone[i]));
      distinct += seen ? 0 : 1;
    }
    EXPECT_EQ(layer.ValueCount(), 1 + distinct);
  }
}

// A file that lists one cell again before every four new cells, the cell taking turns
// between three values that new cells hold too: the run's work stays in proportion to the
// records. The records kept stay found after each repeat (no entry goes), so only the cell
// listed again is read field by field once the values are known; nor is the run's table
// cleared whole.
TEST_F(CellLayerReadTest, ACellListedAgainBetweenNewCellsCostsWorkOfTheRecords) {
  cEdChara second = Placed(), third = Placed();
  second.m_strName = "runner";
  third.m_sGraphic = 5;
  const cEdChara values[] = {Placed(), second, third};
  constexpr size_t kGroups = 256, kCells = 1 + 4 * kGroups;
  std::vector<std::pair<size_t, std::vector<uint8_t>>> cells;
  std::vector<size_t> last(kCells);  // the value of each cell's last record
  for (size_t g = 0; g < kGroups; ++g) {
    const size_t turns[] = {g % 3, 0, 1, 2, g % 3};
    for (size_t j = 0; j < 5; ++j) {
      const size_t cell = j == 0 ? 0 : 4 * g + j;
      cells.push_back({cell, Bytes(values[turns[j]], static_cast<int16_t>(cell % 64))});
      last[cell] = turns[j];
    }
  }
  cCellLayer<cEdChara> layer(kCells);
  sWork work;
  ASSERT_TRUE(ReadRun(layer, cells, &work));
  const cCellLayer<cEdChara>& read = layer;
  for (size_t i = 0; i < kCells; ++i) EXPECT_EQ(read[i].m_strName, values[last[i]].m_strName) << i;
  EXPECT_EQ(layer.ValueCount(), 4u);
  // The three values once each, then the cell listed again in every later group.
  EXPECT_EQ(work.parsed, 3 + (kGroups - 1));
  EXPECT_LE(work.cleared, cells.size()) << "the table was cleared whole";
}

// Records whose positions lie ever earlier (names ever shorter, each cell a value of its
// own): every cell reads its own record, and the records hashed again for fewer bytes each
// time cost work in proportion to the file, not the records kept times their bytes.
TEST_F(CellLayerReadTest, RecordsWithPositionsEverEarlierCostWorkInProportionToTheFile) {
  constexpr size_t kCells = 256;
  std::vector<std::pair<size_t, std::vector<uint8_t>>> cells;
  size_t bytes = 0;
  for (size_t i = 0; i < kCells; ++i) {
    cEdChara c = Placed();
    c.m_strName = cStr(std::string(kCells - i, 'n').c_str());
    cells.push_back({i, Bytes(c, static_cast<int16_t>(i))});
    bytes += cells.back().second.size();
  }
  cCellLayer<cEdChara> layer(kCells);
  sWork work;
  ASSERT_TRUE(ReadRun(layer, cells, &work));
  const cCellLayer<cEdChara>& read = layer;
  for (size_t i = 0; i < kCells; ++i) EXPECT_EQ(read[i].m_strName.Std().size(), kCells - i) << i;
  EXPECT_EQ(layer.ValueCount(), kCells + 1);
  EXPECT_LE(work.hashed, 2 * bytes);
}

// The write notes of the undo snapshots: runs of 64 cells reached for writing since the
// notes were cleared; a layer that never had them cleared counts every run as written.
TEST(CellLayerTest, WriteNotesMarkTheRunsReachedForWriting) {
  cCellLayer<cEdBlock> layer(200);
  ASSERT_EQ(4u, layer.RunCount());
  EXPECT_TRUE(layer.RunWritten(2));
  const uint64_t token = layer.ClearWritten();
  EXPECT_NE(0u, token);
  EXPECT_EQ(token, layer.NoteToken());
  const cCellLayer<cEdBlock>& cells = layer;
  EXPECT_TRUE(cells[70].IsEmpty());  // a read notes nothing
  layer[130].m_sGraphic = 1;
  layer.Stored(5);
  const std::vector<bool> written = {layer.RunWritten(0), layer.RunWritten(1), layer.RunWritten(2),
                                     layer.RunWritten(3)};
  EXPECT_EQ((std::vector<bool>{true, false, true, false}), written);
  EXPECT_NE(token, layer.ClearWritten());  // another look gets its own token
  EXPECT_FALSE(layer.RunWritten(2));

  // A copy, a resize and a change of every cell count as writes everywhere; a pass over
  // the values that changes none writes nothing.
  cCellLayer<cEdBlock> copy(layer);
  EXPECT_TRUE(copy.RunWritten(1));
  EXPECT_EQ(0u, copy.NoteToken());
  layer.ClearWritten();
  layer.ForEachStored([](cEdBlock&) {});
  EXPECT_FALSE(layer.RunWritten(3));
  layer.ForEachStored([](cEdBlock& b) { b.m_sFrame = 3; });
  EXPECT_TRUE(layer.RunWritten(3));
  layer.ClearWritten();
  layer.resize(300);
  EXPECT_TRUE(layer.RunWritten(4));
}

}  // namespace
