/*
 * Checks that a stage survives saving, loading, upgrading, resizing and editing, by comparing what
 * the stage code does with files and values worked out by hand. Settings go from a cStage through
 * Save or WriteRecordBytes to bytes, which are held against StageFile and then read into a fresh
 * stage. Older versions and damaged input are assembled with the fixture helpers and fed straight
 * to the record reader, with the version passed beside the bytes. The later tests work on stages
 * in memory: layer addressing, size changes, repairs by Validate, the one-player rule, inheritance
 * between palettes and cells, and copying. The fixture's database setup sits behind them all, and
 * the music check depends on its list size.
 */
#include "data/stage/stage.h"

#include <gtest/gtest.h>

#include <utility>

#include "data/flow/flow_refs.h"
#include "data/palette/palette_context.h"
#include "data/stub_database.h"
#include "runtime/base/record_bytes.h"
#include "stage_fixture.h"

namespace {

// Ten entries in every list but the music.
class StageTest : public cStageDbTest {
 protected:
  void SetUp() override {
    // Five music entries give ValidateRepairsSettingsSilently its two sides: number 4 is kept and
    // number 7 falls back to 0. Changing this size changes what that test must expect.
    m_Db.SetSize(eDbList::Bgm, 5);
    m_Db.m_nSwordTime = 1;
    cStageDbTest::SetUp();
  }
};

// A nonzero graphic is what makes a cell count as occupied: AddLayer skips cells whose graphic is
// 0, so tests have to pass a nonzero number to get a cell into the file.
cEdBlock Block(int16_t graphic) {
  cEdBlock b;
  b.m_sGraphic = graphic;
  return b;
}

// Control 0 makes the character a player and control 1 a computer character, which is the
// difference the one-player tests and the held-item rule turn on.
cEdChara Chara(int16_t graphic, int8_t control) {
  cEdChara c;
  c.m_sGraphic = graphic;
  c.m_cControl = control;
  return c;
}

cEdItem Item(int16_t graphic) {
  cEdItem i;
  i.m_sGraphic = graphic;
  return i;
}

// Palettes of two entries each, so that saving adds nothing to them.
void GivePalettes(cStage& s) {
  // A new stage already has entry 0, so the pushed entry lands at index 1, the first one cells can
  // usefully refer to.
  s.m_vBlockPalette.push_back(Block(3));
  s.m_vCharaPalette.push_back(Chara(4, 1));
  s.m_vItemPalette.push_back(Item(5));
}

TEST_F(StageTest, NewStageHasTheDefaultsOfANewStage) {
  cStage s;
  EXPECT_EQ(s.m_nWidth, 20);
  EXPECT_EQ(s.m_nHeight, 15);
  EXPECT_EQ(s.m_nPitch, 32);
  EXPECT_EQ(s.m_nPitchShift, 5);
  // The layers are sized by the pitch and not by the width: 20 columns round up to 32, and 32 x 15
  // rows gives 480 cells, 12 of them padding in every row.
  EXPECT_EQ(s.m_vBlock.Size(), 480);
  EXPECT_EQ(s.m_vChara.Size(), 480);
  EXPECT_EQ(s.m_vItem.Size(), 480);
  EXPECT_EQ(s.m_nWidthDot, 640);
  EXPECT_EQ(s.m_nHeightDot, 480);
  ASSERT_EQ(s.m_vBack.Size(), 1);
  EXPECT_EQ(s.m_vBack.At(0).m_bUseColor, 1);
  EXPECT_EQ(s.m_vStageVal.Size(), 255);
  EXPECT_EQ(s.m_vRankItem, V<int32_t>(5, 1));
  EXPECT_EQ(s.m_vBlockPalette.Size(), 1);
  EXPECT_EQ(s.m_nEnemyWalkBlock[1], 24);
  EXPECT_EQ(s.m_nEnemyFlyBlock[1], 16);
  EXPECT_EQ(s.m_Vanish[4].m_nVanishDist[2], 10);
  EXPECT_EQ(s.m_Vanish[3].m_bVanish[3], 1);
  EXPECT_EQ(s.m_Vanish[0].m_bVanish[0], 0);
  EXPECT_EQ(s.m_dGravity, 0.4);
  EXPECT_EQ(s.m_nCollisionLevel, 10);
  EXPECT_EQ(s.m_nCollisionBase, 0);  // derived values wait for the first Validate
}

TEST_F(StageTest, SavedStageMatchesTheHandBuiltFileAndReadsBack) {
  cTempProject dir;
  cStage s;
  GivePalettes(s);
  s.m_strName = "テストステージ";
  s.m_nBgm = 3;
  s.m_nScrollMaxX = 19;
  // The first four arguments are the removal flags and the last four the distances. All the
  // distances differ, so a swapped pair would show in the bytes.
  s.m_Vanish[1].Set(1, 0, 1, 0, 5, 6, 7, 8);
  s.m_vStageVal.At(3).m_strName = "鍵";
  s.m_vBack.At(0).m_strBmpFile = "bmp\\back\\sky.bmp";
  s.m_vBlock.At(s.CellIndex(3, 2)) = Block(9);
  s.m_vBlock.At(s.CellIndex(19, 14)) = Block(2);
  s.m_vChara.At(s.CellIndex(0, 0)) = Chara(1, 0);
  cEdChara holder = Chara(2, 1);
  holder.m_bHoldItem = 1;
  // Index 70 is (2 << 5) + 6. The same holder is placed here over an item and at (8, 3) over none,
  // so that both outcomes of the held-item rule reach the file.
  s.m_vChara.At(70) = holder;                 // (6, 2)
  s.m_vChara.At(s.CellIndex(8, 3)) = holder;  // no item under it
  s.m_vItem.At(s.CellIndex(1, 0)) = Item(1);
  s.m_vItem.At(s.CellIndex(4, 1)) = Item(1);
  s.m_vItem.At(70) = Item(3);

  ASSERT_EQ(s.Save("data\\stg4\\t.stg4_691"), 1);
  // StageFile runs after Save, so it is built from the settings as Save left them in the stage.
  EXPECT_EQ(cFixtureBytes::ReadFile(dir.Host("data/stg4/t.stg4_691")), StageFile(s, 691).Data());

  // Through any read window, down to a byte, the file reads back the same.
  for (const size_t window : {size_t{0}, size_t{1}, size_t{13}}) {
    // The scope object lives for one pass of the loop, so each window size applies to the load in
    // that pass and not to the reads after the loop.
    const cReadWindowScope scope(window);
    cStage back;
    ASSERT_EQ(back.Load("data\\stg4\\t.stg4_691"), 1) << window;
    EXPECT_EQ(back, s) << window;
  }
  cStage r;
  ASSERT_EQ(r.Load("data\\stg4\\t.stg4_691"), 1);
  // The held item is stored as the number of occupied item cells before the holder's own cell.
  // Items lie at indices 1, 36 and 70, so the holder at 70 gets 2. A player, or a holder with no
  // item under it, gets -1.
  EXPECT_EQ(r.m_vChara.At(70).m_nHeldItem, 2);
  EXPECT_EQ(r.m_vChara.At(0).m_nHeldItem, -1);
  EXPECT_EQ(r.m_vChara.At(s.CellIndex(8, 3)).m_nHeldItem, -1);
  EXPECT_EQ(r.m_vBlock.At(s.CellIndex(19, 14)).m_sGraphic, 2);
  EXPECT_EQ(r.m_vBlock.At(s.CellIndex(3, 2)).m_sCellX, 3);
  EXPECT_EQ(r.m_vBlock.At(s.CellIndex(3, 2)).m_sCellY, 2);
  // Padding cells are never written, so none can be read back occupied.
  for (int32_t i = 0; i < r.m_vBlock.Size(); ++i) {
    // With a pitch of 32 the low five bits of an index are the column, so values from 20 to 31 are
    // the padding to the right of a 20-wide grid.
    if ((i & 31) >= 20) {
      EXPECT_EQ(r.m_vBlock.At(i).m_sGraphic, 0);
    }
  }
}

// Two stages of 40 x 20 cells, each saved, compared with the hand-built file, read back
// (through read windows that cut records too), saved again and compared: one whose
// neighbouring cells all differ (values taking turns, names moving the position inside a
// record, computer characters holding the items under them), and one of runs. Every
// prefix of the first fails to read.
TEST_F(StageTest, StagesOfDifferentNeighboursAndOfRunsSaveAsTheHandBuiltFile) {
  cTempProject dir;
  const auto differing = [](cStage& s) {
    cEdBlock named = Block(4);
    named.m_strName = "ledge";
    const cEdBlock blocks[] = {Block(1), Block(2), Block(3), named, Block(5)};
    cEdChara holder = Chara(3, 1);
    holder.m_bHoldItem = 1;
    holder.m_vFlow.resize(1);
    cEdChara walker = Chara(4, 1);
    walker.m_strName = "walker";
    const cEdChara charas[] = {Chara(2, 0), holder, walker};
    for (int y = 0; y < s.m_nHeight; ++y) {
      for (int x = 0; x < s.m_nWidth; ++x) {
        const int i = s.CellIndex(x, y);
        // A step to the right moves the choice by 1 and a step down by 2, both modulo 5, so no
        // cell has the same block as the one beside or below it.
        s.m_vBlock.At(i) = blocks[(x + 2 * y) % 5];
        // Characters fill every second cell like a chessboard. At (0, 8) the sum 8 picks the
        // holder (8 / 2 % 3 = 1) and 8 % 4 = 0 puts an item under it; at (0, 2) the holder is
        // picked again but finds no item.
        if ((x + y) % 2 == 0) s.m_vChara.At(i) = charas[(x + y) / 2 % 3];
        if ((x + y) % 4 == 0 || x % 5 == 1) s.m_vItem.At(i) = Item(static_cast<int16_t>(1 + x % 2));
      }
    }
  };
  const auto runs = [](cStage& s) {
    for (int y = 0; y < s.m_nHeight; ++y) {
      for (int x = 0; x < s.m_nWidth; ++x) {
        const int i = s.CellIndex(x, y);
        // A whole row shares one block, and the number changes from row to row, so equal
        // neighbours run along the row and end at its edge.
        s.m_vBlock.At(i) = Block(static_cast<int16_t>(1 + y % 3));
        if (y % 4 == 0) s.m_vChara.At(i) = Chara(2, 0);
        if (x >= 30) s.m_vItem.At(i) = Item(1);
      }
    }
  };
  // The fill functions are stored as plain function pointers, which works because neither lambda
  // captures anything. A capture added to one of them would stop this list from compiling.
  for (const auto& [what, fill] :
       {std::pair<const char*, void (*)(cStage&)>{"different neighbours", differing}, {"runs", runs}}) {
    SCOPED_TRACE(what);
    cStage s;
    ASSERT_TRUE(s.SetSize(40, 20, 0, 0));
    GivePalettes(s);
    fill(s);
    ASSERT_EQ(s.Save("data\\stg4\\t.stg4_691"), 1);
    const std::vector<uint8_t> saved = cFixtureBytes::ReadFile(dir.Host("data/stg4/t.stg4_691"));
    EXPECT_EQ(saved, StageFile(s, 691).Data());
    for (const size_t window : {size_t{0}, size_t{1}, size_t{13}, size_t{100}}) {
      const cReadWindowScope scope(window);
      cStage back;
      ASSERT_EQ(back.Load("data\\stg4\\t.stg4_691"), 1) << window;
      EXPECT_EQ(back, s) << window;
      // The second save goes to another name, so the first file stays as it was for the next
      // window size to load.
      ASSERT_EQ(back.Save("data\\stg4\\u.stg4_691"), 1);
      EXPECT_EQ(cFixtureBytes::ReadFile(dir.Host("data/stg4/u.stg4_691")), saved) << window;
    }
    if (fill == differing) {
      // The first four bytes are the version, which the record reader receives as a separate
      // argument.
      const std::vector<uint8_t> body(saved.begin() + 4, saved.end());
      // The lambda turns a length n into a larger one: n + 1 below 64, while 6400 becomes 6501.
      // The gaps grow with the length, which keeps the number of reads small for a file of this
      // size.
      ExpectPrefixesFail<cStage>(body, 691, [](size_t n) { return n + 1 + n / 64; });
    }
  }
}

// Only cells inside the grid are stored: a padding cell that was filled by
// mistake, or a stage whose layers were released, still writes a readable file.
TEST_F(StageTest, WritingStoresOnlyCellsInsideTheGrid) {
  cStage s;
  s.m_vBlock.At(25) = Block(6);  // column 25 of a 20-wide stage
  // Column 26 of row 1, so padding is tried beyond the first row too. Of the three filled cells,
  // index 2 alone lies inside the grid and comes back.
  s.m_vBlock.At(26 + 32) = Block(6);
  s.m_vBlock.At(2) = Block(6);
  cStage r;
  ASSERT_TRUE(ReadRecordBytes(r, WriteRecordBytes(s), 691));
  int32_t occupied = 0;
  for (const cEdBlock& b : r.m_vBlock) occupied += b.IsEmpty() ? 0 : 1;
  EXPECT_EQ(occupied, 1);
  EXPECT_FALSE(r.m_vBlock.At(2).IsEmpty());

  cStage cleared;
  // The argument 1 takes over the settings but leaves palettes and layers empty, so the writer
  // meets a 20 x 15 stage with no cells behind it. It must not index the layers by that size.
  cleared.CopySettings(s, 1);
  cStage c;
  ASSERT_TRUE(ReadRecordBytes(c, WriteRecordBytes(cleared), 691));
  EXPECT_EQ(c.m_vBlock.Size(), 480);
}

// One file per upgrade threshold, each read and then written as 691.
TEST_F(StageTest, OlderFilesUpgradeStepByStep) {
  struct Case {
    int version;
    bool flyCopiesWalk;    // < 155
    int32_t bgmLoop;       // < 166 gives 1
    int32_t rankSize;      // stored count before 181
    int32_t statusWindow;  // < 183 gives 1
    int32_t enemyBlockH;   // < 200 gives 30
    int32_t showReady;     // < 225 gives 0
  };
  // Apart from 173 and 225, each version is the last one before a layout change: 154 lacks the
  // flying pair that 155 brings, and 172 has no end mark. 173 and 225 are the first versions on
  // the new side. A new threshold needs a row of its own here.
  const Case cases[] = {
      {154, true, 1, 3, 1, 30, 0},  {165, false, 1, 3, 1, 30, 0}, {172, false, 0, 3, 1, 30, 0},
      {173, false, 0, 3, 1, 30, 0}, {180, false, 0, 3, 1, 30, 0}, {182, false, 0, 5, 1, 30, 0},
      {199, false, 0, 5, 0, 30, 0}, {224, false, 0, 5, 0, 24, 0}, {225, false, 0, 5, 0, 24, 1},
      {690, false, 0, 5, 0, 24, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    cStage src = StageWithoutLists();
    src.m_vRankItem.assign(static_cast<size_t>(c.rankSize), 1);
    src.m_nHeroWalkChara[0] = 20;
    src.m_nHeroWalkChara[1] = 26;
    src.m_nHeroFlyChara[0] = 2;
    src.m_nHeroWalkCharaPos = 1;
    // The values set here are the opposite of what the reader fills in when a file lacks the
    // field: loop 0 against 1, window 0 against 1, ready 1 against 0, height 24 against 30. That
    // is how the checks below tell a stored value from a filled one.
    src.m_bBgmLoop = 0;
    src.m_bStatusWindow = 0;
    src.m_bShowReady = 1;
    src.m_nEnemyWalkBlock[1] = 24;
    src.m_nEnemyFlyBlock[1] = 24;
    src.m_Vanish[3].Set(1, 0, 0, 0, 1, 2, 3, 4);
    const cFixtureBytes file = StageFile(src, c.version);

    cStage r;
    ASSERT_TRUE(ReadRecordBytes(r, Body(file), c.version));
    // Version 154 has no flying pair, so the reader repeats the walking one and gives 20. From 155
    // on the stored 2 must win.
    EXPECT_EQ(r.m_nHeroFlyChara[0], c.flyCopiesWalk ? 20 : 2);
    EXPECT_EQ(r.m_nHeroWalkCharaPos, c.flyCopiesWalk ? 0 : 1);
    EXPECT_EQ(r.m_bBgmLoop, c.bgmLoop);
    ASSERT_EQ(r.m_vRankItem.Size(), 5);
    // A list of three is extended to five with zeros, so entry 3 is 0 while entry 2 keeps the
    // stored 1.
    EXPECT_EQ(r.m_vRankItem.At(3), c.rankSize == 5 ? 1 : 0);
    EXPECT_EQ(r.m_vRankItem.At(2), 1);
    EXPECT_EQ(r.m_bStatusWindow, c.statusWindow);
    EXPECT_EQ(r.m_nEnemyWalkBlock[1], c.enemyBlockH);
    EXPECT_EQ(r.m_nEnemyFlyBlock[1], c.enemyBlockH);
    EXPECT_EQ(r.m_bShowReady, c.showReady);
    // Files before 125 are not among these; the three later flags are stored.
    EXPECT_EQ(r.m_Vanish[3].m_bVanish[1], 0);
    // An empty palette read from the file gets its empty entry 0 (then entry 1).
    EXPECT_EQ(r.m_vBlockPalette.Size(), 2);
    // Writing uses the 691 layout whatever version was read, so an upgraded stage must match a 691
    // file built from its own values.
    EXPECT_EQ(WriteRecordBytes(r), Body(StageFile(r, 691)));
  }
}

TEST_F(StageTest, RemovalFlagsOfFilesBefore125KeepTheirPreviousValues) {
  cStage src = StageWithoutLists();
  // All four flags are 0 in the source, but a record of version 124 carries just the first. The
  // reader's own default of 1 therefore shows in flag 1, while all four distances are stored and
  // arrive as 3.
  src.m_Vanish[4].Set(0, 0, 0, 0, 3, 3, 3, 3);
  cStage r;
  ASSERT_TRUE(ReadRecordBytes(r, Body(StageFile(src, 124)), 124));
  EXPECT_EQ(r.m_Vanish[4].m_bVanish[0], 0);
  EXPECT_EQ(r.m_Vanish[4].m_bVanish[1], 1);  // the default before the read
  EXPECT_EQ(r.m_Vanish[4].m_nVanishDist[3], 3);
}

TEST_F(StageTest, DamagedOrOversizedFilesFailCleanly) {
  cStage good;
  GivePalettes(good);
  good.m_vBlock.At(good.CellIndex(2, 1)) = Block(4);
  const std::vector<uint8_t> body = Body(StageFile(good, 691));

  // Cut anywhere: the read fails.
  ExpectPrefixesFail<cStage>(body, 691, [](size_t n) { return n + 1 + n / 16; });

  // Each row spoils one part of an otherwise plain file. With a count of 0 or less no cell record
  // is written and cellIndex is not used.
  struct Case {
    const char* what;
    int32_t w, h;
    int32_t cellIndex;
    int32_t cellCount;
  };
  // The limits follow from the 20 x 15 grid with its pitch of 32: 480 is the first index past the
  // layer, 481 is one cell more than it holds, and 25 lies inside the layer but in a padding
  // column.
  const Case cases[] = {
      {"huge width", 1 << 20, 15, -1, 0}, {"huge height", 20, 1 << 24, -1, 0},  {"zero width", 0, 15, -1, 0},
      {"negative", -20, 15, -1, 0},       {"below editor size", 10, 15, -1, 0}, {"index beyond layer", 20, 15, 480, 1},
      {"negative index", 20, 15, -1, 1},  {"padding column", 20, 15, 25, 1},    {"count beyond layer", 20, 15, 0, 481},
      {"negative count", 20, 15, 0, -1},
  };
  for (const Case& c : cases) {
    cStage src;
    // The sides are set directly and not through SetSize, so a size that SetSize would refuse, or
    // that would need a huge layer, still gets into the bytes.
    src.m_nWidth = c.w;
    src.m_nHeight = c.h;
    cFixtureBytes f;
    AddStageScalars(f, src, 691);
    f.I32(0);
    for (const cStageParam& p : src.m_Vanish) AddVanish(f, p, 691);
    f.I32(0).I32(0).I32(0);
    f.I32(c.cellCount);
    if (c.cellCount > 0) {
      f.I32(c.cellIndex);
      std::vector<uint8_t> b = WriteRecordBytes(good.m_vBlock.At(good.CellIndex(2, 1)));
      f.Bytes(b.data(), b.size());
    }
    // Empty characters, items, backgrounds and stage variables, then the end mark. The tail is
    // complete, so a missing end is not what makes the read fail.
    f.I32(0).I32(0).I32(0).I32(0).I32(STAGE_END_MARK);
    cStage r;
    EXPECT_FALSE(ReadRecordBytes(r, f.Data(), 691)) << c.what;
  }
}

// After reading, the checks reach every character and item cell the file lists,
// in whatever order and however often it lists them: a command's stage item
// number beyond the stage item palette (two entries once read) becomes 1.
TEST_F(StageTest, EveryCellReadIsCheckedInAnyOrder) {
  cEdCommand give;
  give.m_cCategory = 0;
  give.m_cKind = 24;  // item command: palette 1 (stage), number 5
  give.m_vValue = {1, 5};
  cEdChara holder = Chara(2, 1);
  holder.m_vFlow.resize(1);
  holder.m_vFlow[0].m_vCommand.push_back(give);
  cEdItem item = Item(1);
  item.m_vEffect.push_back(give);
  // Item effects hold the same two values, palette and number, under another category and kind, so
  // the item layer's check is tried separately from the flow commands.
  item.m_vEffect[0].m_cCategory = 1;
  item.m_vEffect[0].m_cKind = 9;

  const cStage src;
  cFixtureBytes f;
  AddStageScalars(f, src, 691);
  f.I32(0);
  for (const cStageParam& p : src.m_Vanish) AddVanish(f, p, 691);
  f.I32(0).I32(0).I32(0);  // palettes
  f.I32(0);                // blocks
  // Cell 40 comes before 5 and is listed twice, so a check that relied on rising indices would
  // leave some cells untouched.
  const int32_t charaCells[] = {40, 5, 40, 70};
  f.I32(4);
  for (const int32_t i : charaCells) {
    const std::vector<uint8_t> b = WriteRecordBytes(holder);
    f.I32(i).Bytes(b.data(), b.size());
  }
  const int32_t itemCells[] = {9, 3};
  f.I32(2);
  for (const int32_t i : itemCells) {
    const std::vector<uint8_t> b = WriteRecordBytes(item);
    f.I32(i).Bytes(b.data(), b.size());
  }
  f.I32(0).I32(0).I32(STAGE_END_MARK);

  cStage r;
  ASSERT_TRUE(ReadRecordBytes(r, f.Data(), 691));
  for (const int32_t i : charaCells) {
    // One flow at cell 40 shows that its second record replaced the first and did not add to it.
    ASSERT_EQ(r.m_vChara.At(i).m_vFlow.size(), 1u) << i;
    EXPECT_EQ(r.m_vChara.At(i).m_vFlow[0].m_vCommand[0].m_vValue[1], 1) << i;
  }
  for (const int32_t i : itemCells) {
    ASSERT_EQ(r.m_vItem.At(i).m_vEffect.size(), 1u) << i;
    EXPECT_EQ(r.m_vItem.At(i).m_vEffect[0].m_vValue[1], 1) << i;
  }
  EXPECT_TRUE(r.m_vChara.At(6).IsEmpty());
}

TEST_F(StageTest, LayersAreAddressedThroughThePowerOfTwoPitch) {
  struct Case {
    int32_t w, h, pitch, shift;
  };
  for (const Case& c : {Case{20, 15, 32, 5}, Case{32, 15, 32, 5}, Case{33, 15, 64, 6}, Case{512, 20, 512, 9}}) {
    cStage s;
    // The pitch is the smallest power of two that holds the width: 32 stays 32, while 33 needs 64.
    // For 33 x 15 the last cell is (14 << 6) + 32 = 928.
    ASSERT_EQ(s.SetSize(c.w, c.h, 0, 0), 1);
    EXPECT_EQ(s.m_nPitch, c.pitch);
    EXPECT_EQ(s.m_nPitchShift, c.shift);
    EXPECT_EQ(s.m_vBlock.Size(), c.pitch * c.h);
    EXPECT_EQ(s.CellIndex(c.w - 1, c.h - 1), ((c.h - 1) << c.shift) + c.w - 1);
  }
  int32_t pitch = 0, shift = 0;
  GetPitchShift(&pitch, &shift, 1);
  EXPECT_EQ(pitch, 1);
  EXPECT_EQ(shift, 0);
}

TEST_F(StageTest, SetSizeKeepsCellsOnTheChosenSide) {
  struct Case {
    // Side 1 makes the change at the left or top edge, and side 0 at the right or bottom. With
    // side 1 a cell moves by new size minus old: 20 to 30 moves column 0 to 10, and 40 to 20 moves
    // column 20 to 0.
    int32_t fromW, toW, sideX;
    int32_t fromH, toH, sideY;
    int32_t oldX, oldY;  // a cell of the old grid
    int32_t newX, newY;  // where it lands (-1: gone)
  };
  const Case cases[] = {
      {20, 30, 1, 15, 15, 0, 0, 0, 10, 0},                                         // widened on the left
      {20, 30, 0, 15, 15, 0, 0, 0, 0, 0},    {40, 20, 1, 15, 15, 0, 20, 3, 0, 3},  // narrowed on the left
      {40, 20, 0, 15, 15, 0, 25, 3, -1, -1}, {20, 20, 0, 15, 20, 1, 4, 2, 4, 7},   // taller at the top
      {20, 20, 0, 20, 15, 1, 4, 7, 4, 2},                                          // shorter at the top
  };
  for (const Case& c : cases) {
    cStage s;
    s.SetSize(c.fromW, c.fromH, 0, 0);
    s.m_vBlock.At(s.CellIndex(c.oldX, c.oldY)) = Block(7);
    ASSERT_EQ(s.SetSize(c.toW, c.toH, c.sideX, c.sideY), 1);
    int32_t found = 0;
    // The count covers the whole layer, padding included, so a copy left behind at the old place
    // is noticed as well.
    for (const cEdBlock& b : s.m_vBlock) found += b.m_sGraphic == 7 ? 1 : 0;
    if (c.newX < 0) {
      EXPECT_EQ(found, 0);
    } else {
      EXPECT_EQ(found, 1);
      EXPECT_EQ(s.m_vBlock.At(s.CellIndex(c.newX, c.newY)).m_sGraphic, 7) << c.fromW << "->" << c.toW;
    }
  }
  cStage s;
  // A size with a zero or a negative side is refused and changes nothing.
  for (const auto& [w, h] : {std::pair{0, 15}, {20, 0}, {-1, 15}, {20, -15}}) {
    EXPECT_EQ(s.SetSize(w, h, 0, 0), 0) << w << "x" << h;
    EXPECT_EQ(s.m_nWidth, 20);
    EXPECT_EQ(s.m_nHeight, 15);
    EXPECT_EQ(s.m_vBlock.Size(), 32 * 15);
  }
  // A player outside the new size is kept in cell (0, 0).
  s.SetSize(40, 15, 0, 0);
  s.m_vChara.At(s.CellIndex(30, 5)) = Chara(1, 0);
  s.SetSize(20, 15, 0, 0);
  EXPECT_TRUE(s.HasPlayer());
  EXPECT_EQ(s.m_vChara.At(0).m_cControl, 0);
}

TEST_F(StageTest, ValidateRepairsSettingsSilently) {
  struct Case {
    int32_t width, minX, expectMinX;
  };
  // The expected values fit an upper limit of the width minus 20: a 40-wide stage allows 20 and a
  // 20-wide one allows 0. The lower edge of 99 becomes 14, the last of 15 rows.
  for (const Case& c : {Case{40, 500, 20}, Case{40, 10, 10}, Case{20, 3, 0}}) {
    cStage s;
    s.SetSize(c.width, 15, 0, 0);
    s.m_nScrollMinX = c.minX;
    s.m_nScrollMaxY = 99;
    s.Validate();
    EXPECT_EQ(s.m_nScrollMinX, c.expectMinX);
    EXPECT_EQ(s.m_nScrollMaxY, 14);
  }
  cStage s;
  s.m_nBgm = 7;
  s.Validate();
  EXPECT_EQ(s.m_nBgm, 0);
  s.m_nBgm = 4;
  s.Validate();
  EXPECT_EQ(s.m_nBgm, 4);
}

TEST_F(StageTest, CollisionLevelDerivesItsValues) {
  struct Case {
    int32_t level, kept, base;
    double speedCap, speedCapStep, gravityStep;
  };
  // The base equals the level, except that level 15 uses 5. The cap step is the cap divided by the
  // base, and the gravity step is the gravity of 0.4 divided by the base squared: for level 15
  // that is 60 / 5 = 12 and 0.4 / 25 = 0.016.
  for (const Case& c :
       {Case{15, 15, 5, 60.0, 12.0, 0.016}, Case{10, 10, 10, 60.0, 6.0, 0.004}, Case{1, 1, 1, 6.0, 6.0, 0.4},
        Case{20, 20, 20, 120.0, 6.0, 0.001},  // beyond the editor's levels, as the game plays them
        // Damaged files: levels outside 1..99 become the nearest level.
        Case{0, 1, 1, 6.0, 6.0, 0.4}, Case{INT32_MIN, 1, 1, 6.0, 6.0, 0.4},
        Case{0x20000000, 99, 99, 594.0, 6.0, 0.4 / 9801}}) {
    cStage s;
    s.SetCollisionLevel(c.level);
    EXPECT_EQ(s.m_nCollisionLevel, c.kept);
    EXPECT_EQ(s.m_nCollisionBase, c.base);
    EXPECT_DOUBLE_EQ(s.m_dSpeedCap, c.speedCap);
    EXPECT_DOUBLE_EQ(s.m_dSpeedCapStep, c.speedCapStep);
    EXPECT_DOUBLE_EQ(s.m_dGravityStep, c.gravityStep);
    // The level must be limited before it is multiplied: 0x20000000 times 8 is 2 to the power of
    // 32, which does not fit in an int32_t.
    EXPECT_EQ(s.m_nCollisionBase8, 8 * c.base);
    // This is six times the base and not a copy of m_dSpeedCap: at level 15 it is 30 while the cap
    // is 60.
    EXPECT_EQ(s.m_nSpeedCap6, 6 * c.base);
  }
}

TEST_F(StageTest, ShortPalettesGetEntry1FromTheProjectDefaults) {
  cEdBlock def = Block(42);
  def.m_strName = "既定";
  sPaletteContext ctx;
  ctx.pDefBlock = &def;
  const cPaletteContextScope scope(ctx);
  cStage s;
  // The character palette starts with no entries and the block palette with one, so Validate has
  // to add both entries to the first and just entry 1 to the second.
  s.m_vCharaPalette.clear();
  s.Validate();
  ASSERT_EQ(s.m_vBlockPalette.Size(), 2);
  EXPECT_EQ(s.m_vBlockPalette.At(1).m_sGraphic, 42);
  EXPECT_EQ(s.m_vBlockPalette.At(1).m_sInheritNum, 1);
  EXPECT_EQ(s.m_vBlockPalette.At(1).m_cInheritKind, 0);
  EXPECT_EQ(s.m_vBlockPalette.At(0).m_sGraphic, 0);
  ASSERT_EQ(s.m_vCharaPalette.Size(), 2);
  EXPECT_EQ(s.m_vCharaPalette.At(0).m_sGraphic, 0);
  // Without a project default, entry 1 is a new entry as the palette window makes it:
  // the class defaults with graphic 1, not a second empty entry.
  EXPECT_EQ(s.m_vCharaPalette.At(1).m_sGraphic, 1);
  // A palette with two entries stays as it is.
  s.m_vBlockPalette.At(1).m_sGraphic = 5;
  s.Validate();
  EXPECT_EQ(s.m_vBlockPalette.At(1).m_sGraphic, 5);
}

TEST_F(StageTest, OnePlayerIsKept) {
  cStage s;
  s.m_vChara.At(s.CellIndex(5, 0)) = Chara(1, 0);
  s.m_vChara.At(s.CellIndex(1, 2)) = Chara(1, 0);
  s.m_vChara.At(s.CellIndex(0, 3)) = Chara(1, 0);
  int32_t x = 0, y = 0;
  // The search goes row by row. The players lie at indices 5, 65 and 96, so the first found is (5,
  // 0), while KeepOnePlayer keeps the last, (0, 3). When there is none, both coordinates become
  // -1.
  s.FindPlayer(&x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 0);
  s.KeepOnePlayer();
  EXPECT_TRUE(s.m_vChara.At(s.CellIndex(5, 0)).IsEmpty());
  EXPECT_TRUE(s.m_vChara.At(s.CellIndex(1, 2)).IsEmpty());
  EXPECT_FALSE(s.m_vChara.At(s.CellIndex(0, 3)).IsEmpty());
  s.FindPlayer(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 3);

  cStage empty;
  empty.FindPlayer(&x, &y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  EXPECT_FALSE(empty.HasPlayer());
}

TEST_F(StageTest, PlacingCharactersKeepsOnePlayer) {
  // A computer character over the player moves the player to the first empty cell.
  cStage s;
  // Cell 0 is taken in advance, so the first empty cell for the displaced player is index 1.
  s.m_vChara.At(0) = Chara(9, 1);
  s.m_vChara.At(s.CellIndex(3, 1)) = Chara(1, 0);
  s.SetCharaCellXY(3, 1, Chara(2, 1));
  EXPECT_EQ(s.m_vChara.At(s.CellIndex(3, 1)).m_sGraphic, 2);
  EXPECT_EQ(s.m_vChara.At(1).m_sGraphic, 1);
  EXPECT_EQ(s.m_vChara.At(1).m_cControl, 0);

  // A player placed on an empty cell empties the old player's cell.
  s.SetCharaCellXY(10, 10, Chara(5, 0));
  EXPECT_TRUE(s.m_vChara.At(1).IsEmpty());
  int32_t players = 0;
  for (const cEdChara& c : s.m_vChara) players += (!c.IsEmpty() && c.m_cControl == 0) ? 1 : 0;
  EXPECT_EQ(players, 1);
  EXPECT_EQ(s.m_vChara.At(s.CellIndex(10, 10)).m_sGraphic, 5);

  // The placed cell keeps its own control: its "操作" flag is cleared.
  cEdChara flagged = Chara(6, 1);
  // With every flag set beforehand, the checks show that index 1 is cleared and its neighbour,
  // index 0, is left alone.
  flagged.m_bbInherit.assign(37, 1);
  s.SetCharaCellXY(2, 2, flagged);
  EXPECT_EQ(s.m_vChara.At(s.CellIndex(2, 2)).m_bbInherit.At(1), 0);
  EXPECT_EQ(s.m_vChara.At(s.CellIndex(2, 2)).m_bbInherit.At(0), 1);

  // A full grid without an empty cell moves the player to cell 0.
  cStage full;
  full.SetSize(2, 1, 0, 0);
  full.m_vChara.At(0) = Chara(1, 0);
  full.m_vChara.At(1) = Chara(3, 1);
  // The target is also cell 0, where a displaced player goes when nothing is free. The placed
  // character is what must remain there.
  full.SetCharaCell(0, Chara(4, 1));
  EXPECT_EQ(full.m_vChara.At(0).m_sGraphic, 4);

  // An index outside the layer places nothing.
  cStage outside;
  outside.SetCharaCell(100000, Chara(4, 1));
  outside.SetCharaCell(-1, Chara(4, 1));
  for (const cEdChara& c : outside.m_vChara) EXPECT_TRUE(c.IsEmpty());
}

TEST_F(StageTest, InheritanceRefreshReachesCellsThroughTheStagePalette) {
  V<cEdBlock> common(2);
  common.At(1) = Block(8);
  common.At(1).m_strName = "古い名前";
  sPaletteContext ctx;
  // The context holds a pointer to the list, so the rename of the common entry further down is
  // visible to the refresh without setting the context again.
  ctx.pCommonBlock = &common;
  const cPaletteContextScope scope(ctx);

  cStage s;
  cEdBlock stageEntry = Block(8);
  stageEntry.m_cInheritKind = INHERIT_COMMON;
  stageEntry.m_sInheritNum = 1;
  stageEntry.m_bbInherit.At(0) = 1;
  s.m_vBlockPalette.push_back(stageEntry);
  cEdBlock cell = Block(8);
  cell.m_cInheritKind = INHERIT_STAGE;
  cell.m_sInheritNum = 1;
  cell.m_bbInherit.At(0) = 1;
  s.m_vBlock.At(s.CellIndex(4, 4)) = cell;
  cEdBlock own = cell;
  // Flag 0 governs the name. This cell is linked like the other one but has the flag off, so its
  // own name has to outlive the refresh.
  own.m_bbInherit.At(0) = 0;
  own.m_strName = "自分";
  s.m_vBlock.At(s.CellIndex(5, 4)) = own;

  common.At(1).m_strName = "新しい名前";
  // One call must carry the new name over two links, from the common entry to the stage entry and
  // from there to the cell. The stage palette therefore has to be refreshed before the cells.
  s.UpdateBlockInheritCommon();
  EXPECT_EQ(s.m_vBlockPalette.At(1).m_strName, cStr("新しい名前"));
  EXPECT_EQ(s.m_vBlock.At(s.CellIndex(4, 4)).m_strName, cStr("新しい名前"));
  EXPECT_EQ(s.m_vBlock.At(s.CellIndex(5, 4)).m_strName, cStr("自分"));

  // Turning the flag off lets the stage entry have its own name, which the stage refresh then
  // passes down to the cell.
  s.m_vBlockPalette.At(1).m_bbInherit.At(0) = 0;
  s.m_vBlockPalette.At(1).m_strName = "ステージ";
  s.UpdateBlockInheritStage();
  EXPECT_EQ(s.m_vBlock.At(s.CellIndex(4, 4)).m_strName, cStr("ステージ"));
}

TEST_F(StageTest, SnapshotHoldsEveryElementWithIndexZero) {
  cStage play;
  GivePalettes(play);
  play.SetSize(20, 15, 0, 0);
  play.m_vBlock.At(5) = Block(2);
  cStage header;
  header.m_strName = "見出し";
  header.m_nTimeLimit = 77;
  header.m_vRankItem.At(1) = 0;
  header.m_vBack.At(0).m_nColor = 99;

  cDataFile* fp = cDataFile::InMemory();
  // The settings, rank items, removal records and backgrounds come from the header, while the
  // palettes and cells come from the stage being played.
  ASSERT_EQ(play.WriteSnapshot(fp, header), 1);
  // The bytes are copied out before the file is closed, since they are compared afterwards.
  const std::vector<uint8_t> bytes = fp->Bytes();
  CloseDataFile(fp);

  cFixtureBytes f;
  AddStageScalars(f, header, 691);
  f.I32(5);
  for (int32_t r : header.m_vRankItem) f.I32(r);
  for (const cStageParam& p : header.m_Vanish) AddVanish(f, p, 691);
  AddEntries(f, play.m_vBlockPalette);
  AddEntries(f, play.m_vCharaPalette);
  AddEntries(f, play.m_vItemPalette);
  // Unlike AddLayer, this writes every element, empty and padding cells included, under index 0,
  // so each layer's count is its full size of 480.
  auto all = [&f](auto& layer) {
    f.I32(layer.Size());
    for (const auto& cell : layer) {
      f.I32(0);
      auto e = cell;
      std::vector<uint8_t> b = WriteRecordBytes(e);
      f.Bytes(b.data(), b.size());
    }
  };
  all(play.m_vBlock);
  all(play.m_vChara);
  all(play.m_vItem);
  f.I32(1);
  AddBack691(f, header.m_vBack.At(0));
  f.I32(255);
  for (int i = 0; i < 255; ++i) f.I32(0).I32(1).I32(1);
  f.I32(STAGE_END_MARK);
  EXPECT_EQ(bytes, f.Data());

  // The stage reader takes the layout (the cells all land in cell 0).
  cStage r;
  // A count of 480 is just within what the reader accepts for this grid; 481 is refused in the
  // damaged-file test.
  EXPECT_TRUE(ReadRecordBytes(r, bytes, 691));
  EXPECT_EQ(r.m_nTimeLimit, 77);
}

// A copy, an assignment and a hand-over each keep every part of the stage.
TEST_F(StageTest, CopyAssignAndTakeContentKeepEveryPart) {
  cStage s;
  GivePalettes(s);
  s.m_strName = "写し";
  s.m_nTimeLimit = 77;
  s.m_Vanish[2].Set(1, 0, 1, 0, 5, 6, 7, 8);
  s.m_vRankItem.At(1) = 0;
  s.m_vStageVal.At(3).m_strName = "鍵";
  s.m_vBack.At(0).m_nColor = 99;
  s.m_vBlock.At(s.CellIndex(3, 2)) = Block(9);
  s.m_vChara.At(s.CellIndex(4, 2)) = Chara(2, 1);
  s.m_vItem.At(s.CellIndex(5, 2)) = Item(3);
  // If the stage still equalled a new one, a copy that carried nothing over would pass the
  // comparisons below.
  ASSERT_FALSE(s == cStage());

  const cStage copied(s);
  EXPECT_EQ(copied, s);
  cStage assigned;
  assigned = s;
  EXPECT_EQ(assigned, s);
  // TakeContent may change the stage it takes from, so it is given a copy and s stays whole for
  // the comparison.
  cStage work(s);
  cStage taken;
  taken.TakeContent(work);
  EXPECT_EQ(taken, s);
}

TEST_F(StageTest, CopySettingsTakesAllButPalettesAndCells) {
  cStage src;
  src.SetSize(40, 30, 0, 0);
  src.m_strName = "元";
  src.m_nTimeLimit = 123;
  src.m_vBack.resize(3);
  src.m_vStageVal.At(0).m_strName = "a";
  src.m_Vanish[2].Set(1, 1, 1, 1, 9, 9, 9, 9);
  src.m_vRankItem.At(4) = 0;
  src.m_strPath = "elsewhere";

  cStage dst;
  dst.m_vBlock.At(3) = Block(3);
  dst.m_strPath = "mine";
  // With 0 the target keeps its own path, palettes and cells: the width becomes 40, yet the block
  // at index 3 is still there.
  dst.CopySettings(src, 0);
  EXPECT_EQ(dst.m_nWidth, 40);
  EXPECT_EQ(dst.m_nTimeLimit, 123);
  EXPECT_EQ(dst.m_strName, cStr("元"));
  EXPECT_EQ(dst.m_vBack.Size(), 3);
  EXPECT_EQ(dst.m_vStageVal.At(0).m_strName, cStr("a"));
  EXPECT_EQ(dst.m_Vanish[2], src.m_Vanish[2]);
  EXPECT_EQ(dst.m_vRankItem, src.m_vRankItem);
  EXPECT_EQ(dst.m_strPath, cStr("mine"));
  EXPECT_EQ(dst.m_vBlock.At(3).m_sGraphic, 3);

  // With 1 the size reads 40 x 30 while the layers are empty, so an index computed from that size
  // is not valid until the layers are filled again.
  dst.CopySettings(src, 1);
  EXPECT_EQ(dst.m_nWidth, 40);
  EXPECT_EQ(dst.m_nHeight, 30);
  EXPECT_TRUE(dst.m_vBlock.empty());
  EXPECT_TRUE(dst.m_vChara.empty());
  EXPECT_TRUE(dst.m_vItem.empty());
  EXPECT_TRUE(dst.m_vBlockPalette.empty());
  EXPECT_TRUE(dst.m_vCharaPalette.empty());
  EXPECT_TRUE(dst.m_vItemPalette.empty());
}

}  // namespace
