// The shot object: construction, copies and the target link, the hit box, and the
// look-up of a figure by its object id.
#include "game/engine/shot.h"

#include <algorithm>
#include <cmath>

#include "data/global/globals.h"
#include "game/engine/objects.h"
#include "game/engine/sceneplay.h"
#include "game/flow/motion.h"
#include "game/state/globals.h"

namespace {
// Animation 0 (swords, never advanced) and animation 1 (shots: two patterns alternating).
const ANIMEFRAME kShotAnime0[] = {{0, 7, 0}, {1, 7, 0}, {2, 7, 0}, {-4, 0, 0}};
const ANIMEFRAME kShotAnime1[] = {{0, 8, 0}, {1, 8, 0}, {ANIME_LOOP, 0, 0}};
const ANIMEFRAME* const kShotAnimeTable[] = {kShotAnime0, kShotAnime1, nullptr};

constexpr double kRadToDeg = 57.29577951308239;
// Slightly below pi/180 as a double (0.017453292519943295), so swapping in the usual constant
// changes the wave axis in its last digits.
constexpr double kDegToRadWave = 0.017453292519943278;

int Steps() { return cScenePlay::SubSteps(); }

// The result is null when there are no heroes; AimOnce and Home both accept that and leave the
// course alone.
cCharaBase* Player1() { return g_vPlayHero.empty() ? nullptr : &g_vPlayHero[0]; }
}  // namespace

// A type out of range falls back to type 0, so with 3 types a type of 9 reads types[0]. A frame
// out of range gives null, which UpdateSword takes as the end of the sword.
const cDbSwordFrame* SwordFrame(int type, int frame) {
  V<cDbSwordType>& types = g_Database.m_vSwordType;
  if (types.empty()) return nullptr;
  const cDbSwordType& t = (type >= 0 && type < types.Size()) ? types[static_cast<size_t>(type)] : types[0];
  if (frame < 0 || frame >= t.m_vFrame.Size()) return nullptr;
  return &t.m_vFrame[static_cast<size_t>(frame)];
}

// Uses the same fallback to type 0 as SwordFrame, so the count and the frames come from the same
// type.
int SwordFrameCount(int type) {
  V<cDbSwordType>& types = g_Database.m_vSwordType;
  if (types.empty()) return 0;
  return ((type >= 0 && type < types.Size()) ? types[static_cast<size_t>(type)] : types[0]).m_vFrame.Size();
}

void RefreshScreenRect(cCharaBase& c) {
  if (auto* h = dynamic_cast<cHero*>(&c)) {
    h->UpdateScreenRect();
  } else {
    c.UpdateScreenRect();
  }
}

cShot::cShot() = default;

// Goes through operator= so that the copy enters itself in the target's m_vAimShots. SetTarget
// compares with m_lpTarget first, so that member has to start out null.
cShot::cShot(const cShot& src) : cObj(src) { *this = src; }

// Fields are copied by hand, so a new member must be added here too. The target goes through
// SetTarget because the target's list holds the address of each shot, which a plain pointer copy
// would not add.
cShot& cShot::operator=(const cShot& src) {
  if (this == &src) return *this;
  cObj::operator=(src);
  m_nOwnerId = src.m_nOwnerId;
  m_bShot = src.m_bShot;
  m_nRangeCount = src.m_nRangeCount;
  m_nLifeCount = src.m_nLifeCount;
  m_nStep = src.m_nStep;
  m_nFrame = src.m_nFrame;
  m_dAccel = src.m_dAccel;
  m_dMoveSpeed = src.m_dMoveSpeed;
  m_dOwnVX = src.m_dOwnVX;
  m_dOwnVY = src.m_dOwnVY;
  m_bAccel = src.m_bAccel;
  m_nTurnStep = src.m_nTurnStep;
  m_nHomeEndStep = src.m_nHomeEndStep;
  m_bTurnDone = src.m_bTurnDone;
  m_dWavePhase = src.m_dWavePhase;
  m_dWaveSin = src.m_dWaveSin;
  m_dWaveCos = src.m_dWaveCos;
  std::copy(std::begin(src.m_rcHit), std::end(src.m_rcHit), std::begin(m_rcHit));
  m_HitBox = src.m_HitBox;
  m_lHits = src.m_lHits;
  m_Param = src.m_Param;
  SetTarget(src.m_lpTarget);
  return *this;
}

// Takes this shot out of the target's list, which would otherwise keep a dangling pointer.
cShot::~cShot() { SetTarget(nullptr); }

// Keeps both ends of the link in step: the shot points at the target and the target's m_vAimShots
// holds the shot once. The old target is written to, so it must still be alive when the link
// changes.
void cShot::SetTarget(cCharaBase* target) {
  if (m_lpTarget == target) return;
  if (m_lpTarget != nullptr) {
    V<cShot*>& v = m_lpTarget->m_vAimShots;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  m_lpTarget = target;
  if (target != nullptr &&
      std::find(target->m_vAimShots.begin(), target->m_vAimShots.end(), this) == target->m_vAimShots.end()) {
    target->m_vAimShots.push_back(this);
  }
}

// Works from the base values, so repeated calls do not compound. A base offset of 4 and width of 8
// at scale 2 give 8 and 16.
void cShot::ScaleHitBoxes(int s) {
  m_HitBox.nOfsX = m_HitBox.nBaseOfsX * s;
  m_HitBox.nOfsY = m_HitBox.nBaseOfsY * s;
  m_HitBox.nW = m_HitBox.nBaseW * s;
  m_HitBox.nH = m_HitBox.nBaseH * s;
}

// Moves by half the base height per step of scale. With n = 3, o = 1 and a base height of 16, y
// drops by 2 * 8 = 16, half of the 32 dots gained, which holds the vertical centre in place.
void cShot::KeepFooting(int n, int o) {
  if (n == o) return;
  m_dY -= (n - o) * (m_nBaseH >> 1);
  ClampY(2);
}

// The edges are inclusive, hence the -1: x = 100.7, offset 4 and width 8 give 104 to 111.
void cShot::UpdateHitRectX() {
  m_rcHit[0] = static_cast<int>(m_dX) + m_HitBox.nOfsX;
  m_rcHit[2] = m_rcHit[0] + m_HitBox.nW - 1;
}

void cShot::UpdateHitRectY() {
  m_rcHit[1] = static_cast<int>(m_dY) + m_HitBox.nOfsY;
  m_rcHit[3] = m_rcHit[1] + m_HitBox.nH - 1;
}

cCharaBase* FindCharaById(int id) {
  for (cHero& h : g_vPlayHero) {
    if (h.m_nId == id) return &h;
  }
  for (cChara& c : g_lPlayChara) {
    if (c.m_nId == id && !c.m_bRemoved) return &c;  // a removed chara is out of the play
  }
  return nullptr;
}

// ---- The scene's shot list ----

namespace {
int GroupOf(const cShot& s) { return std::clamp(s.m_nForce, 0, SHOT_GROUP_COUNT - 1); }
}  // namespace

// The list must be one that never moves its elements, since the groups and the targets'
// m_vAimShots keep raw pointers to them. Init runs before the grouping because it sets the
// m_nForce that GroupOf reads.
cShot& cPlayShots::AddShot(int id, cCharaBase& user, int kind, const cEdShot& r, const SHOTSPAWN& p) {
  cShot& s = m_ShotList.emplace_back();
  s.Init(id, user, kind, r, p);
  m_ShotGroups.resize(SHOT_GROUP_COUNT);
  m_ShotGroups[static_cast<size_t>(GroupOf(s))].push_back(&s);
  return s;
}

// Drops the group's pointer before the shot is destroyed and returns the next position for the
// caller's loop. The group is found again from m_nForce, so that must not change after AddShot, or
// the old group keeps a pointer to a dead shot.
std::list<cShot>::iterator cPlayShots::RemoveShot(std::list<cShot>::iterator it) {
  cShot* s = &*it;
  if (GroupOf(*s) < m_ShotGroups.Size()) {
    auto& g = m_ShotGroups[static_cast<size_t>(GroupOf(*s))];
    const auto git = std::find(g.begin(), g.end(), s);
    if (git != g.end()) g.erase(git);
  }
  return m_ShotList.erase(it);
}

void cPlayShots::ClearShots() {
  for (auto& g : m_ShotGroups) g.clear();
  m_ShotGroups.resize(SHOT_GROUP_COUNT);
  m_ShotList.clear();
}

// ---- Set-up and movement ----

void cShot::Init(int id, cCharaBase& user, int kind, const cEdShot& r, const SHOTSPAWN& p) {
  const cStage& st = cScenePlay::Stage();
  const int b = Steps();
  // The shot works on its own copy: Init, Wave and the end of the range write to m_Param, and the
  // editor's record stays as it was.
  m_Param = r;
  if (m_Param.m_cGiant <= 0) m_Param.m_cGiant = 1;
  const int facing = p.dVX > 0 ? 1 : (p.dVX < 0 ? 0 : user.m_nFacing);
  int w = 16, h = 16;
  if (kind == SHOT_KIND_SWORD) {
    // For a sword m_cMoveType is the sword type, not a way of moving.
    const cDbSwordFrame* f = SwordFrame(m_Param.m_cMoveType, 0);
    if (f != nullptr) {
      w = f->m_nWidth;
      h = f->m_nHeight;
    }
    m_bShot = 0;
  } else {
    m_bShot = 1;
  }
  m_nOwnerId = user.m_nId;
  // A force outside the eight groups would index past them; the editor offers none.
  const int force = std::clamp<int>(m_Param.m_cFaction, 0, SHOT_GROUP_COUNT - 1);
  Setup(id, user.m_nCtrl, user.m_nPlayerNo, force, m_Param.m_nGraphic, kShotAnimeTable, m_bShot ? 1 : 0, 0, 0, w, h, 16,
        16, facing, 1, p.nClone);
  // Comes after Setup so that the user's force replaces the one passed in there.
  if (m_Param.m_bUserFaction) {
    m_nForce = std::clamp(user.m_nForce, 0, SHOT_GROUP_COUNT - 1);
    m_Param.m_cFaction = static_cast<int8_t>(m_nForce);
  }
  if (m_bShot) {
    const int32_t* range = user.m_nCtrl == 0 ? st.m_nHeroShotChara : st.m_nEnemyShotChara;
    // Centres the box in the 16 x 16 picture: a range of 6 x 6 gives offset 8 - 3 = 5 and size 6.
    // The second four values are the unscaled base.
    m_HitBox = {8 - range[0] / 2, 8 - range[1] / 2, range[0], range[1],
                8 - range[0] / 2, 8 - range[1] / 2, range[0], range[1]};
  } else {
    m_HitBox = {0, 0, w, h, 0, 0, w, h};
  }
  SetScale(m_Param.m_cGiant, 1);
  // The position is written after SetScale, so any shift made by the scaling does not carry over.
  m_dX = p.nX;
  ClampX();
  m_dY = p.nY;
  ClampY(2);
  m_dOwnVX = p.dVX / b;
  m_dOwnVY = p.dVY / b;
  if (m_Param.m_bAccel) {
    m_bAccel = 1;
    // The editor's values are in tenths: 20 with 5 per clone, for clone 2, is 30 * 0.1 = 3,
    // divided by the sub-steps. CalcAccel reads m_dAccel, so it has to be set first.
    m_dAccel = (m_Param.m_nAccel + m_wCloneNo * m_Param.m_nAccelPerClone) * 0.1 / b;
    CalcAccel(m_dInertiaX, m_dInertiaY, p.dVX, p.dVY);
  } else {
    m_bAccel = 0;
    m_dAccel = m_dInertiaX = m_dInertiaY = 0;
  }
  m_dVX = m_dVY = 0;
  m_bScrollSync = m_Param.m_bScrollSync;
  // One unit of life is 6 frames: a life of 10 with 4 sub-steps per frame lasts 240 sub-steps.
  if (m_Param.m_bLifeTime) m_nLifeCount = p.nLife * b * 6;
  if (m_Param.m_bRange) {
    // The range is in cells of 16 dots, less the shot's own width. Range 5 and width 16 leave 64
    // dots; at 2 dots per sub-step that is a count of 32.
    const double d = std::max(0, p.nRange * 16 - m_nW);
    const double v = std::fabs(p.dSpeed) / b;
    if (d > 0 && v > 0) {
      m_nRangeCount = static_cast<int>(d / v);
    } else {
      m_nRangeCount = b;
      // With width 16, b = 4 and v = 8, a frame would cover 32 dots, so the count becomes 2. That
      // is below b, so the block below sets the shot's own speed from d, here 0.
      if (v > 0 && static_cast<int>(b * v) > m_nW) m_nRangeCount = static_cast<int>(m_nW / v);
    }
    if (m_nRangeCount < b) {
      // The distance is covered within one frame: exactly, in b sub-steps.
      const double sum = std::fabs(p.dVX) + std::fabs(p.dVY);
      if (sum > 0) {
        m_dOwnVX = d / b * p.dVX / sum;
        m_dOwnVY = d / b * p.dVY / sum;
      }
      m_nRangeCount = b;
    }
  }
  m_nStep = m_nFrame = m_nTurnStep = m_nHomeEndStep = m_bTurnDone = 0;
  // Must follow the rest of the set-up only in that the user's current target is taken once; a
  // later change of the user's target does not reach this shot.
  SetTarget(user.m_lpTarget);
}

// Gives a vector of length m_dAccel along (vx, vy), converted to sub-steps: (3, 4) with an
// acceleration of 1 is (0.6, 0.8) before conversion. No direction means no acceleration.
void cShot::CalcAccel(double& ax, double& ay, double vx, double vy) const {
  const double a = m_dAccel;
  if (vx != 0 && vy != 0) {
    const double v = std::sqrt(vx * vx + vy * vy);
    ax = PerFrameToPerStep(vx / v * a);
    ay = PerFrameToPerStep(vy / v * a);
  } else if (vx != 0) {
    ax = vx > 0 ? PerFrameToPerStep(a) : -PerFrameToPerStep(a);
    ay = 0;
  } else if (vy != 0) {
    ax = 0;
    ay = vy > 0 ? PerFrameToPerStep(a) : -PerFrameToPerStep(a);
  } else {
    ax = ay = 0;
  }
}

// Returns nonzero when the shot is to be removed. The x speed is rebuilt each sub-step as scroll
// plus own speed; the y speed is rebuilt only while m_bFly is set, so a falling shot keeps what it
// has gathered.
int cShot::Update() {
  if (!m_bShot) return UpdateSword();
  const cScroll& sx = g_pScenePlay->m_ScrollX;
  const cScroll& sy = g_pScenePlay->m_ScrollY;
  if (!g_SystemData.m_bCompatScroll && m_bScrollSync) {
    m_dVX = ScrollSpeedX();
    if (m_bFly) m_dVY = ScrollSpeedY();
  } else {
    m_dVX = 0;
    if (m_bFly) m_dVY = 0;
  }
  switch (m_Param.m_cMoveType) {
    case 1:
      AimAtHero();
      break;
    case 2:
      AimAtNearest();
      break;
    case 3:
      AimAtTarget();
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      Home(m_Param.m_cMoveType);
      break;
    case 8:
      Wave();
      break;
    case 9:
      Fall();
      break;
    default:  // 0 "straight", and a type no editor offers
      break;
  }
  if (m_bAccel) {
    m_dOwnVX += m_dInertiaX;
    if (m_bFly) {
      m_dOwnVY += m_dInertiaY;
    } else {
      m_dVY += m_dInertiaY;
    }
  }
  m_dVX += m_dOwnVX;
  if (m_bFly) m_dVY += m_dOwnVY;
  if (m_Param.m_bLifeTime) {
    // Tested before the decrement, so a count of n allows n sub-steps and the next one ends the
    // shot.
    if (m_nLifeCount <= 0) return 1;
    --m_nLifeCount;
  }
  if (m_dVX > 0) {
    m_nFacing = 1;
  } else if (m_dVX < 0) {
    m_nFacing = 0;
  }
  if (m_Param.m_bRange) {
    if (m_nRangeCount > 0) {
      --m_nRangeCount;
    } else {
      if (!m_Param.m_bStayAtEnd) return 1;
      m_dOwnVX = m_dOwnVY = 0;
      // Type 0 stops the homing and wave code from giving the halted shot a new speed.
      m_Param.m_cMoveType = 0;
      if (m_bScrollSync) {
        if (!sx.m_bClamped) m_dVX = sx.m_bAuto ? sx.m_dAutoSpeed : 0;
        if (m_bFly && !sy.m_bClamped) m_dVY = sy.m_bAuto ? sy.m_dAutoSpeed : 0;
      } else {
        // The old own speed was already added to m_dVX and m_dVY above, so clearing m_dOwnVX and
        // m_dOwnVY alone would let it move once more.
        m_dVX = m_dVY = 0;
      }
    }
  }
  return 0;
}

int cShot::StepY() {
  m_dVY += m_dInertiaY;
  if (m_dVY == 0) return 0;
  const int r = cObj::StepY(2);
  ClampY(2);
  return r;
}

int cShot::StepX() {
  m_dVX += m_dInertiaX;
  if (m_dVX == 0) return 0;
  const double cap = cScenePlay::Stage().m_dSpeedCapStep;
  // The cap is per sub-step and applies after the inertia is added, in both directions.
  m_dVX = std::clamp(m_dVX, -cap, cap);
  m_dX += m_dVX;
  return ClampX();
}

int cShot::ClampX() {
  // The whole grid only: a shot may fly outside the stage area and the scroll region.
  const int r = cObj::ClampX(2);
  return r == 3 ? 3 : 0;
}

// ---- Movement types ----

void cShot::BeginTurnCount(int withHomeEnd) {
  // The speed is in tenths of a dot per frame: 40 with 4 sub-steps is 1 dot per sub-step. A delay
  // of 3 cells is then 3 * 16 / 1 = 48 sub-steps. A zero speed makes the delay 0 rather than
  // dividing by it.
  m_dMoveSpeed = (m_Param.m_nSpeed + m_wCloneNo * m_Param.m_nSpeedPerClone) * 0.1 / Steps();
  const bool moving = m_dMoveSpeed != 0;
  if (m_Param.m_nMoveParam[0] != 0) {
    m_nTurnStep = moving ? static_cast<int>(m_Param.m_nMoveParam[0] * 16 / m_dMoveSpeed) : 0;
  }
  // The flag is needed because AimAtNearest uses m_nMoveParam[1] as a group number, not as a
  // distance.
  if (withHomeEnd && m_Param.m_nMoveParam[1] != 0) {
    m_nHomeEndStep = moving ? static_cast<int>(m_Param.m_nMoveParam[1] * 16 / m_dMoveSpeed) : 0;
  }
}

namespace {
// The velocity from the shot's picture centre toward the target's, at the shot's speed.
void ChaseFrom(const cShot& s, const cCharaBase& t, double& vx, double& vy) {
  // Reads the shot's screen rectangle, so callers must run UpdateScreenRect beforehand.
  int req = 0;
  const double cx = s.m_State.nScrL + (s.m_State.nPicW >> 1);
  const double cy = s.m_State.nScrT + (s.m_State.nPicH >> 1);
  CalcChaseVelocity(vx, vy, req, &t, cx, cy, t.CentreX(), t.CentreY(), s.m_dMoveSpeed, s.m_bScrollSync, 1, 0);
}

bool Dying(const cCharaBase* c) { return c == nullptr || c->m_bDead; }

cCharaBase* NearestInGroup(const cShot& s, int group) {
  if (group < 0 || group >= g_pScenePlay->m_CharaGroups.Size()) return nullptr;
  const double cx = s.m_State.nScrL + (s.m_State.nPicW >> 1);
  const double cy = s.m_State.nScrT + (s.m_State.nPicH >> 1);
  return FindNearestTarget(cx, cy, g_pScenePlay->m_CharaGroups[static_cast<size_t>(group)]);
}
}  // namespace

// Counts the delay and reports when it is over: with m_nTurnStep at 2 the calls give false, false,
// true. It does not set m_bTurnDone; the caller must, or it would fire again.
bool cShot::TurnDue() {
  if (m_bTurnDone) return false;
  if (m_nStep == 0) BeginTurnCount(0);
  if (m_nStep != m_nTurnStep) {
    ++m_nStep;
    return false;
  }
  return true;
}

// With no target the shot keeps its course, yet the turn still counts as done, so there is one try
// only.
void cShot::AimOnce(cCharaBase* target) {
  if (target != nullptr) {
    UpdateScreenRect();
    ChaseFrom(*this, *target, m_dOwnVX, m_dOwnVY);
    if (m_bAccel) CalcAccel(m_dInertiaX, m_dInertiaY, m_dOwnVX, m_dOwnVY);
  }
  m_bTurnDone = 1;
}

void cShot::AimAtHero() {
  if (TurnDue()) AimOnce(Player1());
}

void cShot::AimAtNearest() {
  if (!TurnDue()) return;
  // NearestInGroup measures from the screen rectangle, so it must be fresh before the search.
  UpdateScreenRect();
  AimOnce(NearestInGroup(*this, m_Param.m_nMoveParam[1]));
}

void cShot::AimAtTarget() {
  if (TurnDue()) AimOnce(Dying(m_lpTarget) ? nullptr : m_lpTarget);
}

void cShot::Home(int type) {
  if (m_nStep == 0) BeginTurnCount(1);
  // Steering runs from m_nTurnStep up to but not including m_nHomeEndStep: 10 and 50 steer on
  // steps 10 to 49. Afterwards the last velocity stays. An end of 0 means no homing at all.
  if (m_nStep >= m_nHomeEndStep) {
    m_bTurnDone = 1;
    return;
  }
  if (m_nStep >= m_nTurnStep) {
    UpdateScreenRect();
    cCharaBase* t = nullptr;
    if (type == 4) {
      t = Player1();
    } else if (type == 6) {
      t = Dying(m_lpTarget) ? nullptr : m_lpTarget;
    } else {
      // Chosen anew every sub-step: when the nearest one dies the shot turns to the next.
      t = NearestInGroup(*this, m_Param.m_nMoveParam[2]);
    }
    if (t != nullptr) HomeStep(*t);
  }
  ++m_nStep;
}

void cShot::HomeStep(cCharaBase& target) {
  double vx = 0, vy = 0;
  ChaseFrom(*this, target, vx, vy);
  // Without acceleration the velocity points at the target at once. With it, only the first homing
  // step sets the velocity; later steps turn just the acceleration, so the shot swings round in a
  // curve.
  if (!m_bAccel || m_nStep == m_nTurnStep) {
    m_dOwnVX = vx;
    m_dOwnVY = vy;
  }
  if (m_bAccel) CalcAccel(m_dInertiaX, m_dInertiaY, vx, vy);
}

void cShot::Wave() {
  const double a = m_Param.m_nMoveParam[0];
  const double w = m_Param.m_nMoveParam[1];
  const double oldX = m_dOwnVX, oldY = m_dOwnVY;
  if (m_nStep == 0) {
    m_nStep = 1;
    // Turns cells into dots in the shot's own copy, 2 becoming 32. It must happen once only, which
    // m_nStep guards; later sub-steps read the scaled value into a.
    m_Param.m_nMoveParam[0] = static_cast<int16_t>(m_Param.m_nMoveParam[0] * 16);
    const double amp = m_Param.m_nMoveParam[0];
    const double start = m_Param.m_nMoveParam[2] + (m_nFacing == 0 ? 180 : 0);
    // A wave speed of 0 has no phase to start from: the wave stands still.
    m_dWavePhase = w != 0 ? Steps() * (start / w) : 0;
    double t = std::atan2(m_dOwnVY, m_dOwnVX);
    if (t < 0) t += 2 * M_PI;
    // The swing is along an axis 90 degrees back from the heading. Flying right (0 degrees) gives
    // -90, so cos is 0, sin is -1 and a positive wave speed moves the shot up.
    const double axis = (t * kRadToDeg - 90) * kDegToRadWave;
    m_dWaveCos = std::cos(axis);
    m_dWaveSin = std::sin(axis);
    const double u = CalcWaveVelocity(amp, w, m_dWavePhase, 1, 0);
    m_dOwnVX += u * m_dWaveCos;
    m_dOwnVY += u * m_dWaveSin;
  } else {
    // The own speed already holds the wave from the steps before, so just the change is added
    // here.
    const double u = CalcWaveAccel(a, w, m_dWavePhase, 1, 0);
    m_dOwnVX += u * m_dWaveCos;
    m_dOwnVY += u * m_dWaveSin;
    const auto crossed = [](double before, double after) {
      return (before < 0 && after > 0) || (before > 0 && after < 0);
    };
    // A component that changes sign within one step is held at exactly 0 for that step: 0.3 to
    // -0.2 becomes 0.
    if (crossed(oldX, m_dOwnVX)) m_dOwnVX = 0;
    if (crossed(oldY, m_dOwnVY)) m_dOwnVY = 0;
  }
  if (m_bAccel) CalcAccel(m_dInertiaX, m_dInertiaY, m_dOwnVX, m_dOwnVY);
}

void cShot::Fall() {
  if (!TurnDue()) return;
  // Hands the vertical speed over to m_dVY and ends flight. Update then neither resets m_dVY nor
  // adds m_dOwnVY, so the speed is not counted twice.
  m_dVY = m_dOwnVY;
  m_bFly = 0;
  m_bTurnDone = 1;
}

// ---- Swords ----

int cShot::UpdateSword() {
  // Looked up by id each sub-step, so the sword ends when its user is gone.
  cCharaBase* user = FindCharaById(m_nOwnerId);
  if (user == nullptr) return 1;
  const cDbSwordFrame* f = SwordFrame(m_Param.m_cMoveType, m_nFrame);
  if (f == nullptr) return 1;
  RefreshScreenRect(*user);
  m_nFacing = user->m_nFacing;
  const int g = m_Param.m_cGiant;
  // Step 0 is the start of a frame, where the size may change. This must come before the placing
  // below, which uses m_nW and m_nH.
  if (m_nStep == 0) {
    m_State.nBasePicW = m_nBaseW = f->m_nWidth;
    m_State.nBasePicH = m_nBaseH = f->m_nHeight;
    m_State.nPicW = m_nW = f->m_nWidth * g;
    m_State.nPicH = m_nH = f->m_nHeight * g;
    m_HitBox = {0, 0, m_nW, m_nH, 0, 0, f->m_nWidth, f->m_nHeight};
  }
  const OBJSTATE& u = user->m_State;
  // Adding the scroll position turns the user's screen rectangle into stage coordinates.
  const int x0 = static_cast<int>(g_pScenePlay->m_ScrollX.m_dPos);
  const int y0 = static_cast<int>(g_pScenePlay->m_ScrollY.m_dPos);
  const int left = u.nScrL + x0, top = u.nScrT + y0, right = u.nScrR + x0, bottom = u.nScrB + y0;
  const int cx = left + (u.nPicW >> 1) - (m_nW >> 1);
  const int cy = top + (u.nPicH >> 1) - (m_nH >> 1);
  const bool userRight = user->m_nFacing != 0;
  double x = cx, y = cy;
  switch (f->m_nDir) {
    case 0:  // in front
      // The user's right edge is inclusive, hence the +1: a user from 100 to 131 with a sword 24
      // wide puts it at 132 facing right or 76 facing left.
      x = userRight ? right + 1 : left - m_nW;
      break;
    case 1:  // behind
      m_nFacing = userRight ? 0 : 1;
      x = userRight ? left - m_nW : right + 1;
      break;
    case 2:  // above
      y = top - m_nH;
      break;
    case 3:  // below
      y = bottom + 1;
      break;
    default:
      break;
  }
  const int ox = f->m_nOffsetX * g, oy = f->m_nOffsetY * g;
  // The offset is negated only for a user facing right with the flip flag set: 4 at scale 2
  // becomes -8.
  x += (userRight && f->m_bFlipX) ? -ox : ox;
  y += (userRight && f->m_bFlipY) ? -oy : oy;
  m_dX = x;
  ClampX();
  m_dY = y;
  ClampY(2);
  ++m_nStep;
  // Frame time is in units of 6 frames: a time of 2 with 4 sub-steps gives 48, and the 49th update
  // moves on to the next frame.
  if (m_nStep > f->m_nTime * Steps() * 6) {
    m_nStep = 0;
    ++m_nFrame;
    if (m_nFrame >= SwordFrameCount(m_Param.m_cMoveType)) return 1;
  }
  return 0;
}

// ---- Blocks ----

int cShot::HitsBlock() {
  if (m_Param.m_cPassBlock == 1) return 0;
  cScenePlay& s = *g_pScenePlay;
  const auto hits = [&](int col, int row) { return s.GridAttr(s.CellIndex(col, row), m_nForce) != 0; };
  // Cells are 32 dots, so a body this narrow has no column lying between its left and right
  // corners.
  if (m_nW <= 32) return s.AnyCornerSolid(m_nCellL, m_nCellT, m_nCellR, m_nCellB, m_nForce) ? 1 : 0;
  // A wide body: every cell it covers, sampled every 32 dots with the last sample on the far edge.
  const auto samples = [](double from, double to) {
    V<int> cells;
    for (double v = from; v < to; v += 32) cells.push_back(static_cast<int>(v) >> 5);
    // From 30 to 65 the loop gives cells 0 and 1; this adds cell 2, which it would miss. A
    // repeated cell does no harm.
    cells.push_back(static_cast<int>(to) >> 5);
    return cells;
  };
  const V<int> rows = samples(m_dY, m_dBottom);
  const V<int> cols = samples(m_dX, m_dRight);
  for (int r : rows) {
    for (int c : cols) {
      if (hits(c, r)) return 1;
    }
  }
  return 0;
}

// ---- The shot pass ----

void cScenePlay::UpdateShots() {
  const cStage& st = Stage();
  // There is no increment here because RemoveShot already returns the next shot.
  for (auto it = m_ShotList.begin(); it != m_ShotList.end();) {
    cShot& s = *it;
    if (s.Update() != 0) {
      it = RemoveShot(it);
      continue;
    }
    s.AddGravity();
    s.StepY();
    s.StepX();
    // Checked on one sub-step per frame. Swords are left out, since they are placed by their user
    // and end with their frames.
    if (m_nSubStep == 1 && s.m_bShot && s.IsOutOfVanishRange(st.m_Vanish[s.m_nCtrl == 0 ? 3 : 4])) {
      it = RemoveShot(it);
      continue;
    }
    if (s.HitsBlock()) {
      it = RemoveShot(it);
      continue;
    }
    ++it;
  }
}

void cCharaBase::ImpactFromShot(const cShot& s) {
  // UpdateSword places a sword directly without setting a velocity, so the push direction comes
  // from its facing instead.
  if (!s.m_bShot) {
    ApplyImpact(s.m_Param.m_cImpact, s.m_nFacing != 0 ? 1 : -1, 0);
  } else {
    ApplyImpact(s.m_Param.m_cImpact, s.m_dVX, s.m_dVY);
  }
}
