// From the editor to the play: a stage widened in the stage settings sheet (the width
// typed, then Apply), its new columns given a floor and a wall, saved as the editor saves
// a stage, then loaded and played headless by the game's engine. The player walks into the
// added columns up to the wall; on the stage saved at its old width it never gets there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/global/globals.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/stage_editor.h"
#include "game/state/globals.h"
#include "game/state/stageload.h"
#include "tests/editor/data_windows/sheet_play_fixture.h"

namespace stage_size_play_test {

// A stage of 20 x 15 cells with a floor on row 14 and the player at (2, 13). Widened to 40
// columns, it gets the floor across the added columns and a wall at column 30.
constexpr int kOldWidth = 20, kNewWidth = 40, kFloorY = 14, kWallX = 30;

class StageSizePlayTest : public SheetPlayHost {
 public:
  void SetUp() override {
    SheetPlayHost::SetUp();
    std::filesystem::create_directories("e_data");
    RegisterStageSettingsDialogs();
    person.Install();  // no dialog is expected; any message box the resize shows is answered with OK
  }
  void TearDown() override {
    DialogRegistry().Unregister(IDD_STAGE_BACK);
    SheetPlayHost::TearDown();
  }

  // The stage open in the editor.
  static void MakeStage() {
    StageBuilder sb(kOldWidth, 15, 1);
    sb.Player(2, kFloorY - 1);
    sb.Floor(kFloorY, 0, kOldWidth - 1);
    g_Stage = sb.Stage();
    g_StageEditor.Reset();
    g_StageEditor.ClearHistory();
  }

  // The sheet opened on the stage, the width typed as a person types it, then Apply and OK.
  void TypeWidthAndApply(const char* width) {
    cStageSettingsSheet* sheet = new cStageSettingsSheet(&parent, &list, &sheet, g_Stage);
    ASSERT_TRUE(sheet->Create());
    HWND page = reinterpret_cast<HWND>(SendMessageA(sheet->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    SetWindowTextA(GetDlgItem(page, IDC_STAGE_WIDTH), width);
    SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->m_bResized, 1);
    SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    MSG idle{nullptr, WM_NULL, 0, 0, 0, {0, 0}};
    list.PreTranslate(&idle);
    EXPECT_EQ(sheet, nullptr);
  }

  // The floor across the added columns and the wall, placed in the editor's stage; cells
  // beyond the stage's width cannot hold them.
  static void BuildTheNewColumns() {
    const cEdBlock floor = g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(0, kFloorY))];
    for (int x = kOldWidth; x < kNewWidth && x < g_Stage.m_nWidth; ++x) {
      g_Stage.m_vBlock.Set(static_cast<size_t>(g_Stage.CellIndex(x, kFloorY)), floor);
    }
    for (int y = kFloorY - 3; y < kFloorY && kWallX < g_Stage.m_nWidth; ++y) {
      g_Stage.m_vBlock.Set(static_cast<size_t>(g_Stage.CellIndex(kWallX, y)), floor);
    }
  }
};

TEST_F(StageSizePlayTest, AStageWidenedInItsSheetAndSavedIsPlayedAtItsNewWidth) {
  struct Case {
    const char* name;
    bool resize;   // whether the sheet widens the stage before it is saved
    int width;     // the width the game loads
    bool reached;  // whether the player stands against the wall in the added columns
  };
  const Case cases[] = {{"widened to 40", true, kNewWidth, true}, {"saved at its old width", false, kOldWidth, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeStage();
    if (c.resize) TypeWidthAndApply("40");
    ASSERT_EQ(g_Stage.m_nWidth, c.width);
    BuildTheNewColumns();

    // Saved as the editor saves a stage, loaded as the game loads a stage file.
    const std::string path = folder.File("wide.stg4_691");
    ASSERT_EQ(g_Stage.Save(path.c_str()), 1);
    ASSERT_TRUE(LoadStage(path.c_str(), 0, &g_PlayStage));
    EXPECT_EQ(g_PlayStage.m_nWidth, c.width);
    EXPECT_EQ(g_PlayStage.m_nWidthDot, 32 * c.width);
    PlayDriver driver;
    driver.dWalkSpeed = 2;
    driver.Start();
    ASSERT_EQ(driver.Scene().m_nState, 2);
    // Right held until the player stops moving (or long past the time the walk takes).
    double lastX = -1;
    for (int frame = 0; frame < 600 && driver.Hero().m_dX != lastX; ++frame) {
      lastX = driver.Hero().m_dX;
      driver.Run(10, [](int) { return FrameInput{DIR_RIGHT, 0}; });
    }
    // The column the player stands in (the play grid has a margin of 10 cells).
    const int column = static_cast<int>(driver.Hero().m_dX) / 32 - 10;
    EXPECT_EQ(column == kWallX - 1, c.reached) << driver.Hero().m_dX;
    if (!c.resize) {
      EXPECT_LT(column, kOldWidth) << driver.Hero().m_dX;
    }
  }
}

}  // namespace stage_size_play_test
