#include "game/app/instance.h"

#include "game/app/mainwnd.h"
#include "platform/core/ending.h"
#include "platform/core/handles.h"
#include "platform/core/lasterror.h"
#include "platform/core/msgbox.h"
#include "platform/core/process.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "runtime/base/log.h"

namespace {

constexpr const char kCloseRequest[] = "close";

}  // namespace

std::string GameCloseSocketPath() {
  std::string folder;
  if (!GetPrivateRuntimeFolder(folder)) return {};
  return folder + "/game-close.sock";
}

bool cCloseListener::Start(const std::string& path, HWND window) {
  return m_Listener.Start(path, sizeof kCloseRequest - 1, [window](const std::string& request) {
    if (request == kCloseRequest) PostMessageA(window, WM_CLOSE, 0, 0);
  });
}

void cCloseListener::Stop() { m_Listener.Stop(); }

eCloseResult CloseRunningCopy(const std::string& path, DWORD waitMs) {
  int pid = 0;
  const eLocalSend sent = SendLocalRequest(path, kCloseRequest, pid);
  if (sent == eLocalSend::NoListener) return eCloseResult::NotRunning;
  if (sent == eLocalSend::OtherUser) return eCloseResult::Failed;
  if (pid == CurrentProcessId()) return sent == eLocalSend::Sent ? eCloseResult::Closed : eCloseResult::Failed;
  const DWORD start = timeGetTime();
  while (IsProcessAlive(pid) && timeGetTime() - start < waitMs) Sleep(10);
  if (!IsProcessAlive(pid)) return eCloseResult::Closed;
  // Still there: end it by force only when it runs this very program.
  const std::string self = ProcessExecutable(CurrentProcessId());
  if (self.empty() || ProcessExecutable(pid) != self) return eCloseResult::Failed;
  KillProcess(pid);
  for (int i = 0; i < 50 && IsProcessAlive(pid); ++i) Sleep(10);
  return IsProcessAlive(pid) ? eCloseResult::Failed : eCloseResult::Closed;
}

namespace {

// How long a copy that is ending is waited for before the person is asked about it.
constexpr DWORD kEndingCopyMs = 3000;

// The mutex again, until it is this copy's own (`ours`: the copy holding it has ended) or
// the time is up; null when it cannot be made. A copy that listens again is one that runs.
HANDLE WaitForEndingCopy(HANDLE mutex, const std::string& socketPath, bool& ours) {
  ours = false;
  const DWORD start = timeGetTime();
  while (!ours && timeGetTime() - start < kEndingCopyMs && !ProgramEndRequested() && !LocalListenerAt(socketPath)) {
    CloseHandle(mutex);
    Sleep(50);
    mutex = CreateMutexA(nullptr, FALSE, "ゲーム");
    if (!mutex) return nullptr;
    ours = GetLastError() != ERROR_ALREADY_EXISTS;
  }
  return mutex;
}

}  // namespace

HANDLE AcquireSingleInstance(const std::string& socketPath, bool* failed) {
  if (failed) *failed = false;
  HANDLE mutex = CreateMutexA(nullptr, FALSE, "ゲーム");
  if (!mutex) {
    // Deliberately: no private folder for the lock says why, instead of ending without a
    // word.
    std::string folder, why;
    GetPrivateRuntimeFolder(folder, &why);
    WriteReportErr("作業用フォルダが使用出来ません！\n%s", why.c_str());
    if (failed) *failed = true;
    return nullptr;
  }
  if (GetLastError() != ERROR_ALREADY_EXISTS) return mutex;
  // Deliberately: a copy that no longer listens has closed its window and is ending (or
  // is only starting): it is waited for a moment, and a copy that has ended is never asked
  // about.
  if (!socketPath.empty() && !LocalListenerAt(socketPath)) {
    bool ours = false;
    mutex = WaitForEndingCopy(mutex, socketPath, ours);
    if (!mutex) {
      if (failed) *failed = true;
      return nullptr;
    }
    if (ours) return mutex;
  }
  if (ProgramEndRequested()) {
    CloseHandle(mutex);
    return nullptr;
  }
  // "No" is the default: where no person can answer, the running copy keeps running.
  const int answer = MessageBoxA(
      nullptr, "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nRunning this program now. Restart?",
      "二重起動", MB_YESNO | MB_DEFBUTTON2);
  if (answer != IDYES) {
    CloseHandle(mutex);
    return nullptr;
  }
  if (CloseRunningCopy(socketPath, 3000) == eCloseResult::Failed) {
    MessageBoxA(nullptr, "プログラムの終了に失敗しました。", "二重起動", MB_OK);
    if (failed) *failed = true;
    CloseHandle(mutex);
    return nullptr;
  }
  return mutex;
}
