// The game's command lines as a person types them, on the real program: what it says and
// the exit code it ends with. Without a display the messages go to the terminal; with one
// (a private Xvfb) they show in a box that the test answers with the Return key, as a
// person would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include "support/x_windows.h"
#include "support/xtest_input.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class GameCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(QM_SAMPLE_DIR, project_, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
  }
  void TearDown() override {
    if (game_ > 0) xvfb::Stop(game_);
  }

  // Runs the game to its end (it is ended after ms, which fails the test); the exit code.
  int Run(const std::vector<std::string>& args, const std::vector<std::string>& env, int ms = 30000) {
    Spawn(args, env);
    return Wait(ms);
  }
  void Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<std::string> vars{"SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + runtime_.string(),
                                  "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1", "OUT=" + output_.string()};
    for (const std::string& e : env) {
      const std::string name = e.substr(0, e.find('=') + 1);
      std::erase_if(vars, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
      vars.push_back(e);
    }
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$@\" >\"$OUT\" 2>&1", "sh", QM_GAME_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    game_ = InFolder(folder_.Path(), [&] { return xvfb::Spawn(argv, vars); });
    ASSERT_GT(game_, 0);
  }
  int Wait(int ms) {
    const int status = ended_ != -1 ? ended_ : xvfb::WaitEnd(game_, ms);
    ended_ = -1;
    if (status == -1) {
      ADD_FAILURE() << "the game did not end:\n" << Output();
      return -1;
    }
    game_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // What the program wrote, in the program's own text (CP932), as the tests' texts are.
  std::string Output() const { return Utf8ToCp932(ReadFile(output_)); }
  // No display at all: no X or Wayland display named, SDL left to choose its driver.
  static std::vector<std::string> NoDisplay() { return {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}; }

  TempFolder folder_;
  std::filesystem::path project_ = folder_.Path() / "quest";
  std::filesystem::path runtime_ = folder_.Path() / "runtime";
  std::filesystem::path output_ = folder_.Path() / "output.txt";
  pid_t game_ = -1;
  int ended_ = -1;  // the wait status of a game already collected while waiting for its box
};

// What the program says and how it ends, without a display.
TEST_F(GameCommandLine, WithoutADisplayEveryCaseSaysWhyAndEnds) {
  struct sCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    int code;
    const char* says;
  };
  const std::string project = project_.string();
  const std::vector<sCase> cases = {
      {"help", {"--help"}, NoDisplay(), 0, "usage: quillmoor-game [--project DIR] [--show N] [STAGE]"},
      {"unknown option", {"--frobnicate"}, NoDisplay(), 2, "unknown option --frobnicate"},
      {"no project folder", {"--project", "no-such-folder"}, NoDisplay(), 2, "no such project folder"},
      {"no display", {"--project", project}, NoDisplay(), 1, "no window can be opened"},
      {"a display that cannot be opened",
       {"--project", project},
       {"DISPLAY=:59999", "SDL_VIDEODRIVER="},
       1,
       "no window can be opened"},
      {"a replay file",
       {"--project", project, "quest/user_data/rpl4/meadow.rpl4_691"},
       NoDisplay(),
       1,
       "コマンドラインで指定できるのはステージファイルだけです。"},
  };
  for (const sCase& c : cases) {
    std::filesystem::remove(project_ / "Report_Game.txt");
    EXPECT_EQ(Run(c.args, c.env), c.code) << c.name << "\n" << Output();
    EXPECT_NE(Output().find(c.says), std::string::npos) << c.name << "\n" << Output();
    // A start that fails for want of a display says why in the game's report as well.
    if (std::string(c.says) == "no window can be opened") {
      const std::string report = ReadFile(project_ / "Report_Game.txt");
      EXPECT_NE(report.find("ウィンドウを開けません：使えるディスプレイがありません"), std::string::npos)
          << c.name << "\n"
          << report;
    }
  }
}

class GameCommandLineOnScreen : public GameCommandLine {
 protected:
  void SetUp() override {
    if (server_.display().empty()) DISPLAY_TOOL_MISSING(server_.failure());
    display_ = XOpenDisplay(server_.display().c_str());
    ASSERT_TRUE(display_);
    if (!xtest::Available(display_)) DISPLAY_TOOL_MISSING("the X server has no XTest");
    GameCommandLine::SetUp();
  }
  void TearDown() override {
    GameCommandLine::TearDown();
    if (display_) XCloseDisplay(display_);
  }
  std::vector<std::string> OnScreen() const { return {"DISPLAY=" + server_.display(), "SDL_VIDEODRIVER=x11"}; }

  // The box on the screen: a shown top-level window smaller than the game's, in a window
  // (640 x 480) or full screen.
  bool FindBox(xwin::TopWindow& box) {
    return xwin::FindTopWindow(
        display_,
        [](const xwin::TopWindow& w) { return (w.width < 640 || w.height < 480) && w.width > 60 && w.height > 40; },
        box);
  }
  // Waits for a box and answers it with Return, as a person does, pressing again while it
  // stays (a key pressed before the box took its keys is lost, as it would be for a
  // person); false when no box showed before the game ended or the deadline passed.
  bool AnswerBox() {
    xtest::Shot shot;
    bool answered = false;
    std::optional<std::chrono::steady_clock::time_point> coveredSince;
    xtest::WaitForShot(display_, shot, 30000, [&](const xtest::Shot&) {
      ended_ = xvfb::WaitEnd(game_, 0);
      if (ended_ != -1) return true;
      // The box's window is on the screen: it takes the keyboard (a key it took too early
      // is pressed again while the box stays).
      xwin::TopWindow box;
      if (!FindBox(box)) return answered;
      // A person sees the box: no shown window that covers a part of it lies above it. The
      // windows may be restacked a moment after the box is mapped: a box still covered after
      // a few seconds is one a person cannot see.
      bool covered = false, above = false;
      for (const xwin::TopWindow& w : xwin::ShownTopWindows(display_)) {
        if (w.window == box.window) {
          above = true;
        } else if (above && w.x < box.x + box.width && box.x < w.x + w.width && w.y < box.y + box.height &&
                   box.y < w.y + w.height) {
          covered = true;
        }
      }
      const auto now = std::chrono::steady_clock::now();
      if (!covered) {
        coveredSince.reset();
      } else if (!coveredSince) {
        coveredSince = now;
      }
      if (coveredSince && now - *coveredSince < std::chrono::seconds(3)) return false;
      if (coveredSince) boxCovered_ = true;
      xtest::Focus(display_, box.window);
      xtest::Tap(display_, XK_Return);
      answered = true;
      return false;
    });
    return answered;
  }

  xvfb::Server server_;
  Display* display_ = nullptr;
  bool boxCovered_ = false;  // a box was seen under another window
};

// Stage files that are not there or not stages: their message shows, the start fails.
TEST_F(GameCommandLineOnScreen, ABadStageShowsItsMessageAndTheStartFails) {
  std::filesystem::create_directories(folder_.Path() / "bad");
  std::ofstream(folder_.Path() / "bad/empty.stg4_691", std::ios::binary);
  std::ofstream(folder_.Path() / "bad/random.stg4_691", std::ios::binary) << std::string(3000, '\x5A') << "\x01\x02";
  {
    const std::string whole = ReadFile(project_ / "data/stg4/Meadow.stg4_691");
    std::ofstream(folder_.Path() / "bad/cut.stg4_691", std::ios::binary) << whole.substr(0, whole.size() / 2);
  }
  struct sCase {
    const char* stage;
    const char* says;
  };
  for (const sCase& c : {
           sCase{"bad/missing.stg4_691", "missing.stg4_691」の読み込みに失敗しました！"},
           sCase{"bad/empty.stg4_691", "empty.stg4_691"},
           sCase{"bad/random.stg4_691", "random.stg4_691"},
           sCase{"bad/cut.stg4_691", "cut.stg4_691"},
       }) {
    Spawn({"--project", project_.string(), c.stage}, OnScreen());
    boxCovered_ = false;
    EXPECT_TRUE(AnswerBox()) << c.stage << ": no box showed\n" << Output();
    EXPECT_FALSE(boxCovered_) << c.stage << ": the box lay under the game's window";
    EXPECT_EQ(Wait(30000), 1) << c.stage << "\n" << Output();
    EXPECT_NE(Output().find(c.says), std::string::npos) << c.stage << "\n" << Output();
  }
}

// A stage path relative to the folder the game was started in plays that stage.
TEST_F(GameCommandLineOnScreen, AStagePathIsTakenFromTheCallersFolder) {
  Spawn({"--project", project_.string(), "quest/data/stg4/Meadow.stg4_691"}, OnScreen());
  xtest::Shot shot;
  Window window = 0;
  int wx = 0, wy = 0;
  // The stage's status bar, a dark strip along the top, instead of the title's sky.
  const bool stage = xtest::WaitForShot(display_, shot, 30000, [&](const xtest::Shot& s) {
    if (!xtest::FindWindowOfSize(display_, 640, 480, window, wx, wy)) return false;
    long sum = 0;
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t p = s.At(wx + x, wy + 2);
      sum += static_cast<long>((p >> 16) + ((p >> 8) & 0xFF) + (p & 0xFF));
    }
    return sum / (3L * 640) < 90;
  });
  EXPECT_TRUE(stage) << Output();
  kill(game_, SIGTERM);
  EXPECT_EQ(Wait(15000), 0) << Output();
}

// Without a sound card (an ALSA configuration without devices stands for one) the game
// plays silent and its report says so in one line; ALSA's own lines of the failure stay
// off the terminal.
TEST_F(GameCommandLineOnScreen, WithoutASoundCardTheReportSaysSoAndTheTerminalHoldsNoAlsaLines) {
  const std::filesystem::path config = folder_.Path() / "asound.conf";
  std::ofstream(config) << "# no devices\n";
  std::vector<std::string> env = OnScreen();
  env.insert(env.end(), {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + config.string()});
  Spawn({"--project", project_.string(), "quest/data/stg4/Meadow.stg4_691"}, env);
  xtest::Shot shot;
  Window window = 0;
  int wx = 0, wy = 0;
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 30000, [&](const xtest::Shot& s) {
    return xtest::FindWindowOfSize(display_, 640, 480, window, wx, wy) && s.Colours() > 16;
  })) << Output();
  kill(game_, SIGTERM);
  EXPECT_EQ(Wait(15000), 0) << Output();
  EXPECT_EQ(Output().find("ALSA lib"), std::string::npos) << Output();
  const std::string report = ReadFile(project_ / "Report_Game.txt"),
                    line = "音声を出力するデバイスを開けないため、音なしで続けます";
  const size_t at = report.find(line);
  EXPECT_NE(at, std::string::npos) << report;
  EXPECT_EQ(report.find(line, at + 1), std::string::npos) << report;
}

// Messages before the game's window shows reach the display; the game goes on after them.
TEST_F(GameCommandLineOnScreen, AMessageBeforeTheWindowShowsOnTheDisplay) {
  std::filesystem::remove(project_ / "System.ini");
  Spawn({"--project", project_.string()}, OnScreen());
  // The box, then the start-up question (the drawing mode is left open without System.ini),
  // each answered with Return: the question's Return starts the game.
  EXPECT_TRUE(AnswerBox()) << Output();
  EXPECT_NE(Output().find("System.ini の読み込みに失敗しました！"), std::string::npos) << Output();
  // Then the game starts (full screen: no System.ini) and ends on SIGTERM.
  xtest::Shot shot;
  EXPECT_TRUE(xtest::WaitForShot(display_, shot, 30000, [](const xtest::Shot& s) { return s.Colours() > 16; }));
  kill(game_, SIGTERM);
  EXPECT_EQ(Wait(15000), 0) << Output();
}

// An empty project folder: its message shows and the start fails.
TEST_F(GameCommandLineOnScreen, AnEmptyProjectFolderFailsWithItsMessage) {
  std::filesystem::create_directories(folder_.Path() / "empty");
  Spawn({"--project", (folder_.Path() / "empty").string()}, OnScreen());
  EXPECT_TRUE(AnswerBox()) << Output();
  EXPECT_EQ(Wait(30000), 1) << Output();
}

}  // namespace
