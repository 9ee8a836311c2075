// Silhouette and half-transparent blits.
#include "runtime/draw/ddmix.h"

#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddeffect.h"
#include "runtime/draw/ddpixel.h"
#include "runtime/draw/ddpresent.h"

namespace {

// Under Direct3D: folds the source rectangle into a mirror's base tile, resolves mirrors
// and redirects the back buffer; true when the device can draw (the destination is a
// render target and the source texture is not in system memory).
bool D3DPrepare(DDSURFACEDATA*& lpDstSD, DDSURFACEDATA*& lpSrcSD, int& sx, int& sy, int w, int h) {
  // Neither surface may be null here; both callers check first. The size is folded in copies,
  // since the caller still draws w by h. The surfaces and the source origin are references, so a
  // caller that gets false continues on the processor with the adjusted ones.
  int sw = w, sh = h;
  D3DWrapMirrorRect(lpSrcSD, sx, sy, sw, sh);
  D3DResolveMirror(lpDstSD);
  D3DResolveMirror(lpSrcSD);
  D3DRedirectBackBuffer(lpDstSD);
  D3DRedirectBackBuffer(lpSrcSD);
  return lpDstSD->lpDT && lpSrcSD->lpDT && lpDstSD->lpDT->bRenderTarget && lpSrcSD->lpDT->lpTexture &&
         lpSrcSD->lpDT->nMemoryType != DTMEMORYTYPE_SYSTEM;
}

// Source and destination share one size, so the picture is never scaled.
void SourceQuad(DTVERTEX* v, int x, int y, int w, int h, const DDSURFACEDATA* lpSrcSD, int sx, int sy, D3DCOLOR c) {
  D3DMakeQuad(v, x, y, w, h, lpSrcSD, sx, sy, w, h, c);
}

// Channels of a 16-bit pixel in a layout.
struct RGB16 {
  DWORD r, g, b;
};
// The channel maximum doubles as the mask, so it must be all ones in binary. With a shift of 10
// and a maximum of 31, 0x7C00 gives 31.
RGB16 Split16(DWORD p, const DDPIXELINFO& f) {
  return {(p >> f.nShiftR) & static_cast<DWORD>(f.nMaxR), (p >> f.nShiftG) & static_cast<DWORD>(f.nMaxG),
          (p >> f.nShiftB) & static_cast<DWORD>(f.nMaxB)};
}
// Scales 0..255 to 0..nMax, rounding down: 128 with a maximum of 31 gives 15.
DWORD Down(DWORD c, int nMax) { return c * static_cast<DWORD>(nMax) / 255; }

}  // namespace

// Pulls each source pixel toward one palette colour and overwrites the destination with the
// result; a higher nLevel leaves less of the source. A missing surface or palette draws nothing
// and returns true.
bool DDBltSilhouette(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx,
                     int sy, DWORD dwFlags, const PALETTEENTRY* lpPalette, const BYTE* lpBlendTable, DWORD dwColor,
                     int nLevel) {
  if (!lpDstSD || !lpSrcSD || !lpPalette) return true;
  const PALETTEENTRY pe = lpPalette[dwColor & 0xFF];
  const bool bKey = dwFlags == 1;
  if (lpDTCon) {
    // Besides drawing nothing, this keeps nLevel - 1 a valid index into both tables below.
    if (nLevel <= 0) return true;
    if (D3DPrepare(lpDstSD, lpSrcSD, sx, sy, nWidth, nHeight)) {
      // Weight of the source out of 255; above level 4 it is 0 and the plain colour remains.
      static const DWORD kFactor[] = {128, 80, 48, 16};
      const DWORD e = nLevel <= 4 ? kFactor[nLevel - 1] : 0;
      DTVERTEX v[4];
      SourceQuad(v, x, y, nWidth, nHeight, lpSrcSD, sx, sy, 0xFFFFFFFFu);
      // The weight travels in the factor's alpha byte, where D3DTOP_BLENDFACTORALPHA reads it:
      // texture * e + colour * (1 - e). The alpha operation passes the texture's own alpha on, so
      // the picture keeps its outline.
      lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR,
                               (e << 24) | (DWORD{pe.peRed} << 16) | (DWORD{pe.peGreen} << 8) | pe.peBlue);
      D3DDrawEffectQuad(lpDstSD, lpSrcSD, v, lpSrcSD,
                        DTSTAGEOPS{D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG1,
                                   D3DTA_TEXTURE, D3DTA_DIFFUSE});
      return true;
    }
    // The processor path has its own weights, which differ from the device's at levels 2 and 3.
    static const float kShare[] = {128, 64, 32, 16};
    const float f = nLevel <= 4 ? kShare[nLevel - 1] / 255.0f : 0.0f;
    cEffectLock lock(lpDstSD, lpSrcSD);
    if (!lock.IsLocked()) return false;
    // For a channel of 200 and a colour of 0, level 1 gives 100 by whole-number averaging and
    // level 2 gives 200 * 64 / 255 = 50.
    auto mix = [&](DWORD s, DWORD c) {
      return nLevel == 1 ? (s + c) >> 1
                         : static_cast<DWORD>(static_cast<float>(s) * f + static_cast<float>(c) * (1 - f));
    };
    if (g_DD.nBpp == 16) {
      const DDPIXELINFO& t = SurfaceFormat;
      // The colour is brought to the surface's channel ranges once, so the loop can mix it
      // directly with the channels from Split16.
      const RGB16 c{Down(pe.peRed, t.nMaxR), Down(pe.peGreen, t.nMaxG), Down(pe.peBlue, t.nMaxB)};
      const bool bBack = DDIsBackBuffer(lock.m_dst.Surface());
      DDForEachPixelPair<WORD>(lock, x, y, nWidth, nHeight, sx, sy, [&](WORD& d, WORD s) {
        if (bKey && D3DIsTransparent16(s)) return;
        const RGB16 p = Split16(s, t);
        d = DDStore16(mix(p.r, c.r), mix(p.g, c.g), mix(p.b, c.b), bBack);
      });
    } else if (g_DD.nBpp == 32) {
      DDForEachPixelPair<DWORD>(lock, x, y, nWidth, nHeight, sx, sy, [&](DWORD& d, DWORD s) {
        if (bKey && D3DIsTransparent32(s)) return;
        d = DDStore32(mix((s >> 16) & 0xFF, pe.peRed), mix((s >> 8) & 0xFF, pe.peGreen), mix(s & 0xFF, pe.peBlue), d);
      });
    }
    return true;
  }
  // Level 0 leaves the destination alone; it does not copy the source.
  if (nLevel == 0) return true;
  cEffectLock lock(lpDstSD, lpSrcSD);
  if (!lock.IsLocked()) return false;
  // Level n: n half-and-half mixes toward the colour.
  auto halve = [&](DWORD s, DWORD c) {
    // From 200 toward 100, two rounds give 150 and then 125. The level has no upper limit here.
    for (int k = 0; k < nLevel; ++k) s = (s + c) >> 1;
    return s;
  };
  if (g_DD.nBpp == 8) {
    if (!lpBlendTable) return true;
    const DWORD colour = dwColor & 0xFF;
    DDForEachPixelPair<BYTE>(lock, x, y, nWidth, nHeight, sx, sy, [&](BYTE& d, BYTE s) {
      if (bKey && s == dwColorKey) return;
      BYTE p = s;
      // The table is indexed by pixel * 256 + colour, so it needs 65536 entries. Each round feeds
      // its result back in as the next pixel.
      for (int k = 0; k < nLevel; ++k) p = lpBlendTable[p * 256 + colour];
      d = p;
    });
  } else if (g_DD.nBpp == 16) {
    const DDPIXELINFO& f = SurfaceFormat;
    const DD16CHANNELS t(f);
    const RGB16 c{t.Up(0, pe.peRed), t.Up(1, pe.peGreen), t.Up(2, pe.peBlue)};
    DDForEachPixelPair<WORD>(lock, x, y, nWidth, nHeight, sx, sy, [&](WORD& d, WORD s) {
      if (bKey && s == dwColorKey) return;
      const RGB16 p = Split16(s, f);
      d = DDStore16(t.Down(0, halve(t.Up(0, p.r), c.r)), t.Down(1, halve(t.Up(1, p.g), c.g)),
                    t.Down(2, halve(t.Up(2, p.b), c.b)), false);
    });
  } else if (g_DD.nBpp == 32) {
    DDForEachPixelPair<DWORD>(lock, x, y, nWidth, nHeight, sx, sy, [&](DWORD& d, DWORD s) {
      if (bKey && s == dwColorKey) return;
      // The old destination value is passed along because DDStore32 keeps its fourth byte under
      // DirectDraw.
      d = DDStore32(halve((s >> 16) & 0xFF, pe.peRed), halve((s >> 8) & 0xFF, pe.peGreen), halve(s & 0xFF, pe.peBlue),
                    d);
    });
  }
  return true;
}

// nAlpha sets the strength on the device path only; the processor paths average source and
// destination one to one, or look the result up in lpBlendTable at 8 bits.
bool DDBltAlpha(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
                DWORD dwFlags, const BYTE* lpBlendTable, int nAlpha) {
  if (!lpDstSD || !lpSrcSD) return true;
  const bool bKey = dwFlags == 1;
  if (lpDTCon) {
    if (D3DPrepare(lpDstSD, lpSrcSD, sx, sy, nWidth, nHeight)) {
      DTVERTEX v[4];
      SourceQuad(v, x, y, nWidth, nHeight, lpSrcSD, sx, sy,
                 (static_cast<DWORD>(255 - std::clamp(nAlpha, 0, 255)) << 24) | 0xFFFFFF);
      const DTQUADRESULT r = D3DDrawEffectQuad(
          lpDstSD, lpSrcSD, v, lpSrcSD,
          DTSTAGEOPS{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE});
      // Returns stage 0 to the first alpha argument alone, so that the vertex alpha used for this
      // blend does not fade later draws that rely on that setting.
      if (r == DTQUADRESULT::Drawn) lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      return true;
    }
    cEffectLock lock(lpDstSD, lpSrcSD);
    if (!lock.IsLocked()) return false;
    if (g_DD.nBpp == 16) {
      const DDPIXELINFO& t = SurfaceFormat;
      const DDPIXELINFO& k = BackBufferFormat;
      const bool bBack = DDIsBackBuffer(lock.m_dst.Surface());
      DDForEachPixelPair<WORD>(lock, x, y, nWidth, nHeight, sx, sy, [&](WORD& d, WORD s) {
        if (bKey && D3DIsTransparent16(s)) return;
        const RGB16 p = Split16(s, t);
        // The back buffer has its own layout, so its pixels are split and reassembled with
        // BackBufferFormat. Source green is doubled to match a channel one bit wider: 20 over 30
        // gives (40 + 30) >> 1 = 35.
        if (bBack) {
          const RGB16 q = Split16(d, k);
          d = static_cast<WORD>((((p.r + q.r) >> 1) << k.nShiftR) | (((p.g * 2 + q.g) >> 1) << k.nShiftG) |
                                (((p.b + q.b) >> 1) << k.nShiftB));
        } else {
          const RGB16 q = Split16(d, t);
          d = DDStore16((p.r + q.r) >> 1, (p.g + q.g) >> 1, (p.b + q.b) >> 1, false);
        }
      });
    } else if (g_DD.nBpp == 32) {
      DDForEachPixelPair<DWORD>(lock, x, y, nWidth, nHeight, sx, sy, [&](DWORD& d, DWORD s) {
        if (bKey && D3DIsTransparent32(s)) return;
        d = DDStore32((((s >> 16) & 0xFF) + ((d >> 16) & 0xFF)) >> 1, (((s >> 8) & 0xFF) + ((d >> 8) & 0xFF)) >> 1,
                      ((s & 0xFF) + (d & 0xFF)) >> 1, d);
      });
    }
    return true;
  }
  cEffectLock lock(lpDstSD, lpSrcSD);
  if (!lock.IsLocked()) return false;
  if (g_DD.nBpp == 8) {
    if (!lpBlendTable) return true;
    // Palette index 0 is the transparent index here.
    DDForEachPixelPair<BYTE>(lock, x, y, nWidth, nHeight, sx, sy, [&](BYTE& d, BYTE s) {
      if (bKey && s == 0) return;
      // An empty destination pixel takes the source index unmixed. Otherwise the destination picks
      // the table row and the source the column, the reverse of a lookup by source row.
      d = d == 0 ? s : lpBlendTable[s + d * 256];
    });
  } else if (g_DD.nBpp == 16) {
    const DDPIXELINFO& f = SurfaceFormat;
    const DD16CHANNELS t(f);
    DDForEachPixelPair<WORD>(lock, x, y, nWidth, nHeight, sx, sy, [&](WORD& d, WORD s) {
      if (bKey && s == dwColorKey) return;
      // A destination pixel holding the colour key counts as empty, with or without the flag.
      // Averaging with it would bleed the key colour into the picture.
      if (d == dwColorKey) {
        d = s;
        return;
      }
      const RGB16 p = Split16(s, f), q = Split16(d, f);
      d = DDStore16(t.Down(0, (t.Up(0, p.r) + t.Up(0, q.r)) >> 1), t.Down(1, (t.Up(1, p.g) + t.Up(1, q.g)) >> 1),
                    t.Down(2, (t.Up(2, p.b) + t.Up(2, q.b)) >> 1), false);
    });
  } else if (g_DD.nBpp == 32) {
    DDForEachPixelPair<DWORD>(lock, x, y, nWidth, nHeight, sx, sy, [&](DWORD& d, DWORD s) {
      if (bKey && s == dwColorKey) return;
      // The same rule as at 16 bits; here the whole DWORD must equal the key, including the fourth
      // byte.
      if (d == dwColorKey) {
        d = s;
        return;
      }
      d = DDStore32((((s >> 16) & 0xFF) + ((d >> 16) & 0xFF)) >> 1, (((s >> 8) & 0xFF) + ((d >> 8) & 0xFF)) >> 1,
                    ((s & 0xFF) + (d & 0xFF)) >> 1, d);
    });
  }
  return true;
}

bool DDBltHalf(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
               DWORD dwFlags, const BYTE* lpBlendTable) {
  // 128 reaches the device as alpha 127 of 255, which is close to the one-to-one average of the
  // processor paths.
  return DDBltAlpha(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, dwFlags, lpBlendTable, 128);
}
