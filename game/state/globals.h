// The game's long-lived objects, constructed before the program starts in the order
// below and destroyed after it in reverse order. Start-up fills them; the scenes, the
// game thread and the play engine use them; nothing creates or deletes them later.
#pragma once

#include "data/database/database.h"
#include "data/palette/commonpalette.h"
#include "data/stage/stage.h"
#include "data/stage/worldmap.h"
#include "data/system/systemdata.h"
#include "game/state/dbtables.h"
#include "game/state/input.h"
#include "game/state/keylog.h"
#include "game/state/pending.h"
#include "game/state/playerfiles.h"
#include "game/state/ranking.h"
#include "game/state/savedata.h"
#include "game/state/surfaces.h"
#include "runtime/base/containers.h"
#include "runtime/draw/ddtypes.h"
#include "runtime/menu/menucursor.h"
#include "runtime/system/thread.h"

// A surface vector and its creation records.
struct sSurfaceSet {
  V<DDSURFACEDATA> vSurface;
  V<DDSURFACEINFO> vInfo;
};
// A linked list of surfaces and one of their creation records.
struct sSurfaceList {
  L<DDSURFACEDATA> lSurface;
  L<DDSURFACEINFO> lInfo;
};

extern sWndListPending g_WndList;                                  // 1
extern sMainWndPending g_MainWnd;                                  // 2
extern cThread thGame;                                             // 3
extern cThread thPause;                                            // 4
extern cThread thRankingView;                                      // 5
extern cThread thStageLoad;                                        // 6
extern cMenuCursor g_MenuCursor;                                   // 7
extern V<cInputState> g_vInput;                                    // 8
extern sSurfaceSet g_SpCharaBmp;                                   // 9
extern sSurfaceSet g_SwordBmp;                                     // 10
extern sSurfaceSet g_EffectBmp;                                    // 11
extern sSurfaceSet g_SceneBmp;                                     // 12
extern sSurfaceList g_PictureBmp;                                  // 13
extern sSurfaceList Off_Msg;                                       // 14
extern DDSURFACEDATA g_DefaultSD[DEFAULT_SURFACE_COUNT];           // 15
extern sFontPending g_Font[GAME_FONT_COUNT];                       // 16
extern DDSURFACEDATA g_DigitSD[GAME_FONT_COUNT];                   // 17
extern DDSURFACEINFO g_DefaultSurfaceInfo[DEFAULT_SURFACE_COUNT];  // 18
extern sDefaultFontInfo g_DefaultFontInfo[GAME_FONT_COUNT];        // 19
extern DDSURFACEINFO g_DigitSurfaceInfo[GAME_FONT_COUNT];          // 20
extern V<sSoundDataPending> g_vSoundData;                          // 21
extern V<sSoundSlotPending> g_vSoundSlot;                          // 22
extern sBgmManagerPending g_BgmManager;                            // 23
// 24-26: the common palette, the system settings and the database are the project data
// objects the game shares with the editor (g_CommonPalette, g_SystemData, g_Database of
// the data model's global data); their construction takes place at row 24.
extern ANIMETABLE AnimeTimeTable;          // 27
extern ANIMETABLE EffectTimeTable;         // 28
extern V<cEffectRun> CharaEffectTable;     // 29
extern V<cEffectRun> ScrEffectTable;       // 30
extern V<cEffectRun> CharaEffectRevTable;  // 31
extern V<cEffectRun> ScrEffectRevTable;    // 32
extern cKeyLog g_KeyLog;                   // 33
extern cKeyLog g_PrevKeyLog;               // 34
extern V<sHeroPending> g_vHero;            // 35
extern V<sBlockCellPending> g_vBlockCell;  // 36
extern L<sCharaPending> g_lChara;          // 37
extern L<sItemPending> g_lItem;            // 38
extern cStage& g_LoadedStage;              // 39 (the data model's stage object)
extern cStage g_PlayStage;                 // 40
// 41: the world map (g_WorldMap of the data model's global data).
extern cSaveData g_SaveData;          // 42
extern cSaveData g_StartState;        // 43
extern cSaveData g_PrevStartState;    // 44
extern cPlayerOption g_PlayerOption;  // 45
extern V<cSaveSlotInfo> g_vSaveSlot;  // 46
extern cRanking g_Ranking;            // 47

// The project data objects of rows 24-26 and 41.
#include "data/global/globals.h"
