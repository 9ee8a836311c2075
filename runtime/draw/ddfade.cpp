// Fades and palette effects.
#include "runtime/draw/ddfade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/base/log.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddeffect.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpresent.h"

namespace {

// Steps screen fades and recolours palettes and surfaces. DDFadeOut and DDFadeIn keep their
// progress as angles in g_fade, one per direction and back end, and each call draws one step
// through DrawFade, where the sine of the angle is the share of the picture that remains. Without
// lpDTCon that share drives DDPalBlend at 8 bits, or DDFade_UnPal reading the snapshot in
// ScreenCopySD; with it, a black quad is drawn over the back buffer. Callers repeat the call until
// it returns true, and two fades in the same direction share one angle.
DDFADESTATE g_fade;

// Cuts a palette range to the 256 entries; false when nothing remains.
bool ClampRange(int& nFirst, int& nLast) {
  // Both bounds are changed in place. A range wholly outside ends inverted and so counts as empty:
  // 300..400 becomes 300..255.
  nFirst = std::max(nFirst, 0);
  nLast = std::min(nLast, 255);
  return nFirst <= nLast;
}

double SinDeg(double a) { return std::sin(a * std::numbers::pi / 180.0); }

// Draws the fade at an angle; false when the Direct3D scene or target could not be set.
bool DrawFade(double angle, PALETTEENTRY* lpDst, int nFirst, int nLast, BYTE r, BYTE g, BYTE b,
              const PALETTEENTRY* lpSrc) {
  if (!lpDTCon) {
    // The ratio tops out at 256, not 255, so that the later >> 8 returns the source exactly at 90
    // degrees; at 45 degrees it is 181.
    const int ratio = static_cast<int>(std::trunc(SinDeg(angle) * 256));
    if (g_DD.nBpp == 8) {
      DDPalBlend(lpDst, nFirst, nLast, ratio, r, g, b, lpSrc);
      // DDPalBlend cuts only its own copies of the bounds, so they are cut again here to keep the
      // hardware update inside the palette: 10..300 sets 246 entries from index 10.
      int first = nFirst, last = nLast;
      if (lpDDPal && lpDst && ClampRange(first, last))
        lpDDPal->SetEntries(0, static_cast<DWORD>(first), static_cast<DWORD>(last - first + 1), &lpDst[first]);
    } else if (g_DD.nBpp == 16 || g_DD.nBpp == 24 || g_DD.nBpp == 32) {
      DDFade_UnPal(&BackBufferSD, ratio, r, g, b, &ScreenCopySD);
    }
    return true;
  }
  // The vertex alpha is 255 - a: 0 at 90 degrees, 75 at 45 and 255 at 0. The colour bits stay
  // zero, so this path goes to black whatever r, g and b hold.
  const DWORD a = static_cast<DWORD>(std::trunc(SinDeg(angle) * 255));
  DDSURFACEDATA* lpSD = &BackBufferSD;
  D3DRedirectBackBuffer(lpSD);
  DTVERTEX v[4];
  D3DQuadCorners(v, 0, 0, static_cast<float>(lpSD->nWidth), static_cast<float>(lpSD->nHeight), (255 - a) << 24, 0, 0, 0,
                 0);
  const DTSTAGEOPS ops{D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE,
                       D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE};
  // A missing vertex buffer still counts as a step, so the fade moves on; only a failed scene or
  // target holds the angle for another try.
  return D3DDrawEffectQuad(lpSD, lpSD, v, nullptr, ops) != DTQUADRESULT::NoTarget;
}

void TakeSnapshot() { DDBlt(&ScreenCopySD, 0, 0, g_DD.nWidth, g_DD.nHeight, &BackBufferSD, 0, 0, DDBLT_OPAQUE); }

}  // namespace

DDFADESTATE& DDFadeState() { return g_fade; }
void DDResetFadeState() { g_fade = DDFADESTATE{}; }

void DDPalBlend(PALETTEENTRY* lpDst, int nFirst, int nLast, int nRatio, BYTE bRed, BYTE bGreen, BYTE bBlue,
                const PALETTEENTRY* lpSrc) {
  if (!lpDst || !lpSrc || !ClampRange(nFirst, nLast)) return;
  for (int i = nFirst; i <= nLast; ++i) {
    // The entry is copied before the write, so a palette can be blended onto itself.
    const PALETTEENTRY s = lpSrc[i];
    // Ratio 0 gives the plain colour and 256 the source: colour 0, source 200 and ratio 181 give
    // 36200 >> 8 = 141.
    auto mix = [&](BYTE c, BYTE src) { return static_cast<BYTE>((c * (256 - nRatio) + src * nRatio) >> 8); };
    lpDst[i] = PALETTEENTRY{mix(bRed, s.peRed), mix(bGreen, s.peGreen), mix(bBlue, s.peBlue), 1};
  }
}

bool DDFadeOut(PALETTEENTRY* lpDst, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dStep,
               const PALETTEENTRY* lpSrc, bool bFinish) {
  double& angle = lpDTCon ? g_fade.dOutD3D : g_fade.dOutDD;
  // Exactly 90.0 marks a fade that has not moved yet. Later steps overwrite the back buffer, so
  // they mix from this untouched copy; mixing from the buffer itself would compound the darkening.
  if (!lpDTCon && g_DD.nBpp != 8 && angle == 90.0) TakeSnapshot();
  if (bFinish) angle = 0.0;
  // The angle has not moved yet, so the next call repeats the same step.
  if (!DrawFade(angle, lpDst, nFirst, nLast, bRed, bGreen, bBlue, lpSrc)) return false;
  // Testing before moving makes sure the end position is drawn too: with a step of 30 the calls
  // draw 90, 60, 30 and 0, and the fourth returns true.
  if (angle > 0.0) {
    angle = std::max(angle - dStep, 0.0);
    return false;
  }
  angle = 90.0;
  return true;
}

bool DDFadeIn(PALETTEENTRY* lpDst, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dStep,
              const PALETTEENTRY* lpSrc, bool bFinish) {
  double& angle = lpDTCon ? g_fade.dInD3D : g_fade.dInDD;
  // The picture to fade in must already be in the back buffer at the first call, since this copy
  // is the source of the later steps.
  if (!lpDTCon && g_DD.nBpp != 8 && angle == 0.0) TakeSnapshot();
  if (bFinish) angle = 90.0;
  if (!DrawFade(angle, lpDst, nFirst, nLast, bRed, bGreen, bBlue, lpSrc)) return false;
  if (angle < 90.0) {
    angle = std::min(angle + dStep, 90.0);
    return false;
  }
  angle = 0.0;
  return true;
}

void DDPalRotate(PALETTEENTRY* lpDst, int nFirst, int nLast, int nPlaces, int nDirection, const PALETTEENTRY* lpSrc) {
  if (g_DD.nBpp != 8 && g_DD.nBpp != 16 && g_DD.nBpp != 32) return;
  if (!lpDst || !lpSrc) return;
  std::copy_n(lpSrc, 256, lpDst);  // a move: the two may be one palette
  // An empty range or another direction value leaves the plain copy made above.
  if (!ClampRange(nFirst, nLast) || (nDirection != 0 && nDirection != 1)) return;
  const int len = nLast - nFirst + 1;
  // Brings a count of either sign into 0..len-1: with len 10, 23 gives 3 and -3 gives 7.
  const int n = ((nPlaces % len) + len) % len;
  PALETTEENTRY* first = lpDst + nFirst;
  // Toward higher indices: the last n entries come round to the front.
  if (nDirection == 0)
    std::rotate(first, first + (len - n), first + len);
  else
    std::rotate(first, first + n, first + len);
}

bool DDFade_UnPal(DDSURFACEDATA* lpDstSD, int nRatio, BYTE bRed, BYTE bGreen, BYTE bBlue, DDSURFACEDATA* lpSrcSD) {
  if (lpDTCon) {
    WriteECf("D3DではDDFade_UnPalは未対応");
    return true;
  }
  if (!lpDstSD || !lpSrcSD) return false;
  cEffectLock lock(lpDstSD, lpSrcSD);
  if (!lock.IsLocked()) return false;
  const cSurfaceLock& d = lock.m_dst;
  const cSurfaceLock& s = *lock.m_src;
  // Only the pixels both surfaces have.
  const int w = std::min(d.m_lpSD->nWidth, s.m_lpSD->nWidth), h = std::min(d.m_lpSD->nHeight, s.m_lpSD->nHeight);
  const int keep = 256 - nRatio;
  if (g_DD.nBpp == 16) {
    const DDPIXELINFO& f = SurfaceFormat;
    const int maxs[3] = {f.nMaxR, f.nMaxG, f.nMaxB}, shifts[3] = {f.nShiftR, f.nShiftG, f.nShiftB};
    const int colour[3] = {bRed, bGreen, bBlue};
    // The mix of each raw channel value, by table: the same integers for every pixel.
    WORD mixed[3][256];
    const DD16CHANNELS t(f);
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) {
        // The colour has 8-bit channels, so raw values are widened before the mix and narrowed
        // after it: with a maximum of 31, raw 31 becomes 255, mixes with colour 0 at ratio 128 to
        // 127, and returns as 15.
        const int m =
            std::clamp((colour[c] * keep + nRatio * static_cast<int>(t.Up(c, static_cast<DWORD>(v)))) >> 8, 0, 255);
        mixed[c][v] = static_cast<WORD>(t.Down(c, static_cast<DWORD>(m)) << shifts[c]);
      }
    for (int y = 0; y < h; ++y) {
      const WORD* sp = s.Row<WORD>(y);
      WORD* dp = d.Row<WORD>(y);
      for (int x = 0; x < w; ++x) {
        const DWORD p = sp[x];
        dp[x] = static_cast<WORD>(mixed[0][(p >> shifts[0]) & maxs[0]] | mixed[1][(p >> shifts[1]) & maxs[1]] |
                                  mixed[2][(p >> shifts[2]) & maxs[2]]);
      }
    }
  } else if (g_DD.nBpp == 32) {
    for (int y = 0; y < h; ++y) {
      const DWORD* sp = s.Row<DWORD>(y);
      DWORD* dp = d.Row<DWORD>(y);
      for (int x = 0; x < w; ++x) {
        const DWORD p = sp[x];
        const DWORD r = (bRed * keep + nRatio * ((p >> 16) & 0xFF)) >> 8;
        const DWORD g = (bGreen * keep + nRatio * ((p >> 8) & 0xFF)) >> 8;
        const DWORD b = (bBlue * keep + nRatio * (p & 0xFF)) >> 8;
        // The top byte stays the destination's own; only the three colour channels come from the
        // mix.
        dp[x] = (dp[x] & 0xFF000000u) | (r << 16) | (g << 8) | b;
      }
    }
  }
  return true;
}

bool DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed, BYTE bGreen,
                   BYTE bBlue) {
  return DDChangeColor(lpDstSD, x, y, nWidth, nHeight, lpDstSD, nAlpha, bRed, bGreen, bBlue);
}

bool DDChangeColor(DDSURFACEDATA* lpDstSD, int, int, int, int, DDSURFACEDATA* lpSrcSD, int nAlpha, BYTE bRed,
                   BYTE bGreen, BYTE bBlue) {
  if (!lpDTCon) {
    WriteECf(
        "DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,BYTE bRed,BYTE "
        "bGreen,BYTE bBlue) は未対応");
    return true;
  }
  if (!lpDstSD || !lpSrcSD) return true;
  D3DResolveMirror(lpDstSD);
  D3DResolveMirror(lpSrcSD);
  D3DRedirectBackBuffer(lpDstSD);
  D3DRedirectBackBuffer(lpSrcSD);
  // The alpha is inverted after clamping: nAlpha 0 gives an opaque vertex colour and 255 a fully
  // transparent one.
  const D3DCOLOR colour = (static_cast<DWORD>(255 - std::clamp(nAlpha, 0, 255)) << 24) |
                          (static_cast<DWORD>(bRed) << 16) | (static_cast<DWORD>(bGreen) << 8) | bBlue;
  // Texture coordinates are fractions of the allocated size, which may exceed the visible one: a
  // destination 640 wide and a source allocated 1024 wide give u1 = 0.625, one texel per pixel. A
  // zero allocation gives 0 instead of a division by zero.
  const float u1 = lpSrcSD->nAllocWidth > 0 ? static_cast<float>(lpDstSD->nWidth) / lpSrcSD->nAllocWidth : 0.0f;
  const float v1 = lpSrcSD->nAllocHeight > 0 ? static_cast<float>(lpDstSD->nHeight) / lpSrcSD->nAllocHeight : 0.0f;
  DTVERTEX v[4];
  D3DQuadCorners(v, 0, 0, static_cast<float>(lpDstSD->nWidth), static_cast<float>(lpDstSD->nHeight), colour, 0, 0, u1,
                 v1);
  const bool bTexture = lpSrcSD->lpDT && lpSrcSD->lpDT->lpTexture;
  // A surface without a texture (the back buffer tinted in place) is tinted by the vertex
  // colour alone: the texture stage would otherwise read an absent texture.
  const DTSTAGEOPS ops = bTexture ? DTSTAGEOPS{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
                                               D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE}
                                  : DTSTAGEOPS{D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE,
                                               D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE};
  D3DDrawEffectQuad(lpDstSD, lpSrcSD->lpDT && lpSrcSD->lpDT->lpVB ? lpSrcSD : lpDstSD, v, bTexture ? lpSrcSD : nullptr,
                    ops);
  return true;
}
