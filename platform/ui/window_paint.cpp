// Invalid areas and the paint messages: what waits for a paint, and the paint and window
// DCs.

#include <algorithm>

#include "platform/gfx/dib.h"
#include "platform/ui/windowparts.h"

namespace ui {

// Keeps each window's invalid flag in step with the state's list of waiting windows, which
// GenerateLayer scans to make WM_PAINT. Taking that message clears nothing, so it comes again
// until BeginPaint or ValidateRect ends the wait. Invalidation only records an area and wakes the
// window's thread, while UpdateWindow sends the paint at once.
void SetInvalid(Window& w, bool invalid) {
  w.invalid = invalid;
  if (invalid) {
    S().invalid.emplace(w.hwnd, &w);
  } else {
    S().invalid.erase(w.hwnd);
  }
}

void InvalidateTree(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  SIZE c = ClientSize(*w);
  SetInvalid(*w, true);
  // Replaces a smaller area already waiting, since the whole client area covers it.
  w->invalidRect = RECT{0, 0, c.cx, c.cy};
  for (HWND child : w->children) InvalidateTree(child);
  WakeThread(w->thread);
}

}  // namespace ui

using namespace ui;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  SIZE c = ClientSize(*w);
  RECT r = rect ? *rect : RECT{0, 0, c.cx, c.cy};
  // The stored rectangle counts only while the flag is set. Then the two areas become one box
  // around both: {0,0,10,10} and {50,50,60,60} give {0,0,60,60}.
  if (w->invalid) {
    w->invalidRect.left = std::min(w->invalidRect.left, r.left);
    w->invalidRect.top = std::min(w->invalidRect.top, r.top);
    w->invalidRect.right = std::max(w->invalidRect.right, r.right);
    w->invalidRect.bottom = std::max(w->invalidRect.bottom, r.bottom);
  } else {
    w->invalidRect = r;
  }
  SetInvalid(*w, true);
  WakeThread(w->thread);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  SetInvalid(*w, false);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  bool paint;
  {
    // The lock is let go before the send: a window of another thread is painted by that thread,
    // which needs the lock.
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    paint = w->invalid;
  }
  if (paint && IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  return w->invalid ? TRUE : FALSE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !paint) return nullptr;
  *paint = PAINTSTRUCT{};
  // Read before SetInvalid clears the flag, or the area would come out empty.
  paint->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  paint->fErase = TRUE;
  SetInvalid(*w, false);
  paint->hdc = BeginWindowPaint(hwnd);
  if (paint->hdc) {
    // A nonzero answer means the window erased its background, so fErase tells the painter whether
    // erasing is still to do.
    paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
  }
  return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint) EndWindowPaint(hwnd, paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  Guard g(Lock());
  if (!hwnd || hwnd == kDesktop) {
    static HDC desktop = CreateCompatibleDC(nullptr);
    return desktop;
  }
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // The window's own DC draws into its place of its top-level window's surface; until it
  // is released, whatever it draws goes to the host with every flush of that surface.
  HDC dc = WindowDC(hwnd);
  if (dc) ++w->dcHolds;
  return dc;
}

int ReleaseDC(HWND hwnd, HDC dc) {
  HDC own = nullptr;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    own = w ? w->dc : nullptr;
    // Gives back one hold taken by GetDC; the count never drops below zero.
    if (own && own == dc && w->dcHolds > 0) --w->dcHolds;
  }
  if (!own || own != dc) return 0;
  MarkPainted(hwnd);
  return 1;
}
