#include "editor/data_windows/stage_options_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/core/sysinfo.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "runtime/base/log.h"
#include "support/combo_widths.h"
#include "support/renamed_controls.h"
#include "support/temp_folder.h"

extern const UiResourceModule g_resEditor;

namespace {

constexpr const char* kShortOfMemory = "メモリ不足により、「元に戻せる回数」が変更できませんでした！";

class StageOptionDlgTest : public ::testing::Test {
 public:
  TempFolder folder;
  cWndList list;
  cDlg parent;
  ULONGLONG free_ = ULONGLONG{1} << 40;
  std::vector<std::string> comboFaults_;  // of the dialog last shown

  void SetUp() override {
    OpenReportFile("Report_Editor.txt");
    UiRegisterResources(nullptr, &g_resEditor);
    GlobalData();
    g_Stage.SetDefault();
    g_StageEditor.Reset();
    g_StageEditor.m_bStageChanged = 0;
    SetFree(ULONGLONG{1} << 40);
    ClearRecordedMessageBoxes();
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    SetAvailablePhysicalMemoryForTest(nullptr);
    g_StageEditor.ClearHistory();
    g_Stage.SetDefault();
    DestroyWindow(parent.m_hWnd);
    ClearRecordedMessageBoxes();
    ResetLogsForTest();
  }
  void SetFree(ULONGLONG bytes) {
    free_ = bytes;
    SetAvailablePhysicalMemoryForTest(&free_);
  }
  // A stage of the size with the undo count and its history.
  static void Stage(int w, int h, int depth) {
    g_Stage.SetSize(w, h, 0, 0);
    g_Stage.m_nUndoDepth = depth;
    g_StageEditor.SetHistoryDepth(g_Stage);
  }
  // Runs the dialog: the count typed (null: left), the wheel's item chosen (-1: left),
  // then the button pressed (0: the close box). The boxes shown are answered with OK.
  bool Run(const char* count, int wheel, int press, std::string* shownCount = nullptr) {
    UiSetModalScript([=, this](UiModalLoop& loop) {
      if (loop.kind == UiModalKind::MessageBox) {
        UiModalPress(loop.window, IDOK);
        return true;
      }
      if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_STAGE_OPTIONS) return false;
      HWND dialog = loop.window;
      comboFaults_ = ComboWidthFaults(dialog, IDD_STAGE_OPTIONS);
      if (shownCount) {
        char text[16] = "";
        GetDlgItemTextA(dialog, 1036, text, sizeof(text));
        *shownCount = text;
      }
      if (count) UiModalSetText(dialog, 1036, count);
      if (wheel >= 0) {
        SendDlgItemMessageA(dialog, 1288, CB_SETCURSEL, static_cast<WPARAM>(wheel), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1288, CBN_SELCHANGE), 0);
      }
      if (press) {
        UiModalPress(dialog, press);
      } else {
        SendMessageA(dialog, WM_CLOSE, 0, 0);
      }
      return true;
    });
    const bool ok = RunStageOptionDialog(&parent, &list);
    UiSetModalScript(nullptr);
    return ok;
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) texts.push_back(box.caption + ": " + box.text);
    ClearRecordedMessageBoxes();
    return texts;
  }
};

// The undo count from 0 to 9, a number outside held to them; a raise only where the free
// memory holds the history.
TEST_F(StageOptionDlgTest, TheUndoCountAndTheFreeMemory) {
  // A 100 x 30 stage's step is reckoned at 8 805 120 bytes; raising by 8 needs 16 of them
  // (140 881 920). At 512 x 512 a step is 601 096 192 bytes: raising 1 to 5 needs
  // 4 808 769 536, which 32 bits wrap to 513 802 240, below the 3 GB free.
  struct Case {
    const char* name;
    int w, h, old;
    const char* typed;
    ULONGLONG free;
    int depth;
    bool refused;
  };
  const Case cases[] = {
      {"unchanged", 100, 30, 1, nullptr, 0, 1, false},
      {"raised with little memory", 100, 30, 1, "9", 100000000, 1, true},
      {"one byte short of the raise", 100, 30, 1, "9", 140881919, 1, true},
      {"enough for the whole history", 100, 30, 1, "9", 167297280, 9, false},
      {"raised with plenty", 100, 30, 1, "9", ULONGLONG{1} << 32, 9, false},
      {"lowered: the history as the memory allows", 100, 30, 5, "2", 44025600, 2, false},
      {"lowered to 0", 100, 30, 3, "0", 0, 0, false},
      {"0 with plenty", 100, 30, 3, "0", ULONGLONG{1} << 32, 0, false},
      {"below 0: held to 0", 100, 30, 3, "-1", ULONGLONG{1} << 32, 0, false},
      {"past 9: held to 9", 100, 30, 1, "10", ULONGLONG{1} << 32, 9, false},
      {"a large stage past 32 bits", 512, 512, 1, "5", ULONGLONG{3} << 30, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFree(ULONGLONG{1} << 40);
    Stage(c.w, c.h, c.old);
    g_StageEditor.m_bStageChanged = 0;
    SetFree(c.free);
    std::string shown;
    EXPECT_TRUE(Run(c.typed, -1, 1000, &shown));
    EXPECT_EQ(shown, std::to_string(c.old));
    EXPECT_EQ(g_Stage.m_nUndoDepth, c.depth);
    // Marked when the depth stored with the stage changed, not for an OK that kept it.
    EXPECT_EQ(g_StageEditor.m_bStageChanged, c.depth != c.old ? 1 : 0);
    const std::vector<std::string> boxes = Boxes();
    if (c.refused) {
      EXPECT_EQ(boxes, std::vector<std::string>{std::string("エラー: ") + kShortOfMemory});
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(g_StageEditor.m_Undo.vStep.size(), static_cast<size_t>(c.depth));
    }
  }
}

TEST_F(StageOptionDlgTest, TheWheelDirectionAndCancel) {
  Stage(100, 30, 1);
  // Cancel and the close box store nothing.
  EXPECT_FALSE(Run("4", 1, 1001));
  EXPECT_EQ(comboFaults_, std::vector<std::string>{}) << "the wheel's combo box is too narrow";
  EXPECT_FALSE(Run("4", 1, 0));
  EXPECT_EQ(g_Stage.m_nUndoDepth, 1);
  EXPECT_EQ(g_Stage.m_nWheelDir, 0);
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 0);
  // A refused raise keeps the new wheel direction.
  SetFree(1000);
  EXPECT_TRUE(Run("2", 1, 1000));
  EXPECT_EQ(g_Stage.m_nUndoDepth, 1);
  EXPECT_EQ(g_Stage.m_nWheelDir, 1);
  EXPECT_EQ(Boxes().size(), 1u);
}

// Every control the dialog binds is checked as it opens: one its template lacks is a
// binding fault that names it.
TEST_F(StageOptionDlgTest, EachControlItBindsIsCheckedAsItOpens) {
  Stage(100, 30, 1);
  const auto open = [this] { EXPECT_FALSE(Run(nullptr, -1, 1001)); };
  EXPECT_EQ(renamed_controls::UnnoticedRenamings(g_resEditor, IDD_STAGE_OPTIONS, open), std::vector<WORD>{});
}

}  // namespace
