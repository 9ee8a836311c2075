// The editor as a person uses it: the real program on a copy of the sample project, on a
// private X display (Xvfb) with a plain window manager (twm, which iconifies windows as
// a desktop does), driven with X events as a person sends them. Every wait is for what
// the display shows or the program does, with a deadline; every process started is ended.
// Skipped when Xvfb, XTest or twm is not there.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "editor/app/startup.h"
#include "editor/services/editconfig.h"
#include "support/temp_folder.h"
#include "support/unwritable.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

// The icon the window manager shows for an iconified window, from its WM_STATE.
Window IconOf(Display* d, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window icon = 0;
  const Atom state = XInternAtom(d, "WM_STATE", False);
  if (XGetWindowProperty(d, w, state, 0, 2, False, state, &type, &format, &count, &after, &data) == Success && data &&
      count == 2) {
    icon = static_cast<Window>(reinterpret_cast<long*>(data)[1]);
  }
  if (data) XFree(data);
  return icon;
}

class EditorAsAPerson : public EditorOnDisplay {
 protected:
  void ExpectTheStartRefusedSaying(const std::string& reason);
  // Presses the key in the shown box of the caption, as long as one shows, until the editor
  // ends: its exit code, -1 when it ran on for 30 s.
  int KeyUntilEnded(const std::string& caption, KeySym key) {
    int code = -1;
    WaitUntil(30000, [&] {
      if (const Window box = FindShown(display_, DefaultRootWindow(display_), caption)) {
        xtest::Focus(display_, box);
        xtest::Tap(display_, key);
      }
      return (code = ExitCode(editor_, 200)) != -1;
    });
    return code;
  }
};

TEST_F(EditorAsAPerson, StartsOnTheSampleRefusesASecondCopyMinimisesRestoresAndCloses) {
  const fs::path errors = folder_.Path() / "editor.txt";
  const auto gvalBefore = fs::last_write_time(project_ / "data/GValInfo.dat");
  editor_ = Start(errors);
  ASSERT_GT(editor_, 0);
  // The stage window with the open stage in its title, and its palette windows.
  const std::string title = StageTitle();
  ASSERT_TRUE(WaitUntil(60000, [&] { return Shown(title); })) << Errors(errors);
  const std::string tools[] = {kCommonBlocks, kStageBlocks};
  EXPECT_TRUE(WaitUntil(20000, [&] { return Shown(tools[0]) && Shown(tools[1]); }));
  const Window stage = FindShown(display_, DefaultRootWindow(display_), title);

  // A second editor on the same project says so on the display and ends; the first runs on.
  const fs::path secondErrors = folder_.Path() / "second.txt";
  second_ = Start(secondErrors);
  ASSERT_GT(second_, 0);
  const std::string caption = "\xE4\xBA\x8C\xE9\x87\x8D\xE8\xB5\xB7\xE5\x8B\x95";  // 二重起動
  Window box = 0;
  ASSERT_TRUE(WaitUntil(60000, [&] { return (box = FindShown(display_, DefaultRootWindow(display_), caption)) != 0; }))
      << Errors(secondErrors);
  EXPECT_EQ(ReturnUntilEnded(box, second_), 1);
  EXPECT_NE(Errors(secondErrors).find("既に起動しています"), std::string::npos) << Errors(secondErrors);
  EXPECT_EQ(ExitCode(editor_, 0), -1) << "the first editor ended";
  EXPECT_TRUE(Shown(title));

  // Minimised, the stage window takes its tool windows with it.
  XIconifyWindow(display_, stage, DefaultScreen(display_));
  XFlush(display_);
  EXPECT_TRUE(WaitUntil(20000, [&] { return !Shown(title) && !Shown(tools[0]) && !Shown(tools[1]); }));
  // Restored from its icon, as a person clicks it, they all come back.
  Window icon = 0;
  ASSERT_TRUE(WaitUntil(10000, [&] { return (icon = IconOf(display_, stage)) != 0; }));
  XWindowAttributes at{};
  Window child = 0;
  int x = 0, y = 0;
  XGetWindowAttributes(display_, icon, &at);
  XTranslateCoordinates(display_, icon, DefaultRootWindow(display_), at.width / 2, at.height / 2, &x, &y, &child);
  xtest::Click(display_, x, y);
  EXPECT_TRUE(WaitUntil(20000, [&] { return Shown(title) && Shown(tools[0]) && Shown(tools[1]); }));

  // The close box ends the editor, which keeps the open stage and the variables' names.
  xwin::CloseBox(display_, stage);
  EXPECT_EQ(ExitCode(editor_, 30000), 0) << Errors(errors);
  EXPECT_GT(fs::last_write_time(project_ / "data/GValInfo.dat"), gvalBefore);
  InProject([] {
    EditConfig.SetDefault();
    EXPECT_EQ(EditConfig.Load(EDIT_CONFIG_PATH), 1);
  });
  EXPECT_STREQ(EditConfig.m_strStagePath.c_str(), kStagePath);
  EXPECT_EQ(EditConfig.m_WndPos[EDITWND_STAGE].m_bValid, 1);
}

// Every file of a folder by its path, with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = ReadFile(e.path());
  }
  return files;
}

// Two editors on one project from two sessions (each with a runtime folder of its own, as
// another login or su has), as a user the file modes bind: the second says the project is
// open in another editor, on standard error and in a box titled "エラー", and ends without
// touching the project, whose first editor runs on. The lock is the folder's own: a
// person's private file hard-linked at the name of the lock file earlier builds made keeps
// its mode, and that name tidied away meanwhile frees nothing. The lock goes with the
// first editor, even killed: the project opens again at once.
TEST_F(EditorAsAPerson, ASecondEditorOnTheProjectFromAnotherSessionEndsSayingSo) {
  launcher_ = unwritable::Launcher();
  const fs::path mine = project_ / "notes.txt", oldLock = project_ / ".quillmoor-editor.lock";
  std::ofstream(mine) << "the person's own";
  fs::permissions(mine, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_hard_link(mine, oldLock);
  const Window stage = StartEditor();
  ASSERT_TRUE(stage) << Errors(errors_);
  EXPECT_EQ(fs::status(mine).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  fs::remove(oldLock);
  const fs::path otherRuntime = folder_.Path() / "other-runtime";
  fs::create_directories(otherRuntime);
  fs::permissions(otherRuntime, fs::perms::owner_all);
  std::map<std::string, std::string> before = Contents(project_);
  const std::string report = before["Report_Editor.txt"];

  const fs::path secondErrors = folder_.Path() / "second.txt";
  second_ = Start(secondErrors, {"XDG_RUNTIME_DIR=" + otherRuntime.string()});
  ASSERT_GT(second_, 0);
  const std::string caption = "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";  // エラー
  Window box = 0;
  ASSERT_TRUE(WaitUntil(60000, [&] { return (box = FindShown(display_, DefaultRootWindow(display_), caption)) != 0; }))
      << Errors(secondErrors);
  const std::string said = "quillmoor-editor: the project " + project_.string() + " is open in another editor";
  EXPECT_EQ(Errors(secondErrors).rfind(said, 0), 0u) << Errors(secondErrors);
  EXPECT_EQ(ReturnUntilEnded(box, second_), 1);
  EXPECT_NE(
      Errors(secondErrors).find("[エラー] このプロジェクトは他のエディターで開かれています！\n" + project_.string()),
      std::string::npos)
      << Errors(secondErrors);
  EXPECT_EQ(ExitCode(editor_, 0), -1) << "the first editor ended";
  EXPECT_TRUE(Shown(StageTitle()));
  // The first editor's report may have grown meanwhile, never lost a line.
  std::map<std::string, std::string> after = Contents(project_);
  EXPECT_EQ(after["Report_Editor.txt"].rfind(report, 0), 0u);
  before.erase("Report_Editor.txt");
  after.erase("Report_Editor.txt");
  EXPECT_TRUE(after == before) << "the second editor changed the project";

  // The first editor dies: the second opens the project at once, and ends as closed.
  kill(editor_, SIGKILL);
  ASSERT_NE(ExitCode(editor_, 30000), -1);
  errors_ = secondErrors;
  const Window again = StartEditor({"XDG_RUNTIME_DIR=" + otherRuntime.string()});
  ASSERT_TRUE(again) << Errors(secondErrors);
  xwin::CloseBox(display_, again);
  EXPECT_EQ(ExitCode(editor_, 30000), 0) << Errors(secondErrors);
}

// Window managers that read only WM_NAME (twm) show the Japanese titles, not their UTF-8
// bytes taken as Latin-1.
TEST_F(EditorAsAPerson, WindowManagersThatReadOnlyWmNameShowTheJapaneseTitles) {
  editor_ = Start(folder_.Path() / "editor.txt");
  ASSERT_GT(editor_, 0);
  ASSERT_TRUE(WaitUntil(60000, [&] { return Shown(kCommonBlocks) && Shown(kStageBlocks); }))
      << Errors(folder_.Path() / "editor.txt");
  for (const char* title : {kCommonBlocks, kStageBlocks}) {
    const Window w = FindShown(display_, DefaultRootWindow(display_), title);
    EXPECT_EQ(xwin::LegacyTitleOf(display_, w), title);
  }
  EXPECT_EQ(xwin::LegacyTitleOf(display_, FindShown(display_, DefaultRootWindow(display_), StageTitle())),
            StageTitle());
}

// A project unpacked from an archive with a FIFO in a picture's place: the editor does not
// wait for a writer that never comes; it names the file, says the project did not load
// and ends, each box it shows answered by a person's Return.
TEST_F(EditorAsAPerson, AFifoInAPicturesPlaceIsToldInsteadOfHangingTheStart) {
  ASSERT_TRUE(fs::remove(project_ / "bmp/Block.bmp"));
  ASSERT_EQ(mkfifo((project_ / "bmp/Block.bmp").c_str(), 0600), 0);
  const fs::path errors = folder_.Path() / "editor.txt";
  editor_ = Start(errors);
  ASSERT_GT(editor_, 0);
  const std::string caption = "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";  // エラー
  int code = -1;
  EXPECT_TRUE(WaitUntil(90000, [&] {
    if (const Window box = FindShown(display_, DefaultRootWindow(display_), caption)) {
      xtest::Focus(display_, box);
      xtest::Tap(display_, XK_Return);
    }
    return (code = ExitCode(editor_, 200)) != -1;
  })) << Errors(errors);
  EXPECT_EQ(code, 1);
  EXPECT_NE(Errors(errors).find("bmp\\Block.bmp が読み込めません！"), std::string::npos) << Errors(errors);
  EXPECT_NE(Errors(errors).find("プロジェクトのロードに失敗しました！"), std::string::npos) << Errors(errors);
}

// Without a sound card (an ALSA configuration without devices stands for one) the editor
// starts silent and its report says so in one line; ALSA's own lines of the failure stay
// off the terminal.
TEST_F(EditorAsAPerson, WithoutASoundCardTheReportSaysSoAndTheTerminalHoldsNoAlsaLines) {
  const fs::path config = folder_.Path() / "asound.conf", errors = folder_.Path() / "editor.txt";
  std::ofstream(config) << "# no devices\n";
  editor_ = Start(errors, {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + config.string()});
  ASSERT_GT(editor_, 0);
  ASSERT_TRUE(WaitUntil(60000, [&] { return Shown(kCommonBlocks) && Shown(kStageBlocks); })) << Errors(errors);
  kill(editor_, SIGTERM);
  EXPECT_EQ(ExitCode(editor_, 30000), 0) << Errors(errors);
  const std::string said = ReadFile(errors);
  EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
  const std::string report = ReadFile(project_ / "Report_Editor.txt"),
                    line = "音声を出力するデバイスを開けないため、音なしで続けます";
  const size_t at = report.find(line);
  EXPECT_NE(at, std::string::npos) << report;
  EXPECT_EQ(report.find(line, at + 1), std::string::npos) << report;
}

// A step the editor refuses rings the display's bell: Alt with a letter that no menu of
// the stage window has (Q). The start rings none.
TEST_F(EditorAsAPerson, AltWithALetterNoMenuHasRingsTheDisplaysBell) {
  xwin::BellListener bells(server_.display());
  if (!bells.Listening()) DISPLAY_TOOL_MISSING("the display has no keyboard extension to hear its bell by");
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  EXPECT_EQ(bells.Heard(), 0) << "the start rang the bell";
  // Pressed again while unheard: on a busy machine the window manager may hand the
  // keyboard to the window after the first press.
  EXPECT_TRUE(WaitUntil(20000, [&] {
    Point(stage);
    xtest::Key(display_, XK_Alt_L, true);
    xtest::Tap(display_, XK_q);
    xtest::Key(display_, XK_Alt_L, false);
    return WaitUntil(2000, [&] { return bells.Heard() > 0; });
  })) << "Alt+Q rang no bell";
}

// Every file of the project with its time of change (a link without its target's).
std::map<std::string, fs::file_time_type> Listing(const fs::path& project) {
  std::map<std::string, fs::file_time_type> files;
  for (const auto& e : fs::recursive_directory_iterator(project)) {
    files[e.path().string()] = e.is_symlink() ? fs::file_time_type{} : e.last_write_time();
  }
  return files;
}

// The start refused because the report cannot be made: the folder and the reason on
// standard error and in a box the person answers, exit code 1, and nothing of the project
// touched.
void EditorAsAPerson::ExpectTheStartRefusedSaying(const std::string& reason) {
  const auto before = Listing(project_);
  const fs::path errors = folder_.Path() / "editor.txt";
  editor_ = Start(errors);
  ASSERT_GT(editor_, 0);
  const std::string caption = "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";  // エラー
  Window box = 0;
  ASSERT_TRUE(WaitUntil(60000, [&] { return (box = FindShown(display_, DefaultRootWindow(display_), caption)) != 0; }))
      << Errors(errors);
  const std::string said = "quillmoor-editor: cannot write in the project folder " + project_.string() + ": " + reason +
                           " (Report_Editor.txt cannot be made";
  EXPECT_EQ(Errors(errors).rfind(said, 0), 0u) << Errors(errors);
  // The box waits for the person.
  EXPECT_EQ(ExitCode(editor_, 500), -1) << Errors(errors);
  EXPECT_EQ(KeyUntilEnded(caption, XK_Return), 1) << Errors(errors);
  EXPECT_NE(Errors(errors).find("[エラー] プロジェクトのフォルダに書き込めません！\n" + project_.string() +
                                "\nReport_Editor.txt: " + reason),
            std::string::npos)
      << Errors(errors);
  EXPECT_TRUE(Listing(project_) == before) << "the project changed";
}

// A project folder the editor cannot write (another user's, or on a read-only medium) is
// refused, saying why.
TEST_F(EditorAsAPerson, AProjectFolderItCannotWriteIsRefusedSayingWhy) {
  const unwritable::ReadOnlyTree readOnly(project_);
  launcher_ = unwritable::Launcher();
  ExpectTheStartRefusedSaying(std::strerror(EACCES));
}

// A device in the report's place fails without an errno of its own: the start is refused
// with that failure's reason, not taken for a success nor given a reason from before.
TEST_F(EditorAsAPerson, ADeviceInTheReportsPlaceIsRefusedWithItsOwnReason) {
  fs::create_symlink("/dev/null", project_ / "Report_Editor.txt");
  ExpectTheStartRefusedSaying("not a regular file");
}

// A symbolic link in the report's place, to a person's file beside the project or to
// nothing: the report is not written through it (the file keeps its bytes, nothing is
// made), the start is refused saying why, and the link stays.
TEST_F(EditorAsAPerson, ALinkInTheReportsPlaceIsNeverWrittenThrough) {
  const fs::path report = project_ / "Report_Editor.txt", victim = folder_.Path() / "victim.txt";
  for (const char* named : {"../victim.txt", "../made.txt"}) {
    SCOPED_TRACE(named);
    std::ofstream(victim) << "a person's own file";
    fs::remove(report);
    fs::create_symlink(named, report);
    ExpectTheStartRefusedSaying("not a regular file");
    EXPECT_EQ(ReadFile(victim), "a person's own file");
    EXPECT_FALSE(fs::exists(folder_.Path() / "made.txt"));
    EXPECT_EQ(fs::read_symlink(report), named);
    if (HasFailure()) return;
  }
}

// A project folder that cannot be locked (one its user may enter and write but not list,
// as a user the file modes bind): the editor names the folder and the system's reason on
// standard error and asks in a box whether to open it all the same, and waits for the
// answer. "いいえ" ends the editor with exit code 1 and nothing written; "はい" opens the
// project, whose report says it runs without its lock.
TEST_F(EditorAsAPerson, AProjectThatCannotBeLockedOpensOnlyWhenThePersonSaysSo) {
  launcher_ = unwritable::Launcher();
  const auto before = Listing(project_);
  fs::permissions(project_, fs::perms::owner_write | fs::perms::owner_exec);
  struct sListable {
    fs::path folder;
    ~sListable() {
      std::error_code error;
      fs::permissions(folder, fs::perms::owner_all, error);
    }
  } listableAtTheEnd{project_};
  const std::string caption = reinterpret_cast<const char*>(u8"確認"), reason = std::strerror(EACCES),
                    asked = "[確認] このプロジェクトをロックできません！\n" + project_.string() + "\n" + reason;
  for (const bool open : {false, true}) {
    const fs::path errors = folder_.Path() / (open ? "yes.txt" : "no.txt");
    editor_ = Start(errors);
    ASSERT_GT(editor_, 0);
    Window box = 0;
    ASSERT_TRUE(WaitUntil(60000, [&] {
      return (box = FindShown(display_, DefaultRootWindow(display_), caption)) != 0;
    })) << Errors(errors);
    const std::string said =
        "quillmoor-editor: the project folder " + project_.string() + " cannot be locked: " + reason;
    EXPECT_EQ(Errors(errors).rfind(said, 0), 0u) << Errors(errors);
    EXPECT_EQ(ExitCode(editor_, 500), -1) << "the box did not wait for the person";
    if (!open) {
      // "いいえ" by its letter, as a person answers from the keyboard.
      EXPECT_EQ(KeyUntilEnded(caption, XK_n), 1) << Errors(errors);
      EXPECT_TRUE(Listing(project_) == before) << "the project changed";
      EXPECT_NE(Errors(errors).find(asked), std::string::npos) << Errors(errors);
      continue;
    }
    // "はい", the box's first button, by Return.
    Window stage = 0;
    ASSERT_TRUE(WaitUntil(60000, [&] {
      if ((box = FindShown(display_, DefaultRootWindow(display_), caption)) != 0) {
        xtest::Focus(display_, box);
        xtest::Tap(display_, XK_Return);
      }
      return (stage = FindShown(display_, DefaultRootWindow(display_), StageTitle()));
    })) << Errors(errors);
    EXPECT_TRUE(WaitUntil(20000, [&] { return Shown(kCommonBlocks) && Shown(kStageBlocks); }));
    xwin::CloseBox(display_, stage);
    EXPECT_EQ(ExitCode(editor_, 30000), 0) << Errors(errors);
    EXPECT_NE(Errors(errors).find(asked), std::string::npos) << Errors(errors);
    EXPECT_NE(ReadFile(project_ / "Report_Editor.txt").find("プロジェクトのフォルダをロックできません：" + reason),
              std::string::npos);
  }
}

// The command lines a person types, and a folder that holds no project.
TEST(EditorCommandLine, EveryCaseSaysWhyAndEndsWithItsCode) {
  TempFolder folder(TempFolder::Stay);
  const fs::path runtime = folder.Path() / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  fs::create_directories(folder.Path() / "empty");
  struct sCase {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  const std::string empty = (folder.Path() / "empty").string();
  const std::vector<sCase> cases = {
      {{"--help"}, 0, "usage: quillmoor-editor [--project DIR]"},
      {{"--frobnicate"}, 2, "unknown option --frobnicate"},
      {{"stray"}, 2, "unexpected argument stray"},
      {{"--project"}, 2, "--project needs a folder"},
      {{"--project", (folder.Path() / "no-such-folder").string()}, 2, "no such project folder"},
      // Neither data nor default data: the start fails without a question.
      {{"--project", empty}, 1, ""},
  };
  const fs::path out = folder.Path() / "out.txt";
  for (const sCase& c : cases) {
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$@\" >\"$OUT\" 2>&1", "sh", QM_EDITOR_PROGRAM};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    pid_t pid = xvfb::Spawn(
        argv, {"OUT=" + out.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
               "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    ASSERT_GT(pid, 0);
    const int status = xvfb::WaitEnd(pid, 30000);
    ASSERT_NE(status, -1) << c.args[0];
    EXPECT_TRUE(WIFEXITED(status)) << c.args[0];
    EXPECT_EQ(WEXITSTATUS(status), c.code) << c.args[0];
    EXPECT_NE(ReadFile(out).find(c.says), std::string::npos) << c.args[0] << "\n" << ReadFile(out);
  }
  EXPECT_FALSE(fs::exists(folder.Path() / "empty/e_data/EditConfig.dat"));
}

}  // namespace
