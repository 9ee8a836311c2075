/*
 * Creates, reloads, locks and frees drawing surfaces on either DirectDraw or Direct3D 9, with
 * lpDTCon deciding which path most functions take. DDCreateSurface attaches the back end's side
 * record and then builds the pixels; DDFreeSurface undoes both but leaves the surface record
 * itself to its owner. Direct3D surfaces with their own pixels are also entered in
 * RegisteredSurfaces by address, so a record must not move or die while listed: DDAddSurface
 * repairs the addresses after a vector grows, and freeing removes them. cSurfaceLock gives CPU
 * access and hides the detour through system memory that render targets need.
 */
#include "runtime/draw/ddsurface.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/text.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpresent.h"

// Holds plain pointers and owns nothing. Entries are added at the end of a first successful
// Direct3D creation; mirrors are not listed, since they have no texture to re-create.
std::list<DDSURFACEDATA*> RegisteredSurfaces;

namespace {

// The fatal reaction when a system-memory texture cannot be created.
void TextureErrorClose() {
  // The message depends on a configured text, but the close request is sent either way.
  if (lpDTCon && !lpDTCon->strTexError.IsEmpty()) ErrorBoxf("%s", lpDTCon->strTexError.c_str());
  PostCloseTo(g_DD.hWnd);
}

// After a vector of records moved to new storage, the reset list follows its records.
void FollowMovedRecords(const DDSURFACEDATA* oldData, size_t oldCount, DDSURFACEDATA* newData) {
  // The old addresses serve only as a range to compare with; the old storage is already gone and
  // is not read. A listed pointer to old record 2 becomes newData + 2, and pointers outside the
  // range belong to other containers and stay. A null oldData means there were no records to
  // follow.
  if (!oldData || oldData == newData) return;
  for (DDSURFACEDATA*& p : RegisteredSurfaces) {
    if (p >= oldData && p < oldData + oldCount) p = newData + (p - oldData);
  }
}

// The creation record of a new table entry, kept for reloading it.
DDSURFACEINFO MakeInfo(int bColorKey, int nMemory, int nDTMemoryType, DDSURFACEDATA* lpMirrorSD) {
  DDSURFACEINFO info{};
  info.bColorKey = bColorKey;
  info.nMemory = nMemory;
  info.nDTMemoryType = nDTMemoryType;
  info.lpMirrorSD = lpMirrorSD;
  return info;
}

// An nMemory of 1 demands system memory. Any other value lets DirectDraw choose the place first
// and retries in system memory if that fails, so only the second failure is final.
bool CreateSurfaceDD(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nMemory) {
  if (!lpDDraw) return false;
  DDSURFACEDESC2 ddsd{};
  ddsd.dwSize = sizeof(ddsd);
  ddsd.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  ddsd.dwWidth = static_cast<DWORD>(nWidth);
  ddsd.dwHeight = static_cast<DWORD>(nHeight);
  ddsd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (nMemory == 1 ? DDSCAPS_SYSTEMMEMORY : 0);
  int nActual = nMemory;
  if (FAILED(lpDDraw->CreateSurface(&ddsd, &lpSD->lpDD->lpDDS, nullptr))) {
    if (nMemory == 1) {
      WriteReportEC("CreateSurface System Err");
      return false;
    }
    ddsd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (FAILED(lpDDraw->CreateSurface(&ddsd, &lpSD->lpDD->lpDDS, nullptr))) {
      WriteReportEC("CreateSurface Video -> System Err");
      return false;
    }
    nActual = 1;
  }
  if (bColorKey == 1) {
    // Low and high bound are equal, so exactly one colour is transparent. A failure here is logged
    // but does not fail the creation.
    DDCOLORKEY ck{dwColorKey, dwColorKey};
    if (FAILED(lpSD->lpDD->lpDDS->SetColorKey(DDCKEY_SRCBLT, &ck))) WriteReportEC("SetColorKey Err");
  }
  // The size is recorded before the fill, which is cut to it.
  lpSD->nWidth = lpSD->nAllocWidth = nWidth;
  lpSD->nHeight = lpSD->nAllocHeight = nHeight;
  // Stores where the surface really ended up: after the fallback this is 1 even though the caller
  // asked for something else.
  lpSD->nMemory = nActual;
  DDFillRect(lpSD, 0, 0, nWidth, nHeight, 0);
  return true;
}

// With bRestore set, this rebuilds only what a device reset destroys, the video texture and its
// surface level. The entry's set-up, system-memory objects and place in RegisteredSurfaces are
// kept from the first creation.
bool CreateSurfaceD3D(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nMemory, int nDTMemoryType,
                      DDSURFACEDATA* lpMirrorSD, int bRestore) {
  if (!lpDevice) return false;
  DTDATA& dt = *lpSD->lpDT;
  // Skipped on restore because D3DSetUpEntry clears the texture and system surface pointers
  // without releasing them and draws a new serial number.
  if (!bRestore && FAILED(D3DSetUpEntry(lpSD, "OffScreen", "E", nDTMemoryType, bColorKey, lpMirrorSD))) {
    WriteReportEC("CreateVertexBuffer Err");
    return false;
  }
  // A mirror draws from another record's texture, so it takes only its size here and returns
  // before anything is allocated or registered.
  if (lpMirrorSD) {
    lpSD->nWidth = lpSD->nAllocWidth = nWidth;
    lpSD->nHeight = lpSD->nAllocHeight = nHeight;
    lpSD->nMemory = nMemory;
    return true;
  }
  int w = nWidth, h = nHeight;
  D3DAdjustTextureSize(w, h);
  // An oversized texture is only reported; creation is still attempted and its own result decides.
  if (!D3DCheckTextureSize(w, h)) WriteReportEC("上記の理由でテクスチャの描画が失敗する可能性があります。(空)");

  // An empty surface in video memory is always made a render target, so the stored type is
  // rewritten as well and later tests see the type actually used.
  if (dt.nMemoryType == DTMEMORYTYPE_VIDEO_NORT) dt.nMemoryType = DTMEMORYTYPE_VIDEO_RT;
  if (dt.nMemoryType == DTMEMORYTYPE_VIDEO_RT) {
    dt.bRenderTarget = 1;
    const HRESULT hr = D3DXCreateTexture(lpDevice, static_cast<UINT>(w), static_cast<UINT>(h), 1, D3DUSAGE_RENDERTARGET,
                                         lpDTCon->fmtTexture, D3DPOOL_DEFAULT, &dt.lpTexture);
    // Running out of video memory is the one failure with a way on: changing the type lets a first
    // creation fall into the system-memory branch below.
    if (hr == D3DERR_OUTOFVIDEOMEMORY) {
      WriteReportEC("VRAM不足のためシステムメモリにテクスチャを作成します。(空)");
      dt.nMemoryType = DTMEMORYTYPE_SYSTEM;
    } else if (FAILED(hr)) {
      return false;
    }
  }
  // Direct3D keeps system-memory resources across a reset, so on restore the existing texture is
  // used again with its pixels.
  if (dt.nMemoryType == DTMEMORYTYPE_SYSTEM && !bRestore) {
    dt.bRenderTarget = 0;
    const HRESULT hr = D3DXCreateTexture(lpDevice, static_cast<UINT>(w), static_cast<UINT>(h), 1, D3DUSAGE_DYNAMIC,
                                         lpDTCon->fmtTexture, D3DPOOL_SYSTEMMEM, &dt.lpTexture);
    if (FAILED(hr)) {
      WriteReportEC("D3DXCreateTexture Err hr = %x", static_cast<unsigned>(hr));
      TextureErrorClose();
      return false;
    }
  }
  if (!dt.lpTexture) return false;
  // GetSurfaceLevel returns a new reference each time, so the old one must be released before the
  // pointer is overwritten.
  SafeRelease(dt.lpSurface);  // a kept system texture hands out its level again
  HRESULT hr = dt.lpTexture->GetSurfaceLevel(0, &dt.lpSurface);
  if (FAILED(hr)) {
    WriteReportEC("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(hr));
    return false;
  }
  // The real size and format are read back because D3DX may adjust what was requested. The system
  // copy below must match them for transfers in both directions.
  dt.lpSurface->GetDesc(&dt.descTexture);
  // A render target texture cannot be locked directly, so cSurfaceLock works on this copy. It
  // lives in system memory and therefore survives a reset.
  if (dt.nMemoryType == DTMEMORYTYPE_VIDEO_RT && !bRestore) {
    hr = lpDevice->CreateOffscreenPlainSurface(dt.descTexture.Width, dt.descTexture.Height, dt.descTexture.Format,
                                               D3DPOOL_SYSTEMMEM, &dt.lpSystemSurface, nullptr);
    if (FAILED(hr)) {
      WriteReportEC("CreateOffscreenPlainSurface Err hr = %x", static_cast<unsigned>(hr));
      TextureErrorClose();
      return false;
    }
  }
  lpSD->nWidth = nWidth;
  lpSD->nHeight = nHeight;
  // The requested size is the usable area and the allocated size is the texture's. With bPow2 set,
  // a 640 x 480 request asks for a 1024 x 512 texture.
  lpSD->nAllocWidth = static_cast<int>(dt.descTexture.Width);
  lpSD->nAllocHeight = static_cast<int>(dt.descTexture.Height);
  lpSD->nMemory = nMemory;
  // A new render target has undefined contents, so it is cleared to the transparent background.
  // The target is then set back to lpRestSD, even if switching failed.
  if (dt.bRenderTarget) {
    if (D3DSetRenderTarget(lpSD)) {
      lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, lpDTCon->dwTransmitBack, 1.0f, 0);
    }
    D3DSetRenderTarget(lpDTCon->lpRestSD);
  }
  // Listed last, so a failed creation never gets in, and only the first time, so a restore does
  // not add a duplicate.
  if (!bRestore) RegisteredSurfaces.push_back(lpSD);
  return true;
}

}  // namespace

void DDSetName(char (&field)[DD_NAME_SIZE], const char* text) {
  // Cut at a character boundary, never between the two bytes of a character.
  const std::string_view cut = Cp932Truncate(text ? text : "", sizeof(field) - 1);
  std::memcpy(field, cut.data(), cut.size());
  // The copy carries no terminator; the cut to one byte less than the field leaves room for it.
  // Null text gives an empty name.
  field[cut.size()] = '\0';
}

// An existing side is kept, so calling this again on a live record neither leaks nor resets it.
void DDCreateSide(DDSURFACEDATA* lpSD) {
  if (g_DD.bUseD3D && lpDTCon) {
    if (!lpSD->lpDT) lpSD->lpDT = new DTDATA{};
  } else if (!lpSD->lpDD) {
    lpSD->lpDD = new DDDATA{};
  }
}

HRESULT D3DCreateQuadBuffer(UINT nQuads, IDirect3DVertexBuffer9** lplpVB) {
  // The managed pool lets Direct3D bring the buffer back after a reset, so restoring a surface
  // need not create it again.
  if (!lpDevice) return E_FAIL;
  return lpDevice->CreateVertexBuffer(nQuads * DT_QUAD_BYTES, D3DUSAGE_WRITEONLY, DT_FVF, D3DPOOL_MANAGED, lplpVB,
                                      nullptr);
}

HRESULT D3DSetUpEntry(DDSURFACEDATA* lpSD, const char* szType, const char* szName, int nDTMemoryType, int bColorKey,
                      DDSURFACEDATA* lpMirrorSD) {
  DTDATA& dt = *lpSD->lpDT;
  DDSetName(lpSD->szSurfaceType, szType);
  DDSetName(lpSD->szFileName, szName);
  dt.nMemoryType = nDTMemoryType;
  // These pointers are overwritten, not released, so the entry must no longer own any of the three
  // objects.
  dt.lpSurface = nullptr;
  dt.lpSystemSurface = nullptr;
  dt.lpTexture = nullptr;
  dt.bColorKey = bColorKey == 1 ? 1 : 0;
  lpSD->lpMirrorSD = lpMirrorSD;
  if (lpMirrorSD) return S_OK;
  // The serial number lets DDFreeSurface recognise other records that refer to the same Direct3D
  // data.
  dt.nSerial = lpDTCon->nNextSerial++;
  // A vertex buffer already attached to the entry is reused.
  return dt.lpVB ? S_OK : D3DCreateQuadBuffer(1, &dt.lpVB);
}

bool DDCreateSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nMemory, int nDTMemoryType,
                     DDSURFACEDATA* lpMirrorSD, int bRestore) {
  if (!lpSD || (!lpDTCon && !lpDDraw)) return false;
  DDCreateSide(lpSD);
  if (lpDTCon) return CreateSurfaceD3D(lpSD, nWidth, nHeight, bColorKey, nMemory, nDTMemoryType, lpMirrorSD, bRestore);
  return CreateSurfaceDD(lpSD, nWidth, nHeight, bColorKey, nMemory);
}

bool DDAddSurface(V<DDSURFACEDATA>& surfaces, V<DDSURFACEINFO>& infos, int nWidth, int nHeight, int bColorKey,
                  int nMemory, int nDTMemoryType, DDSURFACEDATA* lpMirrorSD) {
  // Address and count are taken before push_back, since it may move the records. The list is
  // repaired before the new surface is created and adds its own address. If creation fails, the
  // new record and its info both stay, which keeps the two vectors in step.
  const DDSURFACEDATA* oldData = surfaces.data();
  const size_t oldCount = surfaces.size();
  surfaces.push_back(DDSURFACEDATA{});
  FollowMovedRecords(oldData, oldCount, surfaces.data());
  infos.push_back(MakeInfo(bColorKey, nMemory, nDTMemoryType, lpMirrorSD));
  return DDCreateSurface(&surfaces.back(), nWidth, nHeight, bColorKey, nMemory, nDTMemoryType, lpMirrorSD, 0);
}

// There is no FollowMovedRecords step here, so listed pointers stay right only if appending leaves
// existing records at their addresses.
bool DDAddSurfaceList(L<DDSURFACEDATA>& surfaces, L<DDSURFACEINFO>& infos, int nWidth, int nHeight, int bColorKey,
                      int nMemory, int nDTMemoryType, DDSURFACEDATA* lpMirrorSD) {
  surfaces.push_back(DDSURFACEDATA{});
  infos.push_back(MakeInfo(bColorKey, nMemory, nDTMemoryType, lpMirrorSD));
  return DDCreateSurface(&surfaces.back(), nWidth, nHeight, bColorKey, nMemory, nDTMemoryType, lpMirrorSD, 0);
}

int DDRemoveSurface(L<DDSURFACEDATA>& surfaces, L<DDSURFACEINFO>& infos, DDSURFACEDATA* lpSD) {
  auto info = infos.begin();
  for (auto it = surfaces.begin(); it != surfaces.end(); ++it) {
    if (&*it == lpSD) {
      // The release must come before the erase, which destroys the record lpSD points to. The info
      // entry at the same position goes too, so that both lists stay parallel. A record not found
      // in the list is left untouched and gives 0.
      DDReleaseSurface(lpSD);
      surfaces.erase(it);
      if (info != infos.end()) infos.erase(info);
      return 1;
    }
    if (info != infos.end()) ++info;
  }
  return 0;
}

bool DDReloadSurfaces(DDSURFACEDATA* lpSurfaceTable, const int* lpIndex, int nCount) {
  if (!lpSurfaceTable || !lpIndex || !g_DD.lpSurfaceInfo) return false;
  // An index selects the same position in the surface table and in g_DD.lpSurfaceInfo. A bad index
  // or a failed required surface stops the loop, leaving the entries before it reloaded. A count
  // of zero succeeds.
  for (int k = 0; k < nCount; ++k) {
    const int i = lpIndex[k];
    if (i < 0 || i >= g_DD.nSurfaceCount) {
      WriteReportEC("DDReloadSurfaces index %d ( %d )", i, g_DD.nSurfaceCount);
      return false;
    }
    DDSURFACEDATA* lpSD = &lpSurfaceTable[i];
    const DDSURFACEINFO& info = g_DD.lpSurfaceInfo[i];
    DDReleaseSurface(lpSD);
    // The name "E" marks an entry without an image file, the same name CreateSurfaceD3D gives to
    // empty surfaces.
    if (std::strcmp(info.szFileName, "E") != 0) {
      const int nResult =
          DDCreateSurfaceFromFile(lpSD, info.szFileName, info.bColorKey, g_DD.nBpp, info.nMemory, info.nDTMemoryType,
                                  info.lpMirrorSD, info.bPalIndex, info.nMirrorW, info.nMirrorH, 0);
      // The error is logged for optional surfaces as well; the flag only keeps it from ending the
      // reload.
      if (!DDReportSurfaceError(nResult) && !info.bOptional) {
        ErrorBoxf("%s の読み込みに失敗！", info.szFileName);
        return false;
      }
    } else if (!DDCreateSurface(lpSD, info.nWidth, info.nHeight, info.bColorKey, info.nMemory, info.nDTMemoryType,
                                info.lpMirrorSD, 0)) {
      if (!info.bOptional) {
        OutOfMemory();
        return false;
      }
    }
  }
  return true;
}

// True means no error: only code 0 passes.
bool DDReportSurfaceError(int nError) {
  switch (nError) {
    case 4:
      WriteEC("CREATESURFACE_ERR");
      return false;
    case 8:
      WriteEC("LOADIMAGE_ERR");
      return false;
    case 9:
      WriteEC("SETCOLORKEY_ERR");
      return false;
    case 0:
      return true;
    default:
      // Any other code (a device error of the Direct3D path) is a failure too.
      WriteECf("SURFACE_ERR %d", nError);
      return false;
  }
}

void DDReleaseSurface(DDSURFACEDATA* lpSD) { DDFreeSurface(lpSD); }

void DDFreeSurface(DDSURFACEDATA* lpSD) {
  if (!lpSD) return;
  if (DTDATA* dt = lpSD->lpDT) {
    // A mirror owns nothing but its own DTDATA; the pixels belong to the record it points to and
    // must outlive it.
    if (lpSD->lpMirrorSD) {
      delete dt;
      lpSD->lpDT = nullptr;
      return;
    }
    SafeRelease(dt->lpTexture);
    SafeRelease(dt->lpVB);
    SafeRelease(dt->lpSystemSurface);
    SafeRelease(dt->lpSurface);
    const int nSerial = dt->nSerial;
    // Besides this record, any listed one with the same serial is dropped, such as a copy sharing
    // the data. This must run before dt is deleted, because the test reads through the lpDT of
    // listed records.
    RegisteredSurfaces.remove_if(
        [&](DDSURFACEDATA* p) { return p == lpSD || (p->lpDT && p->lpDT->nSerial == nSerial); });
    delete[] dt->lpPalIndex;
    delete dt;
    // Clearing the pointer makes a second release harmless.
    lpSD->lpDT = nullptr;
  }
  if (DDDATA* dd = lpSD->lpDD) {
    SafeRelease(dd->lpDDS);
    delete[] dd->lpPalIndex;
    delete dd;
    lpSD->lpDD = nullptr;
  }
}

// Frees the contents only; the records stay in the container with their sides set to null.
void DDReleaseSurfaceVector(V<DDSURFACEDATA>& surfaces) {
  for (int i = 0; i < surfaces.Size(); ++i) DDReleaseSurface(&surfaces.At(i));
}

void DDReleaseSurfaceArray(L<DDSURFACEDATA>& surfaces) {
  for (int i = 0; i < surfaces.Size(); ++i) DDReleaseSurface(&surfaces.At(i));
}

void D3DAdjustTextureSize(int& nWidth, int& nHeight) {
  if (!lpDTCon) return;
  // Rounds up to a power of two; zero, negative values and exact powers pass unchanged. For 640
  // the loop stops at 512, the first power above 320, and returns 1024. Comparing with v / 2 keeps
  // top from overflowing.
  auto pow2 = [](int v) {
    if (v <= 0 || (v & (v - 1)) == 0) return v;
    int top = 1;
    while (top <= v / 2) top <<= 1;
    return top * 2;
  };
  if (lpDTCon->bPow2) {
    nWidth = pow2(nWidth);
    nHeight = pow2(nHeight);
  }
  // Squaring comes after rounding, so the larger side is already a power of two: 1024 x 512
  // becomes 1024 x 1024.
  if (lpDTCon->bSquareOnly) nWidth = nHeight = std::max(nWidth, nHeight);
}

bool D3DCheckTextureSize(int nWidth, int nHeight) {
  if (!lpDTCon) return true;
  bool bOk = true;
  const int maxW = static_cast<int>(lpDTCon->d3dCaps.MaxTextureWidth);
  const int maxH = static_cast<int>(lpDTCon->d3dCaps.MaxTextureHeight);
  // Both sides are tested before returning, so an image too large in each direction logs two
  // messages.
  if (nWidth > maxW) {
    WriteReportEC("このビデオカードでは横幅%dを超える画像はサポートされていません！", maxW);
    bOk = false;
  }
  if (nHeight > maxH) {
    WriteReportEC("このビデオカードでは縦幅%dを超える画像はサポートされていません！", maxH);
    bOk = false;
  }
  return bOk;
}

bool DDLock(DDSURFACEDATA* lpSD, DDSURFACEDESC2* lpDesc, void** lplpPixels, int* lpBpp) {
  if (lpDTCon) {
    WriteECf("D3DではDDLockは未対応");
    return true;
  }
  if (!lpSD || !lpSD->lpDD || !lpSD->lpDD->lpDDS) return false;
  std::memset(lpDesc, 0, sizeof(*lpDesc));
  lpDesc->dwSize = sizeof(*lpDesc);
  if (FAILED(lpSD->lpDD->lpDDS->Lock(nullptr, lpDesc, DDLOCK_WAIT, nullptr))) return false;
  const int nBpp = static_cast<int>(lpDesc->ddpfPixelFormat.dwRGBBitCount);
  if (lpBpp) *lpBpp = nBpp;
  // At any other depth the function still returns true with the surface locked but leaves the
  // pointer alone. Callers should pass it in as null and test it, as cSurfaceLock does.
  if (nBpp == 8 || nBpp == 16 || nBpp == 24 || nBpp == 32) *lplpPixels = lpDesc->lpSurface;
  return true;
}

// Follows one link only, so a mirror must point at a record that has its own pixels.
void D3DResolveMirror(DDSURFACEDATA*& lpSD) {
  if (lpDTCon && lpSD && lpSD->lpMirrorSD) lpSD = lpSD->lpMirrorSD;
}

bool DDIsBackBuffer(const DDSURFACEDATA* lpSD) { return lpSD == &BackBufferSD && g_DD.nWindowMode != 1; }

bool cSurfaceLock::Lock(DDSURFACEDATA* lpSD) {
  // An object holds one lock at a time, so an earlier one is finished, including its write-back,
  // before the next begins.
  Unlock();
  if (!lpSD) return false;
  if (lpDTCon) {
    D3DResolveMirror(lpSD);
    D3DRedirectBackBuffer(lpSD);
    DTDATA* dt = lpSD->lpDT;
    if (!dt || !lpDevice) return false;
    D3DLOCKED_RECT lock{};
    // The current pixels are first copied from the render target to system memory, and that copy
    // is locked. The back buffer has no such copy and is locked directly.
    if (dt->bRenderTarget && lpSD != &BackBufferSD) {
      if (!dt->lpSurface || !dt->lpSystemSurface ||
          FAILED(lpDevice->GetRenderTargetData(dt->lpSurface, dt->lpSystemSurface))) {
        WriteECf("FAILED( lpDevice->GetRenderTargetData(lpSD->lpDT->lpSurface,lpSD->lpDT->lpSystemSurface) )");
        return false;
      }
      if (FAILED(dt->lpSystemSurface->LockRect(&lock, nullptr, 0))) {
        WriteECf("FAILED( lpSD->lpDT->lpSystemSurface->LockRect(&lock, NULL, 0) )");
        return false;
      }
    } else {
      if (!dt->lpSurface) return false;
      if (FAILED(dt->lpSurface->LockRect(&lock, nullptr, 0))) {
        WriteECf("FAILED( lpSD->lpDT->lpSurface->LockRect(&(lock), NULL, 0) )");
        return false;
      }
    }
    m_lpPixels = lock.pBits;
    m_nBpp = g_DD.nBpp;
    m_nBytesPerPixel = g_DD.nBpp / 8;
    // Converts the pitch from bytes to pixels for Row: 2560 bytes at 32 bits give 640. The test
    // avoids dividing by zero at depths below 8.
    m_nPitch = m_nBytesPerPixel ? lock.Pitch / m_nBytesPerPixel : 0;
    m_lpSD = lpSD;
    return m_lpPixels != nullptr || (Unlock(), false);
  }
  DDSURFACEDESC2 ddsd{};
  void* p = nullptr;
  int nBpp = 0;
  if (!DDLock(lpSD, &ddsd, &p, &nBpp)) return false;
  // Set before the pixel test, because Unlock does nothing while m_lpSD is null and the surface
  // would stay locked.
  m_lpSD = lpSD;
  m_lpPixels = p;
  m_nBpp = g_DD.nBpp;
  m_nBytesPerPixel = g_DD.nBpp / 8;
  m_nPitch = m_nBytesPerPixel ? static_cast<int>(ddsd.lPitch) / m_nBytesPerPixel : 0;
  if (!m_lpPixels) {
    Unlock();
    return false;
  }
  return true;
}

void cSurfaceLock::Unlock() {
  if (!m_lpSD) return;
  // The members are cleared first, so every early return below leaves the object unlocked and a
  // repeated call does nothing.
  DDSURFACEDATA* lpSD = m_lpSD;
  m_lpSD = nullptr;
  m_lpPixels = nullptr;
  if (lpDTCon) {
    DTDATA* dt = lpSD->lpDT;
    if (!dt) return;
    if (lpSD == &BackBufferSD) {
      if (dt->lpSurface && FAILED(dt->lpSurface->UnlockRect()))
        WriteECf("Back :: D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
    } else if (dt->bRenderTarget) {
      // The changed copy is written back to the render target, which happens even if the caller
      // only read. It must be unlocked before UpdateSurface may use it.
      if (FAILED(dt->lpSystemSurface->UnlockRect())) {
        WriteECf("D3D_OK != m_lpSD->lpDT->lpSystemSurface->UnlockRect();");
      } else if (FAILED(lpDevice->UpdateSurface(dt->lpSystemSurface, nullptr, dt->lpSurface, nullptr))) {
        WriteECf(
            "FAILED( lpDevice->UpdateSurface(m_lpSD->lpDT->lpSystemSurface, NULL, m_lpSD->lpDT->lpSurface, "
            "NULL)");
      }
    } else if (dt->lpSurface && FAILED(dt->lpSurface->UnlockRect())) {
      WriteECf("D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
    }
    return;
  }
  if (lpSD->lpDD && lpSD->lpDD->lpDDS) lpSD->lpDD->lpDDS->Unlock(nullptr);
}
