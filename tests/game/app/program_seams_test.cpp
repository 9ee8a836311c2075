// The game program's start-up wiring: every seam it has holds the program's own part
// after Wire, none is left at its empty default, and Unwire takes back what outlives a run.
#include <gtest/gtest.h>
#include <signal.h>

#include "game/app/program/gameprogram.h"
#include "game/app/scene.h"
#include "game/app/scenefactory.h"
#include "game/engine/gameservices.h"
#include "game/state/devicehost.h"
#include "platform/core/msgbox.h"
#include "platform/host/host_sdl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/winuser.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddwin.h"
#include "runtime/wnd/wnd.h"

extern const UiResourceModule g_resGame;

namespace {

// A plain top-level window of the window layer, as the game's own window is one.
HWND ProbeWindow(DWORD style, int x, int y, int w, int h) {
  static const ATOM atom = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "SeamProbe";
    return RegisterClassA(&wc);
  }();
  EXPECT_NE(atom, 0);
  return CreateWindowExA(0, "SeamProbe", "", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
}

// Each window call of the drawing layer acts on the window layer, not on the layer's own
// stand-ins (a private cursor count, a show that does nothing, a client area of the screen
// size at the origin, no restyling); and a fault that destroys the main window destroys it.
void ExpectWindowLayerCalls() {
  const int count = DDShowCursor(FALSE);
  EXPECT_EQ(ShowCursor(TRUE), count + 1) << "the cursor is counted by the drawing layer alone";

  HWND hwnd = ProbeWindow(WS_POPUP | WS_CAPTION, 37, 41, 123, 77);
  ASSERT_NE(hwnd, nullptr);
  DDShowWindow(hwnd, SW_SHOWNORMAL);
  EXPECT_TRUE(IsWindowVisible(hwnd)) << "the drawing layer's show command does nothing";

  RECT client{};
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  RECT rect{};
  ASSERT_TRUE(DDGetClientRectOnScreen(hwnd, &rect));
  EXPECT_EQ(rect.left, origin.x) << "the client rectangle is not the window's";
  EXPECT_EQ(rect.top, origin.y);
  EXPECT_EQ(rect.right - rect.left, client.right);
  EXPECT_EQ(rect.bottom - rect.top, client.bottom);

  DDSetFullScreenStyle(hwnd);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & WS_CAPTION, 0u)
      << "full screen keeps the window's frame";
  EXPECT_NE(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)) & WS_EX_TOPMOST, 0u);

  const HWND main = GetMainWindow();
  const eFaultClose reaction = GetFaultCloseReaction();
  SetMainWindow(hwnd);
  SetFaultCloseReaction(eFaultClose::Destroy);
  CloseMainWindowOnFault();
  SetFaultCloseReaction(reaction);
  SetMainWindow(main);
  EXPECT_FALSE(IsWindow(hwnd)) << "a fault cannot destroy the main window";
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
}

TEST(ProgramSeams, WireInstallsTheProgramsOwnPartInEverySeamAndUnwireTakesThemBack) {
  cGameProgram program;
  signal(SIGXFSZ, SIG_DFL);
  UiRegisterResources(nullptr, nullptr);
  program.Wire();
  // The game's own dialogs (the ranking name, the start-up question) can be made.
  EXPECT_EQ(UiResourcesOf(nullptr), &g_resGame);
  EXPECT_NE(UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(102)), nullptr);
  EXPECT_NE(UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(103)), nullptr);
  // A write past the file-size limit fails (as on a full disk) instead of ending the game.
  EXPECT_EQ(signal(SIGXFSZ, SIG_IGN), SIG_IGN);
  const sGameParts& parts = program.Parts();
  using SceneFn = std::unique_ptr<cScene> (*)(int);
  ASSERT_NE(parts.createScene.target<SceneFn>(), nullptr);
  EXPECT_EQ(*parts.createScene.target<SceneFn>(), &CreateGameScene);
  EXPECT_NE(dynamic_cast<cProgramServices*>(&GameServices()), nullptr);
  EXPECT_NE(dynamic_cast<cProgramDeviceHost*>(&DeviceHost()), nullptr);
  EXPECT_TRUE(program.Program().Device().HasAudioOutput());
  EXPECT_TRUE(program.Program().Device().NamesAudioOutput());
  const MessageBoxHandler box = GetPersonMessageBox();
  using BoxFn = int (*)(HWND, const char*, const char*, UINT);
  ASSERT_NE(box.target<BoxFn>(), nullptr);
  EXPECT_EQ(*box.target<BoxFn>(), &HostSdlMessageBox);
  EXPECT_TRUE(static_cast<bool>(parts.onWindowCreated));
  EXPECT_TRUE(static_cast<bool>(parts.onEnd));
  ExpectWindowLayerCalls();

  program.Unwire();
  EXPECT_EQ(dynamic_cast<cProgramServices*>(&GameServices()), nullptr);
  EXPECT_EQ(dynamic_cast<cProgramDeviceHost*>(&DeviceHost()), nullptr);
  EXPECT_FALSE(static_cast<bool>(GetPersonMessageBox()));
  EXPECT_EQ(UiResourcesOf(nullptr), nullptr);
  // The drawing layer keeps its own cursor count again: the window layer's stays.
  ShowCursor(TRUE);
  const int windowCount = ShowCursor(FALSE);
  DDShowCursor(FALSE);
  EXPECT_EQ(ShowCursor(TRUE), windowCount + 1);
  ShowCursor(FALSE);
  DDShowCursor(TRUE);
}

}  // namespace
