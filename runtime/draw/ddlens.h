// The lens blit: a circle of a source picture seen through a spherical magnifying lens,
// and the rotated blit: a source rectangle turned about a pivot point.
#pragma once

#include "runtime/draw/ddtypes.h"

// Inside the circle of radius R around (cx, cy) each pixel takes the source pixel pulled
// toward the source centre; D is the lens distance (smaller: stronger). False when the
// geometry is no lens (D < 0, R < 0, or D not below the sphere radius) or a lock fails.
bool DDBltPixel(DDSURFACEDATA* lpDstSD, int cx, int cy, int nRadius, int nDistance, DDSURFACEDATA* lpSrcSD, int scx,
                int scy, DWORD dwFlags, int nMode);
// Draws the source rectangle (sx, sy, w, h) turned by a whole number of degrees
// (clockwise on screen) about (px, py) of the rectangle, the pivot landing on (cx, cy).
bool DDBltRotate(DDSURFACEDATA* lpDstSD, int cx, int cy, int nWidth, int nHeight, int px, int py, int nAngle,
                 DDSURFACEDATA* lpSrcSD, int sx, int sy, DWORD dwFlags);
