// Finds the dialog that another thread of the test shows. The test reads it from the
// window layer, which keeps its state under a lock, and never from the dialog object,
// whose handle the dialog's own thread writes as messages arrive.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/threads.h"
#include "platform/ui/winuser.h"

// Waits up to 5 s for a dialog made by the thread whose id `thread` holds (0 until that
// thread stores it) to be shown; a shown dialog is the foreground window. Its handle, or
// null.
inline HWND WaitForDialogOf(const std::atomic<DWORD>& thread) {
  for (int i = 0; i < 5000; ++i) {
    const HWND f = GetForegroundWindow();
    char name[16] = {};
    if (f && thread.load() != 0 && GetWindowThreadProcessId(f, nullptr) == thread.load() &&
        GetClassNameA(f, name, sizeof name) > 0 && std::strcmp(name, "#32770") == 0 && IsWindowVisible(f))
      return f;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return nullptr;
}
