// Motion and search operations.
#include "game/flow/motion.h"

#include <cmath>
#include <cstdlib>

#include "data/global/globals.h"
#include "game/engine/sceneplay.h"

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kSqrtHalf = 0.7071067811865476;

double AxisSpeed(const cScroll& s) { return (s.m_bAuto && !s.m_bClamped) ? s.m_dAutoSpeed : 0.0; }
// Facing requests are 1 for left, 2 for right and 0 for no change.
int FacingRequest(double vx) { return vx < 0 ? 1 : (vx > 0 ? 2 : 0); }

// The velocity of magnitude V whose motion relative to the scrolling screen points at the
// target; false (the plain velocity stays) when there is no real solution or a divisor is 0.
bool SolveScrollChase(double& vx, double& vy, double dx, double dy, double sx, double sy) {
  // The unknown velocity must have length V and, less the scroll, be parallel to the offset. For
  // offset (100, 0), scroll (0, 3) and speed 5 the result is (4, 3): relative to the screen that
  // is (4, 0), straight at the target.
  const double v2 = vx * vx + vy * vy;
  // Mirror onto the positive side of the leading axis, solve, and mirror back, so that
  // the B term and the root are taken in one frame and the speed stays V.
  const bool swap = std::fabs(dy) >= std::fabs(dx);
  double p = swap ? dy : dx, q = swap ? dx : dy;  // leading and other offsets
  double sp = swap ? sy : sx, sq = swap ? sx : sy;
  const bool neg = p < 0;
  if (neg) {
    p = -p;
    q = -q;
    sp = -sp;
    sq = -sq;
  }
  // p is the larger of the two offsets, so it is 0 only when the mover is already on the target.
  if (p == 0) return false;
  const double p2 = p * p;
  const double a = 1 + q * q / p2;
  const double b = (2 * q * q * sp - 2 * p * q * sq) / p2;
  const double c = (sq * p - sp * q) * (sq * p - sp * q) / p2 - v2;
  // The line condition put into vp² + vq² = V² gives a quadratic in vp. A negative discriminant
  // means the scroll is too fast for this speed to hold the line.
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return false;
  const double vp = (b + std::sqrt(disc)) / (2 * a);
  if (sp - vp == 0) return false;
  // t is the number of steps until the target is reached along the leading axis; the other axis
  // must cover its offset and its scroll in the same time.
  const double t = -p / (sp - vp);
  if (t == 0) return false;
  const double vq = (t * sq + q) / t;
  const double rp = neg ? -vp : vp, rq = neg ? -vq : vq;
  vx = swap ? rq : rp;
  vy = swap ? rp : rq;
  return true;
}
}  // namespace

double ScrollSpeedX() { return AxisSpeed(g_pScenePlay->m_ScrollX); }
double ScrollSpeedY() { return AxisSpeed(g_pScenePlay->m_ScrollY); }

// The facing request is taken before the scroll is added when fleeing, but after it when
// approaching. A negative v with noFlee set goes on to the normal path and heads straight away
// from the point.
int CalcChaseVelocity(double& vx, double& vy, int& req, const cCharaBase* target, double x, double y, double tx,
                      double ty, double v, int moverScrolls, int noFlee, int reportArrival) {
  const double dx = tx - x, dy = ty - y;
  const double sx = ScrollSpeedX(), sy = ScrollSpeedY();
  const bool old = g_SystemData.m_bCompatScroll != 0;
  if (v < 0 && !noFlee) {
    // Fleeing goes along a diagonal, whatever the exact bearing: v = -4 gives about 2.83 on each
    // axis, away from the target.
    const double t = -v * kSqrtHalf;
    vx = x < tx ? -t : t;
    vy = y < ty ? -t : t;
    req = FacingRequest(vx);
    if (old) {
      vx += sx;
      vy += sy;
    } else if (target != nullptr && (moverScrolls != 0) != (target->m_bScrollSync != 0)) {
      vx -= sx;
      vy -= sy;
    }
    return 0;
  }
  double d = std::sqrt(dx * dx + dy * dy);
  // Both offsets are 0 here, so a divisor of 1 gives zero velocity instead of a division by zero.
  if (d == 0) d = 1;
  vx = v * dx / d;
  vy = v * dy / d;
  if (old) {
    vx += sx;
    vy += sy;
  } else if (target != nullptr && !target->m_bScrollSync) {
    vx -= sx;
    vy -= sy;
  } else if (target != nullptr && !moverScrolls && (sx != 0 || sy != 0)) {
    SolveScrollChase(vx, vy, dx, dy, sx, sy);
  }
  req = FacingRequest(vx);
  // Each axis is tested alone: at speed 4 an offset of (3, 3) has arrived, although the distance
  // is about 4.24.
  if (reportArrival) return (std::fabs(dx) < std::fabs(v) && std::fabs(dy) < std::fabs(v)) ? 1 : 0;
  return 0;
}

// Equal positions count as being to the right of the target, so the mover goes left. A negative v
// reverses the motion but not the facing request, and arrival compares the distance with v before
// any scroll is added.
int CalcChaseVelocityX(double& vx, double& vy, int& req, const cCharaBase* target, double x, double tx, double v,
                       int moverScrolls, int reportArrival) {
  if (x < tx) {
    vx = v;
    req = 2;
  } else {
    vx = -v;
    req = 1;
  }
  if (g_SystemData.m_bCompatScroll && !moverScrolls && target != nullptr && target->m_bScrollSync) {
    vx += ScrollSpeedX();
  }
  vy = 0;
  return (reportArrival && std::fabs(v) > std::fabs(x - tx)) ? 1 : 0;
}

int CalcChaseVelocityY(double& vx, double& vy, int& req, const cCharaBase* target, double y, double ty, double v,
                       int moverScrolls, int reportArrival) {
  vy = y < ty ? v : -v;
  req = 0;
  if (g_SystemData.m_bCompatScroll && !moverScrolls && target != nullptr && target->m_bScrollSync) {
    vy += ScrollSpeedY();
  }
  vx = 0;
  return (reportArrival && std::fabs(v) > std::fabs(y - ty)) ? 1 : 0;
}

// This is the derivative of the sine for one step, with t / b as the time in frames. Wrapping
// after 360 frames is a whole number of cycles only for a whole w; a single subtraction is made,
// so dt must stay below 360 * b.
double CalcWaveVelocity(double a, double w, double& t, double dt, double phase) {
  const int b = cScenePlay::SubSteps();
  const double k = w * kDegToRad;
  const double r = k * a * std::cos(k * (t / b + phase)) / b;
  t += dt;
  if (t >= 360.0 * b) t -= 360.0 * b;
  return r;
}

// The second derivative carries a factor 1 / b twice, because both the speed and its change are
// counted per step.
double CalcWaveAccel(double a, double w, double& t, double dt, double phase) {
  const int b = cScenePlay::SubSteps();
  const double k = w * kDegToRad;
  const double r = -a * k * k * std::sin(k * (t / b + phase)) / (static_cast<double>(b) * b);
  t += dt;
  if (t >= 360.0 * b) t -= 360.0 * b;
  return r;
}

// Divides by the steps in a frame and then by 60: 120 with 2 steps a frame gives 1.
double PerFrameToPerStep(double x) { return x / cScenePlay::SubSteps() * 0.016666666666666666; }

namespace {
// Presence is not tested here: Nearest checks it itself, while FindFirstChara does not and may
// return a figure that is not present.
bool Skipped(const cCharaBase& c, const CHARASEARCH& s) {
  if (s.bById && c.m_Entry.m_cCharaId != s.nCharaId) return true;
  if (c.m_bDead) return true;
  if (s.bLeaveOne && c.m_nId == s.nLeaveId) return true;
  if (c.m_Entry.m_cInvincible == 1 && s.bNoInvincible1) return true;
  if (c.m_Entry.m_cInvincible == 2 && s.bNoInvincible2) return true;
  return c.m_Entry.m_cBlock != 0 && s.bNoBlockCharas;
}

// The two overloads let one search template walk a list of objects and a list of pointers.
cCharaBase& Ref(cChara& c) { return c; }
cCharaBase& Ref(cCharaBase* c) { return *c; }

// Over the chara list or over a collision group (a list of figure pointers).
template <class List>
cCharaBase* Nearest(double x, double y, List& list, int onScreen, const CHARASEARCH& s) {
  cCharaBase* best = nullptr;
  double bestD = 0;
  for (auto& e : list) {
    cCharaBase& c = Ref(e);
    if (!c.m_bPresent || Skipped(c, s)) continue;
    if (onScreen >= 0 && (c.m_bOnScreen != 0) != (onScreen != 0)) continue;
    // The distance is the sum of both axes, not the straight line: an offset of (6, 0) counts 6
    // and beats (4, 4), which counts 8. On a tie the earlier list entry stays.
    const double d = std::fabs(c.CentreX() - x) + std::fabs(c.CentreY() - y);
    if (best == nullptr || d < bestD) {
      best = &c;
      bestD = d;
    }
  }
  return best;
}

template <class List>
cCharaBase* NearestByMode(double x, double y, List& list, int mode, const CHARASEARCH& s) {
  if (mode == 1) return Nearest(x, y, list, -1, s);
  // In mode 0 a distant figure on screen wins over a close one off screen, as the second search
  // runs only when the first finds nothing.
  cCharaBase* c = Nearest(x, y, list, 1, s);
  if (c == nullptr && mode == 0) c = Nearest(x, y, list, 0, s);
  return c;
}

CHARASEARCH TargetSearch() {
  CHARASEARCH s;
  // Figures with invincibility value 1 can still be chosen; only value 2 is filtered out.
  s.bNoInvincible2 = 1;
  return s;
}

int TargetMode() { return cScenePlay::Stage().m_bNoDamageOffscreen ? 2 : 0; }
}  // namespace

cChara* FindNearestChara(double x, double y, std::list<cChara>& list, int mode, const CHARASEARCH& s) {
  // Every element of the chara list is a cChara.
  return static_cast<cChara*>(NearestByMode(x, y, list, mode, s));
}

cChara* FindNearestTarget(double x, double y, std::list<cChara>& list) {
  return FindNearestChara(x, y, list, TargetMode(), TargetSearch());
}

cCharaBase* FindNearestTarget(double x, double y, std::list<cCharaBase*>& group) {
  return NearestByMode(x, y, group, TargetMode(), TargetSearch());
}

cChara* FindFirstChara(std::list<cChara>& list, const CHARASEARCH& s) {
  for (cChara& c : list) {
    if (!Skipped(c, s)) return &c;
  }
  return nullptr;
}

// The range runs from the middle of the first span, and a positive f or g extends it past that
// side's edge. With a 100, width 32, f 16 and g 0 it is 84 to 116; with whole set and both reaches
// 0 it is 100 to 132. Touching ends count as overlap after margin is taken off both ends of c to
// d.
int SpanOverlaps(int a, int width, int c, int d, int margin, int f, int g, int whole) {
  const int h = width >> 1;
  const int m = a + h;
  int lo = m - (f > 0 ? h : 0) - f;
  int hi = m + (g > 0 ? h : 0) + g;
  if (whole && f == 0 && g == 0) {
    lo = m - h;
    hi = m + h;
  }
  return (lo <= d - margin && c + margin <= hi) ? 1 : 0;
}
