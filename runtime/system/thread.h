// cThread: owns one worker thread (the game thread, the pause thread, stage loaders).
// Every thread function of the system runs a message loop that leaves on WM_QUIT, and
// that is how a thread is ended from outside: Exit posts WM_QUIT and waits for the
// thread to return. A thread is never killed.
//
// The owner (the thread that calls Begin) alone calls Begin, Suspend and Resume; the
// worker may read m_dwThreadId and m_hThread from its first step on (they are stored
// before it runs) and may call Exit on its own object, which refuses. Wait and Exit may
// run on two threads at once (the game's main window ends a loop the game thread waits
// for): each waits for the same end, and the one that takes the handle from the object
// closes it, so exactly one lets go of the thread.
#pragma once

#include <atomic>

#include "platform/core/wintypes.h"

class cThread {
 public:
  std::atomic<DWORD> m_dwThreadId;
  std::atomic<HANDLE> m_hThread;  // null while no thread runs

  cThread();
  ~cThread();  // ends the thread (Exit)
  cThread(const cThread&) = delete;
  cThread& operator=(const cThread&) = delete;

  // Starts lpFunc(lpArg) at once; 1, or 0 (and no handle) when no thread could start.
  // A thread this object still holds is ended first (Exit) or, when it has returned,
  // collected; called by the worker on its own object, Begin refuses (0) and the worker
  // runs on.
  int Begin(unsigned (*lpFunc)(void*), void* lpArg);
  // Waits until the thread has its message queue (its first message call) or has ended;
  // true when messages can be posted to it now.
  bool WaitForQueue();
  // Waits until the thread has ended by itself, then lets go of its handle.
  void Wait();
  // Suspension is cooperative: the thread pauses at its next Sleep or message call.
  // Both are true when it worked or no thread runs.
  bool Suspend();
  bool Resume();
  // Ends the thread: resumes it, posts WM_QUIT (again every 1 ms, since the thread
  // may not have a queue yet) and waits until it has returned.
  void Exit();

 private:
  // Lets go of the ended thread's handle, unless another thread's Wait or Exit took it
  // first.
  void Release(HANDLE ended);
};
