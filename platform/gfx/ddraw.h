// DirectDraw 7 as the drawing layer uses it, declared for this platform layer and
// rendered in software. Names, argument orders and visible numbers are the standard
// ones.
//
// What the software DirectDraw does:
// - display modes of 8 (palette), 16 (R5G6B5) and 32 (X8R8G8B8) bits at refresh
//   rate 0 or 60; without SetDisplayMode (window mode) the desktop is 32 bits;
// - primary surfaces (with a flip chain of 1 or 2 back buffers in exclusive mode),
//   off-screen plain surfaces in video or system memory (video memory can be made
//   to run out, gfxcontrol.h); every surface has the display mode's format;
// - Blt (stretching with nearest pixels, source and destination colour keys, colour
//   fills), BltFast, Lock, GetDC, colour keys (a pixel is transparent when it equals
//   the key exactly), palettes applied when the frame is shown, so changing the
//   palette entries changes the picture without redrawing;
// - a blit into, a flip of, or an unlock of the primary surface hands the frame to
//   the host (the program's window, or memory when headless);
// - surface loss that tests provoke: video-memory surfaces report DDERR_SURFACELOST
//   until Restore.
// Blt and BltFast need rectangles inside both surfaces (DDERR_INVALIDRECT otherwise),
// except on a primary surface with a clipper, where the destination is clipped.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gfx/dib.h"
#include "platform/gfx/unknown.h"

// --- Results ---------------------------------------------------------------------
constexpr HRESULT MAKE_DDHRESULT(DWORD code) { return static_cast<HRESULT>(0x88760000u | code); }
constexpr HRESULT DD_OK = S_OK;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_INVALIDMODE = MAKE_DDHRESULT(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MAKE_DDHRESULT(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MAKE_DDHRESULT(145);
constexpr HRESULT DDERR_INVALIDRECT = MAKE_DDHRESULT(150);
constexpr HRESULT DDERR_NOCOLORKEY = MAKE_DDHRESULT(215);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MAKE_DDHRESULT(225);
constexpr HRESULT DDERR_NOTFOUND = MAKE_DDHRESULT(255);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MAKE_DDHRESULT(380);
constexpr HRESULT DDERR_SURFACEBUSY = MAKE_DDHRESULT(430);
constexpr HRESULT DDERR_SURFACELOST = MAKE_DDHRESULT(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = MAKE_DDHRESULT(540);
constexpr HRESULT DDERR_NOTFLIPPABLE = MAKE_DDHRESULT(582);
constexpr HRESULT DDERR_NOTLOCKED = MAKE_DDHRESULT(584);
constexpr HRESULT DDERR_NOPALETTEATTACHED = MAKE_DDHRESULT(572);
constexpr HRESULT DDERR_WRONGMODE = MAKE_DDHRESULT(587);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = MAKE_DDHRESULT(590);
constexpr HRESULT DDERR_NOTPALETTIZED = MAKE_DDHRESULT(589);
constexpr HRESULT DDERR_CANTCREATEDC = MAKE_DDHRESULT(561);
constexpr HRESULT DDERR_DCALREADYCREATED = MAKE_DDHRESULT(620);
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = MAKE_DDHRESULT(581);

// --- Flags ---------------------------------------------------------------------------
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x00000004;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;
constexpr DWORD DDSCL_MULTITHREADED = 0x00000400;

constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
constexpr DWORD DDSD_CKDESTBLT = 0x00004000;
constexpr DWORD DDSD_CKSRCBLT = 0x00010000;
constexpr DWORD DDSD_REFRESHRATE = 0x00040000;

constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PALETTE = 0x00000100;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_TEXTURE = 0x00001000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;
constexpr DWORD DDSCAPS_VISIBLE = 0x00008000;
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;

constexpr DWORD DDPF_ALPHAPIXELS = 0x00000001;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;

constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_DDFX = 0x00000800;
constexpr DWORD DDBLT_KEYDEST = 0x00002000;
constexpr DWORD DDBLT_KEYDESTOVERRIDE = 0x00004000;
constexpr DWORD DDBLT_KEYSRC = 0x00008000;
constexpr DWORD DDBLT_KEYSRCOVERRIDE = 0x00010000;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDBLT_DONOTWAIT = 0x08000000;

constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_DESTCOLORKEY = 0x00000002;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;
constexpr DWORD DDBLTFAST_DONOTWAIT = 0x00000020;

constexpr DWORD DDCKEY_COLORSPACE = 0x00000001;
constexpr DWORD DDCKEY_DESTBLT = 0x00000002;
constexpr DWORD DDCKEY_DESTOVERLAY = 0x00000004;
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;
constexpr DWORD DDCKEY_SRCOVERLAY = 0x00000010;

constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x00000000;
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDLOCK_READONLY = 0x00000010;
constexpr DWORD DDLOCK_WRITEONLY = 0x00000020;
constexpr DWORD DDLOCK_NOSYSLOCK = 0x00000800;
constexpr DWORD DDLOCK_DONOTWAIT = 0x00004000;

constexpr DWORD DDFLIP_WAIT = 0x00000001;
constexpr DWORD DDFLIP_NOVSYNC = 0x00000008;
constexpr DWORD DDFLIP_DONOTWAIT = 0x00000020;

constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x00000001;
constexpr DWORD DDWAITVB_BLOCKBEGINEVENT = 0x00000002;
constexpr DWORD DDWAITVB_BLOCKEND = 0x00000004;

constexpr DWORD DDPCAPS_4BIT = 0x00000001;
constexpr DWORD DDPCAPS_8BITENTRIES = 0x00000002;
constexpr DWORD DDPCAPS_8BIT = 0x00000004;
constexpr DWORD DDPCAPS_PRIMARYSURFACE = 0x00000010;
constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040;

// --- Structures -------------------------------------------------------------------------
struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDSCAPS2 {
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCaps3;
  DWORD dwCaps4;
};

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  union {
    DWORD dwRGBBitCount;
    DWORD dwAlphaBitDepth;
  };
  union {
    DWORD dwRBitMask;
  };
  union {
    DWORD dwGBitMask;
  };
  union {
    DWORD dwBBitMask;
  };
  union {
    DWORD dwRGBAlphaBitMask;
  };
};

struct DDSURFACEDESC2 {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  union {
    LONG lPitch;
    DWORD dwLinearSize;
  };
  union {
    DWORD dwBackBufferCount;
    DWORD dwDepth;
  };
  union {
    DWORD dwMipMapCount;
    DWORD dwRefreshRate;
  };
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  void* lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage;
};
using LPDDSURFACEDESC2 = DDSURFACEDESC2*;

struct DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwROP;
  DWORD dwDDROP;
  DWORD dwRotationAngle;
  DWORD dwZBufferOpCode;
  DWORD dwZBufferLow;
  DWORD dwZBufferHigh;
  DWORD dwZBufferBaseDest;
  DWORD dwZDestConstBitDepth;
  DWORD dwZDestConst;
  DWORD dwZSrcConstBitDepth;
  DWORD dwZSrcConst;
  DWORD dwAlphaEdgeBlendBitDepth;
  DWORD dwAlphaEdgeBlend;
  DWORD dwReserved;
  DWORD dwAlphaDestConstBitDepth;
  DWORD dwAlphaDestConst;
  DWORD dwAlphaSrcConstBitDepth;
  DWORD dwAlphaSrcConst;
  union {
    DWORD dwFillColor;
    DWORD dwFillDepth;
    DWORD dwFillPixel;
  };
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};

// --- Interfaces -----------------------------------------------------------------------------
class IDirectDrawPalette : public IUnknown {
 public:
  virtual HRESULT GetCaps(DWORD* lpdwCaps) = 0;
  virtual HRESULT GetEntries(DWORD dwFlags, DWORD dwBase, DWORD dwNumEntries, PALETTEENTRY* lpEntries) = 0;
  // Changes entries; a palette attached to the shown primary surface shows the change at once.
  virtual HRESULT SetEntries(DWORD dwFlags, DWORD dwStartingEntry, DWORD dwCount, PALETTEENTRY* lpEntries) = 0;
};
using LPDIRECTDRAWPALETTE = IDirectDrawPalette*;

class IDirectDrawClipper : public IUnknown {
 public:
  virtual HRESULT GetHWnd(HWND* lphWnd) = 0;
  virtual HRESULT SetHWnd(DWORD dwFlags, HWND hWnd) = 0;
};
using LPDIRECTDRAWCLIPPER = IDirectDrawClipper*;

class IDirectDrawSurface7 : public IUnknown {
 public:
  virtual HRESULT Blt(RECT* lpDestRect, IDirectDrawSurface7* lpDDSrcSurface, RECT* lpSrcRect, DWORD dwFlags,
                      DDBLTFX* lpDDBltFx) = 0;
  virtual HRESULT BltFast(DWORD dwX, DWORD dwY, IDirectDrawSurface7* lpDDSrcSurface, RECT* lpSrcRect,
                          DWORD dwTrans) = 0;
  virtual HRESULT Flip(IDirectDrawSurface7* lpDDSurfaceTargetOverride, DWORD dwFlags) = 0;
  virtual HRESULT GetAttachedSurface(DDSCAPS2* lpDDSCaps, IDirectDrawSurface7** lplpDDAttachedSurface) = 0;
  virtual HRESULT GetCaps(DDSCAPS2* lpDDSCaps) = 0;
  virtual HRESULT GetClipper(IDirectDrawClipper** lplpDDClipper) = 0;
  virtual HRESULT GetColorKey(DWORD dwFlags, DDCOLORKEY* lpDDColorKey) = 0;
  virtual HRESULT GetDC(HDC* lphDC) = 0;
  virtual HRESULT GetPalette(IDirectDrawPalette** lplpDDPalette) = 0;
  virtual HRESULT GetPixelFormat(DDPIXELFORMAT* lpDDPixelFormat) = 0;
  virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* lpDDSurfaceDesc) = 0;
  virtual HRESULT IsLost() = 0;
  virtual HRESULT Lock(RECT* lpDestRect, DDSURFACEDESC2* lpDDSurfaceDesc, DWORD dwFlags, HANDLE hEvent) = 0;
  virtual HRESULT ReleaseDC(HDC hDC) = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT SetClipper(IDirectDrawClipper* lpDDClipper) = 0;
  virtual HRESULT SetColorKey(DWORD dwFlags, DDCOLORKEY* lpDDColorKey) = 0;
  virtual HRESULT SetPalette(IDirectDrawPalette* lpDDPalette) = 0;
  virtual HRESULT Unlock(RECT* lpRect) = 0;
};
using LPDIRECTDRAWSURFACE7 = IDirectDrawSurface7*;

class IDirectDraw7 : public IUnknown {
 public:
  virtual HRESULT CreateClipper(DWORD dwFlags, IDirectDrawClipper** lplpDDClipper, IUnknown* pUnkOuter) = 0;
  virtual HRESULT CreatePalette(DWORD dwFlags, PALETTEENTRY* lpDDColorArray, IDirectDrawPalette** lplpDDPalette,
                                IUnknown* pUnkOuter) = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC2* lpDDSurfaceDesc2, IDirectDrawSurface7** lplpDDSurface,
                                IUnknown* pUnkOuter) = 0;
  virtual HRESULT FlipToGDISurface() = 0;
  virtual HRESULT GetAvailableVidMem(DDSCAPS2* lpDDSCaps2, DWORD* lpdwTotal, DWORD* lpdwFree) = 0;
  virtual HRESULT GetDisplayMode(DDSURFACEDESC2* lpDDSurfaceDesc2) = 0;
  virtual HRESULT GetMonitorFrequency(DWORD* lpdwFrequency) = 0;
  virtual HRESULT RestoreAllSurfaces() = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) = 0;
  virtual HRESULT SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD dwRefreshRate, DWORD dwFlags) = 0;
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT WaitForVerticalBlank(DWORD dwFlags, HANDLE hEvent) = 0;
};
using LPDIRECTDRAW7 = IDirectDraw7*;

extern const IID IID_IDirectDraw7;

// Creates the DirectDraw object for the default device (lpGuid null); iid must be
// IID_IDirectDraw7.
HRESULT DirectDrawCreateEx(GUID* lpGuid, void** lplpDD, REFIID iid, IUnknown* pUnkOuter);
