/*
 * Drives the menu scenes as state machines and prepares the save record for a new game. Run
 * refreshes the input, calls Init once and then one entry of the state table per frame;
 * SwitchToNext hands over by changing the scene index. NewGameReset and StartFromStageFile reset
 * the progress before they fill in their start values.
 */
#include "game/app/scene.h"

#include <cstring>

#include "game/app/mainwnd.h"
#include "game/app/scenedraw.h"
#include "game/engine/sceneplay.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/stageload.h"
#include "platform/core/lasterror.h"
#include "runtime/base/cstr.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddsurface.h"

void TellSaveFailure(const char* path, const char* what) {
  // Fetched before the report and the sound, while the failed save is still the latest event.
  const char* note = SaveFailureNote();
  WriteReport("%s could not be saved%s", path, SaveFailureReason().c_str());
  GameServices().PlaySound(3);
  cStr text;
  text.Format("%sに失敗しました！%s", what, note);
  GameServices().ReportError(text.c_str());
}

void TellSlotSaveFailure(int slot) {
  char path[MAX_PATH] = "";
  MakeSaveSlotPath(path, slot);
  TellSaveFailure(path);
}

void cGameScene::Run() {
  cInputState& in = g_vInput.At(0);
  in.UpdateRepeat();
  in.UpdateTrigger(m_wButtonMask);
  if (m_nState == -1) {
    try {
      Init();
    } catch (const char* text) {
      WriteECfClose(GetMainWindow(), "%s", text);
    }
    // Set even when Init threw, so Init is not tried again; state 0 runs in this same frame.
    m_nState = 0;
  }
  // A state number outside the table runs nothing.
  if (m_nState >= 0 && static_cast<size_t>(m_nState) < m_States.size()) m_States[static_cast<size_t>(m_nState)](*this);
}

void cGameScene::SwitchToNext(int self) {
  g_MenuCursor.Reset();
  g_GameValues.nPrevScene = self;
  g_GameValues.nScene = g_GameValues.nNextScene;
}

namespace {

// Lives of a play kind: infinite gives 999999 to both, else the setting and one less.
void SetLives(int playKind, bool infinite) {
  if (infinite) {
    g_SaveData.m_nEntryLives = 999999;
    g_SaveData.m_nLives = 999999;
    return;
  }
  // A setting of 3 gives 3 entry lives and 2 in m_nLives.
  const int32_t lives = g_SystemData.m_vLives.At(playKind);
  g_SaveData.m_nEntryLives = lives;
  g_SaveData.m_nLives = lives - 1;
}

}  // namespace

void NewGameReset() {
  g_SaveData.ResetProgress();
  g_SaveData.m_nMapX = g_WorldMap.m_nStartX;
  g_SaveData.m_nMapY = g_WorldMap.m_nStartY;
  g_SaveData.m_nWorldCount = 0;
  SetLives(PLAYKIND_STORY, g_SystemData.m_vInfiniteLives.At(PLAYKIND_STORY) != 0);
}

bool StartFromStageFile(const char* path, int latest) {
  char copy[MAX_PATH] = {};
  // The zeroed buffer and the limit of one byte less keep the copy terminated; a null path becomes
  // an empty one.
  std::strncpy(copy, path ? path : "", sizeof copy - 1);
  g_SaveData.ResetProgress();
  // On a failed load the progress has already been reset.
  if (!LoadStage(copy, latest, &g_PlayStage)) return false;
  g_SaveData.m_nStageNumber = 1;
  g_SaveData.m_nStagePart = 1;
  SetLives(PLAYKIND_FREE, g_bTestMode || g_SystemData.m_vInfiniteLives.At(PLAYKIND_FREE) != 0);
  // Done after the load, which takes the path as given; the stage key holds the relative form.
  PathToRelative(copy);
  g_SaveData.SetStageKey(copy);
  return true;
}
