// The X display and window under an SDL window, for the host's own Xlib code (the sources
// that include Xlib, each compiled alone). Only where SDL has its X11 driver and Xlib is
// linked.
#pragma once

#include <X11/Xlib.h>

struct SDL_Window;

// Null on another video driver (and for no window); xwindow, where given, receives the
// window's X window.
Display* HostXDisplayOf(SDL_Window* window, ::Window* xwindow = nullptr);
