#include "platform/core/programfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string FileOfMode(const TempFolder& folder, const std::string& name, mode_t mode) {
  const std::string path = folder.File(name);
  std::ofstream(path) << "#!/bin/sh\n";
  chmod(path.c_str(), mode);
  return path;
}

// The rule as a user without the file's group sees it: a run as root (which may execute
// any file with an execute bit) asks as the unprivileged user "nobody" in a child process;
// another run asks as the file's owner.
bool RunnableForOthers(const std::string& path) {
  if (geteuid() != 0) return IsRunnableProgramFile(path);
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(IsRunnableProgramFile(path) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become another user";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ProgramFile, ARegularFileThisUserMayExecuteAndNothingElse) {
  TempFolder folder(TempFolder::Stay);
  ASSERT_FALSE(folder.Path().empty());
  fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  int error = -1;
  EXPECT_TRUE(IsRunnableProgramFile(FileOfMode(folder, "game", 0755), &error));
  EXPECT_EQ(error, 0);
  fs::create_symlink(folder.File("game"), folder.File("link"));
  EXPECT_TRUE(IsRunnableProgramFile(folder.File("link")));

  EXPECT_FALSE(IsRunnableProgramFile(FileOfMode(folder, "text", 0644), &error));
  EXPECT_EQ(error, 0);
  fs::create_directory(folder.File("folder"));
  EXPECT_FALSE(IsRunnableProgramFile(folder.File("folder"), &error));
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(IsRunnableProgramFile(folder.File("missing"), &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(IsRunnableProgramFile("", &error));
  EXPECT_EQ(error, ENOENT);

  // An execute bit for the file's group alone: a user outside the group (or its owner,
  // whose own bits say no) may not run it.
  EXPECT_TRUE(RunnableForOthers(FileOfMode(folder, "everyone", 0775)));
  EXPECT_FALSE(RunnableForOthers(FileOfMode(folder, "group", 0474)));
}

}  // namespace
