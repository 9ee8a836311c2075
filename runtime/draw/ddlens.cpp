// Lens and rotated blits.
#include "runtime/draw/ddlens.h"

#include <cmath>
#include <numbers>

#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddeffect.h"
#include "runtime/draw/ddpixel.h"
#include "runtime/draw/ddpresent.h"

namespace {

// Copies one whole source pixel; a 16-bit pixel into the Direct3D full-screen back buffer
// is re-packed into its layout.
template <class P>
void CopyPixel(const cEffectLock& lock, int dx, int dy, int u, int v, bool bBack) {
  const P p = lock.m_src->Row<P>(v)[u];
  P& d = lock.m_dst.Row<P>(dy)[dx];
  if constexpr (sizeof(P) == 2)
    d = bBack ? D3DRepackToBack16(p) : p;
  else
    d = p;
}

}  // namespace

bool DDBltPixel(DDSURFACEDATA* lpDstSD, int cx, int cy, int nRadius, int nDistance, DDSURFACEDATA* lpSrcSD, int scx,
                int scy, DWORD dwFlags, int nMode) {
  const long long R = nRadius, D = nDistance;
  if (D < 0 || R < 0 || !lpDstSD || !lpSrcSD) return false;
  // Whole-number square roots are exact in double up to 2^52, far beyond any surface.
  const long long Rs = static_cast<long long>(std::sqrt(static_cast<double>(R * R + D * D)));
  if (D >= Rs) return false;  // no lens: among others R = 0
  const long long E = Rs * Rs;
  cEffectLock lock(lpDstSD, lpSrcSD);
  if (!lock.IsLocked()) return false;
  const int nBpp = g_DD.nBpp;
  const bool bD3D = DDIsD3D();
  const bool bClear = bD3D && nBpp == 32 && nMode == 1;
  const bool bKey = dwFlags == 1;
  const DDSURFACEDATA* d = lock.m_dst.Surface();
  const DDSURFACEDATA* s = lock.m_src->Surface();
  const bool bBack = DDIsBackBuffer(d);
  for (long long dy = -R; dy <= R; ++dy) {
    const long long ty = cy + dy;
    if (ty < 0 || ty >= d->nHeight) continue;
    const int iy = static_cast<int>(ty);
    // Columns inside the destination; without clearing, only those inside the circle.
    long long dx0 = std::max(-R, -static_cast<long long>(cx));
    long long dx1 = std::min(R, static_cast<long long>(d->nWidth) - 1 - cx);
    if (!bClear) {
      const long long reach = static_cast<long long>(std::sqrt(static_cast<double>(R * R - dy * dy)));
      dx0 = std::max(dx0, -reach - 1);
      dx1 = std::min(dx1, reach + 1);
    }
    const double rest = static_cast<double>(E - dy * dy);
    for (long long dx = dx0; dx <= dx1; ++dx) {
      const int ix = static_cast<int>(cx + dx);
      if (dx * dx + dy * dy > R * R) {
        if (bClear) lock.m_dst.Row<DWORD>(iy)[ix] = 0;
        continue;
      }
      const double t = std::sqrt(rest - static_cast<double>(dx * dx));
      long long ox = dx, oy = dy;
      if (t != 0) {
        const double k = static_cast<double>(D) / t;
        ox = static_cast<long long>(static_cast<double>(dx) * k + 0.5);
        oy = static_cast<long long>(static_cast<double>(dy) * k + 0.5);
      }
      const long long u = scx + ox, v = scy + oy;
      if (u < 0 || v < 0 || u >= s->nWidth || v >= s->nHeight) {
        if (bClear) lock.m_dst.Row<DWORD>(iy)[ix] = 0;
        continue;
      }
      const int iu = static_cast<int>(u), iv = static_cast<int>(v);
      if (nBpp == 8) {
        if (lock.m_src->Row<BYTE>(iv)[iu] != dwColorKey) CopyPixel<BYTE>(lock, ix, iy, iu, iv, false);
      } else if (nBpp == 16) {
        const WORD p = lock.m_src->Row<WORD>(iv)[iu];
        const bool skip = bD3D ? (bKey && D3DIsTransparent16(p)) : p == dwColorKey;
        if (!skip) CopyPixel<WORD>(lock, ix, iy, iu, iv, bD3D && bBack);
      } else if (nBpp == 32) {
        const DWORD p = lock.m_src->Row<DWORD>(iv)[iu];
        if (bD3D && D3DIsTransparent32(p)) {
          if (bClear) lock.m_dst.Row<DWORD>(iy)[ix] = 0;
        } else if (bD3D || p != dwColorKey) {
          CopyPixel<DWORD>(lock, ix, iy, iu, iv, false);
        }
      }
    }
  }
  return true;
}

bool DDBltRotate(DDSURFACEDATA* lpDstSD, int cx, int cy, int nWidth, int nHeight, int px, int py, int nAngle,
                 DDSURFACEDATA* lpSrcSD, int sx, int sy, DWORD dwFlags) {
  const double theta = nAngle * std::numbers::pi / 180.0;
  if (lpDTCon) {
    if (!lpDstSD || !lpSrcSD) return true;
    int sw = nWidth, sh = nHeight;
    D3DWrapMirrorRect(lpSrcSD, sx, sy, sw, sh);
    D3DResolveMirror(lpDstSD);
    D3DResolveMirror(lpSrcSD);
    D3DRedirectBackBuffer(lpDstSD);
    D3DRedirectBackBuffer(lpSrcSD);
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
  const int s = static_cast<int>(std::trunc(std::sin(theta) * 1024));
  const int c = static_cast<int>(std::trunc(std::cos(theta) * 1024));
  const int X[2] = {-px, nWidth - 1 - px}, Y[2] = {-py, nHeight - 1 - py};
  int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  for (int i = 0; i < 4; ++i) {
    const int a = X[i & 1], b = Y[i >> 1];
    const int mx = px + ((a * c - b * s) >> 10), my = py + ((a * s + b * c) >> 10);
    xmin = i ? std::min(xmin, mx) : mx;
    xmax = i ? std::max(xmax, mx) : mx;
    ymin = i ? std::min(ymin, my) : my;
    ymax = i ? std::max(ymax, my) : my;
  }
  const int s2 = static_cast<int>(std::trunc(std::sin(-theta) * 1024));
  const int c2 = static_cast<int>(std::trunc(std::cos(-theta) * 1024));
  const int nBpp = g_DD.nBpp;
  const bool bD3D = DDIsD3D();
  const bool bKey = dwFlags == 1;
  const DDSURFACEDATA* d = lock.m_dst.Surface();
  const DDSURFACEDATA* src = lock.m_src->Surface();
  const bool bBack = bD3D && DDIsBackBuffer(d);
  // Under Direct3D transparent texels hold 0, not the colour key: the keyed copy skips
  // them by the device's transparency test, as the other processor-side effects do.
  auto skip = [&](DWORD p) { return bKey && (bD3D ? DDIsTransparentPixel(p, nBpp) : p == dwColorKey); };
  for (int r = ymin - 2; r <= ymax + 1; ++r) {
    const int dy = cy - py + r;
    if (dy < 0 || dy >= d->nHeight) continue;
    for (int k = xmin - 2; k <= xmax + 1; ++k) {
      const int dx = cx - px + k;
      if (dx < 0 || dx >= d->nWidth) continue;
      const int u = px + ((c2 * (k - px) - s2 * (r - py)) >> 10);
      const int v = py + ((s2 * (k - px) + c2 * (r - py)) >> 10);
      if (u < 0 || u >= nWidth || v < 0 || v >= nHeight) continue;
      const int su = sx + u, sv = sy + v;
      if (su < 0 || sv < 0 || su >= src->nWidth || sv >= src->nHeight) continue;
      if (nBpp == 8) {
        if (!skip(lock.m_src->Row<BYTE>(sv)[su])) CopyPixel<BYTE>(lock, dx, dy, su, sv, false);
      } else if (nBpp == 16) {
        if (!skip(lock.m_src->Row<WORD>(sv)[su])) CopyPixel<WORD>(lock, dx, dy, su, sv, bBack);
      } else if (nBpp == 32) {
        if (!skip(lock.m_src->Row<DWORD>(sv)[su])) CopyPixel<DWORD>(lock, dx, dy, su, sv, false);
      }
    }
  }
  return true;
}
