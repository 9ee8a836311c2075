#include "game/app/instance.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "game/app/mainwnd.h"
#include "platform/core/handles.h"
#include "platform/core/lasterror.h"
#include "platform/core/msgbox.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"

namespace {

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  return true;
}

bool PeerIsThisUser(int fd, pid_t* pid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  if (pid) *pid = cred.pid;
  return cred.uid == getuid();
}

// A process that has ended but was not yet collected by its parent counts as ended.
bool ProcessAlive(pid_t pid) {
  if (kill(pid, 0) != 0 && errno != EPERM) return false;
  char name[64];
  std::snprintf(name, sizeof name, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = std::fopen(name, "r");
  if (!f) return false;
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  const char* close = read ? std::strrchr(line, ')') : nullptr;
  return !(close && close[1] == ' ' && close[2] == 'Z');
}

std::string ExePath(pid_t pid) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(pid));
  char buffer[PATH_MAX];
  const ssize_t n = readlink(link, buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

std::string GameCloseSocketPath() {
  std::string folder;
  if (!GetPrivateRuntimeFolder(folder)) return {};
  return folder + "/game-close.sock";
}

bool cCloseListener::Start(const std::string& path, HWND window) {
  Stop();
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  unlink(path.c_str());  // a socket left by a copy that died
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return false;
  }
  m_nFd = fd;
  m_strPath = path;
  m_bStop = 0;
  m_Thread = std::thread([this, window] {
    while (!m_bStop.load()) {
      pollfd p{m_nFd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int client = accept4(m_nFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      char request[8] = {};
      // Only a process of this user may ask; it names the request.
      if (PeerIsThisUser(client, nullptr) && recv(client, request, 5, MSG_WAITALL) == 5 &&
          std::memcmp(request, "close", 5) == 0) {
        PostMessageA(window, WM_CLOSE, 0, 0);
      }
      close(client);
    }
  });
  return true;
}

void cCloseListener::Stop() {
  m_bStop = 1;
  if (m_Thread.joinable()) m_Thread.join();
  if (m_nFd >= 0) {
    close(m_nFd);
    unlink(m_strPath.c_str());
  }
  m_nFd = -1;
}

eCloseResult CloseRunningCopy(const std::string& path, DWORD waitMs) {
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return eCloseResult::NotRunning;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return eCloseResult::NotRunning;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return eCloseResult::NotRunning;
  }
  pid_t pid = 0;
  if (!PeerIsThisUser(fd, &pid) || pid <= 0) {
    close(fd);
    return eCloseResult::Failed;
  }
  const bool sent = send(fd, "close", 5, MSG_NOSIGNAL) == 5;
  close(fd);
  if (pid == getpid()) return sent ? eCloseResult::Closed : eCloseResult::Failed;
  const DWORD start = timeGetTime();
  while (ProcessAlive(pid) && timeGetTime() - start < waitMs) Sleep(10);
  if (!ProcessAlive(pid)) return eCloseResult::Closed;
  // Still there: end it by force only when it runs this very program.
  const std::string self = ExePath(getpid());
  if (self.empty() || ExePath(pid) != self) return eCloseResult::Failed;
  kill(pid, SIGKILL);
  for (int i = 0; i < 50 && ProcessAlive(pid); ++i) Sleep(10);
  return ProcessAlive(pid) ? eCloseResult::Failed : eCloseResult::Closed;
}

HANDLE AcquireSingleInstance(const std::string& socketPath) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, "ゲーム");
  if (!mutex) return nullptr;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return mutex;
  const int answer = MessageBoxA(
      nullptr, "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nRunning this program now. Restart?",
      "二重起動", MB_YESNO);
  if (answer != IDYES) {
    CloseHandle(mutex);
    return nullptr;
  }
  if (CloseRunningCopy(socketPath, 3000) == eCloseResult::Failed) {
    MessageBoxA(nullptr, "プログラムの終了に失敗しました。", "二重起動", MB_OK);
    CloseHandle(mutex);
    return nullptr;
  }
  return mutex;
}
