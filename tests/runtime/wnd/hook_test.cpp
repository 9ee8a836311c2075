#include "runtime/wnd/hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/controls.h"

namespace {

struct Got {
  UINT message;
  WPARAM key;
};
std::vector<Got> g_got;
int g_ctrlAtKeyDown = -1;      // the Ctrl-held flag as the last WM_KEYDOWN arrived
std::vector<WORD> g_commands;  // the menu commands the dialog received

LRESULT Catcher(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_HOOKKEY) g_got.push_back(Got{message, wParam});
  if (message == WM_COMMAND && lParam == 0) g_commands.push_back(LOWORD(wParam));
  if (message == WM_KEYDOWN) g_ctrlAtKeyDown = cHook::s_bCtrl;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class HookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cHook::UnhookAll();  // a hook of another thread (a dialog test's) serves no window here
    UiResetInput();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Catcher;
    wc.lpszClassName = "HookCatcher";
    RegisterClassA(&wc);
    dialog_ = CreateWindowExA(0, "HookCatcher", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
    edit_ = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 12, dialog_, nullptr, nullptr, nullptr);
    SetFocus(edit_);
    Pump();
    g_got.clear();
    cHook::s_bCtrl = 0;
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    cHook::UnhookAll();
    UiResetInput();
  }
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // The messages the dialog window itself received (the edit has the focus).
  std::vector<Got> Press(int vk) {
    g_got.clear();
    UiInjectKey(nullptr, vk, true);
    Pump();
    return g_got;
  }
  HWND dialog_ = nullptr;
  HWND edit_ = nullptr;
  cHook hook_;
};

bool Same(const std::vector<Got>& a, const std::vector<Got>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].message != b[i].message || a[i].key != b[i].key) return false;
  }
  return true;
}

TEST_F(HookTest, KeysOfTheActiveDialogAreRepostedByTheRules) {
  ASSERT_TRUE(hook_.Set(dialog_, 0));
  EXPECT_EQ(GetPropA(dialog_, "cHook"), &hook_);
  struct Case {
    int vk;
    const char* composition;
    std::vector<Got> expected;
  };
  const Case cases[] = {
      {VK_RETURN, "", {{WM_KEYDOWN, VK_RETURN}}},
      {VK_RETURN, "かな", {}},  // stays with the input method
      {VK_DOWN, "", {{WM_HOOKKEY, VK_DOWN}}},
      {VK_DOWN, "かな", {{WM_KEYDOWN, VK_DOWN}}},
      {VK_F8, "", {{WM_HOOKKEY, VK_F8}}},
      {VK_F9, "", {{WM_KEYDOWN, VK_F9}}},
      {VK_TAB, "", {}},
      {'A', "", {{WM_KEYDOWN, 'A'}}},
  };
  for (const Case& c : cases) {
    UiSetComposition(c.composition);
    std::vector<Got> got = Press(c.vk);
    std::string seen;
    for (const Got& g : got) seen += std::to_string(g.message) + ":" + std::to_string(g.key) + " ";
    EXPECT_TRUE(Same(got, c.expected)) << c.vk << " " << seen;
    UiInjectKey(nullptr, c.vk, false);
    Pump();
  }
  UiSetComposition("");
  // The key still reaches the focused control: the arrow moved the edit's caret.
  SetWindowTextA(edit_, "ab");
  SendMessageA(edit_, EM_SETSEL, 2, 2);
  Press(VK_LEFT);
  EXPECT_EQ(SendMessageA(edit_, EM_GETSEL, 0, 0), MAKELONG(1, 1));
}

TEST_F(HookTest, EnterAndEscOnADroppedComboListOnlyCloseTheList) {
  ASSERT_TRUE(hook_.Set(dialog_, 0));
  HWND combo = CreateWindowExA(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 20, 60, 80, dialog_,
                               nullptr, nullptr, nullptr);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b"));
  SetFocus(combo);
  Pump();
  for (int vk : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(vk);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_NE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    // The key closes the list; no copy reaches the dialog, whose OK or Cancel it would press.
    EXPECT_TRUE(Press(vk).empty());
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    UiInjectKey(nullptr, vk, false);
    Pump();
    // With the list closed the dialog sees the key again.
    EXPECT_TRUE(Same(Press(vk), {{WM_KEYDOWN, static_cast<WPARAM>(vk)}}));
    UiInjectKey(nullptr, vk, false);
    Pump();
  }
}

TEST_F(HookTest, ModelessDialogsDropKeysWhileCtrlIsHeld) {
  ASSERT_TRUE(hook_.Set(dialog_, 1));
  EXPECT_TRUE(Press(VK_CONTROL).empty());
  EXPECT_EQ(cHook::s_bCtrl, 1);
  EXPECT_TRUE(Press('C').empty());
  g_got.clear();
  UiInjectKey(nullptr, VK_CONTROL, false);
  Pump();
  EXPECT_TRUE(Same(g_got, {{WM_KEYUP, VK_CONTROL}}));  // cleared before the test
  EXPECT_EQ(cHook::s_bCtrl, 0);
}

// Ctrl let go while a modal dialog comes over the dialog it was pressed in, before the
// thread took the release: the release reaches no window and passes no hook, yet Ctrl is
// let go. The next key in the modal dialog is a plain key (no cut or paste in its lists),
// and a modeless one gets its copy of it.
TEST_F(HookTest, ACtrlReleaseThatReachedNoWindowStillLetsGoOfCtrl) {
  ASSERT_TRUE(hook_.Set(dialog_, 0));
  for (int ctrlFilter : {0, 1}) {
    SCOPED_TRACE(ctrlFilter ? "modeless" : "modal");
    EnableWindow(dialog_, TRUE);
    SetActiveWindow(dialog_);
    SetFocus(edit_);
    Press(VK_CONTROL);
    ASSERT_EQ(cHook::s_bCtrl, 1);
    UiInjectKey(nullptr, VK_CONTROL, false);  // queued for the edit
    HWND over = CreateWindowExA(0, "HookCatcher", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, dialog_, nullptr,
                                nullptr, nullptr);
    HWND overEdit =
        CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 12, over, nullptr, nullptr, nullptr);
    cHook overHook;
    ASSERT_TRUE(overHook.Set(over, ctrlFilter));
    EnableWindow(dialog_, FALSE);
    SetActiveWindow(over);
    SetFocus(overEdit);
    Pump();
    ASSERT_GE(GetKeyState(VK_CONTROL), 0) << "the thread let go of Ctrl";
    g_ctrlAtKeyDown = -1;
    EXPECT_TRUE(Same(Press('X'), {{WM_KEYDOWN, 'X'}}));
    EXPECT_EQ(g_ctrlAtKeyDown, 0);
    UiInjectKey(nullptr, 'X', false);
    Pump();
    DestroyWindow(over);
  }
  EnableWindow(dialog_, TRUE);
}

// Text typed into the focused edit, as a host delivers it (characters, no keys): the hook
// takes no character for the key that shares its code ('.' is Delete's, '%' to '(' the
// arrows', 'x' F9's), so the dialog gets no copy; the edit gets the text.
TEST_F(HookTest, TypedCharactersAreNoKeysToTheHook) {
  ASSERT_TRUE(hook_.Set(dialog_, 0));
  UiInjectText(nullptr, ".%&'(x");
  Pump();
  EXPECT_TRUE(g_got.empty());
  char text[16] = {};
  GetWindowTextA(edit_, text, sizeof text);
  EXPECT_STREQ(text, ".%&'(x");
}

// A window that holds the focus itself (a map or palette window over its picture, which
// takes no keyboard), or whose controls hold none, gets a key once: the key as it comes,
// without a copy, which would press it twice (Q erasing a selection twice, F7 starting
// two test plays, Page Down scrolling two pages, Enter pressing OK twice). Only an arrow
// still comes as WM_HOOKKEY, since the dialog manager takes its press for its moves
// between controls. With a control focused the window gets the copy as every dialog
// does.
TEST_F(HookTest, AWindowThatHoldsTheFocusItselfGetsEachKeyOnce) {
  enum eFocus { kItself, kNone, kControl };
  struct Case {
    eFocus focus;
    int vk;
    std::vector<Got> expected;  // sorted by message
  };
  const Case cases[] = {
      {kItself, 'Q', {{WM_KEYDOWN, 'Q'}}},
      {kItself, 'R', {{WM_KEYDOWN, 'R'}}},
      {kItself, VK_F7, {{WM_KEYDOWN, VK_F7}}},
      {kItself, VK_F5, {{WM_KEYDOWN, VK_F5}}},
      {kItself, VK_SPACE, {{WM_KEYDOWN, VK_SPACE}}},
      {kItself, VK_DELETE, {{WM_KEYDOWN, VK_DELETE}}},
      {kItself, VK_NEXT, {{WM_KEYDOWN, VK_NEXT}}},
      {kItself, VK_RETURN, {{WM_KEYDOWN, VK_RETURN}}},
      {kItself, VK_ESCAPE, {{WM_KEYDOWN, VK_ESCAPE}}},
      {kItself, VK_DOWN, {{WM_KEYDOWN, VK_DOWN}, {WM_HOOKKEY, VK_DOWN}}},
      {kNone, 'Q', {{WM_KEYDOWN, 'Q'}}},
      {kNone, VK_F7, {{WM_KEYDOWN, VK_F7}}},
      // The edit has the key, the window its copy.
      {kControl, 'Q', {{WM_KEYDOWN, 'Q'}}},
      {kControl, VK_F7, {{WM_HOOKKEY, VK_F7}}},
      {kControl, VK_NEXT, {{WM_KEYDOWN, VK_NEXT}}},
      {kControl, VK_RETURN, {{WM_KEYDOWN, VK_RETURN}}},
      {kControl, VK_DOWN, {{WM_HOOKKEY, VK_DOWN}}},
  };
  for (int ctrlFilter : {0, 1}) {
    ASSERT_TRUE(hook_.Set(dialog_, ctrlFilter));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.vk) +
                   (c.focus == kItself ? " itself"
                    : c.focus == kNone ? " none"
                                       : " control") +
                   (ctrlFilter ? " modeless" : " modal"));
      SetFocus(c.focus == kItself ? dialog_ : c.focus == kNone ? nullptr : edit_);
      Pump();
      std::vector<Got> got = Press(c.vk);
      std::sort(got.begin(), got.end(), [](const Got& a, const Got& b) { return a.message < b.message; });
      EXPECT_TRUE(Same(got, c.expected)) << got.size();
      g_got.clear();
      UiInjectKey(nullptr, c.vk, false);
      Pump();
      // The release comes once to a window that holds the focus, and as a copy otherwise.
      const size_t ups = static_cast<size_t>(
          std::count_if(g_got.begin(), g_got.end(), [](const Got& g) { return g.message == WM_KEYUP; }));
      EXPECT_EQ(ups, 1u);
    }
  }
}

TEST_F(HookTest, WindowsWithoutAHookObjectGetNothing) {
  ASSERT_TRUE(hook_.Set(dialog_, 0));
  RemovePropA(dialog_, "cHook");
  EXPECT_TRUE(Press('A').empty());
  // Without an input context the key counts as not composing.
  SetPropA(dialog_, "cHook", &hook_);
  UiSetImeAvailable(false);
  EXPECT_TRUE(Same(Press(VK_RETURN), {{WM_KEYDOWN, VK_RETURN}}));
}

// A menu's keys are the menu's alone, and so is the key that opens it: Alt+T drops "&Tools"
// without a copy of the T choosing its "&Take"; Alt+E drops "&Edit", C opens its submenu
// "&Clear", whose "&Chars" no copy of the C chooses, and Down moves the submenu's choice
// without a copy reaching the dialog (the menu closes once no key is left). Without a bar
// the dialog gets its copy of an Alt key as before.
TEST_F(HookTest, AMenusKeysAreTheMenusAlone) {
  ASSERT_TRUE(hook_.Set(dialog_, 0));
  HMENU bar = CreateMenu();
  HMENU edit = CreatePopupMenu();
  HMENU clear = CreatePopupMenu();
  HMENU tools = CreatePopupMenu();
  AppendMenuA(clear, MF_STRING, 2, "&All");
  AppendMenuA(clear, MF_STRING, 3, "&Chars");
  AppendMenuA(edit, MF_STRING, 1, "&Undo");
  AppendMenuA(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(clear), "&Clear");
  AppendMenuA(tools, MF_STRING, 4, "&Take");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), "&Tools");
  ASSERT_TRUE(SetMenu(dialog_, bar));
  Pump();
  // Each path's keys queued before the thread takes any.
  const std::vector<std::vector<std::pair<int, bool>>> paths = {
      {{VK_MENU, true}, {'T', true}, {'T', false}, {VK_MENU, false}},
      {{VK_MENU, true},
       {'E', true},
       {'E', false},
       {VK_MENU, false},
       {'C', true},
       {'C', false},
       {VK_DOWN, true},
       {VK_DOWN, false}},
  };
  for (const auto& path : paths) {
    g_got.clear();
    g_commands.clear();
    for (const auto& [vk, down] : path) UiInjectKey(nullptr, vk, down);
    Pump();
    EXPECT_TRUE(g_commands.empty()) << "command " << g_commands.front();
    std::string seen;
    for (const Got& g : g_got) seen += std::to_string(g.message) + ":" + std::to_string(g.key) + " ";
    // Alt's own press is no menu's yet (its release opens one where no key came between).
    for (const Got& g : g_got) {
      EXPECT_FALSE((g.message == WM_KEYDOWN && g.key != VK_MENU) || g.message == WM_HOOKKEY) << seen;
    }
  }
  SetMenu(dialog_, nullptr);
  Pump();
  g_got.clear();
  for (const auto& [vk, down] : {std::pair{VK_MENU, true}, std::pair{static_cast<int>('E'), true}})
    UiInjectKey(nullptr, vk, down);
  Pump();
  EXPECT_TRUE(Same(g_got, {{WM_KEYDOWN, VK_MENU}, {WM_KEYDOWN, 'E'}}));
  UiInjectKey(nullptr, 'E', false);
  UiInjectKey(nullptr, VK_MENU, false);
  Pump();
}

}  // namespace
