// The play scene's menu states: the pause menu, the results, the retry-or-map menu and
// game over; and the message list of the frame.
#include "data/global/globals.h"
#include "game/engine/sceneplay.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/playerfiles.h"
#include "platform/ui/winuser.h"

namespace {
constexpr WORD BUTTON_DECIDE = 0x01;
constexpr WORD BUTTON_CANCEL = 0x02;
// Menu row n sits at 272 + 16 * n, so row 2 is at y 304.
constexpr int kMenuY = 272, kMenuRow = 16;
// StateStageEnd accepts the end of the results once m_nCount reaches this value.
constexpr int kResultsDone = 200;

cInputState* Player1Input() { return g_vInput.empty() ? nullptr : &g_vInput[0]; }

// A cursor without a current item counts as row 0.
int CursorRow() { return g_MenuCursor.m_lpCur != nullptr ? g_MenuCursor.m_lpCur->nRow : 0; }

// Row and y are written together, because MenuInput moves the cursor over a grid with this same
// origin and row height. Reset comes first when no item is current, since the writes go through
// that pointer.
void SetCursorRow(int row) {
  if (g_MenuCursor.m_lpCur == nullptr) g_MenuCursor.Reset();
  g_MenuCursor.m_lpCur->nRow = row;
  g_MenuCursor.m_lpCur->nY = kMenuY + kMenuRow * row;
}

// The pause menu offers retry in free play, and in story or challenge play in a world
// that was cleared once when the system settings allow it.
bool PauseMenuHasRetry() {
  const cSaveData& sd = g_SaveData;
  switch (g_nPlayKind) {
    case PLAYKIND_FREE:
      return true;
    case PLAYKIND_STORY:
      // The story flag is indexed by the stage number itself, and a number outside the table
      // denies retry.
      return g_SystemData.m_bStoryRetry && sd.m_nStageNumber >= 0 && sd.m_nStageNumber < sd.m_vStageClear.Size() &&
             sd.m_vStageClear[static_cast<size_t>(sd.m_nStageNumber)] != 0;
    case PLAYKIND_CHALLENGE: {
      // Challenge worlds are counted from 1: stage number 1 reads score entry 0, and 0 gives -1,
      // which the range test rejects.
      const int w = sd.m_nStageNumber - 1;
      return g_SystemData.m_bChallengeRetry && w >= 0 && w < sd.m_vWorldScore.Size() &&
             sd.m_vWorldScore[static_cast<size_t>(w)].m_bCleared != 0;
    }
    default:
      return false;
  }
}

// The manual ranking entry (F3 on the results) or the automatic one (at their end).
bool ManualRankEntry() { return g_PlayerOption.m_nRankingMode == 0 || g_PlayerOption.m_nRankingMode == 1; }
}  // namespace

void cScenePlay::SetMenuCursorItem(int row) { SetCursorRow(row); }

// Returns 1 for decide, 2 for cancel and 0 for neither or when there is no input record. Decide
// wins when both are pressed. The cursor moves before the buttons are read, so callers get the row
// from CursorRow afterwards.
int cScenePlay::MenuInput(int start, int count) {
  cInputState* in = Player1Input();
  if (in == nullptr) return 0;
  in->UpdateTrigger(0);
  in->UpdateRepeat();
  const int before = CursorRow();
  g_MenuCursor.MoveGrid(in->m_wDir, MenuX(start, count), kMenuY, 0, kMenuRow, 1, count);
  if (CursorRow() != before) GameServices().PlaySound(0);
  if (in->m_wButton & BUTTON_DECIDE) return 1;
  if (in->m_wButton & BUTTON_CANCEL) return 2;
  return 0;
}

// Row 0 leaves the play, row 1 resumes the saved state and phase, and row 2 restarts the stage.
// The last row exists only when retry is offered, because the item count limits the cursor.
void cScenePlay::StatePause() {
  cGameServices& program = GameServices();
  if (program.CheckReplaySaveKey()) return;
  const bool retry = PauseMenuHasRetry();
  const int items = retry ? 3 : 2;
  if (m_nPhase == 0) {
    // Phase 0 marks the first pass, so the cursor starts on the resume row once and then stays
    // where the player moves it.
    SetCursorRow(1);
    m_nPhase = 1;
  }
  const int r = MenuInput(TERM_PAUSE_QUIT, items);
  if (r == 1) {
    program.PlaySound(1);
    switch (CursorRow()) {
      case 0:
        m_nState = 7;
        if (retry && g_bTestMode) {
          program.RequestClose();
        } else {
          g_GameValues.nNextScene = 0;
          SetMenuCursorItem(g_GameValues.nGameMode);
          m_nPhase = 0;
        }
        return;
      case 1:
        m_bKeyLock = 1;
        m_nState = m_nSavedState;
        m_nPhase = m_nSavedPhase;
        return;
      default:
        m_bKeyLock = 1;
        // The status from the stage start is put back before SetStage, so the stage is set up
        // again from those values.
        g_SaveData.RestoreStartStatus(1);
        SetStage(1, 0);
        m_nPhase = 0;
        m_nState = 1;
        return;
    }
  }
  if (r == 2) {
    program.PlaySound(2);
    m_bKeyLock = 1;
    m_nState = m_nSavedState;
    m_nPhase = retry ? m_nSavedPhase : 0;
    return;
  }
  Draw(0, 1, 0, 1);
  DrawMenu(TERM_PAUSE_QUIT, items);
}

// With automatic advance, the pause key, replay keys, ranking entry and decide button are all left
// out, and the count alone ends the state.
void cScenePlay::StateStageEnd() {
  cGameServices& program = GameServices();
  const bool autoAdvance = Stage().m_bNoWaitAfterClear != 0;
  if (!autoAdvance) {
    if (CheckPauseKey()) {
      // Phase 0 makes StatePause place its cursor afresh.
      m_nPhase = 0;
      m_nState = 3;
      return;
    }
    program.CheckReplaySaveKey();
    if (ManualRankEntry() && DeviceHost().IsKeyDown(VK_F3)) EnterRankingName();
  }
  if (m_nPhase == 0) {
    m_nCount = 0;
    m_nPhase = 1;
  }
  cInputState* in = Player1Input();
  if (in != nullptr) {
    in->UpdateTrigger(0);
    in->UpdateRepeat();
  }
  // The end is tested before the count advances below, so each pass judges the count left by the
  // previous one.
  bool end = false;
  if (autoAdvance) {
    end = m_nCount >= kResultsDone;
  } else if (in != nullptr && (in->m_wButton & BUTTON_DECIDE) && m_nCount >= kResultsDone) {
    end = true;
    // In the automatic ranking modes the name entry opens here, in place of the decide sound.
    if (m_bRankIn && !ManualRankEntry()) {
      EnterRankingName();
    } else {
      program.PlaySound(1);
    }
  }
  if (end) {
    g_GameValues.nNextScene = GoNextStage();
    m_nCount = 0;
    m_nPhase = 0;
    m_nState = 7;
    return;
  }
  bool askForName = false;
  if (!autoAdvance && !m_bRankEntered && ManualRankEntry()) {
    // A position of -1 means no row was reached in that table; one other value is enough to show
    // the F3 hint.
    for (int p : m_RankPos) askForName = askForName || p != -1;
  }
  Draw(0, 1, 0, askForName ? 0 : 1);
  if (askForName) DrawCentredTerm(TERM_HELP_F3_RANKING, 456);
  if (Stage().m_bShowClear) {
    // Counting from 0 in steps of 4, the caption takes 50 passes to reach 200. Without it the
    // count jumps to 200 at once, so decide works from the second pass.
    m_nCount += 4;
    DrawClearCaption();
  } else {
    m_nCount = kResultsDone;
  }
  // Headless the program is still told, with no surface to draw into.
  if (m_nCount >= kResultsDone && RankingOn() && !autoAdvance)
    program.DrawStageEndRanking(FrameSurface(), 336, 224, -1, m_RankPos);
}

void cScenePlay::StateContinue() {
  cGameServices& program = GameServices();
  if (program.CheckReplaySaveKey()) return;
  if (m_nPhase == 0) {
    SetCursorRow(0);
    m_nPhase = 1;
  }
  // Only decide acts here; cancel returns 2 and the menu is simply drawn again.
  if (MenuInput(TERM_DEATH_RETRY, 2) == 1) {
    program.PlaySound(1);
    if (CursorRow() == 0) {
      SetStage(1, 0);
      m_nState = 1;
    } else {
      g_SaveData.m_bBackAfterFailure = 1;
      g_GameValues.nNextScene = 1;
      SetMenuCursorItem(g_GameValues.nGameMode);
      m_nPhase = 0;
      m_nState = 7;
    }
    return;
  }
  Draw(0, 1, 0, 1);
  DrawMenu(TERM_DEATH_RETRY, 2);
}

void cScenePlay::StateGameOver() {
  cGameServices& program = GameServices();
  if (CheckPauseKey()) {
    m_nPhase = 0;
    m_nState = 3;
    return;
  }
  if (program.CheckReplaySaveKey()) return;
  cInputState* in = Player1Input();
  if (in != nullptr) in->UpdateTrigger(0);
  if (in != nullptr && (in->m_wButton & BUTTON_DECIDE)) {
    program.PlaySound(1);
    m_nState = 7;
    g_GameValues.nNextScene = 0;
    return;
  }
  Draw(0, 1, 0, 1);
  if (Stage().m_bShowGameOver) DrawWord(WORD_GAMEOVER, 248, 224);
}

// Update returns nonzero for an ended message. Erasing yields the next element, so the iterator
// advances only in the other branch.
void cPlayMessages::UpdateMessages(int frozen, DDSURFACEDATA* dest) {
  for (auto it = m_MessageList.begin(); it != m_MessageList.end();) {
    if (it->Update(dest, frozen)) {
      it = m_MessageList.erase(it);
    } else {
      ++it;
    }
  }
}

// Compares addresses and never reads through msg, so a pointer that matches no element leaves the
// list unchanged.
void cPlayMessages::RemoveMessage(const cMessage* msg) {
  for (auto it = m_MessageList.begin(); it != m_MessageList.end(); ++it) {
    if (&*it == msg) {
      m_MessageList.erase(it);
      return;
    }
  }
}
