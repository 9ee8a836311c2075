// The X display and window under an SDL window, for the host's own Xlib code (the sources
// that include Xlib, each compiled alone). Only where SDL has its X11 driver and Xlib is
// linked.
#pragma once

#include <X11/Xlib.h>

struct SDL_Window;

// Null on another video driver (and for no window); xwindow, where given, receives the
// window's X window.
Display* HostXDisplayOf(SDL_Window* window, ::Window* xwindow = nullptr);

// While one lives, the X server's refusals of the requests this thread makes on `display`
// are taken here instead of being reported as the display's errors (the handler the host
// installed for the process stays as it is): after a round trip (XSync) `refused()` tells
// whether any of them was refused. Nests.
class HostXTrap {
 public:
  explicit HostXTrap(Display* display);
  ~HostXTrap();
  HostXTrap(const HostXTrap&) = delete;
  HostXTrap& operator=(const HostXTrap&) = delete;
  bool refused() const { return refused_; }
  // The host's error handler: true where the error is for the innermost trap of this
  // thread (it is then noted there).
  static bool Take(Display* display, unsigned long serial);

 private:
  Display* display_;
  unsigned long from_;  // the first request it covers
  bool refused_ = false;
  HostXTrap* outer_;
};
