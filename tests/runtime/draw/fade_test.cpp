// Fades and palette effects: palette blending and rotation, the fade state machines of
// both back ends, the snapshot fade of DirectDraw and the Direct3D tint.
#include <cstring>

#include "draw_fixture.h"
#include "runtime/draw/ddfade.h"

namespace drawtest {
namespace {

TEST(PalBlend, RatioWeighsSourceAgainstColour) {
  PALETTEENTRY src[256]{}, dst[256]{};
  src[3] = PALETTEENTRY{200, 100, 0, 0x55};
  struct Case {
    int ratio;
    PALETTEENTRY expect;
  } cases[] = {{256, {200, 100, 0, 1}}, {0, {10, 20, 30, 1}}, {128, {105, 60, 15, 1}}};
  for (const Case& c : cases) {
    DDPalBlend(dst, 3, 3, c.ratio, 10, 20, 30, src);
    EXPECT_EQ(std::memcmp(&dst[3], &c.expect, 4), 0) << c.ratio;
  }
  // A range beyond the palette is cut to it.
  DDPalBlend(dst, -5, 300, 0, 1, 2, 3, src);
  EXPECT_EQ(dst[255].peBlue, 3);
  EXPECT_EQ(dst[0].peRed, 1);
}

class FadeTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    Fill(&BackBufferSD, kWhite);
  }
  // Runs a fade to its end; returns the number of calls.
  int RunFade(bool bOut, double step) {
    for (int n = 1; n <= 100; ++n) {
      const bool done = bOut ? DDFadeOut(ScreenPalette, 0, 255, 0, 0, 0, step, PaletteTable, false)
                             : DDFadeIn(ScreenPalette, 0, 255, 0, 0, 0, step, PaletteTable, false);
      if (done) return n;
    }
    return -1;
  }
  // What a white pixel shows now: its colour, or in 8-bit mode the palette entry.
  DWORD WhiteNow() {
    if (M().nBpp != 8) return Pixel(&BackBufferSD, 5, 5);
    const PALETTEENTRY& e = ScreenPalette[PalNumOf(kWhite)];
    return (DWORD{e.peRed} << 16) | (DWORD{e.peGreen} << 8) | e.peBlue;
  }
};

TEST_P(FadeTest, FadeOutRunsItsStepsAndReArms) {
  // Step 10: nine calls report false, the tenth true with the full colour drawn.
  EXPECT_EQ(RunFade(true, 10), 10);
  EXPECT_EQ(WhiteNow(), kBlack);
  // Re-armed: the next fade starts at 90 again (a fresh snapshot of the black screen
  // under DirectDraw, so start from white again), with step 25: 90, 65, 40, 15, 0.
  Fill(&BackBufferSD, kWhite);
  std::memcpy(ScreenPalette, PaletteTable, sizeof(PaletteTable));
  EXPECT_FALSE(DDFadeOut(ScreenPalette, 0, 255, 0, 0, 0, 25, PaletteTable, false));
  EXPECT_EQ(WhiteNow(), kWhite);  // sin 90 keeps the picture
  EXPECT_FALSE(DDFadeOut(ScreenPalette, 0, 255, 0, 0, 0, 25, PaletteTable, false));
  const DWORD mid = WhiteNow();
  EXPECT_NE(mid, kWhite);
  EXPECT_NE(mid, kBlack);
  EXPECT_EQ(RunFade(true, 25), 3);
  EXPECT_EQ(WhiteNow(), kBlack);
}

TEST_P(FadeTest, FinishFlagEndsAtOnceAndFadeInRestores) {
  EXPECT_TRUE(DDFadeOut(ScreenPalette, 0, 255, 0, 0, 0, 10, PaletteTable, true));
  EXPECT_EQ(WhiteNow(), kBlack);
  // The fade-in of DirectDraw starts from a snapshot: give it the picture to come.
  Fill(&BackBufferSD, kWhite);
  EXPECT_FALSE(DDFadeIn(ScreenPalette, 0, 255, 0, 0, 0, 30, PaletteTable, false));
  if (!M().bD3D) {
    EXPECT_EQ(WhiteNow(), kBlack);  // sin 0: the full colour
  }
  EXPECT_EQ(RunFade(false, 30), 3);  // 30, 60, then 90 ends it
  if (!M().bD3D) {
    EXPECT_EQ(WhiteNow(), kWhite);  // Direct3D darkens the screen it is given each step
  }
}

// The angles belong to the running layer: releasing it arms them again.
TEST_P(FadeTest, ReleaseArmsTheFadesAgain) {
  DDFadeOut(ScreenPalette, 0, 255, 0, 0, 0, 10, PaletteTable, false);
  DDFadeOut(ScreenPalette, 0, 255, 0, 0, 0, 10, PaletteTable, false);
  DDFadeIn(ScreenPalette, 0, 255, 0, 0, 0, 10, PaletteTable, false);
  DDUnInit();
  const DDFADESTATE& s = DDFadeState();
  EXPECT_EQ(s.dOutD3D, 90.0);
  EXPECT_EQ(s.dOutDD, 90.0);
  EXPECT_EQ(s.dInD3D, 0.0);
  EXPECT_EQ(s.dInDD, 0.0);
  ASSERT_TRUE(DDInit(M().bD3D, TestWindow(), 640, 480, M().nBpp, 0, M().nWindowMode, 1, 60, 0, nullptr, nullptr, 0));
}

TEST_P(FadeTest, PaletteRotationMovesTheRange) {
  PALETTEENTRY src[256]{}, dst[256]{};
  for (int i = 0; i < 256; ++i) src[i].peRed = static_cast<BYTE>(i);
  struct Case {
    int first, last, places, dir;
    std::vector<int> expect;  // entries 10..15 after the call
  } cases[] = {
      {10, 14, 2, 0, {13, 14, 10, 11, 12, 15}},
      {10, 14, 2, 1, {12, 13, 14, 10, 11, 15}},
      {10, 14, 7, 1, {12, 13, 14, 10, 11, 15}},  // 7 places in a range of 5 are 2
      {10, 14, 2, 2, {10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    DDPalRotate(dst, c.first, c.last, c.places, c.dir, src);
    std::vector<int> got;
    for (int i = 10; i <= 15; ++i) got.push_back(dst[i].peRed);
    EXPECT_EQ(got, c.expect) << c.places << " dir " << c.dir;
  }
  // In place: the source is the destination.
  DDPalRotate(src, 0, 3, 1, 1, src);
  EXPECT_EQ(src[0].peRed, 1);
  EXPECT_EQ(src[3].peRed, 0);
}

TEST_P(FadeTest, SnapshotFadeMixesEveryPixel) {
  if (M().bD3D) {
    EXPECT_TRUE(DDFade_UnPal(&BackBufferSD, 128, 0, 0, 0, &BackBufferSD));
    EXPECT_EQ(Pixel(&BackBufferSD, 0, 0), kWhite);
    return;
  }
  if (M().nBpp == 8) return;
  DDBlt(&ScreenCopySD, 0, 0, 640, 480, &BackBufferSD, 0, 0, 0);
  ASSERT_TRUE(DDFade_UnPal(&BackBufferSD, 128, 0, 0, 0, &ScreenCopySD));
  const DWORD raw = Raw(&BackBufferSD, 3, 3);
  if (M().nBpp == 32) {
    EXPECT_EQ(raw & 0xFFFFFF, 0x7F7F7Fu);
  } else {
    // 31 -> 255 -> 127 -> 15; the 6-bit green 63 -> 255 -> 127 -> 31.
    const DDPIXELINFO& f = SurfaceFormat;
    EXPECT_EQ((raw >> f.nShiftR) & f.nMaxR, 15u);
    EXPECT_EQ((raw >> f.nShiftG) & f.nMaxG, f.nMaxG == 63 ? 31u : 15u);
  }
}

TEST_P(FadeTest, TintWorksUnderDirect3DOnly) {
  EXPECT_TRUE(DDChangeColor(&BackBufferSD, 0, 0, 640, 480, 255, 255, 0, 0));
  EXPECT_EQ(Pixel(&BackBufferSD, 7, 7), kWhite);  // alpha 255: vertex alpha 0, unchanged
  EXPECT_TRUE(DDChangeColor(&BackBufferSD, 0, 0, 10, 10, 0, 255, 0, 0));
  // The rectangle does not limit the tint: the whole surface turns red.
  EXPECT_EQ(Pixel(&BackBufferSD, 600, 400), M().bD3D ? kRed : kWhite);
}

INSTANTIATE_TEST_SUITE_P(Modes, FadeTest, testing::Values(kD3D16, kD3D32, kDD8, kDD16, kDD32), ModeName);

}  // namespace
}  // namespace drawtest
