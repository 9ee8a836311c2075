#include "platform/core/process.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

int CurrentProcessId() { return static_cast<int>(getpid()); }

namespace {

// The state letter of a /proc stat file ('?' when it cannot be read).
char StateOf(const char* statPath) {
  FILE* f = std::fopen(statPath, "r");
  if (!f) return '?';
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  // The state follows the name, which may itself hold ')' and spaces.
  const char* close = read ? std::strrchr(line, ')') : nullptr;
  return close && close[1] == ' ' && close[2] ? close[2] : '?';
}

}  // namespace

bool IsProcessAlive(int pid) {
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0 && errno != EPERM) return false;
  char name[64];
  std::snprintf(name, sizeof name, "/proc/%d/stat", pid);
  const char state = StateOf(name);
  if (state == '?') return false;
  if (state != 'Z' && state != 'X') return true;
  // A leader thread that has ended leaves the process running while any other thread
  // does (its files, its locks): only when every thread has ended has the process.
  std::snprintf(name, sizeof name, "/proc/%d/task", pid);
  DIR* tasks = opendir(name);
  if (!tasks) return false;
  bool running = false;
  while (dirent* e = readdir(tasks)) {
    if (e->d_name[0] == '.') continue;
    char task[96];
    std::snprintf(task, sizeof task, "/proc/%d/task/%.16s/stat", pid, e->d_name);
    const char s = StateOf(task);
    running = running || (s != 'Z' && s != 'X' && s != '?');
  }
  closedir(tasks);
  return running;
}

std::string ProcessExecutable(int pid) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/%d/exe", pid);
  char buffer[PATH_MAX];
  const ssize_t n = readlink(link, buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

bool KillProcess(int pid) { return pid > 0 && kill(pid, SIGKILL) == 0; }
