#include "platform/core/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/time.h"
#include "support/wait_until.h"

namespace {

// A worker that collects the messages of its loop until WM_QUIT.
struct Collector {
  std::atomic<bool> ready{false};
  std::vector<MSG> got;
};

DWORD CollectUntilQuit(void* arg) {
  auto* c = static_cast<Collector*>(arg);
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // creates the queue
  c->ready = true;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) c->got.push_back(msg);
  return static_cast<DWORD>(msg.wParam) + 100;  // the quit's code, to show it arrived
}

void WaitUntilReady(const Collector& c) {
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return c.ready.load(); })) << "the worker did not start";
}

// Empties the calling thread's queue, so each test starts clean.
void Drain() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST(Threads, StartRunsAtOnceAndTheHandleSignalsTheEnd) {
  Collector c;
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, CollectUntilQuit, &c, 0, &id);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(GetThreadId(h), id);
  WaitUntilReady(c);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);

  EXPECT_TRUE(PostThreadMessageA(id, WM_APP + 1, 7, 8));
  EXPECT_TRUE(PostThreadMessageA(id, WM_QUIT, 5, 0));
  EXPECT_EQ(WaitForSingleObject(h, kWaitDeadlineMs), WAIT_OBJECT_0) << "the worker did not end";
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, 105u);
  ASSERT_EQ(c.got.size(), 1u);
  EXPECT_EQ(c.got[0].message, WM_APP + 1);
  EXPECT_EQ(c.got[0].wParam, 7u);
  EXPECT_EQ(c.got[0].lParam, 8);
  EXPECT_EQ(c.got[0].hwnd, nullptr);

  // The queue went with the thread.
  EXPECT_FALSE(HasMessageQueue(id));
  EXPECT_FALSE(PostThreadMessageA(id, WM_QUIT, 0, 0));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
}

DWORD NoQueueUntilGo(void* arg) {
  auto* go = static_cast<std::atomic<bool>*>(arg);
  while (!*go) Sleep(1);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
  }
  return 0;
}

TEST(Threads, PostBeforeTheQueueExistsFails) {
  std::atomic<bool> go{false};
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, NoQueueUntilGo, &go, 0, &id);
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(PostThreadMessageA(id, WM_QUIT, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
  go = true;
  // Re-posting until it is taken, as the callers do.
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return PostThreadMessageA(id, WM_QUIT, 0, 0) != FALSE; }))
      << "the worker never made its queue";
  EXPECT_EQ(WaitForSingleObject(h, kWaitDeadlineMs), WAIT_OBJECT_0) << "the worker did not end";
  CloseHandle(h);
}

DWORD EndAtOnce(void*) { return 3; }

// A starter waits for the worker's queue instead of re-posting: the wait holds until the
// first message call and then a single post arrives; it also ends for a worker that
// never makes one, and refuses what is not a thread.
TEST(Threads, WaitForThreadQueueHoldsUntilTheFirstMessageCallOrTheEnd) {
  std::atomic<bool> go{false};
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, NoQueueUntilGo, &go, 0, &id);
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(WaitForThreadQueue(h, 0));
  go = true;
  EXPECT_TRUE(WaitForThreadQueue(h, kWaitDeadlineMs)) << "the worker never made its queue";
  EXPECT_TRUE(PostThreadMessageA(id, WM_QUIT, 0, 0));
  EXPECT_EQ(WaitForSingleObject(h, kWaitDeadlineMs), WAIT_OBJECT_0) << "the worker did not end";
  EXPECT_FALSE(WaitForThreadQueue(h, INFINITE));  // ended: its queue is gone
  CloseHandle(h);

  HANDLE quiet = CreateThread(nullptr, 0, EndAtOnce, nullptr, 0, nullptr);
  ASSERT_NE(quiet, nullptr);
  EXPECT_FALSE(WaitForThreadQueue(quiet, INFINITE));
  CloseHandle(quiet);

  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(WaitForThreadQueue(event, INFINITE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(event);
}

TEST(Messages, PeekKeepsOrRemovesAndFilters) {
  Drain();
  const DWORD me = GetCurrentThreadId();
  HWND w = reinterpret_cast<HWND>(0x1234);
  RegisterWindowThread(w, me);
  ASSERT_TRUE(PostThreadMessageA(me, WM_USER + 1, 1, 0));
  ASSERT_TRUE(PostMessageA(w, WM_USER + 2, 2, 0));
  ASSERT_TRUE(PostThreadMessageA(me, WM_USER + 3, 3, 0));

  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);  // still there

  struct Case {
    HWND filter;
    UINT min, max;
    UINT expect;  // 0: nothing matches
  };
  const Case cases[] = {
      {nullptr, WM_USER + 3, WM_USER + 3, WM_USER + 3},  // a range skips earlier ones
      {w, 0, 0, WM_USER + 2},                            // one window's messages
      {HWND_THREAD_ONLY, WM_USER + 2, WM_USER + 3, WM_USER + 3},
      {reinterpret_cast<HWND>(0x9999), 0, 0, 0},
      {nullptr, WM_USER + 10, WM_USER + 20, 0},
  };
  for (const Case& k : cases) {
    BOOL found = PeekMessageA(&msg, k.filter, k.min, k.max, PM_NOREMOVE);
    EXPECT_EQ(found != FALSE, k.expect != 0) << k.expect;
    if (found) {
      EXPECT_EQ(msg.message, k.expect);
    }
  }
  ASSERT_TRUE(PeekMessageA(&msg, w, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.wParam, 2u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  UnregisterWindow(w);
}

TEST(Messages, PostQuitMessageComesAfterPostedMessagesAndPassesFilters) {
  Drain();
  PostQuitMessage(3);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 50, WM_USER + 60, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);  // WM_QUIT passes the range
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST(Messages, PostMessageReachesTheWindowsThread) {
  Collector c;
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, CollectUntilQuit, &c, 0, &id);
  ASSERT_NE(h, nullptr);
  WaitUntilReady(c);
  HWND w = reinterpret_cast<HWND>(0x4321);
  EXPECT_FALSE(PostMessageA(w, WM_CLOSE, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  RegisterWindowThread(w, id);
  EXPECT_EQ(GetWindowThreadId(w), id);
  EXPECT_TRUE(PostMessageA(w, WM_CLOSE, 0, 0));
  EXPECT_TRUE(PostThreadMessageA(id, WM_QUIT, 0, 0));
  EXPECT_EQ(WaitForSingleObject(h, kWaitDeadlineMs), WAIT_OBJECT_0) << "the worker did not end";
  ASSERT_EQ(c.got.size(), 1u);
  EXPECT_EQ(c.got[0].hwnd, w);
  EXPECT_EQ(c.got[0].message, WM_CLOSE);
  UnregisterWindow(w);
  EXPECT_EQ(GetWindowThreadId(w), 0u);
  CloseHandle(h);
}

struct Flood {
  std::atomic<bool> ready{false};
  int count[4] = {};
  bool inOrder = true;
};

DWORD CountPerSender(void* arg) {
  auto* f = static_cast<Flood*>(arg);
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  f->ready = true;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    int sender = static_cast<int>(msg.wParam);
    if (msg.lParam != f->count[sender]) f->inOrder = false;
    ++f->count[sender];
  }
  return 0;
}

TEST(Messages, PostsFromManyThreadsAllArriveInEachSendersOrder) {
  Flood f;
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, CountPerSender, &f, 0, &id);
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return f.ready.load(); })) << "the worker did not start";
  std::vector<std::thread> posters;
  for (int p = 0; p < 4; ++p) {
    posters.emplace_back([id, p] {
      for (int i = 0; i < 2000; ++i) PostThreadMessageA(id, WM_APP, static_cast<WPARAM>(p), i);
    });
  }
  for (auto& t : posters) t.join();
  PostThreadMessageA(id, WM_QUIT, 0, 0);
  EXPECT_EQ(WaitForSingleObject(h, kWaitDeadlineMs), WAIT_OBJECT_0) << "the worker did not end";
  CloseHandle(h);
  for (int n : f.count) EXPECT_EQ(n, 2000);
  EXPECT_TRUE(f.inOrder);
}

TEST(Events, AutoResetLetsOneWaiterThroughManualStaysSet) {
  HANDLE autoEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE manual = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  ASSERT_NE(autoEvent, nullptr);
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 5), WAIT_TIMEOUT);
  SetEvent(autoEvent);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

  std::thread setter([&] { SetEvent(autoEvent); });
  EXPECT_EQ(WaitForSingleObject(autoEvent, INFINITE), WAIT_OBJECT_0);
  setter.join();
  EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, "named"), nullptr);
  EXPECT_FALSE(SetEvent(nullptr));
  CloseHandle(autoEvent);
  CloseHandle(manual);
}

DWORD CountCalls(void* arg) {
  ++*static_cast<std::atomic<int>*>(arg);
  return 0;
}

TEST(Threads, SuspendIsCooperativeAndCountsLikeWindows) {
  std::atomic<int> calls{0};
  HANDLE h = CreateThread(nullptr, 0, CountCalls, &calls, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(WaitForSingleObject(h, 20), WAIT_TIMEOUT);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(SuspendThread(h), 1u);
  EXPECT_EQ(ResumeThread(h), 2u);
  EXPECT_EQ(ResumeThread(h), 1u);
  EXPECT_EQ(WaitForSingleObject(h, kWaitDeadlineMs), WAIT_OBJECT_0) << "the worker did not end";
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ResumeThread(h), 0u);
  CloseHandle(h);
  EXPECT_EQ(ResumeThread(h), 0xFFFFFFFFu);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

// Sent messages: a handler that answers with a number from the message.
LRESULT Answer(HWND, UINT message, WPARAM wParam, LPARAM) { return static_cast<LRESULT>(message + wParam); }

struct SentHandlerGuard {
  SentHandlerGuard() { SetSentMessageHandler(Answer); }
  ~SentHandlerGuard() { SetSentMessageHandler(nullptr); }
};

struct Pair {
  std::atomic<bool> ready{false};
  DWORD peer = 0;
  LRESULT answer = 0;
  std::atomic<bool> ok{false};
};

DWORD SendToPeerThenLoop(void* arg) {
  auto* p = static_cast<Pair*>(arg);
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  p->ready = true;
  // Sends back to the main thread, which is itself waiting in a send to us.
  p->ok = SendMessageToThread(p->peer, nullptr, WM_USER, 1, 0, &p->answer);
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
  }
  return 0;
}

TEST(SentMessages, TheTargetServesWhileWaitingAndTwoSendersDoNotDeadlock) {
  SentHandlerGuard handler;
  Drain();
  Pair p;
  p.peer = GetCurrentThreadId();
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, SendToPeerThenLoop, &p, 0, &id);
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return p.ready.load(); })) << "the worker did not start";
  LRESULT answer = 0;
  // The worker's send to us arrives while we wait for our own answer.
  EXPECT_TRUE(SendMessageToThread(id, nullptr, WM_USER, 5, 0, &answer));
  EXPECT_EQ(answer, static_cast<LRESULT>(WM_USER + 5));
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] {
    ServeSentMessages();
    return p.ok.load();
  })) << "the worker's send was never answered";
  EXPECT_EQ(p.answer, static_cast<LRESULT>(WM_USER + 1));
  PostThreadMessageA(id, WM_QUIT, 0, 0);
  EXPECT_EQ(WaitForSingleObject(h, kWaitDeadlineMs), WAIT_OBJECT_0) << "the worker did not end";
  CloseHandle(h);
  // Nobody there any more: answered 0 at once.
  answer = 99;
  EXPECT_FALSE(SendMessageToThread(id, nullptr, WM_USER, 5, 0, &answer));
  EXPECT_EQ(answer, 0);
  // To oneself: the handler directly.
  EXPECT_TRUE(SendMessageToThread(GetCurrentThreadId(), nullptr, WM_USER, 2, 0, &answer));
  EXPECT_EQ(answer, static_cast<LRESULT>(WM_USER + 2));
}

DWORD QueueThenEndWithoutServing(void* arg) {
  auto* p = static_cast<Pair*>(arg);
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  p->ready = true;
  while (!p->ok) std::this_thread::yield();  // set once a send is waiting
  return 0;
}

TEST(SentMessages, ASendToAThreadThatEndsIsAnsweredZero) {
  Pair p;
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, QueueThenEndWithoutServing, &p, 0, &id);
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return p.ready.load(); })) << "the worker did not start";
  std::thread releaser([&] {
    Sleep(20);
    p.ok = true;
  });
  LRESULT answer = 7;
  EXPECT_FALSE(SendMessageToThread(id, nullptr, WM_USER, 0, 0, &answer));
  EXPECT_EQ(answer, 0);
  releaser.join();
  EXPECT_EQ(WaitForSingleObject(h, kWaitDeadlineMs), WAIT_OBJECT_0) << "the worker did not end";
  CloseHandle(h);
}

struct Waiter {
  std::atomic<bool> ready{false};
  MSG found{};
};

DWORD WaitThenTake(void* arg) {
  auto* w = static_cast<Waiter*>(arg);
  EnsureMessageQueue();
  w->ready = true;
  WaitForMessage();
  PeekMessageA(&w->found, nullptr, 0, 0, PM_REMOVE);
  return 0;
}

// WaitForMessage serves what is sent meanwhile without returning, and returns on a post
// with the message still in the queue.
TEST(Messages, WaitForMessageServesSendsAndReturnsOnAPostLeavingItQueued) {
  SentHandlerGuard handler;
  Waiter w;
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, WaitThenTake, &w, 0, &id);
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return w.ready.load(); })) << "the worker did not start";
  LRESULT answer = 0;
  EXPECT_TRUE(SendMessageToThread(id, nullptr, WM_USER, 4, 0, &answer));
  EXPECT_EQ(answer, static_cast<LRESULT>(WM_USER + 4));
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);  // a send is no message to wait for
  EXPECT_TRUE(PostThreadMessageA(id, WM_APP + 3, 0, 0));
  EXPECT_EQ(WaitForSingleObject(h, kWaitDeadlineMs), WAIT_OBJECT_0) << "the worker did not end";
  EXPECT_EQ(w.found.message, WM_APP + 3u);
  CloseHandle(h);
}

// WaitForMessageFor returns false when its time runs out without a message, at once with
// one already queued, and as soon as one is posted from another thread, leaving it queued.
TEST(Messages, WaitForMessageForEndsAtItsTimeOrAtAMessage) {
  EnsureMessageQueue();
  MSG drained;
  while (PeekMessageA(&drained, nullptr, 0, 0, PM_REMOVE)) {
  }
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitForMessageFor(30));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(30));

  const DWORD self = GetCurrentThreadId();
  ASSERT_TRUE(PostThreadMessageA(self, WM_APP + 5, 0, 0));
  EXPECT_TRUE(WaitForMessageFor(0));
  std::thread poster([self] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostThreadMessageA(self, WM_APP + 6, 0, 0);
  });
  t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitForMessageFor(kWaitDeadlineMs));
  poster.join();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(kWaitDeadlineMs));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_APP + 5u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_APP + 6u);
}

// A thread's own way of sleeping, as a host's event wait is: it sleeps until woken (a wake
// before the sleep counts, as a host's queued event does), and notes when a wake-up it
// waited for never came.
struct OwnSleep {
  std::mutex lock;
  std::condition_variable changed;
  int sleeps = 0;  // calls of Sleep so far
  int wakes = 0;   // wake-ups not yet taken by a sleep
  bool missed = false;
  bool decline = false;  // answer false: the queue's own sleep serves
  int declined = 0;
} g_own;

bool OwnSleepWait(DWORD) {
  std::unique_lock<std::mutex> guard(g_own.lock);
  if (g_own.decline) {
    ++g_own.declined;
    g_own.changed.notify_all();
    return false;
  }
  ++g_own.sleeps;
  g_own.changed.notify_all();
  // A safety net against a hang, not a measure: every wake-up here comes from a step of
  // the test.
  if (!g_own.changed.wait_for(guard, std::chrono::seconds(20), [] { return g_own.wakes > 0; })) g_own.missed = true;
  g_own.wakes = 0;
  return true;
}

void OwnSleepWake() {
  std::lock_guard<std::mutex> guard(g_own.lock);
  ++g_own.wakes;
  g_own.changed.notify_all();
}

// Blocks until the worker has gone to sleep its own way `count` times in all.
void WaitForOwnSleeps(int count) {
  std::unique_lock<std::mutex> guard(g_own.lock);
  EXPECT_TRUE(
      g_own.changed.wait_for(guard, std::chrono::milliseconds(kWaitDeadlineMs), [&] { return g_own.sleeps >= count; }))
      << "the worker did not go to sleep its own way " << count << " times";
}

DWORD LoopWithOwnSleep(void* arg) {
  auto* c = static_cast<Collector*>(arg);
  SetThreadWaiter(ThreadWaiter{&OwnSleepWait, &OwnSleepWake});
  c->ready = true;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) c->got.push_back(msg);
  SetThreadWaiter(ThreadWaiter{nullptr, nullptr});
  return 0;
}

// A thread with a waiter of its own sleeps there, and a post, a send, WakeThread and a quit
// each wake it; one that declines leaves the queue's own sleep to serve.
TEST(Messages, AThreadSleepingItsOwnWayIsWokenByEveryNews) {
  SentHandlerGuard handler;
  Collector c;
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, LoopWithOwnSleep, &c, 0, &id);
  ASSERT_NE(h, nullptr);
  WaitForOwnSleeps(1);
  EXPECT_TRUE(PostThreadMessageA(id, WM_APP + 1, 0, 0));
  WaitForOwnSleeps(2);  // it took the post and sleeps again
  LRESULT answer = 0;
  EXPECT_TRUE(SendMessageToThread(id, nullptr, WM_USER, 3, 0, &answer));
  EXPECT_EQ(answer, static_cast<LRESULT>(WM_USER + 3));
  WaitForOwnSleeps(3);
  WakeThread(id);
  WaitForOwnSleeps(4);
  {
    std::lock_guard<std::mutex> guard(g_own.lock);
    g_own.decline = true;
  }
  EXPECT_TRUE(PostThreadMessageA(id, WM_APP + 2, 0, 0));
  {
    // It took the post and sleeps on its queue now: the quit reaches it there.
    std::unique_lock<std::mutex> guard(g_own.lock);
    ASSERT_TRUE(g_own.changed.wait_for(guard, std::chrono::milliseconds(kWaitDeadlineMs), [] {
      return g_own.declined > 0;
    })) << "the worker never declined its own sleep";
  }
  EXPECT_TRUE(PostThreadMessageA(id, WM_QUIT, 0, 0));
  EXPECT_EQ(WaitForSingleObject(h, kWaitDeadlineMs), WAIT_OBJECT_0) << "the worker did not end";
  CloseHandle(h);
  ASSERT_EQ(c.got.size(), 2u);
  EXPECT_EQ(c.got[0].message, WM_APP + 1u);
  EXPECT_EQ(c.got[1].message, WM_APP + 2u);
  std::lock_guard<std::mutex> guard(g_own.lock);
  EXPECT_FALSE(g_own.missed);
}

}  // namespace
