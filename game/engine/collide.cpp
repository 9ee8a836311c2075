// The collision groups of the play scene: what touches what once per sub-step (shots
// against charas, charas against charas, shots against shots), and the death checks
// that carry a death out into the frame's outcome.
#include "data/system/systemdata.h"
#include "game/engine/sceneplay.h"
#include "game/state/globals.h"

cScenePlay::cWalkGuard::~cWalkGuard() {
  if (--m_Scene.m_nWalkDepth == 0) m_Scene.PurgeRemoved();
}

void cScenePlay::PurgeRemoved() {
  for (auto& g : m_CharaGroups) g.remove(nullptr);
  g_lPlayChara.remove_if([](const cChara& c) { return c.m_bRemoved != 0; });
}

namespace {
bool IsBlock(const cCharaBase* c) {
  const cChara* ch = dynamic_cast<const cChara*>(c);
  return ch != nullptr && ch->IsBlockChara();
}
}  // namespace

int cScenePlay::CheckCharaDeath(cCharaBase& c) {
  if (c.m_nCtrl == 0) return 2;  // a player's death is the player's death
  if (c.m_bDead) return 0;
  return c.Die();
}

bool cScenePlay::CarryOutPassResult(int r) {
  if (r == 1) {
    OnStageEnd();
    m_nState = 4;
  } else if (r == 2) {
    PlayBridge().PlaySystemSE(8);
    PlayerDeath();
  }
  return r != 0;
}

int cScenePlay::ResolveCharaDeath(cChara& c) {
  const int r = CheckCharaDeath(c);
  CarryOutPassResult(r);
  return r;
}

int cScenePlay::CheckHpDeaths() {
  if (g_vPlayHero.empty()) return 0;
  cWalkGuard guard(*this);
  cHero& hero = g_vPlayHero[0];
  if (hero.m_nHP <= 0) {
    PlayBridge().PlaySystemSE(8);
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
      PlayBridge().PlaySystemSE(9);
    }
    if (r != 0) return 1;
  }
  return 0;
}

// ---- the collision pass ----

namespace {
// Test B: charas against charas, for each pair of groups i < j. A chara removed by the
// death flows of another leaves a null entry behind, which the walk passes over.
int TouchCharas(cScenePlay& s) {
  const bool onScreenOnly = cScenePlay::Stage().m_bNoDamageOffscreen != 0;
  auto skip = [onScreenOnly](const cCharaBase* c) {
    return c == nullptr || (onScreenOnly && !c->m_bOnScreen) || IsBlock(c) || !c->m_bPresent || c->m_bDead;
  };
  const int n = s.m_CharaGroups.Size();
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      auto& gi = s.m_CharaGroups[static_cast<size_t>(i)];
      auto& gj = s.m_CharaGroups[static_cast<size_t>(j)];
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
          if (kHit || mHit) PlayBridge().PlaySystemSE(7);
          // Each death runs death flows: the pair is read again from the groups after it.
          auto settle = [&s](cCharaBase& victim, bool hit, int dies, int by) {
            if (!hit) return 0;
            if (dies == 0) {
              victim.StartInvincible(by);
              return 0;
            }
            if (victim.m_nCtrl != 0) PlayBridge().PlaySystemSE(9);
            return s.CheckCharaDeath(victim);
          };
          const int mId = m->m_nId, kId = k->m_nId;
          int r = settle(*k, kHit, kDies, mId);
          if (r == 1 || r == 2) return r;
          if (*mi != nullptr) {
            r = settle(**mi, mHit, mDies, kId);
            if (r == 1 || r == 2) return r;
          }
        }
      }
    }
  }
  return 0;
}
}  // namespace

int cScenePlay::CheckCollisions() {
  cWalkGuard guard(*this);
  // Shots against charas (test A) and shots against shots (test C) come with the shots.
  return TouchCharas(*this);
}
