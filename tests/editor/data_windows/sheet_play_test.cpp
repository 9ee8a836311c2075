// From the editor to the play: a placed block given an appearance condition through its
// sheet and the condition dialog (as a person does it, the modal script being the
// person), the stage saved as the editor saves it, then loaded and played headless by the
// game's engine. The block holds the player up exactly when its condition is true.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/data_windows/block_data.h"
#include "editor/services/stage_editor.h"
#include "game/state/globals.h"
#include "game/state/stageload.h"
#include "resources/editor_data_windows_ids.h"
#include "resources/editor_flows_ids.h"
#include "tests/editor/data_windows/sheet_play_fixture.h"

namespace {

// A ledge of one block at (2, 8) under the player, a floor on row 14 below it.
constexpr int kLedgeX = 2, kLedgeY = 8, kFloorY = 14;

class SheetPlayTest : public SheetPlayHost {
 public:
  void SetUp() override {
    SheetPlayHost::SetUp();
    g_GValInfo.clear();
    for (const char* name : {"", "switch"}) {
      cValInfo v;
      v.m_strName = name;
      g_GValInfo.push_back(v);
    }
  }

  // The stage open in the editor.
  static void MakeStage() {
    StageBuilder sb(20, 15, 1);
    sb.Player(kLedgeX, kLedgeY - 1);
    sb.Block(kLedgeX, kLedgeY);
    sb.Floor(kFloorY, 0, 19);
    g_Stage = sb.Stage();
    g_StageEditor.Reset();
    g_StageEditor.ClearHistory();
    g_StageEditor.m_nEditLayer = LAYER_BLOCK;
  }

  // Opens the placed ledge's sheet as the canvas's cell editing does, inserts a common
  // variable condition "switch である value" through the condition dialog, and OKs both.
  void GiveTheLedgeACondition(const char* value) {
    g_StageEditor.m_nEditTarget = EDIT_CELL;
    g_StageEditor.m_lpEditBlock = &g_Stage.m_vBlock[g_Stage.CellIndex(kLedgeX, kLedgeY)];
    std::unique_ptr<iDataWindow> window = MakeBlockDataWindow(0, &parent, &list);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->OpenSheet(), nullptr);
    HWND page = CurrentPage(window->OpenSheet()->m_hSheet);
    person.hands[IDD_COND_EDIT] = [](HWND d) { UiModalPress(d, IDC_COND_KIND_COMMON_VAR); };
    person.hands[IDD_COND_COMMON_VAR] = [value](HWND d) {
      Choose(d, IDC_COND_COMMON_VAR, 0);  // variable 1, "switch"
      SetEditText(d, IDC_COND_VALUE, value);
      UiModalPress(d, 1000);
    };
    person.Install();
    SendMessageA(GetDlgItem(page, IDC_BLOCK_COND_INSERT), BM_CLICK, 0, 0);
    CloseWithOk(*window);
  }
};

TEST_F(SheetPlayTest, ABlocksConditionGivenInItsSheetDecidesWhetherItHoldsThePlayerUp) {
  struct Case {
    const char* value;  // the compared value: the variable is 0 in play
    int standsOnRow;    // the row the player stands on after a second
  };
  const Case cases[] = {{"0", kLedgeY - 1}, {"1", kFloorY - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    MakeStage();
    person.seen.clear();
    GiveTheLedgeACondition(c.value);
    EXPECT_EQ(person.seen, (std::vector<int>{IDD_COND_EDIT, IDD_COND_COMMON_VAR}));
    const cEdBlock& ledge = g_Stage.m_vBlock[g_Stage.CellIndex(kLedgeX, kLedgeY)];
    ASSERT_EQ(ledge.m_vCondition.Size(), 1);
    EXPECT_EQ(ledge.m_vCondition[0].m_cKind, condCommonVar);
    EXPECT_EQ(ledge.m_vCondition[0].m_nVarIndex, 1);

    // Saved as the editor saves a stage, loaded as the game loads a stage file.
    const std::string path = folder.File("ledge.stg4_691");
    ASSERT_EQ(g_Stage.Save(path.c_str()), 1);
    ASSERT_TRUE(LoadStage(path.c_str(), 0, &g_PlayStage));
    PlayDriver driver;
    driver.Start();
    ASSERT_EQ(driver.Scene().m_nState, 2);
    driver.Run(60);
    // The row the player stands in (the play grid has a margin of 10 cells).
    EXPECT_EQ(static_cast<int>(driver.Hero().m_dY) / 32 - 10, c.standsOnRow) << driver.Hero().m_dY;
  }
}

}  // namespace
