// The demo's frame (menu bar, tool bar with tooltips, list of dropped files, status bar)
// and its property sheet on a real X display (a private Xvfb) at 100 % and 200 %: clicks
// made with XTest, as a person's mouse makes them, on a tool-bar button and on a menu
// item reach the frame as WM_COMMAND, check a tool of a group and change the sheet's
// page; files dropped by another X client through the X drop protocol fill the list; the
// X server's pixels of the menu bar, the tool bar, the status bar and the sheet match the
// committed images (QM_UPDATE_SCREENSHOTS=1 writes them again). Skipped when Xvfb cannot
// start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/files.h"
#include "platform/gfx/dib.h"
#include "platform/host/host_sdl.h"
#include "platform/host/host_windows.h"
#include "platform/ui/controls.h"
#include "platform/ui/shellapi.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"
#include "testbed/bmp_file.h"
#include "tools/ui_demo/demo_frame.h"
#include "x11_input.h"

// SDL's X client libraries keep allocations for the life of the process (see the
// dialog's screen test).
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

void Pump() {
  HostPumpEvents();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (DemoSheetMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Pumps until the condition holds or the time is up (the windows live on a real server).
bool PumpUntil(const std::function<bool()>& done, int ms = 10000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    Pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

RECT OnScreen(HWND hwnd, RECT r) {
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> px;
};

bool Grab(RECT r, Image& out) {
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  return XScreenPixels(r.left, r.top, out.width, out.height, out.px);
}

// Side by side, top-aligned (the parts of one picture).
Image Join(const std::vector<Image>& parts) {
  Image out;
  for (const Image& p : parts) {
    out.width += p.width;
    out.height = std::max(out.height, p.height);
  }
  out.px.assign(static_cast<size_t>(out.width) * out.height, 0);
  int x0 = 0;
  for (const Image& p : parts) {
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) out.px[static_cast<size_t>(y) * out.width + x0 + x] = p.px[y * p.width + x];
    }
    x0 += p.width;
  }
  return out;
}

// Kept small: 8 bits with a colour table where the picture has few enough colours.
bool Save(const Image& im, const std::string& path) {
  std::map<std::uint32_t, std::uint32_t> index;
  for (std::uint32_t p : im.px) index.emplace(p, 0);
  BmpSpec spec;
  spec.width = im.width;
  spec.height = im.height;
  if (index.size() <= 256) {
    spec.bitCount = 8;
    for (auto& [colour, i] : index) {
      i = static_cast<std::uint32_t>(spec.palette.size());
      spec.palette.push_back(colour);
    }
    spec.pixel = [&](int x, int y) { return index.at(im.px[static_cast<size_t>(y) * im.width + x]); };
  } else {
    spec.bitCount = 24;
    spec.pixel = [&](int x, int y) { return im.px[static_cast<size_t>(y) * im.width + x]; };
  }
  return WriteBmpFile(path, spec);
}

// Pixels that differ clearly (anti-aliased text may move a shade): at most 1 in 200.
void ExpectMatches(const Image& shot, const std::string& name) {
  const std::string expected = std::string(QM_EXPECTED_SHOTS) + "/" + name + ".bmp";
  if (const char* update = std::getenv("QM_UPDATE_SCREENSHOTS"); update && *update == '1') {
    ASSERT_TRUE(Save(shot, expected)) << expected;
    return;
  }
  Save(shot, std::string(QM_ACTUAL_SHOTS) + "/" + name + ".bmp");  // for a person to compare
  HBITMAP bm = DibLoadBmpFile(WindowsPathFromHost(expected).c_str());
  ASSERT_TRUE(bm) << "missing " << expected << " (QM_UPDATE_SCREENSHOTS=1 writes it)";
  ASSERT_EQ(bm->nWidth, shot.width) << name;
  ASSERT_EQ(bm->nHeight, shot.height) << name;
  int differ = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      std::uint32_t a = DibGetPixelRGB(bm, x, y), b = shot.px[static_cast<size_t>(y) * shot.width + x];
      for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40) {
          ++differ;
          break;
        }
      }
    }
  }
  DeleteObject(bm);
  EXPECT_LE(differ, shot.width * shot.height / 200) << name << ": see " << QM_ACTUAL_SHOTS;
}

class XvfbCommCtrl : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (server_.display().empty()) DISPLAY_TOOL_MISSING(server_.failure());
    display_.Set(server_.display().c_str());
    driver_.Set("x11");
    UiResetInput();
    UiSetScale(GetParam());
    frame_ = DemoMakeFrame(nullptr);
    ASSERT_TRUE(frame_);
    // Narrow enough that the sheet beside it fits on the screen at 200 %.
    RECT outer{0, 0, 240 * GetParam() / 100, 160 * GetParam() / 100};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(frame_, GWL_STYLE)), TRUE, 0);
    SetWindowPos(frame_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOZORDER);
    RECT client{};
    GetClientRect(frame_, &client);
    // The host window holds the menu bar above the client area.
    if (!HostCreateWindow("frame", client.right, client.bottom + GetSystemMetrics(SM_CYMENU), false, false)) {
      DISPLAY_TOOL_MISSING("SDL cannot open a window on Xvfb: " << SDL_GetError());
    }
    window_ = true;
    HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(frame_)));
    // A menu's modal loop takes the host's events as the demo's does.
    UiSetHostPump([] { HostPumpEvents(); });
    ShowWindow(frame_, SW_SHOW);
    sheet_ = DemoOpenSheet(frame_);
    ASSERT_TRUE(sheet_);
    RECT fr{}, sr{};
    GetWindowRect(frame_, &fr);
    GetWindowRect(sheet_, &sr);
    ASSERT_LE(sr.right, 1024) << "the sheet would be moved over the frame";
    ASSERT_GE(sr.left, fr.right);
    toolbar_ = GetDlgItem(frame_, kDemoToolbarId);
    status_ = GetDlgItem(frame_, kDemoStatusId);
    // The pointer waits far from the windows (no hover marks, no tooltip).
    ASSERT_TRUE(XTestMovePointer(1020, 760)) << "no XTest on the display";
    // Shown once both windows' pixels reached the server.
    ASSERT_TRUE(PumpUntil([&] {
      Image a, b;
      RECT r{0, 0, 1, 1};
      return Grab(OnScreen(status_, r), a) && Grab(OnScreen(sheet_, r), b) && a.px[0] != 0 && b.px[0] != 0;
    }));
  }
  void TearDown() override {
    if (HWND sheet = DemoSheet()) DestroyWindow(sheet);
    Pump();
    UiSetHostPump(nullptr);
    if (window_) HostSdlBindWindow(0);
    if (frame_) DestroyWindow(frame_);
    if (window_) HostDestroyWindow();
    UiSetScale(100);
    UiResetInput();
  }
  POINT ButtonCentre(int index) {
    RECT r{};
    SendMessageA(toolbar_, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    RECT s = OnScreen(toolbar_, r);
    return POINT{(s.left + s.right) / 2, (s.top + s.bottom) / 2};
  }

  xvfb::Server server_;
  ScopedEnv display_{"DISPLAY"};
  ScopedEnv driver_{"SDL_VIDEODRIVER"};
  HWND frame_ = nullptr, sheet_ = nullptr, toolbar_ = nullptr, status_ = nullptr;
  bool window_ = false;
};

TEST_P(XvfbCommCtrl, ClicksReachTheFrameAndTheScreenShowsTheBars) {
  const std::string scale = std::to_string(GetParam());
  // The sheet's focus on OK: no caret blinks in the picture.
  SetFocus(GetDlgItem(sheet_, IDOK));
  PumpUntil([] { return false; }, 300);
  RECT client{}, tb{}, last{}, sb{};
  GetClientRect(frame_, &client);
  Image menu;
  ASSERT_TRUE(Grab(OnScreen(frame_, RECT{0, -GetSystemMetrics(SM_CYMENU), client.right, 0}), menu));
  ExpectMatches(menu, "menubar-" + scale);
  GetClientRect(toolbar_, &tb);
  SendMessageA(toolbar_, TB_GETITEMRECT, 9, reinterpret_cast<LPARAM>(&last));
  tb.right = last.right;  // up to the group of pens
  Image bar;
  ASSERT_TRUE(Grab(OnScreen(toolbar_, tb), bar));
  ExpectMatches(bar, "toolbar-" + scale);
  GetClientRect(status_, &sb);
  int textWidth = 90 * GetParam() / 100, grip = 18 * GetParam() / 100;
  Image text, corner;
  ASSERT_TRUE(Grab(OnScreen(status_, RECT{0, 0, textWidth, sb.bottom}), text));
  ASSERT_TRUE(Grab(OnScreen(status_, RECT{sb.right - grip, 0, sb.right, sb.bottom}), corner));
  ExpectMatches(Join({text, corner}), "statusbar-" + scale);
  RECT sheetClient{};
  GetClientRect(sheet_, &sheetClient);
  Image tabs;
  ASSERT_TRUE(Grab(OnScreen(sheet_, RECT{0, 0, sheetClient.right * 3 / 5, sheetClient.bottom * 2 / 5}), tabs));
  ExpectMatches(tabs, "sheet-" + scale);

  // A click on "new" reaches the frame; one on the line tool checks it alone in its group.
  POINT at = ButtonCentre(0);
  ASSERT_TRUE(XTestClick(at.x, at.y));
  EXPECT_TRUE(PumpUntil([] { return DemoLastCommand() == kCmdNew; }));
  at = ButtonCentre(8);
  ASSERT_TRUE(XTestClick(at.x, at.y));
  EXPECT_TRUE(PumpUntil([] { return DemoLastCommand() == kCmdLine; }));
  EXPECT_NE(SendMessageA(toolbar_, TB_ISBUTTONCHECKED, kCmdLine, 0), 0);
  EXPECT_EQ(SendMessageA(toolbar_, TB_ISBUTTONCHECKED, kCmdPen, 0), 0);
  char status[64] = {};
  SendMessageA(status_, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(status));
  EXPECT_STREQ(status, "コマンド 40045 直線");
  // Resting on the button shows its tooltip after the delay, a frameless window below
  // the pointer on the screen, which leaves the keyboard where it was.
  const unsigned long keyboardBefore = XKeyboardFocus();
  HWND shown = nullptr;
  EXPECT_TRUE(PumpUntil([&] {
    for (const HostWindowState& st : HostListWindows()) {
      auto hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(st.id));
      char cls[32] = {};
      GetClassNameA(hwnd, cls, sizeof cls);
      if (st.visible && std::string(cls) == TOOLTIPS_CLASSA) shown = hwnd;
    }
    return shown != nullptr;
  }));
  RECT tipRect{};
  GetWindowRect(shown, &tipRect);
  EXPECT_GT(tipRect.top, at.y);
  EXPECT_TRUE(PumpUntil([&] {
    Image inside;
    return Grab(RECT{tipRect.left + 2, tipRect.top + 2, tipRect.left + 3, tipRect.top + 3}, inside) &&
           inside.px[0] == 0xFFFFE8;
  }));
  EXPECT_EQ(XKeyboardFocus(), keyboardBefore) << "the tip took the keyboard";
  // Once it is gone the keyboard is still the program's window's, not nobody's.
  RECT frameClient{};
  GetClientRect(frame_, &frameClient);
  RECT away = OnScreen(frame_, RECT{frameClient.right / 2, frameClient.bottom - 30, 0, 0});
  ASSERT_TRUE(XTestMovePointer(away.left, away.top));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(shown); }));
  EXPECT_TRUE(PumpUntil([] {
    SDL_Window* keyboard = SDL_GetKeyboardFocus();
    return keyboard && std::string(SDL_GetWindowTitle(keyboard)).rfind("Quillmoor", 0) == 0;
  })) << "the keyboard is nobody's after the tip went";
  // Shown again, the tip goes when another program's window opens under the pointer
  // (the pointer leaves the tool without moving), long before its showing time is over.
  SendMessageA(shown, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(30000, 0));
  ASSERT_TRUE(XTestMovePointer(at.x, at.y));
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(shown) != FALSE; })) << "the tip did not show again";
  ASSERT_TRUE(XCoverWithOtherClient(at.x - 20, at.y - 20, 40, 40));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(shown); })) << "the tip stayed over another program's window";
  XUncover();

  // A click on the second tab shows the second page.
  HWND tab = reinterpret_cast<HWND>(SendMessageA(sheet_, PSM_GETTABCONTROL, 0, 0));
  RECT second{};
  SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  RECT s = OnScreen(tab, second);
  ASSERT_TRUE(XTestClick((s.left + s.right) / 2, (s.top + s.bottom) / 2));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(tab, TCM_GETCURSEL, 0, 0) == 1; }));
  HWND page = reinterpret_cast<HWND>(SendMessageA(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0));
  EXPECT_TRUE(page && GetDlgItem(page, 1101));
}

// A click on the bar's "tools" menu and then on its "rectangle" item, as a person clicks:
// the frame gets the item's WM_COMMAND (HIWORD 0) and the tool bar and the menu show the
// tool. The menu's loop holds this thread until the choice, so the person is another one,
// who clicks on the item once its dropdown is on the display, as a person waits to see it.
TEST_P(XvfbCommCtrl, AClickOnAMenuItemReachesTheFrame) {
  HMENU bar = GetMenu(frame_);
  HMENU tools = GetSubMenu(bar, 2);
  ASSERT_TRUE(tools);
  RECT item{};
  ASSERT_TRUE(GetMenuItemRect(frame_, bar, 2, &item));
  const POINT onBar{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  const std::string display = server_.display();
  const unsigned long frameWindow = XTopWindowAt(display, onBar.x, onBar.y);
  ASSERT_NE(frameWindow, 0u);
  std::atomic<bool> stop{false};
  std::string missed;
  std::thread person([&] {
    XTestClickHeld(display, onBar.x, onBar.y, 80);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    auto waitFor = [&](const std::function<bool()>& shown) {
      while (!stop && !shown() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return shown();
    };
    RECT rect{};
    if (!waitFor([&] { return GetMenuItemRect(nullptr, tools, 2, &rect) != FALSE; })) {
      missed = "the dropdown never opened";
      return;
    }
    const POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // The dropdown's window covers the item's place on the display.
    if (!waitFor([&] {
          const unsigned long top = XTopWindowAt(display, at.x, at.y);
          return top != 0 && top != frameWindow;
        })) {
      missed = "the dropdown never showed on the display";
      return;
    }
    XTestClickHeld(display, at.x, at.y, 80);
  });
  const bool got = PumpUntil([&] { return DemoLastCommand() == kCmdRect; }, 20000);
  stop = true;
  person.join();
  EXPECT_TRUE(missed.empty()) << missed;
  EXPECT_TRUE(got);
  EXPECT_NE(SendMessageA(toolbar_, TB_ISBUTTONCHECKED, kCmdRect, 0), 0);
  EXPECT_EQ(SendMessageA(toolbar_, TB_ISBUTTONCHECKED, kCmdPen, 0), 0);
  EXPECT_EQ(GetMenuState(bar, kCmdRect, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuState(bar, kCmdPen, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

// Two files, one in a non-ASCII folder with a CP932 trail byte of 0x5C in its name,
// dropped on the list by a small X client through the X drop protocol: both rows, as
// CP932 Windows paths, from one drop.
TEST_P(XvfbCommCtrl, FilesDroppedByAnotherClientFillTheList) {
  TempFolder dir;
  std::filesystem::create_directories(dir.Path() / reinterpret_cast<const char*>(u8"素材"));
  const std::string file = dir.File(reinterpret_cast<const char*>(u8"素材/ソード.bmp"));
  const std::string other = dir.File("b.bmp");
  TempFolder::WriteBytes(file, {'B', 'M'});
  TempFolder::WriteBytes(other, {'B', 'M'});
  HWND list = GetDlgItem(frame_, kDemoFilesId);
  ASSERT_TRUE(list);
  RECT r{};
  GetWindowRect(list, &r);
  const pid_t client = xvfb::Spawn(
      {QM_XDND_CLIENT, std::to_string((r.left + r.right) / 2), std::to_string((r.top + r.bottom) / 2), file, other},
      {"DISPLAY=" + server_.display()});
  ASSERT_GT(client, 0);
  int status = -1;
  PumpUntil(
      [&] {
        if (status == -1) status = xvfb::WaitEnd(client, 0);
        return status != -1 && SendMessageA(list, LB_GETCOUNT, 0, 0) > 0;
      },
      15000);
  if (status == -1) xvfb::Stop(client);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "client status " << status;
  ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
  char row[MAX_PATH] = "";
  SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(row));
  EXPECT_EQ(std::string(row), WindowsPathFromHost(file));
  EXPECT_NE(std::string(row).find("\\素材\\ソード.bmp"), std::string::npos);
  SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(row));
  EXPECT_EQ(std::string(row), WindowsPathFromHost(other));
  char text[64] = {};
  SendMessageA(status_, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "2 個のファイルを受け取りました");  // one drop of both
  EXPECT_EQ(UiLiveDropCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scales, XvfbCommCtrl, ::testing::Values(100, 200));

}  // namespace
