/*
 * Gives the menu scenes checked access to fonts and surfaces, plus small drawing, release and fade
 * steps. The lookups return null for an index outside their table, so callers test the result. The
 * fades advance one step per call and share a working palette.
 */
#include "game/app/scenedraw.h"

#include "game/app/gamefonts.h"
#include "game/app/palette8.h"
#include "game/app/scenemgr.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddfade.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddsurface.h"

cFont* SceneFont(int n) { return g_GameFont && n >= 0 && n < GAME_FONT_COUNT ? &g_GameFont[n] : nullptr; }

DDSURFACEDATA* BackBuffer() { return &BackBufferSD; }

DDSURFACEDATA* SceneSurface(int n) {
  return n >= 0 && n < static_cast<int>(g_SceneBmp.vSurface.size()) ? &g_SceneBmp.vSurface.At(n) : nullptr;
}

void ReleaseSceneSurfaces() {
  // The surfaces are released before the list is emptied, as the release needs its entries; the
  // info list goes with them.
  DDReleaseSurfaceVector(g_SceneBmp.vSurface);
  g_SceneBmp.vSurface.clear();
  g_SceneBmp.vInfo.clear();
}

void ReleaseDefaultSurfaces(const int* entries, int count) {
  for (int i = 0; i < count; ++i) DDReleaseSurface(&g_DefaultSD[entries[i]]);
}

void DrawAccessory(int sx, int sy, int w, int h, int x, int y) {
  DDBlt(&BackBufferSD, x, y, w, h, &g_DefaultSD[SURF_ACCESSORY], sx, sy, DDBLT_SRCKEY);
}

void FillBackBuffer(int palNum) { DDFillSurface(&BackBufferSD, static_cast<DWORD>(palNum)); }

namespace {
// Kept between calls because a fade runs over many frames.
PALETTEENTRY g_FadePalette[256];
}  // namespace

bool StepSceneFadeIn() {
  return DDFadeIn(g_FadePalette, 0, 255, 0, 0, 0, g_SceneMgr.m_nFadeSpeed, g_SavedPalette, false);
}

bool StepSceneFadeOut() {
  return DDFadeOut(g_FadePalette, 0, 255, 0, 0, 0, g_SceneMgr.m_nFadeSpeed, g_SavedPalette, false);
}

bool ReloadSceneSurfaces(int scene) {
  // Indexed by scene number, so the order must follow SCENE_TITLE to SCENE_OPTION.
  static const int kLoader[SCENE_COUNT] = {LOADLIST_TITLE,       LOADLIST_WORLDMAP, LOADLIST_SAVEMENU,
                                           LOADLIST_STAGESELECT, LOADLIST_PLAY,     LOADLIST_OPTION};
  if (scene < 0 || scene >= SCENE_COUNT) return false;
  const sSurfaceLoadList list = GetSurfaceLoadList(kLoader[scene]);
  return DDReloadSurfaces(g_DefaultSD, list.lpIndex, list.nCount);
}
