// D3DX: empty textures and textures from BMP files.
#include "platform/gfx/d3dx9.h"

#include <algorithm>
#include <type_traits>

#include "platform/gfx/gfxinternal.h"

namespace {

using gfxsw::Fmt;

// The raw texel of a bitmap colour (0x00RRGGBB): opaque, or 0 where it is the colour key.
template <Fmt F>
inline std::uint32_t Texel(std::uint32_t rgb, D3DCOLOR key) {
  const std::uint32_t argb = 0xFF000000u | rgb;
  return gfxsw::FromARGB(F, key != 0 && argb == key ? 0 : argb);
}

template <Fmt F>
void CopyRows(gfxsw::Buffer& buf, HBITMAP bm, D3DCOLOR key, int w, int h) {
  using T = std::conditional_t<gfxsw::BytesPerPixel(F) == 4, std::uint32_t,
                               std::conditional_t<gfxsw::BytesPerPixel(F) == 2, std::uint16_t, std::uint8_t>>;
  // An 8-bit bitmap goes through its colour table made into texels once (a bitmap without
  // a table reads as grey levels).
  T table[256];
  if (bm->nBitCount == 8)
    for (int i = 0; i < 256; ++i) table[i] = static_cast<T>(Texel<F>(DibColorRGB(bm, static_cast<BYTE>(i)), key));
  for (int y = 0; y < h; ++y) {
    const BYTE* s = bm->TopRow(y);
    T* d = reinterpret_cast<T*>(buf.Row(y));
    if (bm->nBitCount == 8) {
      for (int x = 0; x < w; ++x) d[x] = table[s[x]];
    } else {
      const int step = bm->nBitCount / 8;
      for (int x = 0; x < w; ++x, s += step)
        d[x] = static_cast<T>(Texel<F>(std::uint32_t{s[2]} << 16 | std::uint32_t{s[1]} << 8 | s[0], key));
    }
  }
}

// The bitmap into the top-left of a texture's buffer as DibGetPixelRGB reads it, pixels
// of the colour key (when not 0) transparent black, the rest of the buffer cleared: every
// texel is written once (the texture was made uncleared).
void CopyBitmapTexels(gfxsw::Buffer& buf, HBITMAP bm, D3DCOLOR key) {
  const int w = std::min(buf.width, bm->nWidth), h = std::min(buf.height, bm->nHeight);
  if (w < buf.width) gfxsw::FillRaw(buf, w, 0, buf.width, h, 0);
  if (h < buf.height) gfxsw::FillRaw(buf, 0, h, buf.width, buf.height, 0);
  buf.Touch();
  gfxsw::ForFormat(buf.fmt, [&](auto f) { CopyRows<f>(buf, bm, key, w, h); });
}

}  // namespace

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

// Read from the file's head: its pixels are not decoded.
HRESULT D3DXGetImageInfoFromFileA(LPCSTR pSrcFile, D3DXIMAGE_INFO* pSrcInfo) {
  if (!pSrcFile || !pSrcInfo) return D3DERR_INVALIDCALL;
  int width = 0, height = 0, bitCount = 0;
  if (!DibReadBmpSize(pSrcFile, width, height, bitCount)) return D3DXERR_INVALIDDATA;
  *pSrcInfo = D3DXIMAGE_INFO{static_cast<UINT>(width),
                             static_cast<UINT>(height),
                             1,
                             1,
                             bitCount == 32   ? D3DFMT_X8R8G8B8
                             : bitCount == 24 ? D3DFMT_R8G8B8
                                              : D3DFMT_P8,
                             D3DRTYPE_TEXTURE,
                             D3DXIFF_BMP};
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
  HRESULT hr = gfxsw::CreateUnclearedTexture(pDevice, Width, Height, Usage, Format, Pool, &tex);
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
  CopyBitmapTexels(*buf, bm, ColorKey);
  DeleteObject(bm);
  *ppTexture = tex;
  return D3D_OK;
}
