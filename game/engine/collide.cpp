// The collision groups of the play scene: what touches what once per sub-step (shots
// against charas, charas against charas, shots against shots), and the death checks
// that carry a death out into the frame's outcome.
#include <algorithm>

#include "data/system/systemdata.h"
#include "game/engine/pickup.h"
#include "game/engine/sceneplay.h"
#include "game/state/globals.h"

cScenePlay::cWalkGuard::~cWalkGuard() {
  if (--m_Scene.m_nWalkDepth == 0) m_Scene.PurgeRemoved();
}

void cScenePlay::PurgeRemoved() {
  // This runs at the end of every walk. A node is marked only by RemoveChara, or comes in
  // with a figure made or copied (which moves the revision): with neither since the last
  // purge, the list holds no marked node.
  if (m_nRemovals == m_nPurgeRemovals && cCharaBase::Revision() == m_nPurgeRevision) return;
  // The groups hold charas of the list and players only: with no removed node in the
  // list there is nothing to purge.
  if (std::any_of(g_lPlayChara.begin(), g_lPlayChara.end(), [](const cChara& c) { return c.m_bRemoved != 0; })) {
    for (auto& g : m_CharaGroups) {
      g.remove_if([](const cCharaBase* c) {
        const cChara* chara = dynamic_cast<const cChara*>(c);
        return chara != nullptr && chara->m_bRemoved;
      });
    }
    g_lPlayChara.remove_if([](const cChara& c) { return c.m_bRemoved != 0; });
  }
  m_nPurgeRemovals = m_nRemovals;
  m_nPurgeRevision = cCharaBase::Revision();
}

namespace {
bool IsBlock(const cCharaBase* c) { return c != nullptr && c->IsBlockChara(); }
}  // namespace

int cScenePlay::CheckCharaDeath(cCharaBase& c) {
  if (c.m_nCtrl == 0) return 2;  // a player's death is the player's death
  if (c.m_bDead) return 0;
  return c.Die();
}

int cScenePlay::ResolveCharaDeath(cChara& c) {
  const int r = CheckCharaDeath(c);
  EndsFrameOnPassResult(r);
  return r;
}

int cScenePlay::CheckHpDeaths() {
  if (g_vPlayHero.empty()) return 0;
  cWalkGuard guard(*this);
  cHero& hero = g_vPlayHero[0];
  if (hero.m_nHP <= 0) {
    GameServices().PlaySound(8);
    PlayerDeath();
    return 1;
  }
  for (auto it = g_lPlayChara.begin(); it != g_lPlayChara.end(); ++it) {
    cChara& c = *it;
    // A chara whose death has been carried out already is left to its death picture:
    // scanning it again would repeat its death sound in every sub-step.
    if (c.m_bRemoved || c.m_bDead) continue;
    if (c.m_bVanish) {
      RemoveChara(it);
      continue;
    }
    if (c.m_nHP > 0) continue;
    const int r = ResolveCharaDeath(c);
    if (!g_SystemData.m_bDeathEffect || r == 1) {
      RemoveChara(it);
    } else {
      GameServices().PlaySound(9);
    }
    if (r != 0) return 1;
  }
  return 0;
}

// ---- the collision pass ----

namespace {
// Test B: charas against charas, for each pair of groups i < j. A chara removed meanwhile
// stays in its group, out of the play, until the walk ends.
int TouchCharas(cScenePlay& s) {
  const bool onScreenOnly = cScenePlay::Stage().m_bNoDamageOffscreen != 0;
  auto skip = [onScreenOnly](const cCharaBase* c) {
    return (onScreenOnly && !c->m_bOnScreen) || IsBlock(c) || !c->m_bPresent || c->m_bDead;
  };
  const int n = s.m_CharaGroups.Size();
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      auto& gi = s.m_CharaGroups[static_cast<size_t>(i)];
      auto& gj = s.m_CharaGroups[static_cast<size_t>(j)];
      if (gj.empty()) continue;  // nothing to touch: the walk of gi would find no pair
      for (auto ki = gi.begin(); ki != gi.end(); ++ki) {
        for (auto mi = gj.begin(); mi != gj.end(); ++mi) {
          cCharaBase* k = *ki;
          cCharaBase* m = *mi;
          if (skip(k)) break;
          if (skip(m)) continue;
          if (!k->m_CharaHitBox.Overlaps(m->m_CharaHitBox)) continue;
          k->TriggerFlows(4);
          m->TriggerFlows(4);
          auto hits = [](const cCharaBase& victim, const cCharaBase& by) {
            return (by.m_Entry.m_nBodyPower != 0 || by.m_Entry.m_cBodyImpact != 0) && !victim.IsInvincibleTo(by.m_nId);
          };
          const bool kHit = hits(*k, *m);
          const int kDies = kHit ? k->DamageByChara(*m) : 0;
          const bool mHit = hits(*m, *k);
          const int mDies = mHit ? m->DamageByChara(*k) : 0;
          if (kHit || mHit) GameServices().PlaySound(7);
          // A figure taken out of the play by the other's death flows is left alone.
          auto settle = [&s](cCharaBase& victim, bool hit, int dies, int by) {
            if (!hit || !victim.m_bPresent) return 0;
            if (dies == 0) {
              victim.StartInvincible(by);
              return 0;
            }
            if (victim.m_nCtrl != 0) GameServices().PlaySound(9);
            return s.CheckCharaDeath(victim);
          };
          int r = settle(*k, kHit, kDies, m->m_nId);
          if (r == 1 || r == 2) return r;
          r = settle(*m, mHit, mDies, k->m_nId);
          if (r == 1 || r == 2) return r;
        }
      }
    }
  }
  return 0;
}
}  // namespace

namespace {
enum { INVINCIBLE_PASS_SHOTS = 2 };

HITRECT ShotRect(const cShot& s) { return {s.m_rcHit[0], s.m_rcHit[1], s.m_rcHit[2], s.m_rcHit[3]}; }
HITRECT ShotBody(const cShot& s) { return {s.m_dX, s.m_dY, s.m_dRight, s.m_dBottom}; }

bool HasHit(const cShot& s, int id) { return std::find(s.m_lHits.begin(), s.m_lHits.end(), id) != s.m_lHits.end(); }

// Takes a shot out of its group and the shot list; the walk goes on at the next entry of
// the group it walks.
std::list<cShot*>::iterator EraseShot(cScenePlay& s, std::list<cShot*>::iterator at) {
  cShot* shot = *at;
  const auto next = std::next(at);
  for (auto it = s.m_ShotList.begin(); it != s.m_ShotList.end(); ++it) {
    if (&*it == shot) {
      s.RemoveShot(it);
      break;
    }
  }
  return next;
}

// One shot against one chara of another group (the whole shot test): 1 or 2
// when the frame's outcome is decided; vanish is set when a shot that does not pierce hits.
int ShotHitsChara(cScenePlay& s, cShot& shot, cCharaBase& c, bool onScreenOnly, bool& vanish) {
  if ((onScreenOnly && !c.m_bOnScreen) || !c.m_bPresent || c.m_bDead) return 0;
  if (c.m_Entry.m_cInvincible == INVINCIBLE_PASS_SHOTS) return 0;
  if (!c.m_ShotHitBox.Overlaps(ShotRect(shot)) || HasHit(shot, c.m_nId)) return 0;
  c.TriggerFlows(7);
  const cEdShot& p = shot.m_Param;
  if ((p.m_nPower == 0 && p.m_cImpact == 0 && p.m_cItemKind == 0) || c.IsInvincible()) return 0;
  if (c.DamageByShot(shot) != 0) {
    if (c.m_nCtrl != 0) GameServices().PlaySound(9);
    const int r = s.CheckCharaDeath(c);
    if (r != 0) return r;
  } else {
    GameServices().PlaySound(7);
    c.SetInvincibleTime();
  }
  const bool pierces = IsBlock(&c) ? p.m_cPassBlockChara != 0 : p.m_cPassChara != 0;
  if (!shot.m_bShot || pierces) {
    shot.m_lHits.push_back(c.m_nId);  // a sword or a piercing shot hurts each chara once
  } else {
    vanish = true;
  }
  if (p.m_cItemKind == 1 || p.m_cItemKind == 2) {
    // The item goes to player 1 on every such hit.
    if (!g_vPlayHero.empty()) {
      const int r = GiveItemEntryToHero(p.m_cItemKind, p.m_nItemIndex, g_vPlayHero[0]);
      if (r > 0) return r;
    }
  }
  return 0;
}

// Test A: shots against the charas of the other groups.
int ShootCharas(cScenePlay& s) {
  const cStage& st = cScenePlay::Stage();
  // The precision setting runs the test on some sub-steps only.
  const int step = s.m_nSubStep - 1;
  if (st.m_nShotPrecision != 0 && step >= 0 && step < s.m_ShotCheckSteps.Size() &&
      s.m_ShotCheckSteps[static_cast<size_t>(step)] == 0) {
    return 0;
  }
  const bool onScreenOnly = st.m_bNoDamageOffscreen != 0;
  const int shotGroups = s.m_ShotGroups.Size(), charaGroups = s.m_CharaGroups.Size();
  for (int i = 0; i < shotGroups; ++i) {
    for (int j = 0; j < charaGroups; ++j) {
      if (i == j) continue;
      auto& shots = s.m_ShotGroups[static_cast<size_t>(i)];
      auto& charas = s.m_CharaGroups[static_cast<size_t>(j)];
      for (auto si = shots.begin(); si != shots.end();) {
        cShot& shot = **si;
        bool vanish = false;
        if (!onScreenOnly || shot.m_bOnScreen) {
          for (auto ci = charas.begin(); ci != charas.end(); ++ci) {
            const int r = ShotHitsChara(s, shot, **ci, onScreenOnly, vanish);
            if (r != 0) return r;
          }
        }
        si = vanish ? EraseShot(s, si) : std::next(si);
      }
    }
  }
  return 0;
}

// Test C: shots against shots of the other groups; a shot that vanishes on shots goes,
// unless the other's durability is lower.
void ShootShots(cScenePlay& s) {
  const int n = s.m_ShotGroups.Size();
  for (int j = 0; j < n; ++j) {
    for (int k = j + 1; k < n; ++k) {
      auto& gj = s.m_ShotGroups[static_cast<size_t>(j)];
      auto& gk = s.m_ShotGroups[static_cast<size_t>(k)];
      for (auto pi = gj.begin(); pi != gj.end();) {
        cShot& p = **pi;
        bool pGoes = false;
        for (auto qi = gk.begin(); qi != gk.end();) {
          cShot& q = **qi;
          const bool pv = p.m_Param.m_cVanishByShot != 0, qv = q.m_Param.m_cVanishByShot != 0;
          if ((!pv && !qv) || !ShotBody(p).Overlaps(ShotBody(q))) {
            ++qi;
            continue;
          }
          bool qGoes = qv;
          if (pv && qv) {
            pGoes = pGoes || p.m_Param.m_cStrength <= q.m_Param.m_cStrength;
            qGoes = q.m_Param.m_cStrength <= p.m_Param.m_cStrength;
          } else if (pv) {
            pGoes = true;
          }
          qi = qGoes ? EraseShot(s, qi) : std::next(qi);
        }
        pi = pGoes ? EraseShot(s, pi) : std::next(pi);
      }
    }
  }
}
}  // namespace

int cScenePlay::CheckCollisions() {
  cWalkGuard guard(*this);
  int r = ShootCharas(*this);
  if (r != 0) return r;
  r = TouchCharas(*this);
  if (r != 0) return r;
  ShootShots(*this);
  return 0;
}
