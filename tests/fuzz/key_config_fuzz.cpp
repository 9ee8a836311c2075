// KeyConfig.dat, then one configured poll with the map it gave.
#include "fuzz/game_state_fuzz_util.h"
#include "game/state/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBegin();
  ReadKeyConfig(data, size, &g_KeyConfig);
  g_KeyConfig.bUse = 1;
  cInputState input;
  input.PollConfigured(1, 60);
  input.UpdateKeyLists();
  return 0;
}
