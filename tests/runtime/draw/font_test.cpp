// Fonts and glyph caches in every back end and depth: text placement, the caches against
// direct drawing, the preloaded glyph set, special letters, the message box, digit strips,
// the registry and device-loss recovery.
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "draw_fixture.h"
#include "platform/core/files.h"
#include "platform/gfx/glyphraster.h"
#include "runtime/draw/ddfont.h"

namespace drawtest {
namespace {

constexpr int kAdv = 16;
constexpr int kLine = 16;
constexpr int kWhiteNum = 4;

class FontTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    Fill(&BackBufferSD, kBlue);
  }
  void TearDown() override {
    m_font.reset();
    for (auto& sd : m_surfaces) DDReleaseSurface(&sd);
    DrawTest::TearDown();
  }
  cFont& MakeFont(int nCache, const char* face = "ＭＳ ゴシック", int adv = kAdv, int line = kLine) {
    m_font = std::make_unique<cFont>();
    m_font->Create(face, 0, 16, adv, line, kWhiteNum, nullptr, 0, 0, nullptr, nCache);
    return *m_font;
  }
  // The back buffer's pixels over a rectangle, as colours.
  std::vector<DWORD> Grab(int x0, int y0, int w, int h) {
    std::vector<DWORD> out;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) out.push_back(Pixel(&BackBufferSD, x, y));
    return out;
  }
  // Pixels of a rectangle that differ from the background colour.
  int Inked(DDSURFACEDATA* sd, int x0, int y0, int w, int h, DWORD back = kBlue) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += Pixel(sd, x, y) != back;
    return n;
  }
  std::unique_ptr<cFont> m_font;
  DDSURFACEDATA m_surfaces[3]{};
};

// Mixed half- and full-width text with a 0x5C trail byte ("表"), a half-width katakana
// and a line break: every character lands in its own cell, blanks stay empty, and the
// cached and the direct drawing give the same pixels.
TEST_P(FontTest, CachedAndDirectTextAgreeCellByCell) {
  const char* text = "A表 ｱ\n漢x";
  ASSERT_EQ(static_cast<BYTE>("表"[1]), 0x5C);
  MakeFont(0);
  m_font->Draw(&BackBufferSD, 32, 40, text);
  const std::vector<DWORD> direct = Grab(32, 40, 5 * kAdv, 2 * kLine);
  Fill(&BackBufferSD, kBlue);
  MakeFont(1);
  m_font->Draw(&BackBufferSD, 32, 40, text);
  const std::vector<DWORD> cached = Grab(32, 40, 5 * kAdv, 2 * kLine);
  EXPECT_EQ(direct, cached);

  struct Cell {
    int col, row;
    bool inked;
  };
  const Cell cells[] = {{0, 0, true},  {1, 0, true}, {2, 0, false}, {3, 0, true},
                        {4, 0, false}, {0, 1, true}, {1, 1, true},  {2, 1, false}};
  for (const Cell& c : cells)
    EXPECT_EQ(Inked(&BackBufferSD, 32 + c.col * kAdv, 40 + c.row * kLine, kAdv, kLine) > 0, c.inked)
        << "cell " << c.col << "," << c.row;
  // Nothing outside the text's cells.
  EXPECT_EQ(Inked(&BackBufferSD, 0, 0, 640, 40), 0);
  EXPECT_EQ(Inked(&BackBufferSD, 32 + 4 * kAdv, 40, 64, 2 * kLine), 0);
}

// The full-width cache holds the preloaded set in order at cells 0, 1, 2...; a new
// character is added once and drawn from its cell later; the half-width cache holds
// byte c at cell c.
TEST_P(FontTest, CachesHoldTheGlyphSetInOrder) {
  MakeFont(1);
  cGlyphCache* full = m_font->m_lpFastFont_FullAdd;
  ASSERT_NE(full, nullptr);
  ASSERT_NE(m_font->m_lpFastFont_Half, nullptr);
  const int nExpect = std::min(FONT_PRELOAD_COUNT, full->m_nCapacity);
  ASSERT_EQ(full->m_nCount, nExpect);
  for (int k = 0; k < nExpect; k += 37) {
    const cGlyphCache::Entry& e = full->m_list[static_cast<size_t>(k)];
    EXPECT_EQ(std::memcmp(e.szChar, g_szFontPreload + 2 * k, 2), 0) << k;
    EXPECT_EQ(e.nIndex, k);
    EXPECT_EQ(e.x, (k % full->m_nCellsPerRow) * kAdv);
    EXPECT_EQ(e.y, (k / full->m_nCellsPerRow) * kLine);
  }
  // Cell 0 holds "０".
  const DWORD fullKey = Pixel(&full->m_sd, full->m_nCellsPerRow * kAdv - 1, full->m_nRows * kLine - 1);
  EXPECT_GT(Inked(&full->m_sd, full->CellX(0), full->CellY(0), kAdv, kLine, fullKey), 0);
  // "Ａ" is preloaded: drawing it adds nothing.
  m_font->Draw(&BackBufferSD, 0, 40, "Ａ");
  EXPECT_EQ(full->m_nCount, nExpect);
  // "表" is not: two draws add it once.
  if (full->m_nCount < full->m_nCapacity) {
    m_font->Draw(&BackBufferSD, 0, 0, "表");
    m_font->Draw(&BackBufferSD, 0, 20, "表");
    EXPECT_EQ(full->m_nCount, nExpect + 1);
    EXPECT_EQ(Grab(0, 0, kAdv, kLine), Grab(0, 20, kAdv, kLine));
  }
  // Half-width katakana 0xB1 sits in cell 177 (row 11, column 1); cell 0 is empty.
  cGlyphCache* half = m_font->m_lpFastFont_Half;
  EXPECT_EQ(half->CellX(0xB1), 1 * kAdv);
  EXPECT_EQ(half->CellY(0xB1), 11 * kLine);
  const DWORD halfKey = Pixel(&half->m_sd, 0, 0);
  EXPECT_GT(Inked(&half->m_sd, kAdv, 11 * kLine, kAdv, kLine, halfKey), 0);
  EXPECT_EQ(Inked(&half->m_sd, 0, 0, 16 * kAdv, kLine, halfKey), 0);
}

// A full cache draws what it cannot hold directly: advance and line advance 40 under
// DirectDraw give 16 x 12 = 192 cells, so only the first 192 glyphs of the set are
// preloaded, and glyph 192 of the set draws the same with and without the cache.
TEST_P(FontTest, FullCacheDrawsTheRestDirectly) {
  MakeFont(1, "ＭＳ ゴシック", 40, 40);
  cGlyphCache* full = m_font->m_lpFastFont_FullAdd;
  if (!M().bD3D) {
    EXPECT_EQ(full->m_nCapacity, 192);
    EXPECT_EQ(full->m_nCount, 192);
  } else {
    EXPECT_EQ(full->m_nCapacity, 25 * 25);  // 1024 / 40 each way
  }
  const char glyph[3] = {g_szFontPreload[2 * 192], g_szFontPreload[2 * 192 + 1], 0};
  m_font->Draw(&BackBufferSD, 0, 0, glyph);
  const std::vector<DWORD> cached = Grab(0, 0, 40, 40);
  EXPECT_EQ(full->m_nCount, M().bD3D ? FONT_PRELOAD_COUNT : 192);
  Fill(&BackBufferSD, kBlue);
  MakeFont(0, "ＭＳ ゴシック", 40, 40);
  m_font->Draw(&BackBufferSD, 0, 0, glyph);
  EXPECT_EQ(Grab(0, 0, 40, 40), cached);
}

// Text drawn onto a surface that is no render target (under Direct3D it goes through the
// font's work surface) looks as it does on the back buffer.
TEST_P(FontTest, TextOnAnOffScreenSurfaceMatchesTheBackBuffer) {
  LoadSprite(&m_surfaces[0], Image(64, 32, kBlue), "plain.bmp", 0);
  for (int nCache : {0, 1}) {
    MakeFont(nCache);
    Fill(&BackBufferSD, kBlue);
    m_font->Draw(&BackBufferSD, 0, 0, "表A\nｱ漢");
    m_font->Draw(&m_surfaces[0], 0, 0, "表A\nｱ漢");
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(Pixel(&m_surfaces[0], x, y), Pixel(&BackBufferSD, x, y)) << x << "," << y << " cache " << nCache;
  }
}

// 8-bit mode during a fade: a glyph added to the cache still takes the font's palette
// number (the hardware entry holds the loaded colour while it is drawn, and gets the
// faded one back afterwards).
TEST_P(FontTest, EightBitCacheGlyphsKeepTheirPaletteNumber) {
  if (M().bD3D || M().nBpp != 8) return;
  MakeFont(1);
  ScreenPalette[kWhiteNum] = PALETTEENTRY{10, 10, 10, 0};  // mid-fade
  lpDDPal->SetEntries(0, kWhiteNum, 1, &ScreenPalette[kWhiteNum]);
  cGlyphCache* full = m_font->m_lpFastFont_FullAdd;
  m_font->Draw(&BackBufferSD, 0, 0, "表");
  const cGlyphCache::Entry& e = full->m_list.back();
  int white = 0;
  for (int y = e.y; y < e.y + kLine; ++y)
    for (int x = e.x; x < e.x + kAdv; ++x) white += Raw(&full->m_sd, x, y) == static_cast<DWORD>(kWhiteNum);
  EXPECT_GT(white, 10);
  PALETTEENTRY now{};
  lpDDPal->GetEntries(0, kWhiteNum, 1, &now);
  EXPECT_EQ(now.peRed, 10);
}

// A lead byte at the end of the text, or before a byte that is no trail byte, is drawn
// as a single byte from its own cell, and nothing is read past the end.
TEST_P(FontTest, LeadByteWithoutTrailIsASingleByte) {
  MakeFont(1);
  const char bad[] = {'A', static_cast<char>(0x88), 0};
  m_font->Draw(&BackBufferSD, 0, 0, bad);
  const std::vector<DWORD> cached = Grab(0, 0, 2 * kAdv, kLine);
  Fill(&BackBufferSD, kBlue);
  MakeFont(0);
  m_font->Draw(&BackBufferSD, 0, 0, bad);
  EXPECT_EQ(Grab(0, 0, 2 * kAdv, kLine), cached);
  const SIZE sz = m_font->MeasureText(bad);
  EXPECT_EQ(sz.cx, 2 * kAdv);
}

// Arbitrary bytes (lead bytes anywhere, at the end, before invalid trail bytes or
// newlines) are walked without reading past the text, with and without caches.
TEST_P(FontTest, ArbitraryBytesStayInsideTheText) {
  std::uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int nCache : {0, 1}) {
    MakeFont(nCache);
    for (int n = 0; n < 40; ++n) {
      std::string text;
      const int len = 1 + static_cast<int>(next() % 24);
      for (int i = 0; i < len; ++i) {
        const auto b = static_cast<char>(1 + next() % 255);
        text.push_back(b);
      }
      if (n % 3 == 0) text.back() = static_cast<char>(0x82);  // a lead byte last
      const std::unique_ptr<char[]> exact(new char[text.size() + 1]);
      std::memcpy(exact.get(), text.c_str(), text.size() + 1);
      m_font->Draw(&BackBufferSD, 0, 0, exact.get());
      const SIZE sz = m_font->MeasureText(exact.get());
      EXPECT_LE(sz.cx, static_cast<int>(text.size()) * kAdv);
    }
  }
}

// Special letters replace a to z with pictures from their surface; other letters draw.
TEST_P(FontTest, SpecialLettersComeFromTheirSurface) {
  Image letters(26 * kAdv, kLine, kRed);
  LoadSprite(&m_surfaces[0], letters, "letters.bmp", 1);
  m_font = std::make_unique<cFont>();
  m_font->Create("ＭＳ ゴシック", 0, 16, kAdv, kLine, kWhiteNum, nullptr, 0, 0, &m_surfaces[0], 1);
  EXPECT_EQ(m_font->m_bSpecial, 1);
  m_font->Draw(&BackBufferSD, 0, 0, "aAb");
  EXPECT_EQ(Pixel(&BackBufferSD, 3, 3), kRed);
  EXPECT_NE(Pixel(&BackBufferSD, kAdv + 3, 3), kRed);
  EXPECT_EQ(Pixel(&BackBufferSD, 2 * kAdv + 3, 3), kRed);
  // Switched off, the letters are glyphs again.
  m_font->m_bSpecial = 0;
  Fill(&BackBufferSD, kBlue);
  m_font->Draw(&BackBufferSD, 0, 0, "a");
  const int inked = Inked(&BackBufferSD, 0, 0, kAdv, kLine);
  EXPECT_GT(inked, 0);
  EXPECT_LT(inked, kAdv * kLine / 2);
}

// The message box: x = 10000 centres it on the frame picture; DrawRect with width 0
// measures the text.
TEST_P(FontTest, WindowBoxCentresAndMeasures) {
  Image frame(200, 100, kGreen);
  LoadSprite(&m_surfaces[0], frame, "frame.bmp", 0);
  m_font = std::make_unique<cFont>();
  m_font->Create("ＭＳ ゴシック", 0, 16, kAdv, kLine, kWhiteNum, &m_surfaces[0], 2, kWhiteNum, nullptr, 1);
  m_font->DrawWindow(&BackBufferSD, 10000, 10000, 50, 30);
  // x = 100 - 25 = 75, y = 50 - 15 = 35; the frame lies outside the box.
  EXPECT_EQ(Pixel(&BackBufferSD, 75, 35), kGreen);
  EXPECT_EQ(Pixel(&BackBufferSD, 124, 64), kGreen);
  EXPECT_EQ(Pixel(&BackBufferSD, 73, 33), kWhite);
  EXPECT_EQ(Pixel(&BackBufferSD, 125, 65), kWhite);
  EXPECT_EQ(Pixel(&BackBufferSD, 72, 32), kBlue);

  Fill(&BackBufferSD, kBlue);
  m_font->DrawRect(&BackBufferSD, 300, 200, 0, 0, "ab\nabc", 8);
  // Width 8 + 3 advances, height two lines.
  EXPECT_EQ(Pixel(&BackBufferSD, 300 + 8 + 3 * kAdv - 1, 200 + 2 * kLine - 1) != kBlue, true);
  EXPECT_EQ(Pixel(&BackBufferSD, 300 + 8 + 3 * kAdv, 200 + 2 * kLine), kWhite);  // the frame's inner corner
  EXPECT_EQ(Pixel(&BackBufferSD, 300 + 8 + 3 * kAdv + 2, 200), kBlue);
}

// Glyph placement in a 32 x 32 cell: a single byte sits at (advance / 8, line / 16 - 1)
// from the cell's corner, a double byte at the corner; the centre flag centres both.
TEST_P(FontTest, GlyphsSitInTheirCellOrCentred) {
  auto inkBox = [&](int x0, int y0) {
    int l = 99, t = 99, r = -1, b = -1;
    for (int y = y0; y < y0 + 32; ++y)
      for (int x = x0; x < x0 + 32; ++x)
        if (Pixel(&BackBufferSD, x, y) != kBlue)
          l = std::min(l, x - x0), t = std::min(t, y - y0), r = std::max(r, x - x0), b = std::max(b, y - y0);
    return std::array<int, 4>{l, t, r, b};
  };
  for (int nCache : {0, 1}) {
    Fill(&BackBufferSD, kBlue);
    MakeFont(nCache, "ＭＳ ゴシック", 32, 32);
    m_font->Draw(&BackBufferSD, 0, 0, "I");
    const auto plain = inkBox(0, 0);
    m_font->m_bCenter = 1;
    m_font->Draw(&BackBufferSD, 64, 0, "I");
    m_font->Draw(&BackBufferSD, 128, 0, "＋");
    const auto centred = inkBox(64, 0), wide = inkBox(128, 0);
    // The centred "I" stands in the middle of the cell; the plain one left of it.
    EXPECT_NEAR((centred[0] + centred[2]) / 2.0, 16, 2.5) << nCache;
    EXPECT_LT(plain[0], centred[0]) << nCache;
    EXPECT_NEAR((wide[0] + wide[2]) / 2.0, 16, 2.5) << nCache;
    EXPECT_NEAR((wide[1] + wide[3]) / 2.0, 16, 2.5) << nCache;
  }
}

// Formatting is bounded (512 bytes for PrintfRect) and never cuts a double-byte character:
// "xy" and 300 "あ" keep 2 + 254 characters, so the measured box is 256 advances wide.
TEST_P(FontTest, FormattedTextIsCutAtACharacterBoundary) {
  m_font = std::make_unique<cFont>();
  m_font->Create("ＭＳ ゴシック", 0, 16, 2, kLine, kWhiteNum, nullptr, 1, kWhiteNum, nullptr, 1);
  std::string longText = "xy";
  for (int i = 0; i < 300; ++i) longText += "あ";
  m_font->PrintfRect(&BackBufferSD, 0, 100, 0, 0, "%s", longText.c_str());
  EXPECT_EQ(Pixel(&BackBufferSD, 256 * 2, 100), kWhite);  // the right edge of the frame
  EXPECT_EQ(Pixel(&BackBufferSD, 256 * 2 + 1, 100), kBlue);
  // Text that is not a format: a "%s" in it is drawn as it stands.
  Fill(&BackBufferSD, kBlue);
  m_font->DrawRect(&BackBufferSD, 0, 100, 0, 0, "%s%s%n", 0);
  EXPECT_EQ(Pixel(&BackBufferSD, 6 * 2, 100), kWhite);
}

// Digit strips: digit d occupies x = d * advance, drawn like the font draws it.
TEST_P(FontTest, DigitStripHoldsTheDigitsInOrder) {
  MakeFont(1);
  DDFONTDATA fd{};
  std::strcpy(fd.szFaceName, "ＭＳ ゴシック");
  fd.nHeight = 16;
  fd.nAdvance = kAdv;
  fd.nLineAdvance = kLine;
  fd.nColor = kWhiteNum;
  fd.nCacheMode = 1;
  DDSURFACEINFO info{};
  info.bColorKey = 1;
  ASSERT_TRUE(CreateDigitSurfaces(&m_surfaces[0], &info, 1, m_font.get(), &fd));
  EXPECT_EQ(m_surfaces[0].nWidth, 10 * kAdv);
  EXPECT_EQ(m_surfaces[0].nHeight, kLine);
  m_font->Draw(&BackBufferSD, 0, 0, "0123456789");
  for (int d = 0; d < 10; ++d) {
    DDBlt(&BackBufferSD, d * kAdv, 100, kAdv, kLine, &m_surfaces[0], d * kAdv, 0, DDBLT_SRCKEY);
    EXPECT_EQ(Grab(d * kAdv, 0, kAdv, kLine), Grab(d * kAdv, 100, kAdv, kLine)) << d;
  }
}

// The registry holds a font once however often it is created, forgets it when it is
// destroyed, and recovery after a lost device rebuilds the caches.
TEST_P(FontTest, RegistryAndRecovery) {
  const size_t before = DDFontRegistry().size();
  MakeFont(1);
  m_font->Create("ＭＳ 明朝", 0, 16, kAdv, kLine, kWhiteNum, nullptr, 0, 0, nullptr, 1);
  EXPECT_EQ(DDFontRegistry().size(), before + 1);
  m_font->Draw(&BackBufferSD, 0, 0, "あA");
  const std::vector<DWORD> shown = Grab(0, 0, 2 * kAdv, kLine);
  GfxSimulateDeviceLoss(0);
  if (M().bD3D) {
    EXPECT_EQ(DDRestoreSurface(), 1);
    EXPECT_EQ(m_font->m_lpFastFont_FullAdd->m_sd.bLost, 0);
  } else {
    DDRestore();
  }
  Fill(&BackBufferSD, kBlue);
  m_font->Draw(&BackBufferSD, 0, 0, "あA");
  EXPECT_EQ(Grab(0, 0, 2 * kAdv, kLine), shown);
  m_font.reset();
  EXPECT_EQ(DDFontRegistry().size(), before);
}

// Without an advance or line advance the caches are refused and the font draws directly.
TEST_P(FontTest, NoAdvanceMeansNoCaches) {
  MakeFont(1, "ＭＳ Ｐゴシック", 0, kLine);
  EXPECT_EQ(m_font->m_lpFastFont_Half, nullptr);
  m_font->Draw(&BackBufferSD, 10, 10, "あいう\nA");
  EXPECT_GT(Inked(&BackBufferSD, 10, 10, 60, kLine), 0);
  EXPECT_GT(Inked(&BackBufferSD, 10, 10 + kLine, 16, kLine), 0);
  // A full-width cache with no room (a line advance above the DirectDraw back buffer's
  // height) is dropped with the other cache; the font still draws.
  if (M().bD3D) return;
  Fill(&BackBufferSD, kBlue);
  MakeFont(1, "ＭＳ ゴシック", kAdv, 500);
  EXPECT_EQ(m_font->m_lpFastFont_Half, nullptr);
  EXPECT_EQ(m_font->m_lpFastFont_FullAdd, nullptr);
  m_font->Draw(&BackBufferSD, 10, 10, "表A");
  EXPECT_GT(Inked(&BackBufferSD, 10, 10, 2 * kAdv, kLine), 0);
}

// Golden frame: the same text, face and size give the same pixels on every machine with
// the same font files, through GDI and through the D3DX font alike. The golden BMP records
// the sizes of the font files it was made with; another font package (other hinting)
// skips the pixel comparison, and the structural tests above still hold.
// QM_UPDATE_GOLDEN=1 writes the golden file again.
TEST_P(FontTest, GoldenFrameOfMixedText) {
  if (M().nBpp != 32) return;
  const char* text = "表示Ａb漢ｱ\n０９ぁ";
  MakeFont(1);
  Fill(&BackBufferSD, kBlack);
  m_font->Draw(&BackBufferSD, 0, 0, text);
  constexpr int w = 7 * kAdv, h = 2 * kLine;
  Image img(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.at(x, y) = Pixel(&BackBufferSD, x, y);
  const char* dir = std::getenv("QM_TEST_SOURCE_DIR");
  ASSERT_NE(dir, nullptr);
  const std::string base = std::string(dir) + "/runtime/draw/golden/text_gothic16";
  std::string fonts;
  for (const char* face : {"ＭＳ ゴシック"}) {
    const std::string file = gfxtext::FaceFile(face);
    std::error_code ec;
    fonts += std::filesystem::canonical(file, ec).filename().string() + " " +
             std::to_string(std::filesystem::file_size(file, ec)) + "\n";
  }
  if (std::getenv("QM_UPDATE_GOLDEN")) {
    WriteBmpRGB(WindowsPathFromHost(base + ".bmp"), img, 24);
    std::ofstream(base + ".fonts") << fonts;
  }
  std::ifstream recorded(base + ".fonts");
  const std::string want((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
  if (want != fonts) GTEST_SKIP() << "font files differ from the golden frame's: " << fonts;
  HBITMAP golden = DibLoadBmpFile(WindowsPathFromHost(base + ".bmp").c_str());
  ASSERT_NE(golden, nullptr);
  ASSERT_EQ(golden->nWidth, w);
  int differ = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) differ += DibGetPixelRGB(golden, x, y) != img.at(x, y);
  DeleteObject(golden);
  EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, FontTest, testing::Values(kD3D16, kD3D32, kDD8, kDD16, kDD32), ModeName);

// Measures need no layer: the fixed advance counts characters, a lead byte at the end
// counts as one character, "\n" only starts lines.
TEST(FontMeasure, FixedAdvanceTable) {
  cFont f;
  f.m_nAdvance = 10;
  f.m_nLineAdvance = 20;
  const char trailing[] = {'a', 'b', static_cast<char>(0x82), 0};
  struct Case {
    const char* text;
    int cx, cy;
  } cases[] = {
      {"", 0, 20},        {"\n", 0, 40}, {"abc", 30, 20}, {"表示\nabc", 30, 40}, {"あ\n\nいうえ\n", 30, 80},
      {trailing, 30, 20},
  };
  for (const Case& c : cases) {
    const SIZE sz = f.MeasureText(c.text);
    EXPECT_EQ(sz.cx, c.cx) << c.text;
    EXPECT_EQ(sz.cy, c.cy) << c.text;
  }
  EXPECT_EQ(GetLineLength("abc\ndef"), 3);
  EXPECT_EQ(GetLineLength("表示"), 4);
  EXPECT_EQ(GetLineLength("\n"), 0);
  EXPECT_EQ(GetLineLength(""), 0);
}

// Face names of the game's table find the IPA faces; unknown names fall back to the
// fixed gothic.
TEST(FontFaces, SubstitutionTable) {
  struct Case {
    const char* face;
    const char* family;
  } cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
      {"ＭＳ 明朝", "IPAMincho"},     {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"HGP明朝B", "IPAPMincho"},     {"arial", "IPAPGothic"},
      {"No Such Face", "IPAGothic"},  {"", "IPAGothic"},
  };
  for (const Case& c : cases) EXPECT_STREQ(gfxtext::SubstituteFamily(c.face), c.family) << c.face;
  EXPECT_EQ(gfxtext::Cp932CodePoint(reinterpret_cast<const BYTE*>("表"), 2), U'表');
  EXPECT_EQ(gfxtext::Cp932CodePoint(reinterpret_cast<const BYTE*>("ｱ"), 1), U'ｱ');
  const BYTE bad[] = {0x85, 0x40};
  EXPECT_EQ(gfxtext::Cp932CodePoint(bad, 2), 0u);
}

}  // namespace
}  // namespace drawtest
