/*
 * Exercises how a save carries player status between stages: a store call copies a chara and loose
 * values into a numbered stock, and apply calls hand them back to a chara, a stage, the save's
 * lives and an HP/SP pair. Global switches choose what is stored, while flags in the save mark
 * what may come back, and death can clear those flags. The last test covers a separate snapshot,
 * which must be stored before the values change and is then restored by play kind.
 */
#include <gtest/gtest.h>

#include "game/state/gamemode.h"
#include "game/state/savedata.h"
#include "game_test_util.h"

namespace {

class CarryOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the store switches on and the death switches off, a test changes only the entries it is
    // about.
    g_SystemData.m_vStock.assign(25, 1);
    g_SystemData.m_vStockReset.assign(25, 0);
  }
  // The restore test overwrites these globals in its loop, so they are put back for whatever test
  // runs next.
  void TearDown() override {
    g_nPlayKind = PLAYKIND_STORY;
    g_bTestMode = 0;
  }
  cEdChara Hero() {
    cEdChara c;
    c.m_sGraphic = 7;
    c.m_cGraphicSrc = 2;
    c.m_sGraphicShift = 3;
    c.m_nHP = 50;
    c.m_cView = 1;
    c.m_cViewRange = 4;
    c.m_vFlow.resize(3);
    return c;
  }
  GameFolder m_Folder;
  ProjectStateGuard m_Guard;
  cSaveData m_Save;
  cStage m_Stage;
};

TEST_F(CarryOverTest, NothingIsAppliedBeforeAStockWasStored) {
  cEdChara c;
  // Raised item flags alone are not enough: without a completed store the graphic keeps its
  // default.
  m_Save.m_vCarryOver.SetAll(1);
  m_Save.ApplyCarryOver(0, c, m_Stage);
  EXPECT_EQ(c.m_sGraphic, cEdChara().m_sGraphic);
}

TEST_F(CarryOverTest, StoredItemsComeBackAndTheArgumentsFillTheirItems) {
  m_Save.StoreCarryOver(0, Hero(), 30, 12, 5, 1, 1, 900, 3, 6);
  EXPECT_EQ(m_Save.m_bStockValid, 1);
  for (int f : m_Save.m_vCarryOver) EXPECT_EQ(f, 1);

  cEdChara c;
  m_Save.m_nLives = 1;
  m_Stage.m_nTimeLimit = 100;
  m_Stage.m_nBgm = 0;
  m_Save.ApplyCarryOver(0, c, m_Stage);
  EXPECT_EQ(c.m_sGraphic, 7);
  EXPECT_EQ(c.m_cGraphicSrc, 2);
  EXPECT_EQ(c.m_sGraphicShift, 3);
  EXPECT_EQ(c.m_nHP, 50);  // the maximum HP item
  EXPECT_EQ(c.m_cViewRange, 4);
  EXPECT_EQ(c.m_vFlow.Size(), 3);
  EXPECT_EQ(c.m_sInitEffect, 5);
  EXPECT_EQ(m_Stage.m_nTimeLimit, 900);
  EXPECT_EQ(m_Stage.m_nBgm, 6);
  EXPECT_EQ(m_Save.m_nLives, 3);

  int32_t hp = 1, sp = 1;
  m_Save.ApplyCarryOverHPSP(0, &hp, &sp);
  EXPECT_EQ(hp, 30);
  EXPECT_EQ(sp, 12);
}

TEST_F(CarryOverTest, TheSwitchDecidesTheHPButNotTheOtherItemsOnceStored) {
  m_Save.StoreCarryOver(0, Hero(), 30, 12, 0, 0, 0, 0, 3, 0);
  // Switched off only after storing. HP stays 1 instead of becoming 30, yet the graphic still
  // returns as 7, because its flag was set at storing time.
  g_SystemData.m_vStock[STOCK_HP] = 0;
  g_SystemData.m_vStock[STOCK_GRAPHIC] = 0;
  int32_t hp = 1, sp = 1;
  m_Save.ApplyCarryOverHPSP(0, &hp, &sp);
  EXPECT_EQ(hp, 1);
  EXPECT_EQ(sp, 12);
  cEdChara c;
  m_Save.ApplyCarryOver(0, c, m_Stage);
  EXPECT_EQ(c.m_sGraphic, 7);

  // A switch that is off at storing time keeps the old value and flag.
  cEdChara other = Hero();
  other.m_sGraphic = 9;
  m_Save.StoreCarryOver(0, other, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(m_Save.m_vStock[0].m_Chara.m_sGraphic, 7);
}

TEST_F(CarryOverTest, AStoredGraphicOfZeroComesBackAsOne) {
  cEdChara h = Hero();
  h.m_sGraphic = 0;
  m_Save.StoreCarryOver(0, h, 0, 0, 0, 0, 0, 0, 0, 0);
  cEdChara c;
  m_Save.ApplyCarryOver(0, c, m_Stage);
  EXPECT_EQ(c.m_sGraphic, 1);
}

TEST_F(CarryOverTest, DeathResetsTheItemsWithTheirSwitchOn) {
  m_Save.StoreCarryOver(0, Hero(), 0, 0, 0, 0, 0, 0, 3, 0);
  g_SystemData.m_vStockReset[STOCK_LIVES] = 1;
  m_Save.ResetCarryOverOnDeath();
  EXPECT_EQ(m_Save.m_vCarryOver[STOCK_LIVES], 0);
  EXPECT_EQ(m_Save.m_vCarryOver[STOCK_GRAPHIC], 1);
  cEdChara c;
  // The cleared flag leaves the current 8 in place; the stored 3 is not applied.
  m_Save.m_nLives = 8;
  m_Save.ApplyCarryOver(0, c, m_Stage);
  EXPECT_EQ(m_Save.m_nLives, 8);
}

// Rows set the unrelated switches against the expected result: free play with story and test on
// but free off keeps 2. With test mode on, the story and free switches do not bring the variable
// back either.
TEST_F(CarryOverTest, RestoringTheStageStartFollowsThePlayKindSwitch) {
  const struct {
    int kind, testMode;
    BOOL story, free, test;
    bool varsRestored;
  } cases[] = {
      {PLAYKIND_FREE, 0, 1, 0, 1, false},  {PLAYKIND_FREE, 0, 0, 1, 0, true}, {PLAYKIND_STORY, 0, 1, 0, 0, true},
      {PLAYKIND_STORY, 1, 1, 1, 0, false}, {PLAYKIND_TEST, 0, 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    g_nPlayKind = c.kind;
    g_bTestMode = c.testMode;
    g_SystemData.m_bStoryResetVars = c.story;
    g_SystemData.m_bFreeResetVars = c.free;
    g_SystemData.m_bTestResetVars = c.test;
    m_Save.m_vCommonVal[0] = 1;
    m_Save.m_nLives = 4;
    m_Save.m_nScore = 10;
    m_Save.StoreStartStatus();
    m_Save.m_vCommonVal[0] = 2;
    m_Save.m_nLives = 3;
    m_Save.m_nScore = 99;
    EXPECT_EQ(m_Save.RestoreStartStatus(0), 10);
    EXPECT_EQ(m_Save.m_vCommonVal[0], c.varsRestored ? 1 : 2) << c.kind << c.testMode;
    // An argument of 0 leaves the lives at 3 although the snapshot holds 4; the call after the
    // loop passes 1 and gets 4 from that same snapshot.
    EXPECT_EQ(m_Save.m_nLives, 3);
  }
  m_Save.m_nLives = 1;
  EXPECT_EQ(m_Save.RestoreStartStatus(1), 10);
  EXPECT_EQ(m_Save.m_nLives, 4);
  EXPECT_EQ(m_Save.m_vCommonVal[0], 1);
}

}  // namespace
