// GDI logical palettes: CreatePalette from a LOGPALETTE and GetNearestPaletteIndex, the
// query that maps a colour to the palette's nearest entry. DeleteObject frees a palette.
//
// The nearest entry is the one with the smallest squared distance over red, green and
// blue; of entries equally near, the lowest index wins. The entries' flags play no part.
#pragma once

#include "platform/gfx/dib.h"

struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];  // palNumEntries entries follow in the caller's memory
};

constexpr UINT CLR_INVALID = 0xFFFFFFFF;

struct HPALETTE__ : HGDIOBJ__ {
  HPALETTE__() : HGDIOBJ__(GdiKind::Other) {}
  std::vector<PALETTEENTRY> entries;
};

// A palette of the LOGPALETTE's entries; null for a null pointer, a version other than
// 0x300 or no entries (at most 65535, as the count is a WORD).
HPALETTE CreatePalette(const LOGPALETTE* logPalette);
// The index of the entry nearest to the colour (0x00BBGGRR, as RGB makes it);
// CLR_INVALID for a null palette.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
