// Palette numbers, colour conversion, the transparent colour and palette-number maps.
#include <fstream>

#include "draw_fixture.h"
#include "platform/core/files.h"

namespace drawtest {
namespace {

class PaletteTest : public DrawTest {
 protected:
  void TearDown() override {
    DDReleaseSurface(&m_sd);
    DrawTest::TearDown();
  }
  DDSURFACEDATA m_sd{};
};

TEST_P(PaletteTest, PaletteNumbersBecomePixelValuesOfTheMode) {
  struct Case {
    const char* mode;
    DWORD n0, nRed, n300;
  };
  const Case cases[] = {
      {"D3D16", 0, 0xFFFF0000u, 0},                       // number 0 is transparent black under Direct3D
      {"D3D32", 0, 0xFFFF0000u, 0},    {"DD8", 0, 1, 0},  // the number itself
      {"DD16", 0xF81F, 0xF800, 0},                        // the entry's raw fields on R5G6B5
      {"DD32", 0xFF00FF, 0xFF0000, 0},                    // red << 16 | green << 8 | blue
  };
  for (const Case& c : cases) {
    if (std::string(c.mode) != M().name) continue;
    EXPECT_EQ(PalNumToRGB(0), c.n0);
    EXPECT_EQ(PalNumToRGB(1), c.nRed);
    EXPECT_EQ(PalNumToRGB(300), c.n300);
  }
}

TEST_P(PaletteTest, TransparentColourComesFromThePaletteBitmap) {
  if (M().bD3D) {
    EXPECT_EQ(lpDTCon->dwTransmit, 0u);
    EXPECT_EQ(lpDTCon->wTransmit_16, 0u);
    if (M().nBpp == 32) {
      EXPECT_EQ(lpDTCon->dwTransmitBack, 0xFFFF00FFu);
      EXPECT_EQ(dwColorKey, 0u);
      EXPECT_EQ(lpDTCon->rgbTransmit.rgbtRed, 255);
      EXPECT_EQ(lpDTCon->rgbTransmit.rgbtGreen, 0);
    } else {
      // 16 bits: the pixel's fields, the alpha bit set in the back-buffer form.
      EXPECT_EQ(dwColorKey, 0xFC1Fu);
      EXPECT_EQ(lpDTCon->wTransmitBack_16, 0xFC1Fu);
      EXPECT_EQ(lpDTCon->dwTransmitBack, 0xFF1F001Fu);
      EXPECT_EQ(lpDTCon->rgbSrcTransmit.rgbtRed, 255);
      EXPECT_EQ(lpDTCon->rgbSrcTransmit.rgbtBlue, 255);
      // A 24-bit bitmap leaves the source transparent colour alone.
      const std::string other = m_tmp.Path("black.bmp");
      WriteBmpRGB(other, Image(2, 2, kBlack), 24);
      ASSERT_TRUE(DDSetTransmit(other.c_str()));
      EXPECT_EQ(lpDTCon->rgbSrcTransmit.rgbtRed, 255);
    }
  } else {
    const DWORD expect = M().nBpp == 8 ? 0u : M().nBpp == 16 ? 0xF81Fu : 0xFF00FFu;
    EXPECT_EQ(dwColorKey & 0xFFFFFFu, expect);
  }
  EXPECT_FALSE(DDSetTransmit(m_tmp.Path("missing.bmp").c_str()));
}

TEST_P(PaletteTest, PaletteNumberMapFindsTheFirstEntryOfEachColour) {
  if (M().nBpp == 8) GTEST_SKIP() << "8-bit surfaces hold palette numbers themselves";
  Image img(3, 2, kGreen);
  img.at(0, 0) = kMagenta;
  img.at(1, 0) = kRed;
  img.at(2, 1) = 0x123456;  // in no entry
  LoadSprite(&m_sd, img, "map.bmp", 1);
  BYTE*& map = DDPalIndexOf(&m_sd);
  ASSERT_TRUE(DDGetPalette(map, &m_sd));
  ASSERT_NE(map, nullptr);
  cSurfaceLock lock(&m_sd);
  const int pitch = lock.m_nPitch;
  lock.Unlock();
  // A transparent pixel: at 16 bits under Direct3D it maps to 0 at once; at 32 bits it is
  // transparent black and finds the black entry; under DirectDraw it is the key colour.
  EXPECT_EQ(map[0], M().bD3D && M().nBpp == 32 ? PalNumOf(kBlack) : 0);
  EXPECT_EQ(map[1], 1);
  EXPECT_EQ(map[static_cast<size_t>(pitch)], 2);
  if (M().bD3D || M().nBpp == 32) {
    EXPECT_EQ(map[static_cast<size_t>(pitch) + 2], 0);
  }
}

TEST_P(PaletteTest, BlendTableIsReadOnlyInDirectDraw) {
  std::vector<BYTE> table(65536, 7);
  const std::string path = m_tmp.Path("hbt.dat");
  {
    std::ofstream out(HostPath(path.c_str()), std::ios::binary);
    out << "ABC";  // shorter than a table: the rest stays as it was
  }
  EXPECT_TRUE(LoadBlendTable(table.data(), path.c_str()));
  if (M().bD3D) {
    EXPECT_EQ(table[0], 7);
  } else {
    EXPECT_EQ(table[0], 'A');
    EXPECT_EQ(table[3], 7);
    EXPECT_FALSE(LoadBlendTable(table.data(), m_tmp.Path("none.dat").c_str()));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PaletteTest, testing::Values(kD3D16, kD3D32, kDD8, kDD16, kDD32), ModeName);

class PaletteDD16Test : public PaletteTest {};

TEST_P(PaletteDD16Test, PixelFormatAndRawEntries) {
  EXPECT_EQ(SurfaceFormat.nShiftR, 11);
  EXPECT_EQ(SurfaceFormat.nShiftG, 5);
  EXPECT_EQ(SurfaceFormat.nMaxG, 63);
  // Each channel is masked, not scaled.
  EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{31, 63, 0, 0}), 0xFFE0);
  EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{255, 255, 255, 0}), DDPalToRGB16(PALETTEENTRY{31, 63, 31, 0}));
  // The palette holds raw field values taken from the palette bitmap's pixels.
  EXPECT_EQ(PaletteTable[1].peRed, 31);
  EXPECT_EQ(PaletteTable[2].peGreen, 63);
}

INSTANTIATE_TEST_SUITE_P(Modes, PaletteDD16Test, testing::Values(kDD16), ModeName);

class PaletteDD32Test : public PaletteTest {};

TEST_P(PaletteDD32Test, PixelFormatOfAnX8R8G8B8Screen) {
  EXPECT_EQ(SurfaceFormat.nShiftR, 16);
  EXPECT_EQ(SurfaceFormat.nShiftG, 8);
  EXPECT_EQ(SurfaceFormat.nShiftB, 0);
  EXPECT_EQ(SurfaceFormat.nMaxR, 255);
  EXPECT_EQ(SurfaceFormat.nMaxB, 255);
}

INSTANTIATE_TEST_SUITE_P(Modes, PaletteDD32Test, testing::Values(kDD32), ModeName);

}  // namespace
}  // namespace drawtest
