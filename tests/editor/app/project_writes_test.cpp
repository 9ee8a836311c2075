// Every file the editor writes by itself, with a symbolic link at its name that leads out
// of the project folder (as a project handed on in an archive may hold): the editor's own
// write of it is refused, nothing outside the project is created or changed, the link
// stays, and where the write tells the person (its box, its report line, the end's
// message) that names the file and says why. The same with the file's folder exchanged
// for a link to a copy outside again and again while the editor writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "data/stage/stage.h"
#include "data/system/gvalinfo.h"
#include "editor/app/project_load.h"
#include "editor/app/stage_files.h"
#include "editor/app/startup.h"
#include "editor/services/editconfig.h"
#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "platform/core/msgbox.h"
#include "runtime/base/log.h"
#include "support/folder_swapper.h"
#include "support/made_project.h"
#include "support/project_folder.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The words the person is told for a link that leads out of the project.
const std::string kLinkLeavesProject = "プロジェクトのフォルダの外を指すシンボリックリンク";

// One write of the editor: where the link stands (a host path in the project), the
// editor's own write of that file, which adds to `told` what it says beyond boxes and the
// report, and whether it tells the person itself (else its window does, with the same
// words, in the editor's whole-program tests). A write that never replaces a name (the
// move of an old stage's file) is refused as the name is there.
struct sEditorWrite {
  std::string link;
  std::function<bool(std::string& told)> write;
  bool tells;
  DWORD refusal = ERROR_LINK_LEAVES_PROJECT;
};

std::vector<sEditorWrite> TheEditorsWrites() {
  std::vector<sEditorWrite> writes = {
      {"e_data/EditConfig.dat", [](std::string&) { return SaveEditConfig(); }, true},
      {"e_data/EditConfig.dat", [](std::string& told) { return SaveEditorState(&told); }, true},
      {"data/GValInfo.dat", [](std::string& told) { return SaveEditorState(&told); }, true},
      {"data/GValInfo.dat", [](std::string&) { return WriteGValInfoFile(g_GValInfo, g_strGValInfoFile.c_str()) != 0; },
       false},
      {"data/PrjOption.dat", [](std::string&) { return g_PrjOption.Save(g_strPrjOptionFile.c_str()) != 0; }, false},
      {"data/stg4/Default.stg4_691",
       [](std::string&) { return OverwriteStageFile(g_Stage, "data\\stg4\\Default.stg4_691"); }, true},
      {"data/stg4/Another.stg4_691",
       [](std::string&) { return WriteStageFile(g_Stage, "data\\stg4\\Another.stg4_691"); }, true},
      {"data/stg4/old_ver/Old.stg4_690",
       [](std::string&) {
         TempFolder::WriteBytes("data/stg4/Old.stg4_690", {1, 2, 3});
         DisposeOldStageFile("data\\stg4\\Old.stg4_690", 0);
         return !fs::exists("data/stg4/Old.stg4_690");
       },
       false, ERROR_ALREADY_EXISTS},
      {"data/CommonPalette.cplt4", [](std::string&) { return WriteCommonPalette(); }, true},
      {"data/plt4/Mine.plt4", [](std::string&) { return WriteStagePaletteFile(g_Stage, "data\\plt4\\Mine.plt4"); },
       true},
      {"data/WorldMap.dat", [](std::string&) { return g_WorldMap.Save(g_strWorldMapFile.c_str()) != 0; }, false},
      {"data/System.dat", [](std::string&) { return g_SystemData.Save(g_strSystemFile.c_str()) != 0; }, false},
  };
  for (int file = 0; file < DBFILE_COUNT; ++file) {
    std::string link = GetDatabaseFilePath(file);
    for (char& c : link) c = c == '\\' ? '/' : c;
    writes.push_back({link, [](std::string&) { return g_Database.Save() != 0; }, false});
  }
  return writes;
}

// What the person was told: the report's lines from a byte on, and the boxes shown.
std::string Told(const std::string& report, size_t from) {
  std::string told = report.substr(std::min(from, report.size()));
  for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) told += "\n" + box.text;
  return told;
}

// A made project, loaded by the editor and set as the project folder, in a temporary folder
// (the test's own files beside the project), with the editor's report open.
class EditorWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory("project");
    fs::current_path("project");
    std::string error;
    ASSERT_EQ(1, MakeTestProject(&error)) << error;
    ASSERT_TRUE(PrepareProjectFolders());
    ASSERT_TRUE(LoadEditorProject());
    ReleaseProjectBitmaps();
    project_.emplace(".");
    ASSERT_TRUE(project_->Set());
    ResetLogsForTest();
    ASSERT_EQ(1, OpenReportFile("Report_Editor.txt"));
  }
  TempFolder folder;
  ScopedMessageBoxEcho quiet{false};
  std::optional<ScopedProjectFolder> project_;
};

// Each write in the table, with the link planted at its file's name: refused, told where
// the write tells, and nothing outside the project touched.
TEST_F(EditorWrites, NoWriteFollowsALinkOutOfTheProject) {
  const fs::path victim = folder.Path() / "victim.dat";
  for (const sEditorWrite& w : TheEditorsWrites()) {
    SCOPED_TRACE(w.link);
    TempFolder::WriteBytes(victim.string(), {'m', 'i', 'n', 'e'});
    const bool existed = fs::exists(w.link);
    const std::string kept = existed ? TempFolder::ReadText(w.link) : "";
    fs::remove(w.link);
    fs::create_symlink(victim, w.link);
    ClearRecordedMessageBoxes();
    const size_t reportAt = TempFolder::ReadText("Report_Editor.txt").size();
    std::string told;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(w.write(told));
    if (!w.tells) {
      EXPECT_EQ(GetLastError(), w.refusal);
    }
    EXPECT_EQ(TempFolder::ReadText(victim), "mine");
    EXPECT_EQ(fs::read_symlink(w.link), victim);
    std::set<std::string> outside;
    for (const auto& e : fs::directory_iterator(folder.Path())) outside.insert(e.path().filename().string());
    EXPECT_EQ(outside, (std::set<std::string>{"project", "victim.dat"}));
    if (w.tells) {
      std::string named = w.link;
      for (char& c : named) c = c == '/' ? '\\' : c;
      told += Told(TempFolder::ReadText("Report_Editor.txt"), reportAt);
      EXPECT_NE(told.find(named), std::string::npos) << told;
      EXPECT_NE(told.find(kLinkLeavesProject), std::string::npos) << told;
    }
    fs::remove(w.link);
    if (existed) std::ofstream(w.link, std::ios::binary) << kept;
  }
  ClearRecordedMessageBoxes();
  ResetLogsForTest();
}

// Everything under a folder, links not followed: each file's bytes, each folder and each
// link's target, by path.
std::map<std::string, std::string> Everything(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string path = fs::relative(e.path(), folder).string();
    tree[path] = e.is_symlink()     ? "-> " + fs::read_symlink(e.path()).string()
                 : e.is_directory() ? "folder"
                                    : TempFolder::ReadText(e.path());
  }
  return tree;
}

// Each write in the table, twenty times while another thread exchanges its file's folder
// for a link to a copy of that folder outside the project: the copy outside stays as it
// was (no file created, replaced or left there), and each write refused says it would
// leave the project.
TEST_F(EditorWrites, NoWriteLeavesTheProjectWhileItsFolderIsExchangedForALink) {
  const fs::path outside = folder.Path() / "outside";
  for (const sEditorWrite& w : TheEditorsWrites()) {
    if (w.refusal != ERROR_LINK_LEAVES_PROJECT) continue;  // a move that never replaces a name
    SCOPED_TRACE(w.link);
    const std::string place = fs::path(w.link).parent_path().string();
    fs::remove_all(outside);
    fs::create_directories(outside);
    fs::copy(place, outside / "copy", fs::copy_options::recursive);
    fs::create_directory_symlink(outside / "copy", place + ".link");
    const auto before = Everything(outside);
    std::map<DWORD, int> refused;
    {
      FolderSwapper swapper(place, place + ".link");
      for (int i = 0; i < 20; ++i) {
        std::string told;
        SetLastError(ERROR_SUCCESS);
        if (!w.write(told)) ++refused[GetLastError()];
      }
    }
    ClearRecordedMessageBoxes();
    EXPECT_EQ(Everything(outside), before);
    for (const auto& [code, times] : refused) {
      EXPECT_EQ(code, ERROR_LINK_LEAVES_PROJECT) << times << " refused with " << FileErrorText(code);
    }
    fs::remove(place + ".link");
  }
  ResetLogsForTest();
}

}  // namespace
