// Shared helpers of the game-state tests: a project folder with the player folders, and
// byte access to the files the records write.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/fixture_bytes.h"
#include "data/global/globals.h"
#include "platform/core/files.h"
#include "runtime/base/datarecord.h"
#include "support/temp_folder.h"

// A temporary project folder with the folders the game creates at start-up, read with
// the game's settings (version 691, carriage returns stripped).
class GameFolder : public TempFolder {
 public:
  GameFolder() {
    for (const char* d :
         {"user_data/story", "user_data/challenge", "user_data/free", "user_data/rpl4", "data/stg4", "data/database"}) {
      std::filesystem::create_directories(Path() / d);
    }
    SetDataVersion(DATA_VERSION, 1);
    GlobalData();
  }
  ~GameFolder() { SetDataVersion(DATA_VERSION, 0); }

  static std::vector<uint8_t> Bytes(const char* windowsPath) { return cFixtureBytes::ReadFile(HostPath(windowsPath)); }
  static bool Write(const char* windowsPath, const std::vector<uint8_t>& bytes) {
    return cFixtureBytes::WriteFile(HostPath(windowsPath), bytes);
  }
};

// Every proper prefix of a file's bytes (a damaged copy cut short).
inline std::vector<std::vector<uint8_t>> Truncations(const std::vector<uint8_t>& bytes) {
  std::vector<std::vector<uint8_t>> out;
  for (size_t n = 0; n < bytes.size(); ++n) out.emplace_back(bytes.begin(), bytes.begin() + static_cast<long>(n));
  return out;
}

// Keeps the shared project settings and world map of the global data as a test found
// them, so a test may change them.
class ProjectStateGuard {
 public:
  ProjectStateGuard() : m_System(g_SystemData), m_Map(g_WorldMap) {}
  ~ProjectStateGuard() {
    g_SystemData = m_System;
    g_WorldMap = m_Map;
  }

 private:
  cSystemData m_System;
  cWorldMap m_Map;
};

// A small stage with its player character at (x, y) (none when x is negative).
inline cStage StageWithHero(int x, int y) {
  cStage s;
  if (x >= 0) {
    cEdChara hero;
    hero.m_sGraphic = 1;
    hero.m_cControl = 0;
    s.SetCharaCellXY(x, y, hero);
  }
  return s;
}
