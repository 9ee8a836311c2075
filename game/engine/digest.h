// The state digest of the play scene: positions, speeds, HP, states, counters, shots and
// the random state, hashed for comparing runs (replays, tests) and listed line by line as
// text for a report. Two runs of the same input give the same digests.
#pragma once

#include <cstdint>
#include <string>

class cScenePlay;

struct PlayDigest {
  std::string strText;
  uint64_t nHash = 0;
};
PlayDigest DigestPlayState(const cScenePlay& scene);
