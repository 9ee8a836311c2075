// An 8-bit picture in the project's shared palette, with the few shapes the media maker
// draws, written as an 8-bit BMP file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/make_project/media/palette.h"

class cCanvas {
 public:
  cCanvas(int width, int height, uint8_t fill = PAL_KEY);

  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  uint8_t At(int x, int y) const;
  void Set(int x, int y, uint8_t c);  // outside the picture: nothing

  void Fill(int x, int y, int w, int h, uint8_t c);
  void Frame(int x, int y, int w, int h, uint8_t c);
  // A rectangle shaded from top to bottom through shades [from, to] of a ramp.
  void Gradient(int x, int y, int w, int h, int ramp, int from, int to);
  void Disc(int cx, int cy, int r, uint8_t c);
  void Ellipse(int cx, int cy, int rx, int ry, uint8_t c);
  void Line(int x0, int y0, int x1, int y1, uint8_t c);
  // A filled shape with a one-dot outline: the body in c, its border in outline.
  void Outline(uint8_t outline);  // every key dot next to a non-key dot becomes outline
  void OutlineArea(int x, int y, int w, int h, uint8_t outline);
  // Text in the maker's pixel font (upper case, digits, a little punctuation), each dot
  // drawn as scale x scale; returns the width drawn.
  int Text(int x, int y, const std::string& text, uint8_t c, int scale = 1);
  static int TextWidth(const std::string& text, int scale = 1);
  // Text with a dark drop shadow.
  void ShadowText(int x, int y, const std::string& text, uint8_t c, uint8_t shadow, int scale);
  // Copies a w x h area of src to (x, y); key dots of src are skipped when keyed.
  void Blit(const cCanvas& src, int sx, int sy, int w, int h, int x, int y, bool keyed = true);

  // The BMP file bytes: 8 bits per dot, the shared 256-colour table, rows bottom-up;
  // with key, colour PAL_KEY is written as that colour (a tool bar's see-through grey).
  std::vector<uint8_t> BmpBytes(const sRgb* key = nullptr) const;

 private:
  int m_nWidth;
  int m_nHeight;
  std::vector<uint8_t> m_vDots;
};
