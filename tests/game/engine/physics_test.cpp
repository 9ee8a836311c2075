// Objects, characters and the player against the grid: clamps, movement caps, jump
// physics, block push-out, landing, deadly blocks, block events and screen edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/global/globals.h"
#include "engine_test.h"
#include "game/state/globals.h"

namespace {

// Mode 2 lets a figure into the margin and tells where it is: 2 at the left, 5 at the bottom, 3 or
// 6 once it had to be held at the grid's edge. Modes 0 and 1 bring it back to the stage, whose
// left edge is at dot 320 (ten margin cells of 32), and report 0.
TEST_F(EngineTest, ClampCodesTellTheSide) {
  StartPlain();
  cChara& c = AddChara(5, 5);
  const double gridW = Scene().m_ScrollX.m_nFarEdge, gridH = Scene().m_ScrollY.m_nFarEdge;
  struct Case {
    const char* name;
    bool vertical;
    int mode;
    double pos;
    int code;
    double after;
  } cases[] = {
      {"left of the grid", false, 2, -0.5, 3, 0},
      {"right of the grid", false, 2, gridW, 3, gridW - c.m_nW},
      {"left margin", false, 2, 100, 2, 100},
      {"top of the grid", true, 2, -3, 3, 0},
      {"bottom of the grid", true, 2, gridH, 6, gridH - c.m_nH},
      {"bottom margin", true, 2, Scene().m_ScrollY.m_nExtent + 5.0, 5, Scene().m_ScrollY.m_nExtent + 5.0},
      {"mode 0 moves but reports 0", false, 0, 10, 0, 320},
      {"mode 1 clamps to the stage", false, 1, 10, 0, 320},
      {"unknown mode keeps the position", false, 7, -40, 0, -40},
  };
  for (const Case& k : cases) {
    // Only the near edge is written, so the clamp itself has to bring the far edge and the cells
    // up to date, even in the unknown mode.
    double& pos = k.vertical ? c.m_dY : c.m_dX;
    pos = k.pos;
    const int r = k.vertical ? c.ClampY(k.mode) : c.ClampX(k.mode);
    EXPECT_EQ(r, k.code) << k.name;
    EXPECT_DOUBLE_EQ(pos, k.after) << k.name;
    // The far edge and the cells always follow.
    if (k.vertical) {
      EXPECT_DOUBLE_EQ(c.m_dBottom, c.m_dY + c.m_nH - 1) << k.name;
    } else {
      EXPECT_DOUBLE_EQ(c.m_dRight, c.m_dX + c.m_nW - 1) << k.name;
      // The shift divides by 32 and rounds down, so the kept position -40 lies in cell -2.
      EXPECT_EQ(c.m_nCellL, static_cast<int>(c.m_dX) >> 5) << k.name;
    }
  }
}

TEST_F(EngineTest, StepMovesAtMostTheCap) {
  StartPlain(20, 15, 1);  // cap 6 dots per frame, one sub-step
  cChara& c = AddChara(5, 5);
  Place(c, 400, 400);
  c.m_dVX = 10;
  c.StepX(2);
  EXPECT_DOUBLE_EQ(c.m_dX, 406);
  // The cap cuts the stored speed as well as the movement, so the excess does not return in the
  // next step.
  EXPECT_DOUBLE_EQ(c.m_dVX, 6);
  c.m_dVY = -9;
  c.StepY(2);
  // The cap holds for both signs: -9 becomes -6, and 400 goes to 394.
  EXPECT_DOUBLE_EQ(c.m_dY, 394);
}

TEST_F(EngineTest, JumpFormulas) {
  StartPlain(20, 15, 1);  // b = 1, gravity 0.4
  cChara& c = AddChara(5, 5);
  // With gravity g = 0.4 and height h = 32 this is the negative root of v² + g·v = 2·g·h, about
  // -5.26. Up is negative.
  const double v = (-0.4 - std::sqrt(0.4 * 256.4)) / 2;
  EXPECT_NEAR(c.CalcJumpSpeed(32), v, 1e-12);
  EXPECT_NEAR(Hero().CalcJumpSpeed(32), v * 0.98, 1e-12);
  // Steps to the apex are the speed over gravity, rounded up: 5.26 / 0.4 = 13.2 gives 14. The
  // player's speed is 2% lower, 5.16 / 0.4 = 12.9, and gives 13.
  EXPECT_EQ(c.CalcApexSteps(c.CalcJumpSpeed(32)), 14);
  EXPECT_EQ(Hero().CalcApexSteps(Hero().CalcJumpSpeed(32)), 13);
  EXPECT_EQ(Hero().CalcJumpTime(2), 3);
  EXPECT_GE(Hero().CalcJumpTime(0), 1);
}

TEST_F(EngineTest, JumpApexWithoutGravityIsOneFrame) {
  StageBuilder sb(20, 15, 4);
  sb.Player(1, 1);
  sb.Stage().m_dGravity = 0;
  Start(sb);
  // Without gravity the speed never reaches 0, so there is no apex to compute. The answer is one
  // frame, which is 4 sub-steps here.
  EXPECT_EQ(Hero().CalcApexSteps(Hero().CalcJumpSpeed(32)), 4);
  EXPECT_TRUE(std::isfinite(Hero().CalcJumpSpeed(32)));
}

TEST_F(EngineTest, AGravityFromADamagedFileIsReplaced) {
  // Covers a value that is not a number and finite ones far too large in both directions. All must
  // become the usual 0.4 before the first step.
  for (double g : {std::nan(""), 1e300, -1e300}) {
    StageBuilder sb(20, 15, 2);
    sb.Player(1, 1);
    sb.Floor(14, 0, 19);
    sb.Stage().m_dGravity = g;
    Start(sb);
    EXPECT_DOUBLE_EQ(cScenePlay::Stage().m_dGravity, 0.4);
    m_Driver->Run(60);
    EXPECT_TRUE(std::isfinite(Hero().m_dY));
    // Floor row 14 is grid row 24 behind the ten margin rows, so its first dot is 768 and the
    // player's lowest dot rests on 767.
    EXPECT_EQ(static_cast<int>(Hero().m_dBottom), 32 * 24 - 1);  // standing on the floor
  }
}

// The push is measured from the whole dot and keeps the fraction. At 390.3 the left edge is 390
// mod 32 = 6 dots into the cell and moves 26 on to 416.3. A right edge moves the other way and
// ends at 383.5, in the last dot column before the wall.
TEST_F(EngineTest, WallsPushOutToTheCellBoundary) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  for (int y = 0; y < 15; ++y) sb.Block(2, y);  // a wall at grid dots 384..415
  Start(sb);
  cChara& c = AddChara(10, 5);
  struct Case {
    double x;
    bool left;
    double after;  // m_dX, or m_dRight for the right edge
  } cases[] = {{384.0, true, 416.0}, {390.3, true, 416.3}, {415.5 - 15, false, 383.5}};
  for (const Case& k : cases) {
    Place(c, k.x, 400);
    // The same figure serves all cases, so the flags are cleared for each case to prove its own
    // hit.
    c.m_bHitLeft = c.m_bHitRight = 0;
    EXPECT_EQ(k.left ? Scene().HitBlockLeft(c) : Scene().HitBlockRight(c), 0);
    if (k.left) {
      EXPECT_DOUBLE_EQ(c.m_dX, k.after) << k.x;
      EXPECT_EQ(c.m_bHitLeft, 1);
      EXPECT_EQ(c.m_nLastBlockSide, 0);
    } else {
      EXPECT_DOUBLE_EQ(c.m_dRight, k.after) << k.x;
      EXPECT_EQ(c.m_bHitRight, 1);
    }
    EXPECT_DOUBLE_EQ(c.m_dInertiaX, 0);
  }
}

TEST_F(EngineTest, LandingAndCeiling) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Block(5, 5);  // grid dots 480..511 both ways
  Start(sb);
  cChara& c = AddChara(10, 2);
  // Bottom at exactly the block's first row (480.0): up one dot.
  Place(c, 488, 480 - c.m_nH + 1);
  c.m_dVY = 2;
  EXPECT_EQ(Scene().HitBlockY(c), 0);
  EXPECT_DOUBLE_EQ(c.m_dBottom, 479);
  EXPECT_EQ(c.m_bHitDown, 1);
  EXPECT_EQ(c.m_bInAir, 0);
  EXPECT_EQ(c.m_dVY, 0);
  // Head in the block's last row: down to the next boundary, speeds cleared.
  Place(c, 488, 511.5);
  c.m_dVY = -3;
  EXPECT_EQ(Scene().HitBlockY(c), 0);
  // 511 mod 32 is 31, so the head moves one dot and keeps its half.
  EXPECT_DOUBLE_EQ(c.m_dY, 512.5);  // 32 − (511 mod 32) further down
  EXPECT_EQ(c.m_bHitUp, 1);
  EXPECT_EQ(c.m_bHitCeiling, 1);
  EXPECT_EQ(c.m_dVY, 0);
}

// The figure's lowest dot is at 489, ten rows into the block, while it moves up at speed 1. Under
// the current rule a rising figure passes through, and with m_bCompatRide set it lands.
TEST_F(EngineTest, RisingFigureLandsOnlyUnderTheOldRule) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Block(5, 5);
  for (int oldRule = 0; oldRule <= 1; ++oldRule) {
    Start(sb);
    g_SystemData.m_bCompatRide = oldRule;
    cChara& c = AddChara(10, 2);
    Place(c, 488, 490 - c.m_nH);  // bottom inside the block's top rows
    c.m_dVY = -1;
    EXPECT_EQ(Scene().HitBlockDown(c), 0);
    EXPECT_EQ(c.m_bHitDown, oldRule) << oldRule;
  }
}

TEST_F(EngineTest, DeadlyBlockStopsComputersAndKillsThePlayer) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Block(5, 5, 2);
  Start(sb);
  cChara& c = AddChara(10, 2);
  Place(c, 475, 488);  // right edge inside the deadly cell
  // A computer figure treats the deadly cell as a wall: result 0 and a hit flag. The player at the
  // same place gets 2, the result for death.
  EXPECT_EQ(Scene().HitBlockRight(c), 0);
  EXPECT_EQ(c.m_bHitRight, 1);
  Place(Hero(), 475, 488);
  EXPECT_EQ(Scene().HitBlockRight(Hero()), 2);
}

TEST_F(EngineTest, FlyingBlockModes) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Block(5, 5);
  Start(sb);
  cChara& c = AddChara(10, 2);
  struct Case {
    int flyMode;
    int result;
  } cases[] = {{1, 0}, {2, 0}, {3, 2}};  // passes through, is stopped, dies
  for (const Case& k : cases) {
    c.SetFlyMode(k.flyMode);
    Place(c, 475, 488);
    // Mode 2 leaves the flag set, and mode 3 must end with it clear, since that death is told by
    // the result alone.
    c.m_bHitRight = 0;
    EXPECT_EQ(Scene().HitBlockX(c), k.result) << k.flyMode;
    EXPECT_EQ(c.m_bHitRight, k.flyMode == 2 ? 1 : 0) << k.flyMode;
  }
}

TEST_F(EngineTest, AirborneAfterEightFramesOfSubSteps) {
  StageBuilder sb(20, 15, 3);  // b = 3: 24 sub-steps
  sb.Player(1, 1);
  Start(sb);
  cChara& c = AddChara(10, 2);
  c.m_bInAir = 0;
  // 8 frames of 3 sub-steps are 24 calls. After 23 the figure still counts as standing, and the
  // 24th puts it in the air.
  for (int i = 1; i < 24; ++i) {
    Place(c, 488, 400);
    Scene().HitBlockDown(c);
  }
  EXPECT_EQ(c.m_bInAir, 0);
  Scene().HitBlockDown(c);
  EXPECT_EQ(c.m_bInAir, 1);
}

TEST_F(EngineTest, WideFiguresSampleAnOddNumberOfPointsUnderTheirFeet) {
  // A solid cell under only the right edge of the feet: found at scale 2 (3 samples).
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  Start(sb);
  for (int scale : {2, 3}) {
    Hero().m_nScale = scale;
    // The second argument is the scale being left, so the body is resized from 1 to the new scale
    // here and back again at the end of the pass.
    Hero().SetScale(scale, 1);
    Place(Hero(), 500, 400);
    const int right = static_cast<int>(Hero().m_dRight) >> 5;
    const int row = static_cast<int>(Hero().m_dBottom) >> 5;
    cBlockType& cell = Scene().Cell(Scene().CellIndex(right, row));
    cell.m_Block.m_sGraphic = 1;
    cell.m_Block.m_cBlockType = 1;
    cell.m_Block.m_cIneffSide = -1;
    // The cell is edited directly in the running grid, so its attributes must be synced after each
    // change, also when it is emptied again below.
    Scene().SyncBlockAttr(Scene().CellIndex(right, row));
    EXPECT_EQ(Scene().GetBlockUnder(Hero()), Scene().CellIndex(right, row)) << scale;
    cell.m_Block.m_cBlockType = 0;
    Scene().SyncBlockAttr(Scene().CellIndex(right, row));
    Hero().SetScale(1, scale);
    Hero().m_nScale = 1;
  }
}

TEST_F(EngineTest, SpeedAndConveyorBlocks) {
  StageBuilder sb(20, 15, 2);
  sb.Player(1, 1);
  sb.Block(5, 5).m_cAction = 3;
  sb.Block(5, 5).m_nActionX = 50;
  sb.Block(6, 5).m_cAction = 5;
  sb.Block(6, 5).m_nActionX = 10;
  Start(sb);
  cHero& h = Hero();
  // CellIndex counts grid cells, so stage cell (5, 5) is (15, 15) behind the ten margin cells.
  h.m_lpFootBlock = &Scene().Cell(Scene().CellIndex(15, 15));
  h.m_dVX = 4;
  Scene().CheckBlockEvent(h);
  // The block's 50 is a percentage taken on each sub-step: 4 becomes 2 and then 1, while the timer
  // separately counts the frame's two sub-steps.
  EXPECT_DOUBLE_EQ(h.m_dVX, 2);
  EXPECT_EQ(h.m_nBlockTimer, 1);  // re-armed once per frame (b = 2)
  Scene().CheckBlockEvent(h);
  EXPECT_DOUBLE_EQ(h.m_dVX, 1);
  EXPECT_EQ(h.m_nBlockTimer, 0);
  // Conveyor to the right: + X × 0.1 / b, cancelling a leftward inertia.
  h.m_lpFootBlock = &Scene().Cell(Scene().CellIndex(16, 15));
  h.m_dVX = 0;
  h.m_dInertiaX = -1;
  Scene().CheckBlockEvent(h);
  // 10 × 0.1 / 2 = 0.5 is added per sub-step.
  EXPECT_DOUBLE_EQ(h.m_dVX, 0.5);
  EXPECT_DOUBLE_EQ(h.m_dInertiaX, 0);
}

TEST_F(EngineTest, JumpBlockLaunchesAndNoJumpLasts) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Block(5, 5).m_cAction = 1;
  sb.Block(5, 5).m_nActionX = 4;
  sb.Block(6, 5).m_cAction = 2;
  sb.Block(7, 5);
  Start(sb);
  cHero& h = Hero();
  h.m_lpFootBlock = &Scene().Cell(Scene().CellIndex(15, 15));
  h.m_dVY = 0;
  Scene().CheckBlockEvent(h);
  // The block's value is a jump height in cells, turned into a speed by the figure's own formula.
  EXPECT_NEAR(h.m_dVY, h.CalcJumpSpeedCells(4), 1e-12);
  EXPECT_EQ(h.m_bJumping, 1);
  EXPECT_EQ(h.m_bJumpReady, 0);
  EXPECT_TRUE(std::any_of(Bridge().vSounds.begin(), Bridge().vSounds.end(), [](auto s) { return s.second == 10; }));
  h.m_lpFootBlock = &Scene().Cell(Scene().CellIndex(16, 15));
  Scene().CheckBlockEvent(h);
  EXPECT_EQ(h.m_bNoJump, 1);
  h.m_lpFootBlock = nullptr;  // in the air
  Scene().CheckBlockEvent(h);
  // The ban outlives the block that set it. Only landing on a block without it, the plain one
  // below, lifts it.
  EXPECT_EQ(h.m_bNoJump, 1);
  h.m_lpFootBlock = &Scene().Cell(Scene().CellIndex(17, 15));
  Scene().CheckBlockEvent(h);
  EXPECT_EQ(h.m_bNoJump, 0);
}

TEST_F(EngineTest, BlockItemWaitsASecondOfSubSteps) {
  StageBuilder sb(20, 15, 2);
  sb.Player(1, 1);
  cEdBlock& b = sb.Block(5, 5);
  b.m_cItemSrc = 2;
  b.m_sItemNum = 1;
  // The block gives palette entry 1, so the palette needs two entries for that index to exist.
  sb.Stage().m_vItemPalette.resize(2);
  Start(sb);
  cHero& h = Hero();
  h.m_bInAir = 0;
  // All three block pointers name the same cell, so the player counts as standing on it without
  // having just changed blocks.
  h.m_lpFootBlock = h.m_lpLandBlock = h.m_lpPrevLandBlock = &Scene().Cell(Scene().CellIndex(15, 15));
  Scene().CheckBlockItem(h);
  // A second is 60 frames of 2 sub-steps, 120 in all, and the first call already counts one off.
  EXPECT_EQ(h.m_nBlockItemTimer, 120 - 1);
  h.m_bInAir = 1;  // the air clears the wait
  Scene().CheckBlockItem(h);
  EXPECT_EQ(h.m_nBlockItemTimer, 0);
}

TEST_F(EngineTest, AutoScrollCrushesAWalkingPlayerAtTheScreenBottom) {
  for (int fly = 0; fly <= 1; ++fly) {
    StageBuilder sb(20, 30, 1);
    sb.Player(1, 1).m_cFlight = static_cast<int8_t>(fly ? 2 : 0);
    sb.Stage().m_nScrollKindY = 1;
    sb.Stage().m_nAutoScrollY = 10;
    Start(sb);
    cHero& h = Hero();
    // 470 dots below the scroll position puts the feet past the bottom of the 480-dot screen.
    Place(h, 400, Scene().m_ScrollY.m_dPos + 470);
    // Both players are stopped at the screen's edge and get the hit flag, but only the walking one
    // is crushed (2).
    EXPECT_EQ(Scene().CheckScreenEdgeY(h), fly ? 0 : 2) << fly;
    EXPECT_EQ(h.m_bHitDown, 1);
  }
}

TEST_F(EngineTest, ScaleKeepsTheCentreAndTheFooting) {
  StartPlain();
  cChara& c = AddChara(5, 5);
  c.m_nBaseW = 24;
  Place(c, 600, 400);
  c.KeepCentreX(3, 1);
  // Growing from 1 to 3 adds two base widths of 24, and half of that goes to the left side, so the
  // centre stays.
  EXPECT_DOUBLE_EQ(c.m_dX, 600 - 24);
  cItem item;
  cEdItem e;
  e.m_sGraphic = 1;
  e.m_cGiant = 2;
  g_PlayStage.m_nItemChara[0] = 16;
  g_PlayStage.m_nItemChara[1] = 16;
  item.Init(1, e, 0);  // scaled at once
  item.m_dY = 500;
  item.KeepFooting(2, 1);
  EXPECT_DOUBLE_EQ(item.m_dY, 500 - 24);
}

TEST_F(EngineTest, CarrySpeedsAndImpacts) {
  StartPlain(20, 15, 1);
  double vx = 7, vy = 8;
  // Strength 0 must leave the caller's speeds alone, which is why they start at 7 and 8. Strength
  // 4 with both last arguments 0 overwrites them with 0.
  cObj::CalcCarrySpeeds(vx, vy, 0, 1, 0);
  EXPECT_EQ(vx, 7);
  EXPECT_EQ(vy, 8);
  cObj::CalcCarrySpeeds(vx, vy, 4, 0, 0);
  EXPECT_EQ(vx, 0);
  EXPECT_EQ(vy, 0);
  cObj::CalcCarrySpeeds(vx, vy, 4, 1, 0);
  // For strength 4 and b = 1 this is v² + v = 128, so v is about 10.8.
  EXPECT_NEAR(vx * vx + vx, 32.0 * 4, 1e-9);  // b v² + v = 32 |u|
  cChara& c = AddChara(5, 5);
  c.m_Entry.m_cImpactResist = 8;
  // Resistance 8 is more than the strength 5, so no speed results, but the figure is still marked
  // as hit.
  c.ApplyImpact(5, 1, 0);
  EXPECT_EQ(c.m_dImpactX, 0);
  EXPECT_EQ(c.m_bImpact, 1);
  c.m_Entry.m_cImpactResist = 0;
  c.ApplyImpact(-25, 1, 0);
  double ex = 0, ey = 0;
  // An impact of -25 must give the same speed as -20, so the strength is held at 20 and its sign
  // is kept.
  cObj::CalcCarrySpeeds(ex, ey, -20, 1, 0);
  EXPECT_DOUBLE_EQ(c.m_dImpactX, ex);
}

}  // namespace
