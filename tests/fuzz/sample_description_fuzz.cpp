// The sample project's description text (sample/*.txt), as the sample maker parses and
// builds it: every value, grid and name applied to a new project's records, each stage
// written to memory instead of a file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data/stage/stage.h"
#include "fuzz/fuzz_support.h"
#include "tools/make_sample/sample_maker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUp();
  std::string error;
  BuildSample(
      std::string(reinterpret_cast<const char*>(data), size),
      [](const std::string&, cStage& stage) {
        std::unique_ptr<cDataFile> out(cDataFile::InMemory());
        return stage.Write(out.get()) != 0;
      },
      &error);
  return 0;
}
