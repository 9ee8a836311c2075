// Ogg Vorbis encoding of samples made in code: the project maker's title music, and the
// tones of the tests and benchmarks.
#pragma once

#include <cstdint>
#include <vector>

struct sOggEncoding {
  int channels = 2;
  int rate = 44100;
  float quality = 0.3f;         // variable bit rate quality, -0.1 to 1
  int serial = 0;               // the logical stream's serial number (a fixed one gives the same file on every run)
  const char* title = nullptr;  // the TITLE comment; none when null
  // Frames handed to the analysis at a time: the blocks the encoder chooses, and so the
  // bytes of the file, depend on it.
  int framesPerWrite = 1024;
};

// Encodes interleaved samples (-1 to 1, `channels` to a frame) as one Ogg Vorbis stream;
// empty when the encoder refuses the format.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& interleaved, const sOggEncoding& enc);
