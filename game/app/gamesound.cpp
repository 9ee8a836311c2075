// The game's sound records and slots, its music manager and its sounds.
#include "game/app/gamesound.h"

#include <cstring>

#include "game/app/startup.h"
#include "game/state/globals.h"

cBgmManager g_GameBgm;
V<DSSOUNDDATA> g_vGameSound;

namespace {
constexpr int kBgmSlots = 5;
char g_BgmOgg[kBgmSlots][MAX_PATH];
char g_BgmMidi[kBgmSlots][cBgmManager::kMidiPathSize];
}  // namespace

void PlayGameBgm(int slot, int music) {
  if (!g_GameBgm.IsInit()) return;  // music switched off: every request does nothing
  if (slot >= 0 && slot <= 3) {
    const int index = g_SystemData.m_vBgm.At(slot);
    g_GameBgm.SetFile(slot, g_Database.m_vBgm.At(index).m_strFile.c_str());
    g_GameBgm.Play(0, slot, g_SystemData.m_vBgmLoop.At(slot));
  } else if (slot == 4) {
    g_SaveData.m_nStageBgm = music;
    // The file is set before the branch, so slot 4 names the new music even when entry 0 stops
    // playback.
    g_GameBgm.SetFile(4, g_Database.m_vBgm.At(music).m_strFile.c_str());
    if (music == 0) {
      g_GameBgm.Stop();
    } else {
      g_GameBgm.Play(0, 4, g_SaveData.m_nBgmLoop);
    }
  }
}
V<DS_SOUNDENTRY> g_vGameSoundSlot;

void BuildSoundSlots(V<DS_SOUNDENTRY>& slots) {
  const size_t sounds = g_Database.m_vSound.size();
  // Sound k sits at k + 16, so 40 sounds need 56 slots, the last being 55. An empty database still
  // gets 17, enough for system slots 0-16.
  const size_t n = (sounds > 0 ? sounds : 1) + 16;
  slots.assign(n, DS_SOUNDENTRY{});
  auto fill = [&slots](size_t slot, const char* path) {
    DS_SOUNDENTRY& e = slots[slot];
    // Copies one byte less than the field holds; the zeroed entry supplies the terminator for a
    // long path.
    std::strncpy(e.path, path, sizeof e.path - 1);
    e.copies = 1;
    e.volume = 0;
    e.flag = 1;
  };
  for (size_t i = 0; i < 17 && i < g_SystemData.m_vSystemSe.size(); ++i) fill(i, g_SystemData.m_vSystemSe[i].c_str());
  // Starts at 1 because entry 0 would land on slot 16, the last system sound.
  for (size_t k = 1; k < sounds; ++k) fill(k + 16, g_Database.m_vSound[k].m_strFile.c_str());
}

void RestartGameBgm() {
  // Released before the switch is tested, so calling this after music is turned off also ends what
  // was running.
  g_GameBgm.Release();
  if (!g_PlayerOption.m_bMusic) return;
  // Every slot starts with the same title paths; PlayGameBgm sets a slot's real file before
  // playing it.
  for (int i = 0; i < kBgmSlots; ++i) {
    std::strcpy(g_BgmOgg[i], "bgm\\Title.ogg");
    std::strcpy(g_BgmMidi[i], "bgm\\Title.mid");
  }
  g_GameBgm.Init(1, g_BgmOgg, g_BgmMidi, kBgmSlots);
}

void ApplyGameVolume(int step) {
  // Steps outside 0-10 are clamped: -3 reads entry 0 and 14 reads entry 10.
  const int32_t volume = g_MasterVolume[step < 0 ? 0 : (step > 10 ? 10 : step)];
  for (DSSOUNDDATA& sound : g_vGameSound) {
    for (int b = 0; b < sound.count; ++b) DS_SetVolume(&sound, b, volume, 0);
  }
}

void PlayGameSound(int index) {
  if (g_vGameSound.empty()) return;  // silent: no sound device
  DS_PlaySound(&g_vGameSound.At(index), 0);
}
