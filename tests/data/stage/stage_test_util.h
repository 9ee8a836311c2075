// Helpers of the stage and world map tests: a fresh project folder as the
// current folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/record_io.h"
#include "support/temp_folder.h"

// A fresh temporary folder, made the current folder for the test's life, with
// the project's stage, work and palette folders.
class cTempProject {
 public:
  cTempProject() {
    EXPECT_FALSE(m_Folder.Path().empty());
    std::filesystem::create_directories(Dir() / "data" / "stg4");
    std::filesystem::create_directories(Dir() / "data" / "work");
    std::filesystem::create_directories(Dir() / "data" / "plt4");
  }

  // Host path of a file given relative to the project folder ("data/x").
  std::string Host(const std::string& rel) const { return (Dir() / rel).string(); }
  const std::filesystem::path& Dir() const { return m_Folder.Path(); }

 private:
  TempFolder m_Folder;
};
