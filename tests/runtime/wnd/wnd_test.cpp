#include "runtime/wnd/wnd.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/msgbox.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddwin.h"
#include "runtime/wnd/msgnames.h"
#include "support/temp_folder.h"

namespace {

LRESULT Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A window whose procedure leads to an object (as the programs' static procedures do).
class cProbe : public cWndMain {
 public:
  int commands = 0;
  LRESULT nested = -1;
  void OnCommand(WPARAM, LPARAM) override {
    ++commands;
    // A second command while the first is handled (a message box's loop, say).
    nested = SendMessageA(m_hWnd, WM_COMMAND, 2, 0);
  }
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<cProbe*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self && message == WM_NCCREATE) {
      self = static_cast<cProbe*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (self && self->WndProc(hwnd, message, wParam, lParam)) return 0;
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  HWND Create(DWORD style) {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &cProbe::Proc;
      wc.lpszClassName = "Probe";
      RegisterClassA(&wc);
      registered = true;
    }
    return CreateWindowExA(0, "Probe", "", style, 200, 100, 300, 200, nullptr, nullptr, nullptr, this);
  }
};

TEST(WindowBase, MessageNames) {
  const std::pair<UINT, const char*> cases[] = {
      {0, "WM_NULL"},         {256, "WM_KEYFIRST"},      {271, "WM_IME_COMPOSITION"},
      {512, "WM_MOUSEFIRST"}, {0x111, "WM_COMMAND"},     {1024, "WM_USER"},
      {1025, "1025"},         {0x1A, "WM_WININICHANGE"}, {0x8000, "32768"},
  };
  for (auto [number, name] : cases) EXPECT_STREQ(GetMsgName(number), name) << number;
}

TEST(WindowBase, OwnBarsStatusBarAndToolBarShrinkTheDrawingArea) {
  cWnd w;
  w.SetWindowInfo(300, 200, 100, 100, 640, 480, WS_CAPTION | WS_THICKFRAME, 1, 1, 1, 0, 3);
  int sx = GetSystemMetrics(SM_CXVSCROLL), sy = GetSystemMetrics(SM_CYHSCROLL);
  int clientW = w.m_rcClient.right, clientH = w.m_rcClient.bottom;
  EXPECT_EQ(clientW, 300 + sx);
  EXPECT_EQ(clientH, 200 + sy + 20 + 28);
  EXPECT_EQ(w.m_nDrawY, 28);
  EXPECT_EQ(w.m_nDrawW, clientW - sx);
  EXPECT_EQ(w.m_nDrawH, clientH - 28 - sy - 20);
  EXPECT_EQ(w.m_nMinTrackW, 100 + sx);
  // The frame matches the window layer's own reckoning of the same style.
  RECT r{0, 0, clientW, clientH};
  AdjustWindowRectEx(&r, WS_CAPTION | WS_THICKFRAME, TRUE, 0);
  EXPECT_EQ(w.m_nWindowW, r.right - r.left);
  EXPECT_EQ(w.m_nWindowH, r.bottom - r.top);
  MINMAXINFO info{};
  w.OnGetMinMaxInfo(&info);
  EXPECT_EQ(info.ptMaxTrackSize.x, 640 + sx + w.m_nFrameL + w.m_nFrameR);
}

// Bars measured at another scale: the drawing area starts below the tool-bar rows and
// ends above the status bar as high as they really are.
TEST(WindowBase, TheDrawingAreaLeavesTheBarsTheirMeasuredHeights) {
  const int toolBar = g_nToolBarHeight, statusBar = g_nStatusBarHeight;
  g_nToolBarHeight = 56;
  g_nStatusBarHeight = 40;
  cWnd w;
  w.SetWindowInfo(256, 320, 256, 32, 256, 960, WS_CAPTION | WS_THICKFRAME, 1, 2, 1, 0, 2);
  EXPECT_EQ(w.m_rcClient.bottom, 320 + 2 * 56 + 40);
  EXPECT_EQ(w.m_nDrawY, 2 * 56);
  EXPECT_EQ(w.m_nDrawH, 320);
  EXPECT_EQ(w.m_nDrawW, 256);
  g_nToolBarHeight = toolBar;
  g_nStatusBarHeight = statusBar;
}

TEST(WindowBase, PlacementIsClampedToTheWorkArea) {
  cProbe probe;
  HWND hwnd = probe.Create(WS_POPUP | WS_CAPTION);
  probe.SetWindowInfo(300, 200, 0, 0, 300, 200, WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 0);
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  struct Case {
    int x, y, expectX, expectY;
  };
  const Case cases[] = {
      {work.right - 100, 10, work.right - probe.m_nWindowW, 10},
      {-50, -7, 0, 0},
      {40, work.bottom, 40, work.bottom - probe.m_nWindowH},
  };
  for (const Case& c : cases) {
    probe.m_nReqX = c.x;
    probe.m_nReqY = c.y;
    probe.PlaceNearOwner();
    EXPECT_EQ(probe.GetPos().x, c.expectX);
    EXPECT_EQ(probe.GetPos().y, c.expectY);
    EXPECT_EQ(probe.m_nReqX, c.expectX);  // stored back
  }
  probe.m_nReqX = -1000;
  probe.SetPos(33, 44);
  probe.PlaceNearOwner();
  EXPECT_EQ(probe.GetPos().x, 33);
  DestroyWindow(hwnd);
  EXPECT_EQ(probe.m_hWnd, nullptr);
}

TEST(WindowBase, CommandsDoNotReenterAndTraceNamesMessages) {
  TempFolder folder;
  SetECFile(TRUE, "ec.txt");
  cProbe probe;
  HWND hwnd = probe.Create(WS_OVERLAPPEDWINDOW);
  probe.m_bTrace = 1;
  probe.m_strTrace = "probe";
  EXPECT_EQ(SendMessageA(hwnd, WM_COMMAND, 1, 0), 0);  // handled: the procedure answers 0
  EXPECT_EQ(probe.commands, 1);
  EXPECT_EQ(probe.nested, 0);
  SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
  SendMessageA(hwnd, 1025, 7, -1);
  char text[8];
  GetWindowTextA(hwnd, text, sizeof(text));
  DestroyWindow(hwnd);
  SetECFile(FALSE, "");
  std::ifstream in("ec.txt", std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find("probe | msg:WM_MOUSEFIRST | wp:0(0,0) | lp:262147(4,3)"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("msg:1025 | wp:7(0,7) | lp:-1(-1,-1)"), std::string::npos);
  EXPECT_EQ(log.str().find("WM_GETTEXT |"), std::string::npos);
}

TEST(WindowBase, MouseStateLatchesPressesAndReleases) {
  UiResetInput();
  cMouseState m;
  UiInjectMouseButton(VK_LBUTTON, true);
  std::vector<int> pushes;
  for (int i = 0; i < 3; ++i) {
    m.Update(1 | 2 | 4);
    pushes.push_back(m.bLeftPush);
  }
  EXPECT_EQ(pushes, (std::vector<int>{1, 0, 0}));
  UiInjectMouseButton(VK_LBUTTON, false);
  m.Update(1 | 2 | 4);
  EXPECT_EQ(m.bLeftRelease, 1);
  UiInjectMouseButton(VK_LBUTTON, true);
  m.Update(1 | 2 | 4);
  EXPECT_EQ(m.bLeftPush, 1);
  UiInjectMouseButton(VK_LBUTTON, false);
  UiResetInput();
}

// A click over before the window handles it: the buttons are already up when the press
// is handled, yet the window sees the press and then the release its messages carry.
TEST(WindowBase, AQuickClickIsSeenFromTheButtonsItsMessagesCarry) {
  UiResetInput();
  cProbe probe;
  HWND hwnd = probe.Create(WS_POPUP | WS_VISIBLE);
  probe.SetWindowInfo(100, 100, 0, 0, 100, 100, WS_POPUP, 0, 0, 0, 0, 0);
  SetWindowPos(hwnd, nullptr, 10, 10, 100, 100, SWP_NOZORDER);
  UiInjectMouseMove(30, 30);
  ASSERT_GE(GetAsyncKeyState(VK_RBUTTON), 0);
  SendMessageA(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(probe.m_Mouse.bRight, 1);
  EXPECT_EQ(probe.m_Mouse.bRightPush, 1);
  SendMessageA(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(probe.m_Mouse.bRightRelease, 1);
  // Other messages still read the buttons as they are.
  UiInjectMouseButton(VK_LBUTTON, true);
  SendMessageA(hwnd, WM_USER, 0, 0);
  EXPECT_EQ(probe.m_Mouse.bLeft, 1);
  UiInjectMouseButton(VK_LBUTTON, false);
  DestroyWindow(hwnd);
  UiResetInput();
}

// A click handled after the pointer went on (the window was busy) counts where it was
// made: a palette picks the entry that was clicked, not the one under the pointer now.
TEST(WindowBase, AClickHandledLateCountsWhereItWasMade) {
  UiResetInput();
  cProbe probe;
  HWND hwnd = probe.Create(WS_POPUP | WS_VISIBLE);
  probe.SetWindowInfo(100, 100, 0, 0, 100, 100, WS_POPUP, 0, 0, 0, 0, 0);
  SetWindowPos(hwnd, nullptr, 10, 10, 100, 100, SWP_NOZORDER);
  UiInjectMouseMove(90, 70);  // where the pointer is by the time the press is handled
  SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
  EXPECT_EQ(probe.m_Mouse.x, 20);
  EXPECT_EQ(probe.m_Mouse.y, 30);
  // Other messages read the pointer where it is.
  SendMessageA(hwnd, WM_USER, 0, 0);
  EXPECT_EQ(probe.m_Mouse.x, 80);
  EXPECT_EQ(probe.m_Mouse.y, 60);
  DestroyWindow(hwnd);
  UiResetInput();
}

TEST(WindowBase, ListShowsAndEnablesEveryWindowAgain) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &Plain;
  wc.lpszClassName = "PlainWindow";
  RegisterClassA(&wc);
  HWND a =
      CreateWindowExA(0, "PlainWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, "PlainWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND none = nullptr;
  cWndList list;
  list.m_Windows.push_back(&a);
  list.m_Windows.push_back(&b);
  list.m_Windows.push_back(&none);
  list.ShowAll(0);
  EXPECT_FALSE(IsWindowVisible(a));
  list.ShowAll(1);
  EXPECT_TRUE(IsWindowVisible(a));
  EXPECT_TRUE(IsWindowVisible(b));  // hidden before, shown now
  list.EnableAll(0);
  EXPECT_NE(GetWindowLongA(b, GWL_STYLE) & static_cast<LONG>(WS_DISABLED), 0);
  list.EnableAll(1);
  EXPECT_TRUE(IsWindowEnabled(b));
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(WindowBase, LowerLibrariesUseTheWindowLayerCalls) {
  InstallWindowLayerCalls();
  int count = DDShowCursor(FALSE);
  EXPECT_EQ(ShowCursor(TRUE), count + 1);  // one display count
  cProbe probe;
  HWND hwnd = probe.Create(WS_POPUP | WS_CAPTION | WS_VISIBLE);
  RECT r;
  ASSERT_TRUE(DDGetClientRectOnScreen(hwnd, &r));
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  EXPECT_EQ(r.left, origin.x);
  EXPECT_EQ(r.top, origin.y);
  DDSetFullScreenStyle(hwnd);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & WS_CAPTION, 0u);
  EXPECT_NE(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)) & WS_EX_TOPMOST, 0u);
  // The editor's fault reaction destroys the main window.
  SetMainWindow(hwnd);
  SetFaultCloseReaction(eFaultClose::Destroy);
  CloseMainWindowOnFault();
  EXPECT_FALSE(IsWindow(hwnd));
  SetFaultCloseReaction(eFaultClose::PostClose);
  SetMainWindow(nullptr);
  DDSetWindowCalls(nullptr);
}

}  // namespace
