// Blits and fills, pixel by pixel, in every back end and depth.
#include <algorithm>

#include "draw_fixture.h"

namespace drawtest {
namespace {

class BlitTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    Fill(&BackBufferSD, kBlue);
  }
  void TearDown() override {
    DDReleaseSurface(&m_sprite);
    DDReleaseSurface(&m_other);
    DrawTest::TearDown();
  }
  // A row of the back buffer as colours, from x0 for n pixels.
  std::vector<DWORD> Row(int x0, int y, int n) {
    std::vector<DWORD> out;
    for (int x = x0; x < x0 + n; ++x) out.push_back(Pixel(&BackBufferSD, x, y));
    return out;
  }
  DDSURFACEDATA m_sprite{};
  DDSURFACEDATA m_other{};
};

// Source columns 0-9 red, 10-31 green.
Image Columns() {
  Image img(32, 8, kGreen);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) img.at(x, y) = kRed;
  return img;
}

TEST_P(BlitTest, SameSizeClipsAtEveryEdge) {
  LoadSprite(&m_sprite, Columns(), "cols.bmp", 0);
  struct Case {
    int x, y, sx;
    int probeX;  // first destination column to check
    std::vector<DWORD> expect;
  };
  const Case cases[] = {
      // x = -10: column 0 shows source column 10, and the copy is 10 narrower.
      {-10, 10, 0, 0, {kGreen, kGreen}},
      {-10, 20, 0, 20, {kGreen, kGreen, kBlue}},
      // sx = -5 at x = 20: the source starts at 0, the copy still starts at 20, 5 narrower.
      {20, 30, -5, 19, {kBlue, kRed, kRed}},
      {20, 40, -5, 29, {kRed, kGreen}},
      {20, 44, -5, 46, {kGreen, kBlue}},
      // Right and bottom edges are cut to the destination.
      {630, 50, 0, 629, {kBlue, kRed}},
      {0, 476, 0, 0, {kRed}},
  };
  for (const Case& c : cases) {
    DDBlt(&BackBufferSD, c.x, c.y, 32, 8, &m_sprite, c.sx, 0, 0);
    const int probeY = c.y < 0 ? 0 : c.y;
    EXPECT_EQ(Row(c.probeX, probeY, static_cast<int>(c.expect.size())), c.expect)
        << "x " << c.x << " sx " << c.sx << " probe " << c.probeX;
  }
  EXPECT_EQ(Pixel(&BackBufferSD, 639, 50), kRed);
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 479), kRed);
}

// Four colours in a pattern that shows any shift or flip along either axis.
DWORD Pattern(int x, int y) {
  static const DWORD colours[] = {kRed, kGreen, kWhite, kBlack};
  return colours[(x + 3 * y) % 4];
}

Image PatternImage(int w, int h) {
  Image img(w, h, kBlue);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.at(x, y) = Pattern(x, y);
  return img;
}

TEST_P(BlitTest, SameSizeClipCutsTheFarEdgeOfACopyStartingOutside) {
  // Wider and taller than the 640x480 screen, so a copy that starts left of (above) the
  // screen still runs past its right (bottom) edge.
  constexpr int kSrcW = 720, kSrcH = 500;
  LoadSprite(&m_sprite, PatternImage(kSrcW, kSrcH), "big.bmp", 0);
  struct Case {
    int x, y, w, h, sx, sy;
  };
  const Case cases[] = {
      {-10, 0, 700, 8, 0, 0},      // 690 columns remain for 640: cut on the right too
      {-10, 100, 700, 8, 5, 0},    // the same from source column 5
      {-1, 200, 720, 4, 0, 0},     // the whole source width, one column off
      {0, -20, 8, 500, 0, 0},      // 480 rows remain for 480 after 20 off the top
      {300, -7, 8, 495, 0, 3},     // from source row 3
      {-3, -7, 700, 495, 0, 0},    // both axes at once
      {-10, 300, 700, 8, 700, 0},  // the source ends first: 10 columns remain
  };
  for (const Case& c : cases) {
    Fill(&BackBufferSD, kBlue);
    DDBlt(&BackBufferSD, c.x, c.y, c.w, c.h, &m_sprite, c.sx, c.sy, 0);
    // What a clipped copy shows at (dx, dy): source (dx - x + sx, dy - y + sy) where that
    // lies inside both the copied rectangle and the source, the old blue elsewhere.
    auto expect = [&](int dx, int dy) {
      const int u = dx - c.x + c.sx, v = dy - c.y + c.sy;
      const bool in = u >= c.sx && u < c.sx + c.w && u < kSrcW && v >= c.sy && v < c.sy + c.h && v < kSrcH;
      return in ? Pattern(u, v) : kBlue;
    };
    const int probeX = std::max(c.x, 0), probeY = std::max(c.y, 0);
    std::vector<DWORD> row, column;
    for (int dx = 0; dx < 640; ++dx) row.push_back(expect(dx, probeY));
    for (int dy = 0; dy < 480; ++dy) column.push_back(expect(probeX, dy));
    EXPECT_EQ(Span(&BackBufferSD, 0, probeY, 640, 1, 0), row) << "x " << c.x << " y " << c.y << " w " << c.w;
    EXPECT_EQ(Span(&BackBufferSD, probeX, 0, 480, 0, 1), column) << "x " << c.x << " y " << c.y << " h " << c.h;
  }
}

TEST_P(BlitTest, StretchScalesFlipsAndClips) {
  Image img(8, 8, kGreen);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) img.at(x, y) = kRed;
  LoadSprite(&m_sprite, img, "half.bmp", 0);
  DDBltStretch(&BackBufferSD, 100, 100, 16, 16, &m_sprite, 0, 0, 8, 8, 0);
  EXPECT_EQ(Row(99, 108, 3), (std::vector<DWORD>{kBlue, kRed, kRed}));
  EXPECT_EQ(Row(107, 115, 3), (std::vector<DWORD>{kRed, kGreen, kGreen}));
  EXPECT_EQ(Row(115, 115, 2), (std::vector<DWORD>{kGreen, kBlue}));
  EXPECT_EQ(Pixel(&BackBufferSD, 100, 116), kBlue);

  // Half of the stretched copy hangs off the left edge: the right half of the source shows.
  DDBltStretch(&BackBufferSD, -8, 200, 16, 8, &m_sprite, 0, 0, 8, 8, 0);
  std::vector<DWORD> expect(8, kGreen);
  expect.push_back(kBlue);
  EXPECT_EQ(Row(0, 203, 9), expect);

  // A zero-wide source draws nothing.
  EXPECT_EQ(0, DDBltStretch(&BackBufferSD, 300, 300, 8, 8, &m_sprite, 0, 0, 0, 8, 0));
  EXPECT_EQ(Pixel(&BackBufferSD, 300, 300), kBlue);

  // A negative source width mirrors under Direct3D; DirectDraw does not flip.
  DDBltStretch(&BackBufferSD, 400, 400, 8, 8, &m_sprite, 8, 0, -8, 8, 0);
  if (M().bD3D) {
    EXPECT_EQ(Row(400, 402, 8), (std::vector<DWORD>{kGreen, kGreen, kGreen, kGreen, kRed, kRed, kRed, kRed}));
  } else {
    EXPECT_EQ(Pixel(&BackBufferSD, 400, 402), kBlue);
  }
}

TEST_P(BlitTest, ColourKeySkipsTransparentPixels) {
  Image img(4, 4, kMagenta);
  img.at(1, 1) = img.at(2, 1) = img.at(1, 2) = img.at(2, 2) = kRed;
  LoadSprite(&m_sprite, img, "key.bmp", 1);
  DDBlt(&BackBufferSD, 10, 10, 4, 4, &m_sprite, 0, 0, 1);
  EXPECT_EQ(Row(10, 10, 4), (std::vector<DWORD>{kBlue, kBlue, kBlue, kBlue}));
  EXPECT_EQ(Row(10, 11, 4), (std::vector<DWORD>{kBlue, kRed, kRed, kBlue}));
  // Stretched keyed copies keep the key.
  DDBltStretch(&BackBufferSD, 20, 20, 8, 8, &m_sprite, 0, 0, 4, 4, 1);
  EXPECT_EQ(Row(20, 23, 8), (std::vector<DWORD>{kBlue, kBlue, kRed, kRed, kRed, kRed, kBlue, kBlue}));
}

TEST_P(BlitTest, OpaqueCopyOfKeyedSpriteShowsTheTransparentColour) {
  Image img(4, 4, kMagenta);
  img.at(1, 1) = kRed;
  LoadSprite(&m_sprite, img, "key.bmp", 1);
  ASSERT_TRUE(DDCreateSurface(&m_other, 16, 16, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
  Fill(&m_other, kBlue);
  DDBlt(&m_other, 0, 0, 4, 4, &m_sprite, 0, 0, 0);
  if (M().bD3D) {
    EXPECT_EQ(Raw(&m_other, 0, 0), 0u);  // transparent black, not the old blue
  } else {
    EXPECT_EQ(Pixel(&m_other, 0, 0), kMagenta);
  }
  EXPECT_EQ(Pixel(&m_other, 1, 1), kRed);
  EXPECT_EQ(Pixel(&m_other, 5, 5), kBlue);
}

TEST_P(BlitTest, FillsCutToTheSurfaceAndTransparentFillsLeaveTheTarget) {
  // A fill hanging off the left edge covers columns 0-9 only.
  if (M().bD3D)
    DDDrawLine(&BackBufferSD, -10, 5, 20, 2, 0xFF000000u | kRed);
  else
    DDFillRect(&BackBufferSD, -10, 5, 20, 2, static_cast<DWORD>(PalNumOf(kRed)));
  EXPECT_EQ(Row(0, 5, 11), (std::vector<DWORD>{kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kBlue}));

  // Palette number 300 is an error: the value 0 is used.
  DDFillRect(&BackBufferSD, 0, 20, 4, 4, 300);
  if (M().bD3D) {
    EXPECT_EQ(Pixel(&BackBufferSD, 0, 20), kBlue);  // value 0 has alpha 0: nothing drawn
    // Alpha 0 leaves the back buffer as it was; number 0 is the transparent colour.
    DDDrawLine(&BackBufferSD, 0, 30, 4, 4, 0x00FF0000u);
    DDFillRect(&BackBufferSD, 0, 40, 4, 4, 0);
    EXPECT_EQ(Pixel(&BackBufferSD, 0, 30), kBlue);
    EXPECT_EQ(Pixel(&BackBufferSD, 0, 40), kBlue);
    // On a colour-keyed texture number 0 clears to transparent.
    ASSERT_TRUE(DDCreateSurface(&m_other, 8, 8, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    Fill(&m_other, kRed);
    DDFillRect(&m_other, 0, 0, 4, 4, 0);
    EXPECT_EQ(Raw(&m_other, 1, 1), 0u);
    EXPECT_EQ(Pixel(&m_other, 5, 5), kRed);
  } else {
    EXPECT_EQ(Raw(&BackBufferSD, 0, 20), 0u);
  }
}

TEST_P(BlitTest, MissingSurfacesDrawNothing) {
  LoadSprite(&m_sprite, PatternImage(8, 8), "pattern.bmp", 0);
  DDSURFACEDATA empty{};  // a record never created: no side of either back end
  struct Case {
    DDSURFACEDATA* dst;
    DDSURFACEDATA* src;
  };
  const Case cases[] = {{nullptr, &m_sprite}, {&BackBufferSD, nullptr}, {&empty, &m_sprite}, {&BackBufferSD, &empty}};
  for (const Case& c : cases) {
    EXPECT_EQ(0, DDBlt(c.dst, 0, 0, 8, 8, c.src, 0, 0, 0));
    EXPECT_EQ(0, DDBlt(c.dst, 0, 0, 8, 8, c.src, 0, 0, 1));
    EXPECT_EQ(0, DDBltStretch(c.dst, 0, 0, 16, 16, c.src, 0, 0, 8, 8, 0));
    const int blend[2] = {static_cast<int>(0x80FFFFFFu), D3DTOP_MODULATE};
    EXPECT_EQ(0, DDBltStretchBlend(c.dst, 0, 0, 16, 16, c.src, 0, 0, 8, 8, 0, blend));
  }
  for (DDSURFACEDATA* dst : {static_cast<DDSURFACEDATA*>(nullptr), &empty}) {
    DDFillRect(dst, 0, 0, 8, 8, 1);
    DDFillSurface(dst, 1);
    DDDrawLine(dst, 0, 0, 8, 8, 0xFFFF0000u);
    DDDrawLineSurface(dst, 0xFFFF0000u);
  }
  EXPECT_EQ(Span(&BackBufferSD, 0, 0, 16, 1, 0), std::vector<DWORD>(16, kBlue));
}

TEST_P(BlitTest, FillsAreCutToTheSurfaceOnEverySide) {
  const DWORD red = static_cast<DWORD>(PalNumOf(kRed));
  auto fill = [&](int x, int y, int w, int h) {
    if (M().bD3D)
      DDDrawLine(&BackBufferSD, x, y, w, h, 0xFF000000u | kRed);
    else
      DDFillRect(&BackBufferSD, x, y, w, h, red);
  };
  fill(630, 10, 40, 2);    // past the right edge
  fill(20, 470, 2, 40);    // past the bottom edge
  fill(-5, -5, 700, 1);    // wholly above: nothing
  fill(640, 100, 10, 10);  // wholly right of the surface: nothing
  fill(-10, -10, 12, 12);  // the top-left corner: 2x2 remain
  EXPECT_EQ(Span(&BackBufferSD, 628, 10, 12, 1, 0),
            (std::vector<DWORD>{kBlue, kBlue, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed}));
  EXPECT_EQ(Span(&BackBufferSD, 20, 468, 12, 0, 1),
            (std::vector<DWORD>{kBlue, kBlue, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed}));
  EXPECT_EQ(Span(&BackBufferSD, 0, 0, 3, 1, 1), (std::vector<DWORD>{kRed, kRed, kBlue}));
  EXPECT_EQ(Span(&BackBufferSD, 2, 0, 638, 1, 0), std::vector<DWORD>(638, kBlue));
  EXPECT_EQ(Span(&BackBufferSD, 639, 100, 10, 0, 1), std::vector<DWORD>(10, kBlue));
}

TEST_P(BlitTest, EdgeClipsKeepTheLastColumnAndTheRightRows) {
  LoadSprite(&m_sprite, PatternImage(32, 32), "pattern.bmp", 0);
  struct Case {
    int x, y, w, h;  // destination
    int sw, sh;      // source size (same as w, h for a plain copy)
    int px, py, n;   // probe: n pixels down from (px, py)
    int u0, v0;      // the source pixel expected at the probe's first pixel
  };
  const Case cases[] = {
      {639, 40, 32, 32, 32, 32, 639, 40, 32, 0, 0},    // one column left on the right
      {-31, 40, 32, 32, 32, 32, 0, 40, 32, 31, 0},     // one column left on the left
      {100, -5, 32, 32, 32, 32, 100, 0, 27, 0, 5},     // cut at the top: row 0 shows source row 5
      {200, -31, 32, 32, 32, 32, 200, 0, 1, 0, 31},    // one row left at the top
      {300, -8, 32, 32, 16, 16, 300, 0, 24, 0, 4},     // stretched x2, 8 rows off the top: row 0 shows row 4
      {639, 300, 32, 32, 16, 16, 639, 300, 32, 0, 0},  // stretched x2, one column left
  };
  for (const Case& c : cases) {
    Fill(&BackBufferSD, kBlue);
    if (c.sw == c.w)
      DDBlt(&BackBufferSD, c.x, c.y, c.w, c.h, &m_sprite, 0, 0, 0);
    else
      DDBltStretch(&BackBufferSD, c.x, c.y, c.w, c.h, &m_sprite, 0, 0, c.sw, c.sh, 0);
    std::vector<DWORD> expect;
    for (int k = 0; k < c.n; ++k) {
      // The source row of probe pixel k: every destination row steps one source row in
      // a plain copy, every second one in a copy stretched twice.
      const int dy = c.py + k - std::max(c.y, 0);
      const int v = c.v0 + (c.sh == c.h ? dy : dy / 2);
      expect.push_back(Pattern(c.u0, v));
    }
    EXPECT_EQ(Span(&BackBufferSD, c.px, c.py, c.n, 0, 1), expect) << "x " << c.x << " y " << c.y << " sw " << c.sw;
    // Beside a single column the old pixels stay.
    const int beside = c.x == 639 ? 638 : c.x == -31 ? 1 : -1;
    if (beside >= 0) {
      EXPECT_EQ(Pixel(&BackBufferSD, beside, c.py), kBlue);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, BlitTest, testing::Values(kD3D16, kD3D32, kDD8, kDD16, kDD32), ModeName);

class BlitD3DTest : public BlitTest {};

TEST_P(BlitD3DTest, VertexAlphaBlendsWithTheTarget) {
  LoadSprite(&m_sprite, Image(4, 4, kRed), "red.bmp", 0);
  const int blend[2] = {static_cast<int>(0x80FFFFFFu), D3DTOP_MODULATE};
  D3DSetAlphaOp(D3DTOP_MODULATE);
  DDBltBlend(&BackBufferSD, 0, 0, 4, 4, &m_sprite, 0, 0, 0, blend);
  D3DResetAlphaOp();
  const DWORD p = Pixel(&BackBufferSD, 1, 1);
  EXPECT_NEAR(static_cast<int>(p >> 16), 128, 12);
  EXPECT_EQ((p >> 8) & 0xFF, 0u);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 12);
  // The blend state is back to its reset values.
  EXPECT_EQ(lpDTCon->dwDiffuse, 0xFFFFFFFFu);
  EXPECT_EQ(lpDTCon->dwColorOp, static_cast<DWORD>(D3DTOP_MODULATE));
  EXPECT_EQ(lpDTCon->dwAlphaOp, static_cast<DWORD>(D3DTOP_SELECTARG1));
}

TEST_P(BlitD3DTest, SoftwarePathCopiesFromSystemMemoryAndRepacksIntoTheBackBuffer) {
  ASSERT_TRUE(DDCreateSurface(&m_other, 8, 8, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
  EXPECT_EQ(m_other.lpDT->bRenderTarget, 0);
  DDDrawLineSurface(&m_other, 0xFF00FF00u);
  DDDrawLine(&m_other, 0, 0, 8, 2, 0);  // transparent rows
  DDBlt(&BackBufferSD, 50, 50, 8, 8, &m_other, 0, 0, 1);
  EXPECT_EQ(Pixel(&BackBufferSD, 50, 50), kBlue);
  if (M().nBpp == 16) {
    EXPECT_EQ(Raw(&m_other, 0, 4), 0x83E0u);          // A1R5G5B5 with the alpha bit
    EXPECT_EQ(Raw(&BackBufferSD, 50, 52), 62u << 5);  // R5G6B5: green 31 doubled, no alpha bit
  } else {
    EXPECT_EQ(Raw(&BackBufferSD, 50, 52) & 0xFFFFFFu, kGreen);
  }
  // A flipped software copy reads leftwards.
  Image img(4, 1, kGreen);
  img.at(0, 0) = kRed;
  LoadSprite(&m_sprite, img, "row.bmp", 0);
  DDBltStretch(&m_other, 0, 0, 4, 1, &m_sprite, 4, 0, -4, 1, 0);
  EXPECT_EQ(Pixel(&m_other, 3, 0), kRed);
  EXPECT_EQ(Pixel(&m_other, 0, 0), kGreen);
}

TEST_P(BlitD3DTest, FlippedCopiesGiveTheSameRowsOnTheDeviceAndInSoftware) {
  LoadSprite(&m_sprite, PatternImage(4, 4), "pattern.bmp", 0);
  // The software path draws into a texture that is no render target.
  ASSERT_TRUE(DDCreateSurface(&m_other, 8, 8, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
  struct Case {
    int sw, sh, w, h;
  };
  const Case cases[] = {{4, -4, 4, 4}, {-4, -4, 4, 4}, {-4, 4, 4, 4}, {4, -4, 8, 8}, {-4, -4, 8, 8}};
  for (const Case& c : cases) {
    Fill(&BackBufferSD, kBlue);
    DDDrawLineSurface(&m_other, 0xFF0000FFu);
    const int sx = c.sw < 0 ? 4 : 0, sy = c.sh < 0 ? 4 : 0;
    DDBltStretch(&BackBufferSD, 100, 100, c.w, c.h, &m_sprite, sx, sy, c.sw, c.sh, 0);
    DDBltStretch(&m_other, 0, 0, c.w, c.h, &m_sprite, sx, sy, c.sw, c.sh, 0);
    for (int j = 0; j < c.h; ++j) {
      const int v = j * 4 / c.h;
      std::vector<DWORD> expect;
      for (int i = 0; i < c.w; ++i) {
        const int u = i * 4 / c.w;
        expect.push_back(Pattern(c.sw < 0 ? 3 - u : u, c.sh < 0 ? 3 - v : v));
      }
      EXPECT_EQ(Span(&BackBufferSD, 100, 100 + j, c.w, 1, 0), expect)
          << "device, sw " << c.sw << " sh " << c.sh << " w " << c.w << " row " << j;
      EXPECT_EQ(Span(&m_other, 0, j, c.w, 1, 0), expect)
          << "software, sw " << c.sw << " sh " << c.sh << " w " << c.w << " row " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, BlitD3DTest, testing::Values(kD3D16, kD3D32), ModeName);

}  // namespace
}  // namespace drawtest
