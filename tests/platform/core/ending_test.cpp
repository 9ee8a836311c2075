#include "platform/core/ending.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/msgbox.h"
#include "platform/core/reportsink.h"

namespace {

struct Ending {
  Ending() {
    ResetProgramEndForTest();
    SetMessageBoxHandler(nullptr);
    ClearRecordedMessageBoxes();
    SetMessageBoxEcho(false);
  }
  ~Ending() {
    SetProgramEndHandler(nullptr);
    ResetProgramEndForTest();
    SetPersonMessageBox(nullptr);
    ClearRecordedMessageBoxes();
    SetMessageBoxEcho(true);
  }
};

// The end asked for from any thread runs the program's handler once; from then on no box
// waits for anyone (a person's box is not even asked): each answers what writes nothing.
TEST(ProgramEnd, RunsTheHandlerOnceAndNoBoxWaitsAfterIt) {
  Ending e;
  std::atomic<int> runs{0};
  SetProgramEndHandler([&] { ++runs; });
  EXPECT_FALSE(ProgramEndRequested());
  std::vector<std::thread> askers;
  for (int i = 0; i < 4; ++i) askers.emplace_back([] { EXPECT_TRUE(RequestProgramEnd()); });
  for (std::thread& t : askers) t.join();
  EXPECT_EQ(runs.load(), 1);
  EXPECT_TRUE(ProgramEndRequested());
  SetPersonMessageBox([](HWND, const char*, const char*, UINT) -> int {
    ADD_FAILURE() << "a person was asked while the program ends";
    return IDYES;
  });
  const struct {
    UINT type;
    int answer;
  } cases[] = {
      {MB_YESNOCANCEL, IDNO},  // a question whether to save: not saved, and the end goes on
      {MB_YESNO, IDNO},  {MB_OKCANCEL, IDCANCEL},       {MB_OK, IDOK},
      {MB_RETRYCANCEL, IDCANCEL},        {MB_ABORTRETRYIGNORE, IDABORT},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type), c.answer) << c.type;
  EXPECT_EQ(GetRecordedMessageBoxes().size(), std::size(cases));
}

// Without a handler the request is only noted.
TEST(ProgramEnd, WithoutAHandlerTheRequestIsOnlyNoted) {
  Ending e;
  EXPECT_FALSE(RequestProgramEnd());
  EXPECT_TRUE(ProgramEndRequested());
}

// SIGTERM, SIGHUP and SIGINT ask for the end through the watcher, which names the signal.
TEST(ProgramEnd, AnEndSignalAsksForTheEnd) {
  Ending e;
  ASSERT_TRUE(WatchEndSignals());
  for (const int sig : {SIGHUP, SIGTERM, SIGINT}) {
    ResetProgramEndForTest();
    std::atomic<bool> ran{false};
    SetProgramEndHandler([&] { ran = true; });
    raise(sig);
    for (int i = 0; i < 5000 && !ran.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(ran.load()) << sig;
    EXPECT_EQ(ProgramEndSignal(), sig);
  }
  StopWatchingEndSignals();
}

// A box that tells of a fault goes into the report as "caption : text" on one line before
// it is shown; questions, notes marked as information and boxes of a caller that reported
// the text itself do not.
TEST(FaultBoxes, GoIntoTheReportOnOneLine) {
  Ending e;
  static std::vector<std::string> lines;
  lines.clear();
  SetReportSink([](const char* line) { lines.emplace_back(line); });
  MessageBoxA(nullptr, "保存に失敗しました！\n空きがありません", "エラー", MB_OK);
  MessageBoxA(nullptr, "見つかりません", "ファイルを開く", MB_OK | MB_ICONWARNING);
  MessageBoxA(nullptr, "保存しますか？", "保存確認", MB_YESNOCANCEL);
  MessageBoxA(nullptr, "まだありません", "Quillmoor", MB_OK | MB_ICONINFORMATION);
  {
    cMessageBoxReportOff reported;
    MessageBoxA(nullptr, "報告済み", "エラー", MB_OK);
  }
  MessageBoxA(nullptr, "題なし", nullptr, MB_OK);
  SetReportSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"エラー : 保存に失敗しました！ 空きがありません",
                                             "ファイルを開く : 見つかりません", "エラー : 題なし"}));
}

}  // namespace
