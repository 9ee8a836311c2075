/*
 * Starts and stops the drawing layer on one of two back ends, Direct3D 9 or DirectDraw 7. DDInit
 * stores the settings in g_DD and then hands over to D3DInit, DDInitFullScreen or DDInitWindow,
 * which read them back from there. These create the device objects and fill the shared screen
 * records and pixel formats. DDUnInit takes everything down again, surfaces before the device that
 * made them, and a DirectDraw restart goes through it first.
 */
#include "runtime/draw/ddinit.h"

#include <cstring>

#include "platform/core/msgbox.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddfade.h"
#include "runtime/draw/ddfont.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"
#include "runtime/draw/ddwin.h"
#include "runtime/system/timers.h"

// DDUnInit clears bInitialized but leaves bStartedOnce set, which is how a later DirectDraw start
// knows to tear down first.
DDGLOBAL g_DD{};
DTCONTROL* lpDTCon = nullptr;
DDCONTROL* lpDDCon = nullptr;
// Whether lpD3D or lpDDraw is set tells DDUnInit which back end there is to release, so both must
// be null when nothing is running.
IDirect3D9* lpD3D = nullptr;
IDirect3DDevice9* lpDevice = nullptr;
IDirectDraw7* lpDDraw = nullptr;
IDirectDrawPalette* lpDDPal = nullptr;
IDirectDrawClipper* lpDDClipper = nullptr;

// DirectDraw start-up fills PrimarySD, BackBufferSD and ScreenCopySD; Direct3D start-up fills
// BackBufferSD, VirBackBufferSD and WorkSD.
DDSURFACEDATA PrimarySD{};
DDSURFACEDATA BackBufferSD{};
DDSURFACEDATA ScreenCopySD{};
DDSURFACEDATA VirBackBufferSD{};
DDSURFACEDATA WorkSD{};
DDPIXELINFO BackBufferFormat{};
DDPIXELINFO SurfaceFormat{};
PALETTEENTRY ScreenPalette[256]{};
PALETTEENTRY PaletteTable[256]{};
DWORD dwColorKey = 0;

namespace {

DDFONTHOOKS g_fontHooks{};

// Deletes the state records at program exit.
struct cStateCleanup {
  // DDUnInit may have deleted the records already; it leaves null pointers, and deleting null does
  // nothing.
  ~cStateCleanup() {
    delete lpDTCon;
    lpDTCon = nullptr;
    delete lpDDCon;
    lpDDCon = nullptr;
  }
} g_stateCleanup;

// The frame-rate overlay of the Direct3D pacer, drawn through the debug text.
bool FrameWaitIsD3D() { return DDIsD3D(); }
void FrameWaitDrawOverlay(void* lpGlyphSD, const char* text) {
  // The text goes through "%s" so that a percent sign in it is not read as a format directive.
  DDDebugPrintf(&BackBufferSD, 0, 16, 8, 16, static_cast<DDSURFACEDATA*>(lpGlyphSD), "%s", text);
}

bool IsFullScreenMode() { return g_DD.nWindowMode != 1; }

}  // namespace

// The hooks are copied, so the caller's structure need not outlive the call. Null clears them.
// DDGetFontHooks returns the address of this one copy, which is never null.
void DDSetFontHooks(const DDFONTHOOKS* hooks) { g_fontHooks = hooks ? *hooks : DDFONTHOOKS{}; }
const DDFONTHOOKS* DDGetFontHooks() { return &g_fontHooks; }

// The software device implements the DDI of version 9.
int GetDDIVersion() { return 9; }

// Only the pointers are dropped here; deleting the two records is the work of DDUnInit.
void DDClearGlobals() {
  g_DD = DDGLOBAL{};
  lpDTCon = nullptr;
  lpDDCon = nullptr;
}

bool DDInit(int bUseD3D, HWND hWnd, int nWidth, int nHeight, int nBpp, int bVSync, int nWindowMode, int nBackBuffers,
            int nRefreshRate, int bRefreshRate, DDSURFACEDATA* lpSurfaceTable, DDSURFACEINFO* lpSurfaceInfo,
            int nSurfaceCount) {
  // The settings are stored before any start-up call because those calls read the window mode,
  // VSync and refresh rate from g_DD, and DDUnInit walks the surface table named here.
  g_DD.bUseD3D = bUseD3D;
  g_DD.hWnd = hWnd;
  g_DD.nWidth = nWidth;
  g_DD.nHeight = nHeight;
  g_DD.nBpp = nBpp;
  g_DD.nBytesPerPixel = nBpp / 8;
  g_DD.bVSync = bVSync;
  g_DD.nWindowMode = nWindowMode;
  g_DD.nRefreshRate = nRefreshRate;
  g_DD.bRefreshRate = bRefreshRate;
  g_DD.lpSurfaceTable = lpSurfaceTable;
  g_DD.lpSurfaceInfo = lpSurfaceInfo;
  g_DD.nSurfaceCount = nSurfaceCount;

  if (bUseD3D) {
    if (!D3DInit(hWnd, nWidth, nHeight, nBpp, nBackBuffers)) return false;
  } else {
    if (!lpDDCon) lpDDCon = new DDCONTROL{};
    *lpDDCon = DDCONTROL{};
    // Any mode other than a window is full screen, as under Direct3D (an unknown mode
    // would otherwise leave every surface uncreated).
    if (nWindowMode != 1) {
      if (g_DD.bStartedOnce) DDEnd();
      // On a restart DDEnd has just deleted the record made above, so it is created again.
      if (!lpDDCon) lpDDCon = new DDCONTROL{};
      DDSetFullScreenStyle(hWnd);
      if (!DDInitErrorName(DDInitFullScreen(hWnd, nWidth, nHeight, nBpp, nBackBuffers))) return false;
    } else {
      // The display mode has to be restored while the old DirectDraw object still exists; DDUnInit
      // releases it.
      if (lpDDraw) lpDDraw->RestoreDisplayMode();
      if (g_DD.bStartedOnce) DDUnInit();
      if (!lpDDCon) lpDDCon = new DDCONTROL{};
      if (!DDInitErrorName(DDInitWindow(hWnd))) return false;
    }
  }
  g_DD.bInitialized = 1;
  g_DD.bStartedOnce = 1;
  // The hooks are installed for both back ends; the pacer asks FrameWaitIsD3D which one is
  // running.
  SetFrameWaitHooks(&FrameWaitIsD3D, &FrameWaitDrawOverlay);
  SetFullScreenMesBox(IsFullScreenMode() ? &DDMesBox : nullptr);
  return true;
}

namespace {

// A window keeps the desktop's size and refresh rate; with VSync the presentation
// waits for the vertical retrace instead.
void SetPresentationMode(D3DPRESENT_PARAMETERS& pp, int nWidth, int nHeight) {
  if (g_DD.nWindowMode == 1) {
    pp.Windowed = TRUE;
    // For a window, zero makes Direct3D take the size of the client area, and the refresh rate has
    // to be zero.
    pp.BackBufferWidth = 0;
    pp.BackBufferHeight = 0;
    pp.FullScreen_RefreshRateInHz = 0;
  } else {
    pp.Windowed = FALSE;
    pp.BackBufferWidth = static_cast<UINT>(nWidth);
    pp.BackBufferHeight = static_cast<UINT>(nHeight);
    // Full screen under Direct3D asks for 60 Hz; g_DD.nRefreshRate is used by DDInitFullScreen
    // instead.
    pp.FullScreen_RefreshRateInHz = 60;
  }
  pp.PresentationInterval = g_DD.bVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
}

// What the device can do decides the swap effect and how textures are sized.
void ReadDeviceCaps(DTCONTROL& c, D3DPRESENT_PARAMETERS& pp) {
  c.nAdapter = 0;
  c.nDeviceType = D3DDEVTYPE_HAL;
  // A failure is logged and start-up goes on.
  if (FAILED(lpD3D->GetDeviceCaps(c.nAdapter, c.nDeviceType, &c.d3dCaps))) WriteECf("GetDeviceCaps Err");
  pp.SwapEffect =
      (c.d3dCaps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_COPY;
  c.bPow2 = (c.d3dCaps.TextureCaps & D3DPTEXTURECAPS_POW2) ? 1 : 0;
  c.bSquareOnly = (c.d3dCaps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) ? 1 : 0;
  c.bDynamicTexture = (c.d3dCaps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) ? 1 : 0;
}

// The back buffer's and the textures' pixel formats for the colour depth; the name of
// the back buffer's format, or null for a depth the device does not take.
const char* ChoosePixelFormats(DTCONTROL& c, int nBpp) {
  // This stays null for any depth other than 16 or 32, which D3DInit takes as failure.
  const char* szFormat = nullptr;
  if (nBpp == 16) {
    if (g_DD.nWindowMode != 1) {
      c.fmtBackBuffer = D3DFMT_R5G6B5;
      // The first four numbers are the bit positions of red, green, blue and alpha, the next four
      // their largest values. In R5G6B5 green has six bits starting at bit 5, hence 5 and 63, and
      // there is no alpha, hence the final 0.
      BackBufferFormat = DDPIXELINFO{11, 5, 0, 16, 31, 63, 31, 0};
      szFormat = "R5G6B5";
    } else {
      c.fmtBackBuffer = D3DFMT_A1R5G5B5;
      BackBufferFormat = DDPIXELINFO{10, 5, 0, 15, 31, 31, 31, 1};
      szFormat = "A1R5G5B5";
    }
    // Textures use the format with an alpha bit even when the back buffer is R5G6B5, so
    // SurfaceFormat and BackBufferFormat can differ.
    c.fmtTexture = D3DFMT_A1R5G5B5;
    SurfaceFormat = DDPIXELINFO{10, 5, 0, 15, 31, 31, 31, 1};
  } else if (nBpp == 32) {
    c.fmtBackBuffer = D3DFMT_X8R8G8B8;
    c.fmtTexture = D3DFMT_A8R8G8B8;
    SurfaceFormat = DDPIXELINFO{16, 8, 0, 24, 255, 255, 255, 255};
    szFormat = "X8R8G8B8";
  }
  return szFormat;
}

void SetBackBufferParameters(D3DPRESENT_PARAMETERS& pp, const DTCONTROL& c) {
  // The copy swap effect, which ReadDeviceCaps may choose, allows exactly one back buffer.
  pp.BackBufferCount = 1;
  pp.BackBufferFormat = c.fmtBackBuffer;
  // Multisampling is valid only with the discard swap effect, so none is the value that suits both
  // choices.
  pp.MultiSampleType = D3DMULTISAMPLE_NONE;
  pp.MultiSampleQuality = 0;
  // With null here Direct3D presents to the focus window given to CreateDevice.
  pp.hDeviceWindow = nullptr;
  pp.EnableAutoDepthStencil = FALSE;
  // Ignored while EnableAutoDepthStencil is FALSE.
  pp.AutoDepthStencilFormat = c.fmtBackBuffer;
  // Without this flag the back buffer cannot be locked for direct access to its pixels.
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
}

// Hardware vertex processing first, software if the hardware will not do.
bool CreateDrawDevice(const DTCONTROL& c, HWND hWnd, D3DPRESENT_PARAMETERS& pp) {
  HRESULT hr =
      lpD3D->CreateDevice(c.nAdapter, c.nDeviceType, hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &lpDevice);
  if (SUCCEEDED(hr)) {
    WriteReport("Device HAL-HARD");
    return true;
  }
  hr = lpD3D->CreateDevice(c.nAdapter, c.nDeviceType, hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &lpDevice);
  if (FAILED(hr)) {
    WriteECf("CreateDevice Err");
    return false;
  }
  WriteReport("Device HAL-SOFT");
  return true;
}

bool CreateBackBuffer(DTCONTROL& c, int nWidth, int nHeight) {
  if (!BackBufferSD.lpDT) BackBufferSD.lpDT = new DTDATA{};
  DTDATA& b = *BackBufferSD.lpDT;
  BackBufferSD.nWidth = BackBufferSD.nAllocWidth = nWidth;
  BackBufferSD.nHeight = BackBufferSD.nAllocHeight = nHeight;
  BackBufferSD.nMemory = 0;
  DDSetName(BackBufferSD.szSurfaceType, "BackBuffer");
  b.nMemoryType = DTMEMORYTYPE_VIDEO_RT;
  // The back buffer belongs to the swap chain and has no texture; it is reached through lpSurface
  // alone.
  b.lpTexture = nullptr;
  b.lpSystemSurface = nullptr;
  b.bColorKey = 0;
  b.bRenderTarget = 1;
  b.nSerial = 0;
  HRESULT hr = D3DCreateQuadBuffer(1, &b.lpVB);
  if (FAILED(hr)) {
    WriteReportEC("Back CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
    return false;
  }
  // GetBackBuffer adds a reference, which must be given back before the device goes; DDUnInit
  // releases BackBufferSD ahead of lpDevice.
  lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &b.lpSurface);
  // The back buffer holds serial 0, so the count goes on from 1. It is set before the virtual back
  // buffer and the work surface are created.
  c.nNextSerial = 1;
  return true;
}

// The virtual back buffer and the work surface; their failure does not stop start-up.
void CreateVirBackBufferAndWork(DTCONTROL& c, int nWidth, int nHeight) {
  if (!VirBackBufferSD.lpDT) VirBackBufferSD.lpDT = new DTDATA{};
  D3DUseVirBackBuffer(0);
  c.bCopyVirBackBuffer = 0;
  DDCreateSurface(&VirBackBufferSD, nWidth, nHeight, 0, 0, 0, nullptr, 0);
  DDSetName(VirBackBufferSD.szSurfaceType, "VirBackBuffer");
  DDCreateSurface(&WorkSD, nWidth, nHeight, 0, 0, 0, nullptr, 0);
  DDSetName(WorkSD.szSurfaceType, "WorkSD");
}

}  // namespace

// Returns 1 on success and 0 on failure, the reverse of DDInitFullScreen and DDInitWindow, where 0
// is success. On failure, objects already created stay in the globals until DDUnInit releases
// them.
int D3DInit(HWND hWnd, int nWidth, int nHeight, int nBpp, int /*nBackBuffers*/) {
  const int nDDI = GetDDIVersion();
  if (nDDI < 9) {
    WriteReportEC("ビデオカードのドライバがDirectX9をサポートしていません！ %d", nDDI);
    return 0;
  }
  lpD3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!lpD3D) {
    WriteReportEC("ビデオカードがDirectX9をサポートしていません！");
    return 0;
  }
  delete lpDTCon;
  lpDTCon = new DTCONTROL{};
  DTCONTROL& c = *lpDTCon;
  c.dwDiffuse = 0xFFFFFFFF;
  c.dwColorOp = D3DTOP_MODULATE;
  c.dwAlphaOp = D3DTOP_MODULATE;

  D3DPRESENT_PARAMETERS pp{};
  SetPresentationMode(pp, nWidth, nHeight);
  ReadDeviceCaps(c, pp);
  const char* szFormat = ChoosePixelFormats(c, nBpp);
  // An unsupported depth stops here, before a device is created.
  if (!szFormat) return 0;
  c.fmtDisplay = c.fmtBackBuffer;
  SetBackBufferParameters(pp, c);

  if (!CreateDrawDevice(c, hWnd, pp)) return 0;
  WriteReport("%s", szFormat);
  // Copied after CreateDevice, which writes values back into the structure, such as the real back
  // buffer size where a window passed zero.
  c.d3dpp = pp;

  D3DSetDefaultStates();
  // The record leaves start-up with colour modulated but alpha taken from the first argument
  // alone, unlike the values set before the device existed.
  c.dwDiffuse = 0xFFFFFFFF;
  c.dwColorOp = D3DTOP_MODULATE;
  c.dwAlphaOp = D3DTOP_SELECTARG1;

  if (!CreateBackBuffer(c, nWidth, nHeight)) return 0;
  CreateVirBackBufferAndWork(c, nWidth, nHeight);

  if (g_DD.nWindowMode != 1) DDHideCursorFully();
  return 1;
}

// Resetting a Direct3D 9 device puts its states back to the defaults, so these must be set again
// after a reset.
void D3DSetDefaultStates() {
  if (!lpDevice) return;
  // Without culling a quad is drawn whichever way its corners run, for example when mirrored.
  lpDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // There is no depth buffer; what is drawn later covers what was drawn earlier.
  lpDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
  lpDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // The result is source x alpha + destination x (1 - alpha): alpha 255 replaces the destination
  // and alpha 0 leaves it as it was.
  lpDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  lpDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  lpDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  lpDevice->SetRenderState(D3DRS_COLORVERTEX, TRUE);
  for (DWORD s = 0; s < 2; ++s) {
    lpDevice->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    lpDevice->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    // Point sampling takes the nearest texel, so pictures drawn at their own size are not blurred.
    lpDevice->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    lpDevice->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  }
}

namespace {

// Sizes and memory kinds of the three screen records of DirectDraw.
void SetScreenRecords(int w, int h) {
  DDSURFACEDATA* recs[3] = {&PrimarySD, &BackBufferSD, &ScreenCopySD};
  for (int i = 0; i < 3; ++i) {
    recs[i]->nWidth = recs[i]->nAllocWidth = w;
    recs[i]->nHeight = recs[i]->nAllocHeight = h;
    // Index 2 is ScreenCopySD, the one record with memory kind 1.
    recs[i]->nMemory = i == 2 ? 1 : 0;
  }
}

}  // namespace

// Returns 0 or a step number that DDInitErrorName turns into a log entry. The order is fixed by
// DirectDraw: the exclusive level comes before the mode change and before a flipping primary
// surface can be created.
int DDInitFullScreen(HWND hWnd, int nWidth, int nHeight, int nBpp, int nBackBuffers) {
  SetScreenRecords(nWidth, nHeight);
  if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&lpDDraw), IID_IDirectDraw7, nullptr))) {
    WriteReportEC("DirectDrawCreateEx Err");
    return 1;
  }
  if (FAILED(lpDDraw->SetCooperativeLevel(hWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT))) {
    WriteReportEC("SetCooperativeLevel Err");
    return 2;
  }
  const DWORD w = static_cast<DWORD>(nWidth), h = static_cast<DWORD>(nHeight), bpp = static_cast<DWORD>(nBpp);
  HRESULT hr;
  if (g_DD.bRefreshRate) {
    hr = lpDDraw->SetDisplayMode(w, h, bpp, static_cast<DWORD>(g_DD.nRefreshRate), 0);
    // If the requested refresh rate is refused, the same mode is tried with 0, which leaves the
    // rate to the driver.
    if (FAILED(hr)) hr = lpDDraw->SetDisplayMode(w, h, bpp, 0, 0);
  } else {
    hr = lpDDraw->SetDisplayMode(w, h, bpp, 0, 0);
  }
  if (FAILED(hr)) {
    WriteReportEC("SetDisplayMode Err");
    return 3;
  }
  DDCreateSide(&PrimarySD);
  DDSURFACEDESC2 ddsd{};
  // DirectDraw rejects a description whose dwSize is not filled in.
  ddsd.dwSize = sizeof(ddsd);
  ddsd.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  ddsd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  // One back buffer only when exactly 1 is asked for; any other number gives 2.
  ddsd.dwBackBufferCount = nBackBuffers == 1 ? 1 : 2;
  if (FAILED(lpDDraw->CreateSurface(&ddsd, &PrimarySD.lpDD->lpDDS, nullptr))) {
    WriteReportEC("Primary CreateSurface Err");
    return 4;
  }
  DDCreateSide(&BackBufferSD);
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  // The back buffer was created together with the primary surface as part of its flip chain, so it
  // is fetched here rather than created.
  if (FAILED(PrimarySD.lpDD->lpDDS->GetAttachedSurface(&caps, &BackBufferSD.lpDD->lpDDS))) {
    WriteReportEC("GetAttachedSurface Err");
    return 5;
  }
  if (!DDCreateSurface(&ScreenCopySD, nWidth, nHeight, 0, 1, 0, nullptr, 0)) return 4;
  PALETTEENTRY pe[256];
  // Entry i gets red and green i and no blue, so entry 200 is (200, 200, 0). PC_RESERVED marks
  // entries whose colours will change, so that other programs do not map theirs to them.
  for (int i = 0; i < 256; ++i) pe[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), 0, PC_RESERVED};
  pe[0].peBlue = 255;
  // DDPCAPS_ALLOW256 lets entries 0 and 255 be set as well; otherwise they stay black and white.
  if (FAILED(lpDDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, pe, &lpDDPal, nullptr))) {
    WriteReportEC("CreatePalette Err");
    return 6;
  }
  // The palette is attached only at 8 bits or fewer; deeper modes read the pixel layout of the
  // surfaces instead.
  if (nBpp > 8) {
    DDGetPixelFormat(&SurfaceFormat);
  } else if (FAILED(PrimarySD.lpDD->lpDDS->SetPalette(lpDDPal))) {
    WriteReportEC("SetPalette Err");
    return 7;
  }
  DDHideCursorFully();
  return 0;
}

int DDInitWindow(HWND hWnd) {
  // The surfaces take the size of the window's client area, not the width and height given to
  // DDInit.
  DDGetClientRectOnScreen(hWnd, &g_DD.rcWindow);
  const int w = g_DD.rcWindow.right - g_DD.rcWindow.left;
  const int h = g_DD.rcWindow.bottom - g_DD.rcWindow.top;
  SetScreenRecords(w, h);
  // The screen of this platform reports 32 bits per pixel.
  g_DD.nDesktopBpp = 32;
  if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&lpDDraw), IID_IDirectDraw7, nullptr))) {
    WriteReportEC("DirectDrawCreateEx Err");
    return 1;
  }
  if (FAILED(lpDDraw->SetCooperativeLevel(hWnd, DDSCL_NORMAL))) {
    WriteReportEC("SetCooperativeLevel Err");
    return 2;
  }
  DDCreateSide(&PrimarySD);
  DDSURFACEDESC2 ddsd{};
  ddsd.dwSize = sizeof(ddsd);
  ddsd.dwFlags = DDSD_CAPS;
  // A window cannot flip, so the primary surface has no attached back buffer and BackBufferSD is
  // created below as a surface of its own.
  ddsd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  if (FAILED(lpDDraw->CreateSurface(&ddsd, &PrimarySD.lpDD->lpDDS, nullptr))) {
    WriteReportEC("Primary CreateSurface Err");
    return 4;
  }
  if (g_DD.nDesktopBpp > 8) DDGetPixelFormat(&SurfaceFormat);
  if (!DDCreateSurface(&BackBufferSD, w, h, 0, 0, 0, nullptr, 0)) return 4;
  if (!DDCreateSurface(&ScreenCopySD, w, h, 0, 1, 0, nullptr, 0)) return 4;
  PALETTEENTRY pe[256];
  for (int i = 0; i < 256; ++i) {
    // The first and last ten entries belong to the system. PC_EXPLICIT makes the entry an index
    // into the system palette, so entry 250 simply points at system colour 250.
    const bool bSystem = i < 10 || i >= 246;
    pe[i] = bSystem ? PALETTEENTRY{static_cast<BYTE>(i), 0, 0, PC_EXPLICIT}
                    : PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), 0, PC_RESERVED};
  }
  if (FAILED(lpDDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, pe, &lpDDPal, nullptr))) {
    WriteReportEC("CreatePalette Err");
    return 6;
  }
  if (g_DD.nDesktopBpp <= 8 && FAILED(PrimarySD.lpDD->lpDDS->SetPalette(lpDDPal))) {
    WriteReportEC("SetPalette Err");
    return 7;
  }
  // The primary surface is the whole desktop; the clipper, tied to the window, keeps blits inside
  // the window's visible part.
  if (FAILED(lpDDraw->CreateClipper(0, &lpDDClipper, nullptr))) {
    WriteReportEC("CreateClipper Err");
    return 10;
  }
  if (FAILED(lpDDClipper->SetHWnd(0, hWnd))) {
    WriteReportEC("SetHWnd Err");
    return 11;
  }
  if (FAILED(PrimarySD.lpDD->lpDDS->SetClipper(lpDDClipper))) {
    WriteReportEC("SetClipper Err");
    return 12;
  }
  DDShowCursorFully();
  return 0;
}

bool DDInitErrorName(int nError) {
  const char* name = nullptr;
  switch (nError) {
    case 1:
      name = "CREATEEX_ERR";
      break;
    case 2:
      name = "SETCOOPLEVEL_ERR";
      break;
    case 3:
      name = "SETDISPLAYMODE_ERR";
      break;
    case 4:
      name = "CREATESURFACE_ERR";
      break;
    case 5:
      name = "GETATTACHEDSURFACE_ERR";
      break;
    case 6:
      name = "CREATEPALETTE_ERR";
      break;
    case 7:
      name = "SETPALETTE_ERR";
      break;
    case 10:
      name = "CLIPPER_ERR";
      break;
    case 11:
      name = "SETHWND_ERR";
      break;
    case 12:
      name = "SETCLIPPER_ERR";
      break;
    // 0 and numbers without a name count as success, so a new error code needs a case of its own.
    default:
      return true;
  }
  WriteEC(name);
  return false;
}

void DDUnInit() {
  DDBatchRelease();
  // The branches go by the objects that exist, not by g_DD.bUseD3D, which on a restart already
  // holds the new setting.
  if (lpDDraw) {
    for (int i = 0; g_DD.lpSurfaceTable && i < g_DD.nSurfaceCount; ++i) DDReleaseSurface(&g_DD.lpSurfaceTable[i]);
    SafeRelease(lpDDClipper);
    SafeRelease(lpDDPal);
    DDReleaseSurface(&BackBufferSD);
    DDReleaseSurface(&PrimarySD);
    DDReleaseSurface(&ScreenCopySD);
    // Release returns the references still held. Anything above zero means some object still keeps
    // DirectDraw alive, and the box reports it.
    const ULONG nLeft = lpDDraw->Release();
    lpDDraw = nullptr;
    if (nLeft > 0) MessageBoxA(nullptr, "解放漏れがあります", "DirectDraw", MB_ICONERROR);
    delete lpDDCon;
    lpDDCon = nullptr;
  }
  if (lpD3D) {
    for (int i = 0; g_DD.lpSurfaceTable && i < g_DD.nSurfaceCount; ++i) DDReleaseSurface(&g_DD.lpSurfaceTable[i]);
    DDReleaseSurface(&WorkSD);
    DDReleaseSurface(&VirBackBufferSD);
    DDReleaseSurface(&BackBufferSD);
    // The device goes after its surfaces and before the Direct3D object that created it.
    SafeRelease(lpDevice);
    SafeRelease(lpD3D);
  }
  // Reached with either back end or none; a record already deleted above is null by now.
  delete lpDTCon;
  lpDTCon = nullptr;
  delete lpDDCon;
  lpDDCon = nullptr;
  // Surfaces that their owners did not release lose their device objects with the
  // device; the reset list must not keep them for a later start.
  RegisteredSurfaces.clear();
  // With nothing started, message boxes are ordinary boxes again.
  g_DD.bInitialized = 0;
  SetFullScreenMesBox(nullptr);
  DDResetFontCounters();
  DDResetFadeState();
}

void DDEnd() { DDUnInit(); }
