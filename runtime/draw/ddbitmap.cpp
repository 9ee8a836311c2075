/*
 * Loads bitmap files into drawing surfaces and prepares mirrored cells, in one way for Direct3D
 * and another for DirectDraw. DDCreateSurfaceFromFile picks the way by lpDTCon: CreateFromFileD3D
 * has the file decoded into a texture, while the DirectDraw side decodes a bitmap once, makes a
 * surface of its size and fills it through CopyBitmapFrom. That function chooses an indexed, a
 * 16-bit or a GDI copy and records the name and mirror sizes, from which DDReloadSurface can
 * repeat the copy.
 */
#include "runtime/draw/ddbitmap.h"

#include <cstring>

#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddsurface.h"

namespace {

HBITMAP LoadDib(const char* file) {
  // A missing or empty name gives null, the same as a file that does not load, so callers have one
  // case to test.
  if (!file || !*file) return nullptr;
  return static_cast<HBITMAP>(LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

// Owns the bitmap and deletes it on each way out of the loading functions. Copying is barred
// because two holders would delete the same handle twice.
struct cDibHolder {
  explicit cDibHolder(HBITMAP bm) : h(bm) {}
  ~cDibHolder() {
    if (h) DeleteObject(h);
  }
  cDibHolder(const cDibHolder&) = delete;
  cDibHolder& operator=(const cDibHolder&) = delete;
  HBITMAP h;
};

// Copies a decoded bitmap into a DirectDraw surface as CopyBitmap does (the surface has
// its drawing surface).
bool CopyBitmapFrom(DDSURFACEDATA* lpSD, HBITMAP bm, const char* szFileName, int nBpp, int bPalIndex, int nMirrorW,
                    int nMirrorH);

// The 8-bit copy of a palette-number bitmap, each pixel placed at its mirrored index.
void CopyIndexed(const cSurfaceLock& lock, HBITMAP bm, int nMirrorW, int nMirrorH) {
  const DDSURFACEDATA* sd = lock.Surface();
  for (int i = 0; i < bm->nHeight; ++i) {
    const int dy = DDMirrorIndex(i, nMirrorH);
    if (dy >= sd->nHeight) break;
    const BYTE* src = bm->TopRow(i);
    BYTE* dst = lock.Row<BYTE>(dy);
    const int rowBytes = bm->nStride;
    // The row's byte length is a second limit: a bitmap with fewer than 8 bits per pixel has rows
    // shorter in bytes than its width in pixels.
    for (int j = 0; j < bm->nWidth && j < rowBytes; ++j) {
      const int dx = DDMirrorIndex(j, nMirrorW);
      if (dx >= sd->nWidth) break;
      dst[dx] = src[j];
    }
  }
}

// The 16-bit copy of a 24- or 32-bit bitmap: the source's transparent colour becomes the
// colour key, and no opaque pixel is allowed to land on the key.
void CopyTo16(const cSurfaceLock& lock, HBITMAP bm, int nMirrorW, int nMirrorH) {
  const DDSURFACEDATA* sd = lock.Surface();
  const DDPIXELINFO& f = SurfaceFormat;
  // Without the DirectDraw state the transparent colour is black, all three parts being zero.
  const RGBTRIPLE t = lpDDCon ? lpDDCon->rgbSrcTransmit : RGBTRIPLE{};
  const int bpp = bm->nBitCount / 8;
  for (int i = 0; i < bm->nHeight; ++i) {
    const int dy = DDMirrorIndex(i, nMirrorH);
    if (dy >= sd->nHeight) break;
    const BYTE* src = bm->TopRow(i);
    WORD* dst = lock.Row<WORD>(dy);
    for (int j = 0; j < bm->nWidth; ++j) {
      const int dx = DDMirrorIndex(j, nMirrorW);
      if (dx >= sd->nWidth) break;
      // Pixels are stored blue, green, red; the fourth byte of a 32-bit pixel is not looked at.
      const BYTE b = src[j * bpp], g = src[j * bpp + 1], r = src[j * bpp + 2];
      DWORD p;
      if (b == t.rgbtBlue && g == t.rgbtGreen && r == t.rgbtRed) {
        p = dwColorKey;
      } else {
        p = DDToField(r, f.nMaxR, f.nShiftR) | DDToField(g, f.nMaxG, f.nShiftG) | DDToField(b, f.nMaxB, f.nShiftB);
        if (p == dwColorKey) {
          const bool bBlueMax = ((p >> f.nShiftB) & static_cast<DWORD>(f.nMaxB)) == static_cast<DWORD>(f.nMaxB);
          // Moves an opaque pixel one step off the key. With a 5-bit blue field in the low bits,
          // key 0xF81F has full blue and gives 0xF81E, while key 0 gives 1; adding to a full blue
          // would carry into the next field.
          p = bBlueMax ? p - 1 : p + 1;
        }
      }
      dst[dx] = static_cast<WORD>(p);
    }
  }
}

// The GDI copy: the whole bitmap, then each whole cell flipped onto itself.
bool CopyWithGdi(IDirectDrawSurface7* lpDDS, HBITMAP bm, int nMirrorW, int nMirrorH) {
  HDC hdcSurface = nullptr;
  if (FAILED(lpDDS->GetDC(&hdcSurface)) || !hdcSurface) return false;
  HDC hdcMem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(hdcMem, bm);
  const int w = bm->nWidth, h = bm->nHeight;
  BitBlt(hdcSurface, 0, 0, w, h, hdcMem, 0, 0, SRCCOPY);
  if (nMirrorW || nMirrorH) {
    // A mirror size of zero means no flip in that direction, so the cell spans the whole bitmap
    // there.
    const int cw = nMirrorW ? nMirrorW : w, ch = nMirrorH ? nMirrorH : h;
    // Only whole cells are flipped. A bitmap 100 wide with cells of 32 flips those at 0, 32 and
    // 64, and the last 4 columns keep the plain copy.
    for (int cy = 0; cy + ch <= h; cy += ch) {
      for (int cx = 0; cx + cw <= w; cx += cw) {
        // A negative extent mirrors: the cell is read from its far edge.
        const int sx = nMirrorW ? cx + cw - 1 : cx, sy = nMirrorH ? cy + ch - 1 : cy;
        // Reads from the bitmap, not from the surface, so a cell never reads pixels it has just
        // flipped. The cell at 32 with width 32 is read from column 63 down to 32.
        StretchBlt(hdcSurface, cx, cy, cw, ch, hdcMem, sx, sy, nMirrorW ? -cw : cw, nMirrorH ? -ch : ch, SRCCOPY);
      }
    }
  }
  // The old object goes back in before the DC is deleted, so the bitmap is no longer selected when
  // its holder deletes it.
  SelectObject(hdcMem, old);
  DeleteDC(hdcMem);
  lpDDS->ReleaseDC(hdcSurface);
  return true;
}

int CreateFromFileD3D(DDSURFACEDATA* lpSD, const char* szFileName, int bColorKey, int nBpp, int nMemory,
                      int nDTMemoryType, DDSURFACEDATA* lpMirrorSD, int bPalIndex, int nMirrorW, int nMirrorH,
                      int bRestore) {
  DDCreateSide(lpSD);
  DTDATA& dt = *lpSD->lpDT;
  // A restore reuses the entry set up at the first load and only makes its contents again.
  if (!bRestore) {
    const HRESULT hr = D3DSetUpEntry(lpSD, "OffScreenFromFile", szFileName, nDTMemoryType, bColorKey, lpMirrorSD);
    if (FAILED(hr)) {
      WriteReportEC("CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
      return 4;
    }
  }
  // The picture's size from its file's head: the texture's load below decodes it.
  D3DXIMAGE_INFO info{};
  if (!szFileName || FAILED(D3DXGetImageInfoFromFileA(szFileName, &info))) {
    if (szFileName && *szFileName) WriteReportEC("LoadImage Err %s", szFileName);
    return 8;
  }
  const int bw = static_cast<int>(info.Width), bh = static_cast<int>(info.Height);
  // With a mirror sheet given no texture is made here: the record takes only the picture's size
  // and draws from the other sheet.
  if (!lpMirrorSD) {
    int w = bw, h = bh;
    D3DAdjustTextureSize(w, h);
    // An unsuitable size is only reported; the load still goes on.
    if (!D3DCheckTextureSize(w, h))
      WriteReportEC("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)", szFileName);
    D3DCOLOR key = 0;
    if (dt.bColorKey) {
      const RGBTRIPLE& t = nBpp == 16 ? lpDTCon->rgbSrcTransmit : lpDTCon->rgbTransmit;
      // D3DX compares the key with its alpha byte and takes 0 as no key, hence the opaque 0xFF in
      // front: red 255, green 0, blue 255 gives 0xFFFF00FF.
      key = 0xFF000000u | (static_cast<DWORD>(t.rgbtRed) << 16) | (static_cast<DWORD>(t.rgbtGreen) << 8) | t.rgbtBlue;
    }
    if (dt.nMemoryType == DTMEMORYTYPE_VIDEO_NORT) {
      WriteECf(
          "DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。"
          "DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。");
      dt.nMemoryType = DTMEMORYTYPE_VIDEO_RT;
    }
    if (dt.nMemoryType == DTMEMORYTYPE_VIDEO_RT) {
      dt.bRenderTarget = 0;
      SafeRelease(dt.lpTexture);
      const HRESULT hr = D3DXCreateTextureFromFileExA(lpDevice, szFileName, static_cast<UINT>(w), static_cast<UINT>(h),
                                                      1, 0, lpDTCon->fmtTexture, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                      D3DX_DEFAULT, key, nullptr, nullptr, &dt.lpTexture);
      if (hr == D3DERR_OUTOFVIDEOMEMORY) {
        WriteReportEC("VRAM不足のためシステムメモリにテクスチャを作成します。(%s)", szFileName);
        // Changing the type here is what sends the load into the system-memory branch below; other
        // failures return at once.
        dt.nMemoryType = DTMEMORYTYPE_SYSTEM;
      } else if (FAILED(hr)) {
        WriteReportEC("テクスチャの作成に失敗。(%s)", szFileName);
        return hr;
      }
    }
    // A restore skips this branch, since textures in system memory outlive a device reset.
    if (dt.nMemoryType == DTMEMORYTYPE_SYSTEM && !bRestore) {
      dt.bRenderTarget = 0;
      SafeRelease(dt.lpTexture);
      const HRESULT hr = D3DXCreateTextureFromFileExA(
          lpDevice, szFileName, static_cast<UINT>(w), static_cast<UINT>(h), 1, D3DUSAGE_DYNAMIC, lpDTCon->fmtTexture,
          D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE, D3DX_DEFAULT, key, nullptr, nullptr, &dt.lpTexture);
      if (FAILED(hr)) {
        WriteReportEC("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr), szFileName);
        if (!lpDTCon->strTexError.IsEmpty()) ErrorBoxf("%s", lpDTCon->strTexError.c_str());
        // There is no further place to fall back to, so the program's window is asked to close.
        PostCloseTo(g_DD.hWnd);
        return hr;
      }
    }
    if (!dt.lpTexture) return 4;
    // The surface belongs to the previous texture and holds a reference of its own, so it is
    // released before the new level is fetched.
    SafeRelease(dt.lpSurface);
    if (FAILED(dt.lpTexture->GetSurfaceLevel(0, &dt.lpSurface))) return 4;
    dt.lpSurface->GetDesc(&dt.descTexture);
    // The visible size stays the picture's, while the allocated size is that of the texture, which
    // may have been adjusted.
    lpSD->nWidth = bw;
    lpSD->nHeight = bh;
    lpSD->nAllocWidth = static_cast<int>(dt.descTexture.Width);
    lpSD->nAllocHeight = static_cast<int>(dt.descTexture.Height);
    if (nMirrorW || nMirrorH) {
      DDSURFACEDATA tmp{};
      // The file is loaded again into a temporary surface so that the flipped cells read unflipped
      // pixels. Its mirror sizes are 0, which stops this call from nesting further.
      if (DDCreateSurfaceFromFile(&tmp, szFileName, bColorKey, nBpp, nMemory, dt.nMemoryType, nullptr, 0, 0, 0, 0) == 0)
        CreateMirror(lpSD, &tmp, nMirrorW, nMirrorH);
      // Released after a failed load too, as the temporary may be partly set up by then.
      DDReleaseSurface(&tmp);
    }
    // Added on the first load only; a restore would otherwise list the surface twice.
    if (!bRestore) RegisteredSurfaces.push_back(lpSD);
  } else {
    lpSD->nWidth = lpSD->nAllocWidth = bw;
    lpSD->nHeight = lpSD->nAllocHeight = bh;
  }
  lpSD->nMirrorW = nMirrorW;
  lpSD->nMirrorH = nMirrorH;
  lpSD->nMemory = nMemory;
  // The palette table is kept only where it was asked for above 8 bits; in other cases an old one
  // is freed and its pointer cleared.
  if (bPalIndex && nBpp > 8) {
    DDGetPalette(dt.lpPalIndex, lpSD);
  } else {
    delete[] dt.lpPalIndex;
    dt.lpPalIndex = nullptr;
  }
  return 0;
}

}  // namespace

// Returns 0 on success, 4 when the device or a surface is lacking and 8 when the arguments or the
// file are at fault; the Direct3D side may also return a failed HRESULT as it is.
int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* szFileName, int bColorKey, int nBpp, int nMemory,
                            int nDTMemoryType, DDSURFACEDATA* lpMirrorSD, int bPalIndex, int nMirrorW, int nMirrorH,
                            int bRestore) {
  if (!lpSD || !szFileName) return 8;
  if (lpDTCon) {
    if (!lpDevice) return 4;
    return CreateFromFileD3D(lpSD, szFileName, bColorKey, nBpp, nMemory, nDTMemoryType, lpMirrorSD, bPalIndex, nMirrorW,
                             nMirrorH, bRestore);
  }
  if (!lpDDraw) return 4;
  // Decoded once: the surface is made at the bitmap's size and filled from it.
  cDibHolder dib(LoadDib(szFileName));
  if (!dib.h) {
    WriteECf("%s", szFileName);
    return 8;
  }
  const int bw = dib.h->nWidth, bh = dib.h->nHeight;
  if (!DDCreateSurface(lpSD, bw, bh, bColorKey, nMemory, 0, nullptr, 0)) return 4;
  if (!lpSD->lpDD || !lpSD->lpDD->lpDDS ||
      !CopyBitmapFrom(lpSD, dib.h, szFileName, nBpp, bPalIndex, nMirrorW, nMirrorH))
    return 8;
  lpSD->nMirrorW = nMirrorW;
  lpSD->nMirrorH = nMirrorH;
  lpSD->nWidth = lpSD->nAllocWidth = bw;
  lpSD->nHeight = lpSD->nAllocHeight = bh;
  DDSetName(lpSD->szFileName, szFileName);
  lpSD->nMemory = nMemory;
  return 0;
}

bool CopyBitmap(DDSURFACEDATA* lpSD, const char* szFileName, int nBpp, int bPalIndex, int nMirrorW, int nMirrorH) {
  // Under Direct3D, or without a file name, there is nothing to copy and that counts as success.
  if (lpDTCon || !szFileName || !*szFileName) return true;
  if (!lpSD || !lpSD->lpDD || !lpSD->lpDD->lpDDS) return false;
  cDibHolder dib(LoadDib(szFileName));
  if (!dib.h) return false;
  return CopyBitmapFrom(lpSD, dib.h, szFileName, nBpp, bPalIndex, nMirrorW, nMirrorH);
}

namespace {

bool CopyBitmapFrom(DDSURFACEDATA* lpSD, HBITMAP bm, const char* szFileName, int nBpp, int bPalIndex, int nMirrorW,
                    int nMirrorH) {
  if (nBpp == 8) {
    cSurfaceLock lock(lpSD);
    if (lock.IsLocked()) {
      // The indexed copy needs equal sizes; otherwise the difference is logged and no pixel is
      // written.
      if (bm->nWidth != lpSD->nWidth || bm->nHeight != lpSD->nHeight)
        WriteECf("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", szFileName, lpSD->nWidth, lpSD->nHeight, bm->nWidth,
                 bm->nHeight);
      else
        CopyIndexed(lock, bm, nMirrorW, nMirrorH);
    }
  } else if (nBpp == 16 && (bm->nBitCount == 24 || bm->nBitCount == 32)) {
    cSurfaceLock lock(lpSD);
    // No size test is needed here because CopyTo16 stops at the surface's own width and height.
    if (lock.IsLocked()) CopyTo16(lock, bm, nMirrorW, nMirrorH);
  } else {
    CopyWithGdi(lpSD->lpDD->lpDDS, bm, nMirrorW, nMirrorH);
  }
  // The record keeps the size of the surface it describes (it is not set to the bitmap's):
  // a bitmap of another size must not make later copies read or write past the surface.
  lpSD->nMirrorW = nMirrorW;
  lpSD->nMirrorH = nMirrorH;
  // The stored name and mirror sizes are what DDReloadSurface passes back to CopyBitmap.
  DDSetName(lpSD->szFileName, szFileName);
  if (bPalIndex && nBpp > 8) return DDGetPalette(lpSD->lpDD->lpPalIndex, lpSD);
  delete[] lpSD->lpDD->lpPalIndex;
  lpSD->lpDD->lpPalIndex = nullptr;
  return true;
}

}  // namespace

bool CreateMirror(DDSURFACEDATA* lpSD, DDSURFACEDATA* lpSrcSD, int nMirrorW, int nMirrorH) {
  // Only a purely horizontal mirror under Direct3D does any work; other requests return true with
  // nothing drawn.
  if (!lpDTCon || nMirrorW == 0 || nMirrorH != 0) return true;
  if (!lpSD || !lpSrcSD) return true;
  if (lpSD->lpDT && lpSD->lpDT->bRenderTarget) DDDrawLineSurface(lpSD, lpDTCon->dwTransmit);
  const int n = nMirrorW;
  for (int k = 0; k < lpSrcSD->nWidth / n; ++k)
    DDBltStretch(lpSD, k * n, 0, n, lpSrcSD->nHeight, lpSrcSD, k * n + n, 0, -n, lpSrcSD->nHeight, 0);
  return true;
}

void D3DWrapMirrorRect(const DDSURFACEDATA* lpSD, int& sx, int& sy, int& sw, int& sh) {
  if (!lpDTCon || !lpSD || !lpSD->lpMirrorSD) return;
  if (const int n = lpSD->nMirrorW) {
    // A whole cell starts from its far edge: x 64 with width 32 becomes 96 with width -32.
    // Rectangles wider than a cell pass unchanged.
    if (sw == n) {
      sx += n;
      sw = -sw;
    } else if (sw < n) {
      // Reflects the start within its cell. With n 32, x 40 and width 10, the start is 40 + 32 -
      // 16 = 56 and the width -10, so columns 46 to 55 are read, the mirror image of 40 to 49.
      sx = sx + n - 2 * (sx % n);
      sw = -sw;
    }
  }
  if (const int m = lpSD->nMirrorH) {
    if (sh == m) {
      sy += m;
      sh = -sh;
    } else if (sh < m) {
      sy = sy + m - 2 * (sy % m);
      sh = -sh;
    }
  }
}

bool DDReloadSurface(DDSURFACEDATA* lpSD, int nBpp) {
  if (lpDTCon) return true;
  if (!lpSD || !lpSD->lpDD) return false;
  // A palette table that exists tells the copy to build it anew; the surface keeps no separate
  // flag for it.
  return CopyBitmap(lpSD, lpSD->szFileName, nBpp, lpSD->lpDD->lpPalIndex != nullptr, lpSD->nMirrorW, lpSD->nMirrorH);
}

int DDIsBitmapTooLarge(int* lpbTooLarge, const char* szFileName, int nMaxWidth, int nMaxHeight) {
  // Under Direct3D no file is read and the caller's flag is not written.
  if (lpDTCon) return 1;
  cDibHolder dib(LoadDib(szFileName));
  if (!dib.h) {
    if (lpbTooLarge) *lpbTooLarge = 0;
    return 0;
  }
  // A bitmap exactly at the limit still fits. The return value tells whether the file loaded, the
  // flag whether it is too large.
  if (lpbTooLarge) *lpbTooLarge = (dib.h->nWidth > nMaxWidth || dib.h->nHeight > nMaxHeight) ? 1 : 0;
  return 1;
}
