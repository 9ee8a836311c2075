// The screen colour: the tint's transparency frame by frame for a plain tint, a flash and
// a restore, when each ends on each display, and the tint drawn through the layer.
#include "game/engine/scrcolor.h"

#include <gtest/gtest.h>

#include <vector>

#include "flow_fixture.h"
#include "present_fixture.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpresent.h"

namespace {

cEdCommand Tint(int r, int g, int b, int percent, int restore, int tenths, int flash, int count) {
  cEdCommand c = MakeCommand(cmdChangeScreenColor, 0);
  c.m_vValue = V<int32_t>{r, g, b, percent, restore, tenths, flash, count};
  return c;
}

// Transparencies of the frames drawn until the tint ends (at most limit frames).
std::vector<int> Frames(cScreenColor& sc, eTintDisplay display, int limit = 50) {
  std::vector<int> out;
  while (sc.m_bActive && static_cast<int>(out.size()) < limit) {
    out.push_back(sc.FrameAlpha());
    sc.Advance(display);
  }
  return out;
}

TEST(ScreenColor, PlainTintFadesInByRealDivisionAndStaysUnderDirect3D) {
  cScreenColor sc;
  sc.SetFromCommand(Tint(255, 0, 0, 50, 0, 1, 0, 1), eTintDisplay::D3D);  // 6 frames to 50 %
  EXPECT_EQ(sc.m_bPalChanged, 1);
  const std::vector<int> f = Frames(sc, eTintDisplay::D3D, 9);
  // 255 - c / 6 * 50 * 2.55, truncated: a smooth ramp, not one step at the end.
  EXPECT_EQ(f, (std::vector<int>{255, 233, 212, 191, 170, 148, 127, 127, 127}));
  EXPECT_EQ(sc.m_bActive, 1);  // drawn every frame from now on
}

TEST(ScreenColor, WhenEachModeEnds) {
  struct Case {
    const char* name;
    int percent, restore, tenths, flash, count;
    eTintDisplay display;
    int frames;  // frames drawn before the tint ends; 0: it does not end
  };
  const Case cases[] = {
      {"plain, 8-bit: the palette keeps the blend", 50, 0, 1, 0, 1, eTintDisplay::Palette8, 7},
      {"plain at 0 % under Direct3D", 0, 0, 1, 0, 1, eTintDisplay::D3D, 7},
      {"plain at once under Direct3D", 100, 0, 0, 0, 1, eTintDisplay::D3D, 0},
      {"two flashes of 6 frames", 100, 0, 1, 1, 2, eTintDisplay::D3D, 14},
      {"a flash count of 0 shows one flash", 100, 0, 1, 1, 0, eTintDisplay::D3D, 7},
      {"a flash of no time", 100, 0, 0, 1, 3, eTintDisplay::D3D, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cScreenColor sc;
    sc.SetFromCommand(Tint(0, 0, 255, c.percent, c.restore, c.tenths, c.flash, c.count), c.display);
    const std::vector<int> f = Frames(sc, c.display, 100);
    EXPECT_EQ(c.frames == 0 ? 100 : c.frames, static_cast<int>(f.size()));
  }
}

TEST(ScreenColor, FlashRampsUpAndSnapsBack) {
  cScreenColor sc;
  sc.SetFromCommand(Tint(255, 255, 255, 100, 0, 1, 1, 1), eTintDisplay::D3D);
  EXPECT_EQ(Frames(sc, eTintDisplay::D3D), (std::vector<int>{255, 212, 170, 127, 85, 42, 255}));
}

TEST(ScreenColor, RestoreFadesTheTintOutInItsOwnColour) {
  cScreenColor sc;
  sc.SetFromCommand(Tint(10, 20, 30, 100, 0, 0, 0, 1), eTintDisplay::D3D);
  Frames(sc, eTintDisplay::D3D, 3);  // at full colour
  sc.SetFromCommand(Tint(99, 99, 99, 0, 1, 1, 0, 1), eTintDisplay::D3D);
  BYTE r, g, b;
  sc.FrameColor(r, g, b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(sc.m_nPercent, 100);
  EXPECT_EQ(Frames(sc, eTintDisplay::D3D), (std::vector<int>{0, 42, 85, 127, 170, 212, 255}));
  EXPECT_EQ(sc.m_bActive, 0);
}

TEST(ScreenColor, RestoreWithNothingToRestoreIsIgnored) {
  cScreenColor sc;
  sc.SetFromCommand(Tint(1, 2, 3, 50, 1, 1, 0, 1), eTintDisplay::D3D);
  EXPECT_EQ(sc.m_bActive, 0);
  sc.SetFromCommand(Tint(1, 2, 3, 50, 1, 1, 0, 1), eTintDisplay::Palette8);
  EXPECT_EQ(sc.m_bActive, 0);
  // An 8-bit display restores after a tint that has already ended: the palette stays blended.
  sc.SetFromCommand(Tint(1, 2, 3, 50, 0, 0, 0, 1), eTintDisplay::Palette8);
  Frames(sc, eTintDisplay::Palette8);
  EXPECT_EQ(sc.m_bActive, 0);
  sc.SetFromCommand(Tint(0, 0, 0, 0, 1, 1, 0, 1), eTintDisplay::Palette8);
  EXPECT_EQ(sc.m_bActive, 1);
}

TEST(ScreenColor, OtherDisplaysSwitchItOffOnTheFirstRunningFrame) {
  PresentLayer layer(PresentLayer::DD32());
  ASSERT_TRUE(layer.Ok());
  cScreenColor& sc = layer.Scene().m_ScreenColor;
  sc.SetFromCommand(Tint(255, 0, 0, 100, 0, 1, 0, 1), eTintDisplay::None);
  // A 32-bit DirectDraw display cannot show a tint: the first running frame switches it off.
  layer.Scene().DrawScreenColor(1);
  EXPECT_EQ(sc.m_bActive, 1);
  layer.Scene().DrawScreenColor(0);
  EXPECT_EQ(sc.m_bActive, 0);
}

TEST(ScreenColor, Direct3DTintsTheBackBuffer) {
  const drawscene::Mode mode{true, 32, "D3D32"};
  PresentLayer layer(mode);
  ASSERT_TRUE(layer.Ok());
  cScreenColor& sc = layer.Scene().m_ScreenColor;
  sc.SetFromCommand(Tint(255, 0, 0, 100, 0, 0, 0, 1), eTintDisplay::D3D);
  layer.DrawFrame();
  const std::vector<std::uint8_t> before = drawscene::BackBufferBytes();
  layer.Scene().DrawScreenColor(1);
  EXPECT_EQ(sc.m_nCounter, 0);
  const std::vector<std::uint8_t> after = drawscene::BackBufferBytes();
  ASSERT_EQ(before.size(), after.size());
  ASSERT_GE(after.size(), 4u);
  // Full strength: every pixel is pure red (X8R8G8B8 bytes B, G, R, X).
  EXPECT_NE(before, after);
  EXPECT_EQ(after[0], 0);
  EXPECT_EQ(after[1], 0);
  EXPECT_EQ(after[2], 255);
}

}  // namespace

namespace {

TEST(ScreenColor, EightBitDisplaysBlendTheHardwarePalette) {
  const drawscene::Mode mode{false, 8, "DD8"};
  PresentLayer layer(mode);
  ASSERT_TRUE(layer.Ok());
  const PALETTEENTRY loaded = PaletteTable[120];
  cScreenColor& sc = layer.Scene().m_ScreenColor;
  sc.SetFromCommand(Tint(255, 0, 0, 100, 0, 0, 0, 1), CurrentTintDisplay());
  layer.Scene().DrawScreenColor(1);  // a frozen frame changes nothing
  EXPECT_EQ(ScreenPalette[120].peGreen, loaded.peGreen);
  layer.Scene().DrawScreenColor(0);
  EXPECT_EQ(ScreenPalette[120].peRed, 255);  // full strength: the colour itself
  EXPECT_EQ(ScreenPalette[120].peGreen, 0);
  EXPECT_EQ(sc.m_bActive, 0);  // the palette keeps the blend
}

TEST(ScreenColor, Direct3DTintsOverARunningScreenEffect) {
  const drawscene::Mode mode{true, 32, "D3D32"};
  PresentLayer layer(mode);
  ASSERT_TRUE(layer.Ok());
  D3DUseVirBackBuffer(1);
  layer.DrawFrame();
  cScreenColor& sc = layer.Scene().m_ScreenColor;
  sc.SetFromCommand(Tint(0, 0, 255, 100, 0, 0, 0, 1), eTintDisplay::D3D);
  layer.Scene().DrawScreenColor(0);
  D3DUseVirBackBuffer(0);
  const std::vector<std::uint8_t> after = drawscene::BackBufferBytes();
  ASSERT_GE(after.size(), 4u);
  EXPECT_EQ(after[0], 255);  // blue
  EXPECT_EQ(after[1], 0);
  EXPECT_EQ(after[2], 0);
}

}  // namespace
