// The database window as the stage window opens it from its menu over a fixture project:
// one window at a time over the hidden and disabled editor windows, given back when it
// closes; a window that cannot be made leaves them usable; and the idle step's pacing and
// preview step while an animated page is shown.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/editorapp.h"
#include "editor/app/screen_fit.h"
#include "editor/database/db_anime_page.h"
#include "editor/database/db_anime_pattern_dlg.h"
#include "editor/database/db_anime_set_page.h"
#include "editor/database/db_chara_effect_pages.h"
#include "editor/database/db_effect_page.h"
#include "editor/database/db_picture_page.h"
#include "editor/database/db_sheet.h"
#include "platform/core/time.h"
#include "platform/ui/commctrl.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_database_ids.h"
#include "stage_wnd_fixture.h"

// Named: the test files of the folder are built as one unit.
namespace database_wnd_test {
namespace {

using stage_wnd_fixture::Pump;

class DatabaseWnd : public stage_wnd_fixture::cStageWndFixture {
 protected:
  cDbSheet* Sheet() { return Stage()->m_lpDbSheet; }
  void Open() {
    SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_DATABASE, 0);
    Pump();
  }
  void Tab(int index) {
    SendMessageA(Sheet()->m_hSheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    Pump();
  }
  bool StageUsable() { return IsWindowVisible(Stage()->m_hWnd) && IsWindowEnabled(Stage()->m_hWnd); }
};

TEST_F(DatabaseWnd, OneWindowOverTheHiddenWindowsGivenBackWhenItCloses) {
  Open();
  cDbSheet* sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  char caption[64] = {};
  GetWindowTextA(sheet->m_hSheet, caption, sizeof caption);
  EXPECT_STREQ("データベース", caption);
  // The editor measures the window at its start by these pages (screen_fit).
  std::vector<WORD> pages;
  for (const cDlg* page : sheet->Pages()) pages.push_back(page->m_nResId);
  EXPECT_EQ(pages, EditorSheetPages(EDSHEET_DATABASE));
  EXPECT_FALSE(IsWindowVisible(Stage()->m_hWnd));
  EXPECT_FALSE(IsWindowEnabled(Stage()->m_hWnd));
  EXPECT_EQ(lpIdleDatabaseWnd, sheet);
  // Opened again while another window stands in front: the same window comes to the front.
  const HWND other =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(other);
  ASSERT_NE(GetForegroundWindow(), sheet->m_hSheet);
  Open();
  EXPECT_EQ(Sheet(), sheet);
  EXPECT_EQ(GetForegroundWindow(), sheet->m_hSheet);
  DestroyWindow(other);
  // Closed: the windows come back, the idle step forgets it.
  SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Pump();
  EXPECT_EQ(Sheet(), nullptr);
  EXPECT_TRUE(StageUsable());
  EXPECT_EQ(lpIdleDatabaseWnd, nullptr);
  EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
}

// The editor's end from outside (a signal, a lost display: ShutDown) with the window open
// after an Apply that wrote the files and after one that failed to: the window's close at
// the end takes nothing from the windows that went before it (the palettes are not redrawn
// into surfaces already gone, though what they show changed), and the editor's state is
// written as at any end.
TEST_F(DatabaseWnd, TheEndWithTheWindowOpenAfterAnApplyTouchesNothingGone) {
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "the Apply failed" : "the Apply wrote the files");
    if (failing) {
      ASSERT_TRUE(StartUp(parts_)) << ::testing::PrintToString(Boxes());
    }
    Pump();
    Open();
    ASSERT_NE(Sheet(), nullptr);
    Tab(DBPAGE_PICTURE);
    const HWND page = reinterpret_cast<HWND>(SendMessageA(Sheet()->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    SetWindowTextA(GetDlgItem(page, IDC_DB_NAME), failing ? "failed" : "applied");
    if (failing) {
      std::filesystem::remove("data/database/Picture.dat");
      std::filesystem::create_directory("data/database/Picture.dat");
    }
    SendMessageA(Sheet()->m_hSheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
    Pump();
    EXPECT_EQ(Boxes().size(), failing ? 1u : 0u) << ::testing::PrintToString(Boxes());
    ClearRecordedMessageBoxes();
    // What the block palettes show changes: the database window's close would draw it.
    g_CommonPalette.m_vBlock.At(1).m_sGraphic = static_cast<int16_t>(g_CommonPalette.m_vBlock.At(1).m_sGraphic + 1);
    g_Stage.m_vBlockPalette.At(1).m_sGraphic = static_cast<int16_t>(g_Stage.m_vBlockPalette.At(1).m_sGraphic + 1);
    std::filesystem::remove(EDIT_CONFIG_PATH);
    ShutDown(parts_);
    EXPECT_EQ(Stage(), nullptr);
    EditConfig.SetDefault();
    EXPECT_EQ(EditConfig.Load(EDIT_CONFIG_PATH), 1) << "the editor's state was not written";
    EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
    if (failing) std::filesystem::remove("data/database/Picture.dat");
  }
}

TEST_F(DatabaseWnd, AWindowThatCannotBeMadeLeavesTheWindowsUsable) {
  const DbSheetMaker own = SetDbSheetMaker([](cDlg*, cWndList*, cDbSheet**) -> cDbSheet* { return nullptr; });
  Open();
  SetDbSheetMaker(own);
  EXPECT_EQ(Sheet(), nullptr);
  EXPECT_TRUE(StageUsable());
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(std::string::npos, boxes[0].find("メモリが不足しています")) << boxes[0];
  // The real window opens afterwards.
  Open();
  ASSERT_NE(Sheet(), nullptr);
  SendMessageA(Sheet()->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Pump();
}

// While the animation sets or the animations are shown, the idle step sleeps until the
// shown page's preview changes its picture (or a message comes), gives the preview the
// ticks that passed, and the preview draws only a picture it does not show already; on
// the other pages the step waits for a message and steps no preview. The programs' clock
// stands still but where the test moves it (the manual clock), so the ticks a step gives
// are those the test let pass, at any load; only the step's sleep takes real time.
TEST_F(DatabaseWnd, TheIdleStepWakesWhenTheAnimatedPagesPictureChanges) {
  Open();
  ASSERT_NE(Sheet(), nullptr);
  auto* animeSet = Sheet()->m_lpAnimeSet;
  auto* anime = Sheet()->m_lpAnime;
  bAppActive = 1;
  struct sManualClock {
    sManualClock() { SetManualClock(true, timeGetTime()); }
    ~sManualClock() { SetManualClock(false); }
  } clock;
  // Two steps of the same frame, then another frame for half a second: the picture
  // changes after 12 ticks (0.2 s), then not for 30.
  cDbAnime steps;
  steps.m_vPattern.clear();
  for (const auto& [frame, tenths] : {std::pair{0, 1}, {0, 1}, {2, 5}}) {
    cDbAnimePattern p;
    p.m_nFrame = frame;
    p.m_nTime = tenths;
    steps.m_vPattern.push_back(p);
  }
  for (const int page : {DBPAGE_ANIME_SET, DBPAGE_ANIME}) {
    SCOPED_TRACE(page);
    Tab(page);
    ASSERT_TRUE(Sheet()->ShowsAnimation());
    SetPreviewAnime(page == DBPAGE_ANIME ? anime->m_Preview.m_Player : animeSet->m_Preview.m_Player, steps);
    Sheet()->UpdatePreview(0);  // the first step's picture
    ASSERT_EQ(Sheet()->PreviewTicksToChange(), 12);
    const auto ticks = [&] { return page == DBPAGE_ANIME ? anime->m_Preview.m_nTicks : animeSet->m_Preview.m_nTicks; };
    const auto draws = [&] { return page == DBPAGE_ANIME ? anime->PreviewDraws() : animeSet->PreviewDraws(); };
    const auto frame = [&] { return page == DBPAGE_ANIME ? anime->m_Preview.m_nFrame : animeSet->m_Preview.m_nFrame; };
    const int frame0 = frame();
    int before = ticks(), drawn = draws();
    // While the clock stands, the step sleeps out the time to the change (a little less
    // than 0.2 s where the clock gave its last tick part of a tick ago) and gives nothing.
    const auto slept = std::chrono::steady_clock::now();
    EXPECT_TRUE(IdleStep());
    EXPECT_GE(std::chrono::steady_clock::now() - slept, std::chrono::milliseconds(150));
    EXPECT_EQ(ticks(), before);
    EXPECT_EQ(draws(), drawn);
    // 0.2 s later the picture changes: the step gives the 12 ticks and draws once.
    AdvanceManualClock(200);
    EXPECT_TRUE(IdleStep());
    EXPECT_EQ(ticks() - before, 12);
    EXPECT_EQ(frame(), frame0 + 2);
    EXPECT_EQ(draws(), drawn + 1);
    EXPECT_EQ(Sheet()->PreviewTicksToChange(), 30);
    // A message wakes it 0.1 s later, before the picture changes: nothing is drawn.
    before = ticks();
    drawn = draws();
    AdvanceManualClock(100);
    PostMessageA(Stage()->m_hWnd, WM_NULL, 0, 0);
    EXPECT_TRUE(IdleStep());
    EXPECT_EQ(ticks() - before, 6);
    EXPECT_EQ(draws(), drawn);
    EXPECT_EQ(Sheet()->PreviewTicksToChange(), 24);
    Pump();
  }
  for (const int page : {DBPAGE_PICTURE, DBPAGE_BGM}) {
    Tab(page);
    EXPECT_FALSE(Sheet()->ShowsAnimation()) << page;
    EXPECT_EQ(Sheet()->PreviewTicksToChange(), -1) << page;
    const int setBefore = animeSet->m_Preview.m_nTicks, animeBefore = anime->m_Preview.m_nTicks;
    AdvanceManualClock(1000);
    PostMessageA(Stage()->m_hWnd, WM_NULL, 0, 0);
    EXPECT_TRUE(IdleStep());
    EXPECT_EQ(animeSet->m_Preview.m_nTicks, setBefore) << page;
    EXPECT_EQ(anime->m_Preview.m_nTicks, animeBefore) << page;
    Pump();
  }
  bAppActive = 0;
  SendMessageA(Sheet()->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Pump();
}

// The record lists' keys (table 105) while a list has the focus, as a person presses them:
// Ctrl+I appends, Ctrl+C and Ctrl+V copy and paste before the chosen row, Ctrl+X cuts,
// Delete clears.
TEST_F(DatabaseWnd, TheListsKeysEditTheRecords) {
  Open();
  ASSERT_NE(Sheet(), nullptr);
  Tab(DBPAGE_PICTURE);
  auto* page = static_cast<cDbPage<cDbPicture>*>(Sheet()->m_lpPages[DBPAGE_PICTURE]);
  const HWND list = page->m_List.m_hWnd;
  const auto names = [page] {
    std::vector<std::string> out;
    for (const cDbPicture& picture : page->m_vWork) out.push_back(picture.m_strName.Std());
    return out;
  };
  std::vector<std::string> expected = names();
  ASSERT_GE(expected.size(), 2u);
  page->m_List.SelectOnly(0, 1);
  SetActiveWindow(Sheet()->m_hSheet);
  SetFocus(list);
  const auto press = [&](int key, bool ctrl) {
    if (ctrl) UiInjectKey(list, VK_CONTROL, true);
    UiInjectKeyPress(list, key);
    if (ctrl) UiInjectKey(list, VK_CONTROL, false);
    Pump();
  };
  const std::string first = expected[1];
  press('C', true);
  press('V', true);
  expected.insert(expected.begin() + 1, first);
  EXPECT_EQ(names(), expected) << "Ctrl+C, Ctrl+V";
  press('X', true);
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(names(), expected) << "Ctrl+X";
  press(VK_DELETE, false);
  expected[1] = "";
  EXPECT_EQ(names(), expected) << "Delete";
  press('I', true);
  expected.push_back("");
  EXPECT_EQ(names(), expected) << "Ctrl+I";
  SendMessageA(Sheet()->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Pump();
}

}  // namespace
}  // namespace database_wnd_test
