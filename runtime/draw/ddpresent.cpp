/*
 * Shows finished frames, brings surfaces back after a loss and lets message boxes appear over the
 * full screen. Under Direct3D a frame may be drawn into a virtual back buffer, which is copied to
 * the real one just before presenting. Recovery is separate for each back end: DDRestoreSurface
 * resets the Direct3D device and creates the surfaces again, while DDRestore restores DirectDraw
 * surfaces in place. In both, pictures with a file name are loaded again and the others are marked
 * with bLost.
 */
#include "runtime/draw/ddpresent.h"

#include <cstring>
#include <vector>

#include "platform/core/msgbox.h"
#include "platform/core/time.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddsurface.h"
#include "runtime/draw/ddwin.h"
#include "runtime/system/timers.h"

namespace {

bool IsFullScreen() { return g_DD.nWindowMode != 1; }

// The name "E" counts as no file, just like an empty string.
bool IsEmptyName(const char* name) { return name[0] == '\0' || std::strcmp(name, "E") == 0; }

bool HasTexture(const DDSURFACEDATA& sd) { return sd.lpDT && sd.lpDT->lpTexture; }

}  // namespace

// Returns 0 only when the device is lost, so the caller can start recovery; other Present failures
// still give 1. The virtual buffer is copied before the scene is closed, because the copy is
// itself a drawing operation.
int DDPresent(int nFps, int bShow, DDSURFACEDATA* lpGlyphSD) {
  if (!lpDTCon || !lpDevice) return 1;
  if (lpDTCon->bUseVirBackBuffer) D3DCopyVirBackBuffer(&BackBufferSD, &VirBackBufferSD);
  // With vertical sync on, Present does the pacing, so the frame wait is skipped.
  if (!g_DD.bVSync) {
    while (!D3DFrameWait(nFps, bShow, lpGlyphSD)) Sleep(1);
  }
  D3DEndScene();
  const HRESULT hr = lpDevice->Present(nullptr, nullptr, nullptr, nullptr);
  if (hr == D3DERR_DEVICELOST) {
    if (IsFullScreen()) DDShowWindow(g_DD.hWnd, SW_SHOWMINNOACTIVE);
    return 0;
  }
  return 1;
}

void D3DUseVirBackBuffer(int bUse) {
  if (!lpDTCon) return;
  // The last picture is carried over to the real buffer while the virtual one is still in use;
  // otherwise what was drawn there would not reach the screen.
  if (lpDTCon->bUseVirBackBuffer && !bUse && HasTexture(VirBackBufferSD))
    D3DCopyVirBackBuffer(&BackBufferSD, &VirBackBufferSD);
  lpDTCon->bUseVirBackBuffer = bUse;
  lpDTCon->lpRestSD = bUse ? &BackBufferSD : &VirBackBufferSD;
  if (lpDTCon->lpRestSD->lpDT && lpDTCon->lpRestSD->lpDT->lpSurface) D3DSetRenderTarget(lpDTCon->lpRestSD);
}

// Swaps the caller's pointer when it names the real back buffer and the virtual one is in use.
// Other surfaces pass unchanged, and the result tells whether a swap took place.
bool D3DRedirectBackBuffer(DDSURFACEDATA*& lpSD) {
  if (lpDTCon && lpDTCon->bUseVirBackBuffer && lpSD == &BackBufferSD) {
    lpSD = &VirBackBufferSD;
    return true;
  }
  return false;
}

void D3DCopyVirBackBuffer(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD) {
  if (!lpDTCon || !lpDstSD || !lpSrcSD) return;
  // The flag marks the blit below as the buffer copy itself and must be cleared afterwards, as
  // must the disabled alpha operation.
  lpDTCon->bCopyVirBackBuffer = 1;
  D3DSetAlphaOp(D3DTOP_DISABLE);
  DDBlt(lpDstSD, 0, 0, lpSrcSD->nWidth, lpSrcSD->nHeight, lpSrcSD, 0, 0, 0);
  D3DResetAlphaOp();
  lpDTCon->bCopyVirBackBuffer = 0;
}

// Releases everything held in video memory, resets the device and then builds the surfaces again.
// A return of 0 can come after the release, so the surfaces stay missing until a later call
// succeeds.
int DDRestoreSurface() {
  if (!lpDTCon) {
    WriteECf("DDではDDRestoreSurfaceは未対応");
    return 1;
  }
  if (!lpDevice) return 0;
  WriteECf("Restore In");
  for (DDSURFACEDATA* lpSD : RegisteredSurfaces) {
    DTDATA* dt = lpSD->lpDT;
    // System-memory surfaces survive a reset and need not be released for it.
    if (!dt || dt->nMemoryType == DTMEMORYTYPE_SYSTEM) continue;
    SafeRelease(dt->lpTexture);
    SafeRelease(dt->lpSurface);
  }
  const DDFONTHOOKS* fonts = DDGetFontHooks();
  if (fonts->OnLostDevice) fonts->OnLostDevice();
  // Reset fails while a reference to the back buffer is held, so it is dropped here and fetched
  // again afterwards.
  if (BackBufferSD.lpDT) SafeRelease(BackBufferSD.lpDT->lpSurface);

  const HRESULT coop = lpDevice->TestCooperativeLevel();
  // A device that is not lost at all can be reset as well; otherwise the surfaces released
  // above would never come back.
  if (coop != D3DERR_DEVICENOTRESET && coop != D3D_OK) {
    WriteECf("復旧失敗…リセット可能な状態ではありません…");
    return 0;
  }
  if (FAILED(lpDevice->Reset(&lpDTCon->d3dpp))) return 0;
  // A reset ends any open scene and returns the device to its initial states, hence the cleared
  // flag and the states set anew.
  lpDTCon->bSceneOpen = 0;
  D3DSetDefaultStates();
  if (BackBufferSD.lpDT) lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &BackBufferSD.lpDT->lpSurface);

  // Re-creating a mirrored bitmap adds and removes a temporary record: walk a copy.
  const std::vector<DDSURFACEDATA*> surfaces(RegisteredSurfaces.begin(), RegisteredSurfaces.end());
  int i = 0;
  for (DDSURFACEDATA* lpSD : surfaces) {
    WriteECf("i = %d lpSD->szSurfaceType = %s lpSD->szFileName = %s Size = (%d,%d)", i++, lpSD->szSurfaceType,
             lpSD->szFileName, lpSD->nWidth, lpSD->nHeight);
    DTDATA* dt = lpSD->lpDT;
    if (!dt) continue;
    if (!IsEmptyName(lpSD->szFileName)) {
      const int nResult =
          DDCreateSurfaceFromFile(lpSD, lpSD->szFileName, dt->bColorKey, g_DD.nBpp, lpSD->nMemory, dt->nMemoryType,
                                  lpSD->lpMirrorSD, dt->lpPalIndex != nullptr, lpSD->nMirrorW, lpSD->nMirrorH, 1);
      if (nResult != 0) WriteECf("Err");
    } else {
      // Without a file only the size and settings can be recreated; bLost tells the owner that the
      // picture has to be drawn again. An error is logged and the loop goes on.
      if (!DDCreateSurface(lpSD, lpSD->nWidth, lpSD->nHeight, dt->bColorKey, lpSD->nMemory, dt->nMemoryType,
                           lpSD->lpMirrorSD, 1))
        WriteECf("Err");
      lpSD->bLost = 1;
    }
  }
  if (fonts->Restore) fonts->Restore();
  if (IsFullScreen()) DDShowWindow(g_DD.hWnd, SW_SHOWNORMAL);
  WriteECf("Restore Out");
  return 1;
}

bool DDRestore() {
  if (lpDTCon) {
    WriteECf("D3DではDDRestoreは未対応");
    return true;
  }
  if (!PrimarySD.lpDD || !PrimarySD.lpDD->lpDDS) return true;
  // The primary surface decides for all: if it is not lost, the table is not examined.
  if (PrimarySD.lpDD->lpDDS->IsLost() != DDERR_SURFACELOST) return true;
  PrimarySD.lpDD->lpDDS->Restore();
  if (BackBufferSD.lpDD && BackBufferSD.lpDD->lpDDS && BackBufferSD.lpDD->lpDDS->IsLost() == DDERR_SURFACELOST)
    BackBufferSD.lpDD->lpDDS->Restore();
  for (int i = 0; g_DD.lpSurfaceTable && i < g_DD.nSurfaceCount; ++i) {
    DDSURFACEDATA* lpSD = &g_DD.lpSurfaceTable[i];
    if (!lpSD->lpDD || !lpSD->lpDD->lpDDS || lpSD->lpDD->lpDDS->IsLost() != DDERR_SURFACELOST) continue;
    lpSD->lpDD->lpDDS->Restore();
    // Restore brings back the memory but not the picture, so surfaces with nMemory 0 are reloaded
    // or marked.
    if (lpSD->nMemory != 0) continue;
    if (!IsEmptyName(lpSD->szFileName))
      DDReloadSurface(lpSD, g_DD.nBpp);
    else
      lpSD->bLost = 1;
  }
  if (g_DD.nBpp == 8 && lpDDPal) lpDDPal->SetEntries(0, 0, 256, ScreenPalette);
  const DDFONTHOOKS* fonts = DDGetFontHooks();
  if (fonts->Restore) fonts->Restore();
  return true;
}

// Returns 1 at once in a window, where boxes appear normally. A return of 0 means the switch
// failed, and when turning on, the cursor is then left hidden.
int DDSetDialogMode(int bOn) {
  if (!IsFullScreen()) return 1;
  if (lpDTCon) {
    if (!lpDevice) return 1;
    if (bOn) {
      D3DEndScene();
      if (FAILED(lpDevice->SetDialogBoxMode(TRUE))) {
        WriteECf("D3D_OK != lpDevice->SetDialogBoxMode(TRUE)");
        return 0;
      }
      DDShowCursor(TRUE);
    } else {
      DDHideCursorFully();
      if (FAILED(lpDevice->SetDialogBoxMode(FALSE))) return 0;
    }
    return 1;
  }
  if (!lpDDraw) return 1;
  if (bOn) {
    // GDI draws on one page of the flip chain; it must be the visible one or the box would not be
    // seen.
    if (FAILED(lpDDraw->FlipToGDISurface())) return 0;
    DDShowCursor(TRUE);
  } else {
    DDHideCursorFully();
  }
  return 1;
}

// Returns 0 if dialog mode cannot be entered, which no button of MessageBoxA uses, so callers can
// tell it from an answer.
int DDMesBox(const char* text, const char* caption, UINT type) {
  if (!DDSetDialogMode(1)) {
    WriteECf("DDMesBox 失敗! %s, %s", text ? text : "", caption ? caption : "");
    return 0;
  }
  // The button that closed the box is returned, so that a question asked over the full
  // screen is answered as it was answered.
  const int nButton = MessageBoxA(g_DD.hWnd, text, caption, type);
  DDSetDialogMode(0);
  return nButton;
}
