/*
 * Turns a held F1 or F2 during play into a replay file. CheckReplaySaveKey polls the keys and
 * sends a request to the main window; SaveReplayRequest asks for the path through
 * AskReplaySaveName and writes the chosen attempt. The flag for the previous attempt travels in
 * the request's WPARAM.
 */
#include "game/app/replaysave.h"

#include <cstring>

#include "data/global/globals.h"
#include "game/app/mainwnd.h"
#include "game/app/scenemgr.h"
#include "game/app/startup.h"
#include "game/engine/gameservices.h"
#include "game/state/devicehost.h"
#include "game/state/globals.h"
#include "game/state/input.h"
#include "game/state/keylog.h"
#include "game/state/stageload.h"
#include "runtime/base/helpers.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/wnd/filedialog.h"

namespace {
int s_nReplayLock = 0;

bool KeyHeld(int vk) { return DeviceHost().IsKeyDown(vk); }
}  // namespace

int AskReplaySaveName(char* buffer, const char* stageFile) {
  char ext[32] = {};
  MakeReplayExtension(ext, sizeof ext);
  std::memset(buffer, 0, MAX_PATH);
  ProposeReplayName(buffer, MAX_PATH, stageFile ? stageFile : "");
  char filter[96] = {};
  // The filter is two strings, label and pattern, each ended by a null. With an 8-character
  // extension n is 25, so the pattern starts at offset 26; the zeroed rest of the buffer supplies
  // the closing second null.
  const int n = std::snprintf(filter, sizeof filter, "ReplayFile ( *.%s )", ext);
  std::snprintf(filter + n + 1, sizeof filter - static_cast<size_t>(n) - 1, "*.%s", ext);
  const char* title = g_SystemIni.bEnglish ? "Save replay file" : "リプレイファイルの保存";
  DDSetDialogMode(1);
  const int chosen = SelectFileDialogEx(GetActiveWindow(), buffer, g_szReplayFolder, title, filter, ext, 1);
  DDSetDialogMode(0);
  return chosen ? 1 : 0;
}

void ResetReplaySaveLock() { s_nReplayLock = 0; }

int CheckReplaySaveKey() {
  if (g_GameValues.nGameMode == GAMEMODE_REPLAY || !g_SystemData.m_bReplayKeys) return 0;
  // The lock counts calls, not time: while a key stays held on an empty log, the refusal sounds
  // again on the 60th call after the last one.
  if (s_nReplayLock > 0) --s_nReplayLock;
  int previous = 0;
  // F1 wins when both keys are held.
  if (KeyHeld(VK_F1)) {
    previous = 0;
  } else if (KeyHeld(VK_F2)) {
    previous = 1;
  } else {
    return 0;
  }
  const cKeyLog& log = previous ? g_PrevKeyLog : g_KeyLog;
  if (log.m_vDir.empty()) {
    if (s_nReplayLock <= 0) {
      GameServices().PlaySound(3);
      s_nReplayLock = 60;
    }
    return 0;
  }
  GameServices().PlaySound(1);
  SendGameRequest(WM_GAME_SAVEREPLAY, static_cast<WPARAM>(previous), 0);
  return 1;
}

int SaveReplayRequest(int previous) {
  char path[MAX_PATH] = {};
  if (!AskReplaySaveName(path, g_StageLoad.m_strPath.c_str())) return 0;
  // Key log and start state must come from the same attempt, since recorded input fits only the
  // state it began from.
  cKeyLog& log = previous ? g_PrevKeyLog : g_KeyLog;
  cSaveData& start = previous ? g_PrevStartState : g_StartState;
  if (!WriteReplay(log, path, g_LoadedStage, g_PlayStage, start)) {
    if (g_SystemIni.bEnglish) {
      ErrorBoxf("Cannot save the replay file %s%s!", path, SaveFailureReason().c_str());
    } else {
      ErrorBoxf("リプレイファイル %s が保存できません！%s", path, SaveFailureNote());
    }
    return 0;
  }
  return 1;
}
