// What the files of the software core share: the vector sets chosen at start-up, the
// selects and run copies of keyed rectangles (the blits and the sprites of the
// rasteriser both take them) and 16-bit pixels unpacked to channels (the conversions
// for showing and the blended rows).
#pragma once

#include <cstring>

#include "platform/gfx/swcore.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#define QM_HAVE_AVX2_PATH 1
#include <immintrin.h>
#endif

namespace gfxsw {

// A copy of n bytes inline: the runs of a sprite row are short, and a call into the
// library costs as much as the copy. Longer runs go sixteen bytes at a time, the last
// sixteen overlapping the ones before.
inline void CopyShort(void* dst, const void* src, size_t n) {
  auto* d = static_cast<std::uint8_t*>(dst);
  const auto* s = static_cast<const std::uint8_t*>(src);
#if defined(__SSE2__)
  if (n >= 16) {
    if (n > 256) {
      std::memcpy(d, s, n);
      return;
    }
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    if (i < n)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16)));
    return;
  }
#endif
  if (n >= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
  } else if (n > 0) {
    std::memcpy(d, s, n);
  }
}

inline std::uint32_t Div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// The selects and blended rows take the same choice as the keyed copies; the selects
// take the masks of AVX-512 where it is there.
extern bool g_useAvx2;
extern bool g_useAvx512;

// Marks [x0, x1) x [y0, y1) as written whole since the pending fill.
void Cover(Buffer& b, int x0, int y0, int x1, int y1);

#if defined(__SSE2__)
template <class T>
inline __m128i CmpEq128(__m128i a, __m128i b) {
  if constexpr (sizeof(T) == 1)
    return _mm_cmpeq_epi8(a, b);
  else if constexpr (sizeof(T) == 2)
    return _mm_cmpeq_epi16(a, b);
  else
    return _mm_cmpeq_epi32(a, b);
}

template <class T>
inline __m128i Splat128(T key) {
  if constexpr (sizeof(T) == 1)
    return _mm_set1_epi8(static_cast<char>(key));
  else if constexpr (sizeof(T) == 2)
    return _mm_set1_epi16(static_cast<short>(key));
  else
    return _mm_set1_epi32(static_cast<int>(key));
}
#endif

// Keyed copies of whole rectangles as selects without a branch on the pixels: every
// vector of a row is read, merged with the target and written back, opaque or not. A
// sprite's rows are short and their runs of every length, so a mispredicted branch per
// run costs more than the pixels it would skip; rows as wide as a layer, with long
// transparent runs, skip those through the runs of the key instead.
enum class Sel : std::uint8_t {
  Key,        // pixels equal to the key are transparent, the others copied as they are
  Alpha1555,  // A1R5G5B5 texels: alpha bit clear is transparent, the others stored with it set
  To565,      // A1R5G5B5 texels into R5G6B5: the opaque ones with green widened
  Alpha8888,  // A8R8G8B8 texels of alpha 0 or 255: the opaque ones stored with `value` ORed in
};

// A rectangle of target rows from source rows: target row j is d + j * dPitch, w pixels;
// it reads s + j * sPitch, or, with rows, s + rows[j] * sPitch (s then
// points into row 0 of the source).
struct RectRows {
  std::uint8_t* d;
  std::ptrdiff_t dPitch;
  const std::uint8_t* s;
  std::ptrdiff_t sPitch;
  const int* rows;
  int w, h;
  std::uint32_t value;  // the key, the bits ORed into opaque texels, or the alpha of a fade
};

// An A1R5G5B5 texel as R5G6B5: green widened by repeating its top bit.
inline std::uint32_t WidenGreen(std::uint32_t t) { return ((t & 0x7FE0) << 1) | ((t >> 4) & 0x20) | (t & 0x1F); }

template <class T, Sel K>
inline void SelPixels(T* d, const T* s, int n, std::uint32_t key) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t t = s[i];
    if constexpr (K == Sel::Key) {
      if (t != static_cast<T>(key)) d[i] = s[i];
    } else if constexpr (K == Sel::Alpha1555) {
      if (t & 0x8000) d[i] = static_cast<T>(t | 0x8000);
    } else if constexpr (K == Sel::To565) {
      if (t & 0x8000) d[i] = static_cast<T>(WidenGreen(t));
    } else {
      if (t >> 31) d[i] = static_cast<T>(t | key);
    }
  }
}

inline const std::uint8_t* SourceRow(const RectRows& r, int j) {
  return r.s + (r.rows ? std::ptrdiff_t{r.rows[j]} : std::ptrdiff_t{j}) * r.sPitch;
}

#if defined(__SSE2__)
// Sixteen bytes of a row: the source's opaque pixels over the target's.
template <class T, Sel K>
inline void Sel16(std::uint8_t* dp, const std::uint8_t* sp, __m128i k) {
  const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp));
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
  __m128i opaque, v = sv;
  if constexpr (K == Sel::Key) {
    opaque = _mm_xor_si128(CmpEq128<T>(sv, k), _mm_set1_epi32(-1));
  } else if constexpr (K == Sel::Alpha8888) {
    opaque = _mm_srai_epi32(sv, 31);
    v = _mm_or_si128(sv, k);
  } else {
    opaque = _mm_srai_epi16(sv, 15);
    if constexpr (K == Sel::Alpha1555)
      v = _mm_or_si128(sv, _mm_set1_epi16(static_cast<short>(0x8000)));
    else
      v = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(sv, _mm_set1_epi16(0x7FE0)), 1),
                                    _mm_and_si128(_mm_srli_epi16(sv, 4), _mm_set1_epi16(0x20))),
                       _mm_and_si128(sv, _mm_set1_epi16(0x1F)));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dp),
                   _mm_or_si128(_mm_and_si128(opaque, v), _mm_andnot_si128(opaque, dv)));
}

template <class T, Sel K>
inline __m128i SelConst128(std::uint32_t key) {
  if constexpr (K == Sel::Key) return Splat128<T>(static_cast<T>(key));
  return _mm_set1_epi32(static_cast<int>(key));
}

// Rows of at least sixteen bytes end with a vector that overlaps the one before: a
// select done twice gives what it gave once.
template <class T, Sel K>
void SelRectSse2(const RectRows& r) {
  const __m128i k = SelConst128<T, K>(r.value);
  const int n = r.w * static_cast<int>(sizeof(T));
  for (int j = 0; j < r.h; ++j) {
    std::uint8_t* d = r.d + j * r.dPitch;
    const std::uint8_t* s = SourceRow(r, j);
    if (n < 16) {
      SelPixels<T, K>(reinterpret_cast<T*>(d), reinterpret_cast<const T*>(s), r.w, r.value);
      continue;
    }
    int i = 0;
    for (; i + 16 <= n; i += 16) Sel16<T, K>(d + i, s + i, k);
    if (i < n) Sel16<T, K>(d + n - 16, s + n - 16, k);
  }
}
#endif

#if defined(QM_HAVE_AVX2_PATH)
// The select's constant in every lane: the key to compare, or the bits an alpha select
// ORs in.
template <class T, Sel K>
__attribute__((target("avx2"), always_inline)) inline __m256i SelKey(std::uint32_t value) {
  if constexpr (K != Sel::Key)
    return _mm256_set1_epi32(static_cast<int>(value));
  else if constexpr (sizeof(T) == 1)
    return _mm256_set1_epi8(static_cast<char>(value));
  else if constexpr (sizeof(T) == 2)
    return _mm256_set1_epi16(static_cast<short>(value));
  else
    return _mm256_set1_epi32(static_cast<int>(value));
}

// X1R5G5B5 to R5G6B5: green's top bit repeats into the new low bit.
__attribute__((target("avx2"), always_inline)) inline __m256i Widen1555To565(__m256i sv) {
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(sv, _mm256_set1_epi16(0x7FE0)), 1),
                                         _mm256_and_si256(_mm256_srli_epi16(sv, 4), _mm256_set1_epi16(0x20))),
                         _mm256_and_si256(sv, _mm256_set1_epi16(0x1F)));
}

// The lanes of sv that hold the key (a key in every lane of k), all bits set.
template <class T>
__attribute__((target("avx2"), always_inline)) inline __m256i KeyLanes(__m256i sv, __m256i k) {
  if constexpr (sizeof(T) == 1)
    return _mm256_cmpeq_epi8(sv, k);
  else if constexpr (sizeof(T) == 2)
    return _mm256_cmpeq_epi16(sv, k);
  else
    return _mm256_cmpeq_epi32(sv, k);
}

template <class T, Sel K>
__attribute__((target("avx2"), always_inline)) inline void Sel32(std::uint8_t* dp, const std::uint8_t* sp, __m256i k) {
  const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp));
  const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
  __m256i out;
  if constexpr (K == Sel::Key) {
    out = _mm256_blendv_epi8(sv, dv, KeyLanes<T>(sv, k));
  } else if constexpr (K == Sel::Alpha8888) {
    out = _mm256_blendv_epi8(dv, _mm256_or_si256(sv, k), _mm256_srai_epi32(sv, 31));
  } else {
    __m256i v;
    if constexpr (K == Sel::Alpha1555)
      v = _mm256_or_si256(sv, _mm256_set1_epi16(static_cast<short>(0x8000)));
    else
      v = Widen1555To565(sv);
    out = _mm256_blendv_epi8(dv, v, _mm256_srai_epi16(sv, 15));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), out);
}

template <class T, Sel K>
__attribute__((target("avx2"))) void SelRectAvx2(const RectRows& r) {
  const __m256i k = SelKey<T, K>(r.value);
  const __m128i k128 = _mm256_castsi256_si128(k);
  const int n = r.w * static_cast<int>(sizeof(T));
  for (int j = 0; j < r.h; ++j) {
    std::uint8_t* d = r.d + j * r.dPitch;
    const std::uint8_t* s = SourceRow(r, j);
    if (n >= 32) {
      int i = 0;
      for (; i + 32 <= n; i += 32) Sel32<T, K>(d + i, s + i, k);
      if (i < n) Sel32<T, K>(d + n - 32, s + n - 32, k);
    } else if (n >= 16) {
      Sel16<T, K>(d, s, k128);
      Sel16<T, K>(d + n - 16, s + n - 16, k128);
    } else {
      SelPixels<T, K>(reinterpret_cast<T*>(d), reinterpret_cast<const T*>(s), r.w, r.value);
    }
  }
}
#endif

#if defined(QM_HAVE_AVX2_PATH)
#define QM_AVX512_TARGET "avx2,avx512f,avx512vl,avx512bw,avx512dq"
// The selects with AVX-512 masks on 32-byte vectors: the opaque lanes are stored under a
// mask, so the target is never read, and a row's last part is loaded and stored under a
// mask of its lanes too.
template <class T, Sel K>
__attribute__((target(QM_AVX512_TARGET), always_inline)) inline void SelMasked(std::uint8_t* dp, const std::uint8_t* sp,
                                                                               __m256i k, std::uint32_t lanes) {
  if constexpr (sizeof(T) == 1) {
    const __m256i sv = _mm256_maskz_loadu_epi8(lanes, sp);
    _mm256_mask_storeu_epi8(dp, _mm256_cmpneq_epi8_mask(sv, k) & lanes, sv);
  } else if constexpr (sizeof(T) == 4) {
    const __m256i sv = _mm256_maskz_loadu_epi32(static_cast<__mmask8>(lanes), sp);
    if constexpr (K == Sel::Key)
      _mm256_mask_storeu_epi32(dp, _mm256_cmpneq_epi32_mask(sv, k) & lanes, sv);
    else
      _mm256_mask_storeu_epi32(dp, _mm256_movepi32_mask(sv) & lanes, _mm256_or_si256(sv, k));
  } else {
    const __m256i sv = _mm256_maskz_loadu_epi16(static_cast<__mmask16>(lanes), sp);
    if constexpr (K == Sel::Key) {
      _mm256_mask_storeu_epi16(dp, _mm256_cmpneq_epi16_mask(sv, k) & lanes, sv);
      return;
    }
    __m256i v;
    if constexpr (K == Sel::Alpha1555)
      v = _mm256_or_si256(sv, _mm256_set1_epi16(static_cast<short>(0x8000)));
    else
      v = Widen1555To565(sv);
    _mm256_mask_storeu_epi16(dp, _mm256_movepi16_mask(sv) & lanes, v);
  }
}

template <class T, Sel K>
__attribute__((target(QM_AVX512_TARGET))) void SelRectAvx512(const RectRows& r) {
  const __m256i k = SelKey<T, K>(r.value);
  constexpr int kLanes = 32 / sizeof(T);
  const int whole = r.w - r.w % kLanes;
  const std::uint32_t tail = (1u << (r.w % kLanes)) - 1;
  for (int j = 0; j < r.h; ++j) {
    std::uint8_t* d = r.d + j * r.dPitch;
    const std::uint8_t* s = SourceRow(r, j);
    for (int i = 0; i < whole; i += kLanes) SelMasked<T, K>(d + i * sizeof(T), s + i * sizeof(T), k, ~0u);
    if (tail) SelMasked<T, K>(d + whole * sizeof(T), s + whole * sizeof(T), k, tail);
  }
}
#endif

template <class T, Sel K>
void SelectRect(const RectRows& r) {
#if defined(QM_HAVE_AVX2_PATH)
  if (g_useAvx512) {
    SelRectAvx512<T, K>(r);
    return;
  }
  if (g_useAvx2) {
    SelRectAvx2<T, K>(r);
    return;
  }
#endif
#if defined(__SSE2__)
  SelRectSse2<T, K>(r);
#else
  for (int j = 0; j < r.h; ++j)
    SelPixels<T, K>(reinterpret_cast<T*>(r.d + j * r.dPitch), reinterpret_cast<const T*>(SourceRow(r, j)), r.w,
                    r.value);
#endif
}

// Rows up to this many bytes take the selects even where the runs of the key are known.
constexpr int kSelectBytes = 256;

// Copies of the opaque runs of a rectangle: target row j takes the runs of source row
// rows[j] (or first + j without rows) that meet the columns [left, left + w); r.s points
// at column 0 of the source (of row 0 with rows, of row `first` without), r.d at the
// target pixel of column `left`.
struct RunsRect {
  RectRows r;
  const KeySpans* spans;
  int left, first;
};

template <class T, class Copy>
inline void CopyRuns(const RunsRect& q, Copy copy) {
  const RectRows& r = q.r;
  const int right = q.left + r.w;
  for (int j = 0; j < r.h; ++j) {
    const size_t row = static_cast<size_t>(r.rows ? r.rows[j] : q.first + j);
    const std::uint16_t* sp = q.spans->spans.data() + q.spans->rowStart[row];
    const std::uint16_t* end = q.spans->spans.data() + q.spans->rowStart[row + 1];
    auto* d = reinterpret_cast<T*>(r.d + j * r.dPitch) - q.left;
    const auto* s = reinterpret_cast<const T*>(SourceRow(r, j));
    for (; sp != end && sp[0] < right; sp += 2) {
      const int a = std::max<int>(sp[0], q.left), b = std::min<int>(sp[1], right);
      if (a < b) copy(d + a, s + a, static_cast<size_t>(b - a) * sizeof(T));
    }
  }
}

#if defined(QM_HAVE_AVX2_PATH)
// CopyShort with 32-byte moves.
__attribute__((target("avx2"), always_inline)) inline void CopyShortAvx2(void* dst, const void* src, size_t n) {
  auto* d = static_cast<std::uint8_t*>(dst);
  const auto* s = static_cast<const std::uint8_t*>(src);
  if (n < 32) {
    CopyShort(dst, src, n);
    return;
  }
  size_t i = 0;
  for (; i + 32 <= n; i += 32)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
  if (i < n)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 32),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 32)));
}

struct CopyAvx2 {
  __attribute__((target("avx2"))) void operator()(void* d, const void* s, size_t n) const { CopyShortAvx2(d, s, n); }
};

// Flattened: the walk and the copies are compiled here, for AVX2.
template <class T>
__attribute__((target("avx2"), flatten)) void CopyRunsAvx2(const RunsRect& q) {
  CopyRuns<T>(q, CopyAvx2{});
}
#endif

template <class T>
void CopyRunsRect(const RunsRect& q) {
#if defined(QM_HAVE_AVX2_PATH)
  if (g_useAvx2) {
    CopyRunsAvx2<T>(q);
    return;
  }
#endif
  CopyRuns<T>(q, [](void* d, const void* s, size_t n) { CopyShort(d, s, n); });
}

#if defined(__SSE2__)
// 16-bit pixels of a format as 8-bit channels in 16-bit lanes, eight pixels at a time
// (5- and 6-bit fields widened by repeating their top bits, as ToARGB does).
template <Fmt F>
inline void Unpack16(__m128i p, __m128i& r, __m128i& g, __m128i& b, __m128i& a) {
  const __m128i k31 = _mm_set1_epi16(31);
  auto widen5 = [](__m128i c) { return _mm_or_si128(_mm_slli_epi16(c, 3), _mm_srli_epi16(c, 2)); };
  if constexpr (F == Fmt::R5G6B5) {
    r = widen5(_mm_srli_epi16(p, 11));
    const __m128i g6 = _mm_and_si128(_mm_srli_epi16(p, 5), _mm_set1_epi16(63));
    g = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
    b = widen5(_mm_and_si128(p, k31));
    a = _mm_set1_epi16(255);
  } else {
    r = widen5(_mm_and_si128(_mm_srli_epi16(p, 10), k31));
    g = widen5(_mm_and_si128(_mm_srli_epi16(p, 5), k31));
    b = widen5(_mm_and_si128(p, k31));
    a = F == Fmt::A1R5G5B5 ? _mm_and_si128(_mm_srai_epi16(p, 15), _mm_set1_epi16(255)) : _mm_set1_epi16(255);
  }
}

#endif

#if defined(QM_HAVE_AVX2_PATH)
// 16-bit pixels of a format as 8-bit channels in 16-bit lanes, sixteen at a time. A
// field f of n bits widened by repeating its top bits is f * (2^(8-n) + 2^(8-2n))
// rounded down, which one high multiply gives from the field kept in place.
__attribute__((target("avx2"), always_inline)) inline __m256i FieldAvx2(__m256i p, int mask, int factor) {
  return _mm256_mulhi_epu16(_mm256_and_si256(p, _mm256_set1_epi16(static_cast<short>(mask))),
                            _mm256_set1_epi16(static_cast<short>(factor)));
}

template <Fmt F>
__attribute__((target("avx2"), always_inline)) inline void Widen16Avx2(__m256i p, __m256i& r, __m256i& g, __m256i& b) {
  if constexpr (F == Fmt::R5G6B5) {
    r = FieldAvx2(p, 0xF800, 264);   // r5 << 11: * 33 / 4 after >> 16
    g = FieldAvx2(p, 0x07E0, 8320);  // g6 << 5: * 65 / 16
  } else {
    r = FieldAvx2(p, 0x7C00, 528);    // r5 << 10
    g = FieldAvx2(p, 0x03E0, 16896);  // g5 << 5
  }
  b = _mm256_mulhi_epu16(_mm256_slli_epi16(p, 11), _mm256_set1_epi16(264));  // b5 << 11
}
#endif

}  // namespace gfxsw
