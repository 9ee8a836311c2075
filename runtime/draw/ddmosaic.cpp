// Mosaic and blur.
#include "runtime/draw/ddmosaic.h"

#include <cstdint>
#include <type_traits>
#include <vector>

#include "runtime/base/log.h"
#include "runtime/draw/ddeffect.h"
#include "runtime/draw/ddpixel.h"

namespace {

// A source pixel counts when the flags take every pixel or it is not transparent.
bool Visible(DWORD p, bool bKey, int nBpp) { return !bKey || !DDIsTransparentPixel(p, nBpp); }

template <class P>
void FillCell(const cSurfaceLock& dst, int x0, int y0, int x1, int y1, P value) {
  const DDSURFACEDATA* d = dst.Surface();
  for (int y = std::max(y0, 0); y < std::min(y1, d->nHeight); ++y) {
    P* row = dst.Row<P>(y);
    for (int x = std::max(x0, 0); x < std::min(x1, d->nWidth); ++x) row[x] = value;
  }
}

// DirectDraw 32 bits keeps the destination's fourth byte: the cell is written per pixel.
void FillCellRGB(const cSurfaceLock& dst, int x0, int y0, int x1, int y1, DWORD r, DWORD g, DWORD b) {
  const DDSURFACEDATA* d = dst.Surface();
  for (int y = std::max(y0, 0); y < std::min(y1, d->nHeight); ++y) {
    DWORD* row = dst.Row<DWORD>(y);
    for (int x = std::max(x0, 0); x < std::min(x1, d->nWidth); ++x) row[x] = DDStore32(r, g, b, row[x]);
  }
}

}  // namespace

bool DDMosaic(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nCell, DDSURFACEDATA* lpSrcSD, int sx,
              int sy, DWORD dwFlags) {
  if (nCell <= 0 || !lpDstSD || !lpSrcSD) return true;  // no cell size, no cells
  cEffectLock lock(lpDstSD, lpSrcSD);
  if (!lock.IsLocked()) return false;
  const int nBpp = g_DD.nBpp;
  const bool bKey = dwFlags == 1;
  const bool bD3D = DDIsD3D();
  const DDSURFACEDATA* s = lock.m_src->Surface();
  const bool bBack = DDIsBackBuffer(lock.m_dst.Surface());
  const DD16CHANNELS t16(SurfaceFormat);
  // Only the cells that reach into the destination are visited.
  const DDSURFACEDATA* dst = lock.m_dst.Surface();
  const int cyFirst = y < 0 ? (-y / nCell) * nCell : 0, cxFirst = x < 0 ? (-x / nCell) * nCell : 0;
  const int cyEnd = static_cast<int>(std::min<long long>(nHeight, static_cast<long long>(dst->nHeight) - y));
  const int cxEnd = static_cast<int>(std::min<long long>(nWidth, static_cast<long long>(dst->nWidth) - x));
  for (int cy = cyFirst; cy < cyEnd; cy += nCell) {
    const int ch = std::min(nCell, nHeight - cy);
    for (int cx = cxFirst; cx < cxEnd; cx += nCell) {
      const int cw = std::min(nCell, nWidth - cx);
      const int dx0 = x + cx, dy0 = y + cy, dx1 = dx0 + cw, dy1 = dy0 + ch;
      // Source pixels of the cell that lie in the source surface.
      const int u0 = std::max(sx + cx, 0), u1 = std::min(sx + cx + cw, s->nWidth);
      const int v0 = std::max(sy + cy, 0), v1 = std::min(sy + cy + ch, s->nHeight);
      if (nBpp == 8 || (bD3D && nBpp == 16)) {
        // The cell takes its top-left source pixel.
        if (sx + cx < 0 || sy + cy < 0 || u0 >= u1 || v0 >= v1) continue;
        if (nBpp == 8) {
          const BYTE p = lock.m_src->Row<BYTE>(sy + cy)[sx + cx];
          if (Visible(p, bKey, 8)) FillCell<BYTE>(lock.m_dst, dx0, dy0, dx1, dy1, p);
        } else {
          const WORD p = lock.m_src->Row<WORD>(sy + cy)[sx + cx];
          if (Visible(p, bKey, 16)) FillCell<WORD>(lock.m_dst, dx0, dy0, dx1, dy1, bBack ? D3DRepackToBack16(p) : p);
        }
        continue;
      }
      DWORD sr = 0, sg = 0, sb = 0, n = 0;
      const DDPIXELINFO& f = SurfaceFormat;
      for (int v = v0; v < v1; ++v) {
        if (nBpp == 16) {
          const WORD* row = lock.m_src->Row<WORD>(v);
          for (int u = u0; u < u1; ++u) {
            const DWORD p = row[u];
            if (!Visible(p, bKey, 16)) continue;
            sr += t16.Up(0, (p >> f.nShiftR) & static_cast<DWORD>(f.nMaxR));
            sg += t16.Up(1, (p >> f.nShiftG) & static_cast<DWORD>(f.nMaxG));
            sb += t16.Up(2, (p >> f.nShiftB) & static_cast<DWORD>(f.nMaxB));
            ++n;
          }
        } else {
          const DWORD* row = lock.m_src->Row<DWORD>(v);
          for (int u = u0; u < u1; ++u) {
            const DWORD p = row[u];
            if (!Visible(p, bKey, 32)) continue;
            sr += (p >> 16) & 0xFF;
            sg += (p >> 8) & 0xFF;
            sb += p & 0xFF;
            ++n;
          }
        }
      }
      if (n == 0) continue;
      const DWORD r = sr / n, g = sg / n, b = sb / n;
      if (nBpp == 16) {
        const WORD p = DDStore16(t16.Down(0, r), t16.Down(1, g), t16.Down(2, b), false);
        if (bKey && p == dwColorKey) continue;
        FillCell<WORD>(lock.m_dst, dx0, dy0, dx1, dy1, p);
      } else {
        if (!bD3D && bKey && ((r << 16) | (g << 8) | b) == (dwColorKey & 0xFFFFFF)) continue;
        FillCellRGB(lock.m_dst, dx0, dy0, dx1, dy1, r, g, b);
      }
    }
  }
  return true;
}

namespace {

// Box sums of the blur: for each row a horizontal box sum of every column (visible pixels
// only; c = 3 counts them), kept in a ring of the rows the vertical box needs, and a
// running vertical sum per column. The results are the same integers as adding each box
// pixel by pixel.
struct Sum4 {
  std::uint32_t c[4];
};
// Column sums hold at most 255 x (2 rx)(2 ry); 32 bits suffice for every radius the
// blur accepts (the radii are cut to the rectangle, whose side is at most 16384, and
// larger boxes take 64 bits).
template <class T>
struct Col4T {
  T c[4];
};

// Exact quotients s / n by multiplication for n < 65536 and s < 2^24 (a channel sum of
// at most 255 n): q = s * ceil(2^40 / n) >> 40.
class Divider {
 public:
  void Prepare(std::uint64_t nMax) {
    m_table.assign(static_cast<size_t>(std::min<std::uint64_t>(nMax, 65535) + 1), 0);
    for (size_t n = 1; n < m_table.size(); ++n) m_table[n] = ((std::uint64_t{1} << 40) + n - 1) / n;
  }
  DWORD operator()(std::uint64_t s, std::uint64_t n) const {
    if (n < m_table.size()) return static_cast<DWORD>((s * m_table[static_cast<size_t>(n)]) >> 40);
    return static_cast<DWORD>(s / n);
  }

 private:
  std::vector<std::uint64_t> m_table;
};

}  // namespace

namespace {

// The blur at one depth (P: the pixel type).
template <class P, class T>
void BlurPixels(const cEffectLock& lock, int x, int y, int w, int h, int rx, int ry, int sx, int sy, bool bKey) {
  constexpr int nBpp = sizeof(P) * 8;
  const DDSURFACEDATA* d = lock.m_dst.Surface();
  const DDSURFACEDATA* s = lock.m_src->Surface();
  const bool bBack = DDIsBackBuffer(d);
  const bool bD3D = DDIsD3D();
  const DDPIXELINFO& f = SurfaceFormat;
  const DWORD shift[3] = {static_cast<DWORD>(nBpp == 16 ? f.nShiftR : 16),
                          static_cast<DWORD>(nBpp == 16 ? f.nShiftG : 8),
                          static_cast<DWORD>(nBpp == 16 ? f.nShiftB : 0)};
  const DWORD mask[3] = {static_cast<DWORD>(nBpp == 16 ? f.nMaxR : 255), static_cast<DWORD>(nBpp == 16 ? f.nMaxG : 255),
                         static_cast<DWORD>(nBpp == 16 ? f.nMaxB : 255)};
  const int ringRows = std::min(2 * ry, h) + 1;
  thread_local std::vector<Sum4> ring, prefix;
  using Col4 = Col4T<T>;
  thread_local std::vector<Col4> col;
  thread_local Divider divide;
  ring.assign(static_cast<size_t>(ringRows) * static_cast<size_t>(w), Sum4{});
  prefix.assign(static_cast<size_t>(w) + 1, Sum4{});
  col.assign(static_cast<size_t>(w), Col4{});
  divide.Prepare(std::min<std::uint64_t>(
      std::uint64_t{4} * static_cast<std::uint64_t>(rx) * static_cast<std::uint64_t>(ry), std::uint64_t{65535}));
  // Columns of the rectangle whose source lies in the source surface.
  const int i0 = std::clamp(-sx, 0, w), i1 = std::clamp(s->nWidth - sx, i0, w);
  // The horizontal box sums of source row j (of the rectangle) into its ring slot.
  auto rowSums = [&](int j) {
    Sum4* out = ring.data() + static_cast<size_t>(j % ringRows) * static_cast<size_t>(w);
    const int v = sy + j;
    // The running sums stay in registers: a vector store built from them avoids
    // reloading a half-written record every pixel.
    std::uint32_t r = 0, g = 0, b = 0, n = 0;
    std::fill(prefix.begin(), prefix.begin() + i0 + 1, Sum4{});
    if (v >= 0 && v < s->nHeight) {
      const P* row = lock.m_src->Row<P>(v) + sx;
      for (int i = i0; i < i1; ++i) {
        const DWORD p = row[i];
        if (!bKey || Visible(p, true, nBpp)) {
          r += (p >> shift[0]) & mask[0];
          g += (p >> shift[1]) & mask[1];
          b += (p >> shift[2]) & mask[2];
          ++n;
        }
        prefix[static_cast<size_t>(i) + 1] = Sum4{{r, g, b, n}};
      }
    }
    std::fill(prefix.begin() + (v >= 0 && v < s->nHeight ? i1 : i0) + 1, prefix.end(), Sum4{{r, g, b, n}});
    for (int i = 0; i < w; ++i) {
      const Sum4& lo = prefix[static_cast<size_t>(std::max(i - rx, 0))];
      const Sum4& hi = prefix[static_cast<size_t>(std::min(i + rx, w))];
      for (int c = 0; c < 4; ++c) out[i].c[c] = hi.c[c] - lo.c[c];
    }
  };
  auto slot = [&](int j) { return ring.data() + static_cast<size_t>(j % ringRows) * static_cast<size_t>(w); };
  // Rows [a, b) of the rectangle are in the running sums.
  int a = 0, b = 0;
  for (int j = 0; j < h; ++j) {
    const int j0 = std::max(j - ry, 0), j1 = std::min(j + ry, h);
    for (; b < j1; ++b) {
      rowSums(b);
      const Sum4* in = slot(b);
      if (a < j0) {  // one row enters while another leaves: one pass
        const Sum4* out = slot(a++);
        for (int i = 0; i < w; ++i)
          for (int c = 0; c < 4; ++c)
            col[static_cast<size_t>(i)].c[c] += static_cast<T>(in[i].c[c]) - static_cast<T>(out[i].c[c]);
      } else {
        for (int i = 0; i < w; ++i)
          for (int c = 0; c < 4; ++c) col[static_cast<size_t>(i)].c[c] += in[i].c[c];
      }
    }
    for (; a < j0; ++a) {
      const Sum4* out = slot(a);
      for (int i = 0; i < w; ++i)
        for (int c = 0; c < 4; ++c) col[static_cast<size_t>(i)].c[c] -= out[i].c[c];
    }
    const int dy = y + j, v = sy + j;
    if (dy < 0 || dy >= d->nHeight) continue;
    // With the flag, a transparent source pixel (or none) leaves its destination alone.
    const P* srow = bKey && v >= 0 && v < s->nHeight ? lock.m_src->Row<P>(v) + sx : nullptr;
    if (bKey && !srow) continue;
    P* drow = lock.m_dst.Row<P>(dy) + x;
    const int k0 = std::max(0, -x), k1 = std::min(w, d->nWidth - x);
    for (int i = k0; i < k1; ++i) {
      if (bKey && (i < i0 || i >= i1 || !Visible(srow[i], true, nBpp))) continue;
      const Col4& box = col[static_cast<size_t>(i)];
      const std::uint64_t n = box.c[3];
      static_assert(std::is_unsigned_v<T>);
      if (n == 0) continue;
      const DWORD r = divide(box.c[0], n), g = divide(box.c[1], n), bl = divide(box.c[2], n);
      if constexpr (nBpp == 16)
        drow[i] = DDStore16(r, g, bl, bBack);
      else
        drow[i] =
            bD3D ? (0xFF000000u | (r << 16) | (g << 8) | bl) : ((drow[i] & 0xFF000000u) | (r << 16) | (g << 8) | bl);
    }
  }
}

}  // namespace

bool DDBlur(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nRadiusX, int nRadiusY,
            DDSURFACEDATA* lpSrcSD, int sx, int sy, DWORD dwFlags) {
  // No radius, or an empty rectangle: nothing to average.
  if (nRadiusX <= 0 || nRadiusY <= 0 || nWidth <= 0 || nHeight <= 0 || !lpDstSD || !lpSrcSD) return true;
  cEffectLock lock(lpDstSD, lpSrcSD);
  if (!lock.IsLocked()) return false;
  if (g_DD.nBpp == 8) {
    WriteECf("8ビットぼかしは不可能！");
    return true;
  }
  // Only the columns and rows whose boxes reach a destination pixel take part; the boxes
  // of the pixels drawn are cut by the rectangle's own edges as before.
  using I64 = long long;
  const DDSURFACEDATA* dst = lock.m_dst.Surface();
  const DDSURFACEDATA* src = lock.m_src->Surface();
  const I64 visX0 = std::max(0LL, -I64{x}), visX1 = std::min<I64>(nWidth, I64{dst->nWidth} - x);
  const I64 visY0 = std::max(0LL, -I64{y}), visY1 = std::min<I64>(nHeight, I64{dst->nHeight} - y);
  // Source pixels exist only inside the source surface: the rectangle's columns and rows
  // that have them.
  const I64 srcX0 = std::max(0LL, -I64{sx}), srcX1 = std::min<I64>(nWidth, I64{src->nWidth} - sx);
  const I64 srcY0 = std::max(0LL, -I64{sy}), srcY1 = std::min<I64>(nHeight, I64{src->nHeight} - sy);
  if (visX0 >= visX1 || visY0 >= visY1 || srcX0 >= srcX1 || srcY0 >= srcY1) return true;
  // A box that already spans every source pixel any drawn pixel can reach takes in no more
  // pixels when it grows: the radii are cut to that reach.
  const int rx = static_cast<int>(std::min<I64>(nRadiusX, std::max(visX1 - srcX0, srcX1 - visX0) + 1));
  const int ry = static_cast<int>(std::min<I64>(nRadiusY, std::max(visY1 - srcY0, srcY1 - visY0) + 1));
  const int a = static_cast<int>(std::max(0LL, visX0 - rx)), b = static_cast<int>(std::min<I64>(nWidth, visX1 + rx));
  const int c = static_cast<int>(std::max(0LL, visY0 - ry)), e = static_cast<int>(std::min<I64>(nHeight, visY1 + ry));
  x += a;
  sx += a;
  nWidth = b - a;
  y += c;
  sy += c;
  nHeight = e - c;
  const bool bWide = std::uint64_t{255} * 4 * static_cast<std::uint64_t>(rx) * static_cast<std::uint64_t>(ry) >=
                     (std::uint64_t{1} << 32);
  const bool bKey = dwFlags == 1;
  if (g_DD.nBpp == 16 && !bWide) BlurPixels<WORD, std::uint32_t>(lock, x, y, nWidth, nHeight, rx, ry, sx, sy, bKey);
  if (g_DD.nBpp == 16 && bWide) BlurPixels<WORD, std::uint64_t>(lock, x, y, nWidth, nHeight, rx, ry, sx, sy, bKey);
  if (g_DD.nBpp == 32 && !bWide) BlurPixels<DWORD, std::uint32_t>(lock, x, y, nWidth, nHeight, rx, ry, sx, sy, bKey);
  if (g_DD.nBpp == 32 && bWide) BlurPixels<DWORD, std::uint64_t>(lock, x, y, nWidth, nHeight, rx, ry, sx, sy, bKey);
  return true;
}
