#include "editor/services/edmisc.h"

#include <gtest/gtest.h>

#include "platform/core/sysinfo.h"

namespace {

TEST(FreePhysMemory, FiguresBeyondFourGigabytesAreKept) {
  for (ULONGLONG bytes : {ULONGLONG{100000000}, ULONGLONG{6} << 30, ULONGLONG{0xFFFFFFFF} + 1}) {
    SetAvailablePhysicalMemoryForTest(&bytes);
    EXPECT_EQ(GetFreePhysMemory(), bytes);
  }
  SetAvailablePhysicalMemoryForTest(nullptr);
  EXPECT_GT(GetFreePhysMemory(), 0u);
}

TEST(StepLine, CallsUntilTheTargetCell) {
  struct Case {
    double x, y;
    int tx, ty;
    double speed;
    int calls;  // the call that answers true
    double endX, endY;
  };
  const Case cases[] = {
      {0.0, 0.0, 3, 1, 1.0, 3, 3.0, 1.6},  // x major, y steps when the error term fills
      {0.0, 0.0, 1, 3, 1.0, 3, 1.6, 3.0},  // y major
      {5.5, 5.5, 2, 5, 1.0, 3, 2.9, 5.5},  // toward smaller x: steps of -0.1, y stays
      {2.5, 2.5, 2, 2, 1.0, 1, 2.6, 2.6},  // already in the cell: one sub-step of each
      {0.0, 0.0, 4, 0, 2.0, 2, 4.0, 0.0},  // speed 2: two cells a call
  };
  for (const Case& c : cases) {
    double x = c.x, y = c.y;
    int call = 0;
    bool reached = false;
    while (!reached && call < 20) {
      reached = StepLine(&x, &y, c.tx, c.ty, c.speed);
      ++call;
    }
    EXPECT_EQ(call, c.calls) << c.tx << "," << c.ty;
    EXPECT_NEAR(x, c.endX, 1e-9) << c.tx << "," << c.ty;
    EXPECT_NEAR(y, c.endY, 1e-9) << c.tx << "," << c.ty;
  }
}

}  // namespace
