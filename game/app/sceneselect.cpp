/*
 * Runs two full-screen scenes, the list of challenge worlds and the player options. In both,
 * m_nState indexes m_States: fade in, one interactive state, fade out. Init draws the panel into
 * scene surface 0; later frames copy it to the back buffer and put the cursor on top, so a change
 * of contents needs a new DrawPanel. To leave, the interactive state sets g_GameValues.nNextScene
 * and moves to state 2. The world list passes its choice on through g_SaveData, while options are
 * edited in place in g_PlayerOption and saved after the fade out.
 */
#include "game/app/sceneselect.h"

#include <cstdio>

#include "game/app/palette8.h"
#include "game/app/rankdraw.h"
#include "game/app/scenedraw.h"
#include "game/app/startup.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/stageload.h"
#include "runtime/base/helpers.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddsurface.h"

namespace {

constexpr int kListX = 32;
constexpr int kListY = 160;
constexpr int kRows = 10;
constexpr int kItemX = 48;
constexpr int kItemY = 96;

void CursorSound(WORD dir, WORD mask) {
  if (dir & mask) GameServices().PlaySound(0);
}

// Compares the music of the slot with the one last requested, so a scene that shares its music
// with the previous one lets it play on instead of starting it again.
void RequestSceneBgm(int slot) {
  if (g_SystemData.m_vBgm.At(slot) == g_SceneMgr.m_nCurrentBgm) return;
  g_SceneMgr.m_nCurrentBgm = g_SystemData.m_vBgm.At(slot);
  GameServices().RequestBgm(slot, 0);
}

// A panel scene's one 640 x 480 surface without colour key.
bool MakePanelSurface() {
  // The old scene surfaces are released first, because the callers draw into the new one as
  // SceneSurface(0).
  ReleaseSceneSurfaces();
  if (GameServices().AddSceneSurface(640, 480, 0)) return true;
  GameServices().RequestClose();
  return false;
}

// The panel's frame and its title, the caption of a title menu entry.
void DrawPanelFrame(DDSURFACEDATA* surface, int titleEntry) {
  cFont* large = SceneFont(2);
  if (!large) return;
  large->DrawWindow(surface, 1, 1, 638, 478);
  const char* title = g_SystemData.m_vTitleMenu.At(titleEntry).m_strText.c_str();
  // Centred on x 320 at 32 dots a character: a title of 5 characters starts at 320 - 80 = 240.
  large->Printf(surface, 320 - 16 * CountChars(title), 32, "%s", title);
}

// Copies the panel to the back buffer, drawing it again after a loss.
template <class Scene>
void DrawPanelScene(Scene& scene) {
  if (DDSURFACEDATA* panel = SceneSurface(0)) {
    // A lost surface has no usable picture, so it is drawn again before the copy, and the flag is
    // cleared here to keep that to one redraw.
    if (panel->bLost) {
      scene.DrawPanel(panel);
      panel->bLost = 0;
    }
    DDBlt(BackBuffer(), 0, 0, 640, 480, panel, 0, 0, DDBLT_OPAQUE);
  }
  CyclePalette8();
}

void ReleaseSelectSurfaces() {
  const sSurfaceLoadList list = GetSurfaceLoadList(LOADLIST_STAGESELECT);
  ReleaseDefaultSurfaces(list.lpIndex, list.nCount);
  ReleaseSceneSurfaces();
}

}  // namespace

void MakeChallengeStagePath(char* buffer, size_t size, int world) {
  // World 3 gives c03-1 and world 12 gives c12-1; from 100 on the number takes three digits. A
  // buffer that is too small gets a shortened path.
  std::snprintf(buffer, size, "%s%02d-1.%s", "data\\stg4\\c", world, "stg4");
}

cSceneStageSelect::cSceneStageSelect() {
  // Lets through the four button bits 1, 2, 4 and 8 that StateSelect tests.
  m_wButtonMask = 15;
  // The order fixes the state numbers: FadeIn sets 1 for StateSelect, and StateSelect sets 2 for
  // the fade out.
  m_States = {&cGameScene::StateFadeIn, &cSceneStageSelect::StateSelect, &cGameScene::StateFadeOut};
}

cSceneStageSelect::~cSceneStageSelect() { ReleaseSelectSurfaces(); }

void cSceneStageSelect::Init() {
  RequestSceneBgm(2);
  if (!GameServices().ReloadSurfaces(SCENE_STAGESELECT)) GameServices().RequestClose();
  g_MenuCursor.Reset();
  g_MenuCursor.m_lpCur->nRow = g_SceneMgr.m_nStageSelCursor;
  // The scroll position has to be back before UpdateCounts, which works out the visible rows from
  // it. World selection and counts both come before BuildSurface, as the panel shows their
  // results.
  m_nFirst = g_SceneMgr.m_nStageSelScroll;
  SelectWorld(g_MenuCursor.m_lpCur->nRow + 1);
  UpdateCounts();
  BuildSurface();
  m_nStep = 0;
}

void cSceneStageSelect::UpdateCounts() {
  m_nWorlds = g_SystemData.m_bAllWorlds ? g_SystemData.m_nChallengeWorlds : g_SaveData.m_nWorldsOpen;
  // The last page may be short: 23 worlds scrolled to m_nFirst 20 leave 3 visible rows, while
  // m_nFirst 5 gives the full 10.
  m_nVisible = m_nWorlds - m_nFirst < kRows ? m_nWorlds - m_nFirst : kRows;
}

// Takes the world number counted from 1, so callers pass the list row plus one. The stage key is
// set first because the ranking is loaded by the stored key.
void cSceneStageSelect::SelectWorld(int n) {
  char path[MAX_PATH];
  MakeChallengeStagePath(path, sizeof path, n);
  g_SaveData.SetStageKey(path);
  if (g_SceneMgr.m_bRanking) LoadRanking(g_Ranking, g_nPlayKind, g_SaveData.m_strStageKey.c_str());
}

void cSceneStageSelect::BuildSurface() {
  if (MakePanelSurface()) DrawPanel(SceneSurface(0));
}

void cSceneStageSelect::DrawPanel(DDSURFACEDATA* surface) {
  if (!surface) return;
  DrawPanelFrame(surface, 2);
  cFont* font = SceneFont(1);
  cFont* large = SceneFont(2);
  if (!font || !large) return;
  const int total = g_SaveData.m_nTotalScore;
  if (g_SystemData.m_bChallengeTotalScore && total > 0) {
    const char* label = g_SystemData.m_vTerms.At(TERM_TOTALSCORE).c_str();
    // The extra 1 leaves room for one more character in the centring. A label of 10 characters and
    // a total of 12345 count as 16, so the line starts at 320 - 128 = 192.
    const int chars = CountChars(label) + CountDigits(total) + 1;
    font->Printf(surface, 320 - 8 * chars, 88, "%s%d", label, total);
  }
  const bool best = g_SystemData.m_bChallengeHiScore != 0;
  if (!g_SaveData.m_bRankingShown && best) {
    large->Printf(surface, 32, 128, "         %s", g_SystemData.m_vTerms.At(TERM_HISCORE).c_str());
  }
  const char* world = g_SystemData.m_vTerms.At(TERM_WORLD).c_str();
  const int c = CountChars(world);
  for (int i = 0; i < m_nVisible; ++i) {
    const int n = m_nFirst + i;
    const int y = kListY + 32 * i;
    large->Printf(surface, 64, y, "%s%d", world, n + 1);
    // The row count does not come from m_vWorldScore, so a world without a score entry shows just
    // its name and number.
    if (n < 0 || n >= static_cast<int>(g_SaveData.m_vWorldScore.size())) continue;
    const cWorldScore& score = g_SaveData.m_vWorldScore.At(n);
    // The mark stands right behind a two-digit world number and the score two cells further on.
    // With a label of 5 characters that is x 288 for the mark and 352 for the score.
    if (score.m_bCleared) DDBlt(surface, 32 * (c + 4), y, 32, 32, &g_DefaultSD[SURF_ACCESSORY], 96, 0, DDBLT_SRCKEY);
    if (best) large->Printf(surface, 32 * c + 192, y, "%d", score.m_nScore);
  }
  if (g_SystemData.m_vRanking.At(PLAYKIND_CHALLENGE).m_bOn && g_SaveData.m_bRankingShown) {
    DrawRankTableOf(surface, 292, 108);
  }
}

void cSceneStageSelect::Draw() { DrawPanelScene(*this); }

void cSceneStageSelect::FadeIn() {
  // With 8 bit colour the panel is drawn anew on each call during the fade; otherwise the picture
  // made by Init is reused.
  if (g_SystemIni.nBpp == 8) DrawPanel(SceneSurface(0));
  Draw();
  if (GameServices().FadeIn()) m_nState = 1;
}

// Handles one frame of the list: move the cursor, then play, go back to the title, or serve the
// ranking buttons. Only the last path draws the frame and stays in this state.
void cSceneStageSelect::StateSelect(cGameScene& s) {
  cSceneStageSelect& t = static_cast<cSceneStageSelect&>(s);
  cInputState& in = g_vInput.At(0);
  t.UpdateCounts();
  g_MenuCursor.MoveList(in.m_wDir, TRUE, t.m_nFirst, kListY, 32, kListX, t.m_nVisible, t.m_nWorlds, TRUE);
  CursorSound(in.m_wDir, DIR_LEFT | DIR_RIGHT | DIR_UP | DIR_DOWN);
  const int row = g_MenuCursor.m_lpCur->nRow;
  if (in.m_wDir & (DIR_LEFT | DIR_RIGHT | DIR_UP | DIR_DOWN)) {
    // The visible count depends on m_nFirst, so it is taken again after the cursor move and before
    // the panel is redrawn.
    t.UpdateCounts();
    t.SelectWorld(row + 1);
    t.DrawPanel(SceneSurface(0));
  }
  if (in.m_wButton & 1) {
    char path[MAX_PATH];
    MakeChallengeStagePath(path, sizeof path, row + 1);
    // A failed load returns before any progress or scene value is changed, so the player stays in
    // the list and can choose another world.
    if (!GameServices().LoadStageFile(path)) {
      GameServices().PlaySound(3);
      char text[512];
      std::snprintf(text, sizeof text, "ステージファイル %s が読み込めません！", path);
      GameServices().ReportError(text);
      return;
    }
    GameServices().PlaySound(1);
    g_SaveData.SetStageKey(g_StageLoad.m_strPath.c_str());
    g_SaveData.m_nStagePart = 1;
    g_SaveData.m_nStageNumber = row + 1;
    // The entry count includes the life being played, m_nLives only those in reserve: a setting of
    // 3 gives 3 and 2. INFINITE_LIVES is a marker and is stored in both without subtracting.
    if (g_SystemData.m_vInfiniteLives.At(PLAYKIND_CHALLENGE)) {
      g_SaveData.m_nEntryLives = INFINITE_LIVES;
      g_SaveData.m_nLives = INFINITE_LIVES;
    } else {
      g_SaveData.m_nEntryLives = g_SystemData.m_vLives.At(PLAYKIND_CHALLENGE);
      g_SaveData.m_nLives = g_SaveData.m_nEntryLives - 1;
    }
    g_SaveData.m_bMultiPart = 1;
    // Init reads these two back, so the list reopens on the world that was played. Leaving for the
    // title does not store them.
    g_SceneMgr.m_nStageSelCursor = row;
    g_SceneMgr.m_nStageSelScroll = t.m_nFirst;
    g_GameValues.nNextScene = SCENE_PLAY;
  } else if (in.m_wButton & 2) {
    GameServices().PlaySound(2);
    g_GameValues.nNextScene = SCENE_TITLE;
  } else {
    const bool rankingOn = g_SystemData.m_vRanking.At(PLAYKIND_CHALLENGE).m_bOn != 0;
    if (in.m_wButton & 4) {
      if (rankingOn) {
        GameServices().PlaySound(6);
        g_SaveData.m_bRankingShown = !g_SaveData.m_bRankingShown;
        t.DrawPanel(SceneSurface(0));
      } else {
        // With the ranking switched off in the settings, the flag is forced down so that it cannot
        // stay set from earlier.
        g_SaveData.m_bRankingShown = 0;
      }
    }
    if ((in.m_wButton & 8) && rankingOn) {
      if (CountRankingKinds(PLAYKIND_CHALLENGE) >= 2) {
        GameServices().PlaySound(6);
        StepRankingTable(g_SaveData, g_nPlayKind, 1);
      }
      t.DrawPanel(SceneSurface(0));
    }
    t.Draw();
    // The cursor goes onto the back buffer and not into the panel, so it leaves no trace there
    // when it moves.
    DrawAccessory(0, 0, 32, 32, g_MenuCursor.m_lpCur->nX, g_MenuCursor.m_lpCur->nY);
    return;
  }
  g_GameValues.nPrevScene = SCENE_STAGESELECT;
  t.m_nState = 2;
}

void cSceneStageSelect::FadeOut() {
  if (!GameServices().FadeOut()) return;
  FillBackBuffer(16);
  SwitchToNext(SCENE_STAGESELECT);
}

// Options.

cSceneOption::cSceneOption() {
  m_wButtonMask = 3;
  m_States = {&cGameScene::StateFadeIn, &cSceneOption::StateMenu, &cGameScene::StateFadeOut};
}

cSceneOption::~cSceneOption() { ReleaseSelectSurfaces(); }

void cSceneOption::Init() {
  RequestSceneBgm(3);
  if (!GameServices().ReloadSurfaces(SCENE_OPTION)) GameServices().RequestClose();
  g_MenuCursor.Reset();
  m_Rows.clear();
  // The six entries are 0 to 3 for values, 4 for the name and 5 for leaving. m_Rows maps shown
  // rows to them: with entry 1 disabled, row 1 is entry 2.
  for (int i = 0; i < static_cast<int>(g_SystemData.m_vOptionMenu.size()) && i < 6; ++i) {
    if (g_SystemData.m_vOptionMenu.At(i).m_bEnable) m_Rows.push_back(i);
  }
  // Keeps at least one row, so the cursor has something to stand on.
  if (m_Rows.empty()) m_Rows.push_back(0);
  BuildSurface();
  m_nStep = 0;
}

void cSceneOption::BuildSurface() {
  if (MakePanelSurface()) DrawPanel(SceneSurface(0));
}

void cSceneOption::DrawPanel(DDSURFACEDATA* surface) {
  if (!surface) return;
  DrawPanelFrame(surface, 5);
  cFont* font = SceneFont(1);
  if (!font) return;
  const cPlayerOption& o = g_PlayerOption;
  for (size_t i = 0; i < m_Rows.size(); ++i) {
    const int entry = m_Rows[i];
    const int y = kItemY + 16 * static_cast<int>(i);
    font->Printf(surface, 64, y, "%s", g_SystemData.m_vOptionMenu.At(entry).m_strText.c_str());
    switch (entry) {
      case 0:
        font->Printf(surface, 208, y, "%d", o.m_nPalette);
        break;
      case 1:
        font->Printf(surface, 208, y, "%s", o.m_bMusic ? "ON" : "OFF");
        break;
      case 2:
        font->Printf(surface, 208, y, "%d", o.m_nVolume);
        break;
      case 3:
        // A ranking mode without a matching name leaves the value column blank.
        if (o.m_nRankingMode >= 0 && o.m_nRankingMode < static_cast<int>(g_SystemData.m_vRankKind.size())) {
          font->Printf(surface, 208, y, "%s", g_SystemData.m_vRankKind.At(o.m_nRankingMode).c_str());
        }
        break;
      case 4:
        font->Printf(surface, 208, y, "%s", o.m_strRankingName.c_str());
        break;
      default:
        break;
    }
  }
}

void cSceneOption::Draw() { DrawPanelScene(*this); }

void cSceneOption::FadeIn() {
  if (g_SystemIni.nBpp == 8) DrawPanel(SceneSurface(0));
  Draw();
  if (GameServices().FadeIn()) m_nState = 1;
}

// Makes the edited value take effect at once. Palette and volume need a call; the music switch
// waits for the restart in FadeOut.
void cSceneOption::Apply() {
  if (m_nItem == 0) {
    LoadPalette8(g_PlayerOption.m_nPalette);
  } else if (m_nItem == 2) {
    GameServices().ApplyVolume(g_PlayerOption.m_nVolume);
  }
}

// m_nStep 0 resets the cursor and runs on into step 1, where an entry is chosen; step 2 edits the
// value behind m_lpValue.
void cSceneOption::StateMenu(cGameScene& s) {
  cSceneOption& o = static_cast<cSceneOption&>(s);
  cInputState& in = g_vInput.At(0);
  cPlayerOption& opt = g_PlayerOption;
  if (o.m_nStep == 0) {
    *g_MenuCursor.m_lpCur = MENUCURSOR{0, 0, 0, 0};
    o.m_nStep = 1;
  }
  if (o.m_nStep == 1) {
    g_MenuCursor.MoveGrid(in.m_wDir, kItemX, kItemY, 0, 16, 1, static_cast<int>(o.m_Rows.size()));
    CursorSound(in.m_wDir, DIR_UP | DIR_DOWN);
    if (in.m_wButton & 1) {
      GameServices().PlaySound(1);
      const int row = g_MenuCursor.m_lpCur->nRow;
      const int item = row >= 0 && row < static_cast<int>(o.m_Rows.size()) ? o.m_Rows[static_cast<size_t>(row)] : 0;
      if (item <= 3) {
        // Both tables are indexed by the menu entry, so they must stay in step with each other and
        // with the item <= 3 test above. The pointers lead into the global g_PlayerOption and
        // therefore stay valid between calls.
        static int32_t* const kValue[4] = {&opt.m_nPalette, &opt.m_bMusic, &opt.m_nVolume, &opt.m_nRankingMode};
        static const int kMax[4] = {23, 1, 10, 3};
        o.m_nItem = item;
        o.m_lpValue = kValue[item];
        o.m_nOldValue = *o.m_lpValue;
        o.m_nMin = 0;
        o.m_nMax = kMax[item];
        // Saves the item's cursor position, which the editing step reads through m_lpPrev and
        // gives back with Pop.
        g_MenuCursor.Push(0);
        o.m_nStep = 2;
      } else if (item == 4) {
        GameServices().RequestNameEntry();
        // Drawn again right after the request so that a changed name shows.
        o.DrawPanel(SceneSurface(0));
        o.Draw();
        DrawAccessory(64, 0, 16, 16, g_MenuCursor.m_lpCur->nX, g_MenuCursor.m_lpCur->nY);
      } else {
        g_GameValues.nNextScene = SCENE_TITLE;
        o.m_nStep = 0;
        o.m_nState = 2;
      }
    } else if (in.m_wButton & 2) {
      GameServices().PlaySound(2);
      g_GameValues.nNextScene = SCENE_TITLE;
      o.m_nStep = 0;
      o.m_nState = 2;
    } else {
      o.Draw();
      DrawAccessory(64, 0, 16, 16, g_MenuCursor.m_lpCur->nX, g_MenuCursor.m_lpCur->nY);
    }
    return;
  }
  // Editing: up raises the value, down lowers it, both wrapping.
  int& value = *o.m_lpValue;
  if (in.m_wDir & DIR_UP) {
    // For the volume, with a range of 0 to 10, up from 10 gives 0 and down from 0 gives 10.
    if (++value > o.m_nMax) value = o.m_nMin;
    o.Apply();
    o.DrawPanel(SceneSurface(0));
  }
  if (in.m_wDir & DIR_DOWN) {
    if (--value < o.m_nMin) value = o.m_nMax;
    o.Apply();
    o.DrawPanel(SceneSurface(0));
  }
  CursorSound(in.m_wDir, DIR_UP | DIR_DOWN);
  if (in.m_wButton & 1) {
    GameServices().PlaySound(1);
    g_MenuCursor.Pop(1);
    o.m_nStep = 1;
  } else if (in.m_wButton & 2) {
    GameServices().PlaySound(2);
    // Cancelling puts back the value from before editing and applies it, since each step has
    // already changed the palette or volume.
    value = o.m_nOldValue;
    o.Apply();
    g_MenuCursor.Pop(1);
    o.m_nStep = 1;
    o.DrawPanel(SceneSurface(0));
  } else {
    o.Draw();
    const MENUCURSOR* item = g_MenuCursor.m_lpPrev;
    const int itemY = item ? item->nY : kItemY;
    DrawAccessory(80, 0, 16, 16, item ? item->nX : kItemX, itemY);
    // Marks the value being edited: 16 dots wide at x 192, it ends where the value column starts
    // at 208.
    DrawAccessory(64, 0, 16, 16, 192, itemY);
  }
}

void cSceneOption::FadeOut() {
  if (!GameServices().FadeOut()) return;
  FillBackBuffer(16);
  GameServices().RestartMusic();
  // A failed save is reported, but the scene change goes ahead.
  if (!GameServices().SaveOptions()) TellSaveFailure(g_szOptionFile, "オプションの保存");
  SwitchToNext(SCENE_OPTION);
}
