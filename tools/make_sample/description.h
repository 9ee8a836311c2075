// The sample project's description: a plain text of sections and "key = value" lines
// that a reviewer can read and change.
//
//   # a comment
//   [section argument]      a new section: system, block N, chara N, item N, stage FILE,
//                           world, event N
//   key = value             a setting of the section
//   map                     the lines after it, up to "end", are a grid of cells
//
// Values are numbers or texts taken as they stand (UTF-8 in the file).
#pragma once

#include <string>
#include <vector>

struct sSetting {
  std::string key, value;
  int line = 0;
};

struct sSection {
  std::string kind, argument;
  int line = 0;
  std::vector<sSetting> settings;
  std::vector<std::string> grid;  // the lines between "map" and "end"
};

// Parses a description; false with "line N: ..." in *error on a malformed line.
bool ParseDescription(const std::string& text, std::vector<sSection>* sections, std::string* error);
