// Flow triggering and key conditions: key sequences with tolerance, the mirror rule and
// the same-key rule, the once-per-frame check, holding keys and group rules.
#include <gtest/gtest.h>

#include <vector>

#include "data/global/globals.h"
#include "flow_fixture.h"
#include "game/engine/sceneplay.h"
#include "game/state/globals.h"

namespace {

// Checks when flows start and how key conditions are judged, by writing player 1's key history and
// reading the outcome. Feed fills g_vInput[0]; a test then either asks
// cCharaBase::MatchKeySequence directly or gives a chara flows and takes them through
// ResetFlowFrameFlags, TriggerFlows and StepFlows, in that order for each frame. The input and the
// compat switches in g_SystemData are globals shared by the tests, so Feed resets the key lists
// before writing and the fixture clears the switches after each test.
struct Frame {
  WORD wDir;
  WORD wButton;
  int nFrames;
};

// Player 1's key history built from runs of frames, oldest first.
void Feed(std::initializer_list<Frame> frames) {
  cInputState& in = g_vInput[0];
  in.ResetKeyLists();
  for (const Frame& f : frames) {
    for (int i = 0; i < f.nFrames; ++i) {
      in.m_wDir = f.wDir;
      in.m_wButton = f.wButton;
      in.UpdateKeyLists();
    }
  }
}

class FlowTriggerTest : public FlowTest {
 protected:
  // Needed because the once-per-frame test ends with m_bCompatFlow still at 1, which would carry
  // over into the next test.
  void TearDown() override { g_SystemData.m_bCompatFlow = g_SystemData.m_bCompatKeyCond = 0; }
  // One frame of trigger 0 for the chara: the frame flags reset, then b engine steps.
  void Frame0(cChara& c, int steps = 1) {
    // Reset once, outside the loop, so that several steps count as one frame.
    c.ResetFlowFrameFlags();
    for (int i = 0; i < steps; ++i) {
      c.TriggerFlows(0);
      c.StepFlows(0, true);
    }
  }
};

TEST_F(FlowTriggerTest, KeySequencesWithTolerance) {
  StartPlain();
  const V<cEdKeyCond> seq = {MakeKey({{kKeyDown, 1}}), MakeKey({{kKeyRight, 1}}), MakeKey({{kKeyZ, 1}})};
  struct Case {
    const char* name;
    std::initializer_list<Frame> frames;
    // How many empty frames may lie between two keys: a gap of one fails at 0 and passes at 1, a
    // gap of two fails at 1.
    int tolerance;
    bool expected;
  } cases[] = {
      {"tight", {{DIR_DOWN, 0, 2}, {DIR_RIGHT, 0, 2}, {0, Z, 1}}, 0, true},
      {"gap, tolerance 0", {{DIR_DOWN, 0, 2}, {0, 0, 1}, {DIR_RIGHT, 0, 2}, {0, Z, 1}}, 0, false},
      {"gap, tolerance 1", {{DIR_DOWN, 0, 2}, {0, 0, 1}, {DIR_RIGHT, 0, 2}, {0, Z, 1}}, 1, true},
      {"two-frame gap, tolerance 1", {{DIR_DOWN, 0, 2}, {0, 0, 2}, {DIR_RIGHT, 0, 2}, {0, Z, 1}}, 1, false},
      {"wrong order", {{DIR_RIGHT, 0, 2}, {DIR_DOWN, 0, 2}, {0, Z, 1}}, 3, false},
      {"last key not now", {{DIR_DOWN, 0, 2}, {DIR_RIGHT, 0, 2}, {0, Z, 1}, {0, 0, 1}}, 3, false},
  };
  // The last two cases have a tolerance of 3, so a gap cannot be what fails them: the order is
  // wrong, or Z was let go one frame before the check.
  for (const Case& k : cases) {
    Feed(k.frames);
    EXPECT_EQ(cCharaBase::MatchKeySequence(seq, k.tolerance), k.expected) << k.name;
  }
}

TEST_F(FlowTriggerTest, OnePressDoesNotSatisfyTwoConditionsOnTheSameKey) {
  StartPlain();
  const V<cEdKeyCond> zz = {MakeKey({{kKeyZ, 1}}), MakeKey({{kKeyZ, 1}})};
  // Three frames of Z are one press, however long it is held.
  Feed({{0, 0, 3}, {0, Z, 3}});
  EXPECT_FALSE(cCharaBase::MatchKeySequence(zz, 1));
  g_SystemData.m_bCompatKeyCond = 1;  // the old rule lets it pass
  EXPECT_TRUE(cCharaBase::MatchKeySequence(zz, 1));
  g_SystemData.m_bCompatKeyCond = 0;
  // Two presses with one empty frame between them, just within the tolerance of 1.
  Feed({{0, Z, 2}, {0, 0, 1}, {0, Z, 2}});
  EXPECT_TRUE(cCharaBase::MatchKeySequence(zz, 1));
}

TEST_F(FlowTriggerTest, MirroredConditionsFollowTheFacingOfTheFigure) {
  StartPlain();
  cChara& c = AddChara(5, 5);
  cEdKeyCond fwd = MakeKey({{kKeyRight, 1}});
  fwd.m_cFrontBack = 1;
  const V<cEdKeyCond> list = {fwd};
  Feed({{DIR_LEFT, 0, 2}});
  // MatchKeySequence takes no figure, so the facing reaches it through the flow context.
  Scene().m_FlowContext.lpChara = &c;
  c.m_nFacing = 0;
  EXPECT_TRUE(cCharaBase::MatchKeySequence(list, 0));
  c.m_nFacing = 1;
  EXPECT_FALSE(cCharaBase::MatchKeySequence(list, 0));
  Feed({{DIR_RIGHT, 0, 2}});
  EXPECT_TRUE(cCharaBase::MatchKeySequence(list, 0));
  // The context holds a pointer to this test's chara and must not keep it.
  Scene().m_FlowContext = {};
}

TEST_F(FlowTriggerTest, AlwaysFlowsAreCheckedOncePerFrameUnlessTheOldRuleIsOn) {
  StartPlain(20, 15, 2);
  cChara& c = AddChara(5, 5);
  cEdFlow f = MakeFlow(0, {MakeCommand(cmdWait, 0)});
  f.m_vKeyCond = {MakeKey({{kKeyZ, 1}})};
  f.m_bKeyRepeat = 1;
  for (int compat : {0, 1}) {
    g_SystemData.m_bCompatFlow = compat;
    GiveFlows(c, {f});
    Feed({{0, 0, 2}});
    // Both TriggerFlows calls below belong to this one frame. The first finds Z up and uses up the
    // frame's check, so the second starts the flow only under the old rule; the expected
    // m_bRunning therefore equals compat.
    c.ResetFlowFrameFlags();
    c.TriggerFlows(0);  // step 1: Z not held
    Feed({{0, Z, 1}});
    c.TriggerFlows(0);  // step 2: Z held
    EXPECT_EQ(c.m_vFlows[0].m_bRunning, compat) << "compat " << compat;
  }
}

TEST_F(FlowTriggerTest, HeldKeysStartAFlowOncePerPressUnlessHoldingRepeats) {
  StartPlain();
  cChara& c = AddChara(5, 5);
  for (int repeat : {0, 1}) {
    cEdFlow f = MakeFlow(0, {MakeCommand(cmdWait, 0)});
    f.m_vKeyCond = {MakeKey({{kKeyZ, 1}})};
    f.m_bKeyRepeat = static_cast<BYTE>(repeat);
    GiveFlows(c, {f});
    // Empty frames first, so that Z in the loop begins as a new press.
    Feed({{0, 0, 2}});
    int starts = 0;
    for (int frame = 0; frame < 5; ++frame) {
      g_vInput[0].m_wButton = Z;
      g_vInput[0].UpdateKeyLists();
      c.ResetFlowFrameFlags();
      c.TriggerFlows(0);
      // Read between trigger and step, since the zero wait is over once StepFlows has run.
      starts += c.m_vFlows[0].m_bRunning;
      c.StepFlows(0, true);
    }
    EXPECT_EQ(starts, repeat ? 5 : 1) << "repeat " << repeat;
  }
}

TEST_F(FlowTriggerTest, OnlyTheFirstFlowOfAGroupRunsAndTheNextTakesOverLater) {
  StartPlain();
  cChara& c = AddChara(5, 5);
  cEdFlow first = MakeFlow(0, {MakeCommand(cmdWait, 1)}, 1);
  first.m_vKeyCond = {MakeKey({{kKeyZ, 1}})};
  first.m_bKeyRepeat = 1;
  // Has no key condition, so only the group holds it back.
  cEdFlow second = MakeFlow(0, {MakeCommand(cmdWait, 1)}, 1);
  GiveFlows(c, {first, second});
  Feed({{0, Z, 1}});
  Frame0(c);
  EXPECT_EQ(c.m_vFlows[0].m_bRunning, 1);
  EXPECT_EQ(c.m_vFlows[1].m_bRunning, 0);
  // While the first runs, the second waits; once it ended, the second takes the group.
  Feed({{0, 0, 1}});
  for (int i = 0; i < 5; ++i) Frame0(c);
  // Frame0 triggers before it steps, so the frame in which the first flow ends leaves neither
  // running; the next frame's trigger starts the second.
  EXPECT_EQ(c.m_vFlows[0].m_bRunning, 0);
  EXPECT_EQ(c.m_vFlows[1].m_bRunning, 0);
  Frame0(c);
  EXPECT_EQ(c.m_vFlows[1].m_bRunning, 1);
  EXPECT_EQ(c.m_vGroupActive[1], 1);
}

TEST_F(FlowTriggerTest, FlowsOfTheFlowCommandNeverStartByATrigger) {
  StartPlain();
  cChara& c = AddChara(5, 5);
  // Without key conditions, only the trigger number 19 can keep this flow from starting.
  GiveFlows(c, {MakeFlow(19, {MakeCommand(cmdWait, 1)})});
  c.TriggerFlows(19);
  EXPECT_EQ(c.m_vFlows[0].m_bRunning, 0);
}

}  // namespace

namespace {

TEST_F(FlowTriggerTest, PressLengthsAndJudgeTypes) {
  StartPlain();
  cEdKeyCond timed = MakeKey({{kKeyZ, 1}});
  // At 0 the upper bound applies too; both bounds are inclusive, so 3 and 5 pass while 2 and 6
  // fail.
  timed.m_bPressOpen = 0;
  timed.m_nPressMin = 3;
  timed.m_nPressMax = 5;
  for (auto [frames, expected] : {std::pair{2, false}, {3, true}, {5, true}, {6, false}}) {
    Feed({{0, 0, 2}, {0, Z, frames}});
    EXPECT_EQ(cCharaBase::MatchKeySequence({timed}, 0), expected) << frames;
  }
  // ← and Z held, X not: all / one or more / exactly one of {←, Z, X}.
  Feed({{DIR_LEFT, Z, 2}});
  const std::initializer_list<std::pair<int, int>> keys = {{kKeyLeft, 1}, {kKeyZ, 1}, {kKeyX, 1}};
  // Indexed by judge type. Two of the three keys are held, so "all" fails for X and "exactly one"
  // fails for having two.
  const bool expected[3] = {false, true, false};
  for (int judge = 0; judge < 3; ++judge) {
    EXPECT_EQ(cCharaBase::MatchKeySequence({MakeKey(keys, judge)}, 0), expected[judge]) << judge;
    EXPECT_EQ(cCharaBase::MatchKeyCondition(g_vInput[0], MakeKey(keys, judge)), expected[judge]) << judge;
  }
  // State 2 asks for the key to be up, so X not being held satisfies it.
  const cEdKeyCond releasedX = MakeKey({{kKeyLeft, 1}, {kKeyX, 2}});
  EXPECT_TRUE(cCharaBase::MatchKeyCondition(g_vInput[0], releasedX));
  EXPECT_EQ(cCharaBase::GetInputDirection(g_vInput[0]), kKeyLeft);
}

}  // namespace
