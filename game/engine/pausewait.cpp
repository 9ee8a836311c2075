// The modal loops: a wait of the game (frames or the decide key) and the ranking view,
// each on a thread of its own while the game thread waits for it. The loop draws the
// frozen scene; its thread has its own random sequence, so the game's stays unchanged.
#include "game/engine/pausewait.h"

#include "data/global/globals.h"
#include "game/engine/sceneplay.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/ranking.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "runtime/base/log.h"

namespace {
constexpr WORD BUTTON_DECIDE = 0x01;
constexpr WORD BUTTON_PAGE = 0x08;
constexpr DWORD kQuitGraceMs = 2000;

// One pass of a loop's message queue: 1 when WM_QUIT came, 0 when some other message
// was taken (dropped), -1 when the queue was empty.
int TakeMessage() {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return -1;
  return msg.message == WM_QUIT ? 1 : 0;
}

void FramePrologue() {
  cDeviceHost& device = DeviceHost();
  device.WaitFrame();
  if (!device.RestoreLost()) GameServices().RequestClose();
}

void DrawFrozen(cScenePlay& scene) {
  scene.Draw(0, 1, 0, 1);
  PresentFrame();
}

// Is the ranking table t of the play kind switched on?
bool TableOn(int t) {
  const int kind = g_nPlayKind;
  if (kind < 0 || kind >= g_SystemData.m_vRanking.Size()) return false;
  const cSysRanking& r = g_SystemData.m_vRanking[static_cast<size_t>(kind)];
  return t >= 0 && t < r.m_vItem.Size() && r.m_vItem[static_cast<size_t>(t)] != 0;
}

// The first table switched on from `from`, wrapping; `from` itself when none is.
int NextTableOn(int from) {
  for (int i = 0; i < RANKITEM_COUNT; ++i) {
    const int t = ((from % RANKITEM_COUNT) + RANKITEM_COUNT + i) % RANKITEM_COUNT;
    if (TableOn(t)) return t;
  }
  return from;
}

int CountTablesOn() {
  int n = 0;
  for (int t = 0; t < RANKITEM_COUNT; ++t) n += TableOn(t) ? 1 : 0;
  return n;
}

// Waits until the loop's thread has ended, or until a quit comes for the waiting thread:
// the main window's close ends the game thread that way, and waits for it, whatever the
// loop is doing. The loop is then ended too (its own quit), the scene marked as quitting
// so that no other wait starts, and the quit posted again for the caller's own loop.
void WaitForLoop(cThread& thread, cScenePlay& scene) {
  while (thread.m_hThread && WaitForSingleObject(thread.m_hThread, 1) == WAIT_TIMEOUT) {
    MSG msg;
    // Only a quit is taken (sent messages are served meanwhile); the rest stays queued.
    if (!PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) continue;
    WriteEC("a modal loop ends with the program");
    scene.m_bQuit = 1;
    thread.Exit();
    PostQuitMessage(static_cast<int>(msg.wParam));
    return;
  }
  thread.Wait();
}

// Starts proc on the thread object and waits for it. WM_APP is posted once the loop has
// a queue, so that a later WM_QUIT cannot be lost; a loop that refused to start never
// makes a message call, and the wait for its queue ends when it has ended. While the
// program closes no loop starts: nothing would end it.
void RunOnThread(cThread& thread, unsigned (*proc)(void*), cScenePlay& scene, bool announce) {
  if (SceneQuitting(scene)) return;
  scene.m_bInModalWait = 1;
  if (thread.Begin(proc, &scene)) {
    if (announce && thread.WaitForQueue()) PostThreadMessageA(thread.m_dwThreadId, WM_APP, 0, 0);
    WaitForLoop(thread, scene);
  } else {
    WriteReport("the pause thread could not start\n");
  }
  scene.m_bInModalWait = 0;
}
}  // namespace

bool SceneQuitting(cScenePlay& scene) {
  MSG msg;
  if (!scene.m_bQuit.load() && PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) scene.m_bQuit = 1;
  return scene.m_bQuit.load() != 0;
}

unsigned PauseLoop(void* arg) {
  cScenePlay& scene = *static_cast<cScenePlay*>(arg);
  if (scene.m_bQuit.load()) return 0;
  cGameServices& program = GameServices();
  V<cInputState> records = g_vInput;
  if (records.empty()) records.resize(1);
  {
    cInputState& in = records[0];
    in.ClearHistory();
    in.TrimKeyLists();
    in.ClearButtons();  // hold
    in.m_bButtonLock = 1;
  }
  PAUSEWAIT& w = scene.m_PauseWait;
  DWORD quitSince = 0;
  bool quitSeen = false;
  for (;;) {
    const int m = TakeMessage();
    if (m == 1) break;
    if (m == 0) continue;
    if (!DeviceHost().IsAppActive()) {
      Sleep(1);
      continue;
    }
    if (scene.m_bQuit.load()) {
      // The main window asked to close: the loop ends on its WM_QUIT, or on its own after
      // a grace time in case that post was lost. Nothing is drawn meanwhile.
      if (!quitSeen) {
        quitSeen = true;
        quitSince = timeGetTime();
      } else if (timeGetTime() - quitSince >= kQuitGraceMs) {
        PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0);
      }
      Sleep(1);
      continue;
    }
    FramePrologue();
    DeviceHost().PollInput(records[0]);
    cInputState& in = records[0];
    in.PushHistory();
    in.UpdateTrigger(0);
    if (program.CheckReplaySaveKey()) continue;
    if (w.nKeyLock > 0) {
      --w.nKeyLock;
    } else if (w.bKeyWait) {
      const bool heldBefore = (in.GetHistory(1, 1) & BUTTON_DECIDE) != 0;
      if (!heldBefore && (in.m_wButton & BUTTON_DECIDE) != 0) {
        program.PlaySound(w.nKind == PAUSEWAIT_MESSAGE ? 12 : 1);
        scene.m_bKeyLock = 1;
        break;
      }
    } else if (--w.nFrames < 0) {
      break;
    }
    DrawFrozen(scene);
  }
  w.bDone = 1;
  return 1;
}

unsigned RankingViewLoop(void* arg) {
  cScenePlay& scene = *static_cast<cScenePlay*>(arg);
  cGameServices& program = GameServices();
  int32_t& table = g_SaveData.m_nRankingTable;
  table = NextTableOn(table);
  if (g_vInput.empty()) g_vInput.resize(1);
  for (;;) {
    const int m = TakeMessage();
    if (m == 1) return 1;
    if (m == 0) continue;
    if (scene.m_bQuit.load()) return 1;  // the program is closing: the view ends with it
    if (!DeviceHost().IsAppActive()) {
      Sleep(1);
      continue;
    }
    FramePrologue();
    DeviceHost().PollInput(g_vInput[0]);
    cInputState& in = g_vInput[0];
    in.UpdateTrigger(0);
    in.UpdateRepeat();
    if (in.m_wButton & BUTTON_DECIDE) break;
    if ((in.m_wButton & BUTTON_PAGE) && CountTablesOn() > 1) {
      program.PlaySound(6);
      table = NextTableOn(table + 1);
    }
    scene.Draw(0, 1, 0, 1);
    program.DrawStageEndRanking(scene.FrameSurface(), 184, 64, table, scene.m_RankPos);
    PresentFrame();
  }
  program.PlaySound(1);
  return 1;
}

void RunPauseWait(cScenePlay& scene) { RunOnThread(thPause, PauseLoop, scene, true); }
void RunRankingView(cScenePlay& scene) { RunOnThread(thRankingView, RankingViewLoop, scene, true); }

void cScenePlay::RunModalWait() { RunPauseWait(*this); }
