/*
 * Keeps one shared player pointer, null until SetMusicPlayer installs it, and sends every music
 * test through it; nothing here deletes the player.
 */
#include "editor/services/music_test.h"

#include "data/global/globals.h"
#include "runtime/base/helpers.h"

namespace {
iMusicPlayer* s_lpMusicPlayer = nullptr;
}  // namespace

void SetMusicPlayer(iMusicPlayer* player) { s_lpMusicPlayer = player; }

iMusicPlayer* GetMusicPlayer() { return s_lpMusicPlayer; }

bool TestMusic(long long value) {
  // With a list of 3, values 1 and 2 pass, 0 and 3 do not.
  if (value <= 0 || value >= g_Database.m_vBgm.Size()) return false;
  return TestMusicFile(g_Database.m_vBgm[static_cast<size_t>(value)].m_strFile.c_str());
}

bool TestMusicFile(const char* file) {
  if (!s_lpMusicPlayer) return false;
  if (s_lpMusicPlayer->Play(file)) return true;
  ErrorBoxf("読み込み失敗！");
  return false;
}

void StopMusicTest() {
  if (s_lpMusicPlayer) s_lpMusicPlayer->Stop();
}
