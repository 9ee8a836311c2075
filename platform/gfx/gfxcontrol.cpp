// Controls of the stand-ins, the video memory account and the loss register.
#include "platform/gfx/gfxcontrol.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/gfx/gfxinternal.h"

namespace gfxsw {
namespace {

// One mutex guards all three: the settings, the bytes reserved so far and the listeners, which are
// held as plain pointers and not owned.
struct Shared {
  std::mutex mutex;
  Controls controls;
  std::uint64_t videoUsed = 0;
  std::vector<LossListener*> listeners;
};

// Built on first use, so it is ready even for a call made during static initialisation.
Shared& S() {
  static Shared s;
  return s;
}

}  // namespace

Controls GetControls() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().controls;
}

bool ReserveVideoMemory(std::uint64_t bytes) {
  std::lock_guard<std::mutex> lock(S().mutex);
  // Test and addition share one lock, so two threads cannot both take the last bytes. With a limit
  // of 100 and 90 used, 10 more fit and 11 are refused.
  if (S().videoUsed + bytes > S().controls.videoMemoryLimit) return false;
  S().videoUsed += bytes;
  return true;
}

void FreeVideoMemory(std::uint64_t bytes) {
  std::lock_guard<std::mutex> lock(S().mutex);
  // Clamped because the count is unsigned: freeing 50 with 30 used leaves 0 instead of wrapping
  // round.
  S().videoUsed -= std::min(bytes, S().videoUsed);
}

void RegisterLossListener(LossListener* l) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().listeners.push_back(l);
}

void UnregisterLossListener(LossListener* l) {
  std::lock_guard<std::mutex> lock(S().mutex);
  auto& v = S().listeners;
  // Drops every entry equal to l; a pointer that was not registered changes nothing.
  v.erase(std::remove(v.begin(), v.end(), l), v.end());
}

// Leaves out untouched when it returns false.
bool FmtFromD3D(D3DFORMAT f, Fmt& out) {
  switch (f) {
    case D3DFMT_A8R8G8B8:
      out = Fmt::A8R8G8B8;
      return true;
    case D3DFMT_X8R8G8B8:
      out = Fmt::X8R8G8B8;
      return true;
    case D3DFMT_R5G6B5:
      out = Fmt::R5G6B5;
      return true;
    case D3DFMT_A1R5G5B5:
      out = Fmt::A1R5G5B5;
      return true;
    case D3DFMT_X1R5G5B5:
      out = Fmt::X1R5G5B5;
      return true;
    default:
      return false;
  }
}

}  // namespace gfxsw

using gfxsw::S;

void GfxSimulateDeviceLoss(int lostPolls) {
  std::lock_guard<std::mutex> lock(S().mutex);
  // Listeners run with the mutex held, and it is not recursive: an OnDeviceLoss must not call
  // anything here that locks it, such as UnregisterLossListener or FreeVideoMemory.
  for (gfxsw::LossListener* l : S().listeners) l->OnDeviceLoss(std::max(lostPolls, 0));
}

void GfxSetVideoMemoryLimit(std::uint64_t bytes) {
  std::lock_guard<std::mutex> lock(S().mutex);
  // A limit below the current use takes nothing back; reservations fail until enough has been
  // freed.
  S().controls.videoMemoryLimit = bytes;
}

std::uint64_t GfxGetVideoMemoryUsed() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().videoUsed;
}

void GfxSetTextureCaps(bool pow2, bool squareOnly, std::uint32_t maxWidth, std::uint32_t maxHeight) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().controls.pow2 = pow2;
  S().controls.squareOnly = squareOnly;
  S().controls.maxTextureWidth = maxWidth;
  S().controls.maxTextureHeight = maxHeight;
}

void GfxSetDirect3DAvailable(bool available) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().controls.direct3DAvailable = available;
}

void GfxSetRefuseHardwareVertexProcessing(bool refuse) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().controls.refuseHardwareVP = refuse;
}

void GfxSetRefuseRefreshRates(bool refuse) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().controls.refuseRefreshRates = refuse;
}

void GfxSetDesktopMode(int width, int height, int refreshRate) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().controls.desktopWidth = width;
  S().controls.desktopHeight = height;
  S().controls.desktopRefresh = refreshRate;
}

void GfxResetControls() {
  std::lock_guard<std::mutex> lock(S().mutex);
  // Resets the settings only; the reserved bytes and the listeners belong to live objects and
  // stay.
  S().controls = gfxsw::Controls{};
}
