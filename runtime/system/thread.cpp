#include "runtime/system/thread.h"

#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "runtime/base/log.h"

namespace {
constexpr DWORD kSuspendFailed = 0xFFFFFFFFu;
}

cThread::cThread() : m_dwThreadId(0), m_hThread(nullptr) {}

cThread::~cThread() { Exit(); }

int cThread::Begin(unsigned (*lpFunc)(void*), void* lpArg) {
  // A thread still held here is ended first (or collected, when it has returned), so
  // it never goes on with an argument its starter may take back. A worker cannot end
  // itself to make room: Exit refuses that, and so does Begin.
  const HANDLE held = m_hThread.load();
  if (held && WaitForSingleObject(held, 0) == WAIT_OBJECT_0) Release(held);
  if (m_hThread.load()) {
    Exit();
    if (m_hThread.load()) return 0;
  }
  // Started paused and let go only once the handle and the id are stored: a worker that
  // looks at its own thread object as its first step finds both.
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, lpFunc, lpArg, CREATE_SUSPENDED, &id);
  if (!h) return 0;
  // The id first: whoever sees the handle finds the id of its thread.
  m_dwThreadId = id;
  m_hThread = h;
  ResumeThread(h);
  return 1;
}

bool cThread::WaitForQueue() {
  const HANDLE h = m_hThread.load();
  return h && WaitForThreadQueue(h, INFINITE);
}

void cThread::Release(HANDLE ended) {
  HANDLE expected = ended;
  if (m_hThread.compare_exchange_strong(expected, nullptr)) CloseHandle(ended);
}

void cThread::Wait() {
  const HANDLE h = m_hThread.load();
  if (!h) return;
  // Messages the worker sends to this thread are served meanwhile, so a worker that
  // waits on such a message can still finish. A handle another thread's Exit closed
  // meanwhile fails the wait: the thread has ended then.
  while (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
    Sleep(1);
    ServeSentMessages();
  }
  Release(h);
}

bool cThread::Suspend() {
  const HANDLE h = m_hThread.load();
  if (!h) return true;
  return SuspendThread(h) != kSuspendFailed;
}

bool cThread::Resume() {
  const HANDLE h = m_hThread.load();
  if (!h) return true;
  return ResumeThread(h) != kSuspendFailed;
}

void cThread::Exit() {
  const HANDLE h = m_hThread.load();
  if (!h) return;
  const DWORD id = m_dwThreadId.load();
  if (id == GetCurrentThreadId()) {
    // The worker cannot wait for its own end; the owner collects it later.
    WriteECf("Exit: thread %u asked to end itself", static_cast<unsigned>(id));
    return;
  }
  // Resume fully: a thread suspended twice needs two resumes to see its quit message.
  DWORD previous;
  do {
    previous = ResumeThread(h);
  } while (previous != kSuspendFailed && previous > 1);

  WriteECf("Exit A");
  PostThreadMessageA(id, WM_QUIT, 0, 0);
  WriteECf("Exit B");
  WriteECf("Exit C");
  // Cooperative only: after 200 polls the thread is reported slow and waited for
  // still, never terminated (killing it could leave locks held or data half-written).
  // A handle the owner's Wait closed meanwhile fails the wait: the thread has ended then.
  int passes = 0;
  while (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
    Sleep(1);
    ServeSentMessages();
    PostThreadMessageA(id, WM_QUIT, 0, 0);
    if (++passes == 200) {
      WriteECf("Exit: thread %u has not ended after 200 polls; still waiting", static_cast<unsigned>(id));
    }
  }
  WriteECf("Exit D");
  Release(h);
  WriteECf("Exit E");
}
