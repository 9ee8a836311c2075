/*
 * Injects pointer motion and button events into an X display and reads back its top windows, focus
 * and pixels. A call opens its own Connection, checks it, sends its requests and closes it on
 * return, so no call depends on another's connection. The covering window is the exception: its
 * connection stays in g_other from XCoverWithOtherClient until XUncover, since the window lives
 * only as long as that connection.
 */
#include "x11_input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

#include "support/x_windows.h"

namespace {

// A connection of its own for each request: the requests are few. By default to the
// display DISPLAY names.
struct Connection {
  explicit Connection(const char* name = nullptr) : display(XOpenDisplay(name)) {}
  Display* display;
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
  bool HasTest() const {
    int event = 0, error = 0, major = 0, minor = 0;
    return display && XTestQueryExtension(display, &event, &error, &major, &minor);
  }
};

}  // namespace

bool XTestMovePointer(int x, int y) {
  Connection c;
  if (!c.HasTest()) return false;
  // Screen -1 means the one the pointer is on.
  XTestFakeMotionEvent(c.display, -1, x, y, CurrentTime);
  XSync(c.display, False);
  return true;
}

namespace {
Display* g_other = nullptr;  // the other client's connection, while its window shows
}  // namespace

bool XCoverWithOtherClient(int x, int y, int width, int height) {
  // Drops an earlier cover first, so that its connection is closed before g_other is overwritten.
  XUncover();
  g_other = XOpenDisplay(nullptr);
  if (!g_other) return false;
  XSetWindowAttributes a{};
  // Keeps the window manager from framing or moving the window, so it covers exactly the rectangle
  // asked for.
  a.override_redirect = True;
  a.background_pixel = BlackPixel(g_other, DefaultScreen(g_other));
  Window w = XCreateWindow(g_other, DefaultRootWindow(g_other), x, y, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                           CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(g_other, w);
  XSync(g_other, False);
  return true;
}

void XUncover() {
  if (g_other) XCloseDisplay(g_other);
  g_other = nullptr;
}

bool XTestButton(int x, int y, bool down) {
  Connection c;
  if (!c.HasTest()) return false;
  XTestFakeMotionEvent(c.display, -1, x, y, CurrentTime);
  // The server holds the button state, so a press outlasts this connection until a later call
  // releases it.
  XTestFakeButtonEvent(c.display, 1, down ? True : False, CurrentTime);
  XSync(c.display, False);
  return true;
}

bool XTestClick(int x, int y) { return XTestClick(std::string(), x, y); }

bool XTestClick(const std::string& display, int x, int y) {
  Connection c(display.empty() ? nullptr : display.c_str());
  if (!c.HasTest()) return false;
  XTestFakeMotionEvent(c.display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(c.display, 1, True, CurrentTime);
  XTestFakeButtonEvent(c.display, 1, False, CurrentTime);
  XSync(c.display, False);
  return true;
}

std::vector<unsigned long> XShownTopWindows(const std::string& display) {
  Connection c(display.empty() ? nullptr : display.c_str());
  std::vector<unsigned long> ids;
  if (!c.display) return ids;
  for (const xwin::TopWindow& w : xwin::ShownTopWindows(c.display)) ids.push_back(w.window);
  return ids;
}

bool XTestClickHeld(const std::string& display, int x, int y, int holdMs) {
  Connection c(display.empty() ? nullptr : display.c_str());
  if (!c.HasTest()) return false;
  XTestFakeMotionEvent(c.display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(c.display, 1, True, CurrentTime);
  // Sends the press before the sleep; otherwise it would wait in Xlib's buffer and reach the
  // server together with the release.
  XSync(c.display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
  XTestFakeButtonEvent(c.display, 1, False, CurrentTime);
  XSync(c.display, False);
  return true;
}

unsigned long XTopWindowAt(const std::string& display, int x, int y) {
  Connection c(display.empty() ? nullptr : display.c_str());
  xwin::TopWindow found;
  // The right and bottom edges are outside: a window at x 100 and 50 wide covers 100 to 149.
  if (!c.display ||
      !xwin::FindTopWindow(
          c.display,
          [&](const xwin::TopWindow& w) { return x >= w.x && y >= w.y && x < w.x + w.width && y < w.y + w.height; },
          found))
    return 0;
  return found.window;
}

unsigned long XKeyboardFocus() {
  Connection c;
  if (!c.display) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(c.display, &focus, &revert);
  // This can also be PointerRoot (1), when the focus follows the pointer and names no window.
  return focus;
}

bool XScreenPixels(int x, int y, int width, int height, std::vector<std::uint32_t>& out) {
  Connection c;
  if (!c.display || width <= 0 || height <= 0) return false;
  // An image of the root includes the windows over it. The rectangle must lie within the root, or
  // the server answers BadMatch.
  XImage* image = XGetImage(c.display, DefaultRootWindow(c.display), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return false;
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      // At width 3, column 2 of row 1 goes to index 5.
      out[static_cast<size_t>(row) * width + col] = static_cast<std::uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return true;
}
