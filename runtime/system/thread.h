// cThread: owns one worker thread (the game thread, the pause thread, stage loaders).
// Every thread function of the system runs a message loop that leaves on WM_QUIT, and
// that is how a thread is ended from outside: Exit posts WM_QUIT and waits for the
// thread to return. A thread is never killed.
#pragma once

#include "platform/core/wintypes.h"

class cThread {
 public:
  DWORD m_dwThreadId;
  HANDLE m_hThread;  // null while no thread runs

  cThread();
  ~cThread();  // ends the thread (Exit)
  cThread(const cThread&) = delete;
  cThread& operator=(const cThread&) = delete;

  // Starts lpFunc(lpArg) at once; 1, or 0 (and no handle) when no thread could start.
  int Begin(unsigned (*lpFunc)(void*), void* lpArg);
  // Waits until the thread has ended by itself, then lets go of its handle.
  void Wait();
  // Suspension is cooperative: the thread pauses at its next Sleep or message call.
  // Both are true when it worked or no thread runs.
  bool Suspend();
  bool Resume();
  // Ends the thread: resumes it, posts WM_QUIT (again every 1 ms, since the thread
  // may not have a queue yet) and waits until it has returned.
  void Exit();
};
