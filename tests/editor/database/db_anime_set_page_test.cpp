// The animation set page: the motion list's lines, the sample's kind ruling its number and
// start frame (with no special bitmap to choose too), "編集" opening the pattern dialog on
// the chosen motion with the set's sample, its command flag locked and the flight offset,
// the preview's frames on the idle step's clock, and what Apply writes.
#include "editor/database/db_anime_set_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db_sheet_fixture.h"
#include "editor/database/db_anime_pattern_dlg.h"
#include "editor/pages/graphic_dlg.h"
#include "editor/services/chips.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editor_bitmaps.h"
#include "platform/gfx/dib.h"
#include "resources/editor_pages_ids.h"
#include "support/dialog_hands.h"

namespace db_anime_set_page_test {
namespace {

using db_sheet_fixture::DbSheetTest;
using db_sheet_fixture::Files;

cDbAnimePattern Step(int frame, int time) {
  cDbAnimePattern step;
  step.m_nFrame = frame;
  step.m_nTime = time;
  return step;
}

class DbAnimeSetPage : public DbSheetTest {
 protected:
  void SetUp() override {
    DbSheetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The real pattern dialog, held by the test's hands while it runs.
    RegisterAnimePatternDialog();
    SetListDialogRunner(&DialogRegistry());
    onDialog = [this](UiModalLoop& loop) {
      if (loop.templateId != IDD_DB_ANIME_PATTERN || !patternHand) return false;
      ++patternDialogs;
      patternHand(loop.window, *static_cast<cDbAnimePatternDlg*>(DlgOfWindow(loop.window)));
      return true;
    };
    // Two sets: the first walks in two steps and flies in one.
    cDbAnimeSet walker;
    walker.m_strName = "walker";
    walker.m_nShiftFlight = 4;
    walker.m_vMotion[0].m_cSampleKind = CHIP_GRAPHIC_CHARA;
    walker.m_vMotion[0].m_sSampleNo = 3;
    walker.m_vMotion[0].m_sSampleFrame = 2;
    walker.m_vMotion[1].m_vPattern.clear();
    walker.m_vMotion[1].m_vPattern.push_back(Step(0, 3));
    walker.m_vMotion[1].m_vPattern.push_back(Step(2, 1));
    walker.m_vMotion[2].m_vPattern.clear();
    walker.m_vMotion[2].m_vPattern.push_back(Step(1, 2));
    cDbAnimeSet other;
    other.m_strName = "other";
    g_Database.m_vAnimeSet.clear();
    g_Database.m_vAnimeSet.push_back(walker);
    g_Database.m_vAnimeSet.push_back(other);
  }
  void TearDown() override {
    SetListDialogRunner(nullptr);
    DbSheetTest::TearDown();
  }
  cDbAnimeSetPage& Set() { return *static_cast<cDbAnimeSetPage*>(sheet->m_lpPages[DBPAGE_ANIME_SET]); }
  void OpenSetPage() {
    Open();
    ASSERT_NE(nullptr, Tab(DBPAGE_ANIME_SET));
  }
  void Choose(WORD combo, int item) {
    SendMessageA(Item(combo), CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(combo)));
  }
  void SelectMotion(int row) {
    SendMessageA(Item(IDC_DB_SET_MOTIONS), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_DB_SET_MOTIONS, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Item(IDC_DB_SET_MOTIONS)));
  }
  // The frames the preview shows over the next ticks of the idle step.
  std::vector<int> Ticks(int count) {
    std::vector<int> frames;
    for (int i = 0; i < count; ++i) {
      sheet->UpdatePreview(1);
      frames.push_back(Set().m_Preview.m_nFrame);
    }
    return frames;
  }
  const cDbAnimeSet& Work(int set) { return Set().m_vWork[static_cast<size_t>(set)]; }

  std::function<void(HWND, cDbAnimePatternDlg&)> patternHand;
  int patternDialogs = 0;
};

TEST_F(DbAnimeSetPage, TheFourMotionsShowTheirStepCountsAndStayFour) {
  cDbAnimeSet damaged;
  damaged.m_strName = "damaged";
  damaged.m_vMotion.resize(2);
  damaged.m_vMotion[1].m_vPattern.clear();
  g_Database.m_vAnimeSet.push_back(damaged);
  OpenSetPage();
  EXPECT_EQ(ListRows(IDC_DB_SET_MOTIONS),
            (std::vector<std::string>{"立ち ×1", "立ち移動 ×2", "飛行 ×1", "飛行移動 ×1"}));
  // The same motion stays chosen in another set.
  SelectMotion(2);
  Select(IDC_DB_ANIME_SET_LIST, 1);
  EXPECT_EQ(ListRows(IDC_DB_SET_MOTIONS),
            (std::vector<std::string>{"立ち ×1", "立ち移動 ×1", "飛行 ×1", "飛行移動 ×1"}));
  EXPECT_EQ(Set().m_Motions.GetCurSel(), 2);
  // A set a damaged file left with two motions gets the missing two.
  Select(IDC_DB_ANIME_SET_LIST, 2);
  EXPECT_EQ(ListRows(IDC_DB_SET_MOTIONS),
            (std::vector<std::string>{"立ち ×1", "立ち移動 ×0", "飛行 ×1", "飛行移動 ×1"}));
  // A new set: the four default motions.
  Click(IDC_DB_NEW);
  ASSERT_EQ(Set().m_vWork.Size(), 4);
  EXPECT_TRUE(Work(3) == cDbAnimeSet());
}

TEST_F(DbAnimeSetPage, TheSampleKindRulesTheNumberAndTheStartFrame) {
  struct Case {
    int kind;
    int specialBitmaps;
    double numberMin, numberMax;
    bool numberEnabled;
    bool frameEnabled;
    double frameMax;
    bool chooser;
  };
  const Case cases[] = {
      {CHIP_GRAPHIC_BLOCK, 3, 0, 119, true, false, 19, true},
      {CHIP_GRAPHIC_CHARA, 3, 0, 119, true, true, 19, true},
      {CHIP_GRAPHIC_ITEM, 3, 0, 119, true, false, 19, true},
      {CHIP_GRAPHIC_SHOT, 3, 0, 119, true, false, 19, true},
      {CHIP_GRAPHIC_SPECIAL, 3, 0, 2, true, true, 239, false},
      // No special bitmap beside entry 0, or none at all: a valid range of 1 alone, and
      // the number cannot be entered.
      {CHIP_GRAPHIC_SPECIAL, 1, 1, 1, false, true, 239, false},
      {CHIP_GRAPHIC_SPECIAL, 0, 1, 1, false, true, 239, false},
  };
  OpenSetPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", special bitmaps " << c.specialBitmaps);
    // The window makes two entries when it opens; what it finds later counts.
    g_Database.m_vBmpCharaExc.resize(static_cast<size_t>(c.specialBitmaps));
    Choose(IDC_DB_SET_SAMPLE_KIND, c.kind == 0 ? 1 : 0);
    Choose(IDC_DB_SET_SAMPLE_KIND, c.kind);
    iPageEdit* number = Set().m_Rows.EditOf(IDC_DB_SET_SAMPLE);
    ASSERT_NE(nullptr, number);
    EXPECT_EQ(number->Min(), c.numberMin);
    EXPECT_EQ(number->Max(), c.numberMax);
    int low = 0, high = 0;
    SendMessageA(Item(IDC_DB_SET_SAMPLE_SPIN), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                 reinterpret_cast<LPARAM>(&high));
    EXPECT_LE(low, high);
    EXPECT_EQ(Enabled(IDC_DB_SET_SAMPLE), c.numberEnabled);
    EXPECT_EQ(Enabled(IDC_DB_SET_SAMPLE_FRAME), c.frameEnabled);
    if (c.frameEnabled) {
      EXPECT_EQ(Set().m_Rows.EditOf(IDC_DB_SET_SAMPLE_FRAME)->Max(), c.frameMax);
    }
    EXPECT_EQ(Enabled(IDC_DB_SET_SAMPLE_LIST), c.chooser);
    // The number shown is always within its range.
    const double shown = number->Value();
    EXPECT_GE(shown, c.numberMin);
    EXPECT_LE(shown, c.numberMax);
  }
}

TEST_F(DbAnimeSetPage, TheSampleIsTheFirstMotionsOfItsOwnSet) {
  OpenSetPage();
  EXPECT_EQ(Text(IDC_DB_SET_SAMPLE), "3");
  EXPECT_EQ(Text(IDC_DB_SET_SAMPLE_FRAME), "2");
  // "一覧": the chip clicked on the sheet of the sample's kind is the number.
  int mode = -1, clicked = -1;
  onDialog = [&](UiModalLoop& loop) {
    if (loop.templateId != IDD_GRAPHIC) return false;
    const cGraphicDlg& chooser = *static_cast<cGraphicDlg*>(DlgOfWindow(loop.window));
    mode = chooser.m_nMode;
    clicked = chooser.ChipAt(37, 5);
    SendMessageA(loop.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(37, 5));
    return true;
  };
  Click(IDC_DB_SET_SAMPLE_LIST);
  EXPECT_EQ(mode, GRAPHIC_MODE_CHARA);
  ASSERT_GT(clicked, 0);
  EXPECT_EQ(Text(IDC_DB_SET_SAMPLE), std::to_string(clicked));
  EXPECT_EQ(Work(0).m_vMotion[0].m_sSampleNo, clicked);
  Type(IDC_DB_SET_SAMPLE, "7");
  Choose(IDC_DB_SET_SAMPLE_KIND, CHIP_GRAPHIC_ITEM);
  EXPECT_EQ(Work(0).m_vMotion[0].m_sSampleNo, 7);
  EXPECT_EQ(Work(0).m_vMotion[0].m_cSampleKind, CHIP_GRAPHIC_ITEM);
  EXPECT_EQ(Work(0).m_vMotion[1].m_sSampleNo, 0);
  EXPECT_TRUE(Work(1) == g_Database.m_vAnimeSet[1]);
  // The other set shows its own sample, and the first keeps its new one.
  Select(IDC_DB_ANIME_SET_LIST, 1);
  EXPECT_EQ(Text(IDC_DB_SET_SAMPLE), "0");
  Select(IDC_DB_ANIME_SET_LIST, 0);
  EXPECT_EQ(Text(IDC_DB_SET_SAMPLE), "7");
}

TEST_F(DbAnimeSetPage, EditHandsTheChosenMotionWithTheSetsSample) {
  OpenSetPage();
  SelectMotion(2);
  // Cancelled: the steps stay as they were, and nothing changed for the sheet.
  patternHand = [](HWND d, cDbAnimePatternDlg&) {
    EXPECT_EQ(RecordLines(d, IDC_DB_PATTERN_LIST), std::vector<std::string>{"1-2"});
    ::Click(d, IDC_DB_PATTERN_INSERT);
    UiModalPress(d, 1001);
  };
  Click(IDC_DB_SET_EDIT);
  ASSERT_EQ(patternDialogs, 1);
  // The motion took the set's sample.
  const cDbAnime& motion = Set().m_Current.m_vMotion[2];
  EXPECT_EQ(motion.m_sSampleNo, 3);
  EXPECT_EQ(motion.m_cSampleKind, CHIP_GRAPHIC_CHARA);
  EXPECT_EQ(motion.m_sSampleFrame, 2);
  EXPECT_EQ(ListRows(IDC_DB_SET_MOTIONS)[2], "飛行 ×1");
  EXPECT_EQ(Work(0).m_vMotion[2].m_vPattern.Size(), 1);
  EXPECT_FALSE(ApplyEnabled());
  // OK, from a double click: the line counts the new step, the set holds it at once.
  patternHand = [](HWND d, cDbAnimePatternDlg&) {
    ::Click(d, IDC_DB_PATTERN_INSERT);
    UiModalPress(d, 1000);
  };
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_DB_SET_MOTIONS, LBN_DBLCLK),
               reinterpret_cast<LPARAM>(Item(IDC_DB_SET_MOTIONS)));
  EXPECT_EQ(patternDialogs, 2);
  EXPECT_EQ(ListRows(IDC_DB_SET_MOTIONS)[2], "飛行 ×2");
  EXPECT_EQ(Work(0).m_vMotion[2].m_vPattern.Size(), 2);
  EXPECT_EQ(Work(0).m_vMotion[2].m_sSampleNo, 3);
  EXPECT_EQ(Set().m_Motions.GetCurSel(), 2);
  EXPECT_TRUE(ApplyEnabled());
}

// Opened from the set page, the pattern dialog leaves the steps' command flags as they are
// (its check box disabled) for every motion, and its still preview of a flying motion adds
// the flight offset that the page's edit holds: on a character sheet whose every dot tells
// its column, the preview's first dot tells the frame drawn.
TEST_F(DbAnimeSetPage, ThePatternDialogLocksTheCommandAndShiftsTheFlyingMotions) {
  ASSERT_TRUE(db_sheet_fixture::MakeColumnCharaSheet());
  OpenSetPage();
  Type(IDC_DB_SET_SAMPLE, "1");
  struct sCase {
    int motion;
    const char* flightOffset;
    int frame;  // the start frame 2, the first step's frame, the offset of a flying motion
  };
  for (const sCase& c :
       {sCase{0, "4", 2}, sCase{1, "4", 2}, sCase{2, "4", 7}, sCase{3, "4", 6}, sCase{3, "9", 11}, sCase{0, "9", 2}}) {
    SCOPED_TRACE(testing::Message() << "motion " << c.motion << ", flight offset " << c.flightOffset);
    Type(IDC_DB_SET_SHIFT_FLIGHT, c.flightOffset);
    SelectMotion(c.motion);
    bool commandEnabled = true;
    int drawn = -1;
    patternHand = [&](HWND d, cDbAnimePatternDlg& dialog) {
      commandEnabled = ::Enabled(d, IDC_DB_PATTERN_COMMAND);
      const cBitmapDC& back = static_cast<cCtrlCanvas*>(dialog.m_Rows.Find(IDC_DB_PATTERN_PREVIEW))->m_Back;
      if (back.hBitmap) drawn = static_cast<int>(DibGetPixelRGB(back.hBitmap, 0, 0));
      UiModalPress(d, 1001);
    };
    const int before = patternDialogs;
    Click(IDC_DB_SET_EDIT);
    ASSERT_EQ(patternDialogs, before + 1);
    EXPECT_FALSE(commandEnabled);
    EXPECT_EQ(drawn, c.frame);
  }
  EditorBmp()[EDBMP_CHARA].Release();
}

TEST_F(DbAnimeSetPage, ThePreviewPlaysTheChosenMotionOnTheIdleClock) {
  OpenSetPage();
  // Standing, one step of frame 0: the start frame alone.
  EXPECT_EQ(Ticks(3), (std::vector<int>{2, 2, 2}));
  // Walking: frame +0 for 3/10 s, +2 for 1/10 s, again from the first step (the restart
  // drew the first of the 18 ticks of +0).
  SelectMotion(1);
  std::vector<int> expected(17, 2);
  expected.insert(expected.end(), 6, 4);
  expected.insert(expected.end(), 18, 2);
  expected.insert(expected.end(), 6, 4);
  EXPECT_EQ(Ticks(static_cast<int>(expected.size())), expected);
  // Flying: the flight offset 4 and the step's frame 1 beside the start frame 2.
  SelectMotion(2);
  EXPECT_EQ(Ticks(1), std::vector<int>{7});
  // A redraw without a step keeps the frame; a command starts the motion again.
  SelectMotion(1);
  Ticks(20);
  sheet->UpdatePreview(0);
  EXPECT_EQ(Set().m_Preview.m_nFrame, 4);
  Type(IDC_DB_SET_SAMPLE_FRAME, "1");
  EXPECT_EQ(Ticks(1), std::vector<int>{1});
  // The preview only steps while its page is shown.
  Tab(DBPAGE_PICTURE);
  const int before = Set().m_Preview.m_Player.m_nTick;
  sheet->UpdatePreview(1);
  EXPECT_EQ(Set().m_Preview.m_Player.m_nTick, before);
}

// The page opens with the first motion chosen and playing; the motion chosen stays chosen
// when another set becomes current, and the preview of a flying motion is shifted by the
// current set's own flight offset; the offset goes up to 999 and no further.
TEST_F(DbAnimeSetPage, TheChosenMotionAndTheFlightOffsetAreTheCurrentSets) {
  g_Database.m_vAnimeSet[0].m_vMotion[0].m_vPattern.clear();
  g_Database.m_vAnimeSet[0].m_vMotion[0].m_vPattern.push_back(Step(3, 1));
  cDbAnimeSet& other = g_Database.m_vAnimeSet[1];
  other.m_nShiftFlight = 9;
  other.m_vMotion[0].m_cSampleKind = CHIP_GRAPHIC_CHARA;
  other.m_vMotion[0].m_sSampleNo = 1;
  other.m_vMotion[0].m_sSampleFrame = 5;
  other.m_vMotion[2].m_vPattern.clear();
  other.m_vMotion[2].m_vPattern.push_back(Step(1, 2));
  OpenSetPage();
  EXPECT_EQ(0, SendMessageA(Item(IDC_DB_SET_MOTIONS), LB_GETCURSEL, 0, 0));
  // Standing plays its one step: frame 3 beside the start frame 2.
  EXPECT_EQ(Ticks(2), (std::vector<int>{5, 5}));
  SelectMotion(2);
  EXPECT_EQ(Ticks(1), std::vector<int>{7});
  Select(IDC_DB_ANIME_SET_LIST, 1);
  EXPECT_EQ(2, SendMessageA(Item(IDC_DB_SET_MOTIONS), LB_GETCURSEL, 0, 0)) << "the motion chosen did not stay";
  // The other set's start frame 5, its step's frame 1 and its own offset 9.
  EXPECT_EQ(Ticks(1), std::vector<int>{15});
  for (const auto& [typed, shown] : {std::pair{"999", "999"}, std::pair{"1000", "999"}, std::pair{"-1", "0"}}) {
    Type(IDC_DB_SET_SHIFT_FLIGHT, typed);
    SendMessageA(Item(IDC_DB_SET_SHIFT_FLIGHT), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(shown, Text(IDC_DB_SET_SHIFT_FLIGHT)) << typed;
  }
  Type(IDC_DB_SET_SHIFT_FLIGHT, "1000");
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(999, g_Database.m_vAnimeSet[1].m_nShiftFlight);
}

TEST_F(DbAnimeSetPage, BrowsingWithoutAnEditKeepsTheFileByteForByte) {
  // The sets as stored (a sample number of 0, the stored default, among them).
  ASSERT_EQ(1, g_Database.Save());
  const Files before = ReadFiles();
  OpenSetPage();
  for (int set : {1, 0}) {
    Select(IDC_DB_ANIME_SET_LIST, set);
    for (int motion : {3, 2, 1, 0}) SelectMotion(motion);
    Ticks(5);
  }
  EXPECT_FALSE(ApplyEnabled());
  // Away to another page and back, the focus leaving and coming.
  Tab(DBPAGE_PICTURE);
  Tab(DBPAGE_ANIME_SET);
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(before, ReadFiles());
}

}  // namespace
}  // namespace db_anime_set_page_test
