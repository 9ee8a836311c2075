/*
 * Copies a caller's palette entries into an object of its own and answers nearest-colour queries
 * by a linear scan over that copy.
 */
#include "platform/gfx/gdipalette.h"

#include <new>

HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
  if (!logPalette || logPalette->palVersion != 0x300 || logPalette->palNumEntries == 0) return nullptr;
  auto* palette = new (std::nothrow) HPALETTE__();
  if (!palette) return nullptr;
  const PALETTEENTRY* first = logPalette->palPalEntry;
  // Reads palNumEntries entries onward from the one-element array, so the caller must have laid
  // them all out behind it.
  palette->entries.assign(first, first + logPalette->palNumEntries);
  return palette;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  if (!palette || palette->entries.empty()) return CLR_INVALID;
  const int r = static_cast<int>(color & 0xFF);
  const int g = static_cast<int>((color >> 8) & 0xFF);
  const int b = static_cast<int>((color >> 16) & 0xFF);
  UINT best = 0;
  int bestDistance = -1;
  for (size_t i = 0; i < palette->entries.size(); ++i) {
    const PALETTEENTRY& e = palette->entries[i];
    const int dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
    const int distance = dr * dr + dg * dg + db * db;
    // The negative start lets entry 0 in at any distance.
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<UINT>(i);
      if (distance == 0) break;
    }
  }
  return best;
}
