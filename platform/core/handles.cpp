/*
 * Keeps a process-wide table that turns opaque handle values into shared kernel objects. AddHandle
 * stores a reference, FindHandle hands out a copy of it, and CloseHandle drops the table's own.
 * One mutex guards the table, but waits and the release in CloseHandle happen outside it.
 */
#include "platform/core/handles.h"

#include <mutex>
#include <unordered_map>

#include "platform/core/lasterror.h"

namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, std::shared_ptr<cKernelObject>> objects;
  std::uintptr_t next = 0x100;
};

// Never destroyed: detached threads may close handles while the program ends.
HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace

DWORD cKernelObject::WaitFor(DWORD) { return WAIT_FAILED; }

HANDLE AddHandle(std::shared_ptr<cKernelObject> object) {
  // Empty objects are never stored, so a null from FindHandle means an unknown handle.
  if (!object) return nullptr;
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  std::uintptr_t value = t.next;
  // Values run 0x100, 0x104, 0x108; closing one does not free it for reuse, so a stale handle
  // finds nothing.
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<cKernelObject> FindHandle(HANDLE handle) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<cKernelObject> object;  // released outside the table's lock
  {
    HandleTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(it->second);
    t.objects.erase(it);
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
  // This reference keeps the object alive if another thread closes the handle mid-wait.
  std::shared_ptr<cKernelObject> object = FindHandle(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->WaitFor(timeoutMs);
}
