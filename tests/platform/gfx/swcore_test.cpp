// The software core's fast paths against plain pixel loops: keyed copies in every pixel
// size, with SSE2, AVX2 and AVX-512 and with the runs of the colour key, at widths and
// offsets that leave partial vectors at both ends.
#include "platform/gfx/swcore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace gfxsw {
namespace {

const Simd kLevels[] = {Simd::Sse2, Simd::Avx2, Simd::Avx512};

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

// A block made cleared is 0 in every byte, whether it is new, of a size the system gives
// in fresh pages, or the block held before at that size, written in between.
TEST(SwCore, PixelBytesMadeClearedAreZeroWhateverTheBlockHeldBefore) {
  PixelBytes b;
  const size_t large = size_t{8} << 20;
  for (size_t n : {size_t{64}, size_t{64}, large, large, size_t{100}}) {
    b.assign(n, 0);
    ASSERT_EQ(b.size(), n);
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](std::uint8_t v) { return v == 0; })) << n << " bytes";
    std::fill(b.begin(), b.end(), std::uint8_t{0xA5});
  }
  b.assign(16, 7);
  EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](std::uint8_t v) { return v == 7; }));
  const PixelBytes copy = b;
  EXPECT_TRUE(copy == b);
  b.assign(0, 0);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(b.data(), nullptr);
}

TEST(SwCore, KeyedCopiesMatchAPixelLoopInEveryWidthAndPath) {
  struct Case {
    Fmt fmt;
    std::uint32_t key;
  };
  const Case formats[] = {{Fmt::P8, 0}, {Fmt::R5G6B5, 0xF81F}, {Fmt::X8R8G8B8, 0xFFFF00FFu}};
  // Up to rows wide enough for the runs of the key to be taken in every pixel size.
  const int widths[] = {1, 7, 15, 16, 17, 31, 33, 70, 97, 129, 290};
  for (const Case& c : formats) {
    const Buffer src = Noise(c.fmt, 300, 12, c.key, 1);
    const Buffer start = Noise(c.fmt, 320, 14, c.key ^ 0x10u, 2);
    KeySpans spans;
    spans.Build(src, c.key);
    for (Simd level : kLevels) {
      if (!UseSimd(level)) continue;  // this processor does not have it
      for (int w : widths) {
        const KeySpans* const choices[] = {nullptr, &spans};
        for (const KeySpans* sp : choices) {
          const int sx = (w * 7) % (301 - w), dx = (w * 3) % (321 - w);
          Buffer dst = start;
          BlitRaw(dst, dx, 1, w, 10, src, sx, 2, w, 10, KeyMode::Source, c.key, sp);
          Buffer expect = start;
          for (int j = 0; j < 10; ++j)
            for (int i = 0; i < w; ++i)
              if (src.Get(sx + i, 2 + j) != c.key) expect.Set(dx + i, 1 + j, src.Get(sx + i, 2 + j));
          EXPECT_EQ(dst.mem, expect.mem) << "bytes " << BytesPerPixel(c.fmt) << " width " << w << " simd "
                                         << static_cast<int>(level) << " spans " << (sp != nullptr);
        }
      }
    }
  }
  UseSimd(BestSimd());  // back to the start-up choice
}

// A rectangle stretched to another size (the frame scaled to the display as it is
// converted) takes, for each pixel, the buffer's pixel the nearest rule names, black
// outside the buffer; at every format and vector set.
TEST(SwCore, AStretchedRectangleTakesTheNearestPixelOfTheBuffer) {
  PALETTEENTRY palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = PALETTEENTRY{static_cast<BYTE>(i * 5), static_cast<BYTE>(i ^ 0x33), static_cast<BYTE>(255 - i), 0};
  struct sRect {
    int sx, sy, sw, sh, dw, dh;
  };
  // Up by a whole number, up by a fraction (a full screen's), down, and partly outside.
  const sRect rects[] = {
      {0, 0, 37, 23, 74, 46}, {0, 0, 37, 23, 61, 40}, {3, 2, 30, 20, 17, 9}, {-4, 18, 45, 10, 50, 13}};
  for (Fmt fmt : {Fmt::P8, Fmt::R5G6B5, Fmt::A1R5G5B5, Fmt::X8R8G8B8}) {
    Buffer b;
    b.Allocate(37, 23, fmt);
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x) b.Set(x, y, static_cast<std::uint32_t>(x * 2654435761u + y * 40503u) >> 7);
    const PALETTEENTRY* pal = fmt == Fmt::P8 ? palette : nullptr;
    auto expected = [&](int x, int y) -> std::uint32_t {
      if (x < 0 || y < 0 || x >= 37 || y >= 23) return 0xFF000000u;
      const std::uint32_t v = b.Get(x, y);
      if (fmt != Fmt::P8) return ToARGB(fmt, v) | 0xFF000000u;
      return 0xFF000000u | std::uint32_t{pal[v].peRed} << 16 | std::uint32_t{pal[v].peGreen} << 8 | pal[v].peBlue;
    };
    for (Simd level : kLevels) {
      if (!UseSimd(level)) continue;
      for (const sRect& r : rects) {
        std::vector<std::uint32_t> out;
        ToXRGBRect(b, pal, r.sx, r.sy, r.sw, r.sh, r.dw, r.dh, out);
        ASSERT_EQ(out.size(), static_cast<size_t>(r.dw * r.dh));
        for (int j = 0; j < r.dh; ++j)
          for (int i = 0; i < r.dw; ++i)
            ASSERT_EQ(out[static_cast<size_t>(j * r.dw + i)], expected(r.sx + i * r.sw / r.dw, r.sy + j * r.sh / r.dh))
                << "format " << static_cast<int>(fmt) << " to " << r.dw << "x" << r.dh << " at " << i << "," << j;
      }
    }
  }
  UseSimd(BestSimd());
}

TEST(SwCore, ShowingABufferGivesEveryPixelTheColourItsFormatOrPaletteSays) {
  // Every R5G6B5 and X1R5G5B5 value, in rows of an odd width so that vectors end mid-row.
  for (Fmt fmt : {Fmt::R5G6B5, Fmt::X1R5G5B5}) {
    Buffer b;
    b.Allocate(257, 256, fmt);
    for (std::uint32_t v = 0; v < 65536; ++v) b.Set(static_cast<int>(v % 257), static_cast<int>(v / 257), v);
    for (Simd level : kLevels) {
      if (!UseSimd(level)) continue;
      std::vector<std::uint32_t> out;
      ToXRGB(b, nullptr, out);
      ASSERT_EQ(out.size(), size_t{257} * 256);
      for (std::uint32_t v = 0; v < 65536; ++v)
        ASSERT_EQ(out[v], ToARGB(fmt, v) | 0xFF000000u) << "value " << v << " simd " << static_cast<int>(level);
    }
  }
  // Palette numbers through a palette, in rows of an odd width.
  PALETTEENTRY palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = PALETTEENTRY{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i ^ 0x5A), 0};
  Buffer p8;
  p8.Allocate(37, 9, Fmt::P8);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 37; ++x) p8.Set(x, y, static_cast<std::uint32_t>(x * 11 + y * 37) & 0xFF);
  for (Simd level : kLevels) {
    if (!UseSimd(level)) continue;
    std::vector<std::uint32_t> out;
    ToXRGB(p8, palette, out);
    ASSERT_EQ(out.size(), size_t{37} * 9);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 37; ++x) {
        const PALETTEENTRY& e = palette[p8.Get(x, y)];
        EXPECT_EQ(out[static_cast<size_t>(y * 37 + x)],
                  0xFF000000u | std::uint32_t{e.peRed} << 16 | std::uint32_t{e.peGreen} << 8 | e.peBlue)
            << x << "," << y << " simd " << static_cast<int>(level);
      }
  }
  UseSimd(BestSimd());
}

// Fills of every pixel size, of widths below and above a vector and at every offset,
// clipped to the buffer: the pixels inside take the value, the others keep theirs.
TEST(SwCore, FillsSetExactlyTheirPixels) {
  for (Fmt fmt : {Fmt::P8, Fmt::R5G6B5, Fmt::X8R8G8B8}) {
    const std::uint32_t value = fmt == Fmt::P8 ? 0xA7u : BytesPerPixel(fmt) == 2 ? 0xBEEFu : 0x12345678u;
    const Buffer start = Noise(fmt, 45, 3, value, 5);
    for (int x0 = -2; x0 < 6; ++x0)
      for (int w = 1; w <= 44; ++w) {
        Buffer b = start;
        FillRaw(b, x0, 1, x0 + w, 9, value);
        Buffer want = start;
        for (int y = 1; y < 3; ++y)
          for (int x = std::max(x0, 0); x < std::min(x0 + w, 45); ++x) want.Set(x, y, value);
        ASSERT_EQ(b.mem, want.mem) << "bytes " << BytesPerPixel(fmt) << " from " << x0 << " width " << w;
      }
  }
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

namespace gfxsw {
namespace {

// A textured quad of the layer's shape (strip TL, BL, TR, BR; edges at pixel centres
// minus 0.5) with one vertex colour.
// flipV: the texture's rows upside down.
void Quad(Buffer& target, const Buffer& tex, const RasterState& rs, int x, int y, int w, int h, int tw, int th,
          std::uint32_t diffuse, const TexInfo* info = nullptr, bool flipV = false) {
  const float l = static_cast<float>(x) - 0.5f, t = static_cast<float>(y) - 0.5f;
  const float r = static_cast<float>(x + w) - 0.5f, b = static_cast<float>(y + h) - 0.5f;
  const float u1 = static_cast<float>(tw) / static_cast<float>(tex.width);
  const float v1 = static_cast<float>(th) / static_cast<float>(tex.height);
  const float vt = flipV ? v1 : 0, vb = flipV ? 0 : v1;
  const Vertex v[4] = {{l, t, 0, 1, diffuse, 0, vt},
                       {l, b, 0, 1, diffuse, 0, vb},
                       {r, t, 0, 1, diffuse, u1, vt},
                       {r, b, 0, 1, diffuse, u1, vb}};
  DrawQuad(target, RECT{0, 0, target.width, target.height}, &tex, rs, v, info);
}

// The state sprites are drawn with: the texture modulated by the vertex colour, alpha too,
// blended by the source alpha.
RasterState SpriteState() {
  RasterState rs;
  rs.colorOp = 4;
  rs.colorArg2 = 0;
  rs.alphaOp = 4;
  rs.alphaArg2 = 0;
  rs.alphaBlend = true;
  rs.srcBlend = 5;
  rs.destBlend = 6;
  return rs;
}

TEST(SwCore, QuadsGiveTheSamePixelsWithEveryVectorSetAndWithTheDerivedRuns) {
  if (!UseSimd(Simd::Avx2)) GTEST_SKIP() << "no AVX2 here";
  const RasterState rs = SpriteState();
  std::mt19937 rng(7);
  struct Pair {
    Fmt target, texture;
  };
  const Pair pairs[] = {{Fmt::X8R8G8B8, Fmt::A8R8G8B8}, {Fmt::A8R8G8B8, Fmt::A8R8G8B8}, {Fmt::R5G6B5, Fmt::A1R5G5B5},
                        {Fmt::A1R5G5B5, Fmt::A1R5G5B5}, {Fmt::X1R5G5B5, Fmt::A1R5G5B5}, {Fmt::R5G6B5, Fmt::R5G6B5},
                        {Fmt::A1R5G5B5, Fmt::X1R5G5B5}};
  const std::uint32_t diffuses[] = {0x80FFFFFFu, 0xFFFFFFFFu, 0x40FF8040u, 0x01FFFFFFu};
  // Textures with texels of every alpha, of opaque and transparent ones only, and of
  // opaque ones only; the last two also drawn with what the rasteriser derives of them.
  const int kinds[] = {0, 1, 2};
  for (const Pair& p : pairs)
    for (int kind : kinds) {
      Buffer tex;
      tex.Allocate(64, 16, p.texture);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
          std::uint32_t argb = rng();
          if (kind == 1) argb = (argb & 1) ? argb | 0xFF000000u : argb & 0x00FFFFFFu;
          if (kind == 2) argb |= 0xFF000000u;
          if (kind == 0 && x % 9 == 0) argb &= 0x00FFFFFFu;  // transparent texels
          if (kind == 0 && x % 7 == 0) argb |= 0xFF000000u;  // opaque ones
          tex.Set(x, y, FromARGB(p.texture, argb));
        }
      TexInfo info;
      info.For(tex);
      const TexInfo* derived = kind == 0 ? nullptr : info.For(tex);
      Buffer start;
      start.Allocate(80, 20, p.target);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) start.Set(x, y, FromARGB(p.target, rng()));
      for (std::uint32_t diffuse : diffuses) {
        for (int w : {1, 5, 8, 13, 16, 17, 33, 64}) {
          for (int stretch : {1, 2}) {
            for (bool flip : {false, true}) {
              Buffer withSse2 = start;
              UseSimd(Simd::Sse2);
              Quad(withSse2, tex, rs, 3, 2, std::min(w * stretch, 77), 16, w, 16, diffuse, nullptr, flip);
              for (Simd level : {Simd::Avx2, Simd::Avx512}) {
                if (!UseSimd(level)) continue;
                Buffer wide = start;
                Quad(wide, tex, rs, 3, 2, std::min(w * stretch, 77), 16, w, 16, diffuse, derived, flip);
                EXPECT_EQ(wide.mem, withSse2.mem)
                    << "target " << static_cast<int>(p.target) << " texture " << static_cast<int>(p.texture)
                    << " diffuse " << std::hex << diffuse << std::dec << " width " << w << " stretch " << stretch
                    << " flipped " << flip << " simd " << static_cast<int>(level);
              }
            }
          }
        }
      }
    }
  UseSimd(BestSimd());
}

// A quad whose colour comes from the texture factor, with no texture bound or with one
// the stage does not read, gives what a quad of a one-colour texture gives: in every
// target format, blended by its alpha or added, alpha-tested, or written as it is.
TEST(SwCore, FactorFillsMatchAQuadOfAOneColourTexture) {
  struct Blending {
    bool on;
    DWORD src, dst;
    bool test;
  };
  const Blending blendings[] = {{false, 2, 1, false}, {true, 5, 6, false}, {true, 2, 2, false}, {true, 5, 6, true}};
  const std::uint32_t colours[] = {0xFF336699u, 0x80336699u, 0x00336699u, 0x30FFFFFFu};
  std::mt19937 rng(11);
  for (Fmt target : {Fmt::X8R8G8B8, Fmt::A8R8G8B8, Fmt::R5G6B5, Fmt::A1R5G5B5, Fmt::X1R5G5B5})
    for (const Blending& b : blendings)
      for (std::uint32_t colour : colours) {
        Buffer start;
        start.Allocate(40, 10, target);
        for (int y = 0; y < 10; ++y)
          for (int x = 0; x < 40; ++x) start.Set(x, y, FromARGB(target, rng()));
        RasterState rs;
        rs.alphaBlend = b.on;
        rs.srcBlend = b.src;
        rs.destBlend = b.dst;
        rs.alphaTest = b.test;
        rs.alphaFunc = 5;  // greater than the reference
        rs.alphaRef = 0x40;
        Buffer solid, other;
        solid.Allocate(8, 8, Fmt::A8R8G8B8);
        FillRaw(solid, 0, 0, 8, 8, colour);
        other.Allocate(8, 8, Fmt::A8R8G8B8);
        FillRaw(other, 0, 0, 8, 8, 0xFF000000u | rng());
        Buffer want = start;
        rs.colorOp = rs.alphaOp = 2;  // the texture's colour and alpha
        rs.colorArg1 = rs.alphaArg1 = 2;
        Quad(want, solid, rs, 3, 2, 30, 6, 8, 8, 0xFFFFFFFFu);
        rs.colorOp = rs.alphaOp = 3;  // the factor's
        rs.colorArg2 = rs.alphaArg2 = 3;
        rs.textureFactor = colour;
        Buffer unread = start, none = start;
        Quad(unread, other, rs, 3, 2, 30, 6, 8, 8, 0xFFFFFFFFu);
        const Vertex v[4] = {{2.5f, 1.5f, 0, 1, 0, 0, 0},
                             {2.5f, 7.5f, 0, 1, 0, 0, 1},
                             {32.5f, 1.5f, 0, 1, 0, 1, 0},
                             {32.5f, 7.5f, 0, 1, 0, 1, 1}};
        DrawQuad(none, RECT{0, 0, 40, 10}, nullptr, rs, v);
        const std::string what = "target " + std::to_string(static_cast<int>(target)) + " blend " +
                                 std::to_string(b.src) + "/" + std::to_string(b.dst) + " on " + std::to_string(b.on) +
                                 " test " + std::to_string(b.test) + " colour " + std::to_string(colour);
        EXPECT_EQ(unread.mem, want.mem) << what;
        EXPECT_EQ(none.mem, want.mem) << what;
      }
}

// A fill of the whole of a buffer kept pending (a back buffer's) gives the same pixels as
// the fill written at once, whatever is drawn or read after it: opaque copies over part
// or all of it, sprites with transparent texels and blends that read what is under them,
// fills of part of it, triangles, single pixels, copies out of it and into it (blits), a
// second whole fill, and more opaque copies than it keeps track of.
TEST(SwCore, APendingFillGivesThePixelsOfTheFillWrittenAtOnce) {
  const RasterState rs = SpriteState();
  for (Fmt fmt : {Fmt::X8R8G8B8, Fmt::R5G6B5}) {
    const Fmt texFmt = fmt == Fmt::X8R8G8B8 ? Fmt::A8R8G8B8 : Fmt::A1R5G5B5;
    std::mt19937 rng(11);
    Buffer opaque, sprite, picture;
    opaque.Allocate(64, 48, texFmt);
    sprite.Allocate(64, 48, texFmt);
    picture.Allocate(64, 48, fmt);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        opaque.Set(x, y, FromARGB(texFmt, rng() | 0xFF000000u));
        sprite.Set(x, y, FromARGB(texFmt, x % 5 == 0 ? 0u : rng() | 0xFF000000u));
        picture.Set(x, y, FromARGB(fmt, rng()));
      }
    TexInfo opaqueInfo, spriteInfo;
    opaqueInfo.For(opaque);
    spriteInfo.For(sprite);
    ASSERT_TRUE(opaqueInfo.For(opaque) && opaqueInfo.For(opaque)->opaque);
    using Op = std::function<void(Buffer&)>;
    const Op fill = [](Buffer& b) { FillRaw(b, 0, 0, b.width, b.height, 0x1234567u); };
    const Op refill = [](Buffer& b) { FillRaw(b, -5, -5, b.width + 5, b.height + 5, 0x7654321u); };
    auto copy = [&](int x, int y, int w, int h) -> Op {
      return [&, x, y, w, h](Buffer& b) { Quad(b, opaque, rs, x, y, w, h, w, h, 0xFFFFFFFFu, &opaqueInfo); };
    };
    const Op spriteOver = [&](Buffer& b) { Quad(b, sprite, rs, 10, 5, 40, 30, 40, 30, 0xFFFFFFFFu, &spriteInfo); };
    const Op fade = [&](Buffer& b) { Quad(b, opaque, rs, 20, 10, 30, 20, 30, 20, 0x80FFFFFFu, &opaqueInfo); };
    const Op part = [](Buffer& b) { FillRaw(b, 30, 20, 60, 50, 0x00FF00u); };
    const Op triangle = [&](Buffer& b) {
      const Vertex a{5, 5, 0, 1, 0xFFFF0000u, 0, 0}, c{70, 8, 0, 1, 0xFFFF0000u, 1, 0},
          d{20, 55, 0, 1, 0xFFFF0000u, 0, 1};
      DrawTriangle(b, RECT{0, 0, b.width, b.height}, &opaque, rs, a, c, d);
    };
    const Op pixel = [](Buffer& b) { b.Set(79, 59, b.Get(0, 0) ^ 1u); };
    const Op blit = [&](Buffer& b) { BlitRaw(b, 9, 7, 40, 30, picture, 3, 2, 40, 30, KeyMode::None, 0); };
    std::vector<Op> many{fill};
    for (int i = 0; i < 40; ++i) many.push_back(copy(i * 2 % 70, i % 50, 8, 8));
    many.push_back(spriteOver);
    const std::vector<std::pair<const char*, std::vector<Op>>> cases = {
        {"fill alone", {fill}},
        {"a copy over part", {fill, copy(7, 3, 33, 21)}},
        {"copies over all of it",
         {fill, copy(0, 0, 64, 48), copy(64, 0, 16, 48), copy(0, 48, 64, 12), copy(64, 48, 16, 12)}},
        {"overlapping copies then a sprite", {fill, copy(3, 3, 40, 40), copy(20, 10, 50, 45), spriteOver}},
        {"a copy then a fade", {fill, copy(0, 0, 50, 30), fade}},
        {"a copy then part filled", {fill, copy(10, 10, 50, 30), part}},
        {"a copy then a triangle", {fill, copy(10, 10, 50, 30), triangle}},
        {"a copy then a pixel", {fill, copy(40, 20, 40, 40), pixel}},
        {"a blit", {fill, blit}},
        {"a copy then a blit", {fill, copy(0, 0, 64, 48), blit}},
        {"a second whole fill", {fill, copy(0, 0, 64, 48), refill, copy(16, 12, 64, 48), spriteOver}},
        {"more copies than are kept", many},
    };
    for (const auto& [what, ops] : cases) {
      Buffer now, later;
      now.Allocate(80, 60, fmt);
      later.Allocate(80, 60, fmt);
      later.deferFills = true;
      for (const Op& op : ops) {
        op(now);
        op(later);
      }
      Buffer outOfIt, outOfNow;
      outOfIt.Allocate(80, 60, fmt);
      outOfNow.Allocate(80, 60, fmt);
      BlitRaw(outOfIt, 0, 0, 80, 60, later, 0, 0, 80, 60, KeyMode::None, 0);
      BlitRaw(outOfNow, 0, 0, 80, 60, now, 0, 0, 80, 60, KeyMode::None, 0);
      EXPECT_EQ(outOfIt.mem, outOfNow.mem) << what << ", format " << static_cast<int>(fmt) << ": copied out";
      std::vector<std::uint32_t> shownNow, shownLater;
      ToXRGB(now, nullptr, shownNow);
      ToXRGB(later, nullptr, shownLater);
      EXPECT_EQ(shownLater, shownNow) << what << ", format " << static_cast<int>(fmt) << ": shown";
      EXPECT_EQ(later.mem, now.mem) << what << ", format " << static_cast<int>(fmt);
    }
    // The copies over the fill leave it pending: the pixels under them are written once.
    Buffer back;
    back.Allocate(80, 60, fmt);
    back.deferFills = true;
    fill(back);
    copy(0, 0, 64, 48)(back);
    EXPECT_TRUE(back.pending.on) << static_cast<int>(fmt);
    Settle(back);
    EXPECT_FALSE(back.pending.on);
  }
}

}  // namespace
}  // namespace gfxsw
