// Shared part of the game-state fuzz harnesses: the game's reading settings, set up once
// in a private temporary folder, and the input read from memory, never written to disk.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/global/globals.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "runtime/base/datarecord.h"

inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/qmfuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    std::string f = made ? made : "/tmp";
    if (chdir(f.c_str()) != 0) std::abort();
    CreateDirectoryA("user_data", nullptr);
    SetDataVersion(DATA_VERSION, 1);
    GlobalData();
    return f;
  }();
  return folder;
}

// The start of every input: the setup, and an empty record of headless message boxes
// (kept small).
inline void FuzzBegin() {
  FuzzFolder();
  ClearRecordedMessageBoxes();
}

// A record read from the bytes as a data file (version first).
template <class T>
void FuzzReadRecord(T& record, const uint8_t* data, size_t size) {
  FuzzBegin();
  std::unique_ptr<cDataFile> fp(OpenDataBytes(data, size));
  if (fp) record.Read(fp.get());
}
