#include "platform/core/sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/threads.h"

namespace {

bool Refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// The file name of a mutex: safe bytes as they are, others as %XX; a long name is
// cut and ends in a hash of the whole, so every name gives one short, safe file name.
std::string LockFileStem(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (out.size() > 160) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    char tail[20];
    std::snprintf(tail, sizeof(tail), "~%016llx", static_cast<unsigned long long>(h));
    out = out.substr(0, 140) + tail;
  }
  return "mutex-" + out;
}

int OpenLockFile(const std::string& path) {
  return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

class cMutexObject;

// The mutexes the calling thread owns, let go of as abandoned when the thread ends.
struct OwnedMutexes {
  DWORD thread = 0;  // the owning thread's id, kept for the end of the thread
  std::vector<std::weak_ptr<cMutexObject>> held;
  ~OwnedMutexes();  // a thread that is not a platform thread ends here
};
thread_local OwnedMutexes t_owned;

// Drops a mutex the thread no longer owns (and any that was destroyed meanwhile).
void Forget(const cMutexObject* m) {
  auto& held = t_owned.held;
  held.erase(std::remove_if(held.begin(), held.end(),
                            [m](const std::weak_ptr<cMutexObject>& w) {
                              auto alive = w.lock();
                              return !alive || alive.get() == m;
                            }),
             held.end());
}

// The owner file holds one byte: '1' while a thread of some process owns the mutex,
// '0' once the owner released it. A '1' found by the next owner means the previous one
// ended (or its process died) without releasing.
constexpr char kOwned = '1';
constexpr char kFree = '0';

class cMutexObject : public cKernelObject, public std::enable_shared_from_this<cMutexObject> {
 public:
  std::string name;          // empty: a mutex of this process only
  pid_t process = getpid();  // a forked child opens its own, never its parent's
  int presenceFd = -1;       // shared lock while this process has the mutex open
  int ownerFd = -1;          // exclusive lock while a thread of this process owns it
  std::mutex lock;
  std::condition_variable changed;
  DWORD ownerThread = 0;
  DWORD recursion = 0;
  bool abandoned = false;  // unnamed: the last owner ended without releasing

  ~cMutexObject() override {
    if (ownerFd >= 0) close(ownerFd);
    if (presenceFd >= 0) close(presenceFd);
  }

  // The mark only tells a later owner about an abandonment: a failed write leaves
  // ownership as it is.
  void Mark(char state) {
    if (ownerFd < 0) return;
    [[maybe_unused]] const ssize_t written = pwrite(ownerFd, &state, 1, 0);
  }

  // Takes the free mutex for the calling thread (lock held): this process's part, then
  // the other processes' through the owner file. False when another process owns it.
  bool TakeLocked(DWORD me, bool& wasAbandoned) {
    if (ownerFd >= 0) {
      // A named mutex: the owner file speaks for every process, this one included.
      if (flock(ownerFd, LOCK_EX | LOCK_NB) != 0) return false;
      char state = kFree;
      wasAbandoned = pread(ownerFd, &state, 1, 0) == 1 && state == kOwned;
      Mark(kOwned);
    } else {
      wasAbandoned = abandoned;
    }
    abandoned = false;
    ownerThread = me;
    recursion = 1;
    t_owned.thread = me;
    t_owned.held.push_back(weak_from_this());
    return true;
  }

  // Takes ownership for the calling thread: WAIT_OBJECT_0, WAIT_ABANDONED (owned now,
  // the previous owner ended without releasing) or WAIT_TIMEOUT.
  DWORD Acquire(DWORD timeoutMs) {
    DWORD me = GetCurrentThreadId();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
      if (ownerThread == me) {
        ++recursion;
        return WAIT_OBJECT_0;
      }
      if (ownerThread == 0) {
        // Free in this process: the other processes are asked through the lock file.
        bool wasAbandoned = false;
        if (TakeLocked(me, wasAbandoned)) return wasAbandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
        if (timeoutMs != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
        changed.wait_for(guard, std::chrono::milliseconds(1));
        continue;
      }
      if (timeoutMs == INFINITE) {
        changed.wait(guard);
      } else if (changed.wait_until(guard, deadline) == std::cv_status::timeout && ownerThread != 0) {
        return WAIT_TIMEOUT;
      }
    }
  }

  bool Release() {
    {
      std::lock_guard<std::mutex> guard(lock);
      if (ownerThread != GetCurrentThreadId() || recursion == 0) return false;
      if (--recursion != 0) return true;
      ownerThread = 0;
      Mark(kFree);
      if (ownerFd >= 0) flock(ownerFd, LOCK_UN);
    }
    changed.notify_all();
    Forget(this);
    return true;
  }

  // The owning thread ends: every level of ownership goes, and the next owner is told.
  void Abandon(DWORD thread) {
    // A forked child that ends has a copy of its parent's list: the lock it would let
    // go of is its parent's (the open file is shared), so it leaves it alone.
    if (process != getpid()) return;
    {
      std::lock_guard<std::mutex> guard(lock);
      if (ownerThread != thread) return;
      ownerThread = 0;
      recursion = 0;
      abandoned = true;
      if (ownerFd >= 0) flock(ownerFd, LOCK_UN);  // its mark stays "owned": the next owner is told
    }
    changed.notify_all();
  }

  DWORD WaitFor(DWORD timeoutMs) override { return Acquire(timeoutMs); }
};

OwnedMutexes::~OwnedMutexes() { AbandonMutexesOfThisThread(); }

// Named mutexes this process has open, so a second CreateMutexA finds the same one.
struct MutexNames {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<cMutexObject>> open;
};

MutexNames& Names() {
  static MutexNames* names = new MutexNames;
  return *names;
}

std::string& SharedTempRoot() {
  static std::string root = "/tmp";
  return root;
}

// Makes the folder (mode 0700) unless it exists; true when it is a folder of this user
// that no one else can reach, and not a symbolic link.
bool MakePrivateFolder(const std::string& folder, std::string* error) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return Refuse(error, folder + ": cannot be created: " + std::strerror(errno));
  }
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0) return Refuse(error, folder + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return Refuse(error, folder + ": not a directory");
  if (st.st_uid != getuid()) return Refuse(error, folder + ": owned by another user");
  if ((st.st_mode & 077) != 0) return Refuse(error, folder + ": open to other users");
  return true;
}

// Opens the lock files of a name; `created` tells whether no process had it open.
// Ownership for a creator is taken in the same step, before any other process or
// thread can reach the new mutex. False on failure.
bool OpenNamed(cMutexObject& m, const std::string& folder, bool initialOwner, bool& created) {
  std::string stem = folder + "/" + LockFileStem(m.name);
  // The gate serialises the "does anyone have it?" check between processes.
  int gate = OpenLockFile(stem + ".gate");
  if (gate < 0) return false;
  if (flock(gate, LOCK_EX) != 0) {
    close(gate);
    return false;
  }
  m.presenceFd = OpenLockFile(stem + ".open");
  m.ownerFd = OpenLockFile(stem + ".own");
  bool ok = m.presenceFd >= 0 && m.ownerFd >= 0;
  if (ok) {
    // Nobody else holds a shared lock exactly when an exclusive one is free.
    created = flock(m.presenceFd, LOCK_EX | LOCK_NB) == 0;
    ok = flock(m.presenceFd, LOCK_SH) == 0;
  }
  if (ok && created) {
    // A new mutex: what an earlier one of that name left in the owner file is past.
    std::lock_guard<std::mutex> guard(m.lock);
    m.Mark(kFree);
    bool wasAbandoned = false;
    if (initialOwner) ok = m.TakeLocked(GetCurrentThreadId(), wasAbandoned);
  }
  close(gate);
  return ok;
}

}  // namespace

void SetSharedTempRootForTests(const std::string& root) { SharedTempRoot() = root.empty() ? "/tmp" : root; }

bool GetPrivateRuntimeFolder(std::string& folder, std::string* error) {
  // Each place in turn, the reasons of those passed over kept: XDG_RUNTIME_DIR (which a
  // session of another user, "su" or "sudo -u", often carries unusable), the shared
  // temporary folder's fixed name (which another user or a planted link can take first),
  // then a folder under the user's own cache folder.
  std::string passed;
  auto passOver = [&passed](const std::string& why) { passed += (passed.empty() ? "" : "; ") + why; };
  // Found: error tells the places passed over (empty when none was).
  auto found = [&passed, error] {
    if (error) *error = passed;
    return true;
  };
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && xdg[0] == '/') {
    std::string xdgError;
    folder = std::string(xdg) + "/quillmoor";
    if (MakePrivateFolder(folder, &xdgError)) return found();
    passOver(xdgError);
  }
  std::string tmpError;
  folder = SharedTempRoot() + "/quillmoor-" + std::to_string(static_cast<unsigned long long>(getuid()));
  if (MakePrivateFolder(folder, &tmpError)) return found();
  passOver(tmpError);
  // The cache folder itself may not exist yet; made as private as the standard asks.
  std::string cache;
  if (!GetUserBaseFolder("XDG_CACHE_HOME", ".cache", cache)) {
    passOver(std::string("no cache folder (HOME is not set, or the folder cannot be created: ") + std::strerror(errno) +
             ")");
    return Refuse(error, passed);
  }
  std::string cacheError;
  folder = cache + "/quillmoor-runtime";
  if (MakePrivateFolder(folder, &cacheError)) return found();
  passOver(cacheError);
  return Refuse(error, passed);
}

std::string DescribePrivateRuntimeFolder() {
  std::string folder, why;
  if (!GetPrivateRuntimeFolder(folder, &why)) return "none (" + why + ")";
  return why.empty() ? folder : folder + " (passed over: " + why + ")";
}

HANDLE CreateMutexA(void*, BOOL initialOwner, LPCSTR name) {
  std::string key = name ? name : "";
  std::shared_ptr<cMutexObject> mutex;
  bool created = true;
  if (!key.empty()) {
    // The list stays locked until a creator owns its new mutex, so no other thread of
    // this process can take it first.
    MutexNames& names = Names();
    std::lock_guard<std::mutex> guard(names.lock);
    mutex = names.open[key].lock();
    if (mutex && mutex->process != getpid()) mutex.reset();
    if (mutex) {
      // As on Windows, the owner flag counts only for the one that creates it.
      created = false;
    } else {
      std::string folder;
      if (!GetPrivateRuntimeFolder(folder)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      mutex = std::make_shared<cMutexObject>();
      mutex->name = key;
      if (!OpenNamed(*mutex, folder, initialOwner != FALSE, created)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      names.open[key] = mutex;
    }
  } else {
    mutex = std::make_shared<cMutexObject>();
    if (initialOwner) {
      std::lock_guard<std::mutex> guard(mutex->lock);
      bool wasAbandoned = false;
      mutex->TakeLocked(GetCurrentThreadId(), wasAbandoned);  // nobody else can know it yet
    }
  }
  HANDLE handle = AddHandle(mutex);
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return handle;
}

BOOL ReleaseMutex(HANDLE handle) {
  auto mutex = FindHandleAs<cMutexObject>(handle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!mutex->Release()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}

void AbandonMutexesOfThisThread() {
  std::vector<std::weak_ptr<cMutexObject>> held;
  held.swap(t_owned.held);
  for (const auto& w : held) {
    if (auto m = w.lock()) m->Abandon(t_owned.thread);
  }
}

cFolderLock::eTake cFolderLock::Take(LPCSTR path, int* error) {
  Release();
  const std::string host = HostPath(path ? path : "");
  // Read access is all a folder can be opened with; O_DIRECTORY refuses anything else
  // before it is opened (a FIFO waits for no writer).
  int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  auto fail = [&](int reason) {
    if (fd >= 0) close(fd);
    if (error) *error = reason;
    return eTake::Failed;
  };
  if (fd < 0) return fail(errno);
  int locked;
  while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    // A file system that takes no lock through a read-only descriptor (NFS emulates flock
    // with record locks, whose exclusive kind needs a writable one) fails here too.
    if (errno != EWOULDBLOCK) return fail(errno);
    close(fd);
    return eTake::Held;
  }
  m_nFd = fd;
  if (error) *error = 0;
  return eTake::Taken;
}

void cFolderLock::Release() {
  if (m_nFd < 0) return;
  close(m_nFd);
  m_nFd = -1;
}
