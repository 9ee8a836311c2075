// The editor's configuration ("e_data\EditConfig.dat").
#include "editor/services/editconfig.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = FuzzInputFile("fuzz.dat", data, size);
  cEditConfig config;
  if (config.Load(path)) config.Save("out.dat");
  return 0;
}
