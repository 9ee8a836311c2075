// A private X server (Xvfb) for tests that show real windows, and the child-process
// helpers those tests start programs with. The server takes a free display number and
// ends with the object, or with the test process however that ends. display() is empty
// when Xvfb could not be started (failure() says why): the test then ends with
// DISPLAY_TOOL_MISSING below.
#pragma once

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/wait_until.h"

extern char** environ;

namespace xvfb {

// Starts a program found on PATH with the inherited environment, where an entry of
// extraEnv replaces the inherited one of its name; stderrFile, when given, takes the
// program's error output, else it is dropped. The child reads and writes nothing of the
// test's own descriptors (a child holding the test runner's output pipe would keep the
// test from ending) except passFd, which it gets as descriptor 3. The child is killed
// when the thread that started it ends, even by a signal or an abort, so no program a
// test started outlives the test. The child's id, or -1.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                   const std::string& stderrFile = {}, int passFd = -1) {
  std::vector<std::string> args2 = args;
  std::vector<char*> argv;
  for (auto& a : args2) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto named = [&](const char* e) {
    for (const auto& x : extraEnv) {
      const size_t eq = x.find('=');
      if (eq != std::string::npos && std::strncmp(x.c_str(), e, eq + 1) == 0) return true;
    }
    return false;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (!named(*e)) env.emplace_back(*e);
  }
  for (const auto& e : extraEnv) env.push_back(e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Everything the child needs is made before the fork: after it, in a test with
  // threads, only calls safe in a signal handler may run until exec.
  const int nullFd = open("/dev/null", O_RDWR | O_CLOEXEC);
  const int errFd =
      stderrFile.empty() ? nullFd : open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (nullFd < 0 || errFd < 0) {
    if (errFd >= 0 && errFd != nullFd) close(errFd);
    if (nullFd >= 0) close(nullFd);
    return -1;
  }
  // The child's error number goes back through this pipe when it cannot start the
  // program; a successful exec closes it empty.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) report[0] = report[1] = -1;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    auto fail = [&] {
      const int e = errno;
      if (report[1] >= 0 && write(report[1], &e, sizeof(e)) < 0) _exit(127);
      _exit(127);
    };
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    if (dup2(nullFd, 0) < 0 || dup2(nullFd, 1) < 0 || dup2(errFd, 2) < 0) fail();
    if (passFd >= 0 && report[1] == 3) report[1] = fcntl(3, F_DUPFD_CLOEXEC, 4);
    if (passFd >= 0 && (passFd == 3 ? fcntl(3, F_SETFD, 0) : dup2(passFd, 3)) < 0) fail();
    // Every other descriptor closes on exec (the report pipe must stay open until then).
    if (syscall(SYS_close_range, passFd >= 0 ? 4u : 3u, ~0u, CLOSE_RANGE_CLOEXEC) != 0) fail();
    execvpe(argv[0], argv.data(), envp.data());
    fail();
  }
  if (errFd != nullFd) close(errFd);
  close(nullFd);
  if (report[1] >= 0) close(report[1]);
  int childErrno = 0;
  const bool failed = pid > 0 && report[0] >= 0 && read(report[0], &childErrno, sizeof(childErrno)) > 0;
  if (report[0] >= 0) close(report[0]);
  if (failed) waitpid(pid, nullptr, 0);
  if (failed) errno = childErrno;  // why the program could not be started
  return pid > 0 && !failed ? pid : -1;
}

// Waits up to ms (scaled for the machine, see wait_until.h) for a child to end: its wait
// status, or -1 while it still runs.
inline int WaitEnd(pid_t pid, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(ms));
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (std::chrono::steady_clock::now() >= until) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Ends a child for good (it is asked first, then forced).
inline void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitEnd(pid, 5000) == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

class Server {
 public:
  // The server picks a free display number itself and tells it through a pipe
  // (-displayfd), so test processes started at the same moment never share a server.
  // screen: WIDTHxHEIGHTxDEPTH of its one screen; options: more of the server's own
  // (an extension left out); launcher: a program and its arguments that start the server
  // (unshare, for a server that lives apart from the test's shared memory).
  explicit Server(const std::string& screen = "1024x768x24", const std::vector<std::string>& options = {},
                  const std::vector<std::string>& launcher = {}) {
    int fds[2];
    if (pipe(fds) != 0) {
      failure_ = std::string("Xvfb could not be started: ") + std::strerror(errno);
      return;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    // -noreset: the server keeps its state when its last client leaves.
    std::vector<std::string> args = launcher;
    const std::vector<std::string> own{"Xvfb", "-displayfd", "3",   "-screen", "0",
                                       screen, "-nolisten",  "tcp", "-noreset"};
    args.insert(args.end(), own.begin(), own.end());
    args.insert(args.end(), options.begin(), options.end());
    const pid_t pid = Spawn(args, {}, {}, fds[1]);
    const int spawnError = errno;
    close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (pid > 0 && poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty() || c != '\n') {
      Stop(pid);
      failure_ = pid <= 0 && spawnError == ENOENT ? "Xvfb could not be started: no program Xvfb on PATH"
                 : pid <= 0 ? std::string("Xvfb could not be started: ") + std::strerror(spawnError)
                            : "Xvfb could not be started: it named no display within 10 s";
      return;
    }
    pid_ = pid;
    display_ = ":" + number;
  }
  ~Server() { Stop(pid_); }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  const std::string& display() const { return display_; }
  // Why the server could not be started; empty when it runs.
  const std::string& failure() const { return failure_; }
  pid_t pid() const { return pid_; }
  // Ends the server now, as a crash of the display would (its clients lose the connection).
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    // A killed server leaves its socket and lock behind; they would keep the number taken.
    const std::string n = display_.substr(1);
    unlink(("/tmp/.X11-unix/X" + n).c_str());
    unlink(("/tmp/.X" + n + "-lock").c_str());
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string failure_;
};

// Whether a display tool that cannot start fails the test instead of skipping it. The
// test command (scripts/test.sh, which CI runs) sets QM_REQUIRE_DISPLAY_TOOLS, so that a
// run without Xvfb, XTest or the window manager is not green with the editor and the game
// untested; a test program a developer runs by hand skips such a test.
inline bool DisplayToolsRequired() {
  const char* required = std::getenv("QM_REQUIRE_DISPLAY_TOOLS");
  return required && *required && std::strcmp(required, "0") != 0;
}

}  // namespace xvfb

// A display tool the test needs is missing or cannot start (Xvfb, its XTest extension,
// the window manager, SDL's window on the server): the test ends skipped, or failed with
// the reason where the tools are required. why is streamed as after GTEST_SKIP(); for a
// function that returns nothing (SetUp, a test's body) of a test that includes GoogleTest
// (this header leaves it out: the benchmarks include it after Xlib, whose None it hides).
#define DISPLAY_TOOL_MISSING(why)                                                                               \
  do {                                                                                                          \
    if (::xvfb::DisplayToolsRequired())                                                                         \
      GTEST_FAIL() << "a display tool is missing (QM_REQUIRE_DISPLAY_TOOLS is set: the test command and CI do " \
                      "not skip): "                                                                             \
                   << why;                                                                                      \
    GTEST_SKIP() << why;                                                                                        \
  } while (false)
