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
  if (m_hThread && WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0) {
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (m_hThread) {
    Exit();
    if (m_hThread) return 0;
  }
  // Started paused and let go only once the handle and the id are stored: a worker that
  // looks at its own thread object as its first step finds both.
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, lpFunc, lpArg, CREATE_SUSPENDED, &id);
  if (!h) return 0;
  m_hThread = h;
  m_dwThreadId = id;
  ResumeThread(h);
  return 1;
}

bool cThread::WaitForQueue() { return m_hThread && WaitForThreadQueue(m_hThread, INFINITE); }

void cThread::Wait() {
  if (!m_hThread) return;
  // Messages the worker sends to this thread are served meanwhile, so a worker that
  // waits on such a message can still finish.
  while (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) {
    Sleep(1);
    ServeSentMessages();
  }
  CloseHandle(m_hThread);
  m_hThread = nullptr;
}

bool cThread::Suspend() {
  if (!m_hThread) return true;
  return SuspendThread(m_hThread) != kSuspendFailed;
}

bool cThread::Resume() {
  if (!m_hThread) return true;
  return ResumeThread(m_hThread) != kSuspendFailed;
}

void cThread::Exit() {
  if (!m_hThread) return;
  if (m_dwThreadId == GetCurrentThreadId()) {
    // The worker cannot wait for its own end; the owner collects it later.
    WriteECf("Exit: thread %u asked to end itself", static_cast<unsigned>(m_dwThreadId));
    return;
  }
  // Resume fully: a thread suspended twice needs two resumes to see its quit message.
  DWORD previous;
  do {
    previous = ResumeThread(m_hThread);
  } while (previous != kSuspendFailed && previous > 1);

  WriteECf("Exit A");
  PostThreadMessageA(m_dwThreadId, WM_QUIT, 0, 0);
  WriteECf("Exit B");
  WriteECf("Exit C");
  // Cooperative only: after 200 polls the thread is reported slow and waited for
  // still, never terminated (killing it could leave locks held or data half-written).
  int passes = 0;
  while (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) {
    Sleep(1);
    ServeSentMessages();
    PostThreadMessageA(m_dwThreadId, WM_QUIT, 0, 0);
    if (++passes == 200) {
      WriteECf("Exit: thread %u has not ended after 200 polls; still waiting", static_cast<unsigned>(m_dwThreadId));
    }
  }
  WriteECf("Exit D");
  CloseHandle(m_hThread);
  m_hThread = nullptr;
  WriteECf("Exit E");
}
