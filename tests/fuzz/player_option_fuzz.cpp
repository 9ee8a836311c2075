// Option.dat, Window.dat and Boot.dat through their loaders.
#include "fuzz/game_state_fuzz_util.h"
#include "game/state/playerfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBegin();
  cPlayerOption option;
  // Each loader gets a fresh OpenDataBytes over the same input, so what one reads does not move
  // the starting point of the next.
  LoadPlayerOption(option, OpenDataBytes(data, size), "Option.dat");
  cWindowData window;
  LoadWindowData(window, OpenDataBytes(data, size), "Window.dat");
  window.Clamp(1920, 1080);
  cBootData boot;
  LoadBootData(boot, OpenDataBytes(data, size), "Boot.dat");
  return 0;
}
