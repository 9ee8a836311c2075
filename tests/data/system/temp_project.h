// A fresh temporary folder that is the current folder while a test runs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "runtime/base/datarecord.h"

class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/qm_system_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_oldDir = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    SetDataVersion(691, FALSE);
  }
  void TearDown() override
  {
    SetDataVersion(691, FALSE);
    std::filesystem::current_path(m_oldDir);
    std::filesystem::remove_all(m_dir);
  }

  std::filesystem::path m_dir;
  std::filesystem::path m_oldDir;
};
