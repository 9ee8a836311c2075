// BMP reading: good files of every depth, and damaged files refused without reading
// past their end.
#include "platform/gfx/dib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "testbed/bmp_file.h"

namespace {

std::uint32_t Gradient(int x, int y) { return static_cast<std::uint32_t>((x * 40) << 16 | (y * 60) << 8 | (x + y)); }
std::uint32_t Index(int x, int y) { return static_cast<std::uint32_t>((x + 3 * y) % 4); }

std::vector<std::uint32_t> FourColours() { return {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}; }

HBITMAP Parse(const std::vector<unsigned char>& v) { return DibParseBmp(v.data(), v.size()); }

// What the read of a file's head gives for a file of these bytes (in the current folder).
struct sHead {
  bool ok = false;
  int width = 0, height = 0, bits = 0;
};
sHead ReadHead(const std::vector<unsigned char>& v) {
  TempFolder::WriteBytes("head.bmp", v);
  sHead h;
  h.ok = DibReadBmpSize("head.bmp", h.width, h.height, h.bits);
  return h;
}

TEST(DibRead, GoodFilesOfEveryDepthReadTopRowFirst) {
  TempFolder tmp;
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
    // The file's head alone tells the same size and depth.
    const sHead head = ReadHead(BuildBmp(s));
    EXPECT_TRUE(head.ok);
    EXPECT_EQ(head.width, bm->nWidth);
    EXPECT_EQ(head.height, bm->nHeight);
    EXPECT_EQ(head.bits, bm->nBitCount);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < c.width; ++x) {
        std::uint32_t want = c.bits <= 8 ? FourColours()[Index(x, y)] : (Gradient(x, y) & 0xFFFFFF);
        ASSERT_EQ(DibGetPixelRGB(bm, x, y), want) << x << "," << y;
      }
    // The bytes past each row's pixels are 0: the file's padding copied with its row, or
    // the padding of a 4-bit row widened to 8, which nothing copies.
    const int used = c.width * (bm->nBitCount / 8);
    for (int y = 0; y < 3; ++y)
      for (int i = used; i < bm->nStride; ++i) EXPECT_EQ(bm->TopRow(y)[i], 0) << "row " << y << ", byte " << i;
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

  // Shared: one bitmap for the name, which a holder's DeleteObject leaves to the others.
  HANDLE a = LoadImageA(nullptr, "pal.bmp", IMAGE_BITMAP, 48, 15, LR_LOADFROMFILE | LR_SHARED);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(LoadImageA(nullptr, "pal.bmp", IMAGE_BITMAP, 48, 15, LR_LOADFROMFILE | LR_SHARED), a);
  EXPECT_TRUE(DeleteObject(static_cast<HGDIOBJ>(a)));
  EXPECT_EQ(GetObjectA(static_cast<HGDIOBJ>(a), sizeof(BITMAP), &ds.dsBm), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(LoadImageA(nullptr, "missing.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_SHARED), nullptr);
}

// Refused by the load, and by the read of the file's head alike.
TEST(DibRead, DamagedFilesAreRefused) {
  TempFolder tmp;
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
    EXPECT_FALSE(ReadHead(v).ok) << d.what;
  }
}

TEST(DibRead, EveryTruncationIsRefused) {
  TempFolder tmp;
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
      ASSERT_FALSE(ReadHead(cut).ok) << bits << " bits, " << len << " bytes";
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

// Copies between bitmaps of every depth and a 16-bit 5-6-5 surface: same size, mirrored,
// stretched and flipped, and cut by both bitmaps' edges. Each target pixel is the nearest
// source pixel's colour in the target's format: the palette entry of that colour in an
// 8-bit target (every colour used is in its table), the top byte of 32-bit pixels kept.
TEST(Gdi, CopiesGiveEachTargetPixelItsNearestSourceColour) {
  auto colour = [](int x, int y) { return static_cast<std::uint32_t>(x * 0x0B0000 + y * 0x000D00 + (x ^ y) * 3); };
  std::vector<RGBQUAD> table(256);
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t c = colour(i % 20, i / 20);
    table[static_cast<size_t>(i)] =
        RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
  }
  auto rgbOf = [](const RGBQUAD& q) {
    return std::uint32_t{q.rgbRed} << 16 | std::uint32_t{q.rgbGreen} << 8 | q.rgbBlue;
  };
  // Sources: 8-bit of more and fewer pixels than palette numbers, 24- and 32-bit.
  struct Source {
    int bits, w, h;
  };
  const Source sources[] = {{8, 20, 12}, {8, 5, 3}, {24, 20, 12}, {32, 20, 12}};
  struct Copy {
    int x, y, w, h, xs, ys, ws, hs;
  };
  const Copy copies[] = {{2, 1, 5, 3, 0, 0, 5, 3},
                         {6, 2, -5, 3, 0, 0, 5, 3},
                         {-3, -2, 30, 20, 1, 1, 4, 3},
                         {20, 14, -13, -9, 0, 0, 5, 3},
                         {0, 0, 16, 12, -2, -1, 24, 16}};
  for (const Source& src : sources) {
    HBITMAP sb = DibCreate(src.w, src.h, src.bits);
    if (src.bits == 8) sb->colors = table;
    for (int y = 0; y < src.h; ++y)
      for (int x = 0; x < src.w; ++x) {
        const std::uint32_t c = colour(x, y);
        BYTE* p = sb->TopRow(y) + x * (src.bits / 8);
        if (src.bits == 8) {
          *p = static_cast<BYTE>(x + 20 * y);
        } else {
          p[0] = static_cast<BYTE>(c);
          p[1] = static_cast<BYTE>(c >> 8);
          p[2] = static_cast<BYTE>(c >> 16);
        }
      }
    HDC sdc = CreateCompatibleDC(nullptr);
    SelectObject(sdc, sb);
    for (int bits : {8, 16, 24, 32})
      for (const Copy& k : copies) {
        // The target: a bitmap, or for 16 bits a surface's pixels; 32-bit pixels start
        // with a top byte the copy must keep.
        std::vector<BYTE> surface(16 * 2 * 12, 0);
        HBITMAP db = bits == 16 ? nullptr : DibCreate(16, 12, bits);
        HDC ddc;
        if (db) {
          if (bits == 8) db->colors = table;
          if (bits == 32)
            for (int y = 0; y < 12; ++y)
              for (int x = 0; x < 16; ++x) db->TopRow(y)[x * 4 + 3] = 0xA5;
          ddc = CreateCompatibleDC(nullptr);
          SelectObject(ddc, db);
        } else {
          GdiPixelTarget t;
          t.pBits = surface.data();
          t.nWidth = 16;
          t.nHeight = 12;
          t.nPitch = 32;
          t.nBitCount = 16;
          t.dwMaskR = 0xF800;
          t.dwMaskG = 0x07E0;
          t.dwMaskB = 0x001F;
          ddc = GdiCreateTargetDC(t);
        }
        ASSERT_TRUE(StretchBlt(ddc, k.x, k.y, k.w, k.h, sdc, k.xs, k.ys, k.ws, k.hs, SRCCOPY));
        const int dx0 = k.w < 0 ? k.x + k.w + 1 : k.x, dw = std::abs(k.w);
        const int dy0 = k.h < 0 ? k.y + k.h + 1 : k.y, dh = std::abs(k.h);
        for (int y = 0; y < 12; ++y)
          for (int x = 0; x < 16; ++x) {
            // The source pixel this one shows, if any.
            const int i = x - dx0, j = y - dy0;
            bool shown = i >= 0 && i < dw && j >= 0 && j < dh;
            int si = shown ? i * k.ws / dw : 0, sj = shown ? j * k.hs / dh : 0;
            if (k.w < 0) si = k.ws - 1 - si;
            if (k.h < 0) sj = k.hs - 1 - sj;
            const int sx = k.xs + si, sy = k.ys + sj;
            shown = shown && sx >= 0 && sy >= 0 && sx < src.w && sy < src.h;
            const std::uint32_t c =
                shown ? (src.bits == 8 ? rgbOf(table[static_cast<size_t>(sx + 20 * sy)]) : colour(sx, sy)) : 0;
            const std::string at = std::to_string(src.bits) + "-bit " + std::to_string(src.w) + " wide into " +
                                   std::to_string(bits) + "-bit, copy " + std::to_string(&k - copies) + " at " +
                                   std::to_string(x) + "," + std::to_string(y);
            if (bits == 16) {
              std::uint16_t v;
              std::memcpy(&v, surface.data() + y * 32 + x * 2, 2);
              const std::uint32_t want =
                  shown ? ((c >> 16) * 31 / 255) << 11 | ((c >> 8 & 0xFF) * 63 / 255) << 5 | (c & 0xFF) * 31 / 255 : 0;
              ASSERT_EQ(v, want) << at;
            } else if (bits == 8) {
              ASSERT_EQ(db->TopRow(y)[x], shown ? sx + 20 * sy : 0) << at;
            } else {
              ASSERT_EQ(DibGetPixelRGB(db, x, y), c) << at;
              if (bits == 32) {
                ASSERT_EQ(db->TopRow(y)[x * 4 + 3], 0xA5) << at;
              }
            }
          }
        if (db) {
          SelectObject(ddc, gdi_detail::StockBitmap());
          DeleteDC(ddc);
          DeleteObject(db);
        } else {
          GdiDeleteTargetDC(ddc);
        }
      }
    SelectObject(sdc, gdi_detail::StockBitmap());
    DeleteDC(sdc);
    DeleteObject(sb);
  }
}

// A copy inside one bitmap, down and to the right, reads the pixels as they were before it.
TEST(Gdi, ACopyOntoItselfReadsThePixelsBeforeTheCopy) {
  HBITMAP bm = DibCreate(8, 4, 24);
  auto before = [](int x, int y) { return static_cast<BYTE>(1 + x + 8 * y); };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) bm->TopRow(y)[x * 3] = before(x, y);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bm);
  ASSERT_TRUE(BitBlt(dc, 2, 1, 6, 3, dc, 0, 0, SRCCOPY));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(bm->TopRow(y)[x * 3], x < 2 || y < 1 ? before(x, y) : before(x - 2, y - 1)) << x << "," << y;
  SelectObject(dc, gdi_detail::StockBitmap());
  DeleteDC(dc);
  DeleteObject(bm);
}

}  // namespace
