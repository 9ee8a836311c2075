// The main thread's work behind the game thread's requests: the stage and replay file
// dialogs and the ranking name dialog.
#include "game/app/windowservices.h"

#include <cstring>

#include "game/app/mainwnd.h"
#include "game/app/ranknamedlg.h"
#include "game/app/replaysave.h"
#include "game/app/scene.h"
#include "game/app/startup.h"
#include "game/engine/sceneplay.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/keylog.h"
#include "game/state/stageload.h"
#include "runtime/base/helpers.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/wnd/filedialog.h"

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

int OpenStageDialog() {
  char path[MAX_PATH] = {};
  const char* title = g_SystemIni.bEnglish ? "Load stage file" : "ステージファイルの読み込み";
  static const char kFilter[] = "StageFile ( *.stg4_*;*.rpl4_* )\0*.stg4_*;*.rpl4_*\0\0";
  if (!ChooseGameFile(path, "data\\stg4\\", title, kFilter)) return 0;
  if (IsReplayFile(path)) {
    // A replay picked here plays as a replay.
    if (!LoadReplayFile(path)) return 0;
    g_GameValues.nGameMode = GAMEMODE_REPLAY;
    g_nPlayKind = PLAYKIND_TEST;
    return 1;
  }
  return ::StartFromStageFile(path, 0) ? 1 : 0;
}

int OpenReplayDialog() {
  char path[MAX_PATH] = {};
  const char* title = g_SystemIni.bEnglish ? "Load replay file" : "リプレイファイルの読み込み";
  static const char kFilter[] = "ReplayFile ( *.rpl4_* )\0*.rpl4_*\0\0";
  if (!ChooseGameFile(path, "user_data\\rpl4", title, kFilter)) return 0;
  return LoadReplayFile(path);
}

void RunNameEntryDialog() {
  DDSetDialogMode(1);
  {
    cRankNameDlg dlg(&g_MainWindow, RankNameTarget());
    if (dlg.DoModal(0) == -1) OutOfMemory();  // the dialog window could not be made
  }
  DDSetDialogMode(0);
}
