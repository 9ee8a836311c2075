/*
 * Checks cBitmapDC by writing small BMP files, loading them and comparing pixels, read straight
 * from the bitmap memory, with values computed in the test. Loading an 8-bit sheet keeps its
 * indices and shows them through the global editor palette; with a mask requested, Load also
 * builds a second bitmap that is 255 where the image is transparent. BltTo then ANDs the target
 * with the mask and ORs the image on top. Palette, transparent index, mask index and transparent
 * colour are globals, so SetUp sets them anew for each test. Refused files are recognised by the
 * recorded message box.
 */
#include "runtime/wnd/bitmapdc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/msgbox.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"
#include "testbed/bmp_file.h"

namespace {

constexpr char kCannotRead[] = "が読み込めません！";
constexpr char kWrongFormat[] = "256色と24bit色以外の形式には対応していません。";

// Editor palette entry i: distinct colours, entry 15 the only black one (the mask
// index), entry 0 blue (the transparent index).
RGBQUAD PaletteEntry(int i) {
  if (i == 15) return RGBQUAD{0, 0, 0, 0};
  // RGBQUAD lists blue, green, red. Red is i itself, which keeps the entries distinct: entry 5 is
  // blue 250, green 35, red 5, or 0x0523FA as EntryRgb returns it.
  return RGBQUAD{static_cast<BYTE>(255 - i), static_cast<BYTE>((i * 7) & 0xFF), static_cast<BYTE>(i), 0};
}

// Returns 0xRRGGBB from a 32-bit bitmap whose bytes lie as blue, green, red, and leaves out the
// fourth byte. A COLORREF has red in its lowest byte, so RGB(10, 20, 30) has to be compared as
// 0x0A141E, not with its own value.
DWORD Rgb32(const cBitmapDC& b, int x, int y) {
  const BYTE* p = b.lpBits + static_cast<size_t>(b.bm.bmWidthBytes) * static_cast<size_t>(y) + x * 4;
  return (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0];
}
DWORD EntryRgb(int i) {
  const RGBQUAD q = PaletteEntry(i);
  return (static_cast<DWORD>(q.rgbRed) << 16) | (static_cast<DWORD>(q.rgbGreen) << 8) | q.rgbBlue;
}
// Rows are bmWidthBytes apart, not bmWidth: a sheet 3 pixels wide has padded rows, and stepping by
// the width would read the padding from the second row on.
BYTE Index(const cBitmapDC& b, int x, int y) {
  return b.lpBits[static_cast<size_t>(b.bm.bmWidthBytes) * static_cast<size_t>(y) + static_cast<size_t>(x)];
}

class BitmapDCTest : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  TempFolder folder;
  void SetUp() override {
    for (int i = 0; i < 256; ++i) g_EditorPalette.entries[i] = PaletteEntry(i);
    // These setters take a colour and search the palette for it, so the entries have to be filled
    // first. Here they find index 0 and index 15.
    SetTransparentIndex(PaletteEntry(0));
    SetMaskIndex(PaletteEntry(15));
    SetTransparentColor(RGBQUAD{0, 177, 0, 0});
    ClearRecordedMessageBoxes();
  }
  static std::string LastBox() {
    auto boxes = GetRecordedMessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
  }
  // A 32-bit bitmap filled with one colour.
  static void Filled(cBitmapDC& b, int w, int h, COLORREF c) {
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
    // bitmap that was not created. The bitmap is passed by reference because ASSERT needs a
    // function returning void.
    ASSERT_TRUE(b.Create(w, h, 32, 0));
    b.Clear(c);
  }
};

TEST_F(BitmapDCTest, EightBitSheetShowsUnderTheEditorPaletteAndDrawsThroughItsMask) {
  // The file's own table is grey; the pixels are shown with the editor palette, entry 0
  // black and 255 white whatever the palette holds there.
  const BYTE px[2][4] = {{0, 5, 255, 7}, {9, 0, 3, 0}};
  BmpSpec s{4, 2, 8, false, std::vector<std::uint32_t>(256, 0x808080), [&](int x, int y) { return px[y][x]; }};
  ASSERT_TRUE(WriteBmpFile("sheet.bmp", s));
  cBitmapDC sheet;
  ASSERT_TRUE(sheet.Load("sheet.bmp", 0, 0, 0, 0));
  ASSERT_TRUE(sheet.Load("sheet.bmp", 0, 1, 0, 0));  // loaded again over the first: nothing leaks
  ASSERT_EQ(sheet.nWidth, 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(Index(sheet, x, y), px[y][x]);
      const BYTE m = sheet.lpMaskBits[static_cast<size_t>(sheet.bm.bmWidthBytes) * y + x];
      // The mask holds indices too: 255 has all bits set and keeps the background in an AND, and
      // 15 is the mask index set in SetUp.
      EXPECT_EQ(m, px[y][x] == 0 ? 255 : 15) << x << "," << y;
    }

  // Into a 32-bit buffer the blit acts on colours: AND with the mask keeps the
  // background under transparent pixels, OR adds the image.
  const COLORREF back = RGB(10, 20, 30);
  for (int noMask = 0; noMask < 2; ++noMask) {
    cBitmapDC canvas;
    Filled(canvas, 4, 2, back);
    canvas.BltTo(0, 0, 4, 2, sheet, 0, 0, noMask);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        const int i = px[y][x];
        // Entry 0 is blue in the palette but has to be shown as black: the OR would otherwise add
        // 0xFF to the blue channel of the background. Without the mask the image replaces the
        // background, so the transparent pixels come out as that black.
        DWORD want = i == 0 ? (noMask ? 0x000000 : 0x0A141E) : i == 255 ? 0xFFFFFF : EntryRgb(i);
        EXPECT_EQ(Rgb32(canvas, x, y), want) << "noMask " << noMask << " at " << x << "," << y;
      }
  }
}

// A palette whose mask index is not black (a grey ramp ending near white at entry 15): the
// mask is still black under the image, so the image shows its own colours over any
// background, on a 32-bit canvas and on a sheet of the palette alike.
TEST_F(BitmapDCTest, AMaskHidesTheBackgroundWhateverColourThePaletteGivesTheMaskIndex) {
  g_EditorPalette.entries[15] = RGBQUAD{255, 250, 250, 0};
  // The mask index is looked up by colour, so it has to be set again after the entry changes. No
  // other entry has this colour, and the index stays 15.
  SetMaskIndex(g_EditorPalette.entries[15]);
  ASSERT_EQ(g_nMaskIndex, 15);
  const BYTE px[2][4] = {{0, 5, 15, 7}, {9, 0, 3, 0}};
  BmpSpec s{4, 2, 8, false, std::vector<std::uint32_t>(256, 0x808080), [&](int x, int y) { return px[y][x]; }};
  ASSERT_TRUE(WriteBmpFile("sheet.bmp", s));
  cBitmapDC sheet;
  ASSERT_TRUE(sheet.Load("sheet.bmp", 0, 1, 0, 0));
  cBitmapDC canvas;
  Filled(canvas, 4, 2, RGB(0xAE, 0x94, 0x21));
  canvas.BltTo(0, 0, 4, 2, sheet, 0, 0, 0);
  BMPLOADDATA e{};
  std::strcpy(e.szFile, "E");
  e.nBpp = 8;
  e.nWidth = 4;
  e.nHeight = 2;
  cBitmapDC work;
  ASSERT_TRUE(work.LoadBmp(e));
  // 0xF0 shares no bit with index 15, so (0xF0 AND 15) is 0 and the OR leaves exactly the image
  // index. Under a transparent pixel the AND with 255 keeps 0xF0.
  std::memset(work.lpBits, 0xF0, static_cast<size_t>(work.bm.bmWidthBytes) * 2);
  work.BltTo(0, 0, 4, 2, sheet, 0, 0, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const RGBQUAD& q = g_EditorPalette.entries[px[y][x]];
      const DWORD colour = (static_cast<DWORD>(q.rgbRed) << 16) | (static_cast<DWORD>(q.rgbGreen) << 8) | q.rgbBlue;
      // If the mask showed entry 15 in its own near-white 0xFAFAFF, the background 0xAE9421 would
      // survive as 0xAA9021, and index 5 would come out as 0xAFB3FB instead of 0x0523FA.
      EXPECT_EQ(Rgb32(canvas, x, y), px[y][x] == 0 ? 0xAE9421u : colour) << x << "," << y;
      EXPECT_EQ(Index(work, x, y), px[y][x] == 0 ? 0xF0 : px[y][x]) << x << "," << y;
    }
}

TEST_F(BitmapDCTest, ComposedEightBitSheetsCombineIndices) {
  // An empty work sheet ("E", 8 bits, with a mask) starts white and has a mask of its size.
  BMPLOADDATA e{};
  // The name "E" makes LoadBmp create an empty sheet from the size and depth in the structure; no
  // file of that name is written here.
  std::strcpy(e.szFile, "E");
  e.nBpp = 8;
  e.bMask = 1;
  e.nWidth = 256;
  e.nHeight = 480;
  cBitmapDC work;
  ASSERT_TRUE(work.LoadBmp(e));
  EXPECT_EQ(work.bm.bmWidth, 256);
  EXPECT_EQ(work.bm.bmHeight, 480);
  ASSERT_NE(work.hMaskDC, nullptr);
  EXPECT_EQ(Index(work, 0, 0), 255);
  EXPECT_EQ(Index(work, 255, 479), 255);

  // The three pixels are 5, 0 and 7: two opaque ones around a transparent one. The file's colour
  // table is all black, which does not matter because the indices are kept.
  BmpSpec s{3, 1, 8, false, std::vector<std::uint32_t>(256, 0), [](int x, int) { return x == 1 ? 0u : 5u + x; }};
  ASSERT_TRUE(WriteBmpFile("chip.bmp", s));
  cBitmapDC chip;
  ASSERT_TRUE(chip.Load("chip.bmp", 0, 1, 0, 0));
  // Between two sheets of the editor palette the operations act on the indices.
  for (int x = 0; x < 3; ++x) work.lpBits[x] = 0xF0;
  work.BltTo(0, 0, 3, 1, chip, 0, 0, 0);
  EXPECT_EQ(Index(work, 0, 0), (0xF0 & 15) | 5);
  EXPECT_EQ(Index(work, 1, 0), 0xF0);  // transparent: (0xF0 AND 255) OR 0
  EXPECT_EQ(Index(work, 2, 0), (0xF0 & 15) | 7);
}

TEST_F(BitmapDCTest, TransparentColourOfDeepSheets) {
  struct Case {
    int bits;
    RGBQUAD trans;
  };
  // (0, 177, 0) is what a project from before the transparent colour setting uses.
  for (const Case c : {Case{24, {0, 177, 0, 0}}, Case{32, {0, 177, 0, 0}}, Case{24, {255, 0, 255, 0}}}) {
    SCOPED_TRACE(c.bits);
    SetTransparentColor(c.trans);
    // The colour as BmpSpec takes it, 0xRRGGBB: (0, 177, 0) gives 0x00B100.
    const std::uint32_t key =
        (static_cast<std::uint32_t>(c.trans.rgbRed) << 16) | (c.trans.rgbGreen << 8) | c.trans.rgbBlue;
    // The outer pixels carry the transparent colour with 0x55 in the top byte. In a 32-bit file
    // 0x5500B100 still has to count as transparent, so the comparison must leave the fourth byte
    // out.
    BmpSpec s{3, 1, c.bits, false, {}, [&](int x, int) { return x == 1 ? 0x7F112233u : key | 0x55000000u; }};
    ASSERT_TRUE(WriteBmpFile("deep.bmp", s));
    cBitmapDC sheet;
    ASSERT_TRUE(sheet.Load("deep.bmp", 0, 1, 0, 0));
    const int step = c.bits / 8;
    const BYTE* img = sheet.lpBits;
    const BYTE* mask = sheet.lpMaskBits;
    // Black is what the OR needs here: the transparent colour itself, left in the image, would be
    // added to the background.
    EXPECT_EQ(img[0] | img[1] | img[2], 0);  // transparent pixels become black
    EXPECT_EQ(img[step + 2], 0x11);
    EXPECT_EQ(mask[0], 255);
    EXPECT_EQ(mask[step], 0);
    if (c.bits == 32) {
      EXPECT_EQ(mask[3], 0x55);  // the fourth byte goes into the mask as it is
    }

    for (int noMask = 0; noMask < 2; ++noMask) {
      cBitmapDC canvas;
      Filled(canvas, 3, 1, RGB(1, 2, 3));
      canvas.BltTo(0, 0, 3, 1, sheet, 0, 0, noMask);
      EXPECT_EQ(Rgb32(canvas, 0, 0), noMask ? 0u : 0x010203u);
      EXPECT_EQ(Rgb32(canvas, 1, 0), 0x112233u);
    }
  }
}

TEST_F(BitmapDCTest, CellsAreMirroredInPlaceAndAPartialCellStays) {
  // Values repeat after 256 pixels, far more than the widest cell of 32, so a pixel taken from the
  // wrong place in its cell shows as a difference.
  auto value = [](int x, int y) { return static_cast<std::uint32_t>((x + 7 * y) & 0xFF); };
  struct Case {
    int width, flip;
  };
  for (const Case c : {Case{640, 32}, Case{650, 32}, Case{640, 16}, Case{650, 16}}) {
    SCOPED_TRACE(std::to_string(c.width) + "/" + std::to_string(c.flip));
    ASSERT_TRUE(WriteBmpFile("wide.bmp", BmpSpec{c.width, 2, 8, false, std::vector<std::uint32_t>(256, 0), value}));
    cBitmapDC sheet;
    ASSERT_TRUE(sheet.Load("wide.bmp", 0, 1, c.flip, 0));
    // Width covered by whole cells. 650 / 32 is 20, so 640 columns are mirrored and the last 10
    // stay; with cells of 16 it is 40 cells and again 640.
    const int whole = c.width / c.flip * c.flip;
    // Mismatches are added up and checked once, so a wrong mirror gives one failure per case and
    // not hundreds.
    int wrong = 0;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Keeps the cell and reverses the place in it: with cells of 32, x = 33 lies in the cell
        // starting at 32, at place 1, and comes from 32 + 31 - 1 = 62.
        const int from = x < whole ? (x / c.flip) * c.flip + (c.flip - 1 - x % c.flip) : x;
        wrong += Index(sheet, x, y) != value(from, y);
        // The mask is built from the mirrored image.
        wrong += (sheet.lpMaskBits[static_cast<size_t>(sheet.bm.bmWidthBytes) * y + x] == 255) != (value(from, y) == 0);
      }
    EXPECT_EQ(wrong, 0);
  }
  // Cells of both sizes are mirrored both ways; rows alone top to bottom.
  auto small = [](int x, int y) { return static_cast<std::uint32_t>(1 + x + 10 * y); };
  ASSERT_TRUE(WriteBmpFile("cells.bmp", BmpSpec{5, 4, 8, false, std::vector<std::uint32_t>(256, 0), small}));
  cBitmapDC both, rows;
  ASSERT_TRUE(both.Load("cells.bmp", 0, 0, 2, 2));
  // A cell width of 0 leaves columns alone and a height of 3 reverses rows 0 to 2. Row 3 belongs
  // to no whole cell and stays. Unlike the 2 by 2 case, column 4 takes part too, because there is
  // no cell width it could fall outside of.
  ASSERT_TRUE(rows.Load("cells.bmp", 0, 0, 0, 3));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      // Pixel (0, 0) of the 2 by 2 case comes from (1, 1), which holds 1 + 1 + 10 = 12.
      const int bx = x < 4 ? (x / 2) * 2 + 1 - x % 2 : x;
      const int by = x < 4 ? (y / 2) * 2 + 1 - y % 2 : y;  // the column of no whole cell stays
      EXPECT_EQ(Index(both, x, y), small(bx, by)) << x << "," << y;
      EXPECT_EQ(Index(rows, x, y), small(x, y < 3 ? 2 - y : y)) << x << "," << y;
    }
}

TEST_F(BitmapDCTest, PensDrawUpToTheirEndPoint) {
  const COLORREF back = RGB(0, 0, 64), ink = RGB(255, 255, 0);
  struct Case {
    int style, width;
    const char* rows[3];  // rows 1..3 of columns 0..10: '#' ink, '.' background
  };
  // The line runs from x = 1 to x = 9 on row 2. One pixel wide, it covers columns 1 to 8, since
  // the end point is left out; the dotted pen draws three pixels and skips three. Two pixels wide,
  // it also covers row 1 and reaches from column 0 to 9.
  const Case cases[] = {
      {PS_SOLID, 1, {"...........", ".########..", "..........."}},
      {PS_DOT, 1, {"...........", ".###...##..", "..........."}},  // the gaps stay as they were
      {PS_SOLID, 2, {"##########.", "##########.", "..........."}},
      {PS_DOT, 2, {"##########.", "##########.", "..........."}},  // wider pens are solid
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.width));
    cBitmapDC b;
    Filled(b, 11, 5, back);
    ASSERT_TRUE(b.SetPen(c.style, c.width, ink));
    b.DrawLine(1, 2, 9, 2);
    for (int y = 1; y <= 3; ++y) {
      std::string got;
      for (int x = 0; x < 11; ++x) got += Rgb32(b, x, y) == 0xFFFF00 ? '#' : '.';
      EXPECT_EQ(got, c.rows[y - 1]) << "row " << y;
    }
  }
  // A frame closes on its corner: all four corners drawn.
  cBitmapDC f;
  Filled(f, 6, 6, back);
  ASSERT_TRUE(f.SetPen(PS_SOLID, 1, ink));
  // Width and height are distances between corners, so a frame of 3 by 3 from (1, 1) has its far
  // corner at (4, 4) and covers four pixels a side. Lines leave out their end point, so a corner
  // is drawn by the side that starts there.
  f.DrawFrame(1, 1, 3, 3);
  for (auto [x, y] : {std::pair{1, 1}, {4, 1}, {4, 4}, {1, 4}}) EXPECT_EQ(Rgb32(f, x, y), 0xFFFF00u) << x << "," << y;
  EXPECT_EQ(Rgb32(f, 2, 2), 0x000040u);
}

TEST_F(BitmapDCTest, GridLinesWithTheLastRowAndColumn) {
  cBitmapDC b;
  Filled(b, 12, 8, RGB(0, 0, 0));
  b.DrawGrid(0, 0, 10, 7, 4, 3, RGB(255, 255, 255));
  EXPECT_EQ(b.hPen, nullptr);  // the grid's pen is let go
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      // Steps of 4 give columns 0, 4 and 8, and the last column, 9, is added to close the area.
      // Steps of 3 give rows 0, 3 and 6, where 6 is already the last row. Nothing is drawn outside
      // the 10 by 7 area.
      const bool line = x < 10 && y < 7 && (x == 0 || x == 4 || x == 8 || x == 9 || y == 0 || y == 3 || y == 6);
      EXPECT_EQ(Rgb32(b, x, y), line ? 0xFFFFFFu : 0u) << x << "," << y;
    }
  cBitmapDC none;
  Filled(none, 4, 4, RGB(0, 0, 0));
  // A cell width of 0 draws nothing, although the cell height is usable. Pixel (0, 0) is enough to
  // tell, since a grid starting there would cover it.
  none.DrawGrid(0, 0, 4, 4, 0, 2, RGB(255, 255, 255));
  EXPECT_EQ(Rgb32(none, 0, 0), 0u);
}

TEST_F(BitmapDCTest, TextLinesAreTwentyPixelsApart) {
  cBitmapDC b;
  Filled(b, 40, 60, RGB(0, 0, 0));
  b.DrawTextF(2, 1, "%s\n%s", "A", "A");  // white on a transparent background
  std::vector<int> lit;
  for (int y = 0; y < 60; ++y) {
    int n = 0;
    // Counts the pure white pixels of a row. The same letter on both lines has to give the same
    // counts 20 rows further down.
    for (int x = 0; x < 40; ++x) n += Rgb32(b, x, y) == 0xFFFFFF;
    lit.push_back(n);
  }
  int first = -1;
  for (int y = 0; y < 60 && first < 0; ++y)
    if (lit[static_cast<size_t>(y)]) first = y;
  // Without this check an empty canvas would pass, because 0 equals 0 in all the rows compared
  // below.
  ASSERT_GE(first, 0);
  ASSERT_LT(first, 20);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(lit[static_cast<size_t>(y)], lit[static_cast<size_t>(y + 20)]) << y;
  EXPECT_EQ(Rgb32(b, 39, 59), 0u);  // the background is kept
}

TEST_F(BitmapDCTest, DamagedOrForeignFilesAreRefusedOrReadRight) {
  auto value = [](int x, int y) { return static_cast<std::uint32_t>(10 + x + 4 * y); };
  const BmpSpec plain{4, 3, 8, false, std::vector<std::uint32_t>(256, 0), value};
  // Two ways to make a bad file: this one changes the finished bytes and can break the headers or
  // the length, while spec changes the description first, so that BuildBmp writes a file that
  // agrees with itself.
  auto with = [&](auto change) {
    auto bytes = BuildBmp(plain);
    change(bytes);
    return bytes;
  };
  auto spec = [&](auto change) {
    BmpSpec s = plain;
    change(s);
    return BuildBmp(s);
  };
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* message;  // null: read right
  };
  const std::vector<Case> cases = {
      {"top-down rows", spec([](BmpSpec& s) { s.topDown = true; }), nullptr},
      {"16 colours used", spec([](BmpSpec& s) { s.palette.resize(16); }), nullptr},
      {"gap before the pixels", with([](std::vector<unsigned char>& v) {
         // The pixels normally start after a 14-byte file header, a 40-byte info header and 256
         // colours of 4 bytes, at 1078. Eight bytes of 0xEE are put in there and the stored offset
         // is raised to 1086, so a reader that ignores the offset would return 0xEE as pixels.
         v.insert(v.begin() + static_cast<long>(14 + 40 + 1024), 8, 0xEE);
         PutLE(v, bmpoff::kOffBits, 14 + 40 + 1024 + 8, 4);
       }),
       nullptr},
      {"RLE8", with([](std::vector<unsigned char>& v) { PutLE(v, bmpoff::kCompression, 1, 4); }), kWrongFormat},
      {"16 bits", with([](std::vector<unsigned char>& v) { PutLE(v, bmpoff::kBitCount, 16, 2); }), kWrongFormat},
      {"16 colours (4 bits)", spec([](BmpSpec& s) {
         s.bitCount = 4;
         s.palette.resize(16);
       }),
       kWrongFormat},
      {"truncated", with([](std::vector<unsigned char>& v) { v.resize(v.size() - 3); }), kCannotRead},
      {"offset past the end", with([](std::vector<unsigned char>& v) { PutLE(v, bmpoff::kOffBits, 5000, 4); }),
       kCannotRead},
      {"not a bitmap", with([](std::vector<unsigned char>& v) { v[0] = 'X'; }), kCannotRead},
      {"header only", with([](std::vector<unsigned char>& v) { v.resize(20); }), kCannotRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the boxes of the case before, so that LastBox cannot return an old message and a good
    // file can be checked for raising none.
    ClearRecordedMessageBoxes();
    ASSERT_TRUE(WriteBytesToFile("in.bmp", c.bytes));
    cBitmapDC b;
    const bool ok = b.Load("in.bmp", 0, 0, 0, 0);
    if (c.message) {
      EXPECT_FALSE(ok);
      EXPECT_NE(LastBox().find(c.message), std::string::npos) << LastBox();
      EXPECT_NE(LastBox().find("in.bmp"), std::string::npos);
      continue;
    }
    ASSERT_TRUE(ok);
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
    // Pixels run from 10 to 21, so in the case with 16 colours some indices lie beyond the file's
    // table. They are still kept as they are.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(Index(b, x, y), value(x, y)) << x << "," << y;
  }
  ClearRecordedMessageBoxes();
  cBitmapDC missing;
  EXPECT_FALSE(missing.Load("bmp\\none.bmp", 0, 0, 0, 0));
  EXPECT_NE(LastBox().find(kCannotRead), std::string::npos);
}

TEST_F(BitmapDCTest, ColourTablesAndTheTransparentIndices) {
  std::vector<std::uint32_t> colours(256);
  // Red is i, green 2i and blue 3i, each cut to a byte: entry 200 has blue 600 AND 255 = 88.
  for (std::uint32_t i = 0; i < 256; ++i) colours[i] = (i << 16) | (((i * 2) & 0xFF) << 8) | ((i * 3) & 0xFF);
  ASSERT_TRUE(WriteBmpFile("full.bmp", BmpSpec{2, 2, 8, false, colours, nullptr}));
  colours.resize(16);
  ASSERT_TRUE(WriteBmpFile("short.bmp", BmpSpec{2, 2, 8, false, colours, nullptr}));
  ASSERT_TRUE(WriteBmpFile("deep.bmp", BmpSpec{2, 2, 24, false, {}, nullptr}));

  RGBQUAD table[256];
  ASSERT_TRUE(LoadBmpColorTable(table, "full.bmp"));
  EXPECT_EQ(table[200].rgbBlue, static_cast<BYTE>(200 * 3));
  EXPECT_EQ(table[200].rgbRed, 200);
  // Fills the table with a value that is not black, so an entry the short file does not give shows
  // whether it was really cleared or just left alone.
  std::memset(table, 0x77, sizeof(table));
  ASSERT_TRUE(LoadBmpColorTable(table, "short.bmp"));
  EXPECT_EQ(table[15].rgbRed, 15);
  EXPECT_EQ(table[16].rgbRed | table[16].rgbGreen | table[16].rgbBlue, 0);  // not given: black
  EXPECT_FALSE(LoadBmpColorTable(table, "deep.bmp"));
  EXPECT_FALSE(LoadBmpColorTable(table, "none.bmp"));

  ASSERT_TRUE(LoadEditorPalette("full.bmp"));
  // Gives one colour to two entries, to show which of them the search picks.
  g_EditorPalette.entries[9] = g_EditorPalette.entries[4];
  SetTransparentIndex(g_EditorPalette.entries[4]);
  EXPECT_EQ(g_nTransIndex, 4);  // the first entry of the colour
  // Blue 3, green 2, red 1 is entry 1 of the file just loaded.
  SetMaskIndex(RGBQUAD{3, 2, 1, 0});
  EXPECT_EQ(g_nMaskIndex, 1);
  SetMaskIndex(RGBQUAD{9, 9, 9, 0});  // no entry has it: unchanged
  EXPECT_EQ(g_nMaskIndex, 1);
}

}  // namespace
