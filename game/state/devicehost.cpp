// The installed device host; without one, nothing is held and every frame passes at once.
#include "game/state/devicehost.h"

namespace {
cDeviceHost g_NoDevice;
cDeviceHost* g_lpDevice = &g_NoDevice;
}  // namespace

void SetDeviceHost(cDeviceHost* host) { g_lpDevice = host != nullptr ? host : &g_NoDevice; }
cDeviceHost& DeviceHost() { return *g_lpDevice; }

void PresentFrame() {
  cDeviceHost& device = DeviceHost();
  if (!device.Present()) device.RequestRestoreDevice();
}
