// The world map ("data\WorldMap.dat"): chips, start position and events.
#include "data/stage/worldmap.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = FuzzInputFile("fuzz.dat", data, size);
  cWorldMap map;
  map.Load(path);
  return 0;
}
