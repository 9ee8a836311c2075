// The resource compiler: reads a resource script of ours (dialogs and string tables)
// and writes a C++ source holding the tables that the window layer's dialog manager
// and LoadStringA read (see resources/README.md for the script format).
#pragma once

#include <string>
#include <vector>

namespace rc {

struct Item {
  std::string className;
  std::string text;  // UTF-8, as written in the script
  int id = 0;
  unsigned style = 0;
  unsigned exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
  int id = 0;
  unsigned style = 0;
  unsigned exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;
  std::string font;
  int pointSize = 9;
  std::vector<Item> items;
};

struct StringEntry {
  int id = 0;
  std::string text;
};

struct Script {
  std::vector<Dialog> dialogs;
  std::vector<StringEntry> strings;
};

// Parses a script; false with "name:line: message" in error on the first fault
// (unknown word, missing value, a duplicate id, a control outside its dialog).
bool Parse(const std::string& text, const std::string& name, Script& script, std::string& error);
// The C++ source of the tables, defining `const UiResourceModule <symbol>`.
std::string Generate(const Script& script, const std::string& symbol);

}  // namespace rc
