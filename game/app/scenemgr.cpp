/*
 * Runs the game thread: GameLoop empties the message queue, then calls Frame while the application
 * is active. Frame waits for its time slot, restores lost surfaces, polls input, makes the current
 * scene exist, runs it and presents the picture. A scene asks for a change by writing the scene
 * index, which SetScene acts on at the next frame, so no scene is destroyed inside its own Run.
 */
#include "game/app/scenemgr.h"

#include <cstdio>
#include <new>

#include "game/engine/gameservices.h"
#include "game/state/devicehost.h"
#include "game/state/globals.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "runtime/base/cstr.h"
#include "runtime/base/log.h"

cSceneMgr g_SceneMgr;
std::atomic<int> g_bActive{1};
std::atomic<int> g_bQuit{0};

cScene* cSceneMgr::Current() const {
  if (g_GameValues.nScene < 0 || g_GameValues.nScene >= SCENE_COUNT) return nullptr;
  return m_Scenes[g_GameValues.nScene].get();
}

void cSceneMgr::SetScene(const SceneFactory& create, int a) {
  // The order in which the scenes other than a are destroyed.
  static constexpr int kOrder[SCENE_COUNT] = {SCENE_TITLE,       SCENE_SAVEMENU, SCENE_WORLDMAP,
                                              SCENE_STAGESELECT, SCENE_PLAY,     SCENE_OPTION};
  // The old scenes go before the new one is made, so what their destructors release cannot hit
  // surfaces the new scene has loaded.
  for (int n : kOrder) {
    if (n != a) m_Scenes[n].reset();
  }
  if (a < 0 || a >= SCENE_COUNT) return;
  // The usual case on most frames: the scene already exists and keeps its state.
  if (m_Scenes[a]) return;
  try {
    if (create) m_Scenes[a] = create(a);
  } catch (const std::bad_alloc&) {
    WriteReportEC("メモリが不足しています！");
    GameServices().RequestClose();
  }
}

void cSceneMgr::DeleteAll() {
  for (auto& scene : m_Scenes) scene.reset();
}

void cSceneMgr::FormatFps(char* text, size_t size, int fps) const {
  std::snprintf(text, size, "FPS%2d(%2u)", fps, static_cast<unsigned>(m_dwFrameTimeAverage));
}

int cSceneMgr::Frame(const SceneFactory& create) {
  cDeviceHost& host = DeviceHost();
  host.WaitFrame();
  host.FrameTimeStart();
  // Returning 0 makes GameLoop request the close and end the thread.
  if (!host.RestoreLost()) return 0;
  if (!g_vInput.empty()) host.PollInput(g_vInput[0]);
  // A text thrown while scenes are destroyed or created closes the program; the frame
  // goes on.
  try {
    SetScene(create, g_GameValues.nScene);
  } catch (const char* text) {
    WriteECf("%s", text);
    GameServices().RequestClose();
  } catch (const cStr& text) {
    WriteECf("%s", text.c_str());
    GameServices().RequestClose();
  }
  if (cScene* scene = Current()) {
    try {
      scene->Run();
    } catch (const char* text) {
      WriteECf("%s", text);
      GameServices().RequestClose();
    }
  }
  const int fps = host.CountFps();
  // Taken before the frame-rate text and the present, so neither counts in the average.
  const DWORD work = host.FrameTimeGet();
  m_nLastFps = fps;
  if (m_nShowFps != 0) {
    m_FrameTimes[m_nFrameTimeIndex] = work;
    if (++m_nFrameTimeIndex >= 16) {
      m_nFrameTimeIndex = 0;
      DWORD sum = 0;
      for (DWORD t : m_FrameTimes) sum += t;
      // A shift by 4 divides by the 16 samples: sixteen times of 5 sum to 80 and give 5. The shown
      // average thus changes once every 16 frames.
      m_dwFrameTimeAverage = sum >> 4;
    }
    char text[64];
    FormatFps(text, sizeof text, fps);
    if (m_nShowFps == 2) {
      host.DrawFpsText(0, 549, 469, text);
    } else {
      host.DrawFpsText(1, 495, 463, text);
    }
  }
  PresentFrame();
  return 1;
}

int StepPaletteCycle(int& level, int& direction, int step, int minimum, int maximum) {
  if (direction == 0) {
    level += step;
    // With step 10 and limits 0 and 255 the level climbs to 250; the next call would reach 260, so
    // it stays at 250 and turns. On the way down it stops at 10, and that turning call returns 1.
    if (level >= maximum) {
      level -= step;
      direction = 1;
    }
    return 0;
  }
  level -= step;
  if (level <= minimum) {
    level += step;
    direction = 0;
    return 1;
  }
  return 0;
}

void cTintCycle::Step(int speed, sTintEntry* table) {
  auto argb = [](int r, int g, int b) {
    return 0xFF000000u | (static_cast<uint32_t>(r & 255) << 16) | (static_cast<uint32_t>(g & 255) << 8) |
           static_cast<uint32_t>(b & 255);
  };
  // The table is filled from the levels as they were before this step.
  int before[9];
  for (int i = 0; i < 9; ++i) {
    before[i] = m_nLevel[i];
    const int turned = StepPaletteCycle(m_nLevel[i], m_nDir[i], speed, 0, 255);
    // The ninth tint changes colour when its level turns at the bottom, where the jump shows
    // least; the order is red, green, blue, yellow.
    if (i == 8 && turned) m_nChannel = (m_nChannel + 1) % 4;
  }
  const int* l = before;
  table[1] = {argb(l[0], l[0], l[0]), 7};
  table[2] = {argb(l[1], l[1], l[1]), 10};
  table[3] = {argb(l[2], 0, 0), 7};
  table[4] = {argb(0, l[3], 0), 7};
  table[5] = {argb(0, 0, l[4]), 7};
  table[6] = {argb(l[5], l[5], 0), 7};
  table[7] = {argb(l[6], 0, l[6] / 4), 7};
  table[8] = {argb(l[7] / 4, 0, l[7]), 7};
  const int c = l[8];
  switch (m_nChannel) {
    case 0:
      table[9] = {argb(c, 0, 0), 7};
      break;
    case 1:
      table[9] = {argb(0, c, 0), 7};
      break;
    case 2:
      table[9] = {argb(0, 0, c), 7};
      break;
    default:
      table[9] = {argb(c, c, 0), 7};
      break;
  }
}

unsigned GameLoop(void* arg) {
  const SceneFactory& create = *static_cast<const SceneFactory*>(arg);
  for (;;) {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        WriteEC("GameLoop WM_QUIT!");
        return 1;
      }
      // Going round again handles all waiting messages before the next frame.
      continue;  // any other thread message (the start-up WM_APP) is dropped
    }
    if (!g_bActive.load()) {
      // Gives up the processor while inactive, yet still looks for WM_QUIT.
      Sleep(1);
      continue;
    }
    if (!g_SceneMgr.Frame(create)) {
      GameServices().RequestClose();
      return 1;
    }
  }
}
