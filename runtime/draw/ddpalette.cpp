/*
 * Turns palette entries and colours into pixel values of the current depth and back again, and
 * keeps the transparent colour that goes with them. A set lpDTCon selects the Direct3D rules and
 * otherwise DirectDraw applies, so nearly every routine branches on it first and on the depth
 * second. Bitmaps are read in two ways: as a DIB, which gives the colour table of the file, and as
 * a temporary surface, which gives pixels already in the surface's depth. The results go into the
 * caller's palette, dwColorKey and the transmit fields of the control blocks. SurfaceFormat has to
 * be filled before any 16-bit conversion, since shifts and maxima come from it.
 */
#include "runtime/draw/ddpalette.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/core/files.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddsurface.h"

namespace {

// Shift and maximum of a channel mask within the lowest nBits bits.
void MaskToField(DWORD mask, DWORD nBits, int& shift, int& max) {
  // A shift by 32 is undefined in C++, so a full-width mask is left as it is.
  if (nBits < 32) mask &= (1u << nBits) - 1;
  shift = 0;
  max = 0;
  if (!mask) return;
  // Moves the mask down until its lowest set bit is bit 0; the zero test above keeps this from
  // looping forever. Mask 0x07E0 takes 5 steps, giving shift 5 and maximum 63.
  while (!(mask & 1u)) {
    mask >>= 1;
    ++shift;
  }
  max = static_cast<int>(mask);
}

// A bitmap file loaded as a DIB section, freed with the object.
struct cDib {
  // LR_CREATEDIBSECTION keeps the file's own depth and colour table instead of converting to the
  // display, which is what lets callers read the palette of an 8-bit file.
  explicit cDib(const char* file)
      : h(static_cast<HBITMAP>(LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION))) {}
  ~cDib() {
    if (h) DeleteObject(h);
  }
  // The handle has one owner; a copy would delete the same bitmap twice.
  cDib(const cDib&) = delete;
  cDib& operator=(const cDib&) = delete;
  HBITMAP h;
};

// A temporary system-memory surface holding a bitmap, without colour key.
struct cTempSurface {
  cTempSurface() = default;
  ~cTempSurface() { DDReleaseSurface(&sd); }
  cTempSurface(const cTempSurface&) = delete;
  cTempSurface& operator=(const cTempSurface&) = delete;
  // Returns 0 on success, unlike the bool functions around it.
  int Load(const char* file) {
    return DDCreateSurfaceFromFile(&sd, file, 0, g_DD.nBpp, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0, 0, 0, 0);
  }
  DDSURFACEDATA sd{};
};

}  // namespace

// Returns a reference so that the caller can replace the map pointer in place. A surface with
// neither side gets a shared dummy that is cleared on each call, so a pointer stored there is not
// kept.
BYTE*& DDPalIndexOf(DDSURFACEDATA* lpSD) {
  static BYTE* none = nullptr;
  if (lpSD->lpDT) return lpSD->lpDT->lpPalIndex;
  if (lpSD->lpDD) return lpSD->lpDD->lpPalIndex;
  none = nullptr;
  return none;
}

// Fills the layout from the primary DirectDraw surface. Under Direct3D, without a primary surface
// or when the query fails, the caller's structure stays unchanged.
void DDGetPixelFormat(DDPIXELINFO* lpInfo) {
  if (lpDTCon || !lpInfo || !PrimarySD.lpDD || !PrimarySD.lpDD->lpDDS) return;
  DDPIXELFORMAT pf{};
  // DirectDraw checks the size field and rejects the structure if it is not set.
  pf.dwSize = sizeof(pf);
  if (FAILED(PrimarySD.lpDD->lpDDS->GetPixelFormat(&pf))) return;
  const DWORD n = pf.dwRGBBitCount;
  MaskToField(pf.dwRBitMask, n, lpInfo->nShiftR, lpInfo->nMaxR);
  MaskToField(pf.dwGBitMask, n, lpInfo->nShiftG, lpInfo->nMaxG);
  MaskToField(pf.dwBBitMask, n, lpInfo->nShiftB, lpInfo->nMaxB);
  lpInfo->nShiftA = 0;
  lpInfo->nMaxA = 0;
}

// Masks each channel to its field without scaling, so the entry must already be in field units, as
// DDSetPalette_UnPal stores it for 16-bit DirectDraw. With a maximum of 31, red 31 stays 31 but
// red 32 becomes 0.
WORD DDPalToRGB16(PALETTEENTRY pe) {
  if (lpDTCon) {
    WriteECf("DDPalToRGB16はDirect3Dでは未対応");
    return 0;
  }
  const DDPIXELINFO& f = SurfaceFormat;
  return static_cast<WORD>(((pe.peRed & f.nMaxR) << f.nShiftR) | ((pe.peGreen & f.nMaxG) << f.nShiftG) |
                           ((pe.peBlue & f.nMaxB) << f.nShiftB));
}

// Gives the pixel value for a palette number: the number itself at 8 bits, a packed field value at
// 16 and 0xRRGGBB otherwise. Numbers above 255 are logged and give 0.
DWORD PalNumToRGB(DWORD dwPalNum) {
  if (dwPalNum > 255) {
    WriteECf("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
    return 0;
  }
  const PALETTEENTRY& pe = PaletteTable[dwPalNum];
  const DWORD rgb = (static_cast<DWORD>(pe.peRed) << 16) | (static_cast<DWORD>(pe.peGreen) << 8) | pe.peBlue;
  // Direct3D ignores the depth here: number 0 stands for the transparent value, and the other
  // numbers become opaque 32-bit colours.
  if (lpDTCon) return dwPalNum == 0 ? lpDTCon->dwTransmit : (0xFF000000u | rgb);
  switch (g_DD.nBpp) {
    case 8:
      return dwPalNum;
    case 16:
      return DDPalToRGB16(pe);
    default:
      return rgb;
  }
}

// Loads in two stages: the colour table of an 8-bit file first, then, at 16, 24 or 32 bits, the
// colours found in the picture's own pixels. False means a null argument or an unreadable bitmap;
// a failure of the second stage is not reported.
bool DDLoadPaletteFromFile(PALETTEENTRY* lpPalette, const char* szFileName) {
  if (!lpPalette || !szFileName) return false;
  cDib dib(szFileName);
  if (!dib.h) return false;
  const bool bDD8 = !lpDTCon && g_DD.nBpp == 8;
  if (dib.h->nBitCount == 8 && dib.h->colors.size() >= 256) {
    if (lpDTCon || bDD8) {
      for (int i = 0; i < 256; ++i) {
        const RGBQUAD& q = dib.h->colors[static_cast<size_t>(i)];
        BYTE flags = 0xFF;
        // Entries 0-9 and 246-255 are marked explicit and 10-245 reserved. Under Direct3D the flag
        // byte stays 255.
        if (bDD8) flags = (i < 10 || i >= 246) ? PC_EXPLICIT : PC_RESERVED;
        lpPalette[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, flags};
      }
    }
  }
  if (bDD8) {
    if (lpDDPal) lpDDPal->SetEntries(0, 0, 256, lpPalette);
    return true;
  }
  // Runs after the colour table copy because under Direct3D the transparent pixels are skipped,
  // and their entries then keep the table's colour.
  if (g_DD.nBpp == 16 || g_DD.nBpp == 24 || g_DD.nBpp == 32) {
    cTempSurface tmp;
    if (tmp.Load(szFileName) == 0) DDSetPalette_UnPal(lpPalette, &tmp.sd);
  }
  return true;
}

// Returns true even if the surface cannot be locked, so the result does not tell whether the
// palette changed. Entries outside a small bitmap keep their old values.
bool DDSetPalette_UnPal(PALETTEENTRY* lpPalette, DDSURFACEDATA* lpSD) {
  if (!lpPalette || !lpSD) return true;
  cSurfaceLock lock;
  if (!lock.Lock(lpSD)) {
    if (lpDTCon) WriteECf("DDSetPalette_UnPal Lock Err");
    return true;
  }
  const DDPIXELINFO& f = SurfaceFormat;
  const DDSURFACEDATA* sd = lock.Surface();
  for (int row = 8; row < 24 && row < sd->nHeight; ++row) {
    for (int col = 0; col < 16 && col < sd->nWidth; ++col) {
      // Row 8 holds entries 0-15, so row 9, column 3 is entry 19.
      PALETTEENTRY& pe = lpPalette[16 * (row - 8) + col];
      if (lock.m_nBpp == 16) {
        const DWORD p = lock.Row<WORD>(row)[col];
        const DWORD r = (p >> f.nShiftR) & static_cast<DWORD>(f.nMaxR);
        const DWORD g = (p >> f.nShiftG) & static_cast<DWORD>(f.nMaxG);
        const DWORD b = (p >> f.nShiftB) & static_cast<DWORD>(f.nMaxB);
        if (lpDTCon) {
          if (!(p & 0x8000)) continue;
          // Direct3D stretches the field to 8 bits: 16 of 31 becomes 131. The DirectDraw branch
          // keeps the raw field value, which DDPalToRGB16 needs.
          pe.peRed = static_cast<BYTE>(r * 255 / static_cast<DWORD>(f.nMaxR));
          pe.peGreen = static_cast<BYTE>(g * 255 / static_cast<DWORD>(f.nMaxG));
          pe.peBlue = static_cast<BYTE>(b * 255 / static_cast<DWORD>(f.nMaxB));
        } else {
          pe.peRed = static_cast<BYTE>(r);
          pe.peGreen = static_cast<BYTE>(g);
          pe.peBlue = static_cast<BYTE>(b);
        }
      } else if (lock.m_nBpp == 32) {
        const DWORD p = lock.Row<DWORD>(row)[col];
        if (lpDTCon && (p >> 24) == 0) continue;
        pe = PALETTEENTRY{static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p),
                          static_cast<BYTE>(p >> 24)};
      }
    }
  }
  return true;
}

// Sets the transparent colour. Under Direct3D the transparent pixel itself is 0, and the given
// colour is kept as an opaque value in the Back fields; DirectDraw turns it into dwColorKey at 16
// and 32 bits and changes nothing at 8.
void SetTrans(BYTE red, BYTE green, BYTE blue) {
  if (lpDTCon) {
    DTCONTROL& c = *lpDTCon;
    c.rgbTransmit = RGBTRIPLE{blue, green, red};
    WriteECf(
        "SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,"
        "lpDTCon->rgbTransmit.rgbtBlue = %d",
        red, green, blue);
    c.dwTransmit = 0;
    c.dwTransmitBack = 0xFF000000u | (static_cast<DWORD>(red) << 16) | (static_cast<DWORD>(green) << 8) | blue;
    if (g_DD.nBpp == 16) {
      const DDPIXELINFO& f = SurfaceFormat;
      c.wTransmit_16 = 0;
      // The channels are shifted unscaled, so they must be in field units here, as DDSetTransmit
      // passes them. With red at bit 10 and alpha at bit 15, red 31 alone gives 0xFC00.
      c.wTransmitBack_16 =
          static_cast<WORD>((static_cast<DWORD>(red) << f.nShiftR) | (static_cast<DWORD>(green) << f.nShiftG) |
                            (static_cast<DWORD>(blue) << f.nShiftB) | (1u << f.nShiftA));
    } else {
      c.wTransmit_16 = 0;
      c.wTransmitBack_16 = 0;
      dwColorKey = c.dwTransmit;
    }
    return;
  }
  if (!lpDDCon) return;
  if (g_DD.nBpp == 32) {
    dwColorKey = (static_cast<DWORD>(red) << 16) | (static_cast<DWORD>(green) << 8) | blue;
    lpDDCon->rgbTransmit = RGBTRIPLE{blue, green, red};
  } else if (g_DD.nBpp == 16) {
    const DDPIXELINFO& f = SurfaceFormat;
    // Here the channels are 8-bit values and are scaled down: with a maximum of 31, 255 becomes 31
    // and 128 becomes 15.
    dwColorKey =
        DDToField(red, f.nMaxR, f.nShiftR) | DDToField(green, f.nMaxG, f.nShiftG) | DDToField(blue, f.nMaxB, f.nShiftB);
    WriteECf("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！");
    ECErrorBoxf("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", static_cast<int>(dwColorKey), red, green, blue,
                red * f.nMaxR / 255, green * f.nMaxG / 255, blue * f.nMaxB / 255);
  }
}

// Takes the transparent colour from the top left pixel of the bitmap. The lock is declared after
// the surface and so is destroyed first, before the surface is released.
bool DDSetTransmit(const char* szFileName) {
  cTempSurface tmp;
  if (!DDReportSurfaceError(tmp.Load(szFileName))) {
    WriteECf("%s 作成失敗！", szFileName);
    return false;
  }
  cSurfaceLock lock;
  if (!lock.Lock(&tmp.sd)) {
    WriteECf("Lock 失敗！");
    return false;
  }
  if (lpDTCon) {
    if (lock.m_nBpp == 16) {
      const DWORD p = lock.Row<WORD>(0)[0];
      dwColorKey = p;
      // The surface no longer has the file's colour table, so the file is opened again as a DIB
      // for entry 0, the key colour of the source bitmaps.
      cDib dib(szFileName);
      if (dib.h && dib.h->nBitCount == 8 && !dib.h->colors.empty()) {
        const RGBQUAD& q = dib.h->colors[0];
        lpDTCon->rgbSrcTransmit = RGBTRIPLE{q.rgbBlue, q.rgbGreen, q.rgbRed};
      }
      const DDPIXELINFO& f = SurfaceFormat;
      SetTrans(static_cast<BYTE>((p >> f.nShiftR) & static_cast<DWORD>(f.nMaxR)),
               static_cast<BYTE>((p >> f.nShiftG) & static_cast<DWORD>(f.nMaxG)),
               static_cast<BYTE>((p >> f.nShiftB) & static_cast<DWORD>(f.nMaxB)));
      WriteECf("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
    } else if (lock.m_nBpp == 32) {
      const DWORD p = lock.Row<DWORD>(0)[0];
      SetTrans(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
    }
  } else {
    // The source bitmaps' transparent colour is taken from the 8-bit palette bitmap under
    // DirectDraw as well; 24- and 32-bit bitmaps copied at 16 bits are keyed by it.
    cDib dib(szFileName);
    if (lpDDCon && dib.h && dib.h->nBitCount == 8 && !dib.h->colors.empty()) {
      const RGBQUAD& q = dib.h->colors[0];
      lpDDCon->rgbSrcTransmit = RGBTRIPLE{q.rgbBlue, q.rgbGreen, q.rgbRed};
    }
    switch (lock.m_nBpp) {
      case 8:
        dwColorKey = lock.Row<BYTE>(0)[0];
        break;
      case 16:
        dwColorKey = lock.Row<WORD>(0)[0];
        break;
      case 32: {
        const DWORD p = lock.Row<DWORD>(0)[0];
        dwColorKey = p;
        if (lpDDCon)
          lpDDCon->rgbTransmit = RGBTRIPLE{static_cast<BYTE>(p), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p >> 16)};
        break;
      }
      default:
        break;
    }
  }
  return true;
}

// Builds a map with one palette number per pixel by looking up each colour exactly; a colour not
// in PaletteTable gets 0. The old map is freed only after the lock and the depth check succeed, so
// it must be null or come from new[].
bool DDGetPalette(BYTE*& lpPalIndex, DDSURFACEDATA* lpSD) {
  if (!lpSD) return false;
  cSurfaceLock lock;
  if (!lock.Lock(lpSD)) {
    OutOfMemory();
    return false;
  }
  if (lock.m_nBpp != 16 && lock.m_nBpp != 32) return false;
  const DDSURFACEDATA* sd = lock.Surface();
  const int pitch = lock.m_nPitch;
  delete[] lpPalIndex;
  // Rows are spaced by the surface pitch in bytes, not by the width. A 16-bit surface 100 pixels
  // wide with pitch 200 uses the first 100 bytes of each 200.
  lpPalIndex = new BYTE[static_cast<size_t>(sd->nHeight) * static_cast<size_t>(pitch)]();
  // Colour -> first palette number with it, filled from the last entry so the first wins.
  std::unordered_map<DWORD, BYTE> first;
  // Keys must be built the same way as for the pixels below: packed fields for 16-bit DirectDraw,
  // 0xRRGGBB otherwise.
  const DDPIXELINFO& f = SurfaceFormat;
  for (int k = 255; k >= 0; --k) {
    const PALETTEENTRY& pe = PaletteTable[k];
    DWORD key;
    if (lock.m_nBpp == 16 && !lpDTCon)
      key = DDPalToRGB16(pe);
    else
      key = (static_cast<DWORD>(pe.peRed) << 16) | (static_cast<DWORD>(pe.peGreen) << 8) | pe.peBlue;
    first[key] = static_cast<BYTE>(k);
  }
  // On a colour-keyed 16-bit texture the value 0 is the transparent pixel, so it maps to number 0
  // even if another entry is black.
  const bool bKey0 = lpDTCon && lock.m_nBpp == 16 && lpSD->lpDT && lpSD->lpDT->bColorKey;
  for (int y = 0; y < sd->nHeight; ++y) {
    BYTE* out = lpPalIndex + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int x = 0; x < sd->nWidth && x < pitch; ++x) {
      DWORD key;
      if (lock.m_nBpp == 16) {
        const DWORD p = lock.Row<WORD>(y)[x];
        if (bKey0 && p == 0) {
          out[x] = 0;
          continue;
        }
        if (lpDTCon)
          key = (static_cast<DWORD>(DDFromField(p, f.nMaxR, f.nShiftR)) << 16) |
                (static_cast<DWORD>(DDFromField(p, f.nMaxG, f.nShiftG)) << 8) |
                static_cast<DWORD>(DDFromField(p, f.nMaxB, f.nShiftB));
        else
          key = p;
      } else {
        // The top byte is dropped because the palette keys have none.
        key = lock.Row<DWORD>(y)[x] & 0x00FFFFFFu;
      }
      const auto it = first.find(key);
      out[x] = it == first.end() ? 0 : it->second;
    }
  }
  return true;
}

// The table must have room for 65536 bytes, 256 rows of 256. Direct3D leaves it untouched and
// reports success.
bool LoadBlendTable(BYTE* lpTable, const char* szFileName) {
  if (lpDTCon) return true;
  FILE* fp = OpenHostFile(szFileName, "rb");
  if (!fp) return false;
  const size_t n = std::fread(lpTable, 1, 65536, fp);
  (void)n;  // a shorter file leaves the rest of the table as it was
  std::fclose(fp);
  return true;
}
