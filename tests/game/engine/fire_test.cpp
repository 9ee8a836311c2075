// Shot formations, directions and angles, and the summons.
#include <boost/make_shared.hpp>

#include "data/global/globals.h"
#include "game/flow/attackcmd.h"
#include "shot_fixture.h"

namespace {

class FireTest : public ShotTest {
 protected:
  void SetUp() override {
    StartPlain(20, 15, 1);
    m_pUser = &AddChara(5, 5);
    m_pUser->m_nFacing = 0;
    PlaceOnScreen(*m_pUser, 100, 200);
  }
  cChara& User() { return *m_pUser; }
  cChara* m_pUser = nullptr;
};

TEST_F(FireTest, StraightALeftLinesUpBesideTheUser) {
  cEdShot r = ShotRecord(formStraightA, 3, shotDirLeft);
  r.m_nFormParam[0] = 1;
  FireShot(User(), nullptr, r);
  const auto s = Shots();
  ASSERT_EQ(s.size(), 3u);
  const int ys[3] = {176, 208, 240};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s[i]->m_dX, 85) << i;  // its right column is the user's left column
    EXPECT_EQ(s[i]->m_dY, ys[i]) << i;
    EXPECT_DOUBLE_EQ(s[i]->m_dOwnVX, -5.0);
    EXPECT_DOUBLE_EQ(s[i]->m_dOwnVY, 0.0);
  }
  // Every shot is in the list of its group, with serial numbers in firing order.
  EXPECT_EQ(Scene().m_ShotGroups[1].size(), 3u);
  EXPECT_EQ(s[2]->m_nId, 2);
  EXPECT_EQ(Scene().m_nShotSerial, 3);
}

TEST_F(FireTest, ClonesFireOneFormationEachWithGrowingAngleAndSpeed) {
  cEdShot r = ShotRecord(formStraightA, 1, shotDirLeft);
  r.m_cCloneCount = 2;
  r.m_nAngle = 10;
  r.m_nAnglePerClone = 5;
  r.m_nSpeedPerClone = 10;
  FireShot(User(), nullptr, r);
  const auto s = Shots();
  ASSERT_EQ(s.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(AngleOf(s[i]->m_dOwnVX, s[i]->m_dOwnVY), 10 + 5 * i, 1e-9) << i;
    EXPECT_NEAR(std::hypot(s[i]->m_dOwnVX, s[i]->m_dOwnVY), 5.0 + i, 1e-9) << i;
    EXPECT_EQ(s[i]->m_wCloneNo, i);
  }
}

TEST_F(FireTest, SpreadAndExplosionAngles) {
  struct Case {
    int formation, count, dir, param;
    std::vector<double> angles;
  };
  const Case cases[] = {
      {formSpread, 3, shotDirRight, 30, {150, 180, 210}},
      {formSpread, 4, shotDirRight, 30, {135, 165, 195, 225}},
      {formExplosion, 8, shotDirUp, 0, {90, 135, 180, 225, 270, 315, 360, 405}},
  };
  for (const Case& c : cases) {
    Scene().ClearShots();
    cEdShot r = ShotRecord(c.formation, c.count, c.dir);
    r.m_nFormParam[0] = static_cast<int16_t>(c.param);
    FireShot(User(), nullptr, r);
    const auto s = Shots();
    ASSERT_EQ(s.size(), c.angles.size());
    for (size_t i = 0; i < s.size(); ++i) {
      EXPECT_NEAR(AngleOf(s[i]->m_dOwnVX, s[i]->m_dOwnVY), std::fmod(c.angles[i], 360), 1e-9)
          << "formation " << c.formation << " shot " << i;
      // All start at one point.
      EXPECT_EQ(s[i]->m_dX, s[0]->m_dX);
      EXPECT_EQ(s[i]->m_dY, s[0]->m_dY);
    }
  }
  // The explosion starts centred on the user: (100 + 16 - 8, 200 + 16 - 8).
  EXPECT_EQ(Shots()[0]->m_dX, 108);
  EXPECT_EQ(Shots()[0]->m_dY, 208);
}

TEST_F(FireTest, ShiftByAngleTurnsTheFiringPointAroundTheUser) {
  struct Case {
    int angle, x, y;
  };
  // The shot's centre moves out from the user's centre (116, 216) by both half sizes
  // (on a diagonal by the same 24 dots along it).
  const Case cases[] = {{90, 108, 184}, {180, 132, 208}, {270, 108, 232}, {45, 91, 191}};
  for (const Case& c : cases) {
    Scene().ClearShots();
    cEdShot r = ShotRecord(formStraightA, 1, shotDirLeft);
    r.m_nAngle = static_cast<int16_t>(c.angle);
    r.m_bShiftByAngle = 1;
    FireShot(User(), nullptr, r);
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_EQ(Shots()[0]->m_dX, c.x) << c.angle;
    EXPECT_EQ(Shots()[0]->m_dY, c.y) << c.angle;
    EXPECT_NEAR(AngleOf(Shots()[0]->m_dOwnVX, Shots()[0]->m_dOwnVY), c.angle, 1e-9);
  }
}

TEST_F(FireTest, SurroundPlacesShotsOnACircleFlyingThroughTheCentre) {
  cEdShot r = ShotRecord(formSurround, 4, shotDirLeft);
  r.m_nFormParam[0] = 6;
  r.m_cBase = 2;  // the user
  FireShot(User(), nullptr, r);
  const auto s = Shots();
  ASSERT_EQ(s.size(), 4u);
  const double cx = 108, cy = 208;  // the shots' top left when centred on the user
  // Angle 0 puts the shot on the right, 90 below; the negative sides truncate toward zero.
  const double expect[4][2] = {{96, 0}, {0, 96}, {-95, 0}, {0, -95}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s[i]->m_dX - cx, expect[i][0]) << i;
    EXPECT_EQ(s[i]->m_dY - cy, expect[i][1]) << i;
    // The velocity points back at the centre.
    const double dx = cx - s[i]->m_dX, dy = cy - s[i]->m_dY;
    EXPECT_NEAR(s[i]->m_dOwnVX * dy - s[i]->m_dOwnVY * dx, 0, 1e-9) << i;
    EXPECT_GT(s[i]->m_dOwnVX * dx + s[i]->m_dOwnVY * dy, 0) << i;
  }
}

TEST_F(FireTest, LightningRowsAndSpacing) {
  cEdShot r = ShotRecord(formLightning, 3, shotDirRight);
  r.m_cBase = 2;
  r.m_nFormParam[0] = 2;  // 32 dots between the objects of a row
  r.m_nFormParam[1] = 2;  // two rows
  r.m_nFormParam[2] = 2;  // 32 dots apart
  FireShot(User(), nullptr, r);
  auto s = Shots();
  ASSERT_EQ(s.size(), 6u);
  // From the left screen edge, position by position, each in both rows; the rows lie
  // 16 dots on each side of the user's centre line (y 216, object centre 8 below its top).
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 2; ++j) {
      const cShot& o = *s[static_cast<size_t>(i * 2 + j)];
      EXPECT_EQ(o.m_dX, i * 48) << i << "," << j;
      EXPECT_EQ(o.m_dY + 8, 216 - 16 + j * 32) << i << "," << j;
    }
  }
  // The old behaviour: the objects of a row touch whatever the spacing.
  g_SystemData.m_bCompatThunder = 1;
  Scene().ClearShots();
  r.m_nFormParam[1] = 1;
  FireShot(User(), nullptr, r);
  s = Shots();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[1]->m_dX - s[0]->m_dX, 16);
  EXPECT_EQ(s[2]->m_dX - s[1]->m_dX, 16);
  // Based on a target that is not there: nothing.
  Scene().ClearShots();
  r.m_cBase = 0;
  User().SetTarget(nullptr);
  FireShot(User(), nullptr, r);
  EXPECT_TRUE(Scene().m_ShotList.empty());
}

TEST_F(FireTest, DirectionsResolveByFacingInputAndAim) {
  struct Case {
    int code, facing, aim;
    double angle;
  };
  const Case cases[] = {
      {shotDirFront, 1, 0, 180},
      {shotDirFront, 0, 0, 0},
      {shotDirBack, 1, 0, 0},
      {shotDirFrontY, 1, 0, 270},
      {shotDirBackY, 1, 0, 90},
      {shotDirUpRight, 0, 0, 135},
      // Nothing held: forward.
      {shotDirInput, 1, 0, 180},
      {shotDirInput, 0, 0, 0},
      // Aiming without a target: straight by the facing.
      {shotDirUp, 1, 1, 180},
      {shotDirUp, 0, 1, 0},
  };
  User().SetTarget(nullptr);
  for (const Case& c : cases) {
    Scene().ClearShots();
    User().m_nFacing = c.facing;
    cEdShot r = ShotRecord(formStraightB, 1, c.code);
    r.m_bAimTarget = static_cast<BYTE>(c.aim);
    FireShot(User(), nullptr, r);
    ASSERT_EQ(Shots().size(), 1u);
    const cShot& s = *Shots()[0];
    EXPECT_NEAR(AngleOf(s.m_dOwnVX, s.m_dOwnVY), c.angle, 1e-9) << c.code << " facing " << c.facing;
  }
}

TEST_F(FireTest, AimingFliesAtTheTargetsCentre) {
  cChara& t = AddChara(12, 5);
  PlaceOnScreen(t, 300, 200);
  PlaceOnScreen(User(), 100, 200);
  User().SetTarget(&t);
  cEdShot r = ShotRecord(formStraightA, 1, shotDirLeft);
  r.m_bAimTarget = 1;
  FireShot(User(), nullptr, r);
  ASSERT_EQ(Shots().size(), 1u);
  EXPECT_NEAR(AngleOf(Shots()[0]->m_dOwnVX, Shots()[0]->m_dOwnVY), 180, 1e-9);
  // A straight shot keeps no target; only the target-bound trajectories do.
  EXPECT_EQ(Shots()[0]->m_lpTarget, nullptr);
  r.m_cMoveType = 3;
  FireShot(User(), nullptr, r);
  EXPECT_EQ(Shots()[1]->m_lpTarget, &t);
  ASSERT_EQ(t.m_vAimShots.size(), 1u);
  // The shot loses its target when the target goes.
  Scene().RemoveChara(Scene().FindChara(&t));
  EXPECT_EQ(Shots()[1]->m_lpTarget, nullptr);
}

TEST_F(FireTest, SummonsCheckTheirPaletteEntry) {
  cStage& st = cScenePlay::Stage();
  cEdChara enemy;
  enemy.m_sGraphic = 2;
  enemy.m_cControl = 1;
  enemy.m_cSide = 2;
  enemy.m_cGiant = 1;
  cEdChara player = enemy;
  player.m_cControl = 0;
  st.m_vCharaPalette.assign({cEdChara(), enemy, player});
  cEdShot r = ShotRecord(formStraightA, 1, shotDirLeft);
  r.m_cPaletteKind = 1;
  const size_t before = g_lPlayChara.size();
  struct Case {
    int index, factionMode;
    size_t made;
    int force;
  };
  const Case cases[] = {{1, 0, 1, 2}, {1, 2, 1, 5}, {2, 0, 0, 0}, {3, 0, 0, 0}, {-1, 0, 0, 0}};
  r.m_cFaction = 5;
  for (const Case& c : cases) {
    const size_t n = g_lPlayChara.size();
    r.m_nPaletteIndex = static_cast<int16_t>(c.index);
    r.m_cFactionMode = static_cast<int8_t>(c.factionMode);
    FireCharaSummon(User(), nullptr, r);
    EXPECT_EQ(g_lPlayChara.size() - n, c.made) << "entry " << c.index;
    if (c.made != 0) {
      EXPECT_EQ(g_lPlayChara.back().m_nForce, c.force);
      // A 32-dot chara to the user's left: its picture's right column is the user's left column.
      const cChara& c2 = g_lPlayChara.back();
      EXPECT_EQ(c2.m_dX - c2.m_State.nOfsX + 31, 100);
    }
  }
  EXPECT_EQ(g_lPlayChara.size() - before, 2u);
  EXPECT_TRUE(Scene().m_ShotList.empty());
}

TEST_F(FireTest, ToggleSummonsStartANewFiringEachTime) {
  cStage& st = cScenePlay::Stage();
  cEdBlock block;
  block.m_sGraphic = 1;
  block.m_cBlockType = 1;
  block.m_cIneffSide = -1;
  st.m_vBlockPalette.assign({cEdBlock(), block});
  // The user's picture at grid (640, 640): the cell to its left is (19, 20).
  Place(User(), 640 + User().m_State.nOfsX, 640 + User().m_State.nOfsY);
  User().UpdateScreenRect();
  cEdShot r = ShotRecord(formStraightA, 1, shotDirLeft);
  r.m_cPaletteKind = 1;
  r.m_nPaletteIndex = 1;
  r.m_cSummonMode = 2;
  const cBlockType& cell = Scene().Cell(Scene().CellIndex(19, 20));
  ASSERT_TRUE(cell.m_Block.IsEmpty());
  FireBlockSummon(User(), nullptr, r);
  EXPECT_EQ(cell.m_Block.m_sGraphic, 1);
  FireBlockSummon(User(), nullptr, r);
  EXPECT_TRUE(cell.m_Block.IsEmpty()) << "the second firing toggles the cell back";
  // An entry beyond the palette places nothing.
  r.m_nPaletteIndex = 2;
  FireBlockSummon(User(), nullptr, r);
  EXPECT_TRUE(cell.m_Block.IsEmpty());
}

TEST_F(FireTest, ShotCommandFiresOneVolleyPerTenthOfASecond) {
  cEdCommand c;
  c.SetDefault();
  c.m_cKind = cmdShot;
  c.m_nSound = 3;
  c.m_bSoundOnScreenOnly = 1;
  c.m_spShot = boost::make_shared<cEdShot>(ShotRecord(formStraightA, 1, shotDirLeft));
  cRunningCommand rc;
  rc.m_lpCommand = &c;
  struct Sounds : RecordingBridge {
    int n = 0;
    void PlaySound(int slot) override { n += slot > SOUND_SLOT_DATABASE ? 1 : 0; }
  } bridge;
  SetPlayServices(&bridge);
  User().m_bOnScreen = 1;
  for (int i = 0; i < 18; ++i) CmdShot(User(), rc);  // 3/10 s at b = 1
  EXPECT_EQ(Scene().m_ShotList.size(), 3u);
  EXPECT_EQ(bridge.n, 3);
  User().m_bOnScreen = 0;
  CmdShot(User(), rc);  // off screen: fires silently
  EXPECT_EQ(Scene().m_ShotList.size(), 4u);
  EXPECT_EQ(bridge.n, 3);
  SetPlayServices(&Bridge());
}

}  // namespace
