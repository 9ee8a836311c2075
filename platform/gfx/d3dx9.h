// The D3DX 9 utility calls the drawing layer uses: empty textures and textures
// loaded from BMP files at exactly the size asked (no scaling), with a colour key
// turned into transparent black.
#pragma once

#include "platform/gfx/d3d9.h"
#include "platform/gfx/dib.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr DWORD D3DX_FILTER_NONE = 0x00000001;
constexpr DWORD D3DX_FILTER_POINT = 0x00000002;
constexpr DWORD D3DX_FILTER_LINEAR = 0x00000003;

constexpr HRESULT D3DXERR_INVALIDDATA = MAKE_D3DHRESULT(2905);

enum D3DXIMAGE_FILEFORMAT { D3DXIFF_BMP = 0, D3DXIFF_FORCE_DWORD = 0x7FFFFFFF };

struct D3DXIMAGE_INFO {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// An empty texture (Levels 0 or 1 give one level; the software device has no mip maps).
HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                          D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture);

// A texture from a BMP file (CP932 Windows path). Width/Height D3DX_DEFAULT take the
// image size; a texture larger than the image keeps the image at its top-left corner
// with transparent black around it, a smaller one shows its top-left part (the filter
// must be D3DX_FILTER_NONE or D3DX_DEFAULT; no scaling is done). Format D3DFMT_UNKNOWN
// takes A8R8G8B8. A non-zero ColorKey (an A8R8G8B8 value; the file's pixels count as
// opaque) turns every matching pixel into 0x00000000. pPalette is not supported and
// must be null. A missing or damaged file gives D3DXERR_INVALIDDATA.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                     DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                     PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture);
#define D3DXCreateTextureFromFileEx D3DXCreateTextureFromFileExA

// The image information of a BMP file without loading it as a texture.
HRESULT D3DXGetImageInfoFromFileA(LPCSTR pSrcFile, D3DXIMAGE_INFO* pSrcInfo);
#define D3DXGetImageInfoFromFile D3DXGetImageInfoFromFileA
