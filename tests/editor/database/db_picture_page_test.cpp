// The picture page: a new picture, the name taken from the file chosen with "参照", and
// "クリア", each as the page shows it and as its working copy keeps it.
#include "editor/database/db_picture_page.h"

#include <gtest/gtest.h>

#include "db_sheet_fixture.h"
#include "platform/core/files.h"

namespace db_picture_page_test {
namespace {

using db_sheet_fixture::DbSheetTest;

class DbPicturePage : public DbSheetTest {
 protected:
  cDbPicturePage& Picture() { return *static_cast<cDbPicturePage*>(sheet->m_lpPages[DBPAGE_PICTURE]); }
  // The chooser answers with the file of the project's picture folder.
  void ChooseFile(const char* name) {
    std::filesystem::create_directories("bmp/picture");
    TempFolder::WriteBytes(std::string("bmp/picture/") + name, {'B', 'M'});
    char here[MAX_PATH] = {};
    ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, here), 0u);
    const std::string folder = std::string(here) + "\\bmp\\picture";
    UiSetFileDialogScript([folder, file = std::string(name)](const OPENFILENAMEA&, bool) {
      FileDialogAnswer answer;
      answer.chosen = true;
      answer.folder = folder;
      answer.names = {file};
      return answer;
    });
  }
};

TEST_F(DbPicturePage, ANewPictureIsEmptyAndTakesItsNameFromTheChosenFile) {
  Open();
  Tab(DBPAGE_PICTURE);
  const int shown = Picture().m_vWork.Size() - 1;
  Click(IDC_DB_NEW);
  ASSERT_EQ(shown + 2, Picture().m_vWork.Size());
  EXPECT_EQ("", Text(IDC_DB_NAME));
  EXPECT_EQ("", Text(IDC_DB_PATH));
  EXPECT_FALSE(Checked(IDC_DB_SAME_AS_FILE));
  EXPECT_TRUE(Enabled(IDC_DB_NAME));
  // "ファイル名と同じ", then the file chosen: its project path, and the name from it.
  Click(IDC_DB_SAME_AS_FILE);
  EXPECT_FALSE(Enabled(IDC_DB_NAME));
  ChooseFile("title.bmp");
  Click(IDC_DB_BROWSE);
  const cDbPicture& added = Picture().m_vWork.back();
  EXPECT_EQ(".\\bmp\\picture\\title.bmp", added.m_strFile.Std());
  EXPECT_EQ("title", added.m_strName.Std());
  EXPECT_EQ(1, added.m_bNameIsFile);
  EXPECT_EQ("title", Text(IDC_DB_NAME));
  const std::vector<std::string> rows = ListRows(IDC_DB_PICTURE_LIST);
  ASSERT_EQ(static_cast<size_t>(shown + 2), rows.size());
  EXPECT_NE(std::string::npos, rows[static_cast<size_t>(shown)].find(" title"));
  // Another picture, whose option is off: the name edit is enabled again; back to the new
  // one: disabled.
  Select(IDC_DB_PICTURE_LIST, 0);
  EXPECT_TRUE(Enabled(IDC_DB_NAME));
  Select(IDC_DB_PICTURE_LIST, shown);
  EXPECT_FALSE(Enabled(IDC_DB_NAME));
  EXPECT_EQ("title", Text(IDC_DB_NAME));
  // Applied: the file holds the path relative to the project.
  Press(PSBTN_OK);
  cDatabase reread;
  ASSERT_EQ(1, reread.Load());
  EXPECT_EQ(".\\bmp\\picture\\title.bmp", reread.m_vPicture.back().m_strFile.Std());
}

TEST_F(DbPicturePage, AFilePartWithoutADotLeavesTheName) {
  Open();
  Tab(DBPAGE_PICTURE);
  Type(IDC_DB_NAME, "kept");
  Click(IDC_DB_SAME_AS_FILE);
  ChooseFile("noextension");
  Click(IDC_DB_BROWSE);
  EXPECT_EQ(".\\bmp\\picture\\noextension", Text(IDC_DB_PATH));
  EXPECT_EQ("kept", Text(IDC_DB_NAME));
  EXPECT_EQ("kept", Picture().m_vWork[1].m_strName.Std());
  Press(PSBTN_CANCEL);
}

TEST_F(DbPicturePage, ClearEmptiesThePicture) {
  Open();
  Tab(DBPAGE_PICTURE);
  Type(IDC_DB_NAME, "sky");
  Type(IDC_DB_PATH, "bmp\\picture\\sky.bmp");
  Click(IDC_DB_SAME_AS_FILE);
  Click(IDC_DB_CLEAR);
  EXPECT_EQ("", Text(IDC_DB_NAME));
  EXPECT_EQ("", Text(IDC_DB_PATH));
  EXPECT_FALSE(Checked(IDC_DB_SAME_AS_FILE));
  EXPECT_TRUE(Enabled(IDC_DB_NAME));
  const cDbPicture& cleared = Picture().m_vWork[1];
  EXPECT_EQ("", cleared.m_strName.Std());
  EXPECT_EQ("", cleared.m_strFile.Std());
  EXPECT_EQ(0, cleared.m_bNameIsFile);
  Press(PSBTN_CANCEL);
}

}  // namespace
}  // namespace db_picture_page_test
