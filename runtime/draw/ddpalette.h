// Palettes, conversion of palette numbers and colours into pixel values of the current
// format, the transparent colour, palette-number maps and the blend table of 8-bit mode.
#pragma once

#include "runtime/draw/ddtypes.h"

void DDGetPixelFormat(DDPIXELINFO* lpInfo);
WORD DDPalToRGB16(PALETTEENTRY pe);
DWORD PalNumToRGB(DWORD dwPalNum);
bool DDLoadPaletteFromFile(PALETTEENTRY* lpPalette, const char* szFileName);
bool DDSetTransmit(const char* szFileName);
void SetTrans(BYTE red, BYTE green, BYTE blue);
bool DDGetPalette(BYTE*& lpPalIndex, DDSURFACEDATA* lpSD);
bool LoadBlendTable(BYTE* lpTable, const char* szFileName);
// Takes the 256 palette entries from the 16 x 16 pixels at columns 0-15 of rows 8-23.
bool DDSetPalette_UnPal(PALETTEENTRY* lpPalette, DDSURFACEDATA* lpSD);

// The palette-number map of a surface's side, or null.
BYTE*& DDPalIndexOf(DDSURFACEDATA* lpSD);
// An 8-bit channel value in a field of a layout, and back.
inline DWORD DDToField(int v, int nMax, int nShift) { return static_cast<DWORD>(v * nMax / 255) << nShift; }
inline int DDFromField(DWORD p, int nMax, int nShift) {
  return nMax ? static_cast<int>((p >> nShift) & static_cast<DWORD>(nMax)) * 255 / nMax : 0;
}
