// Solid contacts with block charas: landing, carrying, pushing, lifting, dropping and
// crushing, with a walking and a flying figure.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "flow_fixture.h"
#include "game/engine/sceneplay.h"
#include "game/state/globals.h"

namespace {

// A platform: left, top, speeds, and its top at the start of the sub-step.
struct PLATFORM {
  double x, y, vx = 0, vy = 0;
  double prevY = -1;  // -1: where it is now
};

class RideTest : public FlowTest {
 protected:
  // The player (16 × 24 body) and n block charas (32 × 32) placed out of the way; a
  // grid block at each stage cell of blocks.
  void StartWith(int n, std::initializer_list<std::pair<int, int>> blocks = {}) {
    StageBuilder sb(30, 20, 1);
    sb.Player(1, 1);
    for (int i = 0; i < n; ++i) sb.Chara(1 + i, 18).m_cBlock = 1;
    for (auto [x, y] : blocks) sb.Block(x, y);
    Start(sb);
    m_vPlatforms.clear();
    for (cChara& c : g_lPlayChara) m_vPlatforms.push_back(&c);
    ASSERT_EQ(m_vPlatforms.size(), static_cast<size_t>(n));
  }
  cChara& Platform(int i) { return *m_vPlatforms[static_cast<size_t>(i)]; }
  void Put(int i, const PLATFORM& p) {
    cChara& c = Platform(i);
    Place(c, p.x, p.prevY < 0 ? p.y : p.prevY);
    c.SavePrevPos();
    Place(c, p.x, p.y);
    c.m_dVX = p.vx;
    c.m_dVY = p.vy;
    c.m_bInAir = 0;
  }
  // The player at (x, y), coming from prevY, with its speeds for this sub-step.
  void PutHero(double x, double y, double prevY, double vx, double vy) {
    cHero& h = Hero();
    Place(h, x, prevY);
    h.SavePrevPos();
    Place(h, x, y);
    h.m_dVX = vx;
    h.m_dVY = vy;
    h.ClearLRUD();
    h.m_bBumped = h.m_bRiding = 0;
  }
  std::vector<cChara*> m_vPlatforms;
};

TEST_F(RideTest, WalkingFigureAgainstPlatforms) {
  struct Case {
    const char* name;
    std::vector<PLATFORM> platforms;
    double x, y, prevY, vx, vy;
    int expectResult;
    std::function<void()> check;
    std::function<void()> before = nullptr;
  } cases[] = {
      // Falling fast and deep into the platform: it was above the top a sub-step ago.
      {"fast landing from above",
       {{576, 480}},
       580,
       470,
       440,
       0,
       30,
       0,
       [this] {
         cHero& h = Hero();
         EXPECT_EQ(h.m_dY, 456);
         EXPECT_TRUE(h.m_bRiding);
         EXPECT_EQ(h.m_dVY, 0);
         EXPECT_FALSE(h.m_bInAir);
         EXPECT_EQ(h.m_nRideOnId, Platform(0).m_nId);
         EXPECT_EQ(h.m_rcRideOn.dL, 576);
         EXPECT_EQ(h.m_rcRideOn.dT, 480);
       }},
      {"slow landing through the foot strip",
       {{576, 480}},
       580,
       458,
       450,
       0,
       1,
       0,
       [this] {
         EXPECT_EQ(Hero().m_dY, 456);
         EXPECT_TRUE(Hero().m_bRiding);
       }},
      {"a sideways push leaves half a dot",
       {{576, 480}},
       563,
       480,
       480,
       0,
       0,
       0,
       [this] {
         EXPECT_EQ(Hero().m_dX, 576 - 16 - 0.5);
         EXPECT_TRUE(Hero().m_bBumped);
         EXPECT_TRUE(Hero().m_bHitRight);
       }},
      {"squeezed from both sides with nothing below: drops under the first",
       {{545, 470, 0, 0.5}, {587, 470}},
       574,
       484,
       484,
       0,
       0,
       0,
       [this] {
         cHero& h = Hero();
         EXPECT_EQ(h.m_dY, 502);
         EXPECT_EQ(h.m_dX, 574);
         EXPECT_EQ(h.m_dVY, 0.5) << "the speed of the first";
         EXPECT_FALSE(h.m_bHitLeft || h.m_bHitRight);
         EXPECT_TRUE(h.m_bJumping && h.m_bHitCeiling);
       }},
      {"a jump into a rising platform takes its speed",
       {{576, 480, 0, -2, 482}},
       584,
       505,
       515,
       0,
       -5,
       0,
       [this] {
         cHero& h = Hero();
         EXPECT_EQ(h.m_dY, 512);
         EXPECT_EQ(h.m_dVY, -2);
         EXPECT_TRUE(h.m_bHitCeiling);
       }},
      // Coming from below and beside it: a ceiling, not a sideways push.
      {"a jump into a platform's corner from below",
       {{576, 480}},
       566,
       500,
       515,
       0,
       -5,
       0,
       [this] {
         cHero& h = Hero();
         EXPECT_EQ(h.m_dX, 566);
         EXPECT_EQ(h.m_dY, 512);
         EXPECT_TRUE(h.m_bHitCeiling);
         EXPECT_FALSE(h.m_bHitRight || h.m_bBumped);
       }},
      // Both sides push and a body over the head lifts nothing: the figure keeps its place
      // and drops under the first body over its upper half, the sinking one.
      {"squeezed from both sides under a body",
       {{566, 460, 0, 0.5}, {545, 470}, {587, 470}},
       574,
       484,
       484,
       0,
       0,
       0,
       [this] {
         cHero& h = Hero();
         EXPECT_EQ(h.m_dX, 574);
         EXPECT_EQ(h.m_dY, 492);
         EXPECT_EQ(h.m_dVY, 0.5);
         EXPECT_FALSE(h.m_bHitLeft || h.m_bHitRight);
         EXPECT_TRUE(h.m_bHitUp);
       }},
      {"platforms above and below crush", {{576, 440}, {576, 490}}, 580, 470, 470, 0, 0, 2, nullptr},
      // The wall's contact comes from the block test of the same sub-step.
      {"a platform pressing against a wall crushes",
       {{576, 480, -1}},
       563,
       480,
       480,
       0,
       0,
       2,
       nullptr,
       [this] { Hero().m_bHitLeft = 1; }},
  };
  for (const Case& k : cases) {
    StartWith(static_cast<int>(k.platforms.size()));
    for (size_t i = 0; i < k.platforms.size(); ++i) Put(static_cast<int>(i), k.platforms[i]);
    PutHero(k.x, k.y, k.prevY, k.vx, k.vy);
    if (k.before) k.before();
    EXPECT_EQ(Scene().CheckSolidContacts(Hero()), k.expectResult) << k.name;
    if (k.check) {
      SCOPED_TRACE(k.name);
      k.check();
    }
  }
}

TEST_F(RideTest, FlyingFigureByBlockMode) {
  struct Case {
    int mode;
    int expectResult;
    double expectX;
    int expectRight;
  } cases[] = {{0, 0, 563, 0}, {1, 0, 576 - 16, 1}, {2, 2, 563, 1}};
  for (const Case& k : cases) {
    StartWith(1);
    Put(0, {576, 480});
    cHero& h = Hero();
    h.m_bFly = 1;
    h.m_cBlockMode = static_cast<uint8_t>(k.mode);
    PutHero(563, 484, 484, 0, 0);
    EXPECT_EQ(Scene().CheckSolidContacts(h), k.expectResult) << k.mode;
    EXPECT_EQ(h.m_dX, k.expectX) << k.mode;
    EXPECT_EQ(h.m_bHitRight, k.expectRight) << k.mode;
  }
}

// A flying figure of block mode 1 is stopped on the side where the overlap is smaller; a
// body that moves away from it lets it go and resolves it on the other axis.
TEST_F(RideTest, FlyingFigureStoppedOnEachSide) {
  struct Case {
    const char* name;
    std::vector<PLATFORM> platforms;
    double x, y;
    double expectX, expectY;
    int left, up, down;
  } cases[] = {
      {"on the left", {{576, 480}}, 600, 484, 608, 484, 1, 0, 0},
      {"below", {{576, 480}}, 584, 470, 584, 456, 0, 0, 1},
      {"above", {{576, 440}}, 584, 460, 584, 472, 0, 1, 0},
      // Both flags stand: the frame counts the figure crushed.
      {"above and below", {{576, 440}, {576, 480}}, 584, 460, 584, 456, 0, 1, 1},
      {"below, sinking away", {{576, 490, 0, 1}}, 600, 470, 608, 470, 1, 0, 0},
  };
  for (const Case& k : cases) {
    StartWith(static_cast<int>(k.platforms.size()));
    for (size_t i = 0; i < k.platforms.size(); ++i) Put(static_cast<int>(i), k.platforms[i]);
    cHero& h = Hero();
    h.m_bFly = 1;
    h.m_cBlockMode = 1;
    PutHero(k.x, k.y, k.y, 0, 0);
    EXPECT_EQ(Scene().CheckSolidContacts(h), 0) << k.name;
    EXPECT_EQ(h.m_dX, k.expectX) << k.name;
    EXPECT_EQ(h.m_dY, k.expectY) << k.name;
    EXPECT_EQ(h.m_bHitLeft, k.left) << k.name;
    EXPECT_EQ(h.m_bHitRight, 0) << k.name;
    EXPECT_EQ(h.m_bHitUp, k.up) << k.name;
    EXPECT_EQ(h.m_bHitDown, k.down) << k.name;
  }
}

// A figure that a block chara pushed 1.5 dots into a wall steps back out of it, on each
// side, in steps of 0.1 dot. The wall is grid cell (18, 14): dots 576..607 x 448..479.
TEST_F(RideTest, APushedFigureStepsBackOutOfTheWall) {
  struct Case {
    const char* name;
    int* (*flag)(cHero&);
    double x, y;
    double expectX, expectY;
  } cases[] = {
      {"pushed from the left", [](cHero& h) { return &h.m_bHitLeft; }, 562.45, 450, 560.95, 450},
      {"pushed from the right", [](cHero& h) { return &h.m_bHitRight; }, 606.55, 450, 608.05, 450},
      {"pushed from above", [](cHero& h) { return &h.m_bHitUp; }, 580, 426.45, 580, 424.95},
      {"pushed from below", [](cHero& h) { return &h.m_bHitDown; }, 580, 478.55, 580, 480.05},
  };
  for (const Case& k : cases) {
    StartWith(0, {{8, 4}});
    cHero& h = Hero();
    PutHero(k.x, k.y, k.y, 0, 0);
    ASSERT_TRUE(h.TouchesBlock()) << k.name;
    *k.flag(h) = 1;
    EXPECT_EQ(Scene().CheckSolidContacts(h), 0) << k.name;
    EXPECT_NEAR(h.m_dX, k.expectX, 1e-9) << k.name;
    EXPECT_NEAR(h.m_dY, k.expectY, 1e-9) << k.name;
    EXPECT_FALSE(h.TouchesBlock()) << k.name;
  }
}

TEST_F(RideTest, ARiderMovesWithItsCarrierAndStartsItsFlows) {
  StartWith(1);
  cChara& p = Platform(0);
  GiveFlows(p, {MakeFlow(16, {MakeCommand(cmdWait, 100)}), MakeFlow(17, {MakeCommand(cmdWait, 100)})});
  Put(0, {579, 480});
  cHero& h = Hero();
  PutHero(584, 456, 456, 0.25, 0);
  h.m_bRiding = 1;
  h.m_nRideOnId = p.m_nId;
  h.m_rcRideOn = {576, 482, 607, 513};  // where the last contact pass saw it
  Scene().CarryRider(h);
  EXPECT_EQ(h.m_dVX, 3.25);
  EXPECT_EQ(h.m_dVY, 0) << "a carrier on the ground carries no vertical move";
  EXPECT_TRUE(p.m_vFlows[0].m_bRunning && p.m_vFlows[1].m_bRunning);
  p.m_bFly = 1;
  Scene().CarryRider(h);
  EXPECT_EQ(h.m_dVY, -2);
  // The contact pass keeps the ride and records the carrier again.
  PutHero(584, 456, 456, 0, 0);
  h.m_bRiding = 1;
  EXPECT_EQ(Scene().CheckSolidContacts(h), 0);
  EXPECT_TRUE(h.m_bRiding);
  EXPECT_EQ(h.m_rcRideOn.dL, 579);
  // A carrier gone from the list carries nothing; the next contact pass ends the ride.
  Scene().RemoveChara(g_lPlayChara.begin());
  h.m_dVX = 0;
  Scene().CarryRider(h);
  EXPECT_EQ(h.m_dVX, 0);
  EXPECT_EQ(Scene().CheckSolidContacts(h), 0);
  EXPECT_FALSE(h.m_bRiding);
}

// A computer figure landing on a block chara starts its flow for charas, not the one for
// the player; it keeps riding, with no air steps, in the passes after.
TEST_F(RideTest, LandingOnABlockChara) {
  StartWith(1);
  cChara& p = Platform(0);
  GiveFlows(p, {MakeFlow(16, {MakeCommand(cmdWait, 100)}), MakeFlow(17, {MakeCommand(cmdWait, 100)})});
  Put(0, {576, 480});
  cChara& r = AddChara(3, 3);
  Place(r, 580, 482 - r.m_nH);
  r.SavePrevPos();
  r.m_dVY = 1;
  r.m_bHitCeiling = r.m_bInAir = 1;
  r.m_nAirSteps = 5;
  EXPECT_EQ(Scene().CheckSolidContacts(r), 0);
  EXPECT_EQ(r.m_dY, 480 - r.m_nH);
  EXPECT_TRUE(r.m_bRiding);
  EXPECT_EQ(r.m_nRideOnId, p.m_nId);
  EXPECT_FALSE(r.m_bHitCeiling || r.m_bInAir);
  EXPECT_FALSE(p.m_vFlows[0].m_bRunning);
  EXPECT_TRUE(p.m_vFlows[1].m_bRunning);
  r.SavePrevPos();
  r.ClearLRUD();
  r.m_nAirSteps = 3;
  EXPECT_EQ(Scene().CheckSolidContacts(r), 0);
  EXPECT_TRUE(r.m_bRiding);
  EXPECT_EQ(r.m_nAirSteps, 0);

  // The player landing may jump again.
  PutHero(580, 458, 450, 0, 1);
  Hero().m_bNoJump = 1;
  EXPECT_EQ(Scene().CheckSolidContacts(Hero()), 0);
  EXPECT_TRUE(Hero().m_bRiding);
  EXPECT_EQ(Hero().m_bNoJump, 0);
  EXPECT_TRUE(p.m_vFlows[0].m_bRunning);
}

// A carrier that sinks lands the figure only where the figure's new place is free: the
// trial tests the rows the figure moves into, not the ones it leaves.
TEST_F(RideTest, ASinkingCarrierDoesNotPullTheFigureIntoABlock) {
  StartWith(1, {{8, 4}});  // grid cell (18, 14): dots 576..607 × 448..479
  Put(0, {576, 503, 0, 2, 501});
  PutHero(580, 481, 479, 0, 1);
  EXPECT_EQ(Scene().CheckSolidContacts(Hero()), 0);
  EXPECT_EQ(Hero().m_dY, 481);
  EXPECT_FALSE(Hero().m_bRiding);
  // A block under the figure's one corner (its right column) refuses it too.
  StartWith(1, {{9, 4}});
  Put(0, {576, 503, 0, 2, 501});
  PutHero(600, 481, 479, 0, 1);
  EXPECT_EQ(Scene().CheckSolidContacts(Hero()), 0);
  EXPECT_EQ(Hero().m_dY, 481);
  EXPECT_FALSE(Hero().m_bRiding);
  // Without the block it lands.
  StartWith(1);
  Put(0, {576, 503, 0, 2, 501});
  PutHero(580, 481, 479, 0, 1);
  EXPECT_EQ(Scene().CheckSolidContacts(Hero()), 0);
  EXPECT_EQ(Hero().m_dY, 479);
  EXPECT_TRUE(Hero().m_bRiding);
}

TEST_F(RideTest, AGroundTurnOnAMovingCarrierAddsTheCarriersMove) {
  struct Case {
    int facing;
    double carrierX;  // recorded at 576
    double expectVX;  // speed 1, turned
  } cases[] = {{1, 578, -1 + 2},        {0, 578, 1 + 2 * 2},      {1, 576.5, -1 + 0.5},
               {0, 576.5, 1 + 2 * 0.5}, {1, 575.5, -1 - 2 * 0.5}, {0, 575.5, 1 - 0.5}};
  for (const Case& k : cases) {
    StartWith(1);
    Put(0, {k.carrierX, 480});
    cHero& h = Hero();
    h.m_nFacing = k.facing;
    h.m_bBumped = 1;
    h.m_nRideOnId = Platform(0).m_nId;
    h.m_rcRideOn = {576, 480, 607, 511};
    cRunningCommand rc;
    rc.m_dSpeed = 1;
    h.CalcGroundTurnVelocity(rc);
    EXPECT_EQ(rc.m_dVX, k.expectVX) << k.facing << " " << k.carrierX;
    EXPECT_FALSE(h.m_bBumped);
  }
}

}  // namespace

namespace {

// Block charas count for the contacts from the moment one is made until it goes, within
// one sub-step: the contact passes keep no stale list of them.
TEST_F(RideTest, ABlockCharaCountsFromTheMomentItIsMadeUntilItGoes) {
  StartWith(0);
  cHero& h = Hero();
  PutHero(300, 300, 300, 0, 0);
  EXPECT_EQ(Scene().IsOverlappingSolid(h), 0);
  cChara& c = AddChara(5, 5);
  c.m_Entry.m_cBlock = 1;
  c.m_bPresent = 1;
  Place(c, 296, 296);
  EXPECT_EQ(Scene().IsOverlappingSolid(h), 1);
  Scene().RemoveChara(g_lPlayChara.begin());
  ASSERT_TRUE(g_lPlayChara.empty());
  EXPECT_EQ(Scene().IsOverlappingSolid(h), 0);
}

}  // namespace
