// The X display under the SDL window: when its connection breaks (the X server ended),
// Xlib would end the whole process from inside the event pump while other threads
// still draw. Here the loss is only noted, and the window's pump turns it into the
// program's own close.
#include "platform/host/host_sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(QM_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define QM_WATCH_X11 1
#endif

namespace {

std::atomic<bool> g_lost{false};

#ifdef QM_WATCH_X11
// Xlib calls the error handler first, then the exit handler; neither ends the process
// here. Afterwards Xlib answers every call on the broken connection without waiting.
int OnIoError(Display*) {
  if (!g_lost.exchange(true)) std::fputs("quillmoor: the connection to the display was lost\n", stderr);
  return 0;
}

void OnIoErrorExit(Display*, void*) { g_lost = true; }
#endif

}  // namespace

void HostWatchDisplay(SDL_Window* window) {
#ifdef QM_WATCH_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorHandler(&OnIoError);
  XSetIOErrorExitHandler(info.info.x11.display, &OnIoErrorExit, nullptr);
#else
  (void)window;
#endif
}

bool HostDisplayLost() { return g_lost.load(); }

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
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  if (ReportsFrameExtents(d)) return;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  XGetWMNormalHints(d, info.info.x11.window, hints, &supplied);
  hints->flags |= PWinGravity;
  hints->win_gravity = StaticGravity;
  XSetWMNormalHints(d, info.info.x11.window, hints);
  XFree(hints);
  XFlush(d);
#else
  (void)window;
#endif
}
