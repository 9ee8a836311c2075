// What the menu scenes draw with: the entries of the default surface table they use, the
// game's fonts, the scene surface list, the cursor images of "bmp\Accessory.bmp", the
// plain fill of the back buffer and the scene fades.
#pragma once

#include "game/state/globals.h"
#include "runtime/draw/ddfont.h"
#include "runtime/draw/ddtypes.h"

// Entries of the default surface table.
enum : int {
  SURF_WINDOW = 45,
  SURF_TITLE = 47,
  SURF_GAMEMODE = 48,
  SURF_ACCESSORY = 49,
  SURF_SYMBOL = 50,
  SURF_WORLDCHIP = 52,
  SURF_WORLDEVENT = 53,
  SURF_WORLDBACK = 54,
  SURF_WORLDWORK = 67,
};

// Font n of the game (0 small, 1 the 16-dot system font, 2 large); null before start-up
// made the fonts.
cFont* SceneFont(int n);
DDSURFACEDATA* BackBuffer();
// Entry n of the scene surface list, null when there is none.
DDSURFACEDATA* SceneSurface(int n);
// Releases every surface of the scene surface list and empties it.
void ReleaseSceneSurfaces();
// Releases the listed entries of the default surface table.
void ReleaseDefaultSurfaces(const int* entries, int count);
// A cursor image (w x h at (sx, sy) of the accessory picture) on the back buffer.
void DrawAccessory(int sx, int sy, int w, int h, int x, int y);
// Fills the back buffer with a palette colour.
void FillBackBuffer(int palNum);
// One step of the scene fades at the manager's fade speed; true when complete.
bool StepSceneFadeIn();
bool StepSceneFadeOut();
// The load list of a scene (SCENE_*), for the reload of its surfaces.
bool ReloadSceneSurfaces(int scene);
