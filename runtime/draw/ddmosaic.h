// Software filters that copy a source rectangle while coarsening it: the mosaic (square
// cells of one colour) and the box blur.
#pragma once

#include "runtime/draw/ddtypes.h"

bool DDMosaic(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nCell, DDSURFACEDATA* lpSrcSD, int sx,
              int sy, DWORD dwFlags);
bool DDBlur(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nRadiusX, int nRadiusY,
            DDSURFACEDATA* lpSrcSD, int sx, int sy, DWORD dwFlags);
