// Jumps of the jump command, and a stage played headless under flows: a character that
// patrols between two walls and jumps at a key sequence of player 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "flow_fixture.h"
#include "game/engine/sceneplay.h"
#include "game/flow/dispatch.h"
#include "game/state/globals.h"

namespace {

void HoldZ(bool held) {
  cInputState& in = g_vInput[0];
  in.ResetKeyLists();
  for (int i = 0; i < 3; ++i) {
    in.m_wDir = 0;
    in.m_wButton = held ? Z : 0;
    in.UpdateKeyLists();
  }
}

cEdCommand JumpCommand(int type, int maxH = 7) {
  cEdCommand c = MakeCommand(cmdJump, 1, true);
  c.m_vValue = {type, 100, maxH, 0, 4};
  return c;
}

class FlowJumpTest : public FlowTest {
 protected:
  static void Standing(cCharaBase& f) {
    f.m_bInAir = f.m_nAirSteps = f.m_bHitCeiling = f.m_bImpact = f.m_bJumped = f.m_bJumping = 0;
    f.m_bRiding = 0;
    f.m_dVY = 0;
  }
  // The hero with one flow holding this jump command (key Z when keyed); its running command.
  cRunningCommand& HeroJump(const cEdCommand& cmd, bool keyed) {
    cHero& h = Hero();
    cEdFlow f = MakeFlow(0, {cmd});
    if (keyed) f.m_vKeyCond = {MakeKey({{kKeyZ, 1}})};
    GiveFlows(h, {f});
    Standing(h);
    h.m_nJumpHold = 0;
    h.m_bJumpReady = 1;
    h.m_bJumpDone = 0;
    Scene().m_FlowContext = {&h, &h.m_vFlows[0], nullptr};
    cRunningCommand& rc = h.m_vFlows[0].m_vCommands[0];
    rc.Reset();
    return rc;
  }
};

TEST_F(FlowJumpTest, StageCharaJumpsOnlyFromTheGround) {
  StartPlain(20, 15, 2);
  cChara& c = AddChara(5, 5);
  GiveFlows(c, {MakeFlow(19, {JumpCommand(0, 4)})});
  cRunningCommand& rc = c.m_vFlows[0].m_vCommands[0];
  EXPECT_DOUBLE_EQ(rc.m_dSpeed, c.CalcJumpSpeedCells(4));
  EXPECT_EQ(rc.m_nDuration, c.CalcJumpTime(4) * 2 * 6);
  Standing(c);
  c.m_bInAir = 1;
  c.Jump(rc);
  EXPECT_EQ(c.m_dVY, 0);
  Standing(c);
  c.m_bRiding = 1;
  c.Jump(rc);
  EXPECT_DOUBLE_EQ(c.m_dVY, rc.m_dSpeed);
  EXPECT_EQ(c.m_bJumping + c.m_bJumped, 2);
  EXPECT_EQ(c.m_bRiding, 0);
}

TEST_F(FlowJumpTest, ReleasingTheKeyEarlyCutsTheRiseToThreeTenths) {
  StartPlain(20, 15, 1);
  cHero& h = Hero();
  cRunningCommand& rc = HeroJump(JumpCommand(1), true);
  HoldZ(true);
  h.Jump(rc);
  ASSERT_DOUBLE_EQ(h.m_dVY, rc.m_dSpeed);
  EXPECT_EQ(h.m_bJumpDone, 1);
  // Next step, in the air and rising, with the key released.
  h.m_bJumpDone = 0;
  h.m_bInAir = 1;
  h.m_dVY = -3;
  HoldZ(false);
  h.Jump(rc);
  EXPECT_DOUBLE_EQ(h.m_dVY, -3 * 0.3);
  EXPECT_EQ(h.m_bJumped, 1);
  EXPECT_EQ(h.m_nJumpHold, 0);

  // Held all the way, the rise is never cut.
  cRunningCommand& full = HeroJump(JumpCommand(1), true);
  HoldZ(true);
  for (int i = 0; i < full.m_nDuration + 2; ++i) {
    h.m_bJumpDone = 0;
    h.Jump(full);
    h.m_bInAir = 1;
    if (i == 0) {
      EXPECT_DOUBLE_EQ(h.m_dVY, full.m_dSpeed);
    }
  }
  EXPECT_DOUBLE_EQ(h.m_dVY, full.m_dSpeed);
  EXPECT_EQ(h.m_bJumped, 1);
  EXPECT_EQ(h.m_bJumpReady, 0);
}

TEST_F(FlowJumpTest, AKeyedJumpEndsOnLandingAndItsNextRunJumpsAgain) {
  StartPlain(20, 15, 1);
  cHero& h = Hero();
  cRunningCommand& rc = HeroJump(JumpCommand(1), true);
  HoldZ(true);
  h.Jump(rc);
  ASSERT_DOUBLE_EQ(h.m_dVY, rc.m_dSpeed);
  // The key released in the air, then landed on the floor: the run ends.
  h.m_bJumpDone = 0;
  h.m_bInAir = 1;
  HoldZ(false);
  h.Jump(rc);
  Standing(h);
  h.m_lpFootBlock = &Scene().Cell(Scene().CellIndex(12, 24));
  ASSERT_TRUE(h.IsOnSolidBlock());
  h.m_bJumpDone = 0;
  HoldZ(false);
  h.Jump(rc);
  EXPECT_EQ(rc.m_nRemaining, 0);
  // The flow starts again on the next press: a new run of the same command jumps.
  rc.Reset();
  h.m_bJumpDone = 0;
  HoldZ(true);
  h.Jump(rc);
  EXPECT_DOUBLE_EQ(h.m_dVY, rc.m_dSpeed);
}

TEST_F(FlowJumpTest, RidingJumpStartsInTheLastStepAndIsStronger) {
  StartPlain(20, 15, 2);
  cHero& h = Hero();
  cRunningCommand& rc = HeroJump(JumpCommand(0), false);
  h.m_bRiding = 1;
  h.m_dVY = -0.0;
  Scene().m_nSubStep = 1;
  h.Jump(rc);
  EXPECT_EQ(h.m_dVY, 0);
  h.m_bJumpDone = 0;
  Scene().m_nSubStep = 2;
  h.Jump(rc);
  EXPECT_DOUBLE_EQ(h.m_dVY, rc.m_dSpeed * 1.0199999809265137);
  EXPECT_EQ(h.m_bRiding, 0);
  EXPECT_EQ(rc.m_bJumpStarted, 1);
}

TEST_F(FlowJumpTest, RunningJumpHeightInterpolatesFromZero) {
  StartPlain(20, 15, 1);
  cHero& h = Hero();
  cRunningCommand& rc = HeroJump(JumpCommand(2, 8), false);  // v_hi 10, h_hi 8; v_lo 0, h_lo 4
  struct Case {
    double s;
    int h;
  } cases[] = {{0, 4}, {5, 6}, {9.9, 7}, {10, 8}, {30, 8}};
  for (const Case& k : cases) {
    h.m_dInertiaX = -k.s;
    h.m_bJumpDone = 0;
    Standing(h);
    h.m_bInAir = 1;  // no start, only the height
    h.Jump(rc);
    EXPECT_DOUBLE_EQ(rc.m_dSpeed, h.CalcJumpSpeed(16.0 * k.h)) << k.s;
  }
}

// A patrol between walls at columns 3 and 12 over a floor on row 14, with a jump on ↓, Z.
void BuildPatrolStage() {
  StageBuilder sb(20, 15, 2);
  sb.Player(1, 12);
  sb.Floor(14, 0, 19);
  for (int y : {12, 13}) {
    sb.Block(3, y);
    sb.Block(12, y);
  }
  cEdChara& e = sb.Chara(7, 13);
  e.m_cFixedDir = 1;
  cEdCommand walk = MakeCommand(cmdStraightMove, 1);
  walk.m_spMove->m_cDirection = 0;  // forward
  walk.m_spMove->m_nSpeed = 20;
  cEdCommand turn = MakeCommand(cmdChangeDirection, 0);
  turn.m_vValue[0] = 5;  // away from the block it hit
  cEdFlow jump = MakeFlow(0, {JumpCommand(0, 3)});
  jump.m_vKeyCond = {MakeKey({{kKeyDown, 1}}), MakeKey({{kKeyZ, 1}})};
  jump.m_cKeyEase = 2;
  e.m_vFlow = {MakeFlow(0, {walk}), MakeFlow(10, {turn}), jump};
  sb.Install();
}

FrameInput PatrolInput(int frame) {
  FrameInput in;
  if (frame == 150 || frame == 151) in.wDir = DIR_DOWN;
  if (frame == 152) in.wButton = Z;
  return in;
}

TEST(FlowHeadlessRun, PatrolAndJumpPlayTheSameTwice) {
  ProjectGuard guard;
  std::vector<uint64_t> runs[2];
  for (auto& digests : runs) {
    BuildPatrolStage();
    PlayDriver d;
    d.Start();
    ASSERT_EQ(d.Scene().m_nState, 2);
    ASSERT_EQ(g_lPlayChara.size(), 1u);
    cChara& c = g_lPlayChara.front();
    const double left = (3 + 11) * 32.0, right = (12 + 10) * 32.0;
    const double groundY = c.m_dY;
    double minX = c.m_dX, maxX = c.m_dX, topBefore = c.m_dY, topAfter = c.m_dY;
    for (int f = 0; f < 300; ++f) {
      std::vector<uint64_t> one;
      d.Run(
          1, [f](int) { return PatrolInput(f); }, &one);
      digests.push_back(one.at(0));
      minX = std::min(minX, c.m_dX);
      maxX = std::max(maxX, c.m_dX);
      (f < 150 ? topBefore : topAfter) = std::min(f < 150 ? topBefore : topAfter, c.m_dY);
    }
    EXPECT_GE(minX, left);
    EXPECT_LT(maxX + c.m_nW - 1, right);  // the body ends at its last dot
    EXPECT_LT(minX, left + 8);            // it reached the left wall
    EXPECT_GT(maxX + c.m_nW, right - 8);  // and the right one
    EXPECT_EQ(topBefore, groundY);        // no jump before the keys
    EXPECT_LT(topAfter, groundY - 32);    // a jump after them
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
