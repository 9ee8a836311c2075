/*
 * Fills in a stage cell by cell, copies it to the engine's globals and runs the play scene one
 * frame at a time. The stage is installed before the driver starts; Start() and Run() both go
 * through Step(), which writes g_vInput[0] and then runs the scene. Drivers share these globals,
 * so two at once would overwrite each other's input and services.
 */
#include "testbed/play/play_fixture.h"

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

cEdBlock& StageBuilder::Block(int x, int y, int type) {
  cEdBlock& b = m_Stage.m_vBlock.At(m_Stage.CellIndex(x, y));
  b.m_sGraphic = 1;
  b.m_cBlockType = static_cast<int8_t>(type);
  b.m_cIneffSide = -1;
  return b;
}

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

void RecordingBridge::PollInput(cInputState& record) {
  // Counted before the test, so successive polls give 0, 1, 0, 1: the button is up on the first.
  // The count runs on from one wait to the next.
  ++nLoopPolls;
  record.m_wButton = (nLoopPolls % 2 == 0) ? 1 : 0;
}

void SetPlayServices(RecordingBridge* bridge) {
  SetGameServices(bridge);
  SetDeviceHost(bridge);
}

PlayDriver::PlayDriver(int seed) {
  SetPlayServices(&m_Bridge);
  g_GameValues = sGameValues();
  g_SaveData = cSaveData();
  g_GameValues.nGameMode = GAMEMODE_STAGEFILE;
  g_GameValues.bStartedByEditor = 1;
  g_bTestMode = 1;
  g_nPlayKind = PLAYKIND_FREE;  // a stage file is played in free mode
  g_SystemData.m_bReplayKeys = 0;
  if (g_vInput.empty()) g_vInput.resize(1);
  g_vInput[0] = cInputState();
  m_pScene = std::make_unique<cScenePlay>();
  m_pScene->m_nSeed = seed;
}

PlayDriver::~PlayDriver() {
  // The scene goes while m_Bridge is still installed; the services are then detached before
  // m_Bridge itself is destroyed, after this body.
  m_pScene.reset();
  SetPlayServices(nullptr);
  g_bTestMode = 0;
  g_nPlayKind = PLAYKIND_STORY;
}

void PlayDriver::Start() {
  // The cap of 400 frames ends the loop even if state 2 is never reached, so a caller that relies
  // on that state has to check it.
  for (int i = 0; i < 400 && m_pScene->m_nState != 2; ++i) Step();
}

void PlayDriver::Step(const FrameInput& in) {
  m_Bridge.nFrame = m_nFrame++;
  cInputState& input = g_vInput[0];
  input.m_wDir = in.wDir;
  input.m_wButton = in.wButton;
  if (m_pScene->m_nState == 2 && !g_vPlayHero.empty() && dWalkSpeed != 0) {
    cHero& h = g_vPlayHero[0];
    if (in.wDir & DIR_LEFT) h.m_dInertiaX = -dWalkSpeed;
    // Tested second, so right wins when both directions are held. With neither held the inertia is
    // left as the engine has it.
    if (in.wDir & DIR_RIGHT) h.m_dInertiaX = dWalkSpeed;
  }
  m_pScene->Run();
}

void PlayDriver::Run(int n, const InputScript& script, std::vector<uint64_t>* digests) {
  for (int i = 0; i < n; ++i) {
    // The script's frame number starts at 0 in each call, while m_nFrame goes on from the frames
    // Start() used.
    Step(script ? script(i) : FrameInput{});
    if (digests != nullptr) digests->push_back(DigestPlayState(*m_pScene).nHash);
  }
}

ProjectGuard::ProjectGuard() : m_pSystem(std::make_unique<cSystemData>(g_SystemData)) {}
ProjectGuard::~ProjectGuard() { g_SystemData = *m_pSystem; }
