// The software core's copies between buffers: keyed rows, the runs of a colour key and
// stretched rectangles; and what the rasteriser knows of a texture.
#include <cstring>

#include "platform/gfx/swcore_internal.h"

namespace gfxsw {

// Keyed row copies: d[i] = s[i] where s[i] differs from the key. One function per pixel
// size and vector width; the AVX2 ones are chosen at start-up where the processor has it.
namespace {

// Baseline for builds without SSE2, and the tail of both vector versions. A pixel equal to the key
// writes the destination's own value back, so every d[i] is stored, changed or not.
template <class T>
void KeyRowScalar(T* d, const T* s, int n, T key) {
  for (int i = 0; i < n; ++i) d[i] = s[i] != key ? s[i] : d[i];
}

#if defined(__SSE2__)
// Works in 16-byte steps and leaves the remainder to KeyRowScalar: for 16-bit pixels and n = 19,
// two steps handle 16 pixels and the scalar loop the last 3. Loads and stores are unaligned
// because a rectangle may start at any column.
template <class T>
void KeyRowSse2(T* d, const T* s, int n, T key) {
  constexpr int kStep = 16 / sizeof(T);
  const __m128i k = Splat128<T>(key);
  int i = 0;
  for (; i + kStep <= n; i += kStep) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i transparent = CmpEq128<T>(sv, k);
    const int bits = _mm_movemask_epi8(transparent);
    if (bits == 0xFFFF) continue;  // nothing to write
    // No pixel of the step matches the key, so it is stored whole and the destination need not be
    // read.
    if (bits == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
      continue;
    }
    // Mixed step: the mask is all ones in the lanes equal to the key, so those take the old
    // destination and the others the source.
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_and_si128(transparent, dv), _mm_andnot_si128(transparent, sv)));
  }
  KeyRowScalar(d + i, s + i, n - i, key);
}
#endif

#if defined(QM_HAVE_AVX2_PATH)
// The target attribute compiles this one function for AVX2 whatever the rest of the build uses, so
// it may be called only after CpuHas has confirmed the instructions. Steps are as in KeyRowSse2,
// but 32 bytes wide.
template <class T>
__attribute__((target("avx2"))) void KeyRowAvx2(T* d, const T* s, int n, T key) {
  constexpr int kStep = 32 / sizeof(T);
  const __m256i k = SelKey<T, Sel::Key>(static_cast<std::uint32_t>(key));
  int i = 0;
  for (; i + kStep <= n; i += kStep) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i transparent = KeyLanes<T>(sv, k);
    const unsigned bits = static_cast<unsigned>(_mm256_movemask_epi8(transparent));
    if (bits == 0xFFFFFFFFu) continue;
    if (bits == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sv);
      continue;
    }
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_blendv_epi8(sv, dv, transparent));
  }
  KeyRowScalar(d + i, s + i, n - i, key);
}
#endif

template <class T>
using KeyRowFn = void (*)(T*, const T*, int, T);

template <class T>
KeyRowFn<T> BaselineKeyRow() {
#if defined(__SSE2__)
  return &KeyRowSse2<T>;
#else
  return &KeyRowScalar<T>;
#endif
}

// Sse2 is reported as present in every build, even one without SSE2, where BaselineKeyRow hands
// out the scalar rows. Avx512 needs AVX2 and all four AVX-512 subsets, so a processor with only
// some of them is treated as Avx2.
bool CpuHas(Simd level) {
#if defined(QM_HAVE_AVX2_PATH)
  __builtin_cpu_init();  // may run from a static initialiser, before the library's own
  if (level == Simd::Avx512)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
  if (level == Simd::Avx2) return __builtin_cpu_supports("avx2");
#endif
  return level == Simd::Sse2;
}

}  // namespace

// The selects and blended rows take the same choice as the keyed copies; the selects
// take the masks of AVX-512 where it is there.
bool g_useAvx2 = BestSimd() != Simd::Sse2;
// g_useAvx2 is true at this level as well: Avx512 adds to the AVX2 choice and does not replace it.
bool g_useAvx512 = BestSimd() == Simd::Avx512;

namespace {

// The keyed row function in use for each pixel size. There is no AVX-512 row, so that level runs
// the AVX2 ones.
struct KeyRows {
  KeyRowFn<std::uint8_t> k8 = BaselineKeyRow<std::uint8_t>();
  KeyRowFn<std::uint16_t> k16 = BaselineKeyRow<std::uint16_t>();
  KeyRowFn<std::uint32_t> k32 = BaselineKeyRow<std::uint32_t>();
  KeyRows() { Select(BestSimd() != Simd::Sse2); }
  void Select(bool avx2) {
    // Going back to the baseline first is what lets UseSimd step down from AVX2 to SSE2; without
    // it the wide pointers would stay.
    k8 = BaselineKeyRow<std::uint8_t>();
    k16 = BaselineKeyRow<std::uint16_t>();
    k32 = BaselineKeyRow<std::uint32_t>();
#if defined(QM_HAVE_AVX2_PATH)
    if (avx2) {
      k8 = &KeyRowAvx2<std::uint8_t>;
      k16 = &KeyRowAvx2<std::uint16_t>;
      k32 = &KeyRowAvx2<std::uint32_t>;
    }
#endif
  }
};

// A static inside the function is built on first use, so the table is filled even when a static
// initialiser elsewhere copies pixels.
KeyRows& KeyRowTable() {
  static KeyRows table;
  return table;
}

template <class T>
KeyRowFn<T> KeyRow() {
  if constexpr (sizeof(T) == 1)
    return KeyRowTable().k8;
  else if constexpr (sizeof(T) == 2)
    return KeyRowTable().k16;
  else
    return KeyRowTable().k32;
}

// Runs of pixels for which skip(pixel) is false.
template <class T, class Skip>
void BuildSpansT(const Buffer& b, Skip skip, std::vector<std::uint32_t>& rowStart, std::vector<std::uint16_t>& spans) {
  // Each run is pushed as two numbers, and rowStart counts numbers, not pairs. A row of six pixels
  // with 2, 3 and 5 opaque gives 2, 4, 5, 6, and the next row starts 4 further on. Columns fit 16
  // bits because Allocate limits the width to 16384.
  for (int y = 0; y < b.height; ++y) {
    rowStart.push_back(static_cast<std::uint32_t>(spans.size()));
    const T* r = reinterpret_cast<const T*>(b.Row(y));
    int x = 0;
    while (x < b.width) {
      while (x < b.width && skip(r[x])) ++x;
      // The row ended in skipped pixels; leaving here avoids an empty run.
      if (x == b.width) break;
      const int x0 = x;
      while (x < b.width && !skip(r[x])) ++x;
      spans.push_back(static_cast<std::uint16_t>(x0));
      spans.push_back(static_cast<std::uint16_t>(x));
    }
  }
  // A closing entry, so that the last row has an end too; Fits expects height + 1 entries.
  rowStart.push_back(static_cast<std::uint32_t>(spans.size()));
}

// Expects what BlitRaw has arranged: both buffers settled, sizes above zero, and T matching the
// pixel size of both formats. Same-size source-key copies leave early through the rectangle
// routines; everything else goes row by row.
template <class T>
void BlitT(Buffer& dst, int dx, int dy, int dw, int dh, const Buffer& src, int sx, int sy, int sw, int sh, KeyMode mode,
           T key, const KeySpans* spans) {
  const bool same = (sw == dw);
  const bool sameRows = (sh == dh);
  // Kept per thread so that repeated stretches reuse the memory; the contents hold only for the
  // current call.
  thread_local std::vector<int> cols;
  if (!same) {
    cols.resize(static_cast<size_t>(dw));
    // The product is taken in 64 bits so that it cannot overflow. With sw = 3 and dw = 6 the
    // columns are sx + 0, 0, 1, 1, 2, 2; as i stays below dw, the last is never past sx + sw - 1.
    for (int i = 0; i < dw; ++i) cols[static_cast<size_t>(i)] = sx + static_cast<int>((std::int64_t{i} * sw) / dw);
  }
  if (same && sameRows && mode == KeyMode::Source) {
    // The source pointer already stands at column sx. The runs copy below gets the start of the
    // row instead, because spans count columns from the buffer's left edge, and takes sx
    // separately.
    const RectRows r{
        dst.Row(dy) + dx * sizeof(T), dst.pitch, src.Row(sy) + sx * sizeof(T), src.pitch, nullptr, dw, dh, key};
    if (!spans || dw * static_cast<int>(sizeof(T)) <= kSelectBytes) {
      SelectRect<T, Sel::Key>(r);
    } else {
      // Only the opaque runs of the source rows that meet [sx, sx + dw) are copied.
      CopyRunsRect<T>(RunsRect{RectRows{r.d, r.dPitch, src.Row(sy), src.pitch, nullptr, dw, dh, key}, spans, sx, sy});
    }
    return;
  }
  const KeyRowFn<T> keyRow = KeyRow<T>();
  for (int j = 0; j < dh; ++j) {
    // Rows are picked as columns are: sh = 2 and dh = 4 read source rows 0, 0, 1, 1 below sy.
    const int syj = sameRows ? sy + j : sy + static_cast<int>((std::int64_t{j} * sh) / dh);
    const T* s = reinterpret_cast<const T*>(src.Row(syj));
    T* d = reinterpret_cast<T*>(dst.Row(dy + j)) + dx;
    if (same) {
      if (mode == KeyMode::None) {
        if (static_cast<const void*>(s + sx) != static_cast<const void*>(d))
          std::memmove(d, s + sx, sizeof(T) * static_cast<size_t>(dw));
      } else if (mode == KeyMode::Source) {
        keyRow(d, s + sx, dw, key);
      } else {
        s += sx;
        for (int i = 0; i < dw; ++i) d[i] = d[i] == key ? s[i] : d[i];
      }
    } else {
      // s is still at the start of the row here, since cols already includes sx.
      for (int i = 0; i < dw; ++i) {
        T v = s[cols[static_cast<size_t>(i)]];
        if (mode == KeyMode::Source && v == key) continue;
        if (mode == KeyMode::Dest && d[i] != key) continue;
        d[i] = v;
      }
    }
  }
}

}  // namespace

// The processor is asked once. The static local also makes the result available to the
// initialisers above, whichever runs first.
Simd BestSimd() {
  static const Simd best = CpuHas(Simd::Avx512) ? Simd::Avx512 : CpuHas(Simd::Avx2) ? Simd::Avx2 : Simd::Sse2;
  return best;
}

// The check comes before any change, so a refused level leaves the old choice whole. The row table
// and both flags must change together.
bool UseSimd(Simd level) {
  if (!CpuHas(level)) return false;
  KeyRowTable().Select(level != Simd::Sse2);
  g_useAvx2 = level != Simd::Sse2;
  g_useAvx512 = level == Simd::Avx512;
  return true;
}

// Settling comes first because the pixels are read straight from memory, where a pending fill is
// not yet written. The key is compared cut to the pixel size but stored uncut, so Fits later needs
// the same 32-bit value.
void KeySpans::Build(const Buffer& b, std::uint32_t keyValue) {
  Settle(b);
  key = keyValue;
  width = b.width;
  height = b.height;
  rowStart.clear();
  spans.clear();
  rowStart.reserve(static_cast<size_t>(b.height) + 1);
  switch (BytesPerPixel(b.fmt)) {
    case 1:
      BuildSpansT<std::uint8_t>(
          b, [k = static_cast<std::uint8_t>(keyValue)](std::uint8_t p) { return p == k; }, rowStart, spans);
      break;
    case 2:
      BuildSpansT<std::uint16_t>(
          b, [k = static_cast<std::uint16_t>(keyValue)](std::uint16_t p) { return p == k; }, rowStart, spans);
      break;
    default:
      BuildSpansT<std::uint32_t>(
          b, [keyValue](std::uint32_t p) { return p == keyValue; }, rowStart, spans);
      break;
  }
}

// Any format other than A1R5G5B5 is read as 32-bit pixels with alpha in the top byte, so callers
// must pass only the two formats with alpha, as TexInfo::For does.
void KeySpans::BuildAlpha(const Buffer& b) {
  Settle(b);
  key = 0;
  width = b.width;
  height = b.height;
  rowStart.clear();
  spans.clear();
  rowStart.reserve(static_cast<size_t>(b.height) + 1);
  if (b.fmt == Fmt::A1R5G5B5)
    BuildSpansT<std::uint16_t>(
        b, [](std::uint16_t p) { return (p & 0x8000) == 0; }, rowStart, spans);
  else
    BuildSpansT<std::uint32_t>(
        b, [](std::uint32_t p) { return (p >> 24) == 0; }, rowStart, spans);
}

// The first call after a version change returns null, the second scans the texture, and later ones
// return the finished result until the version changes again.
const TexInfo* TexInfo::For(const Buffer& texture) {
  Settle(texture);
  if (texture.fmt != Fmt::A8R8G8B8 && texture.fmt != Fmt::A1R5G5B5) return nullptr;
  if (version != texture.version) {
    version = texture.version;
    usesSinceChange = 0;
    ready = false;
  }
  if (ready) return this;
  if (++usesSinceChange < 2) return nullptr;
  // Both flags start true and one texel can clear them. For A1R5G5B5 binaryAlpha simply stays
  // true, as a single alpha bit gives only 0 or 255.
  binaryAlpha = true;
  opaque = true;
  for (int y = 0; y < texture.height; ++y) {
    if (texture.fmt == Fmt::A8R8G8B8) {
      const auto* r = reinterpret_cast<const std::uint32_t*>(texture.Row(y));
      for (int x = 0; x < texture.width; ++x) {
        const std::uint32_t a = r[x] >> 24;
        opaque = opaque && a == 255;
        binaryAlpha = binaryAlpha && (a == 0 || a == 255);
      }
    } else {
      const auto* r = reinterpret_cast<const std::uint16_t*>(texture.Row(y));
      for (int x = 0; x < texture.width; ++x) opaque = opaque && (r[x] & 0x8000) != 0;
    }
  }
  spans.BuildAlpha(texture);
  // The converted and faded texels belong to the old pixels. They are only dropped here; Rgb565Row
  // and Faded make them again on demand.
  m_rgb565.clear();
  m_faded.clear();
  m_fadedAlpha = ~std::uint32_t{0};
  m_fadedReady = false;
  ready = true;
  return this;
}

// Does not look at the texture's version itself: it relies on For having reset the cache after a
// change. Alphas that alternate, such as 100, 200, 100, return null each time because each call
// replaces the remembered one.
const std::uint16_t* TexInfo::Faded(const Buffer& texture, std::uint32_t alpha) const {
  if (texture.fmt != Fmt::A8R8G8B8 || std::int64_t{texture.width} * texture.height > kFadedTexels) return nullptr;
  if (alpha != m_fadedAlpha) {
    m_fadedAlpha = alpha;
    m_fadedReady = false;
    return nullptr;  // the first fade with this alpha
  }
  if (m_fadedReady) return m_faded.data();
  const std::ptrdiff_t pitch = FadedPitch(texture);
  // Rows are rounded up to whole groups of eight, and the zeros fill the unused slots: a width of
  // 10 takes two groups, 64 values, with six slots left at 0.
  m_faded.assign(static_cast<size_t>(pitch) * static_cast<size_t>(texture.height), 0);
  static constexpr int kPlace[8] = {0, 1, 4, 5, 2, 3, 6, 7};  // slot of each texel of a group
  for (int y = 0; y < texture.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(texture.Row(y));
    std::uint16_t* out = m_faded.data() + y * pitch;
    for (int x = 0; x < texture.width; ++x) {
      const std::uint32_t t = (row[x] & 0x00FFFFFFu) | alpha << 24;
      // Texel 10 is the third of group 1, so it goes to slot 4 and its channels to values 48 to
      // 51.
      std::uint16_t* c = out + (x / 8) * 32 + kPlace[x % 8] * 4;
      // The largest result, 255 * 255 + 128 = 65153, still fits 16 bits.
      for (int ch = 0; ch < 4; ++ch) c[ch] = static_cast<std::uint16_t>(((t >> (8 * ch)) & 0xFF) * alpha + 128);
    }
  }
  m_fadedReady = true;
  return m_faded.data();
}

// Rows are packed at the texture's width without the buffer's padding, which is how Rgb565Row
// finds them.
void TexInfo::MakeRgb565(const Buffer& texture) const {
  m_rgb565.resize(static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height));
  for (int r = 0; r < texture.height; ++r) {
    const auto* ts = reinterpret_cast<const std::uint16_t*>(texture.Row(r));
    std::uint16_t* out = m_rgb565.data() + static_cast<size_t>(r) * static_cast<size_t>(texture.width);
    for (int x = 0; x < texture.width; ++x) {
      out[x] = static_cast<std::uint16_t>(WidenGreen(ts[x]));
    }
  }
}

void BlitRaw(Buffer& dst, int dx, int dy, int dw, int dh, const Buffer& src, int sx, int sy, int sw, int sh,
             KeyMode mode, std::uint32_t key, const KeySpans* srcSpans) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // The copy may cover only part of dst, so a pending fill must reach memory first; settled later,
  // it would overwrite the copied pixels.
  Settle(dst);
  Settle(src);
  if (&dst == &src) {
    // A rectangle onto itself changes nothing, with or without a colour key.
    if (sw == dw && sh == dh && sy == dy && sx == dx) return;
    // Overlapping copies inside one buffer go through a copy of the source rows.
    Buffer tmp = src;
    // The copy is another object, so this recurses only once, and it holds the same pixels, so
    // srcSpans still applies.
    BlitRaw(dst, dx, dy, dw, dh, tmp, sx, sy, sw, sh, mode, key, srcSpans);
    return;
  }
  // Spans for another key or size are ignored and the pixels compared instead. Spans outdated by
  // changed pixels are not noticed here; the caller has to rebuild them.
  if (srcSpans && !srcSpans->Fits(src, key)) srcSpans = nullptr;
  // Placed after the early returns, so a copy that does nothing keeps the version and what was
  // derived from it.
  dst.Touch();
  switch (BytesPerPixel(dst.fmt)) {
    case 1:
      BlitT<std::uint8_t>(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, mode, static_cast<std::uint8_t>(key), srcSpans);
      break;
    case 2:
      BlitT<std::uint16_t>(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, mode, static_cast<std::uint16_t>(key), srcSpans);
      break;
    default:
      BlitT<std::uint32_t>(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, mode, key, srcSpans);
      break;
  }
}

}  // namespace gfxsw
