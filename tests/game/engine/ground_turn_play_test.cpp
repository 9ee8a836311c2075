// The ground turn-back movement played headless: a walker on a floor that ends in a ledge
// at each side walks to each ledge and turns back there, with its facing fixed (the turn
// is forced) as without, and never falls; a plain block wall stops it without turning it,
// unless a flow of its own turns it there.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow_fixture.h"
#include "game/engine/sceneplay.h"
#include "game/state/globals.h"
#include "testbed/play/play_fixture.h"

namespace {

// The walking command: its time, how its speed is given (0 the speed, 1 time and
// distance), the distance's unit (1 dots) and the distance, the speed, and whether the
// mirror and reverse flags stand as a new command has them (all on).
struct sWalk {
  int time, spec, distanceUnit, distance, speed;
  bool newCommandFlags;
};

cEdCommand WalkCommand(const sWalk& w) {
  cEdCommand walk = MakeCommand(cmdGroundTurnMove, w.time);
  cEdMove& mv = *walk.m_spMove;
  mv.m_nSpeed = static_cast<int16_t>(w.speed);
  mv.m_cSpecType = static_cast<int8_t>(w.spec);
  mv.m_cDistanceUnit = static_cast<int8_t>(w.distanceUnit);
  mv.m_nDistance = static_cast<int16_t>(w.distance);
  if (w.newCommandFlags) mv.m_bMirrorTurn = mv.m_bMirrorX = mv.m_bReverseOnTurn = 1;
  return walk;
}

// A floor on row 14 from column 5 to column 14; the walker, a new palette entry's
// character (its facing fixed unless said), at column 9 facing right, in view of the
// player, who stands on a ledge of their own above. With a wall, a block stands on the
// floor at column 12, and the floor goes on beyond it.
cEdChara& BuildStage(StageBuilder& sb, int fixedFacing, bool wall) {
  sb.Player(10, 5);
  sb.Floor(6, 9, 11);
  sb.Floor(14, 5, wall ? 20 : 14);
  if (wall) sb.Block(12, 13);
  cEdChara& e = sb.Chara(9, 13);
  e.SetDefault();
  e.m_sGraphic = 2;
  e.m_cFixedDir = static_cast<int8_t>(fixedFacing);
  e.m_cRight = 1;
  return e;
}

// What the walker did over the frames: how far it went each way, how low it came, how
// often it turned.
struct sWalked {
  double minX, maxX, lowest, groundY;
  int turns = 0, width = 0;
};
sWalked Play(int frames) {
  PlayDriver d;
  d.Start();
  EXPECT_EQ(d.Scene().m_nState, 2);
  EXPECT_EQ(g_lPlayChara.size(), 1u);
  const cChara& c = g_lPlayChara.front();
  d.Run(10);  // settled on the floor
  sWalked w{c.m_dX, c.m_dX, c.m_dY, c.m_dY, 0, c.m_nW};
  int facing = c.m_nFacing;
  for (int f = 0; f < frames; ++f) {
    d.Run(1);
    w.minX = std::min(w.minX, c.m_dX);
    w.maxX = std::max(w.maxX, c.m_dX);
    w.lowest = std::max(w.lowest, c.m_dY);
    if (c.m_nFacing != facing) ++w.turns;
    facing = c.m_nFacing;
  }
  return w;
}

// The grid's first ten columns and rows are its margin.
constexpr double kLeftLedge = (5 + 10) * 32.0, kRightLedge = (14 + 11) * 32.0;

TEST(GroundTurnPlay, TheWalkerTurnsAtBothLedgesWithItsFacingFixedOrNot) {
  ProjectGuard guard;
  for (const sWalk& walk : {sWalk{1, 0, 0, 0, 20, false}, sWalk{1, 0, 0, 0, 10, true}, sWalk{30, 1, 1, 64, 10, true}}) {
    for (int fixed : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "time " << walk.time << ", speed given " << walk.spec << ", facing "
                                      << (fixed ? "fixed" : "free"));
      StageBuilder sb(30, 15, 2);
      BuildStage(sb, fixed, false).m_vFlow = {MakeFlow(0, {WalkCommand(walk)})};
      sb.Install();
      const sWalked w = Play(2000);
      EXPECT_LT(w.lowest, w.groundY + 1) << "the walker fell off a ledge";
      EXPECT_LT(w.minX, kLeftLedge + 16) << "it did not reach the left ledge";
      EXPECT_GT(w.maxX + w.width, kRightLedge - 16) << "it did not reach the right ledge";
      EXPECT_GE(w.turns, 2) << "it turned " << w.turns << " times";
    }
  }
}

// A plain block wall is no ledge: the walker stops at it, facing it. A second flow that
// starts when a block touches its side and turns it away from the block ("向き変更",
// which takes a fixed facing) sends it back.
TEST(GroundTurnPlay, APlainWallStopsTheWalkerUnlessAFlowTurnsIt) {
  ProjectGuard guard;
  const double wall = (12 + 10) * 32.0;
  for (bool turnFlow : {false, true}) {
    SCOPED_TRACE(turnFlow ? "with the turning flow" : "the walk alone");
    StageBuilder sb(30, 15, 2);
    cEdChara& e = BuildStage(sb, 1, true);
    e.m_vFlow = {MakeFlow(0, {WalkCommand({1, 0, 0, 0, 20, true})})};
    if (turnFlow) {
      cEdCommand turn = MakeCommand(cmdChangeDirection, 1);
      turn.m_vValue[0] = 5;  // away from the block it hit last
      e.m_vFlow.push_back(MakeFlow(10, {turn}));
    }
    sb.Install();
    const sWalked w = Play(1200);
    EXPECT_GT(w.maxX + w.width, wall - 8) << "it did not reach the wall";
    EXPECT_LT(w.maxX + w.width - 1, wall);  // its last dot short of the block
    if (turnFlow) {
      EXPECT_GE(w.turns, 2);
      EXPECT_LT(w.minX, kLeftLedge + 16) << "it did not walk back to the left ledge";
    } else {
      EXPECT_EQ(w.turns, 0);
    }
  }
}

}  // namespace
