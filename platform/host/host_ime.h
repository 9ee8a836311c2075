// Where the input method's candidate window goes: the window layer reports the caret
// of the focused edit (in the top-level window's client coordinates), and the window
// back end places the candidate window under it. Thread-safe.
#pragma once

#include <cstdint>

struct HostTextInputRect {
  std::uint64_t window = 0;  // the top-level window (HostWindowId)
  int x = 0, y = 0, width = 0, height = 0;
};

void HostSetTextInputRect(const HostTextInputRect& rect);
// The last reported rectangle and a counter that changes with each report.
HostTextInputRect HostGetTextInputRect(std::uint64_t* serial);

// Whether the back end delivers typed characters as committed text (its keyboard
// layout and input method decide them); key presses then give only control characters.
void HostSetDeliversText(bool delivers);
bool HostDeliversText();

// Whether the mouse cursor shows over the window (the layer's ShowCursor count is 0 or more).
void HostSetCursorShown(bool shown);
bool HostCursorShown();
// The cursor's shape: a system cursor's number (32512 the arrow, 32513 the text beam,
// 32514 waiting, ...; 0 none set yet).
void HostSetCursorShape(int shape);
int HostCursorShape();
