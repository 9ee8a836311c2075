/*
 * Draws shapes, text and copied areas as palette indices into one array of dots, then turns that
 * array into the bytes of an 8-bit BMP. The drawing methods all end in Set, which clips, so shapes
 * may hang over the edges. PAL_KEY stands for background throughout: reads outside the picture
 * return it, outlining looks for it and keyed copies skip it. Colours matter only in BmpBytes,
 * where the shared palette is written out.
 */
#include "tools/make_project/media/canvas.h"

#include <algorithm>
#include <cstdlib>

#include "tools/make_project/media/pixelfont.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

// Neither size may be negative, since the casts to size_t would turn it into a huge count.
cCanvas::cCanvas(int width, int height, uint8_t fill)
    : m_nWidth(width), m_nHeight(height), m_vDots(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

uint8_t cCanvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return PAL_KEY;
  return m_vDots[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)];
}

void cCanvas::Set(int x, int y, uint8_t c) {
  if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
  m_vDots[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)] = c;
}

void cCanvas::Fill(int x, int y, int w, int h, uint8_t c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, c);
}

void cCanvas::Frame(int x, int y, int w, int h, uint8_t c) {
  Fill(x, y, w, 1, c);
  Fill(x, y + h - 1, w, 1, c);
  Fill(x, y, 1, h, c);
  Fill(x + w - 1, y, 1, h, c);
}

void cCanvas::Gradient(int x, int y, int w, int h, int ramp, int from, int to) {
  for (int j = 0; j < h; ++j) {
    // The divisor is at least 1, so a single row takes shade from without a division by zero. With
    // from 2, to 6 and h 5 the rows get 2, 3, 4, 5, 6.
    const int s = from + (to - from) * j / std::max(1, h - 1);
    Fill(x, y + j, w, 1, Shade(ramp, s));
  }
}

void cCanvas::Disc(int cx, int cy, int r, uint8_t c) { Ellipse(cx, cy, r, r, c); }

// The test is i²/rx² + j²/ry² <= 1 multiplied out to stay in whole numbers. It needs 64 bits: with
// both radii 300, rx2 * ry2 is already 8,100,000,000. The shape spans 2 * rx + 1 dots, and a
// radius of 0 draws nothing, not one dot.
void cCanvas::Ellipse(int cx, int cy, int rx, int ry, uint8_t c) {
  if (rx <= 0 || ry <= 0) return;
  const int64_t rx2 = int64_t{rx} * rx, ry2 = int64_t{ry} * ry;
  for (int j = -ry; j <= ry; ++j)
    for (int i = -rx; i <= rx; ++i)
      if (int64_t{i} * i * ry2 + int64_t{j} * j * rx2 <= rx2 * ry2) Set(cx + i, cy + j, c);
}

// Bresenham's line for every direction, both ends included. dy is kept negative so that err
// balances the two axes. From (0,0) to (3,1) err starts at 2 and the dots are (0,0), (1,0), (2,1),
// (3,1).
void cCanvas::Line(int x0, int y0, int x1, int y1, uint8_t c) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Both tests must use the err from before this step, as the first one may change it.
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void cCanvas::Outline(uint8_t outline) { OutlineArea(0, 0, m_nWidth, m_nHeight, outline); }

void cCanvas::OutlineArea(int x, int y, int w, int h, uint8_t outline) {
  // The dots are collected first and set afterwards; set at once, they would count as part of the
  // shape and the outline would spread across the background.
  std::vector<std::pair<int, int>> marks;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      if (At(i, j) != PAL_KEY) continue;
      // Neighbours outside the rectangle don't count, so a picture in the next cell of a sheet
      // draws no outline into this one.
      auto inside = [&](int a, int b) { return a >= x && b >= y && a < x + w && b < y + h && At(a, b) != PAL_KEY; };
      if (inside(i - 1, j) || inside(i + 1, j) || inside(i, j - 1) || inside(i, j + 1)) marks.emplace_back(i, j);
    }
  }
  for (const auto& [i, j] : marks) Set(i, j, outline);
}

int cCanvas::TextWidth(const std::string& text, int scale) {
  // The gap after the last character is left out, so this is scale dots less than what Text
  // returns for the same string.
  return text.empty() ? 0 : (static_cast<int>(text.size()) * GLYPH_ADVANCE - 1) * scale;
}

int cCanvas::Text(int x, int y, const std::string& text, uint8_t c, int scale) {
  int pen = x;
  for (char ch : text) {
    if (const uint8_t* rows = Glyph(ch)) {
      for (int j = 0; j < GLYPH_H; ++j)
        for (int i = 0; i < GLYPH_W; ++i)
          if (rows[j] & (0x10 >> i)) Fill(pen + i * scale, y + j * scale, scale, scale, c);
    }
    // A character without a glyph still moves the pen, leaving a blank of normal width as
    // TextWidth reckons.
    pen += GLYPH_ADVANCE * scale;
  }
  return pen - x;
}

void cCanvas::ShadowText(int x, int y, const std::string& text, uint8_t c, uint8_t shadow, int scale) {
  const int d = std::max(1, scale / 2);
  // The shadow goes first so that the text covers it where they overlap. Its offset is 1 dot at
  // scale 1 and 2 dots at scale 4.
  Text(x + d, y + d, text, shadow, scale);
  Text(x, y, text, c, scale);
}

void cCanvas::Blit(const cCanvas& src, int sx, int sy, int w, int h, int x, int y, bool keyed) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Source dots outside src read as PAL_KEY: a keyed copy skips them, an unkeyed one writes
      // them as background.
      const uint8_t c = src.At(sx + i, sy + j);
      if (!keyed || c != PAL_KEY) Set(x + i, y + j, c);
    }
}

std::vector<uint8_t> cCanvas::BmpBytes(const sRgb* key) const {
  // Rows are padded to a multiple of 4 bytes: a width of 5 gives a stride of 8.
  const uint32_t stride = (static_cast<uint32_t>(m_nWidth) + 3u) & ~3u;
  const uint32_t pixels = stride * static_cast<uint32_t>(m_nHeight);
  const uint32_t offset = 14 + 40 + 256 * 4;
  std::vector<uint8_t> out;
  out.reserve(offset + pixels);
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + pixels);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(m_nWidth));
  Put32(out, static_cast<uint32_t>(m_nHeight));
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);  // BI_RGB
  Put32(out, pixels);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 256);
  Put32(out, 256);
  // The offset and the colour counts above assume 256 entries here. The key replaces only a table
  // colour; the dots keep their index.
  for (size_t i = 0; i < ProjectPalette().size(); ++i) {
    const sRgb& c = (key && i == PAL_KEY) ? *key : ProjectPalette()[i];
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  for (int y = m_nHeight - 1; y >= 0; --y) {
    const auto row = m_vDots.begin() + static_cast<std::ptrdiff_t>(y) * m_nWidth;
    out.insert(out.end(), row, row + m_nWidth);
    out.insert(out.end(), stride - static_cast<uint32_t>(m_nWidth), 0);
  }
  return out;
}
