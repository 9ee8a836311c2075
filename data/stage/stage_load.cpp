#include "data/stage/stage_load.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "runtime/base/datarecord.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/system/thread.h"

namespace {

const char* const kWorkDir = "data\\work\\";
const char* const kStageExt = "stg4";

// Whether a project path, resolved and normalised, lies inside the project folder (the
// current folder).
bool InsideProject(const char* windowsPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::current_path(ec), ec);
  if (ec) return false;
  const fs::path full = fs::weakly_canonical(fs::absolute(fs::path(HostPath(windowsPath)), ec), ec);
  if (ec) return false;
  const fs::path rel = full.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

struct sLoadJob {
  cStage work;
  cStr strPath;
  sPaletteContext ctx;  // the caller's palette context, taken on the caller's thread
  std::atomic<bool> bCancel{false};
  int nFileVersion = 0;
  int bLoaded = 0;
};

// The worker: reads the file into the job's own stage.
unsigned LoadStageProc(void* arg) {
  sLoadJob* job = static_cast<sLoadJob*>(arg);
  // The context is per thread: without this the worker would read in the program's
  // context, not in the one the caller has installed.
  const cPaletteContextScope scope(job->ctx);
  const cStageReadCancelScope cancel(&job->bCancel);
  cDataFile* fp = OpenDataFile(job->strPath.c_str());
  if (!fp) return 0;
  job->nFileVersion = g_nFileVersion;
  int ok = job->work.Read(fp);
  if (CloseDataFile(fp) == 0) ok = 0;
  job->bLoaded = ok;
  return static_cast<unsigned>(ok);
}

// Takes the messages of one range off the calling thread's queue and drops them;
// a WM_QUIT (which passes every filter) comes out too and is noted with its code.
void DropRange(UINT first, UINT last, bool& quit, WPARAM& quitCode) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, first, last, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      quitCode = msg.wParam;
    }
  }
}

// One look at the caller's queue during a load: keyboard and mouse input is dropped
// (it was meant for the stage that is being replaced); every other posted message
// stays for the caller's loop. True when a quit was asked for.
bool QuitRequested(WPARAM& quitCode) {
  bool quit = false;
  DropRange(WM_KEYFIRST, WM_KEYLAST, quit, quitCode);
  DropRange(WM_MOUSEFIRST, WM_MOUSELAST, quit, quitCode);
  DropRange(WM_QUIT, WM_QUIT, quit, quitCode);
  return quit;
}

}  // namespace

bool StageFileIsWhole(const char* path) {
  cDataFile* fp = OpenDataFile(path);
  if (!fp) return true;
  const int version = g_nFileVersion;
  int32_t mark = 0;
  const bool haveMark = fp->Size() >= 8 && fp->PeekAt(fp->Size() - 4, &mark, 4);
  CloseDataFile(fp);
  return version < 174 || (haveMark && mark == STAGE_END_MARK);
}

int RepairStageFile(const char* path) {
  if (StageFileIsWhole(path)) return 1;

  // The broken file is the given path itself (not a path cut by a fixed number of
  // characters), and the copy is found under its file name in the work folder.
  char name[MAX_PATH] = {};
  std::strncpy(name, path, MAX_PATH - 1);
  PathStripDir(name);
  const std::string backupPath = std::string(kWorkDir) + name;
  const DWORD backup = GetFileAttributesA(backupPath.c_str());
  if (!InsideProject(path) || !InsideProject(backupPath.c_str()) || backup == INVALID_FILE_ATTRIBUTES ||
      (backup & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    // Without the copy the file stays as it is; it is never deleted without a replacement.
    cStr text;
    text.Format("ステージファイル %s は破損しています！\n「%s」に復旧用のファイルがないため、復旧できませんでした。",
                path, kWorkDir);
    MesBox(text.c_str(), "ファイルの復旧", MB_OK);
    return 1;
  }
  // One atomic rename replaces the broken file: there is no moment without a stage file.
  if (!MoveFileExA(backupPath.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
    ErrorBoxf("破損ファイルの削除に失敗しました！");
    return 1;
  }
  cStr text;
  text.Format("破損ファイル %s を復旧しました！\n※ただし、前回の更新内容が保存されていない可能性があります…", path);
  MesBox(text.c_str(), "ファイルの復旧", MB_OK);
  return 1;
}

int LoadStageThreaded(cStage& stage, const char* path, BOOL bLatest, cStage* lpDest) {
  sLoadJob job;
  if (bLatest) {
    if (!FindLatestVersionFileStr(job.strPath, cStr(path ? path : ""), kStageExt)) return 0;
  } else {
    job.strPath = path ? path : "";
  }
  RepairStageFile(job.strPath.c_str());

  job.ctx = CurrentPaletteContext();
  cThread thread;
  if (!thread.Begin(LoadStageProc, &job)) {
    ErrorBoxf("ステージファイル %s の読み込みに失敗しました！", job.strPath.c_str());
    return 0;
  }
  // The queue is looked at before the worker's state, so a quit request that is
  // already waiting cancels even a load that would end at once.
  do {
    WPARAM quitCode = 0;
    if (QuitRequested(quitCode)) {
      // Cancel: the worker gives up at its next record and is collected; the
      // open stage was never touched. The quit is asked for again, so the
      // caller's own loop still ends.
      WriteEC("msg.message == WM_QUIT");
      job.bCancel.store(true);
      thread.Exit();
      PostQuitMessage(static_cast<int>(quitCode));
      return 0;
    }
    Sleep(1);
  } while (WaitForSingleObject(thread.m_hThread, 0) == WAIT_TIMEOUT);
  thread.Exit();

  if (!job.bLoaded) {
    ErrorBoxf("ステージファイル %s の読み込みに失敗しました！", job.strPath.c_str());
    return 0;
  }
  const int32_t wheelDir = job.nFileVersion < 208 ? 0 : stage.m_nWheelDir;
  stage.TakeContent(job.work);
  stage.m_nWheelDir = wheelDir;
  stage.m_bLatest = bLatest ? 1 : 0;
  stage.m_strPath = job.strPath;
  stage.m_bLoaded = 1;
  if (lpDest) lpDest->CopySettings(stage, 1);
  return 1;
}
