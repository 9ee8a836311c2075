/*
 * Holds the window that a fault should close, the chosen reaction and the two window calls, each
 * in its own atomic so that threads may set and read them.
 */
#include "runtime/base/mainwnd.h"

#include <atomic>

#include "platform/core/threads.h"

namespace {
std::atomic<HWND> s_mainWindow{nullptr};
std::atomic<eFaultClose> s_reaction{eFaultClose::PostClose};
std::atomic<BOOL (*)(HWND, UINT, WPARAM, LPARAM)> s_post{&PostMessageA};
std::atomic<BOOL (*)(HWND)> s_destroy{nullptr};
std::atomic<int> s_requests{0};
}  // namespace

void SetMainWindow(HWND hwnd) { s_mainWindow = hwnd; }
HWND GetMainWindow() { return s_mainWindow; }
void SetFaultCloseReaction(eFaultClose reaction) { s_reaction = reaction; }
eFaultClose GetFaultCloseReaction() { return s_reaction; }

void SetWindowCloseCalls(BOOL (*postMessage)(HWND, UINT, WPARAM, LPARAM), BOOL (*destroyWindow)(HWND)) {
  s_post = postMessage;
  s_destroy = destroyWindow;
}

void PostCloseTo(HWND hwnd) {
  ++s_requests;
  // With no post call installed the request is still counted and nothing is sent.
  if (auto post = s_post.load()) post(hwnd, WM_CLOSE, 0, 0);
}

void CloseMainWindowOnFault() {
  HWND hwnd = s_mainWindow;
  // Keep returns before the counter, so a refused close does not show in GetCloseRequestCount.
  if (s_reaction == eFaultClose::Keep) return;
  if (s_reaction == eFaultClose::Destroy) {
    ++s_requests;
    if (auto destroy = s_destroy.load()) destroy(hwnd);
    return;
  }
  PostCloseTo(hwnd);
}

int GetCloseRequestCount() { return s_requests; }
