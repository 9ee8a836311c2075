// The string table of a program file, as the editor reads a candidate game program: the
// ELF section headers, the section name table and the string table itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/progstrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  ReadProgramStringFromImage(data, size, 1, text);
  // The input as a bare table too, so the table's reader is reached without an ELF frame.
  FindProgramString(data, size, 1, text);
  return 0;
}
