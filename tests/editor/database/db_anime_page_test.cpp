// The animation page: its looping preview on the sample graphic, the sample's ranges by
// its kind, and the pattern dialog that edits an animation's steps in a copy (OK stores,
// Cancel leaves them), with the windows it disables while it runs.
#include "editor/database/db_anime_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db_sheet_fixture.h"
#include "editor/database/db_anime_pattern_dlg.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editor_bitmaps.h"
#include "platform/gfx/dib.h"
#include "support/dialog_hands.h"

namespace db_anime_page_test {
namespace {

using db_sheet_fixture::DbSheetTest;
using db_sheet_fixture::Files;

cDbAnimePattern Step(int frame, int time, int command) {
  cDbAnimePattern step;
  step.m_nFrame = frame;
  step.m_nTime = time;
  step.m_bCommand = command;
  return step;
}

// A row of a dialog's list chosen alone, as a click chooses it.
void SelectRow(HWND dlg, WORD id, int row) {
  HWND list = GetDlgItem(dlg, id);
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  SendMessageA(list, LB_SETSEL, TRUE, row);
  SendMessageA(list, LB_SETCARETINDEX, static_cast<WPARAM>(row), 0);
  SendMessageA(list, LB_SETANCHORINDEX, static_cast<WPARAM>(row), 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

class DbAnimePage : public DbSheetTest {
 protected:
  void SetUp() override {
    DbSheetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    RegisterAnimePatternDialog();
    SetListDialogRunner(&DialogRegistry());
    // The first animation shown: a character's frames from 5, three tenths on frame +0,
    // one tenth on frame +2, which runs the command.
    cDbAnime& anime = g_Database.m_vAnime[1];
    anime.m_cSampleKind = 1;
    anime.m_sSampleNo = 1;
    anime.m_sSampleFrame = 5;
    anime.m_vPattern.clear();
    anime.m_vPattern.push_back(Step(0, 3, 0));
    anime.m_vPattern.push_back(Step(2, 1, 1));
    onDialog = [this](UiModalLoop& loop) {
      if (loop.templateId != IDD_DB_ANIME_PATTERN || !patternHand) return false;
      ++patternDialogs;
      patternHand(loop.window);
      return true;
    };
  }
  void TearDown() override {
    SetListDialogRunner(nullptr);
    DbSheetTest::TearDown();
  }
  cDbAnimePage& Anime() { return *static_cast<cDbAnimePage*>(sheet->m_lpPages[DBPAGE_ANIME]); }
  void OpenAnimePage() {
    Open();
    ASSERT_NE(nullptr, Tab(DBPAGE_ANIME));
  }
  const V<cDbAnimePattern>& WorkSteps() { return Anime().m_vWork[1].m_vPattern; }
  // The frames the preview draws: the one shown now, then one a tick.
  std::vector<int> PreviewFrames(int count) {
    std::vector<int> frames;
    Anime().DrawPreview(0);
    frames.push_back(Anime().m_Preview.m_nFrame);
    while (static_cast<int>(frames.size()) < count) {
      Anime().DrawPreview(1);
      frames.push_back(Anime().m_Preview.m_nFrame);
    }
    return frames;
  }
  // The frames of a loop of the given steps, each (frame, tenths), from the start frame.
  static std::vector<int> Loop(int start, std::vector<std::pair<int, int>> steps, int count) {
    std::vector<int> once;
    for (auto [frame, tenths] : steps) once.insert(once.end(), static_cast<size_t>(tenths) * 6, start + frame);
    std::vector<int> frames;
    for (int i = 0; i < count; ++i) frames.push_back(once[static_cast<size_t>(i) % once.size()]);
    return frames;
  }

  std::function<void(HWND)> patternHand;
  int patternDialogs = 0;
};

TEST_F(DbAnimePage, ThePreviewShowsEachStepForItsTimeAndLoops) {
  OpenAnimePage();
  // 18 ticks of +0, 6 of +2, again.
  EXPECT_EQ(PreviewFrames(60), Loop(5, {{0, 3}, {2, 1}}, 60));
  // A new start frame shows at once; the preview starts again on the animation.
  Type(IDC_DB_ANIME_START, "9");
  EXPECT_EQ(PreviewFrames(30), Loop(9, {{0, 3}, {2, 1}}, 30));
  // The idle step counts the ticks it gave.
  EXPECT_EQ(Anime().m_Preview.m_nTicks, 59 + 29);
}

TEST_F(DbAnimePage, ThePatternDialogEditsACopyThatOnlyOkStores) {
  OpenAnimePage();
  Press(PSBTN_APPLYNOW);
  const Files before = ReadFiles();
  // Lines, then a step inserted before the first and one deleted: Cancel leaves the steps.
  patternHand = [](HWND d) {
    EXPECT_EQ(RecordLines(d, IDC_DB_PATTERN_LIST), (std::vector<std::string>{"0-3", "実行 2-1"}));
    EXPECT_EQ(ItemText(d, IDC_DB_PATTERN_TIME), "3");
    EXPECT_TRUE(::Enabled(d, IDC_DB_PATTERN_COMMAND));
    ::Click(d, IDC_DB_PATTERN_INSERT);
    EXPECT_EQ(RecordLines(d, IDC_DB_PATTERN_LIST), (std::vector<std::string>{"0-1", "0-3", "実行 2-1"}));
    SelectRow(d, IDC_DB_PATTERN_LIST, 2);
    ::Click(d, IDC_DB_PATTERN_DELETE);
    UiModalPress(d, 1001);
  };
  Click(IDC_DB_ANIME_PATTERNS);
  EXPECT_EQ(patternDialogs, 1);
  EXPECT_TRUE(WorkSteps() == g_Database.m_vAnime[1].m_vPattern);
  EXPECT_FALSE(ApplyEnabled());
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(before, ReadFiles());
  // The second step chosen, its frame and time typed and its command flag cleared, a step
  // inserted before it: OK stores them all, and the preview plays the new steps.
  patternHand = [](HWND d) {
    SelectRow(d, IDC_DB_PATTERN_LIST, 1);
    SetEditText(d, IDC_DB_PATTERN_FRAME, "7");
    SetEditText(d, IDC_DB_PATTERN_TIME, "2");
    ::Click(d, IDC_DB_PATTERN_COMMAND);
    EXPECT_EQ(RecordLines(d, IDC_DB_PATTERN_LIST), (std::vector<std::string>{"0-3", "7-2"}));
    ::Click(d, IDC_DB_PATTERN_INSERT);
    UiModalPress(d, 1000);
  };
  Click(IDC_DB_ANIME_PATTERNS);
  ASSERT_EQ(WorkSteps().Size(), 3);
  EXPECT_TRUE(WorkSteps()[0] == Step(0, 3, 0));
  EXPECT_TRUE(WorkSteps()[1] == Step(0, 1, 0));
  EXPECT_TRUE(WorkSteps()[2] == Step(7, 2, 0));
  EXPECT_TRUE(Anime().m_Current.m_vPattern == WorkSteps());
  EXPECT_TRUE(ApplyEnabled());
  EXPECT_EQ(PreviewFrames(48), Loop(5, {{0, 3}, {0, 1}, {7, 2}}, 48));
  // Storing after another edit of the page keeps the steps (the page's record took them).
  Type(IDC_DB_NAME, "run");
  EXPECT_TRUE(Anime().m_vWork[1].m_vPattern == Anime().m_Current.m_vPattern);
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(g_Database.m_vAnime[1].m_vPattern.Size(), 3);
}

// After every command of the pattern dialog's step list, by key, popup item and button,
// and from a step and from the end line, the list highlights one line, the caret on it,
// and that step is the one the frame and time edits show: a time typed goes into it alone.
// A step pasted or inserted is the one highlighted.
TEST_F(DbAnimePage, AfterEveryStepCommandTheHighlightedStepIsTheOneTheEditsEdit) {
  g_Database.m_vAnime[1].m_vPattern.push_back(Step(4, 5, 0));
  g_Database.m_vAnime[1].m_vPattern[1].m_bCommand = 0;
  OpenAnimePage();
  patternHand = [&](HWND d) {
    HWND steps = GetDlgItem(d, IDC_DB_PATTERN_LIST);
    int typed = 10;
    for (const sListCommand& c : EditableListCommands(IDC_DB_PATTERN_INSERT, IDC_DB_PATTERN_DELETE)) {
      for (const bool fromEndLine : {false, true}) {
        const std::string what = std::string(c.name) + (fromEndLine ? ", end line" : "");
        const int start = RunListCommand(d, IDC_DB_PATTERN_LIST, c, fromEndLine);
        const std::vector<int> lit = LitLines(d, IDC_DB_PATTERN_LIST);
        ASSERT_EQ(lit.size(), 1u) << what;
        EXPECT_EQ(SendMessageA(steps, LB_GETCARETINDEX, 0, 0), lit[0]) << what;
        if (c.added) {
          EXPECT_EQ(lit[0], start) << what;
        }
        const std::vector<std::string> before = RecordLines(d, IDC_DB_PATTERN_LIST);
        if (lit[0] >= static_cast<int>(before.size())) continue;  // the end line: no step
        const std::string shown = ItemText(d, IDC_DB_PATTERN_FRAME) + "-" + ItemText(d, IDC_DB_PATTERN_TIME);
        EXPECT_EQ(before[static_cast<size_t>(lit[0])], shown) << what;
        // A time typed goes into the highlighted step alone.
        const std::string time = std::to_string(++typed);
        SetEditText(d, IDC_DB_PATTERN_TIME, time.c_str());
        const std::vector<std::string> after = RecordLines(d, IDC_DB_PATTERN_LIST);
        ASSERT_EQ(after.size(), before.size()) << what;
        for (size_t line = 0; line < after.size(); ++line) {
          EXPECT_EQ(after[line],
                    static_cast<int>(line) == lit[0] ? ItemText(d, IDC_DB_PATTERN_FRAME) + "-" + time : before[line])
              << what << ", line " << line;
        }
      }
    }
    UiModalPress(d, 1001);
  };
  Click(IDC_DB_ANIME_PATTERNS);
  EXPECT_EQ(patternDialogs, 1);
}

TEST_F(DbAnimePage, TheLastStepCannotBeDeleted) {
  g_Database.m_vAnime[1].m_vPattern.clear();
  OpenAnimePage();
  // An animation without steps gets one to edit.
  patternHand = [](HWND d) {
    EXPECT_EQ(RecordLines(d, IDC_DB_PATTERN_LIST), std::vector<std::string>{"0-1"});
    const int beeps = cCtrlListBase::s_nBeeps;
    ::Click(d, IDC_DB_PATTERN_DELETE);
    EXPECT_EQ(cCtrlListBase::s_nBeeps, beeps + 1);
    EXPECT_EQ(RecordLines(d, IDC_DB_PATTERN_LIST), std::vector<std::string>{"0-1"});
    UiModalPress(d, 1000);
  };
  Click(IDC_DB_ANIME_PATTERNS);
  ASSERT_EQ(WorkSteps().Size(), 1);
  EXPECT_TRUE(WorkSteps()[0] == cDbAnimePattern());
}

// The motions of an animation set keep their command flags: the dialog opened for one
// leaves the check box disabled; the animations' own steps can change it.
TEST_F(DbAnimePage, TheCommandFlagIsLockedOnlyWhenAsked) {
  for (int lock : {0, 1}) {
    cDbAnime anime = g_Database.m_vAnime[1];
    bool enabled = !lock;
    UiSetModalScript([&](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::Dialog) return false;
      enabled = ::Enabled(loop.window, IDC_DB_PATTERN_COMMAND);
      if (enabled) ::Click(loop.window, IDC_DB_PATTERN_COMMAND);
      UiModalPress(loop.window, 1000);
      return true;
    });
    cDbAnimePatternDlg dialog(&parent, &list, &anime, 0, lock, nullptr, 0);
    EXPECT_EQ(dialog.DoModal(0), IDOK);
    EXPECT_EQ(enabled, lock == 0) << lock;
    EXPECT_EQ(anime.m_vPattern[0].m_bCommand, enabled ? 1 : 0) << lock;
  }
}

// The still preview draws the chosen step's frame on the animation's stored sample, with
// the offset the opener asks for (a flying motion's): on a character sheet whose every dot
// tells its column, the preview's first dot tells the frame drawn.
TEST_F(DbAnimePage, TheStillPreviewShowsTheChosenStepsFrame) {
  ASSERT_TRUE(db_sheet_fixture::MakeColumnCharaSheet());
  struct sCase {
    int offset, row, frame;
  };
  for (const sCase& c : {sCase{0, 0, 5}, sCase{0, 1, 7}, sCase{3, 1, 10}}) {
    cDbAnime anime = g_Database.m_vAnime[1];
    int drawn = -1;
    cDbAnimePatternDlg dialog(&parent, &list, &anime, c.offset, 0, nullptr, 0);
    UiSetModalScript([&](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::Dialog) return false;
      SelectRow(loop.window, IDC_DB_PATTERN_LIST, c.row);
      const cBitmapDC& back = static_cast<cCtrlCanvas*>(dialog.m_Rows.Find(IDC_DB_PATTERN_PREVIEW))->m_Back;
      if (back.hBitmap) drawn = static_cast<int>(DibGetPixelRGB(back.hBitmap, 0, 0));
      UiModalPress(loop.window, 1001);
      return true;
    });
    EXPECT_EQ(dialog.DoModal(0), 0);
    EXPECT_EQ(drawn, c.frame) << c.offset << " " << c.row;
  }
  EditorBmp()[EDBMP_CHARA].Release();
}

TEST_F(DbAnimePage, ASpecialBitmapNumberIsChosenAmongTheSpecialBitmaps) {
  OpenAnimePage();
  struct sCase {
    int bitmaps;
    bool numberEnabled;
    int max;
  };
  // With only the entry that stands for none, no number can be entered, and the edit's
  // range is never turned over.
  for (const sCase& c : {sCase{1, false, 0}, sCase{2, true, 1}, sCase{4, true, 3}}) {
    g_Database.m_vBmpCharaExc.resize(static_cast<size_t>(c.bitmaps));
    Choose(Page(), IDC_DB_ANIME_KIND, 1);
    Choose(Page(), IDC_DB_ANIME_KIND, 4);
    EXPECT_EQ(Enabled(IDC_DB_ANIME_NUMBER), c.numberEnabled) << c.bitmaps;
    EXPECT_FALSE(Enabled(IDC_DB_ANIME_CHOOSE)) << c.bitmaps;
    EXPECT_TRUE(Enabled(IDC_DB_ANIME_START)) << c.bitmaps;
    iPageEdit* number = Anime().m_Rows.EditOf(IDC_DB_ANIME_NUMBER);
    ASSERT_NE(number, nullptr);
    EXPECT_LE(number->Min(), number->Max()) << c.bitmaps;
    if (c.numberEnabled) {
      EXPECT_EQ(number->Max(), c.max) << c.bitmaps;
    }
  }
  // The block, item and shot sheets have no frames; a character's has twenty.
  Choose(Page(), IDC_DB_ANIME_KIND, 2);
  EXPECT_FALSE(Enabled(IDC_DB_ANIME_START));
  EXPECT_TRUE(Enabled(IDC_DB_ANIME_CHOOSE));
  Choose(Page(), IDC_DB_ANIME_KIND, 1);
  EXPECT_EQ(Anime().m_Rows.EditOf(IDC_DB_ANIME_START)->Max(), 19);
}

// While the dialog runs, the window list's windows are disabled; afterwards exactly those
// that were enabled are enabled again.
TEST_F(DbAnimePage, ThePatternDialogRestoresEachWindowsEnabledState) {
  OpenAnimePage();
  cDlg locked;
  locked.m_hWnd =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_DISABLED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  list.m_Dialogs.push_back(&locked);
  ASSERT_TRUE(IsWindowEnabled(parent.m_hWnd));
  ASSERT_TRUE(IsWindowEnabled(SheetWnd()));
  patternHand = [this](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(parent.m_hWnd));
    EXPECT_FALSE(IsWindowEnabled(SheetWnd()));
    UiModalPress(d, 1001);
  };
  Click(IDC_DB_ANIME_PATTERNS);
  EXPECT_EQ(patternDialogs, 1);
  EXPECT_TRUE(IsWindowEnabled(parent.m_hWnd));
  EXPECT_TRUE(IsWindowEnabled(SheetWnd()));
  EXPECT_FALSE(IsWindowEnabled(locked.m_hWnd));
  list.m_Dialogs.remove(&locked);
  DestroyWindow(locked.m_hWnd);
}

}  // namespace
}  // namespace db_anime_page_test
