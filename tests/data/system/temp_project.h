// A fresh temporary folder that is the current folder while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/base/datarecord.h"
#include "support/temp_folder.h"

class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_dir.empty());
    SetDataVersion(691, FALSE);
  }
  void TearDown() override { SetDataVersion(691, FALSE); }

  TempFolder m_folder;
  const std::filesystem::path& m_dir = m_folder.Path();
};
