#include "platform/host/host_pixels.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {

// Below this a surface is a small window (a tooltip, a menu): copying it costs nothing
// worth a block of the display's.
constexpr std::size_t kSharedFrom = 64 * 1024;

struct Blocks {
  std::mutex lock;
  std::map<const void*, const HostPixelMemory*> from;  // the blocks sources gave
  std::atomic<const HostPixelMemory*> source{nullptr};
};

Blocks& B() {
  static Blocks* b = new Blocks;  // surfaces may be given back late in shut-down
  return *b;
}

}  // namespace

void HostSetPixelMemory(const HostPixelMemory* memory) { B().source.store(memory); }

const HostPixelMemory* HostGetPixelMemory() { return B().source.load(); }

void* HostTakePixelMemory(std::size_t bytes) {
  const HostPixelMemory* source = B().source.load();
  if (source && bytes >= kSharedFrom) {
    if (void* block = source->take(bytes)) {
      std::lock_guard<std::mutex> guard(B().lock);
      B().from[block] = source;
      return block;
    }
  }
  return ::operator new(bytes);
}

void HostGivePixelMemory(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  const HostPixelMemory* source = nullptr;
  {
    std::lock_guard<std::mutex> guard(B().lock);
    auto it = B().from.find(block);
    if (it != B().from.end()) {
      source = it->second;
      B().from.erase(it);
    }
  }
  if (source) {
    source->give(block, bytes);
  } else {
    ::operator delete(block);
  }
}

bool HostPixelMemoryIsShared(const void* block) {
  std::lock_guard<std::mutex> guard(B().lock);
  return B().from.count(block) != 0;
}
