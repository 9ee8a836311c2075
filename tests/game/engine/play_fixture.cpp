/*
 * Builds small stages in memory and plays them frame by frame under scripted input, reducing the
 * state to a text and a hash that two runs can compare. A test fills cells through StageBuilder
 * and calls Install, which copies the stage into the globals. PlayDriver then resets the play
 * globals and makes the scene, which Start and Step carry forward. Input, stage and heroes pass
 * through globals, so drivers cannot be used side by side.
 */
#include "play_fixture.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "data/global/globals.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "platform/core/crt_rand.h"

// ---- StageBuilder ----

StageBuilder::StageBuilder(int w, int h, int level) {
  m_Stage.SetSize(w, h, 0, 0);
  m_Stage.m_nCollisionLevel = level;
  m_Stage.SetCollisionLevel(level);
  // The whole stage is the scroll region.
  m_Stage.m_bScrollMinX = m_Stage.m_bScrollMaxX = m_Stage.m_bScrollMinY = m_Stage.m_bScrollMaxY = 0;
}

// Sets only the three fields below and hands back the cell itself for further changes. Make those
// before Install, which takes copies. The type has to fit an int8_t, so at most 127.
cEdBlock& StageBuilder::Block(int x, int y, int type) {
  cEdBlock& b = m_Stage.m_vBlock.At(m_Stage.CellIndex(x, y));
  b.m_sGraphic = 1;
  b.m_cBlockType = static_cast<int8_t>(type);
  b.m_cIneffSide = -1;
  return b;
}

// Both ends are included: x0 = 2 and x1 = 5 set four cells, and x0 > x1 sets none.
void StageBuilder::Floor(int y, int x0, int x1, int type) {
  for (int x = x0; x <= x1; ++x) Block(x, y, type);
}

cEdChara& StageBuilder::Player(int x, int y) {
  cEdChara& c = m_Stage.m_vChara.At(m_Stage.CellIndex(x, y));
  c.m_sGraphic = 1;
  c.m_cControl = 0;
  c.m_cSide = 0;
  c.m_cFlight = 0;
  c.m_cGiant = 1;
  c.m_nHeldItem = -1;
  return c;
}

cEdChara& StageBuilder::Chara(int x, int y) {
  cEdChara& c = m_Stage.m_vChara.At(m_Stage.CellIndex(x, y));
  c.m_sGraphic = 2;
  c.m_cControl = 1;
  c.m_cSide = 1;
  c.m_cFlight = 0;
  c.m_cGiant = 1;
  c.m_nHeldItem = -1;
  c.m_cActArea = 3;  // acts anywhere
  return c;
}

cEdItem& StageBuilder::Item(int x, int y) {
  cEdItem& i = m_Stage.m_vItem.At(m_Stage.CellIndex(x, y));
  i.m_sGraphic = 1;
  i.m_cGiant = 1;
  return i;
}

void StageBuilder::Install() {
  g_LoadedStage = m_Stage;
  g_PlayStage = m_Stage;
}

// ---- PlayDriver ----

void RecordingBridge::PollInput(V<cInputState>& records) {
  // Odd polls release the button and even ones press it, so a loop waiting for either change sees
  // it within two polls.
  ++nLoopPolls;
  records[0].m_wButton = (nLoopPolls % 2 == 0) ? 1 : 0;
}

// Resets the play globals so that values left by an earlier test do not leak in. The destructor
// does not undo the change to g_SystemData; a ProjectGuard does.
PlayDriver::PlayDriver(int seed) {
  SetPlayBridge(&m_Bridge);
  g_PlayValues = sPlayValues();
  g_SaveData = cSaveData();
  g_PlayValues.nGameMode = 3;
  g_PlayValues.bStartedByEditor = 1;
  g_bTestMode = 1;
  g_nPlayKind = PLAYKIND_FREE;  // a stage file is played in free mode
  g_SystemData.m_bReplayKeys = 0;
  if (g_vInput.empty()) g_vInput.resize(1);
  g_vInput[0] = cInputState();
  m_pScene = std::make_unique<cScenePlay>();
  m_pScene->m_nSeed = seed;
}

PlayDriver::~PlayDriver() {
  m_pScene.reset();
  SetPlayBridge(nullptr);
  g_bTestMode = 0;
  g_nPlayKind = PLAYKIND_STORY;
}

void PlayDriver::Start() {
  // Gives up after 400 steps without reporting it, so a caller that needs state 2 has to check
  // m_nState.
  for (int i = 0; i < 400 && m_pScene->m_nState != 2; ++i) Step();
}

void PlayDriver::Step(const FrameInput& in) {
  m_Bridge.nFrame = m_nFrame++;
  cInputState& input = g_vInput[0];
  input.m_wDir = in.wDir;
  input.m_wButton = in.wButton;
  // A non-zero dWalkSpeed overrides the first hero's inertia before the frame runs, in state 2
  // only. With both directions held, right wins because it is written last.
  if (m_pScene->m_nState == 2 && !g_vPlayHero.empty() && dWalkSpeed != 0) {
    cHero& h = g_vPlayHero[0];
    if (in.wDir & DIR_LEFT) h.m_dInertiaX = -dWalkSpeed;
    if (in.wDir & DIR_RIGHT) h.m_dInertiaX = dWalkSpeed;
  }
  m_pScene->Run();
}

void PlayDriver::Run(int n, const InputScript& script, std::vector<uint64_t>* digests) {
  for (int i = 0; i < n; ++i) {
    // The script gets i, which restarts at 0 in each Run, not the driver's frame number.
    Step(script ? script(i) : FrameInput{});
    if (digests != nullptr) digests->push_back(DigestPlayState(*m_pScene).nHash);
  }
}

// Declare the guard before the driver: destruction runs in reverse, so the settings come back
// after the scene is gone.
ProjectGuard::ProjectGuard() : m_pSystem(std::make_unique<cSystemData>(g_SystemData)) {}
ProjectGuard::~ProjectGuard() { g_SystemData = *m_pSystem; }

// ---- digest ----

namespace {
// Collects the values as readable text and as a 64-bit FNV-1a hash. Names and Text() reach the
// text only: renaming a label keeps the hash, while reordering values changes it.
class DigestWriter {
 public:
  void Int(const char* name, int64_t v) {
    Mix(&v, sizeof v);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s=%" PRId64 " ", name, v);
    m_Out.text += buf;
  }
  void Dbl(const char* name, double v) {
    // The bit pattern is hashed, so even 0.0 and -0.0 count as different.
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Mix(&bits, sizeof bits);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s=%.17g ", name, v);
    m_Out.text += buf;
  }
  void Text(const char* text) { m_Out.text += text; }
  PlayDigest Done() { return {m_Out.text, m_Out.hash}; }

 private:
  struct {
    std::string text;
    uint64_t hash = 14695981039346656037ull;
  } m_Out;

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
  // Packs four flags of 0 or 1 as bits 1, 2, 4 and 8: left and down together give 9.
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
  // An extra or missing random draw shows here even before it moves a figure.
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
  // The message list, when it holds anything (kinds, timers and places).
  for (const cMessage& m : s.m_MessageList) {
    w.Int("msg", m.m_nKind);
    w.Int("timer", m.m_nTimer);
    w.Int("mx", m.m_nDrawX);
    w.Int("my", m.m_nDrawY);
    w.Text("\n");
  }
  return w.Done();
}
