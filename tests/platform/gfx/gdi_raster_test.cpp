// Raster operations, mirroring in place, scaling, pens and lines on tiny bitmaps, read
// back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gfx/dib.h"
#include "platform/gfx/gdipen.h"
#include "platform/gfx/gditext.h"

namespace {

// A bitmap selected into a memory DC of its own, released with the object.
struct Surface {
  HBITMAP bm;
  HDC dc;
  Surface(int w, int h, int bits) : bm(DibCreate(w, h, bits)), dc(CreateCompatibleDC(nullptr)) { SelectObject(dc, bm); }
  ~Surface() {
    SelectObject(dc, gdi_detail::StockBitmap());
    DeleteDC(dc);
    DeleteObject(bm);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  BYTE& Index(int x, int y) { return bm->TopRow(y)[x]; }
  // Fills the colour table in place (the DC reads it where it is).
  void SetTable(const std::vector<RGBQUAD>& table) { std::copy(table.begin(), table.end(), bm->colors.begin()); }
  void SetRGB(int x, int y, DWORD rgb) {
    BYTE* p = bm->TopRow(y) + x * (bm->nBitCount / 8);
    p[0] = static_cast<BYTE>(rgb);
    p[1] = static_cast<BYTE>(rgb >> 8);
    p[2] = static_cast<BYTE>(rgb >> 16);
  }
  DWORD RGBAt(int x, int y) const { return DibGetPixelRGB(bm, x, y); }
  // The pixels of one row as text: each pixel's index (8 bits) or colour by the key.
  std::string Row(int y, const std::vector<std::pair<DWORD, char>>& key = {}) const {
    std::string out;
    for (int x = 0; x < bm->nWidth; ++x) {
      const DWORD v = bm->nBitCount == 8 ? bm->TopRow(y)[x] : RGBAt(x, y);
      char c = '?';
      for (const auto& [value, name] : key)
        if (value == v) c = name;
      out += c;
    }
    return out;
  }
};

// The editor's kind of colour table: 0 black, 255 white, and a colour that appears twice
// (entries 3 and 9 are both red).
std::vector<RGBQUAD> Table() {
  std::vector<RGBQUAD> t(256, RGBQUAD{0x40, 0x40, 0x40, 0});
  t[0] = RGBQUAD{0, 0, 0, 0};
  t[255] = RGBQUAD{255, 255, 255, 0};
  t[3] = t[9] = RGBQUAD{0, 0, 255, 0};
  t[0x0F] = RGBQUAD{0, 0, 0, 0};
  t[0x37] = RGBQUAD{0, 255, 0, 0};
  return t;
}

// Masked drawing between 8-bit bitmaps of one colour table: the mask (255 where the image
// is transparent, the mask index 0x0F elsewhere) ANDed, then the image (0 where
// transparent) ORed, all on the numbers: the target's 0x37 under the mask index keeps its
// bits 0x07, and the image's 9 stays 9 though 3 is the same red.
TEST(GdiRaster, MaskedDrawingBetween8BitSheetsActsOnIndices) {
  Surface target(4, 1, 8), mask(4, 1, 8), image(4, 1, 8);
  for (Surface* s : {&target, &mask, &image}) s->SetTable(Table());
  const BYTE targetRow[4] = {0x37, 0x37, 0x37, 0x37};
  const BYTE maskRow[4] = {255, 0x0F, 255, 0x0F};
  const BYTE imageRow[4] = {0, 9, 0, 0x30};
  for (int x = 0; x < 4; ++x) {
    target.Index(x, 0) = targetRow[x];
    mask.Index(x, 0) = maskRow[x];
    image.Index(x, 0) = imageRow[x];
  }
  ASSERT_TRUE(BitBlt(target.dc, 0, 0, 4, 1, mask.dc, 0, 0, SRCAND));
  ASSERT_TRUE(BitBlt(target.dc, 0, 0, 4, 1, image.dc, 0, 0, SRCPAINT));
  const BYTE want[4] = {0x37, 0x07 | 9, 0x37, 0x07 | 0x30};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(target.Index(x, 0), want[x]) << x;
  // A plain copy keeps the number too.
  ASSERT_TRUE(BitBlt(target.dc, 0, 0, 2, 1, image.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(target.Index(1, 0), 9);
}

// The same masked drawing into a 32-bit back buffer works on the colours the table gives:
// white keeps the target, black clears it, and the image's colours are ORed in.
TEST(GdiRaster, MaskedDrawingInto32BitsActsOnColours) {
  Surface target(3, 1, 32), mask(3, 1, 8), image(3, 1, 8);
  mask.SetTable(Table());
  image.SetTable(Table());
  for (int x = 0; x < 3; ++x) target.SetRGB(x, 0, 0x123456);
  target.bm->TopRow(0)[3] = 0xA5;  // the top byte of a pixel stays
  const BYTE maskRow[3] = {255, 0x0F, 0x0F};
  const BYTE imageRow[3] = {0, 9, 0x37};
  for (int x = 0; x < 3; ++x) {
    mask.Index(x, 0) = maskRow[x];
    image.Index(x, 0) = imageRow[x];
  }
  ASSERT_TRUE(BitBlt(target.dc, 0, 0, 3, 1, mask.dc, 0, 0, SRCAND));
  EXPECT_EQ(target.RGBAt(0, 0), 0x123456u);
  EXPECT_EQ(target.RGBAt(1, 0), 0u);
  ASSERT_TRUE(BitBlt(target.dc, 0, 0, 3, 1, image.dc, 0, 0, SRCPAINT));
  EXPECT_EQ(target.RGBAt(0, 0), 0x123456u);
  EXPECT_EQ(target.RGBAt(1, 0), 0xFF0000u);
  EXPECT_EQ(target.RGBAt(2, 0), 0x00FF00u);
  EXPECT_EQ(target.bm->TopRow(0)[3], 0xA5);
  // OR onto a colour mixes the bits.
  target.SetRGB(0, 0, 0x0000F0);
  ASSERT_TRUE(BitBlt(target.dc, 0, 0, 1, 1, image.dc, 1, 0, SRCPAINT));
  EXPECT_EQ(target.RGBAt(0, 0), 0xFF00F0u);
}

// WHITENESS sets every bit of the rectangle (clipped, no source read); an unknown
// operation is refused and changes nothing.
TEST(GdiRaster, WhitenessFillsTheRectangleAndUnknownOperationsAreRefused) {
  Surface s8(4, 2, 8), s32(4, 2, 32);
  s8.SetTable(Table());
  ASSERT_TRUE(BitBlt(s8.dc, 1, 0, 5, 1, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(s8.Row(0, {{0, '.'}, {255, 'W'}}), ".WWW");
  EXPECT_EQ(s8.Row(1, {{0, '.'}, {255, 'W'}}), "....");
  ASSERT_TRUE(BitBlt(s32.dc, -1, 1, 2, 1, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(s32.Row(1, {{0, '.'}, {0xFFFFFF, 'W'}}), "W...");
  EXPECT_FALSE(BitBlt(s32.dc, 0, 0, 4, 2, s8.dc, 0, 0, 0x00660046));  // SRCINVERT
  EXPECT_FALSE(BitBlt(s32.dc, 0, 0, 4, 2, nullptr, 0, 0, SRCCOPY));
  EXPECT_EQ(s32.Row(0, {{0, '.'}}), "....");
}

// Each strip of a sheet mirrored in place, a cell onto itself, as loading a sheet facing
// the other way does: odd and even strip widths, the pixels right of the last whole strip
// untouched, and both directions at once.
TEST(GdiRaster, MirroringStripsInPlace) {
  struct Case {
    int bits, width, strip;
    const char* want;  // the row after mirroring, pixels named a, b, c, ...
  };
  const Case cases[] = {
      {32, 7, 3, "cbafedg"},
      {8, 7, 3, "cbafedg"},
      {32, 8, 4, "dcbahgfe"},
      {8, 9, 2, "badcfehgi"},
  };
  for (const Case& k : cases) {
    Surface s(k.width, 2, k.bits);
    std::vector<std::pair<DWORD, char>> key;
    for (int x = 0; x < k.width; ++x) {
      const DWORD v = static_cast<DWORD>(10 + x);
      for (int y = 0; y < 2; ++y) {
        if (k.bits == 8) {
          s.Index(x, y) = static_cast<BYTE>(v);
        } else {
          s.SetRGB(x, y, v);
        }
      }
      key.emplace_back(v, static_cast<char>('a' + x));
    }
    for (int c = 0; c + k.strip <= k.width; c += k.strip)
      ASSERT_TRUE(StretchBlt(s.dc, c + k.strip - 1, 0, -k.strip, 2, s.dc, c, 0, k.strip, 2, SRCCOPY));
    for (int y = 0; y < 2; ++y) EXPECT_EQ(s.Row(y, key), k.want) << k.bits << "-bit, " << k.width << " wide";
  }
  // A 2 x 2 cell mirrored both ways turns half round.
  Surface s(2, 2, 32);
  s.SetRGB(0, 0, 1);
  s.SetRGB(1, 0, 2);
  s.SetRGB(0, 1, 3);
  s.SetRGB(1, 1, 4);
  ASSERT_TRUE(StretchBlt(s.dc, 1, 1, -2, -2, s.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(s.RGBAt(0, 0), 4u);
  EXPECT_EQ(s.RGBAt(1, 0), 3u);
  EXPECT_EQ(s.RGBAt(0, 1), 2u);
  EXPECT_EQ(s.RGBAt(1, 1), 1u);
}

// Chips drawn at half size with a mask: 32 to 16 and 16 to 8 take every second pixel of
// the mask and of the image.
TEST(GdiRaster, MaskedHalfSizeCopiesTakeEverySecondPixel) {
  for (int from : {32, 16}) {
    const int to = from / 2;
    Surface target(to, 1, 32), mask(from, 1, 32), image(from, 1, 32);
    for (int x = 0; x < from; ++x) {
      // Odd pixels would show through as white in the mask and red in the image.
      mask.SetRGB(x, 0, x % 2 ? 0xFFFFFF : (x % 4 ? 0xFFFFFF : 0));
      image.SetRGB(x, 0, x % 2 ? 0xFF0000 : (x % 4 ? 0 : 0x0000FF));
    }
    for (int x = 0; x < to; ++x) target.SetRGB(x, 0, 0x00FF00);
    ASSERT_TRUE(StretchBlt(target.dc, 0, 0, to, 1, mask.dc, 0, 0, from, 1, SRCAND));
    ASSERT_TRUE(StretchBlt(target.dc, 0, 0, to, 1, image.dc, 0, 0, from, 1, SRCPAINT));
    std::string want;
    for (int x = 0; x < to; ++x) want += x % 2 ? 'g' : 'b';
    EXPECT_EQ(target.Row(0, {{0x00FF00, 'g'}, {0x0000FF, 'b'}}), want) << from << " to " << to;
  }
}

// Lines of each pen on a 10 x 5 bitmap (white, drawing in red on a green background
// colour): a horizontal line on row 2 from x 1 to x 8. One pixel wide the end is not
// drawn; a dotted pen draws runs and leaves gaps untouched in TRANSPARENT mode and in the
// background colour in OPAQUE mode; two pixels wide the line covers rows 1 and 2 from one
// pixel before its start to its end, whatever the style.
TEST(GdiRaster, PensDrawTheirLines) {
  struct Case {
    int style, width, bkMode;
    const char* rows[5];
  };
  const Case cases[] = {
      {PS_SOLID, 1, OPAQUE, {"..........", "..........", ".RRRRRRR..", "..........", ".........."}},
      {PS_SOLID, 0, OPAQUE, {"..........", "..........", ".RRRRRRR..", "..........", ".........."}},
      {PS_DOT, 1, TRANSPARENT, {"..........", "..........", ".RRR...R..", "..........", ".........."}},
      {PS_DOT, 1, OPAQUE, {"..........", "..........", ".RRRGGGR..", "..........", ".........."}},
      {PS_SOLID, 2, OPAQUE, {"..........", "RRRRRRRRR.", "RRRRRRRRR.", "..........", ".........."}},
      {PS_DOT, 2, TRANSPARENT, {"..........", "RRRRRRRRR.", "RRRRRRRRR.", "..........", ".........."}},
  };
  for (const Case& k : cases) {
    Surface s(10, 5, 32);
    ASSERT_TRUE(BitBlt(s.dc, 0, 0, 10, 5, nullptr, 0, 0, WHITENESS));
    HPEN pen = CreatePen(k.style, k.width, RGB(255, 0, 0));
    ASSERT_TRUE(pen);
    HGDIOBJ old = SelectObject(s.dc, pen);
    EXPECT_EQ(old, gdi_detail::StockPen());
    SetBkMode(s.dc, k.bkMode);
    SetBkColor(s.dc, RGB(0, 255, 0));
    ASSERT_TRUE(MoveToEx(s.dc, 1, 2, nullptr));
    ASSERT_TRUE(LineTo(s.dc, 8, 2));
    POINT at{};
    MoveToEx(s.dc, 0, 0, &at);
    EXPECT_EQ(at.x, 8);  // the line's end is the new current position
    const std::string name = "style " + std::to_string(k.style) + " width " + std::to_string(k.width);
    for (int y = 0; y < 5; ++y)
      EXPECT_EQ(s.Row(y, {{0xFFFFFF, '.'}, {0xFF0000, 'R'}, {0x00FF00, 'G'}}), k.rows[y]) << name << " row " << y;
    EXPECT_FALSE(DeleteObject(pen));  // selected: refused
    EXPECT_EQ(SelectObject(s.dc, old), pen);
    EXPECT_TRUE(DeleteObject(pen));
  }
}

// Lines in every direction leave out their last pixel, so a frame of four lines closes
// with each corner drawn once; lines past the bitmap's edges are clipped; an 8-bit
// target takes the table's entry of the pen's colour.
TEST(GdiRaster, FramesOfFourLinesAndClipping) {
  Surface s(5, 4, 8);
  s.SetTable(Table());
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  SelectObject(s.dc, pen);
  MoveToEx(s.dc, 0, 0, nullptr);
  LineTo(s.dc, 4, 0);
  LineTo(s.dc, 4, 3);
  LineTo(s.dc, 0, 3);
  LineTo(s.dc, 0, 0);
  const char* frame[4] = {"GGGGG", "G...G", "G...G", "GGGGG"};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(s.Row(y, {{0, '.'}, {0x37, 'G'}}), frame[y]) << y;
  // A diagonal from outside the bitmap to (3, 3): the pixels inside, the end left out.
  Surface d(4, 4, 32);
  SelectObject(d.dc, pen);
  MoveToEx(d.dc, -2, -2, nullptr);
  LineTo(d.dc, 3, 3);
  const char* diagonal[4] = {"G...", ".G..", "..G.", "...."};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(d.Row(y, {{0, '.'}, {0x00FF00, 'G'}}), diagonal[y]) << y;
  SelectObject(s.dc, gdi_detail::StockPen());
  SelectObject(d.dc, gdi_detail::StockPen());
  DeleteObject(pen);
  EXPECT_EQ(CreatePen(1, 1, 0), nullptr);  // PS_DASH is not offered
  EXPECT_EQ(CreatePen(PS_SOLID, -1, 0), nullptr);
}

}  // namespace
