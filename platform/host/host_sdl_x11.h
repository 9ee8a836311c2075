// Loss of the display under the SDL window (its X connection breaking), and where the
// window manager puts a window.
#pragma once

struct SDL_Window;

// Keeps a broken connection to the window's X display from ending the process: the loss
// is noted instead (nothing on other video drivers).
void HostWatchDisplay(SDL_Window* window);
// True once the display's connection broke: SDL must not be asked to draw or destroy
// anything on it again.
bool HostDisplayLost();
// A window's client area goes where the program places it, under a window manager that
// does not tell SDL the size of its frames: otherwise such a manager puts the frame's
// corner there, and each window made again at its stored place comes back a title bar
// lower. Called before the window is first shown (nothing on other video drivers).
void HostKeepClientPlace(SDL_Window* window);
