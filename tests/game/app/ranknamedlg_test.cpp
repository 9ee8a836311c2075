/*
 * Runs the ranking-name dialog modally on a second thread while the test thread finds its window,
 * reads its controls and ends it with messages. Most tests go through the fixture's Run, which
 * lends the dialog a name and hands back its result; the last one enters through the program's
 * services instead. Control 1003 holds the name, 1007 its label, 1000 accepts and 1001 cancels.
 * The language flag and game mode are globals, so teardown resets them for the next test.
 */
#include "game/app/ranknamedlg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "game/app/bootdlg.h"
#include "game/app/programservices.h"
#include "game/app/scenemgr.h"
#include "game/state/globals.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "runtime/wnd/hook.h"
#include "support/shown_dialog.h"

extern const UiResourceModule g_resGame;

namespace {

class RankNameDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { UiRegisterResources(nullptr, &g_resGame); }
  void TearDown() override {
    g_bEnglishDialogs = 0;
    g_GameValues.nGameMode = 0;
    cHook::UnhookAll();
  }
  // Runs the dialog on its own thread over an owner window at (ownerX, ownerY); act sees
  // it open and ends it. Returns the dialog's result.
  int Run(cStr* name, const std::function<void(HWND dlg, HWND owner)>& act, int ownerX = 0, int ownerY = 0) {
    // No ending tested here gives -1, so that value means DoModal's result was never stored.
    std::atomic<int> result{-1};
    std::atomic<DWORD> thread{0};
    std::atomic<HWND> ownerHwnd{nullptr};
    std::thread runner([&] {
      cWnd owner;
      owner.m_hWnd = CreateWindowExA(0, "Edit", "", WS_POPUP | WS_VISIBLE, ownerX, ownerY, 640, 480, nullptr, nullptr,
                                     nullptr, nullptr);
      // The owner's handle is stored before the thread id and before DoModal, so act finds it set
      // once the dialog is open.
      ownerHwnd = owner.m_hWnd;
      thread = GetCurrentThreadId();
      cRankNameDlg dlg(&owner, name);
      result = dlg.DoModal(0);
      DestroyWindow(owner.m_hWnd);
    });
    const HWND open = WaitForDialogOf(thread);
    EXPECT_TRUE(open);
    if (open) act(open, ownerHwnd.load());
    // The runner uses this function's locals by reference and stores the result only after DoModal
    // returns, so it must be joined before the result is read.
    runner.join();
    return result;
  }
  static std::string Text(HWND dlg, int id) {
    char buffer[64] = {};
    GetDlgItemTextA(dlg, id, buffer, sizeof buffer);
    return buffer;
  }
};

TEST_F(RankNameDlgTest, ShowsTheNameSelectedAndOkStoresAtMostThreeCharacters) {
  cStr name = "ab";
  const int result = Run(&name, [](HWND dlg, HWND) {
    HWND edit = GetDlgItem(dlg, 1003);
    EXPECT_EQ(Text(dlg, 1003), "ab");
    EXPECT_EQ(Text(dlg, 1007), "登録名(3文字まで)");
    // Starting from 9 shows that the edit control really filled both values in; 0 to 2 then covers
    // the whole of "ab".
    DWORD start = 9, end = 9;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u);
    // Typing replaces the selection; a fourth character is refused.
    for (char c : std::string("XYZW")) SendMessageA(edit, WM_CHAR, static_cast<BYTE>(c), 1);
    EXPECT_EQ(Text(dlg, 1003), "XYZ");
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_STREQ(name.c_str(), "XYZ");
}

TEST_F(RankNameDlgTest, CancelAndCloseKeepTheName) {
  // 1001 clicks the cancel button, while 0 is no control id but selects the WM_CLOSE branch.
  for (UINT how : {1001u, 0u}) {
    cStr name = "old";
    const int result = Run(&name, [how](HWND dlg, HWND) {
      // The text is changed first, so a name still reading "old" proves that the edit was dropped
      // and not merely never made.
      SetDlgItemTextA(dlg, 1003, "new");
      if (how) {
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(how, BN_CLICKED), 0);
      } else {
        SendMessageA(dlg, WM_CLOSE, 0, 0);
      }
    });
    // Both ways out return 0, which is neither IDOK nor IDCANCEL.
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(name.c_str(), "old");
  }
}

TEST_F(RankNameDlgTest, EnglishLabel) {
  g_bEnglishDialogs = 1;
  cStr name;
  Run(&name, [](HWND dlg, HWND) {
    EXPECT_EQ(Text(dlg, 1007), "     Name");
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
  });
}

// The cursor follows where the game window is now, not where it was when the window
// record was read at start-up.
TEST_F(RankNameDlgTest, CursorGoesToTheMiddleOfTheCurrentGameArea) {
  cStr name;
  Run(
      &name,
      [](HWND dlg, HWND owner) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        EXPECT_EQ(origin.x, 150);
        POINT cursor{};
        GetCursorPos(&cursor);
        // Half of the owner's 640 dots is 320, so with the owner at 150 the cursor stands at x =
        // 470; vertically it is 285 dots below the client area's top. It is read while the dialog
        // is still open.
        EXPECT_EQ(cursor.x, 150 + 320);
        EXPECT_EQ(cursor.y, origin.y + 285);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
      },
      150, 90);
}

TEST_F(RankNameDlgTest, TheOptionsEntryEditsTheFixedRankingName) {
  g_GameValues.nGameMode = 5;
  // The addresses are compared, not the texts: the dialog writes through this pointer, so mode 5
  // has to yield the option's own string and mode 1 the entry name.
  EXPECT_EQ(RankNameTarget(), &g_PlayerOption.m_strRankingName);
  g_GameValues.nGameMode = 1;
  EXPECT_EQ(RankNameTarget(), &g_strRankEntryName);
}

// Request 1025 of the program: the options entry's name is edited through the dialog.
TEST_F(RankNameDlgTest, TheProgramsNameEntryRunsTheDialog) {
  g_GameValues.nGameMode = 5;
  g_PlayerOption.m_strRankingName = "abc";
  std::atomic<int> done{0};
  std::atomic<DWORD> thread{0};
  std::thread runner([&] {
    // The id is published before the request, because RequestNameEntry does not return until the
    // dialog has ended and the test thread needs the id to find it.
    thread = GetCurrentThreadId();
    cProgramServices services;  // no main window: the dialog runs here
    services.RequestNameEntry();
    done = 1;
  });
  const HWND dlg = WaitForDialogOf(thread);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(Text(dlg, 1003), "abc");
  SetDlgItemTextA(dlg, 1003, "Q");
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), 0);
  runner.join();
  EXPECT_EQ(done, 1);
  EXPECT_STREQ(g_PlayerOption.m_strRankingName.c_str(), "Q");
}

}  // namespace
