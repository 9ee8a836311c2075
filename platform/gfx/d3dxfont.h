// The D3DX font and sprite: CP932 text drawn into the device's current render target
// with monochrome glyphs of the shared rasteriser, blended as the sprite blends
// (source alpha over the target). The sprite draws at once; Begin and End only bracket.
#pragma once

#include "platform/gfx/d3d9.h"

constexpr DWORD DT_TOP = 0x00000000;
constexpr DWORD DT_LEFT = 0x00000000;
constexpr DWORD DT_NOCLIP = 0x00000100;
constexpr DWORD DT_CALCRECT = 0x00000400;

constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x00000010;
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x00000080;

constexpr int LF_FACESIZE = 32;

struct D3DXFONT_DESCA {
  INT Height;
  UINT Width;
  UINT Weight;
  UINT MipLevels;
  BOOL Italic;
  BYTE CharSet;
  BYTE OutputPrecision;
  BYTE Quality;
  BYTE PitchAndFamily;
  CHAR FaceName[LF_FACESIZE];
};

class ID3DXSprite : public IUnknown {
 public:
  virtual HRESULT Begin(DWORD Flags) = 0;
  virtual HRESULT End() = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
};
using LPD3DXSPRITE = ID3DXSprite*;

class ID3DXFont : public IUnknown {
 public:
  // Draws (or with DT_CALCRECT measures into pRect) Count bytes of the text (-1: up to
  // its NUL); "\n" starts a line. Returns the height of the text.
  virtual INT DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, RECT* pRect, DWORD Format, D3DCOLOR Color) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
  virtual HRESULT GetDescA(D3DXFONT_DESCA* pDesc) = 0;
};
using LPD3DXFONT = ID3DXFont*;

HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* pDevice, const D3DXFONT_DESCA* pDesc, ID3DXFont** ppFont);
HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic,
                        DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCSTR pFaceName,
                        ID3DXFont** ppFont);
HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite);
#define D3DXCreateFontIndirect D3DXCreateFontIndirectA
#define D3DXCreateFont D3DXCreateFontA
#define D3DXFONT_DESC D3DXFONT_DESCA
