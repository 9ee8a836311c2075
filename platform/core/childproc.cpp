#include "platform/core/childproc.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/programfile.h"
#include "platform/core/threads.h"

extern char** environ;

namespace {

std::string SystemError(int err) { return std::strerror(err); }

// The name part of a "NAME=value" entry.
std::string VariableName(const std::string& entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

bool StartChildProcess(const sChildStart& start, sChildProcess& child, std::string& error) {
  child = sChildProcess{};
  if (start.argv.empty() || start.argv[0].empty()) {
    error = "no program was given";
    return false;
  }
  const std::string& name = start.argv[0];
  // The child changes its folder before it runs the program: name the program absolutely.
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::absolute(name, ec);
  int lookup = 0;
  if (ec || !IsRunnableProgramFile(program.string(), &lookup)) {
    error = name + ": " + (ec ? SystemError(ec.value()) : lookup ? SystemError(lookup) : "not a program file");
    return false;
  }

  // The environment: ours, with the caller's variables in place of ours of the same name.
  std::vector<std::string> environment;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& own : start.environment) replaced = replaced || VariableName(own) == VariableName(entry);
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), start.environment.begin(), start.environment.end());
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = start.argv;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The handed descriptor goes through a private copy above CHILD_HANDED_FD, so that the
  // child's dup2 to CHILD_HANDED_FD always makes a fresh, inheritable descriptor.
  int handCopy = -1;
  if (start.handFd >= 0) {
    handCopy = fcntl(start.handFd, F_DUPFD_CLOEXEC, CHILD_HANDED_FD + 1);
    if (handCopy < 0) {
      error = "cannot hand over the channel: " + SystemError(errno);
      return false;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  int failed = 0;
  if (!start.folder.empty()) failed = posix_spawn_file_actions_addchdir_np(&actions, start.folder.c_str());
  if (!failed && handCopy >= 0) failed = posix_spawn_file_actions_adddup2(&actions, handCopy, CHILD_HANDED_FD);
  // Every other descriptor is closed in the child, whether or not it was marked.
  const int firstClosed = handCopy >= 0 ? CHILD_HANDED_FD + 1 : CHILD_HANDED_FD;
  if (!failed) failed = posix_spawn_file_actions_addclosefrom_np(&actions, firstClosed);
  // The child starts with no signal blocked and every signal at its default.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  if (!failed) failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (handCopy >= 0) close(handCopy);
  if (failed) {
    error = name + ": " + SystemError(failed);
    return false;
  }
  child.pid = pid;
  // The child is not collected before we hold its descriptor, so the id is still its own.
  child.pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  return true;
}

bool ChildProcessEnded(sChildProcess& child, int* status) {
  if (child.pid <= 0) {
    if (status) *status = -1;
    return true;
  }
  int s = 0;
  const pid_t r = waitpid(child.pid, &s, WNOHANG);
  if (r == 0) return false;
  if (status) *status = r == child.pid ? s : -1;
  ReleaseChildProcess(child);
  return true;
}

int WaitChildProcess(sChildProcess& child) {
  int s = -1;
  while (child.pid > 0 && waitpid(child.pid, &s, 0) < 0 && errno == EINTR) {
  }
  ReleaseChildProcess(child);
  return s;
}

void ReleaseChildProcess(sChildProcess& child) {
  if (child.pidfd >= 0) close(child.pidfd);
  child = sChildProcess{};
}

void CollectWhenEnded(sChildProcess& child) {
  if (ChildProcessEnded(child, nullptr)) return;
  sChildProcess running = child;
  child = sChildProcess{};
  try {
    std::thread([running]() mutable { WaitChildProcess(running); }).detach();
  } catch (const std::system_error&) {
    // No thread to wait with: the child is left to the system (a zombie until we end).
    ReleaseChildProcess(running);
  }
}

bool StartChildWithChannel(sChildStart start, const char* envName, sChildProcess& child, sChannelEnd& own,
                           std::string& error) {
  int childFd = -1;
  std::string spec;
  if (!MakeChannelPair(own, childFd, spec)) {
    error = "cannot make the channel: " + SystemError(errno);
    return false;
  }
  // The child gets its end as CHILD_HANDED_FD; here it stays closed on exec.
  fcntl(childFd, F_SETFD, FD_CLOEXEC);
  start.handFd = childFd;
  start.environment.push_back(std::string(envName) + "=" + std::to_string(CHILD_HANDED_FD) + ":" + own.token);
  const bool started = StartChildProcess(start, child, error);
  close(childFd);
  if (!started) ChannelClose(own);
  return started;
}

bool cChildWatch::Start(sChildProcess child, sChannelEnd own, Handler handler) {
  Stop();
  m_nStopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_nStopFd < 0) {
    ChannelClose(own);
    CollectWhenEnded(child);
    return false;
  }
  m_nDropped = 0;
  m_nStatus = -1;
  m_bRunning = true;
  try {
    m_Thread = std::thread(&cChildWatch::Run, this, child, std::move(own), std::move(handler));
  } catch (const std::system_error&) {
    ChannelClose(own);
    CollectWhenEnded(child);
    m_bRunning = false;
    close(m_nStopFd);
    m_nStopFd = -1;
    return false;
  }
  return true;
}

void cChildWatch::Stop() {
  if (!m_Thread.joinable()) return;
  const uint64_t one = 1;
  (void)!write(m_nStopFd, &one, sizeof one);
  ServeUntilDone(std::chrono::steady_clock::time_point::max());
  Finish();
}

bool cChildWatch::WaitForEnd(DWORD timeoutMs) {
  if (!m_Thread.joinable()) return true;
  if (!ServeUntilDone(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs))) return false;
  Finish();
  return true;
}

bool cChildWatch::ServeUntilDone(std::chrono::steady_clock::time_point deadline) {
  // The handler may be inside a send to this thread: serve it until the watch has ended.
  std::unique_lock<std::mutex> lock(m_Lock);
  while (m_bThreadDone == false) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    lock.unlock();
    ServeSentMessages();
    lock.lock();
    m_Ended.wait_for(lock, std::chrono::milliseconds(2), [this] { return m_bThreadDone; });
  }
  return true;
}

void cChildWatch::Finish() {
  m_Thread.join();
  m_bThreadDone = false;
  close(m_nStopFd);
  m_nStopFd = -1;
  m_bRunning = false;
}

void cChildWatch::Run(sChildProcess child, sChannelEnd own, Handler handler) {
  cChannelNoticeReader reader(own.token);
  // The editor hears what a test play has: the game's window exists once, and the play
  // ended once; a repeat of either (a game that floods the channel) is not handed on.
  bool startHanded = false;
  bool endHanded = false;
  auto hand = [&](DWORD dwData, const std::vector<uint8_t>& data) {
    m_nDropped = reader.Dropped();  // the frames dropped before this one count already
    if (endHanded) return;
    if (dwData == CHANNEL_NOTICE_STARTED) {
      if (startHanded) return;
      startHanded = true;
    }
    endHanded = dwData == CHANNEL_NOTICE_ENDED;
    handler(dwData, data);
  };
  auto stopAsked = [this] {
    pollfd stop{m_nStopFd, POLLIN, 0};
    return poll(&stop, 1, 0) > 0;
  };
  // Reads at most a round's worth of what the socket holds, so that a game that never
  // stops sending cannot keep the watch from its stop descriptor or its child; false once
  // the socket is closed or broken.
  auto readSocket = [&]() {
    uint8_t buffer[512];
    for (size_t round = 0; round < kReadsPerRound && !stopAsked(); ++round) {
      const ssize_t n = recv(own.fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n <= 0) return false;
      const bool framed = reader.Feed(buffer, static_cast<size_t>(n), hand);
      m_nDropped = reader.Dropped();
      if (!framed) return false;
    }
    return true;
  };
  bool socketOpen = true;
  bool stopped = false;
  int status = -1;
  for (;;) {
    pollfd fds[3] = {{m_nStopFd, POLLIN, 0}, {socketOpen ? own.fd : -1, POLLIN, 0}, {child.pidfd, POLLIN, 0}};
    // Without a process descriptor the child is looked at every 50 ms.
    const int r = poll(fds, 3, child.pidfd >= 0 ? -1 : 50);
    if (r < 0 && errno != EINTR) break;
    if (fds[0].revents) {
      stopped = true;
      break;
    }
    if (socketOpen && fds[1].revents) socketOpen = readSocket();
    if (fds[2].revents || child.pidfd < 0) {
      if (!ChildProcessEnded(child, &status)) continue;
      // What the child sent before it ended is still in the socket (at most a socket
      // buffer: a program it started and left holding the channel is not waited for).
      for (size_t round = 0; socketOpen && round < kRoundsAfterEnd && !stopAsked(); ++round) {
        pollfd rest{own.fd, POLLIN, 0};
        if (poll(&rest, 1, 0) <= 0) break;
        socketOpen = readSocket();
      }
      break;
    }
  }
  if (!stopped) {
    m_nStatus = status;
    hand(CHANNEL_NOTICE_ENDED, std::vector<uint8_t>(CHANNEL_NOTICE_SIZE, 0));
  }
  ChannelClose(own);
  // A child still running when the watch was stopped is collected when it ends.
  CollectWhenEnded(child);
  m_bRunning = false;
  std::lock_guard<std::mutex> guard(m_Lock);
  m_bThreadDone = true;
  m_Ended.notify_all();
}
