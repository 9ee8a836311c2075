/*
 * Follows a palette block from its stored bytes to its links with other palettes. The sample block
 * and a hand-written copy of its bytes are the reference for writing, reading and damaged data,
 * and the sample also serves as the source for inheritance. Inherit kind 1 looks in the common
 * palette and kind 2 in the stage palette, both reached through a palette context, and one flag
 * per group decides which fields are copied. Reading a record applies inheritance too, so its
 * result depends on the context current at that moment.
 */
#include "data/palette/edblock.h"

#include <gtest/gtest.h>

#include "data/palette/inherit.h"
#include "palette_test_util.h"

namespace {

class EdBlockTest : public PaletteTest {};

// A block with a distinct value in every field.
cEdBlock SampleBlock() {
  cEdBlock b;
  b.m_cInheritKind = 1;
  b.m_sInheritNum = 3;
  b.m_strName = "岩";
  b.m_cJudgeType = 1;
  b.m_bOnceTrue = 1;
  b.m_sGraphic = 300;
  b.m_cGraphicSrc = 4;
  b.m_sFrame = 7;
  b.m_bFront = 1;
  b.m_bTransparent = 1;
  b.m_cMarkDisp = 2;
  b.m_sMarkNum = 119;
  b.m_cBlockType = 2;
  b.m_cIneffSide = 5;
  b.m_cAction = 3;
  b.m_nActionX = -999;
  b.m_cItemSrc = 2;
  b.m_sItemNum = 9;
  b.m_bNoSummon = 1;
  b.m_sCellX = 12;
  b.m_sCellY = -2;
  // The first and the last of the 11 flags are set, so a vector read one place off or cut short
  // would show.
  b.m_bbInherit[0] = 1;
  b.m_bbInherit[10] = 1;
  return b;
}

// The same block, byte by byte in the stored order of version 691.
cFixtureBytes SampleBlockBytes() {
  cFixtureBytes f;
  // 18 is the number of numeric fields in the next two lines, which take 26 bytes together. Their
  // sizes differ, so adding or widening a field moves the byte offsets used further down.
  f.Count(18);
  f.I8(1).I16(3).I8(1).I8(1).I16(300).I8(4).I16(7).I8(1).I8(1).I8(2).I16(119).I8(2).I8(5).I8(3).I32(-999);
  f.I8(2).I16(9).I8(1);
  f.I32(1).Str("岩");
  f.I16(12).I16(-2);
  f.I32(11).I8(1).Zeros(9).I8(1);
  f.I32(0);  // no conditions
  return f;
}

TEST_F(EdBlockTest, CopiesKeepEveryStoredField) {
  ExpectCopiesKeepEveryStoredByte<cEdBlock>(SampleBlockBytes().Data(), DATA_VERSION);
}

TEST_F(EdBlockTest, WritesTheStoredLayoutAndReadsItBack) {
  cEdBlock b = SampleBlock();
  EXPECT_EQ(WriteRecordBytes(b), SampleBlockBytes().Data());

  cEdBlock r;
  // Reads the hand-written bytes and not the writer's output, so a mistake made the same way in
  // both directions cannot hide.
  ASSERT_TRUE(ReadRecordBytes(r, SampleBlockBytes(), DATA_VERSION));
  EXPECT_TRUE(r == SampleBlock());
  // Equality leaves the cell position out, so it has to be checked on its own.
  EXPECT_EQ(r.m_sCellX, 12);
  EXPECT_EQ(r.m_sCellY, -2);
  EXPECT_EQ(r.m_strName, cStr("岩"));
}

TEST_F(EdBlockTest, ConditionsRoundTrip) {
  cEdBlock b = SampleBlock();
  b.m_vCondition.resize(2);
  b.m_vCondition[0].m_cKind = 1;
  b.m_vCondition[0].m_nValue = 42;
  b.m_vCondition[1].m_cKind = 7;
  const std::vector<uint8_t> bytes = WriteRecordBytes(b);
  cEdBlock r;
  ASSERT_TRUE(ReadRecordBytes(r, bytes, DATA_VERSION));
  EXPECT_TRUE(r == b);
  ASSERT_EQ(r.m_vCondition.size(), 2u);
  EXPECT_EQ(r.m_vCondition[0].m_nValue, 42);
  // Shows that equality looks into the conditions, which gives the comparison after the round trip
  // its meaning.
  r.m_vCondition[1].m_cKind = 2;
  EXPECT_FALSE(r == b);
}

TEST_F(EdBlockTest, NewBlockDefaults) {
  cEdBlock b;
  EXPECT_EQ(b.m_cBlockType, 1);
  EXPECT_EQ(b.m_cIneffSide, -1);
  EXPECT_EQ(b.m_sGraphic, 0);
  EXPECT_EQ(b.m_bbInherit, V<int8_t>(11, 0));
  EXPECT_TRUE(b.IsEmpty());
}

// Files before 219 numbered the shot graphics from 0.
TEST_F(EdBlockTest, ShotGraphicUpgrade) {
  // Graphics of source 3 move up by one below version 219: 5 becomes 6 and 118 becomes 119. 119
  // stays as it is instead of moving to 120. Version 219 and source 2 show the cases without a
  // shift.
  struct Case {
    int version, src, graphic, expected;
  } cases[] = {
      {218, 3, 119, 119}, {218, 3, 5, 6}, {218, 3, 0, 1}, {219, 3, 5, 5}, {218, 2, 5, 5}, {100, 3, 118, 119},
  };
  for (const Case& c : cases) {
    cEdBlock b;
    b.m_cGraphicSrc = static_cast<int8_t>(c.src);
    b.m_sGraphic = static_cast<int16_t>(c.graphic);
    cEdBlock r;
    // The writer is given no version. The number passed to the reader makes the record count as an
    // old one.
    ASSERT_TRUE(ReadRecordBytes(r, WriteRecordBytes(b), c.version));
    EXPECT_EQ(r.m_sGraphic, c.expected) << "version " << c.version << " source " << c.src << " graphic " << c.graphic;
  }
}

TEST_F(EdBlockTest, EmptyBlockIsWrittenWithoutCollision) {
  cEdBlock b;
  b.m_cBlockType = 2;
  b.m_bNoSummon = 1;
  const std::vector<uint8_t> bytes = WriteRecordBytes(b);
  // block type and summon flag of the stored fields
  EXPECT_EQ(bytes[4 + 15], 0);
  // The 4 skips the field count in front. Offset 15 is the block type and 25 the summon flag, the
  // last of the 26 field bytes.
  EXPECT_EQ(bytes[4 + 25], 0);
  // Writing changes the block in memory as well, so a caller that still needs the type of an empty
  // block must keep it beforehand.
  EXPECT_EQ(b.m_cBlockType, 0);
}

TEST_F(EdBlockTest, Equality) {
  cEdBlock a, b;
  a.m_strName = "a";
  b.m_cAction = 4;
  EXPECT_TRUE(a == b) << "two empty entries are equal";

  cEdBlock c = SampleBlock(), d = SampleBlock();
  d.m_sCellX = 99;
  d.m_sCellY = 98;
  EXPECT_TRUE(c == d) << "the cell position is not compared";
  d.m_bbInherit[3] = 1;
  EXPECT_FALSE(c == d);
  // Takes back the changed flag, so the name is the one difference left.
  d = c;
  d.m_strName = "石";
  EXPECT_FALSE(c == d);
}

TEST_F(EdBlockTest, InheritFromStagePalette) {
  V<cEdBlock> stage(5);
  stage[3] = SampleBlock();
  // Differs from the cell's kind 2, so a kind copied from the source would show up as 0.
  stage[3].m_cInheritKind = 0;
  sPaletteContext ctx;
  ctx.pStageBlock = &stage;

  cEdBlock cell;
  cell.m_sGraphic = 1;
  cell.m_cInheritKind = 2;
  cell.m_sInheritNum = 0;
  cell.m_bbInherit.assign(11, 1);
  cell.ApplyInherit(ctx);
  EXPECT_EQ(cell.m_cInheritKind, 2) << "source number 0 copies nothing and keeps the kind";
  EXPECT_EQ(cell.m_sGraphic, 1);

  // Five entries make 4 the highest source number. ApplyInherit sets the kind to 0 but leaves the
  // 5 in place, while Validate below clears both.
  cell.m_sInheritNum = 5;
  cell.ApplyInherit(ctx);
  EXPECT_EQ(cell.m_cInheritKind, 0) << "a source beyond the palette switches inheritance off";
  EXPECT_EQ(cell.m_sInheritNum, 5);

  // ApplyInherit has just switched the kind off, so it is set again to give Validate a link to
  // reject.
  cell.m_cInheritKind = 2;
  cell.Validate(ctx);
  EXPECT_EQ(cell.m_cInheritKind, 0);
  EXPECT_EQ(cell.m_sInheritNum, 0);

  cell.m_cInheritKind = 2;
  cell.m_sInheritNum = 3;
  cell.m_bbInherit.assign(11, 0);
  // One flag moves a whole group: group 2 covers the graphic, its source and the frame, group 8
  // the action and its X value.
  cell.m_bbInherit[2] = 1;  // グラフィック
  cell.m_bbInherit[8] = 1;  // アクション
  cell.ApplyInherit(ctx);
  EXPECT_EQ(cell.m_sGraphic, 300);
  EXPECT_EQ(cell.m_cGraphicSrc, 4);
  EXPECT_EQ(cell.m_sFrame, 7);
  EXPECT_EQ(cell.m_cAction, 3);
  EXPECT_EQ(cell.m_nActionX, -999);
  EXPECT_EQ(cell.m_strName, cStr("")) << "groups without a flag stay";
  EXPECT_EQ(cell.m_cInheritKind, 2) << "source kind and number are never copied";
  EXPECT_EQ(cell.m_sInheritNum, 3);
}

TEST_F(EdBlockTest, EveryGroupCopiesItsFields) {
  V<cEdBlock> common(2);
  common[1] = SampleBlock();
  common[1].m_vCondition.resize(1);
  sPaletteContext ctx;
  ctx.pCommonBlock = &common;

  cEdBlock cell;
  cell.m_cInheritKind = 1;
  cell.m_sInheritNum = 1;
  cell.m_sCellX = 4;
  cell.m_bbInherit.assign(11, 1);
  cell.ApplyInherit(ctx);
  // Starts from the source and puts back the cell's own kind, number and flags, which inheritance
  // leaves alone but equality compares. Without this the expected number would be 3 instead of 1.
  cEdBlock expected = common[1];
  expected.m_cInheritKind = 1;
  expected.m_sInheritNum = 1;
  expected.m_bbInherit.assign(11, 1);
  EXPECT_TRUE(cell == expected);
  // The source has 12 here. A copied position would pass the comparison above unnoticed.
  EXPECT_EQ(cell.m_sCellX, 4);
  EXPECT_EQ(cell.m_vCondition.size(), 1u);
}

TEST_F(EdBlockTest, OlderFlagVectorAppliesOnlyItsGroups) {
  V<cEdBlock> common(2);
  common[1] = SampleBlock();
  sPaletteContext ctx;
  ctx.pCommonBlock = &common;
  cEdBlock cell;
  cell.m_cInheritKind = 1;
  cell.m_sInheritNum = 1;
  // Nine flags reach groups 0 to 8. A group past the end of the vector counts as switched off.
  cell.m_bbInherit.assign(9, 1);
  cell.ApplyInherit(ctx);
  EXPECT_EQ(cell.m_cAction, 3) << "group 8";
  EXPECT_EQ(cell.m_cItemSrc, 0) << "group 9 has no flag";
  EXPECT_EQ(cell.m_bNoSummon, 0) << "group 10 has no flag";
}

TEST_F(EdBlockTest, ItemReference) {
  V<cEdItem> common(3), stage(2);
  sPaletteContext ctx;
  ctx.pCommonItem = &common;
  ctx.pStageItem = &stage;
  // Three common items allow numbers 0 to 2, two stage items 0 and 1. A number out of range clears
  // source and number together, as with 1/3 and 2/-1. Source 0 is not measured against a list, so
  // its 50 stays.
  struct Case {
    int src, num, expSrc, expNum;
  } cases[] = {
      {1, 2, 1, 2}, {1, 3, 0, 0}, {2, 1, 2, 1}, {2, 2, 0, 0}, {2, -1, 0, 0}, {0, 50, 0, 50}, {1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    cEdBlock b;
    b.m_cItemSrc = static_cast<int8_t>(c.src);
    b.m_sItemNum = static_cast<int16_t>(c.num);
    b.ValidateItemRef(ctx);
    EXPECT_EQ(b.m_cItemSrc, c.expSrc) << c.src << "/" << c.num;
    EXPECT_EQ(b.m_sItemNum, c.expNum) << c.src << "/" << c.num;
  }
}

TEST_F(EdBlockTest, ReadingRefreshesInheritanceFromTheCurrentContext) {
  V<cEdBlock> common(2);
  common[1] = SampleBlock();
  sPaletteContext ctx;
  ctx.pCommonBlock = &common;
  // The read takes no context argument, so the one to use has to be made current first. common
  // must stay alive through the read because ctx points to it.
  cPaletteContextScope scope(ctx);

  cEdBlock cell;
  cell.m_sGraphic = 1;
  cell.m_cInheritKind = 1;
  cell.m_sInheritNum = 1;
  cell.m_bbInherit[0] = 1;
  cEdBlock r;
  ASSERT_TRUE(ReadRecordBytes(r, WriteRecordBytes(cell), DATA_VERSION));
  // The cell was stored without a name. Flag 0 brought it in from common block 1 during the read.
  EXPECT_EQ(r.m_strName, cStr("岩"));
}

TEST_F(EdBlockTest, DamagedBytesFail) {
  ExpectEveryPrefixFails<cEdBlock>(SampleBlockBytes().Data(), DATA_VERSION);

  cFixtureBytes tooManyFlags = SampleBlockBytes();
  std::vector<uint8_t> bytes = tooManyFlags.Data();
  // flag count far beyond the bytes left
  const size_t flagCountAt = 4 + 26 + 4 + 4 + 3 + 4;
  // Numbers are stored low byte first, so this sets the highest byte of the count and turns 11
  // into 0x7F00000B. The sum above steps over the field count, the 26 field bytes, the string
  // count, the name with its length and the cell position.
  bytes[flagCountAt + 3] = 0x7F;
  cEdBlock r;
  EXPECT_FALSE(ReadRecordBytes(r, bytes, DATA_VERSION));
}

}  // namespace
