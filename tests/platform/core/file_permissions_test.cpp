// What the file calls do with a file's own permissions, with what stands at a target and
// across file systems: a file that may not be written (its owner's write permission off, as
// the read-only attribute, or another user's) is neither written nor replaced by any of
// them, root included; a replaced file keeps its permissions, its temporary file has them
// from its start; a symbolic link stays and the file it names is replaced; a move across
// file systems carries every byte, and onto a full disk leaves its target whole; every
// refusal leaves its own reason in errno as in the last error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "support/full_disk.h"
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

// The check is the file's own permissions, never what an earlier call left in errno: a
// read-only file still opens for reading, and a save over a writable file goes ahead after a
// call that failed with EACCES.
TEST(FilePermissions, OnlyWritesAreRefusedAndOnlyByTheFilesOwnPermissions) {
  TempFolder folder;
  std::ofstream("ro.dat") << "kept";
  ASSERT_EQ(chmod("ro.dat", 0444), 0);
  for (const char* mode : {"rb", "r"}) {
    FILE* f = OpenHostFile("ro.dat", mode);
    ASSERT_NE(f, nullptr) << mode;
    std::fclose(f);
  }
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(ReadWholeFile("ro.dat", bytes, 16));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "kept");
  for (const sWriter& w : kWriters) {
    if (w.ownersOnly) continue;  // it makes the file read-only itself
    SCOPED_TRACE(w.what);
    std::ofstream("save.dat") << "old";
    std::ofstream("src.dat") << "src";
    ASSERT_EQ(chmod("save.dat", 0644), 0);
    errno = EACCES;
    EXPECT_TRUE(w.write());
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

// The temporary file of a save has the permissions the file will have from the moment it
// is made: the new bytes of a private file are never readable by others, neither while
// they are written nor when the save is killed before it ends.
TEST(FilePermissions, ASavesTemporaryFileHasTheFilesPermissionsFromItsStart) {
  TempFolder folder;
  const mode_t mask = umask(022);
  const struct {
    mode_t existing;  // 0: no file there yet
    int asked;        // the mode given to Open, -1 for none
    mode_t temporary;
  } cases[] = {
      {0600, -1, 0600}, {0640, -1, 0640}, {0, 0600, 0600}, {0644, 0600, 0600}, {0, -1, 0644}, {0666, -1, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.existing) + " " + std::to_string(c.asked));
    if (c.existing) {
      std::ofstream("save.dat") << "old";
      ASSERT_EQ(chmod("save.dat", c.existing), 0);
    }
    cAtomicFile file;
    ASSERT_TRUE(file.Open("save.dat", c.asked));
    ASSERT_TRUE(file.Write("new!", 4));
    std::set<std::string> names = Names(".");
    names.erase("save.dat");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(ModeOf(names.begin()->c_str()), c.temporary);
    file.Abandon();
    fs::remove("save.dat");
  }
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

void WriteWithMode(const char* path, const char* text, mode_t mode) {
  std::ofstream(path) << text;
  chmod(path, mode);
}

// Each way a program saves over a file, with what the file holds after it.
struct sSaver {
  const char* what;
  std::function<bool(const char*)> save;
  const char* result;
};

const sSaver kSavers[] = {
    {"an atomic write", [](const char* to) { return WriteFileAtomic(to, "new!", 4); }, "new!"},
    {"an atomic file written in parts",
     [](const char* to) {
       cAtomicFile file;
       return file.Open(to) && file.Write("ne", 2) && file.Write("w!", 2) && file.Commit();
     },
     "new!"},
    {"a copy over it", [](const char* to) { return CopyFileA("src.dat", to, FALSE) != FALSE; }, "src"},
    {"a move over it", [](const char* to) { return MoveFileExA("src.dat", to, MOVEFILE_REPLACE_EXISTING) != FALSE; },
     "src"},
};

// A project's file linked from elsewhere (relatively, absolutely, through a second link):
// every save replaces the file the link names, in that file's folder, keeping its
// permissions, and the link stays as it was made. A link that names nothing yet gets the
// file it names. A second name (a hard link) made of the link is one of that file.
TEST(SymbolicLinks, ASaveReplacesTheFileTheLinkNamesAndTheLinkStays) {
  TempFolder folder;
  fs::create_directory("real");
  fs::create_directory("project");
  const struct {
    const char* what;
    std::function<void()> link;
    bool fileThere;
  } links[] = {
      {"a relative link", [] { fs::create_symlink("../real/stage.dat", "project/stage.dat"); }, true},
      {"an absolute link", [] { fs::create_symlink(fs::absolute("real/stage.dat"), "project/stage.dat"); }, true},
      {"a link to a link",
       [] {
         fs::create_symlink("../real/stage.dat", "project/middle.dat");
         fs::create_symlink("middle.dat", "project/stage.dat");
       },
       true},
      {"a link that names nothing yet", [] { fs::create_symlink("../real/stage.dat", "project/stage.dat"); }, false},
  };
  for (const auto& l : links) {
    for (const sSaver& s : kSavers) {
      SCOPED_TRACE(std::string(l.what) + ", " + s.what);
      if (l.fileThere) WriteWithMode("real/stage.dat", "old", 0600);
      WriteWithMode("src.dat", "src", 0600);
      l.link();
      const fs::path named = fs::read_symlink("project/stage.dat");
      EXPECT_TRUE(s.save("project\\stage.dat"));
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status("project/stage.dat")));
      EXPECT_EQ(fs::read_symlink("project/stage.dat"), named);
      EXPECT_EQ(TempFolder::ReadText("real/stage.dat"), s.result);
      if (l.fileThere) {
        EXPECT_EQ(ModeOf("real/stage.dat"), 0600u);
      }
      EXPECT_EQ(Names("real"), (std::set<std::string>{"stage.dat"}));  // no temporary file left
      fs::remove_all("project");
      fs::remove_all("real");
      fs::create_directory("real");
      fs::create_directory("project");
    }
  }
  std::ofstream("real/stage.dat") << "old";
  fs::create_symlink("../real/stage.dat", "project/stage.dat");
  ASSERT_TRUE(CreateHardLinkA("backup.dat", "project\\stage.dat", nullptr));
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status("backup.dat")));
  EXPECT_TRUE(fs::equivalent("backup.dat", "real/stage.dat"));
}

// A link to something no save may replace with a file (a pipe, a folder) or a loop of
// links is refused, and the link and what it names stay as they were.
TEST(SymbolicLinks, ALinkToNoPlainFileOrALoopIsRefusedAndStays) {
  TempFolder folder;
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  fs::create_directory("folder");
  fs::create_symlink("pipe", "pipe.dat");
  fs::create_symlink("folder", "folder.dat");
  fs::create_symlink("loop2.dat", "loop1.dat");
  fs::create_symlink("loop1.dat", "loop2.dat");
  std::ofstream("src.dat") << "src";
  const std::set<std::string> before = Names(".");
  for (const char* name : {"pipe.dat", "folder.dat", "loop1.dat"}) {
    for (const sSaver& s : kSavers) {
      SCOPED_TRACE(std::string(name) + ", " + s.what);
      const fs::path named = fs::read_symlink(name);
      EXPECT_FALSE(s.save(name));
      EXPECT_EQ(fs::read_symlink(name), named);
      EXPECT_EQ(Names("."), before);
    }
  }
  EXPECT_TRUE(fs::is_fifo("pipe"));
  EXPECT_TRUE(fs::is_empty("folder"));
}

// A copy, and a move across file systems, of a file of several parts of the copy's buffer
// carry every byte in its place. The move goes onto a small file system of its own.
TEST(LargeFiles, ACopyAndAMoveAcrossFileSystemsCarryEveryByte) {
  TempFolder folder;
  // A pattern that differs from one MiB to the next, so that a part written twice or left
  // out shows as well as a cut.
  std::string bytes(size_t{3} * 1024 * 1024 + 12345, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + (i >> 20) * 71 + (i >> 8)) & 0xFF);
  std::ofstream("big.dat", std::ios::binary) << bytes;
  ASSERT_TRUE(CopyFileA("big.dat", "copy.dat", TRUE));
  const std::string copied = TempFolder::ReadText("copy.dat");
  EXPECT_EQ(copied.size(), bytes.size());
  EXPECT_TRUE(copied == bytes) << "the copy differs from the file";
  SmallFileSystem small(folder.Path() / "small", 16 * 1024 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
  ASSERT_TRUE(MoveFileExA("copy.dat", "small\\moved.dat", MOVEFILE_COPY_ALLOWED));
  const std::string moved = TempFolder::ReadText("small/moved.dat");
  EXPECT_EQ(moved.size(), bytes.size());
  EXPECT_TRUE(moved == bytes) << "the moved file differs from the file";
  EXPECT_FALSE(fs::exists("copy.dat"));
}

// Every refusal and failure of the file calls leaves its own reason in errno as in the
// last error, whatever an earlier call left in errno (nothing, or another reason): a
// caller that words errno says why this call failed.
TEST(FileErrors, EveryFailureLeavesItsOwnReasonInErrnoAndTheLastError) {
  TempFolder folder;
  WriteWithMode("ro.dat", "old", 0444);
  std::ofstream("src.dat") << "src";
  fs::create_directory("data");
  std::ofstream("data/a.dat") << std::string(64 * 1024, 'a');
  SmallFileSystem small(folder.Path() / "small", 256 * 1024);
  if (small.Mounted()) small.Fill();
  struct sCase {
    const char* what;
    std::function<bool()> call;
    int err;
    DWORD code;
  };
  std::vector<sCase> cases = {
      {"an atomic write over a read-only file", [] { return WriteFileAtomic("ro.dat", "new!", 4); }, EACCES,
       ERROR_ACCESS_DENIED},
      {"a copy over it", [] { return CopyFileA("src.dat", "ro.dat", FALSE) != FALSE; }, EACCES, ERROR_ACCESS_DENIED},
      {"a move over it", [] { return MoveFileExA("src.dat", "ro.dat", MOVEFILE_REPLACE_EXISTING) != FALSE; }, EACCES,
       ERROR_ACCESS_DENIED},
      {"an open for writing", [] { return OpenHostFile("ro.dat", "r+b") != nullptr; }, EACCES, ERROR_ACCESS_DENIED},
      {"an atomic write on a full disk",
       [] {
         FullDisk full;
         return WriteFileAtomic("new.dat", "new!", 4);
       },
       ENOSPC, ERROR_DISK_FULL},
      {"a copy of a folder that is not there", [] { return CopyFolderTree("missing", "copy"); }, ENOENT,
       ERROR_FILE_NOT_FOUND},
  };
  if (small.Mounted()) {
    cases.push_back({"a copy of a folder onto a full disk", [] { return CopyFolderTree("data", "small\\data"); },
                     ENOSPC, ERROR_DISK_FULL});
  }
  for (const int stale : {0, ENOENT, EISDIR}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " after errno " + std::to_string(stale));
      errno = stale;
      SetLastError(ERROR_SUCCESS);
      EXPECT_FALSE(c.call());
      EXPECT_EQ(errno, c.err);
      EXPECT_EQ(GetLastError(), c.code);
    }
  }
  EXPECT_EQ(TempFolder::ReadText("ro.dat"), "old");
  EXPECT_FALSE(fs::exists("copy"));
  EXPECT_FALSE(fs::exists("small/data"));
}

}  // namespace
