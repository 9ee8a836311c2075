// The database window over a copy of the sample project's database: what OK, Apply and
// Cancel leave in the database and in its ten files, the records the pages add when they
// are made, and the frame that every page shares (its list, buttons and name).
#include "editor/database/db_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db_sheet_fixture.h"
#include "editor/database/db_effect_frame_dlg.h"
#include "editor/database/db_effect_page.h"
#include "editor/database/db_picture_page.h"
#include "editor/database/db_sword_frame_dlg.h"
#include "editor/database/db_sword_page.h"
#include "editor/services/dialog_registry.h"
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

// A way of running a command of a page's record list as a person does: a key pressed
// in the list, an item of its popup menu (the row under the pointer right-clicked), or a
// button of the page.
struct sListWay {
  const char* name;
  int vk;  // a key, with Ctrl when ctrl is set; 0: none
  bool ctrl;
  int item;     // the popup's item of a command (LIST_CUT...); -1: none
  WORD button;  // 0: none
};

class DbListCommandsTest : public DbSheetTest {
 public:
  // The page's rows as the list shows them, and which of them it highlights.
  std::vector<std::string> rows;
  std::vector<int> lit;
  int caret = -1;

  void Look(WORD id) {
    rows = ListRows(id);
    lit.clear();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
      if (SendMessageA(Item(id), LB_GETSEL, static_cast<WPARAM>(row), 0) > 0) lit.push_back(row);
    }
    caret = static_cast<int>(SendMessageA(Item(id), LB_GETCARETINDEX, 0, 0));
  }
  // The name a row shows after its number; empty for the end line.
  static std::string NameOf(const std::string& row) {
    const size_t space = row.find(' ');
    return space == std::string::npos ? std::string() : row.substr(space + 1);
  }
  // A key pressed with the list focused, as the layer delivers it.
  void PressKey(HWND records, int vk, bool ctrl) {
    SetActiveWindow(SheetWnd());
    SetFocus(records);
    if (ctrl) UiInjectKey(records, VK_CONTROL, true);
    UiInjectKeyPress(records, vk);
    if (ctrl) UiInjectKey(records, VK_CONTROL, false);
    Pump();
  }
  // What was queued, as the editor's loop takes it.
  void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (list.PreTranslate(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // The popup's item picked over a row.
  void PopupItem(HWND records, int row, UINT id) {
    RECT box{};
    GetWindowRect(records, &box);
    POINT origin{0, 0};
    ClientToScreen(records, &origin);
    const int height = static_cast<int>(SendMessageA(records, LB_GETITEMHEIGHT, 0, 0));
    const int top = static_cast<int>(SendMessageA(records, LB_GETTOPINDEX, 0, 0));
    SetCursorPos(origin.x + 10, origin.y + (row - top) * height + height / 2);
    SetActiveWindow(SheetWnd());
    pick = id;
    SendMessageA(Page(), WM_SETCURSOR, reinterpret_cast<WPARAM>(records), MAKELPARAM(HTCLIENT, WM_RBUTTONUP));
    pick = 0;
    Pump();
  }
  // Besides the fixture's answers, the popup's item to pick.
  void SetUp() override {
    DbSheetTest::SetUp();
    UiSetModalScript([this](UiModalLoop& loop) {
      if (loop.kind == UiModalKind::PopupMenu && pick) {
        loop.pick = pick;
        return true;
      }
      if (loop.kind == UiModalKind::MessageBox) {
        UiModalPress(loop.window, IDOK);
        return true;
      }
      return loop.kind == UiModalKind::Dialog && onDialog && onDialog(loop);
    });
  }
  // A test that opens dialogs through the registry leaves no runner behind.
  void TearDown() override {
    SetListDialogRunner(nullptr);
    DbSheetTest::TearDown();
  }
  UINT pick = 0;
};

// After every command of a page's record list, by key, popup item and button, on every
// page of the database window, and from a record and from the end line: the list
// highlights one row, the caret on it, and the name edit shows that row's record; a name
// typed then names that record alone.
TEST_F(DbListCommandsTest, AfterEveryListCommandTheHighlightedRowIsTheRecordTheNameEdits) {
  const sListWay ways[] = {
      {"Ctrl+X", 'X', true, -1, 0},
      {"Ctrl+C", 'C', true, -1, 0},
      {"Ctrl+V", 'V', true, -1, 0},
      {"Ctrl+I", 'I', true, -1, 0},
      {"Delete", VK_DELETE, false, -1, 0},
      {"切り取り", 0, false, LIST_CUT, 0},
      {"コピー", 0, false, LIST_COPY, 0},
      {"貼り付け", 0, false, LIST_PASTE, 0},
      {"データのクリア", 0, false, LIST_CLEAR, 0},
      {"新規", 0, false, -1, IDC_DB_NEW},
      {"クリア", 0, false, -1, IDC_DB_CLEAR},
      {"データ数", 0, false, -1, IDC_DB_COUNT},
  };
  Open();
  int typed = 0;
  for (int index = 0; index < DBPAGE_COUNT; ++index) {
    ASSERT_NE(nullptr, Tab(index));
    const WORD id = g_DbPages[index].nList;
    const HWND records = Item(id);
    cCtrlListBase& editor = sheet->m_lpPages[index]->RecordList();
    // Two named records.
    Click(IDC_DB_NEW);
    Type(IDC_DB_NAME, "Runner");
    Select(id, 0);
    Type(IDC_DB_NAME, "Base");
    onDialog = [&editor](UiModalLoop& loop) {
      if (loop.templateId != IDD_INPUT_VALUE) return false;
      UiModalSetText(loop.window, 1003, std::to_string(editor.RecordCount() - editor.m_nFirst + 1).c_str());
      UiModalPress(loop.window, 1000);
      return true;
    };
    for (const sListWay& way : ways) {
      for (const bool fromEndLine : {false, true}) {
        const std::string what = "page " + std::to_string(index) + ", " + way.name + (fromEndLine ? ", end line" : "");
        // The first record copied, then the command from the row.
        Select(id, 0);
        PressKey(records, 'C', true);
        Look(id);
        const int start = fromEndLine ? static_cast<int>(rows.size()) - 1 : 0;
        if (way.item >= 0) {
          PopupItem(records, start, editor.m_nMenuId[way.item]);
        } else {
          Select(id, start);
          if (way.vk) PressKey(records, way.vk, way.ctrl);
          if (way.button) Click(way.button);
        }
        Look(id);
        ASSERT_EQ(1u, lit.size()) << what;
        const int row = lit[0];
        EXPECT_EQ(row, caret) << what;
        EXPECT_EQ(NameOf(rows[static_cast<size_t>(row)]), Text(IDC_DB_NAME)) << what << ": row " << row;
        if (row + 1 == static_cast<int>(rows.size())) continue;  // the end line names nothing
        // A name typed names the highlighted record, and no other.
        const std::vector<std::string> before = rows;
        const std::string name = "N" + std::to_string(++typed);
        Type(IDC_DB_NAME, name.c_str());
        Look(id);
        for (size_t r = 0; r < rows.size(); ++r) {
          EXPECT_EQ(static_cast<int>(r) == row ? name : NameOf(before[r]), NameOf(rows[r])) << what << ", row " << r;
        }
      }
    }
  }
  Press(PSBTN_CANCEL);
}

// The frame lists of the sword type and effect pages: after every command of theirs, by
// key, popup item and button, from a frame and from the end line, the list highlights one
// row, the caret on it: the frame "編集" opens.
TEST_F(DbListCommandsTest, AfterEveryFrameCommandTheHighlightedRowIsTheFrameEditOpens) {
  struct sFrames {
    int page;
    WORD list, insert, edit, del, dialog;
  };
  const sFrames frameLists[] = {
      {DBPAGE_SWORD_TYPE, IDC_DB_SWORD_FRAMES, IDC_DB_SWORD_INSERT, IDC_DB_SWORD_EDIT, IDC_DB_SWORD_DELETE,
       IDD_DB_SWORD_FRAME},
      {DBPAGE_EFFECT, IDC_DB_EFFECT_FRAMES, IDC_DB_EFFECT_INSERT, IDC_DB_EFFECT_EDIT, IDC_DB_EFFECT_DELETE,
       IDD_DB_EFFECT_FRAME},
  };
  // The frame lists open their dialogs through the registry, as in the editor.
  RegisterSwordFrameDialog();
  RegisterEffectFrameDialog();
  SetListDialogRunner(&DialogRegistry());
  Open();
  for (const sFrames& frames : frameLists) {
    ASSERT_NE(nullptr, Tab(frames.page));
    const HWND records = Item(frames.list);
    cCtrlListBase& frameList =
        frames.page == DBPAGE_SWORD_TYPE
            ? static_cast<cCtrlListBase&>(static_cast<cDbSwordTypePage*>(sheet->m_lpPages[frames.page])->m_Frames)
            : static_cast<cDbEffectPage*>(sheet->m_lpPages[frames.page])->m_Frames;
    int edits = 0;
    onDialog = [&](UiModalLoop& loop) {
      if (loop.templateId != frames.dialog) return false;
      ++edits;
      UiModalPress(loop.window, 1000);
      return true;
    };
    // Two frames at least.
    for (int i = 0; i < 2; ++i) {
      Select(frames.list, 0);
      Click(frames.insert);
    }
    const sListWay ways[] = {
        {"Ctrl+X", 'X', true, -1, 0},
        {"Ctrl+C", 'C', true, -1, 0},
        {"Ctrl+V", 'V', true, -1, 0},
        {"Ctrl+I", 'I', true, -1, 0},
        {"Delete", VK_DELETE, false, -1, 0},
        {"切り取り", 0, false, LIST_CUT, 0},
        {"コピー", 0, false, LIST_COPY, 0},
        {"貼り付け", 0, false, LIST_PASTE, 0},
        {"新規挿入", 0, false, LIST_INSERT, 0},
        {"削除", 0, false, LIST_DELETE, 0},
        {"挿入", 0, false, -1, frames.insert},
        {"編集", 0, false, -1, frames.edit},
        {"削除 button", 0, false, -1, frames.del},
    };
    const UINT items[] = {IDM_LIST1_CUT, IDM_LIST1_COPY, IDM_LIST1_PASTE, 0, IDM_LIST1_INSERT, 0, IDM_LIST1_DELETE};
    for (const sListWay& way : ways) {
      for (const bool fromEndLine : {false, true}) {
        const std::string what =
            "page " + std::to_string(frames.page) + ", " + way.name + (fromEndLine ? ", end line" : "");
        Select(frames.list, 0);
        PressKey(records, 'C', true);
        Look(frames.list);
        const int start = fromEndLine ? static_cast<int>(rows.size()) - 1 : 0;
        if (way.item >= 0) {
          PopupItem(records, start, items[way.item]);
        } else {
          Select(frames.list, start);
          if (way.vk) PressKey(records, way.vk, way.ctrl);
          if (way.button) Click(way.button);
        }
        Look(frames.list);
        ASSERT_EQ(1u, lit.size()) << what;
        EXPECT_EQ(lit[0], caret) << what;
        // "編集" opens the highlighted frame; the end line opens none.
        const bool endLine = lit[0] + 1 == static_cast<int>(rows.size());
        EXPECT_EQ(frameList.GetCurIndex(), endLine ? -1 : lit[0]) << what;
      }
    }
    EXPECT_GT(edits, 0);
  }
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
