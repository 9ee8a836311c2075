// Small Ogg Vorbis files of a sine tone of a whole number of periods, so that a seamless
// loop is continuous across its end. Files made with different serial numbers, put one
// after the other, form a chained file of several links.
#pragma once

#include <cmath>
#include <vector>

#include "tools/ogg_encode/ogg_encode.h"

inline std::vector<unsigned char> EncodeOggSine(int rate, int channels, int frames, double hz, float amplitude,
                                                int serial = 12345) {
  const double pi = 3.14159265358979323846;
  std::vector<float> pcm;
  pcm.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (int i = 0; i < frames; ++i) {
    const float v = amplitude * static_cast<float>(std::sin(2 * pi * hz * i / rate));
    for (int c = 0; c < channels; ++c) pcm.push_back(v);
  }
  sOggEncoding enc;
  enc.channels = channels;
  enc.rate = rate;
  enc.quality = 0.6f;
  enc.serial = serial;
  return EncodeOggVorbis(pcm, enc);
}
