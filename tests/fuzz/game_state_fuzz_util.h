// Shared part of the game-state fuzz harnesses: the game's reading settings, and the
// input as a file in a private temporary folder (the readers take paths).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Writes the input as the Windows-style path and returns that path.
inline const char* FuzzFile(const char* windowsPath, const uint8_t* data, size_t size) {
  FuzzFolder();
  ClearRecordedMessageBoxes();  // headless boxes are recorded: keep the record small
  WriteFileAtomic(windowsPath, data, size);
  return windowsPath;
}

// A record read from the bytes as a data file (version first) without touching disk.
template <class T>
void FuzzReadRecord(T& record, const uint8_t* data, size_t size) {
  FuzzFolder();
  if (size < 4) return;
  int32_t version = 0;
  std::memcpy(&version, data, 4);
  std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(std::vector<uint8_t>(data + 4, data + size)));
  g_nFileVersion = version;
  record.Read(fp.get());
}
