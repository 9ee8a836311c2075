/*
 * Turns the state of a play scene into one 64-bit hash and a readable text. DigestPlayState walks
 * the scene, the global figure and item lists and the save data in a fixed order and hands each
 * value to a DigestWriter, which feeds hash and text together. The order of the calls is part of
 * the result, so moving, adding or dropping a value changes the hash, and digests can be compared
 * only between builds that write the same sequence.
 */
#include "game/engine/digest.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "game/engine/sceneplay.h"
#include "game/engine/shot.h"
#include "game/state/globals.h"
#include "platform/core/crt_rand.h"

namespace {
class DigestWriter {
 public:
  // The hash takes the eight bytes of the widened value, not the name: renaming a label alters the
  // text alone.
  void Int(const char* name, int64_t v) {
    Mix(&v, sizeof v);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s=%" PRId64 " ", name, v);
    m_Out.text += buf;
  }
  // Hashes the exact bits, so the smallest drift counts, and 0.0 differs from -0.0. The 17 digits
  // in the text are enough to tell any two finite doubles apart.
  void Dbl(const char* name, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Mix(&bits, sizeof bits);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s=%.17g ", name, v);
    m_Out.text += buf;
  }
  // Goes into the text but not the hash, so line breaks can be changed freely.
  void Text(const char* text) { m_Out.text += text; }
  PlayDigest Done() { return {m_Out.text, m_Out.hash}; }

 private:
  struct {
    std::string text;
    // The FNV-1a offset basis; Mix applies the matching 64-bit prime.
    uint64_t hash = 14695981039346656037ull;
  } m_Out;

  // In FNV-1a the xor comes before the multiplication; swapping the two gives other hashes. Bytes
  // are taken in memory order, so the hash depends on the machine's byte order.
  void Mix(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      m_Out.hash ^= b[i];
      m_Out.hash *= 1099511628211ull;
    }
  }
};

void Figure(DigestWriter& w, const cCharaBase& c) {
  w.Int("id", c.m_nId);
  w.Dbl("x", c.m_dX);
  w.Dbl("y", c.m_dY);
  w.Dbl("vx", c.m_dVX);
  w.Dbl("vy", c.m_dVY);
  w.Dbl("ix", c.m_dInertiaX);
  w.Dbl("iy", c.m_dInertiaY);
  w.Dbl("px", c.m_dImpactX);
  w.Dbl("py", c.m_dImpactY);
  w.Int("hp", c.m_nHP);
  w.Int("sp", c.m_nSP);
  // Packs the four contact flags into one number, left in the lowest bit: with flags of 0 or 1,
  // left and up together give 1 + 4 = 5.
  w.Int("lrud", c.m_bHitLeft | c.m_bHitRight << 1 | c.m_bHitUp << 2 | c.m_bHitDown << 3);
  w.Int("air", c.m_bInAir);
  w.Int("airsteps", c.m_nAirSteps);
  w.Int("ride", c.m_bRiding);
  w.Int("dead", c.m_bDead);
  w.Int("vanish", c.m_nVanishCount);
  w.Int("present", c.m_bPresent);
  w.Text("\n");
}
}  // namespace

PlayDigest DigestPlayState(const cScenePlay& s) {
  DigestWriter w;
  w.Int("state", s.m_nState);
  w.Int("phase", s.m_nPhase);
  w.Int("frame", s.m_nFrame);
  w.Int("substeps", s.m_nSubStepTotal);
  w.Dbl("scrollx", s.m_ScrollX.m_dPos);
  w.Dbl("scrolly", s.m_ScrollY.m_dPos);
  w.Int("timeleft", s.m_nTimeLeft);
  w.Int("playtime", s.m_nPlayTime);
  w.Int("result", s.m_nStageResult);
  w.Int("lives", g_SaveData.m_nLives);
  // With the random state included, runs that drew a different number of random values can differ
  // here before any position does.
  w.Int("rand", crt::getstate());
  w.Text("\n");
  for (const cHero& h : g_vPlayHero) {
    Figure(w, h);
    w.Int("jumphold", h.m_nJumpHold);
    w.Int("jumpready", h.m_bJumpReady);
    w.Int("deathwait", h.m_nPictureTimer);
    w.Text("\n");
  }
  for (const cChara& c : g_lPlayChara) Figure(w, c);
  for (const cItem& i : g_lPlayItem) {
    w.Int("item", i.m_nId);
    w.Dbl("x", i.m_dX);
    w.Dbl("y", i.m_dY);
    w.Text("\n");
  }
  for (int v : s.m_StageVars) {
    // Variables at zero are left out of both hash and text, which keeps the listing short.
    if (v != 0) w.Int("var", v);
  }
  for (const cShot& shot : s.m_ShotList) {
    w.Int("shot", shot.m_nId);
    w.Dbl("x", shot.m_dX);
    w.Dbl("y", shot.m_dY);
    w.Dbl("vx", shot.m_dVX);
    w.Dbl("vy", shot.m_dVY);
    w.Int("range", shot.m_nRangeCount);
    w.Int("life", shot.m_nLifeCount);
    w.Text("\n");
  }
  // Presentation: the screen effect, the effect and picture instances, the screen colour.
  const cEffectRun& fx = s.m_ScrEffect;
  w.Int("screffect", fx.m_sIndex);
  w.Dbl("value", fx.m_dValue);
  w.Dbl("aux1", fx.m_dRun[0]);
  w.Dbl("aux2", fx.m_dRun[1]);
  w.Int("reverse", fx.m_bReverse);
  w.Text("\n");
  for (const cEffectInst& e : s.m_lEffect) {
    w.Int("effect", e.m_sEffect);
    w.Dbl("x", e.m_dX);
    w.Dbl("y", e.m_dY);
    w.Int("frame", e.m_Anime.m_nFrame);
    w.Int("tick", e.m_Anime.m_nTick);
    w.Text("\n");
  }
  for (const cPictureInst& p : s.m_lPicture) {
    w.Int("picture", p.m_nPicture);
    w.Int("id", p.m_nId);
    w.Int("timer", p.m_nTimer);
    w.Text("\n");
  }
  const cScreenColor& sc = s.m_ScreenColor;
  w.Int("tint", sc.m_bActive);
  w.Int("counter", sc.m_nCounter);
  w.Int("flashes", sc.m_nFlashes);
  w.Int("alpha", sc.m_nAlpha);
  w.Text("\n");
  // The message list, when it holds anything (kinds, timers and places).
  for (const cMessage& m : s.m_MessageList) {
    w.Int("msg", m.m_nKind);
    w.Int("timer", m.m_nTimer);
    w.Int("mx", m.m_nDrawX);
    w.Int("my", m.m_nDrawY);
    w.Text("\n");
  }
  // Damage state, listed only where there is some: invincibility, recent attackers, score.
  auto damage = [&w](const cCharaBase& c) {
    // A figure with neither invincibility nor recent attackers adds nothing, not even an empty
    // line.
    if (c.m_nInvincibleTime == 0 && c.m_lRecentHits.empty()) return;
    w.Int("inv", c.m_nId);
    w.Int("time", c.m_nInvincibleTime);
    for (const RECENTHIT& r : c.m_lRecentHits) {
      w.Int("by", r.nAttacker);
      w.Int("steps", r.nSteps);
    }
    w.Text("\n");
  };
  for (const cHero& h : g_vPlayHero) damage(h);
  for (const cChara& c : g_lPlayChara) damage(c);
  if (g_SaveData.m_nStagePoints != 0) w.Int("score", g_SaveData.m_nStagePoints);
  return w.Done();
}
