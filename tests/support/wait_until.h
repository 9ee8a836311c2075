// Waiting in tests for a state, never for a time: every wait has a deadline, it ends as
// soon as the state holds, and the caller says what it waited for when the deadline
// passed (ASSERT_TRUE(WaitUntil(...)) << "what did not happen").
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Long enough for a loaded machine, short enough that a hang fails instead of blocking.
constexpr int kWaitDeadlineMs = 30000;

// Tries test until it holds or ms have passed, stepMs apart; false when the time ran out.
inline bool WaitUntil(int ms, const std::function<bool()>& test, int stepMs = 50) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (test()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
  }
}
