// A small pixel kana set of our own for the Japanese menu captions drawn into bitmaps.
// Glyphs are named by their reading ("ha", "ji", "chi_k" for katakana); "_s" after the
// reading names the small kana ("yo_s" for ょ, "yo_s_k" for ョ), drawn lower and narrower
// than the full-size one; a name ending in "_v" takes the voicing mark, "_p" the
// half-voicing mark.
#pragma once

#include <string>
#include <vector>

#include "tools/make_project/media/canvas.h"

constexpr int KANA_ADVANCE = 8;  // dots per glyph at scale 1 (7 drawn, 1 apart)

// Draws the glyphs from (x, y); returns the width drawn. An unknown name draws nothing
// and advances, so a caption stays aligned.
int DrawKana(cCanvas& c, int x, int y, const std::vector<std::string>& glyphs, uint8_t colour, int scale);
