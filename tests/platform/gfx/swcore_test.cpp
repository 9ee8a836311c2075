// The software core's fast paths against plain pixel loops: keyed copies in every pixel
// size, with SSE2 and AVX2 and with the runs of the colour key, at widths and offsets
// that leave partial vectors at both ends.
#include "platform/gfx/swcore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace gfxsw {
namespace {

// Random pixels, about a third of them the key (and runs of it, as sprites have).
Buffer Noise(Fmt fmt, int w, int h, std::uint32_t key, unsigned seed) {
  Buffer b;
  b.Allocate(w, h, fmt);
  std::mt19937 rng(seed);
  const std::uint32_t mask = fmt == Fmt::P8 ? 0xFFu : BytesPerPixel(fmt) == 2 ? 0xFFFFu : 0xFFFFFFFFu;
  for (int y = 0; y < h; ++y) {
    bool keyed = false;
    for (int x = 0; x < w; ++x) {
      if (rng() % 6 == 0) keyed = !keyed;
      b.Set(x, y, keyed ? key : (rng() & mask) == key ? key ^ 1u : rng() & mask);
    }
  }
  return b;
}

TEST(SwCore, KeyedCopiesMatchAPixelLoopInEveryWidthAndPath) {
  struct Case {
    Fmt fmt;
    std::uint32_t key;
  };
  const Case formats[] = {{Fmt::P8, 0}, {Fmt::R5G6B5, 0xF81F}, {Fmt::X8R8G8B8, 0xFFFF00FFu}};
  const int widths[] = {1, 7, 15, 16, 17, 31, 33, 70, 97};
  const bool avx2Modes[] = {false, true};
  for (const Case& c : formats) {
    const Buffer src = Noise(c.fmt, 100, 12, c.key, 1);
    const Buffer start = Noise(c.fmt, 120, 14, c.key ^ 0x10u, 2);
    KeySpans spans;
    spans.Build(src, c.key);
    for (bool avx2 : avx2Modes) {
      if (!UseAvx2(avx2)) continue;  // this processor has no AVX2
      for (int w : widths) {
        const KeySpans* const choices[] = {nullptr, &spans};
        for (const KeySpans* sp : choices) {
          const int sx = (w * 7) % (101 - w), dx = (w * 3) % (121 - w);
          Buffer dst = start;
          BlitRaw(dst, dx, 1, w, 10, src, sx, 2, w, 10, KeyMode::Source, c.key, sp);
          Buffer expect = start;
          for (int j = 0; j < 10; ++j)
            for (int i = 0; i < w; ++i)
              if (src.Get(sx + i, 2 + j) != c.key) expect.Set(dx + i, 1 + j, src.Get(sx + i, 2 + j));
          EXPECT_EQ(dst.mem, expect.mem) << "bytes " << BytesPerPixel(c.fmt) << " width " << w << " avx2 " << avx2
                                         << " spans " << (sp != nullptr);
        }
      }
    }
  }
  UseAvx2(true);  // back to the start-up choice where there is AVX2
}

TEST(SwCore, KeySpansOfAnotherKeyOrSizeAreNotUsed) {
  const Buffer src = Noise(Fmt::R5G6B5, 40, 4, 0x1234, 3);
  KeySpans other;
  other.Build(src, 0x4321);
  EXPECT_FALSE(other.Fits(src, 0x1234));
  Buffer a = Noise(Fmt::R5G6B5, 40, 4, 0, 4), b = a;
  BlitRaw(a, 0, 0, 40, 4, src, 0, 0, 40, 4, KeyMode::Source, 0x1234, &other);
  BlitRaw(b, 0, 0, 40, 4, src, 0, 0, 40, 4, KeyMode::Source, 0x1234, nullptr);
  EXPECT_EQ(a.mem, b.mem);
  // Runs of a whole row, of none, and of single pixels at both ends.
  Buffer edge;
  edge.Allocate(5, 3, Fmt::P8);
  const std::uint8_t rows[3][5] = {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 0, 0, 0, 3}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) edge.Set(x, y, rows[y][x]);
  KeySpans s;
  s.Build(edge, 0);
  EXPECT_EQ(s.rowStart, (std::vector<std::uint32_t>{0, 2, 2, 6}));
  EXPECT_EQ(s.spans, (std::vector<std::uint16_t>{0, 5, 0, 1, 4, 5}));
}

}  // namespace
}  // namespace gfxsw
