// Helpers of the stage and world map tests: a fresh project folder as the
// current folder, and a stub database installed as the flow database.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/flow/flow_refs.h"
#include "data/record_io.h"
#include "data/stub_database.h"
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

// A test with a stub database of ten entries in every list installed as the flow
// database for its life; the previous one comes back at its end.
class cStageDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_lpOldDb = GetFlowDatabase();
    SetFlowDatabase(&m_Db);
  }
  void TearDown() override { SetFlowDatabase(m_lpOldDb); }

  cStubDatabase m_Db{10};
  const iFlowDatabase* m_lpOldDb = nullptr;
};
