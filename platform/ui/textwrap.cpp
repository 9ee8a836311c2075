/*
 * Splits CP932 text at newlines, then fills each line one character at a time, asking the caller's
 * measure for the width of the whole candidate line.
 */
#include "platform/ui/textwrap.h"

#include "platform/core/text.h"

std::vector<std::string> UiWrapText(const std::string& cp932, int width,
                                    const std::function<int(const std::string&)>& measure) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = cp932.find('\n', start);
    std::string paragraph = cp932.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    std::string line;
    for (size_t i = 0; i < paragraph.size();) {
      size_t n = IsDBCSLeadByte(static_cast<BYTE>(paragraph[i])) && i + 1 < paragraph.size() ? 2 : 1;
      std::string next = line + paragraph.substr(i, n);
      // An empty line takes its character whatever the width, so a width below one character still
      // makes progress.
      if (!line.empty() && measure(next) > width) {
        // Break after the last space of an ASCII run, else before this character.
        size_t space = n == 1 && paragraph[i] != ' ' ? line.rfind(' ') : std::string::npos;
        std::string rest;
        if (space != std::string::npos && space > 0) {
          rest = line.substr(space + 1);
          line.erase(space);
        }
        lines.push_back(line);
        // i has not moved, so the character that did not fit is tried again behind the
        // carried-over word: with room for six equal characters, "ab cdef" gives "ab", then
        // "cdef".
        line = rest;
        if (line.empty() && paragraph[i] == ' ') {
          ++i;  // a line does not start with the space it broke at
          continue;
        }
        continue;
      }
      line = next;
      i += n;
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}
