// The path table and the creation of a project's data from its default folder.
#include "data/paths/paths.h"

#include <gtest/gtest.h>

#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

TEST(ProjectPaths, TableAndExtensions) {
  int count = 0;
  const cStr* const* table = GetPathTable(&count);
  // Stops the test on another count, because the lines below index the table up to 47, its last
  // entry.
  ASSERT_EQ(48, count);
  EXPECT_STREQ("data\\", table[0]->c_str());
  EXPECT_STREQ("data\\database\\Bgm.dat", table[33]->c_str());
  EXPECT_STREQ("user_data\\Window.dat", table[47]->c_str());
  EXPECT_STREQ("stg4_691", GetStageFileExt().c_str());
  EXPECT_TRUE(g_strFileExt[4].IsEmpty());
}

// The recorded boxes are cleared before and after each test, so the counts of boxes below start at
// zero whatever ran earlier.
class DefaultData : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  void SetUp() override { ClearRecordedMessageBoxes(); }
  void TearDown() override { ClearRecordedMessageBoxes(); }
  TempFolder m_dir;
};

// The result is 1 when the data folder is there afterwards and 0 when it is not. With neither
// folder, or with both, the answer is settled without a message box.
TEST_F(DefaultData, NothingToDoOrNothingToCopyFrom) {
  EXPECT_EQ(0, CreateDefaultData(nullptr));  // neither folder: no question
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  std::filesystem::create_directories("data");
  std::filesystem::create_directories("default");
  EXPECT_EQ(1, CreateDefaultData(nullptr));  // both: at once
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(DefaultData, AsksThenCopiesOrLeavesTheDiskAlone) {
  std::filesystem::create_directories("default/database");
  TempFolder::WriteBytes("default/database/Anime.dat", {1, 2, 3});
  // The answer is scripted before the call that asks for it. No gives 0 and must not leave even an
  // empty data folder.
  ScriptMessageBoxAnswers({IDNO});
  EXPECT_EQ(0, CreateDefaultData(nullptr));
  EXPECT_FALSE(std::filesystem::exists("data"));
  ASSERT_EQ(1u, GetRecordedMessageBoxes().size());
  EXPECT_EQ("デフォルトデータ作成の確認", GetRecordedMessageBoxes()[0].caption);

  ScriptMessageBoxAnswers({IDYES});
  EXPECT_EQ(1, CreateDefaultData(nullptr));
  EXPECT_EQ((std::vector<unsigned char>{1, 2, 3}), TempFolder::ReadBytes("data/database/Anime.dat"));
  // A second run finds the data and changes nothing.
  EXPECT_EQ(1, CreateDefaultData(nullptr));
  // The record is not cleared between the runs: one box from the No, one from the Yes, none from
  // the third run.
  EXPECT_EQ(2u, GetRecordedMessageBoxes().size());
}

// A file or link of the person's at the data folder's name makes the copy fail; the failure
// takes away only what the copy made, never what stood there.
TEST_F(DefaultData, AFailedCopyLeavesWhatStoodAtTheDataFoldersName) {
  std::filesystem::create_directories("default/database");
  TempFolder::WriteBytes("default/database/Anime.dat", {1, 2, 3});
  TempFolder::WriteBytes("notes.txt", {7, 8, 9});
  struct Case {
    const char* what;
    void (*make)();
  };
  // Captureless lambdas convert to the plain function pointer in Case. Each puts one kind of
  // obstacle at the name "data".
  const Case cases[] = {
      {"a file",
       [] {
         TempFolder::WriteBytes("data", {4, 5, 6});
       }},
      {"a link to a file", [] { std::filesystem::create_symlink("notes.txt", "data"); }},
      {"a link to nothing", [] { std::filesystem::create_symlink("gone", "data"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    // symlink_status looks at the link itself. A status that follows links would report the link
    // to nothing as missing, and the check below could not tell it from a removed one.
    const auto kind = std::filesystem::symlink_status("data").type();
    ScriptMessageBoxAnswers({IDYES});
    EXPECT_EQ(0, CreateDefaultData(nullptr));
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status("data"))) << "it was removed";
    EXPECT_EQ(kind, std::filesystem::symlink_status("data").type());
    // notes.txt is the target of one of the links, so a copy or a cleanup that went through the
    // link would show here.
    EXPECT_EQ((std::vector<unsigned char>{7, 8, 9}), TempFolder::ReadBytes("notes.txt"));
    // Removes the link, not its target, and frees the name for the next case.
    std::filesystem::remove("data");
  }
}
