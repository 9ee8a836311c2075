// Input as a person sends it to a real X display: key presses held for a moment and mouse
// clicks through the XTest extension (the server treats them as the keyboard's and the
// mouse's own), screenshots of the whole screen, and waiting on what the screen shows.
// For whole-program tests under Xvfb. Include after the program's headers: Xlib's macros
// (None, Status, ...) clash with names there.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/wait_until.h"
#include "support/x_windows.h"

namespace xtest {

// The whole screen as the X server has it.
struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  size_t Colours() const { return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size(); }
};

inline bool TakeShot(Display* d, Shot& shot) {
  if (!d) return false;
  const Window root = DefaultRootWindow(d);
  XWindowAttributes a{};
  XGetWindowAttributes(d, root, &a);
  XImage* image =
      XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) return false;
  shot.width = a.width;
  shot.height = a.height;
  shot.pixels.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      shot.pixels[static_cast<size_t>(y) * a.width + x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return true;
}

// Takes screenshots until one satisfies test or ms (scaled for the machine, see
// wait_until.h) have passed (a deadline, not a pace: the wait ends as soon as the screen
// shows it). The last shot stays in shot.
inline bool WaitForShot(Display* d, Shot& shot, int ms, const std::function<bool(const Shot&)>& test) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(ms));
  for (;;) {
    if (TakeShot(d, shot) && test(shot)) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Takes screenshots until the screen holds still (two shots alike in a row) and the still
// one satisfies test, where one is given; false at the deadline. The last shot stays in shot.
inline bool WaitForStillShot(Display* d, Shot& shot, int ms, const std::function<bool(const Shot&)>& test = {}) {
  Shot last;
  return WaitForShot(d, shot, ms, [&](const Shot& s) {
    const bool still = s.pixels == last.pixels;
    last = s;
    return still && (!test || test(s));
  });
}

// Whether the display has XTest. Also makes errors of requests harmless: a window the
// test looks at may be gone by the time the request reaches the server (a box closing),
// and Xlib's default handler would end the test process.
inline bool Available(Display* d) {
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  int event = 0, error = 0, major = 0, minor = 0;
  return d && XTestQueryExtension(d, &event, &error, &major, &minor);
}

inline void Key(Display* d, KeySym sym, bool down) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
  XFlush(d);
}

// A key pressed and let go as a person does: held for holdMs, longer than a frame.
inline void Tap(Display* d, KeySym sym, int holdMs = 120) {
  Key(d, sym, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
  Key(d, sym, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

// Presses a key, as a person does, until the screen shows what the press should do:
// after each press the shot is awaited for up to retryMs, and the key pressed again when
// nothing happened (a slow machine can miss a short press between two frames, and a
// person then presses again). False when ms passed without it.
inline bool PressUntil(Display* d, KeySym sym, Shot& shot, int ms, const std::function<bool(const Shot&)>& test,
                       int retryMs = 1500, int holdMs = 200) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    Tap(d, sym, holdMs);
    if (WaitForShot(d, shot, retryMs, test)) return true;
  }
  return false;
}

// The top-level window at a point of the screen (a child of the root: under a window
// manager, its frame), 0 for none.
inline Window TopAt(Display* d, int x, int y) {
  const Window root = DefaultRootWindow(d);
  Window top = 0;
  int ignoredX = 0, ignoredY = 0;
  if (!XTranslateCoordinates(d, root, root, x, y, &ignoredX, &ignoredY, &top)) return 0;
  return top;
}

// Gives a window the keyboard focus, as a click on it would under a window manager.
inline void Focus(Display* d, Window window) {
  // A window that went or was not yet shown (a box closing as it is found) refuses it.
  const xwin::ErrorsIgnored ignored(d);
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
}

// The window that has the keyboard focus (None, or PointerRoot when the keys go to the
// window under the pointer).
inline Window KeyboardFocus(Display* d) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  return focus;
}

// Whether the keyboard is in the top-level window (or its window manager's frame) that
// shows at a point of the screen, with the pointer there.
inline bool KeyboardIsAt(Display* d, int x, int y) {
  const Window top = TopAt(d, x, y);
  if (top == 0) return false;
  const Window focus = KeyboardFocus(d);
  if (focus == 0) return false;
  // The keys go to the window under the pointer, the one clicked.
  if (focus == PointerRoot) return true;
  const xwin::ErrorsIgnored ignored(d);
  return xwin::TopLevelOf(d, focus) == top;
}

// Where the keyboard is and what shows at a point, for a failure's message.
inline std::string KeyboardAndPoint(Display* d, int x, int y) {
  const Window top = TopAt(d, x, y);
  const Window focus = KeyboardFocus(d);
  char text[160];
  std::snprintf(text, sizeof text, "the keyboard is on window 0x%lx \"", focus);
  std::string said = text + xwin::TitleOf(d, focus);
  std::snprintf(text, sizeof text, "\", the window at (%d, %d) is 0x%lx", x, y, top);
  return said + text;
}

// Waits until the window manager (where there is one) has handled all the display told it
// so far, the pointer's crossings among it, and so given the keyboard where the pointer
// went: a manager handles its news in order, so a window of the test's own, mapped off
// the screen, is framed only after that, and the frame goes once the window does.
inline void SyncWithWindowManager(Display* d) {
  const Window root = DefaultRootWindow(d);
  XWindowAttributes rootAttributes{};
  if (!XGetWindowAttributes(d, root, &rootAttributes) || !(rootAttributes.all_event_masks & SubstructureRedirectMask))
    return;
  const xwin::ErrorsIgnored ignored(d);
  XSetWindowAttributes attributes{};
  const Window probe =
      XCreateWindow(d, root, -200, -200, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
  XSizeHints place{};
  place.flags = USPosition | PPosition;
  place.x = place.y = -200;
  XSetWMNormalHints(d, probe, &place);
  if (XWMHints* hints = XAllocWMHints()) {
    hints->flags = InputHint;
    hints->input = False;  // never the keyboard's
    XSetWMHints(d, probe, hints);
    XFree(hints);
  }
  XMapWindow(d, probe);
  XFlush(d);
  Window frame = 0;
  const bool framed = WaitUntil(3000, [&] {
    frame = xwin::TopLevelOf(d, probe);
    return frame != 0 && frame != probe;
  });
  XDestroyWindow(d, probe);
  XFlush(d);
  if (framed) {
    WaitUntil(3000, [&] {
      XWindowAttributes a{};
      return !XGetWindowAttributes(d, frame, &a) || a.map_state != IsViewable;
    });
  }
}

// The pointer to a point of the screen; the move then waits for the window manager to
// have handled the pointer's crossings (the move's, and those of windows that went from
// under the pointer), as a person's hand is slower than the manager: one whose focus
// follows the pointer (twm) and lags behind would otherwise move the keyboard, and the
// program's activation with it, in the middle of a click that follows (a button lets go
// of a press when its window stops being the active one).
inline void MoveTo(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XFlush(d);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  SyncWithWindowManager(d);
}

// A button pressed or let go with the pointer at a point of the screen.
inline void Button(Display* d, int x, int y, bool down, unsigned button = 1) {
  MoveTo(d, x, y);
  XTestFakeButtonEvent(d, button, down ? True : False, CurrentTime);
  XFlush(d);
}

// A click at a point of the screen: the left button held 80 ms, or another button held
// as long as asked (0 for the quickest tap, a press and release sent together).
inline void Click(Display* d, int x, int y, unsigned button = 1, int holdMs = 80) {
  MoveTo(d, x, y);
  XTestFakeButtonEvent(d, button, True, CurrentTime);
  if (holdMs > 0) {
    XFlush(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
  }
  XTestFakeButtonEvent(d, button, False, CurrentTime);
  XFlush(d);
}

// A point of the screen where no window shows (the bare desktop), searched from the
// bottom right; false when windows cover it all.
inline bool BareDesktopPoint(Display* d, int& x, int& y) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, DefaultRootWindow(d), &a)) return false;
  for (y = a.height - 8; y > 0; y -= 16) {
    for (x = a.width - 8; x > 0; x -= 16) {
      if (TopAt(d, x, y) == 0) return true;
    }
  }
  return false;
}

// A click that gives keys to what it clicked: it returns once the keyboard is in the
// clicked window. A window manager whose focus follows the pointer (twm) moves the
// keyboard a moment after the pointer enters a window, so keys sent at once could still
// reach the window the pointer came from.
inline bool ClickForKeys(Display* d, int x, int y, int ms = 10000) {
  Click(d, x, y);
  return WaitUntil(ms, [&] { return KeyboardIsAt(d, x, y); });
}

// The top-level window of a size, mapped (the lowest in the stack of those), and where it
// stands; false when none is.
inline bool FindWindowOfSize(Display* d, int width, int height, Window& window, int& x, int& y) {
  xwin::TopWindow found;
  if (!xwin::FindTopWindow(
          d, [&](const xwin::TopWindow& w) { return w.width == width && w.height == height; }, found, true))
    return false;
  window = found.window;
  x = found.x;
  y = found.y;
  return true;
}

}  // namespace xtest
