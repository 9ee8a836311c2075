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
#include <X11/Xlib.h>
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
