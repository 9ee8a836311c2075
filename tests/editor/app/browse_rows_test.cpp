// The browse rows of the editor's dialogs, each opened as the editor opens it: a file
// chosen inside the project folder goes into the row's edit as a relative path; a file
// outside it cannot be stored relative, so the person is told why and the edit keeps the
// path it had.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/app/system_sheet.h"
#include "editor/data_windows/new_stage_dlg.h"
#include "editor/data_windows/prj_option.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/database/db_sheet.h"
#include "editor/world_map/world_map_settings.h"
#include "editor/world_map/world_map_wnd.h"
#include "platform/ui/filedlg.h"
#include "platform/ui/modal_script.h"
#include "resources/controls_ids.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "stage_wnd_fixture.h"

// Named: the test files of the folder are built as one unit.
namespace browse_rows_test {
namespace {

using stage_wnd_fixture::Pump;

using RowAction = std::function<void(HWND dialog)>;

class BrowseRows : public stage_wnd_fixture::cStageWndFixture {
 protected:
  void TearDown() override {
    UiSetModalScript(nullptr);
    UiSetFileDialogScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    cStageWndFixture::TearDown();
  }

  // Runs a modal dialog; the action runs on it once it stands, then it is cancelled.
  void InModal(WORD templateId, const RowAction& act, const std::function<void()>& run) {
    m_OnDialog = [templateId, act](UiModalLoop& loop) {
      if (loop.templateId != templateId) return false;
      act(loop.window);
      UiModalPress(loop.window, IDCANCEL);
      return true;
    };
    run();
    m_OnDialog = nullptr;
  }
  // The page of a tab of a modeless sheet, shown.
  static HWND SheetPage(HWND sheet, int tab) {
    SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    Pump();
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  static void CancelSheet(HWND sheet) {
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    Pump();
  }

  std::function<bool(UiModalLoop&)> m_OnDialog;
};

struct sRowCase {
  const char* lpWhat;
  WORD nEdit, nButton;
  const char* lpTitle;  // the chooser's
  // Opens the dialog of the row and runs the action on the window that holds the row.
  std::function<void(const RowAction&)> open;
};

TEST_F(BrowseRows, AFileOutsideTheProjectIsRefusedWithAMessageAndTheEditKeepsItsPath) {
  char here[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, here), 0u);
  const std::string project = here;
  const std::string outside = project.substr(0, project.rfind('\\')) + "\\elsewhere";

  std::string chosenFolder;  // what the chooser answers next
  std::vector<std::string> titles;
  UiSetFileDialogScript([&](const OPENFILENAMEA& ofn, bool) {
    titles.emplace_back(ofn.lpstrTitle ? ofn.lpstrTitle : "");
    FileDialogAnswer answer;
    answer.chosen = true;
    answer.folder = chosenFolder;
    answer.names = {"x.dat"};
    return answer;
  });
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind == UiModalKind::MessageBox) {
      UiModalPress(loop.window, IDOK);
      return true;
    }
    return loop.kind == UiModalKind::Dialog && m_OnDialog && m_OnDialog(loop);
  });

  const std::vector<sRowCase> cases = {
      {"project options", IDC_PRJ_EXE_PATH, IDC_PRJ_EXE_BROWSE, "ゲームプログラムの選択",
       [this](const RowAction& act) {
         Stage()->OpenPrjOptions();
         Pump();
         ASSERT_NE(Stage()->m_lpPrjOptionSheet, nullptr);
         const HWND sheet = Stage()->m_lpPrjOptionSheet->m_hSheet;
         act(SheetPage(sheet, 0));
         CancelSheet(sheet);
       }},
      {"system settings", 1355, 1356, "効果音の選択",
       [this](const RowAction& act) {
         SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_SYSTEM, 0);
         Pump();
         ASSERT_NE(Stage()->m_lpSystemSheet, nullptr);
         const HWND sheet = Stage()->m_lpSystemSheet->m_hSheet;
         act(SheetPage(sheet, 2));
         CancelSheet(sheet);
       }},
      {"database pictures", IDC_DB_PATH, IDC_DB_BROWSE, "ビットマップの選択",
       [this](const RowAction& act) {
         SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_DATABASE, 0);
         Pump();
         ASSERT_NE(Stage()->m_lpDbSheet, nullptr);
         const HWND sheet = Stage()->m_lpDbSheet->m_hSheet;
         act(SheetPage(sheet, DBPAGE_PICTURE));
         CancelSheet(sheet);
       }},
      {"background layer", IDC_BACK_BITMAP, IDC_BACK_BROWSE, "ビットマップの選択",
       [this](const RowAction& act) {
         cEdBack layer;
         InModal(IDD_STAGE_BACK, act, [&] {
           cStageBackDlg dialog(Stage(), Stage()->m_lpWndList, layer);
           dialog.DoModal(0);
         });
       }},
      {"world map settings", 1255, 1256, "背景画像の選択",
       [this](const RowAction& act) {
         InModal(IDD_WORLD_MAP_SETTINGS, act, [&] { RunWorldMapSettingsDialog(Stage(), Stage()->m_lpWndList); });
       }},
      {"new stage", 1247, 1248, "ステージの選択",
       [this](const RowAction& act) {
         InModal(IDD_NEW_STAGE, act, [&] { RunNewStageDialog(Stage(), Stage()->m_lpWndList); });
       }},
      {"world event", 1247, 1248, "ステージファイルの選択",
       [this](const RowAction& act) {
         cWorldEvent event;
         InModal(IDD_WORLD_EVENT, act, [&] { RunWorldEventDialog(Stage(), Stage()->m_lpWndList, &event); });
       }},
  };
  for (const sRowCase& c : cases) {
    SCOPED_TRACE(c.lpWhat);
    titles.clear();
    ClearRecordedMessageBoxes();
    std::string inside, kept;
    c.open([&](HWND dialog) {
      char text[MAX_PATH] = {};
      chosenFolder = project + "\\inside";
      UiModalPress(dialog, c.nButton);
      GetDlgItemTextA(dialog, c.nEdit, text, sizeof text);
      inside = text;
      chosenFolder = outside;
      UiModalPress(dialog, c.nButton);
      GetDlgItemTextA(dialog, c.nEdit, text, sizeof text);
      kept = text;
    });
    EXPECT_EQ(titles, (std::vector<std::string>{c.lpTitle, c.lpTitle}));
    EXPECT_EQ(inside, ".\\inside\\x.dat");
    EXPECT_EQ(kept, ".\\inside\\x.dat");
    const std::vector<RecordedMessageBox> boxes = GetRecordedMessageBoxes();
    EXPECT_EQ(boxes.size(), 1u);
    if (boxes.empty()) continue;
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_NE(boxes[0].text.find("プロジェクトのフォルダの外"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(outside + "\\x.dat"), std::string::npos) << boxes[0].text;
  }
}

}  // namespace
}  // namespace browse_rows_test
