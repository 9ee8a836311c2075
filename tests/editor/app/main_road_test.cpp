// The editor's main road headless, through the stage window's own messages: the stage
// open in the window, the chara layer, a pick in the stage chara palette, a click on the
// canvas, Ctrl+S, F5 with a stand-in of the game, and the editing that goes on after its
// end. (The guard's own cases, a game that dies without its notice and the notices with a
// wrong token, are the test play's and the child watch's tests.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/global/globals.h"
#include "editor/app/editorapp.h"
#include "editor/app/testplay.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/services/stage_editor.h"
#include "platform/core/files.h"
#include "stage_wnd_fixture.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;

// Named: the test files of the folder are built as one unit.
namespace main_road_test {
namespace {

using stage_wnd_fixture::cStageWndFixture;
using stage_wnd_fixture::kStagePath;
using stage_wnd_fixture::Pump;
using stage_wnd_fixture::Visible;

// The values of the lines "key=value" of the stand-in's record, in order.
std::vector<std::string> Values(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  std::vector<std::string> values;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key + "=", 0) == 0) values.push_back(line.substr(key.size() + 1));
  }
  return values;
}

std::vector<unsigned char> Bytes(const char* path) { return TempFolder::ReadBytes(path); }

class MainRoad : public cStageWndFixture {
 protected:
  // How the game stand-in behaves, and where it writes how it was started.
  ScopedEnv fakeGameMode_{"QM_FAKE_GAME_MODE"};
  ScopedEnv fakeGameRecord_{"QM_FAKE_GAME_RECORD"};
  void SetUp() override {
    cStageWndFixture::SetUp();
    cTestPlay& play = EditorTestPlay();
    play.m_strEditorFolder = fs::path(QM_MARKED_GAME).parent_path().string();
    play.m_strTrustFile = settings_.File("trusted-games");
    g_PrjOption.m_bAutoExe = 1;
  }
  void TearDown() override {
    EditorTestPlay().m_strEditorFolder.clear();
    EditorTestPlay().m_strTrustFile.clear();
    g_StageEditor.m_bTestPlay = 0;
    cStageWndFixture::TearDown();
  }
  // A left click (press and release with the button in the message) at a point of a
  // window's drawing area, the cursor put there first as the mouse would.
  static void Click(const cWnd& wnd, int x, int y) {
    POINT at{wnd.m_nDrawX + x, wnd.m_nDrawY + y};
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ClientToScreen(wnd.m_hWnd, &at);
    SetCursorPos(at.x, at.y);
    SendMessageA(wnd.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageA(wnd.m_hWnd, WM_LBUTTONUP, 0, where);
  }
  // The chara graphic of a cell of the open stage.
  static int CharaAt(int x, int y) { return g_Stage.m_vChara[static_cast<size_t>(g_Stage.CellIndex(x, y))].m_sGraphic; }

  TempFolder settings_{TempFolder::Stay};
};

TEST_F(MainRoad, PaintSaveTestPlayAndGoOnEditing) {
  // The stage on file: a player, and a stage chara palette with one entry past entry 0.
  g_Stage.SetDefault();
  cEdChara player;
  player.m_sGraphic = 1;
  player.m_cControl = 0;
  g_Stage.SetCharaCellXY(1, 1, player);
  g_Stage.m_vCharaPalette.Reset(2);
  g_Stage.m_vCharaPalette[1].m_sGraphic = 7;
  g_Stage.m_vCharaPalette[1].m_cControl = 1;
  ASSERT_EQ(g_Stage.Save(kStagePath), 1);
  g_StageEditor.SetHistoryDepth(g_Stage);
  Rebuild(true);
  const HWND stage = Stage()->m_hWnd;
  EXPECT_EQ(Title(), std::string("Quillmoor  ") + kStagePath);

  // The chara layer from its tool-bar button, and the second entry of the stage palette.
  SendMessageA(stage, WM_COMMAND, 40049, 0);
  ASSERT_EQ(g_StageEditor.m_nEditLayer, LAYER_CHARA);
  cPaletteWnd* palette = cPaletteWnd::Instance(PLTSCOPE_STAGE, LAYER_CHARA);
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(Visible(palette->m_hWnd));
  Click(*palette, cPaletteWnd::kCell + cPaletteWnd::kCell / 2, cPaletteWnd::kCell / 2);
  EXPECT_EQ(g_StageEditor.m_nCurScope, PLTSCOPE_STAGE);
  EXPECT_EQ(g_StageEditor.m_nCurIndex, 1);
  ASSERT_EQ(g_StageEditor.m_vPenChara[0].m_sGraphic, 7);

  // A click on the canvas paints the cell under it, one undo step.
  const int column = Stage()->m_nScrollX + 5, row = Stage()->m_nScrollY + 3;
  ASSERT_EQ(CharaAt(column, row), 0);
  Click(*Stage(), 5 * CELL_DOTS + CELL_DOTS / 2, 3 * CELL_DOTS + CELL_DOTS / 2);
  EXPECT_EQ(CharaAt(column, row), 7);
  EXPECT_EQ(g_StageEditor.m_Undo.nCount, 1);
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 1);
  EXPECT_TRUE(MenuEnabled(40052));

  // Ctrl+S: the stage on file with its end mark, no backup left behind.
  SendMessageA(stage, WM_COMMAND, 40005, 0);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 0);
  const std::vector<unsigned char> saved = Bytes("data/stg4/Default.stg4_691");
  ASSERT_GE(saved.size(), 4u);
  int32_t mark = 0;
  std::memcpy(&mark, saved.data() + saved.size() - 4, 4);
  EXPECT_EQ(mark, STAGE_END_MARK);
  EXPECT_TRUE(fs::is_directory("data/work") && fs::is_empty("data/work"));
  cStage reread;
  ASSERT_EQ(reread.Load(kStagePath), 1);
  EXPECT_EQ(reread.m_vChara[static_cast<size_t>(reread.CellIndex(column, row))].m_sGraphic, 7);

  // F5 twice: one start, of [game, --show, 5, stage] in the project folder with a channel.
  const std::string record = (folder_.Path() / "started.txt").string();
  fakeGameRecord_.Set(record.c_str());
  fakeGameMode_.Set("notices");
  SendMessageA(stage, WM_COMMAND, 40165, 0);
  EXPECT_TRUE(EditorTestPlay().Running());
  SendMessageA(stage, WM_COMMAND, 40165, 0);
  // The game's window takes the focus while it runs.
  SetActiveWindow(FrameWnd.m_hWnd);
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [] {
    Pump();
    return !EditorTestPlay().Running();
  })) << "the test play did not end with the game";
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  const std::vector<std::string> args = Values(record, "arg");
  ASSERT_EQ(args.size(), 4u) << "started once, with four arguments";
  EXPECT_EQ(fs::path(args[0]).filename(), "qm_fake_game");
  EXPECT_EQ(args[1], "--show");
  EXPECT_EQ(args[2], "5");
  EXPECT_EQ(args[3], HostPath(kStagePath));
  EXPECT_EQ(Values(record, "cwd"), std::vector<std::string>{fs::current_path().string()});
  const std::vector<std::string> channel = Values(record, "env");
  ASSERT_EQ(channel.size(), 1u);
  EXPECT_GT(channel[0].find(':'), 0u);
  EXPECT_NE(channel[0], "(none)");

  // The end: the guard clear, the undo history empty, the stage window active, the file
  // as saved; editing goes on.
  EXPECT_EQ(g_StageEditor.m_Undo.nCount, 0);
  EXPECT_FALSE(MenuEnabled(40052));
  EXPECT_EQ(GetActiveWindow(), stage);
  EXPECT_EQ(Bytes("data/stg4/Default.stg4_691"), saved);
  Click(*Stage(), 6 * CELL_DOTS + CELL_DOTS / 2, 3 * CELL_DOTS + CELL_DOTS / 2);
  EXPECT_EQ(CharaAt(column + 1, row), 7);
  EXPECT_EQ(g_StageEditor.m_Undo.nCount, 1);
}

}  // namespace
}  // namespace main_road_test
