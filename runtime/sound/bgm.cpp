/*
 * Plays background music by slot, through an Ogg player module loaded at run time or through MIDI
 * players. cBgmManager::Init must succeed before SetFile, Play and Stop do anything; SetFile then
 * records a slot's path and kind, and Play chooses the back end from that kind. The manager
 * methods defined here share one recursive lock, which lets Init call SetChannels while holding
 * it. cVox owns the module and its player objects and remembers which one is playing.
 */
#include "runtime/sound/bgm.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/audio/module.h"
#include "platform/audio/vox_host.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

std::string& ModuleName() {
  static std::string name = "Vox.dll";
  return name;
}

}  // namespace

// --- cVox -----------------------------------------------------------------------

void cVox::SetModuleName(const char* name) { ModuleName() = name ? name : "Vox.dll"; }

bool cVox::Init() {
  // Drops the players and module of an earlier Init, so that calling it again starts from nothing.
  Release();
  // The module is looked up in the program's own folder only (LoadLibraryA here).
  m_hLib = LoadLibraryA(ModuleName().c_str());
  m_pCreateVox = reinterpret_cast<CreateVoxFn>(GetProcAddress(m_hLib, "CreateVox"));
  auto setHost = reinterpret_cast<VoxSetHostFn>(GetProcAddress(m_hLib, "VoxSetHost"));
  if (!m_pCreateVox || !setHost) {
    m_pCreateVox = nullptr;
    if (m_hLib) FreeLibrary(m_hLib);
    m_hLib = nullptr;
    ErrorBox("oggの初期化に失敗！");
    return false;
  }
  // The module gets its host functions before any player is created through m_pCreateVox.
  setHost(GetVoxHostApi());
  return true;
}

bool cVox::CreatePlayers(int n) {
  if (m_ppPlayers) {
    for (int i = 0; i < m_nCount; ++i)
      if (m_ppPlayers[i]) m_ppPlayers[i]->Destroy();
    delete[] m_ppPlayers;
  }
  m_ppPlayers = nullptr;
  m_nCount = 0;
  m_nPlaying = -1;
  if (n < 0) n = 0;
  // The trailing parentheses null the entries: if a player cannot be created halfway, cleanup
  // skips the ones not made.
  m_ppPlayers = new (std::nothrow) IVox*[static_cast<size_t>(n)]();
  if (!m_ppPlayers) {
    OutOfMemory();
    return false;
  }
  m_nCount = n;
  for (int i = 0; i < n; ++i) {
    m_ppPlayers[i] = m_pCreateVox ? m_pCreateVox() : nullptr;
    if (!m_ppPlayers[i]) {
      OutOfMemory();
      return false;
    }
  }
  return true;
}

bool cVox::Play(int n, const char* path, int loop) {
  if (!path || !*path) return false;
  IVox* p = Player(n);
  if (!p) return false;
  // Comes after the path and player checks, so a bad argument leaves the current music running,
  // while a file that fails to open has already silenced it.
  Stop();
  p->Reset();
  if (!p->Open(path)) {
    m_nPlaying = -1;
    return false;
  }
  p->SetLoop(loop ? kVoxLoopForever : 0);
  p->Play();
  m_nPlaying = n;
  return true;
}

void cVox::Stop() {
  if (IVox* p = Player(m_nPlaying)) p->Stop();
  m_nPlaying = -1;
}

void cVox::Release() {
  if (m_ppPlayers) {
    for (int i = 0; i < m_nCount; ++i) {
      // Players go before FreeLibrary, since their code lives in the module.
      if (m_ppPlayers[i]) m_ppPlayers[i]->Destroy();
      m_ppPlayers[i] = nullptr;
    }
    delete[] m_ppPlayers;
  }
  m_ppPlayers = nullptr;
  m_nCount = 0;
  m_nPlaying = -1;
  if (m_hLib) FreeLibrary(m_hLib);
  m_hLib = nullptr;
  m_pCreateVox = nullptr;
}

// --- cBgmManager ------------------------------------------------------------------

bool cBgmManager::Init(int channels, char (*oggPaths)[MAX_PATH], char (*midiPaths)[kMidiPathSize], int slotCount) {
  Guard g(m_Lock);
  for (cMidiPlayer*& p : m_Midi) delete p;  // emptied without leaving players behind
  m_Midi.clear();
  if (!m_Vox.Init()) {
    WriteECf("m_Vox.Init失敗！");
    return false;
  }
  // Set before SetChannels, which returns without doing anything while this is 0.
  m_bInit = 1;
  SetChannels(channels);
  // Both tables stay the caller's: they need at least slotCount rows and must outlive their use
  // here, because SetFile writes into them.
  m_pOggPaths = oggPaths;
  m_pMidiPaths = midiPaths;
  m_vKind.Reset(slotCount < 0 ? 0 : slotCount);
  m_nCurSlot = -1;
  return true;
}

bool cBgmManager::SetChannels(int n) {
  Guard g(m_Lock);
  if (!m_bInit) return true;
  if (n < 0) n = 0;
  // The index comes from the element's address. Going from 4 channels to 2 deletes players 2 and 3
  // before the resize drops their pointers.
  for (cMidiPlayer*& p : m_Midi)
    if (&p - m_Midi.data() >= n) {
      delete p;  // a channel that goes away takes its player with it
      p = nullptr;
    }
  m_Midi.resize(static_cast<size_t>(n), nullptr);
  // Replaces all Ogg players, including those of channels that remain, whereas MIDI players on
  // remaining channels are kept.
  m_Vox.CreatePlayers(n);
  m_vChannelState.Reset(n);
  return true;
}

bool cBgmManager::SetFile(int slot, const char* path) {
  Guard g(m_Lock);
  if (!m_bInit) return true;
  if (slot < 0 || slot >= m_vKind.Size() || !path) {
    m_vKind.At(slot);  // reports the bad slot; the caller's tables are not written
    return false;
  }
  char* ogg = m_pOggPaths[slot];
  char* mid = m_pMidiPaths[slot];
  char ext[MAX_PATH] = "";
  if (!GetExtension(ext, path)) {
    ogg[0] = mid[0] = '\0';
    m_vKind.At(slot) = 0;
    return false;
  }
  if (std::strcmp(ext, "mid") == 0 || std::strcmp(ext, "MID") == 0) {
    ChangeExtension(mid, path, "mid");
    m_vKind.At(slot) = 2;
    return true;
  }
  if (std::strcmp(ext, "ogg") == 0 || std::strcmp(ext, "OGG") == 0) {
    std::snprintf(ogg, MAX_PATH, "%s", path);
    m_vKind.At(slot) = 1;
    return true;
  }
  // An unknown extension goes into both tables with kind 0. SetFile returns false, yet Play can
  // still try the path, first as Ogg and then as MIDI.
  std::snprintf(ogg, MAX_PATH, "%s", path);
  std::snprintf(mid, kMidiPathSize, "%s", path);
  m_vKind.At(slot) = 0;
  return false;
}

bool cBgmManager::Play(int channel, int slot, int loop) {
  Guard g(m_Lock);
  if (!m_bInit) return true;
  if (slot < 0 || slot >= m_vKind.Size()) {
    m_vKind.At(slot);
    return false;
  }
  m_nCurSlot = slot;
  const int kind = m_vKind.At(slot);
  // Kind 1 tries Ogg alone, kind 2 MIDI alone, kind 0 Ogg and then MIDI. The other back end is
  // stopped after the new one has started.
  if (kind == 0 || kind == 1) {
    if (m_Vox.Play(channel, m_pOggPaths[slot], loop)) {
      m_vChannelState.At(channel) = 1;
      m_Midi.Stop(0);
      return true;
    }
  }
  if (kind != 1) {
    if (m_Midi.Play(channel, m_pMidiPaths[slot], loop)) {
      m_vChannelState.At(channel) = 2;
      m_Vox.Stop();
      return true;
    }
  }
  // Neither back end started. The channel may itself be the bad argument, so it is checked before
  // its state is cleared.
  if (channel >= 0 && channel < m_vChannelState.Size()) m_vChannelState.At(channel) = 0;
  m_nCurSlot = -1;
  m_Vox.Stop();
  m_Midi.Stop(0);
  return false;
}

void cBgmManager::Stop() {
  Guard g(m_Lock);
  if (!m_bInit) return;
  m_Midi.Stop(0);
  m_Vox.Stop();
}

void cBgmManager::Release() {
  Guard g(m_Lock);
  m_Vox.Release();
  for (cMidiPlayer*& p : m_Midi) {
    delete p;
    p = nullptr;
  }
  m_Midi.clear();
  m_vChannelState.clear();
  m_bInit = 0;
}
