#include "game/app/programhooks.h"

#include <algorithm>
#include <cstring>

#include "game/app/bootdlg.h"
#include "game/app/gamefonts.h"
#include "game/app/palette8.h"
#include "game/app/rankdraw.h"
#include "game/app/ranknamedlg.h"
#include "game/app/replaysave.h"
#include "game/app/restore.h"
#include "game/app/scene.h"
#include "game/app/sceneworldmap.h"
#include "game/app/startup.h"
#include "game/engine/drawplay.h"
#include "game/engine/instances.h"
#include "game/engine/picture.h"
#include "game/engine/sceneplay.h"
#include "game/state/globals.h"
#include "game/state/keylog.h"
#include "game/state/playerfiles.h"
#include "game/state/stageload.h"
#include "platform/core/time.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddreport.h"
#include "runtime/draw/ddsurface.h"
#include "runtime/draw/ddwin.h"
#include "runtime/system/timers.h"
#include "runtime/wnd/filedialog.h"

cBgmManager g_GameBgm;
V<DSSOUNDDATA> g_vGameSound;

namespace {
constexpr int kBgmSlots = 5;
char g_BgmOgg[kBgmSlots][MAX_PATH];
char g_BgmMidi[kBgmSlots][cBgmManager::kMidiPathSize];
}  // namespace

void PlayGameBgm(int slot, int music) {
  if (!g_GameBgm.IsInit()) return;  // music switched off: every request does nothing
  if (slot >= 0 && slot <= 3) {
    const int index = g_SystemData.m_vBgm.At(slot);
    g_GameBgm.SetFile(slot, g_Database.m_vBgm.At(index).m_strFile.c_str());
    g_GameBgm.Play(0, slot, g_SystemData.m_vBgmLoop.At(slot));
  } else if (slot == 4) {
    g_SaveData.m_nStageBgm = music;
    g_GameBgm.SetFile(4, g_Database.m_vBgm.At(music).m_strFile.c_str());
    if (music == 0) {
      g_GameBgm.Stop();
    } else {
      g_GameBgm.Play(0, 4, g_SaveData.m_nBgmLoop);
    }
  }
}
V<DS_SOUNDENTRY> g_vGameSoundSlot;

void BuildSoundSlots(V<DS_SOUNDENTRY>& slots) {
  const size_t sounds = g_Database.m_vSound.size();
  const size_t n = (sounds > 0 ? sounds : 1) + 16;
  slots.assign(n, DS_SOUNDENTRY{});
  auto fill = [&slots](size_t slot, const char* path) {
    DS_SOUNDENTRY& e = slots[slot];
    std::strncpy(e.path, path, sizeof e.path - 1);
    e.copies = 1;
    e.volume = 0;
    e.flag = 1;
  };
  for (size_t i = 0; i < 17 && i < g_SystemData.m_vSystemSe.size(); ++i) fill(i, g_SystemData.m_vSystemSe[i].c_str());
  for (size_t k = 1; k < sounds; ++k) fill(k + 16, g_Database.m_vSound[k].m_strFile.c_str());
}

bool cProgramStartup::AskDrawMode(int& direct3d) {
  cBootData& boot = g_BootData;
  LoadBootData(boot, g_szBootDataFile);
  if (!boot.m_bNoAsk) {
    cBootDlg dlg(&g_MainWindow);
    if (!dlg.DoModal(0)) return false;
  }
  direct3d = boot.m_nDrawMode == 1 ? 1 : 0;
  return true;
}

bool cProgramStartup::InitDrawing(const sScreenMode& mode) {
  HWND hwnd = g_MainWindow.m_hWnd;
  if (mode.bSizingFrame) g_MainWindow.AddStyle(WS_THICKFRAME);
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
  // What the play scene's drawing takes from the program: its fonts, the palette cycling
  // step, the cycling tint colours of invincibility and the video-stretch setting.
  SetPlayFonts(g_GameFont.get());
  SetPlayPaletteCycle(CyclePalette8);
  SetPlayFades([] { return SceneEnv().FadeIn(); }, [] { return SceneEnv().FadeOut(); });
  SetInvincibleTintSource([](int c) {
    const sTintEntry& e = g_TintTable[std::clamp(c, 0, 9)];
    return sInvincibleTint{e.dwColor, e.nBlend};
  });
  PlayVideoStretch() = g_SystemIni.nDDVideoStretch;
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

void RestartGameBgm() {
  g_GameBgm.Release();
  if (!g_PlayerOption.m_bMusic) return;
  for (int i = 0; i < kBgmSlots; ++i) {
    std::strcpy(g_BgmOgg[i], "bgm\\Title.ogg");
    std::strcpy(g_BgmMidi[i], "bgm\\Title.mid");
  }
  g_GameBgm.Init(1, g_BgmOgg, g_BgmMidi, kBgmSlots);
}

void ApplyGameVolume(int step) {
  const int32_t volume = g_MasterVolume[step < 0 ? 0 : (step > 10 ? 10 : step)];
  for (DSSOUNDDATA& sound : g_vGameSound) {
    for (int b = 0; b < sound.count; ++b) DS_SetVolume(&sound, b, volume, 0);
  }
}

bool cProgramStartup::InitSound(int32_t masterVolume) {
  if (m_lpOpenAudio && !m_bAudio) {
    m_bAudio = m_lpOpenAudio();
    if (!m_bAudio) WriteReport("音声を出力するデバイスを開けないため、音なしで続けます");
  }
  RestartGameBgm();
  BuildSoundSlots(g_vGameSoundSlot);
  if (!DS_Init(g_MainWindow.m_hWnd, 22050, 8, 1)) return false;
  m_bSound = true;
  DS_LoadSoundTable(&g_vGameSound, &g_vGameSoundSlot, masterVolume);
  return true;
}

bool cProgramStartup::StartFromStageFile(const char* path) { return ::StartFromStageFile(path, 1); }

void cProgramStartup::ReportFonts() {
  if (!m_bDrawing || !g_GameFont) return;
  auto cached = [](const cFont& f) { return f.m_lpFastFont_FullAdd ? f.m_lpFastFont_FullAdd->m_nCount : 0; };
  WriteReport("Font10 : %d", cached(g_GameFont[0]));
  WriteReport("Font16 : %d", cached(g_GameFont[1]));
}

void cProgramStartup::UnInitDrawing() {
  if (m_bDrawing) {
    SetPlayFonts(nullptr);
    ReleaseGameFonts();
    DDUnInit();
  }
  m_bDrawing = false;
}

void cProgramStartup::UnInitSound() {
  g_GameBgm.Release();
  if (m_bSound) DS_UnInit();
  m_bSound = false;
  if (m_bAudio && m_lpCloseAudio) m_lpCloseAudio();
  m_bAudio = false;
}

std::unique_ptr<cScene> cProgramSceneHost::CreateScene(int n) { return CreateGameScene(n); }

void cProgramSceneHost::PollInput() {
  if (g_vInput.empty()) return;
  cInputState& in = g_vInput[0];
  if (g_KeyConfig.bUse) {
    in.PollConfigured(1, 60);
  } else {
    in.PollDefault(0, 3, 60);
  }
}

void cProgramSceneHost::WaitFrame() {
  if (DDIsD3D()) return;  // Direct3D paces inside the present
  while (!DDFrameWait(g_GameValues.nFrameRate) && !g_bQuit.load()) Sleep(1);
}

int cProgramSceneHost::RestoreLost() { return RestoreLostSurfaces(g_SystemIni.nBpp); }

int cProgramSceneHost::Present() {
  if (DDIsD3D()) return DDPresent(g_GameValues.nFrameRate, 0, nullptr) ? 1 : 0;
  IDirectDrawSurface7* primary = PrimarySD.lpDD ? PrimarySD.lpDD->lpDDS : nullptr;
  IDirectDrawSurface7* back = BackBufferSD.lpDD ? BackBufferSD.lpDD->lpDDS : nullptr;
  if (!primary || !back) return 1;
  const bool fastPlay = g_pScenePlay && g_GameValues.nFrameRate > 60;
  if (g_SystemIni.nWindowMode != 0 && !fastPlay && lpDDraw) lpDDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  std::lock_guard<std::mutex> lock(g_MainWindow.m_PresentLock);
  if (g_SystemIni.nWindowMode != 0) {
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

void cProgramSceneHost::RequestRestoreDevice() { SendMessageA(GetMainWindow(), WM_GAME_RESTOREDEVICE, 0, 0); }

void cProgramSceneHost::RequestClose() { PostCloseTo(GetMainWindow()); }

int cProgramSceneHost::CountFps() { return static_cast<int>(::CountFps(TRUE)); }
DWORD cProgramSceneHost::FrameTimeStart() { return ::FrameTimeStart(); }
DWORD cProgramSceneHost::FrameTimeGet() { return ::FrameTimeGet(TRUE); }
void cProgramSceneHost::DrawFpsText(int font, int x, int y, const char* text) {
  if (!g_GameFont) return;
  if (font == 0) {
    g_GameFont[0].Printf(&BackBufferSD, x, y, "%s", text);
  } else {
    g_GameFont[1].PrintfRect(&BackBufferSD, x, y, 0, 0, "%s", text);
  }
}

int LoadReplayFile(const char* path) {
  if (!ReadReplay(g_KeyLog, path, g_LoadedStage, g_PlayStage, g_SaveData)) return 0;
  // The file last loaded; the play scene reads the replay again from the running stage's
  // path whenever the replay starts over.
  g_StageLoad.m_strPath = path;
  g_LoadedStage.m_strPath = g_PlayStage.m_strPath = path;
  return 1;
}

namespace {

// The open dialog over the game: 1 with the path when the player chose a file.
int ChooseGameFile(char* path, const char* folder, const char* title, const char* filter) {
  DDSetDialogMode(1);
  const int chosen = SelectFileDialog(g_MainWindow.m_hWnd, path, MAX_PATH, folder, title, filter, "", 0, nullptr);
  DDSetDialogMode(0);
  return chosen;
}

}  // namespace

bool IsReplayFile(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (!dot) return false;
  static const char kExt[] = "rpl4_";
  for (int i = 0; i < 5; ++i) {
    const char c = dot[1 + i];
    if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != kExt[i]) return false;
  }
  return true;
}

int cProgramServices::OpenStage() {
  char path[MAX_PATH] = {};
  const char* title = g_SystemIni.bEnglish ? "Load stage file" : "ステージファイルの読み込み";
  static const char kFilter[] = "StageFile ( *.stg4_*;*.rpl4_* )\0*.stg4_*;*.rpl4_*\0\0";
  if (!ChooseGameFile(path, "data\\stg4\\", title, kFilter)) return 0;
  if (IsReplayFile(path)) {
    // A replay picked here plays as a replay.
    if (!LoadReplayFile(path)) return 0;
    g_GameValues.nGameMode = GAMEMODE_REPLAY;
    g_SceneMgr.m_nPlayKind = 3;
    return 1;
  }
  return ::StartFromStageFile(path, 0) ? 1 : 0;
}

int cProgramServices::OpenReplay() {
  char path[MAX_PATH] = {};
  const char* title = g_SystemIni.bEnglish ? "Load replay file" : "リプレイファイルの読み込み";
  static const char kFilter[] = "ReplayFile ( *.rpl4_* )\0*.rpl4_*\0\0";
  if (!ChooseGameFile(path, "user_data\\rpl4", title, kFilter)) return 0;
  return LoadReplayFile(path);
}

void cProgramServices::RunNameEntry() {
  DDSetDialogMode(1);
  {
    cRankNameDlg dlg(&g_MainWindow, RankNameTarget());
    if (dlg.DoModal(0) == -1) OutOfMemory();  // the dialog window could not be made
  }
  DDSetDialogMode(0);
}

int cProgramServices::SaveReplay(int previous) { return SaveReplayRequest(previous); }

void cProgramServices::PlaySound(int index) {
  if (g_vGameSound.empty()) return;  // silent: no sound device
  DS_PlaySound(&g_vGameSound.At(index), 0);
}

void cProgramServices::StopBgm() {
  if (g_GameBgm.IsInit()) g_GameBgm.Stop();
}

void cProgramServices::RestoreDevice() { DDRestoreSurface(); }

void cProgramServices::SetPlayQuit() {
  if (g_pScenePlay) g_pScenePlay->m_bQuit = 1;
}

bool cProgramServices::IsWindowMode() { return g_SystemIni.nWindowMode != 0; }

void cProgramPlayBridge::PlaySystemSE(int n) {
  SendMessageA(GetMainWindow(), WM_GAME_PLAYSE, static_cast<WPARAM>(n), 0);
}
// Database sound k has sound slot k + 16.
void cProgramPlayBridge::PlaySE(int n) {
  if (n > 0) SendMessageA(GetMainWindow(), WM_GAME_PLAYSE, static_cast<WPARAM>(n + 16), 0);
}
int cProgramPlayBridge::RequestStageBgm(int n, int loop) {
  g_SaveData.m_nBgmLoop = loop;
  SendMessageA(GetMainWindow(), WM_GAME_PLAYBGM, 4, n);
  return 1;
}
void cProgramPlayBridge::RequestClose() { PostCloseTo(GetMainWindow()); }
bool cProgramPlayBridge::IsPauseKeyDown() {
  cInputSource* source = GetInputSource();
  return source && source->IsKeyDown(VK_SPACE);
}
uint32_t cProgramPlayBridge::TimeMs() { return timeGetTime(); }
int cProgramPlayBridge::CheckReplaySaveKey() { return ::CheckReplaySaveKey(); }
void cProgramPlayBridge::WaitFrame() {
  if (m_lpHost) m_lpHost->WaitFrame();
}
int cProgramPlayBridge::RestoreLost() { return m_lpHost ? m_lpHost->RestoreLost() : 1; }
void cProgramPlayBridge::PollInput(V<cInputState>& records) {
  if (m_lpHost && &records == &g_vInput) {
    m_lpHost->PollInput();
  } else if (!records.empty()) {
    PollGameInput(records[0]);
  }
}
void cProgramPlayBridge::Present() {
  if (m_lpHost && !m_lpHost->Present()) m_lpHost->RequestRestoreDevice();
}
bool cProgramPlayBridge::IsAppActive() { return g_bActive.load() != 0; }
bool cProgramPlayBridge::IsRankKeyDown() {
  cInputSource* source = GetInputSource();
  return source && source->IsKeyDown(VK_F3);
}
void cProgramPlayBridge::EnterRankingName(cStr& name) {
  g_strRankEntryName = name;
  SendGameRequest(WM_GAME_NAMEENTRY, 0, 0);
  name = g_strRankEntryName;
}
int cProgramPlayBridge::StartFromStageFile(const char* path) { return ::StartFromStageFile(path, 0) ? 1 : 0; }
int cProgramPlayBridge::MapPointGameClear() {
  const int event = g_SaveData.m_nMapEvent - 1;
  if (event < 0 || event >= static_cast<int>(g_WorldMap.m_vEvent.size())) return 0;
  const cWorldEventStage* page = cSceneWorldMap::FindPoint(&g_WorldMap.m_vEvent.At(event));
  return page ? page->m_nGameClear : 0;
}
void cProgramPlayBridge::ReportError(const char* text) { ErrorBoxf("%s", text ? text : ""); }
void cProgramPlayBridge::DrawStageEndRanking(DDSURFACEDATA* dst, int x, int y, int table, const V<int>& rows) {
  if (dst == nullptr) return;
  int marked[RANK_TABLE_COUNT];
  for (int i = 0; i < RANK_TABLE_COUNT; ++i) marked[i] = i < rows.Size() ? rows[static_cast<size_t>(i)] : -1;
  if (table < 0) {
    ::DrawStageEndRanking(dst, x, y, marked);
  } else if (table < RANK_TABLE_COUNT && table < g_Ranking.m_vTable.Size()) {
    DrawRankTable(g_Ranking.m_vTable[static_cast<size_t>(table)], dst, x, y, table, marked[table]);
  }
}

void cProgramParts::OpenEditorChannel() { g_MainWindow.m_EditorLink.OpenFromEnvironment(); }

sGameParts cProgramParts::Parts() {
  sGameParts parts;
  parts.lpStartup = &m_Startup;
  parts.lpSceneHost = &m_SceneHost;
  parts.lpServices = &m_Services;
  m_Bridge.m_lpHost = &m_SceneHost;
  SetPlayBridge(&m_Bridge);
  SetInputSource(&m_Input);
  return parts;
}
