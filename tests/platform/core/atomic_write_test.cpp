// What an atomic write leaves behind and tells when it fails.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) { return TempFolder::ReadText(path); }

TEST(LastError, HostErrorsMapToTheirWindowsCodes) {
  const struct {
    int err;
    DWORD code;
  } cases[] = {
      {0, ERROR_SUCCESS},
      {ENOENT, ERROR_FILE_NOT_FOUND},
      {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EACCES, ERROR_ACCESS_DENIED},
      {EROFS, ERROR_ACCESS_DENIED},
      {EEXIST, ERROR_ALREADY_EXISTS},
      {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
      {EBADF, ERROR_INVALID_HANDLE},
      {ENOSPC, ERROR_DISK_FULL},
      {EDQUOT, ERROR_DISK_FULL},  // over the user's quota: full for this user
      {EFBIG, ERROR_DISK_FULL},   // past the process's file-size limit
      {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
      {EXDEV, ERROR_NOT_SAME_DEVICE},
      {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
      {EIO, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrnoToWinError(c.err), c.code) << c.err;
}

TEST(AtomicWrite, AFullDiskKeepsTheOldFileAndSaysDiskFull) {
  TempFolder folder;
  ASSERT_TRUE(WriteFileAtomic("save.dat", "old", 3));
  InjectAtomicWriteErrorForTests(ENOSPC);
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(WriteFileAtomic("save.dat", "new!", 4));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  InjectAtomicWriteErrorForTests(0);
  EXPECT_EQ(Read("save.dat"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);  // no temporary file
}

// Under a file-size limit (ulimit -f) a save goes the way of a full disk: the write fails
// with the disk-full error instead of SIGXFSZ ending the program, the old file stays and
// no temporary file is left. In a child process, which the limit and the signal's
// setting stay in.
TEST(AtomicWrite, AFileSizeLimitFailsAsAFullDiskInsteadOfEndingTheProgram) {
  TempFolder folder;
  ASSERT_TRUE(WriteFileAtomic("save.dat", "old", 3));
  const pid_t pid = fork();
  if (pid == 0) {
    IgnoreFileSizeLimitSignal();
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    const std::string big(64 * 1024, 'x');
    SetLastError(ERROR_SUCCESS);
    if (WriteFileAtomic("save.dat", big.data(), big.size())) _exit(1);
    _exit(GetLastError() == ERROR_DISK_FULL ? 0 : 2);
  }
  ASSERT_GT(pid, 0);
  ChildProcess child(pid);
  int status = 0;
  ASSERT_TRUE(WaitUntil(
      kWaitDeadlineMs, [&] { return child.Ended(status); }, 5))
      << "the child did not end";
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write succeeded, 2: not told as a full disk, 3: no limit";
  EXPECT_EQ(Read("save.dat"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);  // no temporary file
}

TEST(AtomicWrite, ARefusedRenameKeepsTheOldFileAndNoTemporaryFile) {
  TempFolder folder;
  ASSERT_TRUE(WriteFileAtomic("save.dat", "old", 3));
  InjectAtomicCommitErrorForTests(EACCES);
  EXPECT_FALSE(WriteFileAtomic("save.dat", "new!", 4));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  InjectAtomicCommitErrorForTests(0);
  EXPECT_EQ(Read("save.dat"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// A second name of a file keeps the old bytes when the first name is replaced.
TEST(HardLink, ASecondNameKeepsTheReplacedFile) {
  TempFolder folder;
  ASSERT_TRUE(WriteFileAtomic("a.dat", "old", 3));
  fs::create_directory("work");
  ASSERT_TRUE(CreateHardLinkA("work\\a.dat", "a.dat", nullptr));
  EXPECT_FALSE(CreateHardLinkA("work\\a.dat", "a.dat", nullptr));  // the name exists
  EXPECT_FALSE(CreateHardLinkA("work\\b.dat", "missing.dat", nullptr));
  ASSERT_TRUE(WriteFileAtomic("a.dat", "new!", 4));
  EXPECT_EQ(Read("work/a.dat"), "old");
  EXPECT_EQ(Read("a.dat"), "new!");
}

TEST(UserSettings, TheFolderFollowsTheConfigVariableThenHome) {
  TempFolder folder;
  const std::string root = fs::current_path().string();
  std::string found;
  ScopedEnv xdg("XDG_CONFIG_HOME", (root + "/cfg").c_str());
  ScopedEnv home("HOME", nullptr);
  fs::create_directory("cfg");
  ASSERT_TRUE(GetUserSettingsFolder("quillmoor", found));
  EXPECT_EQ(found, root + "/cfg/quillmoor");
  EXPECT_EQ(fs::status(found).permissions() & fs::perms::all, fs::perms::owner_all);
  xdg.Set(nullptr);
  home.Set(root.c_str());
  ASSERT_TRUE(GetUserSettingsFolder("quillmoor", found));
  EXPECT_EQ(found, root + "/.config/quillmoor");
  home.Set(nullptr);
  EXPECT_FALSE(GetUserSettingsFolder("quillmoor", found));
}

// The highest process number of this system.
long HighestProcessNumber() {
  long highest = 0;
  std::ifstream("/proc/sys/kernel/pid_max") >> highest;
  return highest;
}

// A process killed in the middle of a save leaves its temporary file; the next save of
// that same file removes it, but never one of a process that still runs, nor any other
// name of the folder however like a temporary file it looks: another file's save (one in
// progress on a machine that shares the folder), a person's file, a name whose numbers a
// save never writes (a leading zero, a process number past the system's highest), a link
// (nor the file it names), another user's file.
TEST(AtomicWrite, TemporaryFilesOfEndedProcessesAreRemovedOnTheNextWrite) {
  TempFolder folder;
  const pid_t ended = EndedProcessId();
  ASSERT_GT(ended, 0);
  const long highest = HighestProcessNumber();
  ASSERT_GT(highest, 0);
  const std::string dead = std::to_string(ended);
  const std::string live = std::to_string(getpid());
  const std::string stale[] = {"save.dat.tmp" + dead + "_123", "save.dat.tmp" + dead + "_9",
                               "save.dat.tmp" + dead + "_0", "save.dat.tmp" + dead + "_16777215"};
  const std::string kept[] = {"save.dat.tmp" + live + "_5",  // a write of a running process
                              "notes.tmp" + dead,            // not a temporary name
                              "save.dat.tmp" + dead + "_1.bak",
                              "save.dat.tmp_" + dead,
                              ".tmp" + dead + "_1",
                              "Story01.dat.tmp" + dead + "_9",  // another file's
                              "budget.ods.tmp999999_1",         // a person's file
                              "old.save.dat.tmp" + dead + "_1",
                              "SAVE.DAT.tmp" + dead + "_1",
                              "save.dat.tmp0" + dead + "_1",  // numbers a save never writes
                              "save.dat.tmp" + dead + "_01",
                              "save.dat.tmp" + dead + "_16777216",
                              "save.dat.tmp" + std::to_string(highest + 1) + "_1",
                              "save.dat.tmp4194303_7",
                              "save.dat.tmp99999999999999999999_1"};
  for (const std::string& name : stale) std::ofstream(name) << "half";
  for (const std::string& name : kept) std::ofstream(name) << "keep";
  // A link at a temporary file's name, to a person's file: neither goes.
  std::ofstream("mine.txt") << "mine";
  const std::string link = "save.dat.tmp" + dead + "_3";
  fs::create_symlink("mine.txt", link);
  // Another user's file (needs root to make one).
  const std::string others = "save.dat.tmp" + dead + "_4";
  const bool root = geteuid() == 0;
  if (root) {
    std::ofstream(others) << "theirs";
    ASSERT_EQ(chown(others.c_str(), 65534, 65534), 0);
  }
  ASSERT_TRUE(WriteFileAtomic("save.dat", "x", 1));
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(Read("mine.txt"), "mine");
  if (root) {
    EXPECT_EQ(Read(others), "theirs");
  }
  EXPECT_EQ(Read("save.dat"), "x");
}

}  // namespace
