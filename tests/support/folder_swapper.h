// Two names of a folder exchanged again and again on a thread of its own (one rename that
// anyone who may write in the folder can make), as a folder of a project is exchanged for
// a link to one outside it while the programs write there.
#pragma once

#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <string>
#include <thread>

class FolderSwapper {
 public:
  // Host paths; the exchanges start at once.
  FolderSwapper(std::string a, std::string b) : m_a(std::move(a)), m_b(std::move(b)), m_thread([this] { Run(); }) {}
  // Stops, and leaves the names as they were.
  ~FolderSwapper() {
    m_stop = true;
    m_thread.join();
    if (m_swaps % 2) Swap();
  }
  FolderSwapper(const FolderSwapper&) = delete;
  FolderSwapper& operator=(const FolderSwapper&) = delete;

  // Exchanges them once; false when it cannot.
  bool Swap() {
    if (renameat2(AT_FDCWD, m_a.c_str(), AT_FDCWD, m_b.c_str(), RENAME_EXCHANGE) != 0) return false;
    ++m_swaps;
    return true;
  }

 private:
  void Run() {
    while (!m_stop) Swap();
  }
  std::string m_a, m_b;
  std::atomic<bool> m_stop{false};
  std::atomic<long> m_swaps{0};
  std::thread m_thread;
};
