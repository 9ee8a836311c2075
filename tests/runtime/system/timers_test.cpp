/*
 * Drives the frame pacers and frame counters with a manual clock that stands still until a test
 * advances it, so grant times can be compared to the millisecond. The functions under test keep
 * their counts between calls without an object, so SetUp resets them and sets the clock to 100000
 * before each test. GrantsOver polls a pacer once per millisecond and returns the granted moments
 * relative to its start. Two hooks stand in for the renderer: one answers whether Direct3D is in
 * use, the other collects the overlay texts.
 */
#include "runtime/system/timers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/time.h"

namespace {

bool s_d3d = true;
std::vector<std::string> s_overlays;
bool IsD3D() { return s_d3d; }
void DrawOverlay(void*, const char* text) { s_overlays.push_back(text); }

// A non-null pointer is enough to switch the overlay on, because DrawOverlay ignores its surface.
// It points at an int and must not be read as a DDSURFACEDATA.
DDSURFACEDATA* Glyphs() {
  static int dummy;
  return reinterpret_cast<DDSURFACEDATA*>(&dummy);
}

class Pacing : public ::testing::Test {
 protected:
  void SetUp() override {
    SetManualClock(true, 100000);
    s_d3d = true;
    s_overlays.clear();
    SetFrameWaitHooks(&IsD3D, &DrawOverlay);
    ResetFrameTimersForTest();
  }
  void TearDown() override {
    SetFrameWaitHooks(nullptr, nullptr);
    SetManualClock(false);
  }
  // Calls the pacer once per ms over [0, ms) and returns the grant times.
  template <class Pacer>
  std::vector<DWORD> GrantsOver(DWORD ms, Pacer pacer) {
    std::vector<DWORD> at;
    DWORD start = timeGetTime();
    for (DWORD t = 0; t < ms; ++t) {
      if (pacer()) at.push_back(timeGetTime() - start);
      AdvanceManualClock(1);
    }
    return at;
  }
};

TEST_F(Pacing, DDFrameWaitGrantsAtMostEvery16ms) {
  auto at = GrantsOver(1000, [] { return DDFrameWait(60); });
  ASSERT_FALSE(at.empty());
  EXPECT_EQ(at[0], 0u);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 16u) << i;
  EXPECT_EQ(at.size(), 63u);  // 0, 16, ..., 992: late frames are never caught up
  // A late call counts the next frame from itself.
  AdvanceManualClock(100);
  EXPECT_TRUE(DDFrameWait(60));
  AdvanceManualClock(15);
  EXPECT_FALSE(DDFrameWait(60));
  AdvanceManualClock(1);
  EXPECT_TRUE(DDFrameWait(60));
}

TEST_F(Pacing, ARateOfZeroGrantsEveryCall) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(DDFrameWait(0));
    EXPECT_TRUE(D3DFrameWait(0, FALSE, nullptr));
  }
}

TEST_F(Pacing, D3DFrameWaitPlacesSixtyFramesInEachSecond) {
  auto at = GrantsOver(3000, [] { return D3DFrameWait(60, FALSE, nullptr); });
  ASSERT_EQ(at.size(), 180u);
  for (size_t i = 0; i < at.size(); ++i) {
    DWORD second = static_cast<DWORD>(i / 60) * 1000;
    // Frames are due at multiples of 16.67 ms within their second, and polling in whole
    // milliseconds grants them at the next one: 0, 17, 34, 50. Errors do not add up, so three
    // seconds give 180 frames, where a fixed 16 ms step would give more.
    DWORD expected = second + static_cast<DWORD>(std::ceil((1000.0 / 60) * static_cast<double>(i % 60)));
    EXPECT_EQ(at[i], expected) << "frame " << i;
  }
}

TEST_F(Pacing, D3DFrameWaitWithoutDirect3DGrantsEveryCall) {
  s_d3d = false;
  EXPECT_TRUE(D3DFrameWait(60, FALSE, nullptr));
  EXPECT_TRUE(D3DFrameWait(60, FALSE, nullptr));
  SetFrameWaitHooks(nullptr, nullptr);
  EXPECT_TRUE(D3DFrameWait(60, FALSE, nullptr));
}

TEST_F(Pacing, AfterAStallTheRestOfTheSecondComesAtOnceThenTheSecondRestarts) {
  auto at = GrantsOver(170, [] { return D3DFrameWait(60, FALSE, nullptr); });
  ASSERT_EQ(at.size(), 11u);  // frames 0..10
  AdvanceManualClock(5000);
  // The clock stands still in this loop, so it ends at the first frame that is not yet due. That
  // is frame 1 of the restarted second, 16.67 ms ahead: refused after 16 ms, granted after 17.
  int granted = 0;
  while (D3DFrameWait(60, FALSE, nullptr)) ++granted;
  EXPECT_EQ(granted, 49 + 1);  // frames 11..59, then frame 0 of the restarted second
  AdvanceManualClock(16);
  EXPECT_FALSE(D3DFrameWait(60, FALSE, nullptr));
  AdvanceManualClock(1);
  EXPECT_TRUE(D3DFrameWait(60, FALSE, nullptr));
}

TEST_F(Pacing, FrameDivideModes) {
  // Mode 1 counts a call and returns true on the nth, which sets the count back to 0. Mode 2 asks
  // whether the count is 0 without changing it, and mode 0 clears the count and returns false.
  const bool mode1n3[] = {false, false, true, false, false, true};
  for (bool want : mode1n3) EXPECT_EQ(FrameDivide(1, 3), want);
  EXPECT_TRUE(FrameDivide(2, 3));  // right after a true the count is 0
  EXPECT_FALSE(FrameDivide(1, 3));
  EXPECT_FALSE(FrameDivide(2, 3));
  EXPECT_FALSE(FrameDivide(0, 3));  // restart
  EXPECT_TRUE(FrameDivide(2, 3));
  for (int n : {0, 1}) {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(FrameDivide(1, n)) << n;
  }
  EXPECT_FALSE(FrameDivide(5, -1));  // unsigned: a huge n, far away
}

TEST_F(Pacing, CountFpsIsZeroDuringTheFirstSecond) {
  DWORD start = timeGetTime();
  while (timeGetTime() - start < 1000) {
    EXPECT_EQ(CountFps(TRUE), 0u);
    AdvanceManualClock(16);
  }
  // The clock is now at 1008 ms. This call closes the second and reports the 63 calls before it,
  // without itself.
  EXPECT_EQ(CountFps(TRUE), 63u);  // frames at 0, 16, ..., 992
  EXPECT_EQ(CountFps(FALSE), 63u);
}

TEST_F(Pacing, FrameTimeMeasuresTheWork) {
  EXPECT_EQ(FrameTimeGet(FALSE), 1u);  // the initial value
  FrameTimeStart();
  AdvanceManualClock(7);
  EXPECT_EQ(FrameTimeGet(TRUE), 7u);
  AdvanceManualClock(7);
  // FALSE returns the stored 7, not the 14 ms since the start.
  EXPECT_EQ(FrameTimeGet(FALSE), 7u);
}

TEST_F(Pacing, TheOverlayAveragesChangeOnlyEvery16DrawnFrames) {
  FrameTimeStart();
  AdvanceManualClock(5);
  FrameTimeGet(TRUE);  // a work time of 5 ms in every sample
  DWORD secondStart = timeGetTime();
  // 400 ms grant 24 frames, enough to pass the 16th overlay. There the work time in brackets
  // changes from 0 to 5, while the frame rate is still 0 because no full second has passed.
  GrantsOver(400, [] { return D3DFrameWait(60, TRUE, Glyphs()); });
  ASSERT_GE(s_overlays.size(), 17u);
  EXPECT_EQ(s_overlays[0], "FPS-Ave 0(0)\ndwTime_OneSec " + std::to_string(secondStart) + "\nnFrameCt_OneSec 1");
  for (size_t i = 0; i < 15; ++i) EXPECT_NE(s_overlays[i].find("FPS-Ave 0(0)"), std::string::npos) << i;
  EXPECT_NE(s_overlays[15].find("FPS-Ave 0(5)"), std::string::npos);
  // Without a glyph surface nothing is drawn.
  s_overlays.clear();
  GrantsOver(100, [] { return D3DFrameWait(60, TRUE, nullptr); });
  EXPECT_TRUE(s_overlays.empty());
}

}  // namespace
