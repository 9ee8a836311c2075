// The project options ("data\PrjOption.dat").
#include "data/project/prjoption.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Load opens a path, so the input is first written into the work folder.
  const char* path = FuzzInputFile("fuzz.dat", data, size);
  cPrjOption option;
  option.Load(path);
  return 0;
}
