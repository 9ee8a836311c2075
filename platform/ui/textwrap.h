// Word wrapping of CP932 texts as static controls show them: a line per "\n", and a line
// that is wider than the room breaks after its last space, or between two characters
// where it has none (Japanese text has no spaces between its words).
#pragma once

#include <functional>
#include <string>
#include <vector>

// The lines of a text in `width` pixels; `measure` gives a text's width in pixels.
std::vector<std::string> UiWrapText(const std::string& cp932, int width,
                                    const std::function<int(const std::string&)>& measure);
