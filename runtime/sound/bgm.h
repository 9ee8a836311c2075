// Background music: a table of slots, each with an Ogg Vorbis path and a MIDI path,
// played on channels through the Ogg player module (cVox) or the MIDI stream player.
#pragma once

#include <mutex>

#include "platform/audio/vox/vox_api.h"
#include "platform/core/wintypes.h"
#include "runtime/base/containers.h"
#include "runtime/sound/midiplayer.h"

// The Ogg player module and one player object per channel.
class cVox {
 public:
  cVox() = default;
  cVox(const cVox&) = delete;
  cVox& operator=(const cVox&) = delete;
  ~cVox() { Release(); }

  bool Init();
  bool CreatePlayers(int n);
  bool Play(int n, const char* path, int loop);
  void Stop();
  void Release();

  int PlayingIndex() const { return m_nPlaying; }
  IVox* Player(int n) const { return n >= 0 && n < m_nCount && m_ppPlayers ? m_ppPlayers[n] : nullptr; }

  // The module's name ("Vox.dll"); tests name a missing one.
  static void SetModuleName(const char* name);

 private:
  IVox** m_ppPlayers = nullptr;
  int m_nCount = 0;
  int m_nPlaying = -1;
  HMODULE m_hLib = nullptr;
  CreateVoxFn m_pCreateVox = nullptr;
};

class cBgmManager {
 public:
  static constexpr int kMidiPathSize = 264;

  cBgmManager() = default;
  cBgmManager(const cBgmManager&) = delete;
  cBgmManager& operator=(const cBgmManager&) = delete;
  ~cBgmManager() { Release(); }

  bool Init(int channels, char (*oggPaths)[MAX_PATH], char (*midiPaths)[kMidiPathSize], int slotCount);
  bool SetChannels(int n);
  bool SetFile(int slot, const char* path);
  bool Play(int channel, int slot, int loop);
  void Stop();
  void Release();

  bool IsInit() const { return m_bInit != 0; }
  int CurrentSlot() const { return m_nCurSlot; }
  int SlotKind(int slot) { return m_vKind.At(slot); }
  int ChannelState(int channel) { return m_vChannelState.At(channel); }
  cMidiChannels& MidiChannels() { return m_Midi; }
  cVox& Vox() { return m_Vox; }

 private:
  int m_bInit = 0;
  cVox m_Vox;
  char (*m_pOggPaths)[MAX_PATH] = nullptr;
  cMidiChannels m_Midi;
  char (*m_pMidiPaths)[kMidiPathSize] = nullptr;
  int m_nCurSlot = -1;
  V<int32_t> m_vKind;
  V<int32_t> m_vChannelState;
  // The game thread re-initialises the manager while the main thread plays music.
  std::recursive_mutex m_Lock;
};
