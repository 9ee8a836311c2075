#include "game/state/stageload.h"

#include <cstring>
#include <memory>

#include "data/palette/palette_context.h"
#include "data/stage/stage_load.h"
#include "game/state/globals.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "runtime/base/datarecord.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"

cStageLoadState g_StageLoad;

namespace {

struct sStageJob {
  cStage work;
  cStr strPath;
  sPaletteContext ctx;  // the caller's palette context, taken on the caller's thread
  std::atomic<bool> bCancel{false};
};

unsigned LoadStageThreadProc(void* arg) {
  sStageJob* job = static_cast<sStageJob*>(arg);
  // The context is per thread: the worker reads in the one the caller has installed.
  const cPaletteContextScope scope(job->ctx);
  const cStageReadCancelScope cancel(&job->bCancel);
  cDataFile* fp = OpenDataFile(job->strPath.c_str());
  if (!fp) return 0;
  int ok = job->work.Read(fp);
  if (CloseDataFile(fp) == 0) ok = 0;
  if (ok) g_StageLoad.m_bLoaded.store(1, std::memory_order_release);
  return static_cast<unsigned>(ok);
}

}  // namespace

bool CheckStageTrailer(const char* path) {
  if (StageFileIsWhole(path)) return true;
  ErrorBoxf("ステージファイル %s が破損しています！", path);
  PostCloseTo(GetMainWindow());
  return false;
}

int FindHeroEntry(const cStage& stage) {
  for (int i = 0; i < stage.m_vChara.Size(); ++i) {
    const cEdChara& c = stage.m_vChara[static_cast<size_t>(i)];
    if (!c.IsEmpty() && c.m_cControl == 0) return i;
  }
  return -1;
}

bool HasHero(const cStage& stage) { return FindHeroEntry(stage) != -1; }

void SetCollisionLevel(cStage& stage, int level) { stage.SetCollisionLevel(level); }

bool LoadStageWith(cStage& loaded, cThread& thread, const char* path, int latest, cStage* dest) {
  g_StageLoad.m_bLatest = latest;
  cStr file(path ? path : "");
  if (latest) {
    cStr found;
    if (!FindLatestVersionFileStr(found, file, "stg4")) return false;
    file = found;
  }
  PathToRelativeStr(file);
  g_StageLoad.m_strPath = file;
  if (!CheckStageTrailer(file.c_str())) return false;

  auto job = std::make_unique<sStageJob>();
  job->strPath = file;
  job->ctx = CurrentPaletteContext();
  g_StageLoad.m_bLoaded.store(0, std::memory_order_release);
  if (!thread.Begin(LoadStageThreadProc, job.get())) {
    ErrorBoxf("ステージファイル %s の読み込みに失敗しました！", file.c_str());
    return false;
  }
  // The queue is looked at before the worker's state, so a quit that is already
  // waiting cancels even a load that would end at once. Between looks the caller sleeps
  // on the worker's end (woken as it ends), not spinning on a core the load could use.
  constexpr DWORD kQuitLookMs = 10;
  do {
    MSG msg;
    // Only a quit is taken: the other messages stay for the caller's loop.
    if (!PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) continue;
    WriteEC("msg.message == WM_QUIT");
    job->bCancel.store(true);
    thread.Exit();
    // The quit belongs to the caller's loop: it is posted again so that loop ends.
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  } while (WaitForSingleObject(thread.m_hThread, kQuitLookMs) == WAIT_TIMEOUT);
  thread.Exit();

  if (!g_StageLoad.m_bLoaded.load(std::memory_order_acquire)) {
    ErrorBoxf("ステージファイル %s の読み込みに失敗しました！", file.c_str());
    return false;
  }
  if (!HasHero(job->work)) {
    ErrorBox("主人公が配置されていないのでプレイできません！");
    PostCloseTo(GetMainWindow());
    return false;
  }
  loaded.TakeContent(job->work);
  loaded.m_bLatest = latest ? 1 : 0;
  loaded.m_strPath = file;
  loaded.m_bLoaded = 1;
  if (dest) {
    dest->CopySettings(loaded, 1);
    dest->m_strPath = file;
  }
  return true;
}

bool LoadStage(const char* path, int latest, cStage* dest) {
  return LoadStageWith(g_LoadedStage, thStageLoad, path, latest, dest);
}

bool TakeLoadedCells(cStage& running, const cStage& loaded) {
  if (&running == &loaded || !running.m_vChara.empty()) return false;
  running.m_vBlock.Assign(loaded.m_vBlock);
  running.m_vChara.Assign(loaded.m_vChara);
  running.m_vItem.Assign(loaded.m_vItem);
  running.m_vBlockPalette.Assign(loaded.m_vBlockPalette);
  running.m_vCharaPalette.Assign(loaded.m_vCharaPalette);
  running.m_vItemPalette.Assign(loaded.m_vItemPalette);
  return true;
}
