// Named mutexes that the processes of one user share (the programs' single-instance
// guards), and the private per-user runtime folder that holds their lock files.
//
// A named mutex exists while any process holds a handle to it: CreateMutexA reports
// ERROR_ALREADY_EXISTS (through GetLastError) when this or another process already
// has it open. Ownership (the initial-owner flag, WaitForSingleObject, ReleaseMutex)
// is exclusive across processes and recursive within the owning thread. Both are
// flock locks on files in the runtime folder, so a process that dies lets go.
#pragma once

#include <string>

#include "platform/core/handles.h"
#include "platform/core/lasterror.h"
#include "platform/core/wintypes.h"

// Not in the common type header yet: ReleaseMutex by a thread that does not own it.
constexpr DWORD ERROR_NOT_OWNER = 288;

// The private runtime folder: "$XDG_RUNTIME_DIR/quillmoor" when that variable holds
// an absolute path, else "/tmp/quillmoor-<uid>". Created with mode 0700; refused
// (false, with a reason in `error`) when it is not a directory of our own user, is a
// symbolic link, or can be reached by anyone else.
bool GetPrivateRuntimeFolder(std::string& folder, std::string* error = nullptr);

// A null or empty name gives a mutex of this process only. The name is CP932 text.
// Null on failure (for example an unusable runtime folder: ERROR_ACCESS_DENIED).
HANDLE CreateMutexA(void* securityAttributes, BOOL initialOwner, LPCSTR name);
// Gives up one level of ownership; FALSE when the calling thread does not own it.
BOOL ReleaseMutex(HANDLE mutex);
