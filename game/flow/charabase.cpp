/*
 * Sets up and copies characters, keeps the links between them and the shots aimed at them, and
 * handles their placement, motion tables and vertical physics. A target link has two ends, the
 * pointer here and an entry in the target's list, which SetTarget and Unlink change together. Y
 * grows downward, so upward speeds are negative. ApplyImpact sets the push speeds, ApplyCarrySpeed
 * feeds the vertical one into m_dVY, and the decay methods wear both down to 0. Code that moves a
 * character finishes with LimitX or LimitY, except for the restoring of a saved position.
 */
#include "game/flow/charabase.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/global/globals.h"
#include "game/engine/objects.h"
#include "game/engine/sceneplay.h"
#include "game/engine/shot.h"
#include "game/state/globals.h"

namespace {
cCharaBase* Player1() { return g_vPlayHero.empty() ? nullptr : &g_vPlayHero[0]; }

void EraseLink(V<cCharaBase*>& v, const cCharaBase* c) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); }
}  // namespace

cCharaBase::cCharaBase() { ++s_nRevision; }

cCharaBase::cCharaBase(const cCharaBase& src) : cObj(src) { CopyFrom(src); }

cCharaBase& cCharaBase::operator=(const cCharaBase& src) {
  if (this == &src) return *this;
  // Leaves the old target's list while the pointer to it is still known. CopyFrom overwrites that
  // pointer without touching the list, which would keep a stale entry.
  SetTarget(nullptr);
  cObj::operator=(src);
  CopyFrom(src);
  return *this;
}

cCharaBase::~cCharaBase() {
  ++s_nRevision;
  // Characters and shots found in the two lists would otherwise keep a pointer to freed memory.
  Unlink();
}

void cCharaBase::CopyFrom(const cCharaBase& src) {
  // Starting from no target makes the later SetTarget see a change and enter this copy in the
  // target's list; copying the pointer alone would leave it unlisted.
  m_lpTarget = nullptr;
  m_vTargetedBy.clear();  // nobody targets a new copy
  ++s_nRevision;
  m_Entry = src.m_Entry;
  m_lpSharedFlows = src.m_lpSharedFlows;
  m_dStartX = src.m_dStartX;
  m_dStartY = src.m_dStartY;
  m_bCommandMoved = src.m_bCommandMoved;
  m_dImpactX = src.m_dImpactX;
  m_dImpactY = src.m_dImpactY;
  m_bImpact = src.m_bImpact;
  m_dPrevImpactY = src.m_dPrevImpactY;
  m_bMoveSuspended = src.m_bMoveSuspended;
  m_nLastBlockSide = src.m_nLastBlockSide;
  m_bInAir = src.m_bInAir;
  m_bJumped = src.m_bJumped;
  m_bJumping = src.m_bJumping;
  m_bHitCeiling = src.m_bHitCeiling;
  m_nAirSteps = src.m_nAirSteps;
  m_lpFootBlock = src.m_lpFootBlock;
  m_lpLandBlock = src.m_lpLandBlock;
  m_lpPrevLandBlock = src.m_lpPrevLandBlock;
  m_nCrushGrace = src.m_nCrushGrace;
  m_nMoveReqX = src.m_nMoveReqX;
  m_nMoveReqY = src.m_nMoveReqY;
  m_nMoveReq3 = src.m_nMoveReq3;
  m_nMoveReq4 = src.m_nMoveReq4;
  m_bDead = src.m_bDead;
  m_nPictureTimer = src.m_nPictureTimer;
  m_bHitLeft = src.m_bHitLeft;
  m_bHitRight = src.m_bHitRight;
  m_bHitUp = src.m_bHitUp;
  m_bHitDown = src.m_bHitDown;
  m_bBumped = src.m_bBumped;
  m_bRiding = src.m_bRiding;
  m_nRideOnId = src.m_nRideOnId;
  std::copy(std::begin(src.m_rcPrev), std::end(src.m_rcPrev), std::begin(m_rcPrev));
  m_rcRideOn = src.m_rcRideOn;
  m_nHP = src.m_nHP;
  m_nSP = src.m_nSP;
  m_HPGauge = src.m_HPGauge;
  m_SPGauge = src.m_SPGauge;
  m_vVars = src.m_vVars;
  m_nInvincibleTime = src.m_nInvincibleTime;
  m_lRecentHits = src.m_lRecentHits;
  m_CharaEffect = src.m_CharaEffect;
  m_bVanish = src.m_bVanish;
  m_nSight = src.m_nSight;
  m_nScale = src.m_nScale;
  m_CharaHitBox = src.m_CharaHitBox;
  m_ShotHitBox = src.m_ShotHitBox;
  SetTarget(src.m_lpTarget);
  m_vFlows = src.m_vFlows;
  m_nFlowSerial = src.m_nFlowSerial;
  m_vGroupActive = src.m_vGroupActive;
  m_vGroupStarted = src.m_vGroupStarted;
  m_vGroupEnded = src.m_vGroupEnded;
  m_bGroupEnded = src.m_bGroupEnded;
  m_bFlowDeletePending = src.m_bFlowDeletePending;
  m_lAnimeRuns = src.m_lAnimeRuns;
  RebindRunningFlows();
}

void cCharaBase::SetTarget(cCharaBase* target) {
  // Setting the same target again must stop here, or the character would be listed twice.
  if (m_lpTarget == target) return;
  if (m_lpTarget != nullptr) EraseLink(m_lpTarget->m_vTargetedBy, this);
  m_lpTarget = target;
  // A character is on a list only while it targets that list's owner (it leaves the list
  // whenever it turns away, and lists are only ever cleared besides), so it is not on the
  // new target's list yet: no search, which made placing many characters that all target
  // the player quadratic.
  if (target != nullptr && target != this) target->m_vTargetedBy.push_back(this);
}

void cCharaBase::Unlink() {
  // The pointers are cleared directly because SetTarget would erase from the list being walked. A
  // character that targets someone else by now keeps its target.
  for (cCharaBase* c : m_vTargetedBy) {
    if (c->m_lpTarget == this) c->m_lpTarget = nullptr;
  }
  m_vTargetedBy.clear();
  for (cShot* s : m_vAimShots) {
    if (s->m_lpTarget == this) s->m_lpTarget = nullptr;
  }
  m_vAimShots.clear();
  SetTarget(nullptr);
}

void cCharaBase::Setup(const cEdChara* entry, double x, double y, int cloneNo,
                       std::shared_ptr<const V<cEdFlow>> sharedFlows) {
  m_wCloneNo = static_cast<int16_t>(cloneNo);
  m_vTargetedBy.clear();
  cCharaBase* p1 = Player1();
  // The first player character is the default target. That character itself gets none, nor does
  // anyone while the player vector is empty.
  SetTarget(p1 == this ? nullptr : p1);
  m_dStartX = x;
  m_dStartY = y;
  m_bCommandMoved = 0;
  m_dImpactX = m_dImpactY = m_dPrevImpactY = 0;
  m_bImpact = m_bMoveSuspended = 0;
  m_nLastBlockSide = -1;
  m_bInAir = 1;
  m_bJumped = m_bJumping = m_bHitCeiling = 0;
  m_nAirSteps = 0;
  m_lpFootBlock = m_lpLandBlock = m_lpPrevLandBlock = nullptr;
  m_nCrushGrace = 0;
  m_nMoveReqX = m_nMoveReqY = 0;
  m_nMoveReq3 = m_nMoveReq4 = 0;
  m_bDead = 0;
  m_nPictureTimer = 0;
  ClearLRUD();
  m_bBumped = m_bRiding = 0;
  m_nRideOnId = 0;
  m_rcRideOn.Clear();
  m_nHP = m_nSP = 0;
  m_HPGauge = m_SPGauge = GAUGE();
  m_vVars.assign(9, 0);
  // Without an entry the present m_Entry stays in force for everything below, but HP and SP remain
  // 0.
  if (entry != nullptr) {
    ++s_nRevision;
    m_Entry = *entry;
    m_lpSharedFlows = std::move(sharedFlows);
    m_nHP = m_Entry.m_nHP;
    m_nSP = m_Entry.m_nSP;
  }
  m_bScrollSync = m_Entry.m_bScrollSync;
  m_bVanish = 0;
  m_nSight = m_Entry.m_cViewRange * 16;
  RefreshStopEase();
  m_CharaEffect = cEffectRun();
  if (m_Entry.m_sInitEffect != 0 && !CharaEffectTable.empty()) {
    m_CharaEffect.StartCharaEffect(m_Entry.m_sInitEffect, m_Entry.m_cInitEffectRun, m_Entry.m_bInitEffectLoop);
  }
  m_lRecentHits.clear();
  // Forced, because m_Entry already holds this set number and the call would otherwise return
  // without building the motion table.
  SetAnimeSet(m_Entry.m_sAnimeSet, 1);
  SetFlows(nullptr, m_Entry.m_cRight, 0, 0);
}

void cCharaBase::SetHitOffsets(int bottom, int w, int h) {
  // Places the box in a 32-dot cell, relative to the picture's base offset. With offsets of 0, a
  // box 20 wide and 24 high gets x 6, and y 8 when it stands on the cell's bottom or 4 when
  // centred.
  const int ox = 16 - m_State.nBaseOfsX - w / 2;
  const int oy = bottom ? 32 - m_State.nBaseOfsY - h : 16 - m_State.nBaseOfsY - h / 2;
  m_CharaHitBox.SetBase(ox, oy, w, h);
}

void cCharaBase::KeepFooting(int n, int o) {
  if (n == o) return;
  // The top moves up by the growth in height, so the lower edge stays where it was; shrinking
  // moves it down. From scale 1 to 2, a picture 32 high with offset 0 moves up 32 dots. The
  // compatible mode measures by the hit box height instead.
  const int d = n - o;
  if (g_SystemData.m_bCompatGiant) {
    m_dY -= static_cast<double>(m_nBaseH) * d;
  } else {
    m_dY -= static_cast<double>(m_State.nBasePicH - m_State.nBaseOfsY) * d;
  }
  LimitY();
}

void cCharaBase::PlaceAtCellX(int cx) {
  m_dX = (cx + GRID_MARGIN_CELLS) * 32 + m_State.nBaseOfsX + 0.5;
  KeepCentreX(m_nScale, 1);
  LimitX();
}

void cCharaBase::PlaceAtCellY(int cy) {
  m_dY = (cy + GRID_MARGIN_CELLS) * 32 + m_State.nBaseOfsY;
  // The line above places the character as if at scale 1; this corrects it for the real scale, as
  // if it had just grown from 1.
  KeepFooting(m_nScale, 1);
  LimitY();
}

void cCharaBase::PlaceAtCell(int cx, int cy) {
  PlaceAtCellX(cx);
  PlaceAtCellY(cy);
}

namespace {
thread_local cCharaBase::cMotionShare* t_lpMotionShare = nullptr;
}  // namespace

// Shares nest: each one remembers the share before it and its destructor puts that back, so they
// must end in reverse order on the thread that made them.
cCharaBase::cMotionShare::cMotionShare() : m_lpPrev(t_lpMotionShare) { t_lpMotionShare = this; }

cCharaBase::cMotionShare::~cMotionShare() { t_lpMotionShare = m_lpPrev; }

void cCharaBase::SetAnimeSet(int n, int force) {
  if (!force && n == m_Entry.m_sAnimeSet) return;
  m_Entry.m_sAnimeSet = static_cast<int16_t>(n);
  V<cDbAnimeSet>& sets = g_Database.m_vAnimeSet;
  // The set number is already stored by now, even though no table is built.
  if (sets.empty()) return;  // no database: no motions
  const cDbAnimeSet& set = sets.At(n);
  m_Anime.m_nAnime = 0;
  m_Anime.m_nFrame = 0;
  // A set's table made before in this set-up is shared (a bad number, whose set is a
  // scratch one, is not).
  cMotionShare* share = n >= 0 && n < sets.Size() ? t_lpMotionShare : nullptr;
  if (share != nullptr) {
    if (auto made = share->m_Tables.find(n); made != share->m_Tables.end()) {
      m_Anime.m_vTable = made->second;
      return;
    }
  }
  m_Anime.m_vTable.clear();
  m_Anime.m_vTable.reserve(set.m_vMotion.size());
  for (const cDbAnime& motion : set.m_vMotion) {
    V<ANIMEFRAME> frames;
    frames.reserve(motion.m_vPattern.size() + 1);
    for (const cDbAnimePattern& p : motion.m_vPattern) frames.push_back({p.m_nFrame, p.m_nTime * 6, 1});
    // The loop mark closes each motion, so even a motion without patterns has one entry. It is the
    // extra place reserved above.
    frames.push_back({ANIME_LOOP, 0, 1});
    m_Anime.m_vTable.push_back(std::move(frames));
  }
  if (share != nullptr) share->m_Tables.emplace(n, m_Anime.m_vTable);
}

void cCharaBase::SetCentreX(int x) {
  // The centre comes from the screen rectangle, which must be up to date. With left 100 and width
  // 32 it is 116, so a request for 200 adds 84 to m_dX.
  const int centre = m_State.nScrL + (m_State.nPicW >> 1);
  m_dX += x - centre;
  LimitX();
}

void cCharaBase::SetCentreY(int y) {
  const int centre = m_State.nScrT + (m_State.nPicH >> 1);
  m_dY += y - centre;
  LimitY();
}

// ---- movement physics ----

double cCharaBase::CalcJumpSpeed(double h) const {
  const cStage& st = cScenePlay::Stage();
  const double g = st.m_dGravityStep;
  // Solves for the speed whose steps add up to h when gravity is added before each move. With g 1
  // and h 10 the root is 9 and v is -5: the moves are 4, 3, 2 and 1, together 10. A negative root
  // term counts as 0.
  const double root = g * (g + 8 * h);
  double v = (-g - std::sqrt(root > 0 ? root : 0.0)) * 0.5;
  if (m_nCtrl == 0) v *= (0.99 - 0.025 * st.m_dGravity);
  return v;
}

int cCharaBase::CalcApexSteps(double v) const {
  const cStage& st = cScenePlay::Stage();
  // Without gravity a jump never turns: one frame's steps.
  if (st.m_dGravityStep == 0) return st.m_nCollisionBase;
  // The steps until gravity has used up v, plus one frame's steps: v -5, g 1 and 4 steps per frame
  // give 9. The clamp keeps the cast defined when gravity is tiny.
  const double steps = st.m_nCollisionBase - v / st.m_dGravityStep;
  return static_cast<int>(std::clamp(steps, -2147483647.0, 2147483647.0));
}

int cCharaBase::CalcJumpTime(int8_t h) const {
  const int b = cScenePlay::SubSteps();
  if (b <= 0) return 1;
  // Steps to frames, then to tenths of a second, with the started tenth counted: 100 steps at 4
  // per frame are 25 frames, giving 4 + 1 = 5.
  return CalcApexSteps(CalcJumpSpeedCells(h)) / b / 6 + 1;
}

void cCharaBase::ApplyGravity() {
  // An upward push holds gravity off until it has decayed to 0.
  if (m_bFly || m_bRiding || m_bMoveSuspended || m_dImpactY < 0) return;
  m_dVY += cScenePlay::Stage().m_dGravityStep;
}

void cCharaBase::ApplyCarrySpeed() {
  if (m_dImpactY != 0) {
    if (m_bFly) {
      m_dVY += m_dImpactY;
    } else if (m_dImpactY > 0 && IsOnSolidBlock()) {
      // The ground absorbs a downward push.
      m_dImpactY = 0;
    } else {
      // Swaps the share added last time for the present one, so the push does not pile up: with
      // m_dVY -4, a previous share of -4 and a new one of -3, the result is -3.
      m_dVY = m_dVY - m_dPrevImpactY + m_dImpactY;
    }
  }
  m_dPrevImpactY = m_dImpactY;
}

namespace {
void Decay(double& v) {
  const int b = cScenePlay::SubSteps();
  // The loss is 1 per frame however many sub-steps there are. With 4 of them 0.6 goes to 0.35, 0.1
  // and then 0, the sign tests stopping it from crossing over.
  const double d = b > 0 ? 1.0 / b : 1.0;
  if (v > 0) {
    v -= d;
    if (v < 0) v = 0;
  } else if (v < 0) {
    v += d;
    if (v > 0) v = 0;
  }
}
}  // namespace

void cCharaBase::DecaySpeedX() { Decay(m_dImpactX); }
void cCharaBase::DecaySpeedY() { Decay(m_dImpactY); }

bool cCharaBase::IsOnSolidBlock() const {
  if (m_lpFootBlock != nullptr && m_lpFootBlock->GetAttr(m_nForce) != 0) return true;
  return m_bRiding != 0;
}

void cCharaBase::OnLand() {
  m_dVY = 0;
  m_dInertiaY = 0;
  m_bHitDown = 1;
  m_nAirSteps = m_bInAir = m_bJumping = m_bJumped = m_bImpact = 0;
  if (m_nCtrl == 1) m_bHitCeiling = 0;
  // Lifts the bottom edge into the cell row above the block: 325.4 is 5 dots into its row, so it
  // moves up 6 to 319.4. The flows are triggered afterwards and find the landed state.
  m_dY -= (static_cast<int>(m_dBottom) % 32) + 1;
  LimitY();
  TriggerFlows(9);
  TriggerFlows(13);
  TriggerFlows(15);
}

void cCharaBase::OnHitCeiling() {
  m_bJumped = m_bJumping = m_bHitUp = m_bHitCeiling = 1;
  m_dVY = 0;
  m_dInertiaY = 0;
  // Moves the top edge down to the next cell row: 70.3 is 6 dots into its row, so 26 is added and
  // it becomes 96.3.
  m_dY += 32 - (static_cast<int>(m_dY) % 32);
  LimitY();
  TriggerFlows(9);
  TriggerFlows(13);
  TriggerFlows(14);
}

void cCharaBase::StopRiding(int bump) {
  m_bRiding = 0;
  // A vertical push still in force keeps its speed.
  if (m_dImpactY == 0) m_dVY = 0;
  if (bump) m_bBumped = 1;
}

void cCharaBase::ApplyImpact(int p, double sx, double sy) {
  if (p == 0) return;
  const int r = m_Entry.m_cImpactResist;
  // Resistance shrinks the strength on either side of 0 but cannot reverse it: with resistance 3,
  // 8 becomes 5, -8 becomes -5 and 2 becomes 0. The limit is 20 both ways.
  if (p < 0) {
    p = std::clamp(p + r, -20, 0);
  } else {
    p = std::clamp(p - r, 0, 20);
  }
  CalcCarrySpeeds(m_dImpactX, m_dImpactY, static_cast<int8_t>(p), sx, sy);
  // Motion against the push is dropped so that it cannot cancel the push; values within 1e-8 of 0
  // count as no motion.
  auto opposed = [](double a, double b) { return std::fabs(a) > 1e-8 && std::fabs(b) > 1e-8 && ((a > 0) != (b > 0)); };
  if (opposed(m_dInertiaX, m_dImpactX)) m_dInertiaX = 0;
  if (opposed(m_dInertiaY, m_dImpactY)) m_dInertiaY = 0;
  if (opposed(m_dVY, m_dImpactY)) m_dVY = 0;
  m_bImpact = 1;
}

void cCharaBase::ImpactFromChara(const cCharaBase& a) {
  const cStage& st = cScenePlay::Stage();
  double sy = a.m_dVY;
  // A non-flier passes on its vertical speed only from eight frames' worth of gravity upward. With
  // 4 steps per frame and 0.05 gravity per step that is 1.6; slower falls and rises count as 0.
  if (!a.m_bFly && a.m_dVY < 8 * st.m_nCollisionBase * st.m_dGravityStep) sy = 0;
  ApplyImpact(a.m_Entry.m_cBodyImpact, a.m_dVX, sy);
}

void cCharaBase::SavePrevPos() {
  m_rcPrev[0] = m_dX;
  m_rcPrev[1] = m_dY;
  m_rcPrev[2] = m_dRight;
  m_rcPrev[3] = m_dBottom;
}

void cCharaBase::RestorePrevPos() {
  m_dX = m_rcPrev[0];
  m_dY = m_rcPrev[1];
  // Right and bottom are fields of their own and must go back together with left and top, or the
  // box would no longer match its position.
  m_dRight = m_rcPrev[2];
  m_dBottom = m_rcPrev[3];
}

void cCharaBase::RefreshStopEase() {
  const double b2 = cScenePlay::Stage().m_dCollisionBase2;
  // The setting is in hundredths: 50 with a divisor of 16 gives 0.03125. The result is stored, so
  // this must run again after either value changes.
  m_dFriction = b2 > 0 ? m_Entry.m_sStopEase * 0.01 / b2 : 0.0;
}
