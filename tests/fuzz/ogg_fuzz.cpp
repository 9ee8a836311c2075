// The Ogg player's decoder on arbitrary bytes: open, decode with one repeat, and close.
//
// libogg drops every page whose checksum does not match, so plain mutations almost never
// get past the page layer. In the fuzzing build a custom mutator mutates the input (the
// whole file, or one page's body in place, which keeps the page structure) and then writes
// a correct checksum into every page it finds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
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

#ifdef QM_LIBFUZZER

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// An Ogg page header: "OggS", version, flags, granule (8), serial (4), sequence (4),
// checksum (4) at offset 22, segment count at 26, then the lacing values.
constexpr size_t kHeaderBytes = 27;
constexpr size_t kChecksumAt = 22;

// The page checksum: CRC-32 with the polynomial 0x04c11db7, initial value 0, bits taken
// most significant first and no final inversion.
uint32_t PageChecksum(const uint8_t* page, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ page[i]) & 0xff];
  return crc;
}

// The length of the whole page at data[at] (header, lacing and body), or 0 when no
// complete page starts there.
size_t PageBytes(const uint8_t* data, size_t size, size_t at) {
  if (size - at < kHeaderBytes || std::memcmp(data + at, "OggS", 4) != 0) return 0;
  const size_t segments = data[at + 26];
  if (size - at < kHeaderBytes + segments) return 0;
  size_t body = 0;
  for (size_t i = 0; i < segments; ++i) body += data[at + kHeaderBytes + i];
  const size_t total = kHeaderBytes + segments + body;
  return size - at < total ? 0 : total;
}

// Writes the right checksum into every complete page, taken one after the other.
void FixChecksums(uint8_t* data, size_t size) {
  for (size_t at = 0; at < size;) {
    const size_t page = PageBytes(data, size, at);
    if (page == 0) {
      ++at;
      continue;
    }
    std::memset(data + at + kChecksumAt, 0, 4);
    const uint32_t crc = PageChecksum(data + at, page);
    for (int i = 0; i < 4; ++i) data[at + kChecksumAt + i] = static_cast<uint8_t>(crc >> (8 * i));
    at += page;
  }
}

// The body of the page number `pick` (modulo the page count); false when there is none.
bool PickPageBody(const uint8_t* data, size_t size, unsigned pick, size_t* body, size_t* bodySize) {
  std::vector<std::pair<size_t, size_t>> bodies;
  for (size_t at = 0; at < size;) {
    const size_t page = PageBytes(data, size, at);
    if (page == 0) {
      ++at;
      continue;
    }
    const size_t header = kHeaderBytes + data[at + 26];
    if (page > header) bodies.emplace_back(at + header, page - header);
    at += page;
  }
  if (bodies.empty()) return false;
  std::tie(*body, *bodySize) = bodies[pick % bodies.size()];
  return true;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  size_t body = 0, bodySize = 0;
  if (seed % 2 == 0 && PickPageBody(data, size, seed / 2, &body, &bodySize)) {
    // In place: a shorter result keeps the old bytes after it, so the lacing still fits.
    LLVMFuzzerMutate(data + body, bodySize, bodySize);
  } else {
    size = LLVMFuzzerMutate(data, size, maxSize);
  }
  FixChecksums(data, size);
  return size;
}

#endif
