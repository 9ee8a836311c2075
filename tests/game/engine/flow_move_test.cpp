// Movement commands and the motion operations under them: direction resolution, each
// handler against its formula, the common move step with inertia, the chase velocity
// with its scroll compensation and the searches.
#include <gtest/gtest.h>

#include <cmath>

#include "data/global/globals.h"
#include "flow_fixture.h"
#include "game/engine/sceneplay.h"
#include "game/flow/dispatch.h"
#include "game/flow/motion.h"
#include "game/state/globals.h"

namespace {

constexpr double kDeg = 0.017453292519943295;

class FlowMoveTest : public FlowTest {
 protected:
  void TearDown() override { g_SystemData.m_bCompatScroll = 0; }
  // A chara with one flow of this command, prepared as the flow build does; its running command.
  cRunningCommand& Prepare(cChara& c, const cEdCommand& cmd) {
    c.m_Entry.m_cFixedDir = 0;  // turns with its movement
    GiveFlows(c, {MakeFlow(19, {cmd})});
    Scene().m_FlowContext.lpChara = &c;
    Scene().m_FlowContext.lpFlow = &c.m_vFlows[0];
    c.m_vFlows[0].m_vCommands[0].Reset();
    return c.m_vFlows[0].m_vCommands[0];
  }
  // Screen rectangle of a 32×32 picture at screen position (x, y).
  static void Screen(cCharaBase& f, int x, int y) {
    f.m_State.nScrL = x;
    f.m_State.nScrT = y;
    f.m_State.nPicW = f.m_State.nPicH = 32;
    f.m_State.nScrR = x + 31;
    f.m_State.nScrB = y + 31;
  }
};

TEST_F(FlowMoveTest, DirectionCodesResolveByFacingAndInput) {
  StartPlain();
  cChara& c = AddChara(5, 5);
  Prepare(c, MakeCommand(cmdStraightMove, 1));
  cRunningFlow& rf = c.m_vFlows[0];
  struct Case {
    int code, facing, fly, input, expected;
  } cases[] = {
      {0, 1, 0, 0, 3},  {0, 0, 0, 0, 2},  {1, 1, 0, 0, 2},  {1, 0, 0, 0, 3},  {4, 1, 1, 0, 7},
      {4, 0, 1, 0, 6},  {5, 1, 1, 0, 6},  {5, 0, 1, 0, 7},  {9, 0, 0, 0, 9},  {12, 1, 0, 0, 3},
      {12, 0, 0, 0, 2}, {12, 0, 0, 4, 7}, {12, 0, 1, 5, 8}, {12, 0, 0, 5, 2}, {12, 0, 0, 8, 3},
  };
  for (const Case& k : cases) {
    c.m_nFacing = k.facing;
    c.m_bFly = k.fly;
    rf.m_nInputDir = k.input;
    EXPECT_EQ(c.ResolveMoveDirection(k.code), k.expected)
        << "code " << k.code << " facing " << k.facing << " input " << k.input;
  }
  // The held-direction table is the one the shot records keep.
  for (int d = 0; d <= 8; ++d) EXPECT_EQ(InputDirToShotDir(d, 1), GetShotGroup(d, 1)) << d;
}

TEST_F(FlowMoveTest, DirectionAndAngleVelocities) {
  StartPlain();
  cChara& c = AddChara(5, 5);
  c.m_Entry.m_cFixedDir = 0;
  c.m_nFacing = 0;
  const double s = 2.0, h = s * 0.7071067811865476;
  struct Case {
    int code, fly;
    double vx, vy;
    int req;
  } cases[] = {
      {2, 0, -s, 0, 1},  {3, 1, s, 0, 2},  {6, 0, 0, 0, 0},  {6, 1, 0, -s, 0},  {7, 1, 0, s, 0},
      {8, 1, -h, -h, 1}, {9, 0, -h, 0, 1}, {11, 1, h, h, 2}, {12, 1, -s, 0, 1},
  };
  for (const Case& k : cases) {
    c.m_bFly = k.fly;
    double vx = 9, vy = 9;
    int req = 9;
    c.CalcDirectionVelocity(vx, vy, req, s, k.code);
    EXPECT_DOUBLE_EQ(vx, k.vx) << k.code;
    EXPECT_DOUBLE_EQ(vy, k.vy) << k.code;
    EXPECT_EQ(req, k.req) << k.code;
  }
  // Angles count from left toward up: 30 degrees from "右" (180) points right and down.
  c.m_bFly = 1;
  double vx = 0, vy = 0;
  int req = 0;
  c.CalcAngleVelocity(vx, vy, req, s, 3, 30);
  EXPECT_DOUBLE_EQ(vx, -s * std::cos(210 * kDeg));
  EXPECT_DOUBLE_EQ(vy, -s * std::sin(210 * kDeg));
  EXPECT_EQ(req, 2);
  // Angled moves request the facing of their direction code; up and down request none.
  const int requests[][2] = {{2, 1}, {3, 2}, {6, 0}, {7, 0}, {8, 1}, {9, 1}, {10, 2}, {11, 2}};
  for (const auto& [code, want] : requests) {
    req = 9;
    c.CalcAngleVelocity(vx, vy, req, s, code, 10);
    EXPECT_EQ(req, want) << code;
  }
  // A fixed facing gets no request.
  c.m_Entry.m_cFixedDir = 1;
  req = 0;
  c.CalcDirectionVelocity(vx, vy, req, s, 2);
  EXPECT_EQ(req, 0);
}

TEST_F(FlowMoveTest, StraightMoveByDirectionAndTowardATarget) {
  StartPlain(20, 15, 2);
  cChara& c = AddChara(5, 5);
  cEdCommand cmd = MakeCommand(cmdStraightMove, 3);
  cmd.m_spMove->m_cDirection = 3;  // right
  cmd.m_spMove->m_nSpeed = 20;     // 2 dots per frame
  cRunningCommand& rc = Prepare(c, cmd);
  EXPECT_EQ(rc.m_nDuration, 36);
  EXPECT_DOUBLE_EQ(rc.m_dSpeed, 1.0);
  c.m_dVX = 0;
  c.m_nFacing = 0;
  CmdStraightMove(c, rc);
  EXPECT_DOUBLE_EQ(c.m_dVX, 1.0);
  EXPECT_EQ(c.m_nFacing, 1);
  EXPECT_EQ(c.m_bCommandMoved, 1);

  // Toward a point 3 cells right and 4 up of the figure (relative), until it is reached.
  cEdCommand to = MakeCommand(cmdStraightMove, 50);
  to.m_spMove->m_cSetType = 1;
  to.m_spMove->m_cTargetType = 1;
  to.m_spMove->m_nTargetX = 3;
  to.m_spMove->m_nTargetY = -4;
  c.m_bFly = 1;
  cRunningCommand& rt = Prepare(c, to);
  EXPECT_EQ(rt.m_nTargetX, 96);
  EXPECT_EQ(rt.m_nTargetY, -128);
  c.m_dVX = c.m_dVY = 0;
  CmdStraightMove(c, rt);
  EXPECT_DOUBLE_EQ(c.m_dVX, 96.0 / 160 * 0.5);
  EXPECT_DOUBLE_EQ(c.m_dVY, -128.0 / 160 * 0.5);
  EXPECT_EQ(rt.m_nRemaining, 320);  // distance / speed
}

TEST_F(FlowMoveTest, SpeedFromDistanceAndTimeFromSpeed) {
  StartPlain(20, 15, 2);
  cChara& c = AddChara(5, 5);
  cEdCommand byTime = MakeCommand(cmdStraightMove, 2);  // 24 steps
  byTime.m_spMove->m_cSpecType = 1;
  byTime.m_spMove->m_nDistance = 3;  // hbl: 48 dots
  EXPECT_DOUBLE_EQ(Prepare(c, byTime).m_dSpeed, 2.0);
  cEdCommand bySpeed = MakeCommand(cmdStraightMove, 2);
  bySpeed.m_spMove->m_cSpecType = 2;
  bySpeed.m_spMove->m_cDistanceUnit = 1;  // dots
  bySpeed.m_spMove->m_nDistance = 50;
  bySpeed.m_spMove->m_nSpeed = 30;  // 1.5 dots per step
  EXPECT_EQ(Prepare(c, bySpeed).m_nDuration, 33);
}

TEST_F(FlowMoveTest, GroundTurnTurnsAtTheEdgeAndOnABump) {
  StartPlain(20, 15, 1);
  cChara& c = AddChara(5, 5);
  cEdCommand cmd = MakeCommand(cmdGroundTurnMove, 10);
  cmd.m_spMove->m_nSpeed = 10;
  cRunningCommand& rc = Prepare(c, cmd);
  c.m_Entry.m_cFixedDir = 1;  // the turn happens even with a fixed facing
  // Standing with the left foot on the last block of the floor (row 14 up to column 9).
  const double floorTop = (14 + 10) * 32.0;
  Place(c, (10 + 10) * 32.0 - c.m_nW / 2, floorTop - c.m_nH);
  for (int x = 10; x < 20; ++x) {
    g_vBlockGrid[static_cast<size_t>(Scene().CellIndex(x + 10, 24))].m_Block.m_cBlockType = 0;
    Scene().SyncBlockAttr(Scene().CellIndex(x + 10, 24));
  }
  c.m_nFacing = 1;
  c.m_dVX = 0;
  CmdGroundTurnMove(c, rc);
  EXPECT_EQ(c.m_nFacing, 0);
  EXPECT_DOUBLE_EQ(c.m_dVX, 1.0);  // this step still moves the old way
  // A bump turns it back and reverses the step.
  c.m_bBumped = 1;
  c.m_dVX = 0;
  CmdGroundTurnMove(c, rc);
  EXPECT_EQ(c.m_nFacing, 1);
  EXPECT_DOUBLE_EQ(c.m_dVX, 1.0);
  EXPECT_EQ(c.m_bBumped, 0);
}

TEST_F(FlowMoveTest, CircleFollowsTheDerivativeOfTheCircle) {
  StartPlain(20, 15, 2);
  cChara& c = AddChara(5, 5);
  c.m_bFly = 1;
  cEdCommand cmd = MakeCommand(cmdCircleMove, 3);
  cmd.m_spMove->m_nRadius = 4;      // 64 dots
  cmd.m_spMove->m_nAngle = 0;       // start
  cmd.m_spMove->m_nDistance = 360;  // end
  cmd.m_spMove->m_cSpecType = 0;    // by time
  cmd.m_spMove->m_cDirection = 0;
  cRunningCommand& rc = Prepare(c, cmd);
  EXPECT_EQ(rc.m_nExtent, 64 * 16 / 16 * 2);
  EXPECT_EQ(rc.m_nEndAngle, 720);
  EXPECT_DOUBLE_EQ(rc.m_dSpeed, 720.0 / 36 / 2);
  c.m_dVX = c.m_dVY = 0;
  CmdCircleMove(c, rc);
  const double k = kDeg, r = rc.m_nExtent, sp = rc.m_dSpeed;
  EXPECT_DOUBLE_EQ(c.m_dVX, -(k * r * std::cos(0.0) / 2) * sp);
  EXPECT_DOUBLE_EQ(c.m_dVY, -(k * r * std::cos(k * 270) / 2) * sp);
  EXPECT_DOUBLE_EQ(rc.m_dAngleX, 2 * sp);
}

// The circle's start and end angles (in sub-step units), with the clone term and the two
// mirror flags of a chara placed facing right.
TEST_F(FlowMoveTest, CircleStartAngleAndItsMirroring) {
  StartPlain(20, 15, 2);
  cChara& c = AddChara(5, 5);
  struct Case {
    int placedRight, mirrorX, mirrorY, clone;
    int start, end, direction;
  } cases[] = {
      {0, 1, 1, 0, 60, 180, 0},                             // placed facing left: no mirroring
      {1, 0, 0, 0, 60, 180, 0}, {1, 1, 0, 0, 420, 540, 1},  // +180 degrees, turned round
      {1, 0, 1, 0, 60, 180, 1}, {1, 1, 1, 0, 420, 540, 0},  // both: +180, turned twice
      {0, 0, 0, 2, 80, 200, 0},                             // two clones of 5 and 10 degrees more each
  };
  for (const Case& k : cases) {
    cEdCommand cmd = MakeCommand(cmdCircleMove, 3);
    cEdMove& mv = *cmd.m_spMove;
    mv.m_nRadius = 4;
    mv.m_nAngle = 30;
    mv.m_nDistance = 90;
    mv.m_nAnglePerClone = 5;
    mv.m_nDistancePerClone = 5;
    mv.m_cDirection = 0;
    mv.m_bMirrorX = static_cast<uint8_t>(k.mirrorX);
    mv.m_bMirrorY = static_cast<uint8_t>(k.mirrorY);
    cRunningCommand& rc = Prepare(c, cmd);
    c.m_wCloneNo = static_cast<int16_t>(k.clone);
    InitCommand(rc, c, k.placedRight);
    EXPECT_EQ(rc.m_nStartAngle, k.start) << k.placedRight << k.mirrorX << k.mirrorY << k.clone;
    EXPECT_EQ(rc.m_nEndAngle, k.end) << k.placedRight << k.mirrorX << k.mirrorY << k.clone;
    EXPECT_EQ(rc.m_cDirection, k.direction) << k.placedRight << k.mirrorX << k.mirrorY << k.clone;
  }
}

TEST_F(FlowMoveTest, ChargeAimsOnceAtTheTarget) {
  StartPlain(20, 15, 1);
  cChara& c = AddChara(5, 5);
  c.m_bFly = 1;
  cEdCommand cmd = MakeCommand(cmdChargeMove, 10);
  cmd.m_spMove->m_nSpeed = 50;  // 5 dots per step
  cRunningCommand& rc = Prepare(c, cmd);
  cHero& h = Hero();
  c.SetTarget(&h);
  Screen(c, 100, 100);
  Screen(h, 400, 500);
  c.m_dVX = c.m_dVY = 0;
  CmdChargeMove(c, rc);
  EXPECT_NEAR(c.m_dVX, 5 * 0.6, 1e-12);
  EXPECT_NEAR(c.m_dVY, 5 * 0.8, 1e-12);
  // The aim stays when the target moves.
  Screen(h, 0, 0);
  c.m_dVX = c.m_dVY = 0;
  CmdChargeMove(c, rc);
  EXPECT_NEAR(c.m_dVX, 3.0, 1e-12);
  // Without a target nothing moves, neither now nor in the sub-steps after: the aim of
  // the earlier run is dropped.
  c.SetTarget(nullptr);
  rc.Reset();
  c.m_dVX = 0;
  CmdChargeMove(c, rc);
  EXPECT_DOUBLE_EQ(c.m_dVX, 0);
  CmdChargeMove(c, rc);
  EXPECT_DOUBLE_EQ(c.m_dVX, 0);
}

// Homing moves that must stand still: one step from the point with the snap set (the
// figure is put onto it), and one with both axes locked.
TEST_F(FlowMoveTest, HomingThatMustStandStill) {
  StartPlain(20, 15, 1);
  cChara& c = AddChara(5, 5);
  c.m_bFly = 1;
  cHero& h = Hero();
  c.SetTarget(&h);
  cEdCommand cmd = MakeCommand(cmdHomingMove, 10);
  cmd.m_spMove->m_nSpeed = 20;  // 2 dots per step
  cmd.m_spMove->m_bNoJitter = 1;
  cRunningCommand& rc = Prepare(c, cmd);
  Screen(c, 100, 100);
  Screen(h, 101, 100);
  c.m_dVX = c.m_dVY = 0;
  CmdHomingMove(c, rc);
  EXPECT_EQ(rc.m_dVX, 0);
  EXPECT_EQ(c.m_dVX, 0);
  EXPECT_EQ(c.m_dVY, 0);

  cEdCommand locked = MakeCommand(cmdHomingMove, 10);
  locked.m_spMove->m_nSpeed = 20;
  locked.m_spMove->m_bNoMoveX = locked.m_spMove->m_bNoMoveY = 1;
  cRunningCommand& rl = Prepare(c, locked);
  Screen(c, 100, 100);
  Screen(h, 300, 100);
  c.m_nFacing = 0;
  rl.m_dVX = 5;
  rl.m_nFacingReq = 2;
  c.m_dVX = 0;
  CmdHomingMove(c, rl);
  EXPECT_EQ(c.m_dVX, 0);
  EXPECT_EQ(c.m_nFacing, 0);
}

TEST_F(FlowMoveTest, HomingFollowsTheTargetsPathLate) {
  StartPlain(20, 15, 1);
  cChara& c = AddChara(5, 5);
  c.m_bFly = 1;
  cEdCommand cmd = MakeCommand(cmdHomingMove, 10);
  cmd.m_spMove->m_nSpeed = 10;
  cmd.m_spMove->m_nRadius = 2;  // 2 frames late
  cRunningCommand& rc = Prepare(c, cmd);
  EXPECT_EQ(rc.m_nExtent, 2);
  cHero& h = Hero();
  c.SetTarget(&h);
  Screen(c, 100, 100);
  Screen(h, 300, 100);  // right
  CmdHomingMove(c, rc);
  EXPECT_GT(rc.m_dVX, 0);
  Screen(h, -100, 100);  // jumps to the left: the aim keeps the old point for a while
  CmdHomingMove(c, rc);
  EXPECT_GT(rc.m_dVX, 0);
  CmdHomingMove(c, rc);  // counter 2: toward the oldest point (still right)
  EXPECT_GT(rc.m_dVX, 0);
  CmdHomingMove(c, rc);
  CmdHomingMove(c, rc);  // counter 4: the point recorded at counter 2 (left)
  EXPECT_LT(rc.m_dVX, 0);
}

TEST_F(FlowMoveTest, OffScreenAvoidDisableAndChangeDirection) {
  StartPlain(20, 15, 1);
  cChara& c = AddChara(5, 5);
  c.m_bFly = 1;
  cEdCommand avoid = MakeCommand(cmdOffScreenAvoidMove, 10);
  avoid.m_spMove->m_nSpeed = 10;
  avoid.m_spMove->m_cDirection = 8;  // left and up
  cRunningCommand& ra = Prepare(c, avoid);
  Screen(c, 620, 460);
  c.m_dVX = c.m_dVY = 0;
  CmdOffScreenAvoidMove(c, ra);
  EXPECT_DOUBLE_EQ(c.m_dVX, -1.0);
  EXPECT_DOUBLE_EQ(c.m_dVY, -1.0);
  Screen(c, 300, 200);
  c.m_dVX = c.m_dVY = 0;
  CmdOffScreenAvoidMove(c, ra);
  EXPECT_DOUBLE_EQ(c.m_dVX, 0);

  cRunningCommand& rd = Prepare(c, MakeCommand(cmdDisableMove, 1));
  c.m_dVX = c.m_dInertiaX = c.m_dImpactY = 3;
  CmdDisableMove(c, rd);
  EXPECT_EQ(c.m_dVX + c.m_dInertiaX + c.m_dImpactY, 0);
  EXPECT_EQ(c.m_bMoveSuspended, 1);

  cEdCommand turn = MakeCommand(cmdChangeDirection, 1);
  turn.m_vValue[0] = 2;  // toward the target
  cRunningCommand& rt = Prepare(c, turn);
  c.SetTarget(&Hero());
  Place(c, 600, 600);
  Place(Hero(), 900, 600);
  c.m_nFacing = 0;
  CmdChangeDirection(c, rt);
  EXPECT_EQ(c.m_nFacing, 0);  // only figures with a fixed facing turn
  c.m_Entry.m_cFixedDir = 1;
  rt.Reset();
  CmdChangeDirection(c, rt);
  EXPECT_EQ(c.m_nFacing, 1);
  EXPECT_EQ(rt.m_nCounter, 1);
  // Turning away from a target that is not there changes nothing.
  turn.m_vValue[0] = 3;
  cRunningCommand& away = Prepare(c, turn);
  c.m_Entry.m_cFixedDir = 1;
  c.SetTarget(nullptr);
  CmdChangeDirection(c, away);
  EXPECT_EQ(c.m_nFacing, 1);
  EXPECT_EQ(away.m_nCounter, 0);
}

TEST_F(FlowMoveTest, InertiaAcceleratesUpToItsCapAndTurnsSlower) {
  StartPlain(20, 15, 2);
  cChara& c = AddChara(5, 5);
  cEdCommand cmd = MakeCommand(cmdStraightMove, 1);
  cmd.m_spMove->m_bInertia = 1;
  cmd.m_spMove->m_nMaxSpeed = 10;  // 0.5 dots per step
  cmd.m_spMove->m_dTurnRate = 3.0;
  cRunningCommand& rc = Prepare(c, cmd);
  const cEdMove& mv = *rc.Move();
  c.m_dInertiaX = 0;
  c.m_bBrakeX = 1;
  c.ApplyCommandMove(6.0, 0, 0, rc, mv, 0);
  EXPECT_DOUBLE_EQ(c.m_dInertiaX, 6.0 / 2 / 60);
  EXPECT_EQ(c.m_bBrakeX, 0);
  c.m_dInertiaX = 0.2;
  c.m_bBrakeX = 1;
  c.ApplyCommandMove(-6.0, 0, 0, rc, mv, 0);
  EXPECT_DOUBLE_EQ(c.m_dInertiaX, 0.2 - 6.0 / 2 / 60 * 3.0);
  EXPECT_EQ(c.m_bBrakeX, 1);
  c.ApplyCommandMove(-600.0, 0, 0, rc, mv, 0);
  EXPECT_DOUBLE_EQ(c.m_dInertiaX, -0.5);
}

TEST_F(FlowMoveTest, ChaseVelocityAndItsScrollCompensation) {
  StartPlain();
  cChara& t = AddChara(5, 5);
  double vx = 0, vy = 0;
  int req = 0;
  // On the point: zero velocity, arrived.
  EXPECT_EQ(CalcChaseVelocity(vx, vy, req, nullptr, 10, 10, 10, 10, 3, 0, 0, 1), 1);
  EXPECT_EQ(vx, 0);
  // Fleeing from a point straight above: diagonally right and down; without fleeing, straight down.
  CalcChaseVelocity(vx, vy, req, nullptr, 10, 10, 10, 0, -2, 0, 0, 0);
  EXPECT_GT(vx, 0);
  EXPECT_GT(vy, 0);
  CalcChaseVelocity(vx, vy, req, nullptr, 10, 10, 10, 0, -2, 0, 1, 0);
  EXPECT_DOUBLE_EQ(vx, 0);
  EXPECT_DOUBLE_EQ(vy, 2);

  cScroll& sx = Scene().m_ScrollX;
  sx.m_bAuto = 1;
  sx.m_dAutoSpeed = 2;
  sx.m_bClamped = 0;
  // A target that moves with the scroll, a mover that does not: the speed stays V and the
  // motion relative to the screen points at the target, on either side.
  t.m_bScrollSync = 1;
  for (double dx : {100.0, -100.0}) {
    CalcChaseVelocity(vx, vy, req, &t, 0, 0, dx, 50, 5, 0, 0, 0);
    EXPECT_NEAR(std::hypot(vx, vy), 5.0, 1e-9) << dx;
    EXPECT_NEAR((vx - 2) * 50 - vy * dx, 0.0, 1e-9) << dx;
  }
  // Too slow to reach a target that runs away with the scroll: the plain velocity stays.
  CalcChaseVelocity(vx, vy, req, &t, 0, 0, 100, 0, 1, 0, 0, 0);
  EXPECT_DOUBLE_EQ(vx, 1);
  EXPECT_TRUE(std::isfinite(vy));
  // A target that does not scroll: the scroll speed is taken off.
  t.m_bScrollSync = 0;
  CalcChaseVelocity(vx, vy, req, &t, 0, 0, 100, 0, 3, 0, 0, 0);
  EXPECT_DOUBLE_EQ(vx, 1);
  // The old compensation adds it, target or not.
  g_SystemData.m_bCompatScroll = 1;
  CalcChaseVelocity(vx, vy, req, nullptr, 0, 0, 100, 0, 3, 0, 0, 0);
  EXPECT_DOUBLE_EQ(vx, 5);
  sx.m_bAuto = 0;
}

TEST_F(FlowMoveTest, FindNearestCharaModes) {
  StartPlain();
  g_lPlayChara.clear();
  cChara& a = AddChara(2, 2);
  cChara& b = AddChara(3, 3);
  cChara& d = AddChara(4, 4);
  for (cChara* c : {&a, &b, &d}) {
    c->m_bPresent = 1;
    c->m_Entry.m_cInvincible = 0;
  }
  Screen(a, 100, 0);  // nearest, off screen
  a.m_bOnScreen = 0;
  Screen(b, 300, 0);
  b.m_bOnScreen = 1;
  Screen(d, 300, 0);  // as near as b, later in the list
  d.m_bOnScreen = 1;
  const CHARASEARCH any;
  EXPECT_EQ(FindNearestChara(0, 0, g_lPlayChara, 1, any), &a);
  EXPECT_EQ(FindNearestChara(0, 0, g_lPlayChara, 0, any), &b);
  EXPECT_EQ(FindNearestChara(0, 0, g_lPlayChara, 2, any), &b);
  b.m_bOnScreen = d.m_bOnScreen = 0;
  EXPECT_EQ(FindNearestChara(0, 0, g_lPlayChara, 0, any), &a);
  EXPECT_EQ(FindNearestChara(0, 0, g_lPlayChara, 2, any), nullptr);
  CHARASEARCH noBlocks;
  noBlocks.bLeaveOne = 1;
  noBlocks.nLeaveId = a.m_nId;
  EXPECT_EQ(FindNearestChara(0, 0, g_lPlayChara, 1, noBlocks), &b);
  EXPECT_EQ(FindFirstChara(g_lPlayChara, noBlocks), &b);
  // Shots look off screen only while figures there can be hurt, and pass through kind 2.
  g_PlayStage.m_bNoDamageOffscreen = 0;
  EXPECT_EQ(FindNearestTarget(0, 0, g_lPlayChara), &a);
  a.m_Entry.m_cInvincible = 2;
  EXPECT_EQ(FindNearestTarget(0, 0, g_lPlayChara), &b);
  g_PlayStage.m_bNoDamageOffscreen = 1;
  EXPECT_EQ(FindNearestTarget(0, 0, g_lPlayChara), nullptr);
  g_PlayStage.m_bNoDamageOffscreen = 0;
  EXPECT_EQ(SpanOverlaps(10, 20, 20, 20, 0, 0, 0, 0), 1);  // the single point m = 20
  EXPECT_EQ(SpanOverlaps(10, 20, 21, 30, 0, 0, 0, 0), 0);
}

}  // namespace
