// Real X input for tests: the pointer moved and a button pressed through the XTest
// extension on a display, as a person's mouse does (Xlib stays out of the tests' own
// sources: its macros collide with GoogleTest's names).
#pragma once

#include <string>

// Moves the pointer to x, y of the display's screen and clicks the left button there;
// false when the display or its XTest extension is not there.
bool XTestClick(const std::string& display, int x, int y);
