// The game program's file as the editor finds it: in the programs' folder beside the Ogg
// module, with its string table (string 1 "GAME") readable without running it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/files.h"
#include "platform/core/progstrings.h"

namespace {

TEST(GameProgramFile, CarriesStringOneAndSitsInTheProgramsFolder) {
  std::string text, error;
  ASSERT_TRUE(ReadProgramString(WindowsPathFromHost(QM_GAME_PROGRAM).c_str(), 1, text, error)) << error;
  EXPECT_EQ(text, "GAME");
  // Another program of the build (this test) has no string 1.
  char self[4096];
  ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
  EXPECT_FALSE(ReadProgramString(self, 1, text, error));

  const std::filesystem::path folder = std::filesystem::path(QM_GAME_PROGRAM).parent_path();
  EXPECT_EQ(folder.filename(), "bin");
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Vox.so"));
}

}  // namespace
