// The X display under the SDL windows: what SDL leaves to Xlib's defaults and we cannot,
// and where the window manager puts a window.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;

// Keeps a broken connection to the window's X display from ending the process while the
// program runs and the host itself found it (its own questions to the display, which the
// pump asks before SDL reads): the loss is noted instead, and the pump turns it into the
// program's own end. Found anywhere else, or once the program's end was asked for, a loss
// ends the process at once with 0. Nothing on other video drivers.
void HostWatchDisplay(SDL_Window* window);
// Keeps a protocol error (a request about a window that is already gone, or not yet
// viewable) from ending the process: the first one goes into the program's report. Put in
// the moment SDL's video starts, after SDL's own handler (one that ends the process) and
// before any window is made: SDL shows a new window and, where the window manager follows
// none of the desktop conventions, gives it the keyboard itself, which the display refuses
// while the manager has not yet shown the frame around it. Nothing on other video drivers.
void HostTrapDisplayErrors();
// SDL is about to close the display: nothing here uses it any more.
void HostForgetDisplay();
// True once the display's connection broke: SDL must not be asked to draw or destroy
// anything on it again.
bool HostDisplayLost();
// Whether the display still answers: one round trip to it, which notes a connection that
// broke while nothing read it (the pump is stopped before the windows go at the end).
bool HostDisplayAnswers();
// SDL takes the windows down at the program's end: a loss of the display from now on
// (until false) ends the process at once with 0, instead of leaving SDL to wait on the
// dead connection for good.
void HostClosingDisplay(bool closing);
// Protocol errors the display reported since the process started.
int HostDisplayErrors();

// Rings the bell of the window's display (nothing on other video drivers, or once the
// display is lost).
void HostXBell(SDL_Window* window);

// Whether the display's keyboard focus is on the window: a question to the X server, which
// knows before SDL has read its news (SDL's own view on other video drivers).
bool HostXHasKeyboard(SDL_Window* window);

// Shows a menu or a tooltip without giving it the keyboard (SDL gives it to every window
// it shows where no window manager follows the conventions, and a held key would be let
// go at the handover); false on other video drivers, where SDL shows it.
bool HostXShowWithoutKeyboard(SDL_Window* window);

// Puts each window of the pairs (window, the window it stays above; the lower ones put
// right first) back above that one in the stack where it lies below it, without asking for
// the keyboard: on a display without a window manager SDL's calls raise a window (shown,
// raised, given the keyboard, or sized while the user may not size it) over the boxes it
// owns, and a window manager may raise a window a box waits over (a click on its title
// bar) with no regard for the box. Under a window manager the frames it put around the
// windows are compared, and the raise is asked of it. Nothing on other video drivers.
void HostXKeepAbove(const std::vector<std::pair<SDL_Window*, SDL_Window*>>& pairs);
// The display tells of every change in the stack of its top-level windows (a window
// manager's raise of a frame, a window of another program put on top), which the program's
// windows hear nothing of themselves: SDL hands it on among its window-system events
// (SDL_SYSWMEVENT, which the caller enables), where HostXRestacked tells it. Asked again
// after SDL makes a window (which chooses the root window's events anew). Nothing on
// other video drivers.
void HostXWatchStacking(SDL_Window* window);
struct SDL_SysWMmsg;
bool HostXRestacked(const SDL_SysWMmsg* message);
// Tells the window manager the window is a dialog (a box or dialog that runs a modal loop),
// before it is first shown. Nothing on other video drivers.
void HostXMarkDialog(SDL_Window* window);

// SDL keeps its own record of the mouse buttons held and drops a press of a button it
// records as held. A release can miss it: the display sends a release to the window the
// press went to, and a window the press closed may be gone by the time SDL reads it (SDL
// drops what comes for a window it no longer knows), or the release goes to whatever lies
// under the pointer once that window went, another program's window or the desktop. The
// next click would then be lost. Where SDL records a button held that the display has
// up, once SDL read all that came before the display's answer, the window is sent the
// release SDL missed. Nothing on other video drivers. The pumping thread only.
void HostXMendHeldButtons(SDL_Window* window);

// The descriptor of the X connection that SDL reads its events from (-1 on other video
// drivers or before a window).
int HostXConnection();
// Whether anything came from the X display that SDL has not taken: events Xlib holds, or
// with `read` also news on the connection (read without waiting, after the requests made
// so far are sent; a connection that broke is found here, and true). True on other video
// drivers, where it cannot tell. The pumping thread only.
bool HostXNewsWaiting(bool read);

// Window surfaces in memory the X server reads itself (its shared memory extension):
// where the window's display has it, the window layer's surfaces are made of such memory
// from now on (large ones: see host_pixels.h). Nothing on other video drivers.
void HostXShareSurfaces(SDL_Window* window);
// Shows the rectangle r of a surface of width x height pixels on the window, at r's place
// moved by (dx, dy), the display reading it from the surface's own memory; false where it
// cannot (memory not from HostXShareSurfaces, a display that refuses it or the put, a
// window whose pixels are laid out otherwise): the caller shows it another way, and a
// window whose put was refused is shown that way from then on. Waits until the display has
// read it. The pumping thread only.
struct SDL_Rect;
bool HostXPutPixels(SDL_Window* window, const std::uint32_t* pixels, int width, int height, const SDL_Rect& r,
                    int dx = 0, int dy = 0);
// Whether HostXPutPixels can show memory from HostXShareSurfaces on the window (as far as
// is known before a put). The pumping thread only.
bool HostXCanPutPixels(SDL_Window* window);
// Paints the window's width x height pixels outside the rectangle `inside` black (the bars
// around a scaled frame). The pumping thread only.
void HostXBlackAround(SDL_Window* window, const SDL_Rect& inside, int width, int height);
// The window is going: what was kept to draw on it goes.
void HostXForgetWindow(SDL_Window* window);
// The display is closing: it lets go of every block then, and surfaces are made of
// ordinary memory again until a display with the extension opens.
void HostXForgetSharedSurfaces();
// How many drawing contexts the windows' shared surfaces made on X displays and did not
// free yet (each window's own until it or its display goes).
int HostXContextsHeld();

// The window's WM_NAME in compound text, as the conventions of X want a title that is not
// Latin-1 (SDL leaves UTF-8 bytes in a Latin-1 string there, which window managers that
// read only WM_NAME show as mojibake); _NET_WM_NAME stays as SDL set it.
void HostSetLegacyTitle(SDL_Window* window, const std::string& utf8);

// A window's client area goes where the program places it, under a window manager that
// does not tell SDL the size of its frames: otherwise such a manager puts the frame's
// corner there, and each window made again at its stored place comes back a title bar
// lower. Called before the window is first shown (nothing on other video drivers).
void HostKeepClientPlace(SDL_Window* window);
