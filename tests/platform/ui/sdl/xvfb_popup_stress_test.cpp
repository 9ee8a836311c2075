// Menus, tooltips and boxes opened and closed round after round on a real X display (a
// private Xvfb) while other threads post to the program and wake its pumping thread, as
// a program's worker threads do: no request about a window already gone reaches the X
// server (such an error ended the program), and none ends the program. Skipped when Xvfb
// cannot start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/reportsink.h"
#include "platform/host/host_sdl.h"
#include "platform/host/host_sdl_x11.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/winuser.h"
#include "support/xvfb_server.h"
#include "x11_frame.h"

namespace {

constexpr char kClass[] = "qm_stress_popup";
constexpr int kRounds = 30;
constexpr int kPosters = 3;

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

const UiDialogItem kBoxItems[] = {
    {"Static", "上書きしますか？", 10, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 7, 7, 100, 10},
    {"Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 40, 22, 50, 14},
};
const UiDialogTemplate kBox{
    0, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 130, 42, "確認", "ＭＳ Ｐゴシック", 9, kBoxItems, 2};

INT_PTR BoxProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// Waits in the host as the window layer's loops do, takes what the thread's queue holds
// and lets the host show it.
void Turn(DWORD waitMs) {
  HostSdlWaitEvents(waitMs);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  HostPumpEvents();
}

class XvfbPopupStress : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.display().empty()) DISPLAY_TOOL_MISSING(server_.failure());
    setenv("DISPLAY", server_.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PopupProc;
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    InitCommonControls();
    main_ =
        CreateWindowExA(0, kClass, "main", WS_OVERLAPPEDWINDOW, 40, 40, 320, 240, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(main_);
    if (!HostCreateWindow("main", 320, 240, false, false)) DISPLAY_TOOL_MISSING("SDL cannot open a window on Xvfb");
    open_ = true;
    HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(main_)));
    UiSetHostPump([] { HostPumpEvents(); });
    UiSetHostWait(&HostSdlWaitEvents, &HostSdlWake);
    ShowWindow(main_, SW_SHOW);
    UpdateWindow(main_);
  }
  void TearDown() override {
    if (open_) {
      UiSetHostPump(nullptr);
      HostSdlBindWindow(0);
      HostDestroyWindow();
    }
    if (main_) DestroyWindow(main_);
  }

  xvfb::Server server_;
  HWND main_ = nullptr;
  bool open_ = false;
};

TEST_F(XvfbPopupStress, PopupsAndBoxesComeAndGoWhileOtherThreadsPost) {
  const int errorsBefore = HostDisplayErrors();
  std::atomic<bool> stop{false};
  std::atomic<int> posts{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kPosters; ++t) {
    posters.emplace_back([&] {
      while (!stop.load()) {
        // A message now and then, as a worker's; the wake-ups as fast as they come.
        if (++posts % 64 == 0) PostMessageA(main_, WM_USER, 0, 0);
        HostSdlWake();
        std::this_thread::yield();
      }
    });
  }
  POINT at{100, 100};
  for (int round = 0; round < kRounds; ++round) {
    // A menu, a tooltip and a box, each in an X window of its own.
    HWND menu = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClass, "", WS_POPUP | WS_BORDER, at.x, at.y, 120, 90,
                                main_, nullptr, nullptr, nullptr);
    HWND tip = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASSA, "tip", WS_POPUP, at.x + 130, at.y, 60,
                               20, main_, nullptr, nullptr, nullptr);
    HWND box = CreateDialogIndirectParamA(nullptr, &kBox, main_, &BoxProc, 0);
    ASSERT_TRUE(menu && tip && box);
    for (HWND w : {menu, tip, box}) {
      ShowWindow(w, SW_SHOWNOACTIVATE);
      UpdateWindow(w);
    }
    // Shown, with the pumping thread waiting in between as the posts wake it.
    for (int i = 0; i < 3; ++i) Turn(1);
    for (HWND w : {box, tip, menu}) DestroyWindow(w);
    for (int i = 0; i < 2; ++i) Turn(1);

    at.x = 100 + (round % 7) * 20;
  }
  stop = true;
  for (std::thread& t : posters) t.join();
  for (int i = 0; i < 5; ++i) Turn(5);
  EXPECT_GT(posts.load(), kRounds);
  EXPECT_FALSE(HostDisplayLost());
  EXPECT_EQ(HostDisplayErrors(), errorsBefore) << "the X server refused requests of the program";
}

// A request the X server refuses because its window is gone ends nothing: the first such
// error goes into the program's report, once, and the windows go on being shown.
TEST_F(XvfbPopupStress, AnErrorAboutAWindowThatIsGoneEndsNothingAndIsReportedOnce) {
  static std::vector<std::string> lines;
  lines.clear();
  SetReportSink([](const char* line) { lines.emplace_back(line); });
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_TRUE(window);
  const int before = HostDisplayErrors();
  ASSERT_TRUE(SendToAWindowThatIsGone(window));
  ASSERT_TRUE(SendToAWindowThatIsGone(window));
  EXPECT_EQ(HostDisplayErrors(), before + 2);
  // The first error of the process is the one reported.
  ASSERT_EQ(lines.size(), before == 0 ? 1u : 0u);
  if (!lines.empty()) {
    EXPECT_NE(lines[0].find("BadWindow"), std::string::npos) << lines[0];
  }
  SetReportSink(nullptr);
  EXPECT_FALSE(HostDisplayLost());
  EXPECT_TRUE(HostPumpEvents());
}

}  // namespace
