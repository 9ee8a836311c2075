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

#include "support/child_process.h"
#include "support/wait_until.h"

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

// The child's second thread: ends the whole process once the test lets it.
void* WaitForRelease(void*) {
  char byte = 0;
  [[maybe_unused]] const ssize_t n = read(g_release, &byte, 1);
  _exit(0);
}

// A process whose first thread has ended while another still runs is running (its files
// and locks are still held); once the process has ended and waits only to be collected, it
// has ended. The child ends every thread at once (exit_group): a process that starts a
// thread may hold threads of its own beside it (ThreadSanitizer's), which would keep it
// running after the thread the test made has ended.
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
  ChildProcess child(pid);  // ended and collected whatever happens below
  close(release[0]);
  EXPECT_TRUE(WaitUntil(
      kWaitDeadlineMs, [&] { return StateLetter(pid) == 'Z'; }, 1))
      << "the child's first thread did not end";
  EXPECT_TRUE(IsProcessAlive(pid));
  close(release[1]);  // the other thread ends the process
  EXPECT_TRUE(WaitUntil(
      kWaitDeadlineMs, [&] { return !IsProcessAlive(pid); }, 1))
      << "the child did not end";
  int status = 0;
  EXPECT_TRUE(child.Ended(status));
  EXPECT_FALSE(IsProcessAlive(pid));
  EXPECT_TRUE(IsProcessAlive(CurrentProcessId()));
}

}  // namespace
