/*
 * Checks how an item entry is written, read back, upgraded, repaired and inherited, and how an
 * entry is looked up by palette kind and number. A sample built from fields and a hand-built byte
 * sequence describe the same item and must be changed together. The inheritance and lookup tests
 * put their own lists into a palette context, while the database for repairs is registered
 * globally before the entry is checked.
 */
#include "data/palette/editem.h"

#include <gtest/gtest.h>

#include "data/palette/inherit.h"
#include "palette_test_util.h"

namespace {

class EdItemTest : public PaletteTest {};

cEdItem SampleItem() {
  cEdItem it;
  it.m_cInheritKind = 1;
  it.m_sInheritNum = 2;
  it.m_strName = "薬草";
  it.m_cJudgeType = 1;
  it.m_bOnceTrue = 1;
  it.m_sOffsetX = -640;
  it.m_sOffsetY = 320;
  it.m_sGraphic = 77;
  it.m_cGraphicSrc = 3;
  it.m_sFrame = 999;
  it.m_cZ = 7;
  it.m_bTransparent = 1;
  it.m_cMarkDisp = 2;
  it.m_sMarkNum = 5;
  it.m_bShowOnHead = 0;
  it.m_cTakeKind = 2;
  it.m_cGiant = 4;
  it.m_sSound = 12;
  it.m_sCellX = 7;
  it.m_sCellY = 8;
  it.m_bbInherit[12] = 1;
  return it;
}

cFixtureBytes SampleItemBytes() {
  cFixtureBytes f;
  // Counts the entries up to the sound. The name, cell position, flags and the two lists follow
  // outside this count.
  f.Count(17);
  f.I8(1).I16(2).I8(1).I8(1).I16(-640).I16(320).I16(77).I8(3).I16(999).I8(7).I8(1).I8(2).I16(5);
  f.I8(0).I8(2);  // the head display flag is stored before the take kind
  f.I8(4).I16(12);
  f.I32(1).Str("薬草");
  f.I16(7).I16(8);
  // The last of the 13 flags is on, matching m_bbInherit[12] in SampleItem.
  f.I32(13).Zeros(12).I8(1);
  f.I32(0).I32(0);  // no conditions, no effects
  return f;
}

TEST_F(EdItemTest, CopiesKeepEveryStoredField) {
  ExpectCopiesKeepEveryStoredByte<cEdItem>(SampleItemBytes().Data(), DATA_VERSION);
}

TEST_F(EdItemTest, WritesTheStoredLayoutAndReadsItBack) {
  cEdItem it = SampleItem();
  EXPECT_EQ(WriteRecordBytes(it), SampleItemBytes().Data());
  cEdItem r;
  ASSERT_TRUE(ReadRecordBytes(r, SampleItemBytes(), DATA_VERSION));
  EXPECT_TRUE(r == SampleItem());
  EXPECT_EQ(r.m_cTakeKind, 2);
  EXPECT_EQ(r.m_bShowOnHead, 0);
}

TEST_F(EdItemTest, NewItemDefaults) {
  cEdItem it;
  EXPECT_EQ(it.m_cGraphicSrc, 2);
  EXPECT_EQ(it.m_cZ, 6);
  EXPECT_EQ(it.m_bShowOnHead, 1);
  EXPECT_EQ(it.m_cTakeKind, 0);
  EXPECT_EQ(it.m_cGiant, 1);
  EXPECT_EQ(it.m_bbInherit, V<int8_t>(13, 0));
}

TEST_F(EdItemTest, EffectsRoundTrip) {
  cEdItem it = SampleItem();
  it.m_vEffect.resize(2);
  it.m_vEffect[0].m_cCategory = 1;
  it.m_vEffect[0].m_cKind = 2;
  it.m_vEffect[1].m_cCategory = 1;
  it.m_vEffect[1].m_cKind = 1;
  cEdItem r;
  ASSERT_TRUE(ReadRecordBytes(r, WriteRecordBytes(it), DATA_VERSION));
  EXPECT_TRUE(r == it);
  ASSERT_EQ(r.m_vEffect.size(), 2u);
  EXPECT_EQ(r.m_vEffect[1].m_cKind, 1);
  // Shows that the comparison looks at the effects too. Without this, the equality above would
  // prove little about them.
  r.m_vEffect.pop_back();
  EXPECT_FALSE(r == it);
}

TEST_F(EdItemTest, Upgrades) {
  struct Case {
    // The same renumbering as for characters: source 3 before version 219 goes up by one, except
    // that 119 stays.
    int version, src, graphic, expected;
  } cases[] = {{218, 3, 119, 119}, {218, 3, 10, 11}, {219, 3, 10, 10}, {218, 2, 10, 10}};
  for (const Case& c : cases) {
    cEdItem it;
    it.m_cGraphicSrc = static_cast<int8_t>(c.src);
    it.m_sGraphic = static_cast<int16_t>(c.graphic);
    cEdItem r;
    // The bytes come from the current writer, not from one for the old version. This works as long
    // as versions 218 and 219 store items in the same layout as now.
    ASSERT_TRUE(ReadRecordBytes(r, WriteRecordBytes(it), c.version));
    EXPECT_EQ(r.m_sGraphic, c.expected) << c.version << "/" << c.src << "/" << c.graphic;
  }
}

TEST_F(EdItemTest, ValidateRepairsSoundAndGiantSize) {
  cStubDatabase db;
  db.SetSize(eDbList::Sound, 5);
  SetFlowDatabase(&db);
  cEdItem it = SampleItem();
  it.m_sSound = 5;
  it.m_cGiant = -3;
  cEdItem r;
  // No direct Validate call is made here, so the repair has to happen on the way through writing
  // and reading. Sound 5 is the first number past a list of 5, and giant size -3 becomes 1.
  ASSERT_TRUE(ReadRecordBytes(r, WriteRecordBytes(it), DATA_VERSION));
  EXPECT_EQ(r.m_sSound, 0);
  EXPECT_EQ(r.m_cGiant, 1);
  it.m_sSound = 4;
  it.Validate(sPaletteContext());
  EXPECT_EQ(it.m_sSound, 4);
}

TEST_F(EdItemTest, InheritGroups) {
  V<cEdItem> stage(3);
  stage[2] = SampleItem();
  stage[2].m_vEffect.resize(1);
  sPaletteContext ctx;
  ctx.pStageItem = &stage;
  cEdItem cell;
  cell.m_cInheritKind = 2;
  cell.m_sInheritNum = 2;
  cell.m_bbInherit[10] = 1;  // キャラの頭上にアイテム表示
  cell.m_bbInherit[12] = 1;  // 効果
  cell.ApplyInherit(ctx);
  EXPECT_EQ(cell.m_bShowOnHead, 0);
  EXPECT_EQ(cell.m_vEffect.size(), 1u);
  // The sample's take kind is 2, but its group is not flagged, so the cell keeps its own 0.
  EXPECT_EQ(cell.m_cTakeKind, 0);
  EXPECT_EQ(cell.m_sGraphic, 0);
}

TEST_F(EdItemTest, GetItemEntry) {
  V<cEdItem> common(3), stage(2);
  common[2].m_strName = "c2";
  stage[1].m_strName = "s1";
  sPaletteContext ctx;
  ctx.pCommonItem = &common;
  ctx.pStageItem = &stage;
  // Kind 1 looks in the common list and kind 2 in the stage list. Number 3 is the first past the
  // three common entries. A number out of range or another kind, 0 included, gives null, so
  // callers must check the result.
  ASSERT_NE(GetItemEntry(1, 2, ctx), nullptr);
  EXPECT_EQ(GetItemEntry(1, 2, ctx)->m_strName, cStr("c2"));
  EXPECT_EQ(GetItemEntry(2, 1, ctx)->m_strName, cStr("s1"));
  EXPECT_EQ(GetItemEntry(1, 3, ctx), nullptr);
  EXPECT_EQ(GetItemEntry(2, -1, ctx), nullptr);
  EXPECT_EQ(GetItemEntry(0, 0, ctx), nullptr);
  EXPECT_EQ(GetItemEntry(3, 0, ctx), nullptr);
}

TEST_F(EdItemTest, DamagedBytesFail) { ExpectEveryPrefixFails<cEdItem>(SampleItemBytes().Data(), DATA_VERSION); }

}  // namespace
