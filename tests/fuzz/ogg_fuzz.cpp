// The Ogg player's decoder on arbitrary bytes: open, decode with one repeat, and close.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/vox/vox_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cVoxDecoder decoder;
  if (!decoder.OpenMemory(data, size)) return 0;
  std::vector<float> buffer(1024 * static_cast<size_t>(decoder.Channels()));
  decoder.Rewind(1);
  // Bounded: a damaged stream may decode to a great length, the harness needs only a taste.
  for (int i = 0; i < 256 && decoder.Read(buffer.data(), 1024) == 1024; ++i) {
  }
  return 0;
}
