// A window's menu bar on a real X display (a private Xvfb), clicked with real X input
// events: the click on the bar opens the dropdown, an owned host window of its own, and
// the click on its item reaches the window as WM_COMMAND. Skipped when Xvfb cannot start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/host/host_sdl.h"
#include "platform/host/host_windows.h"
#include "platform/ui/winuser.h"
#include "support/scoped_env.h"
#include "support/xvfb_server.h"
#include "x11_input.h"

// SDL's X client libraries keep allocations for the life of the process (see the
// dialog test on Xvfb).
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

constexpr UINT kOpen = 40074, kSave = 40077, kUndo = 40080, kRedo = 40081;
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

// Shows the window on its own SDL window on the server (the bar's `rows` above the client
// area); false when SDL cannot open one.
bool ShowOnServer(HWND top, int rows) {
  RECT client{};
  GetClientRect(top, &client);
  if (!HostCreateWindow("menu", client.right, client.bottom + rows * GetSystemMetrics(SM_CYMENU), false, false)) {
    return false;
  }
  HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(top)));
  UiSetHostPump(&PumpHost);
  ShowWindow(top, SW_SHOW);
  for (int i = 0; i < 50; ++i) {
    HostPumpEvents();
    UiRedrawNow(top);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void TakeOffServer(HWND top) {
  UiSetHostPump(nullptr);
  HostSdlBindWindow(0);
  DestroyWindow(top);
  HostDestroyWindow();
  UiResetInput();
}

// Where a person aims: item `barItem` of the bar, then item `popupItem` of its dropdown,
// where the shown dropdown has it. The command the window got (0: none in time).
UINT ClickThrough(const xvfb::Server& server, HWND top, HMENU bar, UINT barItem, HMENU popup, UINT popupItem) {
  g_command = 0;
  RECT item{};
  if (!GetMenuItemRect(top, bar, barItem, &item)) return 0;
  const POINT onBar{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  std::atomic<bool> stop{false};
  std::thread person([&] {
    // A real click on the bar; once the dropdown is up, real clicks on its item.
    const std::vector<unsigned long> before = XShownTopWindows(server.display());
    XTestClick(server.display(), onBar.x, onBar.y);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    RECT target{};
    while (!stop && !GetMenuItemRect(nullptr, popup, popupItem, &target) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const POINT at{(target.left + target.right) / 2, (target.top + target.bottom) / 2};
    while (!stop && std::chrono::steady_clock::now() < end) {
      // The dropdown's own X window is mapped over the point (a window not there before).
      const unsigned long over = XTopWindowAt(server.display(), at.x, at.y);
      if (over == 0 || std::find(before.begin(), before.end(), over) != before.end()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      XTestClick(server.display(), at.x, at.y);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a click lost to a slow loop is made again
    }
  });
  PumpUntilCommand();
  stop = true;
  person.join();
  return g_command;
}

HWND MakeWindow(HMENU bar, int width) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &Proc;
  wc.lpszClassName = "XvfbMenu";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "XvfbMenu", "menu", WS_OVERLAPPEDWINDOW, 100, 100, width, 240, nullptr, bar, nullptr,
                         nullptr);
}

// A private server for each test, SDL's X driver aimed at it.
class XvfbMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server.display().empty()) DISPLAY_TOOL_MISSING(server.failure());
    display_.Set(server.display().c_str());
    driver_.Set("x11");
    UiResetInput();
  }
  xvfb::Server server;
  ScopedEnv display_{"DISPLAY"};
  ScopedEnv driver_{"SDL_VIDEODRIVER"};
};

TEST_F(XvfbMenu, ARealClickOnAMenuItemReachesTheWindow) {
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, kOpen, "&Open");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kSave, "&Save\tCtrl+S");
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  HWND top = MakeWindow(bar, 320);
  ASSERT_TRUE(top);
  if (!ShowOnServer(top, 1)) {
    DestroyWindow(top);
    DISPLAY_TOOL_MISSING("SDL cannot open a window on Xvfb: " << SDL_GetError());
  }
  EXPECT_EQ(ClickThrough(server, top, bar, 0, file, 2), kSave);
  EXPECT_TRUE(g_sawMenuWindow);
  EXPECT_FALSE(PopupShown());  // the dropdown went with the choice
  TakeOffServer(top);
}

// A window too narrow for its bar shows it in two rows: a real click on the item of the
// second row opens its dropdown there, and its item reaches the window.
TEST_F(XvfbMenu, AnItemOfTheBarsSecondRowIsClickedOnTheScreen) {
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, kOpen, "&Open");
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_STRING, kUndo, "&Undo");
  AppendMenuA(edit, MF_STRING, kRedo, "&Redo");
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  HWND top = MakeWindow(bar, 320);
  ASSERT_TRUE(top);
  // As wide as File: Edit takes the second row.
  RECT item{}, outer{};
  ASSERT_TRUE(GetMenuItemRect(top, bar, 0, &item));
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  GetWindowRect(top, &outer);
  RECT client{};
  GetClientRect(top, &client);
  SetWindowPos(top, nullptr, 0, 0, (outer.right - outer.left) - client.right + (item.right - origin.x),
               outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(GetMenuItemRect(top, bar, 1, &item));
  origin = POINT{0, 0};
  ClientToScreen(top, &origin);
  ASSERT_EQ(item.top, origin.y - GetSystemMetrics(SM_CYMENU)) << "Edit lies in the second row";
  if (!ShowOnServer(top, 2)) {
    DestroyWindow(top);
    DISPLAY_TOOL_MISSING("SDL cannot open a window on Xvfb: " << SDL_GetError());
  }
  EXPECT_EQ(ClickThrough(server, top, bar, 1, edit, 1), kRedo);
  TakeOffServer(top);
}

}  // namespace
