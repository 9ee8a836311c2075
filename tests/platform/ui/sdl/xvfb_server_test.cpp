// The private X server of the screen tests ends with the test process however that ends,
// and never holds the test's output open: a test runner reading that output would
// otherwise wait for the server until its time limit. Without it a screen test fails
// where the display tools are required, naming what is missing.
#include "support/xvfb_server.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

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
    if (!toldPid || server <= 0) DISPLAY_TOOL_MISSING("Xvfb could not be started");
    for (int i = 0; i < 1000 && Runs(server); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(Runs(server)) << "the server outlived the test process";
    if (Runs(server)) kill(server, SIGKILL);
  }
}

// A test that starts the server and ends the way the display tests do when it cannot.
void NeedsTheServer() {
  xvfb::Server server;
  if (server.display().empty()) DISPLAY_TOOL_MISSING(server.failure());
}

// Without Xvfb a display test fails, naming what is missing, where the display tools are
// required (the test command, CI), and skips where they are not (a test run by hand).
TEST(XvfbServer, WithoutXvfbATestFailsWhereTheToolsAreRequiredAndSkipsOtherwise) {
  TempFolder emptyPath(TempFolder::Stay);
  const ScopedEnv path("PATH", emptyPath.Path().c_str());
  for (const char* required : {"1", "0", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(required ? required : "not set");
    const ScopedEnv requirement("QM_REQUIRE_DISPLAY_TOOLS", required);
    ::testing::TestPartResultArray results;
    {
      const ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      NeedsTheServer();
    }
    ASSERT_EQ(results.size(), 1);
    const ::testing::TestPartResult& result = results.GetTestPartResult(0);
    EXPECT_EQ(result.type(), required && *required == '1' ? ::testing::TestPartResult::kFatalFailure
                                                          : ::testing::TestPartResult::kSkip);
    EXPECT_NE(std::string(result.message()).find("Xvfb could not be started: no program Xvfb on PATH"),
              std::string::npos)
        << result.message();
  }
}

}  // namespace
