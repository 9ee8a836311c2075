/*
 * Tests the clock behind timeGetTime, GetTickCount and Sleep: switched to manual it moves by
 * AdvanceManualClock or Sleep, and the guard hands it back to the host at scope end.
 */
#include "platform/core/time.h"

#include <gtest/gtest.h>

namespace {

struct ManualClockGuard {
  explicit ManualClockGuard(DWORD start) { SetManualClock(true, start); }
  ~ManualClockGuard() { SetManualClock(false); }
};

TEST(ManualClock, StandsStillUntilAdvancedOrSlept) {
  ManualClockGuard clock(5000);
  EXPECT_EQ(timeGetTime(), 5000u);
  EXPECT_EQ(timeGetTime(), 5000u);
  AdvanceManualClock(16);
  EXPECT_EQ(timeGetTime(), 5016u);
  EXPECT_EQ(GetTickCount(), 5016u);
  Sleep(1);
  Sleep(0);
  EXPECT_EQ(timeGetTime(), 5017u);
}

TEST(ManualClock, DifferencesSurviveTheWrap) {
  // The start lies 0x10 below the 32-bit limit, so 0x20 more wraps to 0x10; unsigned subtraction
  // still gives 0x20.
  ManualClockGuard clock(0xFFFFFFF0u);
  DWORD start = timeGetTime();
  AdvanceManualClock(0x20);
  EXPECT_EQ(timeGetTime(), 0x10u);
  EXPECT_EQ(timeGetTime() - start, 0x20u);
}

TEST(ManualClock, OffAgainFollowsTheHostClock) {
  SetManualClock(true, 1);
  SetManualClock(false);
  EXPECT_FALSE(IsManualClock());
  AdvanceManualClock(100000);  // ignored while off
  DWORD a = timeGetTime();
  Sleep(3);
  EXPECT_GE(timeGetTime() - a, 3u);
  EXPECT_LT(timeGetTime() - a, 100000u);
}

}  // namespace
