// The pixels of the windows' surfaces, in memory a host back end may show as it is.
//
// A back end whose display reads pixels from the program's memory itself (X's shared
// memory) installs a source of such memory; the window layer makes its surfaces from it,
// and the back end shows them from there instead of copying each change into a surface
// of its own. Without a source, or where it has none to give, they are ordinary memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

struct HostPixelMemory {
  // A block of `bytes`, or null where it has none (ordinary memory is taken then). Any
  // thread may call it.
  void* (*take)(std::size_t bytes);
  // Gives back a block `take` returned; any thread.
  void (*give)(void* block, std::size_t bytes);
};

// Installs the source (null: none from now on). A block goes back to the source it came
// from, also after another was installed.
void HostSetPixelMemory(const HostPixelMemory* memory);
const HostPixelMemory* HostGetPixelMemory();

// Memory for `bytes` of pixels: from the source for a surface large enough to be worth
// it, else (or where the source has none) ordinary memory. Never null: throws
// std::bad_alloc as operator new does.
void* HostTakePixelMemory(std::size_t bytes);
void HostGivePixelMemory(void* block, std::size_t bytes) noexcept;
// Whether the block came from a source.
bool HostPixelMemoryIsShared(const void* block);

template <class T>
struct HostPixelAllocator {
  using value_type = T;
  HostPixelAllocator() = default;
  template <class U>
  HostPixelAllocator(const HostPixelAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(HostTakePixelMemory(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { HostGivePixelMemory(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const HostPixelAllocator<U>&) const noexcept {
    return true;
  }
};

// A window surface's pixels (0xAARRGGBB, rows of its width, one after another).
using HostPixels = std::vector<std::uint32_t, HostPixelAllocator<std::uint32_t>>;
