#include "game/app/instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "game/app/mainwnd.h"
#include "platform/core/handles.h"
#include "platform/core/msgbox.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "support/temp_folder.h"

namespace {

class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRecordedMessageBoxes();
    SetMessageBoxEcho(false);
    path_ = folder_.File("close.sock");
  }
  void TearDown() override {
    ClearRecordedMessageBoxes();
    SetMessageBoxEcho(true);
  }
  TempFolder folder_{TempFolder::Stay};
  std::string path_;
};

TEST_F(InstanceTest, TheRunningCopyClosesByItsOwnClosePath) {
  ASSERT_TRUE(RegisterGameWindowClass(nullptr));
  HWND hwnd = CreateGameWindow(nullptr);
  ASSERT_TRUE(hwnd);
  cCloseListener listener;
  ASSERT_TRUE(listener.Start(path_, hwnd));
  EXPECT_EQ(CloseRunningCopy(path_, 100), eCloseResult::Closed);
  MSG msg;
  bool closeAsked = false;
  for (int i = 0; i < 2000 && !closeAsked; ++i) {
    closeAsked = PeekMessageA(&msg, hwnd, WM_CLOSE, WM_CLOSE, PM_REMOVE);
    Sleep(1);
  }
  EXPECT_TRUE(closeAsked);
  listener.Stop();
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(CloseRunningCopy(path_, 100), eCloseResult::NotRunning);
  DestroyWindow(hwnd);
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST_F(InstanceTest, ACopyThatDoesNotCloseIsEndedOnlyWhenItIsThisProgram) {
  // A child of this very program that listens but never answers.
  const pid_t child = fork();
  if (child == 0) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) _exit(1);
    for (;;) pause();
  }
  ASSERT_GT(child, 0);
  for (int i = 0; i < 2000 && !std::filesystem::exists(path_); ++i) usleep(1000);
  EXPECT_EQ(CloseRunningCopy(path_, 50), eCloseResult::Closed);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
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
  for (int i = 0; i < 5000 && !std::filesystem::exists(path_); ++i) usleep(1000);
  EXPECT_EQ(CloseRunningCopy(path_, 50), eCloseResult::Failed);
  EXPECT_EQ(kill(child, 0), 0);  // still running
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

TEST_F(InstanceTest, SecondCopyAsksAndNoLeavesTheFirstRunning) {
  HANDLE first = CreateMutexA(nullptr, FALSE, "ゲーム");
  ASSERT_TRUE(first);
  ScriptMessageBoxAnswers({IDNO});
  EXPECT_EQ(AcquireSingleInstance(path_), nullptr);
  ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(GetRecordedMessageBoxes()[0].caption, "二重起動");
  // Yes with nobody listening (no window of the first copy): the start goes on.
  ScriptMessageBoxAnswers({IDYES});
  HANDLE second = AcquireSingleInstance(path_);
  EXPECT_TRUE(second);
  CloseHandle(second);
  CloseHandle(first);
}

}  // namespace
