// Locks and device quads of the screen effects.
#include "runtime/draw/ddeffect.h"

#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"

// Gives the effects two ways to reach pixels: a paired lock of destination and source for
// processor loops, and a four-vertex strip drawn by the device. A failed lock leaves m_bOk false
// with nothing held, so callers test IsLocked() before following m_src, which points at m_dst when
// both records are the same. On the device path D3DQuadCorners fills the vertices, and
// D3DDrawEffectQuad copies them into a buffer, sets stage 0 and draws.
cEffectLock::cEffectLock(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD) {
  if (!m_dst.Lock(lpDstSD)) return;
  if (lpSrcSD == lpDstSD) {
    m_src = &m_dst;
  } else {
    if (!m_srcOwn.Lock(lpSrcSD)) {
      m_dst.Unlock();
      return;
    }
    m_src = &m_srcOwn;
  }
  m_bOk = true;
}

void D3DQuadCorners(DTVERTEX* v, float x, float y, float w, float h, D3DCOLOR c, float u0, float v0, float u1,
                    float v1) {
  // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines texels up
  // with pixels: x = 0 and w = 640 give edges at -0.5 and 639.5.
  const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
  v[0] = DTVERTEX{l, t, 0.0f, 1.0f, c, u0, v0};
  v[1] = DTVERTEX{l, b, 0.0f, 1.0f, c, u0, v1};
  v[2] = DTVERTEX{r, t, 0.0f, 1.0f, c, u1, v0};
  v[3] = DTVERTEX{r, b, 0.0f, 1.0f, c, u1, v1};
}

DTQUADRESULT D3DDrawEffectQuad(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpVBSD, const DTVERTEX* v, DDSURFACEDATA* lpTexSD,
                               const DTSTAGEOPS& ops) {
  if (!lpDevice || !lpVBSD || !lpVBSD->lpDT || !lpVBSD->lpDT->lpVB) return DTQUADRESULT::NoBuffer;
  IDirect3DVertexBuffer9* vb = lpVBSD->lpDT->lpVB;
  void* p = nullptr;
  if (FAILED(vb->Lock(0, DT_QUAD_BYTES, &p, 0)) || !p) return DTQUADRESULT::NoBuffer;
  auto* out = static_cast<DTVERTEX*>(p);
  for (int i = 0; i < 4; ++i) out[i] = v[i];
  vb->Unlock();
  if (!D3DBeginScene() || !D3DSetRenderTarget(lpDstSD)) return DTQUADRESULT::NoTarget;
  lpDevice->SetTexture(0, lpTexSD && lpTexSD->lpDT ? lpTexSD->lpDT->lpTexture : nullptr);
  lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, ops.dwColorOp);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, ops.dwColorArg1);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, ops.dwColorArg2);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, ops.dwAlphaOp);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, ops.dwAlphaArg1);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, ops.dwAlphaArg2);
  lpDevice->SetStreamSource(0, vb, 0, sizeof(DTVERTEX));
  lpDevice->SetFVF(DT_FVF);
  lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  D3DSetRenderTarget(lpDTCon->lpRestSD);
  return DTQUADRESULT::Drawn;
}
