// The software core: buffers, raw fills and blits, and the quad rasteriser.
#include "platform/gfx/swcore.h"

#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#define QM_HAVE_AVX2_PATH 1
#include <immintrin.h>
#endif

namespace gfxsw {

namespace {

constexpr int kMaxSize = 16384;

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

}  // namespace

namespace {
std::atomic<std::uint64_t> g_nextVersion{1};
}  // namespace

// Each thread takes versions from the shared count in blocks: a draw call then touches
// its target without a locked instruction.
void Buffer::Touch() {
  constexpr std::uint64_t kBlock = 4096;
  thread_local std::uint64_t next = 0, end = 0;
  if (next == end) {
    next = g_nextVersion.fetch_add(kBlock, std::memory_order_relaxed);
    end = next + kBlock;
  }
  version = next++;
}

bool Buffer::Allocate(int w, int h, Fmt f, bool cleared) {
  if (w <= 0 || h <= 0 || w > kMaxSize || h > kMaxSize) return false;
  width = w;
  height = h;
  fmt = f;
  pitch = (w * BytesPerPixel(f) + 3) & ~3;
  pending = PendingFill{};
  const size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(h);
  if (cleared) {
    mem.assign(bytes, 0);
  } else {
    mem.MakeUncleared(bytes);
    if (const int used = w * BytesPerPixel(f); used < pitch) {
      for (int y = 0; y < h; ++y) std::memset(Row(y) + used, 0, static_cast<size_t>(pitch - used));
    }
  }
  Touch();
  return true;
}

std::uint32_t Buffer::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  Settle(*this);
  const std::uint8_t* p = Row(y);
  switch (BytesPerPixel(fmt)) {
    case 1:
      return p[x];
    case 2: {
      std::uint16_t v;
      std::memcpy(&v, p + x * 2, 2);
      return v;
    }
    default: {
      std::uint32_t v;
      std::memcpy(&v, p + x * 4, 4);
      return v;
    }
  }
}

void Buffer::Set(int x, int y, std::uint32_t raw) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  Settle(*this);
  Touch();
  std::uint8_t* p = Row(y);
  switch (BytesPerPixel(fmt)) {
    case 1:
      p[x] = static_cast<std::uint8_t>(raw);
      break;
    case 2: {
      std::uint16_t v = static_cast<std::uint16_t>(raw);
      std::memcpy(p + x * 2, &v, 2);
      break;
    }
    default:
      std::memcpy(p + x * 4, &raw, 4);
      break;
  }
}

namespace {

void FillNow(Buffer& dst, int x0, int y0, int x1, int y1, std::uint32_t raw) {
  const int bpp = BytesPerPixel(dst.fmt);
  const size_t bytes = static_cast<size_t>(x1 - x0) * static_cast<size_t>(bpp);
  if (bpp == 1) {
    for (int y = y0; y < y1; ++y) std::memset(dst.Row(y) + x0, static_cast<int>(raw & 0xFF), bytes);
    return;
  }
  // The pixel repeated over eight bytes, stored eight (or sixteen) bytes at a time; a
  // row's last bytes are an overlapping store of the same pattern.
  const std::uint64_t pattern =
      bpp == 2 ? (raw & 0xFFFF) * 0x0001000100010001ull : std::uint64_t{raw} * 0x0000000100000001ull;
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* p = dst.Row(y) + static_cast<size_t>(x0) * static_cast<size_t>(bpp);
    if (bytes < 8) {
      for (size_t i = 0; i < bytes; i += static_cast<size_t>(bpp))
        std::memcpy(p + i, &pattern, static_cast<size_t>(bpp));
      continue;
    }
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi64x(static_cast<long long>(pattern));
    for (; i + 16 <= bytes; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
#endif
    for (; i + 8 <= bytes; i += 8) std::memcpy(p + i, &pattern, 8);
    if (i < bytes) std::memcpy(p + bytes - 8, &pattern, 8);
  }
}

// Opaque copies a pending fill keeps track of before it settles by itself (each row of
// the settling walks them).
constexpr size_t kMaxCovered = 32;

// Marks [x0, x1) x [y0, y1) as written whole since the pending fill.
void Cover(Buffer& b, int x0, int y0, int x1, int y1) {
  b.pending.covered.push_back({x0, y0, x1, y1});
  if (b.pending.covered.size() >= kMaxCovered) Settle(b);
}

}  // namespace

void FillRaw(Buffer& dst, int x0, int y0, int x1, int y1, std::uint32_t raw) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, dst.width);
  y1 = std::min(y1, dst.height);
  if (x0 >= x1 || y0 >= y1) return;
  dst.Touch();
  if (dst.deferFills && x0 == 0 && y0 == 0 && x1 == dst.width && y1 == dst.height) {
    // Whatever was pending or drawn before is under this fill.
    dst.pending.on = true;
    dst.pending.raw = raw;
    dst.pending.covered.clear();
    return;
  }
  Settle(dst);
  FillNow(dst, x0, y0, x1, y1, raw);
}

void Settle(const Buffer& b) {
  if (!b.pending.on) return;
  // The pixels are the buffer's contents as every reader sees them; writing the pending
  // fill into them changes nothing a reader can tell.
  auto& w = const_cast<Buffer&>(b);
  Buffer::PendingFill& p = w.pending;
  p.on = false;
  if (p.covered.empty()) {
    FillNow(w, 0, 0, w.width, w.height, p.raw);
    return;
  }
  std::vector<std::pair<int, int>> spans;
  spans.reserve(p.covered.size());
  for (int y = 0; y < w.height; ++y) {
    spans.clear();
    for (const auto& r : p.covered)
      if (y >= r[1] && y < r[3]) spans.emplace_back(r[0], r[2]);
    std::sort(spans.begin(), spans.end());
    int x = 0;
    for (const auto& [from, to] : spans) {
      if (from > x) FillNow(w, x, y, from, y + 1, p.raw);
      x = std::max(x, to);
    }
    if (x < w.width) FillNow(w, x, y, w.width, y + 1, p.raw);
  }
  p.covered.clear();
}

// ---------------------------------------------------------------------------------------
// Keyed row copies: d[i] = s[i] where s[i] differs from the key. One function per pixel
// size and vector width; the AVX2 ones are chosen at start-up where the processor has it.
namespace {

template <class T>
void KeyRowScalar(T* d, const T* s, int n, T key) {
  for (int i = 0; i < n; ++i) d[i] = s[i] != key ? s[i] : d[i];
}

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
    if (bits == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
      continue;
    }
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_and_si128(transparent, dv), _mm_andnot_si128(transparent, sv)));
  }
  KeyRowScalar(d + i, s + i, n - i, key);
}
#endif

#if defined(QM_HAVE_AVX2_PATH)
template <class T>
__attribute__((target("avx2"))) void KeyRowAvx2(T* d, const T* s, int n, T key) {
  constexpr int kStep = 32 / sizeof(T);
  __m256i k;
  if constexpr (sizeof(T) == 1)
    k = _mm256_set1_epi8(static_cast<char>(key));
  else if constexpr (sizeof(T) == 2)
    k = _mm256_set1_epi16(static_cast<short>(key));
  else
    k = _mm256_set1_epi32(static_cast<int>(key));
  int i = 0;
  for (; i + kStep <= n; i += kStep) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    __m256i transparent;
    if constexpr (sizeof(T) == 1)
      transparent = _mm256_cmpeq_epi8(sv, k);
    else if constexpr (sizeof(T) == 2)
      transparent = _mm256_cmpeq_epi16(sv, k);
    else
      transparent = _mm256_cmpeq_epi32(sv, k);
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

// The selects and blended rows take the same choice as the keyed copies; the selects
// take the masks of AVX-512 where it is there.
bool g_useAvx2 = BestSimd() != Simd::Sse2;
bool g_useAvx512 = BestSimd() == Simd::Avx512;

struct KeyRows {
  KeyRowFn<std::uint8_t> k8 = BaselineKeyRow<std::uint8_t>();
  KeyRowFn<std::uint16_t> k16 = BaselineKeyRow<std::uint16_t>();
  KeyRowFn<std::uint32_t> k32 = BaselineKeyRow<std::uint32_t>();
  KeyRows() { Select(BestSimd() != Simd::Sse2); }
  void Select(bool avx2) {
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

template <class T, Sel K>
__attribute__((target("avx2"), always_inline)) inline void Sel32(std::uint8_t* dp, const std::uint8_t* sp, __m256i k) {
  const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp));
  const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
  __m256i out;
  if constexpr (K == Sel::Key) {
    __m256i transparent;
    if constexpr (sizeof(T) == 1)
      transparent = _mm256_cmpeq_epi8(sv, k);
    else if constexpr (sizeof(T) == 2)
      transparent = _mm256_cmpeq_epi16(sv, k);
    else
      transparent = _mm256_cmpeq_epi32(sv, k);
    out = _mm256_blendv_epi8(sv, dv, transparent);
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

// Runs of pixels for which skip(pixel) is false.
template <class T, class Skip>
void BuildSpansT(const Buffer& b, Skip skip, std::vector<std::uint32_t>& rowStart, std::vector<std::uint16_t>& spans) {
  for (int y = 0; y < b.height; ++y) {
    rowStart.push_back(static_cast<std::uint32_t>(spans.size()));
    const T* r = reinterpret_cast<const T*>(b.Row(y));
    int x = 0;
    while (x < b.width) {
      while (x < b.width && skip(r[x])) ++x;
      if (x == b.width) break;
      const int x0 = x;
      while (x < b.width && !skip(r[x])) ++x;
      spans.push_back(static_cast<std::uint16_t>(x0));
      spans.push_back(static_cast<std::uint16_t>(x));
    }
  }
  rowStart.push_back(static_cast<std::uint32_t>(spans.size()));
}

template <class T>
void BlitT(Buffer& dst, int dx, int dy, int dw, int dh, const Buffer& src, int sx, int sy, int sw, int sh, KeyMode mode,
           T key, const KeySpans* spans) {
  const bool same = (sw == dw);
  const bool sameRows = (sh == dh);
  thread_local std::vector<int> cols;
  if (!same) {
    cols.resize(static_cast<size_t>(dw));
    for (int i = 0; i < dw; ++i) cols[static_cast<size_t>(i)] = sx + static_cast<int>((std::int64_t{i} * sw) / dw);
  }
  if (same && sameRows && mode == KeyMode::Source) {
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

Simd BestSimd() {
  static const Simd best = CpuHas(Simd::Avx512) ? Simd::Avx512 : CpuHas(Simd::Avx2) ? Simd::Avx2 : Simd::Sse2;
  return best;
}

bool UseSimd(Simd level) {
  if (!CpuHas(level)) return false;
  KeyRowTable().Select(level != Simd::Sse2);
  g_useAvx2 = level != Simd::Sse2;
  g_useAvx512 = level == Simd::Avx512;
  return true;
}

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
  m_rgb565.clear();
  m_faded.clear();
  m_fadedAlpha = ~std::uint32_t{0};
  m_fadedReady = false;
  ready = true;
  return this;
}

const std::uint16_t* TexInfo::Faded(const Buffer& texture, std::uint32_t alpha) const {
  if (texture.fmt != Fmt::A8R8G8B8 || std::int64_t{texture.width} * texture.height > kFadedTexels) return nullptr;
  if (alpha != m_fadedAlpha) {
    m_fadedAlpha = alpha;
    m_fadedReady = false;
    return nullptr;  // the first fade with this alpha
  }
  if (m_fadedReady) return m_faded.data();
  const std::ptrdiff_t pitch = FadedPitch(texture);
  m_faded.assign(static_cast<size_t>(pitch) * static_cast<size_t>(texture.height), 0);
  static constexpr int kPlace[8] = {0, 1, 4, 5, 2, 3, 6, 7};  // slot of each texel of a group
  for (int y = 0; y < texture.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(texture.Row(y));
    std::uint16_t* out = m_faded.data() + y * pitch;
    for (int x = 0; x < texture.width; ++x) {
      const std::uint32_t t = (row[x] & 0x00FFFFFFu) | alpha << 24;
      std::uint16_t* c = out + (x / 8) * 32 + kPlace[x % 8] * 4;
      for (int ch = 0; ch < 4; ++ch) c[ch] = static_cast<std::uint16_t>(((t >> (8 * ch)) & 0xFF) * alpha + 128);
    }
  }
  m_fadedReady = true;
  return m_faded.data();
}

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
  Settle(dst);
  Settle(src);
  if (&dst == &src) {
    // A rectangle onto itself changes nothing, with or without a colour key.
    if (sw == dw && sh == dh && sy == dy && sx == dx) return;
    // Overlapping copies inside one buffer go through a copy of the source rows.
    Buffer tmp = src;
    BlitRaw(dst, dx, dy, dw, dh, tmp, sx, sy, sw, sh, mode, key, srcSpans);
    return;
  }
  if (srcSpans && !srcSpans->Fits(src, key)) srcSpans = nullptr;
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

// The tables as plain pointers for the pixel loops (no guard check per pixel).
const std::uint32_t* const kArgb565 = Argb16(Fmt::R5G6B5);
const std::uint32_t* const kArgb1555 = Argb16(Fmt::A1R5G5B5);

}  // namespace

namespace {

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

}  // namespace

namespace {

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

// ---------------------------------------------------------------------------------------
// Rasteriser.
namespace {

constexpr double kTexelSnap = 1.0 / 1024.0;  // texture coordinates carry float error
constexpr DWORD D3DTA_SELECTMASK_ = 0x0F;    // texture stage argument selector

enum class Combine { Identity, Linear, General };
enum class Blend { Overwrite, SrcAlpha, General };

struct Shader {
  const Buffer* tex = nullptr;
  Combine combine = Combine::General;
  std::uint32_t m[4] = {255, 255, 255, 255};  // linear: out = tex * m / 255 + c (B, G, R, A)
  std::uint32_t c[4] = {0, 0, 0, 0};
  const std::uint8_t (*lut)[256] = nullptr;  // linear: the result of each channel value
  Blend blend = Blend::Overwrite;
  const RasterState* rs = nullptr;
  bool constDiffuse = true;
};

inline std::uint32_t Chan(std::uint32_t argb, int i) { return (argb >> (8 * i)) & 0xFF; }

std::uint32_t ArgValue(DWORD arg, std::uint32_t tex, std::uint32_t diffuse, std::uint32_t tf) {
  std::uint32_t v;
  switch (arg & D3DTA_SELECTMASK_) {
    case 2:
      v = tex;
      break;
    case 3:
      v = tf;
      break;
    default:
      v = diffuse;
      break;  // DIFFUSE, CURRENT (stage 0), others
  }
  if (arg & 0x20) {  // ALPHAREPLICATE
    std::uint32_t a = v >> 24;
    v = (a << 24) | (a << 16) | (a << 8) | a;
  }
  if (arg & 0x10) v = ~v;  // COMPLEMENT
  return v;
}

std::uint32_t OpChannel(DWORD op, std::uint32_t a1, std::uint32_t a2, std::uint32_t diffA, std::uint32_t texA,
                        std::uint32_t tfA, std::uint32_t diffC) {
  switch (op) {
    case 1:
      return diffC;  // DISABLE at stage 0: the diffuse colour passes
    case 2:
      return a1;
    case 3:
      return a2;
    case 4:
      return Div255(a1 * a2);
    case 5:
      return std::min<std::uint32_t>(255, 2 * Div255(a1 * a2));
    case 6:
      return std::min<std::uint32_t>(255, 4 * Div255(a1 * a2));
    case 7:
      return std::min<std::uint32_t>(255, a1 + a2);
    case 8:
      return static_cast<std::uint32_t>(std::clamp(static_cast<int>(a1 + a2) - 128, 0, 255));
    case 9:
      return static_cast<std::uint32_t>(std::clamp((static_cast<int>(a1 + a2) - 128) * 2, 0, 255));
    case 10:
      return a1 > a2 ? a1 - a2 : 0;
    case 11:
      return std::min<std::uint32_t>(255, a1 + a2 - Div255(a1 * a2));
    case 12:
      return Div255(a1 * diffA + a2 * (255 - diffA));
    case 13:
      return Div255(a1 * texA + a2 * (255 - texA));
    case 14:
      return Div255(a1 * tfA + a2 * (255 - tfA));
    default:
      return a1;
  }
}

// The stage's result for one texel and vertex colour, any state.
std::uint32_t CombineGeneral(const RasterState& rs, std::uint32_t tex, std::uint32_t diffuse) {
  const std::uint32_t tf = rs.textureFactor;
  std::uint32_t c1 = ArgValue(rs.colorArg1, tex, diffuse, tf), c2 = ArgValue(rs.colorArg2, tex, diffuse, tf);
  std::uint32_t a1 = ArgValue(rs.alphaArg1, tex, diffuse, tf), a2 = ArgValue(rs.alphaArg2, tex, diffuse, tf);
  std::uint32_t out = 0;
  for (int i = 0; i < 3; ++i)
    out |= OpChannel(rs.colorOp, Chan(c1, i), Chan(c2, i), diffuse >> 24, tex >> 24, tf >> 24, Chan(diffuse, i))
           << (8 * i);
  out |= OpChannel(rs.alphaOp, a1 >> 24, a2 >> 24, diffuse >> 24, tex >> 24, tf >> 24, diffuse >> 24) << 24;
  return out;
}

// Tries to express the stage as out = tex * m / 255 + c per channel for a constant
// vertex colour; false when the texture enters in another way.
bool LinearChannel(DWORD op, DWORD arg1, DWORD arg2, int ch, std::uint32_t diffuse, std::uint32_t tf, std::uint32_t& m,
                   std::uint32_t& c) {
  auto isTex = [](DWORD a) { return (a & D3DTA_SELECTMASK_) == 2; };
  auto plainTex = [](DWORD a) { return (a & ~D3DTA_SELECTMASK_) == 0; };
  auto konst = [&](DWORD a) { return Chan(ArgValue(a, 0, diffuse, tf), ch); };
  bool t1 = isTex(arg1), t2 = isTex(arg2);
  if ((t1 && !plainTex(arg1)) || (t2 && !plainTex(arg2))) return false;
  const std::uint32_t diffA = diffuse >> 24, tfA = tf >> 24;
  switch (op) {
    case 1:
      m = 0;
      c = Chan(diffuse, ch);
      return true;
    case 2:
      if (t1) {
        m = 255;
        c = 0;
      } else {
        m = 0;
        c = konst(arg1);
      }
      return true;
    case 3:
      if (t2) {
        m = 255;
        c = 0;
      } else {
        m = 0;
        c = konst(arg2);
      }
      return true;
    case 4:
      if (t1 && t2) return false;
      if (t1) {
        m = konst(arg2);
        c = 0;
      } else if (t2) {
        m = konst(arg1);
        c = 0;
      } else {
        m = 0;
        c = Div255(konst(arg1) * konst(arg2));
      }
      return true;
    case 7:
      if (t1 && t2) return false;
      if (t1) {
        m = 255;
        c = konst(arg2);
      } else if (t2) {
        m = 255;
        c = konst(arg1);
      } else {
        m = 0;
        c = std::min<std::uint32_t>(255, konst(arg1) + konst(arg2));
      }
      return true;
    case 12:
    case 14: {
      std::uint32_t f = (op == 12) ? diffA : tfA;
      if (t1 && t2) {
        m = 255;
        c = 0;
        return true;
      }
      if (t1) {
        m = f;
        c = Div255(konst(arg2) * (255 - f));
      } else if (t2) {
        m = 255 - f;
        c = Div255(konst(arg1) * f);
      } else {
        m = 0;
        c = Div255(konst(arg1) * f + konst(arg2) * (255 - f));
      }
      return true;
    }
    default:
      return false;
  }
}

void PrepareShader(Shader& sh, const RasterState& rs, const Buffer* tex, std::uint32_t diffuse, bool constDiffuse) {
  sh.tex = tex;
  sh.rs = &rs;
  sh.constDiffuse = constDiffuse;
  sh.combine = Combine::General;
  // The stage of the last call with one vertex colour is kept: a batch of sprites sets
  // it up once (the tables below are kept in step with it).
  struct Last {
    DWORD ops[6] = {};
    std::uint32_t tf = 0, diffuse = 0;
    bool valid = false;
    Combine combine = Combine::General;
    std::uint32_t m[4] = {}, c[4] = {};
    const std::uint8_t (*lut)[256] = nullptr;
  };
  thread_local Last last;
  const DWORD ops[6] = {rs.colorOp, rs.colorArg1, rs.colorArg2, rs.alphaOp, rs.alphaArg1, rs.alphaArg2};
  const bool same = constDiffuse && last.valid && last.tf == rs.textureFactor && last.diffuse == diffuse &&
                    std::memcmp(last.ops, ops, sizeof(ops)) == 0;
  if (same) {
    sh.combine = last.combine;
    std::memcpy(sh.m, last.m, sizeof(sh.m));
    std::memcpy(sh.c, last.c, sizeof(sh.c));
    sh.lut = last.lut;
  } else if (constDiffuse) {
    bool ok = true;
    for (int ch = 0; ch < 3 && ok; ++ch)
      ok = LinearChannel(rs.colorOp, rs.colorArg1, rs.colorArg2, ch, diffuse, rs.textureFactor, sh.m[ch], sh.c[ch]);
    if (ok) ok = LinearChannel(rs.alphaOp, rs.alphaArg1, rs.alphaArg2, 3, diffuse, rs.textureFactor, sh.m[3], sh.c[3]);
    if (ok) {
      sh.combine = Combine::Linear;
      if (sh.m[0] == 255 && sh.m[1] == 255 && sh.m[2] == 255 && sh.m[3] == 255 && !sh.c[0] && !sh.c[1] && !sh.c[2] &&
          !sh.c[3]) {
        sh.combine = Combine::Identity;
      } else {
        // The tables of the last stage setting are kept: runs of equal draws reuse them.
        struct Cache {
          std::uint32_t m[4] = {0, 0, 0, 0}, c[4] = {0, 0, 0, 0};
          bool valid = false;
          std::uint8_t lut[4][256];
        };
        thread_local Cache cache;
        if (!cache.valid || std::memcmp(cache.m, sh.m, sizeof(sh.m)) || std::memcmp(cache.c, sh.c, sizeof(sh.c))) {
          for (int ch = 0; ch < 4; ++ch)
            for (std::uint32_t v = 0; v < 256; ++v)
              cache.lut[ch][v] =
                  static_cast<std::uint8_t>(std::min<std::uint32_t>(255, Div255(v * sh.m[ch]) + sh.c[ch]));
          std::memcpy(cache.m, sh.m, sizeof(sh.m));
          std::memcpy(cache.c, sh.c, sizeof(sh.c));
          cache.valid = true;
        }
        sh.lut = cache.lut;
      }
    }
    std::memcpy(last.ops, ops, sizeof(ops));
    last.tf = rs.textureFactor;
    last.diffuse = diffuse;
    last.combine = sh.combine;
    std::memcpy(last.m, sh.m, sizeof(sh.m));
    std::memcpy(last.c, sh.c, sizeof(sh.c));
    last.lut = sh.lut;
    last.valid = true;
  }
  if (!rs.alphaBlend)
    sh.blend = Blend::Overwrite;
  else if (rs.srcBlend == 5 && rs.destBlend == 6)
    sh.blend = Blend::SrcAlpha;
  else if (rs.srcBlend == 2 && rs.destBlend == 1)
    sh.blend = Blend::Overwrite;
  else
    sh.blend = Blend::General;
}

inline std::uint32_t ApplyLinear(const Shader& sh, std::uint32_t tex) {
  return std::uint32_t{sh.lut[0][tex & 0xFF]} | std::uint32_t{sh.lut[1][(tex >> 8) & 0xFF]} << 8 |
         std::uint32_t{sh.lut[2][(tex >> 16) & 0xFF]} << 16 | std::uint32_t{sh.lut[3][tex >> 24]} << 24;
}

bool AlphaPasses(const RasterState& rs, std::uint32_t a) {
  std::uint32_t ref = rs.alphaRef & 0xFF;
  switch (rs.alphaFunc) {
    case 1:
      return false;
    case 2:
      return a < ref;
    case 3:
      return a == ref;
    case 4:
      return a <= ref;
    case 5:
      return a > ref;
    case 6:
      return a != ref;
    case 7:
      return a >= ref;
    default:
      return true;
  }
}

std::uint32_t Factor(DWORD f, int ch, std::uint32_t s, std::uint32_t d) {
  std::uint32_t sa = s >> 24, da = d >> 24;
  switch (f) {
    case 1:
      return 0;
    case 2:
      return 255;
    case 3:
      return Chan(s, ch);
    case 4:
      return 255 - Chan(s, ch);
    case 5:
      return sa;
    case 6:
      return 255 - sa;
    case 7:
      return da;
    case 8:
      return 255 - da;
    case 9:
      return Chan(d, ch);
    case 10:
      return 255 - Chan(d, ch);
    case 11:
      return ch == 3 ? 255 : std::min(sa, 255 - da);
    default:
      return 255;
  }
}

std::uint32_t BlendGeneral(const RasterState& rs, std::uint32_t s, std::uint32_t d) {
  std::uint32_t out = 0;
  for (int ch = 0; ch < 4; ++ch) {
    std::uint32_t v = Chan(s, ch) * Factor(rs.srcBlend, ch, s, d) + Chan(d, ch) * Factor(rs.destBlend, ch, s, d);
    out |= std::min<std::uint32_t>(255, Div255(v)) << (8 * ch);
  }
  return out;
}

// s * a + d * (255 - a), rounded, for all four channels at once: two channels per
// 32-bit word, each lane wide enough for 255 * 255 plus the rounding.
inline std::uint32_t MixSrcAlpha(std::uint32_t s, std::uint32_t d, std::uint32_t a) {
  const std::uint32_t ia = 255 - a;
  std::uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

template <Fmt F>
struct Px;
template <>
struct Px<Fmt::A8R8G8B8> {
  using T = std::uint32_t;
  static std::uint32_t Load(T v) { return v; }
  static T Store(std::uint32_t c) { return c; }
};
template <>
struct Px<Fmt::X8R8G8B8> {
  using T = std::uint32_t;
  static std::uint32_t Load(T v) { return v | 0xFF000000u; }
  static T Store(std::uint32_t c) { return c | 0xFF000000u; }
};
template <>
struct Px<Fmt::R5G6B5> {
  using T = std::uint16_t;
  static std::uint32_t Load(T v) { return kArgb565[v]; }
  static T Store(std::uint32_t c) { return static_cast<T>(FromARGB(Fmt::R5G6B5, c)); }
};
template <>
struct Px<Fmt::A1R5G5B5> {
  using T = std::uint16_t;
  static std::uint32_t Load(T v) { return kArgb1555[v]; }
  static T Store(std::uint32_t c) { return static_cast<T>(FromARGB(Fmt::A1R5G5B5, c)); }
};
template <>
struct Px<Fmt::X1R5G5B5> {
  using T = std::uint16_t;
  static std::uint32_t Load(T v) { return ToARGB(Fmt::X1R5G5B5, v); }
  static T Store(std::uint32_t c) { return static_cast<T>(FromARGB(Fmt::X1R5G5B5, c)); }
};

// The stage's output for one texel and vertex colour.
__attribute__((always_inline)) inline std::uint32_t StageColour(const Shader& sh, std::uint32_t tex,
                                                                std::uint32_t diffuse) {
  if (sh.combine == Combine::Identity) return tex;
  if (sh.combine == Combine::Linear) return ApplyLinear(sh, tex);
  return CombineGeneral(*sh.rs, tex, diffuse);
}

// One pixel through the stage, the alpha test and the blend.
template <Fmt D>
inline void Shade(const Shader& sh, typename Px<D>::T* dst, std::uint32_t tex, std::uint32_t diffuse) {
  const std::uint32_t col = StageColour(sh, tex, diffuse);
  if (sh.rs->alphaTest && !AlphaPasses(*sh.rs, col >> 24)) return;
  if (sh.blend == Blend::Overwrite) {
    *dst = Px<D>::Store(col);
  } else if (sh.blend == Blend::SrcAlpha) {
    std::uint32_t a = col >> 24;
    if (a == 255)
      *dst = Px<D>::Store(col);
    else if (a != 0)
      *dst = Px<D>::Store(MixSrcAlpha(col, Px<D>::Load(*dst), a));
  } else {
    *dst = Px<D>::Store(BlendGeneral(*sh.rs, col, Px<D>::Load(*dst)));
  }
}

inline std::uint32_t FetchTexel(const Buffer& t, int x, int y) {
  const std::uint8_t* row = t.Row(y);
  switch (t.fmt) {
    case Fmt::A8R8G8B8:
      return reinterpret_cast<const std::uint32_t*>(row)[x];
    case Fmt::X8R8G8B8:
      return reinterpret_cast<const std::uint32_t*>(row)[x] | 0xFF000000u;
    case Fmt::P8:
      return 0xFF000000u | row[x] * 0x010101u;
    default:
      return Argb16(t.fmt)[reinterpret_cast<const std::uint16_t*>(row)[x]];
  }
}

inline int Address(std::int64_t i, int size, DWORD mode) {
  if (i >= 0 && i < size) return static_cast<int>(i);
  switch (mode) {
    case 3:
    case 4:
      return i < 0 ? 0 : size - 1;  // CLAMP (BORDER treated as clamp)
    case 2: {                       // MIRROR
      std::int64_t p = 2 * std::int64_t{size};
      std::int64_t m = ((i % p) + p) % p;
      return static_cast<int>(m < size ? m : p - 1 - m);
    }
    default: {
      std::int64_t m = i % size;
      return static_cast<int>(m < 0 ? m + size : m);
    }
  }
}

inline std::int64_t SnapFloor(double t) {
  // Coordinates far outside any texture (or not numbers) are pulled in before the
  // conversion; addressing then wraps or clamps them as for any other.
  if (!(t > -1e9)) t = -1e9;
  if (t > 1e9) t = 1e9;
  t += kTexelSnap;
  auto i = static_cast<std::int64_t>(t);
  return (static_cast<double>(i) > t) ? i - 1 : i;
}

#if defined(__SSE2__)
// Four pixels at once: source over destination by the source's alpha, with the same
// rounding as MixSrcAlpha (alpha 255 gives the source, 0 the destination exactly).
inline __m128i Mix4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i k255 = _mm_set1_epi16(255), k128 = _mm_set1_epi16(128);
  __m128i a = _mm_srli_epi32(s, 24);
  a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
  const __m128i alo = _mm_unpacklo_epi32(a, a), ahi = _mm_unpackhi_epi32(a, a);
  __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), alo),
                             _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(k255, alo)));
  __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), ahi),
                             _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(k255, ahi)));
  lo = _mm_add_epi16(lo, k128);
  hi = _mm_add_epi16(hi, k128);
  lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
  hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
  return _mm_packus_epi16(lo, hi);
}

// Each channel times its factor / 255, rounded (the stage's modulation by a constant).
inline __m128i Scale4(__m128i s, __m128i m) {
  const __m128i zero = _mm_setzero_si128(), k128 = _mm_set1_epi16(128);
  __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), m), k128);
  __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), m), k128);
  lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
  hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
  return _mm_packus_epi16(lo, hi);
}

#if defined(QM_HAVE_AVX2_PATH)
// y = x + 128 to (x + 128) / 255 in 16-bit lanes, as in Div255.
// With y below 65536, (y + (y >> 8)) >> 8 equals y * 257 >> 16: adding the fraction
// y / 256 - (y >> 8), below one, to a whole number never reaches the next multiple of
// 256. One high multiply does the two shifts and the add.
__attribute__((target("avx2"), always_inline)) inline __m256i Div255Biased(__m256i y) {
  return _mm256_mulhi_epu16(y, _mm256_set1_epi16(257));
}
// (x + 128) / 255 in 16-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i Round16Avx2(__m256i x) {
  return Div255Biased(_mm256_add_epi16(x, _mm256_set1_epi16(128)));
}

// s * a + d * ia, rounded, in 16-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i MixConstAvx2(__m256i s, __m256i d, __m256i a,
                                                                           __m256i ia) {
  return Round16Avx2(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, ia)));
}

// A faded texel's channels (s * a + 128, see TexInfo::Faded) plus d * ia, rounded.
__attribute__((target("avx2"), always_inline)) inline __m256i MixFadedAvx2(__m256i faded, __m256i d, __m256i ia) {
  return Div255Biased(_mm256_add_epi16(faded, _mm256_mullo_epi16(d, ia)));
}

// A fade of A8R8G8B8 texels without transparent ones (r.value the alpha, 255 * m / 255
// rounded, the colour factors 255) over a 32-bit target: the blend weights are
// constants. Does the first w - w % 8 pixels of every row and returns how many that is.
// faded: the texture's channels times the alpha already (TexInfo::Faded), at the group
// of the rectangle's first column (which starts a group), rows fadedPitch apart.
__attribute__((target("avx2"))) int FadeRect32Avx2(const RectRows& r, bool opaqueTarget, const std::uint16_t* faded,
                                                   std::ptrdiff_t fadedPitch) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i fill = _mm256_set1_epi32(opaqueTarget ? static_cast<int>(0xFF000000u) : 0);
  const __m256i a = _mm256_set1_epi16(static_cast<short>(r.value)),
                ia = _mm256_set1_epi16(static_cast<short>(255 - r.value));
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF), top = _mm256_set1_epi32(static_cast<int>(r.value << 24));
  const int n = r.w - r.w % 8;
  for (int j = 0; j < r.h; ++j) {
    auto* d = reinterpret_cast<std::uint32_t*>(r.d + j * r.dPitch);
    if (faded) {
      const std::uint16_t* f = faded + (r.rows ? r.rows[j] : j) * fadedPitch;
      for (int i = 0; i < n; i += 8, f += 32) {
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i lo =
            MixFadedAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(f)), _mm256_unpacklo_epi8(dv, zero), ia);
        const __m256i hi = MixFadedAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + 16)),
                                        _mm256_unpackhi_epi8(dv, zero), ia);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), fill));
      }
      continue;
    }
    const auto* ts = reinterpret_cast<const std::uint32_t*>(SourceRow(r, j));
    for (int i = 0; i < n; i += 8) {
      const __m256i s =
          _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ts + i)), rgb), top);
      const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      const __m256i lo = MixConstAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(dv, zero), a, ia);
      const __m256i hi = MixConstAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(dv, zero), a, ia);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), fill));
    }
  }
  return n;
}

// The 32-bit row below, eight pixels at a time (the same lane arithmetic on both
// 128-bit halves); returns how many pixels it did, a multiple of eight.
__attribute__((target("avx2"))) int Row32Avx2(std::uint32_t* d, int n, const std::uint32_t* ts, const int* cols,
                                              const std::uint32_t* m, bool opaqueTarget) {
  const __m256i zero = _mm256_setzero_si256(), k255 = _mm256_set1_epi16(255);
  const __m256i fill = _mm256_set1_epi32(opaqueTarget ? static_cast<int>(0xFF000000u) : 0);
  const __m256i mv =
      m ? _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{m[0]} | std::uint64_t{m[1]} << 16 |
                                                    std::uint64_t{m[2]} << 32 | std::uint64_t{m[3]} << 48))
        : zero;
  const bool alphaOnly = m && m[0] == 255 && m[1] == 255 && m[2] == 255;
  const __m256i ma32 = _mm256_set1_epi32(m ? static_cast<int>(m[3]) : 0);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i s = cols ? _mm256_setr_epi32(static_cast<int>(ts[cols[i]]), static_cast<int>(ts[cols[i + 1]]),
                                         static_cast<int>(ts[cols[i + 2]]), static_cast<int>(ts[cols[i + 3]]),
                                         static_cast<int>(ts[cols[i + 4]]), static_cast<int>(ts[cols[i + 5]]),
                                         static_cast<int>(ts[cols[i + 6]]), static_cast<int>(ts[cols[i + 7]]))
                     : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ts + i));
    if (alphaOnly) {
      // A fade: the colour channels times 255 / 255 stay as they are; only alpha scales.
      __m256i x = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(s, 24), ma32), _mm256_set1_epi32(128));
      x = _mm256_srli_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(x, 8)), 8);
      s = _mm256_or_si256(_mm256_and_si256(s, _mm256_set1_epi32(0x00FFFFFF)), _mm256_slli_epi32(x, 24));
    } else if (m) {
      s = _mm256_packus_epi16(Round16Avx2(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), mv)),
                              Round16Avx2(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), mv)));
    }
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i a = _mm256_srli_epi32(s, 24);
    const __m256i opaque = _mm256_cmpeq_epi32(a, _mm256_set1_epi32(255));
    if (_mm256_movemask_epi8(_mm256_or_si256(opaque, _mm256_cmpeq_epi32(a, zero))) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_blendv_epi8(dv, _mm256_or_si256(s, fill), opaque));
      continue;
    }
    const __m256i a16 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    const __m256i alo = _mm256_unpacklo_epi32(a16, a16), ahi = _mm256_unpackhi_epi32(a16, a16);
    const __m256i lo =
        Round16Avx2(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), alo),
                                     _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), _mm256_sub_epi16(k255, alo))));
    const __m256i hi =
        Round16Avx2(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), ahi),
                                     _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), _mm256_sub_epi16(k255, ahi))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), fill));
  }
  return i;
}
#endif

// A row of A8R8G8B8 texels over a 32-bit target: optional modulation, then the blend.
// cols null: texels side by side from ts.
void Row32Simd(std::uint32_t* d, int n, const std::uint32_t* ts, const int* cols, const std::uint32_t* m,
               bool opaqueTarget) {
  const __m128i fill = _mm_set1_epi32(opaqueTarget ? static_cast<int>(0xFF000000u) : 0);
  const __m128i mv = m ? _mm_setr_epi16(static_cast<short>(m[0]), static_cast<short>(m[1]), static_cast<short>(m[2]),
                                        static_cast<short>(m[3]), static_cast<short>(m[0]), static_cast<short>(m[1]),
                                        static_cast<short>(m[2]), static_cast<short>(m[3]))
                       : _mm_setzero_si128();
  int i = 0;
#if defined(QM_HAVE_AVX2_PATH)
  if (g_useAvx2) i = Row32Avx2(d, n, ts, cols, m, opaqueTarget);
#endif
  for (; i + 4 <= n; i += 4) {
    __m128i s = cols ? _mm_setr_epi32(static_cast<int>(ts[cols[i]]), static_cast<int>(ts[cols[i + 1]]),
                                      static_cast<int>(ts[cols[i + 2]]), static_cast<int>(ts[cols[i + 3]]))
                     : _mm_loadu_si128(reinterpret_cast<const __m128i*>(ts + i));
    if (m) s = Scale4(s, mv);
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i opaque = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
    if (_mm_movemask_epi8(_mm_or_si128(opaque, _mm_cmpeq_epi32(a, _mm_setzero_si128()))) == 0xFFFF) {
      // Only opaque and transparent texels (keyed sprites): a select is enough.
      dv = _mm_or_si128(_mm_and_si128(opaque, _mm_or_si128(s, fill)), _mm_andnot_si128(opaque, dv));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), dv);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(Mix4(s, dv), fill));
  }
  for (; i < n; ++i) {
    std::uint32_t t = cols ? ts[cols[i]] : ts[i];
    if (m)
      t = Div255((t & 0xFF) * m[0]) | Div255(((t >> 8) & 0xFF) * m[1]) << 8 | Div255(((t >> 16) & 0xFF) * m[2]) << 16 |
          Div255((t >> 24) * m[3]) << 24;
    const std::uint32_t a = t >> 24;
    if (a == 255)
      d[i] = t | (opaqueTarget ? 0xFF000000u : 0);
    else if (a != 0)
      d[i] = MixSrcAlpha(t, d[i], a) | (opaqueTarget ? 0xFF000000u : 0);
  }
}

// The channels back to 16-bit pixels (fields cut, as FromARGB does).
template <Fmt F>
inline __m128i Pack16(__m128i r, __m128i g, __m128i b, __m128i a) {
  if constexpr (F == Fmt::R5G6B5)
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(r, 3), 11), _mm_slli_epi16(_mm_srli_epi16(g, 2), 5)),
                        _mm_srli_epi16(b, 3));
  const __m128i rgb =
      _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(r, 3), 10), _mm_slli_epi16(_mm_srli_epi16(g, 3), 5)),
                   _mm_srli_epi16(b, 3));
  if constexpr (F == Fmt::X1R5G5B5) return _mm_or_si128(rgb, _mm_set1_epi16(static_cast<short>(0x8000)));
  // Alpha 128 and above sets the bit.
  return _mm_or_si128(rgb, _mm_slli_epi16(_mm_srli_epi16(a, 7), 15));
}

// c * m / 255 rounded, in 16-bit lanes (as Scale4).
inline __m128i ScaleLanes(__m128i c, __m128i m) {
  const __m128i x = _mm_add_epi16(_mm_mullo_epi16(c, m), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// s * a + d * (255 - a), rounded, in 16-bit lanes (as Mix4).
inline __m128i MixLanes(__m128i s, __m128i d, __m128i a) {
  __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a)));
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// A row of 16-bit texels over a 16-bit target: texels and target unpack to channels in
// registers, are modulated and blended eight at a time and packed back. A group of four
// whose texels all came out transparent leaves the target as it is.
#if defined(QM_HAVE_AVX2_PATH)
// The 16-bit blend below, sixteen pixels at a time, for targets where a transparent
// texel leaves the pixel as it was anyway (all but X1R5G5B5); returns how many pixels
// it did, a multiple of sixteen.
template <Fmt F>
__attribute__((target("avx2"), always_inline)) inline void Unpack16Avx2(__m256i p, __m256i& r, __m256i& g, __m256i& b,
                                                                        __m256i& a) {
  const __m256i k31 = _mm256_set1_epi16(31);
  if constexpr (F == Fmt::R5G6B5) {
    const __m256i r5 = _mm256_srli_epi16(p, 11), g6 = _mm256_and_si256(_mm256_srli_epi16(p, 5), _mm256_set1_epi16(63));
    const __m256i b5 = _mm256_and_si256(p, k31);
    r = _mm256_or_si256(_mm256_slli_epi16(r5, 3), _mm256_srli_epi16(r5, 2));
    g = _mm256_or_si256(_mm256_slli_epi16(g6, 2), _mm256_srli_epi16(g6, 4));
    b = _mm256_or_si256(_mm256_slli_epi16(b5, 3), _mm256_srli_epi16(b5, 2));
    a = _mm256_set1_epi16(255);
  } else {
    const __m256i r5 = _mm256_and_si256(_mm256_srli_epi16(p, 10), k31);
    const __m256i g5 = _mm256_and_si256(_mm256_srli_epi16(p, 5), k31), b5 = _mm256_and_si256(p, k31);
    r = _mm256_or_si256(_mm256_slli_epi16(r5, 3), _mm256_srli_epi16(r5, 2));
    g = _mm256_or_si256(_mm256_slli_epi16(g5, 3), _mm256_srli_epi16(g5, 2));
    b = _mm256_or_si256(_mm256_slli_epi16(b5, 3), _mm256_srli_epi16(b5, 2));
    a = F == Fmt::A1R5G5B5 ? _mm256_and_si256(_mm256_srai_epi16(p, 15), _mm256_set1_epi16(255))
                           : _mm256_set1_epi16(255);
  }
}

__attribute__((target("avx2"), always_inline)) inline __m256i Mix16Avx2(__m256i s, __m256i d, __m256i a) {
  return Round16Avx2(
      _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a))));
}

template <Fmt D, Fmt S>
__attribute__((target("avx2"))) int Row16Avx2(typename Px<D>::T* d, int n, const std::uint16_t* ts, const int* cols,
                                              const std::uint32_t* m) {
  static_assert(D == Fmt::R5G6B5 || D == Fmt::A1R5G5B5);
  const __m256i mr = _mm256_set1_epi16(static_cast<short>(m[2])), mg = _mm256_set1_epi16(static_cast<short>(m[1]));
  const __m256i mb = _mm256_set1_epi16(static_cast<short>(m[0])), ma = _mm256_set1_epi16(static_cast<short>(m[3]));
  const bool alphaOnly = m[0] == 255 && m[1] == 255 && m[2] == 255;
  alignas(32) std::uint16_t gathered[16];
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m256i t;
    if (cols) {
      for (int k = 0; k < 16; ++k) gathered[k] = ts[cols[i + k]];
      t = _mm256_load_si256(reinterpret_cast<const __m256i*>(gathered));
    } else {
      t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ts + i));
    }
    __m256i sr, sg, sb, sa;
    Unpack16Avx2<S>(t, sr, sg, sb, sa);
    sa = Round16Avx2(_mm256_mullo_epi16(sa, ma));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(sa, _mm256_setzero_si256())) == -1) continue;
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    __m256i dr, dg, db, da;
    Unpack16Avx2<D>(dv, dr, dg, db, da);
    // A fade (colour factors 255) leaves the colour channels as they are.
    if (!alphaOnly) {
      sr = Round16Avx2(_mm256_mullo_epi16(sr, mr));
      sg = Round16Avx2(_mm256_mullo_epi16(sg, mg));
      sb = Round16Avx2(_mm256_mullo_epi16(sb, mb));
    }
    const __m256i r = Mix16Avx2(sr, dr, sa), g = Mix16Avx2(sg, dg, sa), b = Mix16Avx2(sb, db, sa);
    __m256i out;
    if constexpr (D == Fmt::R5G6B5) {
      out = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(_mm256_srli_epi16(r, 3), 11),
                                            _mm256_slli_epi16(_mm256_srli_epi16(g, 2), 5)),
                            _mm256_srli_epi16(b, 3));
    } else {
      const __m256i a = Mix16Avx2(sa, da, sa);
      out = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(_mm256_srli_epi16(r, 3), 10),
                                            _mm256_slli_epi16(_mm256_srli_epi16(g, 3), 5)),
                            _mm256_or_si256(_mm256_srli_epi16(b, 3), _mm256_slli_epi16(_mm256_srli_epi16(a, 7), 15)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
  }
  return i;
}

// Opaque 16-bit texels faded by a constant alpha (r.value) over a 16-bit target, the
// colour factors 255 so only the blend changes the colours: the same arithmetic as the
// general rows (texel alpha 255 * m / 255 is m), sixteen pixels at a time. Does the
// first w - w % 16 pixels of every row and returns how many that is.
template <Fmt D, Fmt S>
__attribute__((target("avx2"))) int FadeRect16Avx2(const RectRows& r) {
  const std::uint32_t alpha = r.value;
  const __m256i a = _mm256_set1_epi16(static_cast<short>(alpha)),
                ia = _mm256_set1_epi16(static_cast<short>(255 - alpha));
  // The target's alpha bit: alpha * alpha + (255 or 0) * (255 - alpha), from 128 up.
  const std::uint32_t aSet = Div255(alpha * alpha + 255 * (255 - alpha)) >> 7, aClear = Div255(alpha * alpha) >> 7;
  const int n = r.w - r.w % 16;
  for (int j = 0; j < r.h; ++j) {
    auto* d = reinterpret_cast<std::uint16_t*>(r.d + j * r.dPitch);
    const auto* ts = reinterpret_cast<const std::uint16_t*>(SourceRow(r, j));
    for (int i = 0; i < n; i += 16) {
      const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ts + i));
      const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      __m256i sr, sg, sb, dr, dg, db;
      Widen16Avx2<S>(t, sr, sg, sb);
      Widen16Avx2<D>(dv, dr, dg, db);
      const __m256i red = MixConstAvx2(sr, dr, a, ia), green = MixConstAvx2(sg, dg, a, ia);
      const __m256i blue = MixConstAvx2(sb, db, a, ia);
      __m256i out;
      if constexpr (D == Fmt::R5G6B5) {
        out = _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(red, 8), _mm256_set1_epi16(static_cast<short>(0xF800))),
                            _mm256_and_si256(_mm256_slli_epi16(green, 3), _mm256_set1_epi16(0x07E0))),
            _mm256_srli_epi16(blue, 3));
      } else {
        out = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(red, 7), _mm256_set1_epi16(0x7C00)),
                                              _mm256_and_si256(_mm256_slli_epi16(green, 2), _mm256_set1_epi16(0x03E0))),
                              _mm256_srli_epi16(blue, 3));
        if constexpr (D == Fmt::X1R5G5B5) {
          out = _mm256_or_si256(out, _mm256_set1_epi16(static_cast<short>(0x8000)));
        } else {
          const __m256i bitSet = _mm256_srai_epi16(dv, 15);  // all ones where the target's bit is set
          const __m256i top =
              _mm256_or_si256(_mm256_and_si256(bitSet, _mm256_set1_epi16(static_cast<short>(aSet << 15))),
                              _mm256_andnot_si256(bitSet, _mm256_set1_epi16(static_cast<short>(aClear << 15))));
          out = _mm256_or_si256(out, top);
        }
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
    }
  }
  return n;
}
#endif

template <Fmt D, Fmt S>
struct Lanes16 {
  __m128i mr, mg, mb, ma;
  explicit Lanes16(const std::uint32_t* m)
      : mr(_mm_set1_epi16(static_cast<short>(m[2]))),
        mg(_mm_set1_epi16(static_cast<short>(m[1]))),
        mb(_mm_set1_epi16(static_cast<short>(m[0]))),
        ma(_mm_set1_epi16(static_cast<short>(m[3]))) {}
  // Eight texels over eight target pixels; false when all came out transparent. A group
  // of four whose texels all came out transparent keeps the target's pixels.
  __attribute__((always_inline)) bool Blend(__m128i t, __m128i dv, __m128i& out) const {
    __m128i sr, sg, sb, sa;
    Unpack16<S>(t, sr, sg, sb, sa);
    sa = ScaleLanes(sa, ma);
    const int bits = _mm_movemask_epi8(_mm_cmpeq_epi16(sa, _mm_setzero_si128()));
    if (bits == 0xFFFF) return false;
    __m128i dr, dg, db, da;
    Unpack16<D>(dv, dr, dg, db, da);
    const __m128i r = MixLanes(ScaleLanes(sr, mr), dr, sa), g = MixLanes(ScaleLanes(sg, mg), dg, sa);
    const __m128i b = MixLanes(ScaleLanes(sb, mb), db, sa), a = MixLanes(sa, da, sa);
    out = Pack16<D>(r, g, b, a);
    __m128i keep = _mm_setzero_si128();
    if ((bits & 0xFF) == 0xFF) keep = _mm_setr_epi32(-1, -1, 0, 0);
    if ((bits & 0xFF00) == 0xFF00) keep = _mm_or_si128(keep, _mm_setr_epi32(0, 0, -1, -1));
    out = _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, out));
    return true;
  }
};

// A row of 16-bit texels over a 16-bit target: texels and target unpack to channels in
// registers, are modulated and blended eight at a time and packed back (the same
// arithmetic as the 32-bit path, without tables).
template <Fmt D, Fmt S>
void Row16Lanes(typename Px<D>::T* d, int n, const std::uint16_t* ts, const int* cols, const std::uint32_t* m) {
  const Lanes16<D, S> lanes(m);
  alignas(16) std::uint16_t gathered[8] = {};
  auto texels = [&](int i, int count) {
    if (!cols && count == 8) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(ts + i));
    for (int k = 0; k < count; ++k) gathered[k] = cols ? ts[cols[i + k]] : ts[i + k];
    return _mm_load_si128(reinterpret_cast<const __m128i*>(gathered));
  };
  int i = 0;
#if defined(QM_HAVE_AVX2_PATH)
  if constexpr (D == Fmt::R5G6B5 || D == Fmt::A1R5G5B5) {
    if (g_useAvx2) i = Row16Avx2<D, S>(d, n, ts, cols, m);
  }
#endif
  if (i == n) return;
  __m128i out;
  for (; i + 8 <= n; i += 8) {
    if (lanes.Blend(texels(i, 8), _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), out))
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
  if (i + 4 <= n) {
    for (int k = 4; k < 8; ++k) gathered[k] = 0;
    if (lanes.Blend(texels(i, 4), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i)), out))
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), out);
    i += 4;
  }
  const std::uint32_t* texWide = Argb16(S);
  for (; i < n; ++i) {
    std::uint32_t t = texWide[cols ? ts[cols[i]] : ts[i]];
    t = Div255((t & 0xFF) * m[0]) | Div255(((t >> 8) & 0xFF) * m[1]) << 8 | Div255(((t >> 16) & 0xFF) * m[2]) << 16 |
        Div255((t >> 24) * m[3]) << 24;
    const std::uint32_t a = t >> 24;
    if (a == 255)
      d[i] = Px<D>::Store(t);
    else if (a != 0)
      d[i] = Px<D>::Store(MixSrcAlpha(t, Px<D>::Load(d[i]), a));
  }
}

template <Fmt D>
void Row16Simd(typename Px<D>::T* d, int n, const std::uint16_t* ts, const int* cols, Fmt texFmt,
               const std::uint32_t* m) {
  switch (texFmt) {
    case Fmt::R5G6B5:
      Row16Lanes<D, Fmt::R5G6B5>(d, n, ts, cols, m);
      break;
    case Fmt::X1R5G5B5:
      Row16Lanes<D, Fmt::X1R5G5B5>(d, n, ts, cols, m);
      break;
    default:
      Row16Lanes<D, Fmt::A1R5G5B5>(d, n, ts, cols, m);
      break;
  }
}

#if defined(QM_HAVE_AVX2_PATH)
// A fade of a texture without transparent texels, side by side: whole rectangles at a
// time, the last pixels of each row through the general row.
template <Fmt D, Fmt S>
void FadeRect16(const RectRows& r, const std::uint32_t* m) {
  const int done = FadeRect16Avx2<D, S>(r);
  if (done == r.w) return;
  for (int j = 0; j < r.h; ++j)
    Row16Lanes<D, S>(reinterpret_cast<typename Px<D>::T*>(r.d + j * r.dPitch) + done, r.w - done,
                     reinterpret_cast<const std::uint16_t*>(SourceRow(r, j)) + done, nullptr, m);
}
#endif
#endif

template <Fmt D, class Fetch>
inline void LinearRow(typename Px<D>::T* d, int n, const int* c, const std::uint8_t (*lut)[256], Fetch fetch) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t t = fetch(c[i]);
    const std::uint32_t a = lut[3][t >> 24];
    if (a == 0) continue;
    const std::uint32_t col = std::uint32_t{lut[0][t & 0xFF]} | std::uint32_t{lut[1][(t >> 8) & 0xFF]} << 8 |
                              std::uint32_t{lut[2][(t >> 16) & 0xFF]} << 16 | a << 24;
    d[i] = Px<D>::Store(a == 255 ? col : MixSrcAlpha(col, Px<D>::Load(d[i]), a));
  }
}

// Whether the opaque runs of a texture whose texels are all opaque or transparent can
// be copied into this target (false: the caller takes the general path).
template <Fmt D>
inline bool CanCopyRuns(Fmt texFmt) {
  if constexpr (D == Fmt::X8R8G8B8 || D == Fmt::A8R8G8B8)
    return texFmt == Fmt::A8R8G8B8;
  else
    return texFmt == Fmt::A1R5G5B5;
}

// contiguous: the columns read texels side by side (same-size copies), so the column
// table is not needed.
template <Fmt D>
void RectSpan(Buffer& target, const Shader& sh, int x0, int x1, int y0, int y1, const std::vector<int>& cols,
              bool contiguous, const std::vector<int>& rows, std::uint32_t diffuse, const TexInfo* info) {
  using T = typename Px<D>::T;
  const Buffer* tex = sh.tex;
  if (target.pending.on) {
    // A copy of a texture without a transparent texel writes every pixel of the
    // rectangle without reading the target: the pending fill stays pending under it.
    const bool opaqueCopy = tex && info && info->opaque && contiguous && CanCopyRuns<D>(tex->fmt) &&
                            sh.combine == Combine::Identity && sh.blend == Blend::SrcAlpha && !sh.rs->alphaTest;
    if (opaqueCopy)
      Cover(target, x0, y0, x1, y1);
    else
      Settle(target);
  }
  // Plain sprites from a texture of opaque and transparent texels only: its opaque runs
  // are copied and the transparent ones never looked at.
  const bool runs = tex && info && info->binaryAlpha && contiguous && CanCopyRuns<D>(tex->fmt) &&
                    sh.combine == Combine::Identity && sh.blend == Blend::SrcAlpha && !sh.rs->alphaTest &&
                    info->spans.width == tex->width && info->spans.height == tex->height;
  // Sprites of such textures (A1R5G5B5 ones always are) go through selects: rows too
  // short for the runs to pay, and rows of textures whose runs are not known yet.
  if (tex && contiguous && CanCopyRuns<D>(tex->fmt) && sh.combine == Combine::Identity && sh.blend == Blend::SrcAlpha &&
      !sh.rs->alphaTest && (tex->fmt == Fmt::A1R5G5B5 || (info && info->binaryAlpha)) &&
      (!runs || (x1 - x0) * static_cast<int>(sizeof(T)) <= kSelectBytes)) {
    const RectRows r{target.Row(y0) + x0 * static_cast<int>(sizeof(T)),
                     target.pitch,
                     tex->Row(0) + cols[0] * static_cast<int>(sizeof(T)),
                     tex->pitch,
                     rows.data(),
                     x1 - x0,
                     y1 - y0,
                     D == Fmt::X8R8G8B8 ? 0xFF000000u : 0u};
    if constexpr (D == Fmt::X8R8G8B8 || D == Fmt::A8R8G8B8)
      SelectRect<std::uint32_t, Sel::Alpha8888>(r);
    else if constexpr (D == Fmt::R5G6B5)
      SelectRect<std::uint16_t, Sel::To565>(r);
    else
      SelectRect<std::uint16_t, Sel::Alpha1555>(r);
    return;
  }
  if (runs) {
    // Wide rows: opaque texels already are what the target stores (alpha 255, or the
    // alpha bit set); an R5G6B5 target copies from the texture's converted rows.
    const std::uint8_t* from = tex->Row(0);
    std::ptrdiff_t pitch = tex->pitch;
    if constexpr (D == Fmt::R5G6B5) {
      from = reinterpret_cast<const std::uint8_t*>(info->Rgb565Row(*tex, 0));
      pitch = std::ptrdiff_t{tex->width} * 2;
    }
    CopyRunsRect<T>(RunsRect{RectRows{target.Row(y0) + x0 * static_cast<int>(sizeof(T)), target.pitch, from, pitch,
                                      rows.data(), x1 - x0, y1 - y0, 0},
                             &info->spans, cols[0], 0});
    return;
  }
#if defined(QM_HAVE_AVX2_PATH)
  // Fades of textures without transparent texels (the colour factors 255), side by side:
  // one alpha for every pixel.
  const bool fade = g_useAvx2 && tex && contiguous && sh.combine == Combine::Linear && sh.m[0] == 255 &&
                    sh.m[1] == 255 && sh.m[2] == 255 && !sh.c[0] && !sh.c[1] && !sh.c[2] && !sh.c[3] &&
                    sh.blend == Blend::SrcAlpha && !sh.rs->alphaTest;
  if constexpr (D == Fmt::X8R8G8B8 || D == Fmt::A8R8G8B8) {
    if (fade && tex->fmt == Fmt::A8R8G8B8 && info && info->opaque) {
      const std::uint32_t alpha = Div255(255 * sh.m[3]);
      if (alpha == 0) return;  // nothing shows
      const RectRows r{target.Row(y0) + x0 * 4,
                       target.pitch,
                       tex->Row(0) + cols[0] * 4,
                       tex->pitch,
                       rows.data(),
                       x1 - x0,
                       y1 - y0,
                       alpha};
      const std::uint16_t* faded = cols[0] % 8 == 0 ? info->Faded(*tex, alpha) : nullptr;
      const int done =
          FadeRect32Avx2(r, D == Fmt::X8R8G8B8, faded ? faded + cols[0] / 8 * 32 : nullptr, TexInfo::FadedPitch(*tex));
      for (int j = 0; done < r.w && j < r.h; ++j)
        Row32Simd(reinterpret_cast<std::uint32_t*>(r.d + j * r.dPitch) + done, r.w - done,
                  reinterpret_cast<const std::uint32_t*>(SourceRow(r, j)) + done, nullptr, sh.m, D == Fmt::X8R8G8B8);
      return;
    }
  } else {
    if (fade &&
        (tex->fmt == Fmt::R5G6B5 || tex->fmt == Fmt::X1R5G5B5 || (tex->fmt == Fmt::A1R5G5B5 && info && info->opaque))) {
      const std::uint32_t alpha = Div255(255 * sh.m[3]);
      if (alpha == 0) return;  // nothing shows
      const RectRows r{target.Row(y0) + x0 * 2,
                       target.pitch,
                       tex->Row(0) + cols[0] * 2,
                       tex->pitch,
                       rows.data(),
                       x1 - x0,
                       y1 - y0,
                       alpha};
      if (tex->fmt == Fmt::R5G6B5)
        FadeRect16<D, Fmt::R5G6B5>(r, sh.m);
      else if (tex->fmt == Fmt::X1R5G5B5)
        FadeRect16<D, Fmt::X1R5G5B5>(r, sh.m);
      else
        FadeRect16<D, Fmt::A1R5G5B5>(r, sh.m);
      return;
    }
  }
#endif
  if (!tex || (sh.combine == Combine::Linear && !sh.m[0] && !sh.m[1] && !sh.m[2] && !sh.m[3])) {
    // Without a texture, or with a stage that does not read it (a fill with the texture
    // factor), every pixel gets the same colour: a fill, or a blend of one colour over
    // the target.
    const std::uint32_t col = StageColour(sh, 0xFF000000u, diffuse), a = col >> 24;
    if (sh.rs->alphaTest && !AlphaPasses(*sh.rs, a)) return;
    if (sh.blend == Blend::SrcAlpha && a == 0) return;
    const bool plain = sh.blend == Blend::Overwrite || (sh.blend == Blend::SrcAlpha && a == 255);
    if (plain) {
      FillRaw(target, x0, y0, x1, y1, Px<D>::Store(col));
      return;
    }
    for (int y = y0; y < y1; ++y) {
      T* d = reinterpret_cast<T*>(target.Row(y)) + x0;
      for (int i = 0; i < x1 - x0; ++i)
        d[i] = Px<D>::Store(sh.blend == Blend::SrcAlpha ? MixSrcAlpha(col, Px<D>::Load(d[i]), a)
                                                        : BlendGeneral(*sh.rs, col, Px<D>::Load(d[i])));
    }
    return;
  }
  for (int y = y0; y < y1; ++y) {
    T* d = reinterpret_cast<T*>(target.Row(y)) + x0;
    const int n = x1 - x0;
    const int ty = rows[static_cast<size_t>(y - y0)];
    const std::uint8_t* trow = tex->Row(ty);
    const int* c = cols.data();
#if defined(__SSE2__)
    if constexpr (D == Fmt::X8R8G8B8 || D == Fmt::A8R8G8B8) {
      // 32-bit targets from 32-bit textures, plain or modulated by a constant colour.
      const bool plain = sh.combine == Combine::Identity;
      const bool scaled = sh.combine == Combine::Linear && !sh.c[0] && !sh.c[1] && !sh.c[2] && !sh.c[3];
      if (tex->fmt == Fmt::A8R8G8B8 && (plain || scaled) && sh.blend == Blend::SrcAlpha && !sh.rs->alphaTest) {
        const auto* ts = reinterpret_cast<const std::uint32_t*>(trow);
        Row32Simd(reinterpret_cast<std::uint32_t*>(d), n, contiguous ? ts + c[0] : ts, contiguous ? nullptr : c,
                  plain ? nullptr : sh.m, D == Fmt::X8R8G8B8);
        continue;
      }
    }
    if constexpr (D == Fmt::R5G6B5 || D == Fmt::A1R5G5B5 || D == Fmt::X1R5G5B5) {
      // Modulated 16-bit texels (faded or tinted sprites); plain ones take the copy below.
      const bool scaled = sh.combine == Combine::Linear && !sh.c[0] && !sh.c[1] && !sh.c[2] && !sh.c[3];
      if (BytesPerPixel(tex->fmt) == 2 && scaled && sh.blend == Blend::SrcAlpha && !sh.rs->alphaTest) {
        const auto* ts = reinterpret_cast<const std::uint16_t*>(trow);
        Row16Simd<D>(d, n, contiguous ? ts + c[0] : ts, contiguous ? nullptr : c, tex->fmt, sh.m);
        continue;
      }
    }
#endif
    if (tex->fmt == Fmt::A8R8G8B8 && sh.combine == Combine::Identity && sh.blend == Blend::SrcAlpha &&
        !sh.rs->alphaTest) {
      // The common sprite case: opaque texels copy, transparent ones leave the target.
      const std::uint32_t* ts = reinterpret_cast<const std::uint32_t*>(trow);
      if (contiguous) {
        ts += c[0];
        for (int i = 0; i < n; ++i) {
          const std::uint32_t t = ts[i];
          const std::uint32_t a = t >> 24;
          if (a == 255)
            d[i] = Px<D>::Store(t);
          else if (a != 0)
            d[i] = Px<D>::Store(MixSrcAlpha(t, Px<D>::Load(d[i]), a));
        }
        continue;
      }
      for (int i = 0; i < n; ++i) {
        std::uint32_t t = ts[c[i]];
        std::uint32_t a = t >> 24;
        if (a == 255)
          d[i] = Px<D>::Store(t);
        else if (a != 0)
          d[i] = Px<D>::Store(MixSrcAlpha(t, Px<D>::Load(d[i]), a));
      }
      continue;
    }
    if (tex->fmt == Fmt::A1R5G5B5 && sh.combine == Combine::Identity && sh.blend == Blend::SrcAlpha &&
        !sh.rs->alphaTest) {
      const std::uint16_t* ts = reinterpret_cast<const std::uint16_t*>(trow);
      // (Side by side into a 16-bit target they went through the selects above.)
      for (int i = 0; i < n; ++i) {
        std::uint16_t t = ts[c[i]];
        if (!(t & 0x8000)) continue;
        if constexpr (D == Fmt::A1R5G5B5 || D == Fmt::X1R5G5B5)
          d[i] = static_cast<T>(t | 0x8000);
        else if constexpr (D == Fmt::R5G6B5)
          d[i] = static_cast<T>(WidenGreen(t));
        else
          d[i] = Px<D>::Store(ToARGB(Fmt::A1R5G5B5, t));
      }
      continue;
    }
    if (sh.combine == Combine::Linear && sh.blend == Blend::SrcAlpha && !sh.rs->alphaTest) {
      // Tinted or faded sprites: the stage through its tables, then the blend.
      if (tex->fmt == Fmt::A8R8G8B8)
        LinearRow<D>(d, n, c, sh.lut, [ts = reinterpret_cast<const std::uint32_t*>(trow)](int x) { return ts[x]; });
      else if (tex->fmt == Fmt::A1R5G5B5 || tex->fmt == Fmt::R5G6B5 || tex->fmt == Fmt::X1R5G5B5)
        LinearRow<D>(d, n, c, sh.lut, [ts = reinterpret_cast<const std::uint16_t*>(trow), w = Argb16(tex->fmt)](int x) {
          return w[ts[x]];
        });
      else
        LinearRow<D>(d, n, c, sh.lut, [tex, ty](int x) { return FetchTexel(*tex, x, ty); });
      continue;
    }
    for (int i = 0; i < n; ++i) Shade<D>(sh, d + i, FetchTexel(*tex, c[i], ty), diffuse);
  }
}

// The texel index of each pixel p0 .. p1 - 1 along one axis: t0 + (p - pa) * dt, snapped
// and addressed; true when each index is one above the one before. A same-size copy (dt
// exactly 1) whose ends fall inside the texture steps by one texel a pixel: only its ends
// are computed, and the indices between follow.
bool SampleAxis(std::vector<int>& out, int p0, int p1, double t0, double pa, double dt, int size, DWORD mode) {
  const int n = p1 - p0;
  out.resize(static_cast<size_t>(n));
  int* o = out.data();
  if (dt == 1.0 && n > 0) {
    const std::int64_t first = SnapFloor(t0 + (p0 - pa) * dt), last = SnapFloor(t0 + (p1 - 1 - pa) * dt);
    if (first >= 0 && last < size && last - first == n - 1) {
      int i = 0;
#if defined(__SSE2__)
      __m128i v = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(first)), _mm_setr_epi32(0, 1, 2, 3));
      for (; i + 4 <= n; i += 4, v = _mm_add_epi32(v, _mm_set1_epi32(4)))
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), v);
#endif
      for (; i < n; ++i) o[i] = static_cast<int>(first) + i;
      return true;
    }
  }
  bool steps = n > 0;
  for (int i = 0; i < n; ++i) {
    o[i] = Address(SnapFloor(t0 + (p0 + i - pa) * dt), size, mode);
    steps = steps && (i == 0 || o[i] == o[i - 1] + 1);
  }
  return steps;
}

void DrawRect(Buffer& target, const RECT& clip, const Buffer* texture, const RasterState& rs, double xa, double xb,
              double ya, double yb, double ua, double ub, double va, double vb, std::uint32_t diffuse,
              const TexInfo* info) {
  if (xa > xb) {
    std::swap(xa, xb);
    std::swap(ua, ub);
  }
  if (ya > yb) {
    std::swap(ya, yb);
    std::swap(va, vb);
  }
  if (!(xb > xa) || !(yb > ya)) return;
  const double cl = std::max<double>(clip.left, 0), cr = std::min<double>(clip.right, target.width);
  const double ct = std::max<double>(clip.top, 0), cb = std::min<double>(clip.bottom, target.height);
  const double fx0 = std::max(std::ceil(xa), cl), fx1 = std::min(std::ceil(xb), cr);
  const double fy0 = std::max(std::ceil(ya), ct), fy1 = std::min(std::ceil(yb), cb);
  if (fx0 >= fx1 || fy0 >= fy1) return;
  const int x0 = static_cast<int>(fx0), x1 = static_cast<int>(fx1), y0 = static_cast<int>(fy0),
            y1 = static_cast<int>(fy1);
  thread_local std::vector<int> cols, rows;
  bool contiguous = false;
  if (texture) {
    const int W = texture->width, H = texture->height;
    const double du = (ub - ua) * W / (xb - xa), dv = (vb - va) * H / (yb - ya);
    contiguous = SampleAxis(cols, x0, x1, ua * W, xa, du, W, rs.addressU);
    SampleAxis(rows, y0, y1, va * H, ya, dv, H, rs.addressV);
  }
  Shader sh;
  PrepareShader(sh, rs, texture, diffuse, true);
  // Nothing is rasterised into a palette.
  ForFormat(target.fmt, [&](auto f) {
    if constexpr (f != Fmt::P8) RectSpan<f>(target, sh, x0, x1, y0, y1, cols, contiguous, rows, diffuse, info);
  });
}

// Triangle rasterisation on a 1/256 pixel grid with the top-left fill rule, so two
// triangles that share an edge never both cover a pixel on it.
template <Fmt D>
void TriangleT(Buffer& target, const RECT& clip, const Buffer* texture, const RasterState& rs, const Vertex* va,
               const Vertex* vb, const Vertex* vc) {
  using T = typename Px<D>::T;
  constexpr double kSub = 256.0;
  // Positions are kept to +-1e6 so that the fixed-point products cannot overflow; a
  // triangle reaching beyond (or not a number) is not drawn.
  for (const Vertex* p : {va, vb, vc})
    if (!(std::fabs(p->x) <= 1e6f) || !(std::fabs(p->y) <= 1e6f)) return;
  std::int64_t X[3] = {std::llround(va->x * kSub), std::llround(vb->x * kSub), std::llround(vc->x * kSub)};
  std::int64_t Y[3] = {std::llround(va->y * kSub), std::llround(vb->y * kSub), std::llround(vc->y * kSub)};
  const Vertex* V[3] = {va, vb, vc};
  std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  if (area < 0) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    std::swap(V[1], V[2]);
    area = -area;
  }
  // Edge k runs from vertex k+1 to vertex k+2; its function is positive inside.
  std::int64_t A[3], B[3], bias[3];
  for (int k = 0; k < 3; ++k) {
    int i = (k + 1) % 3, j = (k + 2) % 3;
    A[k] = Y[i] - Y[j];
    B[k] = X[j] - X[i];
    // Top edge (horizontal, going left in this orientation) or left edge: include ties.
    bool topLeft = (A[k] == 0 && B[k] < 0) || A[k] > 0;
    bias[k] = topLeft ? 0 : -1;
  }
  auto edge = [&](int k, std::int64_t px, std::int64_t py) {
    int i = (k + 1) % 3;
    return A[k] * (px - X[i]) + B[k] * (py - Y[i]);
  };
  std::int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
  std::int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  int x0 = static_cast<int>(std::max<std::int64_t>({(minX + 255) >> 8, clip.left, 0}));
  int x1 = static_cast<int>(std::min<std::int64_t>({(maxX >> 8) + 1, clip.right, target.width}));
  int y0 = static_cast<int>(std::max<std::int64_t>({(minY + 255) >> 8, clip.top, 0}));
  int y1 = static_cast<int>(std::min<std::int64_t>({(maxY >> 8) + 1, clip.bottom, target.height}));
  if (x0 >= x1 || y0 >= y1) return;
  const bool constDiffuse = V[0]->diffuse == V[1]->diffuse && V[0]->diffuse == V[2]->diffuse;
  Shader sh;
  PrepareShader(sh, rs, texture, V[0]->diffuse, constDiffuse);
  if (!constDiffuse) sh.combine = Combine::General;
  const double inv = 1.0 / static_cast<double>(area);
  const double tu[3] = {V[0]->u, V[1]->u, V[2]->u}, tv[3] = {V[0]->v, V[1]->v, V[2]->v};
  const int W = texture ? texture->width : 1, H = texture ? texture->height : 1;
  // floor(a / b) and ceil(a / b) for b > 0.
  auto floorDiv = [](std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  auto ceilDiv = [&](std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); };
  for (int y = y0; y < y1; ++y) {
    T* row = reinterpret_cast<T*>(target.Row(y));
    std::int64_t py = std::int64_t{y} << 8;
    // The edge functions step by A * 256 a pixel, exactly. A pixel is inside where all
    // three are at least 0 (with the bias of the fill rule): each edge bounds the row's
    // run from one side, so the run's ends follow from the values at x0.
    const std::int64_t px0 = std::int64_t{x0} << 8;
    const std::int64_t at0[3] = {edge(0, px0, py), edge(1, px0, py), edge(2, px0, py)};
    std::int64_t first = 0, last = x1 - 1 - x0;  // offsets from x0
    for (int k = 0; k < 3 && first <= last; ++k) {
      const std::int64_t e = at0[k] + bias[k], step = A[k] << 8;
      if (step > 0)
        first = std::max(first, ceilDiv(-e, step));
      else if (step < 0)
        last = std::min(last, floorDiv(e, -step));
      else if (e < 0)
        last = -1;
    }
    if (first > last) continue;
    std::int64_t e0 = at0[0] + (first - 1) * (A[0] << 8), e1 = at0[1] + (first - 1) * (A[1] << 8),
                 e2 = at0[2] + (first - 1) * (A[2] << 8);
    for (int x = x0 + static_cast<int>(first); x <= x0 + last; ++x) {
      e0 += A[0] << 8;
      e1 += A[1] << 8;
      e2 += A[2] << 8;
      double w0 = e0 * inv, w1 = e1 * inv, w2 = e2 * inv;
      std::uint32_t texel = 0xFF000000u;
      if (texture) {
        double u = w0 * tu[0] + w1 * tu[1] + w2 * tu[2];
        double v = w0 * tv[0] + w1 * tv[1] + w2 * tv[2];
        texel =
            FetchTexel(*texture, Address(SnapFloor(u * W), W, rs.addressU), Address(SnapFloor(v * H), H, rs.addressV));
      }
      std::uint32_t diffuse = V[0]->diffuse;
      if (!constDiffuse) {
        diffuse = 0;
        for (int ch = 0; ch < 4; ++ch) {
          double c = w0 * Chan(V[0]->diffuse, ch) + w1 * Chan(V[1]->diffuse, ch) + w2 * Chan(V[2]->diffuse, ch);
          diffuse |= static_cast<std::uint32_t>(std::clamp(std::lround(c), 0L, 255L)) << (8 * ch);
        }
      }
      Shade<D>(sh, row + x, texel, diffuse);
    }
  }
}

}  // namespace

void DrawTriangle(Buffer& target, const RECT& clip, const Buffer* texture, const RasterState& rs, const Vertex& a,
                  const Vertex& b, const Vertex& c) {
  Settle(target);
  if (texture) Settle(*texture);
  target.Touch();
  ForFormat(target.fmt, [&](auto f) {
    if constexpr (f != Fmt::P8) TriangleT<f>(target, clip, texture, rs, &a, &b, &c);
  });
}

void DrawQuad(Buffer& target, const RECT& clip, const Buffer* texture, const RasterState& rs, const Vertex* v,
              const TexInfo* info) {
  if (texture) Settle(*texture);
  target.Touch();
  const bool oneColour = v[0].diffuse == v[1].diffuse && v[0].diffuse == v[2].diffuse && v[0].diffuse == v[3].diffuse;
  if (oneColour) {
    // Strip order TL, BL, TR, BR (columns first) ...
    if (v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y && v[1].y == v[3].y && v[0].u == v[1].u &&
        v[2].u == v[3].u && v[0].v == v[2].v && v[1].v == v[3].v) {
      DrawRect(target, clip, texture, rs, v[0].x, v[2].x, v[0].y, v[1].y, v[0].u, v[2].u, v[0].v, v[1].v, v[0].diffuse,
               info);
      return;
    }
    // ... or TL, TR, BL, BR (rows first).
    if (v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[2].x && v[1].x == v[3].x && v[0].v == v[1].v &&
        v[2].v == v[3].v && v[0].u == v[2].u && v[1].u == v[3].u) {
      DrawRect(target, clip, texture, rs, v[0].x, v[1].x, v[0].y, v[2].y, v[0].u, v[1].u, v[0].v, v[2].v, v[0].diffuse,
               info);
      return;
    }
  }
  DrawTriangle(target, clip, texture, rs, v[0], v[1], v[2]);
  DrawTriangle(target, clip, texture, rs, v[2], v[1], v[3]);
}

}  // namespace gfxsw
