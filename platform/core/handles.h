// Kernel-object handles: the HANDLE values that CreateThread, CreateEventA and
// CreateMutexA hand out. A handle is a small number (never a pointer) that maps to
// a shared object; the object lives while a handle or a user (a running thread)
// still holds it, so a stale or foreign handle is refused instead of followed.
#pragma once

#include <memory>

#include "platform/core/wintypes.h"

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
// A mutex whose owning thread ended without releasing it: the waiter owns it now, but
// what it guards may be half-changed.
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

class cKernelObject {
 public:
  cKernelObject() = default;
  cKernelObject(const cKernelObject&) = delete;
  cKernelObject& operator=(const cKernelObject&) = delete;
  virtual ~cKernelObject() = default;
  // Waits until the object is signalled: WAIT_OBJECT_0, WAIT_TIMEOUT, WAIT_ABANDONED
  // (a mutex) or WAIT_FAILED (an object that cannot be waited on).
  virtual DWORD WaitFor(DWORD timeoutMs);
};

// Gives the object a new handle (each call a distinct value).
HANDLE AddHandle(std::shared_ptr<cKernelObject> object);
// The object of a live handle, or null.
std::shared_ptr<cKernelObject> FindHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> FindHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(FindHandle(handle));
}

// Closes one handle; the object goes when its last holder lets go. FALSE (with
// ERROR_INVALID_HANDLE) for a value that is not a live handle.
BOOL CloseHandle(HANDLE handle);
// Waits on a thread, event or mutex handle; WAIT_FAILED for an invalid handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
