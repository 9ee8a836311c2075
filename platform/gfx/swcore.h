// The software core behind the Direct3D 9 and DirectDraw 7 stand-ins: pixel
// buffers in the formats the stand-ins offer, raw fills and blits (DirectDraw
// semantics: exact colour keys, nearest stretching) and the textured-quad
// rasteriser (Direct3D semantics: texture stage 0, alpha blending, point sampling).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/gfx/dib.h"
#include "platform/gfx/pixelbytes.h"

namespace gfxsw {

enum class Fmt : std::uint8_t { P8, R5G6B5, X1R5G5B5, A1R5G5B5, X8R8G8B8, A8R8G8B8 };

constexpr int BytesPerPixel(Fmt f) { return f == Fmt::P8 ? 1 : (f == Fmt::X8R8G8B8 || f == Fmt::A8R8G8B8) ? 4 : 2; }

// 5- and 6-bit channels widen by repeating their top bits, so 31 becomes 255 and a
// round trip through 8 bits gives the same value back.
constexpr std::uint32_t Expand5(std::uint32_t c) { return (c << 3) | (c >> 2); }
constexpr std::uint32_t Expand6(std::uint32_t c) { return (c << 2) | (c >> 4); }

// Runs code written once per format (a template on Fmt) for the format a buffer has at run
// time: fn(std::integral_constant<Fmt, F>{}) with F == f.
template <class Fn>
void ForFormat(Fmt f, Fn&& fn) {
  switch (f) {
    case Fmt::P8:
      return fn(std::integral_constant<Fmt, Fmt::P8>{});
    case Fmt::R5G6B5:
      return fn(std::integral_constant<Fmt, Fmt::R5G6B5>{});
    case Fmt::X1R5G5B5:
      return fn(std::integral_constant<Fmt, Fmt::X1R5G5B5>{});
    case Fmt::A1R5G5B5:
      return fn(std::integral_constant<Fmt, Fmt::A1R5G5B5>{});
    case Fmt::X8R8G8B8:
      return fn(std::integral_constant<Fmt, Fmt::X8R8G8B8>{});
    case Fmt::A8R8G8B8:
      return fn(std::integral_constant<Fmt, Fmt::A8R8G8B8>{});
  }
}

// A raw pixel of a 16- or 32-bit format as 0xAARRGGBB (formats without alpha give 0xFF).
constexpr std::uint32_t ToARGB(Fmt f, std::uint32_t p) {
  switch (f) {
    case Fmt::A8R8G8B8:
      return p;
    case Fmt::X8R8G8B8:
      return p | 0xFF000000u;
    case Fmt::R5G6B5:
      return 0xFF000000u | (Expand5((p >> 11) & 31) << 16) | (Expand6((p >> 5) & 63) << 8) | Expand5(p & 31);
    case Fmt::X1R5G5B5:
    case Fmt::A1R5G5B5: {
      std::uint32_t a = (f == Fmt::X1R5G5B5 || (p & 0x8000)) ? 0xFF000000u : 0;
      return a | (Expand5((p >> 10) & 31) << 16) | (Expand5((p >> 5) & 31) << 8) | Expand5(p & 31);
    }
    case Fmt::P8:
      return p;
  }
  return p;
}

// 0xAARRGGBB to a raw pixel (channels cut to the format's width; X formats store 1s).
constexpr std::uint32_t FromARGB(Fmt f, std::uint32_t c) {
  switch (f) {
    case Fmt::A8R8G8B8:
      return c;
    case Fmt::X8R8G8B8:
      return c | 0xFF000000u;
    case Fmt::R5G6B5:
      return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
    case Fmt::X1R5G5B5:
      return 0x8000 | ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F);
    case Fmt::A1R5G5B5:
      return ((c >> 24) >= 0x80 ? 0x8000u : 0u) | ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F);
    case Fmt::P8:
      return c & 0xFF;
  }
  return c;
}

// Every 16-bit pixel of a 16-bit format as 0xAARRGGBB (a table built once per format).
const std::uint32_t* Argb16(Fmt f);

// A pixel buffer, rows top to bottom, each row `pitch` bytes (a multiple of 4).
struct Buffer {
  int width = 0;
  int height = 0;
  int pitch = 0;
  Fmt fmt = Fmt::X8R8G8B8;
  PixelBytes mem;
  // Changes with every write through the core (and every lock); a copy keeps it, so
  // equal versions mean equal pixels. What is derived from the pixels checks it.
  std::uint64_t version = 0;
  void Touch();

  // A buffer that the next frame is drawn into whole (a device's back buffer) may keep a
  // fill of all of it as pending (FillRaw): the pixels that opaque copies cover next are
  // then written once, by the copy, and the fill writes only what they left when anything
  // else reads or draws into the buffer (Settle). The pending fill is part of what the
  // buffer holds: every reader and writer of the core settles it first.
  struct PendingFill {
    bool on = false;
    std::uint32_t raw = 0;
    std::vector<std::array<int, 4>> covered;  // x0, y0, x1, y1 written since the fill
  };
  bool deferFills = false;
  PendingFill pending;

  // False when the size is not usable (0, negative, or above 16384). Every byte is 0,
  // except with `cleared` false, for a buffer that its maker writes whole before anything
  // reads it: its pixels are then left as the memory held them (the padding at the rows'
  // ends, which no writer fills, is cleared all the same).
  bool Allocate(int w, int h, Fmt f, bool cleared = true);
  std::uint8_t* Row(int y) { return mem.data() + static_cast<size_t>(y) * pitch; }
  const std::uint8_t* Row(int y) const { return mem.data() + static_cast<size_t>(y) * pitch; }
  std::uint32_t Get(int x, int y) const;
  void Set(int x, int y, std::uint32_t raw);
  size_t Bytes() const { return mem.size(); }
  void Clear() {
    if (!mem.empty()) std::memset(mem.data(), 0, mem.size());
    pending = PendingFill{};
    Touch();
  }
};

// Fills the rectangle [x0, x1) x [y0, y1) (already inside the buffer) with a raw value; a
// fill of the whole of a buffer with deferFills is kept pending.
void FillRaw(Buffer& dst, int x0, int y0, int x1, int y1, std::uint32_t raw);

// Writes a buffer's pending fill where nothing covered it since (nothing when none is
// pending). A const buffer is settled too: the fill is already part of its contents.
void Settle(const Buffer& b);

// The runs of pixels of a buffer that differ from a colour key, row by row: row y holds
// the pairs [x0, x1) at spans[rowStart[y]] .. spans[rowStart[y + 1]]. A keyed copy
// then moves the opaque runs whole and never looks at the transparent ones; the owner
// of the buffer builds it again after the pixels change.
struct KeySpans {
  std::uint32_t key = 0;
  int width = 0, height = 0;
  std::vector<std::uint32_t> rowStart;
  std::vector<std::uint16_t> spans;
  void Build(const Buffer& b, std::uint32_t keyValue);
  // The runs of texels that are not wholly transparent (alpha above 0) of an A8R8G8B8 or
  // A1R5G5B5 buffer.
  void BuildAlpha(const Buffer& b);
  bool Fits(const Buffer& b, std::uint32_t keyValue) const {
    return key == keyValue && width == b.width && height == b.height && rowStart.size() == size_t(b.height) + 1;
  }
};

enum class KeyMode { None, Source, Dest };
// Copies src rectangle (sx, sy, sw, sh) to dst rectangle (dx, dy, dw, dh), both inside
// their buffers and of the same format; a different size stretches with nearest pixels
// (column i reads sx + i * sw / dw). Source key: pixels equal to key are skipped (a
// same-size copy walks srcSpans when given: they must be those of src and key).
// Dest key: only pixels of dst equal to key are written.
void BlitRaw(Buffer& dst, int dx, int dy, int dw, int dh, const Buffer& src, int sx, int sy, int sw, int sh,
             KeyMode mode, std::uint32_t key, const KeySpans* srcSpans = nullptr);

// The vector sets of the keyed copies, selects and blended rows: SSE2 always, AVX2 and
// AVX-512 (its masks on 32-byte vectors, for the selects) where the processor has them.
// The widest is chosen at start-up. Tests switch it to check that each gives the same
// pixels; false (nothing changed) when the processor lacks the set asked for.
enum class Simd { Sse2, Avx2, Avx512 };
Simd BestSimd();
bool UseSimd(Simd level);

// The rectangle (sx, sy, sw, sh) of a buffer as dw x dh 0xFFRRGGBB pixels (8-bit through
// `palette`), stretched where the sizes differ (nearest; black outside the buffer), into
// out (rows of dw pixels, dw x dh of them).
void ToXRGBInto(const Buffer& src, const PALETTEENTRY* palette, int sx, int sy, int sw, int sh, int dw, int dh,
                std::uint32_t* out);
// The same into a vector made dw x dh pixels large.
template <class Pixels>
void ToXRGBRect(const Buffer& src, const PALETTEENTRY* palette, int sx, int sy, int sw, int sh, int dw, int dh,
                Pixels& out) {
  // Every pixel is written: the vector is not filled first.
  out.resize(static_cast<size_t>(dw > 0 ? dw : 0) * static_cast<size_t>(dh > 0 ? dh : 0));
  ToXRGBInto(src, palette, sx, sy, sw, sh, dw, dh, out.data());
}
// Converts a whole buffer.
template <class Pixels>
void ToXRGB(const Buffer& src, const PALETTEENTRY* palette, Pixels& out) {
  ToXRGBRect(src, palette, 0, 0, src.width, src.height, src.width, src.height, out);
}

// --- Textured triangles ---------------------------------------------------------------
struct Vertex {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(Vertex) == 28);

struct RasterState {
  // Texture stage 0.
  DWORD colorOp = 4, colorArg1 = 2, colorArg2 = 1;
  DWORD alphaOp = 2, alphaArg1 = 2, alphaArg2 = 1;
  std::uint32_t textureFactor = 0xFFFFFFFFu;
  DWORD addressU = 1, addressV = 1;  // WRAP
  // Output merger.
  bool alphaBlend = false;
  DWORD srcBlend = 2, destBlend = 1;  // ONE, ZERO
  bool alphaTest = false;
  DWORD alphaFunc = 8;  // ALWAYS
  DWORD alphaRef = 0;
};

// What the rasteriser knows of a texture beyond its pixels, made again when the
// texture's version changes (on the second use after a change, so that a texture drawn
// into before every use does not pay for a pass over all its texels each time).
struct TexInfo {
  std::uint64_t version = ~std::uint64_t{0};
  int usesSinceChange = 0;
  bool ready = false;
  bool binaryAlpha = false;  // every texel's alpha is 0 or 255
  bool opaque = false;       // every texel's alpha is 255
  KeySpans spans;            // runs of texels with alpha above 0
  // The information for the texture as it is now; null while it is not worth making.
  const TexInfo* For(const Buffer& texture);
  // Row y of an A1R5G5B5 texture converted to R5G6B5, the first time it is asked for (an
  // R5G6B5 target then copies runs instead of converting every texel of every draw).
  const std::uint16_t* Rgb565Row(const Buffer& texture, int y) const {
    if (m_rgb565.empty()) MakeRgb565(texture);
    return m_rgb565.data() + static_cast<size_t>(y) * static_cast<size_t>(texture.width);
  }
  // The texels of an opaque A8R8G8B8 texture faded by `alpha` (which replaces theirs),
  // each channel times alpha plus 128 for the rounding, in the order the 32-bit fade
  // takes them: per group of eight texels, texels 0, 1, 4, 5 then 2, 3, 6, 7, four
  // channels each (B, G, R, A); row y starts at y * FadedPitch(texture). Made on the
  // second fade in a row with the same alpha, so that a fade whose alpha changes every
  // draw does not pay for it, and only for textures of up to kFadedTexels texels; null
  // otherwise.
  static constexpr int kFadedTexels = 256 * 1024;
  const std::uint16_t* Faded(const Buffer& texture, std::uint32_t alpha) const;
  static std::ptrdiff_t FadedPitch(const Buffer& texture) { return std::ptrdiff_t{(texture.width + 7) / 8} * 32; }

 private:
  void MakeRgb565(const Buffer& texture) const;
  mutable std::vector<std::uint16_t> m_rgb565;
  mutable std::vector<std::uint16_t> m_faded;
  mutable std::uint32_t m_fadedAlpha = ~std::uint32_t{0};
  mutable bool m_fadedReady = false;
};

// Draws one quad given as a triangle strip (top-left, bottom-left, top-right,
// bottom-right in the layer's use, any order works) into `target`, limited to the
// clip rectangle. An axis-aligned quad with one vertex colour takes a fast path.
void DrawQuad(Buffer& target, const RECT& clip, const Buffer* texture, const RasterState& rs, const Vertex* v4,
              const TexInfo* info = nullptr);
// Draws one triangle.
void DrawTriangle(Buffer& target, const RECT& clip, const Buffer* texture, const RasterState& rs, const Vertex& a,
                  const Vertex& b, const Vertex& c);

}  // namespace gfxsw
