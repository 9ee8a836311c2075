// The value and string questions: the caller's int or string written only on OK, within
// the range or length, the up-down control stepping the edit, a second question over the
// first, and every control they bind checked as they open.
#include "editor/pages/input_dlgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/editor_services_ids.h"
#include "support/asking_windows.h"
#include "support/renamed_controls.h"

namespace {

// A person's hands on one question: what they do once the dialog stands.
using Hands = std::function<void(HWND dialog)>;

class InputDlgTest : public AskingWindowsTest {
 protected:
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

TEST_F(InputDlgTest, ValueDialogWritesTheCallersIntOnlyOnOk) {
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
    // Another window of the editor waits under the question, and takes input again after it.
    EXPECT_FALSE(otherEnabled) << c.name;
    EXPECT_TRUE(IsWindowEnabled(other.m_hWnd)) << c.name;
    EXPECT_EQ(cValueInputDlg::s_lpAlive, nullptr);
  }
}

TEST_F(InputDlgTest, UpDownArrowsChangeTheEditNotTheInt) {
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

TEST_F(InputDlgTest, ASecondQuestionOpenedWhileTheFirstRunsReplacesItAndBothEndWell) {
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

TEST_F(InputDlgTest, StringDialogKeepsItsLimits) {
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

// Every control a question binds is checked as it opens: one its template lacks is a
// binding fault that names it.
TEST_F(InputDlgTest, EachControlAQuestionBindsIsCheckedAsItOpens) {
  const auto value = [this] {
    int number = 5;
    Script({[](HWND dialog) { UiModalPress(dialog, 1001); }});
    EXPECT_EQ(InputValue(&parent, &list, &number, 1, 999, "データ数", 0, 0), 0);
  };
  EXPECT_EQ(renamed_controls::UnnoticedRenamings(g_resEditor, IDD_INPUT_VALUE, value), std::vector<WORD>{});
  const auto text = [this] {
    cStr name("old");
    Script({[](HWND dialog) { UiModalPress(dialog, 1001); }});
    EXPECT_EQ(InputString(&parent, &list, &name, 12, 1, "変数名の入力", 0, 0), 0);
  };
  EXPECT_EQ(renamed_controls::UnnoticedRenamings(g_resEditor, IDD_INPUT_STRING, text), std::vector<WORD>{});
}

}  // namespace
