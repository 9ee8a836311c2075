// Whether a window manager took an SDL window on X (Xlib is kept out of the tests' own
// sources: its macros collide with GoogleTest's names).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

// True once the X window sits in a frame of the window manager's (its parent is no
// longer the root window); false on another video driver.
bool InWindowManagerFrame(SDL_Window* window);
// True while the X window is mapped and viewable (not hidden, not iconified).
bool XWindowViewable(SDL_Window* window);
// Asks the window manager to show an iconified window again, as a click on its icon does:
// a map request that SDL does not make itself, so its events reach SDL's queue.
void DesktopRestores(SDL_Window* window);
// The window manager raises the window, as a click on its title bar makes it: asked on a
// connection of another client's, not the program's.
void DesktopRaises(SDL_Window* window);
// True when `upper` stacks above `lower` on the screen (their frames among the root
// window's children).
bool XStacksAbove(SDL_Window* upper, SDL_Window* lower);
// Sends, on the window's own X connection (the one SDL pumps), an event to an X window
// that was destroyed a moment before, and waits for the server's answer: the server
// refuses the request with an error about a window that is gone. False on another video
// driver.
bool SendToAWindowThatIsGone(SDL_Window* window);
// Hears the bell of the window's display as a client of its own (xwin::BellListener):
// listening from XListenForBells (false where it cannot), the rings heard since then.
bool XListenForBells(SDL_Window* window);
int XBellsHeard();
void XStopListeningForBells();
// Whether the display's keyboard focus is on the window.
bool XHasKeyboard(SDL_Window* window);
// Leaves the display's keyboard on no window, as when another program's window that had
// it went away.
void XKeyboardToNowhere(SDL_Window* window);
// The pixels (0x00RRGGBB) of a width x height rectangle of the X window at (x, y), as the
// display shows them; false on another video driver or where the display has none to give.
bool XWindowPixels(SDL_Window* window, int x, int y, int width, int height, std::vector<std::uint32_t>& out);
