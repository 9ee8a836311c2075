// Damage, invincibility and death of a figure: HP and SP changes within their limits with
// the gauge display that follows them, damage by a touching figure, the invincibility
// after damage, and the death with its flows, score, dropped item and death effect.
#include <algorithm>

#include "game/engine/instances.h"
#include "game/engine/objects.h"
#include "game/engine/pickup.h"
#include "game/engine/sceneplay.h"
#include "game/state/dbtables.h"
#include "game/state/globals.h"

namespace {
constexpr int64_t MAX_DAMAGE = 999999;
constexpr int32_t MAX_SCORE = 999999;

// A change of a value within 0..maximum; a heal is first limited to what is missing.
int32_t AddWithin(int32_t& value, int64_t amount, int32_t maximum) {
  const int64_t top = std::max<int32_t>(0, maximum);
  if (amount > 0) amount = std::min<int64_t>(amount, top - value);
  value = static_cast<int32_t>(std::clamp<int64_t>(value + amount, 0, top));
  return static_cast<int32_t>(amount);
}

void ShowGauge(GAUGE& g, int32_t amount, int32_t value, int32_t maximum) {
  // A maximum of 0 or less (a status operation may set it so) has no gauge to show.
  if (amount == 0 || maximum <= 0) return;
  g.nTime = 120;
  g.nValue = static_cast<int>(static_cast<int64_t>(value) * 50 / maximum);
  g.dChange = static_cast<double>(amount) * 50 / maximum;
  g.dStep = g.dChange * (1.0 / 60);
}

int InvincibleSteps(const cCharaBase& c, bool same) {
  const cStage& st = cScenePlay::Stage();
  const int player = c.m_nCtrl == 0;
  const int t = same ? (player ? st.m_nHeroSameCharaInvincible : st.m_nEnemySameCharaInvincible)
                     : (player ? st.m_nHeroInvincible : st.m_nEnemyInvincible);
  return t * cScenePlay::SubSteps();
}

// Attack power against defence, then the HP change with its gauge; 1 when HP reached 0.
int TakeDamage(cCharaBase& c, int32_t power) {
  int64_t d = power;
  // A power of 0 or less passes unchanged: a negative power heals.
  if (d > 0) d = std::clamp<int64_t>(d - c.m_Entry.m_nDefence, 0, MAX_DAMAGE);
  return c.ChangeHP(static_cast<int32_t>(-d), 0, 1);
}

// The hit effect of an attack, centred where the two rectangles meet.
void AddHitEffect(int effect, const HITRECT& attacker, const HITRECT& victim, int scale) {
  if (effect == 0) return;
  g_pScenePlay->m_lEffect.emplace_back();
  g_pScenePlay->m_lEffect.back().SetAtHit(effect, attacker, victim, scale);
}

void TriggerDamageFlows(cCharaBase& c, int32_t power, int impact) {
  if (power != 0) c.TriggerFlows(1);
  if (impact != 0) c.TriggerFlows(2);
}
}  // namespace

int cCharaBase::ChangeHP(int32_t amount, int force, int show) {
  if (!force && amount <= 0 && m_Entry.m_cInvincible != 0) return 0;
  const int32_t a = AddWithin(m_nHP, amount, m_Entry.m_nHP);
  if (m_nHP <= 0) {
    m_nHP = 0;
    return 1;
  }
  if (show) ShowHPGauge(a);
  return 0;
}

int cCharaBase::ChangeSP(int32_t amount, int show) {
  const int32_t a = AddWithin(m_nSP, amount, m_Entry.m_nSP);
  if (m_Entry.m_nSP <= 0) return 1;
  if (show) ShowSPGauge(a);
  return 0;
}

void cCharaBase::ShowHPGauge(int32_t amount) { ShowGauge(m_HPGauge, amount, m_nHP, m_Entry.m_nHP); }
void cCharaBase::ShowSPGauge(int32_t amount) { ShowGauge(m_SPGauge, amount, m_nSP, m_Entry.m_nSP); }

int cCharaBase::DamageByChara(const cCharaBase& b) {
  const int r = TakeDamage(*this, b.m_Entry.m_nBodyPower);
  AddHitEffect(b.m_Entry.m_sBodyEffect, b.m_CharaHitBox, m_CharaHitBox, b.m_nScale);
  ImpactFromChara(b);
  TriggerDamageFlows(*this, b.m_Entry.m_nBodyPower, b.m_Entry.m_cBodyImpact);
  return r;
}

int cCharaBase::DamageByShot(const cShot& s) {
  const int r = TakeDamage(*this, s.m_Param.m_nPower);
  AddHitEffect(s.m_Param.m_nHitEffect, {s.m_rcHit[0], s.m_rcHit[1], s.m_rcHit[2], s.m_rcHit[3]}, m_ShotHitBox,
               s.m_Param.m_cGiant);
  ImpactFromShot(s);
  TriggerDamageFlows(*this, s.m_Param.m_nPower, s.m_Param.m_cImpact);
  return r;
}

// ---- invincibility ----

void cCharaBase::SetInvincibleTime() { m_nInvincibleTime = InvincibleSteps(*this, false); }

void cCharaBase::StartInvincible(int attacker) {
  SetInvincibleTime();
  m_lRecentHits.push_back({attacker, InvincibleSteps(*this, true)});
}

void cCharaBase::UpdateInvincible() {
  if (m_nInvincibleTime > 0) --m_nInvincibleTime;
  for (auto it = m_lRecentHits.begin(); it != m_lRecentHits.end();) {
    if (--it->nSteps <= 0) {
      it = m_lRecentHits.erase(it);
    } else {
      ++it;
    }
  }
}

bool cCharaBase::IsInvincibleTo(int attacker) const {
  if (IsInvincible()) return true;
  return std::any_of(m_lRecentHits.begin(), m_lRecentHits.end(),
                     [attacker](const RECENTHIT& h) { return h.nAttacker == attacker; });
}

// ---- death ----

int cCharaBase::Die() {
  if (m_bDead) return 0;  // a figure dies once
  cScenePlay& s = *g_pScenePlay;
  TriggerFlows(3);
  Update(1);
  // The points of the stage: the clear adds them to the world score, which the results,
  // the rankings and the best scores use (the total score is the sum of those bests).
  g_SaveData.m_nStagePoints =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{g_SaveData.m_nStagePoints} + m_Entry.m_nScore, 0, MAX_SCORE));
  int item = 0;
  if (!g_vPlayHero.empty()) item = GiveItemToHero(GetItem(), g_vPlayHero[0]);
  if (s.m_nStageResult == 1 || item == 1) return 1;
  Unlink();
  m_bDead = 1;
  m_nPictureTimer = 0;
  m_dVX = m_dVY = m_dInertiaX = m_dInertiaY = 0;
  if (!CharaEffectTable.empty()) m_CharaEffect.StartCharaEffect(m_Entry.m_sDeathEffect, m_Entry.m_cDeathEffectRun, 0);
  return 0;
}
