// A stage written in code, a driver that plays it headless frame by frame with scripted
// input, and the state digest that two runs compare.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/stage/stage.h"
#include "data/system/systemdata.h"
#include "game/engine/digest.h"
#include "game/engine/sceneplay.h"
#include "platform/ui/winuser.h"

// Builds the running stage: size, blocks, the player, charas and items by cell.
class StageBuilder {
 public:
  StageBuilder(int w, int h, int level = 10);

  cEdBlock& Block(int x, int y, int type = 1);
  // A solid floor on row y from column x0 to x1 inclusive.
  void Floor(int y, int x0, int x1, int type = 1);
  cEdChara& Player(int x, int y);
  cEdChara& Chara(int x, int y);
  cEdItem& Item(int x, int y);
  cStage& Stage() { return m_Stage; }
  // Puts the stage into the running stage and the copy kept as loaded.
  void Install();

 private:
  cStage m_Stage;
};

// Input of one frame: direction word and button word.
struct FrameInput {
  uint16_t wDir = 0;
  uint16_t wButton = 0;
};
using InputScript = std::function<FrameInput(int frame)>;

// A recording stand-in for the program around the engine: its services and its device.
class RecordingBridge : public cGameServices, public cDeviceHost {
 public:
  std::vector<std::pair<int, int>> vSounds;  // (frame, system sound): slots 0-16
  int nCloseRequests = 0;
  bool bPauseDown = false;
  int nFrame = 0;
  void PlaySound(int slot) override {
    if (slot <= SOUND_SLOT_DATABASE) vSounds.emplace_back(nFrame, slot);
  }
  void RequestClose() override { ++nCloseRequests; }
  bool IsKeyDown(int vk) override { return vk == VK_SPACE && bPauseDown; }
  uint32_t TimeMs() override { return 12345; }
  // The input of the modal waits: the decide key goes down on every second pass, so a
  // wait for the key ends after its key lock.
  int nLoopPolls = 0;
  void PollInput(cInputState& record) override;
};

// Installs a recording stand-in as the program services and the device host (null: the
// defaults of both).
void SetPlayServices(RecordingBridge* bridge);

// The scene with its fixture state: a stage file test-played (intro pictures skipped).
class PlayDriver {
 public:
  // seed: the attempt's random seed (no replay, no recording).
  explicit PlayDriver(int seed = 1);
  ~PlayDriver();

  cScenePlay& Scene() { return *m_pScene; }
  cHero& Hero() { return g_vPlayHero[0]; }
  RecordingBridge& Bridge() { return m_Bridge; }
  // Walking speed (dots per sub-step) the driver gives the player while a direction is
  // held: it stands in for the walking flow, which comes with the flow runtime.
  double dWalkSpeed = 0.0;

  // Runs frames until the scene is in state 2 (set-up, fade-in and intro done).
  void Start();
  // One call of the scene's Run with this frame's input.
  void Step(const FrameInput& in = {});
  // n frames; the digest of each frame is appended when digests is given.
  void Run(int n, const InputScript& script = nullptr, std::vector<uint64_t>* digests = nullptr);

 private:
  std::unique_ptr<cScenePlay> m_pScene;
  RecordingBridge m_Bridge;
  int m_nFrame = 0;
};

// Keeps the project's system settings and common palette as a test found them.
class ProjectGuard {
 public:
  ProjectGuard();
  ~ProjectGuard();

 private:
  std::unique_ptr<cSystemData> m_pSystem;
};
