// The scene manager's frame on the game thread: pacing, the input poll, lost surfaces,
// the present and the frame-rate text.
#include "game/app/gamefonts.h"
#include "game/app/mainwnd.h"
#include "game/app/programdevice.h"
#include "game/app/restore.h"
#include "game/app/scene.h"
#include "game/app/startup.h"
#include "game/engine/sceneplay.h"
#include "game/state/globals.h"
#include "game/state/input.h"
#include "platform/core/time.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"
#include "runtime/system/timers.h"

void cProgramDeviceHost::PollInput(cInputState& record) { PollGameInput(record); }

void cProgramDeviceHost::WaitFrame() {
  // DirectDraw polls here: DDFrameWait is asked again after each 1 ms sleep until it reports the
  // frame due. The g_bQuit test ends the wait early, so a closing program is not held up by the
  // pacing.
  if (DDIsD3D()) return;  // Direct3D paces inside the present
  while (!DDFrameWait(g_GameValues.nFrameRate) && !g_bQuit.load()) Sleep(1);
}

int cProgramDeviceHost::RestoreLost() { return RestoreLostSurfaces(g_SystemIni.nBpp); }

// On the DirectDraw path the result is 1 even when a surface is missing and nothing was shown; 0
// can come only from the Direct3D present.
int cProgramDeviceHost::Present() {
  if (DDIsD3D()) return DDPresent(g_GameValues.nFrameRate, 0, nullptr) ? 1 : 0;
  IDirectDrawSurface7* primary = PrimarySD.lpDD ? PrimarySD.lpDD->lpDDS : nullptr;
  IDirectDrawSurface7* back = BackBufferSD.lpDD ? BackBufferSD.lpDD->lpDDS : nullptr;
  if (!primary || !back) return 1;
  // Above 60 frames a second in play, waiting for the monitor would hold the game back, so fast
  // play skips the vertical blank wait and, in full screen, copies instead of flipping.
  const bool fastPlay = g_pScenePlay && g_GameValues.nFrameRate > 60;
  // The wait comes before the lock is taken, so m_PresentLock is not held while the thread sits
  // idle for the blank.
  if (g_SystemIni.nWindowMode != 0 && !fastPlay && lpDDraw) lpDDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  std::lock_guard<std::mutex> lock(g_MainWindow.m_PresentLock);
  if (g_SystemIni.nWindowMode != 0) {
    // The whole back buffer is stretched into m_rcScreenClient, which must be in screen
    // coordinates because a window's primary surface is the desktop.
    primary->Blt(&g_MainWindow.m_rcScreenClient, back, nullptr, DDBLT_WAIT, nullptr);
    g_MainWindow.m_rcPresented = g_MainWindow.m_rcScreenClient;
    return 1;
  }
  if (g_SceneMgr.m_bCopyPresent || fastPlay) {
    DDBlt(&PrimarySD, 0, 0, 640, 480, &BackBufferSD, 0, 0, 0);
  } else {
    primary->Flip(nullptr, DDFLIP_WAIT);
  }
  g_MainWindow.m_rcPresented = RECT{0, 0, 640, 480};
  return 1;
}

// SendMessageA returns only after the window procedure has handled the message, so the caller
// waits for that.
void cProgramDeviceHost::RequestRestoreDevice() { SendMessageA(GetMainWindow(), WM_GAME_RESTOREDEVICE, 0, 0); }
void cProgramDeviceHost::RestoreDevice() { DDRestoreSurface(); }

bool cProgramDeviceHost::IsAppActive() { return g_bActive.load() != 0; }

int cProgramDeviceHost::CountFps() { return static_cast<int>(::CountFps(TRUE)); }
DWORD cProgramDeviceHost::FrameTimeStart() { return ::FrameTimeStart(); }
DWORD cProgramDeviceHost::FrameTimeGet() { return ::FrameTimeGet(TRUE); }
void cProgramDeviceHost::DrawFpsText(int font, int x, int y, const char* text) {
  if (!g_GameFont) return;
  if (font == 0) {
    g_GameFont[0].Printf(&BackBufferSD, x, y, "%s", text);
  } else {
    g_GameFont[1].PrintfRect(&BackBufferSD, x, y, 0, 0, "%s", text);
  }
}
