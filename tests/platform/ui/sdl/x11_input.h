// Real input and the screen's pixels on an X display (the one DISPLAY names, unless a
// call names another): pointer moves and clicks through the XTest extension, as a
// person's mouse makes them, and the root window's pixels (Xlib is kept out of the tests'
// own sources: its macros collide with GoogleTest's names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Moves the pointer to a screen point; false without the display or the extension.
bool XTestMovePointer(int x, int y);
// Shows a window of another client over a rectangle of the screen, as another program's
// window opens under the pointer; XUncover closes it. False without the display.
bool XCoverWithOtherClient(int x, int y, int width, int height);
void XUncover();
// Moves the pointer there and presses (down) or lets go of the left button.
bool XTestButton(int x, int y, bool down);
// Moves the pointer there and presses and releases the left button.
bool XTestClick(int x, int y);
bool XTestClick(const std::string& display, int x, int y);
// The shown top-level windows of the display (their ids), bottom to top.
std::vector<unsigned long> XShownTopWindows(const std::string& display);
// The same with the button held for holdMs before it is let go, as a person clicks.
bool XTestClickHeld(const std::string& display, int x, int y, int holdMs);
// The topmost shown top-level window at a screen point (0: none), as an id to compare.
unsigned long XTopWindowAt(const std::string& display, int x, int y);
// The window that has the keyboard focus, as an id to compare (0: none).
unsigned long XKeyboardFocus();
// The pixels (0x00RRGGBB, rows from the top) of a rectangle of the screen.
bool XScreenPixels(int x, int y, int width, int height, std::vector<std::uint32_t>& out);
