// Sound effects: WAV files in static DirectSound buffers, each sound with a fixed
// number of copies played in turn so that a sound can overlap itself.
#pragma once

#include "platform/audio/dsound.h"
#include "platform/core/wintypes.h"
#include "runtime/base/containers.h"

// One sound. A record whose buffer array is not null counts as loaded.
struct DSSOUNDDATA {
  char name[MAX_PATH];           // the WAV path it was loaded from
  LPDIRECTSOUNDBUFFER* buffers;  // [0] from the file, [1..count-1] duplicates sharing its memory
  int32_t count;                 // number of buffers
  int32_t next;                  // the buffer the next play uses (round robin)
  int32_t reserved[3];
};

// One entry of the sound list the records are loaded from.
struct DS_SOUNDENTRY {
  char path[MAX_PATH];
  int32_t copies;  // buffers to create, at least 1
  int32_t volume;  // initial volume in hundredths of a decibel; 0 leaves full volume
  int32_t flag;    // the game's own; not read here
};

bool DS_Init(HWND window, DWORD samplesPerSecond, WORD bitsPerSample, WORD channels);
void DS_UnInit();
bool DS_LoadSoundTable(V<DSSOUNDDATA>* sounds, V<DS_SOUNDENTRY>* list, int32_t forcedVolume);
bool DS_CreateSound(DSSOUNDDATA* sound, const char* path, int32_t copies, int32_t volume);
void DS_ReleaseSound(DSSOUNDDATA* sound);
bool DS_CreateBufferFromFile(LPDIRECTSOUNDBUFFER* buffer, const char* path);
void DS_PlaySound(DSSOUNDDATA* sound, DWORD playFlags);
int32_t DS_SetVolume(DSSOUNDDATA* sound, int index, int32_t volume, int relative);
int32_t DS_GetVolume(DSSOUNDDATA* sound, int index);
bool DS_DuplicateBuffer(LPDIRECTSOUNDBUFFER* copy, LPDIRECTSOUNDBUFFER original);
// Menu feedback: mask bit 0 plays on left/right (word bits 0, 1), mask bit 1 plays again
// on up/down (bits 2, 3). The sound is record soundNumber of the registered array.
void PlayCursorSound(WORD inputWord, int mask, int soundNumber);

// Whether the DirectSound object exists (tests).
bool DS_IsInitialised();
