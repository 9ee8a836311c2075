// The Standard MIDI File reader on arbitrary bytes; an image it builds is walked the
// way the player reads it (delta, status, data) and must end exactly at its length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runtime/sound/mididata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cMidiData midi("fuzz.mid", data, size);
  const BYTE* img = midi.Image();
  if (!img) return 0;
  const size_t end = midi.ImageSize();
  size_t pos = 22;
  while (pos < end) {
    DWORD delta, len;
    int n = ReadVarLen(img + pos, &delta, end - pos);
    if (n == 0) std::abort();
    pos += static_cast<size_t>(n);
    const BYTE status = img[pos++];
    if (status == 0xFF) {
      n = ReadVarLen(img + pos + 1, &len, end - pos - 1);
      pos += 1 + static_cast<size_t>(n) + len;
    } else if (status == 0xF0 || status == 0xF7) {
      n = ReadVarLen(img + pos, &len, end - pos);
      pos += static_cast<size_t>(n) + len;
    } else {
      pos += status >= 0xC0 && status <= 0xDF ? 1 : 2;
    }
  }
  if (pos != end) std::abort();
  return 0;
}
