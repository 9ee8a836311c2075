// From the character sheet to the play: a placed character's jumping flow given its key
// condition on the sheet's flow page through the key-condition dialog (inserted, or an
// existing one edited; the modal script being the person), the stage saved as the editor
// saves it, then loaded and played headless by the game's engine. The character jumps
// while the chosen key is held and stays on the ground for any other key or none.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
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

namespace chara_flow_play_test {

// The character stands at (7, 13) on a floor on row 14; the player far left.
constexpr int kCharaX = 7, kCharaY = 13, kFloorY = 14;
// The key-condition order's Z and X, and their button bits.
constexpr int kKeyZ = 11, kKeyX = 12;
constexpr WORD kButtonZ = 1, kButtonX = 2;

// A flow of the "always" timing whose one command is a jump of three cells.
cEdFlow JumpFlow() {
  cEdCommand jump;
  jump.SetDefault();
  jump.m_cKind = static_cast<int8_t>(cmdJump);
  jump.m_nTime = 1;
  jump.m_cParallel = 1;
  jump.m_vValue = {0, 100, 3, 0, 4};
  jump.m_spMove = boost::make_shared<cEdMove>();
  jump.m_spMove->SetDefault();
  jump.m_spMove->m_bMirrorTurn = jump.m_spMove->m_bMirrorX = jump.m_spMove->m_bReverseOnTurn = 0;
  cEdFlow flow;
  flow.SetDefault();
  flow.m_cTrigger = 0;
  flow.m_vCommand = {jump};
  return flow;
}

class CharaFlowPlayTest : public SheetPlayHost {
 public:
  void SetUp() override {
    SheetPlayHost::SetUp();
    GlobalData();
    EditConfig.m_nCharaSheetPage = CHARA_PAGE_FLOW;
  }

  // The stage open in the editor: the character with the jumping flow, keyed by X when
  // given a key condition already.
  static void MakeStage(bool keyedByX) {
    StageBuilder sb(20, 15, 2);
    sb.Player(1, 12);
    sb.Floor(kFloorY, 0, 19);
    cEdChara& c = sb.Chara(kCharaX, kCharaY);
    c.m_cFixedDir = 1;
    cEdFlow flow = JumpFlow();
    if (keyedByX) {
      cEdKeyCond x;
      x.SetDefault();
      x.m_vKey.At(kKeyX) = keyPressed;
      x.m_bPressOpen = 1;
      flow.m_vKeyCond = {x};
    }
    c.m_vFlow = {flow};
    g_Stage = sb.Stage();
    g_StageEditor.Reset();
    g_StageEditor.ClearHistory();
    g_StageEditor.m_nEditLayer = LAYER_CHARA;
    SetProgramPaletteContext(StageContext(g_Stage));
  }
  static cEdChara& Placed() { return g_Stage.m_vChara[g_Stage.CellIndex(kCharaX, kCharaY)]; }

  // Opens the placed character's sheet on its flow page as the canvas's cell editing
  // does; the key-condition dialog, opened by the button given (insert, or edit on the
  // first row), gets the key combo set to "押" with any length of press; OK on both.
  void GiveTheFlowAKey(WORD button, WORD keyCombo) {
    g_StageEditor.m_nEditTarget = EDIT_CELL;
    g_StageEditor.m_nEditIndex = 0;
    g_StageEditor.m_lpEditChara = &Placed();
    std::unique_ptr<iDataWindow> window = MakeCharaDataWindow(1, &parent, &list);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->OpenSheet(), nullptr);
    HWND page = CurrentPage(window->OpenSheet()->m_hSheet);
    ASSERT_NE(GetDlgItem(page, IDC_FLOW_KEYS), nullptr) << "the sheet did not open on the flow page";
    person.hands[IDD_KEY_COND] = [keyCombo](HWND d) {
      Choose(d, IDC_KEY_X, keyAny);  // an edited condition loses its old key
      Choose(d, keyCombo, keyPressed);
      Click(d, IDC_KEY_PRESS_OPEN);
      UiModalPress(d, 1000);
    };
    person.Install();
    PressOnFirstRow(page, IDC_FLOW_KEYS, button);
    CloseWithOk(*window);
  }

  // Saves the stage, loads it as the game does and plays it with the buttons held from
  // frame 30 to 60: how many dots the character rose at most above where it stood.
  int PlayAndMeasureRise(WORD held) {
    const std::string path = folder.File("jump.stg4_691");
    EXPECT_EQ(g_Stage.Save(path.c_str()), 1);
    EXPECT_TRUE(LoadStage(path.c_str(), 0, &g_PlayStage));
    PlayDriver driver;
    driver.Start();
    EXPECT_EQ(driver.Scene().m_nState, 2);
    if (g_lPlayChara.size() != 1u) {
      ADD_FAILURE() << "the character is not in play";
      return -1;
    }
    const cChara& c = g_lPlayChara.front();
    const double ground = c.m_dY;
    double top = ground;
    for (int frame = 0; frame < 120; ++frame) {
      driver.Step(FrameInput{0, static_cast<uint16_t>(frame >= 30 && frame < 60 ? held : 0)});
      top = std::min(top, c.m_dY);
    }
    return static_cast<int>(ground - top);
  }
};

TEST_F(CharaFlowPlayTest, TheKeyGivenOnTheFlowPageIsTheKeyThatMakesTheCharacterJump) {
  struct Case {
    const char* name;
    bool keyedByX;  // the fixture flow has a key condition "X" to be edited
    WORD button;    // insert or edit
    WORD keyCombo;  // the key chosen in the dialog
    int keyIndex;   // its place in the key condition
    WORD held;      // the buttons held in play
    bool jumps;
  };
  const Case cases[] = {
      {"Z inserted, Z held", false, IDC_FLOW_KEY_INSERT, IDC_KEY_Z, kKeyZ, kButtonZ, true},
      {"Z inserted, X held", false, IDC_FLOW_KEY_INSERT, IDC_KEY_Z, kKeyZ, kButtonX, false},
      {"Z inserted, nothing held", false, IDC_FLOW_KEY_INSERT, IDC_KEY_Z, kKeyZ, 0, false},
      {"X edited to Z, Z held", true, IDC_FLOW_KEY_EDIT, IDC_KEY_Z, kKeyZ, kButtonZ, true},
      {"X edited to Z, X held", true, IDC_FLOW_KEY_EDIT, IDC_KEY_Z, kKeyZ, kButtonX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeStage(c.keyedByX);
    person.seen.clear();
    GiveTheFlowAKey(c.button, c.keyCombo);
    if (HasFatalFailure()) return;
    EXPECT_EQ(person.seen, std::vector<int>{IDD_KEY_COND});
    // The sheet stored one key condition with only the chosen key, and kept the command.
    const cEdFlow& flow = Placed().m_vFlow[0];
    ASSERT_EQ(flow.m_vKeyCond.Size(), 1);
    for (int k = 0; k < kKeyCondKeys; ++k) {
      EXPECT_EQ(flow.m_vKeyCond[0].m_vKey[k], k == c.keyIndex ? keyPressed : keyAny) << "key " << k;
    }
    ASSERT_EQ(flow.m_vCommand.Size(), 1);
    EXPECT_EQ(flow.m_vCommand[0].m_cKind, cmdJump);

    const int rise = PlayAndMeasureRise(c.held);
    if (c.jumps) {
      EXPECT_GT(rise, 32) << "no jump while the chosen key was held";
    } else {
      EXPECT_EQ(rise, 0) << "a jump without the chosen key";
    }
  }
}

}  // namespace chara_flow_play_test
