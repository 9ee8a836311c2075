// How the editor ends when it is not the person who ends it, and what its report keeps: the
// real program on a copy of the sample project under Xvfb with twm. SIGTERM and SIGHUP (a
// logout, `kill`) end it in order: its windows close and its configuration is written,
// without a question and without saving the changed stage, also while a question waits.
// Without a display it says so before anything else (no sound device opened first). The
// report lists the faults the boxes told of and the start that failed. Skipped when Xvfb,
// XTest or twm is not there.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "editor/services/editconfig.h"
#include "platform/core/text.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/unwritable.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

constexpr int kCell = 32;
constexpr int kBars = 48;      // the menu bar and the tool bar above a window's drawing area
const std::string kQuestion =  // 保存確認
    "\xE4\xBF\x9D\xE5\xAD\x98\xE7\xA2\xBA\xE8\xAA\x8D";
const std::string kError = "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC";  // エラー

class EditorEnds : public EditorOnDisplay {
 protected:
  // The editor up on the meadow with its palettes: the stage window.
  Window StartOnTheMeadow() {
    editor_ = Start(errors_);
    EXPECT_GT(editor_, 0);
    Window stage = 0;
    EXPECT_TRUE(WaitUntil(60000, [&] {
      return (stage = FindShown(display_, DefaultRootWindow(display_), StageTitle()));
    })) << Errors(errors_);
    // The palette windows come last: the editor then takes input.
    EXPECT_TRUE(WaitUntil(20000, [&] { return Shown(kCommonBlocks) && Shown(kStageBlocks); }));
    return stage;
  }
  // A block of the common palette painted into the stage's first cell (empty on the
  // meadow): clicked again until the cell shows it.
  bool PaintACell(Window stage) {
    int px = 0, py = 0, sx = 0, sy = 0;
    Origin(FindShown(display_, DefaultRootWindow(display_), kCommonBlocks), px, py);
    Origin(stage, sx, sy);
    const int cx = sx + kCell / 2, cy = sy + kBars + kCell / 2;
    xtest::Shot shot;
    xtest::TakeShot(display_, shot);
    const std::uint32_t empty = shot.At(cx, cy);
    for (int attempt = 0; attempt < 10; ++attempt) {
      xtest::Click(display_, px + kCell + kCell / 2, py + kBars + kCell / 2);
      xtest::Click(display_, cx, cy);
      if (xtest::WaitForShot(display_, shot, 2000, [&](const xtest::Shot& s) { return s.At(cx, cy) != empty; }))
        return true;
    }
    return false;
  }
  void Origin(Window w, int& x, int& y) {
    Window child = 0;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  }
  // Answers the box of a caption with Return, as a person does; false when none showed.
  bool AnswerBox(const std::string& caption) {
    Window box = 0;
    if (!WaitUntil(60000, [&] { return (box = FindShown(display_, DefaultRootWindow(display_), caption)) != 0; }))
      return false;
    return WaitUntil(30000, [&] {
      xtest::Focus(display_, box);
      xtest::Tap(display_, XK_Return);
      return !Shown(caption);
    });
  }
  // The configuration the editor wrote last.
  bool ConfigWritten() {
    bool valid = false;
    InProject([&] {
      EditConfig.SetDefault();
      valid = EditConfig.Load(EDIT_CONFIG_PATH) == 1 && EditConfig.m_WndPos[EDITWND_STAGE].m_bValid == 1;
    });
    return valid;
  }
  // Ctrl+S on the changed stage where it cannot be saved: the error box answered, then
  // the end from outside; the report names the stage that was not saved.
  void SaveTheStageThatCannotBeSavedThenEnd(Window stage) {
    xtest::Focus(display_, stage);
    xtest::Key(display_, XK_Control_L, true);
    xtest::Tap(display_, XK_s);
    xtest::Key(display_, XK_Control_L, false);
    EXPECT_TRUE(AnswerBox(kError)) << Errors(errors_);
    kill(editor_, SIGTERM);
    EXPECT_EQ(ExitCode(editor_, 30000), 0) << Errors(errors_);
    EXPECT_NE(Report().find("エラー : ステージファイル data\\stg4\\Meadow.stg4_691 の保存に失敗しました！"),
              std::string::npos)
        << Report();
  }
  std::string Report() const { return ReadFile(project_ / "Report_Editor.txt"); }

  fs::path errors_ = folder_.Path() / "editor.txt";
  fs::path meadow_ = project_ / "data/stg4/Meadow.stg4_691";
};

// SIGTERM with a changed stage, and SIGHUP while the close's question waits: the editor
// ends with 0, writes its configuration, and leaves the stage file as it was; it ends with
// 0 also when the display goes while it ends.
TEST_F(EditorEnds, SignalsEndItInOrderWithoutAQuestionOrASavedStage) {
  const std::string original = ReadFile(meadow_);
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGHUP");
    const Window stage = StartOnTheMeadow();
    ASSERT_NE(stage, 0u);
    ASSERT_TRUE(PaintACell(stage)) << "no block was painted";
    if (sig == SIGHUP) {
      // The close box asks whether to save the changed stage; the question waits.
      xwin::CloseBox(display_, stage);
      ASSERT_TRUE(WaitUntil(30000, [&] { return Shown(kQuestion); })) << "no question\n" << Errors(errors_);
    }
    kill(editor_, sig);
    EXPECT_EQ(ExitCode(editor_, 30000), 0) << Errors(errors_);
    EXPECT_EQ(ReadFile(meadow_), original) << "the stage was saved";
    EXPECT_TRUE(ConfigWritten());
    InProject([] {
      EditConfig.SetDefault();
      EditConfig.m_strStagePath.Set(kStagePath);
      ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
    });
  }
  // SIGTERM, and the display gone a moment later (a desktop session's end): the editor's
  // windows went with it, and no wait on the dead connection keeps the editor from ending
  // (what it had not yet written by then, its windows' places, stays as it was).
  ASSERT_NE(StartOnTheMeadow(), 0u);
  XCloseDisplay(display_);
  display_ = nullptr;
  kill(editor_, SIGTERM);
  server_.Kill();
  EXPECT_EQ(ExitCode(editor_, 30000), 0) << Errors(errors_);
}

// The end from outside with the database window open after an Apply, one that wrote the
// files and one that failed to: the window's close at the end touches nothing already gone
// (the sanitizers would end the program otherwise), and the editor ends with 0 with its
// configuration written. Then a SIGTERM with the display gone a moment later.
TEST_F(EditorEnds, TheEndWithTheDatabaseWindowOpenAfterAnApplyIsClean) {
  const fs::path bgm = project_ / "data/database/Bgm.dat";
  const std::string bgmBytes = ReadFile(bgm);
  struct sRound {
    const char* name;
    bool failing;
    bool displayGoes;
  };
  for (const sRound& round : {sRound{"applied", false, false}, sRound{"apply failed", true, false},
                              sRound{"applied, display gone", false, true}}) {
    SCOPED_TRACE(round.name);
    const Window stage = StartOnTheMeadow();
    ASSERT_NE(stage, 0u);
    sPlace sheet;
    OpenDatabaseWindow(stage, sheet);
    ASSERT_FALSE(HasFatalFailure());
    // The animation set page: the flight offset typed, "適用".
    const sSheetLayout layout{100, 251};
    TypeFlightOffset(sheet, XK_3);
    ASSERT_FALSE(HasFatalFailure());
    if (round.failing) {
      // A folder where the music list's file stands: that file cannot be written.
      fs::remove(bgm);
      fs::create_directory(bgm);
    }
    const auto [okX, okY] = layout.Ok(sheet);
    xtest::Click(display_, okX + 2 * (layout.buttonW() + 4 * layout.bx() / 4), okY);
    if (round.failing) {
      EXPECT_TRUE(AnswerBox(kError)) << Errors(errors_);
    }
    EXPECT_TRUE(WaitUntil(20000, [&] {
      cDatabase written;
      InProject([&written] { LoadRecordFile(written.m_vAnimeSet, GetDatabaseFilePath(DBFILE_ANIMESET)); });
      return written.m_vAnimeSet.Size() >= 1 && written.m_vAnimeSet[0].m_nShiftFlight == 3;
    })) << "Apply wrote no flight offset";
    ASSERT_TRUE(Shown(reinterpret_cast<const char*>(u8"データベース")));
    if (round.displayGoes) {
      XCloseDisplay(display_);
      display_ = nullptr;
      kill(editor_, SIGTERM);
      server_.Kill();
      EXPECT_EQ(ExitCode(editor_, 30000), 0) << Errors(errors_);
      break;
    }
    kill(editor_, SIGTERM);
    EXPECT_EQ(ExitCode(editor_, 30000), 0) << Errors(errors_);
    EXPECT_TRUE(ConfigWritten());
    if (round.failing) {
      fs::remove_all(bgm);
      std::ofstream(bgm, std::ios::binary) << bgmBytes;
    }
    InProject([] {
      EditConfig.SetDefault();
      EditConfig.m_strStagePath.Set(kStagePath);
      ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
    });
  }
}

// The report after a run that met a damaged stage and a save that failed lists both.
TEST_F(EditorEnds, TheReportListsTheDamagedStageAndTheFailedSave) {
  // The last run left a damaged stage open: the start says so in a box.
  const std::string whole = ReadFile(meadow_);
  std::ofstream(project_ / "data/stg4/Broken.stg4_691", std::ios::binary) << whole.substr(0, whole.size() / 2);
  InProject([] {
    EditConfig.SetDefault();
    EditConfig.m_strStagePath.Set("data\\stg4\\Broken.stg4_691");
    ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
  });
  editor_ = Start(errors_);
  ASSERT_GT(editor_, 0);
  EXPECT_TRUE(AnswerBox(
      "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\xAE\xE5\xBE\xA9\xE6\x97\xA7"))  // ファイルの復旧
      << Errors(errors_);
  kill(editor_, SIGTERM);
  EXPECT_EQ(ExitCode(editor_, 30000), 0) << Errors(errors_);
  EXPECT_NE(Report().find("Broken.stg4_691 は破損しています！"), std::string::npos) << Report();

  // The meadow changed, then saved where its folder is gone (a file stands in its place).
  InProject([] {
    EditConfig.SetDefault();
    EditConfig.m_strStagePath.Set(kStagePath);
    ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
  });
  const Window stage = StartOnTheMeadow();
  ASSERT_NE(stage, 0u);
  ASSERT_TRUE(PaintACell(stage)) << "no block was painted";
  fs::rename(project_ / "data/stg4", project_ / "data/stg4-away");
  std::ofstream(project_ / "data/stg4") << "not a folder";
  SaveTheStageThatCannotBeSavedThenEnd(stage);
}

// Project files their user made read-only (mode 0444) are not saved over, for root as for
// anyone: Ctrl+S on the changed stage says in a box that the stage was not saved, the end
// of the run that its configuration was not, and both files keep their bytes and mode.
TEST_F(EditorEnds, FilesMadeReadOnlyAreNotSavedOverAndEachFailureIsTold) {
  InProject([] {
    EditConfig.SetDefault();
    EditConfig.m_strStagePath.Set(kStagePath);
    ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
  });
  const fs::path config = project_ / "e_data/EditConfig.dat";
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  std::map<fs::path, std::string> bytes;
  for (const fs::path& file : {meadow_, config}) {
    bytes[file] = ReadFile(file);
    fs::permissions(file, readOnly);
  }
  launcher_ = unwritable::Launcher();
  const Window stage = StartOnTheMeadow();
  ASSERT_NE(stage, 0u);
  ASSERT_TRUE(PaintACell(stage)) << "no block was painted";
  SaveTheStageThatCannotBeSavedThenEnd(stage);
  EXPECT_NE(Report().find("終了時の保存に失敗しました！"), std::string::npos) << Report();
  EXPECT_NE(Errors(errors_).find("終了時の保存に失敗しました！"), std::string::npos) << Errors(errors_);
  for (const fs::path& file : {meadow_, config}) {
    EXPECT_EQ(ReadFile(file), bytes[file]) << file;
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, readOnly) << file;
  }
  EXPECT_FALSE(fs::exists(project_ / "data/work/Meadow.stg4_691"));
}

// What the end cannot save, one row of the table below: a file made read-only (mode 0444)
// or a folder whose files cannot be replaced (0555), with or without a stage open.
struct sUnsaved {
  const char* path;  // made read-only, in the project
  const char* kept;  // the file that keeps its bytes
  bool stageOpen;
  const char* said = "終了時の保存に失敗しました！";  // the box's text
  bool reportReadOnly = false;                        // the report too, once the editor runs
};

const sUnsaved kUnsaved[] = {
    {"e_data/EditConfig.dat", "e_data/EditConfig.dat", true},
    {"e_data/EditConfig.dat", "e_data/EditConfig.dat", false},
    {"data/GValInfo.dat", "data/GValInfo.dat", true},
    {"data/GValInfo.dat", "data/GValInfo.dat", false},
    {"e_data", "e_data/EditConfig.dat", true},
    {"e_data", "e_data/EditConfig.dat", false},
    // The stage window's options, saved as the window goes.
    {"data/PrjOption.dat", "data/PrjOption.dat", true, "data\\PrjOption.dat の書き込みに失敗しました！"},
    // The report cannot take the line either: the box tells it all the same.
    {"e_data/EditConfig.dat", "e_data/EditConfig.dat", true, "終了時の保存に失敗しました！", true},
};

// The end's box of a save that failed, found on the display: 0 when none showed.
Window EndsBox(Display* d) {
  Window box = 0;
  WaitUntil(30000, [&] { return (box = FindShown(d, DefaultRootWindow(d), kError)) != 0; });
  return box;
}

// The window manager's close of the stage window where the end cannot save the editor's
// configuration, the names of the game's values or the stage window's options (for root
// as for anyone): the failure is told in a box on the display that takes the keyboard
// itself (the pointer is over the bare desktop), its OK (Return) ends the editor with 0,
// and the report (where it can be written) and standard error keep it; what could not be
// saved keeps its bytes and its mode.
TEST_F(EditorEnds, AFailedSaveAtTheEndIsToldInABoxWhoseOkEndsTheEditor) {
  launcher_ = unwritable::Launcher();
  for (const sUnsaved& row : kUnsaved) {
    SCOPED_TRACE(std::string(row.path) + (row.stageOpen ? ", a stage open" : ", no stage open") +
                 (row.reportReadOnly ? ", the report read-only" : ""));
    const std::string stagePath = row.stageOpen ? kStagePath : "";
    InProject([&] {
      EditConfig.SetDefault();
      EditConfig.m_strStagePath.Set(stagePath.c_str());
      ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
    });
    const fs::path unsaved = project_ / row.path, kept = project_ / row.kept;
    const std::string bytes = ReadFile(kept);
    const fs::perms mode = fs::status(unsaved).permissions() & fs::perms::all;
    const auto readOnly = static_cast<fs::perms>(fs::is_directory(unsaved) ? 0555 : 0444);
    fs::permissions(unsaved, readOnly);
    editor_ = Start(errors_);
    ASSERT_GT(editor_, 0);
    const std::string title = row.stageOpen ? StageTitle() : "Quillmoor";
    Window stage = 0;
    ASSERT_TRUE(WaitUntil(60000, [&] { return (stage = FindShown(display_, DefaultRootWindow(display_), title)); }))
        << Errors(errors_);
    if (row.stageOpen) {
      ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(kCommonBlocks) && Shown(kStageBlocks); }));
    }
    if (row.reportReadOnly) fs::permissions(project_ / "Report_Editor.txt", static_cast<fs::perms>(0444));
    int bareX = 0, bareY = 0;
    ASSERT_TRUE(xtest::BareDesktopPoint(display_, bareX, bareY));
    xtest::MoveTo(display_, bareX, bareY);
    xwin::CloseBox(display_, stage);
    const Window box = EndsBox(display_);
    ASSERT_NE(box, 0u) << "no box told of the failed save\n" << Errors(errors_);
    EXPECT_TRUE(WaitUntil(20000, [&] {
      const xwin::ErrorsIgnored ignored(display_);
      return xwin::TopLevelOf(display_, xtest::KeyboardFocus(display_)) == xwin::TopLevelOf(display_, box);
    })) << "the box does not have the keyboard";
    xtest::Tap(display_, XK_Return);
    EXPECT_EQ(ExitCode(editor_, 30000), 0) << Errors(errors_);
    EXPECT_EQ(Report().find(row.said) != std::string::npos, !row.reportReadOnly) << Report();
    EXPECT_NE(Errors(errors_).find(row.said), std::string::npos) << Errors(errors_);
    EXPECT_EQ(fs::status(unsaved).permissions() & fs::perms::all, readOnly);
    EXPECT_EQ(ReadFile(kept), bytes);
    fs::permissions(unsaved, mode);
    fs::permissions(project_ / "Report_Editor.txt", fs::perms::owner_write, fs::perm_options::add);
    if (HasFailure()) return;
  }
}

// The identity and time of change of a file: a save replaces the file (a new inode) and
// gives it a new time, also where it writes the same bytes again.
std::pair<ino_t, std::int64_t> Identity(const fs::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return {0, 0};
  return {st.st_ino, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// What the end saves, one row of the table below, with a symbolic link at its name that
// leads to a copy of the file outside the project: the box that tells the failure.
struct sLinkedOut {
  const char* path;  // in the project
  const char* box;   // the start of the box's text
};

const sLinkedOut kLinkedOut[] = {
    {"e_data/EditConfig.dat", "終了時の保存に失敗しました！\ne_data\\EditConfig.dat\n"},
    {"data/GValInfo.dat", "終了時の保存に失敗しました！\ndata\\GValInfo.dat\n"},
    {"data/PrjOption.dat", "data\\PrjOption.dat の書き込みに失敗しました！\n"},
};

// The window manager's close of the stage window where what the end saves is a link to a
// copy outside the project (a project handed on with its links): the copy outside is
// neither replaced nor written (for root as for anyone), the failure's box names the file
// and says why, its OK ends the editor with 0, and the link stays.
TEST_F(EditorEnds, AnEndsSaveThroughALinkOutOfTheProjectIsRefusedAndToldInItsBox) {
  launcher_ = unwritable::Launcher();
  const std::string why =
      "ファイル名がプロジェクトのフォルダの外を指すシンボリックリンクのため、書き込みませんでした。";
  for (const sLinkedOut& row : kLinkedOut) {
    SCOPED_TRACE(row.path);
    const fs::path linked = project_ / row.path;
    const fs::path outside = folder_.Path() / fs::path(row.path).filename();
    fs::rename(linked, outside);
    fs::create_symlink(outside, linked);
    const std::string bytes = ReadFile(outside);
    const auto identity = Identity(outside);
    fs::remove(errors_);
    const Window stage = StartOnTheMeadow();
    ASSERT_NE(stage, 0u);
    xwin::CloseBox(display_, stage);
    Window box = 0;
    ASSERT_TRUE(WaitUntil(30000, [&] { return (box = FindShown(display_, DefaultRootWindow(display_), kError)); }))
        << "no box told of the failed save\n"
        << Errors(errors_);
    EXPECT_EQ(ReturnUntilEnded(box, editor_), 0) << Errors(errors_);
    EXPECT_NE(Errors(errors_).find(std::string("[エラー] ") + row.box + why), std::string::npos) << Errors(errors_);
    EXPECT_EQ(ReadFile(outside), bytes);
    EXPECT_EQ(Identity(outside), identity) << "the file outside the project was replaced";
    EXPECT_EQ(fs::read_symlink(linked), outside);
    fs::remove(linked);
    fs::rename(outside, linked);
    if (HasFailure()) return;
  }
}

// The report file a second name (a hard link) of a person's file outside the project, as
// in a project copied with hard links: the editor's report is a file of its own, and the
// person's file keeps its bytes and its other name.
TEST_F(EditorEnds, TheReportIsNeverWrittenIntoAFileOfAnotherName) {
  const fs::path original = folder_.Path() / "original.txt";
  std::ofstream(original) << "a person's own file";
  fs::remove(project_ / "Report_Editor.txt");
  fs::create_hard_link(original, project_ / "Report_Editor.txt");
  const Window stage = StartOnTheMeadow();
  ASSERT_NE(stage, 0u);
  xwin::CloseBox(display_, stage);
  EXPECT_EQ(ExitCode(editor_, 60000), 0) << Errors(errors_);
  EXPECT_EQ(ReadFile(original), "a person's own file");
  EXPECT_EQ(fs::hard_link_count(original), 1u);
  EXPECT_NE(Report().find("App : ver 691"), std::string::npos) << Report();
}

// A save tidies away only the temporary files of the very file it saves that ended
// processes left: a person's file beside the editor's settings whose name looks like one
// stays, as does another file's, while the settings' save at the end tidies away its own.
TEST_F(EditorEnds, ASaveTidiesAwayOnlyItsOwnFilesStaleTemporaryFiles) {
  const fs::path folder = project_ / "e_data";
  fs::create_directories(folder);
  const pid_t ended = EndedProcessId();
  ASSERT_GT(ended, 0);
  const std::string stale = "EditConfig.dat.tmp" + std::to_string(ended) + "_7";
  const std::string kept[] = {"budget.ods.tmp999999_1", "Notes.dat.tmp" + std::to_string(ended) + "_3"};
  std::ofstream(folder / stale) << "half a save";
  for (const std::string& name : kept) std::ofstream(folder / name) << "a person's";
  const Window stage = StartOnTheMeadow();
  ASSERT_NE(stage, 0u);
  xwin::CloseBox(display_, stage);
  EXPECT_EQ(ExitCode(editor_, 60000), 0) << Errors(errors_);
  EXPECT_TRUE(ConfigWritten());
  EXPECT_FALSE(fs::exists(folder / stale));
  for (const std::string& name : kept) EXPECT_EQ(ReadFile(folder / name), "a person's") << name;
}

// An end signal while the configuration cannot be written: with the windows up (SIGHUP,
// SIGINT) and while the end's box of the failure waits for the person (SIGTERM), the
// editor ends with 0 and standard error holds the failure.
TEST_F(EditorEnds, AnEndSignalWhereTheConfigurationCannotBeWrittenEndsTheEditorAndSaysSo) {
  const fs::path config = project_ / "e_data/EditConfig.dat";
  fs::permissions(config, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  launcher_ = unwritable::Launcher();
  for (const int sig : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGHUP ? "SIGHUP" : sig == SIGINT ? "SIGINT" : "SIGTERM over the end's box");
    fs::remove(errors_);
    const Window stage = StartOnTheMeadow();
    ASSERT_NE(stage, 0u);
    if (sig == SIGTERM) {
      xwin::CloseBox(display_, stage);
      ASSERT_NE(EndsBox(display_), 0u) << "no box told of the failed save\n" << Errors(errors_);
    }
    kill(editor_, sig);
    EXPECT_EQ(ExitCode(editor_, 30000), 0) << Errors(errors_);
    EXPECT_NE(Errors(errors_).find("終了時の保存に失敗しました！"), std::string::npos) << Errors(errors_);
  }
}

// Without a display the editor says so first, before any sound device is opened, and its
// report says why the start failed.
TEST(EditorWithoutADisplay, SaysSoFirstAndTheReportSaysWhy) {
  TempFolder folder(TempFolder::Stay);
  const fs::path project = folder.Path() / "quest";
  fs::copy(QM_SAMPLE_DIR, project, fs::copy_options::recursive);
  const fs::path runtime = folder.Path() / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const fs::path out = folder.Path() / "out.txt", audio = folder.Path() / "audio.raw";
  const pid_t pid = xvfb::Spawn(
      {"/bin/sh", "-c", "exec \"$@\" >\"$OUT\" 2>&1", "sh", QM_EDITOR_PROGRAM, "--project", project.string()},
      {"OUT=" + out.string(), "XDG_RUNTIME_DIR=" + runtime.string(), "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
       "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio.string(), "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  ASSERT_GT(pid, 0);
  const int status = xvfb::WaitEnd(pid, 60000);
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const std::string said = ReadFile(out);
  EXPECT_EQ(said.rfind("quillmoor-editor: no window can be opened", 0), 0u) << said;
  EXPECT_FALSE(fs::exists(audio)) << "the sound device was opened";
  const std::string report = ReadFile(project / "Report_Editor.txt");
  EXPECT_NE(report.find("ウィンドウを開けません：使えるディスプレイがありません"), std::string::npos) << report;
}

}  // namespace
