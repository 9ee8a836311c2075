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
#include "support/wait_until.h"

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

// A worker that looks at its own thread object as its first step, as the game
// thread does when it ends itself.
struct OwnObject {
  cThread* self = nullptr;
  std::atomic<bool> sawItsId{false};
  std::atomic<bool> sawItsHandle{false};
};

unsigned ReadOwnObject(void* arg) {
  auto* o = static_cast<OwnObject*>(arg);
  o->sawItsId = o->self->m_dwThreadId == GetCurrentThreadId();
  o->sawItsHandle = GetThreadId(o->self->m_hThread) == GetCurrentThreadId();
  return 0;
}

TEST_F(ThreadWrapper, AWorkerSeesItsIdAndHandleFromItsFirstStep) {
  // A race shows only in some runs: a few rounds make it show in practice.
  for (int round = 0; round < 20; ++round) {
    cThread t;
    OwnObject o;
    o.self = &t;
    ASSERT_EQ(t.Begin(&ReadOwnObject, &o), 1);
    t.Wait();
    EXPECT_TRUE(o.sawItsId) << "round " << round;
    EXPECT_TRUE(o.sawItsHandle) << "round " << round;
  }
}

TEST_F(ThreadWrapper, BeginEndsTheThreadThatStillRunsBeforeStartingTheNext) {
  std::atomic<int> ended{0};
  cThread t;
  ASSERT_EQ(t.Begin(&MessageLoop, &ended), 1);
  const DWORD first = t.m_dwThreadId;
  ASSERT_EQ(t.Begin(&MessageLoop, &ended), 1);
  EXPECT_EQ(ended, 1);  // the first thread was ended, not left running with its argument
  EXPECT_NE(t.m_dwThreadId, first);
  t.Exit();
  // Without the end, the first thread still runs: end it, so the counter outlives it.
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] {
    PostThreadMessageA(first, WM_QUIT, 0, 0);
    return ended >= 2;
  })) << "the first thread did not end on its quit";
  EXPECT_EQ(ended, 2);
}

// The owner waits for its worker (or ends it) while another thread ends the same object,
// as the game's main window ends the ranking view the game thread waits for: the worker
// ends once, both calls return, and the object lets go of its thread exactly once
// (ThreadSanitizer sees two threads that both read, close and clear the handle).
TEST_F(ThreadWrapper, TheOwnerAndAnotherThreadEndingOneObjectAtOnceEndItsThreadOnce) {
  for (const bool ownerExits : {false, true}) {
    SCOPED_TRACE(ownerExits ? "the owner ends it too" : "the owner waits for it");
    // A race shows only in some runs: a few rounds make it show in practice.
    for (int round = 0; round < 20; ++round) {
      cThread t;
      std::atomic<int> ended{0};
      std::atomic<bool> begun{false};
      std::thread owner([&] {
        if (t.Begin(&MessageLoop, &ended) != 1) return;
        begun = true;
        if (ownerExits) {
          t.Exit();
        } else {
          t.Wait();
        }
      });
      ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return begun.load(); })) << "no worker began";
      t.Exit();
      owner.join();
      EXPECT_EQ(ended, 1) << "round " << round;
      EXPECT_EQ(t.m_hThread, nullptr) << "round " << round;
    }
  }
}

unsigned DoNothing(void*) { return 0; }

struct Restart {
  cThread* self = nullptr;
  std::atomic<int> result{-1};
};

unsigned BeginOnItsOwnObject(void* arg) {
  auto* r = static_cast<Restart*>(arg);
  r->result = r->self->Begin(&DoNothing, nullptr);
  return 0;
}

TEST_F(ThreadWrapper, AWorkerCannotRestartItsOwnObject) {
  cThread t;
  Restart r;
  r.self = &t;
  ASSERT_EQ(t.Begin(&BeginOnItsOwnObject, &r), 1);
  const DWORD id = t.m_dwThreadId;
  t.Wait();
  EXPECT_EQ(r.result, 0);  // refused: it cannot end itself to make room
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_NE(ECText().find("thread " + std::to_string(id) + " asked to end itself"), std::string::npos);
}

}  // namespace
