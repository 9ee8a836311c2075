// The game as a person plays it: the real program on a copy of the sample project, on a
// private X display (Xvfb, no window manager), driven with key presses the X server takes
// as the keyboard's own (XTest), its sound written by SDL's file-writing audio driver.
// The screen is read back and saved beside the test (screenshots/person-*.bmp). Every
// wait is for what the screen or the sound file shows, with a deadline; every process
// started is ended. Skipped when Xvfb or XTest is not there.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/paths/paths.h"
#include "data/stage/stage.h"
#include "data/system/systemdata.h"
#include "game/app/winmain.h"
#include "game/state/gamemode.h"
#include "game/state/playerfiles.h"
#include "game/state/ranking.h"
#include "platform/core/text.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/unwritable.h"
#include "support/window_manager.h"
#include "support/xvfb_server.h"
#include "testbed/bmp_file.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include <X11/extensions/Xfixes.h>

#include "support/game_frame.h"
#include "support/x_windows.h"
#include "support/xtest_input.h"

namespace {

using namespace game_frame;

void SaveShot(const xtest::Shot& shot, const std::string& name) {
  std::filesystem::create_directories(QM_SCREENSHOT_DIR);
  BmpSpec spec;
  spec.width = shot.width;
  spec.height = shot.height;
  spec.bitCount = 24;
  spec.pixel = [&shot](int x, int y) { return shot.At(x, y); };
  WriteBmpFile((std::filesystem::path(QM_SCREENSHOT_DIR) / ("person-" + name)).string(), spec);
}

// Whether the mouse cursor the X server shows now is a visible one: a hidden cursor is a
// picture without a single opaque pixel.
bool PointerCursorShown(Display* d) {
  XFixesCursorImage* image = XFixesGetCursorImage(d);
  if (!image) return false;
  bool opaque = false;
  for (int i = 0; i < image->width * image->height && !opaque; ++i) opaque = (image->pixels[i] >> 24) != 0;
  XFree(image);
  return opaque;
}

// The title's menu cursor full screen (the frame scaled by 1.6 to the 1024 x 768 screen):
// the yellow arrow left of the captions, its mean height.
sSpot FullScreenTitleCursor(const xtest::Shot& s) {
  sSpot spot;
  for (int y = 350; y < 768; ++y) {
    for (int x = 290; x < 345; ++x) {
      const std::uint32_t c = s.At(x, y);
      if ((c >> 16) <= 200 || ((c >> 8) & 0xFF) <= 150 || (c & 0xFF) >= 150) continue;
      ++spot.count;
      spot.y += y;
    }
  }
  if (spot.count) spot.y /= spot.count;
  return spot;
}

// A dialog of the window layer over the full-screen game: its light face covers much of
// the screen, where the title shows sky and only small white clouds.
bool ShowsADialog(const xtest::Shot& s) {
  int face = 0;
  for (int y = 0; y < s.height; y += 2) {
    for (int x = 0; x < s.width; x += 2) {
      const std::uint32_t c = s.At(x, y);
      const int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 0xFF), b = static_cast<int>(c & 0xFF);
      face += r > 225 && g > 225 && b > 225 && std::abs(r - b) < 12;
    }
  }
  return face > 20000;
}

// The title's menu cursor: the yellow arrow left of the captions.
sSpot TitleCursor(const xtest::Shot& shot, int wx, int wy) {
  sSpot spot;
  for (int y = 220; y < kFrameH; ++y) {
    for (int x = 180; x < 222; ++x) {
      const std::uint32_t c = shot.At(wx + x, wy + y);
      const int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 0xFF), b = static_cast<int>(c & 0xFF);
      if (r < 200 || g < 150 || b > 150) continue;
      ++spot.count;
      spot.y += y;
    }
  }
  if (spot.count) spot.y /= spot.count;
  return spot;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether the sound written from byte from on holds anything but silence (float or 16-bit
// samples: silence is all zero bytes).
bool SoundAfter(const std::filesystem::path& file, size_t from) {
  const std::string bytes = ReadFile(file);
  for (size_t i = from; i < bytes.size(); ++i) {
    if (bytes[i] != 0) return true;
  }
  return false;
}

class GameAsAPerson : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.display().empty()) DISPLAY_TOOL_MISSING(server_.failure());
    display_ = XOpenDisplay(server_.display().c_str());
    ASSERT_TRUE(display_);
    if (!xtest::Available(display_)) DISPLAY_TOOL_MISSING("the X server has no XTest");
    std::filesystem::copy(QM_SAMPLE_DIR, project_, std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    if (game_ > 0) xvfb::Stop(game_);
    if (wm_ > 0) xvfb::Stop(wm_);
    if (display_) XCloseDisplay(display_);
  }

  void Start(const std::vector<std::string>& extra, const std::vector<std::string>& env = {}) {
    game_ = Spawn(extra, env, errors_);
    ASSERT_GT(game_, 0);
  }
  // Another copy of the game, its error output in errors.
  pid_t Spawn(const std::vector<std::string>& extra, const std::vector<std::string>& env,
              const std::filesystem::path& errors) {
    std::vector<std::string> args = launcher_;
    const std::vector<std::string> program{QM_GAME_PROGRAM, "--project", project_.string()};
    args.insert(args.end(), program.begin(), program.end());
    args.insert(args.end(), extra.begin(), extra.end());
    const std::filesystem::path runtime = folder_.Path() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::vector<std::string> vars{"DISPLAY=" + server_.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
                                  "SDL_DISKAUDIOFILE=" + audio_.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
                                  // SDL's desktop bus keeps a few blocks for the process's life.
                                  "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
    // A variable given replaces the default of its name.
    for (const std::string& e : env) {
      const std::string name = e.substr(0, e.find('=') + 1);
      std::erase_if(vars, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
      vars.push_back(e);
    }
    return xvfb::Spawn(args, vars, errors.string());
  }
  // Waits for the game's 640 x 480 window to show a picture; false when it did not.
  bool WaitForWindow() {
    xtest::Shot shot;
    const bool shown = xtest::WaitForShot(display_, shot, 30000, [&](const xtest::Shot&) {
      if (xvfb::WaitEnd(game_, 0) != -1) {
        game_ = -1;
        return true;
      }
      return xtest::FindWindowOfSize(display_, kFrameW, kFrameH, window_, wx_, wy_) &&
             TitleCursor(shot, wx_, wy_).count > 0;
    });
    if (!shown || game_ < 0) {
      ADD_FAILURE() << "the game showed no title:\n" << ReadFile(errors_);
      return false;
    }
    xtest::Focus(display_, window_);
    return true;
  }
  // whileTheBoxShows: what a person does while the box that the options could not be saved
  // shows, before answering it.
  void VisitTheOptions(int optionsRow, bool saveFails,
                       const std::function<void(const xwin::TopWindow& box)>& whileTheBoxShows = {});
  void PlayWithTheReportOnStandardError();
  void ExpectExit(int code, int ms, const char* how) {
    const int status = xvfb::WaitEnd(game_, ms);
    ASSERT_NE(status, -1) << "the game did not end " << how;
    game_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == code) << how << ": wait status " << status << "\n"
                                                                  << ReadFile(errors_);
    EXPECT_EQ(ReadFile(errors_).find("Sanitizer"), std::string::npos) << ReadFile(errors_);
  }

  TempFolder folder_;
  std::filesystem::path project_ = folder_.Path() / "quest";
  std::filesystem::path audio_ = folder_.Path() / "audio.raw";
  std::filesystem::path errors_ = folder_.Path() / "errors.txt";
  xvfb::Server server_;
  Display* display_ = nullptr;
  pid_t game_ = -1;
  pid_t wm_ = -1;  // a window manager, where a test starts one
  Window window_ = 0;
  int wx_ = 0, wy_ = 0;
  std::vector<std::string> launcher_;  // what the game's command line starts with
};

TEST_F(GameAsAPerson, PlaysTheSampleWithTheKeyboardAndIsHeard) {
  Start({});
  ASSERT_TRUE(WaitForWindow());
  xtest::Shot shot;
  xtest::TakeShot(display_, shot);
  SaveShot(shot, "title.bmp");
  // The title music plays.
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot&) { return SoundAfter(audio_, 0); }))
      << "no sound after the title showed";

  // Down moves the cursor one caption down.
  const double first = TitleCursor(shot, wx_, wy_).y;
  EXPECT_TRUE(xtest::PressUntil(display_, XK_Down, shot, 15000, [&](const xtest::Shot& s) {
    return TitleCursor(s, wx_, wy_).y > first + 20;
  })) << "Down did not move the title's cursor";
  SaveShot(shot, "title-down.bmp");
  ASSERT_TRUE(xtest::PressUntil(display_, XK_Up, shot, 15000, [&](const xtest::Shot& s) {
    return std::abs(TitleCursor(s, wx_, wy_).y - first) < 4;
  }));

  // Z (the first button) on "はじめから" starts the first stage.
  ASSERT_TRUE(xtest::PressUntil(
      display_, XK_z, shot, 30000,
      [&](const xtest::Shot& s) { return ShowsStatusBar(s, wx_, wy_) && Hero(s, wx_, wy_).count > 0; }, 5000))
      << "Z on the first caption did not start the stage";
  SaveShot(shot, "stage.bmp");
  const sSpot start = Hero(shot, wx_, wy_);

  // Holding Right walks the hero to the right.
  xtest::Key(display_, XK_Right, true);
  const bool walked = xtest::WaitForShot(display_, shot, 5000,
                                         [&](const xtest::Shot& s) { return Hero(s, wx_, wy_).x > start.x + 24; });
  xtest::Key(display_, XK_Right, false);
  EXPECT_TRUE(walked) << "holding Right did not move the hero";
  SaveShot(shot, "walked.bmp");

  // Z makes it jump, with its sound.
  xtest::TakeShot(display_, shot);
  const sSpot standing = Hero(shot, wx_, wy_);
  EXPECT_TRUE(xtest::PressUntil(display_, XK_z, shot, 15000, [&](const xtest::Shot& s) {
    return Hero(s, wx_, wy_).y < standing.y - 8;
  })) << "Z did not make the hero jump";
  SaveShot(shot, "jump.bmp");

  // Space opens the pause menu: the stage's figures are hidden while it shows.
  // The jump lands first: the hero back where it stood.
  xtest::WaitForShot(display_, shot, 10000,
                     [&](const xtest::Shot& s) { return Hero(s, wx_, wy_).y >= standing.y - 1; });
  xtest::Tap(display_, XK_space, 300);
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 15000, [&](const xtest::Shot& s) {
    return Hero(s, wx_, wy_).count == 0 && !ShowsStatusBar(s, wx_, wy_);
  })) << "Space did not open the pause menu";
  SaveShot(shot, "pause.bmp");

  // Esc ends the game, with exit code 0.
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
}

// With the music switched off, an effect is heard: the title's cursor sound.
TEST_F(GameAsAPerson, AnEffectIsHeard) {
  {
    cPlayerOption option;
    option.m_bMusic = 0;
    ASSERT_EQ(InFolder(project_, [&] { return option.Save(g_szOptionFile); }), 1);
  }
  Start({});
  ASSERT_TRUE(WaitForWindow());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const size_t before = ReadFile(audio_).size();
  EXPECT_FALSE(SoundAfter(audio_, 0)) << "sound on the title with the music off";
  xtest::Shot shot;
  EXPECT_TRUE(xtest::PressUntil(display_, XK_Down, shot, 15000, [&](const xtest::Shot&) {
    return SoundAfter(audio_, before);
  })) << "moving the cursor made no sound";
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
  // The report names the output the sound went to.
  const std::string report = ReadFile(project_ / "Report_Game.txt");
  EXPECT_NE(report.find("Sound : SDL disk, "), std::string::npos) << report;
}

// No audio device: one report line, and the game still plays.
TEST_F(GameAsAPerson, WithoutASoundDeviceTheGamePlaysSilentAndSaysSo) {
  Start({}, {"SDL_AUDIODRIVER=no-such-driver"});
  ASSERT_TRUE(WaitForWindow());
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
  const std::string report = ReadFile(project_ / "Report_Game.txt");
  EXPECT_NE(report.find("音声を出力するデバイスを開けないため、音なしで続けます"), std::string::npos) << report;
  EXPECT_EQ(report.find("Sound : "), std::string::npos) << report;
}

// Full screen on a display without a window manager: the whole title, scaled to the
// display with its aspect kept, black bars at the sides at most.
TEST_F(GameAsAPerson, FullScreenShowsTheWholePictureScaled) {
  std::ofstream(project_ / "System.ini", std::ios::binary) << "Direct3D=1\r\nWindowMode=0\r\nExit\r\n";
  Start({});
  xtest::Shot shot;
  // The 1024 x 768 screen is 4:3 like the frame: it scales by 1.6 and fills the screen.
  constexpr double kScale = 1024.0 / kFrameW;
  const auto cursorShown = [](const xtest::Shot& s) { return FullScreenTitleCursor(s).count > 40; };
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 30000, cursorShown)) << ReadFile(errors_);
  SaveShot(shot, "fullscreen.bmp");
  // The top and bottom rows are the picture (sky, ground), not black bars.
  for (int y : {0, 767}) {
    int black = 0;
    for (int x = 0; x < 1024; ++x) black += shot.At(x, y) == 0;
    EXPECT_LT(black, 64) << "row " << y << " is a black bar";
  }
  // All seven captions: seven bands of the menu's dark blue down the middle of the menu.
  const std::uint32_t band = shot.At(static_cast<int>(320 * kScale), static_cast<int>(258 * kScale));
  int bands = 0;
  bool inside = false;
  for (int y = static_cast<int>(230 * kScale); y < 768; ++y) {
    const bool here = shot.At(static_cast<int>(320 * kScale), y) == band;
    bands += here && !inside;
    inside = here;
  }
  EXPECT_EQ(bands, 7) << "the title's seven captions are not all on the screen";
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
}

// Full screen hides the mouse cursor over the game; a dialog (drawn in the game's own
// full-screen window) shows it for as long as it is open, and closing it hides it again.
TEST_F(GameAsAPerson, FullScreenHidesTheMouseCursorAndADialogShowsIt) {
  std::ofstream(project_ / "System.ini", std::ios::binary) << "Direct3D=1\r\nWindowMode=0\r\nExit\r\n";
  Start({});
  xtest::Shot shot;
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 30000, [](const xtest::Shot& s) {
    return FullScreenTitleCursor(s).count > 40;
  })) << ReadFile(errors_);
  // The pointer in a corner of the screen, over the game's picture and away from where
  // the dialog will stand.
  XTestFakeMotionEvent(display_, -1, 8, 8, CurrentTime);
  XFlush(display_);
  EXPECT_TRUE(WaitUntil(10000, [&] { return !PointerCursorShown(display_); }))
      << "the mouse cursor shows over the game in full screen";

  // The fourth caption, "ステージ", opens the stage-file dialog.
  const double first = FullScreenTitleCursor(shot).y;
  ASSERT_TRUE(xtest::PressUntil(display_, XK_Down, shot, 30000, [&](const xtest::Shot& s) {
    return std::abs(FullScreenTitleCursor(s).y - (first + 3 * 32 * 1.6)) < 8;
  })) << "Down did not reach the fourth caption";
  ASSERT_TRUE(xtest::PressUntil(display_, XK_z, shot, 30000, ShowsADialog))
      << "Z on the fourth caption opened no dialog\n"
      << ReadFile(errors_);
  SaveShot(shot, "fullscreen-dialog.bmp");
  EXPECT_TRUE(WaitUntil(10000, [&] { return PointerCursorShown(display_); }))
      << "the mouse cursor stays hidden while the dialog is open";

  // Esc closes the dialog: the title again, and the cursor hidden again.
  ASSERT_TRUE(xtest::PressUntil(display_, XK_Escape, shot, 30000, [](const xtest::Shot& s) {
    return !ShowsADialog(s) && FullScreenTitleCursor(s).count > 40;
  })) << "Esc did not close the dialog";
  EXPECT_TRUE(WaitUntil(10000, [&] { return !PointerCursorShown(display_); }))
      << "the mouse cursor still shows after the dialog closed";
  SaveShot(shot, "fullscreen-after-dialog.bmp");
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
}

// DirectDraw in a window makes its frame the size of the window's real client area: the
// whole 640 x 480 title, down to the ground along its bottom row.
TEST_F(GameAsAPerson, UnderDirectDrawTheWindowShowsTheWholeTitle) {
  std::ofstream(project_ / "System.ini", std::ios::binary) << "Direct3D=0\r\nWindowMode=1\r\nExit\r\n";
  Start({});
  ASSERT_TRUE(WaitForWindow());
  xtest::Shot shot;
  const auto wholeFrame = [&](const xtest::Shot& s) {
    int black = 0;
    for (int x = 0; x < kFrameW; ++x) black += s.At(wx_ + x, wy_ + kFrameH - 1) == 0;
    return black < 64 && TitleCursor(s, wx_, wy_).count > 0;
  };
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, wholeFrame)) << "the frame does not fill the window";
  SaveShot(shot, "directdraw-window.bmp");
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
}

// A window with a sizing frame (Direct3D, WindowMode 2) takes the size the desktop gives
// it (XResizeWindow, as a border drag or another client asks for it): the picture scales
// to fill it, its aspect kept, and the size is the one kept for the next run.
TEST_F(GameAsAPerson, AWindowWithASizingFrameTakesTheDesktopsSizeAndScalesThePicture) {
  std::ofstream(project_ / "System.ini", std::ios::binary) << "Direct3D=1\r\nWindowMode=2\r\nExit\r\n";
  // The last run kept a window of the frame's size: the picture shows one for one.
  cWindowData kept;
  kept.m_nX = kept.m_nY = 0;
  ASSERT_EQ(InFolder(project_, [&] { return kept.Save(g_szWindowDataFile); }), 1);
  Start({});
  ASSERT_TRUE(WaitForWindow());
  // A quarter larger: the picture is scaled by 1.25.
  constexpr int kW = kFrameW * 5 / 4, kH = kFrameH * 5 / 4;
  XResizeWindow(display_, window_, kW, kH);
  XFlush(display_);
  // The top and bottom rows are the picture (sky, ground), not black bars.
  const auto filled = [&](const xtest::Shot& s) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, window_, &a) || a.width != kW || a.height != kH) return false;
    int x0 = 0, y0 = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x0, &y0, &child);
    int black = 0;
    for (int x = 0; x < kW; ++x) black += (s.At(x0 + x, y0) == 0) + (s.At(x0 + x, y0 + kH - 1) == 0);
    return black < 64;
  };
  xtest::Shot shot;
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 20000, filled)) << "the picture does not fill the sized window";
  SaveShot(shot, "sized-window.bmp");
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
  cWindowData saved;
  ASSERT_TRUE(InFolder(project_, [&] { return saved.Load(g_szWindowDataFile); }));
  EXPECT_EQ(saved.m_nWidth, kW);
  EXPECT_EQ(saved.m_nHeight, kH);
}

// Under a window manager, a first run (no size kept from a run before) opens the window
// with the picture's own 640 x 480 inside its frame, one dot of the window for one of the
// picture: with a sizing frame (Direct3D, WindowMode 2) as in the window mode.
TEST_F(GameAsAPerson, AFirstRunOpensTheWindowWithThePicturesSize) {
  wm_ = xvfb::StartTwm(server_.display(), folder_.Path());
  ASSERT_GT(wm_, 0);
  cSystemData system;
  ASSERT_EQ(InFolder(project_, [&] { return system.Load(g_strSystemFile.c_str()); }), 1);
  const std::string title = Cp932ToUtf8(system.m_strTitle.c_str());
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("WindowMode=") + mode);
    std::ofstream(project_ / "System.ini", std::ios::binary) << "Direct3D=1\r\nWindowMode=" << mode << "\r\nExit\r\n";
    std::filesystem::remove(project_ / "user_data" / "Window.dat");
    Start({});
    // The window shows the title's picture.
    Window game = 0;
    XWindowAttributes a{};
    xtest::Shot shot;
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 30000,
                                   [&](const xtest::Shot& s) {
                                     game = xwin::FindShown(display_, DefaultRootWindow(display_), title);
                                     if (!game || !XGetWindowAttributes(display_, game, &a)) return false;
                                     Window child = 0;
                                     XTranslateCoordinates(display_, game, DefaultRootWindow(display_), 0, 0, &wx_,
                                                           &wy_, &child);
                                     return TitleCursor(s, wx_, wy_).count > 0;
                                   }))
        << "the game showed no title\n"
        << ReadFile(errors_);
    EXPECT_EQ(a.width, kFrameW);
    EXPECT_EQ(a.height, kFrameH);
    SaveShot(shot, std::string("first-run-window-mode-") + mode + ".bmp");
    xtest::Focus(display_, game);
    xtest::Tap(display_, XK_Escape);
    ExpectExit(0, 20000, "on Esc");
  }
}

// Every file of a folder with its size and time of change.
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> Listing(
    const std::filesystem::path& folder) {
  std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    files[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
  }
  return files;
}

// The title's row of the options, from the project's own menu; -1 when it has none.
int OptionsRow(const std::filesystem::path& project) {
  cSystemData system;
  if (InFolder(project, [&] { return system.Load(g_strSystemFile.c_str()); }) != 1) return -1;
  int optionsRow = -1;
  for (size_t i = 0, row = 0; i < system.m_vTitleMenu.size() && i < 7; ++i) {
    if (!system.m_vTitleMenu[i].m_bEnable) continue;
    if (i == GAMEMODE_OPTIONS) optionsRow = static_cast<int>(row);
    ++row;
  }
  return optionsRow;
}

// A start whose report file is no plain file (a device, a link): the game says so with
// that reason on standard error, where its report then goes, and Esc ends it as always.
void GameAsAPerson::PlayWithTheReportOnStandardError() {
  Start({});
  ASSERT_TRUE(WaitForWindow());
  const std::string notice = "quillmoor-game: cannot write in the project folder " + project_.string() +
                             ": not a regular file (Report_Game.txt cannot be made)";
  EXPECT_NE(ReadFile(errors_).find(notice), std::string::npos) << ReadFile(errors_);
  EXPECT_NE(ReadFile(errors_).find("\nApp : ver 691\n"), std::string::npos) << ReadFile(errors_);
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
}

// Down to the options, Z into them, X back to the title, which saves them. When they
// cannot be saved, the box over the game window that says so, answered with Return as a
// person does; else no box.
void GameAsAPerson::VisitTheOptions(int optionsRow, bool saveFails,
                                    const std::function<void(const xwin::TopWindow& box)>& whileTheBoxShows) {
  xtest::Shot shot;
  xtest::TakeShot(display_, shot);
  const double first = TitleCursor(shot, wx_, wy_).y;
  ASSERT_TRUE(xtest::PressUntil(display_, XK_Down, shot, 30000, [&](const xtest::Shot& s) {
    const sSpot cursor = TitleCursor(s, wx_, wy_);
    return cursor.count > 0 && std::abs(cursor.y - (first + 32 * optionsRow)) < 4;
  })) << "Down did not reach the options";
  ASSERT_TRUE(xtest::PressUntil(display_, XK_z, shot, 15000, [&](const xtest::Shot& s) {
    return TitleCursor(s, wx_, wy_).count == 0;
  })) << "Z did not open the options";
  SaveShot(shot, "read-only-options.bmp");
  xwin::TopWindow box;
  const auto isBox = [](const xwin::TopWindow& w) { return (w.width < 640 || w.height < 480) && w.width > 60; };
  if (!saveFails) {
    ASSERT_TRUE(xtest::PressUntil(display_, XK_x, shot, 15000, [&](const xtest::Shot& s) {
      return TitleCursor(s, wx_, wy_).count > 0;
    })) << "X did not go back to the title";
    EXPECT_FALSE(xwin::FindTopWindow(display_, isBox, box)) << ReadFile(errors_);
    return;
  }
  ASSERT_TRUE(xtest::PressUntil(display_, XK_x, shot, 30000,
                                [&](const xtest::Shot&) { return xwin::FindTopWindow(display_, isBox, box); }))
      << "no box said that the options could not be saved\n"
      << ReadFile(errors_);
  SaveShot(shot, "read-only-box.bmp");
  if (whileTheBoxShows) whileTheBoxShows(box);
  ASSERT_TRUE(xtest::PressUntil(display_, XK_Return, shot, 15000, [&](const xtest::Shot& s) {
    return !xwin::FindTopWindow(display_, isBox, box) && TitleCursor(s, wx_, wy_).count > 0;
  })) << "the box did not close onto the title";
  EXPECT_NE(Utf8ToCp932(ReadFile(errors_)).find("[エラー] オプションの保存に失敗しました！"), std::string::npos)
      << ReadFile(errors_);
}

// A game on a read-only medium, or in a folder of another user, plays: its report goes to
// standard error (said once), and what it cannot save is said where the player sees it
// (the options left on the title: a box on the display), losing nothing of the project.
TEST_F(GameAsAPerson, OnAProjectItCannotWriteItPlaysAndSaysWhatItCannotSave) {
  const int optionsRow = OptionsRow(project_);
  ASSERT_GT(optionsRow, 0) << "the sample's title has no options";
  const unwritable::ReadOnlyTree readOnly(project_);
  const auto before = Listing(project_);
  launcher_ = unwritable::Launcher();
  Start({});
  ASSERT_TRUE(WaitForWindow());
  const std::string notice = "quillmoor-game: cannot write in the project folder " + project_.string() + ": " +
                             std::strerror(EACCES) + " (Report_Game.txt cannot be made)";
  EXPECT_NE(ReadFile(errors_).find(notice), std::string::npos) << ReadFile(errors_);
  EXPECT_NE(ReadFile(errors_).find("\nApp : ver 691\n"), std::string::npos) << ReadFile(errors_);
  VisitTheOptions(optionsRow, true);

  // Esc ends it as always; the window's place it could not keep is in the report.
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
  const std::string said = ReadFile(errors_);
  EXPECT_NE(said.find("user_data\\Window.dat could not be saved"), std::string::npos) << said;
  EXPECT_EQ(said.find(notice), said.rfind(notice)) << "the report's place said more than once:\n" << said;
  EXPECT_TRUE(Listing(project_) == before) << "the project changed";
}

// Under a window manager that raises a window whose title bar is clicked, as desktops do:
// the box that the options could not be saved belongs to the game's window (the window
// manager knows it as the game's), so that a click on the game's title bar leaves it above
// the game, where the person answers it, and the game that waits for the answer never
// hides it.
TEST_F(GameAsAPerson, TheBoxThatOptionsCannotBeSavedStaysAboveTheGameRaised) {
  const int optionsRow = OptionsRow(project_);
  ASSERT_GT(optionsRow, 0) << "the sample's title has no options";
  wm_ = xvfb::StartTwm(server_.display(), folder_.Path(), "DecorateTransients\nButton1 = : title : f.raise\n");
  ASSERT_GT(wm_, 0);
  cSystemData system;
  ASSERT_EQ(InFolder(project_, [&] { return system.Load(g_strSystemFile.c_str()); }), 1);
  const std::string title = Cp932ToUtf8(system.m_strTitle.c_str());
  const unwritable::ReadOnlyTree readOnly(project_);
  launcher_ = unwritable::Launcher();
  Start({});
  xtest::Shot shot;
  Window game = 0;
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 30000,
                                 [&](const xtest::Shot& s) {
                                   game = xwin::FindShown(display_, DefaultRootWindow(display_), title);
                                   Window child = 0;
                                   if (!game || !XTranslateCoordinates(display_, game, DefaultRootWindow(display_), 0,
                                                                       0, &wx_, &wy_, &child))
                                     return false;
                                   return TitleCursor(s, wx_, wy_).count > 0;
                                 }))
      << "the game showed no title\n"
      << ReadFile(errors_);
  xtest::Focus(display_, game);
  const auto stackPlace = [&](Window w) { return xwin::StackPlace(display_, w); };
  VisitTheOptions(optionsRow, true, [&](const xwin::TopWindow& box) {
    // The box belongs to the game's window as the window manager sees it.
    const Window client =
        xwin::FindShown(display_, DefaultRootWindow(display_), "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC");
    Window transientFor = 0;
    ASSERT_NE(client, 0u) << "the box has no title";
    EXPECT_TRUE(XGetTransientForHint(display_, client, &transientFor) && transientFor == game)
        << "the box is transient for " << transientFor << ", not the game's window " << game;
    // A click on the game's title bar, where the box does not cover it.
    xwin::TopWindow frame;
    const Window gameFrame = xwin::TopLevelOf(display_, game);
    ASSERT_TRUE(xwin::FindTopWindow(
        display_, [&](const xwin::TopWindow& w) { return w.window == gameFrame; }, frame));
    ASSERT_GT(wy_ - frame.y, 6) << "the game's window has no title bar";
    const int y = (frame.y + wy_) / 2;
    bool clicked = false;
    // (Off the ends of the bar, where its buttons are.)
    for (int x : {frame.x + frame.width / 4, frame.x + frame.width / 2, frame.x + 3 * frame.width / 4}) {
      if (clicked || xtest::TopAt(display_, x, y) != gameFrame) continue;
      xtest::Click(display_, x, y);
      xtest::SyncWithWindowManager(display_);
      clicked = true;
    }
    ASSERT_TRUE(clicked) << "the game's title bar is not in sight";
    EXPECT_TRUE(WaitUntil(20000, [&] { return stackPlace(box.window) > stackPlace(gameFrame); }))
        << "the box stays under the game's window";
    // Still above a moment later: the person can answer it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(stackPlace(box.window), stackPlace(gameFrame)) << "the box went under the game's window";
    // The person turns to the box.
    xtest::MoveTo(display_, box.x + box.width / 2, box.y + box.height / 2);
    xtest::Focus(display_, client);
  });
  xtest::Focus(display_, game);
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
}

// A System.ini that leaves the drawing mode open (a project made elsewhere or by an earlier
// maker): the start-up question shows over the game's window before the title.
class GameAskedTheDrawingMode : public GameAsAPerson {
 protected:
  void SetUp() override {
    GameAsAPerson::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    std::ofstream(project_ / "System.ini", std::ios::binary) << "WindowMode=1\r\nExit\r\n";
    std::filesystem::remove(boot_);
  }
  // The question: a window of the game's title that is not the game's 640 x 480 one.
  bool Question(xwin::TopWindow& found) {
    const std::string title =
        "\xE3\x82\xAF\xE3\x82\xA4\xE3\x83\xAB\xE3\x83\xA0\xE3\x83\xBC\xE3\x82\xA2\xE3\x81\xAE"
        "\xE5\x86\x92\xE9\x99\xBA";  // クイルムーアの冒険, the sample's title
    return xwin::FindTopWindow(
        display_,
        [&](const xwin::TopWindow& w) { return w.width != kFrameW && xwin::TitleOf(display_, w.window) == title; },
        found);
  }
  // Starts the game and waits for the question; false (with a failure) when it did not show.
  bool StartToTheQuestion(xwin::TopWindow& question) {
    Start({});
    xtest::Shot shot;
    if (!xtest::WaitForShot(display_, shot, 30000, [&](const xtest::Shot&) { return Question(question); })) {
      ADD_FAILURE() << "the start-up question did not show\n" << ReadFile(errors_);
      return false;
    }
    SaveShot(shot, "start-up-question.bmp");
    return true;
  }

  std::filesystem::path boot_ = project_ / "user_data/Boot.dat";
};

// Start with "don't ask again" keeps the choice, and the next start goes straight to the
// title.
TEST_F(GameAskedTheDrawingMode, UntilToldNotToAskAgain) {
  xwin::TopWindow dialog;
  ASSERT_TRUE(StartToTheQuestion(dialog));
  // Tab from the drawing mode to "don't ask again", Space checks it, Enter starts.
  xtest::Focus(display_, dialog.window);
  xtest::Tap(display_, XK_Tab);
  xtest::Tap(display_, XK_space);
  xtest::Tap(display_, XK_Return);
  ASSERT_TRUE(WaitForWindow());
  cBootData stored;
  stored.m_bNoAsk = 0;
  EXPECT_EQ(InFolder(project_, [&] { return LoadBootData(stored, g_szBootDataFile); }), 1);
  EXPECT_EQ(stored.m_bNoAsk, 1);
  EXPECT_EQ(stored.m_nDrawMode, 1);
  xwin::CloseBox(display_, window_);
  ExpectExit(0, 20000, "on its close box");

  // The next start: the title, and no question on the way.
  Start({});
  bool asked = false;
  xtest::Shot shot;
  ASSERT_TRUE(xtest::WaitForShot(display_, shot, 30000, [&](const xtest::Shot& s) {
    asked = asked || Question(dialog);
    return xtest::FindWindowOfSize(display_, kFrameW, kFrameH, window_, wx_, wy_) && TitleCursor(s, wx_, wy_).count > 0;
  })) << ReadFile(errors_);
  EXPECT_FALSE(asked) << "the question showed again";
  xwin::CloseBox(display_, window_);
  ExpectExit(0, 20000, "on its close box");
}

// The question's close box, or an end signal while it shows, ends the start as its Cancel
// does: the game ends at once as a start that was not made, and keeps no choice.
TEST_F(GameAskedTheDrawingMode, ClosedOrSignalledItEndsTheStart) {
  for (int signal : {0, SIGTERM}) {
    SCOPED_TRACE(signal ? "SIGTERM" : "the close box");
    xwin::TopWindow dialog;
    ASSERT_TRUE(StartToTheQuestion(dialog));
    if (signal) {
      kill(game_, signal);
    } else {
      xwin::CloseBox(display_, dialog.window);
    }
    ExpectExit(GAME_START_FAILED, 20000, signal ? "on the signal" : "on the question's close box");
    EXPECT_FALSE(std::filesystem::exists(boot_));
  }
}

// The player's files made read-only (mode 0444) in a project the game may write: the
// options and the window's place are not saved over them, each failure is said as a
// failed save is (the box for the options, the report for the window's place), and the
// files keep their bytes and their mode.
TEST_F(GameAsAPerson, SaveFilesItsPlayerMadeReadOnlyAreNotReplaced) {
  const int optionsRow = OptionsRow(project_);
  ASSERT_GT(optionsRow, 0) << "the sample's title has no options";
  // A first run writes the files.
  Start({});
  ASSERT_TRUE(WaitForWindow());
  VisitTheOptions(optionsRow, false);
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
  const std::filesystem::path files[] = {project_ / "user_data/Option.dat", project_ / "user_data/Window.dat"};
  std::map<std::filesystem::path, std::string> bytes;
  for (const auto& file : files) {
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    bytes[file] = ReadFile(file);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  }
  launcher_ = unwritable::Launcher();
  std::filesystem::remove(errors_);
  Start({});
  ASSERT_TRUE(WaitForWindow());
  VisitTheOptions(optionsRow, true);
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
  const std::string report = ReadFile(project_ / "Report_Game.txt");
  EXPECT_NE(report.find("user_data\\Window.dat could not be saved"), std::string::npos) << report;
  for (const auto& file : files) {
    EXPECT_EQ(ReadFile(file), bytes[file]) << file;
    EXPECT_EQ(
        std::filesystem::status(file).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read)
        << file;
  }
}

// A game handed on with links among the player's files that lead out of its folder (an
// unpacked archive keeps them): the window's place and the options are not saved through
// them, neither onto a person's file beside the game nor as a new file where a link that
// names nothing points; each refusal is told as a failed save is (the report, the box),
// naming the file and the link, and the links stay.
TEST_F(GameAsAPerson, ASaveIsNotMadeThroughALinkThatLeadsOutOfTheProject) {
  const int optionsRow = OptionsRow(project_);
  ASSERT_GT(optionsRow, 0) << "the sample's title has no options";
  const std::filesystem::path victim = folder_.Path() / "victim.txt";
  std::ofstream(victim) << "a person's own file";
  std::filesystem::create_directories(project_ / "user_data");
  const std::filesystem::path window = project_ / "user_data/Window.dat", options = project_ / "user_data/Option.dat";
  std::filesystem::remove(window);
  std::filesystem::remove(options);
  std::filesystem::create_symlink("../../victim.txt", window);
  std::filesystem::create_symlink("../../made.dat", options);
  Start({});
  ASSERT_TRUE(WaitForWindow());
  VisitTheOptions(optionsRow, true);
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
  EXPECT_EQ(ReadFile(victim), "a person's own file");
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "made.dat"));
  EXPECT_EQ(std::filesystem::read_symlink(window), "../../victim.txt");
  EXPECT_EQ(std::filesystem::read_symlink(options), "../../made.dat");
  const std::string report = ReadFile(project_ / "Report_Game.txt");
  for (const char* file : {"user_data\\Window.dat", "user_data\\Option.dat"}) {
    EXPECT_NE(
        report.find(std::string(file) + " could not be saved: a symbolic link that leads out of the project folder"),
        std::string::npos)
        << report;
  }
  EXPECT_NE(Utf8ToCp932(ReadFile(errors_)).find("プロジェクトのフォルダの外を指すシンボリックリンク"),
            std::string::npos)
      << ReadFile(errors_);
}

// A save tidies away only the temporary files of the very file it saves that ended
// processes left: a person's file beside the player's files whose name looks like one
// stays, as does another file's, while the window's place tidies away its own.
TEST_F(GameAsAPerson, ASaveTidiesAwayOnlyItsOwnFilesStaleTemporaryFiles) {
  const std::filesystem::path folder = project_ / "user_data";
  std::filesystem::create_directories(folder);
  const pid_t ended = EndedProcessId();
  ASSERT_GT(ended, 0);
  const std::string stale = "Window.dat.tmp" + std::to_string(ended) + "_7";
  const std::string kept[] = {"budget.ods.tmp999999_1", "Story01.dat.tmp" + std::to_string(ended) + "_3"};
  std::ofstream(folder / stale) << "half a save";
  for (const std::string& name : kept) std::ofstream(folder / name) << "a person's";
  Start({});
  ASSERT_TRUE(WaitForWindow());
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
  ASSERT_TRUE(std::filesystem::is_regular_file(folder / "Window.dat")) << "the window's place was not saved";
  EXPECT_FALSE(std::filesystem::exists(folder / stale));
  for (const std::string& name : kept) EXPECT_EQ(ReadFile(folder / name), "a person's") << name;
}

// A symbolic link in the report file's place, to a person's file or to nothing: the report
// is not written through it (the file keeps its bytes, nothing is made), the game says
// why and plays on with its report on standard error, and the link stays.
TEST_F(GameAsAPerson, TheReportIsNeverWrittenThroughALink) {
  const std::filesystem::path report = project_ / "Report_Game.txt";
  for (const char* named : {"../victim.txt", "../made.txt"}) {
    SCOPED_TRACE(named);
    std::ofstream(folder_.Path() / "victim.txt") << "a person's own file";
    std::filesystem::remove(report);
    std::filesystem::create_symlink(named, report);
    std::filesystem::remove(errors_);
    PlayWithTheReportOnStandardError();
    EXPECT_EQ(ReadFile(folder_.Path() / "victim.txt"), "a person's own file");
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "made.txt"));
    EXPECT_EQ(std::filesystem::read_symlink(report), named);
  }
}

// The report file a second name (a hard link) of a person's file outside the project, as
// in a project copied with hard links: the game's report is a file of its own, and the
// person's file keeps its bytes and its other name.
TEST_F(GameAsAPerson, TheReportIsNeverWrittenIntoAFileOfAnotherName) {
  const std::filesystem::path report = project_ / "Report_Game.txt";
  const std::filesystem::path original = folder_.Path() / "original.txt";
  std::ofstream(original) << "a person's own file";
  std::filesystem::remove(report);
  std::filesystem::create_hard_link(original, report);
  Start({});
  ASSERT_TRUE(WaitForWindow());
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
  EXPECT_EQ(ReadFile(original), "a person's own file");
  EXPECT_EQ(std::filesystem::hard_link_count(original), 1u);
  EXPECT_NE(ReadFile(report).find("App : ver 691"), std::string::npos) << ReadFile(report);
}

// A device in the report file's place (which fails without an errno of its own): the
// game says so with that reason, and plays on with its report on standard error.
TEST_F(GameAsAPerson, AReportFileThatIsADeviceIsToldWithItsOwnReason) {
  std::filesystem::create_symlink("/dev/null", project_ / "Report_Game.txt");
  PlayWithTheReportOnStandardError();
}

// The window manager's close box ends the game as Esc does.
TEST_F(GameAsAPerson, TheCloseBoxEndsTheGame) {
  Start({});
  ASSERT_TRUE(WaitForWindow());
  xwin::CloseBox(display_, window_);
  ExpectExit(0, 20000, "on its close box");
}

// A window manager that frames a window late: it maps the program's window inside its
// frame first and shows the frame only a moment after, as a busy manager may. Like twm,
// it follows none of the desktop conventions, so SDL gives a window it shows the keyboard
// itself once the window is mapped, while it is not yet viewable; the display refuses.
class LateFramingManager {
 public:
  explicit LateFramingManager(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
    if (!d_) return;
    // A window gone between the news and the answer is no fault of the test's.
    before_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSelectInput(d_, DefaultRootWindow(d_), SubstructureRedirectMask);
    XSync(d_, False);
    thread_ = std::thread([this] { Run(); });
  }
  ~LateFramingManager() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (!d_) return;
    XCloseDisplay(d_);
    XSetErrorHandler(before_);
  }
  LateFramingManager(const LateFramingManager&) = delete;
  LateFramingManager& operator=(const LateFramingManager&) = delete;
  bool Running() const { return d_ != nullptr; }
  int Framed() const { return framed_; }

 private:
  void Run() {
    while (!stop_) {
      if (!XPending(d_)) {
        pollfd news{ConnectionNumber(d_), POLLIN, 0};
        poll(&news, 1, 20);
        continue;
      }
      XEvent e{};
      XNextEvent(d_, &e);
      if (e.type == ConfigureRequest) Configure(e.xconfigurerequest);
      if (e.type == MapRequest) Frame(e.xmaprequest.window);
    }
  }
  // A move goes to the frame, a size to both.
  void Configure(const XConfigureRequestEvent& asked) {
    XWindowChanges change{};
    change.x = asked.x;
    change.y = asked.y;
    change.width = asked.width;
    change.height = asked.height;
    const auto frame = frames_.find(asked.window);
    if (frame == frames_.end()) {
      XConfigureWindow(d_, asked.window, asked.value_mask & (CWX | CWY | CWWidth | CWHeight), &change);
      return;
    }
    XConfigureWindow(d_, frame->second, asked.value_mask & (CWX | CWY | CWWidth | CWHeight), &change);
    change.x = change.y = 0;
    XConfigureWindow(d_, asked.window, (asked.value_mask & (CWWidth | CWHeight)) | CWX | CWY, &change);
  }
  void Frame(Window window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d_, window, &a)) return;
    const Window frame =
        XCreateSimpleWindow(d_, DefaultRootWindow(d_), a.x, a.y, std::max(a.width, 1), std::max(a.height, 1), 0, 0, 0);
    frames_[window] = frame;
    // The window's own moves and sizes come here too, as to the root window's.
    XSelectInput(d_, frame, SubstructureRedirectMask);
    XReparentWindow(d_, window, frame, 0, 0);
    XMapWindow(d_, window);
    XSync(d_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XMapWindow(d_, frame);
    XSync(d_, False);
    ++framed_;
  }

  Display* d_;
  XErrorHandler before_ = nullptr;
  std::map<Window, Window> frames_;
  std::atomic<bool> stop_{false};
  std::atomic<int> framed_{0};
  std::thread thread_;
};

// Under a window manager that frames the game's window late, the game shows its title and
// plays on; a refused request about its window does not end it.
TEST_F(GameAsAPerson, AWindowFramedLateByTheWindowManagerStillShows) {
  const LateFramingManager manager(server_.display());
  ASSERT_TRUE(manager.Running());
  Start({});
  ASSERT_TRUE(WaitForWindow());
  EXPECT_GE(manager.Framed(), 1) << "the test's window manager framed no window";
  kill(game_, SIGTERM);
  ExpectExit(0, 20000, "on the signal");
}

// A tap quicker than a frame (the key's press and release sent together, as a tool or a
// fast finger does) still moves the title's cursor, and once per tap.
TEST_F(GameAsAPerson, ATapBetweenTwoFramesMovesTheTitlesCursorOnce) {
  Start({});
  ASSERT_TRUE(WaitForWindow());
  xtest::Shot shot;
  xtest::TakeShot(display_, shot);
  double y = TitleCursor(shot, wx_, wy_).y;
  double row = 0;
  for (int tap = 1; tap <= 3; ++tap) {
    xtest::Tap(display_, XK_Down, 0);
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 5000,
                                   [&](const xtest::Shot& s) { return TitleCursor(s, wx_, wy_).y > y + 10; }))
        << "tap " << tap << " of Down was not seen";
    // The cursor rests a whole row further down, not two.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xtest::TakeShot(display_, shot);
    const double now = TitleCursor(shot, wx_, wy_).y;
    if (tap == 1) row = now - y;
    EXPECT_NEAR(now - y, row, 3) << "tap " << tap << " moved the cursor by another step than the first";
    y = now;
  }
  xtest::Tap(display_, XK_Up, 0);
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 5000, [&](const xtest::Shot& s) {
    return std::abs(TitleCursor(s, wx_, wy_).y - (y - row)) < 3;
  })) << "a tap of Up did not take the cursor one row back";
  xtest::Tap(display_, XK_Escape);
  ExpectExit(0, 20000, "on Esc");
}

// A copy started while another runs asks on the display (the box reaches the person: it
// did not, and the question was taken as answered with its default, unseen) and ends on
// SIGTERM while the box waits. A copy started while the other is ending after a SIGTERM
// is not asked about it: it waits, then plays. SIGHUP ends it in order.
TEST_F(GameAsAPerson, ASecondCopyAsksOnTheDisplayAndSignalsEndEveryCopyInOrder) {
  Start({});
  ASSERT_TRUE(WaitForWindow());
  // The first copy holds on (as one that has not finished ending).
  ASSERT_EQ(kill(game_, SIGSTOP), 0);
  const std::filesystem::path secondErrors = folder_.Path() / "second.txt";
  const std::string meadow = (project_ / "data/stg4/Meadow.stg4_691").string();
  pid_t second = Spawn({meadow}, {}, secondErrors);
  ASSERT_GT(second, 0);
  const std::string caption = "\xE4\xBA\x8C\xE9\x87\x8D\xE8\xB5\xB7\xE5\x8B\x95";  // 二重起動
  int secondStatus = -1;
  const bool asked = WaitUntil(30000, [&] {
    return xwin::FindShown(display_, DefaultRootWindow(display_), caption) != 0 ||
           (secondStatus = xvfb::WaitEnd(second, 0)) != -1;
  });
  EXPECT_TRUE(asked && secondStatus == -1) << "the second copy did not ask on the display:\n" << ReadFile(secondErrors);
  // SIGTERM while the box waits ends the second copy, which leaves the first alone.
  if (secondStatus == -1) {
    kill(second, SIGTERM);
    secondStatus = xvfb::WaitEnd(second, 20000);
    if (secondStatus == -1) xvfb::Stop(second);
  }
  EXPECT_TRUE(secondStatus != -1 && WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0)
      << "the asking copy did not end on SIGTERM: wait status " << secondStatus << "\n"
      << ReadFile(secondErrors);
  // The first copy is ended at last; caught while it ends (its window closed, its close
  // socket gone, the lock still held), it is waited for, not asked about: the next copy
  // plays the stage once the first has ended.
  const std::filesystem::path socket = folder_.Path() / "runtime/quillmoor/game-close.sock";
  kill(game_, SIGCONT);
  kill(game_, SIGTERM);
  WaitUntil(20000, [&] { return !std::filesystem::exists(socket); });
  kill(game_, SIGSTOP);
  const pid_t first = game_;
  std::filesystem::remove(project_ / "Report_Game.txt");
  Start({meadow});
  // The new copy has written its report's machine block and looks for a running copy.
  WaitUntil(30000, [&] { return ReadFile(project_ / "Report_Game.txt").find("HD Free") != std::string::npos; });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(xwin::FindShown(display_, DefaultRootWindow(display_), caption), 0u)
      << "the copy that is ending was asked about";
  kill(first, SIGCONT);
  const int firstStatus = xvfb::WaitEnd(first, 20000);
  if (firstStatus == -1) xvfb::Stop(first);
  EXPECT_TRUE(firstStatus != -1 && WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << firstStatus;
  xtest::Shot shot;
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 30000,
                                 [&](const xtest::Shot& s) {
                                   int x = 0, y = 0;
                                   return xtest::FindWindowOfSize(display_, kFrameW, kFrameH, window_, x, y) &&
                                          ShowsStatusBar(s, x, y);
                                 }))
      << "the copy started after the first ended did not play:\n"
      << ReadFile(errors_);
  EXPECT_EQ(xwin::FindShown(display_, DefaultRootWindow(display_), caption), 0u);
  kill(game_, SIGHUP);
  ExpectExit(0, 20000, "on SIGHUP");
}

// SIGTERM, SIGINT and SIGHUP end the game in order wherever it is: on the title, playing
// a stage, in the pause menu (its own loop), and while a box waits over the game.
TEST_F(GameAsAPerson, SignalsEndTheGameInOrderInEveryState) {
  struct sCase {
    const char* state;
    std::vector<std::string> args;
    int signal;
    int code;
  };
  const std::string meadow = (project_ / "data/stg4/Meadow.stg4_691").string();
  const std::vector<sCase> cases = {
      {"the title", {}, SIGTERM, 0},
      {"a stage", {meadow}, SIGINT, 0},
      {"the pause menu", {meadow}, SIGHUP, 0},
      // The stage cannot be read: its box waits over the title, and the start has failed.
      {"a box", {(project_ / "data/stg4/NoSuchStage.stg4_691").string()}, SIGHUP, 1},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.state);
    Start(c.args);
    xtest::Shot shot;
    int x = 0, y = 0;
    const auto shown = [&](const xtest::Shot& s) {
      if (!xtest::FindWindowOfSize(display_, kFrameW, kFrameH, window_, x, y)) return false;
      if (c.args.empty()) return TitleCursor(s, x, y).count > 0;
      if (c.code != 0)
        return xwin::FindShown(display_, DefaultRootWindow(display_), "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC") !=
               0;  // エラー
      return ShowsStatusBar(s, x, y) && Hero(s, x, y).count > 0;
    };
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 30000, shown)) << ReadFile(errors_);
    if (std::string(c.state) == "the pause menu") {
      xtest::Focus(display_, window_);
      xtest::Tap(display_, XK_space, 300);
      ASSERT_TRUE(xtest::WaitForShot(display_, shot, 15000, [&](const xtest::Shot& s) {
        return Hero(s, x, y).count == 0 && !ShowsStatusBar(s, x, y);
      })) << "Space did not open the pause menu";
    }
    kill(game_, c.signal);
    ExpectExit(c.code, 20000, "on the signal");
  }
}

// The dialogs the game thread asks the main window for, each opened as a person opens it:
// the stage and replay files from the title, the replay save with F1 while a stage plays,
// the ranking name from the options screen. Closing the game while one is open ends the
// dialog as cancelled and the game as at any other end: exit code 0, the window's place
// saved.
class GameClosedOverADialog : public GameAsAPerson {
 protected:
  enum eDialog { kStageFile, kReplayFile, kReplaySave, kRankName };
  struct sCase {
    eDialog dialog;
    int signal;  // 0: the window manager's close box
  };

  void SetUp() override {
    GameAsAPerson::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // The replay keys allowed.
    cSystemData system;
    bool saved = InFolder(project_, [&] { return system.Load(g_strSystemFile.c_str()); }) == 1;
    system.m_bReplayKeys = 1;
    // The options on the title; on the options screen the name entry first, then the return.
    if (static_cast<int>(system.m_vTitleMenu.size()) > GAMEMODE_OPTIONS)
      system.m_vTitleMenu[static_cast<size_t>(GAMEMODE_OPTIONS)].m_bEnable = 1;
    for (size_t i = 0; i < system.m_vOptionMenu.size(); ++i) system.m_vOptionMenu[i].m_bEnable = i >= kNameEntryRow;
    saved = saved && system.m_vOptionMenu.size() > kNameEntryRow;
    saved = saved && InFolder(project_, [&] { return system.Save(g_strSystemFile.c_str()); }) == 1;
    for (int mode : {GAMEMODE_STAGEFILE, GAMEMODE_REPLAY, GAMEMODE_OPTIONS}) {
      int row = 0;
      for (int i = 0; i < mode && i < static_cast<int>(system.m_vTitleMenu.size()); ++i)
        row += system.m_vTitleMenu[static_cast<size_t>(i)].m_bEnable ? 1 : 0;
      titleRow_[mode] = row;
      saved = saved && static_cast<int>(system.m_vTitleMenu.size()) > mode &&
              system.m_vTitleMenu[static_cast<size_t>(mode)].m_bEnable;
    }
    ASSERT_TRUE(saved) << "the sample's settings could not be prepared";
  }

  // The dialog's caption as the window manager reads it (UTF-8).
  static std::string Caption(eDialog dialog) {
    switch (dialog) {
      case kStageFile:
        return "\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3"
               "\x81\xAE\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x81\xBF";  // ステージファイルの読み込み
      case kRankName:
        return "\xE3\x83\xA9\xE3\x83\xB3\xE3\x82\xAD\xE3\x83\xB3\xE3\x82\xB0\xE7\x99\xBB\xE9\x8C\xB2";  // ランキング登録
      case kReplayFile:
        return "\xE3\x83\xAA\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3"
               "\x81\xAE\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x81\xBF";  // リプレイファイルの読み込み
      default:
        return "\xE3\x83\xAA\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3"
               "\x81\xAE\xE4\xBF\x9D\xE5\xAD\x98";  // リプレイファイルの保存
    }
  }

  // Starts the game and opens the dialog as a person does; false (with a failure) when
  // it did not open.
  bool OpenDialog(eDialog dialog) {
    const std::string meadow = (project_ / "data/stg4/Meadow.stg4_691").string();
    Start(dialog == kReplaySave ? std::vector<std::string>{meadow} : std::vector<std::string>{});
    xtest::Shot shot;
    const auto open = [&](const xtest::Shot&) {
      return xwin::FindShown(display_, DefaultRootWindow(display_), Caption(dialog)) != 0;
    };
    if (dialog == kReplaySave) {
      const bool playing = xtest::WaitForShot(display_, shot, 30000, [&](const xtest::Shot& s) {
        return xtest::FindWindowOfSize(display_, kFrameW, kFrameH, window_, wx_, wy_) && ShowsStatusBar(s, wx_, wy_) &&
               Hero(s, wx_, wy_).count > 0;
      });
      if (!playing) {
        ADD_FAILURE() << "the stage did not start:\n" << ReadFile(errors_);
        return false;
      }
      xtest::Focus(display_, window_);
      if (!xtest::PressUntil(display_, XK_F1, shot, 30000, open)) {
        ADD_FAILURE() << "F1 opened no replay save dialog\n" << ReadFile(errors_);
        return false;
      }
      return true;
    }
    if (!WaitForWindow()) return false;
    xtest::TakeShot(display_, shot);
    const double first = TitleCursor(shot, wx_, wy_).y;
    const int mode = dialog == kStageFile  ? GAMEMODE_STAGEFILE
                     : dialog == kRankName ? GAMEMODE_OPTIONS
                                           : GAMEMODE_REPLAY;
    const bool onRow = xtest::PressUntil(display_, XK_Down, shot, 30000, [&](const xtest::Shot& s) {
      const sSpot cursor = TitleCursor(s, wx_, wy_);
      return cursor.count > 0 && std::abs(cursor.y - (first + 32 * titleRow_[mode])) < 4;
    });
    if (!onRow) {
      ADD_FAILURE() << "Down did not reach the title's row " << titleRow_[mode];
      return false;
    }
    // Z takes the title's row; on the options screen, Z on its first row, the name entry.
    if (!xtest::PressUntil(display_, XK_z, shot, 30000, open)) {
      SaveShot(shot, "no-dialog-" + std::to_string(dialog) + ".bmp");
      ADD_FAILURE() << "Z opened no dialog \"" << Caption(dialog) << "\"\n" << ReadFile(errors_);
      return false;
    }
    return true;
  }

  void CloseOverDialog(const sCase& c) {
    SCOPED_TRACE(Caption(c.dialog) + (c.signal ? " and signal " + std::to_string(c.signal) : " and the close box"));
    // A copy left running by a case that failed goes first: one copy runs at a time.
    if (game_ > 0) xvfb::Stop(game_);
    game_ = -1;
    const std::filesystem::path place = project_ / "user_data/Window.dat";
    const std::filesystem::path replays = project_ / "user_data/rpl4";
    std::filesystem::remove(place);
    std::filesystem::create_directories(replays);
    const auto before = Listing(replays);
    ASSERT_TRUE(OpenDialog(c.dialog));
    xtest::Shot shot;
    xtest::TakeShot(display_, shot);
    SaveShot(shot, "closed-over-dialog-" + std::to_string(c.dialog) + ".bmp");
    if (c.signal) {
      kill(game_, c.signal);
    } else {
      xwin::CloseBox(display_, window_);
    }
    ExpectExit(0, 20000, c.signal ? "on the signal" : "on its close box");
    // One that hangs is ended here, so that the next case starts on its own.
    if (game_ > 0) xvfb::Stop(game_);
    game_ = -1;
    EXPECT_TRUE(std::filesystem::exists(place)) << "the window's place was not saved";
    // Cancelled: the replay offered under its proposed name was not written.
    EXPECT_TRUE(Listing(replays) == before) << "a replay was saved";
  }

  // The ranking name kept in the player's options; empty when there are none.
  std::string StoredRankName() {
    cPlayerOption option;
    const bool loaded = InFolder(project_, [&] { return LoadPlayerOption(option, g_szOptionFile); }) == 1;
    return loaded ? std::string(option.m_strRankingName.c_str()) : std::string();
  }

  static constexpr size_t kNameEntryRow = 4;  // the options screen's entry of the ranking name
  std::map<int, int> titleRow_;
};

// The window manager's close box over each dialog.
TEST_F(GameClosedOverADialog, TheCloseBoxEndsTheGame) {
  for (eDialog dialog : {kStageFile, kReplayFile, kReplaySave, kRankName}) CloseOverDialog({dialog, 0});
}

// SIGTERM over each dialog; SIGINT and SIGHUP as well, each over one.
TEST_F(GameClosedOverADialog, SignalsEndTheGame) {
  const std::vector<sCase> cases = {{kStageFile, SIGTERM}, {kReplayFile, SIGTERM}, {kReplaySave, SIGTERM},
                                    {kRankName, SIGTERM},  {kStageFile, SIGINT},   {kReplaySave, SIGHUP}};
  for (const sCase& c : cases) CloseOverDialog(c);
}

// The ranking name as a person enters it: Options, its row, a name typed and OK. The
// options screen shows it and keeps it in the player's options when left.
TEST_F(GameClosedOverADialog, TheRankingNameIsEnteredFromTheOptions) {
  ASSERT_TRUE(OpenDialog(kRankName));
  const Window dialog = xwin::FindShown(display_, DefaultRootWindow(display_), Caption(kRankName));
  ASSERT_NE(dialog, 0u);
  xtest::Focus(display_, dialog);
  // A Z that came after the dialog opened went into the name: cleared first.
  for (int i = 0; i < 4; ++i) xtest::Tap(display_, XK_BackSpace);
  for (KeySym key : {XK_q, XK_m, XK_r}) xtest::Tap(display_, key);
  xtest::Shot shot;
  xtest::TakeShot(display_, shot);
  SaveShot(shot, "rank-name-typed.bmp");
  ASSERT_TRUE(xtest::PressUntil(display_, XK_Return, shot, 30000, [&](const xtest::Shot&) {
    return xwin::FindShown(display_, DefaultRootWindow(display_), Caption(kRankName)) == 0;
  })) << "Enter did not close the name entry";
  // Back to the title (X): the options are kept.
  xtest::Focus(display_, window_);
  xtest::Tap(display_, XK_x, 300);
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 30000, [&](const xtest::Shot&) { return StoredRankName() == "qmr"; }))
      << "the name kept is \"" << StoredRankName() << "\"\n"
      << ReadFile(errors_);
  xwin::CloseBox(display_, window_);
  ExpectExit(0, 20000, "on its close box");
}

}  // namespace

namespace {

// The end of a stage played to its flag in free play, as a person gets there: the title's
// free play, the stage chosen by its name in the file dialog, the hero walked into the
// flag. Closing the game on the tally's ranking name dialog, on its replay save dialog or
// while its ranking view shows ends the game as at any other end, within a bound: exit
// code 0. (The game thread waits for the ranking view's own thread there, which must end
// with the game even when the close came before it started.)
class GameClosedAtAStageEnd : public GameClosedOverADialog {
 protected:
  void SetUp() override {
    GameClosedOverADialog::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // The forest, its hero placed two steps before the flag in its last column.
    const bool written = InFolder(project_, [] {
      cStage stage;
      if (stage.Load("data\\stg4\\Forest.stg4_691") != 1) return false;
      int x = -1, y = -1;
      stage.FindPlayer(&x, &y);
      if (x < 0) return false;
      const cEdChara hero(std::as_const(stage.m_vChara)[static_cast<size_t>(stage.CellIndex(x, y))]);
      stage.SetCharaCellXY(stage.m_nWidth - 3, y, hero);
      return stage.Save(kStage) == 1;
    });
    ASSERT_TRUE(written) << "the stage could not be prepared";
  }

  // The ranking entry of the player's options: 0 asks for the name in the dialog, 1 takes
  // the name kept in the options.
  void SetRankingMode(int mode) {
    cPlayerOption option;
    const bool saved = InFolder(project_, [&] {
      LoadPlayerOption(option, g_szOptionFile);
      option.m_nRankingMode = mode;
      option.m_strRankingName = "QMR";
      return option.Save(g_szOptionFile) == 1;
    });
    ASSERT_TRUE(saved) << "the player's options could not be written";
  }

  // Where the stage's free-play ranking is written.
  std::filesystem::path RankingFile() {
    char path[MAX_PATH] = {};
    MakeRankingPath(path, PLAYKIND_FREE, "quick.");
    std::string relative = path;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return project_ / relative;
  }

  // Types into the window that has the keyboard: small letters, digits, '.' and '_'.
  void Type(const std::string& text) {
    for (const char c : text) {
      const KeySym key = c == '_'                                      ? XK_minus
                         : c == '.'                                    ? XK_period
                         : std::isdigit(static_cast<unsigned char>(c)) ? XK_0 + (c - '0')
                                                                       : XK_a + (c - 'a');
      if (c == '_') xtest::Key(display_, XK_Shift_L, true);
      xtest::Tap(display_, key, 30);
      if (c == '_') xtest::Key(display_, XK_Shift_L, false);
    }
  }

  // Starts the game, chooses free play and the stage, and walks the hero into the flag;
  // then, on the tally, presses `key` until `reached` holds. False (with a failure) when
  // it did not.
  // Without a manual ranking entry the tally shows no help: the key is then pressed, Right
  // still held, from the stage's start.
  bool PlayToTheFlag(KeySym key, const std::function<bool()>& reached, const char* what, bool manualEntry = true) {
    if (!OpenDialog(kStageFile)) return false;
    const Window root = DefaultRootWindow(display_);
    xtest::Focus(display_, xwin::FindShown(display_, root, Caption(kStageFile)));
    Type("quick.stg4_691");
    xtest::Tap(display_, XK_Return);
    xtest::Shot shot;
    const bool playing = xtest::WaitForShot(display_, shot, 30000, [&](const xtest::Shot& s) {
      return xwin::FindShown(display_, root, Caption(kStageFile)) == 0 && ShowsStatusBar(s, wx_, wy_) &&
             Hero(s, wx_, wy_).count > 0;
    });
    if (!playing) {
      SaveShot(shot, "stage-end-not-started.bmp");
      ADD_FAILURE() << "the stage chosen by its name did not start\n" << ReadFile(errors_);
      return false;
    }
    // Right held until the tally shows its help for the ranking entry.
    xtest::Focus(display_, window_);
    xtest::Key(display_, XK_Right, true);
    const bool tally =
        !manualEntry || xtest::WaitForShot(display_, shot, 60000, [&](const xtest::Shot& s) { return ShowsHelp(s); });
    if (manualEntry) xtest::Key(display_, XK_Right, false);
    if (!tally) {
      SaveShot(shot, "stage-end-no-tally.bmp");
      ADD_FAILURE() << "walking into the flag showed no tally\n" << ReadFile(errors_);
      return false;
    }
    const bool done = xtest::PressUntil(display_, key, shot, 60000, [&](const xtest::Shot&) { return reached(); });
    if (!manualEntry) xtest::Key(display_, XK_Right, false);
    SaveShot(shot, std::string("stage-end-") + what + ".bmp");
    if (!done) ADD_FAILURE() << what << " did not come on the tally\n" << ReadFile(errors_);
    return done;
  }

  // The tally's help line "F3キーでランキングへ登録": white letters along the frame's
  // bottom, where a stage shows its ground.
  bool ShowsHelp(const xtest::Shot& s) const {
    int white = 0;
    for (int y = 448; y < 476; ++y) {
      for (int x = 200; x < 440; ++x) {
        const std::uint32_t c = s.At(wx_ + x, wy_ + y);
        white += (c >> 16) > 230 && ((c >> 8) & 0xFF) > 230 && (c & 0xFF) > 230;
      }
    }
    return white > 200;
  }

  bool Shown(eDialog dialog) { return xwin::FindShown(display_, DefaultRootWindow(display_), Caption(dialog)) != 0; }

  // Closes the game as the case says and expects it to end with exit code 0.
  void CloseAndExpectTheEnd(int signal) {
    if (signal) {
      kill(game_, signal);
    } else {
      xwin::CloseBox(display_, window_);
    }
    ExpectExit(0, 20000, signal ? "on the signal" : "on its close box");
    if (game_ > 0) xvfb::Stop(game_);
    game_ = -1;
  }

  static constexpr const char* kStage = "data\\stg4\\quick.stg4_691";
};

// F3 on the tally opens the ranking name dialog; the window manager's close, SIGTERM and
// SIGHUP over it each end the game. With the entry at the tally's end the decide key (Z)
// there opens it; SIGTERM over it ends the game too.
TEST_F(GameClosedAtAStageEnd, TheRankingNameDialogOfTheTally) {
  struct sRow {
    int mode;  // of the ranking entry
    KeySym key;
    int signal;  // 0: the close box
  };
  for (const sRow& row : {sRow{0, XK_F3, 0}, sRow{0, XK_F3, SIGTERM}, sRow{0, XK_F3, SIGHUP}, sRow{2, XK_z, SIGTERM}}) {
    SCOPED_TRACE("ranking entry " + std::to_string(row.mode) + ", " +
                 (row.signal ? "signal " + std::to_string(row.signal) : std::string("the close box")));
    SetRankingMode(row.mode);
    ASSERT_TRUE(PlayToTheFlag(
        row.key, [&] { return Shown(kRankName); }, "the ranking name dialog", row.mode == 0));
    CloseAndExpectTheEnd(row.signal);
  }
}

// A ranking that cannot be saved (its file read-only, the permissions binding the game):
// F3 with the options' name enters it, and the game thread tells the failure in a box;
// the close box or SIGTERM over that box ends the game, the ranking view that follows it
// included.
TEST_F(GameClosedAtAStageEnd, TheBoxThatTheRankingWasNotSaved) {
  SetRankingMode(1);
  cRanking kept;
  kept.SetDefault();
  ASSERT_EQ(InFolder(project_, [&] { return SaveRanking(kept, PLAYKIND_FREE, "quick."); }), 1);
  std::filesystem::permissions(RankingFile(), std::filesystem::perms::owner_read);
  launcher_ = unwritable::Launcher();
  const std::string caption = "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";  // エラー
  for (int signal : {0, SIGTERM}) {
    SCOPED_TRACE(signal ? "signal " + std::to_string(signal) : std::string("the close box"));
    ASSERT_TRUE(PlayToTheFlag(
        XK_F3, [&] { return xwin::FindShown(display_, DefaultRootWindow(display_), caption) != 0; },
        "the box that the ranking was not saved"));
    CloseAndExpectTheEnd(signal);
  }
}

// With the options' name F3 enters it at once and shows the ranking view, which waits for
// the decide key; the close box or SIGTERM while it shows ends the game. F1 on the tally
// offers the replay for saving; the close box or SIGHUP over that dialog ends the game
// and saves nothing.
TEST_F(GameClosedAtAStageEnd, TheRankingViewAndTheReplaySaveOfTheTally) {
  SetRankingMode(1);
  for (int signal : {0, SIGTERM}) {
    SCOPED_TRACE(signal ? "the ranking view and signal " + std::to_string(signal)
                        : std::string("the ranking view and the close box"));
    std::filesystem::remove(RankingFile());
    ASSERT_TRUE(PlayToTheFlag(
        XK_F3, [&] { return std::filesystem::exists(RankingFile()); }, "the ranking view"));
    CloseAndExpectTheEnd(signal);
  }
  const std::filesystem::path replays = project_ / "user_data/rpl4";
  std::filesystem::create_directories(replays);
  const auto before = Listing(replays);
  for (int signal : {0, SIGHUP}) {
    SCOPED_TRACE(signal ? "the replay save and signal " + std::to_string(signal)
                        : std::string("the replay save and the close box"));
    ASSERT_TRUE(PlayToTheFlag(
        XK_F1, [&] { return Shown(kReplaySave); }, "the replay save dialog"));
    CloseAndExpectTheEnd(signal);
    EXPECT_TRUE(Listing(replays) == before) << "a replay was saved";
  }
}

}  // namespace
