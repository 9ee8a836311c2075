// The one glyph rasteriser behind GDI text and the D3DX font: FreeType renders the
// glyphs of fonts that fontconfig finds, Windows face names are mapped to the Japanese
// fonts the project installs, and CP932 characters are turned into Unicode only to find
// their glyph. Rendered glyphs are kept, so a glyph is rasterised once per face and size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/core/wintypes.h"

namespace gfxtext {

// The font family that stands for a Windows face name (CP932): the table of the game's
// face names, and IPAGothic for any other name.
const char* SubstituteFamily(const char* faceName);

// A face at one size, as the rasteriser knows it.
struct FaceSize {
  int nFace = -1;  // index of the opened face; -1 when no font could be opened
  int nEmX = 0;    // em size in pixels, horizontally and vertically
  int nEmY = 0;
  int nAscent = 0;  // pixels above the baseline
  int nHeight = 0;  // cell height: ascent + descent
};

// One rendered glyph: coverage 0-255 per pixel (monochrome glyphs hold only 0 and 255),
// placed relative to the pen position on the baseline.
struct Glyph {
  int nLeft = 0;     // first column, from the pen position
  int nTop = 0;      // first row, above the baseline
  int nWidth = 0;    // columns
  int nRows = 0;     // rows
  int nAdvance = 0;  // pen movement in pixels
  std::vector<BYTE> coverage;
};

// Opens the face of a Windows face name at a GDI height and width (a positive height is
// the cell height, a negative one the em height; width 0 keeps the face's proportions,
// another width is the average character width, half a full-width character).
FaceSize OpenFace(const char* faceName, int nHeight, int nWidth);

// The font file that draws a Windows face name; empty when no font could be opened.
std::string FaceFile(const char* faceName);

// The glyph of a CP932 character (one byte, or a lead byte and a trail byte). The
// returned glyph lives as long as the process. Thread-safe.
const Glyph& GetGlyph(const FaceSize& face, const BYTE* bytes, int nBytes, bool bMono);

// Unicode of a CP932 character; 0 when the bytes are no character.
char32_t Cp932CodePoint(const BYTE* bytes, int nBytes);

// Calls draw(glyph, penX) for each character of a CP932 text from pen position 0, and
// returns the width of the text (the sum of the advances). A lead byte whose trail byte
// is missing or invalid is drawn as a single byte. A space advances at least minSpace.
template <class F>
int WalkText(const FaceSize& face, const char* text, int nBytes, bool bMono, F&& draw, int minSpace = 0) {
  const auto* p = reinterpret_cast<const BYTE*>(text);
  int pen = 0;
  for (int i = 0; i < nBytes;) {
    int n = 1;
    if (i + 1 < nBytes && IsDBCSLeadByte(p[i]) && IsDBCSTrailByte(p[i + 1])) n = 2;
    const Glyph& g = GetGlyph(face, p + i, n, bMono);
    draw(g, pen);
    pen += n == 1 && p[i] == ' ' ? std::max(g.nAdvance, minSpace) : g.nAdvance;
    i += n;
  }
  return pen;
}

}  // namespace gfxtext
