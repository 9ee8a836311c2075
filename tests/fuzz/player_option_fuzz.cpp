// Option.dat, Window.dat and Boot.dat through their loaders.
#include "fuzz/game_state_fuzz_util.h"
#include "game/state/playerfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = FuzzFile("Option.dat", data, size);
  cPlayerOption option;
  LoadPlayerOption(option, path);
  cWindowData window;
  LoadWindowData(window, path);
  window.Clamp(1920, 1080);
  cBootData boot;
  LoadBootData(boot, path);
  return 0;
}
