#include "game/app/gameicon.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/winuser.h"

namespace {

constexpr std::uint32_t Rgb(int r, int g, int b) {
  return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}

}  // namespace

std::vector<std::uint32_t> DrawGameIcon() {
  constexpr int n = kGameIconSize;
  std::vector<std::uint32_t> px(static_cast<size_t>(n) * n, 0);
  auto at = [&px](int x, int y) -> std::uint32_t& { return px[static_cast<size_t>(y) * n + x]; };
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // A rounded square: the corners stay clear.
      const int cx = std::max({3 - x, x - (n - 4), 0}), cy = std::max({3 - y, y - (n - 4), 0});
      if (cx * cx + cy * cy > 10) continue;
      // Sky, lighter towards the horizon, over two rolling hills of the moor.
      const int sky = 12 + y * 4;
      std::uint32_t c = Rgb(std::min(255, 60 + sky), std::min(255, 120 + sky), 232);
      const double back = 19 + 3 * std::sin((x + 4) * 0.25);
      const double front = 23 + 2.5 * std::sin((x - 10) * 0.18);
      if (y >= back) c = Rgb(72, 150, 72);
      if (y >= front) c = Rgb(40, 112, 48);
      if (y >= front + 5) c = Rgb(104, 72, 40);
      // The frame.
      if (cx * cx + cy * cy > 4 || x == 0 || y == 0 || x == n - 1 || y == n - 1) c = Rgb(24, 32, 72);
      at(x, y) = c;
    }
  }
  // The quill: a feather along the diagonal from (8, 26) to (26, 6), a shaft and a nib.
  for (int t = 0; t <= 40; ++t) {
    const double fx = 8 + (26 - 8) * t / 40.0, fy = 26 + (6 - 26) * t / 40.0;
    const int half = t < 8 ? 0 : static_cast<int>(3.2 * std::sin((t - 8) * 3.14159 / 34.0)) + 1;
    for (int k = -half; k <= half; ++k) {
      // Across the shaft: perpendicular to the diagonal.
      const int x = static_cast<int>(std::lround(fx + k * 0.7)), y = static_cast<int>(std::lround(fy + k * 0.7));
      if (x < 1 || y < 1 || x >= n - 1 || y >= n - 1) continue;
      at(x, y) = k == 0 ? Rgb(176, 144, 96) : (std::abs(k) == half ? Rgb(200, 200, 216) : Rgb(252, 248, 236));
    }
  }
  for (int t = 0; t < 4; ++t) at(6 + t / 2, 28 - t) = Rgb(32, 24, 24);  // the nib
  return px;
}

void RegisterGameIcon() {
  const std::vector<std::uint32_t> icon = DrawGameIcon();
  UiSetProgramIcon(icon.data(), kGameIconSize, kGameIconSize);
}
