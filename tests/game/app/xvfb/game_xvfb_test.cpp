// The game program on a real X display (a private Xvfb): started on the fixture project it
// shows its title in a window and ends through the window's close; started with a stage it
// plays it there, with the status bar's numbers, and ends on SIGTERM; and it ends in order
// when the X server goes away under it. The X server's own pixels are read back, saved as
// BMP files beside the test for a person to look at, and checked. Skipped when Xvfb
// cannot start.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "data/system/systemdata.h"
#include "game/app/fixture_project.h"
#include "game/engine/drawplay.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"
#include "testbed/bmp_file.h"
#include "tools/make_project/media/palette.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include "support/x_windows.h"
#include "support/xtest_input.h"

namespace {

using sShot = xtest::Shot;
using xtest::TakeShot;

void SaveShot(const sShot& shot, const std::string& name) {
  std::filesystem::create_directories(QM_SCREENSHOT_DIR);
  BmpSpec spec;
  spec.width = shot.width;
  spec.height = shot.height;
  spec.bitCount = 24;
  spec.pixel = [&shot](int x, int y) { return shot.pixels[static_cast<size_t>(y) * shot.width + x]; };
  WriteBmpFile((std::filesystem::path(QM_SCREENSHOT_DIR) / name).string(), spec);
}

// Where the game's window (its 640 x 480 client area; there is no window manager to
// frame it) stands on the screen.
bool FindGameWindow(Display* d, Window& window, int& x, int& y) {
  return xtest::FindWindowOfSize(d, 640, 480, window, x, y);
}

// The size of the icon a window shows (its _NET_WM_ICON: width, height, pixels), 0 x 0
// for none.
std::pair<long, long> IconSize(Display* d, Window window) {
  const Atom property = XInternAtom(d, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::pair<long, long> size{0, 0};
  if (XGetWindowProperty(d, window, property, 0, 2, False, AnyPropertyType, &type, &format, &items, &after, &data) ==
          Success &&
      data && format == 32 && items == 2) {
    const auto* values = reinterpret_cast<const long*>(data);
    size = {values[0], values[1]};
  }
  if (data) XFree(data);
  return size;
}

// The status bar's numbers: after the symbols of the world score and the score a "0" in
// the fonts' text colour. Counts, per item, the pixels of that colour where the number stands.
std::vector<int> StatusNumberPixels(const sShot& shot, int wx, int wy) {
  cSystemData system;
  std::vector<int> counts;
  if (!system.Load(g_strSystemFile.c_str())) return counts;
  int x[STATUS_ITEM_COUNT], width[STATUS_ITEM_COUNT];
  StatusBarLayout(system.m_vStatusItem, x, width);
  const sRgb text = ProjectPalette()[PAL_TEXT];
  const std::uint32_t colour = (std::uint32_t{text.r} << 16) | (std::uint32_t{text.g} << 8) | text.b;
  for (int item : {STATUS_WORLDSCORE, STATUS_SCORE}) {
    int found = 0;
    for (int y = 3; y < 19; ++y) {
      for (int dx = 16; dx < 32; ++dx) {
        const size_t at = static_cast<size_t>(wy + y) * shot.width + wx + x[item] + dx;
        found += at < shot.pixels.size() && shot.pixels[at] == colour;
      }
    }
    counts.push_back(found);
  }
  return counts;
}

bool StatusNumbersShown(const sShot& shot, int wx, int wy) {
  const std::vector<int> counts = StatusNumberPixels(shot, wx, wy);
  return !counts.empty() && std::all_of(counts.begin(), counts.end(), [](int n) { return n >= 8; });
}

void ExpectStatusNumbers(const sShot& shot, int wx, int wy) {
  const std::vector<int> counts = StatusNumberPixels(shot, wx, wy);
  ASSERT_EQ(counts.size(), 2u) << "the system data could not be read";
  for (size_t i = 0; i < counts.size(); ++i) EXPECT_GE(counts[i], 8) << "no number after status symbol " << i;
}

class GameOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.display().empty()) DISPLAY_TOOL_MISSING(server_.failure());
    ASSERT_TRUE(MakeFixtureProject());
    // One connection for the whole test, so the server never resets between shots.
    display_ = XOpenDisplay(server_.display().c_str());
    ASSERT_TRUE(display_);
  }
  void TearDown() override {
    if (game_ > 0) xvfb::Stop(game_);
    if (display_) XCloseDisplay(display_);
  }

  // Starts the game on the fixture project, its error output kept in a file.
  void Start(const std::vector<std::string>& extra) {
    std::vector<std::string> args{QM_GAME_PROGRAM, "--project", std::filesystem::current_path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // A runtime folder of its own, so that no other copy of the game on this machine (a
    // test running beside this one) counts as the running copy.
    const std::filesystem::path runtime = std::filesystem::current_path() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    game_ = xvfb::Spawn(args,
                        {"DISPLAY=" + server_.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                         "XDG_RUNTIME_DIR=" + runtime.string(),
                         // The desktop bus SDL opens keeps a few blocks for the life of the process
                         // that the leak check cannot trace to their library; the game's own code is
                         // checked for leaks by the in-process end-to-end tests.
                         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"},
                        ErrorsFile());
    ASSERT_GT(game_, 0);
  }
  // Waits until the screen shows a picture of at least colours colours in the game's
  // window (its place in wx, wy) and, when given, until ready holds for the shot: the
  // wait is for what the screen shows, so a loaded machine only makes it longer.
  sShot WaitForPicture(size_t colours, const std::function<bool(const sShot&)>& ready = nullptr) {
    sShot shot;
    for (int i = 0; i < 600; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (TakeShot(display_, shot) && shot.Colours() >= colours && FindGameWindow(display_, window_, wx_, wy_) &&
          (!ready || ready(shot)))
        break;
      if (xvfb::WaitEnd(game_, 0) != -1) {
        game_ = -1;
        ADD_FAILURE() << "the game ended before it showed anything:\n" << Errors();
        return shot;
      }
    }
    return shot;
  }
  // The game's end, within ms: it must exit with 0 and no sanitizer report.
  void ExpectCleanEnd(int ms, const char* how) {
    const int status = xvfb::WaitEnd(game_, ms);
    if (status == -1) {
      ADD_FAILURE() << "the game did not end " << how;
      return;  // stopped by TearDown
    }
    game_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << how << ": wait status " << status << "\n" << Errors();
    EXPECT_EQ(Errors().find("Sanitizer"), std::string::npos) << Errors();
  }
  static std::string ErrorsFile() { return (std::filesystem::current_path() / "game_errors.txt").string(); }
  static std::string Errors() {
    std::ifstream in(ErrorsFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempFolder folder_;
  xvfb::Server server_;
  Display* display_ = nullptr;
  pid_t game_ = -1;
  Window window_ = 0;
  int wx_ = -1, wy_ = -1;
};

TEST_F(GameOnXvfb, TheTitleIsShownInTheWindowAndAStageStartsThere) {
  Start({});
  const sShot title = WaitForPicture(16);
  SaveShot(title, "title.bmp");
  EXPECT_GE(title.Colours(), 16u) << "the title screen shows no picture";
  // The window shows the program's icon.
  ASSERT_NE(window_, 0u) << "the game's window was not found";
  EXPECT_EQ(IconSize(display_, window_), std::make_pair(32L, 32L));
  // The window manager's close: the game ends through its own close path.
  xwin::CloseTopWindows(display_);
  ExpectCleanEnd(20000, "when its window was closed");

  // Test play of a stage given on the command line starts in the window and shows the
  // stage's picture with its status bar. SIGTERM (as from a session's end) closes it as
  // the window's close does: in window mode that keeps the window's place.
  std::filesystem::remove("user_data/Window.dat");
  Start({kFixtureStage});
  const sShot stage = WaitForPicture(4, [this](const sShot& s) { return StatusNumbersShown(s, wx_, wy_); });
  SaveShot(stage, "stage.bmp");
  EXPECT_GE(stage.Colours(), 4u) << "the stage shows no picture";
  ASSERT_GE(wx_, 0) << "the game's window was not found";
  ExpectStatusNumbers(stage, wx_, wy_);
  kill(game_, SIGTERM);
  ExpectCleanEnd(5000, "on SIGTERM");
  EXPECT_TRUE(std::filesystem::exists("user_data/Window.dat"));
}

// The X server going away under the running game: Xlib would end the process from the
// window's event pump while the game thread still draws; instead the game closes itself.
TEST_F(GameOnXvfb, LosingTheDisplayEndsTheGameInOrder) {
  Start({});
  WaitForPicture(16);
  XCloseDisplay(display_);
  display_ = nullptr;
  server_.Kill();
  ExpectCleanEnd(15000, "when its display went away");
  EXPECT_NE(Errors().find("the connection to the display was lost"), std::string::npos) << Errors();
}

// The X server going away while the game ends (a SIGTERM, then the end of the desktop
// session a moment later): the game's windows went with the display, and no wait on the
// dead connection keeps the game from ending.
TEST_F(GameOnXvfb, LosingTheDisplayWhileTheGameEndsStillEndsIt) {
  Start({kFixtureStage});
  WaitForPicture(4);
  XCloseDisplay(display_);
  display_ = nullptr;
  kill(game_, SIGTERM);
  server_.Kill();
  ExpectCleanEnd(15000, "when its display went away during its end");
}

}  // namespace
