/*
 * Checks the values the game's global objects have with no set-up call in the test. It only reads
 * them, so another test in the same process that changes one of these globals has to put it back.
 */
#include "game/state/globals.h"

#include <gtest/gtest.h>

namespace {

// The globals are usable before start-up reads anything: each holds its reset state.
TEST(GameGlobals, InitialStates) {
  for (const cSaveData* s : {&g_SaveData, &g_StartState, &g_PrevStartState}) {
    EXPECT_EQ(s->m_nSaveSlot, -1);
    EXPECT_EQ(s->m_vStageClear.Size(), 1000);
    EXPECT_STREQ(s->m_strPlayerName.c_str(), "aaa");
  }
  // An ASSERT because the loop below indexes five tables and must not run on a shorter list.
  ASSERT_EQ(g_Ranking.m_vTable.Size(), 5);
  const int orders[] = {1, 1, 0, 1, 1};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(g_Ranking.m_vTable[static_cast<size_t>(k)].m_nOrder, orders[k]);
    EXPECT_EQ(g_Ranking.m_vTable[static_cast<size_t>(k)].m_vEntry.Size(), 20);
  }
  EXPECT_TRUE(g_KeyLog.m_vDir.empty());
  EXPECT_TRUE(g_PrevKeyLog.m_vButtonRun.empty());

  ASSERT_EQ(g_vInput.Size(), 1);
  const cInputState& in = g_vInput[0];
  EXPECT_EQ(in.m_vDirList.Size(), 10);
  EXPECT_EQ(in.m_vButtonList.Size(), 9);
  EXPECT_EQ(in.m_vButtonList[8].Size(), 32);
  EXPECT_EQ(in.m_nJoyRetry, 0);
  EXPECT_EQ(in.m_nHistoryPos[1], 0);

  ASSERT_EQ(g_vSaveSlot.Size(), 99);
  for (const cSaveSlotInfo& e : g_vSaveSlot) EXPECT_EQ(e.m_bUsed, 0);
  EXPECT_EQ(g_MenuCursor.Depth(), 1);
  EXPECT_EQ(g_MenuCursor.m_lpCur->nRow, 0);
  for (const cThread* t : {&thGame, &thPause, &thRankingView, &thStageLoad}) EXPECT_EQ(t->m_hThread, nullptr);

  EXPECT_EQ(g_PlayerOption.m_nVolume, 7);
  EXPECT_STREQ(g_DefaultSurfaceInfo[47].szFileName, "bmp\\Title.bmp");
  EXPECT_EQ(g_DefaultFontInfo[1].nHeight, 16);
  EXPECT_EQ(g_DigitSurfaceInfo[2].bColorKey, 1);
  EXPECT_EQ(g_DefaultSD[5].lpMirrorSD, nullptr);
  EXPECT_TRUE(AnimeTimeTable.empty());
  EXPECT_TRUE(CharaEffectRevTable.empty());
  // g_LoadedStage is the same object as g_Stage, so a change through one name shows through the
  // other; g_PlayStage is a separate object.
  EXPECT_EQ(&g_LoadedStage, &g_Stage);
  EXPECT_NE(&g_PlayStage, &g_Stage);
}

}  // namespace
