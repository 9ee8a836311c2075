// Records of the drawing layer: the surface record with its Direct3D and DirectDraw
// sides, the creation record of a surface table entry, the channel layout of a pixel
// format and the state records of the two back ends.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3dx9.h"
#include "platform/gfx/ddraw.h"
#include "platform/gfx/dib.h"
#include "runtime/base/cstr.h"

// Releases a COM-style pointer and nulls it.
template <class T>
void SafeRelease(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}

// Channel layout of a pixel format: bit position and largest value of each field.
struct DDPIXELINFO {
  int nShiftR;
  int nShiftG;
  int nShiftB;
  int nShiftA;
  int nMaxR;
  int nMaxG;
  int nMaxB;
  int nMaxA;
};

// Where a Direct3D surface keeps its texture.
using DTMEMORYTYPE = int;
constexpr DTMEMORYTYPE DTMEMORYTYPE_VIDEO_RT = 0;    // render-target texture in video memory
constexpr DTMEMORYTYPE DTMEMORYTYPE_SYSTEM = 1;      // dynamic texture in system memory
constexpr DTMEMORYTYPE DTMEMORYTYPE_VIDEO_NORT = 2;  // video memory without render target

// Direct3D side of a surface.
struct DTDATA {
  int nSerial;                         // identifies the surface in the registered list
  IDirect3DSurface9* lpSurface;        // level 0 of the texture, or the device's back buffer
  IDirect3DSurface9* lpSystemSurface;  // system-memory copy of a render target
  IDirect3DVertexBuffer9* lpVB;        // the surface's own four-vertex buffer
  IDirect3DTexture9* lpTexture;
  D3DSURFACE_DESC descTexture;
  DTMEMORYTYPE nMemoryType;
  int bColorKey;
  int bRenderTarget;
  BYTE* lpPalIndex;  // palette-number map, one byte per pixel, or null
};

// DirectDraw side of a surface.
struct DDDATA {
  IDirectDrawSurface7* lpDDS;
  BYTE* lpPalIndex;
};

constexpr int DD_NAME_SIZE = 260;

// One drawing surface.
struct DDSURFACEDATA {
  DTDATA* lpDT;
  DDDATA* lpDD;
  char szSurfaceType[DD_NAME_SIZE];
  int nWidth;
  int nHeight;
  int nAllocWidth;
  int nAllocHeight;
  char szFileName[DD_NAME_SIZE];
  int nMemory;  // 0 video memory, 1 system memory
  int nMirrorW;
  int nMirrorH;
  DDSURFACEDATA* lpMirrorSD;  // Direct3D: the surface this one shows mirrored
  int bLost;                  // re-created empty after a loss; the owner draws it again
};

// Creation record of one surface table entry.
struct DDSURFACEINFO {
  char szFileName[DD_NAME_SIZE];  // "E": an empty surface of nWidth x nHeight
  int bColorKey;
  int nMemory;
  int nDTMemoryType;
  DDSURFACEDATA* lpMirrorSD;
  int bPalIndex;
  int bOptional;
  int nMirrorW;
  int nMirrorH;
  int nWidth;
  int nHeight;
};

// Direct3D state; its existence selects the Direct3D path in every drawing function.
struct DTCONTROL {
  D3DFORMAT fmtBackBuffer;
  D3DFORMAT fmtTexture;
  D3DPRESENT_PARAMETERS d3dpp;
  UINT nAdapter;
  D3DDEVTYPE nDeviceType;
  D3DFORMAT fmtDisplay;
  D3DCAPS9 d3dCaps;
  int bPow2;
  int bSquareOnly;
  int bDynamicTexture;
  int bUseVirBackBuffer;
  DDSURFACEDATA* lpRestSD;
  int bCopyVirBackBuffer;
  RGBTRIPLE rgbTransmit;
  RGBTRIPLE rgbSrcTransmit;
  D3DCOLOR dwTransmit;
  D3DCOLOR dwTransmitBack;
  WORD wTransmit_16;
  WORD wTransmitBack_16;
  int bSceneOpen;
  D3DCOLOR dwDiffuse;
  DWORD dwColorOp;
  DWORD dwAlphaOp;
  int nNextSerial;
  cStr strTexError;
};

// DirectDraw state.
struct DDCONTROL {
  RGBTRIPLE rgbTransmit;
  RGBTRIPLE rgbSrcTransmit;
};

// The layer's only vertex: pre-transformed position, colour and one texture coordinate.
struct DTVERTEX {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};
static_assert(sizeof(DTVERTEX) == 28);
constexpr DWORD DT_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT DT_QUAD_BYTES = 4 * sizeof(DTVERTEX);  // 112
