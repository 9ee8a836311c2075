/*
 * Runs the world map scene a frame or a key press at a time on a small map of passable chips,
 * checking where the figure stands, which state the scene is in and which scene it asks for next.
 * The scene works on the program's globals, so a test sets up the map, save data and events first
 * and only then runs the first frame, which can already move the figure, save or enter a stage.
 * Stage loads, error texts and sounds are read back from the recording environment. Among the
 * states asserted, 1 is walking, 2 the open confirm and 3 leaving for another scene.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/global/globals.h"
#include "game/app/scene_env.h"
#include "game/app/sceneworldmap.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

namespace {

constexpr int kPassable = 5, kImpassable = 0;

class WorldMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMap_ = g_WorldMap;
    savedSystem_ = g_SystemData;
    g_WorldMap.SetDefault();
    ASSERT_TRUE(g_WorldMap.SetSize(20, 15));
    for (auto& cell : g_WorldMap.m_vCell) cell = kPassable;
    g_SaveData.ResetProgress();
    // The figure starts at (2, 2), so events at (1, 2), (3, 2), (2, 1) and (2, 3) are one press
    // away.
    g_SaveData.m_nMapX = 2;
    g_SaveData.m_nMapY = 2;
    // Coming from the title keeps the return-from-play steps out of the first frame; tests of
    // those steps set SCENE_PLAY instead.
    g_GameValues.nPrevScene = SCENE_TITLE;
    g_GameValues.nScene = SCENE_WORLDMAP;
    g_SceneMgr.m_bRanking = 0;
    g_GameValues.nNextScene = SCENE_WORLDMAP;
    g_vInput[0] = cInputState();
    SetGameServices(&env_);
  }
  void TearDown() override {
    SetGameServices(nullptr);
    g_WorldMap = savedMap_;
    g_SystemData = savedSystem_;
  }
  // An event at (x, y) with one page.
  cWorldEventStage& Page(int x, int y, int type, int world = 0, int passable = 0) {
    cWorldEvent event;
    event.m_vPage.resize(1);
    cWorldEventStage& page = event.m_vPage.At(0);
    // As the tests use it, type 0 is a point with a stage, 1 a road and 2 a wall.
    page.m_nType = type;
    page.m_nWorldNumber = world;
    page.m_bPassable = passable;
    page.m_strStartStage = "data\\stg4\\w.stg4";
    g_WorldMap.SetEventAt(event, x, y);
    // The page is looked up again in the map because the local event ends with this call; callers
    // go on editing the map's page through the reference.
    return g_WorldMap.FindEvent(x, y)->m_vPage.At(0);
  }
  void SetChip(int x, int y, int chip) { g_WorldMap.m_vCell.At(WorldCellIndex(x, y)) = chip; }
  // The current cursor is fetched on each call, as the confirm puts its own on the stack: nRow is
  // then a menu row, not a map row.
  MENUCURSOR& Cursor() { return *g_MenuCursor.m_lpCur; }
  // Runs the scene into its walk state.
  void Enter() {
    RunFrame(map_);
    // A failed ASSERT leaves only this helper, so the calling test still runs on.
    ASSERT_EQ(map_.m_nState, 1);
  }
  TempFolder folder_;
  cWorldMap savedMap_;
  cSystemData savedSystem_;
  cRecordingSceneEnv env_;
  cSceneWorldMap map_;
};

TEST_F(WorldMapTest, PageConditionsPickTheFirstPassingPage) {
  cWorldEvent event;
  event.m_vPage.resize(2);
  cWorldEventStage& first = event.m_vPage.At(0);
  first.m_nCondVal = 1;
  first.m_nCondValue = 5;
  struct Row {
    int code, value;
    bool first;
  };
  // The limit is 5. Code 0 passes at 5 but not 4, code 2 likewise, code 3 at 5 but not 6, code 4
  // at 6 but not 5, and codes 1 and 5 at 4 but not 5. Codes 6 and -1 fail even on an equal value,
  // so the second page, which has no condition, is picked.
  const Row rows[] = {{0, 5, true},  {0, 4, false}, {1, 4, true},  {1, 5, false}, {2, 5, true},
                      {2, 4, false}, {3, 5, true},  {3, 6, false}, {4, 6, true},  {4, 5, false},
                      {5, 4, true},  {5, 5, false}, {6, 5, false}, {-1, 5, false}};
  for (const Row& r : rows) {
    first.m_nCondCompare = r.code;
    g_SaveData.m_vCommonVal.At(1) = r.value;
    EXPECT_EQ(cSceneWorldMap::FindPoint(&event), r.first ? &event.m_vPage.At(0) : &event.m_vPage.At(1))
        << "code " << r.code << " value " << r.value;
  }
  // A world condition and the minimum total score hide pages too.
  first.m_nCondVal = 0;
  first.m_nAfterWorld = 3;
  EXPECT_EQ(cSceneWorldMap::FindPoint(&event), &event.m_vPage.At(1));
  g_SaveData.m_vStageClear.At(3) = 1;
  EXPECT_EQ(cSceneWorldMap::FindPoint(&event), &event.m_vPage.At(0));
  event.m_vPage.At(0).m_nTotalScore = 100;
  event.m_vPage.At(1).m_nTotalScore = 100;
  // With both pages asking for 100 points there is no page left to fall back on, so the result is
  // null.
  EXPECT_EQ(cSceneWorldMap::FindPoint(&event), nullptr);
  EXPECT_EQ(cSceneWorldMap::FindPoint(nullptr), nullptr);
}

TEST_F(WorldMapTest, WallsRoadsAndInvisibleEventsDecideTheStep) {
  Page(1, 2, 2);  // a wall on a passable chip
  SetChip(3, 2, kImpassable);
  Page(3, 2, 1);  // a road on an impassable chip
  SetChip(2, 3, kImpassable);
  Page(2, 3, 1).m_nTotalScore = 1;  // invisible: the chip decides
  Enter();
  Press(map_, 0, DIR_LEFT);
  EXPECT_EQ(Cursor().nCol, 2);
  EXPECT_EQ(map_.m_nFacing, 2);  // the facing changes even when blocked
  Press(map_, 0, DIR_DOWN);
  EXPECT_EQ(Cursor().nRow, 2);
  Press(map_, 0, DIR_RIGHT);
  EXPECT_EQ(Cursor().nCol, 3);
  EXPECT_EQ(g_SaveData.m_nMapFacing, 3);
  // The view starts 9 columns left of the figure and may go negative, here 3 - 9 = -6. The figure
  // therefore keeps its screen place: 9 * 32 = 288 and 7 * 32 = 224.
  EXPECT_EQ(map_.m_nViewX, 3 - 9);
  EXPECT_EQ(Cursor().nX, 288);
  EXPECT_EQ(Cursor().nY, 224);
  // The map edge stops the figure.
  for (int i = 0; i < 5; ++i) Press(map_, 0, DIR_UP);
  // Two presses lead from row 2 to row 0; the other three change nothing.
  EXPECT_EQ(Cursor().nRow, 0);
}

TEST_F(WorldMapTest, AnUnclearedPointOpensTheConfirmAndCancelReturnsToThePreviousCell) {
  Page(3, 2, 0, 4);
  Enter();
  Press(map_, 0, DIR_RIGHT);
  EXPECT_EQ(map_.m_nState, 2);
  EXPECT_EQ(g_SaveData.m_nMapX, 3);
  RunFrame(map_);  // loads the stage; the cursor opens on "やっぱりやめる"
  EXPECT_EQ(env_.loads, std::vector<std::string>{"data\\stg4\\w.stg4"});
  EXPECT_EQ(Cursor().nRow, 1);
  Press(map_, 1);
  EXPECT_EQ(map_.m_nState, 1);
  EXPECT_EQ(Cursor().nCol, 2);
  EXPECT_EQ(g_SaveData.m_nMapX, 2);
  // Cancelling must also take the confirm's cursor off the stack, or the next key would move the
  // menu instead of the figure.
  EXPECT_EQ(g_MenuCursor.Depth(), 1);
  // Again, and this time the stage is played.
  Press(map_, 0, DIR_RIGHT);
  RunFrame(map_);
  // Up moves from the cancel row 1 to row 0, which plays the stage.
  Press(map_, 0, DIR_UP);
  Press(map_, 1);
  EXPECT_EQ(map_.m_nState, 3);
  EXPECT_EQ(g_GameValues.nNextScene, SCENE_PLAY);
  EXPECT_EQ(g_SaveData.m_nStageNumber, 4);
  EXPECT_EQ(g_SaveData.m_nMapEvent, 1);
}

TEST_F(WorldMapTest, AFailedLoadKeepsTheConfirmAndPlayDoesNothing) {
  Page(3, 2, 0, 4);
  env_.loadAnswer = false;
  Enter();
  Press(map_, 0, DIR_RIGHT);
  RunFrame(map_);
  ASSERT_EQ(env_.errors.size(), 1u);
  EXPECT_NE(env_.errors[0].find("data\\stg4\\w.stg4"), std::string::npos);
  Press(map_, 0, DIR_UP);
  Press(map_, 1);  // "ステージに挑む" with no stage: back to the map
  EXPECT_EQ(map_.m_nState, 1);
  EXPECT_NE(g_GameValues.nNextScene, SCENE_PLAY);
}

TEST_F(WorldMapTest, ClearedAndPassablePoints) {
  Page(3, 2, 0, 4, 1);  // passable, not cleared: crossed without a menu
  Page(2, 1, 0, 5);     // cleared, not replayable: decide is ignored
  g_SaveData.m_vStageClear.At(5) = 1;
  Enter();
  Press(map_, 0, DIR_RIGHT);
  EXPECT_EQ(map_.m_nState, 1);
  Press(map_, 0, DIR_RIGHT);
  EXPECT_EQ(Cursor().nCol, 4);
  Press(map_, 0, DIR_LEFT);
  Press(map_, 0, DIR_LEFT);
  Press(map_, 0, DIR_UP);
  EXPECT_EQ(Cursor().nRow, 1);
  Press(map_, 1);
  EXPECT_EQ(map_.m_nState, 1);
  // The page is changed while the figure stands on it, and the very next decide follows the new
  // setting.
  g_WorldMap.FindEvent(2, 1)->m_vPage.At(0).m_bReplayable = 1;
  Press(map_, 1);
  EXPECT_EQ(map_.m_nState, 2);
}

TEST_F(WorldMapTest, ANewGameOnAnUnclearedPointStartsItAfterTheFade) {
  Page(2, 2, 0, 1);
  g_SystemData.m_vLives.At(0) = 3;
  g_SystemData.m_bShareLives = 0;
  // RunFrame is used instead of Enter because the scene goes straight to state 3, which Enter's
  // check for state 1 would reject.
  RunFrame(map_);
  EXPECT_EQ(env_.loads.size(), 1u);
  EXPECT_EQ(map_.m_nState, 3);
  EXPECT_EQ(g_GameValues.nNextScene, SCENE_PLAY);
  EXPECT_EQ(g_SaveData.m_nEntryLives, 3);
  // The first frame only requests the play scene; this one carries out the switch.
  RunFrame(map_);
  EXPECT_EQ(g_GameValues.nScene, SCENE_PLAY);
  EXPECT_EQ(g_GameValues.nPrevScene, SCENE_WORLDMAP);
}

TEST_F(WorldMapTest, BackAfterAFailureReturnsToTheReturnCellAndCancelOpensTheSaveMenu) {
  Page(2, 2, 0, 1);
  g_SaveData.m_bBackAfterFailure = 1;
  g_SaveData.m_nMapReturnX = 1;
  g_SaveData.m_nMapReturnY = 2;
  g_GameValues.nPrevScene = SCENE_PLAY;
  Enter();
  // The figure is moved to the return cell (1, 2) before the point under (2, 2) could start, so no
  // stage is loaded.
  EXPECT_TRUE(env_.loads.empty());
  EXPECT_EQ(g_SaveData.m_bBackAfterFailure, 0);
  EXPECT_EQ(Cursor().nCol, 1);
  Press(map_, 2);
  EXPECT_EQ(env_.sounds.back(), 4);
  EXPECT_EQ(map_.m_nState, 3);
  EXPECT_EQ(g_GameValues.nNextScene, SCENE_SAVEMENU);
  EXPECT_EQ(g_SaveData.m_nMapX, 1);
}

TEST_F(WorldMapTest, AFailedAutoSaveAfterAStageIsTold) {
  std::filesystem::create_directories("user_data/story");
  // The slot list needs its full size first, since the save and the checks below use slot 1.
  g_vSaveSlot.assign(SAVE_SLOT_COUNT, cSaveSlotInfo());
  g_SaveData.m_bAutoSave = 1;
  g_SaveData.m_nSaveSlot = 1;
  g_GameValues.nPrevScene = SCENE_PLAY;
  {
    // The disk is full only inside this block, which covers the entering frame where the auto-save
    // runs. Enter still expects the walk state: a failed save does not hold the player up.
    FullDisk full;
    Enter();
  }
  ASSERT_EQ(env_.errors.size(), 1u);
  EXPECT_EQ(env_.errors[0], "セーブに失敗しました！\nディスクの空き容量が足りません。");
  EXPECT_EQ(env_.sounds.back(), 3);
  EXPECT_EQ(g_vSaveSlot.At(1).m_bUsed, 0);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 1);  // the player's choice stays
  // With room on the disk the next return saves again, and says nothing.
  env_.errors.clear();
  // Saving belongs to a scene's entry, so a new scene object stands for the next return;
  // nPrevScene is still SCENE_PLAY.
  cSceneWorldMap again;
  RunFrame(again);
  EXPECT_TRUE(env_.errors.empty());
  EXPECT_EQ(g_vSaveSlot.At(1).m_bUsed, 1);
}

TEST_F(WorldMapTest, TheEnteredPointsGameClearSettingReachesThePlayScene) {
  Page(2, 2, 0, 1).m_nGameClear = 2;
  RunFrame(map_);  // enters the point at once
  ASSERT_EQ(g_GameValues.nNextScene, SCENE_PLAY);
  cProgramServices bridge;
  EXPECT_EQ(bridge.MapPointGameClear(), 2);
  // Without an entered map point the page's setting no longer counts and the answer drops from 2
  // to 0.
  g_SaveData.m_nMapEvent = 0;
  EXPECT_EQ(bridge.MapPointGameClear(), 0);
}

}  // namespace
