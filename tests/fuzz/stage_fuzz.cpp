// Stage files ("data\stg4\*.stg4_NNN"): settings, palettes with their flows, cell layers,
// backgrounds and variable names, then the checks a loaded stage gets. Each input is read
// twice: through the usual read window and through one of a few bytes, where every read
// crosses the window's edge; both must give the same answer and the same stage.
#include <cstdlib>
#include <memory>

#include "data/stage/stage.h"
#include "fuzz/fuzz_support.h"

namespace {
// The stage as it would be saved: NaN fields compare unequal, their bytes do not.
std::vector<uint8_t> Saved(cStage& stage) {
  std::unique_ptr<cDataFile> fp(cDataFile::InMemory());
  stage.Write(fp.get());
  return fp->Bytes();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = FuzzInputFile("fuzz.stg4_691", data, size);
  cStage stage;
  const int ok = stage.Load(path);
  const size_t window = cDataFile::SetReadWindow(7);
  cStage small;
  const int okSmall = small.Load(path);
  cDataFile::SetReadWindow(window);
  if (ok != okSmall || (ok && Saved(stage) != Saved(small))) std::abort();
  return 0;
}
