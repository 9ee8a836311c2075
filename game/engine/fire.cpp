// Shot firing and the summons: direction and angle handling, the clone loop, the six
// formations with their exact geometry and the creation of the objects they place.
#include "game/engine/fire.h"

#include <algorithm>
#include <cmath>

#include "data/flow/command.h"
#include "data/global/globals.h"
#include "game/engine/objects.h"
#include "game/engine/sceneplay.h"
#include "game/flow/dispatch.h"
#include "game/flow/motion.h"
#include "game/flow/runflow.h"
#include "game/state/globals.h"
#include "platform/core/crt_rand.h"

// Scales both parts of a diagonal, so that a diagonal shot is as fast as a straight one.
const double ShotSqrtHalf = std::sqrt(0.5);

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

double Cos(double deg) { return std::cos(deg * kDegToRad); }
double Sin(double deg) { return std::sin(deg * kDegToRad); }

// What stays fixed within one formation call: the scroll, the user's picture rectangle on
// screen, the object size and the contact positions around the user.
struct GEOM {
  // Upper-case edges and sizes belong to the user and lower-case sizes to the object. The contact
  // positions have the scroll added and are stage coordinates.
  double sx, sy, k;
  int X0, Y0;
  int L, T, R, B, W, H, W2, H2;
  int w, h, w2, h2, n;
  int d, e;
  int XL, XR, YT, YB, XC, YC;
  int DXL, DXR, DYT, DYB;

  // Reads the user's screen rectangle as it stands, so the callers refresh it first. The object
  // size must already be in p.
  GEOM(const cCharaBase& user, const cEdShot& r, const SHOTSPAWN& p) {
    sx = g_pScenePlay->m_ScrollX.m_dPos;
    sy = g_pScenePlay->m_ScrollY.m_dPos;
    k = ShotSqrtHalf;
    X0 = static_cast<int>(sx);
    Y0 = static_cast<int>(sy);
    const OBJSTATE& u = user.m_State;
    L = u.nScrL, T = u.nScrT, R = u.nScrR, B = u.nScrB, W = u.nPicW, H = u.nPicH;
    W2 = W >> 1, H2 = H >> 1;
    w = p.nW, h = p.nH, w2 = w >> 1, h2 = h >> 1;
    n = r.m_cCount;
    // One unit of the first formation parameter is 16 dots of spacing; e is half of that and
    // serves to centre a line.
    d = r.m_nFormParam[0] * 16;
    e = r.m_nFormParam[0] * 8;
    // With scroll 0, L 100 and w 16 this gives 85, so the object's last column meets the user's
    // first one.
    XL = static_cast<int>(L + sx + 1 - w);
    XR = static_cast<int>(sx + R + 1);
    YT = Y0 + T - h;
    YB = Y0 + B + 1;
    XC = X0 + L + W2 - w2;
    YC = Y0 + T + H2 - h2;
    // On the diagonals the distance between the centres is shortened by k. With scroll 0, L 100, W
    // 32 and w 16 the result is 91, against 85 straight to the left.
    DXL = static_cast<int>(X0 + L + W2 + (1 - W2 - w2) * k - w2);
    DXR = static_cast<int>(X0 + L + W2 + k * (R - L - W2 + w2 + 1) - w2);
    DYT = static_cast<int>(Y0 + T + H2 - k * (H2 + h2) - h2);
    DYB = static_cast<int>(Y0 + T + H2 + k * (B - T - H2 + h2 + 1) - h2);
  }

  // The single-object contact point of a direction.
  void Point(int dir, int& x, int& y) const {
    switch (dir) {
      case shotDirLeft:
        x = XL, y = YC;
        break;
      case shotDirRight:
        x = XR, y = YC;
        break;
      case shotDirUp:
        x = XC, y = YT;
        break;
      case shotDirDown:
        x = XC, y = YB;
        break;
      case shotDirUpLeft:
        x = DXL, y = DYT;
        break;
      case shotDirDownLeft:
        x = DXL, y = DYB;
        break;
      case shotDirUpRight:
        x = DXR, y = DYT;
        break;
      default:  // shotDirDownRight
        x = DXR, y = DYB;
        break;
    }
  }
};

// The velocity of a direction at speed s.
void DirVelocity(int dir, double s, double& vx, double& vy) {
  const double k = ShotSqrtHalf;
  // Indexed by direction code. Codes that name no fixed direction have a zero pair, and a code
  // outside the table is treated as 0, so such an object stands still.
  static const int kSigns[12][2] = {{0, 0},  {0, 0}, {-1, 0},  {1, 0},  {0, 0},  {0, 0},
                                    {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  const int i = (dir >= 0 && dir < 12) ? dir : 0;
  // This relies on the four diagonals being the last codes of the table. A speed of 10 becomes
  // about 7.07 on each axis.
  const double m = (i >= shotDirUpLeft) ? s * k : s;
  vx = kSigns[i][0] * m;
  vy = kSigns[i][1] * m;
}

// Angle 0 points left and angles grow clockwise on the screen: 90 is up, 180 right and 270 down.
// ShotDirAngle and ShotAimAngle return angles of the same kind.
void AngleVelocity(double a, double s, double& vx, double& vy) {
  vx = -Cos(a) * s;
  vy = -Sin(a) * s;
}

void AddOffsets(SHOTSPAWN& p) {
  p.nBaseX += p.nOfsX;
  p.nBaseY += p.nOfsY;
}

// The base object of the formations that need one: the user's target, player 1 or the user.
const cCharaBase* BaseObject(const cCharaBase& user, int base) {
  // The result is null when the user has no target or there is no player; the formations that ask
  // for a base then place nothing.
  switch (base) {
    case 0:
      return user.m_lpTarget;
    case 1:
      return g_vPlayHero.empty() ? nullptr : &g_vPlayHero[0];
    default:
      return &user;
  }
}

// Holds references only, so it must not outlive the firing call that built it.
struct FIRE {
  cCharaBase& user;
  const cEdShot& r;
  int kind;
};

// An aiming shot counts as angled even when its own angle is 0.
bool HasAngle(const FIRE& f, const SHOTSPAWN& p) { return p.nAngle != 0 || f.r.m_bAimTarget; }

// The velocity of the straight and lightning formations: the direction's, or the angle's.
void FormationVelocity(const FIRE& f, SHOTSPAWN& p, const GEOM& g, bool aims) {
  // Lightning passes aims as false, so a request to aim at the target has no effect there and only
  // its own angle can turn the velocity.
  const bool angled = aims ? HasAngle(f, p) : p.nAngle != 0;
  if (!angled) {
    DirVelocity(p.nDir, p.dSpeed, p.dVX, p.dVY);
    return;
  }
  // The aim is taken from the centre of the base position, so the base and its offsets must be
  // final by now. ShotAimAngle may also replace p.dSpeed, which is why it runs before
  // AngleVelocity reads the speed.
  const int base = (aims && f.r.m_bAimTarget) ? ShotAimAngle(p.nBaseX + g.w2, p.nBaseY + g.h2, f.user, f.r, p)
                                              : ShotDirAngle(p.nDir);
  AngleVelocity(base + p.nAngle, p.dSpeed, p.dVX, p.dVY);
}

// All objects of a line share the velocity already in p; only the position moves from one to the
// next.
void CreateLine(const FIRE& f, SHOTSPAWN& p, int n) {
  p.nX = p.nBaseX;
  p.nY = p.nBaseY;
  for (int i = 0; i < n; ++i) {
    CreateShot(p, f.user, f.kind, f.r);
    p.nX += p.nStepX;
    p.nY += p.nStepY;
  }
}

void PatternStraightA(const FIRE& f, SHOTSPAWN& p) {
  const GEOM g(f.user, f.r, p);
  const int n1 = g.n - 1;
  const double k = g.k;
  // With the shift option the origin and the line itself turn with the angle. Without it the line
  // keeps the layout of its direction and only the velocity turns.
  if (HasAngle(f, p) && f.r.m_bShiftByAngle) {
    const bool aim = f.r.m_bAimTarget != 0;
    double c = (aim ? ShotAimAngle(g.X0 + g.L + g.W2 + p.nOfsX, g.Y0 + g.T + g.H2 + p.nOfsY, f.user, f.r, p)
                    : ShotDirAngle(p.nDir)) +
               p.nAngle;
    // Aiming takes two rounds: the angle from the user's centre places the origin, then the angle
    // is measured again from that origin. The offsets are added by hand in the second round
    // because AddOffsets has not run yet.
    ShotRotateOrigin(p, f.user, c);
    const int px = p.nBaseX, py = p.nBaseY;
    if (aim) c = ShotAimAngle(px + p.nOfsX + g.w2, py + p.nOfsY + g.h2, f.user, f.r, p) + p.nAngle;
    const double sn = Sin(c), cs = Cos(c);
    // Both branches lay the same line at right angles to the flight and differ in the end they
    // start from. At angle 0 with three 16-dot objects and no spacing, the objects stand at py +
    // 16, py and py - 16.
    if ((sn >= 0 && cs >= 0) || (sn < 0 && cs < 0)) {
      p.nBaseX = static_cast<int>(px - sn * (g.e + g.w2) * n1);
      p.nStepX = static_cast<int>(sn * (g.d + g.w));
      p.nBaseY = static_cast<int>(cs * (g.e + g.h2) * n1 + py);
      p.nStepY = static_cast<int>(-cs * (g.d + g.h));
    } else {
      p.nBaseX = static_cast<int>(sn * (g.e + g.w2) * n1 + px);
      p.nStepX = static_cast<int>(sn * (-g.d - g.w));
      p.nBaseY = static_cast<int>(py - cs * (g.e + g.h2) * n1);
      p.nStepY = static_cast<int>(cs * (g.d + g.h));
    }
    AddOffsets(p);
    p.dVX = -cs * p.dSpeed;
    p.dVY = -sn * p.dSpeed;
    CreateLine(f, p, g.n);
    return;
  }
  const int across = g.d + g.w, down = g.d + g.h;
  // Half the length of the line, taken off the centre so that the line lies evenly around it.
  // Three 16-dot objects with parameter 1 give 2 * (8 + 8) = 32, and steps of 32 place them at
  // -32, 0 and +32.
  const int ex = n1 * (g.e + g.w2), ey = n1 * (g.e + g.h2);
  p.nStepX = 0, p.nStepY = 0;
  switch (p.nDir) {
    case shotDirLeft:
    case shotDirRight:
      p.nBaseX = p.nDir == shotDirLeft ? g.XL : g.XR;
      p.nBaseY = g.YC - ey;
      p.nStepY = down;
      break;
    case shotDirUp:
    case shotDirDown:
      p.nBaseX = g.XC - ex;
      p.nBaseY = p.nDir == shotDirUp ? g.YT : g.YB;
      p.nStepX = across;
      break;
    case shotDirUpLeft:
      p.nBaseX = static_cast<int>(g.DXL - k * n1 * (g.e + g.w2));
      p.nBaseY = static_cast<int>(g.DYT + k * n1 * (g.e + g.h2));
      p.nStepX = across, p.nStepY = -down;
      break;
    case shotDirDownLeft:
      p.nBaseX = static_cast<int>(g.DXL - k * n1 * (g.e + g.w2));
      p.nBaseY = static_cast<int>(g.DYB - k * n1 * (g.e + g.h2));
      p.nStepX = across, p.nStepY = down;
      break;
    case shotDirUpRight:
      p.nBaseX = static_cast<int>(g.DXR - k * n1 * (g.e + g.w2));
      p.nBaseY = static_cast<int>(g.DYT - k * n1 * (g.e + g.h2));
      p.nStepX = across, p.nStepY = down;
      break;
    default:  // shotDirDownRight
      p.nBaseX = static_cast<int>(g.DXR - k * n1 * (g.e + g.w2));
      p.nBaseY = static_cast<int>(g.DYB + k * n1 * (g.e + g.h2));
      p.nStepX = across, p.nStepY = -down;
      break;
  }
  // The offsets go in before the velocity, because aiming measures from the shifted base.
  AddOffsets(p);
  FormationVelocity(f, p, g, true);
  CreateLine(f, p, g.n);
}

void PatternStraightB(const FIRE& f, SHOTSPAWN& p) {
  const GEOM g(f.user, f.r, p);
  // The stack starts level with the user's bottom edge and grows upward. With scroll 0, B 131, h
  // 16 and no spacing the objects start at 116, 100, 84 and so on.
  p.nBaseY = g.Y0 + g.B - g.h + 1;
  p.nStepX = 0;
  p.nStepY = -(g.d + g.h);
  switch (p.nDir) {
    case shotDirLeft:
    case shotDirUpLeft:
    case shotDirDownLeft:
      p.nBaseX = g.XL;
      break;
    case shotDirUp:
    case shotDirDown:
      // Up and down name no side, so the facing decides on which side of the user the stack
      // stands.
      p.nBaseX = f.user.m_nFacing != 0 ? g.XR : g.XL;
      break;
    default:
      p.nBaseX = g.XR;
      break;
  }
  AddOffsets(p);
  FormationVelocity(f, p, g, true);
  CreateLine(f, p, g.n);
}

void PatternSpread(const FIRE& f, SHOTSPAWN& p) {
  const GEOM g(f.user, f.r, p);
  const bool aim = f.r.m_bAimTarget != 0;
  if (HasAngle(f, p) && f.r.m_bShiftByAngle) {
    const double c = (aim ? ShotAimAngle(g.X0 + g.L + g.W2 + p.nOfsX, g.Y0 + g.T + g.H2 + p.nOfsY, f.user, f.r, p)
                          : ShotDirAngle(p.nDir)) +
                     p.nAngle;
    ShotRotateOrigin(p, f.user, c);
  } else {
    g.Point(p.nDir, p.nBaseX, p.nBaseY);
  }
  AddOffsets(p);
  const double step = f.r.m_nFormParam[0];
  // Measured after the offsets, from the point where all objects of the fan start.
  const double base = aim ? ShotAimAngle(p.nBaseX + g.w2, p.nBaseY + g.h2, f.user, f.r, p) : ShotDirAngle(p.nDir);
  const int half = g.n >> 1;
  // Centres the fan on the base angle. With a step of 10, three objects fly at -10, 0 and +10, and
  // four at -15, -5, +5 and +15.
  double a = base + p.nAngle - step * ((g.n & 1) ? half : half - 0.5);
  p.nX = p.nBaseX;
  p.nY = p.nBaseY;
  for (int i = 0; i < g.n; ++i) {
    AngleVelocity(a, p.dSpeed, p.dVX, p.dVY);
    CreateShot(p, f.user, f.kind, f.r);
    a += step;
  }
}

// Starts at the screen edge behind the flight and steps along the flight direction through the
// base object's centre. The second parameter is the number of parallel rows and the third their
// spacing.
void PatternLightning(const FIRE& f, SHOTSPAWN& p) {
  const cCharaBase* o = BaseObject(f.user, f.r.m_cBase);
  if (o == nullptr) return;
  const GEOM g(f.user, f.r, p);
  const OBJSTATE& os = o->m_State;
  const int oL = os.nScrL, oT = os.nScrT, oW2 = os.nPicW >> 1, oH2 = os.nPicH >> 1;
  const double sx = g.sx, sy = g.sy, k = g.k;
  const int w = g.w, h = g.h;
  // The old behaviour ignored the spacing: the objects of a row touch each other.
  const int gap = g_SystemData.m_bCompatThunder ? 0 : g.d;
  const int m = f.r.m_nFormParam[1];
  const int c = f.r.m_nFormParam[2] * 16;
  // Shifts the first row back so that the rows lie evenly around the centre. At a spacing of 32,
  // three rows start at -32 and four at -48, the extra 16 coming from the even count.
  const int centring = ((m - 1) >> 1) * c + ((m % 2 == 0) ? f.r.m_nFormParam[2] * 8 : 0);
  const int kf = static_cast<int>(k * centring);
  const int kc = static_cast<int>(c * k);
  const bool rows = m >= 2;
  p.nRowStepX = p.nRowStepY = 0;
  switch (p.nDir) {
    case shotDirLeft:
    case shotDirRight:
      p.nBaseX = p.nDir == shotDirLeft ? static_cast<int>(sx + 640 - w) : g.X0;
      p.nBaseY = g.Y0 + oH2 + oT - g.h2;
      p.nStepX = p.nDir == shotDirLeft ? -(w + gap) : w + gap;
      p.nStepY = 0;
      if (rows) p.nRowStepY = c, p.nBaseY -= centring;
      break;
    case shotDirUp:
    case shotDirDown:
      p.nBaseX = g.X0 + oW2 + oL - g.w2;
      p.nBaseY = p.nDir == shotDirUp ? static_cast<int>(sy + 480 - h) : g.Y0;
      p.nStepX = 0;
      p.nStepY = p.nDir == shotDirUp ? -(h + gap) : h + gap;
      if (rows) p.nRowStepX = c, p.nBaseX -= centring;
      break;
    case shotDirUpLeft: {
      // These are the distances from the base object's centre to the right and bottom edges. The
      // smaller one tells which edge the diagonal reaches first. For a centre at 500, 200 they are
      // 140 and 280, so the line starts at the right edge at height 340, less the object's height.
      const int G = 640 - oL - oW2, J = 480 - oH2 - oT;
      if (G < J) {
        p.nBaseX = static_cast<int>(sx + 640 - w), p.nBaseY = static_cast<int>(sy + oT + oH2 + G - h);
      } else {
        p.nBaseX = static_cast<int>(sx + oL + oW2 + J - w), p.nBaseY = static_cast<int>(sy + 480 - h);
      }
      // Scaled by k so that the spacing along the diagonal matches the straight case: touching
      // 16-dot objects step 11 dots on each axis.
      p.nStepX = static_cast<int>(-(w + gap) * k), p.nStepY = static_cast<int>(-(h + gap) * k);
      if (rows) p.nRowStepX = kc, p.nRowStepY = static_cast<int>(-c * k), p.nBaseX -= kf, p.nBaseY += kf;
      break;
    }
    case shotDirDownLeft: {
      // The flight now goes down, so the second distance runs to the top edge instead of the
      // bottom one.
      const int G = 640 - oL - oW2, J = oH2 + oT;
      if (G < J) {
        p.nBaseX = static_cast<int>(sx + 640 - w), p.nBaseY = static_cast<int>(sy + oT + oH2 - G);
      } else {
        p.nBaseX = static_cast<int>(sx + oL + oW2 + J - w), p.nBaseY = g.Y0;
      }
      p.nStepX = static_cast<int>(-(w + gap) * k), p.nStepY = static_cast<int>((h + gap) * k);
      if (rows) p.nRowStepX = kc, p.nRowStepY = kc, p.nBaseX -= kf, p.nBaseY -= kf;
      break;
    }
    case shotDirUpRight: {
      // Up-right flight comes from the lower left, so the distances are those to the left and
      // bottom edges.
      const int G = oL + oW2, J = 480 - oH2 - oT;
      if (G < J) {
        p.nBaseX = g.X0, p.nBaseY = static_cast<int>(sy + oT + oH2 + G - h);
      } else {
        p.nBaseX = static_cast<int>(sx + G - J), p.nBaseY = static_cast<int>(sy + 480 - h);
      }
      p.nStepX = static_cast<int>((w + gap) * k), p.nStepY = static_cast<int>(-(h + gap) * k);
      if (rows) p.nRowStepX = kc, p.nRowStepY = kc, p.nBaseX -= kf, p.nBaseY -= kf;
      break;
    }
    default: {  // shotDirDownRight
      // Down-right flight comes from the upper left, so the left and top edges compete.
      const int G = oL + oW2, J = oH2 + oT;
      if (G < J) {
        p.nBaseX = g.X0, p.nBaseY = static_cast<int>(sy + oT + oH2 - G);
      } else {
        p.nBaseX = static_cast<int>(sx + G - J), p.nBaseY = g.Y0;
      }
      p.nStepX = static_cast<int>((w + gap) * k), p.nStepY = static_cast<int>((h + gap) * k);
      if (rows) p.nRowStepX = kc, p.nRowStepY = static_cast<int>(-c * k), p.nBaseX -= kf, p.nBaseY += kf;
      break;
    }
  }
  AddOffsets(p);
  FormationVelocity(f, p, g, false);
  for (int i = 0; i < g.n; ++i) {
    for (int j = 0; j < m; ++j) {
      // Each position is computed from the base instead of being carried along, so i and j stay
      // independent. In all n * m objects are placed, and none when the row count is 0.
      p.nX = p.nBaseX + i * p.nStepX + j * p.nRowStepX;
      p.nY = p.nBaseY + i * p.nStepY + j * p.nRowStepY;
      CreateShot(p, f.user, f.kind, f.r);
    }
  }
}

// All objects start on the user's centre and part only by their velocity; eight of them fly 45
// degrees apart.
void PatternExplosion(const FIRE& f, SHOTSPAWN& p) {
  const GEOM g(f.user, f.r, p);
  p.nBaseX = static_cast<int>(g.L + g.W2 + g.sx - g.w2);
  p.nBaseY = static_cast<int>(g.T + g.H2 + g.sy - g.h2);
  AddOffsets(p);
  p.nX = p.nBaseX;
  p.nY = p.nBaseY;
  double a = ShotDirAngle(p.nDir) + p.nAngle;
  for (int i = 0; i < g.n; ++i) {
    AngleVelocity(a, p.dSpeed, p.dVX, p.dVY);
    CreateShot(p, f.user, f.kind, f.r);
    a += 360.0 / g.n;
  }
}

void PatternSurround(const FIRE& f, SHOTSPAWN& p) {
  const cCharaBase* o = BaseObject(f.user, f.r.m_cBase);
  if (o == nullptr) return;
  const GEOM g(f.user, f.r, p);
  const OBJSTATE& os = o->m_State;
  p.nBaseX = static_cast<int>(os.nScrL + (os.nPicW >> 1) + g.sx - g.w2);
  p.nBaseY = static_cast<int>(os.nScrT + (os.nPicH >> 1) + g.sy - g.h2);
  AddOffsets(p);
  // One unit of the first parameter is 16 dots, so a 3 gives a circle of 48 dots.
  const double radius = f.r.m_nFormParam[0] * 16;
  double a = ShotDirAngle(p.nDir) + p.nAngle;
  for (int i = 0; i < g.n; ++i) {
    // Truncation toward zero: on the negative sides an object stands one dot nearer.
    p.nX = p.nBaseX + static_cast<int>(Cos(a) * radius + 0.5);
    p.nY = p.nBaseY + static_cast<int>(Sin(a) * radius + 0.5);
    // Position and velocity use the same angle with opposite signs, so the objects fly inward. At
    // angle 0 the object stands to the right of the base and moves left.
    AngleVelocity(a, p.dSpeed, p.dVX, p.dVY);
    CreateShot(p, f.user, f.kind, f.r);
    a += 360.0 / g.n;
  }
}

using Spawner = void (*)(const FIRE&, SHOTSPAWN&);
// The position in this table is the formation number stored in the record, so the order must not
// change.
const Spawner kSpawners[6] = {PatternStraightA, PatternStraightB, PatternSpread,
                              PatternLightning, PatternExplosion, PatternSurround};

void RunFormation(const FIRE& f, SHOTSPAWN& p) {
  const int form = f.r.m_cFormation;
  // Deliberately: a formation no editor offers (a damaged or newer file) places nothing.
  if (form < 0 || form >= 6) return;
  kSpawners[form](f, p);
}

// The caller's own kind is used when there is no running command to ask.
int CommandKind(const cRunningCommand* rc, int fallback) {
  return (rc != nullptr && rc->m_lpCommand != nullptr) ? rc->Command().m_cKind : fallback;
}

int ShotAngle(const cEdShot& r, int angle, const cCharaBase& user) {
  // Mirrors the angle for a user facing right: 30 becomes 330.
  if (r.m_bMirrorTurn && user.m_nFacing != 0) angle = 360 - angle;
  const int q = r.m_nSpreadAngle;
  // A spread of 10 adds a whole number from -10 to 10. Each call draws a fresh one.
  if (q != 0) angle += crt::rand() % (2 * q + 1) - q;
  return angle;
}

// Summons have no clone loop, so the offsets are those of clone 0 and the remaining values are
// fixed. The screen rectangle is refreshed here because the formation geometry reads it next.
void PrepareSummon(cCharaBase& user, const cEdShot& r, SHOTSPAWN& p, int size) {
  p.nW = p.nH = size;
  p.nDir = ResolveShotDir(r.m_cDirection, user);
  p.nClone = 0;
  p.dSpeed = 1.0;
  p.nAngle = 0;
  p.nRange = 0;
  RefreshScreenRect(user);
  p.nOfsX = r.GetOffsetX(0, user.m_nFacing != 0);
  p.nOfsY = r.GetOffsetY(0, user.m_nFacing != 0);
}

// The result points into the palette itself. An index outside the list gives null, which the
// callers take as nothing to place.
template <class T>
const T* PaletteEntry(const V<T>& common, const V<T>& stage, const cEdShot& r) {
  const V<T>& list = r.m_cPaletteKind == 0 ? common : stage;
  if (r.m_nPaletteIndex < 0 || r.m_nPaletteIndex >= list.Size()) return nullptr;
  return &list[static_cast<size_t>(r.m_nPaletteIndex)];
}

cScenePlay::SUMMON SummonOf(const cEdShot& r) {
  cScenePlay::SUMMON s;
  s.bRange = r.m_bRange;
  s.nRange = r.m_nRange;
  s.bNoScore = r.m_bNoScore;
  s.nMode = r.m_cSummonMode;
  s.bFailOnHero = r.m_bFailOnHero;
  s.bFailOnEnemy = r.m_bFailOnEnemy;
  return s;
}
}  // namespace

// Turns the codes relative to the user into one of the eight fixed directions that the geometry
// and velocity routines expect. Front and back on the vertical also depend on the facing: front is
// down for a user facing right and up for one facing left.
int ResolveShotDir(int code, const cCharaBase& user) {
  const bool right = user.m_nFacing != 0;
  switch (code) {
    case shotDirFront:
      return right ? shotDirRight : shotDirLeft;
    case shotDirBack:
      return right ? shotDirLeft : shotDirRight;
    case shotDirFrontY:
      return right ? shotDirDown : shotDirUp;
    case shotDirBackY:
      return right ? shotDirUp : shotDirDown;
    case shotDirInput: {
      const int held = g_vInput.empty() ? 0 : cCharaBase::GetInputDirection(g_vInput[0]);
      // A held direction outside 0..8 is passed on as 0.
      return InputDirToShotDir(held >= 0 && held <= 8 ? held : 0, right ? 1 : 0);
    }
    default:
      // A code no editor offers fires forward.
      if (code < shotDirLeft || code > shotDirDownRight) return right ? shotDirRight : shotDirLeft;
      return code;
  }
}

// Left has no case of its own and shares the default of 0.
int ShotDirAngle(int dir) {
  switch (dir) {
    case shotDirRight:
      return 180;
    case shotDirUp:
      return 90;
    case shotDirDown:
      return 270;
    case shotDirUpLeft:
      return 45;
    case shotDirDownLeft:
      return 315;
    case shotDirUpRight:
      return 135;
    case shotDirDownRight:
      return 225;
    default:
      return 0;
  }
}

// Takes the stage position of the firing point and returns whole degrees. Besides that it can
// change p.dSpeed, so read the speed only after the call.
int ShotAimAngle(int x, int y, const cCharaBase& user, const cEdShot& r, SHOTSPAWN& p) {
  const cCharaBase* q = user.m_lpTarget;
  // Without a target the shot goes straight ahead.
  if (q == nullptr) return user.m_nFacing != 0 ? 180 : 0;
  const int X0 = static_cast<int>(g_pScenePlay->m_ScrollX.m_dPos);
  const int Y0 = static_cast<int>(g_pScenePlay->m_ScrollY.m_dPos);
  const OBJSTATE& o = q->m_State;
  const int ox = o.nScrL + (o.nPicW >> 1), oy = o.nScrT + (o.nPicH >> 1);
  const bool scrolling = ScrollSpeedX() != 0 || ScrollSpeedY() != 0;
  if (scrolling && !r.m_bScrollSync && q->m_bScrollSync) {
    // Lead the target: the velocity per sub-step that meets it while the screen moves it.
    const int b = cScenePlay::SubSteps();
    // Speeds are stored in tenths. A speed of 50 with 5 more per clone gives clone 2 a speed of 6
    // per frame, or 3 per sub-step when there are two.
    const double v = (r.m_nSpeed + p.nClone * r.m_nSpeedPerClone) * 0.1 / b;
    double vx = 0, vy = 0;
    int req = 0;
    CalcChaseVelocity(vx, vy, req, q, x - X0, y - Y0, ox, oy, v, 0, 1, 0);
    // Converted back from one sub-step to a whole frame, the unit in which the other speeds in p
    // are held.
    p.dSpeed = std::sqrt(vx * vx + vy * vy) * b;
    return static_cast<int>(std::atan2(vy, vx) * kRadToDeg + 180);
  }
  const double dx = X0 + ox - x, dy = Y0 + oy - y;
  // Adding 180 moves the range of atan2 to 0..360 and fits the convention that 0 is left: a target
  // straight to the right gives 180. The extra 0.5 rounds to the nearest degree.
  return static_cast<int>(std::atan2(dy, dx) * kRadToDeg + 180 + 0.5);
}

// Swings the contact point around the user's centre. For a 32-dot square user with R - L = 31 and
// a 16-dot object, both r and t are about 17, which keeps the centres 24 dots apart at every
// angle. The offsets are left for the caller to add.
void ShotRotateOrigin(SHOTSPAWN& p, const cCharaBase& user, double angle) {
  const OBJSTATE& u = user.m_State;
  const double k = ShotSqrtHalf;
  const double sx = g_pScenePlay->m_ScrollX.m_dPos, sy = g_pScenePlay->m_ScrollY.m_dPos;
  const int W2 = u.nPicW >> 1, H2 = u.nPicH >> 1, w2 = p.nW >> 1, h2 = p.nH >> 1;
  const double r = k * (u.nScrB + h2 - u.nScrT - H2 + 1);
  const double t = k * (w2 + u.nScrR - u.nScrL - W2 + 1);
  // The pair r and t describes a corner, so 225 degrees are added to make angle 0 come out on the
  // left.
  const double th = angle + 225;
  p.nBaseX = static_cast<int>(u.nScrL + W2 + sx + r * Sin(th) + t * Cos(th) - w2);
  p.nBaseY = static_cast<int>(u.nScrT + H2 + sy + t * Sin(th) - r * Cos(th) - h2);
}

void CreateShot(SHOTSPAWN& p, cCharaBase& user, int kind, const cEdShot& r) {
  cScenePlay& scene = *g_pScenePlay;
  const cStage& st = cScenePlay::Stage();
  switch (kind) {
    case SHOT_KIND_SHOT: {
      cShot& s = scene.AddShot(scene.m_nShotSerial, user, kind, r, p);
      ++scene.m_nShotSerial;
      // Only move types 3 and 6 keep their target after creation.
      if (r.m_cMoveType != 3 && r.m_cMoveType != 6) s.SetTarget(nullptr);
      break;
    }
    case SHOT_KIND_BLOCK: {
      const cEdBlock* e = PaletteEntry(g_CommonPalette.m_vBlock, st.m_vBlockPalette, r);
      if (e != nullptr) scene.SetBlockAt(p.nX, p.nY, SummonOf(r), *e);
      break;
    }
    case SHOT_KIND_CHARA: {
      const cEdChara* e = PaletteEntry(g_CommonPalette.m_vChara, st.m_vCharaPalette, r);
      if (e == nullptr) break;
      const int facing = r.m_bReverseDir ? (user.m_nFacing != 0 ? 0 : 1) : (user.m_nFacing != 0 ? 1 : 0);
      // The palette entry's own side holds unless mode 1 takes the user's or mode 2 the one in the
      // record.
      int force = e->m_cSide;
      if (r.m_cFactionMode == 1) force = user.m_Entry.m_cSide;
      if (r.m_cFactionMode == 2) force = r.m_cFaction;
      scene.SpawnChara(p.nX, p.nY, force, facing, SummonOf(r), *e);
      break;
    }
    case SHOT_KIND_ITEM: {
      const cEdItem* e = PaletteEntry(g_CommonPalette.m_vItem, st.m_vItemPalette, r);
      if (e != nullptr) scene.SpawnItem(p.nX, p.nY, SummonOf(r), *e);
      break;
    }
    default:  // swords are made by their command
      break;
  }
}

void FireShot(cCharaBase& user, const cRunningCommand* rc, const cEdShot& r) {
  const FIRE f{user, r, CommandKind(rc, SHOT_KIND_SHOT)};
  SHOTSPAWN p;
  // A size factor of 0 counts as 1, so the smallest object is 16 dots and a factor of 3 gives 48.
  p.nW = p.nH = std::max<int>(r.m_cGiant, 1) * 16;
  p.nDir = ResolveShotDir(r.m_cDirection, user);
  // The geometry and the aim read screen rectangles, so those of the user and its target are
  // brought up to date before the first formation runs.
  if (user.m_nCtrl == 1) user.UpdateScreenRect();
  if (user.m_lpTarget != nullptr && user.m_lpTarget->m_nCtrl == 1) user.m_lpTarget->UpdateScreenRect();
  const bool right = user.m_nFacing != 0;
  p.nAngle = ShotAngle(r, r.m_nAngle, user);
  p.dSpeed = r.m_nSpeed * 0.1;
  p.nRange = r.m_nRange;
  p.nLife = r.m_nLifeTime;
  // The bound is inclusive: a clone count of 0 still fires the formation once.
  for (int i = 0; i <= r.m_cCloneCount; ++i) {
    p.nClone = static_cast<int16_t>(i);
    p.nOfsX = r.GetOffsetX(i, right);
    p.nOfsY = r.GetOffsetY(i, right);
    RunFormation(f, p);
    p.dSpeed += r.m_nSpeedPerClone * 0.1;
    // Speed, range and life add up from clone to clone, but the angle is worked out afresh from
    // the record, so the mirroring is applied once and the random spread does not pile up. With
    // angle 10 and 5 per clone the angles before mirroring and spread are 10, 15 and 20.
    p.nAngle = ShotAngle(r, r.m_nAngle + r.m_nAnglePerClone * (i + 1), user);
    p.nRange += r.m_nRangePerClone;
    p.nLife += r.m_nLifeTimePerClone;
  }
}

void FireCharaSummon(cCharaBase& user, const cRunningCommand* rc, const cEdShot& r) {
  const cEdChara* e = PaletteEntry(g_CommonPalette.m_vChara, cScenePlay::Stage().m_vCharaPalette, r);
  // Only entries with control value 1 can be summoned this way. The entry is needed here just for
  // this test and the size; CreateShot looks it up again for each object.
  if (e == nullptr || e->m_cControl != 1) return;
  SHOTSPAWN p;
  PrepareSummon(user, r, p, std::max<int>(e->m_cGiant, 1) * 32);
  RunFormation({user, r, CommandKind(rc, SHOT_KIND_CHARA)}, p);
}

void FireItemSummon(cCharaBase& user, const cRunningCommand* rc, const cEdShot& r) {
  const cEdItem* e = PaletteEntry(g_CommonPalette.m_vItem, cScenePlay::Stage().m_vItemPalette, r);
  if (e == nullptr) return;
  SHOTSPAWN p;
  // The size must be known before the formation runs, since it enters the contact positions and
  // the spacing.
  PrepareSummon(user, r, p, std::max<int>(e->m_cGiant, 1) * 32);
  RunFormation({user, r, CommandKind(rc, SHOT_KIND_ITEM)}, p);
}

void FireBlockSummon(cCharaBase& user, const cRunningCommand* rc, const cEdShot& r) {
  const cEdBlock* e = PaletteEntry(g_CommonPalette.m_vBlock, cScenePlay::Stage().m_vBlockPalette, r);
  if (e == nullptr) return;
  SHOTSPAWN p;
  PrepareSummon(user, r, p, 32);
  // Called once per firing, ahead of the formation, and not once for each block.
  if (r.m_cSummonMode == 2) g_pScenePlay->BeginToggleFiring();
  RunFormation({user, r, CommandKind(rc, SHOT_KIND_BLOCK)}, p);
}
