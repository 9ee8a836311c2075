// Screen fades and palette effects: palette blending and rotation, fades that change the
// hardware palette (8-bit DirectDraw), recompute the back buffer from a snapshot (16, 24
// and 32-bit DirectDraw) or lay a translucent black quad over it (Direct3D), and the
// Direct3D tint of a surface.
#pragma once

#include "runtime/draw/ddtypes.h"

void DDPalBlend(PALETTEENTRY* lpDst, int nFirst, int nLast, int nRatio, BYTE bRed, BYTE bGreen, BYTE bBlue,
                const PALETTEENTRY* lpSrc);
// One step of a fade; true when the fade has ended (its angle is then armed again).
bool DDFadeOut(PALETTEENTRY* lpDst, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dStep,
               const PALETTEENTRY* lpSrc, bool bFinish);
bool DDFadeIn(PALETTEENTRY* lpDst, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dStep,
              const PALETTEENTRY* lpSrc, bool bFinish);
// Copies the source palette and rotates entries first..last by nPlaces toward higher
// (direction 0) or lower (1) indices.
void DDPalRotate(PALETTEENTRY* lpDst, int nFirst, int nLast, int nPlaces, int nDirection, const PALETTEENTRY* lpSrc);
bool DDFade_UnPal(DDSURFACEDATA* lpDstSD, int nRatio, BYTE bRed, BYTE bGreen, BYTE bBlue, DDSURFACEDATA* lpSrcSD);
bool DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed, BYTE bGreen,
                   BYTE bBlue);
bool DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int nAlpha,
                   BYTE bRed, BYTE bGreen, BYTE bBlue);

// The fade angles of the layer: fade-out at 90 degrees, fade-in at 0 (the layer's release
// arms them again, so a restarted layer starts its fades afresh).
struct DDFADESTATE {
  double dOutD3D = 90.0;
  double dOutDD = 90.0;
  double dInD3D = 0.0;
  double dInDD = 0.0;
};
DDFADESTATE& DDFadeState();
void DDResetFadeState();
