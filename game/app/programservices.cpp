// The game program's services to the play engine and the scenes.
#include "game/app/programservices.h"

#include <algorithm>

#include "game/app/gamefonts.h"
#include "game/app/gamesound.h"
#include "game/app/mainwnd.h"
#include "game/app/palette8.h"
#include "game/app/rankdraw.h"
#include "game/app/ranknamedlg.h"
#include "game/app/replaysave.h"
#include "game/app/scene.h"
#include "game/app/scenedraw.h"
#include "game/app/scenemgr.h"
#include "game/app/scenetitle.h"
#include "game/app/sceneworldmap.h"
#include "game/app/startup.h"
#include "game/app/windowservices.h"
#include "game/engine/sceneplay.h"
#include "game/state/globals.h"
#include "game/state/stageload.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "runtime/base/helpers.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddsurface.h"

namespace {

// The work of a request is done on the main window's thread, or where no main window
// exists; any other thread sends the request to the main window.
bool OnMainThread() {
  const HWND main = GetMainWindow();
  return main == nullptr || GetWindowThreadProcessId(main, nullptr) == GetCurrentThreadId();
}

}  // namespace

void cProgramServices::PlaySound(int slot) {
  if (OnMainThread()) {
    PlayGameSound(slot);
    return;
  }
  // SendMessageA blocks until the main window has handled the message, so the calling thread waits
  // here; the slot travels in WPARAM.
  SendMessageA(GetMainWindow(), WM_GAME_PLAYSE, static_cast<WPARAM>(slot), 0);
}
void cProgramServices::RequestBgm(int slot, int music) {
  if (OnMainThread()) {
    PlayGameBgm(slot, music);
    return;
  }
  // The music number goes in LPARAM beside the slot, so the handler must unpack the two in this
  // order.
  SendMessageA(GetMainWindow(), WM_GAME_PLAYBGM, static_cast<WPARAM>(slot), music);
}
void cProgramServices::RestartMusic() { RestartGameBgm(); }
void cProgramServices::ApplyVolume(int step) { ApplyGameVolume(step); }

void cProgramServices::RequestClose() { PostCloseTo(GetMainWindow()); }
bool cProgramServices::RequestStageFile() {
  // Both paths reduce the dialog's number to a yes or no: 0 means that no stage was started, and
  // any other value counts as success.
  if (OnMainThread()) return OpenStageDialog() != 0;
  return SendGameRequest(WM_GAME_OPENSTAGE, 0, 0) != 0;
}
bool cProgramServices::RequestReplayLoad() {
  if (OnMainThread()) return OpenReplayDialog() != 0;
  return SendGameRequest(WM_GAME_OPENREPLAY, 0, 0) != 0;
}
void cProgramServices::RequestNameEntry() {
  if (OnMainThread()) {
    RunNameEntryDialog();
    return;
  }
  SendGameRequest(WM_GAME_NAMEENTRY, 0, 0);
}
// The name travels through the global g_strRankEntryName: copied in before the dialog, read back
// after it. This order relies on RequestNameEntry returning only when the dialog has ended; a
// request that was merely posted would read the old name back.
void cProgramServices::EnterRankingName(cStr& name) {
  g_strRankEntryName = name;
  RequestNameEntry();
  name = g_strRankEntryName;
}
void cProgramServices::ReportError(const char* text) {
  // The box belongs to the game window, as the requests' dialogs do: a box of another
  // thread would have no owner, and the window could come over it.
  if (OnMainThread()) {
    // The text goes in as an argument of "%s", so a percent sign in a path or message is printed
    // and not taken as a format.
    ErrorBoxf("%s", text ? text : "");
    return;
  }
  // Only the pointer is sent, so the text must stay valid until the main thread has handled the
  // request. Null becomes an empty string.
  SendGameRequest(WM_GAME_REPORTERROR, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}
int cProgramServices::SaveReplay(int previous) { return SaveReplayRequest(previous); }
void cProgramServices::StopMusic() {
  // The music manager is not started when the player switched music off, so it is stopped only
  // once it has been set up.
  if (g_GameBgm.IsInit()) g_GameBgm.Stop();
}
void cProgramServices::QuitPlay() {
  // This only raises a flag in the current play scene and leaves the scene object in place;
  // without a play scene it does nothing.
  if (g_pScenePlay) g_pScenePlay->m_bQuit = 1;
}
bool cProgramServices::IsWindowMode() { return g_SystemIni.nWindowMode != 0; }

int cProgramServices::StartFromStageFile(const char* path, int latest) {
  // The leading :: picks the free function of the same name; without it the method would call
  // itself without end. Any non-zero result is reported as 1.
  return ::StartFromStageFile(path, latest) ? 1 : 0;
}
bool cProgramServices::LoadStageFile(const char* path) { return LoadStage(path, 1, &g_PlayStage); }
bool cProgramServices::SaveOptions() { return g_PlayerOption.Save(g_szOptionFile) != 0; }
int cProgramServices::MapPointGameClear() {
  // m_nMapEvent counts from 1, so 3 reads element 2. 0 becomes -1 and returns 0 below, as does a
  // number past the end of the list.
  const int event = g_SaveData.m_nMapEvent - 1;
  if (event < 0 || event >= static_cast<int>(g_WorldMap.m_vEvent.size())) return 0;
  const cWorldEventStage* page = cSceneWorldMap::FindPoint(&g_WorldMap.m_vEvent.At(event));
  // FindPoint may give no page for the event, and that also counts as 0.
  return page ? page->m_nGameClear : 0;
}

int cProgramServices::CheckReplaySaveKey() { return ::CheckReplaySaveKey(); }
uint32_t cProgramServices::TimeMs() { return timeGetTime(); }

bool cProgramServices::FadeIn() { return StepSceneFadeIn(); }
bool cProgramServices::FadeOut() { return StepSceneFadeOut(); }
cFont* cProgramServices::PlayFonts() { return g_GameFont.get(); }
void cProgramServices::CyclePalette() { CyclePalette8(); }
sInvincibleTint cProgramServices::InvincibleTint(int c) {
  // The index is held to 0-9, so -1 takes entry 0 and 12 takes entry 9; g_TintTable must have at
  // least ten entries.
  const sTintEntry& e = g_TintTable[std::clamp(c, 0, 9)];
  return sInvincibleTint{e.dwColor, e.nBlend};
}
int cProgramServices::VideoStretch() { return g_SystemIni.nDDVideoStretch; }
bool cProgramServices::ReloadSurfaces(int scene) { return ReloadSceneSurfaces(scene); }
bool cProgramServices::AddSceneSurface(int w, int h, int colorKey) {
  return DDAddSurface(g_SceneBmp.vSurface, g_SceneBmp.vInfo, w, h, colorKey, 0, DTMEMORYTYPE_VIDEO_RT, nullptr);
}
void cProgramServices::DrawLoadList(int first, int visible, int cursorX, int cursorY) {
  DrawTitleLoadList(first, visible, cursorX, cursorY);
}
void cProgramServices::DrawStageEndRanking(DDSURFACEDATA* dst, int x, int y, int table, const V<int>& rows) {
  if (dst == nullptr) return;
  int marked[RANK_TABLE_COUNT];
  // rows may be shorter than the number of tables, and the missing ones get -1, which means no
  // mark. A list holding just 3 marks row 3 of table 0 and nothing in the others.
  for (int i = 0; i < RANK_TABLE_COUNT; ++i) marked[i] = i < rows.Size() ? rows[static_cast<size_t>(i)] : -1;
  // A negative table asks for the results panel of all kinds, which takes the whole array of
  // marks; otherwise one table is drawn with its own mark.
  if (table < 0) {
    ::DrawStageEndRanking(dst, x, y, marked);
  } else if (table < RANK_TABLE_COUNT && table < g_Ranking.m_vTable.Size()) {
    // The table number is checked against both the fixed count and the loaded list before it is
    // used as an index, so a number outside either draws nothing.
    DrawRankTable(g_Ranking.m_vTable[static_cast<size_t>(table)], dst, x, y, table, marked[table]);
  }
}
