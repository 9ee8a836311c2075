// Recovery of lost DirectDraw surfaces: each surface of the game's tables that was lost
// is restored and, unless it lives in system memory, reloaded from its bitmap.
#pragma once

#include "game/state/globals.h"

bool RestoreSurfaceData(DDSURFACEDATA& surface, int bpp);
bool RestoreSurfaceArray(V<DDSURFACEDATA>& surfaces, int bpp);
bool RestoreSurface(L<DDSURFACEDATA>& surfaces, int bpp);
// 1 when nothing was lost or everything came back; 0 at the first surface that could not.
int RestoreLostSurfaces(int bpp);
