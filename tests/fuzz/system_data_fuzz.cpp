// The system data ("data\System.dat"): titles, menus, texts and the system's flows.
#include "data/system/systemdata.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = FuzzInputFile("fuzz.dat", data, size);
  cSystemData system;
  system.Load(path);
  return 0;
}
