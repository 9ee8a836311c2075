// The draw batch of Direct3D quads, the fill collection, the circle blit and debug text.
#pragma once

#include "runtime/draw/ddtypes.h"

void DDBatchBegin(int bSort);
void DDBatchRegisterSurface(DDSURFACEDATA* lpSD);
int DDBatchFlush();
void D3DBeginPrim();
void D3DFlushPrim();
int DDBltCircle(DDSURFACEDATA* lpDstSD, int cx, int cy, int nHalfWidth, int nHalfHeight, int nRadius, int nBand,
                DDSURFACEDATA* lpSrcSD, int scx, int scy, DWORD dwFlags);
void DDDebugText(DDSURFACEDATA* lpDstSD, int x, int y, int nCellW, int nCellH, DDSURFACEDATA* lpGlyphSD,
                 const char* text);
void DDDebugPrintf(DDSURFACEDATA* lpDstSD, int x, int y, int nCellW, int nCellH, DDSURFACEDATA* lpGlyphSD,
                   const char* format, ...) __attribute__((format(printf, 7, 8)));

// Used by the blits: whether the batch or the fill collection takes the next quad.
bool DDBatchIsOpen();
void DDBatchQueue(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int sw,
                  int sh, DWORD dwFlags);
bool D3DPrimIsOn();
void D3DPrimQueue(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, D3DCOLOR dwColor);
// Releases the buffers and vectors of the batch and the fill collection.
void DDBatchRelease();
