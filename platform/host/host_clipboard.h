// The desktop's clipboard text (UTF-8) as the window layer reaches it. Without a window
// back end it is a text kept in this process; the SDL back end installs the desktop's.
#pragma once

#include <string>

struct HostClipboard {
  bool (*set)(const std::string& utf8);
  bool (*get)(std::string& utf8);  // false: no text on the clipboard
};
// Null brings back the in-process clipboard.
void HostSetClipboard(const HostClipboard* clipboard);
bool HostSetClipboardText(const std::string& utf8);
bool HostGetClipboardText(std::string& utf8);
