#include "game/app/gamefonts.h"

#include <cstring>

#include "data/global/globals.h"
#include "data/system/systemtables.h"
#include "game/app/startup.h"
#include "game/state/globals.h"
#include "runtime/draw/ddsurface.h"

// Made with the drawing layer and released before it: a font holds surfaces of the layer.
std::unique_ptr<cFont[]> g_GameFont;

bool CreateGameFonts(int direct3d) {
  sDefaultFontInfo fonts[GAME_FONT_COUNT];
  std::memcpy(fonts, g_DefaultFontInfo, sizeof fonts);
  // The font-face table ends with an empty name; a choice beyond it takes the first face.
  const char* face = g_strFontName[0].c_str();
  for (int i = 0; i <= g_SystemData.m_nFont && g_strFontName[i].c_str()[0]; ++i) {
    if (i == g_SystemData.m_nFont) face = g_strFontName[i].c_str();
  }
  ApplyFontSettings(fonts, face, direct3d ? g_SystemIni.nD3DFontCache : g_SystemIni.nDDFontCache);
  DDFONTDATA data[GAME_FONT_COUNT] = {};
  for (int i = 0; i < GAME_FONT_COUNT; ++i) {
    std::memcpy(data[i].szFaceName, fonts[i].szFaceName, sizeof data[i].szFaceName);
    data[i].nWidth = fonts[i].nWidth;
    data[i].nHeight = fonts[i].nHeight;
    data[i].nAdvance = fonts[i].nCharPitch;
    data[i].nLineAdvance = fonts[i].nLinePitch;
    data[i].nColor = fonts[i].nTextColor;
    data[i].nFrameSurface = fonts[i].nFrameSurface;
    data[i].nFrameThickness = fonts[i].nFrameThickness;
    data[i].nFrameColor = fonts[i].nFrameColor;
    data[i].nSpecialSurface = fonts[i].nSymbolSurface;
    data[i].nCacheMode = fonts[i].nGlyphCache;
  }
  g_GameFont = std::make_unique<cFont[]>(GAME_FONT_COUNT);
  if (!CreateFontTable(g_GameFont.get(), data, GAME_FONT_COUNT)) return false;
  // The system settings' symbol letters and even spacing apply to the system font.
  g_GameFont[1].m_bSpecial = g_SystemData.m_bSymbol ? 1 : 0;
  g_GameFont[1].m_bCenter = g_SystemData.m_bEvenSpacing ? 1 : 0;
  return CreateDigitSurfaces(g_DigitSD, g_DigitSurfaceInfo, GAME_FONT_COUNT, g_GameFont.get(), data);
}

void ReleaseGameFonts() {
  g_GameFont.reset();
  for (DDSURFACEDATA& digit : g_DigitSD) DDReleaseSurface(&digit);
}
