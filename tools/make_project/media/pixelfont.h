// The media maker's own 5 x 7 pixel font for the words drawn into bitmaps.
#pragma once

#include <cstdint>

constexpr int GLYPH_W = 5;
constexpr int GLYPH_H = 7;
constexpr int GLYPH_ADVANCE = 6;

// Seven rows of five dots (bit 4 = left) of a character; null for a character the font
// lacks (drawn as a space). Lower case is drawn as upper case.
const uint8_t* Glyph(char c);
