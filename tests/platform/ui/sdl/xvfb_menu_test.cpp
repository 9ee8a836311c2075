// A window's menu bar on a real X display (a private Xvfb), clicked with real X input
// events: the click on the bar opens the dropdown, an owned host window of its own, and
// the click on its item reaches the window as WM_COMMAND. Skipped when Xvfb cannot start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/host/host_sdl.h"
#include "platform/host/host_windows.h"
#include "platform/ui/winuser.h"
#include "support/xvfb_server.h"
#include "x11_input.h"

// SDL's X client libraries keep allocations for the life of the process (see the
// dialog test on Xvfb).
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

constexpr UINT kOpen = 40074, kSave = 40077;
std::atomic<UINT> g_command{0};

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == 0) g_command = LOWORD(wParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Whether the open dropdown was an X window of its own, as a menu is: no frame, no
// task-bar entry, above the others.
std::atomic<bool> g_sawMenuWindow{false};

void PumpHost() {
  HostPumpEvents();
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (!w) continue;
    Uint32 flags = SDL_GetWindowFlags(w);
    const Uint32 menu = SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN;
    if ((flags & menu) == menu) g_sawMenuWindow = true;
  }
}

// Pumps until the window has its command, at most a few seconds.
bool PumpUntilCommand() {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!g_command && std::chrono::steady_clock::now() < end) {
    HostPumpEvents();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return g_command != 0;
}

bool PopupShown() {
  for (const HostWindowState& st : HostListWindows()) {
    if (st.popup && st.visible) return true;
  }
  return false;
}

TEST(XvfbMenu, ARealClickOnAMenuItemReachesTheWindow) {
  xvfb::Server server;
  if (server.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  UiResetInput();
  WNDCLASSA wc{};
  wc.lpfnWndProc = &Proc;
  wc.lpszClassName = "XvfbMenu";
  RegisterClassA(&wc);
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, kOpen, "&Open");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kSave, "&Save\tCtrl+S");
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  HWND top =
      CreateWindowExA(0, "XvfbMenu", "menu", WS_OVERLAPPEDWINDOW, 100, 100, 320, 240, nullptr, bar, nullptr, nullptr);
  ASSERT_TRUE(top);
  RECT client{};
  GetClientRect(top, &client);
  if (!HostCreateWindow("menu", client.right, client.bottom + GetSystemMetrics(SM_CYMENU), false, false)) {
    DestroyWindow(top);
    GTEST_SKIP() << "SDL cannot open a window on Xvfb: " << SDL_GetError();
  }
  HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(top)));
  UiSetHostPump(&PumpHost);
  ShowWindow(top, SW_SHOW);
  for (int i = 0; i < 50; ++i) {
    HostPumpEvents();
    UiRedrawNow(top);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Where a person aims: File on the bar, then Save, the dropdown's third row, where
  // the shown dropdown has it.
  RECT item{};
  ASSERT_TRUE(GetMenuItemRect(top, bar, 0, &item));
  const POINT onBar{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  std::atomic<bool> stop{false};
  std::thread person([&] {
    // A real click on the bar; once the dropdown is up, real clicks on its item.
    XTestClick(server.display(), onBar.x, onBar.y);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    RECT save{};
    while (!stop && !GetMenuItemRect(nullptr, file, 2, &save) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    while (!stop && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the dropdown's X window maps
      if (!stop) XTestClick(server.display(), (save.left + save.right) / 2, (save.top + save.bottom) / 2);
    }
  });
  bool got = PumpUntilCommand();
  stop = true;
  person.join();
  EXPECT_TRUE(got);
  EXPECT_EQ(g_command.load(), kSave);
  EXPECT_TRUE(g_sawMenuWindow);
  EXPECT_FALSE(PopupShown());  // the dropdown went with the choice

  UiSetHostPump(nullptr);
  HostSdlBindWindow(0);
  DestroyWindow(top);
  HostDestroyWindow();
  UiResetInput();
}

}  // namespace
