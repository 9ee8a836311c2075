// Frame timing: the work-time measurement, the frame divider, the frame-rate counter
// and the two pacers (DDFrameWait for DirectDraw, D3DFrameWait for
// Direct3D with its optional frame-rate overlay). All times are timeGetTime
// milliseconds; all state is global and used from the game thread only.
#pragma once

#include "platform/core/wintypes.h"

struct DDSURFACEDATA;

// Stores and returns timeGetTime() as the start of a frame's work.
DWORD FrameTimeStart();
// With bMeasure: the time since FrameTimeStart, stored and returned; else the stored one.
DWORD FrameTimeGet(BOOL bMeasure);
// Mode 0 restarts the count (false); mode 2 tells whether the count is 0; any other
// mode counts and is true on every n-th call (always with n of 0 or 1).
bool FrameDivide(int nMode, int n);
// The frames counted in the last full second; bCount counts this frame.
DWORD CountFps(BOOL bCount);
// True when the next frame is due: frames at least 1000 / nFps ms apart (integer ms).
bool DDFrameWait(int nFps);
// True when frame n of the current second is due (start + n * 1000 / nFps ms); with
// bShow and a glyph surface, each due frame draws the frame-rate overlay.
bool D3DFrameWait(int nFps, int bShow, DDSURFACEDATA* lpGlyphSD);

// What D3DFrameWait needs of the drawing layer, installed by it: whether Direct3D is in
// use, and drawing the overlay text with the glyph surface. Until then (or with null
// hooks) Direct3D counts as not in use and D3DFrameWait grants every frame.
void SetFrameWaitHooks(bool (*isD3D)(), void (*drawOverlay)(void* lpGlyphSD, const char* text));

// Puts every timer back to its state at program start (for tests).
void ResetFrameTimersForTest();
