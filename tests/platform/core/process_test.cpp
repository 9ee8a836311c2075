#include "platform/core/process.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The state letter of a process, as /proc shows it.
char StateLetter(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

int g_release = -1;

void* WaitForRelease(void*) {
  char byte = 0;
  [[maybe_unused]] const ssize_t n = read(g_release, &byte, 1);
  return nullptr;
}

// A process whose first thread has ended while another still runs is running (its files
// and locks are still held); once that thread ends too and the process waits only to be
// collected, it has ended.
TEST(Process, AnEndedFirstThreadWithAnotherStillRunningIsAlive) {
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(release[1]);
    g_release = release[0];
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &WaitForRelease, nullptr) != 0) _exit(1);
    // The first thread alone ends (no unwinding through the test's frames); the process
    // runs on in the other.
    syscall(SYS_exit, 0);
  }
  ASSERT_GT(pid, 0);
  close(release[0]);
  bool leaderEnded = false;
  for (int i = 0; i < 5000 && !leaderEnded; ++i) {
    leaderEnded = StateLetter(pid) == 'Z';
    if (!leaderEnded) usleep(1000);
  }
  EXPECT_TRUE(leaderEnded);
  EXPECT_TRUE(IsProcessAlive(pid));
  close(release[1]);  // the other thread ends, and with it the process
  bool ended = false;
  for (int i = 0; i < 5000 && !ended; ++i) {
    ended = !IsProcessAlive(pid);
    if (!ended) usleep(1000);
  }
  EXPECT_TRUE(ended);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_FALSE(IsProcessAlive(pid));
  EXPECT_TRUE(IsProcessAlive(CurrentProcessId()));
}

}  // namespace
