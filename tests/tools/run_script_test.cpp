// The README's first command (scripts/run.sh) as it steers the build and the demos, with
// the tools it calls replaced by stand-ins that write down how they were called: it says
// what it does before it does anything, takes the number of build jobs from QM_JOBS, and
// without a display plays the sample's replays in the order the README lists them; it
// builds every program a person runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A stand-in program that appends its arguments, one line a call, to a log.
void StandIn(const fs::path& program, const fs::path& log, const std::string& answer = "") {
  fs::create_directories(program.parent_path());
  std::ofstream(program) << "#!/bin/sh\necho \"$*\" >> '" << log.string() << "'\n" << answer;
  fs::permissions(program, fs::perms::owner_all);
}

TEST(RunScript, SaysWhatItDoesTakesTheJobsAndPlaysTheDemosInTheReadmesOrder) {
  const char* tests = std::getenv("QM_TEST_SOURCE_DIR");
  ASSERT_NE(tests, nullptr);
  const fs::path script = fs::path(tests) / ".." / "scripts" / "run.sh";
  ASSERT_TRUE(fs::exists(script));
  TempFolder folder;
  const fs::path bin = folder.Path() / "bin", build = folder.Path() / "build", log = folder.Path() / "calls.txt";
  StandIn(bin / "cmake", log);
  StandIn(bin / "ninja", log);
  StandIn(bin / "dpkg-query", folder.Path() / "packages.txt", "echo 'install ok installed'\n");
  StandIn(build / "tools" / "demo" / "quillmoor-demo", log);
  const fs::path replays = build / "sample" / "quest" / "user_data" / "rpl4";
  fs::create_directories(replays);
  for (const char* stage : {"castle", "cave", "factory", "forest", "meadow"}) {
    std::ofstream(replays / (std::string(stage) + ".rpl4_691")) << "replay";
  }
  const fs::path out = folder.Path() / "out.txt";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY PATH='" + bin.string() + ":/usr/bin:/bin' QM_JOBS=3 " +
                              "QM_BUILD_DIR='" + build.string() + "' bash '" + script.string() + "' > '" +
                              out.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << Read(out);

  const std::string said = Read(out);
  EXPECT_EQ(said.rfind("run: ", 0), 0u) << "the first line does not say what it does:\n" << said;
  std::vector<std::string> calls;
  std::istringstream lines(Read(log));
  for (std::string line; std::getline(lines, line);) calls.push_back(line);
  ASSERT_EQ(calls.size(), 3u) << Read(log);
  EXPECT_NE(calls[1].find("-j 3"), std::string::npos) << calls[1];
  // Every program a person runs: the maker of a new project too.
  for (const char* program : {"quillmoor-game", "quillmoor-editor", "quillmoor-make-project", "quillmoor-demo"}) {
    EXPECT_NE((" " + calls[1] + " ").find(std::string(" ") + program + " "), std::string::npos) << calls[1];
  }
  std::string order;
  std::istringstream args(calls[2]);
  for (std::string arg; args >> arg;) {
    if (arg.find(".rpl4_") != std::string::npos) order += fs::path(arg).stem().string() + " ";
  }
  EXPECT_EQ(order, "meadow forest cave factory castle ");
}

}  // namespace
