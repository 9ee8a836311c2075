// The layout of PCM WAV files (RIFF "WAVE" with a "fmt " and a "data" chunk), read from
// bytes in memory with every size checked against them.
#pragma once

#include <cstddef>

#include "platform/audio/dsound.h"

// Fills the format block (at most its 18 bytes are read from the "fmt " chunk, which
// may be 16 bytes or longer) and points at the samples inside bytes. False when the
// bytes are not a RIFF "WAVE" form, a chunk runs past them, the format is not PCM, or
// the "data" chunk is missing or empty.
bool ParseWave(const BYTE* bytes, size_t size, WAVEFORMATEX* format, const BYTE** data, DWORD* dataSize);
