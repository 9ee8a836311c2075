// The database window over a copy of the sample project's database: what OK, Apply and
// Cancel leave in the database and in its ten files, the records the pages add when they
// are made, and the frame that every page shares (its list, buttons and name).
#include "editor/database/db_sheet.h"

#include <gtest/gtest.h>

#include "db_sheet_fixture.h"
#include "editor/database/db_picture_page.h"

namespace db_sheet_test {
namespace {

using db_sheet_fixture::DbSheetTest;
using db_sheet_fixture::Files;

TEST_F(DbSheetTest, ApplyWithoutAnEditKeepsTheFilesAndCancelStoresNothing) {
  const Files before = ReadFiles();
  const cDatabase database = g_Database;
  Open();
  // Every page shown once, nothing edited: the same bytes after Apply.
  for (int tab = DBPAGE_COUNT - 1; tab >= 0; --tab) ASSERT_NE(nullptr, Tab(tab));
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(before, ReadFiles());
  EXPECT_TRUE(g_Database == database);
  // A name edited, then Cancel: nothing stored, nothing written; the shell told once.
  Tab(DBPAGE_PICTURE);
  Type(IDC_DB_NAME, "changed");
  Press(PSBTN_CANCEL);
  EXPECT_EQ(nullptr, sheet);
  EXPECT_TRUE(g_Database == database);
  EXPECT_EQ(before, ReadFiles());
  EXPECT_EQ(1, shell.closes);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(DbSheetTest, ApplyThenCancelKeepsWhatWasApplied) {
  Open();
  Tab(DBPAGE_PICTURE);
  Type(IDC_DB_NAME, "sky");
  Press(PSBTN_APPLYNOW);
  Type(IDC_DB_NAME, "later");
  Press(PSBTN_CANCEL);
  ASSERT_GE(g_Database.m_vPicture.Size(), 2);
  EXPECT_EQ("sky", g_Database.m_vPicture[1].m_strName.Std());
  cDatabase reread;
  ASSERT_EQ(1, reread.Load());
  EXPECT_EQ("sky", reread.m_vPicture[1].m_strName.Std());
}

TEST_F(DbSheetTest, PagesNeverOpenedAreNotApplied) {
  Open();
  // A page's working copy differs from the database without its window: Apply leaves the
  // database's list alone.
  auto* picture = static_cast<cDbPicturePage*>(sheet->m_lpPages[DBPAGE_PICTURE]);
  picture->m_vWork[1].m_strName = "unseen";
  Press(PSBTN_APPLYNOW);
  EXPECT_NE("unseen", g_Database.m_vPicture[1].m_strName.Std());
  Press(PSBTN_CANCEL);
}

TEST_F(DbSheetTest, MakingThePagesEnsuresTheirCounts) {
  // An animation list of one record (the "none" entry alone) and an empty sword list.
  g_Database.m_vAnime.resize(1);
  g_Database.m_vSwordType.clear();
  Open();
  EXPECT_EQ(2, g_Database.m_vAnime.Size());
  EXPECT_EQ(1, g_Database.m_vSwordType.Size());
  Tab(DBPAGE_ANIME);
  EXPECT_EQ((std::vector<std::string>{"1 ", std::string(64, '-')}), ListRows(IDC_DB_ANIME_LIST));
  // Cancel keeps the records the pages added.
  Press(PSBTN_CANCEL);
  EXPECT_EQ(2, g_Database.m_vAnime.Size());
}

TEST_F(DbSheetTest, ANameEditShowsInTheListAtOnce) {
  Open();
  Tab(DBPAGE_PICTURE);
  EXPECT_FALSE(ApplyEnabled());
  Type(IDC_DB_NAME, "夕焼けの空");
  EXPECT_EQ("1 夕焼けの空", ListRows(IDC_DB_PICTURE_LIST).at(0).substr(0, std::string("1 夕焼けの空").size()));
  EXPECT_TRUE(ApplyEnabled());
  Press(PSBTN_CANCEL);
}

}  // namespace
}  // namespace db_sheet_test
