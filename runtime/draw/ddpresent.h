// Presentation of a Direct3D frame, the virtual back buffer, recovery after a lost
// device or lost surfaces, and message boxes over a full-screen device.
#pragma once

#include "runtime/draw/ddtypes.h"

// Ends a Direct3D frame and presents it; without vertical sync it first waits on the
// frame pacer (frame rate, overlay flag, glyph surface). 0 when the device was lost.
int DDPresent(int nFps, int bShow, DDSURFACEDATA* lpGlyphSD);
void D3DUseVirBackBuffer(int bUse);
bool D3DRedirectBackBuffer(DDSURFACEDATA*& lpSD);
void D3DCopyVirBackBuffer(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD);
int DDRestoreSurface();
bool DDRestore();
// Shows a message box over the drawing layer; returns the button that closed it, or 0
// when the device could not switch to dialog mode.
int DDMesBox(const char* text, const char* caption, UINT type);
int DDSetDialogMode(int bOn);
