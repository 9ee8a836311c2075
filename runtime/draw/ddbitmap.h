// Bitmap surfaces and mirroring.
#pragma once

#include "runtime/draw/ddtypes.h"

int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* szFileName, int bColorKey, int nBpp, int nMemory,
                            int nDTMemoryType, DDSURFACEDATA* lpMirrorSD, int bPalIndex, int nMirrorW, int nMirrorH,
                            int bRestore);
bool CopyBitmap(DDSURFACEDATA* lpSD, const char* szFileName, int nBpp, int bPalIndex, int nMirrorW, int nMirrorH);
bool CreateMirror(DDSURFACEDATA* lpSD, DDSURFACEDATA* lpSrcSD, int nMirrorW, int nMirrorH);
void D3DWrapMirrorRect(const DDSURFACEDATA* lpSD, int& sx, int& sy, int& sw, int& sh);
bool DDReloadSurface(DDSURFACEDATA* lpSD, int nBpp);
int DDIsBitmapTooLarge(int* lpbTooLarge, const char* szFileName, int nMaxWidth, int nMaxHeight);

// Mirrored index of pixel k in cells of n pixels (identity for n 0).
inline int DDMirrorIndex(int k, int n) { return n > 0 ? (k / n + 1) * n - k % n - 1 : k; }
