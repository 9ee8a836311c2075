// The X display under the SDL windows. When its connection breaks (the X server ended),
// Xlib would end the whole process from inside the event pump while other threads still
// draw; and a protocol error (SDL asking about a window that was destroyed a moment
// before) would end it as well, losing the person's work. Here a protocol error is only
// noted, and so is a lost connection that the event pump finds: the pump turns it into
// the program's own end. A loss found while SDL works on a window ends the process at once.
#include "platform/host/host_sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/core/ending.h"
#include "platform/core/reportsink.h"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(QM_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/host/host_sdl_x11_display.h"
#define QM_WATCH_X11 1
#endif

namespace {

std::atomic<bool> g_lost{false};
std::atomic<int> g_errors{0};

#ifdef QM_WATCH_X11
std::atomic<Display*> g_display{nullptr};

// SDL is taking the windows down at the program's end (HostClosingDisplay).
std::atomic<bool> g_closing{false};

// Calls on this thread whose loss of the display is only noted (LossNoted).
thread_local int t_lossNoted = 0;

// While one lives, a loss of the display found on this thread is only noted: it covers
// the host's own questions to the display that Xlib answers at once on a dead connection
// and whose callers look for the loss before SDL is asked anything again (Xlib tells of a
// loss once; a wait of SDL's afterwards would never end). Inside SDL, Xlib would return
// from the loss into a wait for an event that never comes (SDL showing or taking down a
// window) or into reading a reply that never came (a crash, or Xlib's own abort).
struct LossNoted {
  LossNoted() { ++t_lossNoted; }
  ~LossNoted() { --t_lossNoted; }
  LossNoted(const LossNoted&) = delete;
  LossNoted& operator=(const LossNoted&) = delete;
};

// Xlib calls the error handler first, then the exit handler; neither ends the process
// when the host's own question found the loss: the pump turns it into the program's end.
// Afterwards Xlib answers most calls on the broken connection without waiting, but not
// all: a wait for an event of the server's (XIfEvent, as SDL waits for a window's mapping
// or unmapping) spins on it for good, a reply cut short leaves SDL reading what never
// came, and SDL's other connections end the process with a failure from whichever thread
// found the loss. So a loss found anywhere else, or once the program ends (its windows
// closing, SDL taking them down), ends the process at once: what it still had to do was
// for the windows, which went with the display.
int OnIoError(Display* display) {
  if (!g_lost.exchange(true)) std::fputs("quillmoor: the connection to the display was lost\n", stderr);
  if (t_lossNoted == 0 || display != g_display.load() || g_closing.load() || ProgramEndRequested()) {
    std::fflush(nullptr);
    _exit(0);
  }
  return 0;
}

void OnIoErrorExit(Display*, void*) { g_lost = true; }

// A request the server refused: the program goes on (the window it was about is gone, or
// the request meant nothing any more); the first one is reported. Makes no request itself.
int OnProtocolError(Display* display, XErrorEvent* error) {
  if (HostXTrap::Take(display, error->serial)) return 0;
  if (g_errors.fetch_add(1) != 0) return 0;
  char what[128] = {};
  XGetErrorText(display, error->error_code, what, sizeof what);
  char line[320];
  std::snprintf(line, sizeof line,
                "X display error ignored: %s (request %d.%d, resource 0x%lx); further ones are not reported", what,
                error->request_code, error->minor_code, static_cast<unsigned long>(error->resourceid));
  std::fprintf(stderr, "quillmoor: %s\n", line);
  WriteToReportSink(line);
  return 0;
}

#endif

}  // namespace

#ifdef QM_WATCH_X11
namespace {
thread_local HostXTrap* t_trap = nullptr;
}  // namespace

HostXTrap::HostXTrap(Display* display) : display_(display), from_(NextRequest(display)), outer_(t_trap) {
  t_trap = this;
}

HostXTrap::~HostXTrap() { t_trap = outer_; }

bool HostXTrap::Take(Display* display, unsigned long serial) {
  HostXTrap* trap = t_trap;
  if (!trap || trap->display_ != display || serial < trap->from_) return false;
  trap->refused_ = true;
  return true;
}

Display* HostXDisplayOf(SDL_Window* window, ::Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  if (xwindow) *xwindow = info.info.x11.window;
  return info.info.x11.display;
}
#endif

void HostWatchDisplay(SDL_Window* window) {
#ifdef QM_WATCH_X11
  Display* display = HostXDisplayOf(window);
  if (!display) return;
  g_display = display;
  XSetIOErrorHandler(&OnIoError);
  XSetIOErrorExitHandler(display, &OnIoErrorExit, nullptr);
#else
  (void)window;
#endif
}

void HostTrapDisplayErrors() {
#ifdef QM_WATCH_X11
  const char* driver = SDL_GetCurrentVideoDriver();
  // After SDL's video start, which puts its own handler in (one that ends the process).
  if (driver && SDL_strcmp(driver, "x11") == 0) XSetErrorHandler(&OnProtocolError);
#endif
}

void HostForgetDisplay() {
  HostXForgetSharedSurfaces();
#ifdef QM_WATCH_X11
  g_display = nullptr;
#endif
}

bool HostDisplayLost() { return g_lost.load(); }

bool HostDisplayAnswers() {
#ifdef QM_WATCH_X11
  // A round trip: on a broken connection the error handler notes the loss before it returns.
  if (Display* display = g_display.load(); display && !g_lost.load()) {
    LossNoted noted;
    XSync(display, False);
  }
#endif
  return !g_lost.load();
}

void HostClosingDisplay(bool closing) {
#ifdef QM_WATCH_X11
  g_closing = closing;
#else
  (void)closing;
#endif
}

int HostDisplayErrors() { return g_errors.load(); }

void HostXBell(SDL_Window* window) {
#ifdef QM_WATCH_X11
  Display* display = HostXDisplayOf(window);
  if (!display || g_lost.load()) return;
  XBell(display, 0);
  XFlush(display);
#else
  (void)window;
#endif
}

bool HostXHasKeyboard(SDL_Window* window) {
#ifdef QM_WATCH_X11
  ::Window xwindow = 0;
  Display* display = HostXDisplayOf(window, &xwindow);
  if (display && !g_lost.load()) {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == xwindow;
  }
#endif
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool HostXShowWithoutKeyboard(SDL_Window* window) {
#ifdef QM_WATCH_X11
  ::Window xwindow = 0;
  Display* display = HostXDisplayOf(window, &xwindow);
  if (!display || g_lost.load()) return false;
  if (XWMHints* hints = XAllocWMHints()) {
    hints->flags = InputHint;
    hints->input = False;
    XSetWMHints(display, xwindow, hints);
    XFree(hints);
  }
  XMapRaised(display, xwindow);
  XFlush(display);
  return true;
#else
  (void)window;
  return false;
#endif
}

#ifdef QM_WATCH_X11
namespace {

// The root window's child that holds a window: the frame a window manager put around it,
// else the window itself (0 when the display does not know it).
::Window TopLevelOf(Display* display, ::Window window) {
  const HostXTrap trap(display);
  for (int depth = 0; window && depth < 16; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
  return 0;
}

}  // namespace
#endif

void HostXKeepAbove(const std::vector<std::pair<SDL_Window*, SDL_Window*>>& pairs) {
#ifdef QM_WATCH_X11
  if (pairs.empty() || g_lost.load()) return;
  Display* display = HostXDisplayOf(pairs.front().first);
  if (!display) return;
  LossNoted noted;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return;
  std::vector<::Window> stack(children, children + count);  // bottom to top
  if (children) XFree(children);
  bool raised = false;
  for (const auto& [window, owner] : pairs) {
    ::Window xw = 0, xo = 0;
    if (!HostXDisplayOf(window, &xw) || !HostXDisplayOf(owner, &xo) || g_lost.load()) continue;
    // A window manager's frames are what stands in the stack.
    const ::Window top = TopLevelOf(display, xw), ownerTop = TopLevelOf(display, xo);
    auto at = std::find(stack.begin(), stack.end(), top), ownerAt = std::find(stack.begin(), stack.end(), ownerTop);
    if (at == stack.end() || ownerAt == stack.end() || at > ownerAt) continue;
    // A window manager carries the request out on the window's frame.
    XRaiseWindow(display, xw);
    stack.erase(at);
    stack.push_back(top);
    raised = true;
  }
  if (raised) XFlush(display);
#else
  (void)pairs;
#endif
}

void HostXWatchStacking(SDL_Window* window) {
#ifdef QM_WATCH_X11
  Display* display = HostXDisplayOf(window);
  if (!display || g_lost.load()) return;
  LossNoted noted;
  const ::Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, root, &attributes)) return;
  XSelectInput(display, root, attributes.your_event_mask | SubstructureNotifyMask);
  XFlush(display);
#else
  (void)window;
#endif
}

bool HostXRestacked(const SDL_SysWMmsg* message) {
#ifdef QM_WATCH_X11
  if (!message || message->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = message->msg.x11.event;
  const ::Window root = DefaultRootWindow(e.xany.display);
  switch (e.type) {
    case ConfigureNotify:
      return e.xconfigure.event == root;
    case MapNotify:
      return e.xmap.event == root;
    case CirculateNotify:
      return e.xcirculate.event == root;
    default:
      return false;
  }
#else
  (void)message;
  return false;
#endif
}

void HostXMarkDialog(SDL_Window* window) {
#ifdef QM_WATCH_X11
  ::Window xwindow = 0;
  Display* display = HostXDisplayOf(window, &xwindow);
  if (!display || g_lost.load()) return;
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, xwindow, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog),
                  1);
  XFlush(display);
#else
  (void)window;
#endif
}

#ifdef QM_WATCH_X11
namespace {

// The parts that the display's pointer events (motion, buttons, crossings) share: the
// pointer at (x, y) in the window, (rootX, rootY) on the screen.
template <class PointerEvent>
void PointerAt(PointerEvent& e, int type, Display* display, ::Window window, ::Window root, int x, int y, int rootX,
               int rootY, unsigned state) {
  e.type = type;
  e.display = display;
  e.window = window;
  e.root = root;
  e.time = CurrentTime;
  e.x = x;
  e.y = y;
  e.x_root = rootX;
  e.y_root = rootY;
  e.state = state;
  e.same_screen = True;
}

}  // namespace
#endif

void HostXMendHeldButtons(SDL_Window* window) {
#ifdef QM_WATCH_X11
  constexpr Uint32 kButtons = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK;
  if (!(SDL_GetMouseState(nullptr, nullptr) & kButtons)) return;
  SDL_Window* target = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : window;
  ::Window xwindow = 0;
  Display* display = HostXDisplayOf(target, &xwindow);
  if (!display || g_lost.load()) return;
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  {
    LossNoted noted;
    if (!XQueryPointer(display, xwindow, &root, &child, &rootX, &rootY, &x, &y, &mask) || g_lost.load()) return;
  }
  // Whatever the display sent before its answer is in Xlib's hands now, a release that did
  // reach one of SDL's windows among it.
  SDL_PumpEvents();
  const Uint32 held = SDL_GetMouseState(nullptr, nullptr);
  // SDL's buttons 1 to 3 are the display's (left, middle, right).
  const unsigned up[3] = {Button1Mask, Button2Mask, Button3Mask};
  std::vector<unsigned> missed;
  for (unsigned button = 1; button <= 3; ++button) {
    if ((held & SDL_BUTTON(button)) && !(mask & up[button - 1])) missed.push_back(button);
  }
  if (missed.empty()) return;
  // Where the pointer is first: SDL takes a release for the window it comes to as the
  // pointer's being in that window at SDL's last place, which may be another window's.
  XEvent motion{};
  PointerAt(motion.xmotion, MotionNotify, display, xwindow, root, x, y, rootX, rootY, mask);
  XSendEvent(display, xwindow, False, PointerMotionMask, &motion);
  for (unsigned button : missed) {
    XEvent release{};
    PointerAt(release.xbutton, ButtonRelease, display, xwindow, root, x, y, rootX, rootY, mask);
    release.xbutton.button = button;
    XSendEvent(display, xwindow, False, ButtonReleaseMask, &release);
  }
  int width = 0, height = 0;
  SDL_GetWindowSize(target, &width, &height);
  if (x < 0 || y < 0 || x >= width || y >= height) {
    // The pointer is outside the window: SDL leaves it, as it would have had the release
    // come where it went.
    XEvent leave{};
    PointerAt(leave.xcrossing, LeaveNotify, display, xwindow, root, x, y, rootX, rootY, mask);
    leave.xcrossing.mode = NotifyNormal;
    leave.xcrossing.detail = NotifyAncestor;
    XSendEvent(display, xwindow, False, LeaveWindowMask, &leave);
  }
  XFlush(display);
#else
  (void)window;
#endif
}

int HostXConnection() {
#ifdef QM_WATCH_X11
  Display* display = g_display.load();
  return display && !g_lost.load() ? ConnectionNumber(display) : -1;
#else
  return -1;
#endif
}

bool HostXNewsWaiting(bool read) {
#ifdef QM_WATCH_X11
  Display* display = g_display.load();
  if (!display) return true;
  LossNoted noted;
  if (read) {
    // A connection whose far end closed is found here by a round trip, while events sent
    // before its end may still wait to be read: a read alone would take those and leave
    // the end for SDL's next read.
    pollfd end{ConnectionNumber(display), POLLRDHUP, 0};
    if (poll(&end, 1, 0) == 1 && (end.revents & (POLLRDHUP | POLLHUP | POLLERR))) XSync(display, False);
  }
  return g_lost.load() || XEventsQueued(display, read ? QueuedAfterFlush : QueuedAlready) > 0;
#else
  (void)read;
  return true;
#endif
}

void HostSetLegacyTitle(SDL_Window* window, const std::string& utf8) {
#ifdef QM_WATCH_X11
  Window xwindow = 0;
  Display* display = HostXDisplayOf(window, &xwindow);
  if (!display || g_lost.load()) return;
  char* list[1] = {const_cast<char*>(utf8.c_str())};
  XTextProperty property{};
  // A Latin-1 title stays a plain string; any other becomes compound text.
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) < Success) return;
  XSetWMName(display, xwindow, &property);
  XFree(property.value);
#else
  (void)window;
  (void)utf8;
#endif
}

#ifdef QM_WATCH_X11
namespace {

// Whether the window manager tells the size of the frames it puts around windows (then
// SDL places a window's client area itself, taking the frame into account).
bool ReportsFrameExtents(Display* d) {
  const Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
  const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", True);
  if (supported == None || extents == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == extents;
  }
  if (data) XFree(data);
  return found;
}

}  // namespace
#endif

void HostKeepClientPlace(SDL_Window* window) {
#ifdef QM_WATCH_X11
  ::Window xwindow = 0;
  Display* d = HostXDisplayOf(window, &xwindow);
  if (!d || ReportsFrameExtents(d)) return;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  XGetWMNormalHints(d, xwindow, hints, &supplied);
  hints->flags |= PWinGravity;
  hints->win_gravity = StaticGravity;
  XSetWMNormalHints(d, xwindow, hints);
  XFree(hints);
  XFlush(d);
#else
  (void)window;
#endif
}
