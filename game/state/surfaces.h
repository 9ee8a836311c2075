// The game's default surfaces and fonts: the 71 creation records of the default surface
// table, the links of its copy entries, the entry lists the scenes load, the three font
// descriptors and the creation records of the three digit surfaces.
#pragma once

#include "runtime/draw/ddtypes.h"

constexpr int DEFAULT_SURFACE_COUNT = 71;
constexpr int GAME_FONT_COUNT = 3;

// The drawing layer's font creation record, field for field; the game fills it before
// the layer's fonts exist.
struct sDefaultFontInfo {
  char szFaceName[256];
  int nWidth;
  int nHeight;
  int nCharPitch;
  int nLinePitch;
  int nTextColor;
  int nFrameSurface;  // default surface entry of the message-window frame
  int nFrameThickness;
  int nFrameColor;
  int nSymbolSurface;  // default surface entry of the symbol bitmap
  int nGlyphCache;     // 2: the font-cache setting of the drawing mode
};

// The copy source of an entry (the entries whose copy field is 1), -1 for an entry of
// its own.
int DefaultSurfaceSource(int entry);

void InitDefaultSurfaceList(DDSURFACEINFO* list);
void InitDefaultFonts(sDefaultFontInfo* fonts);
void InitDigitSurfaceInfos(DDSURFACEINFO* infos);
// Under Direct3D: each copy entry's creation record refers to its source surface.
void LinkDefaultSurfaces(DDSURFACEINFO* list, DDSURFACEDATA* table);
// Replaces the glyph-cache mode 2 by the drawing mode's setting, and the face name.
void ApplyFontSettings(sDefaultFontInfo* fonts, const char* faceName, int fontCache);

// Size of digit surface i: ten character cells of font i wide, one line high.
void DigitSurfaceSize(const sDefaultFontInfo& font, int* width, int* height);

// The entry lists of the scenes, in load order.
struct sSurfaceLoadList {
  const int* lpIndex;
  int nCount;
};
enum eSurfaceLoader {
  LOADLIST_STARTUP,
  LOADLIST_TITLE,
  LOADLIST_WORLDMAP,
  LOADLIST_SAVEMENU,
  LOADLIST_STAGESELECT,
  LOADLIST_OPTION,
  LOADLIST_PLAY,        // coming from another scene
  LOADLIST_PLAY_AGAIN,  // coming from the play scene
  LOADLIST_COUNT
};
sSurfaceLoadList GetSurfaceLoadList(int loader);
