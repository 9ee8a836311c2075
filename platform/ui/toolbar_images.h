// The standard small tool-bar images of the layer (our own drawings).
#pragma once

#include <cstdint>
#include <vector>

namespace ui {
constexpr int kStdImageWidth = 16;
constexpr int kStdImageHeight = 15;
constexpr int kStdImageCount = 15;
// Image `index` of the standard order as 0xAARRGGBB pixels (alpha 0: transparent).
std::vector<std::uint32_t> StdToolbarImage(int index);
}  // namespace ui
