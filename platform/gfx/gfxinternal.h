// Shared state of the graphics stand-ins: the controls of gfxcontrol.h, the video
// memory account and the register of objects that a simulated loss reaches.
#pragma once

#include <cstdint>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/swcore.h"

namespace gfxsw {

struct Controls {
  std::uint64_t videoMemoryLimit = 256ull << 20;
  bool pow2 = false;
  bool squareOnly = false;
  std::uint32_t maxTextureWidth = 8192;
  std::uint32_t maxTextureHeight = 8192;
  bool direct3DAvailable = true;
  bool refuseHardwareVP = false;
  bool refuseRefreshRates = false;
  int desktopWidth = 1920;
  int desktopHeight = 1080;
  int desktopRefresh = 60;
};
// A copy of the current controls.
Controls GetControls();

// Video memory account; false (nothing reserved) when the limit would be passed.
bool ReserveVideoMemory(std::uint64_t bytes);
void FreeVideoMemory(std::uint64_t bytes);

// Objects that a simulated device loss reaches.
class LossListener {
 public:
  virtual void OnDeviceLoss(int lostPolls) = 0;

 protected:
  ~LossListener() = default;
};
void RegisterLossListener(LossListener* l);
void UnregisterLossListener(LossListener* l);

// Format mapping; false for formats the software device does not offer.
bool FmtFromD3D(D3DFORMAT f, Fmt& out);

// A one-level texture as IDirect3DDevice9::CreateTexture makes it, whose texels our device
// leaves uncleared: for a caller that writes every texel before the texture is used.
HRESULT CreateUnclearedTexture(IDirect3DDevice9* device, UINT width, UINT height, DWORD usage, D3DFORMAT format,
                               D3DPOOL pool, IDirect3DTexture9** pp);
// The pixel buffer of a texture made by our device (null for anything else).
Buffer* TextureBuffer(IDirect3DTexture9* tex);
// The pixel buffer of a surface made by our device (null for anything else).
Buffer* SurfaceBuffer(IDirect3DSurface9* surface);

}  // namespace gfxsw
