// Shared steps of the screen effects: the lock of a destination and a source for the
// processor paths, and one textured or coloured quad drawn by the device for the
// graphics-card paths.
#pragma once

#include <algorithm>

#include "runtime/draw/ddsurface.h"

// Channel conversions of the 16-bit surface layout by table: a raw channel value to 8-bit
// units (c * 255 / max) and back (c * max / 255), the same integers as the divisions.
struct DD16CHANNELS {
  explicit DD16CHANNELS(const DDPIXELINFO& f) {
    const int maxs[3] = {f.nMaxR, f.nMaxG, f.nMaxB};
    for (int ch = 0; ch < 3; ++ch)
      for (int v = 0; v < 256; ++v) {
        const int m = maxs[ch];
        up[ch][v] = static_cast<BYTE>(m ? std::min(v, m) * 255 / m : 0);
        down[ch][v] = static_cast<BYTE>(v * m / 255);
      }
  }
  DWORD Up(int ch, DWORD raw) const { return up[ch][raw & 255]; }
  DWORD Down(int ch, DWORD v8) const { return down[ch][v8 & 255]; }
  BYTE up[3][256];
  BYTE down[3][256];
};

// Locks the destination first and the source second (one lock serves both when they are
// the same record) and unlocks in the reverse order.
class cEffectLock {
 public:
  cEffectLock(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD);
  bool IsLocked() const { return m_bOk; }
  cSurfaceLock m_dst;
  cSurfaceLock m_srcOwn;
  const cSurfaceLock* m_src = nullptr;

 private:
  bool m_bOk = false;
};

// Texture stage 0 of an effect quad.
struct DTSTAGEOPS {
  DWORD dwColorOp, dwColorArg1, dwColorArg2;
  DWORD dwAlphaOp, dwAlphaArg1, dwAlphaArg2;
};

enum class DTQUADRESULT { Drawn, NoBuffer, NoTarget };

// Writes the four vertices into the vertex buffer of lpVBSD and draws them as a strip on
// the destination (a render target) with the texture of lpTexSD (or none); the render
// target is set back to the layer's rest target afterwards.
DTQUADRESULT D3DDrawEffectQuad(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpVBSD, const DTVERTEX* v, DDSURFACEDATA* lpTexSD,
                               const DTSTAGEOPS& ops);
// The four corners of a quad covering w x h at (x, y), with texture coordinates from
// (u0, v0) to (u1, v1), in the layer's strip order.
void D3DQuadCorners(DTVERTEX* v, float x, float y, float w, float h, D3DCOLOR c, float u0, float v0, float u1,
                    float v1);

// Calls f(destination pixel, source pixel) for each pixel (i, j) of a w x h rectangle
// whose destination (x + i, y + j) and source (sx + i, sy + j) both lie inside their
// locked surfaces; rows from the top.
template <class P, class F>
void DDForEachPixelPair(const cEffectLock& lock, int x, int y, int w, int h, int sx, int sy, F&& f) {
  const DDSURFACEDATA* d = lock.m_dst.Surface();
  const DDSURFACEDATA* s = lock.m_src->Surface();
  const int i0 = std::max({0, -x, -sx}), i1 = std::min({w, d->nWidth - x, s->nWidth - sx});
  const int j0 = std::max({0, -y, -sy}), j1 = std::min({h, d->nHeight - y, s->nHeight - sy});
  for (int j = j0; j < j1; ++j) {
    P* dp = lock.m_dst.Row<P>(y + j) + x;
    const P* sp = lock.m_src->Row<P>(sy + j) + sx;
    for (int i = i0; i < i1; ++i) f(dp[i], sp[i]);
  }
}
