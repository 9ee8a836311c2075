// Mosaic and blur.
#include "runtime/draw/ddmosaic.h"

#include <vector>

#include "runtime/base/log.h"
#include "runtime/draw/ddeffect.h"
#include "runtime/draw/ddpalette.h"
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
  for (int cy = 0; cy < nHeight; cy += nCell) {
    const int ch = std::min(nCell, nHeight - cy);
    for (int cx = 0; cx < nWidth; cx += nCell) {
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
            sr += DDFromField(p, f.nMaxR, f.nShiftR);
            sg += DDFromField(p, f.nMaxG, f.nShiftG);
            sb += DDFromField(p, f.nMaxB, f.nShiftB);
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
        const WORD p = DDStore16(r * static_cast<DWORD>(f.nMaxR) / 255, g * static_cast<DWORD>(f.nMaxG) / 255,
                                 b * static_cast<DWORD>(f.nMaxB) / 255, false);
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

// Running sums of the visible source pixels over the rectangle: sums[c][(j) * (w + 1) + i]
// holds the channel sum of the pixels above and left of (i, j); c = 3 is their count. The
// blur's box average is then four look-ups per channel, the same integers as adding the
// box pixel by pixel.
struct BoxSums {
  int w = 0, h = 0;
  std::vector<std::int64_t> t[4];
  void Build(const cSurfaceLock& src, int sx, int sy, int nWidth, int nHeight, bool bKey, int nBpp) {
    w = nWidth;
    h = nHeight;
    const DDSURFACEDATA* s = src.Surface();
    const size_t n = static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1);
    for (auto& v : t) v.assign(n, 0);
    const DDPIXELINFO& f = SurfaceFormat;
    for (int j = 0; j < h; ++j) {
      std::int64_t row[4] = {0, 0, 0, 0};
      const int v = sy + j;
      for (int i = 0; i < w; ++i) {
        const int u = sx + i;
        if (v >= 0 && v < s->nHeight && u >= 0 && u < s->nWidth) {
          const DWORD p = nBpp == 16 ? src.Row<WORD>(v)[u] : src.Row<DWORD>(v)[u];
          if (Visible(p, bKey, nBpp)) {
            if (nBpp == 16) {
              row[0] += (p >> f.nShiftR) & static_cast<DWORD>(f.nMaxR);
              row[1] += (p >> f.nShiftG) & static_cast<DWORD>(f.nMaxG);
              row[2] += (p >> f.nShiftB) & static_cast<DWORD>(f.nMaxB);
            } else {
              row[0] += (p >> 16) & 0xFF;
              row[1] += (p >> 8) & 0xFF;
              row[2] += p & 0xFF;
            }
            ++row[3];
          }
        }
        const size_t at = static_cast<size_t>(j + 1) * static_cast<size_t>(w + 1) + static_cast<size_t>(i + 1);
        const size_t above = at - static_cast<size_t>(w + 1);
        for (int c = 0; c < 4; ++c) t[c][at] = t[c][above] + row[c];
      }
    }
  }
  // Sum of channel c over columns [i0, i1) and rows [j0, j1).
  std::int64_t Box(int c, int i0, int j0, int i1, int j1) const {
    auto at = [&](int i, int j) { return t[c][static_cast<size_t>(j) * static_cast<size_t>(w + 1) + i]; };
    return at(i1, j1) - at(i0, j1) - at(i1, j0) + at(i0, j0);
  }
};

}  // namespace

bool DDBlur(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nRadiusX, int nRadiusY,
            DDSURFACEDATA* lpSrcSD, int sx, int sy, DWORD dwFlags) {
  // No radius, or an empty rectangle: nothing to average.
  if (nRadiusX <= 0 || nRadiusY <= 0 || nWidth <= 0 || nHeight <= 0 || !lpDstSD || !lpSrcSD) return true;
  cEffectLock lock(lpDstSD, lpSrcSD);
  if (!lock.IsLocked()) return false;
  const int nBpp = g_DD.nBpp;
  if (nBpp == 8) {
    WriteECf("8ビットぼかしは不可能！");
    return true;
  }
  if (nBpp != 16 && nBpp != 32) return true;
  const bool bKey = dwFlags == 1;
  thread_local BoxSums sums;
  sums.Build(*lock.m_src, sx, sy, nWidth, nHeight, bKey, nBpp);
  const DDSURFACEDATA* d = lock.m_dst.Surface();
  const DDSURFACEDATA* s = lock.m_src->Surface();
  const bool bBack = DDIsBackBuffer(d);
  for (int j = 0; j < nHeight; ++j) {
    const int dy = y + j, v = sy + j;
    if (dy < 0 || dy >= d->nHeight) continue;
    const int j0 = std::max(j - nRadiusY, 0), j1 = std::min(j + nRadiusY, nHeight);
    for (int i = 0; i < nWidth; ++i) {
      const int dx = x + i, u = sx + i;
      if (dx < 0 || dx >= d->nWidth) continue;
      if (bKey) {
        if (v < 0 || v >= s->nHeight || u < 0 || u >= s->nWidth) continue;
        const DWORD p = nBpp == 16 ? lock.m_src->Row<WORD>(v)[u] : lock.m_src->Row<DWORD>(v)[u];
        if (!Visible(p, true, nBpp)) continue;
      }
      const int i0 = std::max(i - nRadiusX, 0), i1 = std::min(i + nRadiusX, nWidth);
      const std::int64_t n = sums.Box(3, i0, j0, i1, j1);
      if (n == 0) continue;
      const DWORD r = static_cast<DWORD>(sums.Box(0, i0, j0, i1, j1) / n);
      const DWORD g = static_cast<DWORD>(sums.Box(1, i0, j0, i1, j1) / n);
      const DWORD b = static_cast<DWORD>(sums.Box(2, i0, j0, i1, j1) / n);
      if (nBpp == 16) {
        lock.m_dst.Row<WORD>(dy)[dx] = DDStore16(r, g, b, bBack);
      } else {
        DWORD& o = lock.m_dst.Row<DWORD>(dy)[dx];
        o = DDStore32(r, g, b, o);
      }
    }
  }
  return true;
}
