// A folder of the project exchanged for a link to a folder outside while the file calls
// write into it (one rename that anyone who may write in the project can make): every
// write lands in the folder it checked or is refused saying why, and nothing outside the
// project is created, changed or removed, nor a temporary file left there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "support/folder_swapper.h"
#include "support/project_folder.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Everything under a folder, links not followed: each file's bytes, each folder and
// each link's target, by path.
std::map<std::string, std::string> TreeUnder(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string path = fs::relative(e.path(), folder).string();
    if (e.is_symlink()) {
      tree[path] = "-> " + fs::read_symlink(e.path()).string();
    } else {
      tree[path] = e.is_directory() ? "folder" : TempFolder::ReadText(e.path());
    }
  }
  return tree;
}

// The project, its folder user_data and a link beside it to the folder outside, which
// holds a person's files under the names the writes use.
void MakeProjectAndOutside() {
  fs::remove_all("project");
  fs::remove_all("outside");
  fs::create_directories("project/user_data");
  std::ofstream("project/user_data/Window.dat") << "old";
  std::ofstream("project/src.dat") << "src";
  fs::create_directories("outside/sub");
  fs::create_directories("outside/tree/deep");
  std::ofstream("outside/Window.dat") << "the person's own";
  std::ofstream("outside/gone.dat") << "the person's own";
  std::ofstream("outside/tree/deep/file.txt") << "the person's own";
  fs::create_directory_symlink("../outside", "project/user_data.link");
}

constexpr const char* kInSwapped = "project\\user_data\\Window.dat";

// One way of writing into the folder (the i-th time); false when it is refused.
struct sWrite {
  const char* what;
  std::function<bool(int i)> write;
};

bool OpenedAndWritten(int) {
  FILE* f = OpenHostFile(kInSwapped, "wb");
  if (!f) return false;
  std::fputs("new", f);
  return std::fclose(f) == 0;
}

bool StartedLog(int) {
  sFileIdentity started;
  return StartLogFile(kInSwapped, &started);
}

// A folder made, or there from a time its removal was refused.
bool FolderThere(const char* path) {
  return CreateDirectoryA(path, nullptr) != FALSE || GetLastError() == ERROR_ALREADY_EXISTS;
}

const sWrite kWrites[] = {
    {"a save", [](int) { return WriteFileAtomic(kInSwapped, "new", 3); }},
    {"an open for writing", OpenedAndWritten},
    {"a log started", StartedLog},
    {"a move over it",
     [](int) {
       std::ofstream("project/src.dat") << "src";
       return MoveFileExA("project\\src.dat", kInSwapped, MOVEFILE_REPLACE_EXISTING) != FALSE;
     }},
    {"a file made and deleted",
     [](int) {
       return WriteFileAtomic("project\\user_data\\gone.dat", "x", 1) &&
              DeleteFileA("project\\user_data\\gone.dat") != FALSE;
     }},
    {"a folder made and removed",
     [](int) {
       return FolderThere("project\\user_data\\sub") && RemoveDirectoryA("project\\user_data\\sub") != FALSE;
     }},
    {"a tree made and deleted",
     [](int) { return FolderThere("project\\user_data\\tree") && DeleteFolderTree("project\\user_data\\tree"); }},
    {"a second name made",
     [](int i) {
       const std::string name = "project\\user_data\\second" + std::to_string(i) + ".dat";
       return CreateHardLinkA(name.c_str(), "project\\src.dat", nullptr) != FALSE;
     }},
};

// Each way of writing, two hundred times while another thread exchanges the project's
// folder for the link to the folder outside: the folder outside stays as it was, each
// write that is refused says it would leave the project, and the project's own folder
// holds no temporary file afterwards.
TEST(SwappedFolder, NoWriteLeavesTheProjectWhileAFolderIsExchangedForALink) {
  TempFolder folder;
  for (const sWrite& w : kWrites) {
    SCOPED_TRACE(w.what);
    MakeProjectAndOutside();
    const ScopedProjectFolder project("project");
    ASSERT_TRUE(project.Set());
    const auto outside = TreeUnder("outside");
    int written = 0;
    std::map<DWORD, int> refused;
    {
      FolderSwapper swapper("project/user_data", "project/user_data.link");
      for (int i = 0; i < 200; ++i) {
        SetLastError(ERROR_SUCCESS);
        if (w.write(i)) {
          ++written;
        } else {
          ++refused[GetLastError()];
        }
      }
    }
    EXPECT_EQ(TreeUnder("outside"), outside);
    EXPECT_GT(written, 0);
    for (const auto& [code, times] : refused) {
      EXPECT_EQ(code, ERROR_LINK_LEAVES_PROJECT) << times << " refused with " << FileErrorText(code);
    }
    for (const auto& e : fs::directory_iterator("project/user_data")) {
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
  }
}

// A save whose folder is exchanged for a link between its Open and its Commit: the file
// takes its place in the folder Open checked, wherever that folder is now, and the folder
// the link names is not touched.
TEST(SwappedFolder, ASaveCommitsInTheFolderItsOpenChecked) {
  TempFolder folder;
  MakeProjectAndOutside();
  const ScopedProjectFolder project("project");
  ASSERT_TRUE(project.Set());
  const auto outside = TreeUnder("outside");
  cAtomicFile file;
  ASSERT_TRUE(file.Open(kInSwapped));
  ASSERT_EQ(renameat2(AT_FDCWD, "project/user_data", AT_FDCWD, "project/user_data.link", RENAME_EXCHANGE), 0);
  ASSERT_TRUE(file.Write("new", 3));
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(TreeUnder("outside"), outside);
  EXPECT_EQ(TempFolder::ReadText("project/user_data.link/Window.dat"), "new");
  cAtomicFile abandoned;
  ASSERT_TRUE(abandoned.Open("project\\user_data.link\\Window.dat"));
  ASSERT_EQ(renameat2(AT_FDCWD, "project/user_data", AT_FDCWD, "project/user_data.link", RENAME_EXCHANGE), 0);
  abandoned.Abandon();
  EXPECT_EQ(TreeUnder("outside"), outside);
  EXPECT_EQ(TreeUnder("project/user_data"), (std::map<std::string, std::string>{{"Window.dat", "new"}}));
}

}  // namespace
