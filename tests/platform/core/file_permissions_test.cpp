// What the file calls do with a file's own permissions, with what stands at a target and
// across file systems: a file that may not be written (its owner's write permission off, as
// the read-only attribute, or another user's) is neither written nor replaced by any of
// them, root included; a replaced file keeps its permissions, its temporary file has them
// from its start; a symbolic link stays and the file it names is replaced; a move across
// file systems carries every byte, and onto a full disk leaves its target whole; every
// refusal leaves its own reason in errno as in the last error.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "support/full_disk.h"
#include "support/project_folder.h"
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

void WriteWithMode(const char* path, const char* text, mode_t mode) {
  std::ofstream(path) << text;
  chmod(path, mode);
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
// one gets 0666 less the umask, and a moved file keeps its own.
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
  // A new file follows the umask, as a desktop program's files do.
  for (const auto& [newMask, newMode] : {std::pair{022u, 0644u}, std::pair{002u, 0664u}, std::pair{077u, 0600u}}) {
    SCOPED_TRACE(newMask);
    umask(newMask);
    fs::remove("new.dat");
    ASSERT_TRUE(WriteFileAtomic("new.dat", "x", 1));
    EXPECT_EQ(ModeOf("new.dat"), newMode);
  }
  umask(mask);
}

// A save over a file of another user keeps the file that user's where the system lets the
// writer give it: root gives owner and group (also through a link in the project to the
// file), and a user who may write a file of another through its group gives that group,
// the file becoming the writer's. The mode stays. Needs root, to make another user's file;
// the user's save runs as "nobody" in a child process, a member of the file's group.
TEST(FilePermissions, AReplacedFileKeepsItsOwnerAndGroupWhereTheSystemLetsIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  TempFolder folder;
  fs::permissions(".", fs::perms::all);
  const uid_t nobody = 65534;
  const gid_t shared = 4242;
  struct stat st;
  for (const char* saved : {"save.dat", "link.dat"}) {
    SCOPED_TRACE(saved);
    WriteWithMode("save.dat", "old", 0640);
    ASSERT_EQ(chown("save.dat", nobody, nobody), 0);
    fs::remove("link.dat");
    fs::create_symlink("save.dat", "link.dat");
    const ScopedProjectFolder set(".");
    ASSERT_TRUE(WriteFileAtomic(saved, "new!", 4));
    ASSERT_EQ(stat("save.dat", &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, nobody);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
  WriteWithMode("save.dat", "old", 0664);
  ASSERT_EQ(chown("save.dat", 0, shared), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(1, &shared) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(3);
    _exit(WriteFileAtomic("save.dat", "new!", 4) ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "1: not saved, 3: could not become nobody";
  ASSERT_EQ(stat("save.dat", &st), 0);
  EXPECT_EQ(TempFolder::ReadText("save.dat"), "new!");
  EXPECT_EQ(st.st_uid, nobody);
  EXPECT_EQ(st.st_gid, shared);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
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

// A move onto a link in the project whose file is on another file system (a disk mounted
// in the project) replaces that file by a copy, with or without leave to copy, the link
// staying; a move across file systems that may not copy fails saying so in words.
TEST(FilePermissions, AMoveOntoALinkToAnotherFileSystemReplacesTheFileByACopy) {
  TempFolder folder;
  SmallFileSystem small(folder.Path() / "disk", 256 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
  fs::create_directories("data/work");
  fs::create_symlink("../disk/stage.dat", "data/stage.dat");
  const ScopedProjectFolder set(".");
  for (const DWORD flags : {DWORD{MOVEFILE_REPLACE_EXISTING}, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED}) {
    SCOPED_TRACE(flags);
    std::ofstream("disk/stage.dat") << "broken";
    std::ofstream("data/work/stage.dat") << "whole";
    ASSERT_EQ(chmod("data/work/stage.dat", 0600), 0);
    ASSERT_TRUE(MoveFileExA("data\\work\\stage.dat", "data\\stage.dat", flags)) << FileErrorText(GetLastError());
    EXPECT_EQ(TempFolder::ReadText("disk/stage.dat"), "whole");
    EXPECT_EQ(ModeOf("disk/stage.dat"), 0600u);
    EXPECT_EQ(fs::read_symlink("data/stage.dat"), "../disk/stage.dat");
    EXPECT_FALSE(fs::exists("data/work/stage.dat"));
    EXPECT_EQ(Names("disk"), (std::set<std::string>{"stage.dat"}));
  }
  std::ofstream("data/work/other.dat") << "other";
  errno = 0;
  EXPECT_FALSE(MoveFileExA("data\\work\\other.dat", "disk\\other.dat", 0));
  EXPECT_EQ(errno, EXDEV);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  EXPECT_EQ(FileErrorText(GetLastError()), "on another file system");
  EXPECT_EQ(TempFolder::ReadText("data/work/other.dat"), "other");
  EXPECT_FALSE(fs::exists("disk/other.dat"));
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
// links is refused, and the link and what it names stay as they were; a folder is
// refused as one.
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
      SetLastError(ERROR_SUCCESS);
      EXPECT_FALSE(s.save(name));
      EXPECT_EQ(fs::read_symlink(name), named);
      EXPECT_EQ(Names("."), before);
      if (std::string(name) == "folder.dat") {
        EXPECT_EQ(GetLastError(), ERROR_IS_A_FOLDER);  // its own reason, not a permission
        EXPECT_EQ(FileErrorText(GetLastError()), std::strerror(EISDIR));
      }
    }
  }
  EXPECT_TRUE(fs::is_fifo("pipe"));
  EXPECT_TRUE(fs::is_empty("folder"));
}

// Everything under the current folder as it stands, links not followed: each file's
// bytes, each link's target and each folder, by path; the paths of `skip` left out.
std::map<std::string, std::string> Tree(const std::set<std::string>& skip) {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(".")) {
    const std::string path = e.path().lexically_normal().string();
    if (skip.count(path)) continue;
    if (e.is_symlink()) {
      tree[path] = "-> " + fs::read_symlink(e.path()).string();
    } else {
      tree[path] = e.is_directory() ? "folder" : TempFolder::ReadText(e.path());
    }
  }
  return tree;
}

// The folders of the link cases: a project with a file of its own, a person's file and a
// folder beside it, and a second path to the project through a link.
void MakeProjectAndNeighbours() {
  for (const char* name : {"project", "elsewhere", "victim", "linked", "src.dat"}) fs::remove_all(name);
  fs::create_directories("project/user_data");
  fs::create_directories("project/real");
  fs::create_directory("elsewhere");
  std::ofstream("project/real/save.dat") << "old";
  std::ofstream("victim") << "mine";
  std::ofstream("src.dat") << "src";
  fs::create_directory_symlink("project", "linked");
}

void Link(const fs::path& to, const char* at) { fs::create_symlink(to, at); }

constexpr const char* kSaved = "project\\user_data\\save.dat";
constexpr const char* kLinkAt = "project/user_data/save.dat";

// Where the links of a save lead, one row of the table below.
struct sLinkCase {
  const char* what;
  std::function<void()> link;  // made in a fresh tree
  const char* saved;           // the Windows path saved
  const char* reached;         // the host path of the file that takes the bytes; null: refused
};

const sLinkCase kLinkCases[] = {
    {"a relative link to a file inside", [] { Link("../real/save.dat", kLinkAt); }, kSaved, "project/real/save.dat"},
    {"an absolute link to a file inside", [] { Link(fs::absolute("project/real/save.dat"), kLinkAt); }, kSaved,
     "project/real/save.dat"},
    {"a link inside that names nothing yet", [] { Link("../real/new.dat", kLinkAt); }, kSaved, "project/real/new.dat"},
    {"a chain that leaves the project and comes back",
     [] {
       Link("../../elsewhere/hop.dat", kLinkAt);
       Link("../project/real/save.dat", "elsewhere/hop.dat");
     },
     kSaved, "project/real/save.dat"},
    {"the project reached through a linked path", [] { Link("../real/save.dat", kLinkAt); },
     "linked\\user_data\\save.dat", "project/real/save.dat"},
    {"a link in a place outside the project the person chose", [] { Link("../victim", "elsewhere/save.dat"); },
     "elsewhere\\save.dat", "victim"},
    {"a relative link out of the project", [] { Link("../../victim", kLinkAt); }, kSaved, nullptr},
    {"an absolute link out of the project", [] { Link(fs::absolute("victim"), kLinkAt); }, kSaved, nullptr},
    {"a link out that names nothing yet", [] { Link("../../elsewhere/new.dat", kLinkAt); }, kSaved, nullptr},
    {"a link out into a folder that is not there", [] { Link("../../nowhere/new.dat", kLinkAt); }, kSaved, nullptr},
    {"a chain that stays in the project and then leaves it",
     [] {
       Link("../real/hop.dat", kLinkAt);
       Link("../../victim", "project/real/hop.dat");
     },
     kSaved, nullptr},
    {"a folder of the project linked out of it",
     [] {
       fs::remove("project/user_data");
       fs::create_directory_symlink("../elsewhere", "project/user_data");
     },
     kSaved, nullptr},
    {"the project reached through a linked path, a link out", [] { Link("../../victim", kLinkAt); },
     "linked\\user_data\\save.dat", nullptr},
};

// A save follows a symbolic link only to a file inside the project folder, compared by
// real paths, however the project is named (its own path or a linked one): each way a
// program saves replaces the file a link names in the project, or one in a place outside
// the project the person chose; a link that leads out of the project, dangling or not,
// directly or through a chain or a linked folder, is refused with its own reason, and
// nothing anywhere changes, the link included.
TEST(SymbolicLinks, ASaveFollowsALinkOnlyToAFileInsideTheProject) {
  TempFolder folder;
  for (const char* project : {"project", "linked"}) {
    for (const sLinkCase& c : kLinkCases) {
      for (const sSaver& s : kSavers) {
        SCOPED_TRACE(std::string(c.what) + ", " + s.what + ", the project set as " + project);
        MakeProjectAndNeighbours();
        c.link();
        const ScopedProjectFolder set(project);
        ASSERT_TRUE(set.Set());
        const std::set<std::string> skip = {"src.dat", c.reached ? c.reached : ""};
        const auto before = Tree(skip);
        errno = 0;
        SetLastError(ERROR_SUCCESS);
        const bool saved = s.save(c.saved);
        EXPECT_EQ(saved, c.reached != nullptr);
        if (c.reached) {
          EXPECT_EQ(TempFolder::ReadText(c.reached), s.result);
        } else {
          EXPECT_EQ(GetLastError(), ERROR_LINK_LEAVES_PROJECT);
          EXPECT_EQ(errno, EACCES);
        }
        EXPECT_EQ(Tree(skip), before);
      }
    }
  }
  EXPECT_EQ(FileErrorText(ERROR_LINK_LEAVES_PROJECT), "a symbolic link that leads out of the project folder");
}

// A second name (a hard link) of the file a link names is made only where that file is in
// the project, or in a place outside it the person chose; else nothing is made.
TEST(SymbolicLinks, ASecondNameIsMadeOnlyOfAFileInsideTheProject) {
  TempFolder folder;
  for (const sLinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.what);
    MakeProjectAndNeighbours();
    c.link();
    const ScopedProjectFolder set("project");
    if (c.reached && !fs::exists(c.reached)) continue;  // nothing to name twice
    const auto before = Tree({});
    const bool made = CreateHardLinkA("project\\backup.dat", c.saved, nullptr);
    EXPECT_EQ(made, c.reached != nullptr);
    if (c.reached) {
      EXPECT_TRUE(fs::equivalent("project/backup.dat", c.reached));
      fs::remove("project/backup.dat");
    } else {
      EXPECT_EQ(GetLastError(), ERROR_LINK_LEAVES_PROJECT);
    }
    EXPECT_EQ(Tree({}), before);
  }
}

// A link in a folder that anyone may write and only owners delete from (a sticky /tmp) is
// followed only when it is the follower's own or the folder owner's, as the system opens
// through such links: another user's link there cannot turn a person's save onto a file
// of that person's. Needs root, to make a link of another user.
TEST(SymbolicLinks, AnotherUsersLinkInASharedStickyFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a link of another user";
  TempFolder folder;
  const uid_t nobody = 65534;
  const struct {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"another user's link in a shared sticky folder", 01777, 0, nobody, false},
      {"the person's own link there", 01777, 0, 0, true},
      {"the folder owner's link there", 01777, nobody, nobody, true},
      {"another user's link in a folder that is not sticky", 0777, 0, nobody, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("shared");
    fs::create_directory("shared");
    ASSERT_EQ(chown("shared", c.folderOwner, 0), 0);
    ASSERT_EQ(chmod("shared", c.folderMode), 0);
    WriteWithMode("private.dat", "mine", 0600);
    Link("../private.dat", "shared/save.dat");
    ASSERT_EQ(lchown("shared/save.dat", c.linkOwner, 0), 0);
    for (const sSaver& s : kSavers) {
      SCOPED_TRACE(s.what);
      WriteWithMode("private.dat", "mine", 0600);
      std::ofstream("src.dat") << "src";
      SetLastError(ERROR_SUCCESS);
      EXPECT_EQ(s.save("shared\\save.dat"), c.followed);
      EXPECT_EQ(TempFolder::ReadText("private.dat"), c.followed ? s.result : "mine");
      if (!c.followed) {
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
      }
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status("shared/save.dat")));
      EXPECT_EQ(Names("shared"), (std::set<std::string>{"save.dat"}));
    }
  }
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

WIN32_FIND_DATAA g_FindData;
char g_szPath[MAX_PATH];

bool Found(HANDLE find) {
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

// Every refusal and failure of the file calls leaves its own reason in errno as in the
// last error, whatever an earlier call left in errno (nothing, or another reason), and
// each reason has words: a caller that words either one says why this call failed.
TEST(FileErrors, EveryFailureLeavesItsOwnReasonInErrnoAndTheLastError) {
  TempFolder folder;
  fs::create_symlink("loop2.dat", "loop1.dat");
  fs::create_symlink("loop1.dat", "loop2.dat");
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
      {"an atomic write through a loop of links", [] { return WriteFileAtomic("loop1.dat", "new!", 4); }, ELOOP,
       ERROR_CANT_RESOLVE_FILENAME},
      {"the attributes of no name", [] { return GetFileAttributesA("") != INVALID_FILE_ATTRIBUTES; }, ENOENT,
       ERROR_FILE_NOT_FOUND},
      {"the attributes through a loop of links",
       [] { return GetFileAttributesA("loop1.dat") != INVALID_FILE_ATTRIBUTES; }, ELOOP, ERROR_CANT_RESOLVE_FILENAME},
      {"a search for files of no match", [] { return Found(FindFirstFileA("*.none", &g_FindData)); }, ENOENT,
       ERROR_FILE_NOT_FOUND},
      {"a search in a folder that is not there", [] { return Found(FindFirstFileA("missing\\*", &g_FindData)); },
       ENOENT, ERROR_PATH_NOT_FOUND},
      {"a search past its last file",
       [] {
         const HANDLE find = FindFirstFileA("src.dat", &g_FindData);
         const BOOL more = FindNextFileA(find, &g_FindData);
         if (find != INVALID_HANDLE_VALUE) FindClose(find);
         return more != FALSE;
       },
       ENOENT, ERROR_NO_MORE_FILES},
      {"the full path of no name", [] { return GetFullPathNameA("", MAX_PATH, g_szPath, nullptr) != 0; }, EINVAL,
       ERROR_INVALID_PARAMETER},
      {"a search path that finds a folder",
       [] { return SearchPathA(nullptr, "data", nullptr, MAX_PATH, g_szPath, nullptr) != 0; }, ENOENT,
       ERROR_FILE_NOT_FOUND},
      {"a search path too long",
       [] {
         const std::string name(MAX_PATH, 'n');
         return SearchPathA(nullptr, name.c_str(), nullptr, MAX_PATH, g_szPath, nullptr) != 0;
       },
       ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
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
      // Words for each reason a person can meet; no path at all is a caller's own mistake.
      if (c.code != ERROR_INVALID_PARAMETER) {
        EXPECT_NE(FileErrorText(GetLastError()).rfind("error ", 0), 0u) << "no words for " << GetLastError();
      }
    }
  }
  EXPECT_EQ(TempFolder::ReadText("ro.dat"), "old");
  EXPECT_FALSE(fs::exists("copy"));
  EXPECT_FALSE(fs::exists("small/data"));
}

}  // namespace
