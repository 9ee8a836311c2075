/*
 * Carries fixed-size, one-way requests over a Unix stream socket. Start binds the path and runs a
 * thread that polls, accepts one client and gives it to Serve, which checks the peer's user,
 * gathers the expected bytes and calls the handler. Stop raises m_bStop, which both loops test,
 * and joins before it closes the socket. The sending side checks the listener's user before it
 * writes, and waits for no reply.
 */
#include "platform/core/localsocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/time.h"

namespace {

// How often the listener's thread looks at its stop flag while it waits.
constexpr int kStopCheckMs = 20;

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The path must leave room for the ending zero, which the memset has already put there: with the
  // 108 bytes of Linux, 107 is the longest accepted.
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  return true;
}

bool PeerIsThisUser(int fd, int* pid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  // Filled in before the user is compared, so the caller gets the process id even when the result
  // is false.
  if (pid) *pid = cred.pid;
  return cred.uid == getuid();
}

}  // namespace

bool cLocalListener::Start(const std::string& path, size_t requestSize, Handler onRequest, DWORD deadlineMs) {
  // Ends an earlier run first: assigning to m_Thread while it is still joinable would terminate
  // the program.
  Stop();
  sockaddr_un addr;
  if (!MakeAddress(path, addr) || requestSize == 0) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  unlink(path.c_str());  // a socket left by a process that died
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return false;
  }
  // These are set before the thread starts, because it reads them without a lock.
  m_nFd = fd;
  m_strPath = path;
  m_nRequestSize = requestSize;
  m_dwDeadline = deadlineMs;
  m_OnRequest = std::move(onRequest);
  m_bStop = 0;
  m_Thread = std::thread([this] {
    while (!m_bStop.load()) {
      pollfd p{m_nFd, POLLIN, 0};
      if (poll(&p, 1, kStopCheckMs) <= 0) continue;
      // Non-blocking, so that a recv that finds nothing after poll returns EAGAIN instead of
      // waiting past the deadline.
      const int client = accept4(m_nFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client < 0) continue;
      ++m_nTaken;
      Serve(client);
      close(client);
    }
  });
  return true;
}

void cLocalListener::Serve(int client) {
  if (!PeerIsThisUser(client, nullptr)) return;
  std::string request(m_nRequestSize, '\0');
  size_t got = 0;
  const DWORD start = timeGetTime();
  while (got < m_nRequestSize && !m_bStop.load()) {
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    const DWORD spent = timeGetTime() - start;
    if (spent >= m_dwDeadline) return;  // too slow: the next client's turn
    pollfd p{client, POLLIN, 0};
    // Waits for the shorter of the time left and the stop check: with 190 of 200 ms spent, 10 ms.
    const int wait = static_cast<int>(std::min<DWORD>(m_dwDeadline - spent, kStopCheckMs));
    if (poll(&p, 1, wait) <= 0) continue;
    const ssize_t n = recv(client, request.data() + got, m_nRequestSize - got, 0);
    if (n == 0) return;  // the client went away before its request was complete
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    got += static_cast<size_t>(n);
  }
  // A stop can end the loop early; a partial request is then dropped, not handed over.
  if (got == m_nRequestSize) m_OnRequest(request);
}

// Must not be called from the request handler, which runs on the very thread joined here. A
// repeated call finds no thread and no descriptor, and does nothing more.
void cLocalListener::Stop() {
  m_bStop = 1;
  if (m_Thread.joinable()) m_Thread.join();
  if (m_nFd >= 0) {
    close(m_nFd);
    unlink(m_strPath.c_str());
  }
  m_nFd = -1;
}

eLocalSend SendLocalRequest(const std::string& path, const std::string& request, int& peerPid) {
  peerPid = 0;
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return eLocalSend::NoListener;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return eLocalSend::NoListener;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return eLocalSend::NoListener;
  }
  if (!PeerIsThisUser(fd, &peerPid) || peerPid <= 0) {
    close(fd);
    return eLocalSend::OtherUser;
  }
  // MSG_NOSIGNAL turns a vanished listener into an error return instead of a SIGPIPE that would
  // end the process. A short write counts as failed.
  const bool sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  close(fd);
  return sent ? eLocalSend::Sent : eLocalSend::Failed;
}

bool LocalListenerAt(const std::string& path) {
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool there = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && PeerIsThisUser(fd, nullptr);
  close(fd);
  return there;
}
