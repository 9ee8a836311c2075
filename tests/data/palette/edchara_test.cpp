/*
 * Checks how a character entry is written, read back, upgraded from older file versions, inherited
 * from a palette entry and repaired. One sample entry is described twice, as set fields and as
 * hand-built bytes, and the two must be changed together. The byte builder takes a file version
 * and leaves out the fields that version lacks, so the upgrade tests can feed old layouts to the
 * reader and look at what it fills in. The reader profile and the database are set through global
 * calls, not passed to the entry, so a test sets them before it reads or validates.
 */
#include "data/palette/edchara.h"

#include <gtest/gtest.h>

#include "data/palette/inherit.h"
#include "palette_test_util.h"

namespace {

class EdCharaTest : public PaletteTest {};

// Values such as control 0 against the default 1, or HP 999999 against 10, differ from those of a
// new entry, so a field lost on the way shows up as its default. SampleCharaBase and
// SampleCharaBytes spell out the same values in file order.
cEdChara SampleChara() {
  cEdChara c;
  c.m_cInheritKind = 2;
  c.m_sInheritNum = 4;
  c.m_strName = "勇者";
  c.m_cJudgeType = 1;
  c.m_bOnceTrue = 1;
  c.m_cRight = 1;
  c.m_cCloneNum = 32;
  c.m_sOffsetX = -640;
  c.m_sCloneX = 16;
  c.m_sOffsetY = 640;
  c.m_sCloneY = -16;
  c.m_bMirrorX = 1;
  c.m_bMirrorY = 1;
  c.m_sGraphic = 500;
  c.m_cGraphicSrc = 0;
  c.m_sGraphicShift = -999;
  c.m_sAnimeSet = 6;
  c.m_cZ = 7;
  c.m_bTransparent = 1;
  c.m_sInitEffect = 8;
  c.m_cInitEffectRun = 2;
  c.m_bInitEffectLoop = 0;
  c.m_sDeathEffect = 9;
  c.m_cDeathEffectRun = 1;
  c.m_cMarkDisp = 1;
  c.m_sMarkNum = 100;
  c.m_cControl = 0;
  c.m_cPlayerNum = 0;
  c.m_cSide = 7;
  c.m_cCharaId = 99;
  c.m_cFlight = 3;
  c.m_cFixedDir = 0;
  c.m_cInvincible = 2;
  c.m_cInvincibleEffect = 9;
  c.m_cBlock = 1;
  c.m_cGiant = 10;
  c.m_bScrollSync = 1;
  c.m_cView = 4;
  c.m_cViewRange = 40;
  c.m_nHP = 999999;
  c.m_nSP = 12345;
  c.m_sStopEase = 200;
  c.m_cBodyArea = 3;
  c.m_nBodyPower = -999999;
  c.m_cBodyImpact = -20;
  c.m_sBodyEffect = 11;
  c.m_nDefence = 777;
  c.m_cImpactResist = 20;
  c.m_nScore = -5;
  c.m_bHoldItem = 0;
  c.m_bGroup = 1;
  c.m_sGroupNum = 59;
  c.m_cActArea = 3;
  c.m_cActJudge = 2;
  c.m_sCellX = 3;
  c.m_sCellY = 4;
  c.m_nHeldItem = -1;
  // Switches on flags 0, 3, 6 and so on up to 36. The indexing is valid because a new entry
  // already holds 37 flags. SampleCharaBytes repeats the pattern with i % 3 == 0.
  for (int i = 0; i < 37; i += 3) c.m_bbInherit[static_cast<size_t>(i)] = 1;
  return c;
}

// The sample's registered part as a file of the given version stores it; the
// fields a version lacks are left out. Body-attack hit area and invincibility
// effect can be given.
cFixtureBytes SampleCharaBase(int v, int bodyArea = 3, int invEffect = 9) {
  // Each comparison adds 0 or 1, so the sum is the number of entries stored ahead of the name: 47
  // at version 167, 47 + 2 + 1 + 1 = 51 at 209 and 53 from 285 on. A versioned field added below
  // needs its term here, or the count no longer fits the bytes.
  int n = 47 + (v >= 196 ? 2 : 0) + (v >= 285) + (v >= 210) + (v >= 201) + (v >= 168);
  cFixtureBytes f;
  f.Count(n);
  f.I8(2).I16(4).I8(1).I8(1).I8(1).I8(32).I16(-640).I16(16).I16(640).I16(-16).I8(1).I8(1);
  f.I16(500).I8(0).I16(-999).I16(6).I8(7).I8(1).I16(8);
  // Versioned fields stand at their place in the file, not at the end, so an older file has gaps
  // in the middle. A reader that misses one gap takes the following fields from the wrong bytes.
  if (v >= 196) f.I8(2);
  f.I8(0).I16(9);
  if (v >= 196) f.I8(1);
  f.I8(1).I16(100).I8(0).I8(0).I8(7).I8(99).I8(3).I8(0).I8(2);
  if (v >= 285) f.I8(invEffect);
  f.I8(1).I8(10);
  if (v >= 210) f.I8(1);
  f.I8(4).I8(40).I32(999999).I32(12345).I16(200);
  if (v >= 201) f.I8(bodyArea);
  f.I32(-999999).I8(-20).I16(11);
  if (v >= 168) f.I32(777);
  f.I8(20).I32(-5).I8(0).I8(1).I16(59).I8(3).I8(2);
  // Strings form a second block with a count of their own. The cell position and the held item
  // after it belong to neither count.
  f.I32(1).Str("勇者");
  f.I16(3).I16(4).I32(-1);
  return f;
}

cFixtureBytes SampleCharaBytes() {
  cFixtureBytes f = SampleCharaBase(DATA_VERSION);
  f.I32(37);
  for (int i = 0; i < 37; ++i) f.I8(i % 3 == 0 ? 1 : 0);
  f.I32(0).I32(0);  // no conditions, no flows
  return f;
}

TEST_F(EdCharaTest, CopiesKeepEveryStoredField) {
  ExpectCopiesKeepEveryStoredByte<cEdChara>(SampleCharaBytes().Data(), DATA_VERSION);
}

TEST_F(EdCharaTest, WritesTheStoredLayoutAndReadsItBack) {
  cEdChara c = SampleChara();
  // Writer and reader are each compared with the hand-built bytes. A plain round trip would still
  // pass if both had the same two fields swapped.
  EXPECT_EQ(WriteRecordBytes(c), SampleCharaBytes().Data());

  cEdChara r;
  ASSERT_TRUE(ReadRecordBytes(r, SampleCharaBytes(), DATA_VERSION));
  EXPECT_TRUE(r == SampleChara());
  EXPECT_EQ(r.m_nHeldItem, -1);
  EXPECT_EQ(r.m_sCellY, 4);
}

TEST_F(EdCharaTest, NewCharaDefaults) {
  cEdChara c;
  EXPECT_EQ(c.m_cControl, 1);
  EXPECT_EQ(c.m_cSide, 1);
  EXPECT_EQ(c.m_cZ, 3);
  EXPECT_EQ(c.m_bInitEffectLoop, 1);
  EXPECT_EQ(c.m_nHP, 10);
  EXPECT_EQ(c.m_cGraphicSrc, 1);
  EXPECT_EQ(c.m_cGiant, 1);
  EXPECT_EQ(c.m_sStopEase, 10);
  EXPECT_EQ(c.m_cFixedDir, 1);
  EXPECT_EQ(c.m_bHoldItem, 1);
  EXPECT_EQ(c.m_cInvincibleEffect, 0);
  EXPECT_EQ(c.m_nHeldItem, 0);
  EXPECT_EQ(c.m_bbInherit, V<int8_t>(37, 0));
  EXPECT_TRUE(c.m_vFlow.empty());
}

// A version-167 file with 34 flags: the flags of the fields that later
// versions added come in switched on, the old ones keep their groups.
TEST_F(EdCharaTest, OldFlagVectorsAreRealigned) {
  cFixtureBytes f = SampleCharaBase(167);
  // Three flags were inserted since, at new positions 21, 25 and 29, and each one pushes the later
  // flags up. Old flag 21 lands on 22, old 24 has two insertions before it and lands on 26, and
  // old 27 has three and lands on 30.
  f.I32(34);
  for (int i = 0; i < 34; ++i) f.I8(i % 2 == 0 ? 0 : 1);  // odd old flags on
  f.I32(0).I32(0);
  cEdChara r;
  ASSERT_TRUE(ReadRecordBytes(r, f, 167));
  ASSERT_EQ(r.m_bbInherit.size(), 37u);
  EXPECT_EQ(r.m_bbInherit[21], 1);
  EXPECT_EQ(r.m_bbInherit[25], 1);
  EXPECT_EQ(r.m_bbInherit[29], 1);
  const int oldAt[] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
  const int newAt[] = {22, 23, 24, 26, 27, 28, 30, 31, 32, 33, 34, 35, 36};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(r.m_bbInherit[static_cast<size_t>(newAt[i])], oldAt[i] % 2) << "old flag " << oldAt[i];
  }
  // Flags below the first insertion keep their positions.
  for (int i = 0; i < 21; ++i) EXPECT_EQ(r.m_bbInherit[static_cast<size_t>(i)], i % 2);
  EXPECT_EQ(r.m_nDefence, 0);
  EXPECT_EQ(r.m_cBodyArea, 0);
  EXPECT_EQ(r.m_bScrollSync, 0);
  // The upgrade gives 1 here, although a new entry starts with 0, so a class default cannot stand
  // in for this step.
  EXPECT_EQ(r.m_cInvincibleEffect, 1);
  EXPECT_EQ(r.m_nHP, 999999) << "fields after the missing ones are read from the right place";
  EXPECT_EQ(r.m_cActJudge, 2);
}

TEST_F(EdCharaTest, UpgradeSteps) {
  struct Case {
    // The first three columns go into the file and the rest are expected after reading. Before 206
    // a stored hit area of 2 or more goes up by one, so 3 becomes 4 while 1 stays. The last row
    // stores effect 0 at the current version, which must not turn into the 1 that older files get.
    int version, bodyArea, invEffect;
    int expBodyArea, expInvEffect, expFlag21, expFlag24;
  } cases[] = {
      {203, 2, 9, 3, 1, 1, 0},  // hit area 2 becomes "32×32"
      {203, 1, 9, 1, 1, 1, 0},  // 1 stays
      {205, 3, 9, 4, 1, 1, 0},  // every area from 2 up moves
      {206, 2, 9, 2, 1, 1, 0},  // 206 stores the new numbering
      {209, 2, 9, 2, 1, 1, 0},  // only the synchronisation flag is new
      {284, 2, 5, 2, 1, 0, 0},  // invincibility effect from before 285 reads "白"
      {285, 2, 5, 2, 5, 0, 0}, {DATA_VERSION, 2, 0, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    cFixtureBytes f = SampleCharaBase(c.version, c.bodyArea, c.invEffect);
    // The stored flags are off, so a flag found on was switched on by the upgrade. The file holds
    // 37 flags even at the older versions here, and the vector must still have 37 after the
    // insertion.
    f.I32(37).Zeros(37).I32(0).I32(0);
    cEdChara r;
    ASSERT_TRUE(ReadRecordBytes(r, f, c.version)) << c.version;
    EXPECT_EQ(r.m_cBodyArea, c.expBodyArea) << c.version;
    EXPECT_EQ(r.m_cInvincibleEffect, c.expInvEffect) << c.version;
    EXPECT_EQ(r.m_bbInherit[21], c.expFlag21) << c.version;
    EXPECT_EQ(r.m_bbInherit[24], c.expFlag24) << c.version;
    EXPECT_EQ(r.m_bbInherit.size(), 37u);
  }
}

// Files before 219 numbered the shot graphics from 0.
TEST_F(EdCharaTest, ShotGraphicsOfOlderFilesAreRenumbered) {
  struct Case {
    // With source 3, a file of version 218 has its graphic raised by one, so 10 becomes 11, but
    // 119 stays 119 instead of becoming 120. Version 219 and source 2 keep the stored number.
    int version, src, graphic, expected;
  } cases[] = {{218, 3, 10, 11}, {218, 3, 119, 119}, {219, 3, 10, 10}, {218, 2, 10, 10}};
  for (const Case& c : cases) {
    cEdChara ch;
    ch.m_cGraphicSrc = static_cast<int8_t>(c.src);
    ch.m_sGraphic = static_cast<int16_t>(c.graphic);
    cEdChara r;
    // The bytes are written in the layout of the old version, because the reader expects the entry
    // count and fields of the version it is given.
    ASSERT_TRUE(ReadRecordBytes(r, WriteRecordBytesAs(ch, c.version), c.version)) << c.version;
    EXPECT_EQ(r.m_sGraphic, c.expected) << c.version << "/" << c.src << "/" << c.graphic;
  }
}

// Fields a file's version lacks are reset by the upgrade, whatever the record
// held before it was read.
TEST_F(EdCharaTest, FieldsMissingFromOlderFilesAreReset) {
  struct Case {
    // Rows sit on both sides of the versions that added a field. At 195 defence is stored but the
    // run types are not, at 200 the run types are stored but the hit area is not, and 210 stores
    // all five.
    int version, defence, initRun, deathRun, bodyArea, sync;
  } cases[] = {
      {167, 0, 0, 0, 0, 0},   {195, 777, 0, 0, 0, 0}, {200, 777, 2, 1, 0, 0},
      {209, 777, 2, 1, 3, 0}, {210, 777, 2, 1, 3, 1},
  };
  for (const Case& c : cases) {
    cFixtureBytes f = SampleCharaBase(c.version);
    f.I32(37).Zeros(37).I32(0).I32(0);
    cEdChara r;
    // These non-zero values must not survive where the file lacks the field. With a fresh record,
    // a reader that merely skipped a missing field could pass unnoticed.
    r.m_nDefence = 5;
    r.m_cInitEffectRun = 2;
    r.m_cDeathEffectRun = 2;
    r.m_cBodyArea = 2;
    r.m_bScrollSync = 1;
    ASSERT_TRUE(ReadRecordBytes(r, f, c.version)) << c.version;
    EXPECT_EQ(r.m_nDefence, c.defence) << c.version;
    EXPECT_EQ(r.m_cInitEffectRun, c.initRun) << c.version;
    EXPECT_EQ(r.m_cDeathEffectRun, c.deathRun) << c.version;
    EXPECT_EQ(r.m_cBodyArea, c.bodyArea) << c.version;
    EXPECT_EQ(r.m_bScrollSync, c.sync) << c.version;
  }
}

// Gives a flow one default command, so that it does not count as blank and is kept on writing. The
// id lets a test tell which flow is left.
cEdFlow FlowWithCommand(int id) {
  cEdFlow f;
  f.m_cId = static_cast<int8_t>(id);
  f.m_vCommand.resize(1);
  return f;
}

TEST_F(EdCharaTest, BlankFlowsDisappear) {
  cEdChara c = SampleChara();
  // Flows 0 and 2 stay blank and are dropped. Flow 3 has nothing but a memo, which is enough to
  // keep it, so the survivors move up to positions 0 and 1.
  c.m_vFlow.resize(4);
  c.m_vFlow[1] = FlowWithCommand(2);
  c.m_vFlow[3].m_strMemo = "メモ";
  cEdChara r;
  ASSERT_TRUE(ReadRecordBytes(r, WriteRecordBytes(c), DATA_VERSION));
  ASSERT_EQ(r.m_vFlow.size(), 2u);
  EXPECT_EQ(r.m_vFlow[0].m_cId, 2);
  EXPECT_EQ(r.m_vFlow[1].m_strMemo, cStr("メモ"));
  // Writing removes the blank flows from c itself, so this comparison holds only after the write.
  EXPECT_TRUE(r == c) << "the written entry lost its blank flows too";
}

TEST_F(EdCharaTest, InheritingFlowsFromAnEntryWithoutFlowsGivesOneDefaultFlow) {
  V<cEdChara> common(2);
  common[1] = SampleChara();
  // The sample is itself set to inherit from a stage entry. Kind 0 makes it a plain source.
  common[1].m_cInheritKind = 0;
  sPaletteContext ctx;
  ctx.pCommonChara = &common;
  cEdChara c;
  c.m_vFlow.push_back(FlowWithCommand(1));
  c.m_cInheritKind = 1;
  c.m_sInheritNum = 1;
  // Flag 36 covers the flow list. The cell's own flow is replaced, not added to, so a source
  // without flows leaves one default flow in place of the one pushed above.
  c.m_bbInherit[36] = 1;
  c.ApplyInherit(ctx);
  ASSERT_EQ(c.m_vFlow.size(), 1u);
  EXPECT_TRUE(c.m_vFlow[0] == cEdFlow());

  // The context points at the list, so the next ApplyInherit sees these flows without the context
  // being set again.
  common[1].m_vFlow.push_back(FlowWithCommand(5));
  common[1].m_vFlow.push_back(FlowWithCommand(6));
  c.ApplyInherit(ctx);
  ASSERT_EQ(c.m_vFlow.size(), 2u);
  EXPECT_EQ(c.m_vFlow[1].m_cId, 6);
}

TEST_F(EdCharaTest, GroupsCopyTheirFields) {
  V<cEdChara> common(2);
  common[1] = SampleChara();
  common[1].m_vCondition.resize(1);
  common[1].m_vFlow.push_back(FlowWithCommand(3));
  sPaletteContext ctx;
  ctx.pCommonChara = &common;

  cEdChara all;
  all.m_cInheritKind = 1;
  all.m_sInheritNum = 1;
  all.m_bbInherit.assign(37, 1);
  all.ApplyInherit(ctx);
  // The kind, number and flags belong to the inheriting entry and are not copied. The source holds
  // kind 2 and number 4 while the result keeps 1 and 1, so they are put back before comparing.
  cEdChara expected = common[1];
  expected.m_cInheritKind = 1;
  expected.m_sInheritNum = 1;
  expected.m_bbInherit.assign(37, 1);
  EXPECT_TRUE(all == expected);

  // One group alone: 13 "初期エフェクト" takes the effect, its run type and loop.
  cEdChara one;
  one.m_cInheritKind = 1;
  one.m_sInheritNum = 1;
  one.m_bbInherit[13] = 1;
  one.ApplyInherit(ctx);
  EXPECT_EQ(one.m_sInitEffect, 8);
  EXPECT_EQ(one.m_cInitEffectRun, 2);
  EXPECT_EQ(one.m_bInitEffectLoop, 0);
  // The neighbouring groups were not flagged and keep the values of a new entry.
  EXPECT_EQ(one.m_sDeathEffect, 0);
  EXPECT_EQ(one.m_sGraphic, 0);
}

TEST_F(EdCharaTest, ValidateRepairsDatabaseReferences) {
  cStubDatabase db;
  // A reference is valid from 0 up to one below the list size. With 6 anime sets number 6 is out,
  // and with 9 character effects number 8 is the last one in.
  db.SetSize(eDbList::BmpCharaExc, 10);
  db.SetSize(eDbList::AnimeSet, 6);
  db.SetSize(eDbList::CharaEffect, 9);
  db.SetSize(eDbList::Effect, 11);
  // Validate gets an empty context here, so the list sizes reach it through this registration,
  // which has to come first.
  SetFlowDatabase(&db);
  cEdChara c = SampleChara();
  c.m_cGraphicSrc = 4;
  c.m_sGraphic = 50;
  c.m_cGiant = 0;
  c.m_sAnimeSet = 6;      // out
  c.m_sInitEffect = 8;    // in
  c.m_sDeathEffect = -1;  // out
  c.m_sBodyEffect = 11;   // out
  c.Validate(sPaletteContext());
  // A graphic out of range falls back to 1, unlike the other references, which fall back to 0.
  // Graphic 0 would mark the entry as empty.
  EXPECT_EQ(c.m_sGraphic, 1);
  EXPECT_EQ(c.m_cGiant, 1);
  EXPECT_EQ(c.m_sAnimeSet, 0);
  EXPECT_EQ(c.m_sInitEffect, 8);
  EXPECT_EQ(c.m_sDeathEffect, 0);
  EXPECT_EQ(c.m_sBodyEffect, 0);

  c.m_cGraphicSrc = 1;
  c.m_sGraphic = 50;
  c.Validate(sPaletteContext());
  EXPECT_EQ(c.m_sGraphic, 50) << "only the special bitmaps are checked";
}

// No database is registered here, so the test depends on none being left over from an earlier one.
// The graphic 50 that was repaired above now stays.
TEST_F(EdCharaTest, WithoutADatabaseReferencesStay) {
  cEdChara c = SampleChara();
  c.m_cGraphicSrc = 4;
  c.m_sGraphic = 50;
  c.Validate(sPaletteContext());
  EXPECT_EQ(c.m_sGraphic, 50);
  EXPECT_EQ(c.m_sAnimeSet, 6);
}

TEST_F(EdCharaTest, TestOnlyFlowsByReaderProfile) {
  cEdChara c = SampleChara();
  for (int i = 1; i <= 3; ++i) c.m_vFlow.push_back(FlowWithCommand(i));
  c.m_vFlow[1].m_bTestOnly = 1;
  // The bytes are written once, with the test-only flow among them, so the differences below come
  // from the reader alone.
  const std::vector<uint8_t> bytes = WriteRecordBytes(c);
  struct Case {
    eReaderProfile profile;
    bool keep;
    size_t flows;
  } cases[] = {
      {eReaderProfile::Editor, false, 3},
      {eReaderProfile::Game, false, 2},
      {eReaderProfile::Game, true, 3},
      {eReaderProfile::GameTestPlay, false, 3},
  };
  for (const Case& k : cases) {
    // Both settings outlast the read, so each round sets both and no row depends on the one
    // before.
    SetReaderProfile(k.profile);
    SetKeepTestOnlyFlows(k.keep);
    cEdChara r;
    ASSERT_TRUE(ReadRecordBytes(r, bytes, DATA_VERSION));
    EXPECT_EQ(r.m_vFlow.size(), k.flows) << static_cast<int>(k.profile) << " keep " << k.keep;
    if (r.m_vFlow.size() == 2) {
      // Flow 2 was the marked one, so flow 3 has moved up behind flow 1.
      EXPECT_EQ(r.m_vFlow[1].m_cId, 3);
    }
  }
}

TEST_F(EdCharaTest, SetEmpty) {
  cEdChara c = SampleChara();
  c.m_vFlow.push_back(FlowWithCommand(1));
  c.SetEmpty();
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_EQ(c.m_cControl, 1) << "an empty cell is no player";
  EXPECT_TRUE(c.m_vFlow.empty());
}

TEST_F(EdCharaTest, DamagedBytesFail) {
  ExpectEveryPrefixFails<cEdChara>(SampleCharaBytes().Data(), DATA_VERSION);
  // More binary entries than the version registers.
  cFixtureBytes f = SampleCharaBase(167);
  std::vector<uint8_t> bytes = f.Data();
  // Overwrites the low byte of the leading count, 47 at version 167, with the 53 of a current
  // file. The reader must refuse this instead of reading on into the name.
  bytes[0] = 53;
  cEdChara r;
  EXPECT_FALSE(ReadRecordBytes(r, bytes, 167));
}

}  // namespace
