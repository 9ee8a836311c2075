// The common-variable names ("data\GValInfo.dat").
#include "data/system/gvalinfo.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // LoadGValInfo takes a path, not bytes, so the input first becomes a file.
  const char* path = FuzzInputFile("fuzz.dat", data, size);
  V<cValInfo> list;
  LoadGValInfo(list, path);
  return 0;
}
