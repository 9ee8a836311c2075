// Controls of the software Direct3D 9 and DirectDraw 7 stand-ins that a real card
// has and a test needs to provoke: device and surface loss, running out of video
// memory, capability limits, refused start-up steps. All settings are process-wide
// and thread-safe; GfxResetControls() returns to the defaults (nothing provoked).
#pragma once

#include <cstdint>

// Loses every live Direct3D device and DirectDraw object now: Present reports
// D3DERR_DEVICELOST; TestCooperativeLevel reports D3DERR_DEVICELOST for the next
// `lostPolls` calls and D3DERR_DEVICENOTRESET after them, until a Reset succeeds;
// DirectDraw video-memory surfaces (primary included) report DDERR_SURFACELOST until
// each is restored. The contents of lost surfaces are cleared.
void GfxSimulateDeviceLoss(int lostPolls = 1);

// Video memory in bytes that textures in D3DPOOL_DEFAULT and DirectDraw
// video-memory surfaces may use together (default: 256 MB). A creation that would go
// beyond fails with D3DERR_OUTOFVIDEOMEMORY or DDERR_OUTOFVIDEOMEMORY.
void GfxSetVideoMemoryLimit(std::uint64_t bytes);
std::uint64_t GfxGetVideoMemoryUsed();

// Capabilities the Direct3D adapter reports (default: no limits, 8192 x 8192).
void GfxSetTextureCaps(bool pow2, bool squareOnly, std::uint32_t maxWidth, std::uint32_t maxHeight);

// Start-up refusals: Direct3DCreate9 returns null; CreateDevice refuses hardware
// vertex processing (software processing still works); SetDisplayMode refuses every
// refresh rate but 0.
void GfxSetDirect3DAvailable(bool available);
void GfxSetRefuseHardwareVertexProcessing(bool refuse);
void GfxSetRefuseRefreshRates(bool refuse);

// The desktop the stand-ins report in window mode (default 1920 x 1080, 32 bits, 60 Hz).
void GfxSetDesktopMode(int width, int height, int refreshRate);

void GfxResetControls();
