// The rotated sprite of the drawing scenes where no device turns it (DirectDraw and
// the SDL peer): every destination pixel within reach takes the nearest source pixel
// under the inverse rotation, skipping the colour key.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace drawscene {

// Pixels of type T; pitches in bytes.
template <class T>
void RotateNearest(void* dst, std::ptrdiff_t dstPitch, int dstW, int dstH, const void* src, std::ptrdiff_t srcPitch,
                   int w, int h, int cx, int cy, double angle, std::uint32_t key) {
  const double c = std::cos(angle), s = std::sin(angle);
  const int r = static_cast<int>(std::ceil(std::hypot(w, h) / 2));
  for (int y = -r; y < r; ++y) {
    const int dy = cy + y;
    if (dy < 0 || dy >= dstH) continue;
    T* drow = reinterpret_cast<T*>(static_cast<std::uint8_t*>(dst) + dy * dstPitch);
    for (int x = -r; x < r; ++x) {
      const int dx = cx + x;
      if (dx < 0 || dx >= dstW) continue;
      const int sx = static_cast<int>(std::floor(x * c + y * s + w / 2.0));
      const int sy = static_cast<int>(std::floor(-x * s + y * c + h / 2.0));
      if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
      const T p = reinterpret_cast<const T*>(static_cast<const std::uint8_t*>(src) + sy * srcPitch)[sx];
      if (p != static_cast<T>(key)) drow[dx] = p;
    }
  }
}

}  // namespace drawscene
