/*
 * Checks loading a stage through a worker thread, from the end-mark test on the file to the moment
 * a running stage takes over the cells. A load reads into one stage and can copy the settings,
 * without cells, into a second; TakeLoadedCells fills those in later. Failures are judged by three
 * traces: the message box shown, the close request made, and the previously loaded stage left
 * intact. The last test covers the collision step values alone and needs no file.
 */
#include "game/state/stageload.h"

#include <gtest/gtest.h>

#include "game_test_util.h"
#include "platform/core/msgbox.h"
#include "platform/core/threads.h"
#include "runtime/base/mainwnd.h"

namespace {

class StageLoadTest : public ::testing::Test {
 protected:
  // The queue must be empty at the start because the loader watches this thread's messages: a quit
  // left by an earlier test would cancel a load here.
  void SetUp() override {
    ClearRecordedMessageBoxes();
    // Close requests of earlier tests (no main window: they went to this thread).
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  void TearDown() override { ClearRecordedMessageBoxes(); }
  std::string LastBox() {
    auto boxes = GetRecordedMessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
  }
  // Overwrites the leading four bytes, where the version lies, and leaves the body as it is. This
  // lets one saved file stand for both sides of a version limit.
  static std::vector<uint8_t> WithVersion(std::vector<uint8_t> bytes, int32_t version) {
    std::memcpy(bytes.data(), &version, 4);
    return bytes;
  }
  GameFolder m_Folder;
  cThread m_Thread;
};

TEST_F(StageLoadTest, TheEndMarkIsRequiredFromVersion174On) {
  cStage s = StageWithHero(2, 3);
  ASSERT_EQ(s.Save("data\\stg4\\a.stg4_691"), 1);
  std::vector<uint8_t> bytes = GameFolder::Bytes("data\\stg4\\a.stg4_691");
  // Swaps the last four bytes, the end mark, for zeros. The length stays the same, so the mark
  // alone decides the result.
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 4);
  cut.insert(cut.end(), {0, 0, 0, 0});

  GameFolder::Write("b.stg4", WithVersion(cut, 173));
  EXPECT_TRUE(CheckStageTrailer("b.stg4"));
  const int closes = GetCloseRequestCount();
  GameFolder::Write("b.stg4", WithVersion(cut, 174));
  EXPECT_FALSE(CheckStageTrailer("b.stg4"));
  EXPECT_EQ(LastBox(), std::string("ステージファイル b.stg4 が破損しています！"));
  EXPECT_EQ(GetCloseRequestCount(), closes + 1);
  EXPECT_TRUE(CheckStageTrailer("data\\stg4\\a.stg4_691"));
  EXPECT_TRUE(CheckStageTrailer("none.stg4"));  // the read reports a missing file
  // Holds a version (0x02AE, 686) and nothing else, so there is no room for the mark that this
  // version needs.
  GameFolder::Write("tiny.stg4", {0xAE, 0x02, 0, 0});
  EXPECT_FALSE(CheckStageTrailer("tiny.stg4"));
}

TEST_F(StageLoadTest, LoadsIntoTheLoadedStageAndCopiesTheSettings) {
  cStage s = StageWithHero(4, 5);
  s.m_nTimeLimit = 321;
  ASSERT_EQ(s.Save("data\\stg4\\a.stg4_691"), 1);
  cStage loaded, dest;
  ASSERT_TRUE(LoadStageWith(loaded, m_Thread, "data\\stg4\\a.stg4_691", 0, &dest));
  EXPECT_EQ(FindHeroEntry(loaded), loaded.CellIndex(4, 5));
  EXPECT_EQ(dest.m_nTimeLimit, 321);
  // The settings copy leaves the cells and palettes empty on purpose; that emptiness is what lets
  // the first TakeLoadedCells below succeed.
  EXPECT_TRUE(dest.m_vChara.empty());
  EXPECT_TRUE(dest.m_vCharaPalette.empty());
  EXPECT_STREQ(g_StageLoad.m_strPath.c_str(), "data\\stg4\\a.stg4_691");
  EXPECT_STREQ(dest.m_strPath.c_str(), "data\\stg4\\a.stg4_691");

  // Set-up takes the cells and stage palettes once; the loaded stage keeps its own, and a
  // running stage that holds cells keeps them.
  ASSERT_TRUE(TakeLoadedCells(dest, loaded));
  EXPECT_EQ(FindHeroEntry(dest), loaded.CellIndex(4, 5));
  EXPECT_EQ(dest.m_vBlock.Size(), loaded.m_vBlock.Size());
  EXPECT_EQ(dest.m_vCharaPalette.Size(), loaded.m_vCharaPalette.Size());
  EXPECT_EQ(FindHeroEntry(loaded), loaded.CellIndex(4, 5));
  // Marks the running stage, so that a second take overwriting its cells would show as a lost 77.
  dest.m_vChara.At(static_cast<size_t>(loaded.CellIndex(4, 5))).m_nHP = 77;
  EXPECT_FALSE(TakeLoadedCells(dest, loaded));
  EXPECT_EQ(dest.m_vChara.At(static_cast<size_t>(loaded.CellIndex(4, 5))).m_nHP, 77);

  cStage only;
  // The second stage is optional; null loads without copying settings.
  ASSERT_TRUE(LoadStageWith(only, m_Thread, "data\\stg4\\a.stg4_691", 0, nullptr));
  EXPECT_TRUE(HasHero(only));
}

TEST_F(StageLoadTest, LatestTakesTheNewestNumberedCopy) {
  cStage old = StageWithHero(1, 1);
  cStage newer = StageWithHero(7, 2);
  ASSERT_EQ(old.Save("data\\stg4\\w.stg4_003"), 1);
  ASSERT_EQ(newer.Save("data\\stg4\\w.stg4_120"), 1);
  cStage loaded;
  // Asks for copy 003 but gets 120, the highest number of the same stage name, as the hero's place
  // at (7, 2) shows.
  ASSERT_TRUE(LoadStageWith(loaded, m_Thread, "data\\stg4\\w.stg4_003", 1, nullptr));
  EXPECT_EQ(FindHeroEntry(loaded), loaded.CellIndex(7, 2));
  EXPECT_EQ(g_StageLoad.m_bLatest, 1);
  // No numbered copy at all: false without a message.
  EXPECT_FALSE(LoadStageWith(loaded, m_Thread, "data\\stg4\\none.stg4", 1, nullptr));
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(StageLoadTest, FailuresLeaveTheLoadedStageAsItWas) {
  cStage loaded = StageWithHero(3, 3);
  EXPECT_FALSE(LoadStageWith(loaded, m_Thread, "data\\stg4\\none.stg4_691", 0, nullptr));
  EXPECT_EQ(LastBox(), std::string("ステージファイル data\\stg4\\none.stg4_691 の読み込みに失敗しました！"));

  // A player cell whose presence value is 0 is no player.
  cStage noHero = StageWithHero(-1, 0);
  cEdChara enemy;
  enemy.m_sGraphic = 2;
  enemy.m_cControl = 1;
  noHero.SetCharaCellXY(1, 1, enemy);
  ASSERT_EQ(noHero.Save("data\\stg4\\n.stg4_691"), 1);
  const int closes = GetCloseRequestCount();
  // The file itself reads well, so the refusal comes from the hero check after reading. It must
  // happen before the result replaces the loaded stage, whose hero stays at (3, 3).
  EXPECT_FALSE(LoadStageWith(loaded, m_Thread, "data\\stg4\\n.stg4_691", 0, nullptr));
  EXPECT_EQ(LastBox(), std::string("主人公が配置されていないのでプレイできません！"));
  EXPECT_EQ(GetCloseRequestCount(), closes + 1);
  EXPECT_EQ(FindHeroEntry(loaded), loaded.CellIndex(3, 3));

  cStage good = StageWithHero(2, 2);
  ASSERT_EQ(good.Save("data\\stg4\\g.stg4_691"), 1);
  std::vector<uint8_t> bytes = GameFolder::Bytes("data\\stg4\\g.stg4_691");
  // About a dozen cuts spread over the file, starting behind the first eight bytes. The real mark
  // is put back at the end so the trailer check passes and the reader itself must notice the
  // damage.
  for (size_t n = 8; n + 4 < bytes.size(); n += bytes.size() / 13) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
    cut.insert(cut.end(), bytes.end() - 4, bytes.end());  // a mark, but a damaged body
    GameFolder::Write("data\\stg4\\d.stg4_691", cut);
    EXPECT_FALSE(LoadStageWith(loaded, m_Thread, "data\\stg4\\d.stg4_691", 0, nullptr)) << n;
    EXPECT_EQ(FindHeroEntry(loaded), loaded.CellIndex(3, 3));
  }
}

TEST_F(StageLoadTest, AQuitDuringTheLoadCancelsItAndIsPostedAgain) {
  // The waiting quit is seen before the worker's state, so even a small stage is cancelled.
  cStage big = StageWithHero(1, 1);
  ASSERT_EQ(big.Save("data\\stg4\\big.stg4_691"), 1);
  cStage loaded;
  // Posted ahead of the quit, to show that the loader neither removes nor reorders messages that
  // do not concern it.
  PostThreadMessageA(GetCurrentThreadId(), WM_APP + 5, 1, 2);
  PostQuitMessage(7);
  EXPECT_FALSE(LoadStageWith(loaded, m_Thread, "data\\stg4\\big.stg4_691", 0, nullptr));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_APP + 5);  // not the loader's to take
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  // The exit code has to survive when the quit is posted again.
  EXPECT_EQ(msg.wParam, 7u);
  // No worker handle may be left behind after a cancelled load.
  EXPECT_EQ(m_Thread.m_hThread, nullptr);
}

TEST(StageLoadLevels, CollisionLevels) {
  const struct {
    int level, base;
    double limit;
  } cases[] = {{15, 5, 60}, {5, 5, 30}, {20, 20, 120}, {11, 1, 60}, {10, 10, 60}};
  cStage s;
  // Must be set before the level, as the gravity step is worked out from it inside
  // SetCollisionLevel.
  s.m_dGravity = 0.4;
  for (const auto& c : cases) {
    // Level 15 has base 5 and cap 60, so the cap step is 60 / 5 = 12, the gravity step 0.4 / 25 =
    // 0.016 and the eightfold base 40. Level 5 shares that base but has a cap of 30, so the level
    // cannot be told from the base.
    SetCollisionLevel(s, c.level);
    EXPECT_EQ(s.m_nCollisionLevel, c.level);
    EXPECT_EQ(s.m_nCollisionBase, c.base);
    EXPECT_DOUBLE_EQ(s.m_dSpeedCap, c.limit);
    EXPECT_DOUBLE_EQ(s.m_dSpeedCapStep, c.limit / c.base);
    EXPECT_DOUBLE_EQ(s.m_dGravityStep, 0.4 / (c.base * c.base));
    EXPECT_EQ(s.m_nCollisionBase8, 8 * c.base);
  }
}

}  // namespace
