// The installed program services; without them the engine and the scenes talk to
// services that do nothing.
#include "game/engine/gameservices.h"

#include <algorithm>

#include "game/state/globals.h"

namespace {
cGameServices g_NoServices;
cGameServices* g_lpServices = &g_NoServices;
}  // namespace

void SetGameServices(cGameServices* services) { g_lpServices = services != nullptr ? services : &g_NoServices; }
cGameServices& GameServices() { return *g_lpServices; }

sInvincibleTint cGameServices::InvincibleTint(int c) {
  static const D3DCOLOR kColors[10] = {0,          0xFFFFFFFF, 0xFF000000, 0xFFFF0000, 0xFF00FF00,
                                       0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF8000FF, 0xFFFFFFFF};
  return {kColors[std::clamp(c, 0, 9)], D3DTOP_ADD};
}

void PlayDatabaseSound(int n) {
  if (n > 0) GameServices().PlaySound(n + SOUND_SLOT_DATABASE);
}

void RequestStageBgm(int n, int loop) {
  g_SaveData.m_nBgmLoop = loop;
  GameServices().RequestBgm(BGM_SLOT_STAGE, n);
}
