#include "editor/services/music_test.h"

#include "data/global/globals.h"
#include "runtime/base/helpers.h"

namespace {
iMusicPlayer* s_lpPlayer = nullptr;
}  // namespace

void SetMusicPlayer(iMusicPlayer* player) { s_lpPlayer = player; }

iMusicPlayer* GetMusicPlayer() { return s_lpPlayer; }

bool TestMusic(long long value) {
  if (value <= 0 || value >= g_Database.m_vBgm.Size()) return false;
  return TestMusicFile(g_Database.m_vBgm[static_cast<size_t>(value)].m_strFile.c_str());
}

bool TestMusicFile(const char* file) {
  if (!s_lpPlayer) return false;
  if (s_lpPlayer->Play(file)) return true;
  ErrorBoxf("読み込み失敗！");
  return false;
}

void StopMusicTest() {
  if (s_lpPlayer) s_lpPlayer->Stop();
}
