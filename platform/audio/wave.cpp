#include "platform/audio/wave.h"

#include <cstring>

namespace {

DWORD Read32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

// Finds the chunk with the id among [pos, end) of the RIFF form; chunks are padded to
// even sizes. False when it is absent or a chunk's size runs past the form.
bool FindChunk(const BYTE* bytes, size_t& pos, size_t end, const char* id, size_t* body, size_t* size) {
  while (pos + 8 <= end) {
    const size_t len = Read32(bytes + pos + 4);
    const size_t start = pos + 8;
    if (len > end - start) return false;
    const size_t next = start + len + (len & 1);
    if (std::memcmp(bytes + pos, id, 4) == 0) {
      *body = start;
      *size = len;
      pos = next > end ? end : next;
      return true;
    }
    pos = next;
  }
  return false;
}

}  // namespace

bool ParseWave(const BYTE* bytes, size_t size, WAVEFORMATEX* format, const BYTE** data, DWORD* dataSize) {
  std::memset(format, 0, sizeof *format);
  *data = nullptr;
  *dataSize = 0;
  if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
  const size_t riffSize = Read32(bytes + 4);
  if (riffSize < 4 || riffSize > size - 8) return false;  // a form that does not fit the file
  const size_t end = 8 + riffSize;
  size_t pos = 12, body = 0, len = 0;
  if (!FindChunk(bytes, pos, end, "fmt ", &body, &len)) return false;
  // At most the 18 bytes of the format block are read: a longer chunk (an extensible
  // format) cannot overflow it, and a 16-byte chunk simply has no cbSize.
  if (len < 16) return false;
  std::memcpy(format, bytes + body, len < sizeof(WAVEFORMATEX) ? len : sizeof(WAVEFORMATEX));
  if (format->wFormatTag != WAVE_FORMAT_PCM) return false;
  if (!FindChunk(bytes, pos, end, "data", &body, &len)) return false;
  if (len == 0) return false;
  *data = bytes + body;
  *dataSize = static_cast<DWORD>(len);
  return true;
}
