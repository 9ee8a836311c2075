// The common palette ("data\CommonPalette.cplt4"): block, character and item entries with
// their flows.
#include "data/palette/commonpalette.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = FuzzInputFile("fuzz.cplt4", data, size);
  cCommonPalette palette;
  palette.Load(path);
  return 0;
}
