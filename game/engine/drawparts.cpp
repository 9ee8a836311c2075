// The frame's steps for objects that other parts of the engine own. Each does the least
// the frame needs until the part that owns the objects replaces it with its own drawing.
#include "game/engine/drawplay.h"
#include "game/engine/sceneplay.h"

namespace {
void (*g_pfnCyclePalette)() = nullptr;
}

// The message windows draw themselves into the back buffer.
void PlayUpdateMessages(cScenePlay& scene, DDSURFACEDATA* /*dst*/, int frozen) { scene.UpdateMessages(frozen); }
void PlayDrawShots(cScenePlay& /*scene*/, DDSURFACEDATA* /*dst*/, int /*p*/, int /*frozen*/) {}

void SetPlayPaletteCycle(void (*fn)()) { g_pfnCyclePalette = fn; }
void PlayCyclePalette() {
  if (g_pfnCyclePalette != nullptr) g_pfnCyclePalette();
}
