// Screenshots of chosen frames of a demo play, saved as BMP files.
#pragma once

#include <string>

#include "tools/demo/demo.h"

class cDemoShots {
 public:
  // folder empty: no screenshots.
  explicit cDemoShots(std::string folder);
  // Called after each frame of play; saves the frame when it is a chosen one.
  void OnFrame(int frame);
  // Names the shots of the replay just played (or why none were taken) on stdout.
  void Report(const std::string& replay);

 private:
  std::string m_strFolder;
  std::string m_strReplay;
  int m_nSaved = 0;
};
