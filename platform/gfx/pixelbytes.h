// PixelBytes: the bytes of a picture's pixels in one block (a drawing buffer's, a
// bitmap's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace gfxsw {

// The bytes of a pixel buffer in one block, copied and compared whole. A block is made
// either cleared or as the memory held it, for a buffer that its maker writes whole
// before anything reads it (a picture's load): a resize of a vector would write every
// byte first only to have the load write it again. A new cleared block comes from calloc:
// a large one is pages the system gives zeroed, each touched only when first drawn into,
// instead of every byte written once more at its making.
class PixelBytes {
 public:
  using value_type = std::uint8_t;
  using iterator = std::uint8_t*;
  using const_iterator = const std::uint8_t*;

  PixelBytes() = default;
  PixelBytes(const PixelBytes& other) { *this = other; }
  PixelBytes(PixelBytes&& other) noexcept { *this = std::move(other); }
  PixelBytes& operator=(const PixelBytes& other) {
    if (this == &other) return *this;
    MakeUncleared(other.m_Size);
    if (m_Size) std::memcpy(m_Data.get(), other.m_Data.get(), m_Size);
    return *this;
  }
  PixelBytes& operator=(PixelBytes&& other) noexcept {
    if (this == &other) return *this;
    m_Data = std::move(other.m_Data);
    m_Size = other.m_Size;
    other.m_Size = 0;
    return *this;
  }
  // n bytes, every one `value`.
  void assign(size_t n, std::uint8_t value) {
    if (value == 0 && (n != m_Size || !m_Data)) {
      Take(n, n ? std::calloc(n, 1) : nullptr);
      return;
    }
    MakeUncleared(n);
    if (m_Size) std::memset(m_Data.get(), value, m_Size);
  }
  // n bytes as the memory held them: a fresh block, or the one held when it has that size.
  void MakeUncleared(size_t n) {
    if (n != m_Size || !m_Data) Take(n, n ? std::malloc(n) : nullptr);
  }

  std::uint8_t* data() { return m_Data.get(); }
  const std::uint8_t* data() const { return m_Data.get(); }
  size_t size() const { return m_Size; }
  bool empty() const { return m_Size == 0; }
  iterator begin() { return data(); }
  iterator end() { return data() + m_Size; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + m_Size; }
  std::uint8_t& operator[](size_t i) { return m_Data[i]; }
  std::uint8_t operator[](size_t i) const { return m_Data[i]; }
  friend bool operator==(const PixelBytes& a, const PixelBytes& b) {
    return a.m_Size == b.m_Size && (a.m_Size == 0 || std::memcmp(a.data(), b.data(), a.m_Size) == 0);
  }

 private:
  struct sFree {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  // Holds the new block of n bytes (null only for none), or throws as new would.
  void Take(size_t n, void* block) {
    if (n && !block) throw std::bad_alloc();
    m_Data.reset(static_cast<std::uint8_t*>(block));
    m_Size = n;
  }

  std::unique_ptr<std::uint8_t[], sFree> m_Data;
  size_t m_Size = 0;
};

}  // namespace gfxsw
