// The scale the editor takes on the screen: every dialog and sheet of the editor whole on
// the work area at the person's scale where they fit, else at the largest step below it
// where they do; said once, on standard error and in the report, as the editor starts.
#include "editor/app/screen_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/stage_wnd.h"
#include "editor/app/system_sheet.h"
#include "editor/data_windows/beside_stage.h"
#include "editor/services/editconfig.h"
#include "platform/ui/commctrl.h"
#include "resources/editor_app_ids.h"
#include "stage_wnd_fixture.h"
#include "support/temp_folder.h"

extern const UiResourceModule g_resEditor;

// Named: the test files of the folder are built as one unit.
namespace screen_fit_test {
namespace {

using stage_wnd_fixture::Pump;

std::vector<std::vector<WORD>> Sheets() {
  std::vector<std::vector<WORD>> sheets;
  for (int i = 0; i < EDSHEET_COUNT; ++i) sheets.push_back(EditorSheetPages(i));
  return sheets;
}

// The system settings sheet, the editor's tallest, at the layer's scale.
SIZE SystemSheet() {
  std::vector<const UiDialogTemplate*> pages;
  for (WORD id : EditorSheetPages(EDSHEET_SYSTEM)) pages.push_back(UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(id)));
  return UiPropertySheetSize(pages.data(), pages.size());
}

// The person's scale where every dialog fits; else the largest multiple of 50 % below it
// where every one does (the layer's least where none does); the scale in use unchanged.
TEST(ScreenFit, TheLargestScaleAtWhichEveryDialogFits) {
  UiRegisterResources(nullptr, &g_resEditor);
  struct Case {
    const char* screen;
    SIZE work;
    int chosen, expected;
  };
  const Case cases[] = {
      {"2048 x 1536", {2048, 1496}, 200, 200},  // room for all at 200 %
      {"1600 x 1200", {1600, 1160}, 200, 150},  // the settings sheet is higher than the screen
      {"1600 x 1200", {1600, 1160}, 175, 150},  // the group window is wider
      {"1600 x 1200", {1600, 1160}, 150, 150},  // chosen and fitting
      {"1024 x 768", {1024, 728}, 100, 100},    // the usual screen at 100 %
      {"1024 x 768", {1024, 728}, 125, 100},    // the next step down
      {"800 x 600", {800, 560}, 100, 100},      // lower than the settings sheet: never below 100 %
      {"800 x 600", {800, 560}, 200, 100},      // down to 100 % and no further
      {"800 x 600", {800, 560}, 50, 50},        // a smaller scale chosen is kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen << " at " << c.chosen << " %");
    EXPECT_EQ(LargestFittingScale(g_resEditor, Sheets(), c.work, c.chosen), c.expected);
    EXPECT_EQ(UiGetScale(), 100);
  }
  // The sheet the person met below the screen at 200 % fits at 150 %.
  UiSetScale(200);
  EXPECT_GT(SystemSheet().cy, 1160);
  UiSetScale(150);
  EXPECT_LE(SystemSheet().cy, 1160);
  UiSetScale(100);
}

// The editor started at 200 % on a 1600 x 1200 screen: it says once, on standard error and
// in the report, that it shows its dialogs at 150 %, and the system settings open whole on
// the work area at that scale.
class ScreenFitAtStart : public stage_wnd_fixture::cStageWndFixture {
 protected:
  void SetUp() override {
    UiSetDesktopSize(1600, 1200);
    UiSetScale(200);
    ASSERT_TRUE(OpenReportFile("Report_Editor.txt"));
    testing::internal::CaptureStderr();
    cStageWndFixture::SetUp();
    said_ = testing::internal::GetCapturedStderr();
  }
  void TearDown() override {
    cStageWndFixture::TearDown();
    UiSetScale(100);
    UiSetDesktopSize(0, 0);
  }
  std::string said_;
};

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(ScreenFitAtStart, SaysOnceAndOpensTheSystemSettingsWholeOnTheScreen) {
  EXPECT_EQ(UiGetScale(), 150);
  EXPECT_EQ(Count(said_,
                  "at 200 % the editor's dialogs are larger than the screen's work area (1600 x 1160 dots): "
                  "the editor shows them at 150 %"),
            1u)
      << said_;
  const std::string report = TempFolder::ReadText("Report_Editor.txt");
  EXPECT_EQ(Count(report, "表示倍率 200% ではダイアログが画面の作業領域（1600×1160）より大きいため、150% で表示します"),
            1u)
      << report;
  SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_SYSTEM, 0);
  Pump();
  ASSERT_NE(Stage()->m_lpSystemSheet, nullptr);
  RECT sheet{}, work{};
  GetWindowRect(Stage()->m_lpSystemSheet->m_hSheet, &sheet);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(sheet.left >= work.left && sheet.top >= work.top && sheet.right <= work.right &&
              sheet.bottom <= work.bottom)
      << sheet.left << "," << sheet.top << " " << sheet.right << "," << sheet.bottom;
  SendMessageA(Stage()->m_lpSystemSheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Pump();
  // Fitted once: a start that finds them fitting says nothing more.
  testing::internal::CaptureStderr();
  FitScaleToScreen();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(UiGetScale(), 150);
}

// At the fitted scale the stage window takes as much more of the screen as its dialogs do:
// its canvas shows half as much again of the stage (960 x 720 dots, drawn 1:1), its menu
// bar keeps one row, and palettes whose places a run at 100 % kept open beside it, as they
// opened then, not hundreds of dots to its right.
TEST_F(ScreenFitAtStart, TheStageWindowAndItsPalettesAreSizedForTheFittedScale) {
  Rebuild(true);
  HWND stage = Stage()->m_hWnd;
  RECT canvas{};
  GetWindowRect(GetDlgItem(stage, IDC_STAGE_CANVAS), &canvas);
  EXPECT_EQ(canvas.right - canvas.left, 960);
  EXPECT_EQ(canvas.bottom - canvas.top, 720);
  RECT outer{}, oneRow{0, 0, 100, 100};
  GetWindowRect(stage, &outer);
  AdjustWindowRectEx(&oneRow, static_cast<DWORD>(GetWindowLongA(stage, GWL_STYLE)), TRUE,
                     static_cast<DWORD>(GetWindowLongA(stage, GWL_EXSTYLE)));
  POINT client{0, 0};
  ClientToScreen(stage, &client);
  EXPECT_EQ(client.y - outer.top, -oneRow.top) << "the menu bar takes more than one row";

  // A run at 100 % keeps the places (the palettes beside the stage window) in its file...
  UiSetScale(100);
  Rebuild(true);
  Rebuild(true);
  ASSERT_EQ(EditConfig.Save(EDIT_CONFIG_PATH), 1);
  ASSERT_TRUE(EditConfig.m_WndPos[EDITWND_COMMON_BLOCK].m_bValid);
  // ...which this run reads at its scale.
  UiSetScale(150);
  ASSERT_EQ(EditConfig.Load(EDIT_CONFIG_PATH), 1);
  Rebuild(true);
  stage = Stage()->m_hWnd;
  GetWindowRect(stage, &outer);
  for (int scope : {PLTSCOPE_COMMON, PLTSCOPE_STAGE}) {
    RECT palette{};
    GetWindowRect(Stage()->m_lpPalette[scope][LAYER_BLOCK]->m_hWnd, &palette);
    EXPECT_GE(palette.left, outer.right) << scope;
    EXPECT_LE(palette.left, outer.right + 2 * kBesideStageGap) << scope;
  }
}

}  // namespace
}  // namespace screen_fit_test
