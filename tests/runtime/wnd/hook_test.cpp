#include "runtime/wnd/hook.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/controls.h"

namespace {

struct Got {
  UINT message;
  WPARAM key;
};
std::vector<Got> g_got;
int g_ctrlAtKeyDown = -1;  // the Ctrl-held flag as the last WM_KEYDOWN arrived

LRESULT Catcher(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_HOOKKEY) g_got.push_back(Got{message, wParam});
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

TEST_F(HookTest, WindowsWithoutAHookObjectGetNothing) {
  ASSERT_TRUE(hook_.Set(dialog_, 0));
  RemovePropA(dialog_, "cHook");
  EXPECT_TRUE(Press('A').empty());
  // Without an input context the key counts as not composing.
  SetPropA(dialog_, "cHook", &hook_);
  UiSetImeAvailable(false);
  EXPECT_TRUE(Same(Press(VK_RETURN), {{WM_KEYDOWN, VK_RETURN}}));
}

}  // namespace
