// The score of a story game played headless through the world map: a shot kill counts
// in the stage where it happens, the clear carries it into the results and the stage's
// best score, the map sums the bests, and a kill on the first entry into the next stage
// counts again.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <map>
#include <memory>
#include <string>

#include "data/global/globals.h"
#include "game/app/scene_env.h"
#include "game/app/sceneworldmap.h"
#include "game/engine/drawplay.h"
#include "game/engine/sceneplay.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/stageload.h"
#include "support/temp_folder.h"
#include "testbed/play/play_fixture.h"

namespace {

constexpr int kEnemyScore = 100;

// A stage of one screen: the player on a floor fires a shot to the right every 1/10 s;
// an enemy worth kEnemyScore that one shot defeats stands a few cells away.
cStage ShootingStage() {
  StageBuilder sb(20, 15, 2);
  sb.Floor(13, 0, 19);
  cEdChara& hero = sb.Player(2, 12);
  hero.m_nHP = 3;
  cEdCommand fire;
  fire.SetDefault();
  fire.m_cKind = cmdShot;
  fire.m_nTime = 1;
  fire.m_vValue.assign(static_cast<size_t>(fire.GetValueCount()), 0);
  auto shot = boost::make_shared<cEdShot>();
  shot->SetDefault();
  shot->m_cCount = 1;
  shot->m_cDirection = 3;  // right
  shot->m_cGiant = 1;
  shot->m_nSpeed = 50;
  shot->m_bMirrorTurn = shot->m_bMirrorX = shot->m_bMirrorY = 0;
  shot->m_bUserFaction = 1;
  shot->m_nPower = 1;
  fire.m_spShot = shot;
  cEdFlow flow;
  flow.SetDefault();
  flow.m_cTrigger = 0;  // always
  flow.m_vCommand.assign(1, fire);
  hero.m_vFlow.assign(1, flow);
  cEdChara& enemy = sb.Chara(8, 12);
  enemy.m_nHP = 1;
  enemy.m_nScore = kEnemyScore;
  cStage& st = sb.Stage();
  st.m_bShowStageX = st.m_bShowReady = st.m_bShowClear = 0;
  st.m_bNoWaitAfterClear = 1;
  return st;
}

// The world map's loads: the stage of the path becomes the running one, as the file would.
class cStoryEnv : public cRecordingSceneEnv {
 public:
  std::map<std::string, cStage> stages;
  bool LoadStageFile(const char* path) override {
    loads.emplace_back(path);
    auto it = stages.find(path);
    if (it == stages.end()) return false;
    g_LoadedStage = it->second;
    g_PlayStage = it->second;
    g_StageLoad.m_strPath = path;
    return true;
  }
};

class StoryScoreTest : public ::testing::Test {
 protected:
  static constexpr const char* kFirst = "data\\stg4\\One.stg4";
  static constexpr const char* kSecond = "data\\stg4\\Two.stg4";

  void SetUp() override {
    savedMap_ = g_WorldMap;
    g_WorldMap.SetDefault();
    ASSERT_TRUE(g_WorldMap.SetSize(20, 15));
    for (auto& cell : g_WorldMap.m_vCell) cell = 5;  // passable
    Point(2, 2, 1, kFirst);
    Point(4, 2, 2, kSecond);
    env_.stages[kFirst] = ShootingStage();
    env_.stages[kSecond] = ShootingStage();
    g_GameValues = sGameValues();
    g_GameValues.nGameMode = GAMEMODE_STORY_NEW;
    g_GameValues.nScene = SCENE_WORLDMAP;
    g_GameValues.nPrevScene = SCENE_TITLE;
    g_nPlayKind = PLAYKIND_STORY;
    g_bTestMode = 0;
    g_SceneMgr.m_bRanking = 0;
    g_SystemData.m_bReplayKeys = 0;
    g_SaveData.ResetProgress();
    g_SaveData.m_nMapX = 2;
    g_SaveData.m_nMapY = 2;
    if (g_vInput.empty()) g_vInput.resize(1);
    g_vInput[0] = cInputState();
    SetGameServices(&env_);
    SetDeviceHost(&bridge_);
  }
  void TearDown() override {
    SetGameServices(nullptr);
    SetDeviceHost(nullptr);
    g_WorldMap = savedMap_;
    g_nPlayKind = PLAYKIND_FREE;
  }
  void Point(int x, int y, int world, const char* stage) {
    cWorldEvent event;
    event.m_vPage.resize(1);
    cWorldEventStage& page = event.m_vPage.At(0);
    page.m_nType = 0;
    page.m_nWorldNumber = world;
    page.m_strStartStage = stage;
    g_WorldMap.SetEventAt(event, x, y);
  }
  // The map from its entry until it hands over to the play scene (an uncleared point
  // under the cursor is entered at once).
  void EnterFromMap() {
    cSceneWorldMap map;
    for (int i = 0; i < 10 && g_GameValues.nScene == SCENE_WORLDMAP; ++i) RunFrame(map);
    ASSERT_EQ(g_GameValues.nScene, SCENE_PLAY);
  }
  // The play scene from its entry until its player is in control.
  void StartPlay() {
    play_ = std::make_unique<cScenePlay>();
    for (int i = 0; i < 50 && play_->m_nState != 2; ++i) play_->Run();
    ASSERT_EQ(play_->m_nState, 2);
  }
  // Plays until the enemy has been shot down (dead, or gone with its death); false when
  // it never was.
  bool ShootTheEnemy() {
    for (int i = 0; i < 300; ++i) {
      play_->Run();
      if (g_lPlayChara.empty() || g_lPlayChara.front().m_bDead) return true;
    }
    return false;
  }
  // The stage is cleared (as the stage-clear command asks), with the map's cursor set on
  // (x, y); plays until the scene has handed over.
  void Clear(int mapX, int mapY) {
    play_->m_nStageResult = 1;
    g_SaveData.m_nMapX = mapX;
    g_SaveData.m_nMapY = mapY;
    for (int i = 0; i < 10 && play_->m_nState != 4; ++i) play_->Run();
    ASSERT_EQ(play_->m_nState, 4);
    resultScore_ = g_SaveData.m_nScore;  // the results' "スコア" (the world score)
    for (int i = 0; i < 200 && g_GameValues.nScene == SCENE_PLAY; ++i) play_->Run();
    ASSERT_EQ(g_GameValues.nScene, SCENE_WORLDMAP);
    play_.reset();
  }

  TempFolder folder_;
  cWorldMap savedMap_;
  ProjectGuard system_;
  cStoryEnv env_;
  RecordingBridge bridge_;
  std::unique_ptr<cScenePlay> play_;
  int resultScore_ = -1;
};

TEST_F(StoryScoreTest, AShotKillCountsInEveryStageAndTheClearKeepsIt) {
  EnterFromMap();
  StartPlay();
  EXPECT_EQ(StatusBarNumber(STATUS_SCORE), 0);
  ASSERT_TRUE(ShootTheEnemy()) << "the player's shot never defeated the enemy";
  EXPECT_EQ(StatusBarNumber(STATUS_SCORE), kEnemyScore) << "the kill did not count";
  EXPECT_EQ(StatusBarNumber(STATUS_WORLDSCORE), 0) << "nothing was cleared yet";

  ASSERT_NO_FATAL_FAILURE(Clear(4, 2));
  EXPECT_EQ(resultScore_, kEnemyScore) << "the results show another score than the play did";
  EXPECT_EQ(g_SaveData.GetStageScore("data\\stg4\\One."), kEnemyScore) << "the stage's best score";

  // Back on the map the total is the sum of the best scores; the second point is entered.
  ASSERT_NO_FATAL_FAILURE(EnterFromMap());
  EXPECT_EQ(g_SaveData.m_nTotalScore, kEnemyScore);
  ASSERT_EQ(env_.loads.back(), kSecond);
  StartPlay();
  EXPECT_EQ(StatusBarNumber(STATUS_SCORE), 0);
  EXPECT_EQ(StatusBarNumber(STATUS_WORLDSCORE), 0) << "a stage entered from the map starts its own score";
  ASSERT_TRUE(ShootTheEnemy()) << "the player's shot never defeated the enemy";
  EXPECT_EQ(StatusBarNumber(STATUS_SCORE), kEnemyScore) << "the kill on the first entry did not count";
  EXPECT_EQ(g_SaveData.m_nTotalScore, kEnemyScore) << "a kill changes the sum of the best scores";

  ASSERT_NO_FATAL_FAILURE(Clear(4, 2));
  EXPECT_EQ(resultScore_, kEnemyScore);
  EXPECT_EQ(g_SaveData.GetStageScore("data\\stg4\\Two."), kEnemyScore);
  cSceneWorldMap map;
  RunFrame(map);
  EXPECT_EQ(g_SaveData.m_nTotalScore, 2 * kEnemyScore);
}

}  // namespace
