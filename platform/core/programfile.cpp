/*
 * Stat follows links and access judges the execute right; a file found but not runnable returns
 * false with *error at 0.
 */
#include "platform/core/programfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool IsRunnableProgramFile(const std::string& hostPath, int* error) {
  if (error) *error = 0;
  struct stat info {};
  if (hostPath.empty() || stat(hostPath.c_str(), &info) != 0) {
    if (error) *error = hostPath.empty() ? ENOENT : errno;
    return false;
  }
  return S_ISREG(info.st_mode) && access(hostPath.c_str(), X_OK) == 0;
}
