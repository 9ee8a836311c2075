#include "editor/data_windows/palette_move_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editconfig.h"
#include "editor/services/stage_editor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "support/combo_widths.h"
#include "support/renamed_controls.h"

extern const UiResourceModule g_resEditor;

namespace {

// Entry i is named "i".
V<cEdBlock> Numbered(int n) {
  V<cEdBlock> list;
  for (int i = 0; i < n; ++i) {
    cEdBlock e;
    e.m_strName.Format("%d", i);
    e.m_sGraphic = static_cast<int16_t>(i);
    list.push_back(e);
  }
  return list;
}
std::string Order(const V<cEdBlock>& list) {
  std::string s;
  for (const cEdBlock& e : list) s += (s.empty() ? "" : ",") + std::string(e.m_strName.c_str());
  return s;
}

TEST(MovePaletteRange, TheOperationsOnAList) {
  struct Case {
    int size, first, last, destination, operation;
    const char* expected;
  };
  const Case cases[] = {
      {8, 3, 5, 1, PLTMOVE_MOVE, "0,3,4,5,1,2,6,7"},
      {10, 3, 5, 8, PLTMOVE_MOVE, "0,1,2,6,7,3,4,5,8,9"},  // before the old entry 8
      {10, 3, 5, 10, PLTMOVE_MOVE, "0,1,2,6,7,8,9,3,4,5"},
      {8, 3, 5, 3, PLTMOVE_MOVE, "0,1,2,3,4,5,6,7"},  // its own place
      {8, 3, 5, 4, PLTMOVE_MOVE, "0,1,2,3,4,5,6,7"},  // first + 1
      {8, 3, 5, 5, PLTMOVE_MOVE, "0,1,2,3,4,5,6,7"},  // inside the range: nothing
      {8, 3, 5, 6, PLTMOVE_MOVE, "0,1,2,3,4,5,6,7"},  // right behind it: its own place
      {8, 2, 2, 3, PLTMOVE_MOVE, "0,1,2,3,4,5,6,7"},  // one entry onto its own place
      {8, 1, 5, 3, PLTMOVE_MOVE, "0,1,2,3,4,5,6,7"},  // entry 0 never moves
      {8, 1, 5, 5, PLTMOVE_MOVE, "0,1,2,3,4,5,6,7"},
      {8, 1, 2, 5, PLTMOVE_MOVE, "0,3,4,1,2,5,6,7"},
      {8, 5, 3, 1, PLTMOVE_MOVE, "0,1,2,3,4,5,6,7"},  // last before first
      {6, 1, 2, 6, PLTMOVE_COPY, "0,1,2,3,4,5,1,2"},  // appended at the entry count
      {6, 2, 3, 1, PLTMOVE_COPY, "0,2,3,1,2,3,4,5"},
      {6, 2, 4, 3, PLTMOVE_COPY, "0,1,2,2,3,4,3,4,5"},  // inside the range: copies inserted
      {10, 4, 6, 1, PLTMOVE_DELETE, "0,1,2,3,7,8,9"},
      {6, 5, 4, 1, PLTMOVE_DELETE, "0,1,2,3,4,5"},
      {6, 0, 2, 1, PLTMOVE_DELETE, "0,1,2,3,4,5"},  // entry 0 is never in the range
      {6, 4, 6, 1, PLTMOVE_DELETE, "0,1,2,3,4,5"},  // past the end
  };
  for (const Case& c : cases) {
    V<cEdBlock> list = Numbered(c.size);
    MovePaletteRange(list, c.first, c.last, c.destination, c.operation);
    EXPECT_EQ(Order(list), c.expected) << c.first << ".." << c.last << " to " << c.destination << " op " << c.operation;
  }
}

class PltMoveDlgTest : public ::testing::Test {
 public:
  cWndList list;
  cDlg parent;

  void SetUp() override {
    UiRegisterResources(nullptr, &g_resEditor);
    GlobalData();
    g_PrjOption.SetDefault();
    g_Stage.SetDefault();
    g_Stage.Validate();
    g_CommonPalette.SetDefault();
    g_StageEditor.Reset();
    g_StageEditor.m_bStageChanged = 0;
    g_StageEditor.m_bCommonChanged = 0;
    EditConfig.SetDefault();
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    RegisterDataWindowDialogs();
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    DialogRegistry().Unregister(IDD_PALETTE_MOVE);
    DestroyWindow(parent.m_hWnd);
  }
  // Runs the dialog for the window's list as its command does, with the hands on it.
  int Run(cPaletteWnd& window, const std::function<void(HWND)>& hands) {
    UiSetModalScript([hands](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_PALETTE_MOVE) return false;
      hands(loop.window);
      return true;
    });
    sListDialogRequest request;
    request.nDialogId = IDD_PALETTE_MOVE;
    request.lpParent = &parent;
    request.lpWndList = &list;
    request.lpHandedOn = &window;
    const int result = DialogRegistry().RunListDialog(request);
    UiSetModalScript(nullptr);
    return result;
  }
  static std::function<void(HWND)> Typed(int first, int last, int destination, int operation, int press) {
    return [=](HWND dialog) {
      SetDlgItemInt(dialog, 1038, static_cast<UINT>(first), TRUE);
      SetDlgItemInt(dialog, 1004, static_cast<UINT>(last), TRUE);
      SetDlgItemInt(dialog, 1005, static_cast<UINT>(destination), TRUE);
      SendDlgItemMessageA(dialog, 1040, CB_SETCURSEL, static_cast<WPARAM>(operation), 0);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1040, CBN_SELCHANGE), 0);
      UiModalPress(dialog, press);
    };
  }
};

TEST_F(PltMoveDlgTest, OkRearrangesTheStagePaletteAndThePlacedCellsFollowTheNumbers) {
  g_Stage.m_vBlockPalette = Numbered(10);
  // A placed cell that takes every field from stage entry 5, one that takes them from 9.
  for (auto [cell, source] : {std::pair{0, 5}, std::pair{1, 9}}) {
    cEdBlock& placed = g_Stage.m_vBlock[static_cast<size_t>(cell)];
    placed.m_sGraphic = 1;
    placed.m_cInheritKind = INHERIT_STAGE;
    placed.m_sInheritNum = static_cast<int16_t>(source);
    placed.m_bbInherit.assign(cEdBlock::kGroups, 1);
  }
  g_Stage.UpdateBlockInheritStage();
  ASSERT_STREQ(g_Stage.m_vBlock[0].m_strName.c_str(), "5");
  g_StageEditor.m_nCurIndex = 9;
  g_StageEditor.m_Clip.bValid = 1;
  cPaletteWnd window(&parent, &list, &g_Stage.m_vBlockPalette, PLTSCOPE_STAGE);
  std::string shown[3];
  bool destinationEnabled = true, destinationSpinEnabled = true;
  EXPECT_EQ(Run(window,
                [&](HWND dialog) {
                  const int ids[3] = {1038, 1004, 1005};
                  for (int i = 0; i < 3; ++i) {
                    char text[16] = "";
                    GetDlgItemTextA(dialog, ids[i], text, sizeof(text));
                    shown[i] = text;
                  }
                  Typed(4, 6, 1, PLTMOVE_DELETE, 0)(dialog);
                  destinationEnabled = IsWindowEnabled(GetDlgItem(dialog, 1005));
                  destinationSpinEnabled = IsWindowEnabled(GetDlgItem(dialog, 1013));
                  UiModalPress(dialog, 1000);
                }),
            1);
  EXPECT_EQ(shown[0] + shown[1] + shown[2], "111");
  EXPECT_FALSE(destinationEnabled);
  EXPECT_FALSE(destinationSpinEnabled) << "the up-down control steps a destination that is not used";
  EXPECT_EQ(Order(g_Stage.m_vBlockPalette), "0,1,2,3,7,8,9");
  EXPECT_EQ(g_StageEditor.m_nCurIndex, 6);
  EXPECT_EQ(g_StageEditor.m_Clip.bValid, 0);
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 1);
  EXPECT_EQ(g_StageEditor.m_bCommonChanged, 0);
  // Number 5 now names the old entry 8; number 9 names nothing: that cell loses its
  // inheritance and keeps the fields it had.
  EXPECT_STREQ(g_Stage.m_vBlock[0].m_strName.c_str(), "8");
  EXPECT_STREQ(g_Stage.m_vBlock[1].m_strName.c_str(), "9");
  EXPECT_EQ(g_Stage.m_vBlock[1].m_cInheritKind, INHERIT_NONE);
}

TEST_F(PltMoveDlgTest, CommonPaletteMovesCancelAndTheOwnPlace) {
  g_CommonPalette.m_vBlock = Numbered(8);
  // A stage palette entry that takes every field from common entry 1.
  g_Stage.m_vBlockPalette = Numbered(3);
  g_Stage.m_vBlockPalette[2].m_cInheritKind = INHERIT_COMMON;
  g_Stage.m_vBlockPalette[2].m_sInheritNum = 1;
  g_Stage.m_vBlockPalette[2].m_bbInherit.assign(cEdBlock::kGroups, 1);
  cPaletteWnd window(&parent, &list, &g_CommonPalette.m_vBlock, PLTSCOPE_COMMON);

  // Cancel and the close box change nothing. The operation's combo box holds its longest
  // item.
  EXPECT_EQ(Run(window, Typed(3, 5, 1, PLTMOVE_MOVE, 1001)), 0);
  EXPECT_EQ(Run(window,
                [](HWND dialog) {
                  EXPECT_EQ(ComboWidthFaults(dialog, IDD_PALETTE_MOVE), std::vector<std::string>{});
                  SendMessageA(dialog, WM_CLOSE, 0, 0);
                }),
            0);
  EXPECT_EQ(Order(g_CommonPalette.m_vBlock), "0,1,2,3,4,5,6,7");
  EXPECT_EQ(g_StageEditor.m_bCommonChanged, 0);

  // Onto its own place: nothing moves, and nothing is marked changed.
  g_StageEditor.m_Clip.bValid = 1;
  EXPECT_EQ(Run(window, Typed(1, 5, 3, PLTMOVE_MOVE, 1000)), 1);
  EXPECT_EQ(Order(g_CommonPalette.m_vBlock), "0,1,2,3,4,5,6,7");
  EXPECT_EQ(g_StageEditor.m_bCommonChanged, 0);
  EXPECT_EQ(g_StageEditor.m_Clip.bValid, 0);

  // Numbers past the ranges are held to them: the destination to the entry count.
  EXPECT_EQ(Run(window, Typed(3, 5, 50, PLTMOVE_MOVE, 1000)), 1);
  EXPECT_EQ(Order(g_CommonPalette.m_vBlock), "0,1,2,6,7,3,4,5");
  EXPECT_EQ(Run(window, Typed(3, 5, 1, PLTMOVE_MOVE, 1000)), 1);
  EXPECT_EQ(Order(g_CommonPalette.m_vBlock), "0,6,7,3,1,2,4,5");
  EXPECT_EQ(g_StageEditor.m_bCommonChanged, 1);
  // The stage entry takes its fields from the entry now numbered 1: the stage changed
  // with it.
  EXPECT_STREQ(g_Stage.m_vBlockPalette[2].m_strName.c_str(), "6");
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 1);
}

// The three numbers are held to their ranges as they are stored: the first and the last
// entry from 1 (never entry 0) to the entry count - 1, the destination from 1 to the entry
// count. A number held to its bound takes effect; one outside it would make the operation
// do nothing.
TEST_F(PltMoveDlgTest, TheNumbersAreHeldToTheirRanges) {
  struct sCase {
    int first, last, destination, operation;
    const char* expected;
  };
  const sCase cases[] = {
      {0, 2, 5, PLTMOVE_MOVE, "0,3,4,1,2,5,6,7"},    // the first entry held to 1
      {1, 0, 5, PLTMOVE_MOVE, "0,2,3,4,1,5,6,7"},    // the last entry held to 1
      {1, -3, 5, PLTMOVE_MOVE, "0,2,3,4,1,5,6,7"},   // ... from below 0 too
      {3, 4, 0, PLTMOVE_MOVE, "0,3,4,1,2,5,6,7"},    // the destination held to 1
      {9, 9, 1, PLTMOVE_MOVE, "0,7,1,2,3,4,5,6"},    // first and last held to 7
      {6, 20, 1, PLTMOVE_DELETE, "0,1,2,3,4,5"},     // the last entry held to 7
      {7, 7, 9, PLTMOVE_COPY, "0,1,2,3,4,5,6,7,7"},  // the destination held to 8
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " to " << c.destination << " op " << c.operation);
    g_CommonPalette.m_vBlock = Numbered(8);
    cPaletteWnd window(&parent, &list, &g_CommonPalette.m_vBlock, PLTSCOPE_COMMON);
    EXPECT_EQ(Run(window, Typed(c.first, c.last, c.destination, c.operation, 1000)), 1);
    EXPECT_EQ(Order(g_CommonPalette.m_vBlock), c.expected);
  }
}

// The dialog opens where the palette window stands (its x, then its y).
TEST_F(PltMoveDlgTest, ItOpensAtThePaletteWindowsPlace) {
  g_CommonPalette.m_vBlock = Numbered(4);
  cPaletteWnd window(&parent, &list, &g_CommonPalette.m_vBlock, PLTSCOPE_COMMON);
  window.m_nWinX = 230;
  window.m_nWinY = 70;
  RECT placed{};
  EXPECT_EQ(Run(window,
                [&](HWND dialog) {
                  GetWindowRect(dialog, &placed);
                  UiModalPress(dialog, 1001);
                }),
            0);
  EXPECT_EQ(placed.left, 230);
  EXPECT_EQ(placed.top, 70);
}

// "削除" chosen with the keys (Down, Down on the operation's combo box): the destination
// and its up-down control are disabled and drawn so with the paints that follow the keys,
// no click needed.
TEST_F(PltMoveDlgTest, DeleteChosenWithTheKeysGreysTheDestinationAtOnce) {
  g_Stage.m_vBlockPalette = Numbered(10);
  cPaletteWnd window(&parent, &list, &g_Stage.m_vBlockPalette, PLTSCOPE_STAGE);
  // The dots of the destination and its up-down control in the dialog's surface.
  const auto destination = [](HWND dialog) {
    std::vector<std::uint32_t> all, dots;
    int w = 0, h = 0;
    if (!UiGetWindowSurface(dialog, all, w, h)) return dots;
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    for (int id : {1005, 1013}) {
      RECT r{};
      GetWindowRect(GetDlgItem(dialog, id), &r);
      for (int y = r.top - origin.y; y < r.bottom - origin.y; ++y)
        for (int x = r.left - origin.x; x < r.right - origin.x; ++x)
          dots.push_back(all[static_cast<size_t>(y) * w + x]);
    }
    return dots;
  };
  std::vector<std::uint32_t> before, after;
  bool enabled = true;
  EXPECT_EQ(Run(window,
                [&](HWND dialog) {
                  UiRedrawNow(dialog);
                  before = destination(dialog);
                  SetFocus(GetDlgItem(dialog, 1040));
                  UiInjectKeyPress(nullptr, VK_DOWN);
                  UiInjectKeyPress(nullptr, VK_DOWN);
                  MSG msg;
                  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    if (IsDialogMessageA(dialog, &msg)) continue;
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                  }
                  enabled = IsWindowEnabled(GetDlgItem(dialog, 1005)) || IsWindowEnabled(GetDlgItem(dialog, 1013));
                  after = destination(dialog);
                  UiModalPress(dialog, 1001);
                }),
            0);
  EXPECT_FALSE(enabled);
  ASSERT_FALSE(before.empty());
  EXPECT_NE(after, before) << "the destination is still drawn enabled";
}

// Every control the dialog binds is checked as it opens: one its template lacks is a
// binding fault that names it.
TEST_F(PltMoveDlgTest, EachControlItBindsIsCheckedAsItOpens) {
  g_CommonPalette.m_vBlock = Numbered(4);
  cPaletteWnd window(&parent, &list, &g_CommonPalette.m_vBlock, PLTSCOPE_COMMON);
  const auto open = [&] { EXPECT_EQ(Run(window, [](HWND dialog) { UiModalPress(dialog, 1001); }), 0); };
  EXPECT_EQ(renamed_controls::UnnoticedRenamings(g_resEditor, IDD_PALETTE_MOVE, open), std::vector<WORD>{});
}

TEST_F(PltMoveDlgTest, TheDialogsSize) {
  g_CommonPalette.m_vBlock = Numbered(4);
  cPaletteWnd window(&parent, &list, &g_CommonPalette.m_vBlock, PLTSCOPE_COMMON);
  RECT client{};
  EXPECT_EQ(Run(window,
                [&](HWND dialog) {
                  GetClientRect(dialog, &client);
                  UiModalPress(dialog, 1001);
                }),
            0);
  EXPECT_GE(client.right, 100);
  EXPECT_GE(client.bottom, 100);
  EXPECT_LE(client.right, 640);
  EXPECT_LE(client.bottom, 480);
}

}  // namespace
