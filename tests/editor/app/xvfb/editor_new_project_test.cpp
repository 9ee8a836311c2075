// A game of one's own as a person starts it, with the real programs on a private X display
// (Xvfb) with X events: a project made by quillmoor-make-project, opened in the editor on
// its default stage (a player and a floor placed on it), plays with F5 without the box
// that says System.ini could not be read; the editor started on an empty folder says in
// a box, on standard error and in its report that the folder is no project, and ends
// with exit code 1 once the box is closed. Skipped when Xvfb, XTest or twm is not there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/stage/stage.h"
#include "editor/services/editconfig.h"
#include "platform/core/text.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include "editor/app/xvfb/editor_display.h"
#include "support/game_frame.h"
#include "support/x_windows.h"
#include "support/xtest_input.h"

namespace fs = std::filesystem;

namespace {

using editor_display::ReadFile;
using xwin::FindShown;

constexpr char kDefaultStage[] = "data\\stg4\\Default.stg4_691";
const std::string kError = "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";  // エラー

class EditorNewProject : public editor_display::EditorOnDisplay {
 protected:
  void SetUp() override {
    EditorOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    project_ = folder_.Path() / "mine";
  }
  // The project maker's program, as a person runs it.
  void MakeProjectFolder() {
    const fs::path said = folder_.Path() / "maker.txt";
    const std::string command =
        std::string("'") + QM_MAKE_PROJECT_PROGRAM + "' '" + project_.string() + "' > '" + said.string() + "' 2>&1";
    ASSERT_EQ(0, std::system(command.c_str())) << ReadFile(said);
  }
};

TEST_F(EditorNewProject, ANewProjectPlaysWithF5WithoutASystemIniBox) {
  MakeProjectFolder();
  if (HasFatalFailure()) return;
  // A person's first strokes: a floor along the bottom row and the player on it; the
  // editor opens on the default stage.
  InProject([] {
    cStage stage;
    ASSERT_EQ(1, stage.Load(kDefaultStage));
    const int bottom = stage.m_nHeight - 1;
    for (int x = 0; x < stage.m_nWidth; ++x) {
      cEdBlock& block = stage.m_vBlock.At(stage.CellIndex(x, bottom));
      block.m_sGraphic = 1;
      block.m_cBlockType = 1;
      block.m_cIneffSide = -1;
    }
    cEdChara& player = stage.m_vChara.At(stage.CellIndex(3, bottom - 1));
    player.m_sGraphic = 1;
    player.m_cControl = 0;
    player.m_cSide = 0;
    player.m_cGiant = 1;
    player.m_nHeldItem = -1;
    ASSERT_TRUE(stage.HasPlayer());
    ASSERT_EQ(1, stage.Save(kDefaultStage));
    EditConfig.SetDefault();
    EditConfig.m_strStagePath.Set(kDefaultStage);
    ASSERT_EQ(1, EditConfig.Save(EDIT_CONFIG_PATH));
  });
  if (HasFatalFailure()) return;
  editor_ = Start(errors_);
  ASSERT_GT(editor_, 0);
  const std::string title = std::string("Quillmoor  ") + kDefaultStage;
  Window stage = 0;
  ASSERT_TRUE(WaitUntil(60000, [&] { return (stage = FindShown(display_, DefaultRootWindow(display_), title)); }))
      << Errors(errors_);
  Point(stage);
  // F5 until the game's frame or a box shows (again after a while, as a person presses a
  // key the program did not answer). A game that started (its report is there) is waited
  // for: a second F5 while it starts would rightly be refused with a box.
  Window game = 0, box = 0;
  int gx = 0, gy = 0;
  const fs::path gameReport = project_ / "Report_Game.txt";
  auto shows = [&] {
    box = FindShown(display_, DefaultRootWindow(display_), kError);
    return box != 0 || xtest::FindWindowOfSize(display_, game_frame::kFrameW, game_frame::kFrameH, game, gx, gy);
  };
  ASSERT_FALSE(fs::exists(gameReport));
  ASSERT_TRUE(WaitUntil(90000,
                        [&] {
                          xtest::Tap(display_, XK_F5);
                          if (WaitUntil(5000, [&] { return shows() || fs::exists(gameReport); }) && shows())
                            return true;
                          return fs::exists(gameReport) && WaitUntil(60000, shows);
                        }))
      << "F5 started no game\n"
      << Errors(errors_);
  // The game reads System.ini before its window shows: a box would come first, and stay.
  EXPECT_EQ(box, 0u) << "a box showed at F5\n" << Cp932ToUtf8(ReadFile(project_ / "Report_Game.txt"));
  ASSERT_NE(game, 0u) << "the game showed no frame";
  EXPECT_FALSE(WaitUntil(3000, [&] { return FindShown(display_, DefaultRootWindow(display_), kError) != 0; }))
      << "a box showed once the game ran";
  EXPECT_EQ(Cp932ToUtf8(ReadFile(project_ / "Report_Game.txt")).find("System.ini"), std::string::npos);
  xwin::CloseBox(display_, game);
}

TEST_F(EditorNewProject, TheEditorOnAnEmptyFolderSaysItIsNoProject) {
  fs::create_directories(project_);
  editor_ = Start(errors_);
  ASSERT_GT(editor_, 0);
  Window box = 0;
  ASSERT_TRUE(WaitUntil(60000, [&] { return (box = FindShown(display_, DefaultRootWindow(display_), kError)) != 0; }))
      << "the editor showed no box\n"
      << Errors(errors_);
  // The line on standard error names the folder and what it lacks.
  const std::string said = ReadFile(errors_);
  EXPECT_NE(said.find(project_.string() + " is not a project folder"), std::string::npos) << said;
  EXPECT_NE(said.find("neither a data nor a default folder"), std::string::npos) << said;
  // Return closes the box, and the editor ends with the code of a failed start.
  EXPECT_TRUE(WaitUntil(20000, [&] {
    xtest::Focus(display_, box);
    xtest::Tap(display_, XK_Return);
    return WaitUntil(3000, [&] { return FindShown(display_, DefaultRootWindow(display_), kError) == 0; });
  })) << "Return did not close the box";
  EXPECT_EQ(ExitCode(editor_, 30000), 1);
  const std::string report = Cp932ToUtf8(ReadFile(project_ / "Report_Editor.txt"));
  EXPECT_NE(report.find(reinterpret_cast<const char*>(u8"プロジェクトのフォルダではありません")), std::string::npos)
      << report;
  // The box's words: the folder in the host's own form, and the cure.
  EXPECT_NE(report.find(project_.string()), std::string::npos) << report;
  EXPECT_NE(report.find("quillmoor-make-project FOLDER"), std::string::npos) << report;
  // Nothing was made in the folder but the report and the logs.
  for (const fs::directory_entry& e : fs::directory_iterator(project_)) {
    EXPECT_FALSE(e.is_directory()) << e.path();
  }
}

}  // namespace
