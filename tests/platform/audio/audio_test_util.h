// Helpers of the sound tests: the null output pulled sample by sample.
#pragma once

#include <cmath>
#include <vector>

#include "platform/audio/mixer.h"

// Pulls frames from the mixer (interleaved, the mixer's channel count).
inline std::vector<float> Pull(int frames) {
  std::vector<float> out(static_cast<size_t>(frames * qm_audio::AudioChannels()));
  qm_audio::AudioRender(out.data(), frames);
  return out;
}

// The left channel of interleaved stereo samples.
inline std::vector<float> Left(const std::vector<float>& stereo) {
  std::vector<float> l(stereo.size() / 2);
  for (size_t i = 0; i < l.size(); ++i) l[i] = stereo[2 * i];
  return l;
}

inline int ZeroCrossings(const std::vector<float>& s) {
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n;
}

inline float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  float p = 0;
  for (size_t i = from; i < s.size() && i < to; ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}
