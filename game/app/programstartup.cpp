// The program's start-up parts: the draw-mode question, the drawing layer with the
// window, palette and fonts, the sound device, and their shut-down.
#include <cstring>

#include "game/app/bootdlg.h"
#include "game/app/gamefonts.h"
#include "game/app/gamesound.h"
#include "game/app/mainwnd.h"
#include "game/app/palette8.h"
#include "game/app/programdevice.h"
#include "game/app/programservices.h"
#include "game/app/scene.h"
#include "game/app/startup.h"
#include "game/state/globals.h"
#include "game/state/playerfiles.h"
#include "game/state/stageload.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddreport.h"
#include "runtime/draw/ddsurface.h"
#include "runtime/draw/ddwin.h"

bool cProgramServices::AskDrawMode(int& direct3d) {
  cBootData& boot = g_BootData;
  LoadBootData(boot, g_szBootDataFile);
  if (!boot.m_bNoAsk) {
    cBootDlg dlg(&g_MainWindow);
    if (!dlg.DoModal(0)) return false;
  }
  direct3d = boot.m_nDrawMode == 1 ? 1 : 0;
  return true;
}

bool cProgramDeviceHost::InitDrawing(const sScreenMode& mode) {
  HWND hwnd = g_MainWindow.m_hWnd;
  if (mode.bSizingFrame) {
    // The sizing frame goes around the picture, as the window mode's frame does: the
    // window grows by it and its client area stays the picture's 640 x 480 (taken out of
    // the window's size, the frame would shrink the picture to 638 x 478 and blur it).
    g_MainWindow.AddStyle(WS_THICKFRAME);
    g_MainWindow.SetClientSize(640, 480);
  }
  SetWindowTextA(hwnd, g_SystemData.m_strTitle.c_str());
  SetGameWindowIcon(hwnd);
  auto init = [&](int d3d) {
    return DDInit(d3d, hwnd, 640, 480, mode.nBpp, mode.bVSync, mode.bWindowed, 1, 60, mode.bVSync, g_DefaultSD,
                  g_DefaultSurfaceInfo, DEFAULT_SURFACE_COUNT);
  };
  bool ok = init(g_SystemIni.nDirect3D);
  if (!ok && g_SystemIni.nDirect3D) {
    // Direct3D refused: the same mode under DirectDraw.
    DDUnInit();
    g_SystemIni.nDirect3D = 0;
    ok = init(0);
  }
  if (!ok) {
    WriteEC("DDInit失敗");
    return false;
  }
  m_bDrawing = true;
  if (lpDTCon) {
    lpDTCon->strTexError =
        "テクスチャの作成に失敗しました！\nビデオカードの性能が十分ではないかもしれません。\nSystem."
        "iniファイルで「Direct3D=0」に変更してDirect3Dを無効にすれば改善される可能性があります。";
    LinkDefaultSurfaces(g_DefaultSurfaceInfo, g_DefaultSD);
  }
  // The window's place of the last run, in window mode.
  int show = mode.bWindowed ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED;
  if (mode.bWindowed) {
    cWindowData& place = g_MainWindow.m_WindowData;
    if (LoadWindowData(place, g_szWindowDataFile)) {
      place.Clamp(GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
      g_MainWindow.SetPos(place.m_nX, place.m_nY);
      if (mode.bSizingFrame) g_MainWindow.SetClientSize(place.m_nWidth, place.m_nHeight);
      if (place.m_bZoomed) show = SW_SHOWMAXIMIZED;
    }
  }
  // The palette and the transparent colour. The drawing layer's palette is loaded in
  // every mode: the fonts and every colour given by palette number take their colours
  // from it, so without it a DirectDraw window at 16 or 32 bits draws its texts in black,
  // the transparent colour, that is not at all. The scenes' fades start from the saved
  // copy.
  const bool bitmap8 = g_SystemData.m_nBmpMode == 0;
  if (!DDLoadPaletteFromFile(PaletteTable, "bmp\\plt\\Palette.bmp")) {
    WriteEC("DDLoadPaletteFromFile失敗");
    return false;
  }
  std::memcpy(g_SavedPalette, PaletteTable, sizeof g_SavedPalette);
  std::memcpy(ScreenPalette, PaletteTable, sizeof ScreenPalette);
  if (bitmap8 || mode.nBpp == 16) {
    if (!DDSetTransmit("bmp\\plt\\Palette.bmp")) {
      WriteEC("DDSetTransmit失敗");
      return false;
    }
  }
  if (!bitmap8) SetTrans(g_SystemData.m_byTransR, g_SystemData.m_byTransG, g_SystemData.m_byTransB);
  // Surface 1 from its file (the layer reports a missing file).
  static const int kFirstSurface[] = {1};
  if (!DDReloadSurfaces(g_DefaultSD, kFirstSurface, 1)) return false;
  // The three fonts and their digit surfaces.
  if (!CreateGameFonts(DDIsD3D() ? 1 : 0)) return false;
  // DirectDraw presents by copy in a window, and in full screen unless vertical sync is
  // on and the monitor keeps up with the frame rate.
  g_SceneMgr.m_bCopyPresent = 0;
  if (!DDIsD3D()) {
    DWORD hz = 0;
    if (lpDDraw) lpDDraw->GetMonitorFrequency(&hz);
    g_SceneMgr.m_bCopyPresent = mode.bWindowed || !mode.bVSync || hz < 60;
  }
  ShowWindow(hwnd, show);
  WriteDisplayInfo(FALSE);
  WriteEC("DDInit成功");
  return true;
}

bool cProgramDeviceHost::InitSound(int32_t masterVolume) {
  if (m_lpOpenAudio && !m_bAudio) {
    m_bAudio = m_lpOpenAudio();
    if (!m_bAudio) {
      WriteReport("音声を出力するデバイスを開けないため、音なしで続けます");
    } else if (m_lpNameAudio) {
      WriteReport("Sound : %s", m_lpNameAudio().c_str());
    }
  }
  RestartGameBgm();
  BuildSoundSlots(g_vGameSoundSlot);
  if (!DS_Init(g_MainWindow.m_hWnd, 22050, 8, 1)) return false;
  m_bSound = true;
  // One sound record per entry of the list: the table loads every record not loaded yet.
  g_vGameSound.assign(g_vGameSoundSlot.size(), DSSOUNDDATA{});
  DS_LoadSoundTable(&g_vGameSound, &g_vGameSoundSlot, masterVolume);
  return true;
}

void cProgramDeviceHost::ReportFonts() {
  if (!m_bDrawing || !g_GameFont) return;
  auto cached = [](const cFont& f) { return f.m_lpFastFont_FullAdd ? f.m_lpFastFont_FullAdd->m_nCount : 0; };
  WriteReport("Font10 : %d", cached(g_GameFont[0]));
  WriteReport("Font16 : %d", cached(g_GameFont[1]));
}

void cProgramDeviceHost::UnInitDrawing() {
  if (m_bDrawing) {
    ReleaseGameFonts();
    DDUnInit();
  }
  m_bDrawing = false;
}

void cProgramDeviceHost::UnInitSound() {
  g_GameBgm.Release();
  if (m_bSound) DS_UnInit();
  m_bSound = false;
  if (m_bAudio && m_lpCloseAudio) m_lpCloseAudio();
  m_bAudio = false;
}
