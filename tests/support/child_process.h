// A child process a test started, ended and collected when the guard leaves its scope
// whatever happened in the test, so that no failed expectation leaves a test waiting on
// (or the machine running) a child that never ends by itself.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid) : m_pid(pid) {}
  ~ChildProcess() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return m_pid; }
  // Collects the child when it has already ended, without waiting: true with its wait
  // status, false while it still runs.
  bool Ended(int& status) {
    if (m_pid <= 0 || waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
    m_pid = -1;
    return true;
  }

 private:
  pid_t m_pid;
};

// The id of a process that ended and was collected: no running process has it (until the
// system gives it out again, after a whole turn of the ids); 0 when none could be made.
inline pid_t EndedProcessId() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  if (pid < 0 || waitpid(pid, nullptr, 0) != pid) return 0;
  return pid;
}

// A process's state letter as /proc shows it ('Z': it ended and waits to be collected by
// its parent), and its parent's id; false when there is no such process (never was, or
// was collected).
inline bool ProcessStateOf(pid_t pid, char& state, pid_t& parent) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::stringstream text;
  text << file.rdbuf();
  const std::string stat = text.str();
  // "pid (name) S ppid ...": the name may hold blanks and brackets; the last ')' ends it.
  const size_t close = stat.rfind(')');
  if (stat.empty() || close == std::string::npos || close + 4 > stat.size()) return false;
  state = stat[close + 2];
  parent = static_cast<pid_t>(std::strtol(stat.c_str() + close + 4, nullptr, 10));
  return true;
}

// The processes whose parent is parent, each with its state letter.
inline std::vector<std::pair<pid_t, char>> ChildProcessesOf(pid_t parent) {
  std::vector<std::pair<pid_t, char>> children;
  DIR* proc = opendir("/proc");
  if (!proc) return children;
  while (const dirent* e = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    char state = 0;
    pid_t of = 0;
    if (pid > 0 && ProcessStateOf(pid, state, of) && of == parent) children.emplace_back(pid, state);
  }
  closedir(proc);
  return children;
}

// Whether a child of parent has ended without being collected.
inline bool HasZombieChild(pid_t parent) {
  for (const auto& [pid, state] : ChildProcessesOf(parent)) {
    if (state == 'Z') return true;
  }
  return false;
}
