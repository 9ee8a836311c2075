// Block, mark, item and shot sheets: cells of 32 (shots 16) dots, fifteen designs down a
// sheet and colour variants across it.
#include <string>

#include "tools/make_project/media/pictures.h"

namespace {

// The order fixes which colour each sheet column gets, so moving an entry recolours the block,
// mark, item and shot sheets together.
constexpr int kVariantRamps[10] = {RAMP_BROWN, RAMP_STONE,  RAMP_GREEN, RAMP_RED,    RAMP_BLUE,
                                   RAMP_GOLD,  RAMP_PURPLE, RAMP_TEAL,  RAMP_ORANGE, RAMP_PINK};

// A bevelled square: light top-left edges, dark bottom-right.
void Bevel(cCanvas& c, int x, int y, int w, int h, int ramp, int base) {
  // The edges go over the full fill, and the dark ones come last, so they win at the top-right and
  // bottom-left corners. Bases passed in run from 6 to 11, which asks for shades 2 to 15.
  c.Fill(x, y, w, h, Shade(ramp, base));
  c.Fill(x, y, w, 2, Shade(ramp, base + 4));
  c.Fill(x, y, 2, h, Shade(ramp, base + 3));
  c.Fill(x, y + h - 2, w, 2, Shade(ramp, base - 4));
  c.Fill(x + w - 2, y, 2, h, Shade(ramp, base - 3));
}

// Draws one design into the 32-dot cell at (x, y). Dots a design does not paint keep what the
// canvas held, as around the platform and the ladder. Designs with fixed ramps, such as earth,
// water and lava, look alike in all ten columns.
void BlockDesign(cCanvas& c, int x, int y, int design, int ramp) {
  switch (design) {
    case 0:  // ground with a grass top
      c.Fill(x, y, 32, 32, Shade(RAMP_BROWN, 7));
      // The multiply and modulo scatter the specks without a random source: the rows come out as
      // 12, 19, 26, 18, 25 and 17.
      for (int k = 0; k < 6; ++k) c.Fill(x + 3 + k * 5, y + 12 + (k * 7) % 15, 2, 2, Shade(RAMP_BROWN, 4));
      // A brown top would vanish into the brown soil, so that variant takes the leaf ramp instead.
      c.Fill(x, y, 32, 8, Shade(ramp == RAMP_BROWN ? RAMP_LEAF : ramp, 9));
      for (int k = 0; k < 8; ++k) c.Fill(x + k * 4, y + 8, 2, 2, Shade(ramp == RAMP_BROWN ? RAMP_LEAF : ramp, 7));
      break;
    case 1:  // earth
      c.Fill(x, y, 32, 32, Shade(RAMP_BROWN, 7));
      // Modulo 29 keeps a speck 3 dots wide inside the cell, as the largest start of 28 ends at
      // dot 30.
      for (int k = 0; k < 8; ++k) c.Fill(x + (k * 11) % 29, y + (k * 13) % 29, 3, 2, Shade(RAMP_BROWN, 4));
      break;
    case 2:  // bricks, every other course shifted by half a brick
      for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i) {
          // u and v are the position within a brick of 16 x 8 dots. At i = 8, j = 8 the course is
          // odd, so u = (8 + 8) % 16 = 0 and a brick starts there. Two bricks and four courses
          // fill the cell exactly, so neighbouring cells join without a seam.
          const int u = (i + ((j / 8) % 2) * 8) % 16, v = j % 8;
          // The order of the tests matters: the joint (4) beats the lit edge (12), which beats the
          // shaded edge (6). At u = 0, v = 7 the dot is therefore joint, not highlight.
          const int s = (v == 7 || u == 15) ? 4 : (v == 0 || u == 0) ? 12 : (v == 6 || u == 14) ? 6 : 8;
          c.Set(x + i, y + j, Shade(ramp, s));
        }
      break;
    case 3:  // hard stone
      Bevel(c, x, y, 32, 32, ramp, 8);
      c.Fill(x + 8, y + 8, 16, 16, Shade(ramp, 7));
      break;
    case 4:  // question block
      Bevel(c, x, y, 32, 32, RAMP_GOLD, 9);
      c.ShadowText(x + 11, y + 7, "?", Shade(RAMP_ORANGE, 4), Shade(RAMP_BROWN, 3), 2);
      break;
    case 5:  // used block
      Bevel(c, x, y, 32, 32, RAMP_BROWN, 7);
      break;
    case 6:  // thin platform
      Bevel(c, x, y, 32, 10, ramp, 9);
      break;
    case 7:  // ladder
      c.Fill(x + 6, y, 3, 32, Shade(RAMP_BROWN, 8));
      c.Fill(x + 23, y, 3, 32, Shade(RAMP_BROWN, 8));
      // Rungs start at 3, 11, 19 and 27, so in a ladder of stacked cells the next one falls at 35
      // and the spacing of 8 holds.
      for (int k = 0; k < 4; ++k) c.Fill(x + 6, y + 3 + k * 8, 20, 3, Shade(RAMP_BROWN, 10));
      break;
    case 8:  // spikes
      for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 16; ++j) c.Fill(x + k * 8 + j / 4, y + 16 + j, 8 - (j / 4) * 2, 1, Shade(RAMP_STONE, 10));
      c.Fill(x, y + 28, 32, 4, Shade(RAMP_STONE, 5));
      break;
    case 9:  // water
      // The top four rows stay unpainted, leaving the surface below the cell's upper edge. The
      // crests then alternate between rows 4 and 6.
      c.Fill(x, y + 4, 32, 28, Shade(RAMP_SKY, 8));
      for (int k = 0; k < 4; ++k) c.Fill(x + k * 8, y + 4 + (k % 2) * 2, 5, 2, Shade(RAMP_SKY, 13));
      break;
    case 10:  // lava
      c.Fill(x, y + 4, 32, 28, Shade(RAMP_RED, 8));
      // The bubbles sit at uneven heights: 12, 17, 22 and 15.
      for (int k = 0; k < 4; ++k) c.Disc(x + 4 + k * 8, y + 12 + (k * 5) % 12, 2, Shade(RAMP_ORANGE, 12));
      break;
    case 11:  // ice
      Bevel(c, x, y, 32, 32, RAMP_SKY, 11);
      c.Line(x + 6, y + 24, x + 24, y + 6, PAL_WHITE);
      break;
    case 12:  // conveyor
      Bevel(c, x, y, 32, 14, RAMP_STONE, 6);
      for (int k = 0; k < 4; ++k) c.Line(x + 3 + k * 8, y + 3, x + 7 + k * 8, y + 10, Shade(ramp, 11));
      break;
    case 13:  // spring
      c.Fill(x + 4, y + 26, 24, 6, Shade(RAMP_STONE, 7));
      // The coils start at rows 10 to 22 in steps of 4, filling the gap between the plate (rows 6
      // to 9) and the foot at row 26.
      for (int k = 0; k < 4; ++k) c.Fill(x + 10, y + 10 + k * 4, 12, 2, Shade(RAMP_STONE, 12));
      c.Fill(x + 4, y + 6, 24, 4, Shade(ramp, 9));
      break;
    default:  // goal flag
      c.Fill(x + 8, y, 3, 32, Shade(RAMP_STONE, 12));
      // The left edge stays against the pole while each row loses a dot, from 16 wide down to 5.
      for (int j = 0; j < 12; ++j) c.Fill(x + 11, y + 2 + j, 16 - j, 1, Shade(ramp, 9));
      break;
  }
}

// Draws one frame (0 or 1) of an item. Heights are taken from cy, so the whole picture moves with
// the hover; a new part placed from y would stay behind. The dark outline is not drawn here but
// added by DrawItemSheet afterwards.
void ItemDesign(cCanvas& c, int x, int y, int design, int ramp, int frame) {
  const int bob = frame;  // the second frame sits one dot lower: a gentle hover
  const int cy = y + 16 + bob;
  switch (design) {
    case 0:  // coin, turning
      // The second frame is narrower but just as tall, which reads as a coin turning.
      c.Ellipse(x + 16, cy, frame ? 4 : 9, 10, Shade(RAMP_GOLD, 9));
      c.Ellipse(x + 16, cy, frame ? 2 : 5, 7, Shade(RAMP_GOLD, 13));
      break;
    case 1:  // heart
      c.Disc(x + 11, cy - 3, 6, Shade(RAMP_RED, 9));
      c.Disc(x + 21, cy - 3, 6, Shade(RAMP_RED, 9));
      // The rows shrink from 22 dots to 2, closing the two discs into a point at the bottom.
      for (int j = 0; j < 11; ++j) c.Fill(x + 5 + j, cy + j - 1, 22 - 2 * j, 1, Shade(RAMP_RED, 9));
      c.Fill(x + 9, cy - 6, 3, 3, Shade(RAMP_RED, 14));
      break;
    case 2:  // star
      // The top point grows by one dot a row, from 1 to 10. Halving j moves the left edge out
      // every second row, which keeps it centred.
      for (int j = 0; j < 10; ++j) c.Fill(x + 16 - j / 2, cy - 10 + j, j + 1, 1, Shade(ramp, 11));
      c.Fill(x + 4, cy - 1, 24, 4, Shade(ramp, 11));
      for (int j = 0; j < 8; ++j) c.Fill(x + 8 + j / 2, cy + 3 + j, 16 - j, 1, Shade(ramp, 11));
      break;
    case 3:  // gem
      // The crown widens from 12 dots to 22, then the darker lower part runs from 24 down to 2.
      for (int j = 0; j < 6; ++j) c.Fill(x + 10 - j, cy - 8 + j, 12 + 2 * j, 1, Shade(ramp, 12));
      for (int j = 0; j < 12; ++j) c.Fill(x + 4 + j, cy - 2 + j, 24 - 2 * j, 1, Shade(ramp, 8));
      break;
    case 4:  // key
      c.Disc(x + 10, cy, 6, Shade(RAMP_GOLD, 10));
      // Painting the key colour over the disc punches the hole, so it has to follow the disc.
      c.Disc(x + 10, cy, 2, PAL_KEY);
      c.Fill(x + 15, cy - 1, 13, 3, Shade(RAMP_GOLD, 10));
      c.Fill(x + 22, cy + 2, 2, 4, Shade(RAMP_GOLD, 10));
      c.Fill(x + 26, cy + 2, 2, 3, Shade(RAMP_GOLD, 10));
      break;
    case 5:  // potion
      c.Disc(x + 16, cy + 4, 8, Shade(ramp, 9));
      c.Fill(x + 13, cy - 10, 6, 8, Shade(RAMP_SKY, 13));
      c.Fill(x + 12, cy - 12, 8, 3, Shade(RAMP_BROWN, 7));
      c.Fill(x + 12, cy + 1, 3, 3, Shade(ramp, 14));
      break;
    case 6:  // mushroom
      c.Ellipse(x + 16, cy - 3, 12, 8, Shade(ramp, 9));
      c.Disc(x + 11, cy - 5, 2, PAL_WHITE);
      c.Disc(x + 21, cy - 4, 2, PAL_WHITE);
      c.Fill(x + 11, cy + 3, 10, 8, Shade(RAMP_SKIN, 12));
      break;
    case 7:  // apple
      c.Disc(x + 16, cy + 2, 10, Shade(ramp, 9));
      c.Fill(x + 15, cy - 11, 2, 5, Shade(RAMP_BROWN, 6));
      c.Ellipse(x + 20, cy - 9, 4, 2, Shade(RAMP_LEAF, 9));
      c.Fill(x + 11, cy - 3, 3, 3, Shade(ramp, 14));
      break;
    case 8:  // shield
      c.Fill(x + 7, cy - 10, 18, 12, Shade(ramp, 8));
      for (int j = 0; j < 9; ++j) c.Fill(x + 7 + j, cy + 2 + j, 18 - 2 * j, 1, Shade(ramp, 8));
      c.Fill(x + 15, cy - 8, 2, 16, Shade(RAMP_GOLD, 11));
      break;
    case 9:  // sword
      c.Line(x + 8, cy + 10, x + 24, cy - 10, Shade(RAMP_STONE, 13));
      c.Line(x + 9, cy + 10, x + 25, cy - 10, Shade(RAMP_STONE, 10));
      c.Line(x + 6, cy + 4, x + 14, cy + 10, Shade(RAMP_GOLD, 9));
      break;
    case 10:  // bomb
      c.Disc(x + 15, cy + 3, 9, Grey(3));
      c.Disc(x + 12, cy, 2, Grey(9));
      c.Line(x + 20, cy - 5, x + 24, cy - 10, Shade(RAMP_BROWN, 8));
      // Besides the hover, the spark at the fuse grows from 2 to 3 in the second frame.
      c.Disc(x + 25, cy - 11, frame ? 3 : 2, Shade(RAMP_ORANGE, 12));
      break;
    case 11:  // clock
      c.Disc(x + 16, cy, 11, Shade(ramp, 8));
      c.Disc(x + 16, cy, 8, PAL_WHITE);
      c.Line(x + 16, cy, x + 16, cy - 6, PAL_INK);
      c.Line(x + 16, cy, x + 20, cy + 2, PAL_INK);
      break;
    case 12:  // extra life
      c.Disc(x + 16, cy, 11, Shade(RAMP_LEAF, 9));
      c.Text(x + 7, cy - 3, "1UP", PAL_WHITE);
      break;
    case 13:  // bell
      c.Ellipse(x + 16, cy, 9, 10, Shade(RAMP_GOLD, 10));
      c.Fill(x + 6, cy + 6, 21, 3, Shade(RAMP_GOLD, 8));
      // The clapper swings from x + 14 to x + 18 between the frames.
      c.Disc(x + 16 + (frame ? 2 : -2), cy + 10, 2, Shade(RAMP_BROWN, 6));
      break;
    default:  // book
      c.Fill(x + 7, cy - 10, 18, 22, Shade(ramp, 7));
      c.Fill(x + 10, cy - 8, 13, 18, Shade(RAMP_SKIN, 13));
      c.Fill(x + 12, cy - 4, 9, 1, Grey(6));
      c.Fill(x + 12, cy, 9, 1, Grey(6));
      break;
  }
}

// Expects a mark from 0 to 29. The first fifteen index kSymbols, so that limit and the array's
// length must change together.
void MarkDesign(cCanvas& c, int x, int y, int mark) {
  // Marks sit in a corner of a block: small badges with a symbol.
  static const char* const kSymbols[] = {"!", "?", "*", "+", "-", "=", "#", "1", "2", "3", "4", "5", "6", "7", "8"};
  // Colours repeat after ten marks: mark 12 uses entry 2, green.
  const int ramp = kVariantRamps[mark % 10];
  if (mark < 15) {
    c.Disc(x + 24, y + 8, 6, Shade(ramp, 9));
    c.Text(x + 22, y + 5, kSymbols[mark], PAL_WHITE);
  } else {  // arrows: up, right, down, left, then diagonals and a ring
    const int d = mark - 15;
    const uint8_t col = Shade(ramp, 10);
    const int cx = x + 16, cy = y + 16;
    // The five shapes repeat in turn. Mark 22 gives d = 7 and so shape 2, the down arrow, in entry
    // 2's colour.
    switch (d % 5) {
      case 0:
        // The head gains two dots a row, from 1 at the tip to 15, and the shaft of 7 dots starts
        // right under it at cy.
        for (int j = 0; j < 8; ++j) c.Fill(cx - j, cy - 8 + j, 2 * j + 1, 1, col);
        c.Fill(cx - 3, cy, 7, 8, col);
        break;
      case 1:
        for (int j = 0; j < 8; ++j) c.Fill(cx + 8 - j, cy - j, 1, 2 * j + 1, col);
        c.Fill(cx - 8, cy - 3, 8, 7, col);
        break;
      case 2:
        for (int j = 0; j < 8; ++j) c.Fill(cx - j, cy + 8 - j, 2 * j + 1, 1, col);
        c.Fill(cx - 3, cy - 8, 7, 8, col);
        break;
      case 3:
        for (int j = 0; j < 8; ++j) c.Fill(cx - 8 + j, cy - j, 1, 2 * j + 1, col);
        c.Fill(cx, cy - 3, 8, 7, col);
        break;
      default:
        c.Disc(cx, cy, 9, col);
        // The smaller disc in the key colour hollows out the first, leaving a ring.
        c.Disc(cx, cy, 5, PAL_KEY);
        break;
    }
  }
}

}  // namespace

// The canvas is exactly ten variants by fifteen designs of 32 dots. No outline is added, so
// patterns such as the bricks can run on from block to block.
cCanvas DrawBlockSheet() {
  cCanvas c(320, 480);
  for (int col = 0; col < 10; ++col)
    for (int row = 0; row < 15; ++row) BlockDesign(c, col * 32, row * 32, row, kVariantRamps[col]);
  return c;
}

cCanvas DrawMarkSheet() {
  cCanvas c(64, 480);
  // Marks run down the first column, then the second: mark 17 lands at (32, 64).
  for (int m = 0; m < 30; ++m) MarkDesign(c, (m / 15) * 32, (m % 15) * 32, m);
  c.Outline(PAL_INK);
  return c;
}

cCanvas DrawItemSheet() {
  cCanvas c(256, 480);
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 15; ++row)
      for (int frame = 0; frame < 2; ++frame) {
        // A variant takes 64 dots across, its two frames side by side; variant 2, frame 1 starts
        // at x = 160.
        const int x = col * 64 + frame * 32, y = row * 32;
        // The offset of 3 makes the four variants red, blue, gold and purple.
        ItemDesign(c, x, y, row, kVariantRamps[(col + 3) % 10], frame);
        // The outline follows the drawing because it needs the finished shape, and it is given
        // just this frame's cell.
        c.OutlineArea(x, y, 32, 32, PAL_INK);
      }
  return c;
}

// Expects a sheet laid out as DrawItemSheet makes it. Cells are 32 dots apart, but only the left
// 16 of each are written.
cCanvas DrawItemMiniSheet(const cCanvas& items) {
  // Cell n at ((n / 15) x 32, (n mod 15) x 16): the first frame of item n, every other dot.
  cCanvas c(128, 240);
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 15; ++row)
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
          // Prefer a coloured dot of the 2 x 2 block so thin outlines survive.
          uint8_t best = PAL_KEY;
          // The bits of k walk the block from top left to bottom right and stop at the first dot
          // that is not the key. For i = 3, j = 5 in the first cell it looks at x 6 to 7, y 10 to
          // 11. A block of key dots alone stays see-through.
          for (int k = 0; k < 4 && best == PAL_KEY; ++k)
            best = items.At(col * 64 + i * 2 + (k & 1), row * 32 + j * 2 + (k >> 1));
          c.Set(col * 32 + i, row * 16 + j, best);
        }
  return c;
}

cCanvas DrawShotSheet() {
  // Shot n at column pair n / 30, row n mod 30: two 16-dot frames side by side.
  cCanvas c(128, 480);
  for (int pair = 0; pair < 4; ++pair)
    for (int row = 0; row < 30; ++row)
      for (int frame = 0; frame < 2; ++frame) {
        const int x = pair * 32 + frame * 16, y = row * 16;
        // The pair shifts the colour, so one row differs between column pairs. Shot 37 is pair 1,
        // row 7: an arrow at (32, 112) with entry (7 + 3) % 10 = 0, brown.
        const int ramp = kVariantRamps[(row + pair * 3) % 10];
        switch (row % 5) {
          case 0:  // ball
            c.Disc(x + 8, y + 8, 4 + frame, Shade(ramp, 10));
            c.Fill(x + 6, y + 6, 2, 2, PAL_WHITE);
            break;
          case 1:  // bolt
            c.Fill(x + 2, y + 6, 12, 4, Shade(ramp, 11));
            // Only the highlight moves, two dots to the right in the second frame.
            c.Fill(x + 1 + frame * 2, y + 7, 6, 2, PAL_WHITE);
            break;
          case 2:  // arrow (points left, the sheets' facing)
            c.Fill(x + 4, y + 7, 11, 2, Shade(RAMP_BROWN, 9));
            // The head grows from 2 dots at the tip to 8, staying centred on the two-dot shaft.
            for (int j = 0; j < 4; ++j) c.Fill(x + 1 + j, y + 7 - j, 1, 2 + 2 * j, Shade(RAMP_STONE, 12));
            // The tail feathers shrink from 6 dots to 4 and start one lower, so they flutter about
            // the same centre.
            c.Fill(x + 13, y + 5 + frame, 2, 6 - 2 * frame, Shade(ramp, 9));
            break;
          case 3:  // spark
            // The two lines cross, and the second frame brings their ends two dots closer in
            // height, flattening the cross so the spark flickers.
            c.Line(x + 2, y + 2 + frame * 2, x + 13, y + 13 - frame * 2, Shade(ramp, 12));
            c.Line(x + 2, y + 13 - frame * 2, x + 13, y + 2 + frame * 2, Shade(ramp, 12));
            c.Disc(x + 8, y + 8, 2, PAL_WHITE);
            break;
          default:  // flame
            c.Ellipse(x + 8, y + 9, 5, 4, Shade(RAMP_RED, 9));
            c.Ellipse(x + 7 - frame, y + 8, 3, 2, Shade(RAMP_ORANGE, 13));
            break;
        }
        c.OutlineArea(x, y, 16, 16, PAL_INK);
      }
  return c;
}
