#include "platform/core/sync.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/threads.h"
#include "support/temp_folder.h"

namespace {

// Points the runtime folder into a fresh temporary folder for one test.
class RuntimeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    base_ = folder_.Path().string();
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("XDG_RUNTIME_DIR", base_.c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_) {
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  TempFolder folder_{TempFolder::Stay};
  std::string base_;
  std::string old_;
  bool hadOld_ = false;
};

// Runs fn in a forked child and returns its exit status (fn's result).
template <class Fn>
int InChild(Fn fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST_F(RuntimeFolder, IsCreatedPrivateAndRefusedWhenOpenToOthers) {
  std::string folder, error;
  ASSERT_TRUE(GetPrivateRuntimeFolder(folder, &error)) << error;
  EXPECT_EQ(folder, base_ + "/quillmoor");
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  chmod(folder.c_str(), 0755);
  EXPECT_FALSE(GetPrivateRuntimeFolder(folder, &error));
  EXPECT_NE(error.find("other users"), std::string::npos);
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, "Quillmoor"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  // A symbolic link in its place (someone else's folder, say) is refused too.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(base_ + "/elsewhere");
  chmod((base_ + "/elsewhere").c_str(), 0700);
  std::filesystem::create_directory_symlink(base_ + "/elsewhere", folder);
  EXPECT_FALSE(GetPrivateRuntimeFolder(folder, &error));
}

TEST_F(RuntimeFolder, WithoutXdgItFallsBackToTmpPerUser) {
  unsetenv("XDG_RUNTIME_DIR");
  std::string folder;
  GetPrivateRuntimeFolder(folder);
  EXPECT_EQ(folder, "/tmp/quillmoor-" + std::to_string(getuid()));
}

TEST_F(RuntimeFolder, NamedMutexIsSharedWithAnotherProcess) {
  const char* name = "Quillmoor エディタ/1";  // CP932 text and a slash in the name
  HANDLE h = CreateMutexA(nullptr, TRUE, name);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  // The child sees that it exists and cannot take it while we own it.
  EXPECT_EQ(InChild([&] {
              HANDLE c = CreateMutexA(nullptr, TRUE, name);
              if (!c) return 1;
              if (GetLastError() != ERROR_ALREADY_EXISTS) return 2;
              if (WaitForSingleObject(c, 0) != WAIT_TIMEOUT) return 3;
              return 0;
            }),
            0);
  // Released: the child can own it, though it still exists through our handle.
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_EQ(InChild([&] {
              HANDLE c = CreateMutexA(nullptr, FALSE, name);
              if (!c || GetLastError() != ERROR_ALREADY_EXISTS) return 1;
              if (WaitForSingleObject(c, 0) != WAIT_OBJECT_0) return 2;
              return ReleaseMutex(c) ? 0 : 3;
            }),
            0);
  // Closed: gone for the other process, which now creates it anew.
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(InChild([&] {
              HANDLE c = CreateMutexA(nullptr, FALSE, name);
              return c && GetLastError() == ERROR_SUCCESS ? 0 : 1;
            }),
            0);
}

TEST_F(RuntimeFolder, InOneProcessASecondOpenExistsAndOwnershipIsRecursive) {
  HANDLE a = CreateMutexA(nullptr, TRUE, "Game");
  ASSERT_NE(a, nullptr);
  HANDLE b = CreateMutexA(nullptr, TRUE, "Game");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_NE(a, b);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);  // owner again: recursion 2

  bool otherGot = true;
  std::thread([&] { otherGot = WaitForSingleObject(a, 10) == WAIT_OBJECT_0; }).join();
  EXPECT_FALSE(otherGot);
  bool otherReleased = true;
  std::thread([&] { otherReleased = ReleaseMutex(a) != FALSE; }).join();
  EXPECT_FALSE(otherReleased);

  EXPECT_TRUE(ReleaseMutex(a));
  EXPECT_TRUE(ReleaseMutex(b));
  EXPECT_FALSE(ReleaseMutex(a));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  std::thread([&] { otherGot = WaitForSingleObject(a, 0) == WAIT_OBJECT_0 && ReleaseMutex(a); }).join();
  EXPECT_TRUE(otherGot);
  CloseHandle(a);
  CloseHandle(b);

  HANDLE unnamed = CreateMutexA(nullptr, FALSE, nullptr);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(unnamed);
}

}  // namespace
