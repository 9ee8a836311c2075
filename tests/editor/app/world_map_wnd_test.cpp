// The world map window opened from the stage editing window of a fixture project, driven
// headless with messages and the modal script as the editor's loop runs it.
#include "editor/data_windows/world_map_wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/data_windows/map_chip_palette.h"
#include "editor/data_windows/world_event_palette.h"
#include "editor/data_windows/world_map_editor.h"
#include "editor/services/edmisc.h"
#include "platform/ui/modal_script.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_controls_ids.h"
#include "stage_wnd_fixture.h"

namespace world_map_wnd_test {

using stage_wnd_fixture::Pump;
using stage_wnd_fixture::Visible;
namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WorldMapWnd : public stage_wnd_fixture::cStageWndFixture {
 protected:
  void SetUp() override {
    cStageWndFixture::SetUp();
    Rebuild(true);
    free_ = 1ull << 40;
    g_WorldMapEditor.m_FreeMemory = [this] { return free_; };
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    g_WorldMapEditor.m_FreeMemory = &GetFreePhysMemory;
    cStageWndFixture::TearDown();
  }
  cWorldMapWnd* Open() {
    SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_WORLD_MAP, 0);
    Pump();
    cWorldMapWnd* map = Stage()->m_lpWorldMap.get();
    return map && map->m_hWnd ? map : nullptr;
  }
  static LPARAM At(cWorldMapWnd& w, int column, int row) {
    return MAKELPARAM(w.m_nDrawX + column * 32 + 16, w.m_nDrawY + row * 32 + 16);
  }
  static void Click(cWorldMapWnd& w, int column, int row) {
    SendMessageA(w.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(w, column, row));
    SendMessageA(w.m_hWnd, WM_LBUTTONUP, 0, At(w, column, row));
  }
  static void Command(cWorldMapWnd& w, WORD id) {
    SendMessageA(w.m_hWnd, WM_COMMAND, id, 0);
    Pump();
  }
  // Picks the chip type at (column, row) of the map chip palette.
  static void PickChip(cWorldMapWnd& w, int column, int row) {
    cMapChipPaletteWnd* palette = w.ChipPalette();
    ASSERT_NE(palette, nullptr);
    const LPARAM at = MAKELPARAM(palette->m_nDrawX + column * 32 + 8, palette->m_nDrawY + row * 32 + 8);
    SendMessageA(palette->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(palette->m_hWnd, WM_LBUTTONUP, 0, at);
  }
  fs::path MapFile() const { return fs::path("data") / "WorldMap.dat"; }
  uint64_t free_ = 0;
};

// 40064 puts the world map window in front of the hidden and disabled stage window with
// its map chip palette; it cannot be minimised; closing it unchanged asks nothing, keeps
// the placements and gives the stage window back.
TEST_F(WorldMapWnd, OpensInFrontRefusesToMinimiseAndClosesBackToTheStage) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  char title[64] = {};
  GetWindowTextA(map->m_hWnd, title, sizeof title);
  EXPECT_STREQ(title, "ワールドマップ");
  EXPECT_EQ(FrameWnd.m_nFrontEditor, 1);
  EXPECT_EQ(FrameWnd.m_lpWorldMapEditor, static_cast<iFrontEditor*>(map));
  EXPECT_FALSE(Visible(Stage()->m_hWnd));
  EXPECT_FALSE(IsWindowEnabled(Stage()->m_hWnd));
  ASSERT_NE(map->ChipPalette(), nullptr);
  EXPECT_TRUE(Visible(map->ChipPalette()->m_hWnd));
  EXPECT_EQ(map->m_nViewW, 640);
  EXPECT_EQ(map->m_nViewH, 480);

  SendMessageA(map->m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();
  EXPECT_FALSE(IsIconic(map->m_hWnd));
  EXPECT_TRUE(Visible(map->m_hWnd));

  ClearRecordedMessageBoxes();
  SendMessageA(map->m_hWnd, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_TRUE(GetRecordedMessageBoxes().empty()) << ::testing::PrintToString(Boxes());
  EXPECT_EQ(map->m_hWnd, nullptr);
  EXPECT_EQ(FrameWnd.m_nFrontEditor, 0);
  EXPECT_EQ(FrameWnd.m_lpWorldMapEditor, nullptr);
  EXPECT_TRUE(Visible(Stage()->m_hWnd));
  EXPECT_TRUE(IsWindowEnabled(Stage()->m_hWnd));
  EXPECT_TRUE(EditConfig.m_WndPos[EDITWND_WORLD_MAP].m_bValid);
  EXPECT_TRUE(EditConfig.m_WndPos[EDITWND_MAP_CHIP].m_bValid);
  // Opened again, it comes back where it was.
  const int x = EditConfig.m_WndPos[EDITWND_WORLD_MAP].m_nX, y = EditConfig.m_WndPos[EDITWND_WORLD_MAP].m_nY;
  map = Open();
  ASSERT_NE(map, nullptr);
  RECT r{};
  GetWindowRect(map->m_hWnd, &r);
  EXPECT_EQ(r.left, x);
  EXPECT_EQ(r.top, y);
}

// A chip picked in the palette is painted by the left button and undone and redone; the
// palette's frame and status follow the pick.
TEST_F(WorldMapWnd, AChipPickedInThePaletteIsPaintedUndoneAndRedone) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  PickChip(*map, 2, 1);  // second row, third column
  EXPECT_EQ(g_WorldMapEditor.m_nCurIndex, 7);
  EXPECT_EQ(g_WorldMapEditor.m_nBrushW, 1);
  const int32_t before = g_WorldMap.GetCell(3, 2);
  ASSERT_NE(before, 7);
  Click(*map, 3, 2);
  EXPECT_EQ(g_WorldMap.GetCell(3, 2), 7);
  EXPECT_EQ(bWorldMapChanged, 1);
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), 1);
  Command(*map, IDM_UNDO_KEY);  // Ctrl+Z
  EXPECT_EQ(g_WorldMap.GetCell(3, 2), before);
  Command(*map, IDM_WMAP_REDO);
  EXPECT_EQ(g_WorldMap.GetCell(3, 2), 7);
  // Space is table 105's too: it does nothing here.
  Command(*map, IDM_STAGE_NEXT_LAYER);
  EXPECT_EQ(g_WorldMapEditor.m_nMode, WORLDMODE_CHIP);
}

// "終了(&E)" with unsaved edits asks first: Cancel keeps the edited map and the window, No
// reads the file again, Yes saves the edited map.
TEST_F(WorldMapWnd, ExitAsksBeforeTheMapIsReadAgain) {
  for (int answer : {IDCANCEL, IDNO, IDYES}) {
    cWorldMapWnd* map = Open();
    ASSERT_NE(map, nullptr) << answer;
    PickChip(*map, 1, 1);
    const int32_t saved = g_WorldMap.GetCell(0, 0);
    Click(*map, 0, 0);
    ASSERT_EQ(g_WorldMap.GetCell(0, 0), 6);
    ClearRecordedMessageBoxes();
    ScriptMessageBoxAnswers({answer});
    Command(*map, IDM_WMAP_EXIT);
    const auto boxes = GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << answer;
    EXPECT_EQ(boxes[0].caption, "保存確認");
    if (answer == IDCANCEL) {
      EXPECT_NE(map->m_hWnd, nullptr);
      EXPECT_EQ(g_WorldMap.GetCell(0, 0), 6);
      // Put back as the file has it, for the next answer.
      g_WorldMap.Load("data\\WorldMap.dat");
      bWorldMapChanged = 0;
      Command(*map, IDM_WMAP_EXIT);
      ASSERT_EQ(map->m_hWnd, nullptr);
    } else {
      EXPECT_EQ(map->m_hWnd, nullptr) << answer;
      EXPECT_EQ(g_WorldMap.GetCell(0, 0), answer == IDYES ? 6 : saved) << answer;
    }
  }
  cWorldMap file;
  ASSERT_EQ(file.Load("data\\WorldMap.dat"), 1);
  EXPECT_EQ(file.GetCell(0, 0), 6);
}

// A save that fails is told and keeps the changed flag; the close that follows asks, and
// a Yes whose save fails again keeps the window and the edits. An unchanged map saves as
// the file it was read from, byte for byte.
TEST_F(WorldMapWnd, AFailedSaveIsToldAndLosesNothingAndAnUnchangedSaveIsTheSameFile) {
  const std::string original = Bytes(MapFile());
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  Command(*map, IDM_STAGE_SAVE_KEY);
  EXPECT_EQ(Bytes(MapFile()), original);
  EXPECT_EQ(bWorldMapChanged, 0);

  PickChip(*map, 0, 1);
  Click(*map, 4, 4);
  // A folder where the file must go: the write cannot replace it.
  fs::remove(MapFile());
  fs::create_directory(MapFile());
  ClearRecordedMessageBoxes();
  Command(*map, IDM_WMAP_SAVE);
  ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
  EXPECT_NE(GetRecordedMessageBoxes()[0].text.find("WorldMap.dat"), std::string::npos);
  EXPECT_EQ(bWorldMapChanged, 1);
  ClearRecordedMessageBoxes();
  ScriptMessageBoxAnswers({IDYES});
  SendMessageA(map->m_hWnd, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(GetRecordedMessageBoxes().size(), 2u);  // the question, the failure
  EXPECT_NE(map->m_hWnd, nullptr);
  EXPECT_EQ(g_WorldMap.GetCell(4, 4), 5);
  fs::remove(MapFile());
  ScriptMessageBoxAnswers({IDYES});
  SendMessageA(map->m_hWnd, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(map->m_hWnd, nullptr);
  cWorldMap file;
  ASSERT_EQ(file.Load("data\\WorldMap.dat"), 1);
  EXPECT_EQ(file.GetCell(4, 4), 5);
}

}  // namespace world_map_wnd_test
