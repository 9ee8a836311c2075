// Shot records and a started scene with a user placed on screen, for the shot tests.
#pragma once

#include <cmath>

#include "engine_test.h"
#include "flow_fixture.h"
#include "game/engine/fire.h"
#include "testbed/play/play_fixture.h"

// A plain shot record: one 16-dot shot of the given formation, speed 50, no clones,
// angles, offsets, limits or trajectory; it flies through blocks.
inline cEdShot ShotRecord(int formation, int count, int dir) {
  cEdShot r;
  r.SetDefault();
  r.m_cFormation = static_cast<int8_t>(formation);
  r.m_cCount = static_cast<int8_t>(count);
  r.m_cDirection = static_cast<int8_t>(dir);
  r.m_cGiant = 1;
  r.m_nSpeed = 50;
  r.m_bMirrorTurn = r.m_bMirrorX = r.m_bMirrorY = 0;
  r.m_bUserFaction = 0;
  r.m_cFaction = 1;
  r.m_cPassBlock = 1;
  return r;
}

// An enemy at cell (x, y) of a stage being built that fires a three-shot spread aimed at
// the player, its shots `spread` degrees apart, every 1/10 s. Its shot record is returned
// for further settings.
inline cEdShot& AddSpreadShooter(StageBuilder& sb, int x, int y, int spread) {
  cEdChara& e = sb.Chara(x, y);
  e.m_cSide = 1;
  cEdCommand fire = MakeCommand(cmdShot, 3);
  fire.m_spShot = boost::make_shared<cEdShot>(ShotRecord(formSpread, 3, shotDirFront));
  fire.m_spShot->m_nFormParam[0] = spread;
  fire.m_spShot->m_bAimTarget = 1;
  // Flows copy their commands' shot records: the enemy's own record is the one to return.
  e.m_vFlow = {MakeFlow(0, {fire, MakeCommand(cmdWait, 5)})};
  return *e.m_vFlow[0].m_vCommand[0].m_spShot;
}

class ShotTest : public EngineTest {
 protected:
  // Scroll positions 0 and the user's 32×32 picture at screen (x, y).
  void PlaceOnScreen(cCharaBase& f, int x, int y) {
    Scene().m_ScrollX.m_dPos = Scene().m_ScrollY.m_dPos = 0;
    f.m_State.nPicW = f.m_State.nPicH = 32;
    Place(f, x + f.m_State.nOfsX, y + f.m_State.nOfsY);
    f.UpdateScreenRect();
  }
  // The flight angle of a velocity in degrees, 0..360 (0 left, 90 up, 180 right).
  static double AngleOf(double vx, double vy) {
    double a = std::atan2(-vy, -vx) * 180 / M_PI;
    if (a < -1e-9) a += 360;
    return a;
  }
  std::vector<cShot*> Shots() {
    std::vector<cShot*> v;
    for (cShot& s : Scene().m_ShotList) v.push_back(&s);
    return v;
  }
};
