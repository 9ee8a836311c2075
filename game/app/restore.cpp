/*
 * Brings DirectDraw surfaces back after the display took their memory. RestoreLostSurfaces checks
 * the primary surface first, then walks the game's surface tables through the two list helpers,
 * which hand each entry to RestoreSurfaceData. Under Direct3D it does nothing and reports success.
 */
#include "game/app/restore.h"

#include "game/app/gamefonts.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpresent.h"

bool RestoreSurfaceData(DDSURFACEDATA& surface, int bpp) {
  // An entry without a surface counts as restored, so unused table slots do not stop the walk.
  if (!surface.lpDD || !surface.lpDD->lpDDS) return true;
  IDirectDrawSurface7* dds = surface.lpDD->lpDDS;
  if (dds->IsLost() != DDERR_SURFACELOST) return true;
  dds->Restore();
  if (surface.nMemory == 1) return true;
  // Restore brings back the memory but not the picture, so the surface is marked lost and its
  // bitmap loaded again.
  surface.bLost = 1;
  return DDReloadSurface(&surface, bpp);
}

bool RestoreSurfaceArray(V<DDSURFACEDATA>& surfaces, int bpp) {
  for (auto& s : surfaces) {
    if (!RestoreSurfaceData(s, bpp)) return false;
  }
  return true;
}

bool RestoreSurface(L<DDSURFACEDATA>& surfaces, int bpp) {
  for (auto& s : surfaces) {
    if (!RestoreSurfaceData(s, bpp)) return false;
  }
  return true;
}

int RestoreLostSurfaces(int bpp) {
  if (DDIsD3D()) return 1;
  IDirectDrawSurface7* primary = PrimarySD.lpDD ? PrimarySD.lpDD->lpDDS : nullptr;
  // The primary stands for all the others: while it is not lost, the tables are not looked at.
  if (!primary || primary->IsLost() != DDERR_SURFACELOST) return 1;
  if (!DDRestore()) return 0;
  // The chain stops at the first failure, leaving the later tables untouched.
  if (!RestoreSurfaceArray(g_SpCharaBmp.vSurface, bpp) || !RestoreSurfaceArray(g_SwordBmp.vSurface, bpp) ||
      !RestoreSurfaceArray(g_EffectBmp.vSurface, bpp) || !RestoreSurface(g_PictureBmp.lSurface, bpp) ||
      !RestoreSurfaceArray(g_SceneBmp.vSurface, bpp) || !RestoreSurface(Off_Msg.lSurface, bpp)) {
    return 0;
  }
  // The digit surfaces: restored, and drawn again with their font unless they lie in
  // system memory.
  for (int i = 0; i < GAME_FONT_COUNT; ++i) {
    DDSURFACEDATA& digit = g_DigitSD[i];
    if (!digit.lpDD || !digit.lpDD->lpDDS || digit.lpDD->lpDDS->IsLost() != DDERR_SURFACELOST) continue;
    digit.lpDD->lpDDS->Restore();
    if (digit.nMemory != 1 && g_GameFont) DrawDigitStrip(&digit, &g_GameFont[i]);
  }
  if (!Off_Msg.lSurface.empty()) {
    WriteECf("if ( !RestoreSurface(Off_Msg) ) Off_Msg[0].bLost = %d", Off_Msg.lSurface.front().bLost);
  }
  return 1;
}
