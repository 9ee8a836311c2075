// From the palette to the play: a walker made as a person makes it in the editor (a new
// stage palette entry with the project's defaults for a character, its one flow given the
// ground turn-back walk on the sheet's flow page through the command dialog, painted with
// the palette's pen onto a floor between two ledges of a new stage), the stage saved as
// the editor saves it, then loaded and played headless by the game's engine. The walker
// turns back at both ledges and never falls, its facing fixed (the new entry's default)
// or free, whatever way its speed is given, from the stage or the common palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "data/palette/palette_context.h"
#include "data/stage/stage_context.h"
#include "editor/data_windows/chara_data.h"
#include "editor/services/stage_editor.h"
#include "game/state/globals.h"
#include "game/state/stageload.h"
#include "resources/editor_data_windows_ids.h"
#include "resources/editor_flows_ids.h"
#include "tests/editor/data_windows/sheet_play_fixture.h"

namespace ground_turn_sheet_play_test {

// A new stage of 30 x 15 cells: a floor on row 14 from column 5 to column 14, the walker
// at column 9 on it, the player on a ledge of its own above. The ledges' places in dots
// (the grid's first ten columns are its margin).
constexpr int kWalkerX = 9, kWalkerY = 13;
constexpr double kLeftLedge = (5 + 10) * 32.0, kRightLedge = (14 + 11) * 32.0;

class GroundTurnSheetPlayTest : public SheetPlayHost {
 public:
  void SetUp() override {
    SheetPlayHost::SetUp();
    GlobalData();
  }

  // A new stage with its defaults, its blocks painted, and a new character entry in its
  // palette (index 1) as the palette window inserts one.
  static void MakeStage() {
    g_Stage.SetDefault();
    g_Stage.Validate();
    g_Stage.SetSize(30, 15, 0, 0);
    auto block = [](int x, int y) {
      cEdBlock& b = g_Stage.m_vBlock.At(g_Stage.CellIndex(x, y));
      b.m_sGraphic = 1;
      b.m_cBlockType = 1;
    };
    for (int x = 5; x <= 14; ++x) block(x, 14);
    for (int x = 9; x <= 11; ++x) block(x, 6);
    cEdChara& player = g_Stage.m_vChara.At(g_Stage.CellIndex(10, 5));
    player = g_PrjOption.m_DefChara;
    player.m_cControl = 0;
    player.m_cSide = 0;
    g_Stage.m_vCharaPalette.push_back(g_PrjOption.m_DefChara);
    g_StageEditor.Reset();
    g_StageEditor.ClearHistory();
    g_StageEditor.m_nEditLayer = LAYER_CHARA;
    SetProgramPaletteContext(StageContext(g_Stage));
  }

  // The walker's palette entry: the stage palette's entry 1, or with `common` the common
  // palette's last entry.
  bool common = false;
  cEdChara& Entry() { return common ? g_CommonPalette.m_vChara.back() : g_Stage.m_vCharaPalette[1]; }
  int EntryIndex() { return common ? static_cast<int>(g_CommonPalette.m_vChara.size()) - 1 : 1; }

  // Opens the palette entry's sheet on its first page and goes through its pages to the
  // flow page, inserts a command on the command list's end line, chooses the ground
  // turn-back walk and works its page with `fill`; OK on the sheet.
  void GiveTheEntryTheWalk(const std::function<void(HWND)>& fill) {
    g_StageEditor.m_nCurScope = common ? PLTSCOPE_COMMON : PLTSCOPE_STAGE;
    g_StageEditor.m_nCurIndex = EntryIndex();
    g_StageEditor.m_nEditTarget = common ? EDIT_COMMON_PALETTE : EDIT_STAGE_PALETTE;
    g_StageEditor.m_nEditIndex = EntryIndex();
    g_StageEditor.m_lpEditChara = &Entry();
    std::unique_ptr<iDataWindow> window = MakeCharaDataWindow(1, &parent, &list);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->OpenSheet(), nullptr);
    HWND sheet = window->OpenSheet()->m_hSheet;
    for (int i = 0; i <= CHARA_PAGE_FLOW; ++i) SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);
    HWND page = CurrentPage(sheet);
    ASSERT_NE(GetDlgItem(page, IDC_FLOW_COMMANDS), nullptr) << "the sheet did not open on the flow page";
    person.hands[IDD_CMD_EDIT] = [](HWND d) { Click(d, IDC_CMD_KIND_3); };
    person.hands[IDD_CMD_GROUND_TURN_MOVE] = fill;
    person.Install();
    PressOnFirstRow(page, IDC_FLOW_COMMANDS, IDC_FLOW_CMD_INSERT);
    CloseWithOk(*window);
  }

  // Paints the palette entry at the walker's cell with the pen the palette window makes of
  // it: a copy inheriting from the entry by the project's defaults for placing.
  void Paint() {
    cEdChara pen = Entry();
    const int situation = common ? INHSIT_COMMON_PLACE : INHSIT_STAGE_PLACE;
    pen.SetInherit(g_PrjOption.GetDefKind(situation, ENTRY_CHARA), EntryIndex(),
                   g_PrjOption.GetDefFlags(situation, ENTRY_CHARA), StageContext(g_Stage));
    g_Stage.m_vChara.At(g_Stage.CellIndex(kWalkerX, kWalkerY)) = pen;
  }
};

// How the person fills the command's page: the speed typed, or the setting type chosen
// with the time or speed and the distance in hbl; nullptr leaves the page's defaults.
struct sCase {
  const char* name;
  const char* speed;
  int specType;  // 1: time and distance, 2: speed and distance
  const char* time;
  const char* distance;
  int fixed, right;
  bool common;  // the entry is added to the common palette, not the stage's
};

TEST_F(GroundTurnSheetPlayTest, TheWalkerMadeInTheEditorTurnsAtBothLedges) {
  const sCase cases[] = {
      {"the page's defaults, facing fixed", nullptr, 0, nullptr, nullptr, 1, 0, false},
      {"the page's defaults, facing fixed, placed facing right", nullptr, 0, nullptr, nullptr, 1, 1, false},
      {"the page's defaults, facing free", nullptr, 0, nullptr, nullptr, 0, 0, false},
      {"speed 20 typed, facing fixed", "20", 0, nullptr, nullptr, 1, 0, false},
      {"time 30 and distance 64 hbl, facing fixed", nullptr, 1, "30", "64", 1, 0, false},
      {"speed 30 and distance 10 hbl, facing fixed", "30", 2, nullptr, "10", 1, 0, false},
      {"a common palette entry, facing fixed", nullptr, 0, nullptr, nullptr, 1, 0, true},
  };
  for (const sCase& k : cases) {
    SCOPED_TRACE(k.name);
    MakeStage();
    common = k.common;
    if (common) g_CommonPalette.m_vChara.push_back(g_PrjOption.m_DefChara);
    Entry().m_cFixedDir = static_cast<int8_t>(k.fixed);
    Entry().m_cRight = static_cast<int8_t>(k.right);
    person.seen.clear();
    GiveTheEntryTheWalk([&k](HWND d) {
      if (k.specType != 0) Choose(d, 1126, k.specType);
      if (k.speed) SetEditText(d, 1118, k.speed);
      if (k.time) SetEditText(d, 1113, k.time);
      if (k.distance) SetEditText(d, 1122, k.distance);
      UiModalPress(d, 1000);
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(person.seen, (std::vector<int>{IDD_CMD_EDIT, IDD_CMD_GROUND_TURN_MOVE}));
    const cEdChara& entry = Entry();
    // The sheet's pages, each shown once, wrote nothing but the flow into the new entry
    // (and the number of an inheritance of kind "none", which names nothing).
    EXPECT_EQ(entry.m_cInheritKind, INHERIT_NONE);
    cEdChara unchanged = g_PrjOption.m_DefChara;
    unchanged.m_sInheritNum = entry.m_sInheritNum;
    unchanged.m_cFixedDir = static_cast<int8_t>(k.fixed);
    unchanged.m_cRight = static_cast<int8_t>(k.right);
    unchanged.m_vFlow = entry.m_vFlow;
    EXPECT_TRUE(entry == unchanged) << "the sheet changed the new entry's other fields";

    ASSERT_EQ(entry.m_vFlow.size(), 1u);
    EXPECT_EQ(entry.m_vFlow[0].m_cTrigger, 0) << "a new flow runs always";
    ASSERT_EQ(entry.m_vFlow[0].m_vCommand.Size(), 1);
    const cEdCommand& cmd = entry.m_vFlow[0].m_vCommand[0];
    EXPECT_EQ(cmd.m_cKind, cmdGroundTurnMove);
    ASSERT_NE(cmd.m_spMove.get(), nullptr);
    // The page's stored fields: a fresh movement record with the new command's maximum
    // speed and its distance in the edit's range (1..64), and what the person typed.
    EXPECT_EQ(cmd.m_nTime, k.time ? std::atoi(k.time) : 1);
    EXPECT_EQ(cmd.m_cParallel, 0);
    cEdMove move;
    move.SetDefault();
    move.m_nMaxSpeed = 200;
    move.m_cSpecType = static_cast<int8_t>(k.specType);
    if (k.speed) move.m_nSpeed = static_cast<int16_t>(std::atoi(k.speed));
    move.m_nDistance = static_cast<int16_t>(k.distance ? std::atoi(k.distance) : 1);
    EXPECT_TRUE(*cmd.m_spMove == move) << "the page stored other movement fields";

    Paint();
    const std::string path = folder.File("walk.stg4_691");
    ASSERT_EQ(g_Stage.Save(path.c_str()), 1);
    ASSERT_TRUE(LoadStage(path.c_str(), 0, &g_PlayStage));
    PlayDriver driver;
    driver.Start();
    ASSERT_EQ(driver.Scene().m_nState, 2);
    ASSERT_EQ(g_lPlayChara.size(), 1u) << "the walker is not in play";
    const cChara* c = &g_lPlayChara.front();
    EXPECT_EQ(c->IsFacingFixed(), k.fixed != 0);
    driver.Run(10);  // settled on the floor
    const double ground = c->m_dY;
    double minX = c->m_dX, maxX = c->m_dRight;
    int turns = 0, facing = c->m_nFacing;
    for (int frame = 0; frame < 1000 && !g_lPlayChara.empty(); ++frame) {
      driver.Step();
      if (g_lPlayChara.empty()) break;
      c = &g_lPlayChara.front();
      EXPECT_LT(c->m_dY, ground + 1) << "the walker fell off a ledge at frame " << frame;
      if (c->m_dY >= ground + 1) break;
      minX = std::min(minX, c->m_dX);
      maxX = std::max(maxX, c->m_dRight);
      if (c->m_nFacing != facing) ++turns;
      facing = c->m_nFacing;
    }
    EXPECT_FALSE(g_lPlayChara.empty()) << "the walker left the stage";
    EXPECT_LT(minX, kLeftLedge + 16) << "it did not reach the left ledge";
    EXPECT_GT(maxX, kRightLedge - 16) << "it did not reach the right ledge";
    EXPECT_GE(turns, 2) << "it turned " << turns << " times";
    EXPECT_GT(minX, kLeftLedge - 8) << "it went on past the left ledge";
    EXPECT_LT(maxX, kRightLedge + 8) << "it went on past the right ledge";
  }
}

}  // namespace ground_turn_sheet_play_test
