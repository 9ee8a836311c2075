// The effect page: the frame list over the current effect's frames (its lines, "挿入" with
// a frame chosen, on the end line and with none, "編集", "削除" and its limits), the cell
// size, "クリア" keeping the frames, the bitmap's path row, and what Apply writes.
#include "editor/database/db_effect_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "db_sheet_fixture.h"
#include "editor/database/db_effect_frame_dlg.h"
#include "editor/services/dialog_registry.h"
#include "platform/core/files.h"
#include "support/dialog_hands.h"

namespace db_effect_page_test {
namespace {

using db_sheet_fixture::DbSheetTest;
using db_sheet_fixture::Files;

cDbEffectFrame Frame(int cell, int time) {
  cDbEffectFrame f;
  f.m_nFrame = cell;
  f.m_nTime = time;
  return f;
}

class DbEffectPage : public DbSheetTest {
 protected:
  void SetUp() override {
    DbSheetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The frame list opens its dialog through the registry, as in the editor.
    RegisterEffectFrameDialog();
    SetListDialogRunner(&DialogRegistry());
    // Two effects after entry 0, which the list does not show: a spark of three frames and
    // a flash of one.
    cDbEffect spark;
    spark.m_strName = "spark";
    spark.m_vFrame.push_back(Frame(0, 1));
    spark.m_vFrame.push_back(Frame(3, 5));
    spark.m_vFrame.push_back(Frame(1, 2));
    cDbEffect flash;
    flash.m_strName = "flash";
    flash.m_nWidth = 64;
    flash.m_vFrame.push_back(Frame(2, 4));
    g_Database.m_vEffect.clear();
    g_Database.m_vEffect.push_back(cDbEffect());
    g_Database.m_vEffect.push_back(spark);
    g_Database.m_vEffect.push_back(flash);
    onDialog = [this](UiModalLoop& loop) {
      if (loop.templateId != IDD_DB_EFFECT_FRAME || !frameHand) return false;
      ++frameDialogs;
      frameHand(loop.window);
      return true;
    };
  }
  void TearDown() override {
    SetListDialogRunner(nullptr);
    DbSheetTest::TearDown();
  }
  cDbEffectPage& Effect() { return *static_cast<cDbEffectPage*>(sheet->m_lpPages[DBPAGE_EFFECT]); }
  void OpenEffectPage() {
    Open();
    ASSERT_NE(nullptr, Tab(DBPAGE_EFFECT));
  }
  // The working copy of the effect on a row of the list.
  cDbEffect& Work(int row) { return Effect().m_vWork[static_cast<size_t>(row + 1)]; }
  const V<cDbEffectFrame>& WorkFrames(int row) { return Work(row).m_vFrame; }
  std::vector<std::string> FrameLines() {
    std::vector<std::string> lines = ListRows(IDC_DB_EFFECT_FRAMES);
    if (!lines.empty() && lines.back() == std::string(64, '-')) lines.pop_back();
    return lines;
  }
  // A key of the frame list, pressed while the list has the focus.
  void FrameKey(WORD command) {
    SetFocus(Item(IDC_DB_EFFECT_FRAMES));
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(command, 1), 0);
  }
  // A Ctrl+click on the one frame chosen, which would leave the list with none.
  void UnchooseFrame(int row) {
    SendMessageA(Item(IDC_DB_EFFECT_FRAMES), LB_SETSEL, FALSE, row);
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_DB_EFFECT_FRAMES, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Item(IDC_DB_EFFECT_FRAMES)));
  }
  // The dialog's answer: the cell typed (nothing typed for null), then the button.
  void AnswerFrame(const char* cell, WORD end) {
    frameHand = [cell, end](HWND d) {
      if (cell) SetEditText(d, IDC_DB_EFFECT_CELL, cell);
      UiModalPress(d, end);
    };
  }

  std::function<void(HWND)> frameHand;
  int frameDialogs = 0;
};

TEST_F(DbEffectPage, FrameLinesShowCellAndTimeOfTheCurrentEffect) {
  OpenEffectPage();
  EXPECT_EQ(FrameLines(), (std::vector<std::string>{"0-1", "3-5", "1-2"}));
  EXPECT_EQ(Text(IDC_DB_EFFECT_WIDTH), "32");
  // Another effect shows its own frames, from the first.
  Select(IDC_DB_EFFECT_LIST, 1);
  EXPECT_EQ(FrameLines(), std::vector<std::string>{"2-4"});
  EXPECT_EQ(Effect().m_Frames.GetCurSel(), 0);
  EXPECT_EQ(Text(IDC_DB_EFFECT_WIDTH), "64");
  // A new effect: 32 by 32 and no frames; "編集" has nothing to open, "挿入" adds the first.
  Click(IDC_DB_NEW);
  ASSERT_EQ(Effect().m_vWork.Size(), 4);
  EXPECT_TRUE(Work(2) == cDbEffect());
  EXPECT_TRUE(FrameLines().empty());
  AnswerFrame("6", 1000);
  Click(IDC_DB_EFFECT_EDIT);
  EXPECT_EQ(frameDialogs, 0);
  Click(IDC_DB_EFFECT_INSERT);
  EXPECT_EQ(frameDialogs, 1);
  EXPECT_EQ(FrameLines(), std::vector<std::string>{"6-1"});
  ASSERT_EQ(WorkFrames(2).Size(), 1);
  EXPECT_EQ(WorkFrames(2)[0].m_nFrame, 6);
}

TEST_F(DbEffectPage, InsertOpensTheDialogOnANewFrameBeforeTheChosenLine) {
  OpenEffectPage();
  const V<cDbEffectFrame> before = WorkFrames(0);
  // Cancelled: the new frame goes again, and nothing changed for the sheet.
  AnswerFrame("9", 1001);
  Click(IDC_DB_EFFECT_INSERT);
  EXPECT_EQ(frameDialogs, 1);
  EXPECT_TRUE(WorkFrames(0) == before);
  EXPECT_FALSE(ApplyEnabled());
  // OK on the first line: the new frame on top, the former first frame chosen below it.
  AnswerFrame("9", 1000);
  Click(IDC_DB_EFFECT_INSERT);
  EXPECT_EQ(FrameLines(), (std::vector<std::string>{"9-1", "0-1", "3-5", "1-2"}));
  EXPECT_EQ(Effect().m_Frames.GetCurSel(), 1);
  EXPECT_TRUE(ApplyEnabled());
  // On the end line: appended.
  Select(IDC_DB_EFFECT_FRAMES, WorkFrames(0).Size());
  AnswerFrame("7", 1000);
  Click(IDC_DB_EFFECT_INSERT);
  EXPECT_EQ(FrameLines(), (std::vector<std::string>{"9-1", "0-1", "3-5", "1-2", "7-1"}));
  EXPECT_EQ(frameDialogs, 3);
}

// The frame list never stays without a chosen frame: a Ctrl+click on the one chosen keeps
// it chosen, so "挿入" always opens the dialog on the frame it inserted before that line,
// and Cancel takes out that frame and no other.
TEST_F(DbEffectPage, InsertAfterTheChosenFrameWasUnchosenEditsTheNewFrame) {
  OpenEffectPage();
  const V<cDbEffectFrame> before = WorkFrames(0);
  // The last frame chosen and opened first, so the list remembers a choice of its own.
  Select(IDC_DB_EFFECT_FRAMES, 2);
  AnswerFrame(nullptr, 1000);
  Click(IDC_DB_EFFECT_EDIT);
  frameDialogs = 0;
  for (WORD end : {WORD{1001}, WORD{1000}}) {
    SCOPED_TRACE(end);
    UnchooseFrame(2);
    EXPECT_EQ(Effect().m_Frames.GetCurSel(), 2);
    EXPECT_EQ(SendMessageA(Item(IDC_DB_EFFECT_FRAMES), LB_GETSEL, 2, 0), 1);
    frameHand = [end](HWND d) {
      EXPECT_EQ(ItemText(d, IDC_DB_EFFECT_CELL), "0");
      EXPECT_EQ(ItemText(d, IDC_DB_EFFECT_TIME), "1");
      SetEditText(d, IDC_DB_EFFECT_CELL, "9");
      UiModalPress(d, end);
    };
    Click(IDC_DB_EFFECT_INSERT);
  }
  EXPECT_EQ(frameDialogs, 2);
  EXPECT_EQ(FrameLines(), (std::vector<std::string>{"0-1", "3-5", "9-1", "1-2"}));
  EXPECT_EQ(Effect().m_Frames.GetCurSel(), 3);
  EXPECT_EQ(WorkFrames(0).Size(), before.Size() + 1);
}

TEST_F(DbEffectPage, EditOpensTheChosenFrameAndNothingOnTheEndLine) {
  OpenEffectPage();
  // "編集" and a double click on a frame: the dialog shows it as stored; OK stores.
  Select(IDC_DB_EFFECT_FRAMES, 1);
  frameHand = [](HWND d) {
    EXPECT_EQ(ItemText(d, IDC_DB_EFFECT_CELL), "3");
    EXPECT_EQ(ItemText(d, IDC_DB_EFFECT_TIME), "5");
    SetEditText(d, IDC_DB_EFFECT_TIME, "12");
    UiModalPress(d, 1000);
  };
  Click(IDC_DB_EFFECT_EDIT);
  EXPECT_EQ(FrameLines()[1], "3-12");
  AnswerFrame("4", 1000);
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_DB_EFFECT_FRAMES, LBN_DBLCLK),
               reinterpret_cast<LPARAM>(Item(IDC_DB_EFFECT_FRAMES)));
  EXPECT_EQ(FrameLines()[1], "4-12");
  EXPECT_EQ(frameDialogs, 2);
  // The end line has no frame: neither opens anything.
  Select(IDC_DB_EFFECT_FRAMES, 3);
  Click(IDC_DB_EFFECT_EDIT);
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_DB_EFFECT_FRAMES, LBN_DBLCLK),
               reinterpret_cast<LPARAM>(Item(IDC_DB_EFFECT_FRAMES)));
  EXPECT_EQ(frameDialogs, 2);
  // The edited frame stays in the first effect's working copy when another is shown.
  Select(IDC_DB_EFFECT_LIST, 1);
  EXPECT_EQ(WorkFrames(0)[1].m_nFrame, 4);
  EXPECT_EQ(WorkFrames(0)[1].m_nTime, 12);
  EXPECT_TRUE(ApplyEnabled());
}

TEST_F(DbEffectPage, TheFrameCountStaysBetweenOneAndNinetyNine) {
  g_Database.m_vEffect[2].m_vFrame.assign(99, Frame(0, 1));
  OpenEffectPage();
  // Every frame chosen and deleted: one stays; deleting it is refused, as with none chosen.
  SendMessageA(Item(IDC_DB_EFFECT_FRAMES), LB_SETSEL, TRUE, -1);
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_DB_EFFECT_FRAMES, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Item(IDC_DB_EFFECT_FRAMES)));
  Click(IDC_DB_EFFECT_DELETE);
  EXPECT_EQ(WorkFrames(0).Size(), 1);
  const int beeps = cCtrlListBase::s_nBeeps;
  Click(IDC_DB_EFFECT_DELETE);
  FrameKey(IDM_LIST1_DELETE_KEY);
  EXPECT_EQ(cCtrlListBase::s_nBeeps, beeps + 2);
  EXPECT_EQ(WorkFrames(0).Size(), 1);
  // At 99 frames neither "挿入" nor the list's insert adds one, and no dialog opens.
  Select(IDC_DB_EFFECT_LIST, 1);
  AnswerFrame(nullptr, 1000);
  Click(IDC_DB_EFFECT_INSERT);
  FrameKey(IDM_LIST1_INSERT_KEY);
  EXPECT_EQ(cCtrlListBase::s_nBeeps, beeps + 4);
  EXPECT_EQ(frameDialogs, 0);
  EXPECT_EQ(WorkFrames(1).Size(), 99);
}

// The list's keys: frames copied in one effect paste into another before its chosen line,
// a cut takes them out, and the list's insert adds a frame without the dialog.
TEST_F(DbEffectPage, FramesCopiedInOneEffectPasteIntoAnother) {
  OpenEffectPage();
  Select(IDC_DB_EFFECT_FRAMES, 1);
  FrameKey(IDM_LIST1_COPY_KEY);
  Select(IDC_DB_EFFECT_LIST, 1);
  FrameKey(IDM_LIST1_PASTE_KEY);
  EXPECT_EQ(FrameLines(), (std::vector<std::string>{"3-5", "2-4"}));
  Select(IDC_DB_EFFECT_FRAMES, 0);
  FrameKey(IDM_LIST1_INSERT_KEY);
  EXPECT_EQ(FrameLines(), (std::vector<std::string>{"0-1", "3-5", "2-4"}));
  Select(IDC_DB_EFFECT_FRAMES, 2);
  FrameKey(IDM_LIST1_CUT_KEY);
  EXPECT_EQ(FrameLines(), (std::vector<std::string>{"0-1", "3-5"}));
  ASSERT_EQ(WorkFrames(1).Size(), 2);
  EXPECT_TRUE(WorkFrames(1)[0] == cDbEffectFrame());
  EXPECT_EQ(frameDialogs, 0);
  EXPECT_TRUE(ApplyEnabled());
}

TEST_F(DbEffectPage, CellSizeStaysInItsRangeAndClearKeepsTheFrames) {
  OpenEffectPage();
  const struct {
    WORD edit;
    const char* typed;
    int32_t cDbEffect::*member;
    int stored;
  } cases[] = {
      {IDC_DB_EFFECT_WIDTH, "0", &cDbEffect::m_nWidth, 1},
      {IDC_DB_EFFECT_WIDTH, "641", &cDbEffect::m_nWidth, 640},
      {IDC_DB_EFFECT_HEIGHT, "500", &cDbEffect::m_nHeight, 480},
      {IDC_DB_EFFECT_HEIGHT, "0", &cDbEffect::m_nHeight, 1},
      {IDC_DB_EFFECT_HEIGHT, "48", &cDbEffect::m_nHeight, 48},
  };
  for (const auto& c : cases) {
    Type(c.edit, c.typed);
    EXPECT_EQ(Work(0).*c.member, c.stored) << c.edit << " " << c.typed;
    EXPECT_EQ(Text(c.edit), std::to_string(c.stored)) << c.edit << " " << c.typed;
  }
  Click(IDC_DB_EFFECT_GIANT);
  Type(IDC_DB_PATH, "bmp\\effect\\spark.bmp");
  EXPECT_EQ(Work(0).m_bAllowGiant, 1);
  // "クリア": the fields to their defaults, the frames as they were.
  const V<cDbEffectFrame> frames = WorkFrames(0);
  Click(IDC_DB_CLEAR);
  cDbEffect cleared;
  cleared.m_vFrame = frames;
  EXPECT_TRUE(Work(0) == cleared);
  EXPECT_EQ(FrameLines(), (std::vector<std::string>{"0-1", "3-5", "1-2"}));
  Press(PSBTN_CANCEL);
}

TEST_F(DbEffectPage, TheBitmapIsChosenFromTheEffectFolderAndNamesTheEffect) {
  // Stored with the name following the file: the name edit is disabled from the first.
  g_Database.m_vEffect[1].m_bNameIsFile = 1;
  OpenEffectPage();
  EXPECT_FALSE(Enabled(IDC_DB_NAME));
  std::filesystem::create_directories("bmp/effect");
  TempFolder::WriteBytes("bmp/effect/burst.bmp", {'B', 'M'});
  char here[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, here), 0u);
  std::string asked;
  UiSetFileDialogScript([&](const OPENFILENAMEA& ofn, bool) {
    asked = std::string(ofn.lpstrInitialDir) + "|" + ofn.lpstrTitle + "|" + ofn.lpstrFilter + "|" +
            (ofn.lpstrFilter + std::strlen(ofn.lpstrFilter) + 1) + "|" + ofn.lpstrDefExt;
    FileDialogAnswer answer;
    answer.chosen = true;
    answer.folder = std::string(here) + "\\bmp\\effect";
    answer.names = {"burst.bmp"};
    return answer;
  });
  Click(IDC_DB_BROWSE);
  EXPECT_EQ(asked, "bmp\\effect\\|ビットマップの選択|BitmapFile ( *.bmp )|*.bmp|bmp");
  EXPECT_EQ(Work(0).m_strFile.Std(), ".\\bmp\\effect\\burst.bmp");
  EXPECT_EQ(Work(0).m_strName.Std(), "burst");
  Press(PSBTN_CANCEL);
}

TEST_F(DbEffectPage, FramesOpenedAndLeftAsTheyWereKeepTheFileByteForByte) {
  ASSERT_EQ(1, g_Database.Save());
  const Files before = ReadFiles();
  OpenEffectPage();
  // Each frame of both effects opened: confirmed unchanged, then cancelled; an insert
  // cancelled.
  for (int effect : {0, 1}) {
    Select(IDC_DB_EFFECT_LIST, effect);
    for (int frame = 0; frame < WorkFrames(effect).Size(); ++frame) {
      Select(IDC_DB_EFFECT_FRAMES, frame);
      for (WORD end : {WORD{1000}, WORD{1001}}) {
        AnswerFrame(nullptr, end);
        Click(IDC_DB_EFFECT_EDIT);
      }
    }
    AnswerFrame("5", 1001);
    Click(IDC_DB_EFFECT_INSERT);
  }
  EXPECT_EQ(frameDialogs, 10);
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(before, ReadFiles());
  Press(PSBTN_CANCEL);
}

}  // namespace
}  // namespace db_effect_page_test
