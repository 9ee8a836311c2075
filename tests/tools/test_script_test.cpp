// The test command (scripts/test.sh, which CI runs) and the CTest entries it runs: the
// tests that need a display tool run with the tools required, so that a machine without
// them fails instead of passing with the programs untested; a skipped test is named with
// its reason; and a test that skipped but whose process failed is a failure.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

namespace test_script {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An executable shell script.
void Script(const fs::path& file, const std::string& body) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "#!/bin/sh\n" << body;
  fs::permissions(file, fs::perms::owner_all);
}

fs::path SourceRoot() {
  const char* tests = std::getenv("QM_TEST_SOURCE_DIR");
  return tests ? fs::path(tests) / ".." : fs::path();
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// The test command with stand-ins for the tools of its other phases: its suite's CTest
// run sees the display tools required, and the count names the skipped test with why.
TEST(TestScript, RunsTheSuiteWithTheDisplayToolsRequiredAndNamesWhyATestSkipped) {
  ASSERT_FALSE(SourceRoot().empty());
  TempFolder folder;
  const fs::path bin = folder.Path() / "bin", build = folder.Path() / "build", log = folder.Path() / "calls.txt";
  for (const char* tool : {"cmake", "ninja", "clang-format", "clang++"}) Script(bin / tool, "exit 0\n");
  Script(bin / "dpkg-query", "echo 'install ok installed'\n");
  // The suite's reports: one test passed, one skipped with its reason.
  fs::create_directories(build);
  std::ofstream(build / "fake_tests.cmake") << "# 2 tests of fake\n";
  std::ofstream(folder.Path() / "report.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n  <testsuite name=\"Sound\">\n"
         "    <testcase name=\"Plays\" status=\"run\" result=\"completed\" classname=\"Sound\" />\n"
         "    <testcase name=\"Midi\" status=\"run\" result=\"skipped\" classname=\"Sound\">\n"
         "      <skipped message=\"midi_test.cpp:168&#x0A;no &quot;General MIDI&quot; SoundFont\"><![CDATA[x]]>"
         "</skipped>\n    </testcase>\n  </testsuite>\n</testsuites>\n";
  Script(bin / "ctest", "echo \"ctest QM_REQUIRE_DISPLAY_TOOLS=${QM_REQUIRE_DISPLAY_TOOLS:-unset} $*\" >> '" +
                            log.string() +
                            "'\nwhile [ $# -gt 0 ]; do [ \"$1\" = --test-dir ] && dir=$2; shift; done\n" +
                            "if [ \"$dir\" = '" + build.string() + "' ]; then mkdir -p \"$dir/gtest-results\"; cp '" +
                            (folder.Path() / "report.xml").string() + "' \"$dir/gtest-results/\"; fi\n");
  const fs::path out = folder.Path() / "out.txt";
  const std::string command = "env -u QM_REQUIRE_DISPLAY_TOOLS PATH='" + bin.string() +
                              ":/usr/bin:/bin' QM_JOBS=2 QM_TEST_BUILD_DIR='" + build.string() +
                              "' QM_TSAN_BUILD_DIR='" + (folder.Path() / "tsan").string() + "' bash '" +
                              (SourceRoot() / "scripts" / "test.sh").string() + "' > '" + out.string() + "' 2>&1";
  std::system(command.c_str());

  const std::string said = Read(out);
  EXPECT_NE(Read(log).find("ctest QM_REQUIRE_DISPLAY_TOOLS=1 --test-dir " + build.string()), std::string::npos)
      << Read(log);
  EXPECT_NE(said.find("GoogleTest: 2 tests listed, 1 passed, 0 failed, 1 skipped, 0 unreported\n"
                      "  skipped: Sound.Midi (no \"General MIDI\" SoundFont)\n"),
            std::string::npos)
      << said;
}

// A test of an entry of its own that skipped, and whose process then failed (a leak
// found at its end, a crash on the way out), fails the CTest run.
TEST(GTestEntries, ATestThatSkippedInAProcessThatFailedFails) {
  ASSERT_FALSE(SourceRoot().empty());
  TempFolder folder;
  const fs::path dir = folder.Path();
  Script(dir / "fake",
         "if [ \"$1\" = --gtest_list_tests ]; then printf 'Sound.\\n  Midi\\n'; exit 0; fi\n"
         "echo '[  SKIPPED ] Sound.Midi'\nexit 1\n");
  std::ofstream(dir / "config.cmake") << "set(PROGRAM \"" << (dir / "fake").string() << "\")\nset(NAME fake)\n"
                                      << "set(CTEST_FILE \"" << (dir / "fake_tests.cmake").string() << "\")\n"
                                      << "set(XML_DIR \"" << (dir / "xml").string() << "\")\n"
                                      << "set(WORKING_DIR \"" << dir.string() << "\")\n"
                                      << "set(EACH_TEST ON)\nset(GROUP_SUITES OFF)\nset(COSTS_FILE \"\")\n"
                                      << "set(TIMEOUT 0)\nset(RUNNER_TIMEOUT 60)\nset(ENVIRONMENT \"\")\n";
  const std::string make = "cmake -DCONFIG='" + (dir / "config.cmake").string() + "' -P '" +
                           (SourceRoot() / "cmake" / "QmGTestSuites.cmake").string() + "' > '" +
                           (dir / "make.txt").string() + "' 2>&1";
  ASSERT_EQ(ExitCode(std::system(make.c_str())), 0) << Read(dir / "make.txt");
  std::ofstream(dir / "CTestTestfile.cmake") << "include(\"" << (dir / "fake_tests.cmake").string() << "\")\n";
  const std::string run = "ctest --test-dir '" + dir.string() + "' > '" + (dir / "run.txt").string() + "' 2>&1";
  EXPECT_NE(ExitCode(std::system(run.c_str())), 0) << Read(dir / "run.txt");
}

}  // namespace test_script
