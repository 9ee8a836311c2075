// A private X server (Xvfb) for tests that show real windows, and the child-process
// helpers those tests start programs with. The server takes the first free display
// number of a range (a test program of its own range never meets another's server) and
// ends with the object. display() is empty when Xvfb could not be started: the test
// skips then.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xvfb {

// Starts a program found on PATH with the inherited environment, where an entry of
// extraEnv replaces the inherited one of its name; stderrFile, when given, takes the
// program's error output. The child's id, or -1.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                   const std::string& stderrFile = {}) {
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
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stderrFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Waits up to ms for a child to end: its wait status, or -1 while it still runs.
inline int WaitEnd(pid_t pid, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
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
  // Display numbers first..last-1 are tried in turn.
  Server(int first, int last) {
    for (int n = first; n < last && pid_ <= 0; ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      struct stat st;
      if (stat(socket.c_str(), &st) == 0 || stat(lock.c_str(), &st) == 0) continue;
      const std::string display = ":" + std::to_string(n);
      // -noreset: the server keeps its state when its last client leaves.
      pid_t pid = Spawn({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
      if (pid <= 0) return;
      for (int i = 0; i < 300 && stat(socket.c_str(), &st) != 0; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
          pid = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (pid > 0 && stat(socket.c_str(), &st) == 0) {
        pid_ = pid;
        display_ = display;
      } else {
        Stop(pid);
      }
    }
  }
  ~Server() { Stop(pid_); }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  const std::string& display() const { return display_; }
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
};

}  // namespace xvfb
