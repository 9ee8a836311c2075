#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/services/message_wnd.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "support/asking_windows.h"

namespace {

using GenericDlgTest = AskingWindowsTest;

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
