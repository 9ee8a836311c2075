// The definitions of the game's global objects, in their construction order.
#include "game/state/globals.h"

namespace {
// The creation-record arrays are plain arrays filled by their initialisers at their place
// in the order.
template <class T, void (*Fill)(T*), int N>
struct sFilled {
  explicit sFilled(T (&array)[N]) { Fill(array); }
};
}  // namespace

cThread thGame;
cThread thPause;
cThread thRankingView;
cThread thStageLoad;
cMenuCursor g_MenuCursor;
V<cInputState> g_vInput(1);
sSurfaceSet g_SpCharaBmp;
sSurfaceSet g_SwordBmp;
sSurfaceSet g_EffectBmp;
sSurfaceSet g_SceneBmp;
sSurfaceList g_PictureBmp;
sSurfaceList Off_Msg;
DDSURFACEDATA g_DefaultSD[DEFAULT_SURFACE_COUNT] = {};
DDSURFACEDATA g_DigitSD[GAME_FONT_COUNT] = {};
DDSURFACEINFO g_DefaultSurfaceInfo[DEFAULT_SURFACE_COUNT];
static const sFilled<DDSURFACEINFO, InitDefaultSurfaceList, DEFAULT_SURFACE_COUNT> s_FillSurfaceList(
    g_DefaultSurfaceInfo);
sDefaultFontInfo g_DefaultFontInfo[GAME_FONT_COUNT];
static const sFilled<sDefaultFontInfo, InitDefaultFonts, GAME_FONT_COUNT> s_FillFonts(g_DefaultFontInfo);
DDSURFACEINFO g_DigitSurfaceInfo[GAME_FONT_COUNT];
static const sFilled<DDSURFACEINFO, InitDigitSurfaceInfos, GAME_FONT_COUNT> s_FillDigits(g_DigitSurfaceInfo);
static cGlobalData& s_ProjectData = GlobalData();  // the project data objects
ANIMETABLE AnimeTimeTable;
ANIMETABLE EffectTimeTable;
V<cEffectRun> CharaEffectTable;
V<cEffectRun> ScrEffectTable;
V<cEffectRun> CharaEffectRevTable;
V<cEffectRun> ScrEffectRevTable;
cKeyLog g_KeyLog;
cKeyLog g_PrevKeyLog;
cStage& g_LoadedStage = s_ProjectData.m_Stage;
cStage g_PlayStage;
cSaveData g_SaveData;
cSaveData g_StartState;
cSaveData g_PrevStartState;
cPlayerOption g_PlayerOption;
V<cSaveSlotInfo> g_vSaveSlot(SAVE_SLOT_COUNT);
cRanking g_Ranking;
