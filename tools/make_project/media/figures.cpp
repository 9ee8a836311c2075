// The figures of the character sheets: a hero and five kinds of foe, each drawn facing
// left in twenty poses so that walking, jumping and attacking read at a glance.
#include <cmath>

#include "tools/make_project/media/pictures.h"

namespace {

enum eFigure { FIG_HERO, FIG_SLIME, FIG_BIRD, FIG_GHOST, FIG_BEETLE, FIG_KNIGHT };

// Walk phase of a frame: -1, 0, 1, 0 through the walk frames; 0 elsewhere.
int Stride(int frame) {
  static const int kSteps[4] = {-1, 0, 1, 0};
  if (frame >= 2 && frame <= 5) return kSteps[frame - 2];
  if (frame >= 11 && frame <= 14) return kSteps[frame - 11];
  return 0;
}
bool Airborne(int frame) { return frame == 6 || frame == 7; }
bool Walking(int frame) { return (frame >= 2 && frame <= 5) || (frame >= 11 && frame <= 14); }

void Humanoid(cCanvas& c, int x, int y, int ramp, int frame, bool armour) {
  const int s = Stride(frame);
  // In a walk the body rises as the legs pass each other.
  const int lift = frame == 6 ? -2 : frame == 7 ? -1 : (Walking(frame) && s == 0 ? -1 : 0);
  const int by = y + 2 + lift;  // the hair's top touches the cell's top in a jump
  const uint8_t body = Shade(ramp, 8), dark = Shade(ramp, 5), light = Shade(ramp, 12);
  if (frame == 10) {  // down: lying on the ground
    c.Fill(x + 6, y + 24, 18, 6, body);
    c.Disc(x + 25, y + 26, 4, armour ? Shade(RAMP_STONE, 11) : Shade(RAMP_SKIN, 10));
    c.Fill(x + 6, y + 28, 5, 2, Shade(RAMP_BROWN, 5));
    return;
  }
  // Legs.
  const uint8_t boot = Shade(RAMP_BROWN, 5);
  if (Airborne(frame)) {
    c.Fill(x + 12, by + 22, 3, 5, dark);
    c.Fill(x + 18, by + 20, 3, 5, dark);
    c.Fill(x + 11, by + 26, 4, 2, boot);
    c.Fill(x + 18, by + 24, 4, 2, boot);
  } else if (Walking(frame) && s == 0) {  // passing: the back leg lifted
    c.Fill(x + 14, by + 22, 3, 7, dark);
    c.Fill(x + 17, by + 22, 3, 4, dark);
    c.Fill(x + 13, by + 28, 5, 2, boot);
    c.Fill(x + 17, by + 25, 5, 2, boot);
  } else {
    c.Fill(x + 12 + s * 2, by + 22, 3, 7, dark);
    c.Fill(x + 17 - s * 2, by + 22, 3, 7, dark);
    c.Fill(x + 11 + s * 2, by + 28, 5, 2, boot);
    c.Fill(x + 16 - s * 2, by + 28, 5, 2, boot);
  }
  // Body with a belt.
  c.Fill(x + 11, by + 13, 10, 10, body);
  c.Fill(x + 12, by + 14, 3, 6, light);
  c.Fill(x + 11, by + 20, 10, 2, Shade(RAMP_GOLD, 7));
  // Arms: swung with the stride, raised in a jump, forward in an attack.
  const uint8_t arm = armour ? Shade(RAMP_STONE, 9) : Shade(RAMP_SKIN, 9);
  if (frame == 8) {
    c.Fill(x + 3, by + 15, 9, 3, arm);
    c.Fill(x + 1, by + 11, 2, 10, Shade(RAMP_STONE, 13));  // a short blade
  } else if (Airborne(frame)) {
    c.Fill(x + 9, by + 8, 3, 7, arm);
    c.Fill(x + 20, by + 9, 3, 7, arm);
  } else {
    c.Fill(x + 9 - s, by + 14, 3, 7, arm);
    c.Fill(x + 20 + s, by + 14, 3, 7, arm);
  }
  // Head: a face to the left, hair or a helmet.
  const int hy = by + 7 + (frame == 9 ? 1 : 0);
  c.Disc(x + 16, hy, 6, armour ? Shade(RAMP_STONE, 11) : Shade(RAMP_SKIN, 10));
  if (armour) {
    c.Fill(x + 10, hy - 6, 13, 5, Shade(RAMP_STONE, 8));
    c.Fill(x + 11, hy - 1, 5, 2, PAL_INK);          // visor
    c.Fill(x + 15, hy - 7, 2, 2, Shade(ramp, 10));  // plume
  } else {
    c.Ellipse(x + 17, hy - 4, 7, 3, Shade(RAMP_BROWN, 6));
    c.Fill(x + 20, hy - 3, 3, 6, Shade(RAMP_BROWN, 6));
    const bool blink = frame == 1 || frame == 16;
    c.Fill(x + 12, hy - 1, 2, blink ? 1 : 3, PAL_INK);
    if (frame == 9) c.Fill(x + 11, hy + 3, 3, 1, PAL_INK);  // a hurt mouth
  }
}

void Slime(cCanvas& c, int x, int y, int ramp, int frame) {
  const int s = Stride(frame);
  const int squash = frame == 7 ? 2 : frame == 6 ? -3 : s;  // stretched up in a jump
  const int rx = 11 + squash, ry = 9 - squash;
  const int cy = (Airborne(frame) ? y + 18 : y + 30 - ry) - (frame == 6 ? 4 : 0);
  if (frame == 10) {
    c.Ellipse(x + 16, y + 28, 14, 3, Shade(ramp, 7));
    return;
  }
  c.Ellipse(x + 16, cy, rx, ry, Shade(ramp, 8));
  c.Ellipse(x + 13, cy - ry / 2, rx / 3, ry / 3, Shade(ramp, 13));
  c.Fill(x + 10, cy - 1, 2, 3, PAL_INK);
  c.Fill(x + 15, cy - 1, 2, 3, PAL_INK);
  if (frame == 8 || frame == 9) c.Fill(x + 11, cy + 4, 5, 1, PAL_INK);
}

void Bird(cCanvas& c, int x, int y, int ramp, int frame) {
  const bool up = frame % 2 == 0;
  const int by = y + 14 + (up ? -1 : 1);
  if (frame == 10) {
    c.Ellipse(x + 16, y + 27, 9, 4, Shade(ramp, 7));
    return;
  }
  c.Ellipse(x + 17, by, 9, 7, Shade(ramp, 8));
  c.Ellipse(x + 18, by + 3, 6, 3, Shade(ramp, 12));
  c.Fill(x + 4, by - 1, 5, 3, Shade(RAMP_ORANGE, 9));  // beak
  c.Fill(x + 11, by - 3, 2, 2, PAL_INK);
  if (up)
    for (int k = 0; k < 6; ++k) c.Fill(x + 15 + k, by - 6 - k, 3, 3, Shade(ramp, 6));
  else
    for (int k = 0; k < 6; ++k) c.Fill(x + 15 + k, by + 2 + k, 3, 3, Shade(ramp, 6));
  c.Fill(x + 24, by + 1, 4, 2, Shade(ramp, 5));  // tail
  c.Fill(x + 15, by + 7, 1, 3, Shade(RAMP_ORANGE, 7));
  c.Fill(x + 19, by + 7, 1, 3, Shade(RAMP_ORANGE, 7));
}

void Ghost(cCanvas& c, int x, int y, int ramp, int frame) {
  const int bob = (frame % 4 == 1) ? -1 : (frame % 4 == 3) ? 1 : 0;
  const int cy = y + 13 + bob;
  if (frame == 10) {
    c.Ellipse(x + 16, y + 26, 6, 2, Shade(ramp, 12));
    return;
  }
  c.Disc(x + 16, cy, 10, Shade(ramp, 13));
  c.Fill(x + 6, cy, 21, 10, Shade(ramp, 13));
  for (int k = 0; k < 4; ++k) c.Disc(x + 8 + k * 5 + (frame % 2), cy + 11, 2, PAL_KEY);
  c.Fill(x + 11, cy - 3, 3, 4, PAL_INK);
  c.Fill(x + 17, cy - 3, 3, 4, PAL_INK);
  c.Ellipse(x + 14, cy + 4, 3, frame == 8 ? 3 : 1, Shade(ramp, 4));
}

void Beetle(cCanvas& c, int x, int y, int ramp, int frame) {
  const int s = Stride(frame);
  if (frame == 10) {  // on its back
    c.Ellipse(x + 16, y + 26, 11, 5, Shade(ramp, 6));
    for (int k = 0; k < 3; ++k) c.Fill(x + 9 + k * 6, y + 18, 2, 4, PAL_INK);
    return;
  }
  const int cy = y + 22 - (Airborne(frame) ? 4 : 0);
  for (int k = 0; k < 3; ++k) c.Fill(x + 9 + k * 6 + ((k % 2) ? s : -s), cy + 4, 2, 5, PAL_INK);
  c.Ellipse(x + 17, cy, 11, 7, Shade(ramp, 8));
  c.Line(x + 17, cy - 7, x + 17, cy + 5, Shade(ramp, 4));
  c.Ellipse(x + 13, cy - 3, 3, 2, Shade(ramp, 13));
  c.Disc(x + 6, cy + 1, 4, Shade(ramp, 4));
  c.Fill(x + 4, cy - 1, 2, 2, PAL_WHITE);
  c.Line(x + 4, cy - 3, x + 1, cy - 7, PAL_INK);  // feeler
}

}  // namespace

void DrawFigure(cCanvas& c, int x, int y, int kind, int ramp, int frame) {
  switch (kind) {
    case FIG_HERO:
      Humanoid(c, x, y, ramp, frame, false);
      break;
    case FIG_SLIME:
      Slime(c, x, y, ramp, frame);
      break;
    case FIG_BIRD:
      Bird(c, x, y, ramp, frame);
      break;
    case FIG_GHOST:
      Ghost(c, x, y, ramp, frame);
      break;
    case FIG_BEETLE:
      Beetle(c, x, y, ramp, frame);
      break;
    default:
      Humanoid(c, x, y, ramp, frame, true);
      break;
  }
  c.OutlineArea(x, y, 32, 32, PAL_INK);
}

cCanvas DrawCharacterSheet(int sheet) {
  cCanvas c(640, 480);
  // Sheet 1 opens with the heroes; every sheet then cycles the foes through the ramps.
  static const int kRamps[] = {RAMP_BLUE, RAMP_RED,  RAMP_GREEN, RAMP_PURPLE, RAMP_ORANGE,
                               RAMP_TEAL, RAMP_PINK, RAMP_GOLD,  RAMP_SKY,    RAMP_BROWN};
  for (int row = 0; row < 15; ++row) {
    const int n = (sheet - 1) * 15 + row;
    const int kind = (sheet == 1 && row < 2) ? FIG_HERO : 1 + (n + sheet) % (FIGURE_KINDS - 1);
    const int ramp = kRamps[(n * 3 + sheet) % 10];
    for (int frame = 0; frame < 20; ++frame) DrawFigure(c, frame * 32, row * 32, kind, ramp, frame);
  }
  return c;
}
