// Shot objects: speed, life and range, the trajectories, swords and the block test, and a
// headless run where an enemy fires a spread.
#include <algorithm>

#include "data/global/globals.h"
#include "flow_fixture.h"
#include "game/flow/attackcmd.h"
#include "shot_fixture.h"

namespace {

class ShotObjectTest : public ShotTest {
 protected:
  void Begin(int b) {
    StartPlain(20, 15, b);
    m_pUser = &AddChara(5, 5);
    m_pUser->m_nFacing = 1;
    PlaceOnScreen(*m_pUser, 100, 200);
  }
  // One shot flying right at speed (tenths of a dot per frame) from (x, y).
  cShot& Fire(const cEdShot& r, int x = 400, int y = 400, double vx = -1) {
    SHOTSPAWN p;
    p.nX = x;
    p.nY = y;
    p.dSpeed = r.m_nSpeed * 0.1;
    p.dVX = vx >= 0 ? vx : p.dSpeed;
    p.nRange = r.m_nRange;
    p.nLife = r.m_nLifeTime;
    return Scene().AddShot(Scene().m_nShotSerial++, *m_pUser, SHOT_KIND_SHOT, r, p);
  }
  // n passes of the shot pass, on sub-steps without the vanish test.
  void StepShots(int n) {
    Scene().m_nSubStep = 0;
    for (int i = 0; i < n; ++i) Scene().UpdateShots();
  }
  cShot* Only() { return Scene().m_ShotList.size() == 1 ? &Scene().m_ShotList.front() : nullptr; }
  // The stage scrolls right by itself, one dot per sub-step, never held at its edge.
  void AutoScrollRight() {
    cScroll& sx = Scene().m_ScrollX;
    sx.m_bAuto = 1;
    sx.m_dAutoSpeed = 1;
    sx.m_bClamped = 0;
  }
  cChara* m_pUser = nullptr;
};

TEST_F(ShotObjectTest, SpeedLifeAndRange) {
  Begin(2);
  cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
  r.m_bLifeTime = 1;
  r.m_nLifeTime = 10;  // 1 s
  cShot& s = Fire(r);
  StepShots(1);
  EXPECT_DOUBLE_EQ(s.m_dX, 402.5);  // 2.5 dots per sub-step at b = 2
  StepShots(119);
  ASSERT_NE(Only(), nullptr) << "alive for 120 sub-steps";
  EXPECT_DOUBLE_EQ(Only()->m_dX, 700);
  StepShots(1);
  EXPECT_EQ(Only(), nullptr) << "removed in the 121st";

  // A flight distance shorter than one frame's travel is covered exactly in that frame:
  // 16 dots in 4 sub-steps instead of 10 dots per sub-step.
  Begin(4);
  r = ShotRecord(formStraightA, 1, shotDirRight);
  r.m_bRange = 1;
  r.m_nRange = 2;  // 32 dots less the 16-dot body
  r.m_nSpeed = 400;
  Fire(r);
  StepShots(4);
  ASSERT_NE(Only(), nullptr);
  EXPECT_DOUBLE_EQ(Only()->m_dX, 416);
  StepShots(1);
  EXPECT_EQ(Only(), nullptr);
}

TEST_F(ShotObjectTest, AccelerationEntersEachSubStepTwice) {
  Begin(1);
  cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
  r.m_bAccel = 1;
  r.m_nAccel = 60;  // 6 dots per frame per second: 0.1 per sub-step at b = 1
  cShot& s = Fire(r);
  EXPECT_DOUBLE_EQ(s.m_dInertiaX, 0.1);
  EXPECT_DOUBLE_EQ(s.m_dInertiaY, 0);
  StepShots(1);
  EXPECT_NEAR(s.m_dX, 405.2, 1e-9);  // own speed 5.1, plus the pair once more
  StepShots(1);
  EXPECT_NEAR(s.m_dX, 410.5, 1e-9);
  // Along a diagonal velocity the pair splits by its direction.
  double ax = 0, ay = 0;
  s.CalcAccel(ax, ay, 3, -4);
  EXPECT_NEAR(ax, 0.06, 1e-12);
  EXPECT_NEAR(ay, -0.08, 1e-12);
}

// A flight distance no longer than the shot's own width leaves no distance to fly: the
// shot lives its frame (its sub-steps at their speed, or standing still when one
// sub-step would carry it past its width) and goes.
TEST_F(ShotObjectTest, ARangeShorterThanTheShotsWidth) {
  struct Case {
    int b, speed;
    int alive;
    double lastX;
  } cases[] = {{1, 50, 1, 405}, {4, 400, 4, 400}};
  for (const Case& k : cases) {
    Begin(k.b);
    cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
    r.m_bRange = 1;
    r.m_nRange = 0;
    r.m_nSpeed = static_cast<int16_t>(k.speed);
    Fire(r);
    StepShots(k.alive);
    ASSERT_NE(Only(), nullptr) << k.b;
    EXPECT_DOUBLE_EQ(Only()->m_dX, k.lastX) << k.b;
    StepShots(1);
    EXPECT_EQ(Only(), nullptr) << k.b;
  }
}

// Held at its range end, a shot that keeps to the scroll goes on moving with it.
TEST_F(ShotObjectTest, AScrollSyncedShotHeldAtItsRangeEndMovesWithTheScroll) {
  Begin(1);
  g_SystemData.m_bCompatScroll = 0;
  AutoScrollRight();
  cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
  r.m_bRange = 1;
  r.m_nRange = 4;
  r.m_bStayAtEnd = 1;
  r.m_bScrollSync = 1;
  cShot& s = Fire(r);
  StepShots(10);
  ASSERT_NE(Only(), nullptr);
  const double x = s.m_dX;
  StepShots(3);
  ASSERT_NE(Only(), nullptr);
  EXPECT_DOUBLE_EQ(s.m_dX, x + 3);
}

TEST_F(ShotObjectTest, RangeEndsOrStopsTheShot) {
  Begin(1);
  for (int stay = 0; stay <= 1; ++stay) {
    Scene().ClearShots();
    cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
    r.m_bRange = 1;
    r.m_nRange = 4;  // 48 dots of flight for a 16-dot shot
    r.m_bStayAtEnd = static_cast<BYTE>(stay);
    cShot& s = Fire(r);
    EXPECT_EQ(s.m_nRangeCount, 9);
    StepShots(9);
    ASSERT_NE(Only(), nullptr);
    EXPECT_DOUBLE_EQ(Only()->m_dX, 445);
    StepShots(5);
    if (stay) {
      ASSERT_NE(Only(), nullptr);
      EXPECT_DOUBLE_EQ(Only()->m_dX, 445);
      EXPECT_EQ(Only()->m_Param.m_cMoveType, 0);
    } else {
      EXPECT_EQ(Only(), nullptr);
    }
  }
}

TEST_F(ShotObjectTest, AimingTurnsOnceAfterItsDistance) {
  Begin(1);
  cHero& h = Hero();
  Place(h, 600, 200);
  h.UpdateScreenRect();
  cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
  r.m_cMoveType = 1;      // at player 1
  r.m_nMoveParam[0] = 2;  // after 32 dots
  cShot& s = Fire(r, 400, 500);
  StepShots(6);
  EXPECT_DOUBLE_EQ(s.m_dY, 500) << "flew straight until the turn";
  EXPECT_EQ(s.m_bTurnDone, 0);
  StepShots(1);  // the turn, after 6 sub-steps (30 dots) of the 32
  EXPECT_EQ(s.m_bTurnDone, 1);
  const double tx = h.CentreX() - (s.m_State.nScrL + 8), ty = h.CentreY() - (s.m_State.nScrT + 8);
  EXPECT_NEAR(s.m_dOwnVX * ty - s.m_dOwnVY * tx, 0, 1e-6) << "heads for the player's centre";
  EXPECT_LT(s.m_dOwnVY, 0);
  EXPECT_NEAR(std::hypot(s.m_dOwnVX, s.m_dOwnVY), 5, 1e-9);
  const double vx = s.m_dOwnVX, vy = s.m_dOwnVY;
  Place(h, 100, 600);
  h.UpdateScreenRect();
  StepShots(5);
  EXPECT_EQ(s.m_dOwnVX, vx) << "turns only once";
  EXPECT_EQ(s.m_dOwnVY, vy);
}

// A shot fired without horizontal speed faces as its user does; an aimed shot faces the
// way it turns.
TEST_F(ShotObjectTest, AShotsFacing) {
  Begin(1);
  cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
  for (int facing : {0, 1}) {
    m_pUser->m_nFacing = facing;
    EXPECT_EQ(Fire(r, 400, 400, 0).m_nFacing, facing);
  }
  Scene().ClearShots();
  cHero& h = Hero();
  Place(h, 100, 400);
  h.UpdateScreenRect();
  r.m_cMoveType = 1;  // at player 1, from the start
  cShot& s = Fire(r);
  EXPECT_EQ(s.m_nFacing, 1);
  StepShots(1);
  EXPECT_LT(s.m_dOwnVX, 0);
  EXPECT_EQ(s.m_nFacing, 0);
}

// Homing between its start and end distances: straight, then following player 1 every
// sub-step, then straight again on its last velocity.
TEST_F(ShotObjectTest, HomingBetweenItsStartAndEndDistances) {
  Begin(1);
  cHero& h = Hero();
  auto putHero = [&h](double y) {
    Place(h, 600, y);
    h.UpdateScreenRect();
  };
  putHero(600);  // below the shot
  cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
  r.m_cMoveType = 4;
  r.m_nMoveParam[0] = 2;  // from 32 dots: sub-step 6 at 5 dots per sub-step
  r.m_nMoveParam[1] = 4;  // to 64 dots: before sub-step 12
  cShot& s = Fire(r, 400, 400);
  StepShots(6);
  EXPECT_EQ(s.m_dOwnVY, 0);
  StepShots(1);
  EXPECT_GT(s.m_dOwnVY, 0);
  putHero(100);  // above it
  StepShots(5);
  EXPECT_LT(s.m_dOwnVY, 0);
  const double vx = s.m_dOwnVX, vy = s.m_dOwnVY;
  putHero(600);
  StepShots(3);
  EXPECT_EQ(s.m_dOwnVX, vx);
  EXPECT_EQ(s.m_dOwnVY, vy);
}

// A giant shot's hit box is the stage's hit range of its side, grown with the shot.
TEST_F(ShotObjectTest, AGiantShotsHitBox) {
  Begin(1);
  cStage& st = cScenePlay::Stage();
  st.m_nEnemyShotChara[0] = 8;
  st.m_nEnemyShotChara[1] = 12;
  cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
  r.m_cGiant = 3;
  cShot& s = Fire(r, 400, 400, 0);
  EXPECT_EQ(s.m_rcHit[0], 400 + 4 * 3);
  EXPECT_EQ(s.m_rcHit[1], 400 + 2 * 3);
  EXPECT_EQ(s.m_rcHit[2], 400 + 4 * 3 + 8 * 3 - 1);
  EXPECT_EQ(s.m_rcHit[3], 400 + 2 * 3 + 12 * 3 - 1);
}

// The automatic vanish of shots out of sight follows the area of the side that fired.
TEST_F(ShotObjectTest, EnemyShotsVanishByTheEnemyShotArea) {
  Begin(1);
  cStage& st = cScenePlay::Stage();
  st.m_Vanish[3].Set(0, 0, 0, 0, 0, 0, 0, 0);  // the player's shots: never
  st.m_Vanish[4].Set(0, 1, 0, 0, 0, 1, 0, 0);  // the enemies': one cell right of the view
  cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
  SHOTSPAWN p;
  p.nX = 800;
  p.nY = 400;
  cShot& mine = Scene().AddShot(Scene().m_nShotSerial++, Hero(), SHOT_KIND_SHOT, r, p);
  cShot& theirs = Fire(r, 800, 400, 0);
  ASSERT_FALSE(mine.m_bOnScreen || theirs.m_bOnScreen);
  Scene().m_nSubStep = 1;
  Scene().UpdateShots();
  ASSERT_EQ(Scene().m_ShotList.size(), 1u);
  EXPECT_EQ(&Scene().m_ShotList.front(), &mine);
}

TEST_F(ShotObjectTest, TargetBoundShotsFlyStraightWithoutTheirTarget) {
  Begin(1);
  for (int gone = 0; gone <= 1; ++gone) {
    cChara& t = AddChara(12, 12);
    Place(t, 500, 700);
    t.UpdateScreenRect();
    m_pUser->SetTarget(&t);
    cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
    r.m_cMoveType = 3;  // at the target
    r.m_nMoveParam[0] = 1;
    cShot& s = Fire(r, 400, 400);
    if (gone) {
      Scene().RemoveChara(Scene().FindChara(&t));
    } else {
      t.m_bDead = 1;
    }
    StepShots(10);
    EXPECT_DOUBLE_EQ(s.m_dOwnVY, 0) << "gone " << gone;
    EXPECT_DOUBLE_EQ(s.m_dX, 450) << "gone " << gone;
    Scene().ClearShots();
  }
}

TEST_F(ShotObjectTest, HomingFollowsTheNearestAndEndsWhereSet) {
  Begin(1);
  cChara& a = AddChara(12, 3);
  cChara& b = AddChara(12, 12);
  for (cChara* c : {&a, &b}) {
    c->m_bPresent = c->m_bOnScreen = 1;
    Scene().m_CharaGroups[1].push_back(c);  // charas added after the stage start join no group
  }
  Place(a, 450, 300);
  Place(b, 450, 600);
  a.UpdateScreenRect();
  b.UpdateScreenRect();
  for (int type : {5, 7}) {
    cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
    r.m_cMoveType = static_cast<int8_t>(type);
    r.m_nMoveParam[1] = 999;  // homes for good
    r.m_nMoveParam[2] = 1;    // the group of both charas
    a.m_bDead = 0;
    cShot& s = Fire(r, 400, 330);
    StepShots(1);
    EXPECT_LT(s.m_dOwnVY, 0) << type << ": toward the nearer one above";
    a.m_bDead = 1;
    StepShots(1);
    EXPECT_GT(s.m_dOwnVY, 0) << type << ": turned to the next one below";
    Scene().ClearShots();
  }
  // "Homing ends" at 0: the shot never homes.
  cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
  r.m_cMoveType = 4;
  r.m_nMoveParam[1] = 0;
  cShot& s = Fire(r, 400, 600);
  StepShots(10);
  EXPECT_DOUBLE_EQ(s.m_dOwnVY, 0);
  EXPECT_DOUBLE_EQ(s.m_dX, 450);
}

TEST_F(ShotObjectTest, FallStartsAfterItsDistance) {
  Begin(1);
  for (int param : {0, 2}) {
    cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
    r.m_cMoveType = 9;
    r.m_nMoveParam[0] = static_cast<int16_t>(param);
    cShot& s = Fire(r, 400, 200);
    const int straight = param * 16 / 5;  // sub-steps before the fall
    StepShots(straight);
    EXPECT_DOUBLE_EQ(s.m_dY, 200) << param;
    EXPECT_EQ(s.m_bFly, 1) << param;
    StepShots(1);
    EXPECT_EQ(s.m_bFly, 0) << param;
    StepShots(3);
    EXPECT_GT(s.m_dY, 200) << param << ": gravity pulls it down";
    Scene().ClearShots();
  }
}

TEST_F(ShotObjectTest, WaveWeavesAcrossItsFlight) {
  Begin(1);
  cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
  r.m_cMoveType = 8;
  r.m_nSpeed = 20;
  r.m_nMoveParam[0] = 1;  // 16 dots
  r.m_nMoveParam[1] = 4;  // degrees per frame
  cShot& s = Fire(r, 400, 400);
  double lo = 400, hi = 400;
  for (int i = 0; i < 90; ++i) {
    StepShots(1);
    lo = std::min(lo, s.m_dY);
    hi = std::max(hi, s.m_dY);
  }
  EXPECT_DOUBLE_EQ(s.m_dX, 580) << "the flight itself is unchanged";
  EXPECT_GT(hi - lo, 24);
  EXPECT_LT(hi - lo, 34) << "twice the amplitude of 16 dots";
}

TEST_F(ShotObjectTest, ScrollSyncKeepsItsPlaceOnScreen) {
  Begin(1);
  for (int compat = 0; compat <= 1; ++compat) {
    g_SystemData.m_bCompatScroll = compat;
    AutoScrollRight();
    cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
    r.m_nSpeed = 0;
    r.m_bScrollSync = 1;
    cShot& s = Fire(r, 400, 400, 0);
    StepShots(10);
    EXPECT_DOUBLE_EQ(s.m_dX, compat ? 400 : 410) << compat;
    Scene().ClearShots();
  }
}

class SwordTest : public ShotObjectTest {
 protected:
  void SetUp() override {
    m_Saved = g_Database.m_vSwordType;
    cDbSwordType t;
    cDbSwordFrame front, above;
    front.SetDefault();
    front.m_nDir = 0;
    front.m_nWidth = 24;
    front.m_nHeight = 8;
    front.m_nTime = 1;
    front.m_nOffsetX = 2;
    front.m_bFlipX = 1;
    above = front;
    above.m_nDir = 2;
    above.m_nWidth = 8;
    above.m_nHeight = 24;
    above.m_nOffsetX = 0;
    t.m_vFrame = {front, above};
    g_Database.m_vSwordType = {t};
  }
  void TearDown() override { g_Database.m_vSwordType = m_Saved; }
  cShot& Swing(cCharaBase& user, int type = 0) {
    cEdShot r = ShotRecord(formStraightA, 1, shotDirFront);
    r.m_cMoveType = static_cast<int8_t>(type);
    SHOTSPAWN p;
    return Scene().AddShot(Scene().m_nShotSerial++, user, SHOT_KIND_SWORD, r, p);
  }
  V<cDbSwordType> m_Saved;
};

TEST_F(SwordTest, FramesFollowTheUserAndEnd) {
  Begin(1);
  cShot& s = Swing(*m_pUser);
  EXPECT_EQ(s.m_bShot, 0);
  EXPECT_EQ(s.m_nW, 24);
  StepShots(1);
  // In front of a right-facing user (right column 131), the mirrored offset subtracted;
  // centred on the user vertically.
  EXPECT_DOUBLE_EQ(s.m_dX, 132 - 2);
  EXPECT_DOUBLE_EQ(s.m_dY, 200 + 16 - 4);
  StepShots(6);  // the frame's 6 sub-steps and one more
  EXPECT_EQ(s.m_nFrame, 1);
  StepShots(1);
  EXPECT_DOUBLE_EQ(s.m_dX, 100 + 16 - 4);
  EXPECT_DOUBLE_EQ(s.m_dY, 200 - 24);
  EXPECT_EQ(s.m_nH, 24);
  // The hit box is the new frame's body.
  EXPECT_EQ(s.m_rcHit[0], 100 + 16 - 4);
  EXPECT_EQ(s.m_rcHit[1], 200 - 24);
  EXPECT_EQ(s.m_rcHit[2], 100 + 16 - 4 + 8 - 1);
  EXPECT_EQ(s.m_rcHit[3], 200 - 1);
  StepShots(6);
  EXPECT_EQ(Only(), nullptr) << "ends after its last frame";
}

TEST_F(SwordTest, OwnerLookupByIdFindsPlayersAndCharas) {
  Begin(1);
  // The player's sword stays: the owner is found in the player vector.
  Swing(Hero());
  StepShots(3);
  EXPECT_NE(Only(), nullptr);
  EXPECT_EQ(FindCharaById(Hero().m_nId), &Hero());
  EXPECT_EQ(FindCharaById(m_pUser->m_nId), m_pUser);
  EXPECT_EQ(FindCharaById(9999), nullptr);
  Scene().ClearShots();
  // A chara's sword ends when the chara goes; a type beyond the list uses type 0.
  Swing(*m_pUser, 40);
  StepShots(1);
  ASSERT_NE(Only(), nullptr);
  EXPECT_EQ(Only()->m_nW, 24);
  Scene().RemoveChara(Scene().FindChara(m_pUser));
  StepShots(1);
  EXPECT_EQ(Only(), nullptr);
}

TEST_F(ShotObjectTest, BlockTestCoversWideBodies) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Floor(14, 0, 19);
  sb.Block(5, 5);  // grid cell (15, 15): dots 480..511
  Start(sb);
  m_pUser = &AddChara(8, 8);
  struct Case {
    int giant, x, y, pass;
    int hits;
  };
  const Case cases[] = {
      {1, 500, 500, 0, 1},                       // a corner in the block
      {1, 520, 500, 0, 0}, {6, 448, 480, 0, 1},  // 96 wide: only its middle column meets the block
      {6, 448, 480, 1, 0},                       // passes blocks
      {6, 544, 480, 0, 0},
  };
  for (const Case& c : cases) {
    Scene().ClearShots();
    cEdShot r = ShotRecord(formStraightA, 1, shotDirRight);
    r.m_cGiant = static_cast<int8_t>(c.giant);
    r.m_cPassBlock = static_cast<int8_t>(c.pass);
    cShot& s = Fire(r, c.x, c.y, 0);
    EXPECT_EQ(s.m_nW, 16 * c.giant);
    EXPECT_EQ(s.HitsBlock(), c.hits) << c.giant << " at " << c.x << "," << c.y;
  }
}

TEST_F(SwordTest, SwordCommandMakesOneSwordPerRun) {
  Begin(1);
  cEdCommand c = MakeCommand(cmdSword, 30);
  c.m_spShot = boost::make_shared<cEdShot>(ShotRecord(formStraightA, 1, shotDirFront));
  cRunningCommand rc;
  rc.m_lpCommand = &c;
  for (int i = 0; i < 40; ++i) CmdSword(*m_pUser, rc);
  EXPECT_EQ(Scene().m_ShotList.size(), 1u);
  EXPECT_EQ(Scene().m_ShotGroups[1].size(), 1u);
  EXPECT_EQ(Scene().m_ShotList.front().m_bShot, 0);
  rc.Reset();  // restarted by its flow
  CmdSword(*m_pUser, rc);
  EXPECT_EQ(Scene().m_ShotList.size(), 2u);
}

TEST_F(SwordTest, ImpactFollowsTheSwordsFacingOrTheShotsSpeed) {
  Begin(1);
  cChara& t = AddChara(10, 5);
  t.m_Entry.m_cImpactResist = 0;
  cEdShot r = ShotRecord(formStraightA, 1, shotDirFront);
  r.m_cImpact = 5;
  SHOTSPAWN p;
  cShot& sword = Scene().AddShot(0, *m_pUser, SHOT_KIND_SWORD, r, p);
  sword.m_nFacing = 1;
  t.ImpactFromShot(sword);
  EXPECT_GT(t.m_dImpactX, 0);
  EXPECT_DOUBLE_EQ(t.m_dImpactY, 0);
  cShot& shot = Fire(r);
  shot.m_dVX = -3;
  shot.m_dVY = 3;
  t.ImpactFromShot(shot);
  EXPECT_LT(t.m_dImpactX, 0);
  EXPECT_GT(t.m_dImpactY, 0);
}

// An enemy fires a three-shot spread at the player every 1/10 s while the stage plays.
std::vector<uint64_t> SpreadRun(size_t* most) {
  StageBuilder sb(20, 15, 2);
  sb.Player(2, 12);
  sb.Floor(13, 0, 19);
  cEdShot& shot = AddSpreadShooter(sb, 15, 12, 20);
  shot.m_bLifeTime = 1;
  shot.m_nLifeTime = 8;
  sb.Install();
  PlayDriver d(3);
  d.Start();
  std::vector<uint64_t> digests;
  *most = 0;
  for (int i = 0; i < 120; ++i) {
    d.Step();
    digests.push_back(DigestPlayState(d.Scene()).nHash);
    *most = std::max(*most, d.Scene().m_ShotList.size());
  }
  return digests;
}

TEST(ShotHeadlessRun, AnEnemysSpreadPlaysTheSameTwice) {
  ProjectGuard guard;
  size_t most1 = 0, most2 = 0;
  const std::vector<uint64_t> a = SpreadRun(&most1);
  const std::vector<uint64_t> b = SpreadRun(&most2);
  EXPECT_GE(most1, 3u) << "the enemy never fired";
  EXPECT_EQ(most1, most2);
  EXPECT_EQ(a, b);
}

}  // namespace
