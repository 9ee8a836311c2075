// Pixel rules shared by the software paths: which source pixels are transparent, how a
// result is stored in each depth and back end, and the 16-bit re-packing into the
// full-screen back buffer.
#pragma once

#include "runtime/draw/ddinit.h"

// Transparency of a source pixel under Direct3D: 16 bits when bits 15 and 13 are both
// clear, 32 bits when the alpha byte is 0.
inline bool D3DIsTransparent16(DWORD p) { return (p & 0xA000) == 0; }
inline bool D3DIsTransparent32(DWORD p) { return (p >> 24) == 0; }

// Transparency of a source pixel in the current back end and depth.
inline bool DDIsTransparentPixel(DWORD p, int nBpp) {
  if (DDIsD3D()) return nBpp == 16 ? D3DIsTransparent16(p) : D3DIsTransparent32(p);
  return p == dwColorKey;
}

// A texture-layout 16-bit pixel re-packed into the back-buffer layout, the 5-bit green
// field doubled into 6 bits.
inline WORD D3DRepackToBack16(DWORD p) {
  const DDPIXELINFO& s = SurfaceFormat;
  const DDPIXELINFO& b = BackBufferFormat;
  const DWORD r = (p >> s.nShiftR) & static_cast<DWORD>(s.nMaxR);
  const DWORD g = (p >> s.nShiftG) & static_cast<DWORD>(s.nMaxG);
  const DWORD bl = (p >> s.nShiftB) & static_cast<DWORD>(s.nMaxB);
  return static_cast<WORD>((r << b.nShiftR) | ((g * 2) << b.nShiftG) | (bl << b.nShiftB));
}

// Stores a result given as channels (in the units of the destination's layout, i.e.
// 0-max) at 16 bits.
inline WORD DDStore16(DWORD r, DWORD g, DWORD b, bool bBackBuffer) {
  const DDPIXELINFO& s = SurfaceFormat;
  if (DDIsD3D()) {
    if (bBackBuffer) {
      const DDPIXELINFO& k = BackBufferFormat;
      return static_cast<WORD>((r << k.nShiftR) | ((g * 2) << k.nShiftG) | (b << k.nShiftB));
    }
    return static_cast<WORD>((r << s.nShiftR) | (g << s.nShiftG) | (b << s.nShiftB) | 0x8000);
  }
  return static_cast<WORD>(((r & static_cast<DWORD>(s.nMaxR)) << s.nShiftR) |
                           ((g & static_cast<DWORD>(s.nMaxG)) << s.nShiftG) |
                           ((b & static_cast<DWORD>(s.nMaxB)) << s.nShiftB));
}

// Stores a result given as 8-bit channels at 32 bits: Direct3D sets the alpha byte to
// 255, DirectDraw keeps the destination's fourth byte.
inline DWORD DDStore32(DWORD r, DWORD g, DWORD b, DWORD old) {
  const DWORD rgb = ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
  return DDIsD3D() ? (0xFF000000u | rgb) : ((old & 0xFF000000u) | rgb);
}
