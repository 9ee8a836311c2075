#include "game/app/startup.h"

#include <cstdlib>
#include <cstring>

#include "data/paths/paths.h"
#include "game/app/bootdlg.h"
#include "game/app/palette8.h"
#include "game/app/scenemgr.h"
#include "game/engine/gameservices.h"
#include "game/state/dbtables.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/input.h"
#include "game/state/playerfiles.h"
#include "platform/core/crt_rand.h"
#include "platform/core/files.h"
#include "platform/core/time.h"
#include "platform/ui/winuser.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/wnd/hook.h"

const int32_t g_MasterVolume[11] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};

int g_bSoundSilent = 0;
HICON g_hGameIcon = nullptr;

void SetGameWindowIcon(HWND hwnd) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  HICON icon = ExtractIconA(nullptr, path, 0);
  // 1 is the answer for a file that holds no icons at all.
  if (!icon || icon == reinterpret_cast<HICON>(1)) return;
  g_hGameIcon = icon;
  SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

const char* const g_szScreenModeWindowText =
    "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！";
const char* const g_szScreenModeText = "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！";

const char* const g_szGameUsage =
    "usage: quillmoor-game [--project DIR] [--show N] [STAGE]\n"
    "  --project DIR  the project folder to play (default: the current folder)\n"
    "  --show N       the window's show command (the editor passes 5 for a test play)\n"
    "  STAGE          a stage file, played alone in test mode (Space ends it)\n"
    "  --help         this text\n";

int ParseGameArgs(int argc, const char* const* argv, sGameArgs& args, std::string& error) {
  args = sGameArgs{};
  bool haveStage = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--help" || a == "-h") && !haveStage) {
      args.bHelp = true;
      return 1;
    }
    if (a == "--project" || a == "--show") {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return 0;
      }
      const std::string v = argv[++i];
      if (a == "--project") {
        if (v.empty()) {
          error = "--project needs a folder";
          return 0;
        }
        args.strProject = v;
      } else {
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end != '\0' || n < 0 || n > 11) {
          error = "--show takes a show command 0-11, not \"" + v + "\"";
          return 0;
        }
        args.nShow = static_cast<int>(n);
      }
    } else if (a.size() > 1 && a[0] == '-' && a != "--" && !haveStage) {
      error = "unknown option " + a;
      return 0;
    } else {
      if (a == "--" && i + 1 < argc) {
        ++i;
      } else if (a == "--") {
        continue;
      }
      if (haveStage) {
        error = "only one stage file may be given";
        return 0;
      }
      args.strStage = argv[i];
      haveStage = true;
    }
  }
  return 1;
}

int ChooseScreenMode(const SYSTEMINI& ini, int screenDepth, int bitmap8, int choice, sScreenMode& mode) {
  const bool d3d = ini.nDirect3D != 0;
  mode = sScreenMode{};
  if (d3d) {
    mode.bWindowed = ini.nWindowMode != 0;
    mode.bVSync = ini.nVSync >= 2 ? 1 : ini.nVSync;
  } else if (ini.nWindowMode != 0) {
    mode.bWindowed = 1;
    mode.bVSync = 0;
  } else {
    // Full screen under DirectDraw: automatic sync is off, as on every current system.
    mode.bWindowed = 0;
    mode.bVSync = ini.nVSync >= 2 ? 0 : ini.nVSync;
  }
  int d = ini.nBpp;
  if (d == 0) {
    if (mode.bWindowed) {
      d = screenDepth;
    } else if (choice == 1) {
      d = 16;
    } else if (choice == 2 && !d3d && bitmap8) {
      d = 8;
    } else {
      d = 32;
    }
  }
  mode.nBpp = d;
  bool allowed = d == 16 || d == 32 || (d == 8 && !d3d && bitmap8);
  if (mode.bWindowed) {
    // A window shares the screen's depth; 8-bit data never meets a deeper screen.
    if (allowed && d != 8 && d != screenDepth) return 1;
    if (d == 8 || d != screenDepth) allowed = false;
  }
  if (!allowed) return 2;
  mode.bSizingFrame = d3d && mode.bWindowed && ini.nWindowMode == 2;
  return 0;
}

namespace {

// The settings reader, the data folder, the program's folders, the database with its
// timing tables, the system settings and System.ini.
bool LoadGameSettings(HWND mainWindow) {
  // The timer resolution, the random seed and the settings reader.
  timeBeginPeriod(1);
  srand(timeGetTime());
  SetGameReadingSettings();
  // The data folder from the default one.
  if (!CreateDefaultData(mainWindow)) {
    WriteReportErr("「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。");
    return false;
  }
  // The program's folders.
  for (const char* folder : g_szProjectFolders) CreateDirectoryA(folder, nullptr);
  // The database and its timing tables.
  if (!LoadDatabase(g_Database)) {
    WriteReportErr("データベースの読み込みに失敗…");
    return false;
  }
  MakeEffectWork(g_Database);
  BuildAnimeTimeTables(AnimeTimeTable, g_Database);
  BuildEffectTimeTables(EffectTimeTable, g_Database);
  BuildCharaEffectTables(CharaEffectTable, CharaEffectRevTable);
  BuildScrEffectTables(ScrEffectTable, ScrEffectRevTable);
  // The system settings.
  if (!g_SystemData.Load(g_strSystemFile.c_str())) {
    WriteReportErr("%s の読み込みに失敗…", g_strSystemFile.c_str());
    return false;
  }
  // System.ini.
  SetSystemIniDefaults(&g_SystemIni, g_SystemData.m_vIniKey);
  if (!LoadSystemIni("System.ini", &g_SystemIni, g_SystemData.m_vIniKey)) {
    WriteReportErr("System.ini の読み込みに失敗しました！");
    SetSystemIniDefaults(&g_SystemIni, g_SystemData.m_vIniKey);
  }
  g_bEnglishDialogs = g_SystemIni.bEnglish != 0;
  return true;
}

// The drawing-mode question, the stage named on the command line, the pacing, and the
// screen mode with its check; false when the start ends here.
bool ChooseGameScreen(const char* commandLine, sScreenMode& mode) {
  // The drawing-mode question.
  if (g_SystemIni.nDirect3D >= 2) {
    int direct3d = 1;
    if (!GameServices().AskDrawMode(direct3d)) return false;
    g_SystemIni.nDirect3D = direct3d == 1 ? 1 : 0;
  }
  // The stage to start: the whole command line, cut to what the setting holds.
  if (commandLine && commandLine[0]) {
    std::strncpy(g_SystemIni.szFreeStage, commandLine, SYSTEMINI_PATH_SIZE - 1);
    g_SystemIni.szFreeStage[SYSTEMINI_PATH_SIZE - 1] = '\0';
  }
  // The scene manager's pacing and key repeat.
  g_GameValues.nFrameRate = 60;
  g_SceneMgr.m_nFadeSpeed = 10;
  g_SceneMgr.m_nShowFps = g_SystemIni.nShowFps;
  for (auto& input : g_vInput) input.SetRepeat(18, 6);
  // The screen mode and its check.
  const int d3d = g_SystemIni.nDirect3D != 0;
  const int refused = ChooseScreenMode(g_SystemIni, DeviceHost().ScreenDepth(), g_SystemData.m_nBmpMode == 0,
                                       d3d ? g_SystemData.m_nD3DBpp : g_SystemData.m_nDDBpp, mode);
  if (refused) {
    ErrorBoxf("%s", refused == 1 ? g_szScreenModeWindowText : g_szScreenModeText);
    return false;
  }
  g_SystemIni.nBpp = mode.nBpp;
  if (mode.nBpp == 8) g_SystemIni.nDDVideoStretch = 0;
  return true;
}

// The window and the drawing layer, the keys, the player options, the palette choice,
// the music and the sound.
bool StartGameDevices(const sScreenMode& mode) {
  // The window and the drawing layer.
  if (!DeviceHost().InitDrawing(mode)) return false;
  // Joysticks, keys and player options.
  for (auto& input : g_vInput) input.SetDefaultJoyMap();
  if (!LoadKeyConfig(g_szKeyConfigFile, &g_KeyConfig)) SetDefaultKeyConfig(&g_KeyConfig);
  LoadPlayerOption(g_PlayerOption, g_szOptionFile);
  // The 256-colour palette choice.
  if (mode.nBpp == 8 && !LoadPalette8(g_PlayerOption.m_nPalette)) return false;
  // Music and sound. A sound device that cannot start leaves the game silent, not stopped.
  g_bSoundSilent = 0;
  if (!DeviceHost().InitSound(g_MasterVolume[g_PlayerOption.m_nVolume])) {
    WriteEC("DS_Init失敗！");
    WriteReport("サウンドを初期化できないため、音なしで起動します");
    g_bSoundSilent = 1;
  }
  return true;
}

// A stage given at start-up (the command line's, or System.ini's free stage) starts in
// free mode; false when the start ends here.
bool StartGivenStage(const char* commandLine) {
  if (!g_SystemIni.szFreeStage[0]) return true;
  char path[SYSTEMINI_PATH_SIZE * 2] = {};
  if (!FindLatestVersionFile(path, g_SystemIni.szFreeStage, "stg4")) {
    std::strncpy(path, g_SystemIni.szFreeStage, sizeof path - 1);
  }
  if (!PathFileExistsA(path)) {
    if (commandLine && commandLine[0]) {
      // Deliberately: a stage the person named on the command line that is not there
      // ends the start with its message, where the title would hide the mistake.
      WriteReportErr("「%s」の読み込みに失敗しました！", path);
      return false;
    }
    WriteReportEC("「%s」の読み込みに失敗しました！", path);
    g_SystemIni.szFreeStage[0] = '\0';
    return true;
  }
  g_bTestMode = 1;
  if (!GameServices().StartFromStageFile(path, 1)) return false;
  g_GameValues.nScene = SCENE_PLAY;
  g_GameValues.nPrevScene = SCENE_TITLE;
  g_GameValues.nNextScene = SCENE_PLAY;
  g_GameValues.nGameMode = GAMEMODE_STAGEFILE;
  g_nPlayKind = PLAYKIND_FREE;
  g_SceneMgr.m_bRanking = 1;
  return true;
}

}  // namespace

bool InitGame(const char* commandLine, int /*nCmdShow*/, HWND mainWindow) {
  if (!LoadGameSettings(mainWindow)) return false;
  sScreenMode mode;
  if (!ChooseGameScreen(commandLine, mode) || !StartGameDevices(mode)) return false;
  // The world map and the common palette.
  if (!g_WorldMap.Load(g_strWorldMapFile.c_str())) {
    WriteReportErr("%s のロードに失敗！", g_strWorldMapFile.c_str());
    return false;
  }
  if (!LoadGameCommonPalette(g_CommonPalette)) {
    WriteReportEC("%s のロードに失敗！", g_strCommonPaletteFile.c_str());
    return false;
  }
  return StartGivenStage(commandLine);
}

void UnInitGame() {
  cDeviceHost& device = DeviceHost();
  device.ReportFonts();
  timeEndPeriod(1);
  device.UnInitSound();
  g_SceneMgr.DeleteAll();
  device.UnInitDrawing();
  cHook::UnhookAll();
  if (g_hGameIcon) {
    DestroyIcon(g_hGameIcon);
    g_hGameIcon = nullptr;
  }
}
