/*
 * Provides Windows threads, events and per-thread message queues on top of the C++ thread library.
 * A thread's queue is made by its first message call and found by others through the registry, by
 * thread id or by the window's owner. A post leaves a copy and returns; a send leaves a shared
 * record and blocks until the receiver serves it in one of its own message calls, or ends. The
 * code holds one of its locks at a time, and none while it calls a handler, a message source, a
 * waiter or a wake.
 */
#include "platform/core/threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/core/sync.h"
#include "platform/core/time.h"

namespace {

// Declared ahead because a sent message points to its sender's queue, and queues hold sent
// messages.
struct ThreadQueue;

// A message waiting to be sent; the sender blocks until `done`.
struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Result, done and served are guarded by the lock of the sender's queue, not the receiver's,
  // because the sender sleeps on its own queue.
  LRESULT result = 0;
  bool done = false;
  // Tells a real answer from a receiver that ended first: both set done, only an answer sets this.
  bool served = false;
  std::shared_ptr<ThreadQueue> sender;  // woken when the answer is in
};

// What other threads may leave for one thread; the lock guards all the other fields. It is held by
// shared_ptr, so a poster that looked it up just before the thread ended can still lock it and
// find it closed.
struct ThreadQueue {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  // A flag instead of an entry in posted, so that the quit comes after the posted messages that
  // match.
  bool quitPending = false;
  int quitCode = 0;
  bool closed = false;                    // the thread ended: nothing more is accepted
  bool woken = false;                     // WakeThread: ask the generated-message source again
  ThreadWaiter waiter{nullptr, nullptr};  // the thread's own way of sleeping (SetThreadWaiter)

  // Wakes the waiting thread (under the lock); returns the waiter's wake, which the caller
  // calls once the lock is released.
  void (*Notify())() {
    changed.notify_all();
    // The pointer is read under the lock because SetThreadWaiter may replace the waiter meanwhile.
    return waiter.wait ? waiter.wake : nullptr;
  }
};

void CallWake(void (*wake)()) {
  if (wake) wake();
}

// The state behind a thread handle, shared by the handle and the running thread itself. The lock
// guards the fields from ended to suspendCount, and the one condition variable announces an end, a
// first message call and a resume, so waiters test their own condition and notifiers wake all.
class cThreadObject : public cKernelObject {
 public:
  DWORD id = 0;
  std::thread thread;
  std::mutex lock;
  std::condition_variable changed;
  bool ended = false;
  bool queued = false;  // the thread has made its first message call
  DWORD exitCode = STILL_ACTIVE;
  DWORD suspendCount = 0;

  ~cThreadObject() override {
    // Nothing to join when the system refused to start the thread.
    if (!thread.joinable()) return;
    bool finished;
    {
      std::lock_guard<std::mutex> guard(lock);
      finished = ended;
    }
    // The thread itself may drop the last reference; a thread still running when
    // every handle is closed goes on by itself, as on Windows.
    if (finished && thread.get_id() != std::this_thread::get_id()) {
      // Short, since ended is set after the thread's function has returned and its queue is
      // closed.
      thread.join();
    } else {
      // A std::thread destroyed while still joinable would terminate the whole program.
      thread.detach();
    }
  }

  // An end is permanent and a wait uses nothing up, so every later wait succeeds at once. A
  // timeout of 0 just tests the state.
  DWORD WaitFor(DWORD timeoutMs) override {
    std::unique_lock<std::mutex> guard(lock);
    auto isEnded = [this] { return ended; };
    if (timeoutMs == INFINITE) {
      changed.wait(guard, isEnded);
      return WAIT_OBJECT_0;
    }
    return changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), isEnded) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
};

// An event is one flag, not a count: setting it twice before a wait lets an automatic event
// release one waiter, not two.
class cEventObject : public cKernelObject {
 public:
  std::mutex lock;
  std::condition_variable changed;
  bool manualReset = false;
  bool signalled = false;

  DWORD WaitFor(DWORD timeoutMs) override {
    std::unique_lock<std::mutex> guard(lock);
    auto isSet = [this] { return signalled; };
    bool got = true;
    if (timeoutMs == INFINITE) {
      changed.wait(guard, isSet);
    } else {
      got = changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), isSet);
    }
    if (!got) return WAIT_TIMEOUT;
    // Cleared under the same lock that saw it set, so just one waiter gets through an automatic
    // event even though SetEvent wakes them all. A manual one stays set until ResetEvent.
    if (!manualReset) signalled = false;
    return WAIT_OBJECT_0;
  }
};

// The process-wide tables. The lock guards the two maps; the id counter and the two callbacks are
// atomic and used without it.
struct Registry {
  std::mutex lock;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  std::unordered_map<HWND, DWORD> windows;
  // Starts at 1 because 0 stands for "no id yet" in ThreadState and "no owner" in
  // GetWindowThreadId.
  std::atomic<DWORD> nextId{1};
  std::atomic<SentMessageHandler> handler{nullptr};
  std::atomic<GeneratedMessageSource> generated{nullptr};
};

// Never destroyed: detached threads may still end while the program shuts down.
Registry& Reg() {
  static Registry* reg = new Registry;
  return *reg;
}

void CloseQueue(const std::shared_ptr<ThreadQueue>& queue);

// What each thread knows of itself. The destructor closes the queue of threads not started by
// CreateThread; those that were have already released it, and the second call finds nothing to do.
struct ThreadState {
  DWORD id = 0;
  std::shared_ptr<ThreadQueue> queue;
  std::shared_ptr<cThreadObject> self;  // set for threads started by CreateThread

  ThreadState() = default;
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;
  ~ThreadState() { ReleaseQueue(); }

  void ReleaseQueue() {
    if (!queue) return;
    {
      Registry& r = Reg();
      std::lock_guard<std::mutex> guard(r.lock);
      auto it = r.queues.find(id);
      // Out of the registry first, so new lookups fail; whoever already holds the queue is then
      // turned away by closed.
      if (it != r.queues.end() && it->second == queue) r.queues.erase(it);
    }
    CloseQueue(queue);
    queue.reset();
  }
};

thread_local ThreadState t_state;

// Gives an id on first use. Threads from CreateThread have theirs set before their function runs,
// so it equals the one their creator got.
DWORD CurrentId() {
  if (t_state.id == 0) t_state.id = Reg().nextId.fetch_add(1);
  return t_state.id;
}

ThreadQueue& OwnQueue() {
  if (!t_state.queue) {
    auto queue = std::make_shared<ThreadQueue>();
    DWORD id = CurrentId();
    Registry& r = Reg();
    {
      std::lock_guard<std::mutex> guard(r.lock);
      // Registered before queued is set below, so whoever WaitForThreadQueue releases can post
      // straight away.
      r.queues[id] = queue;
    }
    t_state.queue = std::move(queue);
    if (cThreadObject* self = t_state.self.get()) {
      {
        std::lock_guard<std::mutex> guard(self->lock);
        self->queued = true;
      }
      self->changed.notify_all();
    }
  }
  return *t_state.queue;
}

// The result shares ownership and stays usable after the thread ends, though by then it may be
// closed. Null before the thread's first message call.
std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.queues.find(threadId);
  return it == r.queues.end() ? nullptr : it->second;
}

void Complete(const std::shared_ptr<SentMessage>& sent, LRESULT result) {
  // The sender tests done under this lock, so the answer cannot slip in between its test and its
  // sleep.
  std::lock_guard<std::mutex> guard(sent->sender->lock);
  sent->result = result;
  sent->served = true;
  sent->done = true;
  sent->sender->changed.notify_all();
}

// The thread ends: posted messages are dropped and waiting senders get 0.
void CloseQueue(const std::shared_ptr<ThreadQueue>& queue) {
  std::deque<std::shared_ptr<SentMessage>> pending;
  {
    std::lock_guard<std::mutex> guard(queue->lock);
    queue->closed = true;
    queue->posted.clear();
    // Moved out so that the senders' locks are taken after this one is released. Closing and
    // emptying in one step leaves no send unanswered: a later one sees closed.
    pending.swap(queue->sent);
  }
  for (auto& sent : pending) {
    std::lock_guard<std::mutex> guard(sent->sender->lock);
    // served stays false and result 0, which makes SendMessageToThread return false.
    sent->done = true;
    sent->sender->changed.notify_all();
  }
}

LRESULT CallHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  SentMessageHandler handler = Reg().handler.load();
  return handler ? handler(hwnd, message, wParam, lParam) : 0;
}

// False when the thread has ended. The wake is called after the lock is released, so a wake that
// comes back to this queue does not block on it.
bool Post(ThreadQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{hwnd, message, wParam, lParam, timeGetTime(), {0, 0}};
  void (*wake)() = nullptr;
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    if (queue.closed) return false;
    queue.posted.push_back(msg);
    wake = queue.Notify();
  }
  CallWake(wake);
  return true;
}

// A posted WM_QUIT passes every filter. HWND_THREAD_ONLY lets through only messages without a
// window, a null filter those of any window. The range includes both ends (10 to 20 takes 10 and
// 20, not 21), and 0 to 0 means no range.
bool Matches(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax) {
  if (msg.message == WM_QUIT) return true;
  if (filter == HWND_THREAD_ONLY) {
    if (msg.hwnd) return false;
  } else if (filter && msg.hwnd != filter) {
    return false;
  }
  if (filterMin == 0 && filterMax == 0) return true;
  return msg.message >= filterMin && msg.message <= filterMax;
}

// Takes a matching posted message (or the pending quit) off the locked queue.
bool TakeMessage(ThreadQueue& queue, MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  // The oldest match wins; messages passed over keep their place and order.
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (!Matches(*it, filter, filterMin, filterMax)) continue;
    *msg = *it;
    if (remove) queue.posted.erase(it);
    return true;
  }
  // Reached when no posted message matches, even if others still wait, so a quit is not held back
  // by a filter. Without remove it stays pending.
  if (queue.quitPending) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, timeGetTime(), {0, 0}};
    if (remove) queue.quitPending = false;
    return true;
  }
  return false;
}

}  // namespace

HANDLE CreateThread(void*, SIZE_T, LPTHREAD_START_ROUTINE fn, void* argument, DWORD creationFlags, DWORD* threadId) {
  // The security attributes and the stack size are ignored; CREATE_SUSPENDED is the one flag
  // accepted.
  if (!fn || (creationFlags & ~CREATE_SUSPENDED) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<cThreadObject>();
  object->id = Reg().nextId.fetch_add(1);
  // Set before the thread starts, so that its first pause already sees it.
  object->suspendCount = (creationFlags & CREATE_SUSPENDED) ? 1 : 0;
  try {
    // The captured reference keeps the object alive while the thread runs, even if every handle is
    // closed.
    object->thread = std::thread([object, fn, argument]() mutable {
      t_state.id = object->id;
      t_state.self = object;
      // A thread created suspended does exist, but waits here until ResumeThread brings the count
      // to 0.
      PauseWhileSuspended();
      DWORD code = fn(argument);
      // Mutexes it still owns are abandoned, posts fail from here on and waiting
      // senders are answered, all before the thread counts as ended.
      AbandonMutexesOfThisThread();
      t_state.ReleaseQueue();
      {
        std::lock_guard<std::mutex> guard(object->lock);
        // Set together with the exit code under one lock, so whoever sees the end also reads the
        // final code.
        object->ended = true;
        object->exitCode = code;
      }
      object->changed.notify_all();
      // The thread gives up its own references last. If no handle is left, the object is destroyed
      // right here, on its own thread, which is why the destructor detaches in that case.
      t_state.self.reset();
      object.reset();
    });
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = object->id;
  return AddHandle(object);
}

DWORD GetCurrentThreadId() { return CurrentId(); }

DWORD GetThreadId(HANDLE thread) {
  auto object = FindHandleAs<cThreadObject>(thread);
  return object ? object->id : 0;
}

// Gives STILL_ACTIVE until the thread ends; a function that returns that same value looks as if it
// were still running.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  auto object = FindHandleAs<cThreadObject>(thread);
  if (!object || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(object->lock);
  *exitCode = object->exitCode;
  return TRUE;
}

// Only raises the count. The thread stops when it next reaches PauseWhileSuspended, such as in a
// message call, and until then runs on.
DWORD SuspendThread(HANDLE thread) {
  auto object = FindHandleAs<cThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFFu;
  }
  std::lock_guard<std::mutex> guard(object->lock);
  DWORD previous = object->suspendCount;
  // At 127 the count stays as it is, and the call returns 127.
  if (previous < 127) ++object->suspendCount;  // the Windows maximum
  return previous;
}

// Returns the count before the call: 0 means it was not suspended, 1 that it may now run, 2 that
// one more resume is needed.
DWORD ResumeThread(HANDLE thread) {
  auto object = FindHandleAs<cThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFFu;
  }
  DWORD previous;
  {
    std::lock_guard<std::mutex> guard(object->lock);
    previous = object->suspendCount;
    if (previous > 0) --object->suspendCount;
  }
  object->changed.notify_all();
  return previous;
}

void PauseWhileSuspended() {
  // Threads not started by CreateThread have no object, so they never pause.
  cThreadObject* self = t_state.self.get();
  if (!self) return;
  std::unique_lock<std::mutex> guard(self->lock);
  self->changed.wait(guard, [self] { return self->suspendCount == 0; });
}

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, LPCSTR name) {
  // Events exist within this process only, so a name is refused instead of giving an event that no
  // other process would see.
  if (name && *name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto event = std::make_shared<cEventObject>();
  event->manualReset = manualReset != FALSE;
  event->signalled = initialState != FALSE;
  SetLastError(ERROR_SUCCESS);
  return AddHandle(event);
}

BOOL SetEvent(HANDLE handle) {
  auto event = FindHandleAs<cEventObject>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> guard(event->lock);
    event->signalled = true;
  }
  // Wakes every waiter: a manual event frees them all, while with an automatic one the first to
  // get the lock clears the flag and the rest sleep on.
  event->changed.notify_all();
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  auto event = FindHandleAs<cEventObject>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(event->lock);
  event->signalled = false;
  return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> queue = FindQueue(threadId);
  // Also fails for a running thread that has not made a message call yet; WaitForThreadQueue lets
  // a caller wait for that.
  if (!queue || !Post(*queue, nullptr, message, wParam, lParam)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a window the message goes to the calling thread itself, whose queue is made if needed.
  if (!window) return Post(OwnQueue(), nullptr, message, wParam, lParam) ? TRUE : FALSE;
  DWORD owner = GetWindowThreadId(window);
  std::shared_ptr<ThreadQueue> queue = owner ? FindQueue(owner) : nullptr;
  if (!owner) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!queue || !Post(*queue, window, message, wParam, lParam)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  ThreadQueue& queue = OwnQueue();
  void (*wake)() = nullptr;
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.quitPending = true;
    // A second call before the quit is taken replaces the code; there is still one quit.
    queue.quitCode = exitCode;
    wake = queue.Notify();
  }
  CallWake(wake);
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  PauseWhileSuspended();
  ThreadQueue& queue = OwnQueue();
  // Messages sent by other threads are answered on each call, even if msg is null or nothing
  // matches the filter.
  ServeSentMessages();
  if (!msg) return FALSE;
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    if (TakeMessage(queue, msg, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)) return TRUE;
  }
  // The source wants somewhere to put its waiting time, but a peek does not sleep, so the value is
  // dropped.
  DWORD waitMs = INFINITE;
  GeneratedMessageSource source = Reg().generated.load();
  return source && source(msg, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, &waitMs) ? TRUE : FALSE;
}

namespace {

// Waits until a message matches and gives it (taken off the queue with remove); with a
// timeout, false when none matched within it.
bool WaitForMatch(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove, DWORD timeoutMs = INFINITE) {
  ThreadQueue& queue = OwnQueue();
  // Without a timeout this value is not used.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    PauseWhileSuspended();
    {
      std::lock_guard<std::mutex> guard(queue.lock);
      queue.woken = false;  // a wake-up from here on (also while serving) is seen below
    }
    ServeSentMessages();
    size_t postedBefore;  // what was there when nothing matched: a post after it counts
    {
      std::lock_guard<std::mutex> guard(queue.lock);
      if (TakeMessage(queue, msg, window, filterMin, filterMax, remove)) return true;
      // Only the owning thread takes messages out, so a changed count means something was posted.
      // With three unmatched messages left this is 3, and a fourth makes the loop look again
      // instead of spinning on the first three.
      postedBefore = queue.posted.size();
    }
    DWORD waitMs = INFINITE;
    GeneratedMessageSource source = Reg().generated.load();
    if (source && source(msg, window, filterMin, filterMax, remove, &waitMs)) return true;
    if (timeoutMs != INFINITE) {
      // Rounded up: with 0.4 ms left it sleeps 1 ms instead of looping with waits of 0 until the
      // deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      waitMs = std::min(waitMs, static_cast<DWORD>(left.count()));
    }
    // Sleep until something new arrives: a posted message, a sent one, a quit, a wake-up
    // or the time the source (or the timeout) asked for.
    std::unique_lock<std::mutex> guard(queue.lock);
    auto arrived = [&] {
      // A quit pending earlier would have been taken above, so one seen here is new.
      return queue.posted.size() != postedBefore || !queue.sent.empty() || queue.quitPending || queue.woken;
    };
    // Catches what came while the lock was free, including anything the source itself posted.
    if (arrived()) continue;
    // A waiter of its own sleeps outside the lock: what arrives from here on also calls
    // its wake, so nothing is missed in between.
    if (bool (*wait)(DWORD) = queue.waiter.wait) {
      guard.unlock();
      // When the waiter returns false, the thread sleeps on the condition variable in the ordinary
      // way.
      if (wait(waitMs)) continue;
      guard.lock();
    }
    if (waitMs == INFINITE) {
      queue.changed.wait(guard, arrived);
    } else {
      // After this the loop starts over: the source is asked again, and the timeout is tested
      // after the queue.
      queue.changed.wait_for(guard, std::chrono::milliseconds(waitMs), arrived);
    }
  }
}

}  // namespace

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // Not FALSE, so a loop that tests only for nonzero would go on; callers compare with 0 or -1.
    return -1;
  }
  WaitForMatch(msg, window, filterMin, filterMax, true);
  return msg->message == WM_QUIT ? 0 : 1;
}

void WaitForMessage() {
  MSG msg;
  // Without remove the message stays for the next GetMessageA or PeekMessageA; the copy is thrown
  // away.
  WaitForMatch(&msg, nullptr, 0, 0, false);
}

bool WaitForMessageFor(DWORD timeoutMs) {
  MSG msg;
  return WaitForMatch(&msg, nullptr, 0, 0, false, timeoutMs);
}

bool HasMessageQueue(DWORD threadId) { return FindQueue(threadId) != nullptr; }

BOOL WaitForThreadQueue(HANDLE thread, DWORD timeoutMs) {
  auto object = FindHandleAs<cThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::unique_lock<std::mutex> guard(object->lock);
  // An end counts too, or an endless wait would hang on a thread that never makes a message call.
  auto settled = [&] { return object->queued || object->ended; };
  if (timeoutMs == INFINITE) {
    object->changed.wait(guard, settled);
  } else {
    object->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), settled);
  }
  // FALSE also for a thread that had a queue but has ended, since posts to it would fail.
  return object->queued && !object->ended ? TRUE : FALSE;
}

void RegisterWindowThread(HWND window, DWORD threadId) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  r.windows[window] = threadId;
}

void UnregisterWindow(HWND window) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  r.windows.erase(window);
}

DWORD GetWindowThreadId(HWND window) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.windows.find(window);
  return it == r.windows.end() ? 0 : it->second;
}

void SetSentMessageHandler(SentMessageHandler handler) { Reg().handler.store(handler); }

bool SendMessageToThread(DWORD threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (result) *result = 0;
  // A send to oneself is a plain call; queued, it would wait for an answer only this thread could
  // give.
  if (threadId == CurrentId()) {
    LRESULT r = CallHandler(window, message, wParam, lParam);
    if (result) *result = r;
    return true;
  }
  std::shared_ptr<ThreadQueue> target = FindQueue(threadId);
  if (!target) return false;
  // The sender needs a queue of its own, because the answer arrives through that queue's lock and
  // condition variable.
  ThreadQueue& own = OwnQueue();
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = window;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->sender = t_state.queue;
  void (*wake)() = nullptr;
  {
    std::lock_guard<std::mutex> guard(target->lock);
    // Tested under the same lock as the push: the message is either refused here or found by
    // CloseQueue, so the wait below comes to an end if the receiver does.
    if (target->closed) return false;
    target->sent.push_back(sent);
    wake = target->Notify();
  }
  CallWake(wake);
  // While waiting, serve what others send to this thread.
  std::unique_lock<std::mutex> guard(own.lock);
  while (!sent->done) {
    // If the receiver's handler sends a message back to this thread, it must be served here, or
    // each would wait for the other. The lock is released meanwhile, so done is tested again
    // afterwards.
    if (!own.sent.empty()) {
      guard.unlock();
      ServeSentMessages();
      guard.lock();
      continue;
    }
    own.changed.wait(guard, [&] { return sent->done || !own.sent.empty(); });
  }
  if (result) *result = sent->result;
  return sent->served;
}

// Returns how many were answered. A thread without a queue cannot have been sent anything.
int ServeSentMessages() {
  if (!t_state.queue) return 0;
  ThreadQueue& queue = *t_state.queue;
  int served = 0;
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard<std::mutex> guard(queue.lock);
      if (queue.sent.empty()) return served;
      // Taken off before the handler runs, so a handler that itself sends or peeks, and so comes
      // back here, does not serve the same message twice.
      sent = std::move(queue.sent.front());
      queue.sent.pop_front();
    }
    Complete(sent, CallHandler(sent->hwnd, sent->message, sent->wParam, sent->lParam));
    ++served;
  }
}

// Lets a thread receive posts before it first asks for a message.
void EnsureMessageQueue() { OwnQueue(); }

void SetGeneratedMessageSource(GeneratedMessageSource source) { Reg().generated.store(source); }

void WakeThread(DWORD threadId) {
  std::shared_ptr<ThreadQueue> queue = FindQueue(threadId);
  if (!queue) return;
  void (*wake)() = nullptr;
  {
    std::lock_guard<std::mutex> guard(queue->lock);
    // The flag keeps the wake-up for a thread that is not asleep yet, where the notification alone
    // would be lost. Several before its next look count as one.
    queue->woken = true;
    wake = queue->Notify();
  }
  CallWake(wake);
}

void SetThreadWaiter(const ThreadWaiter& waiter) {
  if (!waiter.wait && !t_state.queue) return;  // none to remove
  ThreadQueue& queue = OwnQueue();
  std::lock_guard<std::mutex> guard(queue.lock);
  // A waiter without a wait function is stored as none at all, so its wake is not called either.
  queue.waiter = waiter.wait ? waiter : ThreadWaiter{nullptr, nullptr};
}
