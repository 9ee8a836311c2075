/*
 * Copies and fills rectangles between surfaces through one set of entry points with two back ends:
 * DirectDraw when lpDTCon is null, Direct3D otherwise. A copy has its source rectangle wrapped for
 * mirroring, its surfaces resolved, and is then drawn as a textured quad or copied pixel by pixel
 * through locks, each after DDClipBlt has cut it. Fills choose in the same way between a device
 * clear, a queued or immediate quad and a locked write. Vertex colour and blend operations live in
 * lpDTCon and stay in force until reset. Direct3D drawing needs an open scene and a render target
 * set first, and hands the target back to lpRestSD afterwards.
 */
#include "runtime/draw/ddblt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "runtime/base/log.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddpixel.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"

namespace {

bool HasDDS(const DDSURFACEDATA* lpSD) { return lpSD && lpSD->lpDD && lpSD->lpDD->lpDDS; }

// Cuts a rectangle to a surface; false when nothing remains.
bool CutToSurface(const DDSURFACEDATA* lpSD, int& x, int& y, int& w, int& h) {
  // The far edges use the uncut x and y, so the arguments are overwritten only once all four edges
  // are known. With x = -10, w = 50 and a wide enough surface, l = 0 and r = 40, leaving 40
  // columns. A zero or negative size fails the test below and leaves the arguments as they were.
  const int l = std::max(x, 0), t = std::max(y, 0);
  const int r = std::min(x + w, lpSD->nWidth), b = std::min(y + h, lpSD->nHeight);
  if (r <= l || b <= t) return false;
  x = l;
  y = t;
  w = r - l;
  h = b - t;
  return true;
}

// Clips one axis of a scaled DirectDraw copy to the destination's extent: the source
// span shrinks in proportion; a copy wholly outside gets length 0.
void ClipScaledAxis(int& pos, int& len, int& src, int& srcLen, int extent) {
  if (len > 0 && (pos >= extent || pos + len <= 0)) len = 0;
  if (len > 0 && pos < 0) {
    // The source share must be taken before len shrinks. With pos = -20, len = 100 and srcLen =
    // 50, d is 10: the source loses 10 pixels, the destination 20, and the 2:1 scale holds.
    const int d = static_cast<int>(static_cast<double>(-pos) / len * srcLen);
    src += d;
    srcLen -= d;
    len += pos;
    pos = 0;
  }
  if (len > 0 && pos + len > extent) {
    // At least one source pixel for what remains: a copy enlarged more than the part
    // left on screen would otherwise truncate to nothing and leave the edge undrawn.
    srcLen = std::max(1, static_cast<int>(static_cast<double>(extent - pos) / len * srcLen));
    len = extent - pos;
  }
}

// Copies pixels through locks: the software path of Direct3D for destinations that are
// no render targets and for sources in system memory.
template <class P>
void CopyPixels(const cSurfaceLock& dst, const cSurfaceLock& src, int x, int y, int w, int h, int sx, int sy, int sw,
                int sh, bool bKey, bool bRepack) {
  // Both locks must stay held for the whole call, and P must match the surfaces' pixel size
  // because rows are indexed as arrays of P.
  const int dw = dst.m_lpSD->nWidth, dh = dst.m_lpSD->nHeight;
  const int srcW = src.m_lpSD->nWidth, srcH = src.m_lpSD->nHeight;
  const bool bSame = sw == w && sh == h;
  // The source column of each destination column, worked out once for the whole copy.
  thread_local std::vector<int> cols;
  // The vector is kept per thread, so repeated copies reuse its storage instead of allocating each
  // time.
  cols.resize(static_cast<size_t>(std::max(w, 0)));
  for (int i = 0; i < w; ++i) {
    int col = sx + i;
    if (!bSame) {
      // Widening to long long keeps i * sw from overflowing. Enlarging 2 columns to 4 reads 0, 0,
      // 1, 1. Flipped with sx = 8, sw = -8, w = 8, column 0 reads 8 - 1 = 7 and column 7 reads 8 -
      // 7 - 1 = 0.
      col = sx + static_cast<int>(static_cast<long long>(i) * sw / w);
      if (sw < 0) col -= 1;
    }
    cols[static_cast<size_t>(i)] = col;
  }
  for (int j = 0; j < h; ++j) {
    const int dy = y + j;
    // Rows and columns are bounds-checked here because, under Direct3D, DDClipBlt does not cut a
    // scaled or flipped copy to the destination.
    if (dy < 0 || dy >= dh) continue;
    // A flipped source rectangle starts at its exclusive edge: step back one row (column)
    // so that the last source row (column) lands first, as on the device.
    int row = sy + j;
    if (!bSame) {
      row = sy + static_cast<int>(static_cast<long long>(j) * sh / h);
      if (sh < 0) row -= 1;
    }
    if (row < 0 || row >= srcH) continue;
    P* d = dst.Row<P>(dy);
    const P* s = src.Row<P>(row);
    for (int i = 0; i < w; ++i) {
      const int dx = x + i;
      if (dx < 0 || dx >= dw) continue;
      const int col = cols[static_cast<size_t>(i)];
      if (col < 0 || col >= srcW) continue;
      const DWORD p = s[col];
      // The key is tested on the source pixel before repacking, since repacking changes the bit
      // layout.
      if (bKey && (sizeof(P) == 2 ? D3DIsTransparent16(p) : D3DIsTransparent32(p))) continue;
      d[dx] = static_cast<P>(bRepack ? D3DRepackToBack16(p) : p);
    }
  }
}

int SoftwareBlt(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int sw,
                int sh, DWORD dwFlags) {
  if (!DDClipBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh)) return 0;
  cSurfaceLock dst(lpDstSD);
  if (!dst.IsLocked()) return 0;
  // A copy within one surface reads through the destination's lock.
  cSurfaceLock srcLock;
  const cSurfaceLock* src = &dst;
  if (lpSrcSD != lpDstSD) {
    if (!srcLock.Lock(lpSrcSD)) return 0;
    src = &srcLock;
  }
  // This is an equality test, so any flag value other than DDBLT_SRCKEY copies without a key.
  const bool bKey = dwFlags == DDBLT_SRCKEY;
  if (g_DD.nBpp == 16) {
    // Only a 16-bit copy into the back buffer is repacked. Depths other than 16 and 32 copy
    // nothing.
    CopyPixels<WORD>(dst, *src, x, y, w, h, sx, sy, sw, sh, bKey, DDIsBackBuffer(lpDstSD));
  } else if (g_DD.nBpp == 32) {
    CopyPixels<DWORD>(dst, *src, x, y, w, h, sx, sy, sw, sh, bKey, false);
  }
  return 0;
}

// Sets the arguments as well as the operations, because DDDrawLine points the second arguments at
// the texture factor and a blit needs them back on the vertex colour.
void SetBlendStage(DWORD dwColorOp, DWORD dwAlphaOp) {
  lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, dwColorOp);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, dwAlphaOp);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

int HardwareBlt(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int sw,
                int sh, DWORD dwFlags) {
  if (!DDClipBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh)) return 0;
  // An open batch takes the already clipped rectangle, and nothing is drawn or locked here.
  if (DDBatchIsOpen()) {
    DDBatchQueue(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh, dwFlags);
    return 0;
  }
  DTDATA* src = lpSrcSD->lpDT;
  if (!src->lpTexture || !src->lpVB || !lpDstSD->lpDT->lpSurface) return 0;
  void* p = nullptr;
  if (FAILED(src->lpVB->Lock(0, DT_QUAD_BYTES, &p, 0)) || !p) return 0;
  // The quad goes into the source surface's own vertex buffer and picks up the current diffuse
  // colour at this moment.
  D3DMakeQuad(static_cast<DTVERTEX*>(p), x, y, w, h, lpSrcSD, sx, sy, sw, sh, lpDTCon->dwDiffuse);
  src->lpVB->Unlock();
  if (!D3DBeginScene()) return 0;
  if (!D3DSetRenderTarget(lpDstSD)) return 0;
  // An opaque copy of a colour-keyed texture first resets the rectangle to the destination's
  // transparent colour, so old pixels do not remain where the texture leaves gaps. Clear acts on
  // the current target, so it has to follow D3DSetRenderTarget.
  if (dwFlags == DDBLT_OPAQUE && src->bColorKey) {
    const D3DRECT rc{x, y, x + w, y + h};
    lpDevice->Clear(1, &rc, D3DCLEAR_TARGET, D3DTransmitOf(lpDstSD), 1.0f, 0);
  }
  SetBlendStage(lpDTCon->dwColorOp, lpDTCon->dwAlphaOp);
  lpDevice->SetTexture(0, src->lpTexture);
  lpDevice->SetStreamSource(0, src->lpVB, 0, sizeof(DTVERTEX));
  lpDevice->SetFVF(DT_FVF);
  const HRESULT hr = lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  D3DSetRenderTarget(lpDTCon->lpRestSD);
  return hr;
}

}  // namespace

// The back buffer is recognised by its address, not its contents, so a copied DDSURFACEDATA would
// get the texture colour. Without a Direct3D context the result is 0.
D3DCOLOR D3DTransmitOf(const DDSURFACEDATA* lpSD) {
  if (!lpDTCon) return 0;
  return lpSD == &BackBufferSD ? lpDTCon->dwTransmitBack : lpDTCon->dwTransmit;
}

void D3DMakeQuad(DTVERTEX* v, int x, int y, int w, int h, const DDSURFACEDATA* lpSrcSD, int sx, int sy, int sw, int sh,
                 D3DCOLOR dwDiffuse) {
  // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines texels up
  // with pixels. x = 10 and w = 20 give edges 9.5 and 29.5.
  const float l = static_cast<float>(x) - 0.5f, t = static_cast<float>(y) - 0.5f;
  const float r = static_cast<float>(x + w) - 0.5f, b = static_cast<float>(y + h) - 0.5f;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  // A null source leaves all texture coordinates at 0, which suits a plain fill. A negative sw
  // makes u1 smaller than u0 and so mirrors the image. With sx = 0, sw = 100 and an allocated
  // width of 128, u1 is 0.78125.
  if (lpSrcSD && lpSrcSD->nAllocWidth > 0 && lpSrcSD->nAllocHeight > 0) {
    const float aw = static_cast<float>(lpSrcSD->nAllocWidth), ah = static_cast<float>(lpSrcSD->nAllocHeight);
    u0 = static_cast<float>(sx) / aw;
    v0 = static_cast<float>(sy) / ah;
    u1 = static_cast<float>(sx + sw) / aw;
    v1 = static_cast<float>(sy + sh) / ah;
  }
  v[0] = DTVERTEX{l, t, 0.0f, 1.0f, dwDiffuse, u0, v0};
  v[1] = DTVERTEX{l, b, 0.0f, 1.0f, dwDiffuse, u0, v1};
  v[2] = DTVERTEX{r, t, 0.0f, 1.0f, dwDiffuse, u1, v0};
  v[3] = DTVERTEX{r, b, 0.0f, 1.0f, dwDiffuse, u1, v1};
}

int DDBlt(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
          DWORD dwFlags) {
  if (lpDTCon) return DDBltStretch(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nWidth, nHeight, dwFlags);
  if (!HasDDS(lpDstSD) || !HasDDS(lpSrcSD)) return 0;
  int w = nWidth, h = nHeight, sw = nWidth, sh = nHeight;
  if (!DDClipBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh)) return 0;
  // BltFast cannot scale, so one size serves both sides; DDClipBlt keeps w equal to sw and h equal
  // to sh for equal input sizes.
  RECT rc{sx, sy, sx + w, sy + h};
  // The DDBLT_ values 0, 1 and 2 equal DirectDraw's BltFast flags for no key, source key and
  // destination key, so they pass straight through. Changing them would break this call.
  return lpDstSD->lpDD->lpDDS->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), lpSrcSD->lpDD->lpDDS, &rc,
                                       dwFlags | DDBLTFAST_WAIT);
}

int DDBltStretch(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
                 int sw, int sh, DWORD dwFlags) {
  if (!lpDstSD || !lpSrcSD) return 0;
  // Runs while lpSrcSD is still the surface the caller passed, and before any clipping.
  D3DWrapMirrorRect(lpSrcSD, sx, sy, sw, sh);
  int w = nWidth, h = nHeight;
  if (!lpDTCon) {
    if (!HasDDS(lpDstSD) || !HasDDS(lpSrcSD)) return 0;
    if (!DDClipBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh)) return 0;
    RECT rcDst{x, y, x + w, y + h};
    RECT rcSrc{sx, sy, sx + sw, sy + sh};
    // Blt has its own flag set, so the source key is translated here; any other value,
    // DDBLT_DESTKEY included, becomes a copy without a key.
    return lpDstSD->lpDD->lpDDS->Blt(&rcDst, lpSrcSD->lpDD->lpDDS, &rcSrc,
                                     DDBLT_WAIT | (dwFlags == DDBLT_SRCKEY ? DDBLT_KEYSRC : 0), nullptr);
  }
  D3DResolveMirror(lpDstSD);
  D3DResolveMirror(lpSrcSD);
  // While this flag is set, the caller's surfaces are ignored and the copy goes from the virtual
  // back buffer to the back buffer, still using the caller's rectangles.
  if (lpDTCon->bCopyVirBackBuffer) {
    lpDstSD = &BackBufferSD;
    lpSrcSD = &VirBackBufferSD;
  } else {
    D3DRedirectBackBuffer(lpDstSD);
    D3DRedirectBackBuffer(lpSrcSD);
  }
  if (!lpDstSD->lpDT || !lpSrcSD->lpDT) return 0;
  // The device can draw only into a render target and from a texture outside system memory; the
  // remaining combinations go through locks.
  if (lpDstSD->lpDT->bRenderTarget && lpSrcSD->lpDT->nMemoryType != DTMEMORYTYPE_SYSTEM)
    return HardwareBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh, dwFlags);
  return SoftwareBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh, dwFlags);
}

int DDBltBlend(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
               DWORD dwFlags, const int* blend) {
  // DirectDraw has no blend state here, so blend is ignored and a plain copy is made.
  if (lpDTCon)
    return DDBltStretchBlend(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, nWidth, nHeight, dwFlags, blend);
  return DDBlt(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, dwFlags);
}

int DDBltStretchBlend(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx,
                      int sy, int sw, int sh, DWORD dwFlags, const int* blend) {
  if (!lpDTCon || !blend) return DDBltStretch(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, sw, sh, dwFlags);
  // The blend lasts for this one copy. Afterwards the defaults return, not the earlier values, so
  // a diffuse colour or colour operation set before the call is lost. The alpha operation is left
  // alone.
  D3DSetDiffuse(static_cast<D3DCOLOR>(blend[0]));
  D3DSetColorOp(static_cast<DWORD>(blend[1]));
  const int r = DDBltStretch(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, sw, sh, dwFlags);
  D3DResetDiffuse();
  D3DResetColorOp();
  return r;
}

void D3DSetDiffuse(D3DCOLOR dwDiffuse) {
  if (lpDTCon) lpDTCon->dwDiffuse = dwDiffuse;
}
void D3DResetDiffuse() {
  // Opaque white leaves texture colours unchanged under the default modulate operation.
  if (lpDTCon) lpDTCon->dwDiffuse = 0xFFFFFFFF;
}
void D3DSetColorOp(DWORD dwColorOp) {
  if (lpDTCon) lpDTCon->dwColorOp = dwColorOp;
}
void D3DResetColorOp() {
  if (lpDTCon) lpDTCon->dwColorOp = D3DTOP_MODULATE;
}
void D3DSetAlphaOp(DWORD dwAlphaOp) {
  if (lpDTCon) lpDTCon->dwAlphaOp = dwAlphaOp;
}
void D3DResetAlphaOp() {
  // Takes alpha from the texture alone, ignoring the alpha of the vertex colour.
  if (lpDTCon) lpDTCon->dwAlphaOp = D3DTOP_SELECTARG1;
}

// Works on the arguments in place and may have altered them even when it returns false, so callers
// must drop the rectangle then. A negative source size means a flip, with sx or sy as the
// exclusive far edge.
bool DDClipBlt(DDSURFACEDATA* lpDstSD, int& x, int& y, int& w, int& h, DDSURFACEDATA* lpSrcSD, int& sx, int& sy,
               int& sw, int& sh) {
  if (!lpDstSD || !lpSrcSD) return false;
  if (w <= 0 || h <= 0 || sw == 0 || sh == 0) return false;
  const bool bD3D = lpDTCon != nullptr;
  const bool bFlipW = sw < 0, bFlipH = sh < 0;
  if (!bD3D && (bFlipW || bFlipH)) return false;  // DirectDraw does not flip

  if (sw == w && sh == h) {
    int l = std::max(sx, 0), t = std::max(sy, 0);
    int r = std::min(sx + sw, lpSrcSD->nWidth), b = std::min(sy + sh, lpSrcSD->nHeight);
    // The near edge first, then the far edge: a copy that starts left of (above) the
    // destination may still run past its right (bottom) edge.
    if (x < 0) {
      // Skips the source columns hidden left of the destination. With x = -10, sx = 0 and w = 50,
      // l becomes 10 and x 0, leaving 40 columns.
      l += -x;
      x = 0;
    }
    // Uses the x already moved to 0 or more. With x = 600, 100 columns left and a width of 640, r
    // becomes l + 40.
    if (x + (r - l) > lpDstSD->nWidth) r = l + (lpDstSD->nWidth - x);
    if (y < 0) {
      t += -y;
      y = 0;
    }
    if (y + (b - t) > lpDstSD->nHeight) b = t + (lpDstSD->nHeight - y);
    sx = l;
    sy = t;
    w = sw = r - l;
    h = sh = b - t;
    return w > 0 && h > 0;
  }

  // Scaled (or flipped) copy: clamp the source, scale the destination by what remains.
  int l = bFlipW ? sx + sw : sx, r = bFlipW ? sx : sx + sw;
  int t = bFlipH ? sy + sh : sy, b = bFlipH ? sy : sy + sh;
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min(r, lpSrcSD->nWidth);
  b = std::min(b, lpSrcSD->nHeight);
  if (r <= l || b <= t) return false;
  // Measures the surviving share against the original span, so it must precede the rewrite of sw.
  // With sx = 80, sw = 40 and a source 100 wide, 20 of 40 columns survive and w = 80 becomes 40. A
  // flip makes the scale negative, hence the fabs below.
  const double scaleX = static_cast<double>(r - l) / sw;
  const double scaleY = static_cast<double>(b - t) / sh;
  if (bFlipW) {
    sx = r;
    sw = l - r;
  } else {
    sx = l;
    sw = r - l;
  }
  if (bFlipH) {
    sy = b;
    sh = t - b;
  } else {
    sy = t;
    sh = b - t;
  }
  w = static_cast<int>(std::fabs(w * scaleX));
  h = static_cast<int>(std::fabs(h * scaleY));
  // Direct3D needs no cut here: the device clips to its target, and CopyPixels checks each row and
  // column.
  if (!bD3D) {
    ClipScaledAxis(x, w, sx, sw, lpDstSD->nWidth);
    ClipScaledAxis(y, h, sy, sh, lpDstSD->nHeight);
  }
  // Truncation or clipping can reduce a length to nothing, and a source span whose sign has
  // changed would flip the image, so both are refused.
  return w > 0 && h > 0 && sw != 0 && sh != 0 && (sw < 0) == bFlipW && (sh < 0) == bFlipH;
}

void DDFillRect(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DWORD dwPalNum) {
  const DWORD dwColor = PalNumToRGB(dwPalNum);
  // DDDrawLine takes over with the colour already converted from the palette number.
  if (lpDTCon) {
    DDDrawLine(lpDstSD, x, y, nWidth, nHeight, dwColor);
    return;
  }
  if (!HasDDS(lpDstSD) || !CutToSurface(lpDstSD, x, y, nWidth, nHeight)) return;
  RECT rc{x, y, x + nWidth, y + nHeight};
  DDBLTFX fx{};
  // DirectDraw checks the structure size, so it must be filled in before the call.
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = dwColor;
  lpDstSD->lpDD->lpDDS->Blt(&rc, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void DDFillSurface(DDSURFACEDATA* lpDstSD, DWORD dwPalNum) {
  if (lpDstSD) DDFillRect(lpDstSD, 0, 0, lpDstSD->nWidth, lpDstSD->nHeight, dwPalNum);
}

void DDDrawLine(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DWORD dwColor) {
  if (!lpDstSD) return;
  if (!lpDTCon) {
    if (!HasDDS(lpDstSD) || !CutToSurface(lpDstSD, x, y, nWidth, nHeight)) return;
    RECT rc{x, y, x + nWidth, y + nHeight};
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = dwColor;
    lpDstSD->lpDD->lpDDS->Blt(&rc, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    return;
  }
  D3DResolveMirror(lpDstSD);
  D3DRedirectBackBuffer(lpDstSD);
  DTDATA* dt = lpDstSD->lpDT;
  if (!dt || !CutToSurface(lpDstSD, x, y, nWidth, nHeight)) return;
  if (dt->bRenderTarget) {
    if (!dt->lpSurface) return;
    // Filling a keyed surface with its own transparent colour uses Clear, which writes the value
    // directly, untouched by blending or the alpha test.
    if (dt->bColorKey && (g_DD.nBpp == 16 || g_DD.nBpp == 32) && dwColor == D3DTransmitOf(lpDstSD)) {
      if (!D3DBeginScene() || !D3DSetRenderTarget(lpDstSD)) return;
      const D3DRECT rc{x, y, x + nWidth, y + nHeight};
      lpDevice->Clear(1, &rc, D3DCLEAR_TARGET, dwColor, 1.0f, 0);
      D3DSetRenderTarget(lpDTCon->lpRestSD);
      return;
    }
    // Queued fills return before the vertex buffer is touched.
    if (D3DPrimIsOn()) {
      D3DPrimQueue(lpDstSD, x, y, nWidth, nHeight, dwColor);
      return;
    }
    if (!dt->lpVB) return;
    void* p = nullptr;
    if (FAILED(dt->lpVB->Lock(0, DT_QUAD_BYTES, &p, 0)) || !p) return;
    D3DMakeQuad(static_cast<DTVERTEX*>(p), x, y, nWidth, nHeight, nullptr, 0, 0, 0, 0, dwColor);
    dt->lpVB->Unlock();
    if (!D3DBeginScene() || !D3DSetRenderTarget(lpDstSD)) return;
    // Both stages select the texture factor, so neither texture nor vertex colour affects the
    // fill. These states stay set afterwards; HardwareBlt sets its own before drawing.
    lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, dwColor);
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    lpDevice->SetStreamSource(0, dt->lpVB, 0, sizeof(DTVERTEX));
    lpDevice->SetFVF(DT_FVF);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    D3DSetRenderTarget(lpDTCon->lpRestSD);
    return;
  }
  cSurfaceLock lock(lpDstSD);
  if (!lock.IsLocked()) return;
  if (g_DD.nBpp == 16) {
    const DDPIXELINFO& s = SurfaceFormat;
    // Scales each 8-bit channel to the surface's maximum, rounding down: with nMaxR = 31, a red of
    // 128 gives 128 * 31 / 255 = 15.
    const DWORD a = (dwColor >> 24) * static_cast<DWORD>(s.nMaxA) / 255;
    const DWORD r = ((dwColor >> 16) & 0xFF) * static_cast<DWORD>(s.nMaxR) / 255;
    const DWORD g = ((dwColor >> 8) & 0xFF) * static_cast<DWORD>(s.nMaxG) / 255;
    const DWORD b = (dwColor & 0xFF) * static_cast<DWORD>(s.nMaxB) / 255;
    WORD pixel;
    if (DDIsBackBuffer(lock.Surface())) {
      const DDPIXELINFO& k = BackBufferFormat;
      // The back buffer pixel carries no alpha, and its green is doubled to fill a field one bit
      // wider than the texture's: 31 becomes 62.
      pixel = static_cast<WORD>((r << k.nShiftR) | ((g * 2) << k.nShiftG) | (b << k.nShiftB));
    } else {
      pixel = static_cast<WORD>((a << s.nShiftA) | (r << s.nShiftR) | (g << s.nShiftG) | (b << s.nShiftB));
    }
    // Writes without bounds checks, relying on CutToSurface having confined the rectangle above.
    for (int j = 0; j < nHeight; ++j) std::fill_n(lock.Row<WORD>(y + j) + x, nWidth, pixel);
  } else if (g_DD.nBpp == 32) {
    for (int j = 0; j < nHeight; ++j) std::fill_n(lock.Row<DWORD>(y + j) + x, nWidth, dwColor);
  }
}

void DDDrawLineSurface(DDSURFACEDATA* lpDstSD, DWORD dwColor) {
  if (lpDstSD) DDDrawLine(lpDstSD, 0, 0, lpDstSD->nWidth, lpDstSD->nHeight, dwColor);
}

bool D3DBeginScene() {
  if (!lpDevice || !lpDTCon) return false;
  // Direct3D scenes do not nest, so the flag lets every drawing function call this freely; only
  // the first call opens the scene.
  if (lpDTCon->bSceneOpen) return true;
  const HRESULT hr = lpDevice->BeginScene();
  if (FAILED(hr)) {
    WriteReportEC("BeginScene Err %x", static_cast<unsigned>(hr));
    return false;
  }
  lpDTCon->bSceneOpen = 1;
  return true;
}

void D3DEndScene() {
  if (lpDevice && lpDTCon && lpDTCon->bSceneOpen) {
    lpDevice->EndScene();
    // Clearing the flag lets the next D3DBeginScene open a new scene.
    lpDTCon->bSceneOpen = 0;
  }
}

bool D3DSetRenderTarget(DDSURFACEDATA* lpSD) {
  // Surfaces that are no render targets are refused without a log entry; only a device failure is
  // reported. The previous target then stays current, so callers must not draw after false.
  if (!lpDevice || !lpSD || !lpSD->lpDT || !lpSD->lpDT->bRenderTarget || !lpSD->lpDT->lpSurface) return false;
  const HRESULT hr = lpDevice->SetRenderTarget(0, lpSD->lpDT->lpSurface);
  if (FAILED(hr)) {
    WriteReportEC("SetRenderTarget Err %x (%s)", static_cast<unsigned>(hr), lpSD->szFileName);
    return false;
  }
  return true;
}
