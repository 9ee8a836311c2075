// The frame's steps for objects that other parts of the engine own. Each does the least
// the frame needs until the part that owns the objects replaces it with its own drawing.
#include "game/engine/drawplay.h"

namespace {
void (*g_pfnCyclePalette)() = nullptr;
}

bool PlayScreenEffectRunning(cScenePlay& /*scene*/) { return false; }
void PlayRunScreenEffect(cScenePlay& /*scene*/, int /*frozen*/) {}
void PlayUpdateEffects(cScenePlay& /*scene*/, DDSURFACEDATA* /*dst*/, int /*frozen*/) {}
void PlayUpdateMessages(cScenePlay& /*scene*/, DDSURFACEDATA* /*dst*/, int /*frozen*/) {}
void PlayDrawPictures(cScenePlay& /*scene*/, DDSURFACEDATA* /*dst*/, int /*key*/, int /*frozen*/) {}
void PlayClearPictureList(cScenePlay& /*scene*/) {}
void PlayDrawScreenColor(cScenePlay& /*scene*/, DDSURFACEDATA* /*dst*/, int /*frozen*/) {}
void PlayDrawShots(cScenePlay& /*scene*/, DDSURFACEDATA* /*dst*/, int /*p*/, int /*frozen*/) {}

void SetPlayPaletteCycle(void (*fn)()) { g_pfnCyclePalette = fn; }
void PlayCyclePalette() {
  if (g_pfnCyclePalette != nullptr) g_pfnCyclePalette();
}
