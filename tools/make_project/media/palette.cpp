/*
 * Computes the 256 colours once and hands out the same table afterwards. Build() fills it in the
 * layout of palette.h: the key colour, the greys, the ramps blended from three end colours each,
 * the fixed font and outline colours, and extra blues from 244 up.
 */
#include "tools/make_project/media/palette.h"

#include <algorithm>

namespace {

struct sRampEnds {
  sRgb dark, mid, light;
};

// Each ramp runs dark -> mid (shade 8) -> light: a shaded, slightly warm look.
constexpr sRampEnds kRamps[RAMP_COUNT] = {
    {{48, 8, 16}, {208, 48, 48}, {255, 200, 190}},     // red
    {{56, 24, 8}, {232, 120, 32}, {255, 224, 168}},    // orange
    {{64, 48, 8}, {240, 208, 48}, {255, 252, 200}},    // yellow
    {{8, 40, 16}, {56, 168, 64}, {208, 248, 176}},     // green
    {{8, 40, 48}, {40, 160, 152}, {192, 248, 232}},    // teal
    {{16, 40, 80}, {88, 168, 232}, {224, 244, 255}},   // sky
    {{12, 16, 56}, {48, 80, 200}, {184, 200, 255}},    // blue
    {{32, 12, 56}, {136, 72, 200}, {232, 208, 255}},   // purple
    {{64, 16, 48}, {232, 96, 160}, {255, 220, 236}},   // pink
    {{40, 20, 8}, {136, 84, 44}, {232, 200, 160}},     // brown
    {{80, 40, 24}, {232, 168, 120}, {255, 236, 216}},  // skin
    {{8, 32, 8}, {40, 120, 40}, {168, 224, 120}},      // leaf
    {{24, 28, 40}, {112, 120, 140}, {224, 228, 236}},  // stone
    {{64, 40, 0}, {216, 160, 24}, {255, 240, 160}},    // gold
};

// Works in int, so a falling channel (b below a) is fine. With num from 0 to den the result stays
// between a and b: 48 to 208 at 4/8 gives 128.
uint8_t Mix(uint8_t a, uint8_t b, int num, int den) { return static_cast<uint8_t>(a + (b - a) * num / den); }

sRgb MixRgb(const sRgb& a, const sRgb& b, int num, int den) {
  return {Mix(a.r, b.r, num, den), Mix(a.g, b.g, num, den), Mix(a.b, b.b, num, den)};
}

std::array<sRgb, 256> Build() {
  std::array<sRgb, 256> pal{};
  pal[PAL_KEY] = {0, 0, 0};
  for (int s = 0; s < 15; ++s) {
    const uint8_t v = static_cast<uint8_t>(12 + s * 17);
    // The last grey is 250, and 250 + 6 would wrap to 0 in a byte without the limit.
    pal[static_cast<size_t>(PAL_GREY + s)] = {v, v, static_cast<uint8_t>(std::min(255, v + 6))};
  }
  // Fourteen ramps end exactly at colour 239; one more would run into PAL_FRAME.
  for (int r = 0; r < RAMP_COUNT; ++r) {
    for (int s = 0; s < 16; ++s) {
      // Indexed by the ePalRamp value, so the table and the enum must keep the same order.
      const sRampEnds& e = kRamps[r];
      // Eight steps lead up to mid and seven on to light, so shades 0, 8 and 15 hit the given
      // colours exactly.
      pal[Shade(r, s)] = s <= 8 ? MixRgb(e.dark, e.mid, s, 8) : MixRgb(e.mid, e.light, s - 8, 7);
    }
  }
  pal[PAL_FRAME] = {24, 32, 72};
  pal[PAL_TEXT] = {248, 248, 248};
  pal[PAL_INK] = {16, 16, 32};
  pal[PAL_WHITE] = {255, 255, 255};
  // The rest: a few extra sky and water tones for backgrounds.
  for (int i = 244; i < 256; ++i) {
    const int k = i - 244;
    pal[static_cast<size_t>(i)] = {static_cast<uint8_t>(96 + k * 8), static_cast<uint8_t>(160 + k * 6), 255};
  }
  return pal;
}

}  // namespace

const std::array<sRgb, 256>& ProjectPalette() {
  static const std::array<sRgb, 256> kPalette = Build();
  return kPalette;
}
