// Blits that mix a source with something else: the single-colour silhouette (a source
// pulled toward one palette colour in up to four strengths) and the half-transparent
// blit, each with a device path under Direct3D and a processor path.
#pragma once

#include "runtime/draw/ddtypes.h"

bool DDBltSilhouette(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx,
                     int sy, DWORD dwFlags, const PALETTEENTRY* lpPalette, const BYTE* lpBlendTable, DWORD dwColor,
                     int nLevel);
bool DDBltAlpha(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
                DWORD dwFlags, const BYTE* lpBlendTable, int nAlpha);
bool DDBltHalf(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
               DWORD dwFlags, const BYTE* lpBlendTable);
