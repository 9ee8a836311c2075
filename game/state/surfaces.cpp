/*
 * Holds the fixed tables behind the default surfaces and fonts and copies them into records the
 * caller supplies. An entry's number is its position in kRows, and that number ties the rest
 * together: the source column, the scene lists and the surface numbers in the font records all use
 * it. InitDefaultSurfaceList has to run before LinkDefaultSurfaces, because filling a record
 * clears its link. ApplyFontSettings in the same way adjusts what InitDefaultFonts wrote.
 */
#include "game/state/surfaces.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// One row of the table. source is the entry this one copies, or -1; Put does not store it, since a
// link needs the address of the surface table, which only LinkDefaultSurfaces is given.
struct sRow {
  const char* file;
  int ck, mem, d3d, source, opt, cell, w, h;
};

void Put(DDSURFACEINFO& info, const sRow& r) {
  std::memset(&info, 0, sizeof(info));
  std::snprintf(info.szFileName, sizeof(info.szFileName), "%s", r.file);
  info.bColorKey = r.ck;
  info.nMemory = r.mem;
  info.nDTMemoryType = r.d3d;
  info.lpMirrorSD = nullptr;  // linked by LinkDefaultSurfaces
  info.bPalIndex = 0;
  info.bOptional = r.opt;
  info.nMirrorW = r.cell;
  info.nMirrorH = 0;
  info.nWidth = r.w;
  info.nHeight = r.h;
}

// Inserting or removing a row renumbers the entries after it, so the source column, the lists
// below and the numbers 45 and 50 in InitDefaultFonts must change with it. A source is always a
// lower entry that has no source itself, so links are one step deep. Only the last eight rows give
// a width and height.
const sRow kRows[DEFAULT_SURFACE_COUNT] = {
    {"bmp\\plt\\Palette.bmp", 0, 1, 0, -1, 0, 0, 0, 0},
    {"bmp\\Debug.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\Block.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\Block.bmp", 1, 1, 0, 2, 0, 0, 0, 0},
    {"bmp\\Character1.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\Character1.bmp", 1, 0, 0, 4, 0, 32, 0, 0},
    {"bmp\\Character2.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"bmp\\Character2.bmp", 1, 0, 0, 6, 1, 32, 0, 0},
    {"bmp\\Character3.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"bmp\\Character3.bmp", 1, 0, 0, 8, 1, 32, 0, 0},
    {"bmp\\Character4.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"bmp\\Character4.bmp", 1, 0, 0, 10, 1, 32, 0, 0},
    {"bmp\\Character5.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"bmp\\Character5.bmp", 1, 0, 0, 12, 1, 32, 0, 0},
    {"bmp\\Character6.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"bmp\\Character6.bmp", 1, 0, 0, 14, 1, 32, 0, 0},
    {"bmp\\Character7.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"bmp\\Character7.bmp", 1, 0, 0, 16, 1, 32, 0, 0},
    {"bmp\\Character8.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"bmp\\Character8.bmp", 1, 0, 0, 18, 1, 32, 0, 0},
    {"bmp\\Shot.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\Shot.bmp", 1, 0, 0, 20, 0, 16, 0, 0},
    {"bmp\\Character1.bmp", 1, 1, 0, 4, 0, 0, 0, 0},
    {"bmp\\Character1.bmp", 1, 1, 0, 4, 0, 32, 0, 0},
    {"bmp\\Character2.bmp", 1, 1, 0, 6, 1, 0, 0, 0},
    {"bmp\\Character2.bmp", 1, 1, 0, 6, 1, 32, 0, 0},
    {"bmp\\Character3.bmp", 1, 1, 0, 8, 1, 0, 0, 0},
    {"bmp\\Character3.bmp", 1, 1, 0, 8, 1, 32, 0, 0},
    {"bmp\\Character4.bmp", 1, 1, 0, 10, 1, 0, 0, 0},
    {"bmp\\Character4.bmp", 1, 1, 0, 10, 1, 32, 0, 0},
    {"bmp\\Character5.bmp", 1, 1, 0, 12, 1, 0, 0, 0},
    {"bmp\\Character5.bmp", 1, 1, 0, 12, 1, 32, 0, 0},
    {"bmp\\Character6.bmp", 1, 1, 0, 14, 1, 0, 0, 0},
    {"bmp\\Character6.bmp", 1, 1, 0, 14, 1, 32, 0, 0},
    {"bmp\\Character7.bmp", 1, 1, 0, 16, 1, 0, 0, 0},
    {"bmp\\Character7.bmp", 1, 1, 0, 16, 1, 32, 0, 0},
    {"bmp\\Character8.bmp", 1, 1, 0, 18, 1, 0, 0, 0},
    {"bmp\\Character8.bmp", 1, 1, 0, 18, 1, 32, 0, 0},
    {"bmp\\Shot.bmp", 1, 1, 0, 20, 0, 0, 0, 0},
    {"bmp\\Shot.bmp", 1, 1, 0, 20, 0, 16, 0, 0},
    {"bmp\\Item.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\Item.bmp", 1, 1, 0, 40, 0, 0, 0, 0},
    {"bmp\\Item_Mini.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\Mark.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\Mark.bmp", 1, 1, 0, 43, 0, 0, 0, 0},
    {"bmp\\Window.bmp", 0, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\StatusWindow.bmp", 0, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\Title.bmp", 0, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\GameMode.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"bmp\\Accessory.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\Symbol.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\Word.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\WorldMapChip.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
    {"bmp\\WorldEvent.bmp", 1, 1, 0, -1, 0, 0, 0, 0},
    {"bmp\\WorldBack.bmp", 0, 1, 0, -1, 1, 0, 0, 0},
    {"背景その1.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"背景その2.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"背景その3.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"背景その4.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"背景その5.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"背景その6.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"背景その7.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"背景その8.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
    {"E", 1, 1, 0, -1, 0, 0, 256, 960},
    {"E", 1, 1, 0, -1, 0, 0, 256, 960},
    {"E", 1, 1, 0, -1, 0, 0, 640, 480},
    {"E", 0, 1, 0, -1, 0, 0, 640, 480},
    {"E", 1, 0, 0, -1, 0, 0, 640, 480},
    {"E", 1, 1, 0, 67, 0, 0, 640, 480},
    {"E", 1, 0, 2, -1, 0, 0, 1024, 1024},
    {"E", 1, 1, 1, -1, 0, 0, 1024, 1024},
};

constexpr int kTitleList[] = {47, 48, 49, 45};
constexpr int kStartupList[] = {1};
constexpr int kWorldMapList[] = {54, 52, 53, 49, 45, 67};
constexpr int kSaveMenuList[] = {45, 50, 49};
constexpr int kSelectList[] = {49, 45};
// These eight entries, the backgrounds, are also in kPlayList; coming from the play scene, only
// they are listed.
constexpr int kPlayAgainList[] = {55, 56, 57, 58, 59, 60, 61, 62};
// 2 to 47, 49, 50, 51, 55 to 70.
constexpr std::array<int, 65> kPlayList = [] {
  // The size must match the loops: 46 + 3 + 16 = 65. A larger array would end in zeros, which name
  // entry 0, and a smaller one would not compile. Ascending order puts each source ahead of its
  // copies.
  std::array<int, 65> list{};
  size_t k = 0;
  for (int e = 2; e <= 47; ++e) list[k++] = e;
  for (int e : {49, 50, 51}) list[k++] = e;
  for (int e = 55; e <= 70; ++e) list[k++] = e;
  return list;
}();

}  // namespace

// An entry outside the table gives -1 as well, the same answer as an entry without a source.
int DefaultSurfaceSource(int entry) { return (entry >= 0 && entry < DEFAULT_SURFACE_COUNT) ? kRows[entry].source : -1; }

// The list must have room for DEFAULT_SURFACE_COUNT records; each is cleared first, so earlier
// contents and links are lost.
void InitDefaultSurfaceList(DDSURFACEINFO* list) {
  if (!list) return;
  for (int e = 0; e < DEFAULT_SURFACE_COUNT; ++e) Put(list[e], kRows[e]);
}

void InitDefaultFonts(sDefaultFontInfo* fonts) {
  if (!fonts) return;
  struct sFontRow {
    int height, charPitch, linePitch, cache;
  };
  // Only the first two fonts have cache mode 2, the value ApplyFontSettings replaces; the third
  // stays at 0 whatever the setting.
  static const sFontRow kFonts[GAME_FONT_COUNT] = {{9, 10, 10, 2}, {16, 16, 16, 2}, {30, 32, 32, 0}};
  for (int i = 0; i < GAME_FONT_COUNT; ++i) {
    sDefaultFontInfo& f = fonts[i];
    std::memset(&f, 0, sizeof(f));
    std::snprintf(f.szFaceName, sizeof(f.szFaceName), "%s", "ＭＳ ゴシック");
    f.nWidth = 0;
    f.nHeight = kFonts[i].height;
    f.nCharPitch = kFonts[i].charPitch;
    f.nLinePitch = kFonts[i].linePitch;
    f.nTextColor = 241;
    // Entries 45 and 50 are Window.bmp and Symbol.bmp in kRows.
    f.nFrameSurface = 45;
    f.nFrameThickness = 1;
    f.nFrameColor = 240;
    f.nSymbolSurface = 50;
    f.nGlyphCache = kFonts[i].cache;
  }
}

// Width and height stay 0 here, as they depend on the font pitches; DigitSurfaceSize works them
// out.
void InitDigitSurfaceInfos(DDSURFACEINFO* infos) {
  if (!infos) return;
  for (int i = 0; i < GAME_FONT_COUNT; ++i) {
    std::memset(&infos[i], 0, sizeof(infos[i]));
    infos[i].bColorKey = 1;
  }
}

// With the default pitches, font 0 gives 100 by 10 and font 2 gives 320 by 32. Either pointer may
// be null when that size is not wanted.
void DigitSurfaceSize(const sDefaultFontInfo& font, int* width, int* height) {
  if (width) *width = 10 * font.nCharPitch;
  if (height) *height = font.nLinePitch;
}

// Stores addresses inside table, so the table must stay where it is for as long as the links are
// used. Entry 5, for example, has source 4 and gets &table[4]; entries without a source keep the
// null link from Put.
void LinkDefaultSurfaces(DDSURFACEINFO* list, DDSURFACEDATA* table) {
  if (!list || !table) return;
  for (int e = 0; e < DEFAULT_SURFACE_COUNT; ++e) {
    const int src = kRows[e].source;
    if (src >= 0) list[e].lpMirrorSD = &table[src];
  }
}

// A null or empty face name keeps the present one, and a name too long for the field is cut.
void ApplyFontSettings(sDefaultFontInfo* fonts, const char* faceName, int fontCache) {
  if (!fonts) return;
  for (int i = 0; i < GAME_FONT_COUNT; ++i) {
    if (faceName && *faceName) std::snprintf(fonts[i].szFaceName, sizeof(fonts[i].szFaceName), "%s", faceName);
    // This overwrites the marker 2, so a later call with another setting changes nothing unless
    // InitDefaultFonts has run again.
    if (fonts[i].nGlyphCache == 2) fonts[i].nGlyphCache = fontCache;
  }
}

sSurfaceLoadList GetSurfaceLoadList(int loader) {
  // The array is taken by reference so that its length is still known; the pointer returned refers
  // to the constant itself and stays valid for the whole run.
  auto make = [](const auto& list) { return sSurfaceLoadList{list, static_cast<int>(std::size(list))}; };
  switch (loader) {
    case LOADLIST_STARTUP:
      return make(kStartupList);
    case LOADLIST_TITLE:
      return make(kTitleList);
    case LOADLIST_WORLDMAP:
      return make(kWorldMapList);
    case LOADLIST_SAVEMENU:
      return make(kSaveMenuList);
    case LOADLIST_STAGESELECT:
    case LOADLIST_OPTION:
      return make(kSelectList);
    case LOADLIST_PLAY:
      return sSurfaceLoadList{kPlayList.data(), static_cast<int>(kPlayList.size())};
    case LOADLIST_PLAY_AGAIN:
      return make(kPlayAgainList);
    default:
      // An unknown loader number, LOADLIST_COUNT included, gives an empty list, so a loop over
      // nCount does nothing.
      return sSurfaceLoadList{nullptr, 0};
  }
}
