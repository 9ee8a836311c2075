// The command dialog as the command list opens it through the dialog registry: a new
// command's grid of 36 kind buttons, an existing command going straight to its kind's
// page, kinds without a page showing the grid, the value list sized by the page base, and
// a page that cannot be made. The pages of the kinds come later; a page of the tests
// stands in for them. The modal script acts as the person inside each dialog's loop.
#include "editor/flows/cmd_edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "controls/list_dialogs.h"
#include "platform/ui/winuser.h"
#include "resources/editor_flows_ids.h"
#include "tests/editor/flows/cmd_page_fixture.h"

namespace cmd_edit_test {

constexpr WORD kTestPage = 991;
constexpr WORD kTestValue = 61;

// A command page of the tests: its value edit shows value 0 when the kind has one.
class cTestCmdPage : public cCmdPage {
 public:
  cTestCmdPage(WORD dialogId, cDlg* parent, int modal, const CMDEDITCTX& context, cWndList* list, cCtrl* anchor,
               int flag)
      : cCmdPage(dialogId, parent, modal, context, list, anchor, flag) {
    if (!Cmd().m_vValue.empty()) m_Rows.Edit(kTestValue, &Cmd().m_vValue[0], -999, 999);
  }
};

// A page for which no memory is left.
class cNoMemoryPage : public cTestCmdPage {
 public:
  using cTestCmdPage::cTestCmdPage;
  static void* operator new(size_t, const std::nothrow_t&) noexcept { return nullptr; }
  static void operator delete(void* p) { ::operator delete(p); }
};

class CmdEditTest : public cmd_page_fixture::CmdPageTest {
 public:
  // What the script saw, in order ("205" and each page's template id), and the person's
  // hands in each dialog.

  void SetUp() override {
    CmdPageTest::SetUp();
    // The editor's own pages make way for the test page, registered by each test.
    CommandPages().fill({});
  }
  void TearDown() override {
    CommandPages().fill({});
    CmdPageTest::TearDown();
  }
  // Opens the command dialog on the command as the command list does.
  int Open(cEdCommand& cmd, bool isNew) { return OpenDialog(cmd, isNew); }
};

cEdCommand Of(int kind, int values = 0, int category = 0) {
  cEdCommand c;
  c.m_cCategory = static_cast<BYTE>(category);
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_vValue.assign(static_cast<size_t>(values), 7);
  return c;
}

void CloseBox(HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); }

TEST_F(CmdEditTest, ANewCommandShowsThirtySixLabelledButtonsInThreeColumns) {
  cEdCommand cmd = Of(0);
  hands[IDD_CMD_EDIT] = [](HWND d) {
    std::map<LONG, std::vector<int>> columns;  // left edge -> the kinds, top to bottom
    for (int slot = 1; slot <= kCmdKindSlots; ++slot) {
      HWND button = GetDlgItem(d, cCmdEditPage::ButtonOf(slot));
      ASSERT_NE(button, nullptr) << slot;
      EXPECT_EQ(IsWindowVisible(button) != 0, slot <= kCmdKinds) << slot;
      if (slot > kCmdKinds) continue;
      char text[64] = {};
      GetWindowTextA(button, text, sizeof text);
      EXPECT_EQ(std::string(text), g_FlowCommandKind[slot].m_strName.c_str()) << slot;
      RECT r{};
      GetWindowRect(button, &r);
      std::vector<int>& column = columns[r.left];
      if (!column.empty()) {
        RECT above{};
        GetWindowRect(GetDlgItem(d, cCmdEditPage::ButtonOf(column.back())), &above);
        EXPECT_GT(r.top, above.top) << slot;
      }
      column.push_back(slot);
    }
    // Kind order down three columns of twelve.
    ASSERT_EQ(columns.size(), 3u);
    int first = 1;
    for (const auto& [left, kinds] : columns) {
      ASSERT_EQ(kinds.size(), 12u) << left;
      EXPECT_EQ(kinds.front(), first) << left;
      first += 12;
    }
    CloseBox(d);
  };
  // The close box accepts nothing, and the list drops the new command.
  EXPECT_EQ(Open(cmd, true), 0);
  EXPECT_EQ(seen, std::vector<int>{IDD_CMD_EDIT});
  EXPECT_EQ(cmd.m_cKind, 0);
}

TEST_F(CmdEditTest, AnExistingCommandOfAKindWithoutAPageShowsTheGridAndChangesNothing) {
  RegisterCommandPage<cTestCmdPage>(cmdChargeMove, kTestPage);
  for (int kind : {0, 37, 38, 39, 40, 41, 42, 43, 44, 45, 50, -1, -128, 127}) {
    SCOPED_TRACE(kind);
    cEdCommand cmd = Of(kind, 4);
    const cEdCommand before = cmd;
    hands[IDD_CMD_EDIT] = CloseBox;
    EXPECT_EQ(Open(cmd, false), 0);
    EXPECT_EQ(seen, std::vector<int>{IDD_CMD_EDIT});
    EXPECT_TRUE(cmd == before);
  }
}

TEST_F(CmdEditTest, AnExistingCommandOpensItsPageWithoutShowingTheDialog) {
  RegisterCommandPage<cTestCmdPage>(cmdChargeMove, kTestPage);
  RegisterCommandPage<cTestCmdPage>(cmdChangeDirection, kTestPage);
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    cEdCommand cmd = Of(cmdChangeDirection, 1);
    hands[kTestPage] = [ok](HWND d) {
      SetDlgItemTextA(d, kTestValue, "-3");
      UiModalPress(d, ok ? 1000 : 1001);
    };
    EXPECT_EQ(Open(cmd, false), ok ? IDOK : 0);
    // The script met the page alone: the dialog ended before it showed.
    EXPECT_EQ(seen, std::vector<int>{kTestPage});
    EXPECT_EQ(cmd.m_cKind, cmdChangeDirection);
    EXPECT_EQ(cmd.m_vValue.Size(), 1);
    EXPECT_EQ(cmd.m_vValue[0], ok ? -3 : 7);
  }
  cEdCommand charge = Of(cmdChargeMove);
  hands[kTestPage] = [](HWND d) { UiModalPress(d, 1000); };
  EXPECT_EQ(Open(charge, false), IDOK);
  EXPECT_EQ(seen, std::vector<int>{kTestPage});
}

TEST_F(CmdEditTest, AChosenKindRunsItsPageOnTheCommandAndAKindWithoutAPageDoesNothing) {
  RegisterCommandPage<cTestCmdPage>(cmdMessage, kTestPage);
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    cEdCommand cmd = Of(0, 0, 1);
    hands[IDD_CMD_EDIT] = [&](HWND d) {
      // "ウエイト" has no page yet: its button does nothing, and the dialog stays.
      UiModalPress(d, cCmdEditPage::ButtonOf(cmdWait));
      EXPECT_TRUE(IsWindowVisible(d));
      EXPECT_EQ(cmd.m_cKind, 0);
      UiModalPress(d, cCmdEditPage::ButtonOf(cmdMessage));
    };
    hands[kTestPage] = [ok](HWND d) { UiModalPress(d, ok ? 1000 : 1001); };
    EXPECT_EQ(Open(cmd, true), ok ? IDOK : 0);
    EXPECT_EQ(seen, (std::vector<int>{IDD_CMD_EDIT, kTestPage}));
    // The kind and the flow category are written before the page opens, and its value
    // list is sized: they stay after Cancel (the list then drops the new command).
    EXPECT_EQ(cmd.m_cCategory, 0);
    EXPECT_EQ(cmd.m_cKind, cmdMessage);
    EXPECT_EQ(cmd.m_vValue.Size(), 17);
  }
}

TEST_F(CmdEditTest, ThePageBaseSizesTheValueListByTheKindsTable) {
  struct Case {
    int category;
    int kind;
    int stored;
    int values;
  };
  const Case cases[] = {
      {0, cmdMessage, 0, 17},       {0, cmdRunCode, 3, 0}, {0, cmdJump, 9, 5},
      {1, itemCmdChangeFlow, 0, 2}, {1, 4, 0, 17},         {1, 21, 5, 0},  // item kinds 4 and 21: flow 19, 36
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.category << "/" << c.kind);
    cEdCommand cmd = Of(c.kind, c.stored, c.category);
    CMDEDITCTX context;
    context.lpCmd = &cmd;
    cTestCmdPage page(kTestPage, nullptr, 1, context, &windows, nullptr, 0);
    ASSERT_EQ(cmd.m_vValue.Size(), c.values);
    // Kept entries keep their values, new ones are 0.
    for (int i = 0; i < c.values; ++i) EXPECT_EQ(cmd.m_vValue[static_cast<size_t>(i)], i < c.stored ? 7 : 0) << i;
  }
}

TEST_F(CmdEditTest, APageThatCannotBeMadeAcceptsNothing) {
  RegisterCommandPage<cNoMemoryPage>(cmdOffScreenAvoidMove, kTestPage);
  cEdCommand existing = Of(cmdOffScreenAvoidMove);
  EXPECT_EQ(Open(existing, false), 0);
  EXPECT_TRUE(seen.empty());
  cEdCommand fresh = Of(0);
  hands[IDD_CMD_EDIT] = [](HWND d) { UiModalPress(d, cCmdEditPage::ButtonOf(cmdOffScreenAvoidMove)); };
  EXPECT_EQ(Open(fresh, true), 0);
  const std::vector<RecordedMessageBox> boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "メモリが不足しています！");
}

}  // namespace cmd_edit_test
