/*
 * Loads the 256-colour palette with the player's choice applied, then moves some of its colours
 * frame by frame. The load builds the result in PaletteTable and copies it to the saved palette,
 * the screen palette and the DirectDraw palette; the cycling afterwards turns the saved copy and
 * uploads the part that moved. Under Direct3D the load does nothing and the cycling steps the tint
 * table instead.
 */
#include "game/app/palette8.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "data/global/globals.h"
#include "game/state/systemini.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddfade.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpalette.h"

PALETTEENTRY g_SavedPalette[256];
sTintEntry g_TintTable[10];
cTintCycle g_TintCycle;

namespace {
int g_nCycleCount = 0;
std::vector<BYTE> g_BlendTable(65536);
}  // namespace

void ApplyPaletteChoice(PALETTEENTRY* palette, int n) {
  if (n < 12) {
    if (n > 0) DDPalRotate(palette, 16, 207, n * 16, 1, palette);
    return;
  }
  PALETTEENTRY block[16];
  // Copied out first, because the fill below also overwrites the block's own place: n = 23 takes
  // entries 192-207, the last block filled.
  std::memcpy(block, palette + (n - 11) * 16, sizeof block);
  for (int b = 0; b < 12; ++b) std::memcpy(palette + 16 + b * 16, block, sizeof block);
}

int LoadPalette8(int n) {
  if (DDIsD3D() || g_SystemIni.nBpp != 8) return 1;
  char path[MAX_PATH];
  std::snprintf(path, sizeof path, "bmp\\hbt\\hbt%02d.dat", n);
  if (!LoadBlendTable(g_BlendTable.data(), path)) {
    ErrorBoxf("%s の読み込みに失敗！", path);
    return 0;
  }
  // The drawing layer's palette is the chosen one, and the fades start from its copy.
  if (!DDLoadPaletteFromFile(PaletteTable, "bmp\\plt\\Palette.bmp")) {
    WriteEC("DDLoadPaletteFromFile失敗");
    return 0;
  }
  ApplyPaletteChoice(PaletteTable, n);
  std::memcpy(g_SavedPalette, PaletteTable, sizeof g_SavedPalette);
  std::memcpy(ScreenPalette, PaletteTable, sizeof ScreenPalette);
  if (lpDDPal) lpDDPal->SetEntries(0, 0, 255, g_SavedPalette);
  return 1;
}

int StepPaletteRotation(PALETTEENTRY* palette, int& count) {
  if (++count < 6) return 0;
  count = 0;
  for (int first = 208; first < 240; first += 4) DDPalRotate(palette, first, first + 3, 1, 1, palette);
  return 1;
}

void CyclePalette8() {
  if (DDIsD3D()) {
    g_TintCycle.Step(g_SystemData.m_nEffectSpeed, g_TintTable);
    return;
  }
  if (!g_SystemData.m_bColorAnime || g_SystemIni.nBpp != 8) return;
  // The step comes first in the test, so the saved palette keeps turning while there is no
  // DirectDraw palette.
  if (StepPaletteRotation(g_SavedPalette, g_nCycleCount) && lpDDPal) {
    lpDDPal->SetEntries(0, 208, 32, g_SavedPalette + 208);
  }
}
