// BMP reading: good files of every depth, and damaged files refused without reading
// past their end.
#include "platform/gfx/dib.h"

#include <gtest/gtest.h>

#include "support/bmp_file.h"
#include "support/temp_folder.h"

namespace {

std::uint32_t Gradient(int x, int y) { return static_cast<std::uint32_t>((x * 40) << 16 | (y * 60) << 8 | (x + y)); }
std::uint32_t Index(int x, int y) { return static_cast<std::uint32_t>((x + 3 * y) % 4); }

std::vector<std::uint32_t> FourColours() { return {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}; }

HBITMAP Parse(const std::vector<unsigned char>& v) { return DibParseBmp(v.data(), v.size()); }

TEST(DibRead, GoodFilesOfEveryDepthReadTopRowFirst) {
  struct Case {
    int bits;
    bool topDown;
    int width;
  };
  // Odd widths make every row padded; both row orders.
  const Case cases[] = {{24, false, 5}, {24, true, 3}, {32, false, 3}, {8, false, 5}, {8, true, 7}, {4, false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, top-down " << c.topDown << ", width " << c.width);
    BmpSpec s;
    s.width = c.width;
    s.height = 3;
    s.bitCount = c.bits;
    s.topDown = c.topDown;
    if (c.bits <= 8) {
      s.palette = FourColours();
      s.pixel = Index;
    } else {
      s.pixel = Gradient;
    }
    HBITMAP bm = Parse(BuildBmp(s));
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->nWidth, c.width);
    EXPECT_EQ(bm->nHeight, 3);
    EXPECT_EQ(bm->nBitCount, c.bits == 4 ? 8 : c.bits);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < c.width; ++x) {
        std::uint32_t want = c.bits <= 8 ? FourColours()[Index(x, y)] : (Gradient(x, y) & 0xFFFFFF);
        ASSERT_EQ(DibGetPixelRGB(bm, x, y), want) << x << "," << y;
      }
    DeleteObject(bm);
  }
}

TEST(DibRead, LoadImageGivesADibSectionWithItsColourTable) {
  TempFolder tmp;
  BmpSpec s;
  s.width = 3;
  s.height = 2;
  s.bitCount = 8;
  s.palette = FourColours();
  s.pixel = Index;
  TempFolder::WriteBytes("pal.bmp", BuildBmp(s));
  auto bm =
      static_cast<HBITMAP>(LoadImageA(nullptr, "PAL.BMP", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_NE(bm, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(bm, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBm.bmWidth, 3);
  EXPECT_EQ(ds.dsBm.bmHeight, 2);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 4);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
  EXPECT_EQ(ds.dsBmih.biClrUsed, 4u);
  // The bits are bottom-up as in Windows: the first stored row is the bottom row.
  const auto* bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
  EXPECT_EQ(bits[0], Index(0, 1));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  RGBQUAD table[256];
  ASSERT_EQ(GetDIBColorTable(dc, 0, 256, table), 256u);
  EXPECT_EQ(table[1].rgbRed, 255);
  EXPECT_EQ(table[3].rgbBlue, 255);
  EXPECT_FALSE(DeleteObject(bm)) << "a selected bitmap cannot be deleted";
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(bm));
  EXPECT_EQ(LoadImageA(nullptr, "missing.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST(DibRead, DamagedFilesAreRefused) {
  BmpSpec s;
  s.width = 4;
  s.height = 4;
  s.bitCount = 8;
  s.palette = FourColours();
  s.pixel = Index;
  const std::vector<unsigned char> good = BuildBmp(s);
  HBITMAP ok = Parse(good);
  ASSERT_NE(ok, nullptr);
  DeleteObject(ok);
  struct Damage {
    const char* what;
    size_t at;
    std::uint32_t value;
    int bytes;
  };
  const Damage cases[] = {
      {"magic", 0, 'X', 1},
      {"info header size", bmpoff::kInfoSize, 64, 4},
      {"info header size beyond file", bmpoff::kInfoSize, 124, 4},
      {"zero width", bmpoff::kWidth, 0, 4},
      {"negative width", bmpoff::kWidth, 0xFFFFFFFCu, 4},
      {"huge width", bmpoff::kWidth, 100000, 4},
      {"zero height", bmpoff::kHeight, 0, 4},
      {"huge height", bmpoff::kHeight, 30000, 4},
      {"huge top-down height", bmpoff::kHeight, static_cast<std::uint32_t>(-30000), 4},
      {"planes", bmpoff::kPlanes, 2, 2},
      {"16 bits", bmpoff::kBitCount, 16, 2},
      {"1 bit", bmpoff::kBitCount, 1, 2},
      {"RLE compression", bmpoff::kCompression, 1, 4},
      {"bitfields at 8 bits", bmpoff::kCompression, 3, 4},
      {"colour count above 256", bmpoff::kClrUsed, 257, 4},
      {"colour table beyond file", bmpoff::kClrUsed, 200, 4},
      {"pixel offset beyond file", bmpoff::kOffBits, 0x7FFFFFF0u, 4},
      {"pixel offset inside colour table", bmpoff::kOffBits, 20, 4},
      {"pixels run past the end", bmpoff::kOffBits, static_cast<std::uint32_t>(good.size() - 8), 4},
  };
  for (const Damage& d : cases) {
    std::vector<unsigned char> v = good;
    PutLE(v, d.at, d.value, d.bytes);
    EXPECT_EQ(Parse(v), nullptr) << d.what;
  }
}

TEST(DibRead, EveryTruncationIsRefused) {
  for (int bits : {4, 8, 24, 32}) {
    BmpSpec s;
    s.width = 5;
    s.height = 3;
    s.bitCount = bits;
    if (bits <= 8) {
      s.palette = FourColours();
      s.pixel = Index;
    } else {
      s.pixel = Gradient;
    }
    const std::vector<unsigned char> good = BuildBmp(s);
    for (size_t len = 0; len < good.size(); ++len) {
      // A copy of exactly len bytes, so the sanitizer sees any read past it.
      std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
      ASSERT_EQ(DibParseBmp(cut.data(), cut.size()), nullptr) << bits << " bits, " << len << " bytes";
    }
  }
}

TEST(Gdi, StretchBltWithNegativeWidthMirrorsEachCell) {
  // A 6x1 32-bit bitmap, two cells of 3: each flipped in place as the layer's mirroring does.
  HBITMAP src = DibCreate(6, 1, 32);
  HBITMAP dst = DibCreate(6, 1, 32);
  for (int x = 0; x < 6; ++x) src->TopRow(0)[x * 4] = static_cast<BYTE>(x + 1);
  HDC sdc = CreateCompatibleDC(nullptr), ddc = CreateCompatibleDC(nullptr);
  SelectObject(sdc, src);
  SelectObject(ddc, dst);
  for (int k = 0; k < 2; ++k) ASSERT_TRUE(StretchBlt(ddc, k * 3 + 2, 0, -3, 1, sdc, k * 3, 0, 3, 1, SRCCOPY));
  const int want[6] = {3, 2, 1, 6, 5, 4};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(dst->TopRow(0)[x * 4], want[x]) << x;
  // A plain copy converts an 8-bit bitmap through its colour table.
  HBITMAP pal = DibCreate(2, 1, 8);
  pal->colors[1] = RGBQUAD{0x30, 0x20, 0x10, 0};
  pal->TopRow(0)[0] = 1;
  SelectObject(sdc, pal);
  ASSERT_TRUE(BitBlt(ddc, 0, 0, 2, 1, sdc, 0, 0, SRCCOPY));
  EXPECT_EQ(DibGetPixelRGB(dst, 0, 0), 0x102030u);
  EXPECT_EQ(DibGetPixelRGB(dst, 1, 0), 0u);
  SelectObject(sdc, gdi_detail::StockBitmap());
  SelectObject(ddc, gdi_detail::StockBitmap());
  DeleteDC(sdc);
  DeleteDC(ddc);
  DeleteObject(src);
  DeleteObject(dst);
  DeleteObject(pal);
}

}  // namespace
