// What the data-file harnesses share: a private work folder that is the current folder
// while the harness runs, the program's global data set up once (palette context, flow
// database, current data version), and the input written as a file there, so that each
// reader is driven through the same path as a project file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "runtime/base/datarecord.h"
#include "support/temp_folder.h"

inline void FuzzSetUp() {
  static TempFolder folder;
  static bool ready = [] {
    SetDataVersion(DATA_VERSION, FALSE);
    GlobalData();
    return true;
  }();
  (void)ready;
}

// Writes the input as the file `name` in the work folder; returns the name to open.
inline const char* FuzzInputFile(const char* name, const uint8_t* data, size_t size) {
  FuzzSetUp();
  TempFolder::WriteBytes(name, std::vector<unsigned char>(data, data + size));
  return name;
}
