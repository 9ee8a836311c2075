/*
 * Tests how a loaded database becomes the run-time tables for animations and effects, and how the
 * database and the common palette are read from files. The frame tests build a local cDatabase and
 * turn it into an ANIMETABLE. The character and screen effect tests fill g_Database, call
 * MakeEffectWork for the work copy and only then build the forward and reverse tables. As these
 * tables and g_Database are shared globals, the fixture puts them back after each test.
 */
#include "game/state/dbtables.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/paths/paths.h"
#include "game/state/globals.h"
#include "game_test_util.h"
#include "platform/core/msgbox.h"

namespace {

class DbTablesTest : public ::testing::Test {
 protected:
  DbTablesTest() : m_Saved(g_Database) {}
  ~DbTablesTest() override {
    // The character effect runs hold pointers into g_Database (m_lpEntry), so the tables are
    // emptied together with the restore and no run is left pointing into replaced lists.
    g_Database = m_Saved;
    for (auto* table : {&CharaEffectTable, &CharaEffectRevTable, &ScrEffectTable, &ScrEffectRevTable}) table->clear();
  }
  static cDbAnimePattern Pattern(int frame, int time, int command) {
    cDbAnimePattern p;
    p.m_nFrame = frame;
    p.m_nTime = time;
    p.m_bCommand = command;
    return p;
  }
  // An ASSERT in a helper leaves only the helper: a wrong size keeps the loop from reading past
  // the shorter list, while the calling test goes on.
  static void ExpectFrames(const V<ANIMEFRAME>& got, std::vector<ANIMEFRAME> want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].nPattern, want[i].nPattern) << i;
      EXPECT_EQ(got[i].nTime, want[i].nTime) << i;
      EXPECT_EQ(got[i].bLock, want[i].bLock) << i;
    }
  }
  cDatabase m_Saved;
};

TEST_F(DbTablesTest, AnimationFramesInTicksWithLocksAndClosingCodes) {
  cDatabase db;
  db.m_vAnime.Reset(4);
  db.m_vAnime[0].m_vPattern = {Pattern(3, 5, 0), Pattern(4, 5, 1)};
  // Times are multiplied by 6: 1, 10, 2 and 3 become 6, 60, 12 and 18 ticks. The command flag of
  // the second pattern locks that frame and the ones after it, not the one before.
  db.m_vAnime[1].m_vPattern = {Pattern(1, 1, 0), Pattern(2, 10, 1), Pattern(3, 2, 0), Pattern(4, 3, 0)};
  db.m_vAnime[2].m_vPattern.clear();
  db.m_vAnime[3].m_vPattern = {Pattern(9, 4, 0)};
  ANIMETABLE t;
  BuildAnimeTimeTables(t, db);
  ASSERT_EQ(t.Size(), 4);
  ExpectFrames(t[0], {{3, 0, 1}, {4, 0, 1}, {ANIME_LOOP, 0, 1}});  // the placeholder loops
  ExpectFrames(t[1], {{1, 6, 0}, {2, 60, 1}, {3, 12, 1}, {4, 18, 1}, {ANIME_END, 0, 0}});
  ExpectFrames(t[2], {{ANIME_END, 0, 0}});
  ExpectFrames(t[3], {{9, 24, 0}, {ANIME_END, 0, 0}});
}

TEST_F(DbTablesTest, EffectFramesHaveNoLocks) {
  cDatabase db;
  db.m_vEffect.Reset(2);
  cDbEffectFrame f;
  f.m_nFrame = 2;
  f.m_nTime = 3;
  // At entry 0 this frame comes out with time 0, a lock and ANIME_LOOP; the same frame at entry 1
  // gives 3 × 6 = 18 ticks and no lock.
  db.m_vEffect[0].m_vFrame = {f};
  db.m_vEffect[1].m_vFrame = {f, f};
  ANIMETABLE t;
  BuildEffectTimeTables(t, db);
  ExpectFrames(t[0], {{2, 0, 1}, {ANIME_LOOP, 0, 1}});
  ExpectFrames(t[1], {{2, 18, 0}, {2, 18, 0}, {ANIME_END, 0, 0}});
}

cDbCharaEffect CharaEffect(int kind, std::vector<int> params) {
  cDbCharaEffect e;
  e.m_nKind = kind;
  // The loop has no bound but params, so the caller must not pass more values than m_nParam holds;
  // parameters left out keep the record's defaults.
  for (size_t i = 0; i < params.size(); ++i) e.m_nParam[i] = params[i];
  return e;
}

TEST_F(DbTablesTest, CharaEffectTablesForwardAndReverse) {
  g_Database.m_vCharaEffect = {CharaEffect(3, {0, 0, 0}), CharaEffect(1, {10, 0, 120}), CharaEffect(6, {7, 1, 2}),
                               CharaEffect(17, {1, 2, 3}), CharaEffect(2, {0, 5, 1})};
  // Must run before the tables are built: the reverse runs point into m_vCharaEffectWork, where 0
  // to 120 has become 120 to 0.
  MakeEffectWork(g_Database);
  BuildCharaEffectTables(CharaEffectTable, CharaEffectRevTable);
  ASSERT_EQ(CharaEffectTable.Size(), 5);

  const cEffectRun& f = CharaEffectTable[1];
  EXPECT_EQ(f.m_lpEntry, &g_Database.m_vCharaEffect[1]);
  EXPECT_DOUBLE_EQ(f.m_dStart, 0);
  EXPECT_DOUBLE_EQ(f.m_dEnd, 120);
  EXPECT_DOUBLE_EQ(f.m_dStep, 2.0);  // 120 over 10 × 6 ticks
  const cEffectRun& r = CharaEffectRevTable[1];
  EXPECT_EQ(r.m_lpEntry, &g_Database.m_vCharaEffectWork[1]);
  EXPECT_DOUBLE_EQ(r.m_dStart, 120);
  EXPECT_DOUBLE_EQ(r.m_dEnd, 0);
  EXPECT_EQ(g_Database.m_vCharaEffect[1].m_nParam[1], 0);  // the database stays as loaded
  EXPECT_EQ(g_Database.m_vCharaEffectWork[1].m_nParam[1], 120);

  // A clock: counts its run time in steps of 1/6, never swapped.
  EXPECT_DOUBLE_EQ(CharaEffectRevTable[2].m_dEnd, 7);
  EXPECT_DOUBLE_EQ(CharaEffectRevTable[2].m_dStep, 1.0 / 6.0);
  EXPECT_EQ(g_Database.m_vCharaEffectWork[2].m_nParam[1], 1);
  // Unknown kinds get only their index and entry; a run time of 0 gives no infinity.
  EXPECT_EQ(CharaEffectTable[3].m_sIndex, 3);
  EXPECT_DOUBLE_EQ(CharaEffectTable[3].m_dStep, 0);
  // Record 4 goes from 5 to 1 with a run time of 0, so its step is the whole distance, 4.
  EXPECT_DOUBLE_EQ(CharaEffectTable[4].m_dStep, 4);

  // Runs copy their record: mode 1 the reverse one; mode 2 turns round at the end.
  cEffectRun run;
  run.StartCharaEffect(1, 1, 0);
  EXPECT_DOUBLE_EQ(run.m_dValue, 120);
  EXPECT_EQ(run.m_bReverse, 1);
  run.StartCharaEffect(4, 2, 0);
  EXPECT_FALSE(run.StepCharaEffect());  // 5 → 1 in one step of 4, still at the end
  EXPECT_FALSE(run.StepCharaEffect());  // passed: turns round
  EXPECT_EQ(run.m_bReverse, 1);
  // The second half uses the swapped record, 1 to 5. The next step lands on 5, which still counts
  // as running; the one after that passes it.
  EXPECT_DOUBLE_EQ(run.m_dValue, 1);
  EXPECT_FALSE(run.StepCharaEffect());
  EXPECT_TRUE(run.StepCharaEffect());  // the reverse half ends the run
}

TEST_F(DbTablesTest, ScrEffectTablesSwapTheirPairs) {
  cDbScrEffect tint;
  tint.m_nKind = 1;
  int params[5] = {3, 10, 20, 30, 40};
  std::copy(params, params + 5, tint.m_nParam);
  cDbScrEffect fade;
  fade.m_nKind = 4;
  // Run time, start and end: 6 down to 0 over 1 × 6 ticks is a step of 1, and the reverse run
  // starts at 0.
  fade.m_nParam[0] = 1;
  fade.m_nParam[1] = 6;
  fade.m_nParam[2] = 0;
  g_Database.m_vScrEffect = {cDbScrEffect(), tint, fade};
  MakeEffectWork(g_Database);
  BuildScrEffectTables(ScrEffectTable, ScrEffectRevTable);
  EXPECT_DOUBLE_EQ(ScrEffectTable[1].m_dRun[0], 10);
  EXPECT_DOUBLE_EQ(ScrEffectTable[1].m_dRun[1], 20);
  EXPECT_DOUBLE_EQ(ScrEffectRevTable[1].m_dRun[0], 30);
  EXPECT_DOUBLE_EQ(ScrEffectRevTable[1].m_dRun[1], 40);
  EXPECT_DOUBLE_EQ(ScrEffectTable[2].m_dValue, 6);
  EXPECT_DOUBLE_EQ(ScrEffectTable[2].m_dStep, 1);
  EXPECT_DOUBLE_EQ(ScrEffectRevTable[2].m_dValue, 0);
}

TEST_F(DbTablesTest, LoadingStripsCarriageReturnsAndNamesTheMissingFile) {
  GameFolder folder;
  cDatabase db;
  db.m_vAnime[1].m_strName = "a\r\nb";
  db.m_vCharaEffect[0].m_nKind = 5;
  SetDataVersion(DATA_VERSION, 0);
  ASSERT_EQ(db.Save(), 1);
  SetGameReadingSettings();
  EXPECT_EQ(g_bRemoveCR, 1);

  cDatabase back;
  ASSERT_TRUE(LoadDatabase(back));
  EXPECT_STREQ(back.m_vAnime[1].m_strName.c_str(), "a\nb");
  // Entry 0 does not survive the round trip: the kind 5 set before saving comes back as 0.
  EXPECT_EQ(back.m_vCharaEffect[0].m_nKind, 0);

  ClearRecordedMessageBoxes();
  std::filesystem::remove(HostPath(g_strEffectFile.c_str()));
  cDatabase partial;
  // These sizes tell afterwards how far loading got: a list that was read changes its size, one
  // that was not reached keeps it.
  partial.m_vAnime.Reset(1);
  partial.m_vEffect.Reset(5);
  EXPECT_FALSE(LoadDatabase(partial));
  ASSERT_FALSE(GetRecordedMessageBoxes().empty());
  EXPECT_EQ(GetRecordedMessageBoxes().back().text, std::string(g_strEffectFile.c_str()) + " のロードに失敗！");
  EXPECT_EQ(partial.m_vAnime.Size(), 2);   // read before the missing file
  EXPECT_EQ(partial.m_vEffect.Size(), 5);  // not reached
  ClearRecordedMessageBoxes();
}

}  // namespace

namespace {

TEST(GameCommonPalette, ReadAsTheGameReadsIt) {
  GameFolder folder;
  cFixtureBytes f;
  f.I32(691).I32(0).I32(0);
  cEdBlock block;
  block.m_sGraphic = 4;
  std::unique_ptr<cDataFile> mem(cDataFile::InMemory());
  f.I32(1);
  block.Write(mem.get());
  f.Bytes(mem->Bytes().data(), mem->Bytes().size());
  cEdChara chara;
  chara.m_sGraphic = 2;
  chara.m_strName = "x\r\ny";
  // Set in the written record so that the check after loading shows the flags being cleared.
  chara.m_bbInherit.SetAll(1);
  std::unique_ptr<cDataFile> mem2(cDataFile::InMemory());
  chara.Write(mem2.get());
  chara.Write(mem2.get());
  f.I32(2).Bytes(mem2->Bytes().data(), mem2->Bytes().size());
  // The file holds 1 block, 2 characters and 0 items, yet each of the three lists ends up with 2
  // entries, so short lists are filled up.
  f.I32(0);
  GameFolder::Write(g_strCommonPaletteFile.c_str(), f.Data());

  cCommonPalette p;
  ASSERT_TRUE(LoadGameCommonPalette(p));
  ASSERT_EQ(p.m_vBlock.Size(), 2);
  EXPECT_EQ(p.m_vBlock[0].m_sGraphic, cEdBlock().m_sGraphic);  // entry 0: the class defaults
  ASSERT_EQ(p.m_vChara.Size(), 2);
  EXPECT_STREQ(p.m_vChara[1].m_strName.c_str(), "x\ny");
  for (int8_t flag : p.m_vChara[1].m_bbInherit) EXPECT_EQ(flag, 0);
  EXPECT_EQ(p.m_vItem.Size(), 2);

  std::filesystem::remove(HostPath(g_strCommonPaletteFile.c_str()));
  ClearRecordedMessageBoxes();
  EXPECT_FALSE(LoadGameCommonPalette(p));
  EXPECT_EQ(GetRecordedMessageBoxes().back().text, std::string(g_strCommonPaletteFile.c_str()) + " のロードに失敗！");
  ClearRecordedMessageBoxes();
}

}  // namespace
