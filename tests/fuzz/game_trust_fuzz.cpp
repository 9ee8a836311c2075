// The file of the person's confirmations of game programs, in the editor's settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/app/game_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t total = 0;
  for (const auto& [path, digest] : ParseGameTrust(text)) total += path.size() + digest.size();
  // The pairs are cut out of the text: together never more than it.
  if (total > size) __builtin_trap();
  return 0;
}
