// Global state of the drawing layer, its start-up over Direct3D 9 or DirectDraw 7, and
// its release.
#pragma once

#include "runtime/draw/ddtypes.h"

// Process-wide state of the layer.
struct DDGLOBAL {
  int bInitialized;   // set by a successful DDInit
  BYTE bStartedOnce;  // a later DDInit releases the previous DirectDraw objects first
  int bUseD3D;
  HWND hWnd;
  int nWidth;
  int nHeight;
  int nBpp;
  int nBytesPerPixel;
  int nWindowMode;  // 0 full screen, 1 window
  int bVSync;
  int nRefreshRate;
  int bRefreshRate;
  DDSURFACEDATA* lpSurfaceTable;
  DDSURFACEINFO* lpSurfaceInfo;
  int nSurfaceCount;
  RECT rcWindow;    // client area in screen coordinates (DirectDraw window)
  int nDesktopBpp;  // desktop depth (DirectDraw window)
};

extern DDGLOBAL g_DD;
extern DTCONTROL* lpDTCon;
extern DDCONTROL* lpDDCon;
extern IDirect3D9* lpD3D;
extern IDirect3DDevice9* lpDevice;
extern IDirectDraw7* lpDDraw;
extern IDirectDrawPalette* lpDDPal;
extern IDirectDrawClipper* lpDDClipper;

extern DDSURFACEDATA PrimarySD;
extern DDSURFACEDATA BackBufferSD;
extern DDSURFACEDATA ScreenCopySD;
extern DDSURFACEDATA VirBackBufferSD;
extern DDSURFACEDATA WorkSD;
extern DDPIXELINFO BackBufferFormat;
extern DDPIXELINFO SurfaceFormat;
extern PALETTEENTRY ScreenPalette[256];
extern PALETTEENTRY PaletteTable[256];
extern DWORD dwColorKey;

bool DDInit(int bUseD3D, HWND hWnd, int nWidth, int nHeight, int nBpp, int bVSync, int nWindowMode, int nBackBuffers,
            int nRefreshRate, int bRefreshRate, DDSURFACEDATA* lpSurfaceTable, DDSURFACEINFO* lpSurfaceInfo,
            int nSurfaceCount);
int D3DInit(HWND hWnd, int nWidth, int nHeight, int nBpp, int nBackBuffers);
void D3DSetDefaultStates();
int DDInitFullScreen(HWND hWnd, int nWidth, int nHeight, int nBpp, int nBackBuffers);
int DDInitWindow(HWND hWnd);
bool DDInitErrorName(int nError);
void DDUnInit();
void DDEnd();
void DDClearGlobals();

// True while the layer runs on Direct3D (the state record exists).
inline bool DDIsD3D() { return lpDTCon != nullptr; }

// DDI version of display device 0; the software device implements version 9.
int GetDDIVersion();

// Font recovery of the font list, installed by the font module: called with each step
// of a device reset (lost: before the reset, restore: after it).
struct DDFONTHOOKS {
  void (*OnLostDevice)();
  void (*Restore)();
};
void DDSetFontHooks(const DDFONTHOOKS* hooks);
const DDFONTHOOKS* DDGetFontHooks();
