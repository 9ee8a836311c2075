// What the program lends the frame: its 8-bit palette cycling step.
#include "game/engine/drawplay.h"

namespace {
void (*g_pfnCyclePalette)() = nullptr;
}

void SetPlayPaletteCycle(void (*fn)()) { g_pfnCyclePalette = fn; }
void PlayCyclePalette() {
  if (g_pfnCyclePalette != nullptr) g_pfnCyclePalette();
}
