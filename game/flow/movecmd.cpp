// Movement commands (kinds 2 to 10): the per-kind preparation when a flow is built, the
// handlers, and the operations of the figure that compute and apply their velocities.
// Handlers only compute a velocity pair; ApplyCommandMove hands it to the figure, whose
// own movement step then moves it against the blocks.
#include <cmath>

#include "game/engine/sceneplay.h"
#include "game/flow/charabase.h"
#include "game/flow/dispatch.h"
#include "game/flow/motion.h"
#include "game/flow/runflow.h"

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kSqrtHalf = 0.7071067811865476;

// The front, back and input codes depend on the figure and are turned into the fixed ones by
// ResolveMoveDirection. The numbers must agree with those GetShotGroup returns, since its results
// are compared with these names.
enum eDir {
  dirFront = 0,
  dirBack = 1,
  dirLeft = 2,
  dirRight = 3,
  dirFrontY = 4,
  dirBackY = 5,
  dirUp = 6,
  dirDown = 7,
  dirUpLeft = 8,
  dirDownLeft = 9,
  dirUpRight = 10,
  dirDownRight = 11,
  dirInput = 12
};

int Clone(const cCharaBase& f) { return f.m_wCloneNo; }

// Clone 2 with 30 degrees per clone and a base of 45 gets 105, or 255 when mirrored. A mirrored 0
// becomes 360 and is brought back to 0, which CmdStraightMove needs to recognise a move without an
// angle. Negative angles are left as they are.
void InitAngle(cRunningCommand& rc, const cEdMove& mv, const cCharaBase& f, int facing) {
  int a = Clone(f) * mv.m_nAnglePerClone + mv.m_nAngle;
  if (mv.m_bMirrorTurn && facing) a = 360 - a;
  while (a >= 360) a -= 360;
  rc.m_nAngle = a;
}

void InitTarget(cRunningCommand& rc, const cEdMove& mv, int facing) {
  // Targets are stored as cells of 32 pixels plus single pixels: 3 cells and 5 give 101, or -101
  // when mirrored.
  rc.m_nTargetX = mv.m_nTargetX * 32 + mv.m_nTargetXDot;
  rc.m_nTargetY = mv.m_nTargetY * 32 + mv.m_nTargetYDot;
  if (mv.m_bMirrorX && facing) rc.m_nTargetX = -rc.m_nTargetX;
  if (mv.m_bMirrorY && facing) rc.m_nTargetY = -rc.m_nTargetY;
}

void InitCircle(cRunningCommand& rc, const cEdMove& mv, const cCharaBase& f, int facing) {
  const int b = cScenePlay::SubSteps();
  int rot = mv.m_cDirection;
  int offset = 0;
  // Only the two fixed rotations are exchanged. Values 2 and 3 depend on the facing and are
  // resolved in CmdCircleMove on each run.
  auto swap = [&rot] {
    if (rot == 0 || rot == 1) rot ^= 1;
  };
  // Mirroring on X shifts the start by half a turn and reverses the rotation; mirroring on Y only
  // reverses it. With both set the two reversals cancel and the half turn remains.
  if (facing) {
    if (mv.m_bMirrorX) {
      offset = 180;
      swap();
    }
    if (mv.m_bMirrorY) swap();
  }
  rc.m_cDirection = static_cast<int8_t>(rot);
  int r = mv.m_nRadius + Clone(f) * mv.m_nRadiusPerClone;
  r = r < 0 ? 0 : (r > 20 ? 20 : r);
  // The radius is in units of 16 pixels, at most 20 of them. The factor b cancels the division by
  // b in CalcWaveVelocity, and the angles below carry it for the same reason.
  rc.m_nExtent = r * 16 * b;
  rc.m_nStartAngle = (offset + mv.m_nAngle + Clone(f) * mv.m_nAnglePerClone) * b;
  rc.m_nEndAngle = (offset + mv.m_nDistance + Clone(f) * mv.m_nDistancePerClone) * b;
  const double span =
      mv.m_nDistance > mv.m_nAngle ? rc.m_nEndAngle - rc.m_nStartAngle : rc.m_nStartAngle - rc.m_nEndAngle;
  if (mv.m_cSpecType == 0) {
    // The speed is in degrees per run: from 0 to 360 degrees with b = 2 the span is 720, and a
    // duration of 120 gives 720 / 120 / 2 = 3.
    rc.m_dSpeed = rc.m_nDuration > 0 ? span / rc.m_nDuration / b : span / b;
  } else if (rc.m_dSpeed != 0) {
    // With the speed given, the duration follows from it. The span can be negative when the
    // per-clone amounts reverse the order of the two angles, hence the absolute value.
    rc.m_nDuration = std::abs(static_cast<int>(span / rc.m_dSpeed / b));
  } else {
    rc.m_nDuration = 1;
  }
}
}  // namespace

// Runs before the handlers and fills the speeds, durations, angles and offsets they read. Move
// kinds without move data are left unprepared; the handlers then fall back on kNoMove.
void InitCommand(cRunningCommand& rc, cCharaBase& f, int facing) {
  const cEdCommand& c = rc.Command();
  const cEdMove* mv = rc.Move();
  const int b = cScenePlay::SubSteps();
  switch (c.m_cKind) {
    case cmdStraightMove:
      if (mv == nullptr) return;
      InitAngle(rc, *mv, f, facing);
      if (mv->m_cSetType == 1) InitTarget(rc, *mv, facing);
      rc.CalcSpeedOrTime(Clone(f));
      break;
    case cmdGroundTurnMove:
    case cmdOffScreenAvoidMove:
      if (mv != nullptr) rc.CalcSpeedOrTime(Clone(f));
      break;
    case cmdCircleMove:
      if (mv != nullptr) InitCircle(rc, *mv, f, facing);
      break;
    case cmdChargeMove:
      if (mv == nullptr) return;
      InitAngle(rc, *mv, f, facing);
      InitTarget(rc, *mv, facing);
      rc.CalcSpeedOrTime(Clone(f));
      break;
    case cmdHomingMove:
      if (mv == nullptr) return;
      InitTarget(rc, *mv, facing);
      // For homing the radius fields hold a delay rather than a length: the result is the lag,
      // counted in steps, that CmdHomingMove reads.
      rc.m_nExtent = (mv->m_nRadius + Clone(f) * mv->m_nRadiusPerClone) * b;
      rc.CalcSpeedOrTime(Clone(f));
      break;
    case cmdJump: {
      // The height is read as a signed byte, so a stored 200 becomes -56; a missing value counts
      // as 0.
      const int8_t h = static_cast<int8_t>(c.m_vValue.Size() > 2 ? c.m_vValue[2] : 0);
      rc.m_dSpeed = f.CalcJumpSpeedCells(h);
      // Each unit of jump time is 6 frames: a time of 3 with 2 steps a frame gives 36 steps, which
      // the player's jump compares with the time the key was held.
      rc.m_nDuration = f.CalcJumpTime(h) * b * 6;
      break;
    }
    default:
      break;
  }
}

// The direction held when a flow started (0 none, 1..8 ←, →, ↑, ↓, ←↑, ←↓, →↑, →↓) as a
// direction code; nothing held gives the facing. The shot records keep the same table
// under the name GetShotGroup.
int InputDirToShotDir(int dir, int facesRight) { return GetShotGroup(dir, facesRight); }

// ---- operations of the figure ----

int cCharaBase::ResolveMoveDirection(int code) const {
  const bool right = m_nFacing != 0;
  switch (code) {
    case dirFront:
      return right ? dirRight : dirLeft;
    case dirBack:
      return right ? dirLeft : dirRight;
    case dirFrontY:
      return right ? dirDown : dirUp;
    case dirBackY:
      return right ? dirUp : dirDown;
    case dirInput: {
      // The direction is the one recorded in the running flow, not the keys held now, so changing
      // keys during the flow does not steer the move.
      const cRunningFlow* rf = CurrentFlow();
      int d = InputDirToShotDir(rf != nullptr ? rf->m_nInputDir : 0, right ? 1 : 0);
      // On the ground a diagonal becomes plain left or right, which also gives it the full speed
      // instead of the diagonal share.
      if (!m_bFly) {
        if (d == dirUpLeft || d == dirDownLeft) d = dirLeft;
        if (d == dirUpRight || d == dirDownRight) d = dirRight;
      }
      return d;
    }
    default:
      return code;
  }
}

// A figure that cannot fly gets no vertical part. A diagonal given directly still has its
// horizontal part scaled, so speed 4 walks at about 2.83. With a fixed facing req is not written,
// so the caller must set it beforehand.
void cCharaBase::CalcDirectionVelocity(double& vx, double& vy, int& req, double speed, int code) const {
  const int d = ResolveMoveDirection(code);
  vx = vy = 0;
  int r = 0;
  switch (d) {
    case dirLeft:
      vx = -speed;
      r = 1;
      break;
    case dirRight:
      vx = speed;
      r = 2;
      break;
    case dirUp:
      if (m_bFly) vy = -speed;
      break;
    case dirDown:
      if (m_bFly) vy = speed;
      break;
    case dirUpLeft:
    case dirDownLeft:
    case dirUpRight:
    case dirDownRight: {
      const bool left = d == dirUpLeft || d == dirDownLeft;
      const bool up = d == dirUpLeft || d == dirUpRight;
      vx = (left ? -speed : speed) * kSqrtHalf;
      if (m_bFly) vy = (up ? -speed : speed) * kSqrtHalf;
      r = left ? 1 : 2;
      break;
    }
    default:
      return;  // no movement and no facing request
  }
  if (!IsFacingFixed()) req = r;
}

// Headings start at left and turn clockwise on the screen: 0 left, 90 up, 180 right, 270 down.
// Right with an extra 90 therefore goes down. The facing request comes from the base direction
// alone, not from the turned heading.
void cCharaBase::CalcAngleVelocity(double& vx, double& vy, int& req, double speed, int code, int angle) const {
  const int d = ResolveMoveDirection(code);
  int base = 0, r = 0;
  switch (d) {
    case dirLeft:
      base = 0, r = 1;
      break;
    case dirRight:
      base = 180, r = 2;
      break;
    case dirUp:
      base = 90;
      break;
    case dirDown:
      base = 270;
      break;
    case dirUpLeft:
      base = 45, r = 1;
      break;
    case dirDownLeft:
      base = 315, r = 1;
      break;
    case dirUpRight:
      base = 135, r = 2;
      break;
    case dirDownRight:
      base = 225, r = 2;
      break;
    default:
      break;
  }
  const double t = (base + angle) * kDegToRad;
  vx = -speed * std::cos(t);
  vy = m_bFly ? -speed * std::sin(t) : 0.0;
  if (!IsFacingFixed()) req = r;
}

void cCharaBase::CalcTargetVelocity(double& vx, double& vy, int& req, double speed, int tx, int ty, const cEdMove& mv,
                                    int& remaining) const {
  const cScenePlay& s = *g_pScenePlay;
  const double cx = CentreX(), cy = CentreY();
  const double sx = s.m_ScrollX.m_dPos, sy = s.m_ScrollY.m_dPos;
  // The offset to the target depends on how it was given: from the start position, from the
  // current position, as a stage cell, or else as a screen position. The centre is a screen
  // coordinate, so the scroll is added when comparing with stage positions; the 16 aims at the
  // middle of a cell.
  auto offset = [&](int t, double start, double centre, double scroll) -> double {
    switch (mv.m_cTargetType) {
      case 0:
        return t + start - (centre + scroll);
      case 1:
        return t;
      case 2:
        return GRID_MARGIN_CELLS * 32 + t + 16 - (centre + scroll);
      default:
        return t + 16 - centre;
    }
  };
  const double dx = mv.m_bTargetX ? offset(tx, m_dStartX, cx, sx) : 0.0;
  const double dy = mv.m_bTargetY ? offset(ty, m_dStartY, cy, sy) : 0.0;
  // A locked axis still counts in the distance, so the free axis keeps its share of the speed. An
  // offset of (30, 40) at speed 5 gives (3, 4), and (3, 0) when Y is locked.
  const double dist = std::sqrt(dx * dx + dy * dy);
  if (dist == 0) {
    vx = vy = 0;
  } else {
    vx = mv.m_bNoMoveX ? 0.0 : dx / dist * speed;
    vy = mv.m_bNoMoveY ? 0.0 : dy / dist * speed;
  }
  // The small threshold keeps rounding noise in a vertical move from turning the figure.
  if (!IsFacingFixed()) req = vx < -1e-8 ? 1 : (vx > 1e-8 ? 2 : 0);
  if (mv.m_bUntilTarget && speed != 0) {
    // The time left is cut to whole runs: distance 52 at speed 5 gives 10. Below one run the
    // no-jitter option stops the figure instead of letting it step past the target.
    remaining = static_cast<int>(std::fabs(dist) / std::fabs(speed));
    if (mv.m_bNoJitter && remaining < 1) {
      if (mv.m_bTargetX && !mv.m_bNoMoveX) {
        vx = 0;
        req = 0;
      }
      if (mv.m_bTargetY && !mv.m_bNoMoveY) vy = 0;
    }
  }
}

void cCharaBase::CalcGroundTurnVelocity(cRunningCommand& rc) {
  rc.m_dVY = 0;
  rc.m_nFacingReq = 0;
  rc.m_dVX = GetDirSign() * rc.m_dSpeed;
  if (!m_bBumped) {
    cScenePlay& s = *g_pScenePlay;
    // Looks up the row just below the feet: a bottom of 95.2 gives 96 and row 3. The clamp keeps a
    // figure at the lower end of the stage inside the grid.
    int row = static_cast<int>(m_dBottom + 1.1) / 32;
    const int lastRow = s.m_ScrollY.m_nGridSize - 1;
    if (row > lastRow) row = lastRow;
    const bool left = s.Cell(s.CellIndex(m_nCellL, row)).GetAttr(m_nForce) != 0;
    const bool right = s.Cell(s.CellIndex(m_nCellR, row)).GetAttr(m_nForce) != 0;
    // Ground under only one side means an edge, so the figure is asked to turn to the side that
    // still has ground. The velocity of this run was set above and keeps the old direction.
    if (left && !right) {
      rc.m_nFacingReq = 1;
    } else if (!left && right) {
      rc.m_nFacingReq = 2;
    }
    return;
  }
  rc.m_nFacingReq = m_nFacing ? 1 : 2;
  rc.m_dVX = -rc.m_dVX;
  // The carrier's move since the contact pass recorded it; turning against it doubles it.
  for (const cChara& c : g_lPlayChara) {
    if (c.m_nId != m_nRideOnId || c.m_bRemoved) continue;
    // Facing right on a carrier that moved 2 to the left, d is -2 and -4 is added; had it moved 2
    // to the right, 2 would be added.
    const double d = c.m_dX - m_rcRideOn.dL;
    rc.m_dVX += ((m_nFacing && d < 0) || (!m_nFacing && d > 0)) ? 2 * d : d;
    break;
  }
  // The contact is used up here; left set, it would turn the figure round again on every run.
  m_bBumped = 0;
}

void cCharaBase::CalcOffScreenAvoidVelocity(cRunningCommand& rc, const cEdMove& mv) const {
  int d = rc.m_cDirection;
  // Only the codes relative to the facing are resolved. The input code matches none of the four
  // tests below and gives no movement.
  if (d == dirFront || d == dirBack || d == dirFrontY || d == dirBackY) d = ResolveMoveDirection(d);
  const bool toLeft = d == dirLeft || d == dirUpLeft || d == dirDownLeft;
  const bool toRight = d == dirRight || d == dirUpRight || d == dirDownRight;
  const bool toUp = d == dirUp || d == dirUpLeft || d == dirUpRight;
  const bool toDown = d == dirDown || d == dirDownLeft || d == dirDownRight;
  (void)mv;
  const double v = rc.m_dSpeed;
  const cScenePlay& s = *g_pScenePlay;
  const OBJSTATE& st = m_State;
  double vx = 0, vy = 0;
  const double a = s.m_ScrollX.m_bAuto ? s.m_ScrollX.m_dAutoSpeed : 0.0;
  // Without a horizontal automatic scroll the figure moves only while it is beyond the limit:
  // going left at v, a left edge at 620 gives -v and one at 600 gives 0.
  if (a == 0 || s.m_ScrollX.m_bClamped) {
    if (toLeft && st.nScrL > 608) vx = -v;
    if (toRight && st.nScrR < 32) vx = v;
    if (toUp && st.nScrT > 448) vy = -v;
    if (toDown && st.nScrB < 32) vy = v;
  } else {
    const double c = s.m_ScrollY.m_bAuto ? s.m_ScrollY.m_dAutoSpeed : 0.0;
    const double px = s.m_ScrollX.m_dPos, py = s.m_ScrollY.m_dPos;
    const double maxX = s.m_ScrollX.m_nMax - VIEW_W, maxY = s.m_ScrollY.m_nMax - VIEW_H;
    // While the screen scrolls, its speed is added so that v stays the speed relative to the
    // screen, and the limit moves inward by the scroll speed plus 1. With a = 2 and v = 4 the
    // limit is 605 and the velocity -2. The scroll position must also lie within the stage.
    if (toLeft && st.nScrL > 608 - std::fabs(a + 1) && px > 0 && a + px <= maxX) vx = a - v;
    if (toRight && st.nScrR < std::fabs(a + 1) + 32 && a + px > 0 && px < maxX) vx = a + v;
    if (toUp && st.nScrT > 448 - std::fabs(c + 1) && py > 0 && c + py <= maxY) vy = c - v;
    if (toDown && st.nScrB < std::fabs(c + 1) + 32 && c + py > 0 && py < maxY) vy = c + v;
  }
  rc.m_dVX = vx;
  rc.m_dVY = vy;
  rc.m_nFacingReq = 0;
}

// Axis locks choose the routine: both free heads for the point, one free moves along that axis
// only, and none free stops. A locked coordinate is not read, so it may be unset by GetMoveTarget.
void cCharaBase::MoveTowardPoint(cRunningCommand& rc, const cEdMove& mv, double px, double py) {
  const int snap = mv.m_bNoJitter;
  if (!mv.m_bNoMoveX && !mv.m_bNoMoveY) {
    MoveTowardXY(rc, px, py, snap);
  } else if (!mv.m_bNoMoveX) {
    MoveToward(rc, px, snap);
  } else if (!mv.m_bNoMoveY) {
    MoveTowardY(rc, py, snap);
  } else {
    rc.m_dVX = rc.m_dVY = 0;
    rc.m_nFacingReq = 0;
  }
}

int cCharaBase::ApplyCommandMove(double vx, double vy, int req, cRunningCommand& /*rc*/, const cEdMove& mv,
                                 int forceTurn) {
  // forceTurn overrides a fixed facing, but not the command's own option to keep the direction.
  if ((!IsFacingFixed() || forceTurn) && !mv.m_bKeepDirection) {
    if (req == 1) m_nFacing = 0;
    if (req == 2) m_nFacing = 1;
  }
  if (!mv.m_bInertia) {
    // Velocities are added, not assigned, so several move commands in one step combine.
    m_dVX += vx;
    m_dVY += vy;
  } else {
    const int b = cScenePlay::SubSteps();
    // The maximum speed is in tenths of a pixel per frame: 80 with 2 steps a frame allows 4 per
    // step.
    const double maxV = mv.m_nMaxSpeed * 0.1 / b;
    auto axis = [&](double& inertia, int& brake, double v) {
      // With inertia v acts as an acceleration: 120 with b = 2 adds 1 per step. While it opposes
      // the current motion the turn rate scales it; otherwise the brake flag of that axis is
      // cleared.
      double step = v / b / 60;
      if (inertia != 0 && v != 0 && (inertia < 0) != (v < 0)) {
        step *= mv.m_dTurnRate;
      } else {
        brake = 0;
      }
      inertia += step;
      if (inertia > maxV) inertia = maxV;
      if (inertia < -maxV) inertia = -maxV;
    };
    axis(m_dInertiaX, m_bBrakeX, vx);
    axis(m_dInertiaY, m_bBrakeY, vy);
  }
  if (mv.m_bNoMoveAnime) return 0;
  m_bCommandMoved = 1;
  return m_Anime.Change(m_bFly ? 3 : 1, FALSE) ? 1 : 0;
}

// ---- handlers ----

namespace {
// Stands in for a command without move data, so the handlers can read its fields without testing
// for null.
const cEdMove kNoMove = [] {
  cEdMove m;
  m.SetDefault();
  return m;
}();
const cEdMove& MoveOf(const cRunningCommand& rc) { return rc.Move() != nullptr ? *rc.Move() : kNoMove; }

void ClearMoveRequests(cCharaBase& f) { f.m_nMoveReqX = f.m_nMoveReqY = 0; }

void Apply(cCharaBase& f, cRunningCommand& rc, int forceTurn = 0) {
  f.ApplyCommandMove(rc.m_dVX, rc.m_dVY, rc.m_nFacingReq, rc, MoveOf(rc), forceTurn);
}

bool TargetUsable(const cCharaBase* t) { return t != nullptr && !t->m_bDead; }
}  // namespace

// The velocity is worked out on the first run and reused afterwards, so the heading does not
// follow later changes of the start data or the target.
void CmdStraightMove(cCharaBase& f, cRunningCommand& rc) {
  const cEdMove& mv = MoveOf(rc);
  ClearMoveRequests(f);
  if (!rc.m_bSetUp) {
    rc.m_bSetUp = 1;
    rc.m_nFacingReq = 0;
    if (mv.m_cSetType == 1) {
      f.CalcTargetVelocity(rc.m_dVX, rc.m_dVY, rc.m_nFacingReq, rc.m_dSpeed, rc.m_nTargetX, rc.m_nTargetY, mv,
                           rc.m_nRemaining);
    } else if (rc.m_nAngle == 0) {
      f.CalcDirectionVelocity(rc.m_dVX, rc.m_dVY, rc.m_nFacingReq, rc.m_dSpeed, rc.m_cDirection);
    } else {
      f.CalcAngleVelocity(rc.m_dVX, rc.m_dVY, rc.m_nFacingReq, rc.m_dSpeed, rc.m_cDirection, rc.m_nAngle);
    }
    if (!f.m_bFly) rc.m_dVY = 0;
  } else {
    if (!f.m_bFly) rc.m_dVY = 0;
    // A figure with a fixed facing can be turned by other commands; the stored velocity is then
    // reversed once for each change of facing.
    if (mv.m_bReverseOnTurn && f.IsFacingFixed() && f.m_nFacing != rc.m_nLastFacing) {
      rc.m_dVX = -rc.m_dVX;
      rc.m_dVY = -rc.m_dVY;
    }
  }
  Apply(f, rc);
  // Stored after Apply, because Apply may itself turn the figure and that turn must not count as a
  // change on the next run.
  rc.m_nLastFacing = f.m_nFacing;
}

void CmdGroundTurnMove(cCharaBase& f, cRunningCommand& rc) {
  if (f.m_bFly) return;
  ClearMoveRequests(f);
  // While an impact is pushing the figure it walks on without the edge and wall tests.
  if (f.m_dImpactX != 0 || f.m_dImpactY != 0) {
    rc.m_dVX = f.GetDirSign() * rc.m_dSpeed;
    rc.m_dVY = 0;
    rc.m_nFacingReq = 0;
  } else {
    f.CalcGroundTurnVelocity(rc);
  }
  Apply(f, rc, 1);
}

void CmdCircleMove(cCharaBase& f, cRunningCommand& rc) {
  if (rc.m_nExtent == 0) return;
  const cEdMove& mv = MoveOf(rc);
  ClearMoveRequests(f);
  if (!rc.m_bSetUp) {
    rc.m_bSetUp = 1;
    rc.m_dAngleX = rc.m_dAngleY = rc.m_nStartAngle;
  }
  int rot = rc.m_cDirection;
  // Rotation 2 follows the facing and 3 opposes it. This is decided on each run, so turning the
  // figure reverses the circle while it is in progress.
  if (rot == 2) rot = f.m_nFacing ? 1 : 0;
  if (rot == 3) rot = f.m_nFacing ? 0 : 1;
  const int b = cScenePlay::SubSteps();
  const double step = b * rc.m_dSpeed;
  rc.m_dVX = rc.m_dVY = 0;
  // CalcWaveVelocity gives the change per degree, and the speed is the degrees per run. A radius
  // of 80 pixels at 3 degrees gives at most about 4.19 pixels per run.
  if (!mv.m_bNoMoveX) rc.m_dVX = -CalcWaveVelocity(rc.m_nExtent, 1, rc.m_dAngleX, step, 0) * rc.m_dSpeed;
  if (!mv.m_bNoMoveY && f.m_bFly) {
    // The two phases give the vertical part opposite signs: at a positive speed rotation 0 starts
    // to the left and curves upward, clockwise, while the other one curves downward.
    rc.m_dVY = -CalcWaveVelocity(rc.m_nExtent, 1, rc.m_dAngleY, step, rot == 0 ? 270 : 90) * rc.m_dSpeed;
  }
  rc.m_nFacingReq = 0;
  Apply(f, rc);
}

void CmdChargeMove(cCharaBase& f, cRunningCommand& rc) {
  const cEdMove& mv = MoveOf(rc);
  ClearMoveRequests(f);
  if (!rc.m_bSetUp) {
    // Set before the target is tested: a charge that starts without a target gets zero velocity
    // and does not aim again on later runs.
    rc.m_bSetUp = 1;
    cCharaBase* t = f.m_lpTarget;
    if (t == nullptr) {
      rc.m_dVX = rc.m_dVY = 0;
      return;
    }
    if (t->m_bDead) return;
    if (f.m_bFly) {
      double px = 0, py = 0;
      f.GetMoveTarget(*t, rc, mv, px, py);
      f.MoveTowardPoint(rc, mv, px, py);
    } else if (mv.m_bNoMoveX) {
      rc.m_dVX = 0;
    } else {
      CalcChaseVelocityX(rc.m_dVX, rc.m_dVY, rc.m_nFacingReq, t, f.CentreX(), t->CentreX() + rc.m_nTargetX, rc.m_dSpeed,
                         f.m_bScrollSync, 0);
    }
    if (rc.m_nAngle != 0) {
      const double th = static_cast<int>(std::atan2(rc.m_dVX, rc.m_dVY) / kDegToRad + 90) + rc.m_nAngle;
      rc.m_dVX = rc.m_dSpeed * std::cos(th * kDegToRad);
      if (f.m_bFly) rc.m_dVY = -rc.m_dSpeed * std::sin(th * kDegToRad);
    }
  } else if (!f.m_bFly) {
    rc.m_dVY = 0;
  }
  Apply(f, rc);
}

void CmdHomingMove(cCharaBase& f, cRunningCommand& rc) {
  cCharaBase* t = f.m_lpTarget;
  // Without a living target nothing is applied and the counter stands still, so the lag does not
  // advance either.
  if (!TargetUsable(t)) return;
  const cEdMove& mv = MoveOf(rc);
  if (!f.m_bFly && mv.m_bNoMoveX) return;
  ClearMoveRequests(f);
  const int lag = rc.m_nExtent;
  const int n = rc.m_nCounter;
  double px = 0, py = 0;
  f.GetMoveTarget(*t, rc, mv, px, py);
  // On the ground only X is used, and it is set here in case GetMoveTarget left it out.
  if (!f.m_bFly) px = t->CentreX() + rc.m_nTargetX;
  auto toward = [&](double x, double y) {
    if (f.m_bFly) {
      f.MoveTowardPoint(rc, mv, x, y);
    } else {
      f.MoveToward(rc, x, mv.m_bNoJitter);
    }
  };
  if (lag <= 0) {
    toward(px, py);
  } else if (n == 0) {
    rc.m_lHistory.clear();
    rc.m_lHistory.emplace_back(px, py);
    toward(px, py);
  } else if (n % lag == 0) {
    // Every lag runs the figure aims at the stored point and replaces it with the present one; in
    // between it keeps its velocity. With a lag of 10, run 10 aims at the position from run 0 and
    // run 20 at that from run 10.
    const auto oldest = rc.m_lHistory.empty() ? std::make_pair(px, py) : rc.m_lHistory.front();
    toward(oldest.first, oldest.second);
    rc.m_lHistory.emplace_back(px, py);
    if (!rc.m_lHistory.empty()) rc.m_lHistory.pop_front();
  }
  if (!f.m_bFly) rc.m_dVY = 0;
  Apply(f, rc);
  ++rc.m_nCounter;
}

void CmdOffScreenAvoidMove(cCharaBase& f, cRunningCommand& rc) {
  ClearMoveRequests(f);
  f.CalcOffScreenAvoidVelocity(rc, MoveOf(rc));
  if (!f.m_bFly) rc.m_dVY = 0;
  Apply(f, rc);
  ++rc.m_nCounter;
}

void CmdDisableMove(cCharaBase& f, cRunningCommand& /*rc*/) {
  // Besides impact and inertia this clears the velocity that earlier commands of the same step
  // have already added.
  f.m_dImpactX = f.m_dImpactY = f.m_dInertiaX = f.m_dInertiaY = f.m_dVX = f.m_dVY = 0;
  ClearMoveRequests(f);
  f.m_bMoveSuspended = 1;
}

void CmdChangeDirection(cCharaBase& f, cRunningCommand& rc) {
  if (!f.IsFacingFixed()) return;
  if (rc.m_nCounter == 0) {
    const cEdCommand& c = rc.Command();
    const int how = c.m_vValue.empty() ? 0 : c.m_vValue[0];
    const cCharaBase* t = f.m_lpTarget;
    // Leaves before the counter moves, so the command tries again on the next run until there is a
    // target.
    if ((how == 2 || how == 3) && t == nullptr) return;
    if (c.m_nSound != 0) PlayDatabaseSound(c.m_nSound);
    // Compares the centres; when they are level the target counts as being on the left.
    const auto targetRight = [&] { return t->m_dX + t->m_nW / 2.0 > f.m_dX + f.m_nW / 2.0; };
    switch (how) {
      case 0:
        f.m_nFacing = 0;
        break;
      case 1:
        f.m_nFacing = 1;
        break;
      case 2:
        f.m_nFacing = targetRight() ? 1 : 0;
        break;
      case 3:
        f.m_nFacing = targetRight() ? 0 : 1;
        break;
      case 4:
        // A negative side means that no block contact is recorded, and the facing then stays.
        if (f.m_nLastBlockSide >= 0) f.m_nFacing = f.m_nLastBlockSide;
        break;
      case 5:
        if (f.m_nLastBlockSide >= 0) f.m_nFacing = 1 - f.m_nLastBlockSide;
        break;
      default:
        break;
    }
  }
  // The change is repeated every 6 frames: with 2 steps a frame the counter returns to 0 after 12
  // runs.
  if (++rc.m_nCounter >= 6 * cScenePlay::SubSteps()) rc.m_nCounter = 0;
}

void CmdJump(cCharaBase& f, cRunningCommand& rc) {
  ClearMoveRequests(f);
  f.Jump(rc);
  ++rc.m_nCounter;
}

// ---- motion toward a point ----

void cCharaBase::GetMoveTarget(const cCharaBase& t, const cRunningCommand& rc, const cEdMove& mv, double& x,
                               double& y) const {
  // Writes only the coordinate of a free axis and leaves the other output untouched, so the caller
  // must initialise both.
  if (mv.m_bNoMoveY) {
    x = t.CentreX() + rc.m_nTargetX;
  } else if (mv.m_bNoMoveX) {
    y = t.CentreY() + rc.m_nTargetY;
  } else {
    x = t.CentreX() + rc.m_nTargetX;
    y = t.CentreY() + rc.m_nTargetY;
  }
}

void cCharaBase::MoveTowardXY(cRunningCommand& rc, double px, double py, int snap) {
  // A negative speed makes the figure flee, as noFlee is passed as 0. Arrival is reported only
  // when snap is set; the figure is then put on the point, since at speed 4 and distance 3 it
  // would step past and swing back and forth.
  if (CalcChaseVelocity(rc.m_dVX, rc.m_dVY, rc.m_nFacingReq, m_lpTarget, CentreX(), CentreY(), px, py, rc.m_dSpeed,
                        m_bScrollSync, 0, snap) &&
      MoveOf(rc).m_bNoJitter) {
    SetCentreAndStop(rc, static_cast<int>(px), static_cast<int>(py));
  }
}

void cCharaBase::MoveToward(cRunningCommand& rc, double px, int snap) {
  if (CalcChaseVelocityX(rc.m_dVX, rc.m_dVY, rc.m_nFacingReq, m_lpTarget, CentreX(), px, rc.m_dSpeed, m_bScrollSync,
                         snap) &&
      MoveOf(rc).m_bNoJitter) {
    SetCentreXAndStop(rc, static_cast<int>(px));
  }
}

void cCharaBase::MoveTowardY(cRunningCommand& rc, double py, int snap) {
  if (CalcChaseVelocityY(rc.m_dVX, rc.m_dVY, rc.m_nFacingReq, m_lpTarget, CentreY(), py, rc.m_dSpeed, m_bScrollSync,
                         snap) &&
      MoveOf(rc).m_bNoJitter) {
    SetCentreYAndStop(rc, static_cast<int>(py));
  }
}

void cCharaBase::SetCentreAndStop(cRunningCommand& rc, double x, double y) {
  SetCentre(static_cast<int>(x), static_cast<int>(y));
  // Without clearing the velocity, the Apply that follows would carry the figure off the point it
  // was just placed on.
  rc.m_dVX = rc.m_dVY = 0;
}
void cCharaBase::SetCentreXAndStop(cRunningCommand& rc, double x) {
  SetCentreX(static_cast<int>(x));
  rc.m_dVX = rc.m_dVY = 0;
}
void cCharaBase::SetCentreYAndStop(cRunningCommand& rc, double y) {
  SetCentreY(static_cast<int>(y));
  rc.m_dVX = rc.m_dVY = 0;
}
