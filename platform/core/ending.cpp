#include "platform/core/ending.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

namespace {

struct Ending {
  std::mutex lock;
  std::function<void()> handler;
  bool handled = false;  // the handler ran
};

// Never destroyed: a signal may come while the program ends.
Ending& State() {
  static Ending* ending = new Ending;
  return *ending;
}

std::atomic<bool> g_requested{false};
std::atomic<int> g_signal{0};
// The write end of the pipe through which a signal handler reaches the watcher.
std::atomic<int> g_pipeWrite{-1};

// Only what is safe in a signal handler: the signal's number into the pipe.
void OnEndSignal(int sig) {
  const int saved = errno;
  const int fd = g_pipeWrite.load();
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
  }
  errno = saved;
}

// The watcher: each signal that arrives asks for the end (the first one counts).
void Watch(int readFd) {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = read(readFd, &byte, 1);
    if (n == 1) {
      int none = 0;
      g_signal.compare_exchange_strong(none, byte);
      RequestProgramEnd();
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

}  // namespace

bool WatchEndSignals() {
  static std::once_flag once;
  static bool watching = false;
  std::call_once(once, [] {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // A handler never waits on a full pipe: one byte per signal is plenty.
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    g_pipeWrite = fds[1];
    // The watcher lives as long as the process: it waits in read and holds nothing.
    std::thread(&Watch, fds[0]).detach();
    struct sigaction action {};
    action.sa_handler = &OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    watching = true;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) watching = sigaction(sig, &action, nullptr) == 0 && watching;
  });
  return watching;
}

void StopWatchingEndSignals() {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) signal(sig, SIG_DFL);
}

void SetProgramEndHandler(std::function<void()> handler) {
  Ending& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.handler = std::move(handler);
  s.handled = false;
}

bool RequestProgramEnd() {
  Ending& s = State();
  std::function<void()> run;
  bool handled = false;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    g_requested = true;
    if (s.handler && !s.handled) {
      s.handled = true;
      run = s.handler;
    }
    handled = s.handled;
  }
  // Unlocked: the handler posts to the program's threads, which may be asking as well.
  if (run) run();
  return handled;
}

bool ProgramEndRequested() { return g_requested.load(); }

int ProgramEndSignal() { return g_signal.load(); }

void ResetProgramEndForTest() {
  Ending& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  g_requested = false;
  g_signal = 0;
  s.handled = false;
}
