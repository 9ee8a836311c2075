// The WAV reader on arbitrary bytes: it must refuse or read, never touch outside them.
#include <cstddef>
#include <cstdint>

#include "runtime/sound/wavefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WAVEFILEDATA wave;
  if (ReadWaveBytes(data, size, &wave)) {
    volatile BYTE sink = 0;
    for (DWORD i = 0; i < wave.dwSize; ++i) sink = sink ^ wave.pData[i];
    ReleaseWaveFile(&wave);
  }
  return 0;
}
