/*
 * Drives the title scene frame by frame through raw inputs and checks its menu, its load screen
 * and what it hands to the next scene. The tests first choose the enabled entries, since the scene
 * builds its rows on its first frame; row numbers count enabled entries only. The scene's state
 * reads 1 in the menu, 2 on the load screen and 3 while leaving. Fades complete at once, so one
 * more frame after state 3 switches the scene.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/global/globals.h"
#include "game/app/scene_env.h"
#include "game/app/scenetitle.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "support/temp_folder.h"

namespace {

class cTestSceneEnv : public cRecordingSceneEnv {
 public:
  int loadDraws = 0;
  void DrawLoadList(int, int, int, int) override { ++loadDraws; }
};

class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("user_data/story");
    std::filesystem::create_directories("user_data/challenge");
    // The tests rewrite menu, lives and music in this global, so TearDown puts the copy back.
    saved_ = g_SystemData;
    SetGameServices(&env_);
    g_GameValues.nGameMode = 0;
    g_GameValues.nScene = SCENE_TITLE;
    // -1 is no tune of the tests, so the 4 found later must come from the scene.
    g_SceneMgr.m_nCurrentBgm = -1;
    g_vInput[0] = cInputState();
  }
  void TearDown() override {
    SetGameServices(nullptr);
    g_SystemData = saved_;
  }
  // One frame with these inputs, then one with nothing held (so the next press counts).
  void Frame(WORD buttons = 0, WORD dir = 0) {
    g_vInput[0].m_wButton = buttons;
    g_vInput[0].m_wDir = dir;
    title_.Run();
  }
  void Press(WORD buttons, WORD dir = 0) {
    // The release frame runs the scene as well, so one press advances it by two frames.
    Frame(buttons, dir);
    Frame();
  }
  void EnableOnly(std::initializer_list<int> entries) {
    for (auto& item : g_SystemData.m_vTitleMenu) item.m_bEnable = 0;
    for (int e : entries) g_SystemData.m_vTitleMenu.At(e).m_bEnable = 1;
  }
  TempFolder folder_;
  cSystemData saved_;
  cTestSceneEnv env_;
  cSceneTitle title_;
};

TEST_F(TitleTest, NoEnabledEntryShowsNewGameAndLivesFollowTheSettings) {
  ASSERT_EQ(g_SystemData.m_vTitleMenu.size(), 7u);
  EnableOnly({});
  for (int infinite = 0; infinite < 2; ++infinite) {
    cSceneTitle title;
    g_SystemData.m_vLives.At(0) = 3;
    g_SystemData.m_vInfiniteLives.At(0) = infinite;
    // The first round ends on the world map, so the second must start from the title again.
    g_GameValues.nScene = SCENE_TITLE;
    g_vInput[0] = cInputState();
    auto frame = [&](WORD b) {
      g_vInput[0].m_wButton = b;
      title.Run();
    };
    frame(0);  // Init and the entry fade (complete at once here)
    EXPECT_EQ(title.m_Rows, std::vector<int>{0});
    EXPECT_EQ(title.m_nState, 1);
    frame(1);
    EXPECT_EQ(title.m_nState, 3);
    EXPECT_EQ(g_nPlayKind, 0);
    EXPECT_EQ(g_SaveData.m_nEntryLives, infinite ? 999999 : 3);
    // One of the 3 lives is already in use, leaving 2; the infinite setting stores 999999 in both
    // fields with nothing taken off.
    EXPECT_EQ(g_SaveData.m_nLives, infinite ? 999999 : 2);
    frame(0);  // the exit fade switches
    EXPECT_EQ(g_GameValues.nScene, SCENE_WORLDMAP);
    EXPECT_EQ(g_GameValues.nPrevScene, SCENE_TITLE);
  }
}

TEST_F(TitleTest, MusicOnEntryAndTheCursorReturnsToTheLastMode) {
  EnableOnly({0, 2, 5, 6});
  g_SystemData.m_vBgm.At(0) = 4;
  g_GameValues.nGameMode = 5;
  Frame();
  // The request is (0, 0); the 4 from m_vBgm appears in m_nCurrentBgm instead.
  EXPECT_EQ(env_.bgm, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(g_SceneMgr.m_nCurrentBgm, 4);
  // Entries 0, 2, 5 and 6 become rows 0 to 3, so mode 5 lands on row 2 and one step down reaches
  // entry 6.
  EXPECT_EQ(g_MenuCursor.m_lpCur->nRow, 2);  // the "オプション" row
  Frame(0, DIR_DOWN);
  EXPECT_EQ(g_MenuCursor.m_lpCur->nRow, 3);
  EXPECT_EQ(env_.sounds, std::vector<int>{0});
  Press(1);  // "しゅうりょう": close, stay
  EXPECT_EQ(env_.closes, 1);
  EXPECT_EQ(title_.m_nState, 1);
}

TEST_F(TitleTest, FreeModeCancelledStaysWithoutAFade) {
  EnableOnly({3});
  Frame();
  Press(1);
  EXPECT_EQ(env_.stageRequests, 1);
  EXPECT_EQ(title_.m_nState, 1);
  // The play kind is already set although the file choice was cancelled; only the state shows that
  // the menu was not left.
  EXPECT_EQ(g_nPlayKind, 2);
  env_.stageAnswer = true;
  Press(1);
  EXPECT_EQ(title_.m_nState, 3);
  EXPECT_EQ(g_GameValues.nNextScene, SCENE_PLAY);
}

TEST_F(TitleTest, LoadScreenRefusesAnEmptySlotAndCancelReturnsToTheMenu) {
  EnableOnly({0, 1});
  Frame();
  Frame(0, DIR_DOWN);
  Frame();
  Press(1);  // "つづきから"
  EXPECT_EQ(title_.m_nState, 2);
  Frame();  // scans the slots, draws the list
  // The count includes the release frame inside Press.
  EXPECT_EQ(env_.loadDraws, 2);
  // Drops the sounds of opening the list, so the first one left is the refusal.
  env_.sounds.clear();
  Press(1);  // slot 1 was never saved
  EXPECT_EQ(env_.sounds.front(), 3);
  EXPECT_EQ(title_.m_nState, 2);
  Press(2);
  EXPECT_EQ(env_.sounds.back(), 2);
  EXPECT_EQ(title_.m_nState, 1);
  EXPECT_EQ(g_MenuCursor.m_lpCur->nRow, 1);  // the previous cursor row
}

TEST_F(TitleTest, ChallengeWithoutAFileMakesOneClearedScorePerWorld) {
  EnableOnly({2});
  g_SystemData.m_nChallengeWorlds = 4;
  Frame();
  Press(1);
  EXPECT_EQ(g_nPlayKind, 1);
  // The challenge folder is empty, so the scores are made new, one for each of the 4 worlds.
  EXPECT_EQ(g_SaveData.m_vWorldScore.size(), 4u);
  EXPECT_EQ(g_GameValues.nNextScene, SCENE_STAGESELECT);
}

}  // namespace
