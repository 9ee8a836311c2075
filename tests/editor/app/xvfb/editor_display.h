// The editor on a private X display (Xvfb) with a plain window manager (twm, which places
// windows where they ask to be and iconifies them as a desktop does), on a copy of the
// sample project whose last run left a stage open. Shared by the whole-program tests;
// include after the program's headers (Xlib's macros).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/services/editconfig.h"
#include "platform/core/text.h"
#include "support/temp_folder.h"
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

class EditorOnDisplay : public ::testing::Test {
 protected:
  // titleBars: the window manager frames every window with a title bar, the program's
  // owned windows too, as desktops do (twm leaves owned windows bare by default).
  explicit EditorOnDisplay(const char* screen = "1024x768x24", bool titleBars = false)
      : server_(screen), titleBars_(titleBars) {}
  void SetUp() override {
    if (server_.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
    display_ = XOpenDisplay(server_.display().c_str());
    ASSERT_TRUE(display_);
    if (!xtest::Available(display_)) GTEST_SKIP() << "the X server has no XTest";
    if (!fs::exists("/usr/bin/twm")) GTEST_SKIP() << "no window manager (twm) to iconify windows";
    // A window manager that places windows where they ask to be and has fonts on Xvfb.
    std::ofstream(folder_.Path() / "twmrc") << "RandomPlacement\nUsePPosition \"on\"\nTitleFont \"fixed\"\n"
                                               "ResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                                               "IconManagerFont \"fixed\"\n"
                                            << (titleBars_ ? "DecorateTransients\n" : "");
    wm_ = xvfb::Spawn({"twm", "-f", (folder_.Path() / "twmrc").string()},
                      {"DISPLAY=" + server_.display(), "LANG=C", "LC_ALL=C"});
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
  // Runs work with the project as the current folder, as the program runs.
  void InProject(const std::function<void()>& work) {
    const fs::path previous = fs::current_path();
    fs::current_path(project_);
    work();
    fs::current_path(previous);
  }

  pid_t Start(const fs::path& errors, const std::vector<std::string>& more = {}) {
    std::vector<std::string> vars{"DISPLAY=" + server_.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
                                  "SDL_DISKAUDIOFILE=" + (folder_.Path() / "audio.raw").string(),
                                  "XDG_RUNTIME_DIR=" + runtime_.string(),
                                  // The person's confirmations of game programs stay in the test.
                                  "XDG_CONFIG_HOME=" + (folder_.Path() / "config").string(),
                                  // SDL's desktop bus keeps a few blocks for the process's life.
                                  "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
    vars.insert(vars.end(), more.begin(), more.end());
    return xvfb::Spawn({QM_EDITOR_PROGRAM, "--project", project_.string()}, vars, errors.string());
  }
  bool Shown(const std::string& title) { return FindShown(display_, DefaultRootWindow(display_), title) != 0; }
  // The exit code once the program ended within ms; -1 when it still runs.
  static int ExitCode(pid_t& pid, int ms) {
    const int status = xvfb::WaitEnd(pid, ms);
    if (status == -1) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string Errors(const fs::path& file) const { return Utf8ToCp932(ReadFile(file)); }

  xvfb::Server server_;
  bool titleBars_ = false;
  Display* display_ = nullptr;
  TempFolder folder_{TempFolder::Stay};
  fs::path project_ = folder_.Path() / "quest";
  fs::path runtime_ = folder_.Path() / "runtime";
  pid_t wm_ = -1, editor_ = -1, second_ = -1;
};

}  // namespace editor_display
