// D3DX: empty textures and textures from BMP files.
#include "platform/gfx/d3dx9.h"

#include "platform/gfx/gfxinternal.h"

HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                          D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture) {
  if (!pDevice || !ppTexture) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  if (Width == D3DX_DEFAULT || Width == 0) Width = 256;
  if (Height == D3DX_DEFAULT || Height == 0) Height = 256;
  if (MipLevels == D3DX_DEFAULT || MipLevels == 0) MipLevels = 1;
  if (MipLevels != 1) return D3DERR_INVALIDCALL;  // the software device keeps no mip maps
  return pDevice->CreateTexture(Width, Height, 1, Usage, Format, Pool, ppTexture, nullptr);
}

HRESULT D3DXGetImageInfoFromFileA(LPCSTR pSrcFile, D3DXIMAGE_INFO* pSrcInfo) {
  if (!pSrcFile || !pSrcInfo) return D3DERR_INVALIDCALL;
  HBITMAP bm = DibLoadBmpFile(pSrcFile);
  if (!bm) return D3DXERR_INVALIDDATA;
  *pSrcInfo = D3DXIMAGE_INFO{static_cast<UINT>(bm->nWidth),
                             static_cast<UINT>(bm->nHeight),
                             1,
                             1,
                             bm->nBitCount == 32   ? D3DFMT_X8R8G8B8
                             : bm->nBitCount == 24 ? D3DFMT_R8G8B8
                                                   : D3DFMT_P8,
                             D3DRTYPE_TEXTURE,
                             D3DXIFF_BMP};
  DeleteObject(bm);
  return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD,
                                     D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                     IDirect3DTexture9** ppTexture) {
  if (!pDevice || !pSrcFile || !ppTexture || pPalette) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  // No scaling is done: only "no filter" (or the default, which means no filter here).
  if (Filter != D3DX_DEFAULT && (Filter & 0xFF) != D3DX_FILTER_NONE) return D3DERR_INVALIDCALL;
  HBITMAP bm = DibLoadBmpFile(pSrcFile);
  if (!bm) return D3DXERR_INVALIDDATA;
  if (pSrcInfo)
    *pSrcInfo = D3DXIMAGE_INFO{static_cast<UINT>(bm->nWidth),
                               static_cast<UINT>(bm->nHeight),
                               1,
                               1,
                               bm->nBitCount == 32   ? D3DFMT_X8R8G8B8
                               : bm->nBitCount == 24 ? D3DFMT_R8G8B8
                                                     : D3DFMT_P8,
                               D3DRTYPE_TEXTURE,
                               D3DXIFF_BMP};
  if (Width == D3DX_DEFAULT || Width == D3DX_DEFAULT_NONPOW2 || Width == 0) Width = static_cast<UINT>(bm->nWidth);
  if (Height == D3DX_DEFAULT || Height == D3DX_DEFAULT_NONPOW2 || Height == 0) Height = static_cast<UINT>(bm->nHeight);
  if (Format == D3DFMT_UNKNOWN) Format = D3DFMT_A8R8G8B8;
  if (MipLevels == D3DX_DEFAULT || MipLevels == 0) MipLevels = 1;
  IDirect3DTexture9* tex = nullptr;
  HRESULT hr = pDevice->CreateTexture(Width, Height, 1, Usage, Format, Pool, &tex, nullptr);
  if (FAILED(hr)) {
    DeleteObject(bm);
    return hr;
  }
  gfxsw::Buffer* buf = gfxsw::TextureBuffer(tex);
  if (!buf) {
    tex->Release();
    DeleteObject(bm);
    return D3DERR_INVALIDCALL;
  }
  buf->Clear();
  const int w = std::min(buf->width, bm->nWidth), h = std::min(buf->height, bm->nHeight);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t argb = 0xFF000000u | DibGetPixelRGB(bm, x, y);
      if (ColorKey != 0 && argb == ColorKey) argb = 0;
      buf->Set(x, y, gfxsw::FromARGB(buf->fmt, argb));
    }
  }
  DeleteObject(bm);
  *ppTexture = tex;
  return D3D_OK;
}
