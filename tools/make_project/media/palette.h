// The shared 256-colour palette of a new project's bitmaps. Every bitmap of the project
// is 8-bit and uses this table, so the game's 8-bit and Direct3D modes show the same
// colours. Colour 0 is the transparent colour (black, the system settings' default).
#pragma once

#include <array>
#include <cstdint>

struct sRgb {
  uint8_t r, g, b;
};

constexpr uint8_t PAL_KEY = 0;
// Colours 1..15: a grey ramp from near black to near white.
constexpr uint8_t PAL_GREY = 1;
// Colours 16..239: fourteen ramps of sixteen shades each, dark (0) to light (15).
enum ePalRamp {
  RAMP_RED,
  RAMP_ORANGE,
  RAMP_YELLOW,
  RAMP_GREEN,
  RAMP_TEAL,
  RAMP_SKY,
  RAMP_BLUE,
  RAMP_PURPLE,
  RAMP_PINK,
  RAMP_BROWN,
  RAMP_SKIN,
  RAMP_LEAF,
  RAMP_STONE,
  RAMP_GOLD,
  RAMP_COUNT
};
constexpr uint8_t PAL_FRAME = 240;  // the fonts' frame colour
constexpr uint8_t PAL_TEXT = 241;   // the fonts' text colour
constexpr uint8_t PAL_INK = 242;    // outlines: a dark blue-black
constexpr uint8_t PAL_WHITE = 243;

// Colour number of shade s (0..15) of a ramp.
constexpr uint8_t Shade(int ramp, int s) {
  return static_cast<uint8_t>(16 + ramp * 16 + (s < 0 ? 0 : s > 15 ? 15 : s));
}
constexpr uint8_t Grey(int s) { return static_cast<uint8_t>(PAL_GREY + (s < 0 ? 0 : s > 14 ? 14 : s)); }

const std::array<sRgb, 256>& ProjectPalette();
