// The software core's rasteriser: textured quads and triangles through texture stage 0,
// the alpha test and the blend.
#include <cmath>
#include <cstring>

#include "platform/gfx/swcore_internal.h"

namespace gfxsw {

namespace {

// The tables as plain pointers for the pixel loops (no guard check per pixel).
const std::uint32_t* const kArgb565 = Argb16(Fmt::R5G6B5);
const std::uint32_t* const kArgb1555 = Argb16(Fmt::A1R5G5B5);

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

// Plain sprites of textures whose texels are all opaque or transparent, copied side by
// side: false where the rectangle is not one (the caller takes another path).
template <Fmt D>
bool CopySpriteRect(Buffer& target, const Shader& sh, int x0, int x1, int y0, int y1, const std::vector<int>& cols,
                    bool contiguous, const std::vector<int>& rows, const TexInfo* info) {
  using T = typename Px<D>::T;
  const Buffer* tex = sh.tex;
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
    return true;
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
    return true;
  }
  return false;
}

#if defined(QM_HAVE_AVX2_PATH)
// Fades of textures without transparent texels, side by side: false where the rectangle is
// not one.
template <Fmt D>
bool FadeOpaqueRect(Buffer& target, const Shader& sh, int x0, int x1, int y0, int y1, const std::vector<int>& cols,
                    bool contiguous, const std::vector<int>& rows, const TexInfo* info) {
  const Buffer* tex = sh.tex;
  // The colour factors 255: one alpha for every pixel.
  const bool fade = g_useAvx2 && tex && contiguous && sh.combine == Combine::Linear && sh.m[0] == 255 &&
                    sh.m[1] == 255 && sh.m[2] == 255 && !sh.c[0] && !sh.c[1] && !sh.c[2] && !sh.c[3] &&
                    sh.blend == Blend::SrcAlpha && !sh.rs->alphaTest;
  if constexpr (D == Fmt::X8R8G8B8 || D == Fmt::A8R8G8B8) {
    if (fade && tex->fmt == Fmt::A8R8G8B8 && info && info->opaque) {
      const std::uint32_t alpha = Div255(255 * sh.m[3]);
      if (alpha == 0) return true;  // nothing shows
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
      return true;
    }
  } else {
    if (fade &&
        (tex->fmt == Fmt::R5G6B5 || tex->fmt == Fmt::X1R5G5B5 || (tex->fmt == Fmt::A1R5G5B5 && info && info->opaque))) {
      const std::uint32_t alpha = Div255(255 * sh.m[3]);
      if (alpha == 0) return true;  // nothing shows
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
      return true;
    }
  }
  return false;
}
#endif

// Every other textured rectangle, row by row.
template <Fmt D>
void ShadeRows(Buffer& target, const Shader& sh, int x0, int x1, int y0, int y1, const std::vector<int>& cols,
               bool contiguous, const std::vector<int>& rows, std::uint32_t diffuse) {
  using T = typename Px<D>::T;
  const Buffer* tex = sh.tex;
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
  if (CopySpriteRect<D>(target, sh, x0, x1, y0, y1, cols, contiguous, rows, info)) return;
#if defined(QM_HAVE_AVX2_PATH)
  if (FadeOpaqueRect<D>(target, sh, x0, x1, y0, y1, cols, contiguous, rows, info)) return;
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
  ShadeRows<D>(target, sh, x0, x1, y0, y1, cols, contiguous, rows, diffuse);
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
