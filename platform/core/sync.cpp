#include "platform/core/sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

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

class cMutexObject : public cKernelObject {
 public:
  std::string name;          // empty: a mutex of this process only
  pid_t process = getpid();  // a forked child opens its own, never its parent's
  int presenceFd = -1;       // shared lock while this process has the mutex open
  int ownerFd = -1;          // exclusive lock while a thread of this process owns it
  std::mutex lock;
  std::condition_variable changed;
  DWORD ownerThread = 0;
  DWORD recursion = 0;

  ~cMutexObject() override {
    if (ownerFd >= 0) close(ownerFd);
    if (presenceFd >= 0) close(presenceFd);
  }

  // Takes ownership for the calling thread; false at the time-out.
  bool Acquire(DWORD timeoutMs) {
    DWORD me = GetCurrentThreadId();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
      if (ownerThread == me) {
        ++recursion;
        return true;
      }
      if (ownerThread == 0) {
        // Free in this process: the other processes are asked through the lock file.
        if (ownerFd < 0 || flock(ownerFd, LOCK_EX | LOCK_NB) == 0) {
          ownerThread = me;
          recursion = 1;
          return true;
        }
        if (timeoutMs != INFINITE && std::chrono::steady_clock::now() >= deadline) return false;
        changed.wait_for(guard, std::chrono::milliseconds(1));
        continue;
      }
      if (timeoutMs == INFINITE) {
        changed.wait(guard);
      } else if (changed.wait_until(guard, deadline) == std::cv_status::timeout && ownerThread != 0) {
        return false;
      }
    }
  }

  bool Release() {
    std::lock_guard<std::mutex> guard(lock);
    if (ownerThread != GetCurrentThreadId() || recursion == 0) return false;
    if (--recursion == 0) {
      ownerThread = 0;
      if (ownerFd >= 0) flock(ownerFd, LOCK_UN);
      changed.notify_all();
    }
    return true;
  }

  DWORD WaitFor(DWORD timeoutMs) override { return Acquire(timeoutMs) ? WAIT_OBJECT_0 : WAIT_TIMEOUT; }
};

// Named mutexes this process has open, so a second CreateMutexA finds the same one.
struct MutexNames {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<cMutexObject>> open;
};

MutexNames& Names() {
  static MutexNames* names = new MutexNames;
  return *names;
}

// Opens the lock files of a name; `created` tells whether no process had it open.
bool OpenNamed(cMutexObject& m, const std::string& folder, bool& created) {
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
  close(gate);
  return ok;
}

}  // namespace

bool GetPrivateRuntimeFolder(std::string& folder, std::string* error) {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && xdg[0] == '/') {
    folder = std::string(xdg) + "/quillmoor";
  } else {
    folder = "/tmp/quillmoor-" + std::to_string(static_cast<unsigned long long>(getuid()));
  }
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

HANDLE CreateMutexA(void*, BOOL initialOwner, LPCSTR name) {
  std::string key = name ? name : "";
  std::shared_ptr<cMutexObject> mutex;
  bool created = true;
  if (!key.empty()) {
    MutexNames& names = Names();
    std::lock_guard<std::mutex> guard(names.lock);
    mutex = names.open[key].lock();
    if (mutex && mutex->process != getpid()) mutex.reset();
    if (mutex) {
      created = false;
    } else {
      std::string folder;
      if (!GetPrivateRuntimeFolder(folder)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      mutex = std::make_shared<cMutexObject>();
      mutex->name = key;
      if (!OpenNamed(*mutex, folder, created)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      names.open[key] = mutex;
    }
  } else {
    mutex = std::make_shared<cMutexObject>();
  }
  // As on Windows, the owner flag counts only for the process that creates it.
  if (created && initialOwner) mutex->Acquire(0);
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
