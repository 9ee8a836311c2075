/*
 * Holds the sound list and the preview player that sound combo boxes share, and plays a chosen
 * record through them. Both pointers are borrowed and start null, so SetComboSoundSource has to
 * run before a preview can sound.
 */
#include "editor/services/fillers.h"

#include <cstring>

#include "runtime/base/helpers.h"

namespace {
const V<cDbSound>* s_lpSounds = nullptr;
iSoundPreview* s_lpPlayer = nullptr;
}  // namespace

const char* SoundDeviceType(const char* path) {
  if (!path) return nullptr;
  const char* dot = std::strrchr(path, '.');
  // A backslash after the last dot means the dot belongs to a folder name: "a.b\song" has no
  // extension.
  if (!dot || std::strchr(dot, '\\')) return nullptr;
  const char* ext = dot + 1;
  if (std::strcmp(ext, "wav") == 0 || std::strcmp(ext, "WAV") == 0) return "waveaudio";
  if (std::strcmp(ext, "mid") == 0 || std::strcmp(ext, "MID") == 0) return "sequencer";
  return nullptr;
}

void SetComboSoundSource(const V<cDbSound>* sounds, iSoundPreview* player) {
  s_lpSounds = sounds;
  s_lpPlayer = player;
}

const V<cDbSound>* GetComboSounds() { return s_lpSounds; }

iSoundPreview* GetComboSoundPlayer() { return s_lpPlayer; }

int PlayComboSoundValue(HWND owner, int value) {
  if (!s_lpSounds || value <= 0 || value >= s_lpSounds->Size()) return 0;
  // The file as the record stores it, relative to the project folder, as the game plays it.
  const cStr& path = (*s_lpSounds)[static_cast<size_t>(value)].m_strFile;
  // The type is checked first, so an unsupported extension never reaches the player; a missing
  // player also ends in the error box.
  if (SoundDeviceType(path.c_str()) && s_lpPlayer && s_lpPlayer->PlayFile(owner, 0, path.c_str())) return 1;
  ErrorBoxf("読み込み失敗！");
  return 0;
}
