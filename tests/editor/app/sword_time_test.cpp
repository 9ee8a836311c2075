// A sword type's frame time edited in the database window and applied is the time that the
// page of a sword command of that sword type shows: the editor as a whole, its database
// window and its command pages over one project.
#include <gtest/gtest.h>

#include <string>

#include "data/flow/command.h"
#include "editor/database/db_sheet.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/modal_script.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_database_ids.h"
#include "resources/editor_flows_ids.h"
#include "stage_wnd_fixture.h"
#include "support/dialog_hands.h"
#include "tests/editor/flows/open_from_list.h"

// Named: the test files of the folder are built as one unit.
namespace sword_time_test {
namespace {

using stage_wnd_fixture::Pump;

using SwordTime = stage_wnd_fixture::cStageWndFixture;

TEST_F(SwordTime, AnAppliedFrameTimeIsTheTimeTheSwordCommandShows) {
  SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_DATABASE, 0);
  Pump();
  cDbSheet* sheet = Stage()->m_lpDbSheet;
  ASSERT_NE(sheet, nullptr);
  SendMessageA(sheet->m_hSheet, PSM_SETCURSEL, DBPAGE_SWORD_TYPE, 0);
  Pump();
  const HWND page = reinterpret_cast<HWND>(SendMessageA(sheet->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  ASSERT_NE(page, nullptr);
  // The first sword type's first frame (chosen as the page shows) takes the time 37.
  const int before = g_Database.GetSwordTime(0);
  int frames = 0;
  UiSetModalScript([&frames](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_DB_SWORD_FRAME) return false;
    ++frames;
    SetEditText(loop.window, IDC_DB_SWORD_TIME, "37");
    UiModalPress(loop.window, 1000);
    return true;
  });
  Click(page, IDC_DB_SWORD_EDIT);
  ASSERT_EQ(frames, 1);
  SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  Pump();
  ASSERT_EQ(Stage()->m_lpDbSheet, nullptr);
  const int after = g_Database.GetSwordTime(0);
  ASSERT_NE(after, before);

  // A sword command of that sword type: its page shows the new time.
  cEdCommand sword;
  sword.SetDefault();
  sword.m_cKind = static_cast<int8_t>(cmdSword);
  sword.m_vValue.resize(static_cast<size_t>(sword.GetValueCount()), 0);
  NewEdShot(sword.m_spShot);
  sword.m_spShot->m_cMoveType = 0;
  std::string shown;
  UiSetModalScript([&shown](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_CMD_SWORD) return false;
    shown = ItemText(loop.window, 1113);
    UiModalPress(loop.window, 1001);
    return true;
  });
  cWndList windows;
  OpenFromList(IDD_CMD_EDIT, Stage(), &windows, &sword, false);
  UiSetModalScript(nullptr);
  EXPECT_EQ(shown, std::to_string(after));
  EXPECT_TRUE(UiTakeModalScriptFailures().empty());
}

}  // namespace
}  // namespace sword_time_test
