// A deadline for a message loop of the test's own thread that waits in GetMessageA or
// WaitMessage for what another thread sends: when the deadline passes before the end of
// the scope, a WM_QUIT is posted to the thread that made it, so the loop ends instead of
// blocking the test, and Passed() says so for the test's message.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/threads.h"

class QuitDeadline {
 public:
  explicit QuitDeadline(int ms) : m_thread(GetCurrentThreadId()) {
    m_watch = std::thread([this, ms] {
      std::unique_lock<std::mutex> guard(m_lock);
      if (m_ended.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_done; })) return;
      m_passed = true;
      PostThreadMessageA(m_thread, WM_QUIT, 0, 0);
    });
  }
  ~QuitDeadline() {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_done = true;
    }
    m_ended.notify_all();
    m_watch.join();
  }
  QuitDeadline(const QuitDeadline&) = delete;
  QuitDeadline& operator=(const QuitDeadline&) = delete;

  bool Passed() const { return m_passed; }

 private:
  DWORD m_thread;
  std::mutex m_lock;
  std::condition_variable m_ended;
  bool m_done = false;
  std::atomic<bool> m_passed{false};
  std::thread m_watch;
};
