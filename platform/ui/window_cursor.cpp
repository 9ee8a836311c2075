// The cursor: its position, its shape and whether it is shown.

#include <atomic>

#include "platform/host/host_ime.h"
#include "platform/host/host_windows.h"
#include "platform/ui/windowparts.h"

using namespace ui;

// Keeps the cursor's place, away flag and show count in the shared state under Lock(), and its
// shape in an atomic. PointerLeft sets the away flag and SetCursorPos clears it. Shape and
// visibility also go to the host.
BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  Guard g(Lock());
  *point = S().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Guard g(Lock());
  S().cursor = POINT{x, y};
  S().cursorAway = false;
  return TRUE;
}

void ui::PointerLeft() {
  Guard g(Lock());
  S().cursorAway = true;
}

bool ui::PointerAway() {
  Guard g(Lock());
  return S().cursorAway;
}

namespace {
std::atomic<HCURSOR> g_cursor{nullptr};
}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  auto id = reinterpret_cast<std::uintptr_t>(name);
  bool system = !instance && (id == 32512 || id == 32513 || id == 32514 || id == 32515 ||
                              (id >= 32642 && id <= 32646) || (id >= 32648 && id <= 32650));
  // A system cursor's handle is its id itself, so SetCursor can pass the host the number.
  return system ? reinterpret_cast<HCURSOR>(id) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HostSetCursorShape(static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor)));
  return g_cursor.exchange(cursor);
}

HCURSOR GetCursor() { return g_cursor.load(); }

int ShowCursor(BOOL show) {
  Guard g(Lock());
  // From 0, two hides give -2; one show then leaves the cursor hidden at -1, and the next shows
  // it.
  S().cursorCount += show ? 1 : -1;
  HostSetCursorShown(S().cursorCount >= 0);
  return S().cursorCount;
}

BOOL MessageBeep(UINT) {
  HostRingBell();
  return TRUE;
}
