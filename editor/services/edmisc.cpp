/*
 * Reads the available physical memory and walks a point toward a target cell. Nothing is kept
 * between calls: the caller holds the fractional position and calls StepLine again until it
 * answers true.
 */
#include "editor/services/edmisc.h"

#include <cstdlib>

#include "platform/core/sysinfo.h"

uint64_t GetFreePhysMemory() {
  MEMORYSTATUSEX status{};
  // The system call fails unless the size is filled in first.
  status.dwLength = sizeof(status);
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullAvailPhys;
}

bool StepLine(double* x, double* y, int targetX, int targetY, double speed) {
  const int dx = targetX - static_cast<int>(*x);
  const int dy = targetY - static_cast<int>(*y);
  const double stepX = dx < 0 ? -0.1 * speed : 0.1 * speed;
  const double stepY = dy < 0 ? -0.1 * speed : 0.1 * speed;
  // The major axis takes a sub-step every iteration, the minor one when the error term
  // reaches the major distance.
  const bool xMajor = std::abs(dx) > std::abs(dy);
  double* major = xMajor ? x : y;
  double* minor = xMajor ? y : x;
  const int majorDist = xMajor ? std::abs(dx) : std::abs(dy);
  const int minorDist = xMajor ? std::abs(dy) : std::abs(dx);
  const double majorStep = xMajor ? stepX : stepY;
  const double minorStep = xMajor ? stepY : stepX;
  // Starting at half the major distance centres the minor steps: for distances 4 and 2 the error
  // runs 2, 4 (step, back to 0), 2, 4 (step), so every second pass moves the minor axis.
  int error = majorDist / 2;
  for (int i = 0; i < 10; ++i) {
    error += minorDist;
    if (error >= majorDist) {
      *minor += minorStep;
      error -= majorDist;
    }
    *major += majorStep;
    // Tested after each sub-step, so the point stops at the first one inside the target cell.
    if (static_cast<int>(*x) == targetX && static_cast<int>(*y) == targetY) return true;
  }
  return false;
}
