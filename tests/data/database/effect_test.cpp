/*
 * Checks the character and screen effect records together with their tables of names, notes and
 * parameter descriptors. EffectBytes builds the expected bytes by hand; the helpers from
 * record_io.h write a record to memory, or read one back under a given file version, and the two
 * forms are compared. Old versions matter because reading fills in some parameters that such files
 * hold as zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/effect_records.h"
#include "data/record_io.h"

namespace {

// One effect record: N = 2 (kind, five parameters as one entry), S = 1 (name).
cFixtureBytes EffectBytes(int kind, const std::vector<int>& params, const char* name) {
  cFixtureBytes b;
  b.I32(2).I32(kind);
  for (int p : params) b.I32(p);
  b.I32(1).Str(name);
  return b;
}

// Counts entries up to the first one that is not set. The table has to end with such an entry, or
// the loop would run past its end.
int TableLength(const cStr* table) {
  int n = 0;
  while (table[n].IsSet()) ++n;
  return n;
}

}  // namespace

TEST(EffectRecords, NewRecordsHaveKindOneAndZeroParameters) {
  cDbScrEffect scr;
  EXPECT_EQ(WriteRecordBytes(scr), EffectBytes(1, {0, 0, 0, 0, 0}, "").Data());
  cDbCharaEffect chara;
  EXPECT_EQ(WriteRecordBytes(chara), EffectBytes(1, {0, 0, 0, 0, 0}, "").Data());
}

TEST(EffectRecords, FilledRecordsRoundTrip) {
  cDbCharaEffect chara;
  chara.m_strName.Set("レンズ");
  chara.m_nKind = 12;
  const int params[5] = {10, 100, 5, -16, 16};
  for (int i = 0; i < 5; ++i) chara.m_nParam[i] = params[i];
  const cFixtureBytes want = EffectBytes(12, {10, 100, 5, -16, 16}, "レンズ");
  EXPECT_EQ(WriteRecordBytes(chara), want.Data());
  cDbCharaEffect back;
  // The read must also use up every byte, so a reader that stopped before the name or a parameter
  // would fail here.
  ASSERT_TRUE(ReadRecordBytes(back, want, 691));
  EXPECT_EQ(back, chara);
  // Changing the last of the five parameters shows that the comparison covers the array to its
  // end.
  back.m_nParam[4] = 0;
  EXPECT_NE(back, chara);

  cDbScrEffect scr;
  scr.m_nKind = 0;
  scr.m_strName.Set("なし");
  cDbScrEffect scrBack;
  ASSERT_TRUE(ReadRecordBytes(scrBack, WriteRecordBytes(scr), 691));
  EXPECT_EQ(scrBack, scr);
}

TEST(EffectRecords, OldFilesGetTheRoughnessDefaults) {
  struct Case {
    bool screen;
    int version;
    int kind;
    std::vector<int> expected;  // parameters after reading stored zeros
  };
  // Versions up to 510 get the defaults, 511 does not. Which parameter is filled depends on the
  // kind: character kind 4 gets 2 in parameter 4, kind 10 gets it in parameter 3. Screen kinds use
  // their own values, so kind 7 gets 10 where kind 6 gets 8.
  const std::vector<Case> cases = {
      {false, 510, 4, {0, 0, 0, 0, 2}},  {false, 510, 5, {0, 0, 0, 0, 2}}, {false, 510, 10, {0, 0, 0, 2, 0}},
      {false, 511, 4, {0, 0, 0, 0, 0}},  {false, 300, 6, {0, 0, 0, 0, 0}}, {false, 300, 0, {0, 0, 0, 0, 0}},
      {false, 300, 99, {0, 0, 0, 0, 0}},  // outside the table: left alone
      {true, 300, 6, {0, 0, 0, 0, 8}},   {true, 300, 7, {0, 0, 0, 0, 10}}, {true, 300, 10, {0, 0, 0, 8, 0}},
      {true, 300, 8, {0, 0, 0, 0, 0}},   {true, 300, 0, {0, 0, 0, 0, 0}},  {true, 510, 12, {0, 0, 0, 0, 0}},
      {true, 511, 7, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.screen ? "screen" : "chara") << " v" << c.version << " kind " << c.kind);
    // The old and the wanted bytes differ in the parameters alone, so an upgrade that touched the
    // kind or name would show as well.
    const cFixtureBytes old = EffectBytes(c.kind, {0, 0, 0, 0, 0}, "e");
    const cFixtureBytes want = EffectBytes(c.kind, c.expected, "e");
    if (c.screen) {
      cDbScrEffect rec;
      ASSERT_TRUE(ReadRecordBytes(rec, old, c.version));
      EXPECT_EQ(WriteRecordBytes(rec), want.Data());
    } else {
      cDbCharaEffect rec;
      ASSERT_TRUE(ReadRecordBytes(rec, old, c.version));
      EXPECT_EQ(WriteRecordBytes(rec), want.Data());
    }
  }
}

TEST(EffectRecords, KindTables) {
  EXPECT_EQ(TableLength(g_strCharaEffectKind), 16);
  EXPECT_EQ(g_strCharaEffectKind[0].Std(), "破裂");
  EXPECT_EQ(g_strCharaEffectKind[15].Std(), "ぼかし");
  EXPECT_TRUE(g_strCharaEffectKind[16].IsEmpty());
  EXPECT_EQ(TableLength(g_strScrEffectKind), 13);
  EXPECT_EQ(g_strScrEffectKind[0].Std(), "移動");
  EXPECT_EQ(g_strScrEffectKind[12].Std(), "モザイク");
  EXPECT_TRUE(g_strScrEffectKind[13].IsEmpty());

  EXPECT_EQ(TableLength(g_strCharaEffectNote), 16);
  EXPECT_EQ(g_strCharaEffectNote[0].Std(), "Direct3D有効時：\nDirect3D無効時：");
  EXPECT_EQ(g_strCharaEffectNote[15].Std(), "Direct3D有効時：遅い\nDirect3D無効時：画面が16bit色以上でのみ有効。遅い");
  EXPECT_TRUE(g_strCharaEffectNote[16].IsEmpty());
  EXPECT_EQ(TableLength(g_strScrEffectNote), 13);
  EXPECT_EQ(g_strScrEffectNote[12].Std(), "Direct3D有効時：遅過ぎ\nDirect3D無効時：画面が16bit色以上だと遅過ぎ");

  // Row 0 and the unused parameters of a kind are empty.
  for (int p = 0; p < kEffectParams; ++p) {
    EXPECT_TRUE(g_CharaEffectParam[0][p].m_strLabel.IsEmpty());
    EXPECT_TRUE(g_ScrEffectParam[0][p].m_strLabel.IsEmpty());
  }
  // Kind 6 leaves a gap at parameter 2, so an empty label must be expected within a row of a real
  // kind too.
  EXPECT_TRUE(g_CharaEffectParam[6][2].m_strLabel.IsEmpty());
  // Spot checks of descriptors, the odd ones included.
  const cParamInfo& blur = g_CharaEffectParam[16][1];
  EXPECT_EQ(blur.m_strLabel.Std(), "開始強度");
  EXPECT_EQ(blur.m_sMin, 1);
  EXPECT_EQ(blur.m_sMax, 1);
  EXPECT_EQ(g_CharaEffectParam[14][1].m_sDefault, 9999);
  EXPECT_EQ(g_CharaEffectParam[12][3].m_sMin, -16);
  const cParamInfo& move = g_ScrEffectParam[1][3];
  EXPECT_EQ(move.m_strLabel.Std(), "終了座標X(dot)");
  EXPECT_EQ(move.m_sMin, -640);
  EXPECT_EQ(move.m_sDefault, 640);
  EXPECT_EQ(g_ScrEffectParam[11][2].m_sMax, 6400);
  EXPECT_EQ(g_ScrEffectParam[13][2].m_sDefault, 60);
  // Parameter rows are numbered by kind from 1, while the name tables start at 0: kind 13 has row
  // 13 here but name 12.
  for (int k = 1; k <= kScrEffectKinds; ++k) EXPECT_EQ(g_ScrEffectParam[k][0].m_strLabel.Std(), "実行時間(1/10s)");
}

TEST(EffectRecords, DamagedBytesFailCleanly) {
  cDbCharaEffect rec;
  // An empty-named record is nine 32-bit words, 36 bytes, so prefixes of 0 to 35 bytes are tried.
  ExpectEveryPrefixFails<cDbCharaEffect>(WriteRecordBytes(rec), 691);
}
