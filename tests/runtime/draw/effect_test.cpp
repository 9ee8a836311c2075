// Processor and device effects: mosaic, blur, silhouette, half-transparent, lens and
// rotated blits, each against pixels computed from its formula, in every back end and
// depth. Sources and destinations are off-screen surfaces, so raw pixels compare as
// stored; a system-memory source sends the Direct3D calls down their processor path.
#include <cmath>
#include <tuple>

#include "draw_fixture.h"
#include "runtime/draw/ddlens.h"
#include "runtime/draw/ddmix.h"
#include "runtime/draw/ddmosaic.h"

namespace drawtest {
namespace {

class EffectTest : public DrawTest {
 protected:
  void TearDown() override {
    DDReleaseSurface(&m_src);
    DDReleaseSurface(&m_dst);
    DrawTest::TearDown();
  }
  // Source from an image; bSystem puts a Direct3D source in system memory (processor path).
  void Source(const Image& img, bool bSystem = true) {
    LoadSprite(&m_src, img, "src.bmp", 1, bSystem ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT);
  }
  // An empty destination (a render target under Direct3D).
  void Dest(int w, int h, DWORD fill) {
    ASSERT_TRUE(DDCreateSurface(&m_dst, w, h, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    Fill(&m_dst, fill);
  }
  DWORD D(int x, int y) { return Pixel(&m_dst, x, y); }
  DWORD S(int x, int y) { return Pixel(&m_src, x, y); }
  // An image whose pixels all differ (palette numbers 6 and up, so 8-bit mode has them).
  static Image Distinct(int w, int h) {
    Image img(w, h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.at(x, y) = PaletteColor(6 + (y * w + x) % 250);
    return img;
  }
  DDSURFACEDATA m_src{};
  DDSURFACEDATA m_dst{};
};

TEST_P(EffectTest, MosaicCellsTakeOneColour) {
  // Cells of 4 over 10 x 10: uniform source cells of pure colours, the last row and
  // column of cells 2 dots wide; cell (1, 1) is transparent.
  const DWORD colours[3] = {kRed, kGreen, kWhite};
  Image img(10, 10, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) img.at(x, y) = (x / 4 == 1 && y / 4 == 1) ? kMagenta : colours[(x / 4 + y / 4) % 3];
  Source(img);
  Dest(16, 16, kBlue);
  EXPECT_TRUE(DDMosaic(&m_dst, 2, 2, 10, 10, 0, &m_src, 0, 0, 1));
  EXPECT_EQ(D(2, 2), kBlue);
  ASSERT_TRUE(DDMosaic(&m_dst, 2, 2, 10, 10, 4, &m_src, 0, 0, 1));
  for (auto [x, y, c] : {std::tuple{2, 2, kRed},
                         {11, 11, kGreen},
                         {10, 11, kGreen},
                         {9, 2, kGreen},
                         {11, 3, kWhite},
                         {6, 6, kBlue},
                         {12, 12, kBlue},
                         {1, 1, kBlue}})
    EXPECT_EQ(D(x, y), c) << x << "," << y;
  // Without the flag the transparent cell is drawn too.
  ASSERT_TRUE(DDMosaic(&m_dst, 2, 2, 10, 10, 4, &m_src, 0, 0, 0));
  EXPECT_NE(D(6, 6), kBlue);
}

TEST_P(EffectTest, BlurAveragesTheBoxInsideTheRectangle) {
  Image img(2, 2, kRed);
  img.at(1, 0) = kGreen;
  img.at(0, 1) = kBlue;
  img.at(1, 1) = kWhite;
  Source(img);
  Dest(4, 4, kBlack);
  EXPECT_TRUE(DDBlur(&m_dst, 0, 0, 2, 2, 0, 1, &m_src, 0, 0, 0));
  EXPECT_EQ(D(0, 0), kBlack);
  ASSERT_TRUE(DDBlur(&m_dst, 0, 0, 2, 2, 1, 1, &m_src, 0, 0, 0));
  if (M().nBpp == 8) {  // refused: nothing drawn
    EXPECT_EQ(D(1, 1), kBlack);
    return;
  }
  // (0, 0) has only itself inside the rectangle; (1, 0) itself and its left neighbour;
  // (1, 1) all four.
  EXPECT_EQ(D(0, 0), kRed);
  // 16 bits average raw channels: 31 / 2 = 15 of 31 shows 0x7B, 63 / 2 = 31 of 63 0x7D.
  const DWORD half = M().nBpp == 32 ? 0x7F : 0x7B;
  const DWORD halfG = M().nBpp == 32 ? 0x7F : SurfaceFormat.nMaxG == 63 ? 0x7D : 0x7B;
  EXPECT_EQ(D(1, 0), (half << 16) | (halfG << 8)) << std::hex << D(1, 0);
  EXPECT_EQ(D(1, 1) & 0xFF0000, half << 16);
  EXPECT_EQ(D(2, 2), kBlack);
}

// The running sums give exactly the box averages taken pixel by pixel: several radii,
// with and without the transparency flag, the rectangle partly outside the destination.
TEST_P(EffectTest, BlurEqualsTheBoxAddedPixelByPixel) {
  if (M().nBpp == 8) return;
  Image img = Distinct(23, 17);
  for (int i = 0; i < 23 * 17; i += 7) img.px[static_cast<size_t>(i)] = kMagenta;
  Source(img);
  const DDPIXELINFO& f = SurfaceFormat;
  struct Case {
    int rx, ry;
    DWORD flags;
  } cases[] = {{1, 1, 0}, {2, 3, 1}, {5, 1, 0}, {40, 2, 1}};
  for (const Case& c : cases) {
    DDReleaseSurface(&m_dst);
    Dest(24, 20, kBlack);
    ASSERT_TRUE(DDBlur(&m_dst, -3, 2, 23, 17, c.rx, c.ry, &m_src, 0, 0, c.flags));
    for (int j = 0; j < 17; ++j)
      for (int i = 3; i < 23; ++i) {
        const DWORD own = Raw(&m_src, i, j);
        const bool ownVisible = !DDIsTransparentPixel(own, M().nBpp);
        DWORD sum[3] = {0, 0, 0}, n = 0;
        for (int v = std::max(j - c.ry, 0); v < std::min(j + c.ry, 17); ++v)
          for (int u = std::max(i - c.rx, 0); u < std::min(i + c.rx, 23); ++u) {
            const DWORD p = Raw(&m_src, u, v);
            if (c.flags && DDIsTransparentPixel(p, M().nBpp)) continue;
            if (M().nBpp == 32) {
              sum[0] += (p >> 16) & 0xFF, sum[1] += (p >> 8) & 0xFF, sum[2] += p & 0xFF;
            } else {
              sum[0] += (p >> f.nShiftR) & f.nMaxR, sum[1] += (p >> f.nShiftG) & f.nMaxG,
                  sum[2] += (p >> f.nShiftB) & f.nMaxB;
            }
            ++n;
          }
        const DWORD got = Raw(&m_dst, i - 3, j + 2);
        if ((c.flags && !ownVisible) || n == 0) {
          EXPECT_EQ(got, Raw(&m_dst, 23, 0)) << i << "," << j;  // untouched, as the unused column
          continue;
        }
        const DWORD r = sum[0] / n, g = sum[1] / n, b = sum[2] / n;
        if (M().nBpp == 32)
          EXPECT_EQ(got & 0xFFFFFF, (r << 16) | (g << 8) | b) << i << "," << j << " r " << c.rx;
        else
          EXPECT_EQ(got, static_cast<DWORD>(DDStore16(r, g, b, false))) << i << "," << j << " r " << c.rx;
      }
  }
}

TEST_P(EffectTest, SilhouettePullsTowardTheColour) {
  std::vector<BYTE> table(65536, static_cast<BYTE>(PalNumOf(kBlack)));
  const DWORD black = static_cast<DWORD>(PalNumOf(kBlack));
  // Blue channel of white pulled toward black at levels 1 and 2, by path: the device
  // keeps 128/255 and 80/255 of the texture; the processor halves once at level 1 and
  // keeps 64/255 at level 2 under Direct3D, halves twice under DirectDraw.
  struct Case {
    bool bSystem;
    int l1, l2;
  };
  std::vector<Case> cases;
  if (M().bD3D) {
    cases.push_back({false, 128, 80});
    cases.push_back({true, M().nBpp == 32 ? 127 : 123, M().nBpp == 32 ? 64 : 57});
  } else {
    cases.push_back({false, M().nBpp == 32 ? 127 : 123, M().nBpp == 32 ? 63 : 57});
  }
  for (const Case& c : cases) {
    DDReleaseSurface(&m_src);
    DDReleaseSurface(&m_dst);
    Source(Image(4, 1, kWhite), c.bSystem);
    Dest(4, 1, kBlue);
    EXPECT_TRUE(DDBltSilhouette(&m_dst, 0, 0, 4, 1, &m_src, 0, 0, 1, ScreenPalette, table.data(), black, 0));
    EXPECT_EQ(D(0, 0), kBlue);
    ASSERT_TRUE(DDBltSilhouette(&m_dst, 0, 0, 2, 1, &m_src, 0, 0, 1, ScreenPalette, table.data(), black, 1));
    ASSERT_TRUE(DDBltSilhouette(&m_dst, 2, 0, 2, 1, &m_src, 0, 0, 1, ScreenPalette, table.data(), black, 2));
    if (M().nBpp == 8) {
      EXPECT_EQ(D(0, 0), kBlack);  // the table's step
      continue;
    }
    EXPECT_NEAR(static_cast<int>(D(0, 0) & 0xFF), c.l1, c.bSystem || !M().bD3D ? 0 : 4) << c.bSystem;
    EXPECT_NEAR(static_cast<int>(D(2, 0) & 0xFF), c.l2, c.bSystem || !M().bD3D ? 0 : 4) << c.bSystem;
  }
}

TEST_P(EffectTest, HalfBlitAveragesAndFillsTheKey) {
  Image img(2, 1, kWhite);
  Source(img, !M().bD3D);
  Dest(2, 1, kBlack);
  std::vector<BYTE> table(65536, 0);
  for (int s = 0; s < 256; ++s)
    for (int d = 0; d < 256; ++d) table[static_cast<size_t>(s + d * 256)] = static_cast<BYTE>(PalNumOf(kRed));
  if (!M().bD3D) Fill(&m_dst, kMagenta);  // the key colour (index 0) at x = 0 ...
  if (!M().bD3D) DDBlt(&m_dst, 1, 0, 1, 1, &m_src, 0, 0, 0), Fill(&m_dst, kMagenta);
  ASSERT_TRUE(DDBltHalf(&m_dst, 0, 0, 2, 1, &m_src, 0, 0, 1, table.data()));
  if (M().bD3D) {
    EXPECT_NEAR(static_cast<int>(D(0, 0) & 0xFF), 128, 8);  // vertex alpha 127 over black
  } else {
    EXPECT_EQ(D(0, 0), kWhite);  // a key pixel takes the source unmixed
  }
  // Over black: the average, or in 8-bit mode the blend table.
  Fill(&m_dst, kBlack);
  ASSERT_TRUE(DDBltHalf(&m_dst, 0, 0, 2, 1, &m_src, 0, 0, 1, table.data()));
  if (M().nBpp == 8)
    EXPECT_EQ(D(1, 0), kRed);
  else
    EXPECT_NEAR(static_cast<int>(D(1, 0) & 0xFF), 127, 8);
}

TEST_P(EffectTest, LensMagnifiesTowardTheCentre) {
  Source(Distinct(41, 41));
  Dest(41, 41, kBlue);
  // No lens: R = 0, and D = 10 with R = 4 (trunc(sqrt(116)) = 10).
  EXPECT_FALSE(DDBltPixel(&m_dst, 20, 20, 0, 0, &m_src, 20, 20, 0, 0));
  EXPECT_FALSE(DDBltPixel(&m_dst, 20, 20, 4, 10, &m_src, 20, 20, 0, 0));
  EXPECT_FALSE(DDBltPixel(&m_dst, 20, 20, 4, -1, &m_src, 20, 20, 0, 0));
  EXPECT_EQ(D(20, 20), kBlue);
  // D = 0: inside the circle everything shows the centre; the rim (t = 0) its own offset.
  ASSERT_TRUE(DDBltPixel(&m_dst, 20, 20, 10, 0, &m_src, 20, 20, 0, 0));
  EXPECT_EQ(D(23, 24), S(20, 20));
  EXPECT_EQ(D(30, 20), S(30, 20));
  EXPECT_EQ(D(26, 28), S(26, 28));  // 6^2 + 8^2 = 100: on the rim
  EXPECT_EQ(D(28, 28), kBlue);      // outside
  // D = 6, R = 8: Rs = 10, E = 100; (dx, dy) = (-4, 0): t = sqrt(84), -24/9.17 + 0.5 = -2.1 -> -2.
  ASSERT_TRUE(DDBltPixel(&m_dst, 20, 20, 8, 6, &m_src, 20, 20, 0, 0));
  EXPECT_EQ(D(16, 20), S(18, 20));
  EXPECT_EQ(D(28, 20), S(28, 20));  // rim: (8, 0)
  EXPECT_EQ(D(20, 20), S(20, 20));
  // Mode 1 (Direct3D 32 bits) clears the square's pixels outside the circle; elsewhere
  // they stay.
  ASSERT_TRUE(DDBltPixel(&m_dst, 20, 20, 8, 6, &m_src, 20, 20, 0, 1));
  if (M().bD3D && M().nBpp == 32)
    EXPECT_EQ(Raw(&m_dst, 12, 12), 0u);
  else
    EXPECT_EQ(D(12, 12), kBlue);
  EXPECT_EQ(D(11, 11), kBlue);  // outside the square
}

TEST_P(EffectTest, RotationMapsThePivot) {
  Source(Distinct(4, 2), !M().bD3D);
  Dest(20, 20, kBlue);
  // Angle 0 copies the rectangle with the pivot (2, 1) at (10, 10).
  ASSERT_TRUE(DDBltRotate(&m_dst, 10, 10, 4, 2, 2, 1, 0, &m_src, 0, 0, 0));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(D(8 + x, 9 + y), S(x, y)) << x << "," << y;
  EXPECT_EQ(D(7, 9), kBlue);
  EXPECT_EQ(D(12, 9), kBlue);
  if (M().bD3D) {
    // The device turns the quad: 180 degrees puts (px + a, py + b) at (cx - a, cy - b).
    Fill(&m_dst, kBlue);
    ASSERT_TRUE(DDBltRotate(&m_dst, 10, 10, 4, 2, 2, 1, 180, &m_src, 0, 0, 0));
    EXPECT_EQ(D(10, 10), S(1, 0));
    EXPECT_TRUE(DDBltRotate(&m_dst, 10, 10, 4, 2, 2, 1, 90, nullptr, 0, 0, 0));
    return;
  }
  // 180: (px + a, py + b) lands on (cx - a, cy - b).
  Fill(&m_dst, kBlue);
  ASSERT_TRUE(DDBltRotate(&m_dst, 10, 10, 4, 2, 2, 1, 180, &m_src, 0, 0, 0));
  for (int b = -1; b <= 0; ++b)
    for (int a = -2; a <= 1; ++a) EXPECT_EQ(D(10 - a, 10 - b), S(2 + a, 1 + b)) << a << "," << b;
  // 90: the 4 x 2 rectangle stands 2 wide and 4 high.
  Fill(&m_dst, kBlue);
  ASSERT_TRUE(DDBltRotate(&m_dst, 10, 10, 4, 2, 2, 1, 90, &m_src, 0, 0, 0));
  int inked = 0, minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (D(x, y) != kBlue) {
        ++inked;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  EXPECT_EQ(inked, 8);
  EXPECT_EQ(maxX - minX + 1, 2);
  EXPECT_EQ(maxY - minY + 1, 4);
  // A zero-size source draws nothing and reads nothing.
  Fill(&m_dst, kBlue);
  EXPECT_TRUE(DDBltRotate(&m_dst, 10, 10, 0, 0, 0, 0, 45, &m_src, 0, 0, 0));
  EXPECT_EQ(D(10, 10), kBlue);
}

// Sizes and radii far beyond the surfaces (as damaged data could give them) touch only
// the destination's pixels: no read outside a surface, no work beyond the destination.
TEST_P(EffectTest, HugeSizesStayInsideTheSurfaces) {
  Source(Distinct(8, 8));
  Dest(16, 16, kBlue);
  constexpr int kHuge = 1 << 28;
  EXPECT_TRUE(DDMosaic(&m_dst, -kHuge, -kHuge, kHuge + 16, kHuge + 16, 3, &m_src, 0, 0, 0));
  EXPECT_TRUE(DDBlur(&m_dst, -kHuge, 0, kHuge * 2, 16, kHuge, 2, &m_src, kHuge, 0, 0));
  EXPECT_TRUE(DDBltPixel(&m_dst, 8, 8, kHuge, 5, &m_src, 4, 4, 0, 0));
  EXPECT_TRUE(DDBltRotate(&m_dst, 8, 8, kHuge, kHuge, kHuge / 2, kHuge / 2, 33, &m_src, 0, 0, 0));
  EXPECT_TRUE(DDBltRotate(&m_dst, 8, 8, 8, 8, 4, 4, 33, &m_src, -kHuge, kHuge, 0));
}

INSTANTIATE_TEST_SUITE_P(Modes, EffectTest, testing::Values(kD3D16, kD3D32, kDD8, kDD16, kDD32), ModeName);

}  // namespace
}  // namespace drawtest
