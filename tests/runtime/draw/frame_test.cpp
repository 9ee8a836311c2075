// Frames, digit strings and the distortion blits, checked pixel by pixel in every back
// end and depth.
#include <cmath>
#include <numbers>
#include <tuple>

#include "draw_fixture.h"
#include "runtime/draw/ddframe.h"

namespace drawtest {
namespace {

class FrameTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    Fill(&BackBufferSD, kBlue);
  }
  void TearDown() override {
    DDReleaseSurface(&m_src);
    DDReleaseSurface(&m_back);
    DrawTest::TearDown();
  }
  // Columns of distinct colours (palette numbers 6 + x % 10), the same on every row.
  void LoadColumns(int w, int h) {
    Image img(w, h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.at(x, y) = PaletteColor(6 + x % 10);
    LoadSprite(&m_src, img, "cols.bmp", 0);
  }
  // The first and last column of a row that differ from the background, or -1.
  std::pair<int, int> Extent(int y, int x0, int x1, DWORD back = kBlue) {
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x)
      if (Pixel(&BackBufferSD, x, y) != back) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }
  // The colour of source column x as the surface holds it (16 bits round the colours).
  DWORD Col(int x) { return Pixel(&m_src, x, 0); }
  DDSURFACEDATA m_src{};
  DDSURFACEDATA m_back{};
};

TEST_P(FrameTest, FrameLiesInsideAndFramedBlitOutside) {
  DDDrawFrame(&BackBufferSD, 10, 10, 20, 12, 2, PalNumOf(kWhite));
  for (auto [x, y, inked] : {std::tuple{10, 10, true},
                             {29, 21, true},
                             {11, 15, true},
                             {12, 12, false},
                             {27, 19, false},
                             {9, 10, false},
                             {30, 21, false}})
    EXPECT_EQ(Pixel(&BackBufferSD, x, y) == kWhite, inked) << x << "," << y;

  LoadColumns(8, 8);
  DDBltFrame(&BackBufferSD, 100, 100, 6, 4, &m_src, 1, PalNumOf(kRed));
  EXPECT_EQ(Pixel(&BackBufferSD, 100, 100), Col(0));
  EXPECT_EQ(Pixel(&BackBufferSD, 105, 103), Col(5));
  EXPECT_EQ(Pixel(&BackBufferSD, 99, 99), kRed);
  EXPECT_EQ(Pixel(&BackBufferSD, 106, 104), kRed);
  EXPECT_EQ(Pixel(&BackBufferSD, 106, 100), kRed);
  EXPECT_EQ(Pixel(&BackBufferSD, 107, 100), kBlue);
}

// Digits are right-aligned in their cells, or centred; more digits than cells start at x.
TEST_P(FrameTest, NumbersFromTheDigitStrip) {
  LoadColumns(40, 4);  // digit d is 4 columns wide starting at 4d: columns 4d..4d+3
  struct Case {
    int number, cells, centre;
    std::vector<int> digits;  // expected digit in each 4-dot cell from x, -1 untouched
  } cases[] = {
      {0, 1, 0, {0, -1}},
      {12345, 3, 0, {1, 2, 3, 4, 5, -1}},
      {7, 3, 1, {-1, 7, -1}},
      {7, 3, 0, {-1, -1, 7, -1}},
      {2147483647, 1, 0, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7, -1}},
  };
  int y = 0;
  for (const Case& c : cases) {
    DDDrawNumber(&BackBufferSD, 0, y, 4, 4, &m_src, 0, 0, 0, c.number, c.cells, c.centre);
    for (size_t i = 0; i < c.digits.size(); ++i) {
      const int x = static_cast<int>(i) * 4;
      // The strip column 4d + j has colour 6 + (4d + j) % 10.
      const DWORD expect = c.digits[i] < 0 ? kBlue : Col(4 * c.digits[i]);
      EXPECT_EQ(Pixel(&BackBufferSD, x, y), expect) << c.number << " cell " << i;
    }
    y += 8;
  }
}

TEST_P(FrameTest, WaveDisplacesLinesAlongASine) {
  LoadColumns(20, 10);
  // A band of 0 or less draws nothing.
  DDWave(&BackBufferSD, 100, 100, 20, 10, 1, 5.0, 0, 0, &m_src, 0, 0, 0, 0);
  DDWave(&BackBufferSD, 100, 100, 20, 10, 1, 5.0, 0, -2, &m_src, 0, 0, 0, 0);
  EXPECT_EQ(Extent(100, 0, 640).first, -1);
  // Amplitude 0 copies the source.
  DDWave(&BackBufferSD, 100, 100, 20, 10, 1, 0.0, 0, 1, &m_src, 0, 0, 0, 0);
  EXPECT_EQ(Extent(105, 0, 640), std::make_pair(100, 119));
  // Rows: row i moves by trunc(A sin(k (phase + (i + 1) step))), step = 360 / height.
  Fill(&BackBufferSD, kBlue);
  const double A = 6.0;
  DDWave(&BackBufferSD, 100, 100, 20, 10, 1, A, 0, 1, &m_src, 0, 0, 0, 0);
  for (int i = 0; i < 10; ++i) {
    const int d = static_cast<int>(std::trunc(A * std::sin((i + 1) * 36.0 * std::numbers::pi / 180.0)));
    EXPECT_EQ(Extent(100 + i, 0, 640).first, 100 + d) << "row " << i;
  }
  // Bands of 4 columns (vertical): 20 / 4 = 5 bands, step 72 degrees each.
  Fill(&BackBufferSD, kBlue);
  DDWave(&BackBufferSD, 100, 100, 20, 10, 1, A, 0, 4, &m_src, 0, 0, 0, 1);
  for (int band = 0; band < 5; ++band) {
    const int d = static_cast<int>(std::trunc(A * std::sin((band + 1) * 72.0 * std::numbers::pi / 180.0)));
    EXPECT_EQ(Pixel(&BackBufferSD, 100 + band * 4, 100 + d), Col(band * 4)) << band;
    EXPECT_EQ(Pixel(&BackBufferSD, 100 + band * 4, 100 + d - 1), kBlue) << band;
  }
}

TEST_P(FrameTest, StripesShiftAlternateBands) {
  LoadColumns(70, 10);
  // Width 70, band 20, vertical: columns 0 and 2 down, 1 up; the last 10 are not drawn.
  DDStripe(&BackBufferSD, 100, 100, 70, 10, 20, 5, &m_src, 0, 0, 0, 1);
  EXPECT_EQ(Pixel(&BackBufferSD, 100, 105), Col(0));
  EXPECT_EQ(Pixel(&BackBufferSD, 100, 104), kBlue);
  EXPECT_EQ(Pixel(&BackBufferSD, 120, 95), Col(0));
  EXPECT_EQ(Pixel(&BackBufferSD, 120, 105), kBlue);
  EXPECT_EQ(Pixel(&BackBufferSD, 140, 105), Col(0));
  EXPECT_EQ(Extent(106, 0, 640).second, 159);
  // Rows (horizontal): even rows right, odd rows left.
  Fill(&BackBufferSD, kBlue);
  DDStripe(&BackBufferSD, 100, 100, 20, 10, 5, 3, &m_src, 0, 0, 0, 0);
  EXPECT_EQ(Extent(100, 0, 640).first, 103);
  EXPECT_EQ(Extent(105, 0, 640).first, 97);
  // Band 0 is one plain blit; a negative band draws nothing.
  Fill(&BackBufferSD, kBlue);
  DDStripe(&BackBufferSD, 100, 100, 20, 10, 0, 3, &m_src, 0, 0, 0, 0);
  EXPECT_EQ(Extent(100, 0, 640), std::make_pair(100, 119));
  Fill(&BackBufferSD, kBlue);
  DDStripe(&BackBufferSD, 100, 100, 20, 10, -4, 3, &m_src, 0, 0, 0, 0);
  EXPECT_EQ(Extent(100, 0, 640).first, -1);
}

TEST_P(FrameTest, FlipSqueezesAndTurnsOver) {
  LoadSprite(&m_src, Image(64, 4, kRed), "front.bmp", 0);
  LoadSprite(&m_back, Image(64, 4, kGreen), "back.bmp", 0);
  struct Case {
    int phase, width;
    DWORD face;
  } cases[] = {{0, 64, kRed},   {31, 2, kRed}, {32, 2, kGreen}, {63, 64, kGreen}, {64, 64, kGreen},
               {95, 2, kGreen}, {96, 2, kRed}, {127, 64, kRed}, {128, 64, kRed}};
  for (const Case& c : cases) {
    Fill(&BackBufferSD, kBlue);
    DDFlip(&BackBufferSD, 100, 100, 64, 4, &m_src, 0, 0, &m_back, 0, 0, 64, 4, 0, c.phase, 0);
    const auto [first, last] = Extent(101, 0, 640);
    EXPECT_EQ(last - first + 1, c.width) << c.phase;
    EXPECT_EQ(Pixel(&BackBufferSD, first, 101), c.face) << c.phase;
  }
  // Mode 1 squeezes the height; other modes and a one-dot picture draw nothing.
  Fill(&BackBufferSD, kBlue);
  DDFlip(&BackBufferSD, 100, 100, 64, 4, &m_src, 0, 0, &m_back, 0, 0, 64, 4, 0, 1, 1);
  EXPECT_EQ(Pixel(&BackBufferSD, 100, 100), kBlue);
  EXPECT_EQ(Pixel(&BackBufferSD, 100, 101), kRed);
  Fill(&BackBufferSD, kBlue);
  DDFlip(&BackBufferSD, 100, 100, 64, 4, &m_src, 0, 0, &m_back, 0, 0, 64, 4, 0, 1, 2);
  DDFlip(&BackBufferSD, 100, 100, 1, 4, &m_src, 0, 0, &m_back, 0, 0, 64, 4, 0, 1, 0);
  EXPECT_EQ(Extent(101, 0, 640).first, -1);
}

TEST_P(FrameTest, SplitMovesTheQuarters) {
  LoadColumns(9, 9);
  DDSplit4(&BackBufferSD, 100, 100, 9, 9, &m_src, 0, 0, 0, 0);
  // Distance 0: the even part (8 x 8) unchanged, the odd last column dropped.
  EXPECT_EQ(Extent(103, 0, 640), std::make_pair(100, 107));
  Fill(&BackBufferSD, kBlue);
  DDSplit4(&BackBufferSD, 100, 100, 8, 8, &m_src, 0, 0, 3, 0);
  EXPECT_EQ(Pixel(&BackBufferSD, 97, 97), Col(0));
  EXPECT_EQ(Pixel(&BackBufferSD, 107, 97), Col(4));
  EXPECT_EQ(Pixel(&BackBufferSD, 97, 107), Col(0));
  EXPECT_EQ(Pixel(&BackBufferSD, 107, 107), Col(4));
  EXPECT_EQ(Pixel(&BackBufferSD, 101, 97), kBlue);
}

INSTANTIATE_TEST_SUITE_P(Modes, FrameTest, testing::Values(kD3D16, kD3D32, kDD8, kDD16, kDD32), ModeName);

}  // namespace
}  // namespace drawtest
