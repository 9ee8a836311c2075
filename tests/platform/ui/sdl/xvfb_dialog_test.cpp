// A dialog on a real X display (a private Xvfb): input pushed through SDL's event queue
// reaches the controls, committed Japanese text arrives as CP932, and the painted
// dialog shows the focused edit and the checked box; under a window manager, raising,
// focusing and minimising go both ways. Skipped when Xvfb cannot start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/msgbox.h"
#include "platform/host/host_sdl.h"
#include "platform/host/host_sdl_x11.h"
#include "platform/host/host_windows.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/theme.h"
#include "support/scoped_echo.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/window_manager.h"
#include "support/xvfb_server.h"
#include "x11_frame.h"
#ifdef QM_HAVE_XTEST
#include "x11_input.h"
#endif

// The X and desktop-bus client libraries that SDL loads and unloads at run time keep a few
// allocations for the life of the process; once unloaded they cannot be named in a
// suppression, so this one program leaves out the leak check at exit.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

constexpr WORD IDC_EDIT = 10, IDC_CHECK = 11, IDC_LIST = 12, IDC_RADIO1 = 13, IDC_RADIO2 = 14, IDC_COMBO = 15,
               IDC_SCROLL = 16, IDC_TRACK = 17, IDC_SPIN = 18, IDC_LABEL = 19, IDC_GROUP = 20;
constexpr DWORD kTab = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// Every standard control.
const UiDialogItem kItems[] = {
    {"Edit", "", IDC_EDIT, kTab | ES_AUTOHSCROLL, 0, 7, 7, 120, 12},
    {"Button", "チェック", IDC_CHECK, kTab | BS_AUTOCHECKBOX, 0, 7, 25, 100, 12},
    {"ListBox", "", IDC_LIST, kTab | LBS_NOTIFY, 0, 7, 42, 120, 40},
    {"Button", "OK", IDOK, kTab | BS_DEFPUSHBUTTON, 0, 7, 88, 50, 14},
    {"Button", "グループ", IDC_GROUP, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 135, 5, 90, 40},
    {"Button", "一", IDC_RADIO1, kTab | WS_GROUP | BS_AUTORADIOBUTTON, 0, 140, 16, 40, 12},
    {"Button", "二", IDC_RADIO2, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 180, 16, 40, 12},
    {"ComboBox", "", IDC_COMBO, kTab | WS_GROUP | CBS_DROPDOWNLIST, 0, 135, 50, 90, 50},
    {"ScrollBar", "", IDC_SCROLL, WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 135, 66, 90, 10},
    {"msctls_trackbar32", "", IDC_TRACK, kTab, 0, 135, 80, 90, 14},
    {"msctls_updown32", "", IDC_SPIN, WS_CHILD | WS_VISIBLE, 0, 70, 88, 10, 14},
    {"Static", "ラベル", IDC_LABEL, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 135, 98, 90, 10},
};
const UiDialogTemplate kDialog{1,
                               WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                               0,
                               0,
                               0,
                               232,
                               110,
                               "画面のテスト",
                               "ＭＳ Ｐゴシック",
                               9,
                               kItems,
                               static_cast<WORD>(sizeof(kItems) / sizeof(kItems[0]))};

std::vector<WPARAM> g_commands;
// Where the dialog itself heard the left button let go (its client coordinates).
std::vector<POINT> g_releases;

INT_PTR Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SendDlgItemMessageA(hwnd, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("一"));
    SendDlgItemMessageA(hwnd, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("二"));
    SendDlgItemMessageA(hwnd, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("ふつう"));
    SendDlgItemMessageA(hwnd, IDC_COMBO, CB_SETCURSEL, 0, 0);
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 100, 20, 30, 0};
    SetScrollInfo(GetDlgItem(hwnd, IDC_SCROLL), SB_CTL, &si, TRUE);
    return TRUE;
  }
  if (message == WM_COMMAND) g_commands.push_back(wParam);
  if (message == WM_LBUTTONUP) g_releases.push_back(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  return FALSE;
}

void Pump(HWND dlg, int rounds = 5) {
  for (int i = 0; i < rounds; ++i) {
    HostPumpEvents();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IsDialogMessageA(dlg, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

POINT CentreOf(HWND dlg, int id) {
  RECT r{};
  HWND c = GetDlgItem(dlg, id);
  GetClientRect(c, &r);
  POINT p{r.right / 2, r.bottom / 2};
  MapWindowPoints(c, dlg, &p, 1);
  return p;
}

void Click(POINT p) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = p.x;
  move.motion.y = p.y;
  SDL_PushEvent(&move);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
  }
}

// The test dialog shown in an SDL window of its own on a private Xvfb; the test is skipped
// when the server or the window cannot be started.
class XvfbDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.display().empty()) DISPLAY_TOOL_MISSING(server_.failure());
    display_.Set(server_.display().c_str());
    driver_.Set("x11");
    UiResetInput();
    dlg_ = CreateDialogIndirectParamA(nullptr, &kDialog, nullptr, &Proc, 0);
    ASSERT_TRUE(dlg_);
    RECT client{};
    GetClientRect(dlg_, &client);
    if (!HostCreateWindow("xvfb", client.right, client.bottom, false, false)) {
      DISPLAY_TOOL_MISSING("SDL cannot open a window on Xvfb: " << SDL_GetError());
    }
    window_ = true;
    HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(dlg_)));
    ShowWindow(dlg_, SW_SHOW);
  }
  static SDL_Window* SdlWindowTitled(const char* utf8) {
    for (Uint32 id = 1; id < 64; ++id) {
      SDL_Window* w = SDL_GetWindowFromID(id);
      if (w && std::string(SDL_GetWindowTitle(w)) == utf8) return w;
    }
    return nullptr;
  }
  // Pumps until `done` holds, for at most about three seconds.
  template <class Done>
  bool PumpUntil(Done done) {
    for (int i = 0; i < 300 && !done(); ++i) Pump(dlg_, 1);
    return done();
  }
  void TearDown() override {
    if (window_) HostSdlBindWindow(0);
    if (dlg_) DestroyWindow(dlg_);
    if (window_) HostDestroyWindow();
    UiResetInput();
  }

  xvfb::Server server_;
  ScopedEnv display_{"DISPLAY"};
  ScopedEnv driver_{"SDL_VIDEODRIVER"};
  HWND dlg_ = nullptr;
  bool window_ = false;
};

TEST_F(XvfbDialog, RealInputReachesTheControlsAndTheDialogIsDrawn) {
  HWND dlg = dlg_;
  SetForegroundWindow(dlg);
  Pump(dlg);

  // A click on the box checks it and tells the dialog.
  g_commands.clear();
  Click(CentreOf(dlg, IDC_CHECK));
  Pump(dlg);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_CHECK), BST_CHECKED);
  EXPECT_NE(std::find(g_commands.begin(), g_commands.end(), MAKEWPARAM(IDC_CHECK, BN_CLICKED)), g_commands.end());

  // A click on the second radio button moves the choice to it.
  Click(CentreOf(dlg, IDC_RADIO1));
  Pump(dlg);
  Click(CentreOf(dlg, IDC_RADIO2));
  Pump(dlg);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO2), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO1), BST_UNCHECKED);

  // A click on the edit focuses it; the input method's composition shows, its committed
  // text arrives as CP932 characters, and Backspace takes one whole character back.
  Click(CentreOf(dlg, IDC_EDIT));
  Pump(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_EDIT));
  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  // SDL speaks UTF-8: the literals it gets are kept so.
  SDL_strlcpy(edit.edit.text, reinterpret_cast<const char*>(u8"にほんご"), sizeof edit.edit.text);
  SDL_PushEvent(&edit);
  Pump(dlg);
  HIMC imc = ImmGetContext(GetFocus());
  char comp[32] = {};
  ImmGetCompositionStringA(imc, GCS_COMPSTR, comp, sizeof comp - 1);
  EXPECT_STREQ(comp, "にほんご");
  SDL_Event done{};
  done.type = SDL_TEXTEDITING;
  SDL_PushEvent(&done);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, reinterpret_cast<const char*>(u8"日本語!"), sizeof text.text.text);
  SDL_PushEvent(&text);
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event key{};
    key.type = type;
    key.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&key);
  }
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event key{};
    key.type = type;
    key.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&key);
  }
  Pump(dlg);
  char buffer[64] = {};
  GetDlgItemTextA(dlg, IDC_EDIT, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "日本");

  // The painted dialog: the focused edit's frame and the check mark, sampled.
  UiRedrawNow(dlg);
  Pump(dlg);
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(UiGetWindowSurface(dlg, px, w, h));
  auto at = [&](POINT p) { return px[static_cast<size_t>(p.y) * w + p.x] & 0xFFFFFF; };
  RECT er{};
  GetWindowRect(GetDlgItem(dlg, IDC_EDIT), &er);
  POINT editTop{er.right - er.left, 0};
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&er), 2);
  editTop = POINT{(er.left + er.right) / 2, er.top};
  EXPECT_EQ(at(editTop), ui::kAccent);
  RECT cr{};
  GetWindowRect(GetDlgItem(dlg, IDC_CHECK), &cr);
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&cr), 2);
  EXPECT_EQ(at(POINT{cr.left + 6, (cr.top + cr.bottom) / 2}), ui::kAccent);

  // The screenshot goes with the test's output.
  if (FILE* f = std::fopen("xvfb_dialog.ppm", "wb")) {
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (std::uint32_t p : px) {
      unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                              static_cast<unsigned char>(p)};
      std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
  }
}

// A second top-level window is an X window of its own: its title, its size and its
// place beside the first, as the layer has them.
TEST_F(XvfbDialog, ASecondTopLevelWindowIsAnXWindowOfItsOwn) {
  HWND dlg = dlg_;
  RECT client{};
  Pump(dlg);
  RECT dr{};
  GetWindowRect(dlg, &dr);
  HWND second = CreateDialogIndirectParamA(nullptr, &kDialog, dlg, &Proc, 0);
  ASSERT_TRUE(second);
  SetWindowTextA(second, "二つ目");
  SetWindowPos(second, nullptr, dr.right + 10, dr.top + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(second, SW_SHOW);
  Pump(dlg, 20);
  SDL_Window* first = nullptr;
  SDL_Window* other = nullptr;
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (!w) continue;
    std::string title = SDL_GetWindowTitle(w);
    if (title == reinterpret_cast<const char*>(u8"二つ目")) other = w;
    if (title == reinterpret_cast<const char*>(u8"画面のテスト")) first = w;
  }
  ASSERT_TRUE(first);
  ASSERT_TRUE(other);
  EXPECT_TRUE(SDL_GetWindowFlags(other) & SDL_WINDOW_SHOWN);
  int w = 0, h = 0;
  SDL_GetWindowSize(other, &w, &h);
  GetClientRect(second, &client);
  EXPECT_EQ(w, client.right);
  EXPECT_EQ(h, client.bottom);
  int fx = 0, fy = 0, ox = 0, oy = 0;
  SDL_GetWindowPosition(first, &fx, &fy);
  SDL_GetWindowPosition(other, &ox, &oy);
  POINT a{0, 0}, b{0, 0};
  ClientToScreen(dlg, &a);
  ClientToScreen(second, &b);
  EXPECT_EQ(ox - fx, b.x - a.x);
  EXPECT_EQ(oy - fy, b.y - a.y);

  DestroyWindow(second);
  Pump(dlg);
}

// A refused key rings the display's bell: a letter typed into a number-only edit is kept
// out with a beep, which the display hears once, with no error of the display's.
TEST_F(XvfbDialog, ARefusedKeyRingsTheDisplaysBell) {
  HWND dlg = dlg_;
  SetForegroundWindow(dlg);
  Pump(dlg);
  SDL_Window* window = SdlWindowTitled(reinterpret_cast<const char*>(u8"画面のテスト"));
  ASSERT_TRUE(window);
  if (!XListenForBells(window)) DISPLAY_TOOL_MISSING("the display has no keyboard extension to hear its bell by");
  HWND edit = GetDlgItem(dlg, IDC_EDIT);
  SetWindowLongA(edit, GWL_STYLE, GetWindowLongA(edit, GWL_STYLE) | ES_NUMBER);
  SetFocus(edit);
  const int errors = HostDisplayErrors();
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "a", sizeof text.text.text);
  SDL_PushEvent(&text);
  for (int i = 0; i < 300 && XBellsHeard() == 0; ++i) Pump(dlg, 1);
  Pump(dlg, 20);
  EXPECT_EQ(XBellsHeard(), 1);
  EXPECT_EQ(GetWindowTextLengthA(edit), 0);
  EXPECT_EQ(HostDisplayErrors(), errors);
  XStopListeningForBells();
}

// The edit's cut, copy and paste with the usual keys reach the desktop's clipboard, which
// holds UTF-8 while the edit holds CP932.
TEST_F(XvfbDialog, EditsCopyAndPasteThroughTheDesktopsClipboard) {
  HWND dlg = dlg_;
  SetForegroundWindow(dlg);
  Pump(dlg);
  HWND edit = GetDlgItem(dlg, IDC_EDIT);
  SetFocus(edit);
  SetWindowTextA(edit, "日本語");
  auto press = [](std::initializer_list<SDL_Keycode> keys) {
    for (SDL_Keycode k : keys) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = k;
      SDL_PushEvent(&e);
    }
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) {
      SDL_Event e{};
      e.type = SDL_KEYUP;
      e.key.keysym.sym = *k;
      SDL_PushEvent(&e);
    }
  };
  SendMessageA(edit, EM_SETSEL, 0, -1);
  press({SDLK_LCTRL, SDLK_c});
  Pump(dlg);
  char* text = SDL_GetClipboardText();
  EXPECT_STREQ(text, reinterpret_cast<const char*>(u8"日本語"));
  SDL_free(text);

  SDL_SetClipboardText(reinterpret_cast<const char*>(u8"貼る"));
  SendMessageA(edit, EM_SETSEL, 0, -1);
  press({SDLK_LCTRL, SDLK_v});
  Pump(dlg);
  char buffer[32] = {};
  GetWindowTextA(edit, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "貼る");

  SendMessageA(edit, EM_SETSEL, 0, 2);
  press({SDLK_LCTRL, SDLK_x});
  Pump(dlg);
  GetWindowTextA(edit, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "る");
  text = SDL_GetClipboardText();
  EXPECT_STREQ(text, reinterpret_cast<const char*>(u8"貼"));
  SDL_free(text);
}

// A press that closes its window (a chooser that picks on the press) leaves the button's
// release to whatever lies under the pointer once the window went: here the bare desktop,
// which tells the program nothing. The button reads as up, and the program's next click
// still reaches it whole, the press with the release. With the pointer back over the
// dialog before the program looks, the release it missed reaches the dialog where the
// pointer is.
INT_PTR ClosesOnPress(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_LBUTTONDOWN) {
    DestroyWindow(hwnd);
    return TRUE;
  }
  return FALSE;
}

const UiDialogTemplate kPicker{1, WS_POPUP | WS_CAPTION, 0, 0, 0, 60, 40, "選ぶ", "ＭＳ Ｐゴシック", 9, nullptr, 0};

TEST_F(XvfbDialog, APressThatClosesItsWindowLosesNoLaterClick) {
#ifdef QM_HAVE_XTEST
  HWND dlg = dlg_;
  SetForegroundWindow(dlg);
  Pump(dlg);
  SDL_Window* main = SdlWindowTitled(reinterpret_cast<const char*>(u8"画面のテスト"));
  ASSERT_TRUE(main);
  int mainX = 0, mainY = 0, mainW = 0, mainH = 0;
  SDL_GetWindowPosition(main, &mainX, &mainY);
  SDL_GetWindowSize(main, &mainW, &mainH);
  // A bare place of the dialog, between the list and OK, well off its diagonal: x and y
  // taken for each other land elsewhere.
  RECT list{}, ok{};
  GetWindowRect(GetDlgItem(dlg, IDC_LIST), &list);
  GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
  POINT bare{(list.left + list.right) / 2, (list.bottom + ok.top) / 2};
  ScreenToClient(dlg, &bare);
  ASSERT_GT(std::abs(bare.x - bare.y), 8);
  for (bool backOverTheDialog : {false, true}) {
    SCOPED_TRACE(backOverTheDialog ? "the pointer back over the dialog" : "the pointer over the desktop");
    HWND picker = CreateDialogIndirectParamA(nullptr, &kPicker, dlg, &ClosesOnPress, 0);
    ASSERT_TRUE(picker);
    SetWindowPos(picker, nullptr, mainX + mainW + 60, mainY + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(picker, SW_SHOW);
    SDL_Window* shown = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (shown = SdlWindowTitled(reinterpret_cast<const char*>(u8"選ぶ"))) != nullptr; }));
    int pickX = 0, pickY = 0;
    SDL_GetWindowPosition(shown, &pickX, &pickY);
    pickX += 10;
    pickY += 10;
    ASSERT_TRUE(PumpUntil([&] { return XTopWindowAt(std::string(), pickX, pickY) != 0; }));

    // Pressed, the picker goes; let go over the bare desktop.
    ASSERT_TRUE(XTestButton(pickX, pickY, true));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(picker) && XTopWindowAt(std::string(), pickX, pickY) == 0; }));
    ASSERT_TRUE(XTestButton(pickX, pickY, false));
    g_releases.clear();
    if (backOverTheDialog) {
      ASSERT_TRUE(XTestMovePointer(mainX + bare.x, mainY + bare.y));
    }
    // The button reads as up, though no window of the program heard it go up.
    EXPECT_TRUE(PumpUntil([] { return GetAsyncKeyState(VK_LBUTTON) >= 0; })) << "the left button still reads as held";
    Pump(dlg, 5);
    if (backOverTheDialog) {
      ASSERT_EQ(g_releases.size(), 1u) << "the dialog under the pointer did not hear the release";
      EXPECT_EQ(g_releases[0].x, bare.x);
      EXPECT_EQ(g_releases[0].y, bare.y);
      continue;
    }
    // A click on the check box checks it.
    const POINT box = CentreOf(dlg, IDC_CHECK);
    ASSERT_TRUE(XTestClick(mainX + box.x, mainY + box.y));
    EXPECT_TRUE(PumpUntil([&] { return IsDlgButtonChecked(dlg, IDC_CHECK) == BST_CHECKED; }))
        << "the click after the picker's press did not reach the box";
  }
#else
  DISPLAY_TOOL_MISSING("no XTest (the test was built without its library)");
#endif
}

// The same dialog under a small window manager (twm, which the install script brings):
// raising, focusing and minimising are carried out by the desktop, both when the program
// asks and when the desktop does it. Skipped without the window manager.
class XvfbWindowManager : public XvfbDialog {
 protected:
  void SetUp() override {
    XvfbDialog::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Windows where the program puts them, and no title bars.
    wm_ = xvfb::StartTwm(server_.display(), folder_.Path(), "NoTitle\n");
    if (wm_ <= 0) {
      wm_ = -1;
      DISPLAY_TOOL_MISSING("no window manager (twm)");
    }
    Pump(dlg_);
    window_ = SdlWindowTitled(reinterpret_cast<const char*>(u8"画面のテスト"));
    ASSERT_TRUE(window_);
    if (!PumpUntil([&] { return InWindowManagerFrame(window_); }))
      DISPLAY_TOOL_MISSING("the window manager did not take the window");
    // The window was shown before the window manager started: it takes it into its frame by
    // hiding and showing it again. The tests start once it shows.
    ASSERT_TRUE(PumpUntil([&] { return XWindowViewable(window_); })) << "the window did not show in its frame";
  }
  void TearDown() override {
    if (wm_ > 0) xvfb::Stop(wm_);
    XvfbDialog::TearDown();
  }
  pid_t wm_ = -1;
  TempFolder folder_{TempFolder::Stay};
  SDL_Window* window_ = nullptr;
};

TEST_F(XvfbWindowManager, TheForegroundWindowIsRaisedAndTakesTheKeyboard) {
  HWND dlg = dlg_;
  HWND second = CreateDialogIndirectParamA(nullptr, &kDialog, nullptr, &Proc, 0);
  ASSERT_TRUE(second);
  SetWindowTextA(second, "二つ目");
  SetWindowPos(second, nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(second, SW_SHOW);
  SDL_Window* other = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    other = SdlWindowTitled(reinterpret_cast<const char*>(u8"二つ目"));
    return other && InWindowManagerFrame(other);
  }));

  // The program brings one window and then the other to the front: the desktop gives
  // each the keyboard in turn.
  SetForegroundWindow(second);
  EXPECT_TRUE(PumpUntil([&] { return SDL_GetKeyboardFocus() == other; }));
  EXPECT_TRUE(XStacksAbove(other, window_));
  SetForegroundWindow(dlg);
  EXPECT_TRUE(PumpUntil([&] { return SDL_GetKeyboardFocus() == window_; }));
  EXPECT_TRUE(XStacksAbove(window_, other));
  EXPECT_EQ(GetForegroundWindow(), dlg);

  // The desktop gives the other one the keyboard (as a window manager does on a click):
  // the layer's activation follows.
  SDL_SetWindowInputFocus(other);
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == second; }));
  EXPECT_EQ(SDL_GetKeyboardFocus(), other);

  DestroyWindow(second);
  Pump(dlg);
}

// The window that had the keyboard goes while the program has no active window (it
// activates the next one a moment later): the keyboard waits for that one instead of
// staying on no window, which a window manager that follows the pointer leaves it on.
TEST_F(XvfbWindowManager, AKeyboardLeftByAClosedWindowGoesToTheNextActiveOne) {
#ifdef QM_HAVE_XTEST
  // The pointer rests on the desktop, where the window manager gives the keyboard nothing.
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
  ASSERT_TRUE(XTestMovePointer(screen.w - 2, screen.h - 2));
  HWND second = CreateDialogIndirectParamA(nullptr, &kDialog, nullptr, &Proc, 0);
  ASSERT_TRUE(second);
  SetWindowTextA(second, "二つ目");
  SetWindowPos(second, nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(second, SW_SHOW);
  SetForegroundWindow(second);
  SDL_Window* other = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    other = SdlWindowTitled(reinterpret_cast<const char*>(u8"二つ目"));
    return other && InWindowManagerFrame(other) && XHasKeyboard(other);
  }));
  // Once the news of the keyboard's moves are all read.
  Pump(dlg_, 20);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == second && SDL_GetKeyboardFocus() == other; }));
  // It goes, and with it the activation: for a while nothing of the program is active.
  DestroyWindow(second);
  Pump(dlg_, 20);
  SetForegroundWindow(dlg_);
  EXPECT_TRUE(PumpUntil([&] { return XHasKeyboard(window_); }));
#else
  DISPLAY_TOOL_MISSING("no XTest (the test was built without its library)");
#endif
}

// The keyboard went with another program's window and is on no window; the pointer
// already rests on ours, so a window manager that follows the pointer gives it nothing: a
// person's click there gives the keyboard back, as a click activates a window.
TEST_F(XvfbWindowManager, AClickTakesBackAKeyboardThatIsOnNoWindow) {
#ifdef QM_HAVE_XTEST
  SetForegroundWindow(dlg_);
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  ASSERT_TRUE(XTestMovePointer(x + 20, y + 20));
  ASSERT_TRUE(PumpUntil([&] { return XHasKeyboard(window_); }));
  XKeyboardToNowhere(window_);
  ASSERT_TRUE(PumpUntil([&] { return SDL_GetKeyboardFocus() == nullptr; }));
  ASSERT_FALSE(XHasKeyboard(window_));
  ASSERT_TRUE(XTestClick(x + 20, y + 20));
  EXPECT_TRUE(PumpUntil([&] { return XHasKeyboard(window_); }));
  EXPECT_TRUE(PumpUntil([&] { return SDL_GetKeyboardFocus() == window_; }));
#else
  DISPLAY_TOOL_MISSING("no XTest (the test was built without its library)");
#endif
}

// A box over the dialog, and another window of the program, which waits under the box,
// far from it: the window manager raises that window (as a click on its title bar does),
// with no change of the keyboard and nothing of the box's uncovered. The box comes back
// above it all the same, and stays above its owner.
TEST_F(XvfbWindowManager, ABoxComesBackAboveAWindowItHoldsThatTheDesktopRaises) {
  SetWindowPos(dlg_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  HWND second = CreateDialogIndirectParamA(nullptr, &kDialog, nullptr, &Proc, 0);
  ASSERT_TRUE(second);
  SetWindowTextA(second, "二つ目");
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
  RECT outer{};
  GetWindowRect(second, &outer);
  SetWindowPos(second, nullptr, screen.w - (outer.right - outer.left), screen.h - (outer.bottom - outer.top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(second, SW_SHOW);
  SDL_Window* other = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    other = SdlWindowTitled(reinterpret_cast<const char*>(u8"二つ目"));
    return other && InWindowManagerFrame(other);
  }));
  SetForegroundWindow(dlg_);
  Pump(dlg_);
  bool above = false, held = false, raised = false, raisedAgain = false, overOwner = false;
  UiSetModalScript([&](UiModalLoop& loop) {
    SDL_Window* box = nullptr;
    above = PumpUntil([&] {
      box = SdlWindowTitled(reinterpret_cast<const char*>(u8"確認"));
      return box && InWindowManagerFrame(box) && XStacksAbove(box, other) && XHasKeyboard(box);
    });
    // What the box's showing brought is all taken.
    Pump(dlg_, 20);
    held = !IsWindowEnabled(second);
    if (above) {
      DesktopRaises(other);
      // The window manager carries the raise out while the program looks away; then the
      // box goes back above the window.
      raised = WaitUntil(3000, [&] { return XStacksAbove(other, box); });
      raisedAgain = PumpUntil([&] { return XStacksAbove(box, other); });
      overOwner = XStacksAbove(box, window_);
    }
    UiModalPress(loop.window, IDOK);
    return loop.kind == UiModalKind::MessageBox;
  });
  {
    // A person answers it on the display: the script's press.
    ScopedMessageBoxEcho quiet(false);
    SetMessageBoxesOnScreen(true);
    MessageBoxA(dlg_, "保存しますか？", "確認", MB_OKCANCEL);
    SetMessageBoxesOnScreen(false);
    ClearRecordedMessageBoxes();
  }
  UiSetModalScript(nullptr);
  EXPECT_TRUE(above) << "the box did not show above the other window";
  EXPECT_TRUE(held) << "the other window took input under the box";
  EXPECT_TRUE(raised) << "the window manager did not raise the other window";
  EXPECT_TRUE(raisedAgain) << "the box stayed under the window the desktop raised";
  EXPECT_TRUE(overOwner) << "the box went under its owner";
  EXPECT_TRUE(IsWindowEnabled(second));
  DestroyWindow(second);
  Pump(dlg_);
}

TEST_F(XvfbWindowManager, MinimisingAndRestoringGoBothWays) {
  HWND dlg = dlg_;
  auto iconified = [&] { return !XWindowViewable(window_); };
  SetForegroundWindow(dlg);
  Pump(dlg);
  ASSERT_FALSE(iconified());

  // Twice each way, so that a state left behind by the first round shows in the second.
  for (int round = 0; round < 2; ++round) {
    // The program minimises and restores its window: the desktop hides and shows it.
    ShowWindow(dlg, SW_MINIMIZE);
    EXPECT_TRUE(PumpUntil(iconified)) << "round " << round;
    ShowWindow(dlg, SW_RESTORE);
    EXPECT_TRUE(PumpUntil([&] { return !iconified(); })) << "round " << round;
    EXPECT_FALSE(IsIconic(dlg));

    // The desktop minimises it (as its iconify button does): the layer's window is
    // iconic, and a window again when the desktop restores it.
    SDL_MinimizeWindow(window_);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(dlg) != FALSE; })) << "round " << round;
    EXPECT_TRUE(iconified());
    DesktopRestores(window_);
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(dlg); })) << "round " << round;
    EXPECT_FALSE(iconified());
  }
}

}  // namespace
