// The game program's icon, drawn in code: a quill over a green moor under a blue sky.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kGameIconSize = 32;

// kGameIconSize x kGameIconSize pixels 0xAARRGGBB from the top; the corners are clear.
std::vector<std::uint32_t> DrawGameIcon();
// Registers it as the program's own icon (the first icon of its file).
void RegisterGameIcon();
