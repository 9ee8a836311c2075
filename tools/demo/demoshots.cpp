#include "tools/demo/demoshots.h"

#include <cstdio>
#include <utility>

cDemoShots::cDemoShots(std::string folder) : m_strFolder(std::move(folder)) {}

void cDemoShots::OnFrame(int /*frame*/) {}

void cDemoShots::Report(const std::string& replay) {
  if (m_strFolder.empty()) return;
  std::printf("  %s: no screenshots: the play scene is not drawn headless in this build\n", replay.c_str());
}
