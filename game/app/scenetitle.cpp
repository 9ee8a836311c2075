/*
 * Shows the title picture with the menu of game modes, and the list of story saves on top of it
 * when a saved game is to be continued. Init collects the enabled menu entries in m_Rows and draws
 * them into scene surface 0, which Draw copies over the title each frame. StateMenu turns the
 * chosen row into a game mode, prepares g_SaveData and the play kind for it and names the next
 * scene. Continuing a story goes through StateLoad first, which either loads a slot or returns to
 * the menu.
 */
#include "game/app/scenetitle.h"

#include "game/app/palette8.h"
#include "game/app/rankdraw.h"
#include "game/app/scenedraw.h"
#include "game/app/startup.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "runtime/base/helpers.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddframe.h"
#include "runtime/draw/ddinit.h"

// Left edge of the menu and of its cursor. Init replaces it when the modes are shown as pictures.
int g_nTitleMenuX = 192;
int g_nTitleMenuY = 240;

namespace {

cSceneTitle& Title(cGameScene& s) { return static_cast<cSceneTitle&>(s); }

// Keeps the ranking flag in line with the play kind. The world list and the world map test
// m_bRanking before they load a ranking, so both values must change together.
void ChoosePlayKind(int kind) {
  g_nPlayKind = kind;
  g_SceneMgr.m_bRanking = g_SystemData.m_vRanking.At(kind).m_bOn ? 1 : 0;
}

// The cursor sound for vertical moves (system sound 0).
void CursorSound(WORD dir, WORD mask) {
  if (dir & mask) GameServices().PlaySound(0);
}

}  // namespace

cSceneTitle::cSceneTitle() {
  m_wButtonMask = 3;
  // The positions are the values of m_nState: 1 is the menu, 2 the load list, 3 the fade out.
  m_States = {&cGameScene::StateFadeIn, &cSceneTitle::StateMenu, &cSceneTitle::StateLoad, &cGameScene::StateFadeOut};
}

cSceneTitle::~cSceneTitle() {
  const sSurfaceLoadList list = GetSurfaceLoadList(LOADLIST_TITLE);
  ReleaseDefaultSurfaces(list.lpIndex, list.nCount);
  ReleaseSceneSurfaces();
}

void cSceneTitle::Init() {
  if (!g_SystemData.m_vBgm.empty() && g_SystemData.m_vBgm[0] != g_SceneMgr.m_nCurrentBgm) {
    g_SceneMgr.m_nCurrentBgm = g_SystemData.m_vBgm[0];
    GameServices().RequestBgm(0, 0);
  }
  if (!GameServices().ReloadSurfaces(SCENE_TITLE)) GameServices().RequestClose();
  g_MenuCursor.Reset();
  m_Rows.clear();
  // The index of an entry is also its game mode: StateMenu stores it in nGameMode and switches on
  // it.
  for (size_t i = 0; i < g_SystemData.m_vTitleMenu.size() && i < 7; ++i) {
    if (g_SystemData.m_vTitleMenu[i].m_bEnable) m_Rows.push_back(static_cast<int>(i));
  }
  if (m_Rows.empty()) m_Rows.push_back(GAMEMODE_STORY_NEW);
  // Puts the cursor back on the mode chosen last. If that mode is not shown, the cursor stays as
  // Reset left it.
  for (size_t r = 0; r < m_Rows.size(); ++r) {
    if (m_Rows[r] == g_GameValues.nGameMode) {
      g_MenuCursor.m_lpCur->nRow = static_cast<int32_t>(r);
      g_MenuCursor.m_lpCur->nX = g_nTitleMenuX;
      g_MenuCursor.m_lpCur->nY = g_nTitleMenuY + 32 * static_cast<int32_t>(r);
    }
  }
  // The pictures of the modes are centred on x 320 (drawn 32 dots right of the origin).
  if (g_SystemData.m_bTitlePicture) g_nTitleMenuX = 288 - g_DefaultSD[SURF_GAMEMODE].nWidth / 2;
  BuildMenuSurface();
  m_nStep = 0;
}

void cSceneTitle::BuildMenuSurface() {
  ReleaseSceneSurfaces();
  int width = 0;
  if (g_SystemData.m_bTitlePicture) {
    // The 32 dots on the left are kept free for the cursor figure, which is drawn there over the
    // menu.
    width = g_DefaultSD[SURF_GAMEMODE].nWidth + 32;
  } else {
    int widest = 0;
    for (int entry : m_Rows) {
      widest = std::max(widest, CountChars(g_SystemData.m_vTitleMenu.At(entry).m_strText.c_str()));
    }
    // Room for the cursor column, the widest caption at 32 dots a character and a border of 1 dot
    // on each side: 8 characters give 290. Five rows give a height of 162.
    width = 32 * widest + 34;
  }
  const int height = 32 * static_cast<int>(m_Rows.size()) + 2;
  if (!GameServices().AddSceneSurface(width, height, 1)) {
    GameServices().RequestClose();
    return;
  }
  DrawMenu(SceneSurface(0));
}

void cSceneTitle::DrawMenu(DDSURFACEDATA* surface) {
  if (!surface) return;
  if (g_SystemData.m_bTitlePicture) {
    DDFillSurface(surface, 0);
    DDSURFACEDATA& pictures = g_DefaultSD[SURF_GAMEMODE];
    for (size_t i = 0; i < m_Rows.size(); ++i) {
      // The source row follows the menu entry and the target row the shown row, so disabled
      // entries leave no gap: entry 3 shown as row 2 is copied from y 96 to y 64.
      DDBlt(surface, 32, 32 * static_cast<int>(i), pictures.nWidth, 32, &pictures, 0, 32 * m_Rows[i], DDBLT_OPAQUE);
    }
    return;
  }
  DDBltFrame(surface, 1, 1, surface->nWidth - 2, surface->nHeight - 2, &g_DefaultSD[SURF_WINDOW], 1, 240);
  if (cFont* font = SceneFont(2)) {
    for (size_t i = 0; i < m_Rows.size(); ++i) {
      font->Printf(surface, 32, 32 * static_cast<int>(i), "%s",
                   g_SystemData.m_vTitleMenu.At(m_Rows[i]).m_strText.c_str());
    }
  }
}

void cSceneTitle::Draw() {
  DDBlt(BackBuffer(), 0, 0, 640, 480, &g_DefaultSD[SURF_TITLE], 0, 0, DDBLT_OPAQUE);
  if (DDSURFACEDATA* menu = SceneSurface(0)) {
    // The menu is drawn once and then only copied, so a lost surface has to be filled again first.
    if (menu->bLost) {
      DrawMenu(menu);
      menu->bLost = 0;
    }
    DDBlt(BackBuffer(), g_nTitleMenuX, g_nTitleMenuY, menu->nWidth, menu->nHeight, menu, 0, 0, DDBLT_SRCKEY);
  }
  CyclePalette8();
}

void cSceneTitle::FadeIn() {
  if (g_SystemIni.nBpp == 8) DrawMenu(SceneSurface(0));
  Draw();
  if (GameServices().FadeIn()) m_nState = 1;
}

void cSceneTitle::FadeOut() {
  if (!GameServices().FadeOut()) return;
  FillBackBuffer(16);
  SwitchToNext(SCENE_TITLE);
}

void cSceneTitle::StateMenu(cGameScene& s) {
  cSceneTitle& t = Title(s);
  cInputState& in = g_vInput.At(0);
  g_MenuCursor.MoveGrid(in.m_wDir, g_nTitleMenuX, g_nTitleMenuY, 0, 32, 1, static_cast<int>(t.m_Rows.size()));
  CursorSound(in.m_wDir, DIR_UP | DIR_DOWN);
  if (!(in.m_wButton & 1)) {
    t.Draw();
    DrawAccessory(0, 0, 32, 32, g_MenuCursor.m_lpCur->nX, g_MenuCursor.m_lpCur->nY);
    return;
  }
  GameServices().PlaySound(1);
  const int row = g_MenuCursor.m_lpCur->nRow;
  // A row outside the list falls back to entry 0.
  const int entry = row >= 0 && static_cast<size_t>(row) < t.m_Rows.size() ? t.m_Rows[static_cast<size_t>(row)] : 0;
  g_GameValues.nGameMode = entry;
  switch (entry) {
    case GAMEMODE_STORY_NEW:
      ChoosePlayKind(PLAYKIND_STORY);
      NewGameReset();
      g_GameValues.nNextScene = SCENE_WORLDMAP;
      break;
    case GAMEMODE_STORY_CONTINUED:
      ChoosePlayKind(PLAYKIND_STORY);
      // Opens a cursor level of its own for the load list, so that cancelling there can return to
      // this menu row.
      g_MenuCursor.Push(0);
      t.m_nState = 2;
      t.m_nStep = 0;
      return;
    case GAMEMODE_CHALLENGE:
      ChoosePlayKind(PLAYKIND_CHALLENGE);
      // Without a start file the challenge begins from empty progress, with one blank score for
      // each world. The max keeps a negative world count from turning into a huge size.
      if (!g_SaveData.LoadStartFile()) {
        g_SaveData.ResetProgress();
        g_SaveData.m_vWorldScore.assign(static_cast<size_t>(std::max(0, g_SystemData.m_nChallengeWorlds)),
                                        cWorldScore());
      }
      g_GameValues.nNextScene = SCENE_STAGESELECT;
      break;
    case GAMEMODE_STAGEFILE:
      ChoosePlayKind(PLAYKIND_FREE);
      // When no stage file is obtained, the state is unchanged and the menu simply goes on; the
      // replay case works the same way.
      if (!GameServices().RequestStageFile()) return;
      g_GameValues.nNextScene = SCENE_PLAY;
      break;
    case GAMEMODE_REPLAY:
      ChoosePlayKind(PLAYKIND_TEST);
      if (!GameServices().RequestReplayLoad()) return;
      g_GameValues.nNextScene = SCENE_PLAY;
      break;
    case GAMEMODE_OPTIONS:
      g_GameValues.nNextScene = SCENE_OPTION;
      break;
    default:
      GameServices().RequestClose();
      return;
  }
  // Reached by the modes that have set a next scene; the other cases return before it.
  t.m_nState = 3;
}

// Step 0 runs once on entry: it resets the cursor and scroll position and scans the slots, and the
// same frame then goes on with the list. Later frames work on that scan.
void cSceneTitle::StateLoad(cGameScene& s) {
  cSceneTitle& t = Title(s);
  if (t.m_nStep == 0) {
    *g_MenuCursor.m_lpCur = MENUCURSOR{0, 0, 0, 0};
    t.m_nLoadFirst = 0;
    t.m_nStep = 1;
    ScanSaveSlots(g_vSaveSlot);
  }
  const int count = static_cast<int>(g_vSaveSlot.size());
  t.m_nLoadVisible = std::min(count, TITLE_LOAD_ROWS);
  cInputState& in = g_vInput.At(0);
  g_MenuCursor.MoveList(in.m_wDir, TRUE, t.m_nLoadFirst, TITLE_LOAD_Y, 16, TITLE_LOAD_X, t.m_nLoadVisible, count,
                        FALSE);
  CursorSound(in.m_wDir, DIR_UP | DIR_DOWN | DIR_LEFT | DIR_RIGHT);
  if (in.m_wButton & 1) {
    const int row = g_MenuCursor.m_lpCur->nRow;
    // Empty slots stay in the list and can be selected, but confirming one only gives the refusal
    // sound.
    if (row >= 0 && row < count && g_vSaveSlot[static_cast<size_t>(row)].m_bUsed) {
      GameServices().PlaySound(1);
      g_SaveData.LoadSlot(row);
      g_GameValues.nNextScene = SCENE_WORLDMAP;
      t.m_nState = 3;
    } else {
      GameServices().PlaySound(3);
    }
    return;
  }
  if (in.m_wButton & 2) {
    GameServices().PlaySound(2);
    // Undoes the Push made by StateMenu, so the cursor is back on the menu row. Step 0 makes the
    // next visit scan the slots again.
    g_MenuCursor.Pop(1);
    t.m_nState = 1;
    t.m_nStep = 0;
    return;
  }
  GameServices().DrawLoadList(t.m_nLoadFirst, t.m_nLoadVisible, g_MenuCursor.m_lpCur->nX, g_MenuCursor.m_lpCur->nY);
}

void DrawTitleLoadList(int first, int visible, int cursorX, int cursorY) {
  // The background covers the whole screen and so erases the previous cursor; the list and then
  // the new cursor go on top.
  DDBlt(BackBuffer(), 0, 0, 640, 480, &g_DefaultSD[SURF_TITLE], 0, 0, DDBLT_OPAQUE);
  CyclePalette8();
  DrawSaveSlotList(BackBuffer(), TITLE_LOAD_X, TITLE_LOAD_Y, g_vSaveSlot, first, visible);
  DrawAccessory(64, 0, 16, 16, cursorX, cursorY);
}
