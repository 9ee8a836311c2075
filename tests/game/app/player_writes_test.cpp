// Every file the game writes by itself, with a symbolic link at its name that leads out of
// the project folder (as a game handed on in an archive may hold): the game's own write of
// it is refused, nothing outside the project is created or changed, the link stays, and
// where the write tells the player (the failure box and the report line) that names the
// file and says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/paths/paths.h"
#include "data/stage/stage.h"
#include "game/app/scene.h"
#include "game/app/scene_env.h"
#include "game/app/sceneselect.h"
#include "game/state/globals.h"
#include "game/state/keylog.h"
#include "game/state/playerfiles.h"
#include "game/state/ranking.h"
#include "game/state/savedata.h"
#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "runtime/base/log.h"
#include "support/project_folder.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// One write of the game: the Windows path of its file, and the game's own write of it;
// `tells` when that write tells the player itself (the window's place is told in the
// report at the game's end, in the game's whole-program tests).
struct sGameWrite {
  std::string file;
  std::function<bool()> write;
  bool tells;
};

std::string RankingPath() {
  char path[MAX_PATH];
  return MakeRankingPath(path, 0, "data\\stg4\\Meadow.stg4_691") ? path : "";
}

std::string SlotPath() {
  char path[MAX_PATH];
  return MakeSaveSlotPath(path, 0) ? path : "";
}

std::vector<sGameWrite> GameWrites() {
  return {
      {g_szWindowDataFile, [] { return cWindowData().Save(g_szWindowDataFile) != 0; }, false},
      {g_szOptionFile,
       [] {
         // The options left, as the player leaves them: saved, or told.
         cSceneOption option;
         RunFrame(option);
         Press(option, 2);
         return GameServices().SaveOptions();
       },
       true},
      {g_szBootDataFile, [] { return cBootData().Save(g_szBootDataFile) != 0; }, false},
      {SlotPath(),
       [] {
         if (g_SaveData.SaveToSlot(0, g_vSaveSlot)) return true;
         TellSlotSaveFailure(0);
         return false;
       },
       true},
      {g_szChallengeSave, [] { return cSaveData().Save(g_szChallengeSave) != 0; }, false},
      {RankingPath(), [] { return SaveRanking(g_Ranking, 0, "data\\stg4\\Meadow.stg4_691") != 0; }, false},
      {std::string(g_szReplayFolder) + "Meadow.rpl4",
       [] {
         cStage loaded, play;
         cSaveData start;
         const std::string path = std::string(g_szReplayFolder) + "Meadow.rpl4";
         return WriteReplay(g_KeyLog, path.c_str(), loaded, play, start) != 0;
       },
       false},
  };
}

std::string HostName(std::string windowsPath) {
  for (char& c : windowsPath) c = c == '\\' ? '/' : c;
  return windowsPath;
}

// Each write in the table, with the link planted at its file's name: refused, told where
// the write tells, and nothing outside the project touched.
TEST(GameWrites, NoWriteFollowsALinkOutOfTheProject) {
  TempFolder folder;
  const fs::path victim = folder.Path() / "victim.dat";
  fs::create_directory("project");
  fs::current_path("project");
  for (const char* made : g_szProjectFolders) fs::create_directories(HostName(made));
  const ScopedProjectFolder project(".");
  ASSERT_TRUE(project.Set());
  cRecordingSceneEnv env;
  SetGameServices(&env);
  ResetLogsForTest();
  ASSERT_EQ(1, OpenReportFile("Report_Game.txt"));
  for (const sGameWrite& w : GameWrites()) {
    SCOPED_TRACE(w.file);
    ASSERT_FALSE(w.file.empty());
    TempFolder::WriteBytes(victim.string(), {'m', 'i', 'n', 'e'});
    const std::string link = HostName(w.file);
    fs::remove(link);
    fs::create_symlink(victim, link);
    env.errors.clear();
    const size_t reportAt = TempFolder::ReadText("Report_Game.txt").size();
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(w.write());
    EXPECT_EQ(GetLastError(), ERROR_LINK_LEAVES_PROJECT);
    EXPECT_EQ(TempFolder::ReadText(victim), "mine");
    EXPECT_EQ(fs::read_symlink(link), victim);
    std::set<std::string> outside;
    for (const auto& e : fs::directory_iterator(folder.Path())) outside.insert(e.path().filename().string());
    EXPECT_EQ(outside, (std::set<std::string>{"project", "victim.dat"}));
    if (w.tells) {
      const std::string report = TempFolder::ReadText("Report_Game.txt").substr(reportAt);
      EXPECT_NE(report.find(w.file + " could not be saved: a symbolic link that leads out of the project folder"),
                std::string::npos)
          << report;
      EXPECT_EQ(env.errors.size(), 1u);
      for (const std::string& error : env.errors) {
        EXPECT_NE(error.find("プロジェクトのフォルダの外を指すシンボリックリンク"), std::string::npos) << error;
      }
    }
    fs::remove(link);
  }
  SetGameServices(nullptr);
  ResetLogsForTest();
}

}  // namespace
