/*
 * Asks the X server about the window behind an SDL window, or acts on that window as a window
 * manager or another client would. X11Of turns the SDL window into an Xlib display and window id;
 * where it fails, callers return false or do nothing. Direct Xlib requests go out on SDL's own
 * connection, except that DesktopRaises opens a second one. The bell listener in g_bells is the
 * one thing kept between calls.
 */
#include "x11_frame.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>

#include "support/x_windows.h"

namespace {

// SDL checks the version in info before it fills in the rest, so it is set first. The subsystem
// test guards the x11 member of a union: read that member only after a true result.
bool X11Of(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool InWindowManagerFrame(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Of(window, info)) return false;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(info.info.x11.display, info.info.x11.window, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent != root;
}

bool XWindowViewable(SDL_Window* window) {
  SDL_SysWMinfo info;
  XWindowAttributes attributes;
  // IsViewable also needs every ancestor mapped: a mapped window in an unmapped frame gives false.
  return X11Of(window, info) && XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) &&
         attributes.map_state == IsViewable;
}

void DesktopRestores(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Of(window, info)) return;
  XMapWindow(info.info.x11.display, info.info.x11.window);
  XFlush(info.info.x11.display);
}

void DesktopRaises(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Of(window, info)) return;
  Display* other = XOpenDisplay(DisplayString(info.info.x11.display));
  if (!other) return;
  XRaiseWindow(other, info.info.x11.window);
  XSync(other, False);
  XCloseDisplay(other);
}

bool XStacksAbove(SDL_Window* upper, SDL_Window* lower) {
  SDL_SysWMinfo a, b;
  if (!X11Of(upper, a) || !X11Of(lower, b)) return false;
  Display* display = a.info.x11.display;
  ::Window top = xwin::TopLevelOf(display, a.info.x11.window), bottom = xwin::TopLevelOf(display, b.info.x11.window);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  // Children come bottom to top.
  ::Window* end = children + count;
  ::Window* at = std::find(children, end, top);
  // Only what lies before top is searched. With children {7, 3, 9}, top 9 and bottom 3, the search
  // of {7, 3} finds 3 and gives true; with the two swapped it sees only {7} and gives false, as it
  // does for one window given twice.
  bool above = at != end && std::find(children, at, bottom) != at;
  if (children) XFree(children);
  return above;
}

bool SendToAWindowThatIsGone(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Of(window, info)) return false;
  Display* display = info.info.x11.display;
  const ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 4, 4, 0, 0, 0);
  XDestroyWindow(display, gone);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = gone;
  event.xclient.format = 32;
  XSendEvent(display, gone, False, NoEventMask, &event);
  // The error arrives during this call, so the installed handler must return: Xlib's default one
  // ends the process.
  XSync(display, False);
  return true;
}

bool XHasKeyboard(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Of(window, info)) return false;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(info.info.x11.display, &focus, &revert);
  return focus == info.info.x11.window;
}

void XKeyboardToNowhere(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Of(window, info)) return;
  XSetInputFocus(info.info.x11.display, None, RevertToNone, CurrentTime);
  XSync(info.info.x11.display, False);
}

bool XWindowPixels(SDL_Window* window, int x, int y, int width, int height, std::vector<std::uint32_t>& out) {
  SDL_SysWMinfo info;
  if (!X11Of(window, info) || width <= 0 || height <= 0) return false;
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return false;
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    // Rows are packed without padding: at width 4, column 1 of row 2 goes to index 9. The mask
    // keeps the low 24 bits, so 0xFF102030 becomes 0x102030.
    for (int col = 0; col < width; ++col)
      out[static_cast<size_t>(row) * width + col] = static_cast<std::uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFF;
  }
  XDestroyImage(image);
  return true;
}

namespace {
std::unique_ptr<xwin::BellListener> g_bells;
}  // namespace

bool XListenForBells(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Of(window, info)) return false;
  // A second call replaces the listener, and one that cannot listen stays in place until it is
  // stopped.
  g_bells = std::make_unique<xwin::BellListener>(DisplayString(info.info.x11.display));
  return g_bells->Listening();
}

int XBellsHeard() { return g_bells ? g_bells->Heard() : 0; }

void XStopListeningForBells() { g_bells.reset(); }
