// Processes that only spin, to load the machine while a test sends input to a program:
// the program then takes its input late and in bursts, as on a busy machine. They end
// with the object.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

class BusyLoops {
 public:
  explicit BusyLoops(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        volatile unsigned long spins = 0;
        for (;;) spins = spins + 1;
      }
      if (pid > 0) m_Pids.push_back(pid);
    }
  }
  ~BusyLoops() {
    for (pid_t pid : m_Pids) kill(pid, SIGKILL);
    for (pid_t pid : m_Pids) waitpid(pid, nullptr, 0);
  }
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;

 private:
  std::vector<pid_t> m_Pids;
};
