// Lens and rotated blits.
#include "runtime/draw/ddlens.h"

#include <cmath>
#include <numbers>

#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddeffect.h"
#include "runtime/draw/ddpixel.h"
#include "runtime/draw/ddpresent.h"

// The blits here work backwards: for each destination pixel they compute which source pixel it
// shows, so an enlarged or turned picture has no holes. DDBltPixel does this on the processor,
// bending the offset from the centre through a sphere. DDBltRotate hands a turned quad to the
// device when Direct3D can draw it, and otherwise runs a fixed-point loop. The processor loops
// need the cEffectLock on both surfaces, stay inside both, and are instantiated per pixel type,
// with g_DD.nBpp choosing which one runs. At any other depth they write nothing and the result is
// still true.
bool DDBltPixel(DDSURFACEDATA* lpDstSD, int cx, int cy, int nRadius, int nDistance, DDSURFACEDATA* lpSrcSD, int scx,
                int scy, DWORD dwFlags, int nMode) {
  const long long R = nRadius, D = nDistance;
  if (D < 0 || R < 0 || !lpDstSD || !lpSrcSD) return false;
  // Whole-number square roots are exact in double up to 2^52, far beyond any surface.
  const long long Rs = static_cast<long long>(std::sqrt(static_cast<double>(R * R + D * D)));
  // R = 2 with D = 5 is refused too, because the root 5.38 is cut to 5. Rs is never less than R,
  // so the root taken for each pixel below never gets a negative argument.
  if (D >= Rs) return false;  // no lens: among others R = 0
  const long long E = Rs * Rs;
  cEffectLock lock(lpDstSD, lpSrcSD);
  if (!lock.IsLocked()) return false;
  const int nBpp = g_DD.nBpp;
  const bool bD3D = DDIsD3D();
  // Only in this case are pixels outside the circle, without a source pixel or with a transparent
  // one set to 0; otherwise they keep their old contents.
  const bool bClear = bD3D && nBpp == 32 && nMode == 1;
  const bool bKey = dwFlags == 1;
  const DDSURFACEDATA* d = lock.m_dst.Surface();
  const DDSURFACEDATA* s = lock.m_src->Surface();
  const bool bBack = DDIsBackBuffer(d);
  // Only the rows inside the destination are visited, however large the radius.
  const long long dyFirst = std::max(-R, -static_cast<long long>(cy));
  const long long dyLast = std::min(R, static_cast<long long>(d->nHeight) - 1 - cy);
  auto rows = [&](auto pixel) {
    using P = decltype(pixel);
    for (long long dy = dyFirst; dy <= dyLast; ++dy) {
      P* drow = lock.m_dst.Row<P>(static_cast<int>(cy + dy));
      // Columns inside the destination; without clearing, only those inside the circle.
      long long dx0 = std::max(-R, -static_cast<long long>(cx));
      long long dx1 = std::min(R, static_cast<long long>(d->nWidth) - 1 - cx);
      if (!bClear) {
        const long long reach = static_cast<long long>(std::sqrt(static_cast<double>(R * R - dy * dy)));
        // The root is truncated, so one spare column is kept on each side; the exact circle test
        // in the loop decides about it.
        dx0 = std::max(dx0, -reach - 1);
        dx1 = std::min(dx1, reach + 1);
      }
      const double rest = static_cast<double>(E - dy * dy);
      for (long long dx = dx0; dx <= dx1; ++dx) {
        P& out = drow[cx + dx];
        if (dx * dx + dy * dy > R * R) {
          if (bClear) out = 0;
          continue;
        }
        const double t = std::sqrt(rest - static_cast<double>(dx * dx));
        long long ox = dx, oy = dy;
        // t reaches 0 at the rim when Rs equals R, as for R = 5 and D = 1. D / t would not be
        // finite there, so the pixel keeps its own offset.
        if (t != 0) {
          // With R = 30 and D = 40, Rs is 50. In the centre row dx = 10 gives t = 48.99 and k =
          // 0.816, so source offset 8 is shown; at dx = 30 t is 40 and k is 1, so the rim is not
          // shifted.
          const double k = static_cast<double>(D) / t;
          ox = static_cast<long long>(static_cast<double>(dx) * k + 0.5);
          oy = static_cast<long long>(static_cast<double>(dy) * k + 0.5);
        }
        const long long u = scx + ox, v = scy + oy;
        if (u < 0 || v < 0 || u >= s->nWidth || v >= s->nHeight) {
          if (bClear) out = 0;
          continue;
        }
        const P p = lock.m_src->Row<P>(static_cast<int>(v))[u];
        // The colour key is skipped whatever dwFlags says at 8 bits and under DirectDraw; the flag
        // matters only at 16 bits under Direct3D.
        if constexpr (sizeof(P) == 1) {
          if (p != dwColorKey) out = p;
        } else if constexpr (sizeof(P) == 2) {
          const bool skip = bD3D ? (bKey && D3DIsTransparent16(p)) : p == dwColorKey;
          if (!skip) out = bD3D && bBack ? D3DRepackToBack16(p) : p;
        } else {
          if (bD3D && D3DIsTransparent32(p)) {
            if (bClear) out = 0;
          } else if (bD3D || p != dwColorKey) {
            out = p;
          }
        }
      }
    }
  };
  if (nBpp == 8) rows(BYTE{});
  if (nBpp == 16) rows(WORD{});
  if (nBpp == 32) rows(DWORD{});
  return true;
}

bool DDBltRotate(DDSURFACEDATA* lpDstSD, int cx, int cy, int nWidth, int nHeight, int px, int py, int nAngle,
                 DDSURFACEDATA* lpSrcSD, int sx, int sy, DWORD dwFlags) {
  const double theta = nAngle * std::numbers::pi / 180.0;
  if (lpDTCon) {
    // Missing surfaces count as done under Direct3D, while the DirectDraw route below answers
    // false.
    if (!lpDstSD || !lpSrcSD) return true;
    // The call gets copies of the size, so the quad and the loop below keep nWidth by nHeight.
    int sw = nWidth, sh = nHeight;
    D3DWrapMirrorRect(lpSrcSD, sx, sy, sw, sh);
    D3DResolveMirror(lpDstSD);
    D3DResolveMirror(lpSrcSD);
    D3DRedirectBackBuffer(lpDstSD);
    D3DRedirectBackBuffer(lpSrcSD);
    // If the device cannot draw, control drops to the processor loop, with the surfaces and source
    // origin as the calls above left them.
    if (lpDstSD->lpDT && lpSrcSD->lpDT && lpDstSD->lpDT->bRenderTarget && lpSrcSD->lpDT->lpTexture &&
        lpSrcSD->lpDT->nMemoryType != DTMEMORYTYPE_SYSTEM) {
      DTVERTEX v[4];
      D3DMakeQuad(v, 0, 0, nWidth, nHeight, lpSrcSD, sx, sy, nWidth, nHeight, lpDTCon->dwDiffuse);
      const float cs = static_cast<float>(std::cos(theta)), sn = static_cast<float>(std::sin(theta));
      const float X[2] = {static_cast<float>(-px), static_cast<float>(nWidth - px)};
      const float Y[2] = {static_cast<float>(-py), static_cast<float>(nHeight - py)};
      // Strip order: top-left, bottom-left, top-right, bottom-right.
      const int corner[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
      for (int i = 0; i < 4; ++i) {
        const float a = X[corner[i][0]], b = Y[corner[i][1]];
        // Replaces the position from D3DMakeQuad. At 90 degrees the offset (10, 0) becomes (0,
        // 10), below the pivot. The half pixel lines texels up with pixel centres in Direct3D 9.
        v[i].x = static_cast<float>(cx) - 0.5f + a * cs - b * sn;
        v[i].y = static_cast<float>(cy) - 0.5f + a * sn + b * cs;
      }
      D3DDrawEffectQuad(lpDstSD, lpSrcSD, v, lpSrcSD,
                        DTSTAGEOPS{lpDTCon->dwColorOp, D3DTA_TEXTURE, D3DTA_DIFFUSE, lpDTCon->dwAlphaOp, D3DTA_TEXTURE,
                                   D3DTA_DIFFUSE});
      return true;
    }
  }
  if (!lpDstSD || !lpSrcSD) return false;
  cEffectLock lock(lpDstSD, lpSrcSD);
  if (!lock.IsLocked()) return false;
  // 64-bit arithmetic: sizes and pivots from the caller cannot overflow the products.
  using I64 = long long;
  // Sine and cosine in units of 1/1024: both are 724 at 45 degrees. Each >> 10 below removes that
  // scale again and rounds down, also for negative products.
  const I64 s = static_cast<I64>(std::trunc(std::sin(theta) * 1024));
  const I64 c = static_cast<I64>(std::trunc(std::cos(theta) * 1024));
  const I64 X[2] = {-I64{px}, I64{nWidth} - 1 - px}, Y[2] = {-I64{py}, I64{nHeight} - 1 - py};
  I64 xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  for (int i = 0; i < 4; ++i) {
    const I64 a = X[i & 1], b = Y[i >> 1];
    // The turned corners are measured in the source rectangle's own coordinates; the first one
    // seeds the bounding box.
    const I64 mx = px + ((a * c - b * s) >> 10), my = py + ((a * s + b * c) >> 10);
    xmin = i ? std::min(xmin, mx) : mx;
    xmax = i ? std::max(xmax, mx) : mx;
    ymin = i ? std::min(ymin, my) : my;
    ymax = i ? std::max(ymax, my) : my;
  }
  // The loop turns each destination pixel back by the opposite angle to find its source.
  const I64 s2 = static_cast<I64>(std::trunc(std::sin(-theta) * 1024));
  const I64 c2 = static_cast<I64>(std::trunc(std::cos(-theta) * 1024));
  const int nBpp = g_DD.nBpp;
  const bool bD3D = DDIsD3D();
  const bool bKey = dwFlags == 1;
  const DDSURFACEDATA* d = lock.m_dst.Surface();
  const DDSURFACEDATA* src = lock.m_src->Surface();
  const bool bBack = bD3D && DDIsBackBuffer(d);
  // Under Direct3D transparent texels hold 0, not the colour key: the keyed copy skips
  // them by the device's transparency test, as the other processor-side effects do.
  auto skip = [&](DWORD p) { return bKey && (bD3D ? DDIsTransparentPixel(p, nBpp) : p == dwColorKey); };
  // The box widened by 2, cut to the rows and columns that land in the destination.
  const I64 ox = I64{cx} - px, oy = I64{cy} - py;
  // The margin absorbs the rounding of the corners; surplus pixels turn back to a place outside
  // the rectangle and are dropped in the loop.
  const I64 r0 = std::max(ymin - 2, -oy), r1 = std::min(ymax + 1, d->nHeight - 1 - oy);
  const I64 k0 = std::max(xmin - 2, -ox), k1 = std::min(xmax + 1, d->nWidth - 1 - ox);
  // The products advance by addition along a row.
  auto rows = [&](auto pixel) {
    using P = decltype(pixel);
    for (I64 r = r0; r <= r1; ++r) {
      P* drow = lock.m_dst.Row<P>(static_cast<int>(oy + r));
      // At 90 degrees s2 is -1024 and c2 is 0. With the pivot at (0, 0), k = -3 and r = 5 give bu
      // = 5120 and bv = 3072, so source pixel (5, 3).
      I64 bu = c2 * (k0 - px) - s2 * (r - py), bv = s2 * (k0 - px) + c2 * (r - py);
      for (I64 k = k0; k <= k1; ++k, bu += c2, bv += s2) {
        const I64 u = px + (bu >> 10), v = py + (bv >> 10);
        if (u < 0 || u >= nWidth || v < 0 || v >= nHeight) continue;
        const I64 su = sx + u, sv = sy + v;
        // The rectangle itself may overhang the source surface, so this second test is needed
        // before the read.
        if (su < 0 || sv < 0 || su >= src->nWidth || sv >= src->nHeight) continue;
        const P p = lock.m_src->Row<P>(static_cast<int>(sv))[su];
        if (skip(p)) continue;
        if constexpr (sizeof(P) == 2)
          drow[ox + k] = bBack ? D3DRepackToBack16(p) : p;
        else
          drow[ox + k] = p;
      }
    }
  };
  if (nBpp == 8) rows(BYTE{});
  if (nBpp == 16) rows(WORD{});
  if (nBpp == 32) rows(DWORD{});
  return true;
}
