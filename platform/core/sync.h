// Named mutexes that the processes of one user share (the programs' single-instance
// guards), and the private per-user runtime folder that holds their lock files.
//
// A named mutex exists while any process holds a handle to it: CreateMutexA reports
// ERROR_ALREADY_EXISTS (through GetLastError) when this or another process already
// has it open. Ownership (the initial-owner flag, WaitForSingleObject, ReleaseMutex)
// is exclusive across processes and recursive within the owning thread. Both are
// flock locks on files in the runtime folder, so a process that dies lets go.
//
// A thread that ends (or a process that dies) while it owns a mutex abandons it, as on
// Windows: the mutex is free again and the next thread to take it, in any process, gets
// WAIT_ABANDONED instead of WAIT_OBJECT_0 (it owns the mutex either way). A creator with
// the initial-owner flag owns the new mutex before any other thread or process can
// reach it.
#pragma once

#include <string>

#include "platform/core/handles.h"
#include "platform/core/lasterror.h"
#include "platform/core/wintypes.h"

// Not in the common type header yet: ReleaseMutex by a thread that does not own it.
constexpr DWORD ERROR_NOT_OWNER = 288;

// The private runtime folder, the first usable of: "$XDG_RUNTIME_DIR/quillmoor" when that
// variable holds an absolute path, "/tmp/quillmoor-<uid>", and "<cache>/quillmoor-runtime"
// (the cache folder being $XDG_CACHE_HOME or ~/.cache). Each is created with mode 0700, and
// passed over when it is not a directory of our own user, is a symbolic link, or can be
// reached by anyone else (a name taken by another user first, an XDG_RUNTIME_DIR of
// another user's session). True with the reasons for the places passed over in `error`
// (empty when none was); false, with the reasons for all, when none is usable.
bool GetPrivateRuntimeFolder(std::string& folder, std::string* error = nullptr);
// The runtime folder in use for a program's report: its path, with the places passed over
// and why, or "none" with the reasons.
std::string DescribePrivateRuntimeFolder();
// Where the fixed name lives instead of "/tmp" (empty: "/tmp" again), for tests.
void SetSharedTempRootForTests(const std::string& root);

// A null or empty name gives a mutex of this process only. The name is CP932 text.
// Null on failure (for example an unusable runtime folder: ERROR_ACCESS_DENIED).
HANDLE CreateMutexA(void* securityAttributes, BOOL initialOwner, LPCSTR name);
// Gives up one level of ownership; FALSE when the calling thread does not own it.
BOOL ReleaseMutex(HANDLE mutex);

// Lets go of every mutex the calling thread owns, as abandoned: the next waiter (in this
// or another process) owns it and gets WAIT_ABANDONED. Runs by itself when a thread
// ends (a platform thread before its handle is signalled, any other thread at its end);
// nothing else needs to call it.
void AbandonMutexesOfThisThread();

// An exclusive lock on a folder for as long as the object holds it (flock on the folder
// itself): no other holder, in this or another process of any user or session, takes it
// meanwhile, and the system lets go of it when the process ends or dies. Being the
// folder's own, the lock is bound to no name inside it: nothing is made or changed there,
// and removing or replacing a file cannot free it; a folder renamed or reached through a
// symbolic link is the same folder, locked the same.
class cFolderLock {
 public:
  enum class eTake {
    Taken,   // this object holds it
    Held,    // another holder has it
    Failed,  // no lock: the path names no folder, the folder cannot be opened (no read
             // permission), or its file system takes no such lock (the reason in *error)
  };
  cFolderLock() = default;
  ~cFolderLock() { Release(); }
  cFolderLock(const cFolderLock&) = delete;
  cFolderLock& operator=(const cFolderLock&) = delete;

  // path: CP932, the system's form, relative to the current folder or absolute. A lock
  // this object held is let go of first.
  eTake Take(LPCSTR path, int* error = nullptr);
  void Release();
  bool Holds() const { return m_nFd >= 0; }

 private:
  int m_nFd = -1;
};
