// What the file calls do with a file's own permissions and across file systems: a file
// that may not be written (its owner's write permission off, as the read-only attribute,
// or another user's) is neither written nor replaced by any of them, root included; a
// replaced file keeps its permissions; a move across file systems onto a full disk leaves
// its target whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "support/small_file_system.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? st.st_mode & 0777 : 0;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

bool OpensForWriting(const char* mode) {
  FILE* f = OpenHostFile("save.dat", mode);
  if (f) std::fclose(f);
  return f != nullptr;
}

// Each way a file can be written over, tried on a file the caller may not write.
struct sWriter {
  const char* what;
  std::function<bool()> write;
  bool ownersOnly = false;  // it changes the file's permissions, which only its owner may
};

const sWriter kWriters[] = {
    {"an atomic write", [] { return WriteFileAtomic("save.dat", "new!", 4); }},
    {"an atomic file made read-only while it is written",
     [] {
       cAtomicFile file;
       if (chmod("save.dat", 0644) != 0 || !file.Open("save.dat") || !file.Write("new!", 4)) return true;
       chmod("save.dat", 0444);
       return file.Commit();
     },
     true},
    {"a copy over it", [] { return CopyFileA("src.dat", "save.dat", FALSE) != FALSE; }},
    {"a move over it", [] { return MoveFileExA("src.dat", "save.dat", MOVEFILE_REPLACE_EXISTING) != FALSE; }},
    {"a move that may copy over it",
     [] { return MoveFileExA("src.dat", "save.dat", MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE; }},
    {"fopen wb", [] { return OpensForWriting("wb"); }},
    {"fopen r+b", [] { return OpensForWriting("r+b"); }},
    {"fopen ab", [] { return OpensForWriting("ab"); }},
};

// A file of mode 0444 stays as it was under every writer, for root as for anyone, and
// each says access denied.
TEST(FilePermissions, AReadOnlyFileIsNeitherWrittenNorReplaced) {
  TempFolder folder;
  for (const sWriter& w : kWriters) {
    SCOPED_TRACE(w.what);
    std::ofstream("save.dat") << "old";
    std::ofstream("src.dat") << "src";
    ASSERT_EQ(chmod("save.dat", 0444), 0);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(w.write());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(TempFolder::ReadText("save.dat"), "old");
    EXPECT_EQ(ModeOf("save.dat"), 0444u);
    EXPECT_EQ(Names("."), (std::set<std::string>{"save.dat", "src.dat"}));  // no temporary file left
    chmod("save.dat", 0644);
    fs::remove("save.dat");
  }
}

// Another user's file that this user may not write is not replaced either, although the
// folder lets this user rename files in it. Run as root, the writers run as "nobody" in a
// child process; another user has no file of someone else's to try.
TEST(FilePermissions, AnotherUsersFileIsNotReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  TempFolder folder;
  fs::permissions(".", fs::perms::all);
  for (const sWriter& w : kWriters) {
    if (w.ownersOnly) continue;
    SCOPED_TRACE(w.what);
    std::ofstream("save.dat") << "old";
    std::ofstream("src.dat") << "src";
    ASSERT_EQ(chmod("save.dat", 0644), 0);
    ASSERT_EQ(chmod("src.dat", 0666), 0);
    const pid_t child = fork();
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      SetLastError(ERROR_SUCCESS);
      if (w.write()) _exit(1);
      _exit(GetLastError() == ERROR_ACCESS_DENIED ? 0 : 2);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: not told as access denied, 3: could not become nobody";
    EXPECT_EQ(TempFolder::ReadText("save.dat"), "old");
    EXPECT_EQ(Names("."), (std::set<std::string>{"save.dat", "src.dat"}));
  }
}

// A replaced file keeps its permissions (a file private to its owner stays private); a new
// one gets 0644 less the umask, and a moved file keeps its own.
TEST(FilePermissions, AReplacedFileKeepsItsPermissions) {
  TempFolder folder;
  const mode_t mask = umask(022);
  for (const mode_t mode : {0600u, 0640u, 0755u, 0666u}) {
    SCOPED_TRACE(mode);
    std::ofstream("save.dat") << "old";
    ASSERT_EQ(chmod("save.dat", mode), 0);
    ASSERT_TRUE(WriteFileAtomic("save.dat", "new!", 4));
    EXPECT_EQ(TempFolder::ReadText("save.dat"), "new!");
    EXPECT_EQ(ModeOf("save.dat"), mode);
    std::ofstream("src.dat") << "src";
    ASSERT_EQ(chmod("src.dat", 0644), 0);
    ASSERT_TRUE(CopyFileA("src.dat", "save.dat", FALSE));
    EXPECT_EQ(TempFolder::ReadText("save.dat"), "src");
    EXPECT_EQ(ModeOf("save.dat"), mode);
    ASSERT_TRUE(MoveFileExA("save.dat", "moved.dat", MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(ModeOf("moved.dat"), mode);
    fs::remove("moved.dat");
  }
  ASSERT_TRUE(WriteFileAtomic("new.dat", "x", 1));
  EXPECT_EQ(ModeOf("new.dat"), 0644u);
  umask(mask);
}

// A move across file systems onto a full disk (another program took the room) fails as a
// full disk and leaves the target as it was, and the source too; with room again it moves,
// the file keeping its permissions. The target is on a small file system of its own.
TEST(FilePermissions, AMoveAcrossFileSystemsOntoAFullDiskLeavesTheTargetWhole) {
  TempFolder folder;
  SmallFileSystem small(folder.Path() / "small", 256 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
  const std::string old(16 * 1024, 'o'), moving(64 * 1024, 'm');
  std::ofstream("small/stage.dat", std::ios::binary) << old;
  std::ofstream("stage.dat", std::ios::binary) << moving;
  ASSERT_EQ(chmod("stage.dat", 0600), 0);
  small.Fill();
  for (const DWORD flags : {MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED, DWORD{MOVEFILE_COPY_ALLOWED}}) {
    SCOPED_TRACE(flags);
    SetLastError(ERROR_SUCCESS);
    const char* target = flags & MOVEFILE_REPLACE_EXISTING ? "small\\stage.dat" : "small\\other.dat";
    EXPECT_FALSE(MoveFileExA("stage.dat", target, flags));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(TempFolder::ReadText("small/stage.dat"), old);
    EXPECT_EQ(TempFolder::ReadText("stage.dat"), moving);
    EXPECT_EQ(Names("small"), (std::set<std::string>{"filler", "stage.dat"}));
  }
  small.Free();
  ASSERT_TRUE(MoveFileExA("stage.dat", "small\\stage.dat", MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(TempFolder::ReadText("small/stage.dat"), moving);
  EXPECT_EQ(ModeOf("small/stage.dat"), 0600u);
  EXPECT_FALSE(fs::exists("stage.dat"));
  EXPECT_EQ(Names("small"), (std::set<std::string>{"stage.dat"}));
}

}  // namespace
