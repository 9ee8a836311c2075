// The software core's conversions of buffers to 0xFFRRGGBB pixels for showing.
#include <cstring>

#include "platform/gfx/swcore_internal.h"

namespace gfxsw {

namespace {

struct Table16 {
  std::vector<std::uint32_t> v;
  Table16(Fmt fmt, std::uint32_t orMask) : v(65536) {
    for (std::uint32_t p = 0; p < 65536; ++p) v[p] = ToARGB(fmt, p) | orMask;
  }
};

// Every 16-bit pixel of a format widened to 0xFFRRGGBB (for showing), built once.
const std::uint32_t* Wide16(Fmt f) {
  static const Table16 t565(Fmt::R5G6B5, 0xFF000000u), t1555(Fmt::A1R5G5B5, 0xFF000000u);
  return (f == Fmt::R5G6B5 ? t565 : t1555).v.data();
}

}  // namespace

// Every 16-bit pixel of a format as 0xAARRGGBB, built once per format.
const std::uint32_t* Argb16(Fmt f) {
  static const Table16 t565(Fmt::R5G6B5, 0), t1555(Fmt::A1R5G5B5, 0), t555(Fmt::X1R5G5B5, 0);
  return f == Fmt::R5G6B5 ? t565.v.data() : f == Fmt::A1R5G5B5 ? t1555.v.data() : t555.v.data();
}

namespace {

#if defined(QM_HAVE_AVX2_PATH)
// R5G6B5 pixels widened to 0xFFRRGGBB, sixteen at a time (the fields widened by one high
// multiply each, as the quad rows do); returns how many it did, a multiple of sixteen.
__attribute__((target("avx2"))) int Rgb565ToXrgbAvx2(std::uint32_t* o, const std::uint16_t* p, int n) {
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m256i r, g, b;
    Widen16Avx2<Fmt::R5G6B5>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)), r, g, b);
    const __m256i gb = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
    const __m256i ar = _mm256_or_si256(_mm256_set1_epi16(static_cast<short>(0xFF00)), r);
    // Interleaving works within 128-bit halves: pixels 0-3 and 8-11, then 4-7 and 12-15.
    const __m256i lo = _mm256_unpacklo_epi16(gb, ar), hi = _mm256_unpackhi_epi16(gb, ar);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + i), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + i + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  return i;
}

// Palette numbers through the palette's colours, eight at a time by gathering; returns
// how many it did, a multiple of eight.
__attribute__((target("avx2"))) int PaletteToXrgbAvx2(std::uint32_t* o, const std::uint8_t* p, int n,
                                                      const std::uint32_t* lut) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i idx = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + i),
                        _mm256_i32gather_epi32(reinterpret_cast<const int*>(lut), idx, 4));
  }
  return i;
}
#endif

// n pixels of a row of the buffer from x as 0xFFRRGGBB (8-bit through lut).
void RowToXrgb(const Buffer& src, const std::uint32_t* lut, int y, int x, int n, std::uint32_t* o) {
  const std::uint8_t* row = src.Row(y);
  switch (src.fmt) {
    case Fmt::P8: {
      int i = 0;
#if defined(QM_HAVE_AVX2_PATH)
      if (g_useAvx2) i = PaletteToXrgbAvx2(o, row + x, n, lut);
#endif
      for (; i < n; ++i) o[i] = lut[row[x + i]];
      break;
    }
    case Fmt::X8R8G8B8:
    case Fmt::A8R8G8B8: {
      const auto* p = reinterpret_cast<const std::uint32_t*>(row) + x;
      int i = 0;
#if defined(__SSE2__)
      const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
      for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), opaque));
#endif
      for (; i < n; ++i) o[i] = p[i] | 0xFF000000u;
      break;
    }
    default: {
      const auto* p = reinterpret_cast<const std::uint16_t*>(row) + x;
      int i = 0;
#if defined(QM_HAVE_AVX2_PATH)
      if (src.fmt == Fmt::R5G6B5 && g_useAvx2) i = Rgb565ToXrgbAvx2(o, p, n);
#endif
#if defined(__SSE2__)
      if (src.fmt == Fmt::R5G6B5) {
        // Eight pixels widened in registers, as the table below has them.
        for (; i + 8 <= n; i += 8) {
          __m128i r, g, b, a;
          Unpack16<Fmt::R5G6B5>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), r, g, b, a);
          const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);                        // G B
          const __m128i ar = _mm_or_si128(_mm_set1_epi16(static_cast<short>(0xFF00)), r);  // A R
          _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi16(gb, ar));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i + 4), _mm_unpackhi_epi16(gb, ar));
        }
      }
#endif
      const std::uint32_t* wide = Wide16(src.fmt);
      for (; i < n; ++i) o[i] = wide[p[i]];
      break;
    }
  }
}

}  // namespace

void ToXRGBInto(const Buffer& src, const PALETTEENTRY* palette, int sx, int sy, int sw, int sh, int dw, int dh,
                std::uint32_t* out) {
  if (dw <= 0 || dh <= 0) return;
  Settle(src);
  const size_t count = static_cast<size_t>(dw) * static_cast<size_t>(dh);
  if (sw <= 0 || sh <= 0) {
    std::fill(out, out + count, 0xFF000000u);
    return;
  }
  std::uint32_t lut[256];
  if (src.fmt == Fmt::P8) {
    for (int i = 0; i < 256; ++i)
      lut[i] = palette ? (0xFF000000u | (std::uint32_t{palette[i].peRed} << 16) |
                          (std::uint32_t{palette[i].peGreen} << 8) | palette[i].peBlue)
                       : 0xFF000000u | (static_cast<std::uint32_t>(i) * 0x010101u);
  }
  if (sw == dw && sh == dh && sx >= 0 && sy >= 0 && sx + sw <= src.width && sy + sh <= src.height) {
    // Same size, inside the buffer: whole rows at a time.
    for (int j = 0; j < dh; ++j) RowToXrgb(src, lut, sy + j, sx, dw, out + static_cast<size_t>(j) * dw);
    return;
  }
  // Stretched (nearest): each source row the picture takes is converted once, whole rows
  // at a time, and spread over its columns; a picture row that takes the same source row
  // as the one above is a copy of it. Pixels outside the buffer are black.
  std::vector<int> column(static_cast<size_t>(dw));
  for (int i = 0; i < dw; ++i) column[static_cast<size_t>(i)] = sx + static_cast<int>((std::int64_t{i} * sw) / dw);
  const int x0 = std::max(sx, 0), x1 = std::min(sx + sw, src.width);
  std::vector<std::uint32_t> converted(static_cast<size_t>(std::max(x1 - x0, 0)));
  int lastY = -1;
  for (int j = 0; j < dh; ++j) {
    const int y = sy + static_cast<int>((std::int64_t{j} * sh) / dh);
    std::uint32_t* o = out + static_cast<size_t>(j) * static_cast<size_t>(dw);
    if (y < 0 || y >= src.height || x1 <= x0) {
      std::fill(o, o + dw, 0xFF000000u);
      continue;
    }
    if (j > 0 && y == lastY) {
      std::memcpy(o, o - dw, static_cast<size_t>(dw) * 4);
      continue;
    }
    lastY = y;
    RowToXrgb(src, lut, y, x0, x1 - x0, converted.data());
    for (int i = 0; i < dw; ++i) {
      const int x = column[static_cast<size_t>(i)];
      o[i] = x >= x0 && x < x1 ? converted[static_cast<size_t>(x - x0)] | 0xFF000000u : 0xFF000000u;
    }
  }
}

}  // namespace gfxsw
