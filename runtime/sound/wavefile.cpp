/*
 * Loads PCM samples into a caller's block, which ReleaseWaveFile later frees; both readers clear
 * the block without freeing it, so one that still holds samples must be released before it is
 * reused.
 */
#include "runtime/sound/wavefile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/audio/wave.h"
#include "platform/core/files.h"

bool ReadWaveBytes(const BYTE* bytes, size_t size, WAVEFILEDATA* wave) {
  if (!wave) return false;
  std::memset(wave, 0, sizeof *wave);
  const BYTE* data = nullptr;
  DWORD len = 0;
  if (!ParseWave(bytes, size, &wave->wfx, &data, &len)) return false;
  wave->pData = static_cast<BYTE*>(std::malloc(len));
  if (!wave->pData) return false;
  std::memcpy(wave->pData, data, len);
  wave->dwSize = len;
  return true;
}

bool ReadWaveFile(const char* path, WAVEFILEDATA* wave) {
  if (wave) std::memset(wave, 0, sizeof *wave);
  std::vector<unsigned char> bytes;
  if (!path || !ReadWholeFile(path, bytes, MAX_WAVE_FILE_BYTES)) return false;
  return ReadWaveBytes(bytes.data(), bytes.size(), wave);
}

void ReleaseWaveFile(WAVEFILEDATA* wave) {
  if (!wave || !wave->pData) return;
  std::free(wave->pData);
  // Makes a second release do nothing; wfx and dwSize keep their old values.
  wave->pData = nullptr;
}
