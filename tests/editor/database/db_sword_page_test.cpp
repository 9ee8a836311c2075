// The sword type page: the frame list over the current sword type's frames (its lines,
// "挿入", "編集", a double click, "削除", its keys and clipboard), the sword frame dialog it
// opens, the two bitmaps with the name that follows the left one, and what Apply writes.
#include "editor/database/db_sword_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "db_sheet_fixture.h"
#include "editor/database/db_sword_frame_dlg.h"
#include "editor/services/dialog_registry.h"
#include "platform/core/files.h"
#include "support/dialog_hands.h"

namespace db_sword_page_test {
namespace {

using db_sheet_fixture::DbSheetTest;
using db_sheet_fixture::Files;

cDbSwordFrame Frame(int dir, int x, int y, int width, int height, int time, int flipX = 1) {
  cDbSwordFrame f;
  f.m_nDir = dir;
  f.m_nOffsetX = x;
  f.m_nOffsetY = y;
  f.m_nWidth = width;
  f.m_nHeight = height;
  f.m_nTime = time;
  f.m_bFlipX = flipX;
  return f;
}

class DbSwordPage : public DbSheetTest {
 protected:
  void SetUp() override {
    DbSheetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The frame list opens its dialog through the registry, as in the editor.
    RegisterSwordFrameDialog();
    SetListDialogRunner(&DialogRegistry());
    // Two sword types: a short sword of three frames (one of them mirrored only upright,
    // one with a direction a damaged file left), and a long sword of one.
    cDbSwordType shortSword;
    shortSword.m_strName = "short";
    shortSword.m_vFrame.clear();
    shortSword.m_vFrame.push_back(Frame(0, 4, -2, 16, 8, 2, 0));
    shortSword.m_vFrame.push_back(Frame(2, -8, 4, 32, 16, 5));
    shortSword.m_vFrame.push_back(Frame(7, 0, 0, 0, 0, 3));
    cDbSwordType longSword;
    longSword.m_strName = "long";
    g_Database.m_vSwordType.clear();
    g_Database.m_vSwordType.push_back(shortSword);
    g_Database.m_vSwordType.push_back(longSword);
    onDialog = [this](UiModalLoop& loop) {
      if (loop.templateId != IDD_DB_SWORD_FRAME || !frameHand) return false;
      ++frameDialogs;
      frameHand(loop.window);
      return true;
    };
  }
  void TearDown() override {
    SetListDialogRunner(nullptr);
    DbSheetTest::TearDown();
  }
  cDbSwordTypePage& Sword() { return *static_cast<cDbSwordTypePage*>(sheet->m_lpPages[DBPAGE_SWORD_TYPE]); }
  void OpenSwordPage() {
    Open();
    ASSERT_NE(nullptr, Tab(DBPAGE_SWORD_TYPE));
  }
  const V<cDbSwordFrame>& WorkFrames(int type) { return Sword().m_vWork[static_cast<size_t>(type)].m_vFrame; }
  std::vector<std::string> FrameLines() {
    std::vector<std::string> lines = ListRows(IDC_DB_SWORD_FRAMES);
    if (!lines.empty() && lines.back() == std::string(64, '-')) lines.pop_back();
    return lines;
  }
  // A key of the frame list, pressed while the list has the focus.
  void FrameKey(WORD command) {
    SetFocus(Item(IDC_DB_SWORD_FRAMES));
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(command, 1), 0);
  }
  // OK in the frame dialog after the time was typed (nothing typed for null).
  void AnswerFrame(const char* time, WORD end) {
    frameHand = [time, end](HWND d) {
      if (time) SetEditText(d, IDC_DB_SWORD_TIME, time);
      UiModalPress(d, end);
    };
  }

  std::function<void(HWND)> frameHand;
  int frameDialogs = 0;
};

TEST_F(DbSwordPage, FrameLinesNameTheirDirectionOnlyWhenItExists) {
  g_Database.m_vSwordType[0].m_vFrame.push_back(Frame(-1, 1, 2, 3, 4, 5));
  OpenSwordPage();
  EXPECT_EQ(FrameLines(), (std::vector<std::string>{"前(4,-2) 横16 縦8 時間2", "上(-8,4) 横32 縦16 時間5",
                                                    "(0,0) 横0 縦0 時間3", "(1,2) 横3 縦4 時間5"}));
  // Another sword type shows its own frames, from the first.
  Select(IDC_DB_SWORD_TYPE_LIST, 1);
  EXPECT_EQ(FrameLines(), std::vector<std::string>{"前(0,0) 横0 縦0 時間1"});
  EXPECT_EQ(Sword().m_Frames.GetCurSel(), 0);
  // A new sword type: one frame of time 1.
  Click(IDC_DB_NEW);
  ASSERT_EQ(Sword().m_vWork.Size(), 3);
  EXPECT_EQ(FrameLines(), std::vector<std::string>{"前(0,0) 横0 縦0 時間1"});
  EXPECT_TRUE(Sword().m_vWork[2] == cDbSwordType());
}

TEST_F(DbSwordPage, InsertOpensTheDialogOnANewFrameBeforeTheChosenLine) {
  OpenSwordPage();
  const V<cDbSwordFrame> before = WorkFrames(0);
  // Cancelled: the new frame goes again, and nothing changed for the sheet.
  AnswerFrame("9", 1001);
  Click(IDC_DB_SWORD_INSERT);
  EXPECT_EQ(frameDialogs, 1);
  EXPECT_TRUE(WorkFrames(0) == before);
  EXPECT_FALSE(ApplyEnabled());
  // OK on the first line: the new frame on top, the former first frame chosen below it,
  // the sword type's working copy holding it at once.
  AnswerFrame("9", 1000);
  Click(IDC_DB_SWORD_INSERT);
  ASSERT_EQ(WorkFrames(0).Size(), 4);
  EXPECT_EQ(WorkFrames(0)[0].m_nTime, 9);
  EXPECT_EQ(WorkFrames(0)[0].m_bFlipX, 1);
  EXPECT_EQ(FrameLines().front(), "前(0,0) 横0 縦0 時間9");
  EXPECT_EQ(Sword().m_Frames.GetCurSel(), 1);
  EXPECT_TRUE(ApplyEnabled());
  // Again: the second new frame goes below the first, so repeated inserts build in order.
  AnswerFrame("8", 1000);
  Click(IDC_DB_SWORD_INSERT);
  EXPECT_EQ(WorkFrames(0)[1].m_nTime, 8);
  EXPECT_EQ(Sword().m_Frames.GetCurSel(), 2);
  // On the end line: appended.
  Select(IDC_DB_SWORD_FRAMES, WorkFrames(0).Size());
  AnswerFrame("7", 1000);
  Click(IDC_DB_SWORD_INSERT);
  EXPECT_EQ(WorkFrames(0).back().m_nTime, 7);
  EXPECT_EQ(frameDialogs, 4);
}

TEST_F(DbSwordPage, EditOpensTheChosenFrameAndNothingOnTheEndLine) {
  OpenSwordPage();
  // "編集" and a double click on a frame: the dialog shows it as stored; OK stores.
  Select(IDC_DB_SWORD_FRAMES, 1);
  frameHand = [](HWND d) {
    EXPECT_EQ(ItemText(d, IDC_DB_SWORD_OFFSET_X), "-8");
    EXPECT_EQ(SendMessageA(GetDlgItem(d, IDC_DB_SWORD_DIR), CB_GETCURSEL, 0, 0), 2);
    SetEditText(d, IDC_DB_SWORD_WIDTH, "40");
    UiModalPress(d, 1000);
  };
  Click(IDC_DB_SWORD_EDIT);
  EXPECT_EQ(WorkFrames(0)[1].m_nWidth, 40);
  EXPECT_EQ(FrameLines()[1], "上(-8,4) 横40 縦16 時間5");
  AnswerFrame("6", 1000);
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_DB_SWORD_FRAMES, LBN_DBLCLK),
               reinterpret_cast<LPARAM>(Item(IDC_DB_SWORD_FRAMES)));
  EXPECT_EQ(WorkFrames(0)[1].m_nTime, 6);
  EXPECT_EQ(frameDialogs, 2);
  // The end line has no frame: neither opens anything.
  Select(IDC_DB_SWORD_FRAMES, 3);
  Click(IDC_DB_SWORD_EDIT);
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_DB_SWORD_FRAMES, LBN_DBLCLK),
               reinterpret_cast<LPARAM>(Item(IDC_DB_SWORD_FRAMES)));
  EXPECT_EQ(frameDialogs, 2);
}

TEST_F(DbSwordPage, TheFrameCountStaysBetweenOneAndNinetyNine) {
  g_Database.m_vSwordType[1].m_vFrame.assign(99, Frame(0, 0, 0, 0, 0, 1));
  OpenSwordPage();
  // Every frame chosen and deleted: one stays; deleting it is refused.
  SendMessageA(Item(IDC_DB_SWORD_FRAMES), LB_SETSEL, TRUE, -1);
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_DB_SWORD_FRAMES, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Item(IDC_DB_SWORD_FRAMES)));
  Click(IDC_DB_SWORD_DELETE);
  EXPECT_EQ(WorkFrames(0).Size(), 1);
  EXPECT_EQ(Sword().m_vWork[0].m_vFrame.Size(), 1);
  const int beeps = cCtrlListBase::s_nBeeps;
  Click(IDC_DB_SWORD_DELETE);
  FrameKey(IDM_LIST1_DELETE_KEY);
  EXPECT_EQ(cCtrlListBase::s_nBeeps, beeps + 2);
  EXPECT_EQ(WorkFrames(0).Size(), 1);
  // At 99 frames neither "挿入" nor the list's insert adds one, and no dialog opens.
  Select(IDC_DB_SWORD_TYPE_LIST, 1);
  AnswerFrame(nullptr, 1000);
  Click(IDC_DB_SWORD_INSERT);
  FrameKey(IDM_LIST1_INSERT_KEY);
  EXPECT_EQ(cCtrlListBase::s_nBeeps, beeps + 4);
  EXPECT_EQ(frameDialogs, 0);
  EXPECT_EQ(WorkFrames(1).Size(), 99);
}

TEST_F(DbSwordPage, FramesCopiedInOneSwordTypePasteIntoAnother) {
  OpenSwordPage();
  Select(IDC_DB_SWORD_FRAMES, 1);
  FrameKey(IDM_LIST1_COPY_KEY);
  Select(IDC_DB_SWORD_TYPE_LIST, 1);
  FrameKey(IDM_LIST1_PASTE_KEY);
  ASSERT_EQ(WorkFrames(1).Size(), 2);
  EXPECT_TRUE(WorkFrames(1)[0] == WorkFrames(0)[1]);
  // The list's own insert adds a new frame without the dialog.
  FrameKey(IDM_LIST1_INSERT_KEY);
  EXPECT_EQ(WorkFrames(1).Size(), 3);
  EXPECT_EQ(frameDialogs, 0);
  EXPECT_EQ(FrameLines().size(), 3u);
  EXPECT_TRUE(ApplyEnabled());
}

// A right click on the frame list chooses the line under the pointer and opens the frame
// list's own menu, whose "新規挿入" inserts a frame there without the dialog and whose "削除"
// deletes; over the sword type list its menu opens as on every page.
TEST_F(DbSwordPage, TheFrameListsMenuWorksOnTheLineUnderThePointer) {
  OpenSwordPage();
  auto rightClick = [&](WORD id, int row, UINT pick) {
    const HWND list = Item(id);
    RECT box{};
    GetWindowRect(list, &box);
    const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    SetCursorPos(box.left + 10, box.top + row * height + height / 2 + 1);
    SetActiveWindow(SheetWnd());
    std::vector<UINT> items;
    int chosen = -1;
    UiSetModalScript([&](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::PopupMenu) return false;
      chosen = static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
      for (int i = 0; i < GetMenuItemCount(loop.menu); ++i) items.push_back(GetMenuItemID(loop.menu, i));
      loop.pick = pick;
      return true;
    });
    SendMessageA(Page(), WM_SETCURSOR, reinterpret_cast<WPARAM>(list), MAKELPARAM(HTCLIENT, WM_RBUTTONUP));
    UiSetModalScript(nullptr);
    // The item chosen comes as a posted command.
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    EXPECT_EQ(chosen, row);
    return items;
  };
  const auto has = [](const std::vector<UINT>& items, UINT id) {
    return std::find(items.begin(), items.end(), id) != items.end();
  };
  const cDbSwordFrame third = WorkFrames(0)[2];
  std::vector<UINT> items = rightClick(IDC_DB_SWORD_FRAMES, 2, IDM_LIST1_INSERT);
  EXPECT_TRUE(has(items, IDM_LIST1_INSERT) && has(items, IDM_LIST1_DELETE) && !has(items, IDM_LIST1_CLEAR));
  ASSERT_EQ(WorkFrames(0).Size(), 4);
  EXPECT_TRUE(WorkFrames(0)[2] == cDbSwordFrame());
  EXPECT_TRUE(WorkFrames(0)[3] == third);
  EXPECT_EQ(frameDialogs, 0);
  rightClick(IDC_DB_SWORD_FRAMES, 0, IDM_LIST1_DELETE);
  ASSERT_EQ(WorkFrames(0).Size(), 3);
  EXPECT_EQ(WorkFrames(0)[0].m_nOffsetX, -8);
  items = rightClick(IDC_DB_SWORD_TYPE_LIST, 1, 0);
  EXPECT_TRUE(has(items, IDM_LIST1_CLEAR) && !has(items, IDM_LIST1_INSERT));
  Press(PSBTN_CANCEL);
}

TEST_F(DbSwordPage, FramesOpenedAndLeftAsTheyWereKeepTheFileByteForByte) {
  ASSERT_EQ(1, g_Database.Save());
  const Files before = ReadFiles();
  OpenSwordPage();
  // Each frame of both sword types opened: confirmed unchanged, then cancelled.
  for (int type : {0, 1}) {
    Select(IDC_DB_SWORD_TYPE_LIST, type);
    for (int frame = 0; frame < WorkFrames(type).Size(); ++frame) {
      Select(IDC_DB_SWORD_FRAMES, frame);
      for (WORD end : {WORD{1000}, WORD{1001}}) {
        AnswerFrame(nullptr, end);
        Click(IDC_DB_SWORD_EDIT);
      }
    }
  }
  EXPECT_EQ(frameDialogs, 8);
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(before, ReadFiles());
  EXPECT_EQ(g_Database.m_vSwordType[0].m_vFrame[0].m_bFlipX, 0);
  Press(PSBTN_CANCEL);
}

TEST_F(DbSwordPage, AnAppliedFrameTimeIsTheSwordTime) {
  OpenSwordPage();
  ASSERT_EQ(g_Database.GetSwordTime(0), 10);
  Select(IDC_DB_SWORD_FRAMES, 1);
  AnswerFrame("20", 1000);
  Click(IDC_DB_SWORD_EDIT);
  // Not before Apply.
  EXPECT_EQ(g_Database.GetSwordTime(0), 10);
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(g_Database.GetSwordTime(0), 25);
  Press(PSBTN_CANCEL);
  cDatabase reread;
  ASSERT_EQ(1, reread.Load());
  EXPECT_EQ(reread.GetSwordTime(0), 25);
}

TEST_F(DbSwordPage, TheNameFollowsOnlyTheLeftFacingBitmap) {
  OpenSwordPage();
  Type(IDC_DB_NAME, "kept");
  Click(IDC_DB_SAME_AS_FILE);
  EXPECT_FALSE(Enabled(IDC_DB_NAME));
  // The right-facing bitmap never names the sword type.
  Type(IDC_DB_SWORD_BMP_RIGHT, "bmp\\sword\\right.bmp");
  EXPECT_EQ(Text(IDC_DB_NAME), "kept");
  // The left one does, by its file name without the extension; a trail byte 0x5C of a
  // double-byte character ("ソ", "表") is no folder's end.
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"bmp\\sword\\blade.bmp", "blade"},
      {"bmp\\sword\\ソード.bmp", "ソード"},
      {"bmp\\sword\\表.bmp", "表"},
      {"bmp\\sword\\noextension", "表"},
  };
  for (const auto& c : cases) {
    Type(IDC_DB_SWORD_BMP_LEFT, c.path);
    EXPECT_EQ(Text(IDC_DB_NAME), c.name) << c.path;
    EXPECT_EQ(Sword().m_vWork[0].m_strName.Std(), c.name) << c.path;
  }
  EXPECT_EQ(Sword().m_vWork[0].m_strBmpRight.Std(), "bmp\\sword\\right.bmp");
  Press(PSBTN_CANCEL);
}

TEST_F(DbSwordPage, EachBrowseButtonChoosesItsOwnBitmap) {
  OpenSwordPage();
  std::filesystem::create_directories("bmp/sword");
  for (const char* name : {"left.bmp", "right.bmp"})
    TempFolder::WriteBytes(std::string("bmp/sword/") + name, {'B', 'M'});
  char here[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, here), 0u);
  const std::string folder = std::string(here) + "\\bmp\\sword";
  std::string chosen;
  std::vector<std::string> asked;
  UiSetFileDialogScript([&](const OPENFILENAMEA& ofn, bool save) {
    asked.push_back(std::string(ofn.lpstrInitialDir) + "|" + ofn.lpstrTitle + "|" + ofn.lpstrFilter + "|" +
                    (ofn.lpstrFilter + std::strlen(ofn.lpstrFilter) + 1) + "|" + ofn.lpstrDefExt +
                    (save ? "|save" : ""));
    FileDialogAnswer answer;
    answer.chosen = !chosen.empty();
    answer.folder = folder;
    answer.names = {chosen};
    return answer;
  });
  Click(IDC_DB_SAME_AS_FILE);
  chosen = "left.bmp";
  Click(IDC_DB_SWORD_BROWSE_LEFT);
  chosen = "right.bmp";
  Click(IDC_DB_SWORD_BROWSE_RIGHT);
  // A cancelled chooser changes nothing.
  chosen.clear();
  Click(IDC_DB_SWORD_BROWSE_LEFT);
  const std::string expected = "bmp\\sword\\|ビットマップの選択|BitmapFile ( *.bmp )|*.bmp|bmp";
  EXPECT_EQ(asked, std::vector<std::string>(3, expected));
  const cDbSwordType& work = Sword().m_vWork[0];
  EXPECT_EQ(work.m_strBmpLeft.Std(), ".\\bmp\\sword\\left.bmp");
  EXPECT_EQ(work.m_strBmpRight.Std(), ".\\bmp\\sword\\right.bmp");
  EXPECT_EQ(work.m_strName.Std(), "left");
  Press(PSBTN_CANCEL);
}

TEST_F(DbSwordPage, AnEmptyListGetsOneSwordTypeOfOneFrame) {
  g_Database.m_vSwordType.clear();
  OpenSwordPage();
  ASSERT_EQ(g_Database.m_vSwordType.Size(), 1);
  ASSERT_EQ(g_Database.m_vSwordType[0].m_vFrame.Size(), 1);
  EXPECT_EQ(g_Database.m_vSwordType[0].m_vFrame[0].m_nTime, 1);
  EXPECT_EQ(FrameLines(), std::vector<std::string>{"前(0,0) 横0 縦0 時間1"});
  Press(PSBTN_CANCEL);
}

}  // namespace
}  // namespace db_sword_page_test
