// Reading PCM WAV files into memory for the sound effects.
#pragma once

#include <cstddef>

#include "platform/audio/dsound.h"

// A wave block: the format block, then the samples (heap memory owned by the block).
struct WAVEFILEDATA {
  WAVEFORMATEX wfx;
  BYTE* pData;
  DWORD dwSize;
};

// Reads a RIFF "WAVE" file with a PCM "fmt " chunk and a "data" chunk; false (and the
// block without data) when the file is missing, damaged or not PCM.
bool ReadWaveFile(const char* path, WAVEFILEDATA* wave);
// The same from bytes in memory.
bool ReadWaveBytes(const BYTE* bytes, size_t size, WAVEFILEDATA* wave);
// Frees the samples of a block, when it holds any, and clears the pointer.
void ReleaseWaveFile(WAVEFILEDATA* wave);
