// What the program tells the play scene: the game-clear setting of the entered world-map
// point, taken from the page whose world number is being played.
#include <gtest/gtest.h>

#include "data/global/globals.h"
#include "game/app/programhooks.h"
#include "game/state/globals.h"

namespace {

TEST(PlayBridge, TheGameClearSettingComesFromThePageOfTheWorldBeingPlayed) {
  const cWorldMap savedMap = g_WorldMap;
  const int32_t savedEvent = g_SaveData.m_nMapEvent, savedNumber = g_SaveData.m_nStageNumber;
  cWorldEvent event;
  event.m_vPage.Reset(2);
  event.m_vPage[0].m_nWorldNumber = 3;
  event.m_vPage[0].m_nGameClear = 1;
  event.m_vPage[1].m_nWorldNumber = 4;
  event.m_vPage[1].m_nGameClear = 2;
  g_WorldMap.m_vEvent.Reset(2);
  g_WorldMap.m_vEvent[1] = event;
  cProgramPlayBridge bridge;
  struct Case {
    int event, world, want;
  };
  for (const Case& c : {Case{1, 3, 1}, Case{1, 4, 2}, Case{1, 5, 0}, Case{0, 3, 0}, Case{7, 3, 0}, Case{-1, 3, 0}}) {
    g_SaveData.m_nMapEvent = c.event;
    g_SaveData.m_nStageNumber = c.world;
    EXPECT_EQ(bridge.MapPointGameClear(), c.want) << c.event << "/" << c.world;
  }
  g_WorldMap = savedMap;
  g_SaveData.m_nMapEvent = savedEvent;
  g_SaveData.m_nStageNumber = savedNumber;
}

}  // namespace
