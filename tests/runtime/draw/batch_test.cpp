// The draw batch, the fill collection, the circle blit and the debug text.
#include <string>

#include "draw_fixture.h"
#include "platform/core/time.h"
#include "runtime/system/timers.h"

namespace drawtest {
namespace {

class BatchTest : public DrawTest {
 protected:
  void TearDown() override {
    DDBatchRelease();
    for (DDSURFACEDATA& sd : m_sd) DDReleaseSurface(&sd);
    DrawTest::TearDown();
  }
  // The colours of a rectangle of the back buffer.
  std::vector<DWORD> Capture(int x0, int y0, int w, int h) {
    std::vector<DWORD> out;
    cSurfaceLock lock(&BackBufferSD);
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) out.push_back(M().nBpp == 16 ? lock.Row<WORD>(y)[x] : lock.Row<DWORD>(y)[x]);
    return out;
  }
  DDSURFACEDATA m_sd[3]{};
};

// A sheet of two 8x8 sprites: a red ring on transparent, and a green square with a hole.
Image TwoSprites() {
  Image img(16, 8, kMagenta);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      if (x == 0 || y == 0 || x == 7 || y == 7) img.at(x, y) = kRed;
      if (!(x >= 3 && x <= 4 && y >= 3 && y <= 4)) img.at(8 + x, y) = kGreen;
    }
  return img;
}

TEST_P(BatchTest, BatchedDrawingGivesTheSamePixelsAsUnbatched) {
  LoadSprite(&m_sd[0], TwoSprites(), "two.bmp", 1);
  auto draw = [&] {
    for (int i = 0; i < 12; ++i) {
      const DWORD flags = (i % 3 == 0) ? 0 : 1;  // opaque and keyed quads overlap
      DDBlt(&BackBufferSD, 10 + i * 3, 10 + (i % 4) * 2, 8, 8, &m_sd[0], (i % 2) * 8, 0, flags);
      DDBltStretch(&BackBufferSD, 20 + i * 2, 30, 16, 12, &m_sd[0], 8, 0, 8, 8, 1);
    }
    // Opaque copies in a row: each clears its rectangle over the previous ring.
    for (int i = 0; i < 6; ++i) DDBlt(&BackBufferSD, 40 + i * 3, 40, 8, 8, &m_sd[0], 0, 0, 0);
  };
  Fill(&BackBufferSD, kBlue);
  draw();
  const std::vector<DWORD> unbatched = Capture(0, 0, 80, 50);
  for (int bSort = 0; bSort < 2; ++bSort) {
    Fill(&BackBufferSD, kBlue);
    DDBatchBegin(bSort);
    DDBatchRegisterSurface(&m_sd[0]);
    draw();
    DDBatchFlush();
    EXPECT_EQ(Capture(0, 0, 80, 50), unbatched) << "sort " << bSort;
  }
}

TEST_P(BatchTest, SortingPutsUnregisteredSourcesFirstThenRegistrationOrder) {
  LoadSprite(&m_sd[0], Image(4, 4, kRed), "r.bmp", 0);
  LoadSprite(&m_sd[1], Image(4, 4, kGreen), "g.bmp", 0);
  LoadSprite(&m_sd[2], Image(4, 4, kWhite), "w.bmp", 0);
  struct Case {
    int bSort;
    std::vector<int> registered;  // sources registered, in order
    DWORD top;                    // the colour drawn last
  };
  const Case cases[] = {
      {0, {}, kWhite},    // queueing order: red, green, white
      {1, {1}, kGreen},   // red and white unregistered first, then green
      {1, {2, 0}, kRed},  // green first, then white, then red
      {1, {0, 1, 2}, kWhite},
  };
  for (const Case& c : cases) {
    Fill(&BackBufferSD, kBlue);
    DDBatchBegin(c.bSort);
    for (int i : c.registered) DDBatchRegisterSurface(&m_sd[i]);
    for (int i = 0; i < 3; ++i) DDBlt(&BackBufferSD, 0, 0, 4, 4, &m_sd[i], 0, 0, 0);
    EXPECT_EQ(Pixel(&BackBufferSD, 1, 1), kBlue) << "nothing drawn before the flush";
    DDBatchFlush();
    EXPECT_EQ(Pixel(&BackBufferSD, 1, 1), c.top);
  }
}

TEST_P(BatchTest, FillCollectionDrawsOnFlush) {
  Fill(&BackBufferSD, kBlue);
  D3DBeginPrim();
  DDDrawLine(&BackBufferSD, 0, 0, 4, 4, 0xFFFF0000u);
  DDDrawLine(&BackBufferSD, 2, 2, 4, 4, 0xFF00FF00u);
  DDDrawLine(&BackBufferSD, 8, 0, 2, 2, 0x00FF0000u);  // alpha 0
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 0), kBlue);
  D3DFlushPrim();
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 0), kRed);
  EXPECT_EQ(Pixel(&BackBufferSD, 3, 3), kGreen);
  EXPECT_EQ(Pixel(&BackBufferSD, 8, 0), kBlue);
}

INSTANTIATE_TEST_SUITE_P(Modes, BatchTest, testing::Values(kD3D16, kD3D32), ModeName);

class CircleTextTest : public BatchTest {};

TEST_P(CircleTextTest, CircleOfRadiusThreeDrawsItsRows) {
  LoadSprite(&m_sd[0], Image(32, 32, kRed), "red.bmp", 0);
  Fill(&BackBufferSD, kBlue);
  DDBltCircle(&BackBufferSD, 100, 100, 16, 16, 3, 1, &m_sd[0], 16, 16, 0);
  // Offsets 2, 1, 0, -1, -2, -3 with spans 4, 4, 4, 4, 4, 0.
  for (int i = -4; i <= 3; ++i) {
    int n = 0;
    for (int x = 90; x < 110; ++x) n += Pixel(&BackBufferSD, x, 100 + i) == kRed;
    const int expect = (i >= -2 && i <= 2) ? 4 : 0;
    EXPECT_EQ(n, expect) << "offset " << i;
  }
  EXPECT_EQ(Pixel(&BackBufferSD, 98, 100), kRed);
  EXPECT_EQ(Pixel(&BackBufferSD, 101, 100), kRed);
  EXPECT_EQ(Pixel(&BackBufferSD, 102, 100), kBlue);
  EXPECT_EQ(DDBltCircle(&BackBufferSD, 100, 100, 16, 16, 0, 1, &m_sd[0], 16, 16, 0), 0);
}

TEST_P(CircleTextTest, DebugTextUsesTheGlyphGridAndNewlines) {
  // Glyph sheet of 16 x 10 cells of 8 x 16: 'A' red, 'B' green, the rest transparent.
  Image glyphs(128, 160, kMagenta);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      glyphs.at(1 * 8 + x, 4 * 16 + y) = kRed;
      glyphs.at(2 * 8 + x, 4 * 16 + y) = kGreen;
    }
  LoadSprite(&m_sd[0], glyphs, "debug.bmp", 1);
  Fill(&BackBufferSD, kBlue);
  DDDebugText(&BackBufferSD, 0, 0, 8, 16, &m_sd[0], "A\nB");
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 0), kRed);
  EXPECT_EQ(Pixel(&BackBufferSD, 7, 15), kRed);
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 16), kGreen);
  EXPECT_EQ(Pixel(&BackBufferSD, 8, 0), kBlue);
  // A formatted text longer than its buffer is cut, never overrun.
  const std::string longText(1000, 'A');
  DDDebugPrintf(&BackBufferSD, 0, 100, 8, 16, &m_sd[0], "%s", longText.c_str());
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 100), kRed);
  // The text wraps at the screen width: 80 cells per row.
  EXPECT_EQ(Pixel(&BackBufferSD, 639, 100), kRed);
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 116), kRed);
}

INSTANTIATE_TEST_SUITE_P(Modes, CircleTextTest, testing::Values(kD3D16, kD3D32, kDD16, kDD32), ModeName);

class OverlayTest : public BatchTest {};

TEST_P(OverlayTest, FramePacerDrawsTheFrameRateOverlay) {
  Image glyphs(128, 160, kWhite);
  LoadSprite(&m_sd[0], glyphs, "debug.bmp", 1);
  Fill(&BackBufferSD, kBlue);
  ResetFrameTimersForTest();
  SetManualClock(true, 1000);
  EXPECT_TRUE(D3DFrameWait(60, 1, &m_sd[0]));
  SetManualClock(false, 0);
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 16), kWhite);
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 15), kBlue);
  ResetFrameTimersForTest();
}

INSTANTIATE_TEST_SUITE_P(Modes, OverlayTest, testing::Values(kD3D32), ModeName);

}  // namespace
}  // namespace drawtest
