// Loss of the display under the SDL window (its X connection breaking).
#pragma once

struct SDL_Window;

// Keeps a broken connection to the window's X display from ending the process: the loss
// is noted instead (nothing on other video drivers).
void HostWatchDisplay(SDL_Window* window);
// True once the display's connection broke: SDL must not be asked to draw or destroy
// anything on it again.
bool HostDisplayLost();
