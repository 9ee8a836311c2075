// Waiting in tests for a state, never for a time: every wait has a deadline, it ends as
// soon as the state holds, and the caller says what it waited for when the deadline
// passed (ASSERT_TRUE(WaitUntil(...)) << "what did not happen").
//
// Every deadline is scaled by one setting for the machine: QM_TEST_TIME_SCALE, a factor
// of at least 1 (1 when unset), for a machine loaded beyond its cores or a slow build
// such as the race check's. A deadline only bounds a wait, so a larger one costs nothing
// while the state comes in time.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

// The factor QM_TEST_TIME_SCALE gives every deadline (read once).
inline double DeadlineScale() {
  static const double scale = [] {
    const char* text = std::getenv("QM_TEST_TIME_SCALE");
    const double factor = text ? std::strtod(text, nullptr) : 1.0;
    return factor >= 1.0 && factor <= 100.0 ? factor : 1.0;
  }();
  return scale;
}

// A deadline of ms milliseconds on an idle machine, scaled for this one.
inline int ScaledMs(int ms) { return static_cast<int>(ms * DeadlineScale()); }

// Long enough for a loaded machine, short enough that a hang fails instead of blocking.
constexpr int kWaitDeadlineMs = 30000;

// Tries test until it holds or ms (scaled) have passed, stepMs apart; false when the time
// ran out.
inline bool WaitUntil(int ms, const std::function<bool()>& test, int stepMs = 50) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(ms));
  for (;;) {
    if (test()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
  }
}
