#include "runtime/system/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "runtime/base/log.h"
#include "support/temp_folder.h"

namespace {

// An error-check log in a temporary folder, read back as text.
class ThreadWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    dir_ = folder_.Path().string();
    ec_ = dir_ + "/EC_Test.txt";
    ResetLogsForTest();
    SetECFile(TRUE, ec_.c_str());
  }
  void TearDown() override { ResetLogsForTest(); }
  std::string ECText() {
    std::ifstream in(ec_, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  TempFolder folder_{TempFolder::Stay};
  std::string dir_;
  std::string ec_;
};

// The shape of every thread function of the system: a loop that leaves on WM_QUIT.
unsigned MessageLoop(void* arg) {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
  }
  if (arg) ++*static_cast<std::atomic<int>*>(arg);
  return 0;
}

unsigned LateQueueThenLoop(void* arg) {
  Sleep(30);  // no queue yet while the first WM_QUIT is posted
  return MessageLoop(arg);
}

TEST_F(ThreadWrapper, ExitPostsQuitAndJoinsWithTheMarksInOrder) {
  std::atomic<int> ended{0};
  cThread t;
  ASSERT_EQ(t.Begin(&MessageLoop, &ended), 1);
  EXPECT_NE(t.m_hThread, nullptr);
  EXPECT_NE(t.m_dwThreadId, 0u);
  t.Exit();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_EQ(ECText(), "Exit A\r\nExit B\r\nExit C\r\nExit D\r\nExit E\r\n");
}

TEST_F(ThreadWrapper, IdleObjectsDoNothing) {
  cThread t;
  t.Exit();
  t.Wait();
  EXPECT_TRUE(t.Suspend());
  EXPECT_TRUE(t.Resume());
  EXPECT_FALSE(std::filesystem::exists(ec_));  // no mark written
}

TEST_F(ThreadWrapper, AWorkerWithoutAQueueAtTheFirstPostStillGetsTheQuit) {
  std::atomic<int> ended{0};
  cThread t;
  ASSERT_EQ(t.Begin(&LateQueueThenLoop, &ended), 1);
  t.Exit();
  EXPECT_EQ(ended, 1);
}

TEST_F(ThreadWrapper, ASuspendedWorkerIsResumedBeforeItIsEnded) {
  std::atomic<int> ended{0};
  cThread t;
  ASSERT_EQ(t.Begin(&MessageLoop, &ended), 1);
  EXPECT_TRUE(t.Suspend());
  EXPECT_TRUE(t.Suspend());
  t.Exit();
  EXPECT_EQ(ended, 1);
}

unsigned SlowToQuit(void* arg) {
  // Ignores the quit until it has been posted 201 times: the first post and one per
  // poll, so the owner has polled 200 times by then.
  int quits = 0;
  MSG msg;
  while (quits < 201) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT) ++quits;
    std::this_thread::yield();
  }
  ++*static_cast<std::atomic<int>*>(arg);
  return 0;
}

TEST_F(ThreadWrapper, ASlowWorkerIsWaitedForNeverKilled) {
  std::atomic<int> ended{0};
  cThread t;
  ASSERT_EQ(t.Begin(&SlowToQuit, &ended), 1);
  t.Exit();
  EXPECT_EQ(ended, 1);  // it ran to its end
  std::string ec = ECText();
  EXPECT_NE(ec.find("has not ended after 200 polls"), std::string::npos);
  EXPECT_NE(ec.find("Exit D\r\nExit E\r\n"), std::string::npos);
}

struct Sender {
  DWORD owner;
  std::atomic<int> ended{0};
};

unsigned SendToOwnerFirst(void* arg) {
  auto* s = static_cast<Sender*>(arg);
  LRESULT r = 0;
  SendMessageToThread(s->owner, nullptr, WM_USER, 0, 0, &r);  // blocks until the owner serves it
  MessageLoop(nullptr);
  ++s->ended;
  return 0;
}

TEST_F(ThreadWrapper, ExitServesWhatTheWorkerSendsMeanwhile) {
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the owner has a queue, as a window thread does
  Sender s;
  s.owner = GetCurrentThreadId();
  cThread t;
  ASSERT_EQ(t.Begin(&SendToOwnerFirst, &s), 1);
  t.Exit();
  EXPECT_EQ(s.ended, 1);
}

unsigned ReturnAtOnce(void* arg) {
  ++*static_cast<std::atomic<int>*>(arg);
  return 3;
}

TEST_F(ThreadWrapper, WaitCollectsAThreadThatEndsByItselfAndTheDestructorEndsOne) {
  std::atomic<int> ended{0};
  {
    cThread t;
    ASSERT_EQ(t.Begin(&ReturnAtOnce, &ended), 1);
    t.Wait();
    EXPECT_EQ(t.m_hThread, nullptr);
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(t.Begin(&MessageLoop, &ended), 1);
  }  // the destructor ends the second thread
  EXPECT_EQ(ended, 2);
}

}  // namespace
