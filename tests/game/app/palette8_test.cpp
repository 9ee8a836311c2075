#include "game/app/palette8.h"

#include <gtest/gtest.h>

#include "runtime/draw/ddinit.h"

namespace {

// A palette whose entry i holds i in its red channel.
void Numbered(PALETTEENTRY* p) {
  for (int i = 0; i < 256; ++i) p[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, 0};
}

TEST(Palette8, PaletteChoiceRotatesOrRepeatsOneRamp) {
  const int bpp = g_DD.nBpp;
  g_DD.nBpp = 8;  // the rotation serves the drawing layer's depths
  struct Case {
    int n;
    int at16, at207, at208;
  };
  // 11: entries 16-207 rotate by 176 places toward lower indices; 12 and 23 repeat the
  // ramp at 16-31 or 192-207; 0 changes nothing; entries outside 16-207 never move.
  for (const Case& c :
       {Case{0, 16, 207, 208}, Case{11, 192, 191, 208}, Case{12, 16, 31, 208}, Case{23, 192, 207, 208}}) {
    PALETTEENTRY p[256];
    Numbered(p);
    ApplyPaletteChoice(p, c.n);
    EXPECT_EQ(p[16].peRed, c.at16) << c.n;
    EXPECT_EQ(p[207].peRed, c.at207) << c.n;
    EXPECT_EQ(p[208].peRed, c.at208) << c.n;
    EXPECT_EQ(p[15].peRed, 15) << c.n;
    if (c.n >= 12) {
      EXPECT_EQ(p[16 + 5 * 16 + 3].peRed, c.at16 + 3) << c.n;
    }
  }
  g_DD.nBpp = bpp;
}

TEST(Palette8, CyclingRotatesTheEightGroupsEverySixthFrame) {
  const int bpp = g_DD.nBpp;
  g_DD.nBpp = 8;
  PALETTEENTRY p[256];
  Numbered(p);
  int count = 0;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(StepPaletteRotation(p, count), 0);
  EXPECT_EQ(p[208].peRed, 208);
  EXPECT_EQ(StepPaletteRotation(p, count), 1);
  // Each group of four moved one place toward lower indices.
  EXPECT_EQ(p[208].peRed, 209);
  EXPECT_EQ(p[211].peRed, 208);
  EXPECT_EQ(p[236].peRed, 237);
  EXPECT_EQ(p[239].peRed, 236);
  EXPECT_EQ(p[207].peRed, 207);
  EXPECT_EQ(p[240].peRed, 240);
  EXPECT_EQ(count, 0);
  g_DD.nBpp = bpp;
}

}  // namespace
