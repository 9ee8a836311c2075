// Stage palette files ("data\plt4\*.plt4"): the block, character and item palettes of a
// stage with their flows.
#include "data/stage/stage.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = FuzzInputFile("fuzz.plt4", data, size);
  cStage stage;
  stage.LoadPaletteFile(path, 1);
  return 0;
}
