/*
 * Turns a description's text into a flat list of sections in one pass over its lines. A header
 * opens a section, and the settings and map rows after it go to the section opened last, in their
 * order in the text. Kinds, keys and values are not checked for meaning here; their line numbers
 * are kept so that a later step can name the line at fault.
 */
#include "tools/make_sample/description.h"

#include <sstream>

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

bool ParseDescription(const std::string& text, std::vector<sSection>* sections, std::string* error) {
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  bool inGrid = false;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return false;
  };
  sections->clear();
  while (std::getline(in, raw)) {
    ++line;
    if (inGrid) {
      // Grid lines keep their spaces; a "|" margin marks where a row starts.
      const std::string t = Trim(raw);
      if (t == "end") {
        inGrid = false;
        continue;
      }
      if (t.empty() || t[0] != '|') return fail("a map row starts with '|'");
      // Blanks before the margin and at the end of the row are gone by now, so rows of one grid
      // may differ in length.
      sections->back().grid.push_back(t.substr(1));
      continue;
    }
    const std::string t = Trim(raw);
    if (t.empty() || t[0] == '#') continue;
    if (t.front() == '[') {
      if (t.back() != ']') return fail("a section header ends with ']'");
      const std::string head = Trim(t.substr(1, t.size() - 2));
      const size_t space = head.find(' ');
      sSection s;
      s.kind = head.substr(0, space);
      s.argument = space == std::string::npos ? "" : Trim(head.substr(space + 1));
      s.line = line;
      sections->push_back(std::move(s));
      continue;
    }
    if (sections->empty()) return fail("a setting before the first section");
    if (t == "map") {
      inGrid = true;
      continue;
    }
    // The first '=' splits the line, so a value may hold further ones.
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return fail("expected 'key = value'");
    sections->back().settings.push_back({Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)), line});
  }
  if (inGrid) return fail("a map without 'end'");
  return true;
}
