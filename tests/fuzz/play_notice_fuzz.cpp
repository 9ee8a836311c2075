// The test-play notices the editor reads from the game it started, arriving in pieces: the
// first byte of the input sets the size of the pieces the rest is fed in.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 64 + 1;
  cChannelNoticeReader reader("0123456789abcdef0123456789abcdef");
  size_t notices = 0;
  auto take = [&notices](DWORD, const std::vector<uint8_t>& payload) {
    if (payload.size() == CHANNEL_NOTICE_SIZE) ++notices;
  };
  for (size_t at = 1; at < size; at += piece) reader.Feed(data + at, std::min(piece, size - at), take);
  return 0;
}
