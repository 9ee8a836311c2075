// Save files (story slots, the challenge file), read and written back.
#include "fuzz/game_state_fuzz_util.h"
#include "game/state/savedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cSaveData save;
  FuzzReadRecord(save, data, size);
  std::unique_ptr<cDataFile> out(cDataFile::InMemory());
  save.Write(out.get());
  return 0;
}
