// F5 while the game of the last test play has said its play ended but still runs, holding
// its single-instance lock: the real editor on a copy of the sample under Xvfb with twm,
// with a stand-in game in the project folder that lingers after its end notice until the
// test lets it end. The editor answers meanwhile (a menu drops; its close box and SIGTERM
// end it), starts the next game only once the last one has ended, and leaves no game of
// its own uncollected. The same with the real game, ended each way a game ends. Skipped
// when Xvfb, XTest or twm is not there.
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/paths/paths.h"
#include "data/system/systemdata.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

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
    PutConfirmedGame(QM_MARKED_GAME);
  }
  void TearDown() override {
    // Whatever happened, the lingering games end.
    std::ofstream(until_).flush();
    EditorOnDisplay::TearDown();
  }

  // The editor with the lingering stand-in (or one of another mode); its stage window.
  Window StartWithTheLingeringGame(const std::string& mode = "linger") {
    fs::remove(lock_);
    fs::remove(until_);
    return StartEditor({"QM_FAKE_GAME_MODE=" + mode, "QM_FAKE_GAME_LOCK=" + lock_.string(),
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

// A box open in the editor while the start waits (the new stage's dialog, Ctrl+N) holds
// the start: the last game ends and is collected meanwhile, and no game starts while the
// box shows. Once it is closed (Esc) the game starts; an editor ended under it (SIGTERM,
// which closes every box) ends without starting one.
TEST_F(EditorTestPlayWait, ABoxOpenHoldsTheWaitingStartUntilItCloses) {
  const std::string newStage = reinterpret_cast<const char*>(u8"ステージの新規作成");
  for (const bool endUnderTheBox : {false, true}) {
    SCOPED_TRACE(endUnderTheBox ? "SIGTERM under the box" : "the box closed");
    const Window stage = StartWithTheLingeringGame();
    ASSERT_NE(stage, 0u);
    F5WhileTheLastGameStillEnds(stage);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil(30000,
                          [&] {
                            Point(stage);
                            xtest::Key(display_, XK_Control_L, true);
                            xtest::Tap(display_, XK_n);
                            xtest::Key(display_, XK_Control_L, false);
                            return WaitUntil(3000, [&] { return Shown(newStage); });
                          }))
        << "Ctrl+N opened no dialog\n"
        << Errors(errors_);
    std::ofstream(until_).flush();
    ASSERT_TRUE(WaitUntil(60000, [&] { return ChildProcessesOf(editor_).empty(); }))
        << "the last game did not end, or was not collected";
    EXPECT_FALSE(WaitUntil(2000, [&] { return Starts() != "taken\n"; }))
        << "a game started while the box was open: " << Starts();
    EXPECT_TRUE(Shown(newStage));
    if (endUnderTheBox) {
      kill(editor_, SIGTERM);
      ASSERT_EQ(ExitCode(editor_, 60000), 0) << "the editor did not end";
      EXPECT_EQ(Starts(), "taken\n") << "a game started as the editor ended";
      continue;
    }
    ASSERT_TRUE(WaitUntil(30000, [&] {
      const Window box = FindShown(display_, DefaultRootWindow(display_), newStage);
      if (!box) return true;
      xtest::Focus(display_, box);
      xtest::Tap(display_, XK_Escape);
      return WaitUntil(2000, [&] { return !Shown(newStage); });
    })) << "Esc did not close the dialog";
    EXPECT_TRUE(WaitUntil(60000, [&] { return Starts() == "taken\ntaken\n"; }))
        << "no game started once the box closed: " << Starts();
    EXPECT_TRUE(WaitUntil(30000, [&] { return ChildProcessesOf(editor_).empty(); }))
        << "a game stayed behind: " << testing::PrintToString(ChildProcessesOf(editor_));
    xwin::CloseBox(display_, stage);
    EXPECT_EQ(ExitCode(editor_, 60000), 0) << "the editor did not end";
  }
}

// A menu dropped in the editor while the start waits holds the start as a box does: the
// last game ends and is collected meanwhile, and no game comes up while the menu is open;
// once Esc has closed it (and left the menu bar) the game starts.
TEST_F(EditorTestPlayWait, AMenuOpenHoldsTheWaitingStartUntilItCloses) {
  const Window stage = StartWithTheLingeringGame();
  ASSERT_NE(stage, 0u);
  F5WhileTheLastGameStillEnds(stage);
  if (HasFatalFailure()) return;
  std::vector<Window> before;
  for (const xwin::TopWindow& w : xwin::ShownTopWindows(display_)) before.push_back(w.window);
  const auto menuShown = [&] { return xwin::NewMenuShown(display_, before); };
  ASSERT_TRUE(WaitUntil(20000, [&] {
    Point(stage);
    xtest::Key(display_, XK_Alt_L, true);
    xtest::Tap(display_, XK_p);
    xtest::Key(display_, XK_Alt_L, false);
    return WaitUntil(2000, menuShown);
  })) << "no menu dropped";
  std::ofstream(until_).flush();
  ASSERT_TRUE(WaitUntil(60000, [&] { return ChildProcessesOf(editor_).empty(); }))
      << "the last game did not end, or was not collected";
  EXPECT_FALSE(WaitUntil(2000, [&] { return Starts() != "taken\n"; }))
      << "a game started while the menu was open: " << Starts();
  EXPECT_TRUE(menuShown()) << "the menu closed by itself";
  ASSERT_TRUE(WaitUntil(30000, [&] {
    xtest::Tap(display_, XK_Escape);
    return WaitUntil(1000, [&] { return !menuShown(); });
  })) << "Esc did not close the menu";
  // A second Esc leaves the menu bar, as in the test above.
  xtest::Tap(display_, XK_Escape);
  EXPECT_TRUE(WaitUntil(60000, [&] { return Starts() == "taken\ntaken\n"; }))
      << "no game started once the menu closed: " << Starts();
  EXPECT_TRUE(WaitUntil(30000, [&] { return ChildProcessesOf(editor_).empty(); }))
      << "a game stayed behind: " << testing::PrintToString(ChildProcessesOf(editor_));
  xwin::CloseBox(display_, stage);
  EXPECT_EQ(ExitCode(editor_, 60000), 0) << "the editor did not end";
}

// F5 pressed as the person closed the last game, which takes a second and a half to say
// that its play ended (the stand-in says so only as it ends): the press waits for that
// word, no box says that two games would run, and the next game starts once the last one
// has ended.
TEST_F(EditorTestPlayWait, F5WhileTheLastGameIsSlowToSayItEndedWaitsForIt) {
  const Window stage = StartWithTheLingeringGame("slow");
  ASSERT_NE(stage, 0u);
  Point(stage);
  xtest::Tap(display_, XK_F5);
  ASSERT_TRUE(WaitUntil(60000, [&] { return Starts() == "taken\n"; })) << "F5 started no game: " << Starts() << "\n"
                                                                       << Errors(errors_);
  // Past the moment in which a press repeated is dropped without a word.
  std::this_thread::sleep_for(std::chrono::milliseconds(4000));
  const std::string error = "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";  // エラー
  bool boxShown = false;
  Point(stage);
  xtest::Tap(display_, XK_F5);
  WaitUntil(1500, [&] {
    boxShown = boxShown || Shown(error);
    return false;
  });
  std::ofstream(until_).flush();
  EXPECT_TRUE(WaitUntil(60000,
                        [&] {
                          boxShown = boxShown || Shown(error);
                          return Starts() == "taken\ntaken\n";
                        }))
      << "no game started once the last one ended: " << Starts();
  EXPECT_FALSE(boxShown) << "a box said that two games would run\n" << Errors(errors_);
  EXPECT_TRUE(WaitUntil(30000, [&] { return ChildProcessesOf(editor_).empty(); }))
      << "a game stayed behind: " << testing::PrintToString(ChildProcessesOf(editor_));
  if (const Window box = FindShown(display_, DefaultRootWindow(display_), error)) {
    xtest::Focus(display_, box);
    xtest::Tap(display_, XK_Return);
  }
  xwin::CloseBox(display_, stage);
  EXPECT_EQ(ExitCode(editor_, 60000), 0) << "the editor did not end";
}

// The moment now in the clock ticks in which /proc gives a process's start (since boot).
long long TicksSinceBoot() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const long long hz = sysconf(_SC_CLK_TCK);
  return now.tv_sec * hz + now.tv_nsec * hz / 1000000000LL;
}

// When a process started, in clock ticks since boot; -1 when there is no such process.
long long StartTicksOf(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // After the name: the state, the 3rd field of the line, up to the start, the 22nd.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; fields >> field; ++i) {
    if (i == 22) return std::stoll(field);
  }
  return -1;
}

// Looks at a process until it is gone (collected by its parent): the last moment, in
// clock ticks since boot, at which it was still there, an ended one not yet collected too.
class LastSeen {
 public:
  explicit LastSeen(pid_t pid)
      : thread_([this, pid] {
          while (!stop_) {
            const long long now = TicksSinceBoot();
            char state = 0;
            pid_t parent = 0;
            if (!ProcessStateOf(pid, state, parent)) {
              gone_ = true;
              return;
            }
            at_ = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~LastSeen() {
    stop_ = true;
    thread_.join();
  }
  bool Gone() const { return gone_; }
  long long At() const { return at_; }

 private:
  std::atomic<bool> stop_{false}, gone_{false};
  std::atomic<long long> at_{0};
  std::thread thread_;
};

// The real game of a test play, found beside the editor, on the sample's meadow. The game
// says that its play ended as its window closes and then still ends; the editor takes F5
// from then on. The next game must start only once the last one's process has ended and
// been collected, however it ended, or two games would share the project's saves.
class EditorTestPlayOfTheGame : public EditorOnDisplay {
 protected:
  void SetUp() override {
    EditorOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    cSystemData system;
    InProject([&] { ASSERT_EQ(1, system.Load(g_strSystemFile.c_str())); });
    title_ = Cp932ToUtf8(system.m_strTitle.c_str());
  }
  // The editor's one game once its window shows (a game other than last): its process id,
  // -1 when none showed.
  pid_t ShownGame(pid_t last, Window& window) {
    pid_t game = -1;
    EXPECT_TRUE(WaitUntil(90000,
                          [&] {
                            std::vector<pid_t> running;
                            for (const auto& [pid, state] : ChildProcessesOf(editor_)) {
                              if (state != 'Z') running.push_back(pid);
                            }
                            if (running.size() != 1 || running[0] == last) return false;
                            game = running[0];
                            return (window = FindShown(display_, DefaultRootWindow(display_), title_)) != 0;
                          }))
        << "no game showed, or more than one runs: " << testing::PrintToString(ChildProcessesOf(editor_)) << "\n"
        << Errors(errors_);
    return game;
  }
  // F5 in the stage window again and again, as a person who wants the next play at once,
  // until the editor takes it (F5 writes the common palette for each game it is taken
  // for). A press before the game said its play ended is dropped, or, once the game has
  // played a while, answered with a box that the game still runs: the box is closed and
  // F5 pressed on. False when no press was taken.
  bool F5UntilTaken(Window stage) {
    const fs::path palette = project_ / "data" / "CommonPalette.cplt4";
    const auto before = Stamp(palette);
    const std::string error = "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";  // エラー
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(60000));
    while (std::chrono::steady_clock::now() < until) {
      if (const Window box = FindShown(display_, DefaultRootWindow(display_), error)) {
        xtest::Focus(display_, box);
        xtest::Tap(display_, XK_Return);
        continue;
      }
      Point(stage);
      xtest::Key(display_, XK_F5, true);
      xtest::Key(display_, XK_F5, false);
      if (Stamp(palette) != before) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::string title_;
};

// Each way a game of a test play ends, then F5 pressed at once: the close box through the
// window manager, Esc in the game, an end signal (SIGTERM, as at the session's end) and a
// crash (SIGKILL). The game that F5 starts began after the last moment the last game's
// process was still there, and one game runs after each press.
TEST_F(EditorTestPlayOfTheGame, F5StartsTheNextGameOnlyOnceTheLastHasEnded) {
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  Point(stage);
  xtest::Tap(display_, XK_F5);
  Window window = 0;
  pid_t game = ShownGame(-1, window);
  ASSERT_GT(game, 0);
  const std::vector<std::pair<const char*, std::function<void(pid_t, Window)>>> ends = {
      {"its close box", [&](pid_t, Window w) { xwin::CloseBox(display_, w); }},
      {"Esc",
       [&](pid_t, Window w) {
         xtest::Focus(display_, w);
         xtest::Tap(display_, XK_Escape, 20);
       }},
      {"SIGTERM", [](pid_t pid, Window) { kill(pid, SIGTERM); }},
      {"a crash (SIGKILL)", [](pid_t pid, Window) { kill(pid, SIGKILL); }},
  };
  for (const auto& [way, end] : ends) {
    SCOPED_TRACE(way);
    long long lastSeen = 0;
    {
      const LastSeen last(game);
      end(game, window);
      ASSERT_TRUE(F5UntilTaken(stage)) << "F5 was not taken after the game ended";
      ASSERT_TRUE(WaitUntil(30000, [&] { return last.Gone(); })) << "the last game did not end, or was not collected";
      lastSeen = last.At();
    }
    const pid_t next = ShownGame(game, window);
    ASSERT_GT(next, 0);
    EXPECT_GE(StartTicksOf(next), lastSeen) << "the next game started while the last one still ran";
    game = next;
  }
  xwin::CloseBox(display_, window);
  EXPECT_TRUE(WaitUntil(30000, [&] { return ChildProcessesOf(editor_).empty(); }))
      << "a game stayed behind: " << testing::PrintToString(ChildProcessesOf(editor_));
  xwin::CloseBox(display_, stage);
  EXPECT_EQ(ExitCode(editor_, 60000), 0) << "the editor did not end";
}

}  // namespace
