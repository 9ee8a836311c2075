// The game's long-lived objects of this library, constructed before the program starts in
// the order below (globals.cpp defines them in it) and destroyed after it in reverse
// order. Start-up fills them; the scenes, the game thread and the play engine use them;
// nothing creates or deletes them later. The layers above keep their own in one file
// each, none of them used by another's constructor: the play engine's object containers
// (the players, the block grid, the chara and item lists) in game/engine/sceneplay.cpp,
// and the program's main window (game/app/mainwnd.cpp), fonts (gamefonts.cpp), sound
// records, sound slots and music manager (gamesound.cpp).
#pragma once

#include "data/database/database.h"
#include "data/palette/commonpalette.h"
#include "data/stage/stage.h"
#include "data/stage/worldmap.h"
#include "data/system/systemdata.h"
#include "game/state/dbtables.h"
#include "game/state/input.h"
#include "game/state/keylog.h"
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

// The threads of the game, the pause, the ranking view and the stage load.
extern cThread thGame;
extern cThread thPause;
extern cThread thRankingView;
extern cThread thStageLoad;
// The menus' shared cursor and the players' input records.
extern cMenuCursor g_MenuCursor;
extern V<cInputState> g_vInput;
// The surfaces loaded by the scenes and the play.
extern sSurfaceSet g_SpCharaBmp;
extern sSurfaceSet g_SwordBmp;
extern sSurfaceSet g_EffectBmp;
extern sSurfaceSet g_SceneBmp;
extern sSurfaceList g_PictureBmp;
extern sSurfaceList Off_Msg;
// The default surfaces and the fonts' digit surfaces, with the creation records their
// initialisers fill.
extern DDSURFACEDATA g_DefaultSD[DEFAULT_SURFACE_COUNT];
extern DDSURFACEDATA g_DigitSD[GAME_FONT_COUNT];
extern DDSURFACEINFO g_DefaultSurfaceInfo[DEFAULT_SURFACE_COUNT];
extern sDefaultFontInfo g_DefaultFontInfo[GAME_FONT_COUNT];
extern DDSURFACEINFO g_DigitSurfaceInfo[GAME_FONT_COUNT];
// Here the project data objects the game shares with the editor are made: the common
// palette, the system settings, the database and the world map (g_CommonPalette,
// g_SystemData, g_Database, g_WorldMap of the data model's global data).
// The animation and effect timing tables.
extern ANIMETABLE AnimeTimeTable;
extern ANIMETABLE EffectTimeTable;
extern V<cEffectRun> CharaEffectTable;
extern V<cEffectRun> ScrEffectTable;
extern V<cEffectRun> CharaEffectRevTable;
extern V<cEffectRun> ScrEffectRevTable;
// The key logs of this attempt and the previous one.
extern cKeyLog g_KeyLog;
extern cKeyLog g_PrevKeyLog;
// The stage as loaded (the data model's stage object) and the running stage.
extern cStage& g_LoadedStage;
extern cStage g_PlayStage;
// The live save data, the stage-start states, the player options, the save slots and the
// ranking.
extern cSaveData g_SaveData;
extern cSaveData g_StartState;
extern cSaveData g_PrevStartState;
extern cPlayerOption g_PlayerOption;
extern V<cSaveSlotInfo> g_vSaveSlot;
extern cRanking g_Ranking;

// The project data objects named above.
#include "data/global/globals.h"
