/*
 * Reads and writes cPrjOption records in memory and compares them with files built by hand in the
 * layouts of several versions. Flag vectors appear in two forms: FlagBytes gives one as a file
 * stores it, FlagVector as GetDefFlags returns it. A file holds them by situation, in the order
 * INHSIT_STAGE, INHSIT_COMMON_PLACE, INHSIT_STAGE_PLACE, with block, character and item flags in
 * each. ReadRecordBytes also demands that every byte is used, so a field too many or too few for a
 * version already fails the read.
 */
#include "data/project/prjoption.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "data/flow/flow_refs.h"
#include "data/palette/entry_fixtures.h"
#include "data/palette/palette_context.h"
#include "data/palette/palette_test_util.h"

namespace {

class PrjOptionTest : public PaletteTest {};

// n flags of value v, with the positions listed set to the other value.
cFixtureBytes FlagBytes(int n, int v, std::initializer_list<int> others = {}) {
  std::vector<uint8_t> flags(static_cast<size_t>(n), static_cast<uint8_t>(v));
  // 1 - v turns 0 into 1 and 1 into 0, so v must be one of these two, and each position must be
  // below n.
  for (int i : others) flags[static_cast<size_t>(i)] = static_cast<uint8_t>(1 - v);
  cFixtureBytes f;
  f.I32(n).Bytes(flags.data(), flags.size());
  return f;
}

// The same flags in memory, without the length that FlagBytes puts in front.
V<uint8_t> FlagVector(int n, int v, std::initializer_list<int> others = {}) {
  V<uint8_t> flags(static_cast<size_t>(n), static_cast<uint8_t>(v));
  for (int i : others) flags[static_cast<size_t>(i)] = static_cast<uint8_t>(1 - v);
  return flags;
}

// The options of a new project as version 691 stores them.
cFixtureBytes DefaultOptionBytes() {
  cFixtureBytes f;
  // The count is of fields, not of int32: three groups of three kinds, m_bAutoExe and m_nOldStage
  // are 5 fields in 11 int32. The strings that follow have a count of their own.
  f.Count(5).I32(0).I32(0).I32(0).I32(1).I32(1).I32(1).I32(2).I32(2).I32(2).I32(1).I32(0);
  f.I32(1).Str("");
  f.Append(DefaultBlockBytes(1)).Append(DefaultCharaBytes(1)).Append(DefaultItemBytes(1));
  f.Append(FlagBytes(11, 0)).Append(FlagBytes(37, 0)).Append(FlagBytes(13, 0));
  for (int situation = 1; situation <= 2; ++situation) {
    // When placing, the flags are on but for the listed ones; the three vectors of situation 0
    // above are all off.
    f.Append(FlagBytes(11, 1, {1})).Append(FlagBytes(37, 1, {4, 5, 33, 35})).Append(FlagBytes(13, 1, {1}));
  }
  return f;
}

TEST_F(PrjOptionTest, NewProjectOptionsAsStored) {
  cPrjOption o;
  EXPECT_EQ(WriteRecordBytes(o), DefaultOptionBytes().Data());
  cPrjOption r;
  // Both values are moved off their defaults, so that the comparison below shows the read setting
  // them and not the constructor.
  r.m_bAutoExe = 0;
  r.m_nDefKind[4] = 0;
  ASSERT_TRUE(ReadRecordBytes(r, DefaultOptionBytes(), DATA_VERSION));
  EXPECT_TRUE(r == o);
  EXPECT_EQ(o.GetDefKind(INHSIT_STAGE_PLACE, ENTRY_ITEM), 2);
  EXPECT_EQ(o.GetDefFlags(INHSIT_COMMON_PLACE, ENTRY_CHARA), FlagVector(37, 1, {4, 5, 33, 35}));
  EXPECT_EQ(o.m_DefChara.m_sGraphic, 1);
}

TEST_F(PrjOptionTest, EveryFieldRoundTrips) {
  cPrjOption o;
  // Gives 0, 1, 2 in each group where a new project has 0, 0, 0, then 1, 1, 1, then 2, 2, 2, so
  // kinds stored in another order would show.
  for (int i = 0; i < 9; ++i) o.m_nDefKind[i] = i % 3;
  o.m_bAutoExe = 0;
  o.m_strExePath = "game\\ゲーム.exe";
  o.m_nOldStage = 2;
  o.m_DefBlock.m_strName = "既定";
  o.m_DefChara.m_nHP = 50;
  o.m_DefItem.m_cTakeKind = 1;
  o.DefInheritCheck[4][7] = 0;
  cPrjOption r;
  ASSERT_TRUE(ReadRecordBytes(r, WriteRecordBytes(o), DATA_VERSION));
  EXPECT_TRUE(r == o);
  EXPECT_EQ(r.m_strExePath, cStr("game\\ゲーム.exe"));
  // One differing flag in the last vector must be enough to make two options unequal.
  r.DefInheritCheck[8][0] = 0;
  EXPECT_FALSE(r == o);
}

// Inherit flags set on the default entries, all of them or a single one, are gone after a write
// and a read. The test does not tell which of the two steps clears them.
TEST_F(PrjOptionTest, DefaultEntriesNeverInherit) {
  cPrjOption o;
  o.m_DefBlock.m_bbInherit.assign(11, 1);
  o.m_DefChara.m_bbInherit.assign(37, 1);
  o.m_DefItem.m_bbInherit[3] = 1;
  cPrjOption r;
  ASSERT_TRUE(ReadRecordBytes(r, WriteRecordBytes(o), DATA_VERSION));
  EXPECT_EQ(r.m_DefBlock.m_bbInherit, V<int8_t>(11, 0));
  EXPECT_EQ(r.m_DefChara.m_bbInherit, V<int8_t>(37, 0));
  EXPECT_EQ(r.m_DefItem.m_bbInherit, V<int8_t>(13, 0));
}

// Version 100: a discarded int32 and three discarded strings, no default
// entries, eleven window placements (five int32 each) before the flags, and
// character flag vectors of 33.
TEST_F(PrjOptionTest, Version100) {
  cFixtureBytes f;
  // The 77 is the discarded int32; the nine kinds and m_bAutoExe follow.
  f.Count(5).I32(77).I32(1).I32(0).I32(1).I32(0).I32(2).I32(1).I32(1).I32(2).I32(0).I32(0);
  f.I32(4).Str("x").Str("").Str("yz").Str("old.exe");
  for (int i = 0; i < 11; ++i) f.Count(5).I32(1).I32(10 + i).I32(20).I32(300).I32(200).I32(0 /* no strings */);
  f.Append(FlagBytes(11, 1)).Append(FlagBytes(33, 1)).Append(FlagBytes(13, 1));
  f.Append(FlagBytes(11, 0)).Append(FlagBytes(33, 0)).Append(FlagBytes(13, 0));
  f.Append(FlagBytes(11, 1, {0})).Append(FlagBytes(33, 1, {0})).Append(FlagBytes(13, 1, {0}));

  cPrjOption r;
  // This version stores no m_nOldStage, so the read itself must put the 2 back to 0.
  r.m_nOldStage = 2;
  ASSERT_TRUE(ReadRecordBytes(r, f, 100));
  const int kinds[9] = {1, 0, 1, 0, 2, 1, 1, 2, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r.m_nDefKind[i], kinds[i]) << i;
  EXPECT_EQ(r.m_bAutoExe, 0);
  EXPECT_EQ(r.m_strExePath, cStr("old.exe"));
  EXPECT_EQ(r.m_nOldStage, 0);
  EXPECT_TRUE(r.m_DefBlock == cPrjOption().m_DefBlock) << "entries from before 120 keep the defaults";
  // The 33 stored flags become 37 by four inserted at 3, 21, 25 and 29. They are off here and on
  // in the two placing situations, which is why the stored zeros of INHSIT_COMMON_PLACE show ones
  // there, and INHSIT_STAGE_PLACE has only its stored zero at 0.
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE, ENTRY_CHARA), FlagVector(37, 1, {3, 21, 25, 29}));
  EXPECT_EQ(r.GetDefFlags(INHSIT_COMMON_PLACE, ENTRY_CHARA), FlagVector(37, 0, {3, 21, 25, 29}));
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE_PLACE, ENTRY_CHARA), FlagVector(37, 1, {0}));
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE, ENTRY_BLOCK), FlagVector(11, 1));
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE_PLACE, ENTRY_ITEM), FlagVector(13, 1, {0}));

  cPrjOption again;
  // Now the vectors have full length and the version is current, so nothing may be inserted a
  // second time.
  ASSERT_TRUE(ReadRecordBytes(again, WriteRecordBytes(r), DATA_VERSION)) << "written again as 691";
  EXPECT_TRUE(again == r);
}

// Version 60 holds no situation-1 kinds or vectors: they keep the defaults,
// which the later steps upgrade as the others.
TEST_F(PrjOptionTest, Version60) {
  cFixtureBytes f;
  // Four fields: the discarded int32, the kinds of INHSIT_STAGE, those of INHSIT_STAGE_PLACE, and
  // m_bAutoExe.
  f.Count(4).I32(0).I32(1).I32(1).I32(1).I32(0).I32(0).I32(0).I32(1);
  f.I32(4).Str("").Str("").Str("").Str("");
  f.Append(FlagBytes(10, 1)).Append(FlagBytes(30, 1)).Append(FlagBytes(12, 1));
  f.Append(FlagBytes(10, 0)).Append(FlagBytes(30, 0)).Append(FlagBytes(12, 0));
  cPrjOption r;
  ASSERT_TRUE(ReadRecordBytes(r, f, 60));
  EXPECT_EQ(r.GetDefKind(INHSIT_STAGE, ENTRY_BLOCK), 1);
  EXPECT_EQ(r.GetDefKind(INHSIT_COMMON_PLACE, ENTRY_BLOCK), 1) << "the default";
  EXPECT_EQ(r.GetDefKind(INHSIT_STAGE_PLACE, ENTRY_BLOCK), 0);
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE, ENTRY_BLOCK), FlagVector(11, 1, {5}));
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE, ENTRY_CHARA), FlagVector(37, 1, {3, 15, 21, 25, 29, 35, 36}));
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE, ENTRY_ITEM), FlagVector(13, 1, {7}));
  EXPECT_EQ(r.GetDefFlags(INHSIT_COMMON_PLACE, ENTRY_BLOCK), FlagVector(11, 1, {1}));
  // The default has its zeros at 4, 5, 33 and 35. The flag inserted at 3 moves the first two to 5
  // and 6, and the insertions push the others past the 37 flags that are kept.
  EXPECT_EQ(r.GetDefFlags(INHSIT_COMMON_PLACE, ENTRY_CHARA), FlagVector(37, 1, {5, 6}));
  EXPECT_EQ(r.GetDefFlags(INHSIT_COMMON_PLACE, ENTRY_ITEM), FlagVector(13, 1, {1}));
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE_PLACE, ENTRY_BLOCK), FlagVector(11, 0, {5}));
}

// Version 125: default entries, then window placements of six int32.
TEST_F(PrjOptionTest, Version125) {
  cEdBlock block;
  block.m_sGraphic = 3;
  block.m_strName = "古い";
  block.m_bbInherit.assign(11, 1);
  cPrjOption src;
  src.m_DefBlock = block;
  cFixtureBytes f;
  f.Count(5).I32(0).I32(0).I32(0).I32(0).I32(1).I32(1).I32(1).I32(2).I32(2).I32(2).I32(1);
  f.I32(4).Str("").Str("").Str("").Str("");
  // The two calls make separate vectors with equal contents; both live until the end of the
  // statement, so the pointer is valid during the call.
  f.Bytes(WriteRecordBytes(src.m_DefBlock).data(), WriteRecordBytes(src.m_DefBlock).size());
  f.Append(DefaultCharaBytes(1, 125)).Append(DefaultItemBytes(1));
  for (int i = 0; i < 11; ++i) f.Count(6).I32(1).I32(i).I32(i).I32(50).I32(60).I32(7).I32(0 /* no strings */);
  f.Append(FlagBytes(11, 0)).Append(FlagBytes(34, 0)).Append(FlagBytes(13, 0));
  f.Append(FlagBytes(11, 1)).Append(FlagBytes(34, 1)).Append(FlagBytes(13, 1));
  f.Append(FlagBytes(11, 1)).Append(FlagBytes(34, 1)).Append(FlagBytes(13, 1));
  cPrjOption r;
  ASSERT_TRUE(ReadRecordBytes(r, f, 125));
  EXPECT_EQ(r.m_DefBlock.m_strName, cStr("古い"));
  EXPECT_EQ(r.m_DefBlock.m_bbInherit, V<int8_t>(11, 0));
  // Three flags are inserted into the 34 stored ones, off here and on when placing, so each vector
  // stays uniform.
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE, ENTRY_CHARA), FlagVector(37, 0));
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE_PLACE, ENTRY_CHARA), FlagVector(37, 1));
}

// A whole file of version v with default kinds and entries, whose situation-0
// flag vectors hold ones and the others zeros, of the given lengths.
cFixtureBytes OptionBytes(int v, int blockLen, int charaLen, int itemLen) {
  cFixtureBytes f;
  // Must match the fields written below: version 60 gives 1 + 1 + 0 + 1 + 1 + 0 = 4, version 691
  // gives 0 + 1 + 1 + 1 + 1 + 1 = 5.
  f.Count((v < 130) + (v > 50) + (v >= 70 && v > 50) + (v > 50) + 1 + (v > 141));
  if (v < 130) f.I32(0);
  if (v > 50) f.I32(0).I32(0).I32(0);
  if (v >= 70 && v > 50) f.I32(1).I32(1).I32(1);
  if (v > 50) f.I32(2).I32(2).I32(2);
  f.I32(1);
  if (v > 141) f.I32(0);
  f.I32(v < 130 ? 4 : 1);
  for (int i = (v < 130 ? 4 : 1); i > 0; --i) f.Str("");
  if (v >= 120) f.Append(DefaultBlockBytes(1)).Append(DefaultCharaBytes(1, v)).Append(DefaultItemBytes(1));
  if (v >= 71 && v <= 129) {
    // Four int32 per window placement in version 71, five from 72, six from 122.
    const int n = (v > 71) + 4 + (v > 121);
    for (int i = 0; i < 11; ++i) {
      f.Count(n);
      for (int k = 0; k < n; ++k) f.I32(k);
      f.I32(0);  // no strings
    }
  }
  for (int situation = 0; situation < 3; ++situation) {
    // Situation 1 has vectors from version 70, the other two from version 50.
    if (situation == 1 ? v < 70 : v < 50) continue;
    const int value = situation == 0 ? 1 : 0;
    f.Append(FlagBytes(blockLen, value)).Append(FlagBytes(charaLen, value)).Append(FlagBytes(itemLen, value));
  }
  return f;
}

// Each version that added an inheritable field inserts its flag into the
// stored vectors (off for new stage palette entries, on when placing).
TEST_F(PrjOptionTest, FlagInsertionThresholds) {
  // The lengths are those stored; the lists are the positions that are off after the read. In
  // version 87, 32 character flags gain five, at 3, 15, 21, 25 and 29, to make 37. The version
  // decides the place, not the length alone: ten block flags gain theirs at 5 in version 87 but at
  // 10 in version 91.
  struct Case {
    int version, blockLen, charaLen, itemLen;
    std::initializer_list<int> blockZeros, charaZeros, itemZeros;
  } cases[] = {
      {80, 10, 30, 12, {5}, {3, 15, 21, 25, 29, 35, 36}, {7}},
      {87, 10, 32, 12, {5}, {3, 15, 21, 25, 29}, {7}},
      {91, 10, 33, 13, {10}, {3, 21, 25, 29}, {}},
      {104, 11, 33, 13, {}, {3, 21, 25, 29}, {}},
      {167, 11, 34, 13, {}, {21, 25, 29}, {}},
      {200, 11, 35, 13, {}, {21, 25}, {}},
      {209, 11, 36, 13, {}, {21}, {}},
      {210, 11, 37, 13, {}, {}, {}},
      {DATA_VERSION, 11, 37, 13, {}, {}, {}},
  };
  for (const Case& c : cases) {
    cPrjOption r;
    ASSERT_TRUE(ReadRecordBytes(r, OptionBytes(c.version, c.blockLen, c.charaLen, c.itemLen), c.version)) << c.version;
    EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE, ENTRY_BLOCK), FlagVector(11, 1, c.blockZeros)) << c.version;
    EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE, ENTRY_CHARA), FlagVector(37, 1, c.charaZeros)) << c.version;
    EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE, ENTRY_ITEM), FlagVector(13, 1, c.itemZeros)) << c.version;
  }
  // The table checks only INHSIT_STAGE. Here the stored flags are zeros, so the inserted ones
  // stand out as ones in the placing situations.
  cPrjOption r;
  ASSERT_TRUE(ReadRecordBytes(r, OptionBytes(87, 10, 32, 12), 87));
  EXPECT_EQ(r.GetDefFlags(INHSIT_COMMON_PLACE, ENTRY_CHARA), FlagVector(37, 0, {3, 15, 21, 25, 29}));
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE_PLACE, ENTRY_ITEM), FlagVector(13, 0, {7}));
}

TEST_F(PrjOptionTest, OldStageHandlingIsStoredFrom142) {
  struct Case {
    // A stored value of -1 means that the file leaves the field out, which also lowers the field
    // count from 5 to 4.
    int version, stored, expected;
  } cases[] = {{141, -1, 0}, {142, 2, 2}, {DATA_VERSION, 1, 1}};
  for (const Case& c : cases) {
    cFixtureBytes f;
    f.Count(c.stored < 0 ? 4 : 5).I32(0).I32(0).I32(0).I32(1).I32(1).I32(1).I32(2).I32(2).I32(2).I32(1);
    if (c.stored >= 0) f.I32(c.stored);
    f.I32(1).Str("");
    f.Append(DefaultBlockBytes(1)).Append(DefaultCharaBytes(1, c.version)).Append(DefaultItemBytes(1));
    for (int s = 0; s < 3; ++s) f.Append(FlagBytes(11, 0)).Append(FlagBytes(37, 0)).Append(FlagBytes(13, 0));
    cPrjOption r;
    r.m_nOldStage = 2;
    ASSERT_TRUE(ReadRecordBytes(r, f, c.version)) << c.version;
    EXPECT_EQ(r.m_nOldStage, c.expected) << c.version;
  }
}

// The last flag vector ends the record, so even a cut of one byte leaves a length that the
// remaining bytes cannot fill.
TEST_F(PrjOptionTest, DamagedBytesFail) {
  ExpectEveryPrefixFails<cPrjOption>(DefaultOptionBytes().Data(), DATA_VERSION);
}

// The context points at the entries inside the options and holds no copies, so it must not be used
// after them.
TEST_F(PrjOptionTest, ContextCarriesTheDefaultEntries) {
  cPrjOption o;
  const sPaletteContext ctx = o.Context(sPaletteContext());
  EXPECT_EQ(ctx.pDefBlock, &o.m_DefBlock);
  EXPECT_EQ(ctx.pDefChara, &o.m_DefChara);
  EXPECT_EQ(ctx.pDefItem, &o.m_DefItem);
  EXPECT_EQ(ctx.pCommonBlock, nullptr);
}

TEST_F(PrjOptionTest, FlagVectorsOfAnyStoredLengthAreReadAtTheirTypesLength) {
  // Short, empty and overlong vectors as a damaged file holds them.
  cFixtureBytes f;
  f.Count(5).I32(0).I32(0).I32(0).I32(1).I32(1).I32(1).I32(2).I32(2).I32(2).I32(1).I32(0);
  f.I32(1).Str("");
  f.Append(DefaultBlockBytes(1)).Append(DefaultCharaBytes(1)).Append(DefaultItemBytes(1));
  // Three flags are filled up with zeros to 11, none become 37 zeros, and of 20 the first 13 are
  // kept. The surplus seven must still be read past, or the next vector would start in the wrong
  // place.
  f.Append(FlagBytes(3, 1)).Append(FlagBytes(0, 0)).Append(FlagBytes(20, 1));
  f.Append(FlagBytes(11, 1)).Append(FlagBytes(36, 1)).Append(FlagBytes(13, 1));
  f.Append(FlagBytes(11, 1)).Append(FlagBytes(37, 1)).Append(FlagBytes(12, 1));
  cPrjOption r;
  ASSERT_TRUE(ReadRecordBytes(r, f, DATA_VERSION));
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE, ENTRY_BLOCK), FlagVector(11, 0, {0, 1, 2}));
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE, ENTRY_CHARA), FlagVector(37, 0));
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE, ENTRY_ITEM), FlagVector(13, 1));
  // A flag missing at the end is filled in as off even when placing, unlike one inserted for an
  // older version, which is on there.
  EXPECT_EQ(r.GetDefFlags(INHSIT_COMMON_PLACE, ENTRY_CHARA), FlagVector(37, 1, {36}));
  EXPECT_EQ(r.GetDefFlags(INHSIT_STAGE_PLACE, ENTRY_ITEM), FlagVector(13, 1, {12}));
  // Written again in the same format, every vector at its full length.
  cPrjOption again;
  ASSERT_TRUE(ReadRecordBytes(again, WriteRecordBytes(r), DATA_VERSION));
  EXPECT_TRUE(again == r);
}

}  // namespace
