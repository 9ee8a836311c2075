/*
 * Lets the player walk over the story's world map, shows the stage point underfoot and starts its
 * stage or opens the save menu. The figure stays at a fixed place on the screen while the map
 * scrolls below it: m_nViewX and m_nViewY hold the cell at the top left, and the visible part is
 * kept in SURF_WORLDWORK. StateWalk moves and looks up the cell, StateEnterStage asks for
 * confirmation, and EnterPoint records the stage in g_SaveData. The figure's cell is kept there
 * too, so Init can put it back after another scene.
 */
#include "game/app/sceneworldmap.h"

#include <algorithm>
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
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddsurface.h"

namespace {

// Column 9 and row 7 of the 32 dot cells, the same offsets that CenterOn subtracts. Both places
// must change together.
constexpr int kCursorX = 288;
constexpr int kCursorY = 224;
constexpr int kPanelX = 367;
constexpr int kPanelY = 64;
constexpr int kConfirmY = 260;

// View origin of the map picture now in SURF_WORLDWORK. MoveCursor draws the map again only when
// the view differs from it.
int g_nLastViewX = -1;
int g_nLastViewY = -1;
int g_nFigureFrame = 0;

cSceneWorldMap& Map(cGameScene& s) { return static_cast<cSceneWorldMap&>(s); }

void CursorSound(WORD dir, WORD mask) {
  if (dir & mask) GameServices().PlaySound(0);
}

bool StoryRankingOn() { return g_SystemData.m_vRanking.At(PLAYKIND_STORY).m_bOn != 0; }

void ShowLoadFailure(const char* path) {
  char text[512];
  std::snprintf(text, sizeof text, "ステージファイル %s が読み込めません！", path);
  GameServices().ReportError(text);
}

}  // namespace

void ResetWorldMapView() {
  g_nLastViewX = -1;
  g_nLastViewY = -1;
}

// Clamps the position to the map and turns it into an index of m_vCell. Rows are a power of two
// apart, which may be more than the map width: with a pitch shift of 5, cell 3, 2 is 3 + 64 = 67.
// An empty map gives 0.
int WorldCellIndex(int x, int y) {
  const cWorldMap& map = g_WorldMap;
  x = std::clamp(x, 0, std::max(0, map.m_nWidth - 1));
  if (y < 0) y = 0;
  if (y > map.m_nHeight - 1) y = std::max(0, map.m_nHeight - 1);
  return x + (y << map.m_nPitchShift);
}

cSceneWorldMap::cSceneWorldMap() {
  m_wButtonMask = 15;
  // The positions are the values of m_nState: 1 walks, 2 asks before a stage, 3 fades out.
  m_States = {&cGameScene::StateFadeIn, &cSceneWorldMap::StateWalk, &cSceneWorldMap::StateEnterStage,
              &cGameScene::StateFadeOut};
}

cSceneWorldMap::~cSceneWorldMap() {
  const sSurfaceLoadList list = GetSurfaceLoadList(LOADLIST_WORLDMAP);
  ReleaseDefaultSurfaces(list.lpIndex, list.nCount);
  ReleaseSceneSurfaces();
}

// Both pointers lead into g_WorldMap and describe the cursor's cell, so this has to run again
// whenever that cell changes. m_lpPage is null when there is no event or none of its pages
// applies.
void cSceneWorldMap::LookUpCursorCell() {
  m_lpEvent = g_WorldMap.FindEvent(g_MenuCursor.m_lpCur->nCol, g_MenuCursor.m_lpCur->nRow);
  m_lpPage = FindPoint(m_lpEvent);
}

void cSceneWorldMap::Init() {
  if (g_SystemData.m_vBgm.At(1) != g_SceneMgr.m_nCurrentBgm) {
    g_SceneMgr.m_nCurrentBgm = g_SystemData.m_vBgm.At(1);
    GameServices().RequestBgm(1, 0);
  }
  // The file name must be in place before ReloadSurfaces, so that the background of the current
  // map is the one loaded.
  DDSetName(g_DefaultSurfaceInfo[SURF_WORLDBACK].szFileName, g_WorldMap.m_strBackImage.c_str());
  if (!GameServices().ReloadSurfaces(SCENE_WORLDMAP)) GameServices().RequestClose();
  g_MenuCursor.Reset();
  g_SaveData.SumScores(g_WorldMap);
  MENUCURSOR& cur = *g_MenuCursor.m_lpCur;
  cur.nCol = g_SaveData.m_nMapX;
  cur.nRow = g_SaveData.m_nMapY;
  cur.nX = kCursorX;
  cur.nY = kCursorY;
  CenterOn(cur);
  m_nFacing = g_SaveData.m_nMapFacing;
  LookUpCursorCell();
  // Gives the saved cell a valid start before the first step, since blocked moves and a declined
  // stage return to it.
  m_SavedCursor = cur;
  // Has to come before SelectPoint, which may draw the ranking into this surface.
  LoadMapSurface();
  if (m_lpPage && m_lpPage->m_nType == 0) {
    SelectPoint();
    m_SelectedCursor = cur;
  }
  // Automatic saving happens just on the way back from play, not after the save menu or the title.
  // A failure is reported and the map opens all the same.
  if (g_SaveData.m_bAutoSave && g_GameValues.nPrevScene == SCENE_PLAY &&
      !g_SaveData.SaveToSlot(g_SaveData.m_nSaveSlot, g_vSaveSlot)) {
    TellSlotSaveFailure(g_SaveData.m_nSaveSlot);
  }
  ResetWorldMapView();
  RedrawMap();
  m_nStep = 0;
}

void cSceneWorldMap::CenterOn(const MENUCURSOR& cursor) {
  // A figure at cell 12, 10 gives the view origin 3, 3. Near the left or top edge the origin
  // becomes negative, and the drawing methods allow for that.
  m_nViewX = cursor.nCol - 9;
  m_nViewY = cursor.nRow - 7;
}

// Returns the first page whose conditions all hold, so the order of the pages is their priority.
// The conditions are a cleared world, a compared common value and a minimum total score. A page
// number or value index of 0 switches its condition off, and an unknown comparison fails.
cWorldEventStage* cSceneWorldMap::FindPoint(cWorldEvent* event) {
  if (!event) return nullptr;
  for (cWorldEventStage& page : event->m_vPage) {
    if (page.m_nAfterWorld > 0 && !g_SaveData.m_vStageClear.At(page.m_nAfterWorld)) continue;
    if (page.m_nCondVal != 0) {
      const int value = g_SaveData.m_vCommonVal.At(page.m_nCondVal);
      const int e = page.m_nCondValue;
      bool pass = false;
      switch (page.m_nCondCompare) {
        case 0:
          pass = value == e;
          break;
        case 1:
          pass = value != e;
          break;
        case 2:
          pass = value >= e;
          break;
        case 3:
          pass = value <= e;
          break;
        case 4:
          pass = value > e;
          break;
        case 5:
          pass = value < e;
          break;
        default:
          break;
      }
      if (!pass) continue;
    }
    if (g_SaveData.m_nTotalScore >= page.m_nTotalScore) return &page;
  }
  return nullptr;
}

bool cSceneWorldMap::IsPointCleared(const cWorldEventStage* page) {
  return page && g_SaveData.m_vStageClear.At(page->m_nWorldNumber) != 0;
}

// An open point can be stood on without a decision; StateWalk asks about a closed one as soon as
// the figure is on it.
bool cSceneWorldMap::IsPointOpen(const cWorldEventStage* page) {
  if (!page) return false;
  return page->m_bPassable || IsPointCleared(page);
}

// Takes one step, then tests the new cell and goes back if it is blocked. Of several directions
// pressed together one counts, in the order left, right, up, down.
void cSceneWorldMap::MoveCursor(MENUCURSOR& cursor, WORD dir) {
  if (dir & (DIR_LEFT | DIR_RIGHT | DIR_UP | DIR_DOWN)) {
    // The cell being left is noted twice: in the save data for the return after a failed stage,
    // and in m_SavedCursor for a blocked step or a declined stage.
    g_SaveData.m_nMapReturnX = cursor.nCol;
    g_SaveData.m_nMapReturnY = cursor.nRow;
    m_SavedCursor = cursor;
  }
  if (dir & DIR_LEFT) {
    m_nFacing = 2;
    cursor.nCol = std::max(0, cursor.nCol - 1);
  } else if (dir & DIR_RIGHT) {
    m_nFacing = 3;
    cursor.nCol = std::min(g_WorldMap.m_nWidth - 1, cursor.nCol + 1);
  } else if (dir & DIR_UP) {
    m_nFacing = 1;
    cursor.nRow = std::max(0, cursor.nRow - 1);
  } else if (dir & DIR_DOWN) {
    m_nFacing = 0;
    cursor.nRow = std::min(g_WorldMap.m_nHeight - 1, cursor.nRow + 1);
  }
  m_lpEvent = g_WorldMap.FindEvent(cursor.nCol, cursor.nRow);
  m_lpPage = FindPoint(m_lpEvent);
  bool blocked = false;
  // An active page overrules the ground: type 2 blocks, any other type lets the figure pass even
  // on an impassable chip. Without a page the chip decides.
  if (m_lpPage) {
    blocked = m_lpPage->m_nType == 2;
  } else {
    const int chip = g_WorldMap.m_vCell.At(WorldCellIndex(cursor.nCol, cursor.nRow));
    blocked = g_WorldMap.m_vChip.At(chip).m_bImpassable != 0;
  }
  if (blocked) {
    // The figure still turns to face the obstacle, but the facing in the save data and the view
    // stay as they were.
    cursor = m_SavedCursor;
  } else {
    CenterOn(cursor);
    g_SaveData.m_nMapFacing = m_nFacing;
    if (m_nViewX != g_nLastViewX || m_nViewY != g_nLastViewY) RedrawMap();
  }
  cursor.nX = kCursorX;
  cursor.nY = kCursorY;
}

void cSceneWorldMap::RedrawMap() {
  DrawMap(&g_DefaultSD[SURF_WORLDWORK]);
  g_nLastViewX = m_nViewX;
  g_nLastViewY = m_nViewY;
}

// Makes the point underfoot the current stage, so that its best score and ranking are shown. The
// key comes first because both are looked up by it.
void cSceneWorldMap::SelectPoint() {
  if (!m_lpPage) return;
  g_SaveData.SetStageKey(m_lpPage->m_strStartStage.c_str());
  m_nBestScore = g_SaveData.GetStageScore(g_SaveData.m_strStageKey.c_str());
  if (g_SceneMgr.m_bRanking) {
    LoadRanking(g_Ranking, g_nPlayKind, g_SaveData.m_strStageKey.c_str());
    StepRankingTable(g_SaveData, g_nPlayKind, 0);
    RedrawPanel();
  }
}

// Needs a successful LoadStageFile before it, as the stage key is taken from g_StageLoad.
void cSceneWorldMap::EnterPoint() {
  g_SaveData.SetStageKey(g_StageLoad.m_strPath.c_str());
  g_SaveData.m_nStageNumber = m_lpPage ? m_lpPage->m_nWorldNumber : 0;
  g_SaveData.m_nStagePart = 1;
  // The entry count includes the life about to be played, so 2 shared lives in reserve give 3.
  // Without sharing, each stage starts with the number from the settings.
  if (g_SystemData.m_bShareLives) {
    g_SaveData.m_nEntryLives =
        g_SystemData.m_vInfiniteLives.At(PLAYKIND_STORY) ? INFINITE_LIVES : g_SaveData.m_nLives + 1;
  } else {
    g_SaveData.m_nEntryLives = g_SystemData.m_vLives.At(PLAYKIND_STORY);
  }
  // The entered event as its place in the map's event list, counted from 1 (0: none).
  g_SaveData.m_nMapEvent = 0;
  for (size_t i = 0; i < g_WorldMap.m_vEvent.size(); ++i) {
    // Compares addresses, so m_lpEvent must still point into this list.
    if (&g_WorldMap.m_vEvent[i] == m_lpEvent) g_SaveData.m_nMapEvent = static_cast<int32_t>(i) + 1;
  }
}

void cSceneWorldMap::LoadMapSurface() {
  ReleaseSceneSurfaces();
  if (!GameServices().AddSceneSurface(272, 352, 1)) {
    GameServices().RequestClose();
    return;
  }
  DrawRanking(SceneSurface(0));
}

void cSceneWorldMap::RedrawPanel() {
  if (DDSURFACEDATA* panel = SceneSurface(0)) DrawRanking(panel);
}

void cSceneWorldMap::DrawRanking(DDSURFACEDATA* surface) {
  if (!surface) return;
  DDFillSurface(surface, 0);
  DrawRankTableOf(surface, 0, 0);
}

void cSceneWorldMap::FadeIn() {
  if (g_SystemIni.nBpp == 8) RedrawPanel();
  // After a failure the panel stays hidden during the fade, since the figure may be moved off the
  // point when it ends.
  Draw(!g_SaveData.m_bBackAfterFailure);
  if (!GameServices().FadeIn()) return;
  if (m_lpPage && m_lpPage->m_nType == 0) {
    if (g_SaveData.m_bBackAfterFailure) {
      g_SaveData.m_bBackAfterFailure = 0;
      // After a failed stage the figure goes back to the cell it came from, unless the point has
      // been cleared before. The view, the looked-up cell and the map picture must all follow the
      // move.
      if (!IsPointCleared(m_lpPage)) {
        MENUCURSOR& cur = *g_MenuCursor.m_lpCur;
        cur.nCol = g_SaveData.m_nMapReturnX;
        cur.nRow = g_SaveData.m_nMapReturnY;
        g_SaveData.m_nMapX = cur.nCol;
        g_SaveData.m_nMapY = cur.nRow;
        CenterOn(cur);
        LookUpCursorCell();
        RedrawMap();
      }
    } else if (g_GameValues.nPrevScene != SCENE_SAVEMENU && !IsPointCleared(m_lpPage) && !m_lpPage->m_bPassable) {
      // An uncleared point that cannot be crossed is entered at once.
      const char* path = m_lpPage->m_strStartStage.c_str();
      if (GameServices().LoadStageFile(path)) {
        EnterPoint();
        // The point itself becomes the return cell, as no step led to it in this visit.
        g_SaveData.m_nMapReturnX = g_MenuCursor.m_lpCur->nCol;
        g_SaveData.m_nMapReturnY = g_MenuCursor.m_lpCur->nRow;
        m_nStep = 0;
        m_nState = 3;
        g_GameValues.nNextScene = SCENE_PLAY;
      } else {
        ShowLoadFailure(path);
        GameServices().RequestClose();
      }
      return;
    }
  }
  m_nState = 1;
}

// Used both while walking and in the confirmation: bit 4 shows or hides the ranking, bit 8 goes to
// the next table if there are at least two.
void cSceneWorldMap::RankingButtons(WORD buttons) {
  if (buttons & 4) {
    if (StoryRankingOn()) {
      GameServices().PlaySound(6);
      g_SaveData.m_bRankingShown = !g_SaveData.m_bRankingShown;
      RedrawPanel();
    } else if (g_SaveData.m_bRankingShown) {
      g_SaveData.m_bRankingShown = 0;
      RedrawPanel();
    }
  }
  if ((buttons & 8) && StoryRankingOn()) {
    if (CountRankingKinds(PLAYKIND_STORY) >= 2) {
      GameServices().PlaySound(6);
      StepRankingTable(g_SaveData, g_nPlayKind, 1);
    }
    RedrawPanel();
  }
}

void cSceneWorldMap::StateWalk(cGameScene& s) {
  cSceneWorldMap& m = Map(s);
  cInputState& in = g_vInput.At(0);
  MENUCURSOR& cur = *g_MenuCursor.m_lpCur;
  m.MoveCursor(cur, in.m_wDir);
  CursorSound(in.m_wDir, DIR_LEFT | DIR_RIGHT | DIR_UP | DIR_DOWN);
  // Needed after MoveCursor, which leaves the pointers on the refused cell when a step was
  // blocked.
  m.LookUpCursorCell();
  bool confirm = false;
  if (m.m_lpPage && m.m_lpPage->m_nType == 0) {
    // Loads score and ranking only on reaching a different point, not on each frame spent standing
    // on it.
    if (cur.nCol != m.m_SelectedCursor.nCol || cur.nRow != m.m_SelectedCursor.nRow) {
      m.SelectPoint();
      m.m_SelectedCursor = cur;
    }
    // A closed point asks without a button. An open one waits for button 1, and refuses if it is
    // cleared and not replayable.
    if (!IsPointOpen(m.m_lpPage)) {
      confirm = true;
    } else if (in.m_wButton & 1) {
      confirm = !(IsPointCleared(m.m_lpPage) && !m.m_lpPage->m_bReplayable);
    }
    if (!confirm) m.RankingButtons(in.m_wButton);
  }
  if (confirm) {
    g_SaveData.m_nMapX = cur.nCol;
    g_SaveData.m_nMapY = cur.nRow;
    // The confirmation gets its own cursor level, so the map cell survives below it until Pop.
    g_MenuCursor.Push(0);
    m.m_nStep = 0;
    m.m_nState = 2;
    return;
  }
  if (in.m_wButton & 2) {
    GameServices().PlaySound(4);
    // Init places the figure from these values when the save menu returns to the map.
    g_SaveData.m_nMapX = cur.nCol;
    g_SaveData.m_nMapY = cur.nRow;
    m.m_nStep = 0;
    m.m_nState = 3;
    g_GameValues.nNextScene = SCENE_SAVEMENU;
    return;
  }
  m.Draw(true);
}

void cSceneWorldMap::StateEnterStage(cGameScene& s) {
  cSceneWorldMap& m = Map(s);
  if (m.m_nStep == 0) {
    GameServices().PlaySound(1);
    const char* path = m.m_lpPage ? m.m_lpPage->m_strStartStage.c_str() : "";
    // The stage is loaded once, before the question is answered. If that fails, the menu still
    // appears, but choosing to play just leaves it.
    m.m_bStageLoaded = m.m_lpPage && GameServices().LoadStageFile(path);
    if (!m.m_bStageLoaded) ShowLoadFailure(path);
    // Starts on the second entry, so a repeated press of the button does not start the stage by
    // accident.
    g_MenuCursor.m_lpCur->nRow = 1;
    m.m_nStep = 1;
  }
  cInputState& in = g_vInput.At(0);
  const int x = GetSystemTextMenuX(304, TERM_MAP_PLAY, 2, 1);
  g_MenuCursor.MoveGrid(in.m_wDir, x, kConfirmY, 0, 16, 1, 2);
  CursorSound(in.m_wDir, DIR_UP | DIR_DOWN);
  bool leave = false;
  if (in.m_wButton & 1) {
    GameServices().PlaySound(1);
    if (g_MenuCursor.m_lpCur->nRow == 0 && m.m_bStageLoaded) {
      g_SaveData.m_nMapFacing = m.m_nFacing;
      m.EnterPoint();
      m.m_nStep = 0;
      m.m_nState = 3;
      g_GameValues.nNextScene = SCENE_PLAY;
      return;
    }
    leave = true;
  } else if (in.m_wButton & 2) {
    GameServices().PlaySound(2);
    leave = true;
  }
  if (!leave) {
    m.RankingButtons(in.m_wButton);
    m.Draw(true);
    DrawSystemTextMenu(x, kConfirmY, TERM_MAP_PLAY, 2, 1);
    DrawAccessory(64, 0, 16, 16, g_MenuCursor.m_lpCur->nX, g_MenuCursor.m_lpCur->nY);
    return;
  }
  // On an open point the figure may stay. On a closed one StateWalk would ask again in the next
  // frame, so the figure has to step back.
  if (IsPointOpen(m.m_lpPage)) {
    g_MenuCursor.Pop(1);
  } else {
    // Back to the cell the figure came from.
    g_MenuCursor.Pop(1);
    *g_MenuCursor.m_lpCur = m.m_SavedCursor;
    // StateWalk stored the point's cell here before asking, so the save data has to step back as
    // well.
    g_SaveData.m_nMapX = m.m_SavedCursor.nCol;
    g_SaveData.m_nMapY = m.m_SavedCursor.nRow;
    m.CenterOn(m.m_SavedCursor);
    m.LookUpCursorCell();
    m.RedrawMap();
  }
  m.m_nStep = 0;
  m.m_nState = 1;
}

void cSceneWorldMap::Draw(bool withPanel) {
  DDSURFACEDATA& work = g_DefaultSD[SURF_WORLDWORK];
  if (work.bLost) {
    DrawMap(&work);
    work.bLost = 0;
  }
  DDBlt(BackBuffer(), 0, 0, 640, 480, &work, 0, 0, DDBLT_OPAQUE);
  DrawCursor();
  cFont* font = SceneFont(1);
  if (g_SystemData.m_bMapLives) {
    const int lives = g_SaveData.m_nLives;
    // The infinity sign takes the room of one digit. The box grows to the left and its right edge
    // stays at 621: 5 lives start at x 589, 12 lives at 573.
    const int d = lives == INFINITE_LIVES ? 1 : CountDigits(lives);
    const int x = 605 - 16 * d;
    if (font) font->DrawWindow(BackBuffer(), x, 17, 16 * (d + 1), 20);
    DrawAccessory(0, 48, 16, 16, x, 19);
    if (font) {
      if (lives == INFINITE_LIVES) {
        font->Printf(BackBuffer(), x + 16, 19, "%s", "∞");
      } else {
        font->Printf(BackBuffer(), x + 16, 19, "%d", lives);
      }
    }
  }
  if (!withPanel || !m_lpPage || m_lpPage->m_nType != 0) return;
  if (StoryRankingOn() && g_SaveData.m_bRankingShown) {
    if (DDSURFACEDATA* panel = SceneSurface(0)) {
      if (panel->bLost) {
        DrawRanking(panel);
        panel->bLost = 0;
      }
      DDBlt(BackBuffer(), kPanelX, kPanelY, 272, 352, panel, 0, 0, DDBLT_SRCKEY);
    }
  }
  const bool best = g_SystemData.m_bStoryHiScore && m_nBestScore > 0;
  // The lowest line is at 204, just above the figure at 224. With a best score the name moves up
  // to 184 to make room for it.
  const int ty = best ? 184 : 204;
  if (!font) return;
  const char* name = m_lpPage->m_strWorldName.c_str();
  // Centred on x 304, the middle of the figure: a name of 4 characters starts at 272.
  if (name[0]) font->Printf(BackBuffer(), 304 - 8 * CountChars(name), ty, "%s", name);
  if (best) {
    const char* label = g_SystemData.m_vTerms.At(TERM_HISCORE).c_str();
    const int chars = CountChars(label) + CountDigits(m_nBestScore) + 1;
    font->Printf(BackBuffer(), 304 - 8 * chars, ty + 20, "%s%d", label, m_nBestScore);
  }
}

// The order matters: chips are laid over the background with a colour key, and event pictures over
// the chips.
void cSceneWorldMap::DrawMap(DDSURFACEDATA* surface) {
  DrawBackground(surface);
  DrawChips(surface);
  DrawEvents(surface);
}

void cSceneWorldMap::DrawBackground(DDSURFACEDATA* surface) {
  DDFillRect(surface, 0, 0, 640, 480, static_cast<DWORD>(g_WorldMap.m_nBackColor));
  if (!g_WorldMap.m_bUseBackImage) return;
  DDSURFACEDATA* back = &g_DefaultSD[SURF_WORLDBACK];
  const int sx = m_nViewX >= 0 ? 32 * m_nViewX : 0;
  const int sy = m_nViewY >= 0 ? 32 * m_nViewY : 0;
  // A negative origin shifts the picture on the screen instead of in the source: a view of -3
  // starts at source 0 and screen x 96, and the strip beside it keeps the fill colour.
  const int dx = m_nViewX >= 0 ? 0 : -32 * m_nViewX;
  const int dy = m_nViewY >= 0 ? 0 : -32 * m_nViewY;
  DDBlt(surface, dx, dy, 640, 480, back, sx, sy, DDBLT_OPAQUE);
}

void cSceneWorldMap::DrawChips(DDSURFACEDATA* surface) {
  const cWorldMap& map = g_WorldMap;
  DDSURFACEDATA* chips = &g_DefaultSD[SURF_WORLDCHIP];
  // 20 by 15 cells of 32 dots fill the 640 x 480 surface. Cells outside the map are skipped,
  // because WorldCellIndex would clamp them and repeat the edge.
  for (int row = 0; row < 15; ++row) {
    const int y = m_nViewY + row;
    if (y < 0 || y >= map.m_nHeight) continue;
    for (int col = 0; col < 20; ++col) {
      const int x = m_nViewX + col;
      if (x < 0 || x >= map.m_nWidth) continue;
      const int g = map.m_vChip.At(map.m_vCell.At(WorldCellIndex(x, y))).m_nTile;
      // The chip sheet has 5 tiles in a row: tile 13 is column 3, row 2, so it is copied from 96,
      // 64.
      DDBlt(surface, 32 * col, 32 * row, 32, 32, chips, 32 * (g % 5), 32 * (g / 5), DDBLT_SRCKEY);
    }
  }
}

void cSceneWorldMap::DrawEvents(DDSURFACEDATA* surface) {
  DDSURFACEDATA* pictures = &g_DefaultSD[SURF_WORLDEVENT];
  for (cWorldEvent& event : g_WorldMap.m_vEvent) {
    const int col = event.m_nX - m_nViewX;
    const int row = event.m_nY - m_nViewY;
    if (col < 0 || col >= 20 || row < 0 || row >= 15) continue;
    // The same choice of page as for walking, so the picture matches what the cell does. An event
    // without an active page is not drawn.
    const cWorldEventStage* page = FindPoint(&event);
    if (!page) continue;
    DDBlt(surface, 32 * col, 32 * row, 32, 32, pictures, IsPointCleared(page) ? 32 : 0, 32 * page->m_nGraphic,
          DDBLT_SRCKEY);
  }
}

void cSceneWorldMap::DrawCursor() {
  // Indexed by the facing that MoveCursor sets: 0 down, 1 up, 2 left, 3 right.
  static const int kSource[4][2] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};
  const int f = m_nFacing >= 0 && m_nFacing < 4 ? m_nFacing : 0;
  // Runs from 1 to 80 and starts over; the second walking picture, 32 dots further right, is used
  // from 41 on, so each shows for 40 draws.
  g_nFigureFrame = g_nFigureFrame % 80 + 1;
  const int step = g_nFigureFrame > 40 ? 32 : 0;
  DrawAccessory(kSource[f][0] + step, kSource[f][1], 32, 32, kCursorX, kCursorY);
}

void cSceneWorldMap::FadeOut() {
  // Keeps drawing the map on each call until the fade has ended; then the back buffer is filled
  // and the scene changes.
  Draw(true);
  if (!GameServices().FadeOut()) return;
  FillBackBuffer(16);
  SwitchToNext(SCENE_WORLDMAP);
}
