// The private X server of the screen tests ends with the test process however that ends,
// and never holds the test's output open: a test runner reading that output would
// otherwise wait for the server until its time limit.
#include "support/xvfb_server.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>

namespace {

// True while the process runs (a zombie no longer does).
bool Runs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

// A test process starts a server, its output going into a pipe the way a test runner
// reads it, and ends by a signal or an abort without stopping the server.
TEST(XvfbServer, EndsWithTheTestProcessAndLeavesItsOutputFree) {
  for (const bool viaAbort : {false, true}) {
    SCOPED_TRACE(viaAbort ? "abort" : "SIGKILL");
    int output[2], told[2];
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(told), 0);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      dup2(output[1], 1);
      dup2(output[1], 2);
      close(output[0]);
      close(told[0]);
      xvfb::Server server;
      const pid_t pid = server.pid();
      if (write(told[1], &pid, sizeof pid) != sizeof pid) _exit(2);
      if (viaAbort) abort();
      raise(SIGKILL);
    }
    close(output[1]);
    close(told[1]);
    pid_t server = -1;
    const bool toldPid = read(told[0], &server, sizeof server) == sizeof server;
    close(told[0]);
    int status = 0;
    waitpid(test, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    // The output reaches its end once the test process is gone.
    pollfd end{output[0], POLLIN, 0};
    char c;
    const bool ended = poll(&end, 1, 10000) == 1 && read(output[0], &c, 1) == 0;
    close(output[0]);
    EXPECT_TRUE(ended) << "something the test started still holds its output";
    if (!toldPid || server <= 0) GTEST_SKIP() << "Xvfb could not be started";
    for (int i = 0; i < 1000 && Runs(server); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(Runs(server)) << "the server outlived the test process";
    if (Runs(server)) kill(server, SIGKILL);
  }
}

}  // namespace
