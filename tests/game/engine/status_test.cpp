// Status conditions, distance bands and the "ステータスの操作" command.
#include "game/flow/status.h"

#include <climits>

#include "data/flow/condition.h"
#include "engine_test.h"
#include "flow_fixture.h"
#include "game/state/globals.h"
#include "game/state/savedata.h"

namespace {

TEST(StatusArithmetic, OperatorsSaturateIntoTheRange) {
  struct Case {
    int32_t t, b;
    int op;
    int32_t min, max, want;
  };
  const Case cases[] = {
      {500000, 5000, 3, -999999, 999999, 999999},    // product saturates, never wraps
      {-500000, 5000, 3, -999999, 999999, -999999},  // signs differ: the minimum
      {INT_MAX, INT_MAX, 3, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX, 1, 1, INT_MIN, INT_MAX, INT_MAX},  // sum beyond 32 bits
      {INT_MIN, 1, 2, INT_MIN, INT_MAX, INT_MIN},
      {INT_MIN, -1, 4, INT_MIN, INT_MAX, INT_MAX},  // the one overflowing quotient
      {INT_MIN, -1, 5, INT_MIN, INT_MAX, 0},
      {7, 0, 4, 0, 999999, 7},  // ÷ 0 leaves the value
      {7, 0, 5, 0, 999999, 7},
      {7, 0, 4, 0, 5, 5},  // ... still limited to the range
      {-7, 2, 5, -20, 20, -1},
      {3, 50, 6, 0, 99, 2},
      {10, 3, 0, 0, 99, 3},
      {10, 3, 9, 0, 5, 5},  // unknown operator: only the limit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyOperator(c.t, c.b, c.op, c.min, c.max), c.want) << c.t << " op" << c.op << " " << c.b;
  }
}

TEST(StatusArithmetic, PercentRoundsHalfAwayFromZero) {
  EXPECT_EQ(PercentOf(3, 50), 2);
  EXPECT_EQ(PercentOf(-3, 50), -2);
  EXPECT_EQ(PercentOf(1, 49), 0);
  EXPECT_EQ(PercentOf(-1, 49), 0);
  EXPECT_EQ(PercentOf(200, 150), 300);
  EXPECT_EQ(PercentOf(INT_MAX, INT_MAX), INT_MAX);
  EXPECT_EQ(PercentOf(INT_MIN, INT_MAX), INT_MIN);
}

class StatusTest : public EngineTest {
 protected:
  void SetUp() override { StartPlain(40, 20); }
  static cEdCondition Cond(int kind) {
    cEdCondition c;
    c.SetDefault();
    c.m_cKind = static_cast<int8_t>(kind);
    return c;
  }
  // A "ステータスの操作": whose, status, operator, constant operand.
  static cEdCommand Op(int whose, int status, int op, int32_t b) {
    cEdCommand c = MakeCommand(cmdChangeStatus, 0);
    c.m_vValue.resize(18, 0);
    c.m_vValue[3] = whose;
    c.m_vValue[4] = status;
    c.m_vValue[5] = op;
    c.m_vValue[7] = b;
    return c;
  }
};

TEST_F(StatusTest, HpPercentConditionAndWriteBack) {
  cHero& h = Hero();
  h.m_Entry.m_nHP = 100;
  cEdCondition c = Cond(condStatus);
  c.m_cStatus = 1;
  c.m_cCompare = 2;  // 以上
  c.m_bPercent = 1;
  c.m_nValue = 50;
  h.m_nHP = 50;
  EXPECT_TRUE(Scene().CheckCondition(c, &h));
  h.m_nHP = 49;
  c.m_nValue = 50;
  EXPECT_FALSE(Scene().CheckCondition(c, &h));

  // A random operand is resolved, bounds in either order, and left in the constant.
  c.m_bPercent = 0;
  c.m_cRightKind = 1;
  c.m_nRandMin = 10;
  c.m_nRandMax = 5;
  bool seen5 = false, seen10 = false;
  for (int i = 0; i < 300; ++i) {
    Scene().CheckCondition(c, &h);
    ASSERT_GE(c.m_nValue, 5);
    ASSERT_LE(c.m_nValue, 10);
    seen5 |= c.m_nValue == 5;
    seen10 |= c.m_nValue == 10;
  }
  EXPECT_TRUE(seen5 && seen10);

  // A status kind beyond the table holds; a missing target does not.
  c.m_cRightKind = 0;
  c.m_cStatus = 15;
  EXPECT_TRUE(Scene().CheckCondition(c, &h));
  h.SetTarget(nullptr);
  c.m_cObject = 1;
  EXPECT_FALSE(Scene().CheckCondition(c, &h));
}

TEST_F(StatusTest, EightBitStatusesCompareInTheirWidth) {
  cHero& h = Hero();
  h.m_Entry.m_cBodyImpact = -1;
  cEdCondition c = Cond(condStatus);
  c.m_cStatus = 10;  // 体当たりの衝撃, 8 bits
  c.m_nValue = 255;  // the same byte as -1
  EXPECT_TRUE(Scene().CheckCondition(c, &h));
}

TEST_F(StatusTest, OperationsOnFiguresVariablesAndSystem) {
  cHero& h = Hero();
  cChara& e = AddChara(10, 10);
  e.m_Entry.m_nHP = 30;
  e.m_nHP = 30;

  // No target: nothing changes.
  h.SetTarget(nullptr);
  h.m_vVars.At(1) = 4;
  cEdCommand op = Op(1, 0, 0, 9);
  op.m_vValue[2] = 1;
  ApplyStatusOperation(h, op);
  EXPECT_EQ(h.m_vVars.At(1), 4);

  // A chara variable saturates instead of wrapping.
  op = Op(0, 0, 3, 5000);
  op.m_vValue[2] = 1;
  h.m_vVars.At(1) = 500000;
  ApplyStatusOperation(h, op);
  EXPECT_EQ(h.m_vVars.At(1), 999999);

  // The target's HP down to 0 raises the status-kill check; an invincible one is skipped.
  h.SetTarget(&e);
  op = Op(1, 1, 2, 100);
  op.m_vValue[17] = 1;
  e.m_Entry.m_cInvincible = 1;
  ApplyStatusOperation(h, op);
  EXPECT_EQ(e.m_nHP, 30);
  EXPECT_EQ(Scene().m_bHpCheck, 0);
  e.m_Entry.m_cInvincible = 0;
  ApplyStatusOperation(h, op);
  EXPECT_EQ(e.m_nHP, 0);
  EXPECT_EQ(Scene().m_bHpCheck, 1);

  // HP in percent of the maximum, capped at the maximum.
  op = Op(1, 1, 1, 50);
  op.m_vValue[15] = 1;
  ApplyStatusOperation(h, op);
  EXPECT_EQ(e.m_nHP, 15);
  ApplyStatusOperation(h, op);
  ApplyStatusOperation(h, op);
  EXPECT_EQ(e.m_nHP, 30);

  // Lowering the maximum lowers HP with it.
  ApplyStatusOperation(h, Op(1, 3, 0, 12));
  EXPECT_EQ(e.m_Entry.m_nHP, 12);
  EXPECT_EQ(e.m_nHP, 12);

  // Stage variables; the percentage of the current value.
  cEdCommand var = Op(0, 0, 1, 50);
  var.m_vValue[0] = 1;
  var.m_vValue[1] = 1;
  var.m_vValue[2] = 255;
  var.m_vValue[14] = 1;
  Scene().m_StageVars.At(255) = 40;
  ApplyStatusOperation(h, var);
  EXPECT_EQ(Scene().m_StageVars.At(255), 60);

  // Infinite lives are never changed and read as nothing in conditions.
  g_SaveData.m_nLives = INFINITE_LIVES;
  ApplyStatusOperation(h, Op(2, 4, 0, 3));
  EXPECT_EQ(g_SaveData.m_nLives, INFINITE_LIVES);
  cEdCondition lives = Cond(condStatus);
  lives.m_cObject = 2;
  lives.m_cStatus = 4;
  lives.m_cCompare = 2;
  lives.m_nValue = 0;
  EXPECT_FALSE(Scene().CheckCondition(lives, &h));
  g_SaveData.m_nLives = 2;
  ApplyStatusOperation(h, Op(2, 4, 1, 500));
  EXPECT_EQ(g_SaveData.m_nLives, 99);
  EXPECT_TRUE(Scene().CheckCondition(lives, &h));
}

// Each operand kind as the right side of "chara variable 1 以上 operand" and of
// "chara variable 1 ＝ operand"; every source holds a value of its own.
TEST_F(StatusTest, OperandsFromStatusesTheSystemAndVariables) {
  cHero& h = Hero();
  cChara& e = AddChara(10, 10);
  h.SetTarget(&e);
  h.m_Entry.m_nHP = 100;
  h.m_nHP = 11;
  h.m_vVars.At(2) = 12;
  e.m_Entry.m_nDefence = 13;
  g_SaveData.m_nStagePoints = 14;
  g_GameValues.vCommonVar.At(5) = 15;
  Scene().m_StageVars.At(5) = 16;
  struct Case {
    int kind, whose, status, scope, number;
    int32_t want;
  };
  const Case cases[] = {
      {2, 0, 1, 0, 0, 11},   // own HP
      {2, 0, 0, 0, 2, 12},   // own chara variable 2
      {2, 1, 11, 0, 0, 13},  // the target's defence
      {2, 2, 3, 0, 0, 14},   // the score
      {3, 0, 0, 0, 5, 15},   // common variable 5
      {3, 0, 0, 1, 5, 16},   // stage variable 5
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind << " whose " << k.whose << " status " << k.status);
    cEdCondition c = Cond(condStatus);
    c.m_nVarIndex = 1;
    c.m_cCompare = 2;
    c.m_cRightKind = static_cast<int8_t>(k.kind);
    c.m_cRightObject = static_cast<int8_t>(k.whose);
    c.m_cRightStatus = static_cast<int8_t>(k.status);
    c.m_cRightVarScope = static_cast<int8_t>(k.scope);
    c.m_nRightVarIndex = static_cast<int16_t>(k.number);
    h.m_vVars.At(1) = k.want;
    EXPECT_TRUE(Scene().CheckCondition(c, &h));
    h.m_vVars.At(1) = k.want - 1;
    EXPECT_FALSE(Scene().CheckCondition(c, &h));

    cEdCommand op = Op(0, 0, 0, 0);
    op.m_vValue[2] = 1;
    op.m_vValue[6] = k.kind;
    op.m_vValue[10] = k.scope;
    op.m_vValue[11] = k.number;
    op.m_vValue[12] = k.whose;
    op.m_vValue[13] = k.status;
    h.m_vVars.At(1) = 0;
    ApplyStatusOperation(h, op);
    EXPECT_EQ(h.m_vVars.At(1), k.want);
  }

  // The figure's own variable on the left, compared for equality.
  cEdCondition own = Cond(condStatus);
  own.m_nVarIndex = 3;
  h.m_vVars.At(3) = 4;
  own.m_nValue = 5;
  EXPECT_FALSE(Scene().CheckCondition(own, &h));
  own.m_nValue = 4;
  EXPECT_TRUE(Scene().CheckCondition(own, &h));
}

// Operations on statuses with their own ranges and side effects.
TEST_F(StatusTest, OperationsKeepEachStatusRangeAndRefreshWhatDependsOnIt) {
  cHero& h = Hero();
  // Power, impact and defeat score may go below 0; defence may not.
  ApplyStatusOperation(h, Op(0, 9, 0, -5));
  EXPECT_EQ(h.m_Entry.m_nBodyPower, -5);
  ApplyStatusOperation(h, Op(0, 10, 0, -30));
  EXPECT_EQ(h.m_Entry.m_cBodyImpact, -20);
  ApplyStatusOperation(h, Op(0, 14, 0, -7));
  EXPECT_EQ(h.m_Entry.m_nScore, -7);
  ApplyStatusOperation(h, Op(0, 11, 0, -5));
  EXPECT_EQ(h.m_Entry.m_nDefence, 0);

  // HP and SP changed by a percentage of their current value.
  h.m_Entry.m_nHP = h.m_Entry.m_nSP = 100;
  h.m_nHP = h.m_nSP = 40;
  cEdCommand hp = Op(0, 1, 1, 50);
  hp.m_vValue[15] = 2;
  ApplyStatusOperation(h, hp);
  EXPECT_EQ(h.m_nHP, 60);
  cEdCommand sp = Op(0, 2, 2, 25);
  sp.m_vValue[15] = 2;
  ApplyStatusOperation(h, sp);
  EXPECT_EQ(h.m_nSP, 30);

  // A new stopping ease gives a new braking at once.
  const double steps2 = cScenePlay::Stage().m_dCollisionBase2;
  ASSERT_GT(steps2, 0);
  ApplyStatusOperation(h, Op(0, 13, 0, 50));
  EXPECT_EQ(h.m_Entry.m_sStopEase, 50);
  EXPECT_DOUBLE_EQ(h.m_dFriction, 0.5 / steps2);
}

TEST_F(StatusTest, DistanceBands) {
  enum Side { kRight, kLeft, kBelow, kAbove };
  struct Case {
    int axis;
    bool facingRight;
    Side side;
    int gap;
    int compare;
    bool want;
  };
  const Case cases[] = {
      {0, true, kRight, 16, 0, true},  {0, true, kRight, 17, 0, false}, {0, true, kLeft, 16, 0, true},
      {0, true, kRight, 16, 1, false},  // "外" inverts
      {1, true, kRight, 16, 0, true},  {1, true, kLeft, 1, 0, false},   {1, false, kLeft, 16, 0, true},
      {1, false, kRight, 1, 0, false}, {2, true, kLeft, 16, 0, true},   {2, true, kRight, 1, 0, false},
      {2, false, kRight, 16, 0, true}, {3, true, kBelow, 16, 0, true},  {3, true, kAbove, 17, 0, false},
      {4, true, kBelow, 16, 0, true},  {4, true, kAbove, 1, 0, false},  {4, false, kAbove, 16, 0, true},
      {4, false, kBelow, 1, 0, false}, {5, true, kAbove, 16, 0, true},  {5, true, kBelow, 1, 0, false},
      {6, true, kRight, 16, 0, false},  // centres are a body width plus 16 apart
  };
  cChara& f = AddChara(20, 10);
  cHero& h = Hero();
  for (const Case& k : cases) {
    Place(f, 800, 400);
    f.m_nFacing = k.facingRight ? 1 : 0;
    const double w = h.m_dRight - h.m_dX, ht = h.m_dBottom - h.m_dY;
    switch (k.side) {
      case kRight:
        Place(h, f.m_dRight + k.gap, f.m_dY);
        break;
      case kLeft:
        Place(h, f.m_dX - k.gap - w, f.m_dY);
        break;
      case kBelow:
        Place(h, f.m_dX, f.m_dBottom + k.gap);
        break;
      case kAbove:
        Place(h, f.m_dX, f.m_dY - k.gap - ht);
        break;
    }
    f.UpdateScreenRect();
    h.UpdateScreenRect();
    cEdCondition c = Cond(condDistance);
    c.m_cAxis = static_cast<int8_t>(k.axis);
    c.m_nValue = 1;
    c.m_cCompare = static_cast<int8_t>(k.compare);
    EXPECT_EQ(Scene().CheckCondition(c, &f), k.want)
        << "axis " << k.axis << " right " << k.facingRight << " side " << k.side << " gap " << k.gap;
  }
  // "円": a figure on the same spot is within distance 0; the target, when missing, is not.
  Place(h, f.m_dX, f.m_dY);
  h.UpdateScreenRect();
  cEdCondition c = Cond(condDistance);
  c.m_cAxis = 6;
  c.m_nValue = 0;
  EXPECT_TRUE(Scene().CheckCondition(c, &f));
  c.m_cObject = 1;
  f.SetTarget(nullptr);
  EXPECT_FALSE(Scene().CheckCondition(c, &f));
}

TEST_F(StatusTest, StateFacingAndStandingConditions) {
  cHero& h = Hero();
  h.m_Entry.m_cFlight = 1;
  cEdCondition st = Cond(condStatus2);
  st.m_cStatus = 3;  // 飛行
  st.m_nVarIndex = 1;
  EXPECT_TRUE(Scene().CheckCondition(st, &h));
  st.m_cCompare = 1;
  EXPECT_FALSE(Scene().CheckCondition(st, &h));
  st.m_cCompare = 0;
  st.m_cStatus = 0;  // 消滅 is never true
  EXPECT_FALSE(Scene().CheckCondition(st, &h));
  st.m_cObject = 2;  // the stage's horizontal scroll kind
  st.m_nVarIndex = static_cast<int16_t>(cScenePlay::Stage().m_nScrollKindX);
  EXPECT_TRUE(Scene().CheckCondition(st, &h));

  struct Case {
    int state, compare, facing, flight, riding, jumping, inAir;
    bool want;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0, true},  {0, 1, 0, 0, 0, 0, 0, false}, {1, 0, 1, 0, 0, 0, 0, true},
      {1, 0, 0, 0, 0, 0, 0, false}, {2, 0, 0, 0, 0, 0, 0, true},  {2, 0, 0, 0, 0, 0, 1, false},
      {2, 0, 0, 0, 1, 1, 1, true},  {2, 0, 0, 1, 1, 0, 0, false}, {2, 1, 0, 0, 0, 1, 0, true},
      {7, 0, 0, 0, 0, 0, 0, false},
  };
  for (const Case& k : cases) {
    h.m_nFacing = k.facing;
    h.m_Entry.m_cFlight = static_cast<int8_t>(k.flight);
    h.m_bRiding = k.riding;
    h.m_bJumping = k.jumping;
    h.m_bInAir = k.inAir;
    cEdCondition c = Cond(condStatus3);
    c.m_cStatus = static_cast<int8_t>(k.state);
    c.m_cCompare = static_cast<int8_t>(k.compare);
    EXPECT_EQ(Scene().CheckCondition(c, &h), k.want) << "state " << k.state << " compare " << k.compare;
  }

  // "画面内にいる" for a player follows its place against the scroll, not the mark that
  // the activation pass keeps for computer figures.
  cEdCondition seen = Cond(condStatus3);
  seen.m_cStatus = 3;
  h.m_bOnScreen = 0;
  EXPECT_TRUE(Scene().CheckCondition(seen, &h));
  h.m_bOnScreen = 1;
  Place(h, 1200, h.m_dY);
  EXPECT_FALSE(Scene().CheckCondition(seen, &h));
}

// The flow command runs its operation once.
class StatusFlowTest : public FlowTest {};

TEST_F(StatusFlowTest, FlowCommandAppliesTheOperationOnce) {
  StartPlain(20, 15, 1);
  cChara& c = AddChara(5, 5);
  cEdCommand add = MakeCommand(cmdChangeStatus, 0);
  add.m_vValue[2] = 1;  // chara variable 1
  add.m_vValue[5] = 1;  // ＋
  add.m_vValue[7] = 5;
  GiveFlows(c, {MakeFlow(19, {add})});
  cRunningFlow& rf = c.m_vFlows[0];
  Scene().m_FlowContext.lpChara = &c;
  rf.Start();
  for (int n = 0; n < 10 && !rf.Step(); ++n) Scene().m_FlowContext.lpChara = &c;
  EXPECT_EQ(c.m_vVars.At(1), 5);
}

}  // namespace
