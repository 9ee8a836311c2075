// What the play engine asks of the program: sounds, stage music and closing through the
// main window, the live keys, the clock, the frame through the scene host, the ranking
// name and table, and error messages.
#include "game/app/mainwnd.h"
#include "game/app/programhooks.h"
#include "game/app/rankdraw.h"
#include "game/app/ranknamedlg.h"
#include "game/app/replaysave.h"
#include "game/app/scene.h"
#include "game/app/scenemgr.h"
#include "game/app/sceneworldmap.h"
#include "game/state/globals.h"
#include "game/state/input.h"
#include "platform/core/time.h"
#include "runtime/base/helpers.h"
#include "runtime/base/mainwnd.h"

void cProgramPlayBridge::PlaySystemSE(int n) {
  SendMessageA(GetMainWindow(), WM_GAME_PLAYSE, static_cast<WPARAM>(n), 0);
}
// Database sound k has sound slot k + 16.
void cProgramPlayBridge::PlaySE(int n) {
  // Zero and negative numbers stay silent; sound 1 goes out as slot 17.
  if (n > 0) SendMessageA(GetMainWindow(), WM_GAME_PLAYSE, static_cast<WPARAM>(n + 16), 0);
}
int cProgramPlayBridge::RequestStageBgm(int n, int loop) {
  // The message has room only for the kind (4) and the number n, so the loop setting is stored
  // before the send for the main thread to find.
  g_SaveData.m_nBgmLoop = loop;
  SendMessageA(GetMainWindow(), WM_GAME_PLAYBGM, 4, n);
  return 1;
}
void cProgramPlayBridge::RequestClose() { PostCloseTo(GetMainWindow()); }
bool cProgramPlayBridge::IsPauseKeyDown() {
  cInputSource* source = GetInputSource();
  // With no input source installed the key counts as up.
  return source && source->IsKeyDown(VK_SPACE);
}
uint32_t cProgramPlayBridge::TimeMs() { return timeGetTime(); }
// The leading :: picks the free function; without it the method would call itself without end.
int cProgramPlayBridge::CheckReplaySaveKey() { return ::CheckReplaySaveKey(); }
void cProgramPlayBridge::WaitFrame() {
  if (m_lpHost) m_lpHost->WaitFrame();
}
int cProgramPlayBridge::RestoreLost() { return m_lpHost ? m_lpHost->RestoreLost() : 1; }
// The engine's own loops poll player 1 the way every frame of the scene manager does.
void cProgramPlayBridge::PollInput(V<cInputState>& records) {
  // Only the first record is filled, and an empty list is left alone because it has no records[0].
  if (!records.empty()) PollGameInput(records[0]);
}
void cProgramPlayBridge::Present() {
  // A failed present is not repeated here: the host is asked to restore the device, and this frame
  // is dropped.
  if (m_lpHost && !m_lpHost->Present()) m_lpHost->RequestRestoreDevice();
}
bool cProgramPlayBridge::IsAppActive() { return g_bActive.load() != 0; }
bool cProgramPlayBridge::IsRankKeyDown() {
  cInputSource* source = GetInputSource();
  return source && source->IsKeyDown(VK_F3);
}
void cProgramPlayBridge::EnterRankingName(cStr& name) {
  // The request carries no name, so the name travels through this global: written before the
  // request, read back once SendGameRequest returns. Its result is not looked at, so on a quit the
  // caller gets whatever the global holds then.
  g_strRankEntryName = name;
  SendGameRequest(WM_GAME_NAMEENTRY, 0, 0);
  name = g_strRankEntryName;
}
int cProgramPlayBridge::StartFromStageFile(const char* path) { return ::StartFromStageFile(path, 0) ? 1 : 0; }
int cProgramPlayBridge::MapPointGameClear() {
  // The stored event number counts from 1: 1 is index 0, and 0 gives -1, which returns 0 below.
  const int event = g_SaveData.m_nMapEvent - 1;
  if (event < 0 || event >= static_cast<int>(g_WorldMap.m_vEvent.size())) return 0;
  const cWorldEventStage* page = cSceneWorldMap::FindPoint(&g_WorldMap.m_vEvent.At(event));
  return page ? page->m_nGameClear : 0;
}
// The text goes in as an argument, not as the format, so a percent sign in it prints as it stands.
void cProgramPlayBridge::ReportError(const char* text) { ErrorBoxf("%s", text ? text : ""); }
void cProgramPlayBridge::DrawStageEndRanking(DDSURFACEDATA* dst, int x, int y, int table, const V<int>& rows) {
  if (dst == nullptr) return;
  int marked[RANK_TABLE_COUNT];
  // One mark for each table: with two rows given, tables 0 and 1 take them and the others get -1.
  // Rows past RANK_TABLE_COUNT are ignored.
  for (int i = 0; i < RANK_TABLE_COUNT; ++i) marked[i] = i < rows.Size() ? rows[static_cast<size_t>(i)] : -1;
  if (table < 0) {
    ::DrawStageEndRanking(dst, x, y, marked);
  } else if (table < RANK_TABLE_COUNT && table < g_Ranking.m_vTable.Size()) {
    // The index must fit both the marks and the loaded tables; otherwise nothing is drawn.
    DrawRankTable(g_Ranking.m_vTable[static_cast<size_t>(table)], dst, x, y, table, marked[table]);
  }
}
