#include "platform/core/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

int CurrentProcessId() { return static_cast<int>(getpid()); }

bool IsProcessAlive(int pid) {
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0 && errno != EPERM) return false;
  char name[64];
  std::snprintf(name, sizeof name, "/proc/%d/stat", pid);
  FILE* f = std::fopen(name, "r");
  if (!f) return false;
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  // The state follows the name, which may itself hold ')' and spaces.
  const char* close = read ? std::strrchr(line, ')') : nullptr;
  return !(close && close[1] == ' ' && close[2] == 'Z');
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
