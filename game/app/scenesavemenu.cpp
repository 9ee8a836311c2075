/*
 * Runs the save menu opened from the world map: saving to a slot, switching auto save, going back
 * to the map or to the title. StateMenu picks a choice and pushes the cursor; each choice works on
 * its own cursor level, and BackToMenu pops it again. Within a choice m_nStep tells set-up from
 * the later steps, so it must be 0 on entry. Leaving sets the next scene and goes to the fade-out,
 * which changes the scene when it is complete.
 */
#include "game/app/scenesavemenu.h"

#include <algorithm>

#include "game/app/palette8.h"
#include "game/app/rankdraw.h"
#include "game/app/scenedraw.h"
#include "game/state/globals.h"
#include "runtime/base/helpers.h"
#include "runtime/draw/ddframe.h"

namespace {

constexpr int kMenuX = 264;
constexpr int kMenuY = 192;
constexpr int kSlotX = 152;
constexpr int kSlotY = 160;
// A menu of four rows, the most Init collects, ends at 192 + 64 = 256, just above this line.
constexpr int kScoreY = 260;
constexpr int kConfirmY = 400;
constexpr int kChoiceY = 224;
constexpr int kNoticeY = 232;
// Ten rows of 16 dots from 160 end at 320, clear of the confirmation at 400.
constexpr int kSlotRows = 10;

// The cast holds because these state procedures stand only in the table of a cSceneSaveMenu.
cSceneSaveMenu& Menu(cGameScene& s) { return static_cast<cSceneSaveMenu&>(s); }

void CursorSound(WORD dir, WORD mask) {
  if (dir & mask) GameServices().PlaySound(0);
}

void ActiveCursor() { DrawAccessory(64, 0, 16, 16, g_MenuCursor.m_lpCur->nX, g_MenuCursor.m_lpCur->nY); }

// Back to the menu from one of its choices.
void BackToMenu(cSceneSaveMenu& m) {
  // Undoes the push made by StateMenu; step 0 lets the next choice set itself up afresh.
  g_MenuCursor.Pop(1);
  m.m_nStep = 0;
  m.m_nState = 1;
}

// A yes/no question of a system text at the choice row, one frame of it: the row decided
// (0 yes, 1 no), or -1 while it is open or after a cancel took the menu back.
int YesNoChoice(cSceneSaveMenu& m, int term) {
  cInputState& in = g_vInput.At(0);
  const int x = GetSystemTextMenuX(320, term, 2, 1);
  g_MenuCursor.MoveGrid(in.m_wDir, x, kChoiceY, 0, 16, 1, 2);
  CursorSound(in.m_wDir, DIR_UP | DIR_DOWN);
  if (in.m_wButton & 1) {
    GameServices().PlaySound(1);
    return g_MenuCursor.m_lpCur->nRow == 0 ? 0 : 1;
  }
  if (in.m_wButton & 2) {
    GameServices().PlaySound(2);
    // The cursor level is already popped here, so callers must not go back a second time on -1.
    BackToMenu(m);
    return -1;
  }
  FillBackBuffer(16);
  DrawSystemTextMenu(x, kChoiceY, term, 2, 1);
  ActiveCursor();
  return -1;
}

}  // namespace

cSceneSaveMenu::cSceneSaveMenu() {
  m_wButtonMask = 3;
  // The position in this table is the state number: 0 fade in, 1 menu, 2 to 5 the four choices, 6
  // fade out.
  m_States = {&cGameScene::StateFadeIn,       &cSceneSaveMenu::StateMenu,      &cSceneSaveMenu::StateSlots,
              &cSceneSaveMenu::StateAutoSave, &cSceneSaveMenu::StateBackToMap, &cSceneSaveMenu::StateToTitle,
              &cGameScene::StateFadeOut};
}

cSceneSaveMenu::~cSceneSaveMenu() {
  // The save menu makes no scene surface of its own.
  const sSurfaceLoadList list = GetSurfaceLoadList(LOADLIST_SAVEMENU);
  ReleaseDefaultSurfaces(list.lpIndex, list.nCount);
}

void cSceneSaveMenu::Init() {
  // Music that is already playing goes on without a restart.
  if (g_SystemData.m_vBgm.At(1) != g_SceneMgr.m_nCurrentBgm) {
    g_SceneMgr.m_nCurrentBgm = g_SystemData.m_vBgm.At(1);
    GameServices().RequestBgm(1, 0);
  }
  if (!GameServices().ReloadSurfaces(SCENE_SAVEMENU)) GameServices().RequestClose();
  m_Rows.clear();
  // Four entries at most, because StateMenu turns entry 0 to 3 into state 2 to 5. m_Rows maps a
  // shown row to its entry, as disabled entries leave no gap on the screen.
  for (int i = 0; i < static_cast<int>(g_SystemData.m_vMapMenu.size()) && i < 4; ++i) {
    if (g_SystemData.m_vMapMenu.At(i).m_bEnable) m_Rows.push_back(i);
  }
  // At least one row has to exist, or the row clamp in StateMenu would have an upper limit of -1.
  if (m_Rows.empty()) m_Rows.push_back(0);
  g_MenuCursor.Reset();
}

void cSceneSaveMenu::Draw() {
  FillBackBuffer(16);
  DrawMenu();
  DrawTotalScore();
  CyclePalette8();
}

void cSceneSaveMenu::DrawMenu() {
  int widest = 0;
  for (int entry : m_Rows) widest = std::max(widest, CountChars(g_SystemData.m_vMapMenu.At(entry).m_strText.c_str()));
  const int rows = static_cast<int>(m_Rows.size());
  // The extra 16 dots are the cursor column left of the text: a widest entry of 6 characters gives
  // a width of 112.
  DDBltFrame(BackBuffer(), kMenuX, kMenuY, 16 * (widest + 1), 16 * rows, &g_DefaultSD[SURF_WINDOW], 1, 240);
  cFont* font = SceneFont(1);
  if (!font) return;
  for (int r = 0; r < rows; ++r) {
    font->Printf(BackBuffer(), kMenuX + 16, kMenuY + 16 * r, "%s",
                 g_SystemData.m_vMapMenu.At(m_Rows[r]).m_strText.c_str());
  }
}

void cSceneSaveMenu::DrawTotalScore() {
  const int total = g_SaveData.m_nTotalScore;
  if (!g_SystemData.m_bStoryTotalScore || total <= 0) return;
  cFont* font = SceneFont(1);
  if (!font) return;
  const char* label = g_SystemData.m_vTerms.At(TERM_TOTALSCORE).c_str();
  // One spare cell is added. A label of 5 characters and the total 12000 give 16 * (5 + 5 + 1) =
  // 176 dots, starting at x = 320 - 88 = 232.
  const int w = 16 * (CountChars(label) + CountDigits(total) + 1);
  font->DrawWindow(BackBuffer(), 320 - w / 2, kScoreY, w, 16);
  font->Printf(BackBuffer(), 320 - w / 2, kScoreY, "%s%d", label, total);
}

void cSceneSaveMenu::FadeIn() {
  Draw();
  // Drawn at the first row directly, since MoveGrid has not yet placed the freshly reset cursor.
  DrawAccessory(64, 0, 16, 16, kMenuX, kMenuY);
  if (GameServices().FadeIn()) m_nState = 1;
}

void cSceneSaveMenu::StateMenu(cGameScene& s) {
  cSceneSaveMenu& m = Menu(s);
  cInputState& in = g_vInput.At(0);
  g_MenuCursor.MoveGrid(in.m_wDir, kMenuX, kMenuY, 0, 16, 1, static_cast<int>(m.m_Rows.size()));
  CursorSound(in.m_wDir, DIR_UP | DIR_DOWN);
  if (in.m_wButton & 1) {
    GameServices().PlaySound(1);
    const int row = std::clamp(g_MenuCursor.m_lpCur->nRow, 0, static_cast<int>(m.m_Rows.size()) - 1);
    // With entries 0, 2 and 3 enabled, row 1 is entry 2 and leads to state 4, back to the map.
    m.m_nState = m.m_Rows[static_cast<size_t>(row)] + 2;
    g_MenuCursor.Push(0);
    return;
  }
  if (in.m_wButton & 2) {
    GameServices().PlaySound(2);
    // Cancel takes the same way as the back-to-map entry, but without pushing a cursor.
    m.m_nState = 4;
    return;
  }
  m.Draw();
  ActiveCursor();
}

void cSceneSaveMenu::StateSlots(cGameScene& s) {
  cSceneSaveMenu& m = Menu(s);
  cInputState& in = g_vInput.At(0);
  // Step 0 scans the slots, step 1 chooses one and step 2 confirms. Set-up falls through into step
  // 1, so the list appears in the same frame.
  if (m.m_nStep == 0) {
    *g_MenuCursor.m_lpCur = MENUCURSOR{0, std::max(0, g_SaveData.m_nSaveSlot), 0, 0};
    ScanSaveSlots(g_vSaveSlot);
    m.m_nSlotVisible = std::min(static_cast<int>(g_vSaveSlot.size()), kSlotRows);
    // The window opens with the last used slot as its first row; a record not yet saved (-1)
    // starts at slot 0.
    m.m_nSlotFirst = g_MenuCursor.m_lpCur->nRow;
    m.m_nStep = 1;
  }
  const int count = static_cast<int>(g_vSaveSlot.size());
  if (m.m_nStep == 1) {
    g_MenuCursor.MoveList(in.m_wDir, TRUE, m.m_nSlotFirst, kSlotY, 16, kSlotX, m.m_nSlotVisible, count, TRUE);
    CursorSound(in.m_wDir, DIR_LEFT | DIR_RIGHT | DIR_UP | DIR_DOWN);
    if (in.m_wButton & 1) {
      GameServices().PlaySound(1);
      g_MenuCursor.Push(0);
      // The question starts on "no", so a repeated press of the button does not overwrite a slot.
      g_MenuCursor.m_lpCur->nRow = 1;
      m.m_nStep = 2;
    } else if (in.m_wButton & 2) {
      GameServices().PlaySound(2);
      BackToMenu(m);
    } else {
      FillBackBuffer(16);
      DrawSaveSlotList(BackBuffer(), kSlotX, kSlotY, g_vSaveSlot, m.m_nSlotFirst, m.m_nSlotVisible);
      ActiveCursor();
    }
    return;
  }
  const int x = GetSystemTextMenuX(320, TERM_SAVE, 2, 1);
  g_MenuCursor.MoveGrid(in.m_wDir, x, kConfirmY, 0, 16, 1, 2);
  CursorSound(in.m_wDir, DIR_UP | DIR_DOWN);
  if (in.m_wButton & 1) {
    if (g_MenuCursor.m_lpCur->nRow == 0) {
      // A failed save is told, and the game stays as if it had not been asked for.
      const int before = g_SaveData.m_nSaveSlot;
      // After the push the slot list's cursor is the previous one, and its row is the slot number.
      g_SaveData.m_nSaveSlot = g_MenuCursor.m_lpPrev ? g_MenuCursor.m_lpPrev->nRow : 0;
      if (g_SaveData.SaveToSlot(g_SaveData.m_nSaveSlot, g_vSaveSlot)) {
        GameServices().PlaySound(5);
      } else {
        TellSlotSaveFailure(g_SaveData.m_nSaveSlot);
        g_SaveData.m_nSaveSlot = before;
      }
    } else {
      GameServices().PlaySound(1);
    }
    // Yes and no both return to the slot list, not to the menu.
    g_MenuCursor.Pop(1);
    m.m_nStep = 1;
  } else if (in.m_wButton & 2) {
    GameServices().PlaySound(2);
    g_MenuCursor.Pop(1);
    m.m_nStep = 1;
  } else {
    FillBackBuffer(16);
    DrawSaveSlotList(BackBuffer(), kSlotX, kSlotY, g_vSaveSlot, m.m_nSlotFirst, m.m_nSlotVisible);
    DrawSystemTextMenu(x, kConfirmY, TERM_SAVE, 2, 1);
    // The chosen slot stays marked with a second cursor image while the active cursor is on the
    // question.
    if (g_MenuCursor.m_lpPrev) DrawAccessory(80, 0, 16, 16, g_MenuCursor.m_lpPrev->nX, g_MenuCursor.m_lpPrev->nY);
    ActiveCursor();
  }
}

void cSceneSaveMenu::StateAutoSave(cGameScene& s) {
  cSceneSaveMenu& m = Menu(s);
  cInputState& in = g_vInput.At(0);
  if (m.m_nStep == 0) {
    *g_MenuCursor.m_lpCur = MENUCURSOR{0, g_SaveData.m_bAutoSave ? 0 : 1, 0, 0};
    // Auto save needs a slot to write to, so without one (-1) step 2 shows the notice instead.
    m.m_nStep = g_SaveData.m_nSaveSlot == -1 ? 2 : 1;
  }
  if (m.m_nStep == 1) {
    const int choice = YesNoChoice(m, TERM_AUTOSAVE_ON);
    if (choice == 0) {
      // Auto save is switched on only by a save that worked.
      if (g_SaveData.SaveToSlot(g_SaveData.m_nSaveSlot, g_vSaveSlot)) {
        g_SaveData.m_bAutoSave = 1;
      } else {
        TellSlotSaveFailure(g_SaveData.m_nSaveSlot);
      }
    } else if (choice == 1) {
      g_SaveData.m_bAutoSave = 0;
    }
    // After a cancel YesNoChoice has already gone back; another pop would drop the menu's own
    // cursor level.
    if (choice >= 0) BackToMenu(m);
    return;
  }
  // Never saved into a slot: the notice instead of the choice.
  const int x = GetSystemTextMenuX(320, TERM_NO_SAVE_PLACE, 1, 0);
  // Both buttons close the notice and differ only in their sound.
  if (in.m_wButton & 1) {
    GameServices().PlaySound(1);
    BackToMenu(m);
  } else if (in.m_wButton & 2) {
    GameServices().PlaySound(2);
    BackToMenu(m);
  } else {
    FillBackBuffer(16);
    DrawSystemTextMenu(x, kNoticeY, TERM_NO_SAVE_PLACE, 1, 0);
  }
}

void cSceneSaveMenu::StateBackToMap(cGameScene& s) {
  // Passes straight on to the fade-out without drawing or asking.
  s.m_nStep = 0;
  s.m_nState = 6;
  g_GameValues.nNextScene = SCENE_WORLDMAP;
}

void cSceneSaveMenu::StateToTitle(cGameScene& s) {
  cSceneSaveMenu& m = Menu(s);
  if (m.m_nStep == 0) {
    *g_MenuCursor.m_lpCur = MENUCURSOR{0, 1, 0, 0};
    // The cursor was just set to row 1, so this question too starts on "no".
    m.m_nStep = 1;
  }
  const int choice = YesNoChoice(m, TERM_TO_TITLE);
  if (choice == 0) {
    m.m_nState = 6;
    g_GameValues.nNextScene = SCENE_TITLE;
  } else if (choice == 1) {
    BackToMenu(m);
  }
}

void cSceneSaveMenu::FadeOut() {
  // Called each frame until the fade is complete; the scene index stays unchanged until then.
  if (!GameServices().FadeOut()) return;
  FillBackBuffer(16);
  // The menu cursor is left as it is: the world map resets it.
  g_GameValues.nPrevScene = SCENE_SAVEMENU;
  // The manager sees the new index at its next frame and destroys this scene.
  g_GameValues.nScene = g_GameValues.nNextScene;
  m_nState = -1;
}
