// F5 while the game of the last test play has said its play ended but still runs, holding
// its single-instance lock: the real editor on a copy of the sample under Xvfb with twm,
// with a stand-in game in the project folder that lingers after its end notice until the
// test lets it end. The editor answers meanwhile (a menu drops; its close box and SIGTERM
// end it), starts the next game only once the last one has ended, and leaves no game of
// its own uncollected. Skipped when Xvfb, XTest or twm is not there.
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

// The file's SHA-256 in hexadecimal, as sha256sum prints it; empty when it cannot be read.
std::string Sha256Of(const fs::path& file) {
  const std::string command = "sha256sum '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  char digest[65] = {};
  const bool read = std::fscanf(pipe, "%64s", digest) == 1;
  pclose(pipe);
  return read ? digest : "";
}

// Which file stands at a name and when it was written.
std::pair<ino_t, long long> Stamp(const fs::path& file) {
  struct stat s {};
  if (stat(file.c_str(), &s) != 0) return {0, 0};
  return {s.st_ino, s.st_mtim.tv_sec * 1000000000LL + s.st_mtim.tv_nsec};
}

class EditorTestPlayWait : public EditorOnDisplay {
 protected:
  void SetUp() override {
    EditorOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The stand-in in the project folder, confirmed by the person at an earlier test play.
    const fs::path game = project_ / "game";
    fs::copy_file(QM_MARKED_GAME, game);
    fs::permissions(game, fs::perms::owner_all);
    const fs::path trust = folder_.Path() / "config" / "quillmoor" / "trusted-games";
    fs::create_directories(trust.parent_path());
    const std::string digest = Sha256Of(game);
    ASSERT_EQ(digest.size(), 64u) << "sha256sum did not read the game";
    std::ofstream(trust) << digest << " " << fs::canonical(game).string() << "\n";
  }
  void TearDown() override {
    // Whatever happened, the lingering games end.
    std::ofstream(until_).flush();
    EditorOnDisplay::TearDown();
  }

  // The editor with the lingering stand-in; its stage window.
  Window StartWithTheLingeringGame() {
    fs::remove(lock_);
    fs::remove(until_);
    return StartEditor({"QM_FAKE_GAME_MODE=linger", "QM_FAKE_GAME_LOCK=" + lock_.string(),
                        "QM_FAKE_GAME_LINGER_UNTIL=" + until_.string()});
  }
  std::string Starts() const { return ReadFile(lock_); }
  // F5 in the stage window: the first game starts, says at once that its play ended, and
  // lingers. F5 again, as soon as the editor took the first game's end (F5 writes the
  // common palette for each game it is taken for: a press within the guard is dropped).
  void F5WhileTheLastGameStillEnds(Window stage) {
    Point(stage);
    xtest::Tap(display_, XK_F5);
    ASSERT_TRUE(WaitUntil(60000, [&] { return Starts() == "taken\n"; })) << "F5 started no game: " << Starts() << "\n"
                                                                         << Errors(errors_);
    const fs::path palette = project_ / "data" / "CommonPalette.cplt4";
    const auto first = Stamp(palette);
    ASSERT_TRUE(WaitUntil(30000, [&] {
      Point(stage);
      xtest::Tap(display_, XK_F5);
      return WaitUntil(3000, [&] { return Stamp(palette) != first; });
    })) << "the second F5 was not taken";
    // The press came back at once: no second game met the first one's lock.
    ASSERT_EQ(Starts(), "taken\n") << "a game started beside the one still ending";
    ASSERT_EQ(RunningGames().size(), 1u) << "the last game is no longer watched, or another one started";
  }
  // The editor's children that run (not ended).
  std::vector<pid_t> RunningGames() const {
    std::vector<pid_t> running;
    for (const auto& [pid, state] : ChildProcessesOf(editor_)) {
      if (state != 'Z') running.push_back(pid);
    }
    return running;
  }

  fs::path lock_ = folder_.Path() / "game.lock";
  fs::path until_ = folder_.Path() / "may-end";
};

// The editor answers while it waits: a menu drops. Once the last game has ended the next
// one starts, and every game that ended is collected.
TEST_F(EditorTestPlayWait, TheEditorAnswersAndTheNextGameStartsOnceTheLastEnded) {
  const Window stage = StartWithTheLingeringGame();
  ASSERT_NE(stage, 0u);
  F5WhileTheLastGameStillEnds(stage);
  if (HasFatalFailure()) return;
  MenuCommand(stage, XK_p, XK_Escape);
  if (HasFatalFailure()) return;
  xtest::Tap(display_, XK_Escape);
  EXPECT_EQ(Starts(), "taken\n") << "a game started beside the one still ending";
  EXPECT_EQ(RunningGames().size(), 1u) << "the last game ended before its time";

  std::ofstream(until_).flush();
  EXPECT_TRUE(WaitUntil(60000, [&] { return Starts() == "taken\ntaken\n"; }))
      << "no game started once the last one ended: " << Starts();
  EXPECT_TRUE(WaitUntil(30000, [&] { return ChildProcessesOf(editor_).empty(); }))
      << "a game stayed behind: " << testing::PrintToString(ChildProcessesOf(editor_));
  EXPECT_EQ(Starts(), "taken\ntaken\n");

  xwin::CloseBox(display_, stage);
  EXPECT_EQ(ExitCode(editor_, 60000), 0) << "the editor did not end";
}

// A last game that does not end within the editor's wait: a box tells the person, no game
// starts, and once the last one has ended it is collected and F5 plays at once.
TEST_F(EditorTestPlayWait, ALastGameThatDoesNotEndIsToldOfInABox) {
  const Window stage = StartWithTheLingeringGame();
  ASSERT_NE(stage, 0u);
  F5WhileTheLastGameStillEnds(stage);
  if (HasFatalFailure()) return;
  const std::string error = "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";  // エラー
  Window box = 0;
  ASSERT_TRUE(WaitUntil(90000, [&] { return (box = FindShown(display_, DefaultRootWindow(display_), error)) != 0; }))
      << "no box told that the last game has not ended\n"
      << Errors(errors_);
  EXPECT_EQ(Starts(), "taken\n") << "a game started beside the one still ending";
  ASSERT_TRUE(WaitUntil(30000, [&] {
    xtest::Focus(display_, box);
    xtest::Tap(display_, XK_Return);
    return WaitUntil(2000, [&] { return !Shown(error); });
  })) << "Return did not close the box";

  std::ofstream(until_).flush();
  ASSERT_TRUE(WaitUntil(30000, [&] { return ChildProcessesOf(editor_).empty(); }))
      << "the last game stayed behind: " << testing::PrintToString(ChildProcessesOf(editor_));
  Point(stage);
  xtest::Tap(display_, XK_F5);
  EXPECT_TRUE(WaitUntil(60000, [&] { return Starts() == "taken\ntaken\n"; })) << "F5 started no game: " << Starts();
  EXPECT_TRUE(WaitUntil(30000, [&] { return ChildProcessesOf(editor_).empty(); }));
  xwin::CloseBox(display_, stage);
  EXPECT_EQ(ExitCode(editor_, 60000), 0) << "the editor did not end";
}

// The stage window's close box and SIGTERM end the editor while it waits, and no game
// starts on the way; the last game goes on and ends by itself.
TEST_F(EditorTestPlayWait, AnEndWhileItWaitsEndsTheEditorAndStartsNoGame) {
  for (const bool signalled : {false, true}) {
    SCOPED_TRACE(signalled ? "SIGTERM" : "the close box");
    const Window stage = StartWithTheLingeringGame();
    ASSERT_NE(stage, 0u);
    F5WhileTheLastGameStillEnds(stage);
    if (HasFatalFailure()) return;
    const std::vector<pid_t> games = RunningGames();
    if (signalled) {
      kill(editor_, SIGTERM);
    } else {
      xwin::CloseBox(display_, stage);
    }
    ASSERT_EQ(ExitCode(editor_, 60000), 0) << "the editor did not end";
    EXPECT_EQ(Starts(), "taken\n") << "a game started while the editor ended";
    std::ofstream(until_).flush();
    for (const pid_t game : games) {
      EXPECT_TRUE(WaitUntil(30000, [game] {
        char state = 0;
        pid_t parent = 0;
        return !ProcessStateOf(game, state, parent) || state == 'Z';
      })) << "the last game did not end";
    }
  }
}

}  // namespace
