// The sample project's description text (sample/*.txt), as the sample maker parses it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/make_sample/description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<sSection> sections;
  std::string error;
  ParseDescription(std::string(reinterpret_cast<const char*>(data), size), &sections, &error);
  return 0;
}
