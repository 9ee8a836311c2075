// A child process a test started, ended and collected when the guard leaves its scope
// whatever happened in the test, so that no failed expectation leaves a test waiting on
// (or the machine running) a child that never ends by itself.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid) : m_pid(pid) {}
  ~ChildProcess() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return m_pid; }
  // Collects the child when it has already ended, without waiting: true with its wait
  // status, false while it still runs.
  bool Ended(int& status) {
    if (m_pid <= 0 || waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
    m_pid = -1;
    return true;
  }

 private:
  pid_t m_pid;
};
