// A world map as the editor's world map window saved it (the committed file its test
// compares with what the window writes) walked in the game's world map with a scripted
// log of keys: the painted road carries the figure from the start cell to the world
// placed at its end; the unpainted chips around it stop it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "game/app/scene_env.h"
#include "game/app/sceneworldmap.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "support/temp_folder.h"

namespace world_map_walk_test {

class EditedWorldMapWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMap_ = g_WorldMap;
    const char* tests = std::getenv("QM_TEST_SOURCE_DIR");
    ASSERT_NE(tests, nullptr) << "run through ctest (QM_TEST_SOURCE_DIR names the tests' folder)";
    const std::string file = std::string(tests) + "/editor/app/fixtures/edited_world_map.dat";
    ASSERT_EQ(g_WorldMap.Load(file.c_str()), 1) << file;
    g_SaveData.ResetProgress();
    g_SaveData.m_nMapX = g_WorldMap.m_nStartX;
    g_SaveData.m_nMapY = g_WorldMap.m_nStartY;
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
  }
  TempFolder folder_;
  cWorldMap savedMap_;
  cRecordingSceneEnv env_;
  cSceneWorldMap map_;
};

TEST_F(EditedWorldMapWalk, TheRoadLeadsFromTheStartToTheWorld) {
  RunFrame(map_);
  ASSERT_EQ(map_.m_nState, 1);
  // The figure's cell (the cursor stack grows when a question opens: read it each time).
  auto at = [] { return std::make_pair(g_MenuCursor.m_lpCur->nCol, g_MenuCursor.m_lpCur->nRow); };
  ASSERT_EQ(at(), std::make_pair(9, 7));
  // The key log: one press a step, and where the figure stands after it.
  struct sStep {
    WORD dir;
    int col, row;
  };
  const sStep log[] = {{DIR_UP, 9, 7},     {DIR_LEFT, 9, 7}, {DIR_DOWN, 9, 7},   {DIR_RIGHT, 10, 7},
                       {DIR_RIGHT, 11, 7}, {DIR_UP, 11, 7},  {DIR_RIGHT, 12, 7}, {DIR_RIGHT, 13, 7}};
  for (const sStep& step : log) {
    Press(map_, 0, step.dir);
    EXPECT_EQ(at(), std::make_pair(step.col, step.row)) << "dir " << step.dir;
    EXPECT_EQ(map_.m_nState, 1);
  }
  // The last step reaches the world placed at the road's end: its question opens.
  Press(map_, 0, DIR_RIGHT);
  EXPECT_EQ(map_.m_nState, 2);
  EXPECT_EQ(g_SaveData.m_nMapX, 14);
}

}  // namespace world_map_walk_test
