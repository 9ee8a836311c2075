#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/services/input_dlgs.h"
#include "editor/services/message_wnd.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"

extern const UiResourceModule g_resEditor;

namespace {

std::string ItemText(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}
std::string WindowText(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

// A person's hands on one question: what they do once the dialog stands.
using Hands = std::function<void(HWND dialog)>;

class GenericDlgTest : public ::testing::Test {
 protected:
  cWndList list;
  cDlg parent;  // the window that asks
  cDlg other;   // another registered window
  void SetUp() override {
    UiRegisterResources(nullptr, &g_resEditor);
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    other.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 500, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    list.m_Dialogs.push_back(&parent);
    list.m_Dialogs.push_back(&other);
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    DestroyWindow(other.m_hWnd);
    DestroyWindow(parent.m_hWnd);
  }
  // Scripts the next questions, one pair of hands each, in order.
  static void Script(std::vector<Hands> hands) {
    auto next = std::make_shared<size_t>(0);
    UiSetModalScript([hands, next](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::Dialog || *next >= hands.size()) return false;
      hands[(*next)++](loop.window);
      return true;
    });
  }
};

TEST_F(GenericDlgTest, ValueDialogWritesTheCallersIntOnlyOnOk) {
  struct Case {
    const char* name;
    const char* typed;  // null: nothing typed
    int press;          // a button, IDCANCEL for Esc, 0 for the close box
    int result, value;
  };
  const Case cases[] = {
      {"OK writes the number shown", "42", 1000, 1, 42},
      {"OK without typing keeps the number", nullptr, 1000, 1, 5},
      {"above the maximum: the maximum", "5000", 1000, 1, 999},
      {"below the minimum: the minimum", "-3", 1000, 1, 1},
      {"Cancel", "42", 1001, 0, 5},
      {"Esc", "42", IDCANCEL, 0, 5},
      {"close box", "42", 0, 0, 5},
  };
  for (const Case& c : cases) {
    int value = 5;
    std::string shown, caption, selected;
    bool otherEnabled = false;
    Script({[&](HWND dialog) {
      shown = ItemText(dialog, 1003);
      caption = WindowText(dialog);
      DWORD start = 0, end = 0;
      SendDlgItemMessageA(dialog, 1003, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      selected = shown.substr(start, end - start);
      otherEnabled = IsWindowEnabled(other.m_hWnd);
      if (c.typed) UiModalSetText(dialog, 1003, c.typed);
      if (c.press) {
        UiModalPress(dialog, c.press);
      } else {
        SendMessageA(dialog, WM_CLOSE, 0, 0);
      }
    }});
    EXPECT_EQ(InputValue(&parent, &list, &value, 1, 999, "データ数", 10, 10), c.result) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
    EXPECT_EQ(shown, "5") << c.name;
    EXPECT_EQ(selected, "5") << c.name;  // typing replaces it
    EXPECT_EQ(caption, "データ数") << c.name;
    EXPECT_TRUE(otherEnabled) << c.name;  // the question disables no other window
    EXPECT_EQ(cValueInputDlg::s_lpAlive, nullptr);
  }
}

TEST_F(GenericDlgTest, UpDownArrowsChangeTheEditNotTheInt) {
  HWND spin = nullptr;
  auto arrow = [&](HWND dialog, int delta) {
    spin = GetDlgItem(dialog, 1011);
    NMUPDOWN n{};
    n.hdr.hwndFrom = spin;
    n.hdr.idFrom = 1011;
    n.hdr.code = UDN_DELTAPOS;
    n.iDelta = delta;
    SendMessageA(dialog, WM_NOTIFY, 1011, reinterpret_cast<LPARAM>(&n));
  };
  int value = 998;
  cCtrl button;  // the page's "データ数" button
  button.m_hWnd = parent.m_hWnd;
  std::vector<std::string> shown;
  std::vector<int> seen;
  Script({[&](HWND dialog) {
            arrow(dialog, 1);
            shown.push_back(ItemText(dialog, 1003));
            seen.push_back(value);
            arrow(dialog, 1);  // held at the maximum
            shown.push_back(ItemText(dialog, 1003));
            UiModalPress(dialog, 1001);
          },
          [&](HWND dialog) {
            arrow(dialog, -1);
            UiModalPress(dialog, 1000);
          }});
  EXPECT_EQ(InputValueCtl(&parent, &list, &value, 1, 999, "データ数", &button, 0), 0);
  EXPECT_NE(spin, nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"999", "999"}));
  EXPECT_EQ(seen, (std::vector<int>{998}));
  EXPECT_EQ(value, 998);
  EXPECT_EQ(InputValueCtl(&parent, &list, &value, 1, 999, "データ数", &button, 0), 1);
  EXPECT_EQ(value, 997);
}

TEST_F(GenericDlgTest, ASecondQuestionOpenedWhileTheFirstRunsReplacesItAndBothEndWell) {
  // A palette window that stays enabled asks again while the first question is open.
  int first = 5, second = 50;
  cValueInputDlg* outer = nullptr;
  Script({[&](HWND dialog) {
            outer = cValueInputDlg::s_lpAlive;
            EXPECT_EQ(InputValue(&parent, &list, &second, 1, 99, "二つ目", 0, 0), 1);
            EXPECT_EQ(cValueInputDlg::s_lpAlive, outer);  // current again
            UiModalSetText(dialog, 1003, "8");
            UiModalPress(dialog, 1000);
          },
          [&](HWND dialog) {
            EXPECT_NE(cValueInputDlg::s_lpAlive, outer);
            EXPECT_EQ(WindowText(dialog), "二つ目");
            UiModalSetText(dialog, 1003, "7");
            UiModalPress(dialog, 1000);
          }});
  EXPECT_EQ(InputValue(&parent, &list, &first, 1, 999, "データ数", 0, 0), 1);
  EXPECT_EQ(first, 8);
  EXPECT_EQ(second, 7);
  EXPECT_EQ(cValueInputDlg::s_lpAlive, nullptr);
}

TEST_F(GenericDlgTest, StringDialogKeepsItsLimits) {
  struct Case {
    const char* name;
    int length, doubleByte;
    const char* typed;
    int press;
    const char* result;
  };
  const Case cases[] = {
      {"a variable name: 12 characters, double-byte ones counting one", 12, 1, "あいうえおかきくけこさしすせ", 1000,
       "あいうえおかきくけこさし"},
      {"bytes without the flag", 4, 0, "abcdefg", 1000, "abcd"},
      {"a double-byte character is never split", 4, 0, "aあいう", 1000, "aあ"},
      {"Cancel keeps the string", 12, 1, "x", 1001, "old"},
      {"close box keeps the string", 12, 1, "x", 0, "old"},
  };
  for (const Case& c : cases) {
    cStr text("old");
    std::string shown;
    Script({[&](HWND dialog) {
      shown = ItemText(dialog, 1003);
      UiModalSetText(dialog, 1003, c.typed);
      if (c.press) {
        UiModalPress(dialog, c.press);
      } else {
        SendMessageA(dialog, WM_CLOSE, 0, 0);
      }
    }});
    const int result = InputString(&parent, &list, &text, c.length, c.doubleByte, "変数名の入力", 0, 0);
    EXPECT_EQ(result, c.press == 1000 ? 1 : 0) << c.name;
    EXPECT_EQ(std::string(text.c_str()), c.result) << c.name;
    EXPECT_EQ(shown, "old") << c.name;
    EXPECT_EQ(cStringInputDlg::s_lpAlive, nullptr);
  }
}

// The host's pump, as the editor's start-up installs it: what the screen shows when it runs.
std::vector<HCURSOR> g_pumpedCursors;
void RecordingPump() { g_pumpedCursors.push_back(GetCursor()); }

TEST_F(GenericDlgTest, MessageWindowDisablesTheOthersAndShowsTheWaitCursorAtOnce) {
  const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT), arrow = LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(arrow);
  g_pumpedCursors.clear();
  UiSetHostPump(&RecordingPump);
  parent.m_nWinX = 100;
  parent.m_nWinY = 80;
  parent.m_rcClient = RECT{0, 0, 400, 300};
  // No message is taken from here on: the cursor must reach the host all the same.
  ShowMessageWndOwned(&parent, &list, "ステージを読み込んでいます...", "ステージの読み込み", &parent, 1, 1);
  cMessageDlg* first = cMessageDlg::s_lpAlive;
  ASSERT_NE(first, nullptr);
  HWND firstWindow = first->m_hWnd;
  ASSERT_NE(firstWindow, nullptr);
  EXPECT_EQ(GetCursor(), wait);
  ASSERT_FALSE(g_pumpedCursors.empty());
  EXPECT_EQ(g_pumpedCursors.front(), wait);
  EXPECT_FALSE(IsWindowEnabled(parent.m_hWnd));
  EXPECT_FALSE(IsWindowEnabled(other.m_hWnd));
  EXPECT_TRUE(IsWindowEnabled(firstWindow));
  EXPECT_EQ(ItemText(firstWindow, 1017), "ステージを読み込んでいます...");
  EXPECT_EQ(WindowText(firstWindow), "ステージの読み込み");
  // Centred on its owner.
  RECT client{};
  GetClientRect(firstWindow, &client);
  POINT centre{client.right / 2, client.bottom / 2};
  ClientToScreen(firstWindow, &centre);
  EXPECT_NEAR(centre.x, 100 + 200, 12);
  EXPECT_NEAR(centre.y, 80 + 150, 40);

  // A second one replaces the first.
  ShowMessageWndOwned(&parent, &list, "ステージを保存しています...", "ステージの保存", &parent, 1, 1);
  EXPECT_FALSE(IsWindow(firstWindow));
  ASSERT_NE(cMessageDlg::s_lpAlive, nullptr);
  HWND window = cMessageDlg::s_lpAlive->m_hWnd;
  EXPECT_EQ(ItemText(window, 1017), "ステージを保存しています...");
  EXPECT_EQ(list.m_Dialogs.size(), 3u);
  EXPECT_FALSE(IsWindowEnabled(other.m_hWnd));

  CloseMessageWnd();
  UiSetHostPump(nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(cMessageDlg::s_lpAlive, nullptr);
  EXPECT_EQ(list.m_Dialogs.size(), 2u);
  EXPECT_TRUE(IsWindowEnabled(parent.m_hWnd));
  EXPECT_TRUE(IsWindowEnabled(other.m_hWnd));
  EXPECT_EQ(GetCursor(), arrow);
  // Without a message window only the cursor is reset.
  SetCursor(wait);
  CloseMessageWnd();
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(list.m_Dialogs.size(), 2u);
}

TEST_F(GenericDlgTest, MessageWindowBesideAControlOrAtAPointAndClosedByThePerson) {
  cDlg control;
  control.m_hWnd =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 50, 60, 40, 20, nullptr, nullptr, nullptr, nullptr);
  cCtrl item;
  item.m_hWnd = control.m_hWnd;
  ShowMessageWndCtl(&parent, &list, "サイズを変更しています...", "ステージサイズの変更", &item, 0, 0);
  ASSERT_NE(cMessageDlg::s_lpAlive, nullptr);
  HWND window = cMessageDlg::s_lpAlive->m_hWnd;
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 60);

  ShowMessageWnd(&parent, &list, "ステージを作成しています...", "ステージの新規作成", 30, 40, 0);
  window = cMessageDlg::s_lpAlive->m_hWnd;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  // Closed by the person (Alt+F4): the others come back, and the object leaves no entry
  // in the registry when it goes.
  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(IsWindowEnabled(other.m_hWnd));
  CloseMessageWnd();
  EXPECT_EQ(list.m_Dialogs.size(), 2u);
  DestroyWindow(control.m_hWnd);
}

}  // namespace
