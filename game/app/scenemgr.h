// The game thread and its scene manager: the six scenes, the frame step (pacing, input,
// scene change, the scene's run, the frame-rate text, present) and the palette cycling
// of the menu screens.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "game/state/gamemode.h"
#include "platform/core/wintypes.h"

// Scene indices.
enum : int32_t {
  SCENE_TITLE = 0,
  SCENE_WORLDMAP = 1,
  SCENE_SAVEMENU = 2,
  SCENE_STAGESELECT = 3,
  SCENE_PLAY = 4,
  SCENE_OPTION = 5,
  SCENE_COUNT = 6,
};

// A scene: created by the scene manager when it becomes current, destroyed when another
// one is current. Run is one frame of it.
class cScene {
 public:
  virtual ~cScene() = default;
  virtual void Run() = 0;
};

// Creates scene n (0-5); null when it cannot be made (the frame then runs nothing). The
// program gives CreateGameScene; tests give their own.
using SceneFactory = std::function<std::unique_ptr<cScene>(int n)>;

class cSceneMgr {
 public:
  std::unique_ptr<cScene> m_Scenes[SCENE_COUNT];
  int32_t m_nStageSelCursor = 0;
  int32_t m_nStageSelScroll = 0;
  int32_t m_bRanking = 0;
  int32_t m_nFadeSpeed = 10;
  int32_t m_nCurrentBgm = 0;
  // Frame-time average over 16 frames.
  DWORD m_FrameTimes[16]{};
  int32_t m_nFrameTimeIndex = 0;
  DWORD m_dwFrameTimeAverage = 0;
  int32_t m_nShowFps = 1;      // System.ini's ShowFps
  int32_t m_bCopyPresent = 0;  // DirectDraw full screen: copy the back buffer instead of flipping
  int32_t m_nLastFps = 0;

  // One frame on the device host (pacing, input, present) with the program's services;
  // 0 asks the program to close.
  int Frame(const SceneFactory& create);
  // Makes scene a exist and destroys every other; an index above 5 destroys them all.
  void SetScene(const SceneFactory& create, int a);
  void DeleteAll();
  cScene* Current() const;
  // The frame-rate text of the last frame ("FPS%2d(%2d)").
  void FormatFps(char* text, size_t size, int fps) const;
};

extern cSceneMgr g_SceneMgr;

// The application is active (written by the main thread on WM_ACTIVATEAPP).
extern std::atomic<int> g_bActive;
// Set once the program is closing: every wait loop of the game checks it.
extern std::atomic<int> g_bQuit;

// One step of a rising and falling level: direction 0 rises by step, 1 falls; the level
// turns before reaching minimum or maximum. 1 when it turned at the bottom.
int StepPaletteCycle(int& level, int& direction, int step, int minimum, int maximum);

// The Direct3D tint cycling of the menu screens: nine levels with directions and the
// channel selector of the ninth; Step writes entries 1-9 of the tint table.
struct sTintEntry {
  uint32_t dwColor = 0;
  int32_t nBlend = 0;
};
class cTintCycle {
 public:
  int m_nLevel[9]{};
  int m_nDir[9]{};
  int m_nChannel = 0;
  void Step(int speed, sTintEntry* table /* entries 1..9 are written */);
};

// The game thread's procedure over a SceneFactory: runs frames while the application is
// active, until WM_QUIT; a frame that returns 0 asks the program to close.
unsigned GameLoop(void* create);
