/*
 * Holds the caret rectangle under a mutex and the text and cursor settings as separate atomics; a
 * changed rectangle or cursor setting asks for a wake-up.
 */
#include "platform/host/host_ime.h"

#include <atomic>
#include <mutex>

#include "platform/host/host_windows.h"

namespace {
std::mutex g_lock;
HostTextInputRect g_rect;
std::uint64_t g_serial = 0;
std::atomic<bool> g_deliversText{false};
std::atomic<bool> g_cursorShown{true};
std::atomic<int> g_cursorShape{0};
}  // namespace

void HostSetTextInputRect(const HostTextInputRect& rect) {
  {
    std::lock_guard<std::mutex> g(g_lock);
    // The same rectangle again leaves the serial alone and wakes nobody.
    if (rect.window == g_rect.window && rect.x == g_rect.x && rect.y == g_rect.y && rect.width == g_rect.width &&
        rect.height == g_rect.height) {
      return;
    }
    g_rect = rect;
    ++g_serial;
  }
  HostWakeShow();
}

HostTextInputRect HostGetTextInputRect(std::uint64_t* serial) {
  std::lock_guard<std::mutex> g(g_lock);
  // Read under the same lock as the rectangle, so the two belong together.
  if (serial) *serial = g_serial;
  return g_rect;
}

void HostSetDeliversText(bool delivers) { g_deliversText = delivers; }
bool HostDeliversText() { return g_deliversText; }

void HostSetCursorShown(bool shown) {
  // exchange gives the previous value in one step, so repeating a setting causes no wake-up.
  if (g_cursorShown.exchange(shown) != shown) HostWakeShow();
}
bool HostCursorShown() { return g_cursorShown; }

void HostSetCursorShape(int shape) {
  if (g_cursorShape.exchange(shape) != shape) HostWakeShow();
}
int HostCursorShape() { return g_cursorShape; }
