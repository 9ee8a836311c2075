// The software core: buffers, raw fills and the pending fill of a buffer drawn into whole.
#include <atomic>
#include <cstring>

#include "platform/gfx/swcore_internal.h"

namespace gfxsw {

namespace {

constexpr int kMaxSize = 16384;
std::atomic<std::uint64_t> g_nextVersion{1};

}  // namespace

// Each thread takes versions from the shared count in blocks: a draw call then touches
// its target without a locked instruction.
void Buffer::Touch() {
  constexpr std::uint64_t kBlock = 4096;
  thread_local std::uint64_t next = 0, end = 0;
  if (next == end) {
    next = g_nextVersion.fetch_add(kBlock, std::memory_order_relaxed);
    end = next + kBlock;
  }
  version = next++;
}

bool Buffer::Allocate(int w, int h, Fmt f, bool cleared) {
  if (w <= 0 || h <= 0 || w > kMaxSize || h > kMaxSize) return false;
  width = w;
  height = h;
  fmt = f;
  pitch = (w * BytesPerPixel(f) + 3) & ~3;
  pending = PendingFill{};
  const size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(h);
  if (cleared) {
    mem.assign(bytes, 0);
  } else {
    mem.MakeUncleared(bytes);
    if (const int used = w * BytesPerPixel(f); used < pitch) {
      for (int y = 0; y < h; ++y) std::memset(Row(y) + used, 0, static_cast<size_t>(pitch - used));
    }
  }
  Touch();
  return true;
}

std::uint32_t Buffer::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  Settle(*this);
  const std::uint8_t* p = Row(y);
  switch (BytesPerPixel(fmt)) {
    case 1:
      return p[x];
    case 2: {
      std::uint16_t v;
      std::memcpy(&v, p + x * 2, 2);
      return v;
    }
    default: {
      std::uint32_t v;
      std::memcpy(&v, p + x * 4, 4);
      return v;
    }
  }
}

void Buffer::Set(int x, int y, std::uint32_t raw) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  Settle(*this);
  Touch();
  std::uint8_t* p = Row(y);
  switch (BytesPerPixel(fmt)) {
    case 1:
      p[x] = static_cast<std::uint8_t>(raw);
      break;
    case 2: {
      std::uint16_t v = static_cast<std::uint16_t>(raw);
      std::memcpy(p + x * 2, &v, 2);
      break;
    }
    default:
      std::memcpy(p + x * 4, &raw, 4);
      break;
  }
}

namespace {

void FillNow(Buffer& dst, int x0, int y0, int x1, int y1, std::uint32_t raw) {
  const int bpp = BytesPerPixel(dst.fmt);
  const size_t bytes = static_cast<size_t>(x1 - x0) * static_cast<size_t>(bpp);
  if (bpp == 1) {
    for (int y = y0; y < y1; ++y) std::memset(dst.Row(y) + x0, static_cast<int>(raw & 0xFF), bytes);
    return;
  }
  // The pixel repeated over eight bytes, stored eight (or sixteen) bytes at a time; a
  // row's last bytes are an overlapping store of the same pattern.
  const std::uint64_t pattern =
      bpp == 2 ? (raw & 0xFFFF) * 0x0001000100010001ull : std::uint64_t{raw} * 0x0000000100000001ull;
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* p = dst.Row(y) + static_cast<size_t>(x0) * static_cast<size_t>(bpp);
    if (bytes < 8) {
      for (size_t i = 0; i < bytes; i += static_cast<size_t>(bpp))
        std::memcpy(p + i, &pattern, static_cast<size_t>(bpp));
      continue;
    }
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi64x(static_cast<long long>(pattern));
    for (; i + 16 <= bytes; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
#endif
    for (; i + 8 <= bytes; i += 8) std::memcpy(p + i, &pattern, 8);
    if (i < bytes) std::memcpy(p + bytes - 8, &pattern, 8);
  }
}

// Opaque copies a pending fill keeps track of before it settles by itself (each row of
// the settling walks them).
constexpr size_t kMaxCovered = 32;

}  // namespace

void Cover(Buffer& b, int x0, int y0, int x1, int y1) {
  b.pending.covered.push_back({x0, y0, x1, y1});
  if (b.pending.covered.size() >= kMaxCovered) Settle(b);
}

void FillRaw(Buffer& dst, int x0, int y0, int x1, int y1, std::uint32_t raw) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, dst.width);
  y1 = std::min(y1, dst.height);
  if (x0 >= x1 || y0 >= y1) return;
  dst.Touch();
  if (dst.deferFills && x0 == 0 && y0 == 0 && x1 == dst.width && y1 == dst.height) {
    // Whatever was pending or drawn before is under this fill.
    dst.pending.on = true;
    dst.pending.raw = raw;
    dst.pending.covered.clear();
    return;
  }
  Settle(dst);
  FillNow(dst, x0, y0, x1, y1, raw);
}

void Settle(const Buffer& b) {
  if (!b.pending.on) return;
  // The pixels are the buffer's contents as every reader sees them; writing the pending
  // fill into them changes nothing a reader can tell.
  auto& w = const_cast<Buffer&>(b);
  Buffer::PendingFill& p = w.pending;
  p.on = false;
  if (p.covered.empty()) {
    FillNow(w, 0, 0, w.width, w.height, p.raw);
    return;
  }
  std::vector<std::pair<int, int>> spans;
  spans.reserve(p.covered.size());
  for (int y = 0; y < w.height; ++y) {
    spans.clear();
    for (const auto& r : p.covered)
      if (y >= r[1] && y < r[3]) spans.emplace_back(r[0], r[2]);
    std::sort(spans.begin(), spans.end());
    int x = 0;
    for (const auto& [from, to] : spans) {
      if (from > x) FillNow(w, x, y, from, y + 1, p.raw);
      x = std::max(x, to);
    }
    if (x < w.width) FillNow(w, x, y, w.width, y + 1, p.raw);
  }
  p.covered.clear();
}

}  // namespace gfxsw
