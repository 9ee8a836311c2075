// The music player of the tests of the music tests: the files it was asked to play, how
// often it stopped, and whether a file loads.
#pragma once

#include <string>
#include <vector>

#include "editor/services/music_test.h"

class cRecordedMusic final : public iMusicPlayer {
 public:
  bool Play(const char* file) override {
    played.emplace_back(file);
    return loads;
  }
  void Stop() override { ++stops; }

  std::vector<std::string> played;
  int stops = 0;
  bool loads = true;
};
