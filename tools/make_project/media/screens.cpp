// Whole-screen pictures, menus, words and the world map parts.
#include <string>
#include <vector>

#include "tools/make_project/media/kana.h"
#include "tools/make_project/media/pictures.h"

namespace {

// Rolling hills across the lower part of a screen.
void Hills(cCanvas& c, int top, int ramp) {
  for (int x = 0; x < c.Width(); ++x) {
    const int h1 = top + 30 + ((x * 7 / 5) % 160 < 80 ? (x * 7 / 5) % 80 : 80 - (x * 7 / 5) % 80) / 2;
    c.Fill(x, h1, 1, c.Height() - h1, Shade(ramp, 6));
  }
}

void Clouds(cCanvas& c, int count, int seed) {
  for (int k = 0; k < count; ++k) {
    const int x = (seed + k * 173) % c.Width(), y = 30 + (k * 61) % 120;
    c.Ellipse(x, y, 26, 9, PAL_WHITE);
    c.Ellipse(x + 14, y - 6, 14, 8, PAL_WHITE);
    c.Ellipse(x - 2, y + 3, 22, 4, Shade(RAMP_SKY, 13));
  }
}

void Panel(cCanvas& c, int x, int y, int w, int h) {
  c.Gradient(x, y, w, h, RAMP_BLUE, 5, 2);
  c.Frame(x, y, w, h, Shade(RAMP_SKY, 13));
  c.Frame(x + 1, y + 1, w - 2, h - 2, Shade(RAMP_BLUE, 8));
}

void Centered(cCanvas& c, int cx, int y, const std::string& text, uint8_t col, int scale) {
  c.ShadowText(cx - cCanvas::TextWidth(text, scale) / 2, y, text, col, PAL_INK, scale);
}

}  // namespace

cCanvas DrawPaletteSource() {
  // The drawing layer reads the 256 colours from the pixels of rows 8-23 where the screen
  // has no palette (16 and 32 bits), and the transparent colour from the pixel at (0, 0):
  // rows 0-7 stay colour 0.
  cCanvas c(16, 24);
  for (int n = 0; n < 256; ++n) c.Set(n % 16, 8 + n / 16, static_cast<uint8_t>(n));
  return c;
}

cCanvas DrawDebugFont() {
  // The debug overlay's characters: rows of the printable ASCII set in 8 x 8 cells.
  cCanvas c(128, 48);
  for (int ch = 32; ch < 128; ++ch) {
    const int k = ch - 32;
    c.Text((k % 16) * 8 + 1, (k / 16) * 8, std::string(1, static_cast<char>(ch)), PAL_TEXT);
  }
  return c;
}

cCanvas DrawTitle() {
  cCanvas c(640, 480);
  c.Gradient(0, 0, 640, 340, RAMP_SKY, 6, 14);
  Clouds(c, 5, 40);
  Hills(c, 250, RAMP_LEAF);
  // A row of ground blocks and a few figures from the sheets.
  const cCanvas blocks = DrawBlockSheet();
  for (int x = 0; x < 640; x += 32) {
    c.Blit(blocks, 0, 0, 32, 32, x, 416, false);
    c.Blit(blocks, 0, 32, 32, 32, x, 448, false);
  }
  for (int k = 0; k < 3; ++k) c.Blit(blocks, 32 * 5, 4 * 32, 32, 32, 400 + k * 32, 320);
  const cCanvas chars = DrawCharacterSheet(1);
  c.Blit(chars, 6 * 32, 0, 32, 32, 120, 340);       // the hero in mid-jump
  c.Blit(chars, 3 * 32, 4 * 32, 32, 32, 300, 384);  // a slime on the ground
  c.Blit(chars, 2 * 32, 5 * 32, 32, 32, 520, 200);  // a bird in flight
  // The title, large, on a banner.
  Panel(c, 96, 70, 448, 110);
  Centered(c, 320, 92, "QUILLMOOR", Shade(RAMP_GOLD, 12), 8);
  Centered(c, 320, 160, "A SMALL ADVENTURE", Shade(RAMP_SKY, 14), 2);
  return c;
}

cCanvas DrawGameModes() {
  // One 32-dot strip per title menu entry, in the menu's order, with its caption.
  static const std::vector<std::vector<std::string>> kCaptions = {
      {"ha", "shi_v", "me", "ka", "ra"},              // new game
      {"tsu", "tsu_v", "ki", "ka", "ra"},             // continue
      {"chi_k", "ya_s_k", "re_k", "n_k", "shi_k_v"},  // challenge
      {"fu_k", "ri_k", "long"},                       // free play
      {"ri_k", "fu_k_p", "re_k", "i_k"},              // replay
      {"o_k", "fu_k_p", "shi_k", "yo_s_k", "n_k"},    // options
      {"shi", "yu_s", "u", "ri", "yo_s", "u"},        // quit
  };
  cCanvas c(192, 32 * static_cast<int>(kCaptions.size()));
  for (size_t m = 0; m < kCaptions.size(); ++m) {
    const int y = static_cast<int>(m) * 32;
    Panel(c, 0, y + 1, 192, 30);
    const int w = static_cast<int>(kCaptions[m].size()) * KANA_ADVANCE * 2;
    DrawKana(c, 96 - w / 2 + 1, y + 10, kCaptions[m], PAL_INK, 2);
    DrawKana(c, 96 - w / 2, y + 9, kCaptions[m], PAL_TEXT, 2);
  }
  return c;
}

cCanvas DrawWindowFrame() {
  // The message windows are cut from this screen-sized panel.
  cCanvas c(640, 480);
  c.Gradient(0, 0, 640, 480, RAMP_BLUE, 4, 1);
  for (int y = 0; y < 480; y += 4) c.Fill(0, y, 640, 1, Shade(RAMP_BLUE, 3));
  return c;
}

cCanvas DrawStatusWindow() {
  cCanvas c(640, 32);
  c.Gradient(0, 0, 640, 32, RAMP_STONE, 4, 1);
  c.Fill(0, 31, 640, 1, Shade(RAMP_SKY, 12));
  return c;
}

namespace {

// The hero seen from the front (back = false) or from behind, for the world map; step
// swaps the legs.
void MapFigureFacing(cCanvas& c, int x, int y, bool back, int step) {
  const uint8_t body = Shade(RAMP_RED, 8), dark = Shade(RAMP_RED, 5), skin = Shade(RAMP_SKIN, 10);
  const uint8_t hair = Shade(RAMP_BROWN, 6), boot = Shade(RAMP_BROWN, 5);
  c.Fill(x + 12, y + 23, 3, step ? 5 : 6, dark);
  c.Fill(x + 17, y + 23, 3, step ? 6 : 5, dark);
  c.Fill(x + 11, y + (step ? 27 : 28), 5, 2, boot);
  c.Fill(x + 16, y + (step ? 28 : 27), 5, 2, boot);
  c.Fill(x + 10, y + 14, 12, 9, body);
  c.Fill(x + 10, y + 20, 12, 2, Shade(RAMP_GOLD, 7));
  c.Fill(x + 7, y + 15 + step, 3, 7, skin);
  c.Fill(x + 22, y + 16 - step, 3, 7, skin);
  c.Disc(x + 16, y + 8, 6, back ? hair : skin);
  c.Ellipse(x + 16, y + 4, 7, 3, hair);
  if (!back) {
    c.Fill(x + 13, y + 8, 2, 3, PAL_INK);
    c.Fill(x + 18, y + 8, 2, 3, PAL_INK);
  }
  c.OutlineArea(x, y, 32, 32, PAL_INK);
}

// A pointing hand-like arrow filling a size x size cell, in the ramp's shades.
void Pointer(cCanvas& c, int x, int y, int size, int ramp) {
  const int half = size / 2 - 1;
  for (int j = 0; j < half; ++j) c.Fill(x + 2 + j, y + 1 + j, 1, size - 2 - 2 * j, Shade(ramp, j < half / 2 ? 13 : 11));
  c.OutlineArea(x, y, size, size, PAL_INK);
}

// A gauge strip of w x h from (x, y): an empty frame when ramp < 0, else a bar shaded
// through the ramp. A 16-dot row keeps its bar inside the frame's border, so a partly
// filled gauge still shows the frame around it.
void GaugeStrip(cCanvas& c, int x, int y, int w, int h, int ramp, int from, int to) {
  const int inset = h > 2 ? 3 : 0;
  if (ramp < 0) {
    c.Fill(x, y + inset - (inset ? 1 : 0), w, h - 2 * inset + (inset ? 2 : 0), PAL_INK);
    if (inset) c.Fill(x + 1, y + inset, w - 2, h - 2 * inset, Grey(3));
    return;
  }
  c.Gradient(x + (inset ? 1 : 0), y + inset, w - (inset ? 2 : 0), h - 2 * inset, ramp, from, to);
}

}  // namespace

cCanvas DrawAccessories() {
  // 128 x 224, laid out where the game reads it:
  //   (0, 0) 32 x 32 large menu cursor; (64, 0) and (80, 0) 16 x 16 cursors (active and
  //   chosen); (96, 0) 32 x 32 cleared mark;
  //   row 32: status symbols 16 x 16 for world score, score, HP, SP and lives;
  //   (0, 48) the lives picture, (16, 48) the ranking's new-entry icon;
  //   rows 64-127: the world map figure, two 32 x 32 frames per facing: down (0, 64),
  //   up (64, 64), left (64, 96), right (0, 96);
  //   rows 128-207: status bar gauges, 16-dot rows 50 wide (HP at x 0, SP at x 64): frame,
  //   fill, low fill, loss and gain;
  //   rows 208-217: the characters' thin gauges, the same five kinds two dots high.
  cCanvas c(128, 224);
  const cCanvas items = DrawItemMiniSheet(DrawItemSheet());
  Pointer(c, 0, 0, 32, RAMP_GOLD);
  Pointer(c, 64, 0, 16, RAMP_GOLD);
  Pointer(c, 80, 0, 16, RAMP_SKY);
  // Cleared: a gold medal with a tick.
  c.Disc(112, 16, 13, Shade(RAMP_GOLD, 8));
  c.Disc(112, 16, 10, Shade(RAMP_GOLD, 12));
  for (int k = 0; k < 5; ++k) c.Fill(104 + k, 15 + k, 2, 2, Shade(RAMP_GREEN, 6));
  for (int k = 0; k < 9; ++k) c.Fill(108 + k, 19 - k, 2, 2, Shade(RAMP_GREEN, 6));
  c.OutlineArea(96, 0, 32, 32, PAL_INK);
  // Status symbols: world score (gem), score (coin), HP (heart), SP (star), lives (extra life).
  c.Blit(items, 0, 48, 16, 16, 0, 32);
  c.Blit(items, 0, 0, 16, 16, 16, 32);
  c.Blit(items, 0, 16, 16, 16, 32, 32);
  c.Blit(items, 0, 32, 16, 16, 48, 32);
  c.Blit(items, 0, 192, 16, 16, 64, 32);
  c.Blit(items, 0, 192, 16, 16, 0, 48);
  // New entry: a small red "N" badge.
  c.Disc(23, 55, 7, Shade(RAMP_RED, 9));
  c.Text(21, 52, "N", PAL_WHITE);
  c.OutlineArea(16, 48, 16, 16, PAL_INK);
  // World map figure: front, back, and the hero's walk cells facing left and mirrored right.
  const cCanvas chars = DrawCharacterSheet(1);
  for (int step = 0; step < 2; ++step) {
    MapFigureFacing(c, step * 32, 64, false, step);
    MapFigureFacing(c, 64 + step * 32, 64, true, step);
    const int frame = 2 + step * 2;
    c.Blit(chars, frame * 32, 0, 32, 32, 64 + step * 32, 96);
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i) {
        const uint8_t dot = chars.At(frame * 32 + 31 - i, j);
        if (dot != PAL_KEY) c.Set(step * 32 + i, 96 + j, dot);
      }
  }
  // Gauges: HP in red, SP in sky blue; the low fill turns orange, loss dark, gain white.
  for (int k = 0; k < 2; ++k) {
    const int x = k * 64, ramp = k ? RAMP_SKY : RAMP_RED;
    const int kRamps[5] = {-1, ramp, RAMP_ORANGE, RAMP_STONE, RAMP_GOLD};
    for (int row = 0; row < 5; ++row) {
      GaugeStrip(c, x, 128 + row * 16, 50, 16, kRamps[row], 13, 7);
      GaugeStrip(c, x, 208 + row * 2, 50, 2, kRamps[row], 12, 9);
    }
  }
  return c;
}

cCanvas DrawSymbols() {
  // Letters a to z stand for 26 little pictures, 16 dots apart.
  cCanvas c(26 * 16, 16);
  const cCanvas items = DrawItemMiniSheet(DrawItemSheet());
  for (int n = 0; n < 26; ++n) c.Blit(items, (n / 15) * 32, (n % 15) * 16, 16, 16, n * 16, 0);
  return c;
}

cCanvas DrawWords() {
  cCanvas c(320, 192);
  auto word = [&](int x, int y, int w, const std::string& text, int ramp) {
    c.ShadowText(x + (w - cCanvas::TextWidth(text, 3)) / 2, y + 5, text, Shade(ramp, 12), PAL_INK, 3);
  };
  word(0, 0, 128, "STAGE", RAMP_GOLD);
  word(0, 32, 128, "REPLAY", RAMP_SKY);
  word(0, 64, 128, "CLEAR!", RAMP_GOLD);
  word(0, 96, 144, "GAMEOVER", RAMP_RED);
  word(160, 0, 80, "READY", RAMP_GREEN);
  // Two rows of large digits: plain (row 128) and the time limit's (row 160).
  for (int d = 0; d < 10; ++d) {
    const std::string s(1, static_cast<char>('0' + d));
    c.ShadowText(d * 32 + 3, 128 + 2, s, Shade(RAMP_GOLD, 13), PAL_INK, 4);
    c.ShadowText(d * 32 + 3, 160 + 2, s, Shade(RAMP_SKY, 13), PAL_INK, 4);
  }
  return c;
}

cCanvas DrawWorldMapChips() {
  // Five 32 x 32 chips per row: grass, path, water, forest, mountain, sand, bridges,
  // flowers, rock, snow.
  cCanvas c(160, 320);
  for (int n = 0; n < 50; ++n) {
    const int x = (n % 5) * 32, y = (n / 5) * 32;
    switch (n % 10) {
      case 0:
        c.Fill(x, y, 32, 32, Shade(RAMP_LEAF, 9));
        break;
      case 1:
        c.Fill(x, y, 32, 32, Shade(RAMP_LEAF, 9));
        c.Fill(x, y + 10, 32, 12, Shade(RAMP_SKIN, 11));
        break;
      case 2:
        c.Fill(x, y, 32, 32, Shade(RAMP_SKY, 8));
        c.Fill(x + 4 + (n / 10) * 3, y + 8, 8, 2, Shade(RAMP_SKY, 12));
        break;
      case 3:
        c.Fill(x, y, 32, 32, Shade(RAMP_LEAF, 9));
        c.Disc(x + 10, y + 12, 8, Shade(RAMP_LEAF, 5));
        c.Disc(x + 22, y + 18, 8, Shade(RAMP_LEAF, 6));
        break;
      case 4:
        c.Fill(x, y, 32, 32, Shade(RAMP_LEAF, 9));
        for (int j = 0; j < 24; ++j) c.Fill(x + 16 - j / 2 - 2, y + 6 + j, j + 4, 1, Shade(RAMP_STONE, 8));
        c.Fill(x + 13, y + 6, 6, 4, PAL_WHITE);
        break;
      case 5:
        c.Fill(x, y, 32, 32, Shade(RAMP_GOLD, 12));
        break;
      case 6:
        c.Fill(x, y, 32, 32, Shade(RAMP_SKY, 8));
        c.Fill(x, y + 8, 32, 16, Shade(RAMP_BROWN, 9));
        for (int k = 0; k < 4; ++k) c.Fill(x + k * 8, y + 8, 1, 16, Shade(RAMP_BROWN, 5));
        break;
      case 7:
        c.Fill(x, y, 32, 32, Shade(RAMP_LEAF, 10));
        for (int k = 0; k < 5; ++k) c.Disc(x + 4 + k * 6, y + 6 + (k * 11) % 20, 2, Shade(RAMP_PINK, 11));
        break;
      case 8:
        c.Fill(x, y, 32, 32, Shade(RAMP_STONE, 6));
        break;
      default:
        c.Fill(x, y, 32, 32, Shade(RAMP_SKY, 14));
        break;
    }
  }
  return c;
}

cCanvas DrawWorldEvents() {
  // One row per event picture: uncleared at x 0, cleared at x 32.
  cCanvas c(64, 320);
  static const int kRamps[] = {RAMP_RED, RAMP_BLUE, RAMP_GREEN, RAMP_PURPLE, RAMP_ORANGE};
  for (int row = 0; row < 10; ++row) {
    const int y = row * 32, ramp = kRamps[row % 5];
    if (row < 5) {  // stage markers: a round stone, lit when cleared
      c.Disc(16, y + 16, 11, Shade(ramp, 6));
      c.Disc(16, y + 16, 7, Shade(ramp, 9));
      c.Disc(48, y + 16, 11, Shade(RAMP_GOLD, 8));
      c.Disc(48, y + 16, 7, Shade(RAMP_GOLD, 13));
      c.Text(14, y + 13, std::string(1, static_cast<char>('1' + row)), PAL_WHITE);
      c.Text(46, y + 13, std::string(1, static_cast<char>('1' + row)), PAL_INK);
    } else {  // castles: flag down, flag up
      for (int k = 0; k < 2; ++k) {
        const int x = k * 32;
        c.Fill(x + 6, y + 12, 20, 18, Shade(RAMP_STONE, 9));
        for (int t = 0; t < 3; ++t) c.Fill(x + 6 + t * 8, y + 8, 4, 4, Shade(RAMP_STONE, 9));
        c.Fill(x + 13, y + 20, 6, 10, PAL_INK);
        c.Fill(x + 15, y + 1, 1, 8, Grey(10));
        c.Fill(x + 16, y + (k ? 1 : 5), 7, 4, Shade(k ? RAMP_GOLD : ramp, 10));
      }
    }
    c.OutlineArea(0, y, 64, 32, PAL_INK);
  }
  return c;
}

cCanvas DrawWorldBack() {
  cCanvas c(640, 480);
  c.Fill(0, 0, 640, 480, Shade(RAMP_SKY, 7));
  for (int y = 0; y < 480; y += 16)
    for (int x = (y / 16) % 2 * 24; x < 640; x += 48) c.Fill(x, y + 6, 10, 2, Shade(RAMP_SKY, 10));
  c.Ellipse(320, 250, 290, 200, Shade(RAMP_GOLD, 12));
  c.Ellipse(320, 246, 280, 192, Shade(RAMP_LEAF, 9));
  return c;
}

cCanvas DrawBackSky() {
  cCanvas c(640, 480);
  c.Gradient(0, 0, 640, 480, RAMP_SKY, 7, 14);
  Clouds(c, 6, 90);
  Hills(c, 300, RAMP_LEAF);
  for (int x = 0; x < 640; ++x) {  // a second, nearer row of hills
    const int h = 400 + (x % 200 < 100 ? x % 100 : 100 - x % 100) / 3;
    c.Fill(x, h, 1, 480 - h, Shade(RAMP_LEAF, 8));
  }
  return c;
}

cCanvas DrawBackCave() {
  cCanvas c(640, 480);
  c.Gradient(0, 0, 640, 480, RAMP_STONE, 3, 1);
  for (int k = 0; k < 40; ++k) {  // rock faces and a few crystals
    const int x = (k * 97) % 640, y = (k * 61) % 480;
    c.Ellipse(x, y, 30 + k % 20, 12 + k % 9, Shade(RAMP_STONE, 4 + k % 2));
    if (k % 7 == 0) c.Disc(x, y, 3, Shade(RAMP_TEAL, 12));
  }
  return c;
}

cCanvas DrawBackNight() {
  cCanvas c(640, 480);
  c.Gradient(0, 0, 640, 480, RAMP_PURPLE, 1, 5);
  for (int k = 0; k < 60; ++k) c.Set((k * 131) % 640, (k * 71) % 300, PAL_WHITE);  // stars
  c.Disc(520, 90, 36, Shade(RAMP_YELLOW, 14));
  c.Disc(506, 80, 32, Shade(RAMP_PURPLE, 1));  // a crescent
  for (int t = 0; t < 5; ++t) {                // castle towers against the sky
    const int x = 60 + t * 110, h = 180 + (t % 2) * 60;
    c.Fill(x, 480 - h, 60, h, Shade(RAMP_BLUE, 2));
    for (int b = 0; b < 3; ++b) c.Fill(x + b * 24, 480 - h - 10, 12, 10, Shade(RAMP_BLUE, 2));
    c.Fill(x + 24, 480 - h + 30, 10, 16, Shade(RAMP_GOLD, 11));
  }
  return c;
}
