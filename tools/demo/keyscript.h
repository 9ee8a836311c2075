// Key scripts: a readable list of held keys, frame run by frame run, from which a demo
// replay is recorded.
//
//   # a comment
//   stage Meadow          the stage file: a name in data\stg4 (the data version's
//                         extension added) or a path relative to the project
//   seed 7                the attempt's random seed (default 1)
//   40 right              40 frames holding right
//   12 right z            12 frames holding right and Z
//   30 -                  30 frames holding nothing
//
// Keys: left right up down and the eight buttons z x c v a s d f.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct KeyRun {
  int nFrames = 0;
  uint16_t wDir = 0;
  uint16_t wButton = 0;
};

struct KeyScript {
  std::string strStage;
  int32_t nSeed = 1;
  std::vector<KeyRun> vRuns;
  int TotalFrames() const;
};

// Frames one run may hold, and all runs together.
constexpr int KEYSCRIPT_MAX_RUN = 100000;
constexpr int KEYSCRIPT_MAX_FRAMES = 1000000;

// True with the script filled; false with "line N: what is wrong" in error.
bool ReadKeyScript(std::string_view text, KeyScript& script, std::string& error);
// The stage path of the script in the project (a Windows path relative to it).
std::string KeyScriptStagePath(const KeyScript& script);
