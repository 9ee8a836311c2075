// The flow, stage and target commands: flow operations by scope, the stage-clear values,
// the warp and its undoing, and the filters of the target search.
#include "game/flow/flowctl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/global/globals.h"
#include "flow_fixture.h"
#include "game/state/globals.h"

namespace {

class FlowCtlTest : public FlowTest {
 protected:
  void SetUp() override { StartPlain(40, 20); }
  // Runs a handler for the figure as its flow `current` would.
  static void RunAs(void (*handler)(cCharaBase&, cRunningCommand&), cCharaBase& f, cRunningFlow* current,
                    const cEdCommand& cmd) {
    cRunningCommand rc;
    rc.m_lpCommand = &cmd;
    SetCurrentFlow(current);
    handler(f, rc);
    SetCurrentFlow(nullptr);
  }
};

TEST_F(FlowCtlTest, FlowOperationsActOnTheirScope) {
  cChara& c = AddChara(5, 5);
  cEdFlow a = MakeFlow(0, {MakeCommand(cmdWait, 10)});
  a.m_cId = 1;
  cEdFlow b = MakeFlow(0, {MakeCommand(cmdWait, 10)});
  b.m_cId = 2;
  cEdFlow none = MakeFlow(0, {MakeCommand(cmdWait, 10)});
  GiveFlows(c, {a, b, none});
  auto startAll = [&] {
    for (cRunningFlow& rf : c.m_vFlows) {
      rf.m_bPaused = rf.m_bDisabled = rf.m_bDeleteMark = rf.m_bAbort = 0;
      rf.Start();
      rf.m_nCurrent = 1;
    }
  };
  cEdCommand cmd = MakeCommand(cmdFlowControl, 0);
  struct Case {
    int op, scope, id;
    const char* running;  // per flow after the operation: R running, S stopped, P paused, D disabled, X delete
    const char* abort;
  };
  const Case cases[] = {
      {1, 0, 0, "SRR", "100"},  // end this flow
      {1, 1, 0, "RSS", "011"},  // end every other
      {2, 2, 2, "RPR", "010"},  // pause flow B
      {3, 2, 2, "RRR", "000"},  // resume sets no break flag
      {4, 2, 1, "XRR", "100"},  // delete flow A
      {5, 1, 0, "RDD", "011"},  // disable the others
      {1, 2, 0, "RRR", "000"},  // ID "-" names no flow
      {0, 0, 0, "RRR", "100"},  // start again from the first command
  };
  for (const Case& k : cases) {
    startAll();
    c.m_bFlowDeletePending = 0;
    cmd.m_vValue[0] = k.op;
    cmd.m_vValue[1] = k.scope;
    cmd.m_vValue[2] = k.id;
    RunAs(CmdFlowControl, c, &c.m_vFlows[0], cmd);
    for (int i = 0; i < 3; ++i) {
      const cRunningFlow& rf = c.m_vFlows[static_cast<size_t>(i)];
      char got = rf.m_bDeleteMark ? 'X' : rf.m_bDisabled ? 'D' : rf.m_bPaused ? 'P' : rf.m_bRunning ? 'R' : 'S';
      EXPECT_EQ(got, k.running[i]) << "op " << k.op << " scope " << k.scope << " flow " << i;
      EXPECT_EQ(rf.m_bAbort, k.abort[i] - '0') << "op " << k.op << " flow " << i;
    }
    EXPECT_EQ(c.m_bFlowDeletePending, k.op == 4 ? 1 : 0);
    if (k.op == 0) {
      EXPECT_EQ(c.m_vFlows[0].m_nCurrent, 0);
    }
  }
}

TEST_F(FlowCtlTest, StageClearChoosesTheNextStageMapPositionAndStart) {
  g_WorldMap.m_nWidth = 20;
  g_WorldMap.m_nHeight = 15;
  g_SaveData.m_nStagePart = 3;
  g_SaveData.m_nMapFacing = 2;
  cEdCommand cmd = MakeCommand(cmdStageClear, 0);
  struct Case {
    int mode, number, next;
  };
  for (const Case& k : {Case{0, 0, 4}, Case{1, 9, 9}, Case{2, 0, 0}}) {
    cmd.m_vValue[0] = k.mode;
    cmd.m_vValue[1] = k.number;
    EXPECT_EQ(ExecStageClear(Hero(), cmd), 1);
    EXPECT_EQ(Scene().m_nNextStageNo, k.next) << k.mode;
  }
  cmd.m_vValue[2] = 1;
  cmd.m_vValue[3] = cmd.m_vValue[4] = 500;
  cmd.m_vValue[5] = 1;
  cmd.m_vValue[6] = 4;
  cmd.m_vValue[7] = 6;
  cmd.m_vValue[8] = 2;  // the facing at the clear
  Hero().m_nFacing = 0;
  RunAs(CmdStageClear, Hero(), nullptr, cmd);
  EXPECT_EQ(Scene().m_nStageResult, 1);
  EXPECT_EQ(g_SaveData.m_nMapX, 19);
  EXPECT_EQ(g_SaveData.m_nMapY, 14);
  EXPECT_EQ(g_SaveData.m_nMapFacing, 0);
  EXPECT_EQ(g_SaveData.m_bNextStart, 1);
  EXPECT_EQ(g_SaveData.m_nNextStart[0], 4);
  EXPECT_EQ(g_SaveData.m_nNextStart[1], 6);
  EXPECT_EQ(g_SaveData.m_nNextStart[2], 0);
  cmd.m_vValue[5] = 0;
  ExecStageClear(Hero(), cmd);
  EXPECT_EQ(g_SaveData.m_bNextStart, 0);
}

TEST_F(FlowCtlTest, WarpMovesAtOnceAndIsUndoneWhenBlocked) {
  cChara& c = AddChara(10, 5);
  c.m_bFly = 1;
  cEdCommand cmd = MakeCommand(cmdWarp, 0);
  cmd.m_spMove = boost::make_shared<cEdMove>();
  cmd.m_spMove->SetDefault();
  cmd.m_spMove->m_cSetType = 0;
  cmd.m_spMove->m_cDirection = 10;  // up right
  cmd.m_spMove->m_nDistance = 3;
  cmd.m_spMove->m_nDistancePerClone = 0;
  const double x0 = c.m_dX, y0 = c.m_dY;
  EXPECT_EQ(ExecWarp(c, cmd), 2);
  EXPECT_NEAR(c.m_dX - x0, 48 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(c.m_dY - y0, -48 / std::sqrt(2.0), 1e-9);

  // Into the floor (row 19, two cells below row 17): nothing moves.
  Place(c, (10 + 10) * 32, (17 + 10) * 32);
  const double x1 = c.m_dX, y1 = c.m_dY;
  cmd.m_spMove->m_cDirection = 7;
  cmd.m_spMove->m_nDistance = 4;
  ExecWarp(c, cmd);
  EXPECT_EQ(c.m_dX, x1);
  EXPECT_EQ(c.m_dY, y1);
  cmd.m_spMove->m_nDistance = 2;  // one cell down is free
  ExecWarp(c, cmd);
  EXPECT_EQ(c.m_dY, y1 + 32);
  Place(c, x1, y1);

  // Out of the stage: undone too. From the target without a target: nothing.
  cmd.m_spMove->m_cDirection = 2;
  cmd.m_spMove->m_nDistance = 64;
  ExecWarp(c, cmd);
  EXPECT_EQ(c.m_dX, x1);
  c.SetTarget(nullptr);
  cmd.m_spMove->m_cSetType = 1;
  EXPECT_EQ(ExecWarp(c, cmd), 2);
  EXPECT_EQ(c.m_dX, x1);

  // Screen coordinates: the hit box goes to the screen point; the figure is drawn there.
  cmd.m_spMove->m_cSetType = 2;
  cmd.m_spMove->m_cTargetType = 2;
  cmd.m_spMove->m_nTargetX = 5;
  cmd.m_spMove->m_nTargetXDot = 3;
  cmd.m_spMove->m_nTargetY = 2;
  cmd.m_spMove->m_nTargetYDot = 0;
  cmd.m_spMove->m_bMirrorX = cmd.m_spMove->m_bMirrorY = 0;
  EXPECT_EQ(ExecWarp(c, cmd), 1);
  EXPECT_EQ(c.m_CharaHitBox.dL, Scene().m_ScrollX.m_dPos + 163);
  EXPECT_EQ(c.m_CharaHitBox.dT, Scene().m_ScrollY.m_dPos + 64);
  EXPECT_EQ(c.m_nMoveReqX, 1);
  EXPECT_EQ(c.m_nMoveReqY, 1);
  // Pinned where the warp left the picture on screen.
  EXPECT_EQ(c.m_nMoveReq3, c.m_State.nScrL);
  EXPECT_EQ(c.m_nMoveReq4, c.m_State.nScrT);
}

TEST_F(FlowCtlTest, SetTargetChoosesByKindAndFilters) {
  cChara& self = AddChara(5, 5);
  cChara& near = AddChara(7, 5);
  cChara& far = AddChara(15, 5);
  near.m_Entry.m_cCharaId = 3;
  far.m_Entry.m_cCharaId = 4;
  const int group = self.m_nForce;
  ASSERT_EQ(near.m_nForce, group);
  for (cChara* c : {&self, &near, &far}) {
    c->m_bActive = c->m_bPresent = c->m_bOnScreen = 1;
    Scene().m_CharaGroups[static_cast<size_t>(group)].push_back(c);
  }
  cEdCommand cmd = MakeCommand(cmdSetTarget, 0);
  auto target = [&](int kind, int notSelf, int byId, int id) {
    cmd.m_vValue[0] = kind;
    cmd.m_vValue[1] = group;
    cmd.m_vValue[4] = notSelf;
    cmd.m_vValue[8] = byId;
    cmd.m_vValue[9] = id;
    ExecSetTarget(self, cmd);
    return self.m_lpTarget;
  };
  EXPECT_EQ(target(0, 1, 0, 0), &Hero());
  EXPECT_EQ(target(1, 1, 0, 0), &self);
  EXPECT_EQ(target(2, 0, 0, 0), &self);  // itself, when it is not left out
  EXPECT_EQ(target(2, 1, 0, 0), &near);
  EXPECT_EQ(target(2, 1, 1, 4), &far);
  near.m_Entry.m_cInvincible = 2;  // shots pass through it: left out by default
  cmd.m_vValue[6] = 1;
  EXPECT_EQ(target(2, 1, 0, 0), &far);
  cmd.m_vValue[6] = 0;
  near.m_Entry.m_cInvincible = 0;
  // On-screen charas first; the whole range takes the nearest of all.
  near.m_bOnScreen = 0;
  cmd.m_vValue[3] = 0;
  EXPECT_EQ(target(2, 1, 0, 0), &far);
  cmd.m_vValue[3] = 1;
  EXPECT_EQ(target(2, 1, 0, 0), &near);
  cmd.m_vValue[3] = 2;
  far.m_bOnScreen = 0;
  EXPECT_EQ(target(2, 1, 0, 0), nullptr);
  EXPECT_EQ(target(3, 1, 1, 4), &far);  // by ID, screen position does not matter
  far.m_bDead = 1;
  EXPECT_EQ(target(3, 1, 1, 4), nullptr);
  // All groups: each group gives its nearest (on screen first), then the nearest wins.
  far.m_bDead = 0;
  cChara& other = AddChara(6, 5);
  other.m_bActive = other.m_bPresent = 1;
  other.m_bOnScreen = 0;
  other.m_nForce = (group + 1) % 8;
  Scene().m_CharaGroups[static_cast<size_t>(other.m_nForce)].push_back(&other);
  far.m_bOnScreen = 1;
  near.m_bDead = 1;
  cmd.m_vValue[2] = 1;
  cmd.m_vValue[3] = 0;
  EXPECT_EQ(target(2, 1, 0, 0), &other);
  cmd.m_vValue[2] = 0;
  EXPECT_EQ(target(2, 1, 0, 0), &far);
  // A figure stands once in its target's list and leaves it when the target changes.
  target(0, 1, 0, 0);
  target(0, 1, 0, 0);
  EXPECT_EQ(std::count(Hero().m_vTargetedBy.begin(), Hero().m_vTargetedBy.end(), &self), 1);
  target(1, 1, 0, 0);
  EXPECT_EQ(std::count(Hero().m_vTargetedBy.begin(), Hero().m_vTargetedBy.end(), &self), 0);
}

}  // namespace
