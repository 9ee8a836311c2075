/*
 * Moves, clamps and tests stage objects and scroll axes in grid dots, with 32 dots to a cell. A
 * step caps the speed, adds it to the position and clamps the result; the clamp also refreshes the
 * far edges, hit rectangles and cell numbers. A position written directly therefore needs ClampX
 * and ClampY before those values are used. Scaling starts from the unscaled base sizes and lets
 * derived classes adjust footing and hit boxes through virtual methods. Limits and view come from
 * the scroll records of g_pScenePlay, which must be set first.
 */
#include "game/engine/obj.h"

#include <cmath>

#include "data/stage/stageparam.h"
#include "game/engine/sceneplay.h"

// ---- cScroll ----

void cScroll::SetAutoSpeed(int kind, int speed, int b) {
  m_bAuto = kind == 1 ? 1 : 0;
  // Speed 20 with b 4 gives 0.5 dots per sub-step. The test of b avoids a division by zero and
  // leaves the scroll automatic but standing.
  m_dAutoSpeed = (m_bAuto && b > 0) ? speed * 0.1 / b : 0.0;
}

// Cells count from the start of the stage area and maxCell is included: with base 320, cells 2 to
// 29 give limits 384 and 1280. An upper limit below the lower one is raised to it.
void cScroll::SetLimits(int minCell, int maxCell, int bMin, int bMax) {
  m_nMin = bMin ? m_nBase + minCell * 32 : m_nBase;
  if (bMax) {
    const int v = m_nBase + (maxCell + 1) * 32;
    m_nMax = v > m_nMin ? v : m_nMin;
  } else {
    m_nMax = m_nExtent;
  }
}

void cScroll::Clamp() {
  m_bClamped = 0;
  // The lower limit is tested last and so wins when the region is smaller than the view. A
  // position exactly on a limit is not flagged.
  if (m_dPos + m_nView > m_nMax) {
    m_dPos = m_nMax - m_nView;
    m_bClamped = 1;
  }
  if (m_dPos < m_nMin) {
    m_dPos = m_nMin;
    m_bClamped = 1;
  }
}

void cScroll::Step() {
  if (m_bAuto) m_dPos += m_dAutoSpeed;
  Clamp();
}

// ---- cObj ----

namespace {
const cScroll& SX() { return g_pScenePlay->m_ScrollX; }
const cScroll& SY() { return g_pScenePlay->m_ScrollY; }
}  // namespace

// Makes the object at scale 1, with base and current sizes equal; the position is left to the
// caller. A null table leaves the animation player alone, for callers that set their animations
// themselves.
void cObj::Setup(int id, int ctrl, int playerNo, int force, int graphic, const ANIMEFRAME* const* table, int anime,
                 int ofsX, int ofsY, int w, int h, int picW, int picH, int facing, int flyMode, int cloneNo) {
  m_nId = id;
  m_nVanishCount = NO_VANISH_COUNT;
  m_nCtrl = ctrl;
  m_nPlayerNo = playerNo;
  m_nForce = force;
  m_nGraphic = graphic;
  if (table != nullptr) {
    m_Anime.SetTable(table);
    m_Anime.Set(anime, TRUE);
  }
  m_State.nOfsX = m_State.nBaseOfsX = ofsX;
  m_State.nOfsY = m_State.nBaseOfsY = ofsY;
  m_nW = m_nBaseW = w;
  m_nH = m_nBaseH = h;
  m_State.nPicW = m_State.nBasePicW = picW;
  m_State.nPicH = m_State.nBasePicH = picH;
  m_dVX = m_dVY = m_dInertiaX = m_dInertiaY = 0;
  m_bPresent = m_bOnScreen = 0;
  m_cCondLatched = 0;
  m_nFacing = facing;
  m_wCloneNo = static_cast<int16_t>(cloneNo);
  SetFlyMode(flyMode);
}

void cObj::SetFlyMode(int mode) {
  static const int kFly[4] = {0, 1, 1, 1};
  static const uint8_t kBlock[4] = {1, 0, 1, 2};
  // An unknown mode keeps the present flight and block settings.
  if (mode < 0 || mode > 3) return;
  m_bFly = kFly[mode];
  m_cBlockMode = kBlock[mode];
}

void cObj::SetScale(int n, int o) {
  if (n == o) return;
  m_nW = m_nBaseW * n;
  m_nH = m_nBaseH * n;
  m_State.nOfsX = m_State.nBaseOfsX * n;
  m_State.nOfsY = m_State.nBaseOfsY * n;
  m_State.nPicW = m_State.nBasePicW * n;
  m_State.nPicH = m_State.nBasePicH * n;
  // The new width must already be in place, because re-anchoring clamps with it.
  Reanchor(n, o);
  ScaleHitBoxes(n);
}

void cObj::Reanchor(int n, int o) {
  KeepCentreX(n, o);
  KeepFooting(n, o);
}

void cObj::KeepCentreX(int n, int o) {
  if (n == o) return;
  // Half the growth goes to the left: a base width of 24 going from scale 1 to 3 grows by 48 and
  // moves x by -24.
  m_dX -= (n - o) * (m_nBaseW >> 1);
  ClampX(2);
}

namespace {
// The clamp shared by both axes; pos and size of the body, the scroll record of its axis.
// Codes: (low-side, high-side) pairs for the grid (3 | hiGrid), stage (2 | hiStage) and
// scroll region (1 | hiRegion).
struct ClampCodes {
  int grid, hiGrid, stage, hiStage, region, hiRegion;
};

// Mode 0 holds the body in the scroll region. Mode 1 holds it in the stage area and reports
// leaving the region. Mode 2 holds it in the whole grid and reports the outermost boundary passed:
// with the stage starting at 320, x 310 stays where it is and returns the stage code.
[[gnu::always_inline]] inline int ClampAxis(double& pos, int size, const cScroll& s, int mode, const ClampCodes& k) {
  const double far = pos + size - 1;
  switch (mode) {
    case 0:
      if (s.m_nMin > pos) {
        pos = s.m_nMin;
      } else if (far >= s.m_nMax) {
        pos = s.m_nMax - size;
      }
      return 0;
    case 1:
      if (s.m_nBase > pos) {
        pos = s.m_nBase;
        return 0;
      }
      if (far >= s.m_nExtent) {
        pos = s.m_nExtent - size;
        return 0;
      }
      if (pos < s.m_nMin) return k.region;
      if (far >= s.m_nMax) return k.hiRegion;
      return 0;
    case 2:
      if (pos < 0) {
        pos = 0;
        return k.grid;
      }
      if (far >= s.m_nFarEdge) {
        pos = s.m_nFarEdge - size;
        return k.hiGrid;
      }
      if (pos < s.m_nBase) return k.stage;
      if (far >= s.m_nExtent) return k.hiStage;
      if (pos < s.m_nMin) return k.region;
      if (far >= s.m_nMax) return k.hiRegion;
      return 0;
    default:
      return 0;
  }
}

int CellOf(double v) { return static_cast<int>(v) >> 5; }
}  // namespace

int cObj::ClampX(int mode) {
  static const ClampCodes kX = {3, 3, 2, 2, 1, 1};
  const int r = ClampAxis(m_dX, m_nW, SX(), mode, kX);
  m_dRight = m_dX + m_nW - 1;
  UpdateHitRectX();
  m_nCellL = CellOf(m_dX);
  m_nCellR = CellOf(m_dRight);
  return r;
}

int cObj::ClampY(int mode) {
  // Unlike the horizontal codes, these tell the sides apart: 4 to 6 mean the bottom, which the
  // MoveY methods rely on.
  static const ClampCodes kY = {3, 6, 2, 5, 1, 4};
  const int r = ClampAxis(m_dY, m_nH, SY(), mode, kY);
  m_dBottom = m_dY + m_nH - 1;
  UpdateHitRectY();
  m_nCellT = CellOf(m_dY);
  m_nCellB = CellOf(m_dBottom);
  return r;
}

namespace {
double Cap(double v) {
  const double cap = cScenePlay::Stage().m_dSpeedCapStep;
  if (v > cap) return cap;
  if (v < -cap) return -cap;
  return v;
}
}  // namespace

int cObj::StepX(int mode) {
  // The capped speed is stored back, so callers can compare the new position with the old one plus
  // m_dVX.
  m_dVX = Cap(m_dVX);
  m_dX += m_dVX;
  return ClampX(mode);
}

int cObj::StepY(int mode) {
  m_dVY = Cap(m_dVY);
  m_dY += m_dVY;
  return ClampY(mode);
}

void cObj::UpdateScreenRect() {
  // The scroll is cut to whole dots before the subtraction: x 100.7, offset 4 and scroll 50.9 give
  // 46.
  m_State.nScrL = static_cast<int>(m_dX - m_State.nOfsX - static_cast<int>(SX().m_dPos));
  m_State.nScrR = m_State.nScrL + m_State.nPicW - 1;
  m_State.nScrT = static_cast<int>(m_dY - m_State.nOfsY - static_cast<int>(SY().m_dPos));
  m_State.nScrB = m_State.nScrT + m_State.nPicH - 1;
}

int cObj::IsOnScreen() const { return IsOnScreenAxes(0, 0); }

int cObj::IsOnScreenAxes(int skipX, int skipY) const {
  const double sx = SX().m_dPos, sy = SY().m_dPos;
  if (!skipX && !(m_dRight >= sx && sx + VIEW_W > m_dX)) return 0;
  if (!skipY && !(m_dBottom >= sy && sy + VIEW_H > m_dY)) return 0;
  return 1;
}

int cObj::IsInStage(int whole) const {
  const cScroll &x = SX(), &y = SY();
  if (whole) return m_dX >= 0 && m_dRight < x.m_nFarEdge && m_dY >= 0 && m_dBottom < y.m_nFarEdge;
  return x.m_nBase <= m_dX && m_dRight < x.m_nExtent && y.m_nBase <= m_dY && m_dBottom < y.m_nExtent;
}

void cObj::AddGravity() {
  if (!m_bFly) m_dVY += cScenePlay::Stage().m_dGravityStep;
}

void cObj::Brake(double& speed, int on) const {
  if (!on) return;
  if (speed > 0) {
    speed -= m_dFriction;
    // Friction stops at zero and does not reverse the motion: 0.3 less a friction of 0.5 becomes
    // 0.
    if (speed < 0) speed = 0;
  } else if (speed < 0) {
    speed += m_dFriction;
    if (speed > 0) speed = 0;
  }
}

int cObj::TouchesBlock() const {
  return g_pScenePlay->AnyCornerSolid(m_nCellL, m_nCellT, m_nCellR, m_nCellB, m_nForce) ? 1 : 0;
}

int cObj::IsOutOfVanishRange(const cStageParam& r) const {
  if (m_bOnScreen) return 0;
  const double sx = SX().m_dPos, sy = SY().m_dPos;
  // Distances are cells beyond the view, in the order left, right, top, bottom. At scroll 960 and
  // distance 2, an object whose right edge is at 896 or less is out.
  if (r.m_bVanish[0] && static_cast<int>(sx - 32.0 * r.m_nVanishDist[0]) >= m_dRight) return 1;
  if (r.m_bVanish[1] && static_cast<int>(sx + 32.0 * r.m_nVanishDist[1] + VIEW_W) <= m_dX) return 1;
  if (r.m_bVanish[3] && static_cast<int>(32.0 * r.m_nVanishDist[3] + sy + VIEW_H) <= m_dY) return 1;
  if (r.m_bVanish[2] && static_cast<int>(sy - 32.0 * r.m_nVanishDist[2]) >= m_dBottom) return 1;
  // Applies even with no side enabled. A body that ClampX or ClampY stopped at the far grid edge
  // ends exactly at m_nFarEdge - 1.
  return (m_dX <= 0 || m_dRight >= SX().m_nFarEdge - 1 || m_dY <= 0 || m_dBottom >= SY().m_nFarEdge - 1) ? 1 : 0;
}

// Shares s between the axes by distance: s 10 with dx 3 and dy -1 gives 7.5 and -2.5. With s 0
// both speeds keep their values.
void cObj::CalcCarrySpeeds(double& vx, double& vy, int8_t s, double dx, double dy) {
  if (s == 0) return;
  const double t = std::fabs(dx) + std::fabs(dy);
  if (t == 0) {
    vx = vy = 0;
    return;
  }
  const double b = cScenePlay::Stage().m_dCollisionBase;
  auto speed = [b](double u) {
    if (b <= 0) return 0.0;
    // The positive root of b·v² + v = 32·u. With b 0.125 and u 3, v is 24, as 72 + 24 = 96.
    if (u > 0) return (std::sqrt(1 + 128 * b * u) - 1) / (2 * b);
    if (u < 0) return -(std::sqrt(1 - 128 * b * u) - 1) / (2 * b);
    return 0.0;
  };
  vx = speed(s * dx / t);
  vy = speed(s * dy / t);
}
