// Stage files ("data\stg4\*.stg4_NNN"): settings, palettes with their flows, cell layers,
// backgrounds and variable names, then the checks a loaded stage gets.
#include "data/stage/stage.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = FuzzInputFile("fuzz.stg4_691", data, size);
  cStage stage;
  stage.Load(path);
  return 0;
}
