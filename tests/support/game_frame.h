// What the game's 640 x 480 frame shows on an X display, read from a screenshot: where a
// colour of the sample's palette stands, the status bar of a stage and the hero of the
// sample's first stage. For whole-program tests under Xvfb; include after xtest_input.h.
#pragma once

#include <cstdint>

#include "tools/make_project/media/palette.h"

// Xlib last: its macros would break the headers above.
#include "support/xtest_input.h"

namespace game_frame {

constexpr int kFrameW = 640, kFrameH = 480;

inline std::uint32_t Rgb(uint8_t index) {
  const sRgb c = ProjectPalette()[index];
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// Where a colour stands in the game's frame (its window at wx, wy): how many pixels and
// their mean place, within the rectangle given.
struct sSpot {
  int count = 0;
  double x = 0, y = 0;
};
inline sSpot FindColour(const xtest::Shot& shot, int wx, int wy, std::uint32_t colour, int x0, int y0, int x1, int y1) {
  sSpot spot;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (shot.At(wx + x, wy + y) != colour) continue;
      ++spot.count;
      spot.x += x;
      spot.y += y;
    }
  }
  if (spot.count) {
    spot.x /= spot.count;
    spot.y /= spot.count;
  }
  return spot;
}

// A stage shows its status bar: a dark strip along the frame's top.
inline bool ShowsStatusBar(const xtest::Shot& shot, int wx, int wy) {
  long sum = 0;
  for (int x = 0; x < kFrameW; ++x) {
    const std::uint32_t c = shot.At(wx + x, wy + 2);
    sum += static_cast<long>((c >> 16) + ((c >> 8) & 0xFF) + (c & 0xFF));
  }
  return sum / (3L * kFrameW) < 90;
}

// The hero's face, the one skin of its colour on the sample's first stage.
inline sSpot Hero(const xtest::Shot& shot, int wx, int wy) {
  return FindColour(shot, wx, wy, Rgb(Shade(RAMP_SKIN, 10)), 0, 24, kFrameW, kFrameH);
}

}  // namespace game_frame
