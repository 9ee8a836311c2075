// Shared steps of the screen effects: the lock of a destination and a source for the
// processor paths, and one textured or coloured quad drawn by the device for the
// graphics-card paths.
#pragma once

#include "runtime/draw/ddsurface.h"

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
DTQUADRESULT D3DDrawEffectQuad(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpVBSD, const DTVERTEX* v,
                               DDSURFACEDATA* lpTexSD, const DTSTAGEOPS& ops);
// The four corners of a quad covering w x h at (x, y), with texture coordinates from
// (u0, v0) to (u1, v1), in the layer's strip order.
void D3DQuadCorners(DTVERTEX* v, float x, float y, float w, float h, D3DCOLOR c, float u0, float v0, float u1,
                    float v1);
