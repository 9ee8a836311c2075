// The report and error-check logs.
#include "runtime/base/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "platform/core/msgbox.h"
#include "platform/core/text.h"
#include "runtime/base/mainwnd.h"
#include "support/last_at_exit.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

namespace {
std::string Text(const char* name) {
  auto bytes = TempFolder::ReadBytes(name);
  return std::string(bytes.begin(), bytes.end());
}
}  // namespace

TEST(Log, ReportLinesAreCp932WithCrLf) {
  TempFolder dir;
  ResetLogsForTest();
  EXPECT_EQ(0, WriteReport("before %d", 1));
  ASSERT_EQ(1, OpenReportFile("Report_Game.txt"));
  EXPECT_EQ(1, WriteReport("App : ver %s", "691"));
  EXPECT_EQ(1, WriteReport("%s のロードに失敗！", "a.dat"));
  EXPECT_EQ(1, WriteReportEC("%s", "100% sure"));
  EXPECT_EQ("App : ver 691\r\na.dat \x82\xcc\x83\x8d\x81\x5b\x83\x68\x82\xc9\x8e\xb8\x94\x73\x81\x49\r\n100% sure\r\n",
            Text("Report_Game.txt"));
  // Opening again empties it.
  ASSERT_EQ(1, OpenReportFile("Report_Game.txt"));
  EXPECT_EQ("", Text("Report_Game.txt"));
  ResetLogsForTest();
}

// A program whose report file cannot be made reports on standard error: its lines as
// UTF-8, and the error boxes still show (a box's echo carries its text, which is not
// said twice); nothing is written in the folder.
TEST(Log, AReportOnStandardErrorKeepsItsLinesAndItsBoxes) {
  TempFolder dir;
  ResetLogsForTest();
  ClearRecordedMessageBoxes();
  ReportToStandardError();
  for (bool echo : {true, false}) {
    SCOPED_TRACE(echo ? "boxes echoed" : "boxes not echoed");
    ScopedMessageBoxEcho echoed(echo);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(1, WriteReport("%s のロードに失敗！", "a.dat"));
    EXPECT_EQ(1, WriteReportErr("%s が読み込めません！", "b.dat"));
    EXPECT_EQ(Utf8ToCp932(::testing::internal::GetCapturedStderr()),
              std::string("a.dat のロードに失敗！\n") + (echo ? "[エラー] " : "") + "b.dat が読み込めません！\n");
  }
  const std::vector<RecordedMessageBox> boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "b.dat が読み込めません！");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  ClearRecordedMessageBoxes();
  ResetLogsForTest();
}

// A report that cannot take the line (removed while the program ran) still lets its
// error box tell the person: the box shows, and the call says the report lacks the line.
TEST(Log, AnErrorBoxShowsWhereTheReportCannotTakeItsLine) {
  TempFolder dir;
  ResetLogsForTest();
  ClearRecordedMessageBoxes();
  ScopedMessageBoxEcho quiet(false);
  ASSERT_EQ(1, OpenReportFile("Report_Editor.txt"));
  std::filesystem::remove("Report_Editor.txt");
  EXPECT_EQ(0, WriteReportErr("%s", "終了時の保存に失敗しました！"));
  const std::vector<RecordedMessageBox> boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "終了時の保存に失敗しました！");
  EXPECT_FALSE(std::filesystem::exists("Report_Editor.txt"));
  ClearRecordedMessageBoxes();
  ResetLogsForTest();
}

TEST(Log, ErrorCheckLogIsOffOrStartsEmptyThenAppends) {
  TempFolder dir;
  ResetLogsForTest();
  SetECFile(FALSE, "EC_Game.txt");
  EXPECT_EQ(0, WriteEC("nothing"));
  EXPECT_FALSE(std::filesystem::exists("EC_Game.txt"));
  int closes = GetCloseRequestCount();
  WriteECfClose(nullptr, "fatal %d", 1);
  EXPECT_EQ(closes + 1, GetCloseRequestCount());  // closes even with the log off

  TempFolder::WriteBytes("EC_Game.txt", {'o', 'l', 'd'});
  SetECFile(TRUE, "EC_Game.txt");
  EXPECT_EQ(1, WriteEC("50% first"));
  EXPECT_EQ(1, WriteECf("second %d", 2));
  EXPECT_EQ("50% first\r\nsecond 2\r\n", Text("EC_Game.txt"));
  ResetLogsForTest();
}

// No log is written through a symbolic link at its name, made before the program starts
// or while it runs, to a file or to nothing: what the link names is neither emptied,
// written nor made, the link stays, and the report that cannot be made says why (no plain
// file), as for a device in its place.
TEST(Log, NoLogIsWrittenThroughASymbolicLink) {
  TempFolder dir;
  const struct {
    const char* what;
    const char* log;
    const char* named;  // what the link names
    bool linkedFirst;   // the link there at the start, else put in the log's place after its first line
  } cases[] = {
      {"the report, linked to a file at the start", "Report_Game.txt", "victim.txt", true},
      {"the report, linked to nothing at the start", "Report_Game.txt", "made.txt", true},
      {"the report, linked to a file while the program runs", "Report_Game.txt", "victim.txt", false},
      {"the error-check log, linked to a file at the start", "EC_Game.txt", "victim.txt", true},
      {"the error-check log, linked to a file while the program runs", "EC_Game.txt", "victim.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetLogsForTest();
    std::filesystem::remove(c.log);
    std::filesystem::remove("made.txt");
    TempFolder::WriteBytes("victim.txt", {'m', 'i', 'n', 'e'});
    const bool report = std::string(c.log) == "Report_Game.txt";
    if (c.linkedFirst) std::filesystem::create_symlink(c.named, c.log);
    auto open = [&] {
      if (report) return OpenReportFile(c.log);
      SetECFile(TRUE, c.log);
      return WriteEC("first");
    };
    auto write = [&] { return report ? WriteReport("%s", "a line") : WriteEC("a line"); };
    if (c.linkedFirst) {
      SetLastError(ERROR_SUCCESS);
      EXPECT_EQ(0, open());
      if (report) {
        EXPECT_EQ(GetLastError(), ERROR_BAD_FILE_TYPE);
      }
    } else {
      ASSERT_EQ(1, open());
      std::filesystem::remove(c.log);
      std::filesystem::create_symlink(c.named, c.log);
    }
    EXPECT_EQ(0, write());
    EXPECT_EQ(Text("victim.txt"), "mine");
    EXPECT_FALSE(std::filesystem::exists("made.txt"));
    EXPECT_EQ(std::filesystem::read_symlink(c.log), c.named);
  }
  ResetLogsForTest();
}

// A log whose name is a second name (a hard link) of a file outside, at the start or put
// in its place while the program runs (a project copied with hard links shares its
// reports with the original): the run's log is a file of its own, and the file of the
// other name is neither cut nor written; a line that finds another file at the log's name
// is not written into it.
TEST(Log, NoLogIsWrittenIntoAFileOfAnotherName) {
  TempFolder dir;
  for (const char* log : {"Report_Game.txt", "EC_Game.txt"}) {
    for (const bool linkedFirst : {true, false}) {
      SCOPED_TRACE(std::string(log) + (linkedFirst ? ", linked at the start" : ", linked while it runs"));
      ResetLogsForTest();
      std::filesystem::remove(log);
      TempFolder::WriteBytes("original.txt", {'m', 'i', 'n', 'e'});
      const bool report = std::string(log) == "Report_Game.txt";
      if (linkedFirst) std::filesystem::create_hard_link("original.txt", log);
      if (report) {
        ASSERT_EQ(1, OpenReportFile(log));
      } else {
        SetECFile(TRUE, log);
      }
      EXPECT_EQ(1, report ? WriteReport("%s", "first") : WriteEC("first"));
      if (!linkedFirst) {
        std::filesystem::remove(log);
        std::filesystem::create_hard_link("original.txt", log);
      }
      const int second = report ? WriteReport("%s", "second") : WriteEC("second");
      EXPECT_EQ(Text("original.txt"), "mine");
      if (linkedFirst) {
        EXPECT_EQ(1, second);
        EXPECT_EQ(Text(log), "first\r\nsecond\r\n");
      } else {
        EXPECT_EQ(0, second);
      }
    }
  }
  ResetLogsForTest();
}

void WriteBothLogs() {
  if (!WriteReport("late %d", 1) || !WriteEC("late")) std::_Exit(3);
}

TEST(LogDeathTest, AThreadStillLoggingWhileTheProgramEndsFindsTheLogs) {
  // A worker may still log while exit() destroys the static objects.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder dir;
  // Names too long for a string's inner buffer, so a destroyed path is freed memory.
  const std::string report = "a_long_report_file_name.txt";
  const std::string ec = "a_long_error_check_file_name.txt";
  EXPECT_EXIT(
      {
        ResetLogsForTest();
        OpenReportFile(report.c_str());
        SetECFile(TRUE, ec.c_str());
        WriteBothLogs();
        qm_test::ExitThenRun(WriteBothLogs);
      },
      ::testing::ExitedWithCode(0), "");
  ResetLogsForTest();
}
