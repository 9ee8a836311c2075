/*
 * Writes a small playable project to disk through the game's own load and save calls. The base
 * project comes first, because the system file is then read back from it, changed and saved;
 * settings and stage follow, and a failed load or save ends the sequence with false.
 */
#include "game/app/fixture_project.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "game/engine/flow_fixture.h"
#include "game/state/playerfiles.h"
#include "support/made_project.h"

namespace {

bool WriteStage() {
  std::filesystem::create_directories("data/stg4");
  StageBuilder sb(40, 15, 10);
  // Row 14 is the last of 15 and columns 0 to 39 span the width, so the player at row 13 stands on
  // the floor.
  sb.Floor(14, 0, 39);
  cEdChara& hero = sb.Player(3, 13);
  cEdCommand walk = MakeCommand(cmdStraightMove, 1);
  walk.m_spMove->m_cDirection = 0;
  walk.m_spMove->m_nSpeed = 20;
  cEdFlow flow = MakeFlow(0, {walk});
  flow.m_vKeyCond = {MakeKey({{kKeyRight, 1}})};
  flow.m_bKeyRepeat = 1;
  hero.m_vFlow = {flow};
  // Nothing of the placed player comes from the palette: it is the player, with its flow.
  for (auto& inherit : hero.m_bbInherit) inherit = 0;
  return sb.Stage().Save(kFixtureStage) == 1;
}

}  // namespace

bool MakeFixtureProject() {
  std::string error;
  if (MakeTestProject(&error) != 1) return false;
  SetDataVersion(DATA_VERSION, 1);
  cSystemData system;
  if (!system.Load(g_strSystemFile.c_str())) return false;
  system.m_bReplayKeys = 1;
  // The title script presses down until its entry is under the cursor; a missing entry would keep
  // it going until the frame limit.
  for (auto& item : system.m_vTitleMenu) item.m_bEnable = 1;
  if (!system.Save(g_strSystemFile.c_str())) return false;
  return WriteTestSettings() && WriteStage();
}

bool WriteTestSettings() {
  std::ofstream("System.ini", std::ios::binary) << "Direct3D=0\r\nWindowMode=1\r\nBpp=32\r\nShowFps=0\r\nExit\r\n";
  cPlayerOption option;
  option.m_bMusic = 0;
  return option.Save(g_szOptionFile) == 1;
}
