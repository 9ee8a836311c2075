// The editor's tool-bar images: small pictures of 16 x 15 dots on the see-through key.
#include "tools/make_project/media/pictures.h"

namespace {

constexpr int kW = 16;  // one image's width; the height is the strip's
constexpr int kH = 15;

// A right-pointing play triangle with its tip at (x + size, y + size).
void PlayMark(cCanvas& c, int x, int y, int size, uint8_t body) {
  for (int i = 0; i <= size; ++i) c.Fill(x + i, y + i / 2, 1, 2 * size + 1 - i, body);
}

// A mouse seen from above with one button marked.
void Mouse(cCanvas& c, int x, int y, bool rightMarked) {
  c.Fill(x, y, 7, 10, Grey(13));
  c.Fill(x, y + 3, 7, 1, PAL_INK);
  c.Fill(x + 3, y, 1, 3, PAL_INK);
  c.Fill(rightMarked ? x + 4 : x, y, 3, 3, Shade(RAMP_RED, 8));
  c.Frame(x - 1, y - 1, 9, 12, PAL_INK);
}

}  // namespace

cCanvas DrawToolbarPalette() {
  cCanvas c(3 * kW, kH);
  // A block: bricks.
  c.Fill(1, 2, 14, 11, Shade(RAMP_BROWN, 8));
  for (int row = 0; row < 3; ++row) c.Fill(1, 5 + row * 3 - 1, 14, 1, Shade(RAMP_BROWN, 3));
  for (int row = 0; row < 4; ++row) {
    const int x = row % 2 ? 5 : 9;
    c.Fill(x, 2 + row * 3, 1, 2, Shade(RAMP_BROWN, 3));
  }
  c.Frame(1, 2, 14, 11, PAL_INK);
  // A character: a round head on a body.
  c.Disc(kW + 8, 5, 3, Shade(RAMP_SKIN, 9));
  c.Fill(kW + 5, 9, 7, 5, Shade(RAMP_BLUE, 8));
  c.Set(kW + 7, 4, PAL_INK);
  c.Set(kW + 9, 4, PAL_INK);
  c.OutlineArea(kW, 0, kW, kH, PAL_INK);
  // An item: a gold coin.
  c.Disc(2 * kW + 8, 7, 5, Shade(RAMP_GOLD, 9));
  c.Fill(2 * kW + 7, 4, 2, 7, Shade(RAMP_GOLD, 4));
  c.OutlineArea(2 * kW, 0, kW, kH, PAL_INK);
  return c;
}

cCanvas DrawToolbarTestPlay() {
  cCanvas c(2 * kW, kH);
  // The stage: one play mark over a strip of ground.
  PlayMark(c, 4, 1, 5, Shade(RAMP_GREEN, 9));
  c.Fill(1, 13, 14, 2, Shade(RAMP_BROWN, 6));
  // The whole game: two play marks.
  PlayMark(c, kW + 1, 2, 5, Shade(RAMP_SKY, 9));
  PlayMark(c, kW + 7, 2, 5, Shade(RAMP_SKY, 6));
  c.OutlineArea(0, 0, 2 * kW, 13, PAL_INK);
  return c;
}

cCanvas DrawToolbarPen() {
  cCanvas c(5 * kW, kH);
  // Normal: a pencil.
  for (int i = 0; i < 9; ++i) c.Fill(3 + i, 11 - i, 3, 2, Shade(RAMP_YELLOW, 9));
  c.Fill(2, 12, 2, 2, PAL_INK);
  // Line: a diagonal with its two ends.
  c.Line(kW + 2, 12, kW + 13, 2, PAL_INK);
  c.Fill(kW + 1, 11, 3, 3, Shade(RAMP_RED, 8));
  c.Fill(kW + 12, 1, 3, 3, Shade(RAMP_RED, 8));
  // Rectangle: a frame.
  c.Frame(2 * kW + 2, 2, 12, 11, PAL_INK);
  c.Frame(2 * kW + 3, 3, 10, 9, Shade(RAMP_SKY, 10));
  // Fill: a filled square and a drop of paint.
  c.Fill(3 * kW + 1, 5, 10, 9, Shade(RAMP_TEAL, 8));
  c.Frame(3 * kW + 1, 5, 10, 9, PAL_INK);
  c.Disc(3 * kW + 12, 3, 2, Shade(RAMP_TEAL, 8));
  // Edit the parameters: a sheet with lines of text.
  c.Fill(4 * kW + 3, 1, 10, 13, PAL_WHITE);
  c.Frame(4 * kW + 3, 1, 10, 13, PAL_INK);
  for (int row = 0; row < 4; ++row) c.Fill(4 * kW + 5, 3 + row * 3, 6, 1, Grey(6));
  return c;
}

cCanvas DrawToolbarPltEdit() {
  cCanvas c(2 * kW, kH);
  // A right click edits: the mouse and a small pencil stroke.
  Mouse(c, 2, 2, true);
  c.Line(11, 13, 14, 6, Shade(RAMP_YELLOW, 6));
  c.Line(12, 13, 15, 6, Shade(RAMP_YELLOW, 9));
  // A right click opens the menu: the mouse and a menu of three rows.
  Mouse(c, kW + 1, 2, true);
  c.Fill(kW + 9, 4, 6, 9, PAL_WHITE);
  c.Frame(kW + 9, 4, 6, 9, PAL_INK);
  for (int row = 0; row < 3; ++row) c.Fill(kW + 10, 6 + row * 2, 4, 1, Grey(5));
  return c;
}

cCanvas DrawToolbarWorldPalette() {
  cCanvas c(2 * kW, kH);
  // Map chips: four tiles of ground, two of grass and two of water.
  c.Fill(1, 1, 7, 6, Shade(RAMP_GREEN, 8));
  c.Fill(8, 1, 7, 6, Shade(RAMP_SKY, 8));
  c.Fill(1, 7, 7, 7, Shade(RAMP_SKY, 8));
  c.Fill(8, 7, 7, 7, Shade(RAMP_GREEN, 8));
  c.Frame(1, 1, 14, 13, PAL_INK);
  c.Fill(8, 1, 1, 13, PAL_INK);
  c.Fill(1, 7, 14, 1, PAL_INK);
  // Events: a flag on a pole over a road.
  c.Fill(kW + 1, 12, 14, 2, Shade(RAMP_BROWN, 6));
  c.Fill(kW + 5, 1, 1, 11, PAL_INK);
  c.Fill(kW + 6, 1, 7, 5, Shade(RAMP_RED, 8));
  c.Frame(kW + 6, 1, 7, 5, PAL_INK);
  return c;
}
