// Running flows and commands: dispatch counts, parallel commands, stage-start flows,
// insert, append and delete, and the command table's edges.
#include <gtest/gtest.h>

#include <cmath>

#include "data/global/globals.h"
#include "flow_fixture.h"
#include "game/engine/sceneplay.h"
#include "game/flow/attackcmd.h"
#include "game/flow/dispatch.h"
#include "game/flow/presentcmd.h"
#include "game/state/globals.h"

namespace {

// Counts the dispatches of one kind, and which command of which step they came from.
struct DispatchLog {
  static inline std::vector<std::pair<int, const cEdCommand*>> calls;
  static inline int step = 0;
  static void Handler(cCharaBase& /*f*/, cRunningCommand& rc) { calls.emplace_back(step, rc.m_lpCommand); }
};

class FlowRunTest : public FlowTest {
 protected:
  void SetUp() override {
    DispatchLog::calls.clear();
    DispatchLog::step = 0;
    SetCommandHandler(cmdWait, DispatchLog::Handler);
    SetCommandHandler(cmdPlaySound, DispatchLog::Handler);
  }
  void TearDown() override {
    SetCommandHandler(cmdWait, [](cCharaBase&, cRunningCommand&) {});
    SetCommandHandler(cmdPlaySound, CmdPlaySound);
  }
  // Steps flow 0 of the chara until it ends; the number of steps.
  int RunToEnd(cChara& c, int limit = 200) {
    cRunningFlow& rf = c.m_vFlows[0];
    Scene().m_FlowContext.lpChara = &c;
    rf.Start();
    for (int n = 1; n <= limit; ++n) {
      DispatchLog::step = n;
      Scene().m_FlowContext.lpChara = &c;
      if (rf.Step()) return n;
    }
    return -1;
  }
};

TEST_F(FlowRunTest, BlockingCommandsRunTheirTimeOneAfterAnother) {
  StartPlain(20, 15, 1);  // one engine step per frame
  cChara& c = AddChara(5, 5);
  GiveFlows(c, {MakeFlow(19, {MakeCommand(cmdWait, 1), MakeCommand(cmdWait, 0), MakeCommand(cmdWait, 2)})});
  EXPECT_EQ(RunToEnd(c), 19);
  ASSERT_EQ(DispatchLog::calls.size(), 19u);
  const cEdFlow& flow = c.Flows()[0];
  int per[3] = {0, 0, 0};
  for (auto& [step, cmd] : DispatchLog::calls) per[cmd - flow.m_vCommand.data()]++;
  EXPECT_EQ(per[0], 6);
  EXPECT_EQ(per[1], 1);
  EXPECT_EQ(per[2], 12);
  // The second command starts in the step after the first ended.
  EXPECT_EQ(DispatchLog::calls[6].first, 7);
  EXPECT_EQ(DispatchLog::calls[6].second, &flow.m_vCommand[1]);
}

TEST_F(FlowRunTest, WaitHoldsForItsTimeTimesTheStepsPerFrame) {
  StartPlain(20, 15, 2);
  cChara& c = AddChara(5, 5);
  GiveFlows(c, {MakeFlow(19, {MakeCommand(cmdWait, 1)})});
  EXPECT_EQ(RunToEnd(c), 12);
}

TEST_F(FlowRunTest, ParallelCommandsStartWithTheNextAndTheLastOneEndsTheFlow) {
  StartPlain(20, 15, 1);
  cChara& c = AddChara(5, 5);
  // A long parallel command and a short blocking one: both start in step 1; the flow
  // ends with the blocking one.
  GiveFlows(c, {MakeFlow(19, {MakeCommand(cmdWait, 5, true), MakeCommand(cmdWait, 1)})});
  EXPECT_EQ(RunToEnd(c), 6);
  const cEdFlow& flow = c.Flows()[0];
  ASSERT_GE(DispatchLog::calls.size(), 2u);
  EXPECT_EQ(DispatchLog::calls[0], std::make_pair(1, &flow.m_vCommand[0]));
  EXPECT_EQ(DispatchLog::calls[1], std::make_pair(1, &flow.m_vCommand[1]));

  // A last parallel command ends the flow in the step its own run ends.
  DispatchLog::calls.clear();
  GiveFlows(c, {MakeFlow(19, {MakeCommand(cmdWait, 1), MakeCommand(cmdWait, 2, true)})});
  EXPECT_EQ(RunToEnd(c), 6 + 12);
}

TEST_F(FlowRunTest, StopOnAnIdleFlowChangesNothingAndStopMarksTheGroup) {
  StartPlain();
  cChara& c = AddChara(5, 5);
  GiveFlows(c, {MakeFlow(0, {MakeCommand(cmdWait, 3)}, 2)});
  cRunningFlow& rf = c.m_vFlows[0];
  rf.Stop(c);
  EXPECT_EQ(c.m_bGroupEnded, 0);
  EXPECT_EQ(c.m_vGroupEnded[2], 0);
  Scene().m_FlowContext.lpChara = &c;
  rf.Start();
  EXPECT_EQ(c.m_vGroupActive[2], 1);
  EXPECT_EQ(c.m_vGroupStarted[2], 1);
  rf.Step();
  rf.Stop(c);
  EXPECT_EQ(rf.m_bRunning, 0);
  EXPECT_EQ(rf.m_vCommands[0].m_nRemaining, 0);
  EXPECT_EQ(c.m_vGroupEnded[2], 1);
  EXPECT_EQ(c.m_bGroupEnded, 1);
}

TEST_F(FlowRunTest, StageStartFlowRunsOnlyItsParallelNonMovementCommandsAtOnce) {
  StartPlain();
  cChara& c = AddChara(5, 5);
  GiveFlows(c, {MakeFlow(18, {MakeCommand(cmdPlaySound, 0, true), MakeCommand(cmdPlaySound, 0, false),
                              MakeCommand(cmdWait, 3, true), MakeCommand(cmdPlaySound, 0, true)})});
  c.TriggerFlows(18);
  const cEdFlow& flow = c.Flows()[0];
  ASSERT_EQ(DispatchLog::calls.size(), 2u);
  EXPECT_EQ(DispatchLog::calls[0].second, &flow.m_vCommand[0]);
  EXPECT_EQ(DispatchLog::calls[1].second, &flow.m_vCommand[3]);
  EXPECT_EQ(c.m_vFlows[0].m_bRunning, 0);
}

TEST_F(FlowRunTest, InsertAppendAndDeleteKeepEveryFlowBoundToItsRecord) {
  StartPlain();
  cChara& c = AddChara(5, 5);
  GiveFlows(c, {MakeFlow(19, {MakeCommand(cmdWait, 5)}), MakeFlow(19, {MakeCommand(cmdWait, 7)})});
  Scene().m_FlowContext.lpChara = &c;
  c.m_vFlows[1].Start();
  c.m_vFlows[1].Step();
  const int serial1 = c.m_vFlows[1].m_nSerial;

  V<cEdFlow> extra;
  extra.push_back(MakeFlow(19, {MakeCommand(cmdWait, 9)}));
  c.SetFlows(&extra, 0, 1, 0);   // insert at the front
  c.SetFlows(&extra, 0, 1, -1);  // and append
  ASSERT_EQ(c.m_vFlows.Size(), 4);
  ASSERT_EQ(c.Flows().Size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.m_vFlows[i].m_nIndex, i);
    EXPECT_EQ(c.m_vFlows[i].m_lpFlow, &c.Flows()[i]) << i;
    EXPECT_EQ(c.m_vFlows[i].m_vCommands[0].m_lpCommand, &c.Flows()[i].m_vCommand[0]) << i;
  }
  // The running flow moved to index 2 with its state; the new ones wait for a fresh press.
  EXPECT_EQ(c.m_vFlows[2].m_nSerial, serial1);
  EXPECT_EQ(c.m_vFlows[2].m_bRunning, 1);
  EXPECT_EQ(c.m_vFlows[2].m_vCommands[0].m_nDuration, 42);
  EXPECT_EQ(c.m_vFlows[0].m_bKeyHeld, 1);
  EXPECT_EQ(c.m_vFlows[3].m_bKeyHeld, 1);

  c.DeleteFlow(1);
  ASSERT_EQ(c.m_vFlows.Size(), 3);
  EXPECT_EQ(c.m_vFlows[1].m_nSerial, serial1);
  EXPECT_EQ(c.m_vFlows[1].m_bRunning, 1);
  EXPECT_EQ(c.m_vFlows[1].m_lpFlow, &c.Flows()[1]);
  EXPECT_EQ(c.m_vFlows[1].Flow().m_vCommand[0].m_nTime, 7);

  // A copy of the figure is bound to its own entry.
  cChara copy(c);
  EXPECT_EQ(copy.m_vFlows[1].m_lpFlow, &copy.Flows()[1]);
}

TEST_F(FlowRunTest, CharasPlacedFromOneValueShareItsFlowsUntilOneChangesThem) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Floor(14, 0, 19);
  // One value in two cells, two charas each (a clone).
  cEdChara e;
  e.m_sGraphic = 2;
  e.m_cControl = 1;
  e.m_cSide = 1;
  e.m_cGiant = 1;
  e.m_nHeldItem = -1;
  e.m_cCloneNum = 1;
  e.m_vFlow.push_back(MakeFlow(19, {MakeCommand(cmdWait, 5)}));
  e.m_vFlow.push_back(MakeFlow(19, {MakeCommand(cmdWait, 7)}));
  sb.Stage().m_vChara.Set(static_cast<size_t>(sb.Stage().CellIndex(5, 5)), e);
  sb.Stage().m_vChara.Set(static_cast<size_t>(sb.Stage().CellIndex(8, 5)), e);
  Start(sb);
  ASSERT_EQ(g_lPlayChara.size(), 4u);
  std::vector<cChara*> c;
  for (cChara& placed : g_lPlayChara) c.push_back(&placed);
  auto boundTo = [](const cChara& f, const V<cEdFlow>& list) {
    if (f.m_vFlows.Size() != list.Size()) return false;
    for (int i = 0; i < list.Size(); ++i) {
      const cRunningFlow& rf = f.m_vFlows[i];
      if (rf.m_lpFlow != &list[i] || rf.m_vCommands[0].m_lpCommand != &list[i].m_vCommand[0]) return false;
    }
    return true;
  };
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(&c[k]->Flows(), &c[0]->Flows());
    EXPECT_TRUE(c[k]->Flows() == e.m_vFlow);
    EXPECT_TRUE(c[k]->m_Entry.m_vFlow.empty());
    EXPECT_TRUE(boundTo(*c[k], c[k]->Flows()));
    // Each keeps its own cell's position.
    EXPECT_EQ(c[k]->m_Entry.m_sCellX, k < 2 ? 5 : 8);
    EXPECT_EQ(c[k]->m_Entry.m_sCellY, 5);
  }
  const V<cEdFlow>* shared = &c[0]->Flows();

  // Appending to one gives it its own list; the others keep the shared one.
  V<cEdFlow> extra;
  extra.push_back(MakeFlow(19, {MakeCommand(cmdWait, 9)}));
  Scene().m_FlowContext.lpChara = c[0];
  c[0]->m_vFlows[1].Start();
  c[0]->SetFlows(&extra, 0, 1, -1);
  EXPECT_EQ(&c[0]->Flows(), &c[0]->m_Entry.m_vFlow);
  ASSERT_EQ(c[0]->Flows().Size(), 3);
  EXPECT_EQ(c[0]->Flows()[2].m_vCommand[0].m_nTime, 9);
  EXPECT_TRUE(boundTo(*c[0], c[0]->Flows()));
  EXPECT_EQ(c[0]->m_vFlows[1].m_bRunning, 1);
  for (int k = 1; k < 4; ++k) {
    EXPECT_EQ(&c[k]->Flows(), shared);
    EXPECT_TRUE(boundTo(*c[k], *shared));
  }
  EXPECT_TRUE(*shared == e.m_vFlow);

  // Deleting one, or all, of another's flows leaves the shared list whole.
  c[1]->DeleteFlow(0);
  ASSERT_EQ(c[1]->Flows().Size(), 1);
  EXPECT_EQ(c[1]->Flows()[0].m_vCommand[0].m_nTime, 7);
  EXPECT_TRUE(boundTo(*c[1], c[1]->Flows()));
  c[2]->DeleteFlowsById(0);
  EXPECT_TRUE(c[2]->Flows().empty());
  EXPECT_TRUE(c[2]->m_vFlows.empty());
  EXPECT_EQ(&c[3]->Flows(), shared);
  EXPECT_TRUE(*shared == e.m_vFlow);

  // A copy shares what its source shares; a new entry ends the sharing.
  cChara copy(*c[3]);
  EXPECT_EQ(&copy.Flows(), shared);
  EXPECT_TRUE(boundTo(copy, *shared));
  cEdChara other = e;
  other.m_vFlow.resize(1);
  copy.Setup(&other, 0, 0, 0);
  EXPECT_EQ(&copy.Flows(), &copy.m_Entry.m_vFlow);
  EXPECT_TRUE(copy.Flows() == other.m_vFlow);
  EXPECT_TRUE(boundTo(copy, copy.Flows()));
}

TEST_F(FlowRunTest, UnknownKindsDoNothingAndZeroDivisorsLeaveOneStep) {
  StartPlain(20, 15, 1);
  cChara& c = AddChara(5, 5);
  cEdCommand neg = MakeCommand(cmdWait, 0);
  neg.m_cKind = -3;
  cEdCommand speedDist = MakeCommand(cmdStraightMove, 2);
  speedDist.m_spMove->m_cSpecType = 2;  // speed and distance
  speedDist.m_spMove->m_nSpeed = 0;
  speedDist.m_spMove->m_nDistance = 4;
  cEdCommand timeDist = MakeCommand(cmdStraightMove, 0);
  timeDist.m_spMove->m_cSpecType = 1;  // time and distance
  timeDist.m_spMove->m_nDistance = 2;
  GiveFlows(c, {MakeFlow(19, {neg, speedDist, timeDist})});
  const cRunningFlow& rf = c.m_vFlows[0];
  EXPECT_EQ(rf.m_vCommands[1].m_nDuration, 1);
  EXPECT_DOUBLE_EQ(rf.m_vCommands[2].m_dSpeed, 32.0);
  EXPECT_EQ(RunToEnd(c), 3);
  EXPECT_TRUE(std::isfinite(c.m_dX));
  // A kind without a handler does nothing, and is counted.
  SetCommandHandler(cmdShot, nullptr);
  const int before = UnhandledDispatches();
  GiveFlows(c, {MakeFlow(19, {MakeCommand(cmdShot, 0), MakeCommand(cmdShot, 0)})});
  EXPECT_EQ(RunToEnd(c), 2);
  EXPECT_EQ(UnhandledDispatches(), before + 2);
  SetCommandHandler(cmdShot, CmdShot);
}

}  // namespace

namespace {

TEST_F(FlowRunTest, AnimationsAreScheduledToEndTheirWindUpAsTheirCommandStarts) {
  StartPlain(20, 15, 2);
  cChara& c = AddChara(5, 5);
  const V<cDbAnime> saved = g_Database.m_vAnime;
  g_Database.m_vAnime.resize(2);
  V<cDbAnimePattern>& pats = g_Database.m_vAnime[1].m_vPattern;
  pats.resize(3);
  pats[0].m_nTime = 2;
  pats[1].m_nTime = 3;  // wind-up: 5 tenths, 30 frames, 60 steps
  pats[0].m_bCommand = pats[1].m_bCommand = 0;
  pats[2].m_bCommand = 1;
  cEdCommand anim = MakeCommand(cmdStraightMove, 4);
  anim.m_nAnime = 1;
  cEdCommand jump = MakeCommand(cmdJump, 1, true);
  jump.m_nAnime = 1;
  GiveFlows(c, {MakeFlow(19, {MakeCommand(cmdWait, 10), anim}),
                MakeFlow(19, {MakeCommand(cmdWait, 20, true), MakeCommand(cmdWait, 2), anim, jump})});
  g_Database.m_vAnime = saved;

  // Long enough before it: starts 60 steps before the command (at step 120).
  ASSERT_EQ(c.m_vFlows[0].m_vSchedule.Size(), 1);
  const SCHEDULEDANIME& a = c.m_vFlows[0].m_vSchedule[0];
  EXPECT_EQ(a.nStartStep, 120 - 60);
  EXPECT_EQ(a.nSkip, 0);
  EXPECT_EQ(a.nPlay, 30);
  EXPECT_EQ(a.nCommandTime, 24);
  EXPECT_EQ(a.bHold, 1);
  // Too late (24 steps before, the parallel command does not count): from step 0,
  // with the 36 missing steps (18 frames) skipped.
  ASSERT_EQ(c.m_vFlows[1].m_vSchedule.Size(), 2);
  const SCHEDULEDANIME& b = c.m_vFlows[1].m_vSchedule[0];
  EXPECT_EQ(b.nStartStep, 0);
  EXPECT_EQ(b.nSkip, 18);
  EXPECT_EQ(b.nPlay, 12);
  // A parallel jump after the movement: timed against both blocking commands; no hold.
  const SCHEDULEDANIME& j = c.m_vFlows[1].m_vSchedule[1];
  EXPECT_EQ(j.nStartStep, 24 + 48 - 60);
  EXPECT_EQ(j.bHold, 0);
}

}  // namespace

namespace {

TEST_F(FlowRunTest, ScheduledAnimationsStartAtTheirStepAndFollowTheirFlow) {
  StartPlain(20, 15, 1);
  cChara& c = AddChara(5, 5);
  const V<cDbAnime> savedDb = g_Database.m_vAnime;
  const ANIMETABLE savedTable = AnimeTimeTable;
  g_Database.m_vAnime.resize(2);
  V<cDbAnimePattern>& pats = g_Database.m_vAnime[1].m_vPattern;
  pats.resize(2);
  pats[0].m_nTime = 5;  // 30 frames of wind-up
  pats[0].m_bCommand = 0;
  pats[1].m_bCommand = 1;
  AnimeTimeTable.resize(2);
  AnimeTimeTable[1] = {{1, 30, 0}, {2, 6, 1}, {-4, 0, 1}};
  cEdCommand anim = MakeCommand(cmdWait, 4);
  anim.m_nAnime = 1;
  GiveFlows(c, {MakeFlow(19, {MakeCommand(cmdWait, 10), anim})});
  Scene().m_FlowContext.lpChara = &c;
  cRunningFlow& rf = c.m_vFlows[0];
  rf.Start();
  for (int i = 0; i < 30; ++i) c.StepFlows(0, true);
  EXPECT_TRUE(c.m_lAnimeRuns.empty());
  c.StepFlows(0, true);  // step 30: 30 frames before the command
  ASSERT_EQ(c.m_lAnimeRuns.size(), 1u);
  const ANIMERUN& r = c.m_lAnimeRuns.front();
  EXPECT_EQ(r.nSerial, rf.m_nSerial);
  EXPECT_EQ(r.nCount, 30);
  EXPECT_EQ(r.Player.m_vTable[0][1].nTime, 6 + 24 - 1);  // the locked pose holds through the command
  EXPECT_EQ(AnimeTimeTable[1][1].nTime, 6);              // the shared table is untouched

  c.PauseFlowAnimes(rf.m_nSerial);
  EXPECT_EQ(c.m_lAnimeRuns.front().bSuspended, 1);
  c.ResumeFlowAnimes(rf.m_nSerial);
  EXPECT_EQ(c.m_lAnimeRuns.front().bSuspended, 0);
  c.DeleteFlow(0);
  EXPECT_TRUE(c.m_lAnimeRuns.empty());
  g_Database.m_vAnime = savedDb;
  AnimeTimeTable = savedTable;
}

}  // namespace

namespace {

TEST_F(FlowRunTest, DeathEndsTheFlowStepAndDyingRunsOnlyDeathFlows) {
  StartPlain();
  cChara& c = AddChara(5, 5);
  SetCommandHandler(cmdWait, [](cCharaBase& f, cRunningCommand& rc) {
    DispatchLog::Handler(f, rc);
    f.m_nHP = 0;
  });
  GiveFlows(c, {MakeFlow(19, {MakeCommand(cmdWait, 3)}), MakeFlow(19, {MakeCommand(cmdPlaySound, 3)}),
                MakeFlow(3, {MakeCommand(cmdPlaySound, 3)})});
  Scene().m_FlowContext.lpChara = &c;
  for (cRunningFlow& rf : c.m_vFlows) rf.Start();
  c.m_nHP = 5;
  EXPECT_EQ(c.StepFlows(0, true), 1);
  ASSERT_EQ(DispatchLog::calls.size(), 1u);  // the second flow was not stepped
  DispatchLog::calls.clear();
  EXPECT_EQ(c.StepFlows(1, true), 0);
  ASSERT_EQ(DispatchLog::calls.size(), 1u);
  EXPECT_EQ(DispatchLog::calls[0].second, &c.Flows()[2].m_vCommand[0]);
  EXPECT_EQ(Scene().m_FlowContext.lpChara, nullptr);
}

}  // namespace
