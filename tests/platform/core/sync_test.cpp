#include "platform/core/sync.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/threads.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/unwritable.h"
#include "support/wait_until.h"

namespace {

// Points the runtime folder into a fresh temporary folder for one test.
class RuntimeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    base_ = folder_.Path().string();
    runtime_.Set(base_.c_str());
  }
  TempFolder folder_{TempFolder::Stay};
  std::string base_;
  ScopedEnv runtime_{"XDG_RUNTIME_DIR"};
};

// Runs fn in a forked child and returns its exit status (fn's result); 255 when it did not
// end by itself within a minute (it is ended then) or ended by a signal.
template <class Fn>
int InChild(Fn fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  ChildProcess child(pid);
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 60000 && !(ended = child.Ended(status)); ++i) usleep(1000);
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST_F(RuntimeFolder, IsCreatedPrivate) {
  std::string folder, error;
  ASSERT_TRUE(GetPrivateRuntimeFolder(folder, &error)) << error;
  EXPECT_EQ(folder, base_ + "/quillmoor");
  EXPECT_EQ(error, "");
  EXPECT_EQ(DescribePrivateRuntimeFolder(), folder);
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// An XDG_RUNTIME_DIR that cannot hold our folder (one a session of another user left, as
// "su" and "sudo -u" do, or a name someone took) gives way to the next place, as a taken
// fixed name in the shared temporary folder does; the report names the folder used and
// why the first was passed over.
TEST_F(RuntimeFolder, AnUnusableXdgFolderGivesWayToTheNextPlace) {
  namespace fs = std::filesystem;
  const std::string own = base_ + "/quillmoor";
  const std::string shared = base_ + "/tmp";
  const std::string fixed = shared + "/quillmoor-" + std::to_string(getuid());
  fs::create_directory(shared);
  SetSharedTempRootForTests(shared);
  const std::string planted = base_ + "/planted";
  fs::create_directory(planted);
  chmod(planted.c_str(), 0700);
  const struct {
    const char* what;
    std::string xdg;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"a folder open to others", base_, [&] { fs::create_directory(own), chmod(own.c_str(), 0755); },
       "open to other users"},
      {"a symbolic link", base_, [&] { fs::create_directory_symlink(planted, own); }, "not a directory"},
      {"a file", base_, [&] { std::ofstream(own) << "x"; }, "not a directory"},
      {"a folder of another session that is gone", base_ + "/gone", [] {}, "cannot be created"},
      // Giving a folder away takes root; as another user the case is left out.
      {"a folder of another user", base_,
       [&] {
         fs::create_directory(own);
         chmod(own.c_str(), 0700);
         (void)!chown(own.c_str(), getuid() + 1, getgid());
       },
       "owned by another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(own);
    fs::remove_all(fixed);
    setenv("XDG_RUNTIME_DIR", c.xdg.c_str(), 1);
    c.make();
    struct stat made;
    if (std::string(c.why) == "owned by another user" && (lstat(own.c_str(), &made) != 0 || made.st_uid == getuid())) {
      continue;
    }
    std::string folder, error;
    ASSERT_TRUE(GetPrivateRuntimeFolder(folder, &error)) << error;
    EXPECT_EQ(folder, fixed);
    EXPECT_NE(error.find(c.xdg + "/quillmoor: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(DescribePrivateRuntimeFolder(), fixed + " (passed over: " + error + ")");
    // The lock of the game works there.
    HANDLE h = CreateMutexA(nullptr, FALSE, "Quillmoor");
    EXPECT_NE(h, nullptr);
    if (h) CloseHandle(h);
  }
  SetSharedTempRootForTests("");
}

TEST_F(RuntimeFolder, WithoutXdgItFallsBackToTmpPerUser) {
  runtime_.Set(nullptr);
  std::string folder;
  GetPrivateRuntimeFolder(folder);
  EXPECT_EQ(folder, "/tmp/quillmoor-" + std::to_string(getuid()));
}

// Without XDG_RUNTIME_DIR, a fixed name in the shared temporary folder that someone took
// first gives way to a private folder under the user's cache folder; when that is taken
// too, the reasons for both are told.
TEST_F(RuntimeFolder, ASquattedFixedNameGivesWayToTheCacheFolder) {
  namespace fs = std::filesystem;
  runtime_.Set(nullptr);
  const std::string shared = base_ + "/tmp";
  const std::string fixed = shared + "/quillmoor-" + std::to_string(getuid());
  const std::string cache = base_ + "/cache";  // not there yet: it is made
  const std::string fallback = cache + "/quillmoor-runtime";
  fs::create_directory(shared);
  SetSharedTempRootForTests(shared);
  ScopedEnv cacheHome("XDG_CACHE_HOME", cache.c_str());
  std::string folder, error;

  // Free: the fixed name is used.
  ASSERT_TRUE(GetPrivateRuntimeFolder(folder, &error)) << error;
  EXPECT_EQ(folder, fixed);

  const std::string planted = base_ + "/planted";
  fs::create_directory(planted);
  chmod(planted.c_str(), 0700);
  const struct {
    const char* squat;
    std::function<void()> make;
  } squats[] = {
      {"a symbolic link", [&] { fs::create_directory_symlink(planted, fixed); }},
      {"a folder open to others", [&] { fs::create_directory(fixed), chmod(fixed.c_str(), 0777); }},
      {"a file", [&] { std::ofstream(fixed) << "x"; }},
  };
  for (const auto& q : squats) {
    fs::remove_all(fixed);
    q.make();
    folder.clear();
    ASSERT_TRUE(GetPrivateRuntimeFolder(folder, &error)) << q.squat << ": " << error;
    EXPECT_EQ(folder, fallback) << q.squat;
    struct stat st;
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u) << q.squat;
    // The lock of the game works there.
    HANDLE h = CreateMutexA(nullptr, FALSE, "Quillmoor");
    EXPECT_NE(h, nullptr) << q.squat;
    if (h) CloseHandle(h);
  }

  // The cache folder's name taken as well: no private folder, and both reasons told.
  fs::remove_all(fallback);
  fs::create_directory_symlink(planted, fallback);
  EXPECT_FALSE(GetPrivateRuntimeFolder(folder, &error));
  EXPECT_NE(error.find(fixed), std::string::npos) << error;
  EXPECT_NE(error.find(fallback), std::string::npos) << error;
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, "Quillmoor"), nullptr);

  SetSharedTempRootForTests("");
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
  // A forked child that ends normally leaves our ownership alone.
  EXPECT_EQ(InChild([]() -> int { std::exit(0); }), 0);
  EXPECT_EQ(InChild([&] {
              HANDLE c = CreateMutexA(nullptr, FALSE, name);
              return c && WaitForSingleObject(c, 0) == WAIT_TIMEOUT ? 0 : 1;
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

struct Owner {
  HANDLE mutex;
  HANDLE owned;  // set once the worker owns the mutex
  HANDLE go;     // the worker ends when this is set
};

DWORD OwnThenEndWithoutRelease(void* arg) {
  auto* o = static_cast<Owner*>(arg);
  if (WaitForSingleObject(o->mutex, 0) != WAIT_OBJECT_0) return 1;
  WaitForSingleObject(o->mutex, 0);  // twice: every level goes with the thread
  SetEvent(o->owned);
  WaitForSingleObject(o->go, INFINITE);
  return 0;
}

TEST_F(RuntimeFolder, AThreadThatEndsOwningAMutexAbandonsItToTheNextWaiter) {
  // A platform thread, a thread of the standard library, and a named and an unnamed mutex.
  struct Case {
    bool platformThread;
    const char* name;
  };
  for (const Case& c : {Case{true, "Abandoned"}, Case{false, "Abandoned2"}, Case{true, nullptr}}) {
    SCOPED_TRACE(c.name ? c.name : "(unnamed)");
    Owner o{CreateMutexA(nullptr, FALSE, c.name), CreateEventA(nullptr, TRUE, FALSE, nullptr),
            CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    ASSERT_NE(o.mutex, nullptr);
    HANDLE thread = nullptr;
    std::thread plain;
    if (c.platformThread) {
      thread = CreateThread(nullptr, 0, OwnThenEndWithoutRelease, &o, 0, nullptr);
      ASSERT_NE(thread, nullptr);
    } else {
      plain = std::thread([&o] { OwnThenEndWithoutRelease(&o); });
    }
    ASSERT_EQ(WaitForSingleObject(o.owned, kWaitDeadlineMs), WAIT_OBJECT_0) << "the worker never owned the mutex";
    EXPECT_EQ(WaitForSingleObject(o.mutex, 0), WAIT_TIMEOUT);
    // A waiter already blocked gets the mutex when the owner ends. The time-out only
    // keeps a failure from hanging the suite.
    DWORD got = WAIT_FAILED;
    std::thread waiter([&] {
      got = WaitForSingleObject(o.mutex, 10000);
      if (got == WAIT_ABANDONED) ReleaseMutex(o.mutex);
    });
    SetEvent(o.go);
    waiter.join();
    if (thread) {
      EXPECT_EQ(WaitForSingleObject(thread, kWaitDeadlineMs), WAIT_OBJECT_0) << "the owner did not end";
      CloseHandle(thread);
    } else {
      plain.join();
    }
    EXPECT_EQ(got, WAIT_ABANDONED);
    // Released once by the waiter, it is an ordinary mutex again.
    EXPECT_EQ(WaitForSingleObject(o.mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(o.mutex));
    EXPECT_FALSE(ReleaseMutex(o.mutex));
    CloseHandle(o.mutex);
    CloseHandle(o.owned);
    CloseHandle(o.go);
  }
}

TEST_F(RuntimeFolder, AnAbandonedNamedMutexIsFreeForOtherProcessesAndSaysSo) {
  const char* name = "Quillmoor";
  HANDLE h = CreateMutexA(nullptr, FALSE, name);
  ASSERT_NE(h, nullptr);
  // A platform thread owns it and ends.
  HANDLE thread = CreateThread(
      nullptr, 0, [](void* m) -> DWORD { return WaitForSingleObject(m, 0); }, h, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, kWaitDeadlineMs), WAIT_OBJECT_0) << "the owner did not end";
  CloseHandle(thread);
  EXPECT_EQ(InChild([&] {
              HANDLE c = CreateMutexA(nullptr, FALSE, name);
              if (!c) return 1;
              if (WaitForSingleObject(c, 0) != WAIT_ABANDONED) return 2;
              return ReleaseMutex(c) ? 0 : 3;
            }),
            0);
  // The other process released it properly: nothing is abandoned any more.
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(h));
  // A process that dies owning it abandons it too; the next waiter is told.
  EXPECT_EQ(InChild([&] {
              HANDLE c = CreateMutexA(nullptr, FALSE, name);
              return c && WaitForSingleObject(c, 0) == WAIT_OBJECT_0 ? 0 : 1;
            }),
            0);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(h));
  CloseHandle(h);
  // Once nobody has it open it is gone: a new creator starts afresh.
  HANDLE again = CreateMutexA(nullptr, FALSE, name);
  std::thread([again] { WaitForSingleObject(again, 0); }).join();
  CloseHandle(again);
  HANDLE fresh = CreateMutexA(nullptr, FALSE, name);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_OBJECT_0);
  CloseHandle(fresh);
}

TEST_F(RuntimeFolder, CreatorsRacingForInitialOwnershipLeaveItWithTheCreator) {
  constexpr int kThreads = 4;
  for (int round = 0; round < 50; ++round) {
    const std::string name = "Race" + std::to_string(round);
    std::atomic<int> started{0}, tried{0};
    std::vector<int> created(kThreads), ownedByCreate(kThreads), tookIt(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        ++started;
        while (started < kThreads) std::this_thread::yield();
        HANDLE h = CreateMutexA(nullptr, TRUE, name.c_str());
        created[i] = h && GetLastError() == ERROR_SUCCESS;
        // The others try to take it at once, as a second instance does.
        if (h && !created[i]) tookIt[i] = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
        ++tried;
        while (tried < kThreads) std::this_thread::yield();
        if (created[i]) ownedByCreate[i] = ReleaseMutex(h) != FALSE;
        if (tookIt[i]) ReleaseMutex(h);
        CloseHandle(h);
      });
    }
    for (auto& t : threads) t.join();
    int creators = 0, owners = 0, takers = 0;
    for (int i = 0; i < kThreads; ++i) {
      creators += created[i];
      owners += ownedByCreate[i];
      takers += tookIt[i];
    }
    ASSERT_EQ(creators, 1) << "round " << round;
    EXPECT_EQ(owners, 1) << "round " << round;  // the creator owned what it created
    EXPECT_EQ(takers, 0) << "round " << round;
  }
}

// The folder lock: one holder at a time, whatever the descriptor or process; the system
// lets go of it with a process that ends without a word. It is the folder's own: nothing
// is made in it, and the folder renamed, reached through a link or made read-only is the
// same folder, held the same. What is no folder, or a folder the user may not open, fails
// at once with the system's reason, without waiting.
TEST(FolderLock, OneHolderAtATimeBoundToTheFolderAndWhatCannotBeLockedFailsAtOnce) {
  TempFolder folder;
  namespace fs = std::filesystem;
  fs::create_directory("project");
  cFolderLock a, b;
  ASSERT_EQ(a.Take("project"), cFolderLock::eTake::Taken);
  EXPECT_TRUE(a.Holds());
  EXPECT_TRUE(fs::is_empty("project"));
  EXPECT_EQ(b.Take("project"), cFolderLock::eTake::Held);
  EXPECT_FALSE(b.Holds());
  EXPECT_EQ(InChild([] {
              cFolderLock c;
              return c.Take("project") == cFolderLock::eTake::Held ? 0 : 1;
            }),
            0);
  fs::rename("project", "moved");
  fs::create_directory_symlink("moved", "link");
  for (const char* path : {"moved", "link", "moved\\."}) EXPECT_EQ(b.Take(path), cFolderLock::eTake::Held) << path;
  a.Release();
  EXPECT_EQ(InChild([] {
              cFolderLock c;
              if (c.Take("link") != cFolderLock::eTake::Taken) return 1;
              _exit(0);  // no release: the process ends holding it
            }),
            0);
  EXPECT_EQ(b.Take("moved"), cFolderLock::eTake::Taken);
  EXPECT_EQ(a.Take("link"), cFolderLock::eTake::Held);
  b.Release();
  fs::permissions("moved", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(a.Take("moved"), cFolderLock::eTake::Taken);
  EXPECT_EQ(b.Take("moved"), cFolderLock::eTake::Held);
  a.Release();
  fs::permissions("moved", fs::perms::owner_all);

  std::ofstream("file").put('x');
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  fs::create_symlink("target", "dangling");
  // A folder its user may enter and write but not list.
  fs::create_directory("unlisted");
  fs::permissions("unlisted", fs::perms::owner_write | fs::perms::owner_exec);
  const struct {
    const char* path;
    int error;
  } cases[] = {
      {"file", ENOTDIR}, {"fifo", ENOTDIR}, {"dangling", ENOENT}, {"missing\\lock", ENOENT}, {"unlisted", EACCES}};
  for (const auto& c : cases) {
    EXPECT_EQ(InChild([&c] {
                if (!unwritable::BindThisProcess()) return 2;
                cFolderLock d;
                int error = 0;
                if (d.Take(c.path, &error) != cFolderLock::eTake::Failed || d.Holds()) return 1;
                return error == c.error ? 0 : 3;
              }),
              0)
        << c.path;
  }
  fs::permissions("unlisted", fs::perms::owner_all);
  EXPECT_FALSE(fs::exists("target"));
}

}  // namespace
