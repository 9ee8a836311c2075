/*
 * Loads WAV files into DirectSound buffers and plays each sound through a ring of copies. DS_Init
 * creates the DirectSound object and the primary buffer; DS_LoadSoundTable then registers the
 * caller's arrays and fills the records that have no buffers yet. The arrays are borrowed, so they
 * must stay alive until DS_UnInit, which releases their buffers before the device. A sound that
 * fails to load keeps a null buffer array, and the play and volume functions treat it as silent.
 */
#include "runtime/sound/dssound.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "runtime/base/log.h"
#include "runtime/sound/wavefile.h"

namespace {

LPDIRECTSOUND g_pDS = nullptr;
LPDIRECTSOUNDBUFFER g_pPrimary = nullptr;
HWND g_hWnd = nullptr;
V<DSSOUNDDATA>* g_pSounds = nullptr;
V<DS_SOUNDENTRY>* g_pSoundList = nullptr;

// The buffer a play uses, with the index moved on. The main thread and the game thread
// both play sounds, so the index is taken atomically and always modulo the count.
int TakeNext(DSSOUNDDATA* sound) {
  const int32_t count = sound->count;
  if (count <= 0) return 0;
  std::atomic_ref<int32_t> next(sound->next);
  int32_t cur = next.load();
  int32_t want;
  // A failed exchange reloads cur and the step is worked out again, so two threads do not claim
  // the same turn. With count 3 successive calls return 0, 1, 2, 0.
  do {
    if (cur < 0 || cur >= count) cur = 0;
    want = cur + 1 >= count ? 0 : cur + 1;
  } while (!next.compare_exchange_weak(cur, want));
  return cur;
}

}  // namespace

bool DS_IsInitialised() { return g_pDS != nullptr; }

bool DS_Init(HWND window, DWORD samplesPerSecond, WORD bitsPerSample, WORD channels) {
  if (FAILED(DirectSoundCreate(nullptr, &g_pDS, nullptr))) {
    g_pDS = nullptr;
    WriteECf("DIRECTSOUNDCREATE_ERR!");
    return false;
  }
  // The priority level is what allows SetFormat on the primary buffer below.
  if (FAILED(g_pDS->SetCooperativeLevel(window, DSSCL_PRIORITY))) {
    WriteECf("SETCOOPERATIVELEVEL_ERR!");
    return false;
  }
  // DirectSound wants a primary buffer described without size or format, so both stay zero here
  // and the format follows through SetFormat.
  DSBUFFERDESC desc{};
  desc.dwSize = 36;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
  if (FAILED(g_pDS->CreateSoundBuffer(&desc, &g_pPrimary, nullptr))) {
    g_pPrimary = nullptr;
    WriteECf("CREATESOUNDBUFFER_ERR!");
    return false;
  }
  WAVEFORMATEX wfx{};
  wfx.wFormatTag = WAVE_FORMAT_PCM;
  wfx.nChannels = channels;
  wfx.nSamplesPerSec = samplesPerSecond;
  wfx.wBitsPerSample = bitsPerSample;
  // Bytes per sample frame: 2 channels of 16 bits give 4, and at 44100 samples per second 176400
  // bytes per second.
  wfx.nBlockAlign = static_cast<WORD>(channels * (bitsPerSample / 8));
  wfx.nAvgBytesPerSec = wfx.nBlockAlign * samplesPerSecond;
  g_pPrimary->SetFormat(&wfx);
  g_hWnd = window;
  // A new start forgets the registered arrays; DS_LoadSoundTable has to be called again.
  g_pSounds = nullptr;
  g_pSoundList = nullptr;
  return true;
}

void DS_UnInit() {
  // Needs the registered array, so it runs before the pointers are dropped, and while the
  // DirectSound object still exists.
  if (g_pSounds)
    for (auto& s : *g_pSounds) DS_ReleaseSound(&s);
  g_pSounds = nullptr;
  g_pSoundList = nullptr;
  if (g_pPrimary) g_pPrimary->Release();
  g_pPrimary = nullptr;
  if (g_pDS) g_pDS->Release();
  g_pDS = nullptr;
}

bool DS_LoadSoundTable(V<DSSOUNDDATA>* sounds, V<DS_SOUNDENTRY>* list, int32_t forcedVolume) {
  // Registered even without a DirectSound object; loading is then skipped and still counts as
  // success.
  g_pSounds = sounds;
  g_pSoundList = list;
  if (!g_pDS || !sounds || !list) return true;
  for (int i = 0; i < sounds->Size(); ++i) {
    DSSOUNDDATA& s = sounds->At(i);
    // Loaded records are left alone, so a repeated call loads just the missing ones.
    if (s.buffers) continue;
    const DS_SOUNDENTRY& e = list->At(i);
    // A nonzero forcedVolume replaces the volume of every entry loaded here. The result is not
    // passed on: one missing file does not stop the rest of the table.
    DS_CreateSound(&s, e.path, e.copies, forcedVolume != 0 ? forcedVolume : e.volume);
  }
  return true;
}

bool DS_CreateSound(DSSOUNDDATA* sound, const char* path, int32_t copies, int32_t volume) {
  if (!g_pDS) return true;
  // Clears the record without releasing anything, so a loaded sound must go through
  // DS_ReleaseSound first.
  std::memset(sound, 0, sizeof *sound);
  if (copies < 1) copies = 1;
  // The entries start as null, which lets DS_ReleaseSound run after a failure partway through the
  // copies.
  sound->buffers = new (std::nothrow) LPDIRECTSOUNDBUFFER[static_cast<size_t>(copies)]();
  if (!sound->buffers) {
    WriteECf("%sのメモリ確保失敗！", path);
    return false;
  }
  sound->count = copies;  // so that a failure below releases what was made
  bool ok = DS_CreateBufferFromFile(&sound->buffers[0], path);
  for (int i = 1; ok && i < copies; ++i) {
    if (!DS_DuplicateBuffer(&sound->buffers[i], sound->buffers[0])) {
      WriteECf("%sのメモリ共用バッファの生成失敗！", path);
      ok = false;
    }
  }
  if (!ok) {
    // Everything made so far is released and the record stays not loaded, so that no
    // buffer leaks and the round robin never runs over an empty array.
    DS_ReleaseSound(sound);
    return false;
  }
  std::snprintf(sound->name, sizeof sound->name, "%s", path);
  if (volume != 0)
    for (int i = 0; i < copies; ++i) DS_SetVolume(sound, i, volume, 0);
  return true;
}

void DS_ReleaseSound(DSSOUNDDATA* sound) {
  if (!sound || !sound->buffers) return;
  // Duplicates go first, then the buffer they were made from. Clearing the fields afterwards makes
  // a second call harmless.
  for (int i = 1; i < sound->count; ++i)
    if (sound->buffers[i]) sound->buffers[i]->Release();
  if (sound->count > 0 && sound->buffers[0]) sound->buffers[0]->Release();
  delete[] sound->buffers;
  sound->buffers = nullptr;
  sound->count = 0;
  sound->next = 0;
}

bool DS_CreateBufferFromFile(LPDIRECTSOUNDBUFFER* buffer, const char* path) {
  *buffer = nullptr;
  WAVEFILEDATA wave;
  if (!ReadWaveFile(path, &wave)) {
    WriteECf("%s読み込み失敗！", path);
    return false;
  }
  DSBUFFERDESC desc{};
  desc.dwSize = 36;
  // The volume flag is required by DS_SetVolume and DS_GetVolume; duplicates take over the flags
  // of the original.
  desc.dwFlags =
      DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;
  desc.dwBufferBytes = wave.dwSize;
  desc.lpwfxFormat = &wave.wfx;
  if (FAILED(g_pDS->CreateSoundBuffer(&desc, buffer, nullptr))) {
    *buffer = nullptr;
    WriteECf("%s生成失敗！", path);
    ReleaseWaveFile(&wave);
    return false;
  }
  void* ptr = nullptr;
  DWORD bytes = 0;
  // A failed lock leaves the buffer silent rather than copying through a null pointer.
  if (SUCCEEDED((*buffer)->Lock(0, 0, &ptr, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
    // The smaller size bounds the copy, so it neither reads past the wave data nor writes past the
    // locked region.
    std::memcpy(ptr, wave.pData, bytes < wave.dwSize ? bytes : wave.dwSize);
    (*buffer)->Unlock(ptr, bytes, nullptr, 0);
  }
  ReleaseWaveFile(&wave);
  return true;
}

void DS_PlaySound(DSSOUNDDATA* sound, DWORD playFlags) {
  if (!g_pDS || !sound || !sound->buffers || sound->count <= 0) return;
  LPDIRECTSOUNDBUFFER b = sound->buffers[TakeNext(sound)];
  if (!b) return;
  // After a full round the copy may still be sounding, and Play alone would not restart it. With 3
  // copies, a fourth quick play cuts off the first.
  b->Stop();
  b->SetCurrentPosition(0);
  b->Play(0, 0, playFlags);
}

int32_t DS_SetVolume(DSSOUNDDATA* sound, int index, int32_t volume, int relative) {
  if (!g_pDS || !sound || !sound->buffers || index < 0 || index >= sound->count || !sound->buffers[index]) return 0;
  LPDIRECTSOUNDBUFFER b = sound->buffers[index];
  // Widened so that a relative sum cannot overflow before it is clamped: -9000 changed by -2000
  // gives -11000, which becomes DSBVOLUME_MIN, -10000. The clamped value is returned; 0 is
  // returned when there is no such buffer.
  int64_t v = volume;
  if (relative == 1) {
    LONG cur = 0;
    b->GetVolume(&cur);
    v += cur;
  }
  if (v < DSBVOLUME_MIN) v = DSBVOLUME_MIN;
  if (v > DSBVOLUME_MAX) v = DSBVOLUME_MAX;
  b->SetVolume(static_cast<LONG>(v));
  return static_cast<int32_t>(v);
}

int32_t DS_GetVolume(DSSOUNDDATA* sound, int index) {
  if (!g_pDS || !sound || !sound->buffers || index < 0 || index >= sound->count || !sound->buffers[index]) return 0;
  LONG v = 0;
  sound->buffers[index]->GetVolume(&v);
  return v;
}

bool DS_DuplicateBuffer(LPDIRECTSOUNDBUFFER* copy, LPDIRECTSOUNDBUFFER original) {
  if (!g_pDS) return true;
  if (FAILED(g_pDS->DuplicateSoundBuffer(original, copy))) {
    *copy = nullptr;
    return false;
  }
  return true;
}

void PlayCursorSound(WORD inputWord, int mask, int soundNumber) {
  if (!g_pSounds) return;
  // The two tests are independent: with mask 3 and word 5 (left and up) the sound is started
  // twice, taking two turns of the ring.
  if ((mask & 1) && (inputWord & 0x3)) DS_PlaySound(&g_pSounds->At(soundNumber), 0);
  if ((mask & 2) && (inputWord & 0xC)) DS_PlaySound(&g_pSounds->At(soundNumber), 0);
}
