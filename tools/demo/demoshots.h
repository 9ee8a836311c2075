// Screenshots of chosen frames of a demo play, saved as BMP files: the drawing layer is
// started headless on the project's own surfaces, and each chosen frame is presented and
// written from the presented picture.
#pragma once

#include <string>
#include <vector>

class cDemoShots {
 public:
  // folder empty: no screenshots.
  explicit cDemoShots(std::string folder);
  ~cDemoShots();
  cDemoShots(const cDemoShots&) = delete;
  cDemoShots& operator=(const cDemoShots&) = delete;

  // Before a play: the name the shots of the replay take.
  void Begin(const std::string& replay);
  // Called after each frame of play; saves the frame when it is a chosen one.
  void OnFrame(int frame);
  // Names the shots of the replay just played (or why none were taken) on stdout.
  void Report();
  // Starts the drawing layer (done by the first chosen frame otherwise); false when it
  // could not start.
  bool StartDrawing();

 private:
  std::string m_strFolder;
  std::string m_strReplay;
  std::string m_strWhyNot;  // why no shot was saved
  std::vector<std::string> m_vSaved;
  int m_nStarted = 0;  // 0 not tried, 1 drawing, -1 failed
  bool m_bFonts = false;
};
