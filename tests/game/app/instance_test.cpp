#include "game/app/instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "game/app/mainwnd.h"
#include "platform/core/handles.h"
#include "platform/core/msgbox.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "support/child_process.h"
#include "support/local_client.h"
#include "support/runtime_folder.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

namespace {

class InstanceTest : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  void SetUp() override {
    ClearRecordedMessageBoxes();
    path_ = folder_.File("close.sock");
  }
  void TearDown() override {
    ClearRecordedMessageBoxes();
    if (hwnd_) DestroyWindow(hwnd_);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // The running copy's window, which close requests reach; gone at the end of the test.
  HWND GameWindow() {
    if (RegisterGameWindowClass(nullptr)) hwnd_ = CreateGameWindow(nullptr);
    return hwnd_;
  }
  TempFolder folder_{TempFolder::Stay};
  // The single-instance lock of these tests is theirs alone: no other test run (or game)
  // on this machine meets it.
  ScopedRuntimeFolder runtime_{folder_.Path().string()};
  std::string path_;
  HWND hwnd_ = nullptr;
};

// Waits until the window is asked to close (false when it is not asked within seconds).
bool CloseAsked(HWND hwnd, int seconds) {
  MSG msg;
  for (int i = 0; i < seconds * 1000; ++i) {
    if (PeekMessageA(&msg, hwnd, WM_CLOSE, WM_CLOSE, PM_REMOVE)) return true;
    Sleep(1);
  }
  return false;
}

TEST_F(InstanceTest, TheRunningCopyClosesByItsOwnClosePath) {
  HWND hwnd = GameWindow();
  ASSERT_TRUE(hwnd);
  cCloseListener listener;
  ASSERT_TRUE(listener.Start(path_, hwnd));
  EXPECT_EQ(CloseRunningCopy(path_, 100), eCloseResult::Closed);
  EXPECT_TRUE(CloseAsked(hwnd, 2));
  listener.Stop();
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(CloseRunningCopy(path_, 100), eCloseResult::NotRunning);
}

TEST_F(InstanceTest, ASilentClientHoldsUpNeitherALaterRequestNorTheEnd) {
  HWND hwnd = GameWindow();
  ASSERT_TRUE(hwnd);
  cCloseListener listener;
  ASSERT_TRUE(listener.Start(path_, hwnd));
  const int silent = ConnectLocalSocket(path_);
  ASSERT_GE(silent, 0);
  // The silent client is served first; the close request behind it is still heard.
  EXPECT_EQ(CloseRunningCopy(path_, 100), eCloseResult::Closed);
  EXPECT_TRUE(CloseAsked(hwnd, 30));
  // Another silent client while the game closes: the listener ends all the same.
  const int second = ConnectLocalSocket(path_);
  EXPECT_GE(second, 0);
  listener.Stop();
  EXPECT_FALSE(std::filesystem::exists(path_));
  close(silent);
  close(second);
}

TEST_F(InstanceTest, ACopyThatDoesNotCloseIsEndedOnlyWhenItIsThisProgram) {
  // A child of this very program that listens but never answers. It says through a pipe
  // when it listens, so the test never connects before that (nor gives up too early).
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) _exit(1);
    if (write(ready[1], "r", 1) != 1) _exit(1);
    for (;;) pause();
  }
  ASSERT_GT(pid, 0);
  ChildProcess child(pid);  // ended and collected whatever happens below
  close(ready[1]);
  char byte = 0;
  const bool listening = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  ASSERT_TRUE(listening);
  EXPECT_EQ(CloseRunningCopy(path_, 50), eCloseResult::Closed);
  // Closed means it has ended: it waits only to be collected.
  int status = 0;
  ASSERT_TRUE(child.Ended(status));
  EXPECT_TRUE(WIFSIGNALED(status));
}

TEST_F(InstanceTest, AListenerOfAnotherProgramIsNeverEnded) {
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3 to play the other program";
  const std::string script =
      // The socket appears under its name only once it listens, so the test never
      // connects between bind and listen.
      "import os,socket,time\ns=socket.socket(socket.AF_UNIX)\ns.bind('" + path_ +
      ".new')\ns.listen(4)\n"
      "os.rename('" +
      path_ + ".new', '" + path_ + "')\ntime.sleep(30)\n";
  const pid_t child = fork();
  if (child == 0) {
    execl("/usr/bin/python3", "python3", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(1);
  }
  ASSERT_GT(child, 0);
  ChildProcess guard(child);
  for (int i = 0; i < 30000 && !std::filesystem::exists(path_); ++i) usleep(1000);
  EXPECT_EQ(CloseRunningCopy(path_, 50), eCloseResult::Failed);
  int status = 0;
  EXPECT_FALSE(guard.Ended(status));  // still running
  // A second copy told to restart over it says so and fails its start.
  HANDLE first = CreateMutexA(nullptr, FALSE, "ゲーム");
  ASSERT_TRUE(first);
  ScriptMessageBoxAnswers({IDYES});
  bool failed = false;
  EXPECT_EQ(AcquireSingleInstance(path_, &failed), nullptr);
  EXPECT_TRUE(failed);
  ASSERT_EQ(GetRecordedMessageBoxes().size(), 2u);
  EXPECT_EQ(GetRecordedMessageBoxes()[1].text, "プログラムの終了に失敗しました。");
  EXPECT_FALSE(guard.Ended(status));
  CloseHandle(first);
}

TEST_F(InstanceTest, SecondCopyAsksAndNoLeavesTheFirstRunning) {
  HANDLE first = CreateMutexA(nullptr, FALSE, "ゲーム");
  ASSERT_TRUE(first);
  // The first copy runs: it listens.
  HWND hwnd = GameWindow();
  ASSERT_TRUE(hwnd);
  cCloseListener listener;
  ASSERT_TRUE(listener.Start(path_, hwnd));
  // Nobody to answer (no script, no display): the running copy is not asked to close,
  // and keeping it is no failure.
  bool failed = true;
  EXPECT_EQ(AcquireSingleInstance(path_, &failed), nullptr);
  EXPECT_FALSE(failed);
  ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(GetRecordedMessageBoxes()[0].caption, "二重起動");
  EXPECT_EQ(GetRecordedMessageBoxes()[0].answer, IDNO);
  // Yes: the first copy is asked to close by its own close path, and the start goes on.
  ScriptMessageBoxAnswers({IDYES});
  HANDLE second = AcquireSingleInstance(path_);
  EXPECT_TRUE(second);
  EXPECT_TRUE(CloseAsked(hwnd, 2));
  CloseHandle(second);
  listener.Stop();
  CloseHandle(first);
}

// A copy that holds the lock but no longer listens has closed its window and is ending: it
// is waited for, and once it has ended the start goes on without a question.
TEST_F(InstanceTest, ACopyThatIsEndingIsWaitedForAndNotAskedAbout) {
  HANDLE first = CreateMutexA(nullptr, FALSE, "ゲーム");
  ASSERT_TRUE(first);
  std::thread ending([first] {
    Sleep(300);
    CloseHandle(first);
  });
  bool failed = true;
  HANDLE second = AcquireSingleInstance(path_, &failed);
  ending.join();
  EXPECT_TRUE(second);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  CloseHandle(second);
}

}  // namespace
