// The database window over a copy of the sample project's database: what OK, Apply and
// Cancel leave in the database and in its ten files, the records the pages add when they
// are made, and the frame that every page shares (its list, buttons and name).
#include "editor/database/db_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db_sheet_fixture.h"
#include "editor/database/db_picture_page.h"
#include "resources/editor_services_ids.h"

namespace db_sheet_test {
namespace {

using db_sheet_fixture::DbSheetTest;
using db_sheet_fixture::Files;

TEST_F(DbSheetTest, ApplyWithoutAnEditKeepsTheFilesAndCancelStoresNothing) {
  const Files before = ReadFiles();
  const cDatabase database = g_Database;
  Open();
  // Every page shown once, and again, nothing edited: "適用" stays off, and the same bytes
  // after Apply.
  for (int round = 0; round < 2; ++round) {
    for (int tab = DBPAGE_COUNT - 1; tab >= 0; --tab) ASSERT_NE(nullptr, Tab(tab));
  }
  EXPECT_FALSE(ApplyEnabled()) << "a page shown again counted as an edit";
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

// Every list emptied and saved: the window opened on the files again shows a record on
// every page (each page grows its list to the records it needs), and an Apply writes them.
TEST_F(DbSheetTest, EveryPageOfAnEmptiedAndSavedListReopensWithARecord) {
  auto empty = [](auto&... lists) { (lists.clear(), ...); };
  empty(g_Database.m_vAnimeSet, g_Database.m_vAnime, g_Database.m_vBmpCharaExc, g_Database.m_vSwordType,
        g_Database.m_vEffect, g_Database.m_vCharaEffect, g_Database.m_vScrEffect, g_Database.m_vPicture,
        g_Database.m_vSound, g_Database.m_vBgm);
  ASSERT_EQ(1, g_Database.Save());
  ASSERT_EQ(1, g_Database.Load());
  Open();
  for (int index = 0; index < DBPAGE_COUNT; ++index) {
    SCOPED_TRACE(testing::Message() << "page " << index);
    ASSERT_NE(nullptr, Tab(index));
    const std::vector<std::string> rows = ListRows(g_DbPages[index].nList);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(0u, rows[0].rfind("1 ", 0)) << rows[0];
    EXPECT_TRUE(Enabled(IDC_DB_NAME)) << "no record is shown";
  }
  Type(IDC_DB_NAME, "music");
  Press(PSBTN_OK);
  cDatabase reread;
  ASSERT_EQ(1, reread.Load());
  const int sizes[] = {reread.m_vAnimeSet.Size(),  reread.m_vAnime.Size(),   reread.m_vBmpCharaExc.Size(),
                       reread.m_vSwordType.Size(), reread.m_vEffect.Size(),  reread.m_vCharaEffect.Size(),
                       reread.m_vScrEffect.Size(), reread.m_vPicture.Size(), reread.m_vSound.Size(),
                       reread.m_vBgm.Size()};
  for (int index = 0; index < DBPAGE_COUNT; ++index) EXPECT_EQ(g_DbPages[index].nEnsured, sizes[index]) << index;
  EXPECT_EQ("music", reread.m_vBgm[1].m_strName.Std());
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

// "データ数" sets the number of records shown, within the page's maximum: on a page whose
// first record stands for "none", 5 records shown are 6 in the list.
TEST_F(DbSheetTest, TheDataCountStaysWithinThePagesMaximum) {
  struct sCase {
    int page;
    const char* typed;
    int records;
  };
  const sCase cases[] = {{DBPAGE_PICTURE, "5", 6},
                         {DBPAGE_PICTURE, "1000", 1000},
                         {DBPAGE_SWORD_TYPE, "100", 99},
                         {DBPAGE_ANIME_SET, "3", 3}};
  Open();
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.typed);
    Tab(c.page);
    std::string caption;
    onDialog = [&](UiModalLoop& loop) {
      if (loop.templateId != IDD_INPUT_VALUE) return false;
      char text[64] = {};
      GetWindowTextA(loop.window, text, sizeof text);
      caption = text;
      UiModalSetText(loop.window, 1003, c.typed);
      UiModalPress(loop.window, 1000);
      return true;
    };
    Click(IDC_DB_COUNT);
    EXPECT_EQ("データ数", caption);
    EXPECT_EQ(c.records, sheet->m_lpPages[c.page]->RecordList().RecordCount());
  }
  Press(PSBTN_CANCEL);
}

TEST_F(DbSheetTest, ARightClickChoosesAndShowsTheRowBeforeItsPopupOpens) {
  Open();
  Tab(DBPAGE_PICTURE);
  Click(IDC_DB_NEW);
  Type(IDC_DB_NAME, "second");
  Select(IDC_DB_PICTURE_LIST, 0);
  const std::string first = Text(IDC_DB_NAME);
  ASSERT_NE("second", first);
  // The pointer over the second row, the right button released there.
  const HWND list = Item(IDC_DB_PICTURE_LIST);
  RECT box{};
  GetWindowRect(list, &box);
  const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  SetCursorPos(box.left + 10, box.top + height + height / 2 + 1);
  SetActiveWindow(SheetWnd());
  int chosen = -1;
  std::string shown;
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::PopupMenu) return false;
    chosen = static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
    shown = Text(IDC_DB_NAME);
    return true;
  });
  SendMessageA(Page(), WM_SETCURSOR, reinterpret_cast<WPARAM>(list), MAKELPARAM(HTCLIENT, WM_RBUTTONUP));
  EXPECT_EQ(1, chosen);
  EXPECT_EQ("second", shown);
  UiSetModalScript(nullptr);
  Press(PSBTN_CANCEL);
}

// A write that fails is told, and the sheet stays open with the person's edits. The box
// names every file that was not written and says the others were: a file that could be
// written holds what was applied.
TEST_F(DbSheetTest, AFailedWriteNamesTheFilesNotWrittenAndKeepsTheSheetOpen) {
  Open();
  Tab(DBPAGE_SOUND);
  Type(IDC_DB_NAME, "written");
  Tab(DBPAGE_PICTURE);
  Type(IDC_DB_NAME, "kept");
  // Folders where files should be: those files cannot be written.
  for (const char* name : {"data/database/Picture.dat", "data/database/AnimeSet.dat"}) {
    std::filesystem::remove(name);
    std::filesystem::create_directory(name);
  }
  Press(PSBTN_OK);
  ASSERT_NE(nullptr, sheet);
  EXPECT_NE(nullptr, Page());
  EXPECT_EQ("kept", Text(IDC_DB_NAME));
  EXPECT_EQ(0, shell.closes);
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(
      "データベースの書き込みに失敗しました！\n書き込めなかったファイル：\ndata\\database\\AnimeSet.dat\n"
      "data\\database\\Picture.dat\nほかのファイルは書き込みました。",
      boxes[0].text);
  cDatabase reread;
  ASSERT_TRUE(LoadRecordFile(reread.m_vSound, "data\\database\\Sound.dat"));
  bool found = false;
  for (const cDbSound& sound : reread.m_vSound) found = found || sound.m_strName.Std() == "written";
  EXPECT_TRUE(found) << "the sound page's edit was not written";
  Press(PSBTN_CANCEL);
  EXPECT_EQ(nullptr, sheet);
}

// When no file could be written, the box says nothing of others.
TEST_F(DbSheetTest, AWriteWhereNoFileCanBeWrittenNamesThemAll) {
  Open();
  Tab(DBPAGE_PICTURE);
  Type(IDC_DB_NAME, "kept");
  std::filesystem::remove_all("data/database");
  std::ofstream("data/database") << "not a folder";
  Press(PSBTN_APPLYNOW);
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(std::string::npos, boxes[0].text.find("ほかのファイル")) << boxes[0].text;
  for (int file = 0; file < DBFILE_COUNT; ++file)
    EXPECT_NE(std::string::npos, boxes[0].text.find(GetDatabaseFilePath(file))) << file;
  Press(PSBTN_CANCEL);
}

}  // namespace
}  // namespace db_sheet_test
