// The shot object: construction, copies and the target link, the hit box, and the
// look-up of a figure by its object id.
#include "game/engine/shot.h"

#include <algorithm>

#include "game/engine/objects.h"
#include "game/engine/sceneplay.h"

cShot::cShot() = default;

cShot::cShot(const cShot& src) : cObj(src) {
  *this = src;
}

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

cShot::~cShot() { SetTarget(nullptr); }

void cShot::SetTarget(cCharaBase* target) {
  if (m_lpTarget == target) return;
  if (m_lpTarget != nullptr) {
    V<cShot*>& v = m_lpTarget->m_vAimShots;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  m_lpTarget = target;
  if (target != nullptr && std::find(target->m_vAimShots.begin(), target->m_vAimShots.end(), this) ==
                               target->m_vAimShots.end()) {
    target->m_vAimShots.push_back(this);
  }
}

void cShot::ScaleHitBoxes(int s) {
  m_HitBox.nOfsX = m_HitBox.nBaseOfsX * s;
  m_HitBox.nOfsY = m_HitBox.nBaseOfsY * s;
  m_HitBox.nW = m_HitBox.nBaseW * s;
  m_HitBox.nH = m_HitBox.nBaseH * s;
}

void cShot::KeepFooting(int n, int o) {
  if (n == o) return;
  m_dY -= (n - o) * (m_nBaseH >> 1);
  ClampY(2);
}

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
    if (c.m_nId == id) return &c;
  }
  return nullptr;
}

// ---- The scene's shot list ----

namespace {
int GroupOf(const cShot& s) { return std::clamp(s.m_nForce, 0, SHOT_GROUP_COUNT - 1); }
}  // namespace

cShot& cScenePlay::AddShot(const cShot& shot) {
  cShot& s = m_ShotList.emplace_back(shot);
  m_ShotGroups.resize(SHOT_GROUP_COUNT);
  m_ShotGroups[static_cast<size_t>(GroupOf(s))].push_back(&s);
  return s;
}

std::list<cShot>::iterator cScenePlay::RemoveShot(std::list<cShot>::iterator it) {
  cShot* s = &*it;
  if (GroupOf(*s) < m_ShotGroups.Size()) {
    auto& g = m_ShotGroups[static_cast<size_t>(GroupOf(*s))];
    const auto git = std::find(g.begin(), g.end(), s);
    if (git != g.end()) g.erase(git);
  }
  return m_ShotList.erase(it);
}

void cScenePlay::ClearShots() {
  for (auto& g : m_ShotGroups) g.clear();
  m_ShotGroups.resize(SHOT_GROUP_COUNT);
  m_ShotList.clear();
}
