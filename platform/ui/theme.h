// The colours of the layer's plain theme (0xRRGGBB), for the painters and for tests
// that read a painted surface.
#pragma once

#include <cstdint>

namespace ui {
constexpr std::uint32_t kFace = 0xEFEFEF;  // dialogs, buttons' surroundings
constexpr std::uint32_t kText = 0x202020;
constexpr std::uint32_t kGrayText = 0x9A9A9A;  // disabled
constexpr std::uint32_t kWindowBg = 0xFFFFFF;  // edits, lists
constexpr std::uint32_t kBorder = 0x8C8C8C;
constexpr std::uint32_t kAccent = 0x3D7BD9;  // focus, selection, check marks, default button
constexpr std::uint32_t kHighlightText = 0xFFFFFF;
constexpr std::uint32_t kHover = 0xE0EBFA;  // a push button under the mouse
constexpr std::uint32_t kPressed = 0xC8D8F0;

// The theme's scale starts at the user's setting, the environment variable QM_UI_SCALE
// (a percentage), else at 100 (UiSetScale changes it). The scale a setting's text asks
// for: a whole percentage within 50..400 (clamped), or 100 for none or for one that is
// no number.
int ScaleFromSetting(const char* text);
}  // namespace ui
