// The editor on a private X display (Xvfb) with a plain window manager (twm, which places
// windows where they ask to be and iconifies them as a desktop does), on a copy of the
// sample project whose last run left a stage open. Shared by the whole-program tests;
// include after the program's headers (Xlib's macros).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/services/editconfig.h"
#include "platform/core/text.h"
#include "support/temp_folder.h"
#include "support/window_manager.h"
#include "support/xvfb_server.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include "support/x_windows.h"
#include "support/xtest_input.h"

namespace editor_display {

namespace fs = std::filesystem;

constexpr char kStagePath[] = "data\\stg4\\Meadow.stg4_691";

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file's SHA-256 in hexadecimal, as sha256sum prints it; empty when it cannot be read.
inline std::string Sha256Of(const fs::path& file) {
  const std::string command = "sha256sum '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  char digest[65] = {};
  const bool read = std::fscanf(pipe, "%64s", digest) == 1;
  pclose(pipe);
  return read ? digest : "";
}

// The editor's sound as SDL's file-writing driver writes it (the file of Start). The
// output's device sleeps while nothing sounds, and starts the file again when it wakes.

// Whether the file holds sound written since it held before (its bytes read then).
inline bool HeardSince(const fs::path& file, const std::string& before) {
  const std::string now = ReadFile(file);
  size_t from = 0;
  while (from < now.size() && from < before.size() && now[from] == before[from]) ++from;
  return now.find_first_not_of('\0', from) != std::string::npos;
}

// Whether the output sleeps: its file did not grow for a second (a running device writes
// every few hundredths of a second).
inline bool OutputAsleep(const fs::path& file) {
  std::error_code error;
  const auto before = fs::file_size(file, error);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  return !error && fs::file_size(file, error) == before && !error;
}

using xwin::FindShown;
using xwin::TitleOf;

// The stage window's title and the block palette windows' (the edit layer is the blocks').
inline std::string StageTitle() {
  // Appended to a string with room for both: GCC 12 at -O2 reports a false overflow for
  // a temporary string plus a literal.
  std::string title;
  title.reserve(64);
  return title.append("Quillmoor  ").append(kStagePath);
}
constexpr const char* kCommonBlocks =
    "\x5B\xE3\x82\xB3\xE3\x83\xA2\xE3\x83\xB3\x5D\xE3\x83\x96\xE3\x83\xAD\xE3\x83\x83\xE3\x82\xAF\xE3\x83\x91\xE3\x83"
    "\xAC\xE3\x83\x83\xE3\x83\x88";  // [コモン]ブロックパレット
constexpr const char* kStageBlocks =
    "\x5B\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8\x5D\xE3\x83\x96\xE3\x83\xAD\xE3\x83\x83\xE3\x82\xAF\xE3\x83"
    "\x91\xE3\x83\xAC\xE3\x83\x83\xE3\x83\x88";  // [ステージ]ブロックパレット

// Where a shown window's client area stands on the screen.
struct sPlace {
  Window window = 0;
  int x = 0, y = 0, width = 0, height = 0;
};
inline sPlace PlaceOf(Display* d, const std::string& title) {
  sPlace p;
  p.window = FindShown(d, DefaultRootWindow(d), title);
  if (!p.window) return p;
  XWindowAttributes a{};
  XGetWindowAttributes(d, p.window, &a);
  Window child = 0;
  XTranslateCoordinates(d, p.window, DefaultRootWindow(d), 0, 0, &p.x, &p.y, &child);
  p.width = a.width;
  p.height = a.height;
  return p;
}

// Waits until the shown window of a title has its place and its face drawn: it stands
// where it stood, showing what it showed, in two shots in a row. False at the deadline;
// the place last seen stays in place.
inline bool SettledPlaceOf(Display* d, const std::string& title, sPlace& place) {
  xtest::Shot shot;
  std::vector<std::uint32_t> face;
  return xtest::WaitForShot(d, shot, 30000, [&](const xtest::Shot& s) {
    const sPlace now = PlaceOf(d, title);
    std::vector<std::uint32_t> nowFace;
    for (int y = now.y; y < now.y + now.height; ++y)
      for (int x = now.x; x < now.x + now.width; ++x) nowFace.push_back(s.At(x, y));
    const bool still = now.window != 0 && now.window == place.window && now.x == place.x && now.y == place.y &&
                       now.width == place.width && now.height == place.height && nowFace == face;
    place = now;
    face = std::move(nowFace);
    return still;
  });
}

// The 5 x 5 dots around a point, to tell a cell's picture by.
inline std::vector<std::uint32_t> Spot(const xtest::Shot& shot, int x, int y) {
  std::vector<std::uint32_t> dots;
  for (int j = -2; j <= 2; ++j)
    for (int i = -2; i <= 2; ++i) dots.push_back(shot.At(x + i, y + j));
  return dots;
}

// The chosen line of a list box on the screen: down the column x between top and bottom
// (the lines' right end, where no text reaches), the first run of one colour that is not
// white and is higher than the list's frame (a line or two of pixels); 0 and 0 for none.
inline void ChosenLine(const xtest::Shot& s, int x, int top, int bottom, int scale, int& lineTop, int& height) {
  lineTop = height = 0;
  for (int y = top; y < bottom; ++y) {
    if (s.At(x, y) == 0xFFFFFF) continue;
    const int from = y;
    while (y < bottom && s.At(x, y) == s.At(x, from)) ++y;
    if (y - from <= 2 * scale / 100) continue;
    lineTop = from;
    height = y - from;
    return;
  }
}

// Where a control of a property sheet's page stands on the screen, from its place in
// dialog units: the page sits in the sheet's tab control, above the buttons' row, whose
// layout follows the template's units at the scale.
struct sSheetLayout {
  int scale;
  int pageHeight;  // in dialog units
  int bx() const { return 6 * scale / 100; }
  int by() const { return 12 * scale / 100; }
  int margin() const { return 7 * bx() / 4; }
  int buttonH() const { return 14 * by() / 8; }
  int buttonW() const { return 50 * bx() / 4; }
  int inset() const { return 4 * scale / 100; }
  // The centre of a control at x, y (w x h units) of the page; the sheet's client area at
  // (left, top), width x height.
  std::pair<int, int> Control(const sPlace& sheet, int x, int y, int w, int h) const {
    const int pageLeft = sheet.x + margin() + inset();
    const int pageTop = sheet.y + sheet.height - 2 * margin() - buttonH() - inset() - pageHeight * by() / 8;
    return {pageLeft + (x + w / 2) * bx() / 4, pageTop + (y + h / 2) * by() / 8};
  }
  // The centre of OK, the first of the three buttons right-aligned at the bottom.
  std::pair<int, int> Ok(const sPlace& sheet) const {
    const int gap = 4 * bx() / 4;
    return {sheet.x + sheet.width - margin() - 3 * buttonW() - 2 * gap + buttonW() / 2,
            sheet.y + sheet.height - margin() - buttonH() / 2};
  }
};

class EditorOnDisplay : public ::testing::Test {
 protected:
  // titleBars: the window manager frames every window with a title bar, the program's
  // owned windows too, and a click on a title bar raises its window, as desktops do (twm
  // leaves owned windows bare and binds no click by default).
  explicit EditorOnDisplay(const char* screen = "1024x768x24", bool titleBars = false)
      : server_(screen), titleBars_(titleBars) {}
  void SetUp() override {
    if (server_.display().empty()) DISPLAY_TOOL_MISSING(server_.failure());
    display_ = XOpenDisplay(server_.display().c_str());
    ASSERT_TRUE(display_);
    if (!xtest::Available(display_)) DISPLAY_TOOL_MISSING("the X server has no XTest");
    if (!fs::exists("/usr/bin/twm")) DISPLAY_TOOL_MISSING("no window manager (twm) to iconify windows");
    wm_ = xvfb::StartTwm(server_.display(), folder_.Path(),
                         titleBars_ ? "DecorateTransients\nButton1 = : title : f.raise\n" : "");
    ASSERT_GT(wm_, 0);
    fs::copy(QM_SAMPLE_DIR, project_, fs::copy_options::recursive);
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    // The last run left the meadow open.
    InProject([] {
      fs::create_directories("e_data");
      EditConfig.SetDefault();
      EditConfig.m_strStagePath.Set(kStagePath);
      ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
    });
  }
  void TearDown() override {
    for (pid_t pid : {second_, editor_, wm_}) {
      if (pid > 0) xvfb::Stop(pid);
    }
    if (display_) XCloseDisplay(display_);
  }
  // A copy of a stand-in game program in the project folder ("game"), confirmed by the
  // person at an earlier test play.
  void PutConfirmedGame(const fs::path& program) {
    const fs::path game = project_ / "game";
    fs::copy_file(program, game);
    fs::permissions(game, fs::perms::owner_all);
    const fs::path trust = folder_.Path() / "config" / "quillmoor" / "trusted-games";
    fs::create_directories(trust.parent_path());
    const std::string digest = Sha256Of(game);
    ASSERT_EQ(digest.size(), 64u) << "sha256sum did not read the game";
    std::ofstream(trust) << digest << " " << fs::canonical(game).string() << "\n";
  }
  // Runs work with the project as the current folder, as the program runs.
  void InProject(const std::function<void()>& work) { InFolder(project_, work); }

  pid_t Start(const fs::path& errors, const std::vector<std::string>& more = {}) {
    std::vector<std::string> vars{"DISPLAY=" + server_.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
                                  "SDL_DISKAUDIOFILE=" + (folder_.Path() / "audio.raw").string(),
                                  "XDG_RUNTIME_DIR=" + runtime_.string(),
                                  // The person's confirmations of game programs stay in the test.
                                  "XDG_CONFIG_HOME=" + (folder_.Path() / "config").string(),
                                  // SDL's desktop bus keeps a few blocks for the process's life.
                                  "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
    // A variable of more takes the place of the one above of its name.
    for (const std::string& e : more) {
      const std::string name = e.substr(0, e.find('=') + 1);
      std::erase_if(vars, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
    }
    vars.insert(vars.end(), more.begin(), more.end());
    std::vector<std::string> args = launcher_;
    for (const std::string& a : {std::string(QM_EDITOR_PROGRAM), std::string("--project"), project_.string()}) {
      args.push_back(a);
    }
    return xvfb::Spawn(args, vars, errors.string());
  }
  bool Shown(const std::string& title) { return FindShown(display_, DefaultRootWindow(display_), title) != 0; }
  // The popup menus shown, from the bottom of the stack.
  std::vector<xwin::TopWindow> Menus() {
    std::vector<xwin::TopWindow> menus;
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(display_)) {
      if (xwin::IsPopupMenu(display_, w.window)) menus.push_back(w);
    }
    return menus;
  }
  // The other windows shown but tooltips (a button's tip shows where the pointer rests), in
  // no order (a window the keyboard goes to comes up).
  std::vector<Window> Others() {
    std::vector<Window> others;
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(display_)) {
      if (!xwin::IsPopupMenu(display_, w.window) && !xwin::IsTooltip(display_, w.window)) others.push_back(w.window);
    }
    std::sort(others.begin(), others.end());
    return others;
  }
  // Types a text (letters, digits, '.', '_', '\\') into the shown window of a title, then
  // Return: the pointer over the window, the keyboard given to it.
  void TypeInto(const std::string& title, const std::string& text) {
    const Window w = FindShown(display_, DefaultRootWindow(display_), title);
    const sPlace at = PlaceOf(display_, title);
    XTestFakeMotionEvent(display_, -1, at.x + at.width / 2, at.y + 8, CurrentTime);
    xtest::Focus(display_, w);
    ASSERT_TRUE(WaitUntil(10000, [&] { return xtest::KeyboardFocus(display_) == w; }))
        << title << " did not take the keyboard";
    for (char c : text) {
      const bool shift = (c >= 'A' && c <= 'Z') || c == '_';
      const KeySym k = c == '_'   ? XK_minus
                       : c == '.' ? XK_period
                       : c == '\\'
                           ? XK_backslash
                           : XStringToKeysym(std::string(1, static_cast<char>(shift ? c - 'A' + 'a' : c)).c_str());
      if (shift) xtest::Key(display_, XK_Shift_L, true);
      xtest::Tap(display_, k, 30);
      if (shift) xtest::Key(display_, XK_Shift_L, false);
    }
    xtest::Tap(display_, XK_Return);
  }
  // Puts the pointer over a window (the window manager activates the window under it) and
  // gives it the keyboard.
  void Point(Window window) {
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    XTestFakeMotionEvent(display_, -1, x + 60, y + 60, CurrentTime);
    xtest::Focus(display_, window);
  }
  // A menu command by its keys: Alt and the menu's letter, then the item's letter once the
  // dropdown (a top-level window of its own) shows.
  void MenuCommand(Window owner, KeySym menu, KeySym item) {
    std::vector<Window> before;
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(display_)) before.push_back(w.window);
    ASSERT_TRUE(WaitUntil(20000, [&] {
      Point(owner);
      xtest::Key(display_, XK_Alt_L, true);
      xtest::Key(display_, menu, true);
      xtest::Key(display_, menu, false);
      xtest::Key(display_, XK_Alt_L, false);
      return WaitUntil(2000, [&] { return xwin::NewMenuShown(display_, before); });
    })) << "no menu dropped";
    xtest::Tap(display_, item);
  }
  // "プロジェクト(&P)", "データベース(&D)" from the stage window: the database window, and
  // where it settled.
  void OpenDatabaseWindow(Window stage, sPlace& sheet) {
    MenuCommand(stage, XK_p, XK_d);
    if (HasFatalFailure()) return;
    const std::string title = reinterpret_cast<const char*>(u8"データベース");
    ASSERT_TRUE(WaitUntil(30000, [&] { return Shown(title); })) << "the database window did not open";
    ASSERT_TRUE(SettledPlaceOf(display_, title, sheet));
  }
  // On the database window's first page (the animation sets, at 100 %), the flight offset
  // (237, 25, 36 x 12 units) emptied and typed anew.
  void TypeFlightOffset(const sPlace& sheet, KeySym digit) {
    const auto [fx, fy] = sSheetLayout{100, 251}.Control(sheet, 237, 25, 36, 12);
    ASSERT_TRUE(xtest::ClickForKeys(display_, fx, fy)) << "the database window did not take the keyboard";
    xtest::Tap(display_, XK_End, 30);
    for (int i = 0; i < 4; ++i) xtest::Tap(display_, XK_BackSpace, 30);
    xtest::Tap(display_, digit, 30);
  }
  // Starts the editor (with more environment variables) and waits until it takes input: its
  // stage window with the open stage.
  Window StartEditor(const std::vector<std::string>& more = {}) {
    editor_ = Start(errors_, more);
    Window stage = 0;
    EXPECT_TRUE(WaitUntil(60000, [&] {
      return (stage = FindShown(display_, DefaultRootWindow(display_), StageTitle()));
    })) << Errors(errors_);
    // The palette windows come last: the editor then takes input.
    EXPECT_TRUE(WaitUntil(20000, [&] { return Shown(kCommonBlocks) && Shown(kStageBlocks); }));
    return stage;
  }
  // An editor started at the scale, its database window opened from the stage window's
  // menu, and the page of the tab reached with the keys of the tabs (Shift+Tab from the
  // page, then Right): the window's place in sheet; false (the failure told) when the
  // window did not open.
  bool OpenDatabasePage(int scale, int tab, sPlace& sheet) {
    const Window stage = StartEditor({"QM_UI_SCALE=" + std::to_string(scale)});
    if (!stage) return false;
    OpenDatabaseWindow(stage, sheet);
    if (::testing::Test::HasFatalFailure()) return false;
    Point(sheet.window);
    xtest::Key(display_, XK_Shift_L, true);
    xtest::Tap(display_, XK_Tab);
    xtest::Key(display_, XK_Shift_L, false);
    for (int i = 0; i < tab; ++i) xtest::Tap(display_, XK_Right);
    return true;
  }
  // Ctrl and a key, the pointer over the window and the keyboard given to it.
  void CtrlKey(Window w, KeySym key) {
    Point(w);
    xtest::Key(display_, XK_Control_L, true);
    xtest::Tap(display_, key);
    xtest::Key(display_, XK_Control_L, false);
  }
  // The shown window of a title, once it shows (0 at the deadline, told).
  Window Awaited(const std::string& title) {
    Window w = 0;
    EXPECT_TRUE(WaitUntil(30000, [&] { return (w = FindShown(display_, DefaultRootWindow(display_), title)) != 0; }))
        << "\"" << title << "\" did not show\n"
        << Errors(errors_);
    return w;
  }
  // A key on the box of a title once it shows, as a person answers it, until it goes.
  bool Answer(const std::string& title, KeySym key) {
    if (!Awaited(title)) return false;
    return WaitUntil(30000, [&] {
      const Window box = FindShown(display_, DefaultRootWindow(display_), title);
      if (!box) return true;
      xtest::Focus(display_, box);
      xtest::Tap(display_, key);
      return WaitUntil(2000, [&] { return !Shown(title); });
    });
  }
  // The block of the common palette's second entry painted into the stage's cell of the
  // first row: the cell's middle, whose colour changed (at 100 %).
  bool Paint(int column) {
    constexpr int kCell = 32, kBars = 48;  // a cell, and the menu and tool bars above the canvas
    const sPlace palette = PlaceOf(display_, kCommonBlocks), at = PlaceOf(display_, StageTitle());
    const int x = at.x + column * kCell + kCell / 2, y = at.y + kBars + kCell / 2;
    xtest::Shot shot;
    xtest::TakeShot(display_, shot);
    const std::uint32_t before = shot.At(x, y);
    for (int attempt = 0; attempt < 5; ++attempt) {
      xtest::Click(display_, palette.x + kCell + kCell / 2, palette.y + kBars + kCell / 2);
      xtest::Click(display_, x, y);
      if (xtest::WaitForShot(display_, shot, 3000, [&](const xtest::Shot& s) { return s.At(x, y) != before; }))
        return true;
    }
    return false;
  }
  // Sends input while the editor is held still, as a busy editor takes it: all of it is
  // queued before the editor reads any of it. The editor goes on afterwards.
  void WhileBusy(const std::function<void()>& input) {
    ASSERT_EQ(kill(editor_, SIGSTOP), 0);
    input();
    ASSERT_EQ(kill(editor_, SIGCONT), 0);
  }
  // The exit code once the program ended within ms; -1 when it still runs.
  static int ExitCode(pid_t& pid, int ms) {
    const int status = xvfb::WaitEnd(pid, ms);
    if (status == -1) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Return on a program's box until the program ends (again after a while, as a person
  // presses a key the program did not answer): its exit code, -1 when it did not end.
  int ReturnUntilEnded(Window box, pid_t& pid) {
    int code = -1;
    WaitUntil(30000, [&] {
      xtest::Focus(display_, box);
      xtest::Tap(display_, XK_Return);
      return (code = ExitCode(pid, 500)) != -1;
    });
    return code;
  }
  std::string Errors(const fs::path& file) const { return Utf8ToCp932(ReadFile(file)); }
  // Whether the keyboard is in the window (or its window manager's frame).
  bool HasKeyboard(Window w) {
    const Window focus = xtest::KeyboardFocus(display_);
    if (focus == 0 || focus == PointerRoot) return false;
    const xwin::ErrorsIgnored ignored(display_);
    return xwin::TopLevelOf(display_, focus) == xwin::TopLevelOf(display_, w);
  }
  // Where a window stands in the stack of shown top-level windows (-1: not shown).
  int StackPlace(Window w) { return xwin::StackPlace(display_, w); }
  // The world map opened with its menu command from the stage window, which hides, and a
  // chip of its palette's second row painted into the map's cell (2, 3): the map window
  // settled at map.
  void OpenAChangedWorldMap(Window stage, sPlace& map) {
    constexpr int kCell = 32, kBars = 48;  // a cell, and the menu and tool bars above the cells
    const std::string title = reinterpret_cast<const char*>(u8"ワールドマップ");
    const std::string chips = reinterpret_cast<const char*>(u8"マップチップパレット");
    MenuCommand(stage, XK_p, XK_w);
    ASSERT_TRUE(WaitUntil(30000, [&] { return Shown(title) && Shown(chips) && !Shown(StageTitle()); }))
        << "Alt+P, W opened no world map" << Errors(errors_);
    sPlace palette;
    ASSERT_TRUE(SettledPlaceOf(display_, title, map));
    ASSERT_TRUE(SettledPlaceOf(display_, chips, palette));
    const int x = map.x + 2 * kCell + kCell / 2, y = map.y + kBars + 3 * kCell + kCell / 2;
    xtest::Shot shot;
    xtest::TakeShot(display_, shot);
    const std::uint32_t before = shot.At(x, y);
    ASSERT_TRUE(WaitUntil(30000, [&] {
      xtest::Click(display_, palette.x + 2 * kCell + kCell / 2, palette.y + kCell + kCell / 2);
      xtest::Click(display_, x, y);
      return xtest::WaitForShot(display_, shot, 3000, [&](const xtest::Shot& s) { return s.At(x, y) != before; });
    })) << "no chip was painted";
  }

  xvfb::Server server_;
  bool titleBars_ = false;
  Display* display_ = nullptr;
  TempFolder folder_{TempFolder::Stay};
  fs::path project_ = folder_.Path() / "quest";
  fs::path runtime_ = folder_.Path() / "runtime";
  fs::path errors_ = folder_.Path() / "editor.txt";
  pid_t wm_ = -1, editor_ = -1, second_ = -1;
  std::vector<std::string> launcher_;  // what the editor's command line starts with
};

}  // namespace editor_display
