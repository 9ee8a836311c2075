// The world map's dialogs opened on their own: every control the settings and the event
// dialog bind is checked as they open; the event dialog keeps a stage chosen with "参照"
// with its page, always edits a page, and shows a variable renamed by its new name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/world_map/world_event_dlg.h"
#include "editor/world_map/world_map_settings.h"
#include "editor/world_map/world_map_wnd.h"
#include "platform/core/files.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedlg.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/controls_ids.h"
#include "resources/editor_services_ids.h"
#include "resources/editor_world_map_ids.h"
#include "support/dialog_hands.h"
#include "support/renamed_controls.h"
#include "support/temp_folder.h"

extern const UiResourceModule g_resEditor;

namespace {

class WorldMapDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    UiRegisterResources(nullptr, &g_resEditor);
    g_WorldMap.SetDefault();
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    UiSetFileDialogScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
  }
  // The next dialog of the template gets the hands; any other dialog is a failure.
  static void OnDialog(WORD templateId, std::function<void(HWND)> hands) {
    UiSetModalScript([templateId, hands](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::Dialog || loop.templateId != templateId) return false;
      hands(loop.window);
      return true;
    });
  }
  cWndList list_;
  cDlg parent_;
};

// Every control a dialog binds is checked as it opens: one its template lacks is a
// binding fault that names it.
TEST_F(WorldMapDialogs, EachControlTheSettingsBindIsCheckedAsTheyOpen) {
  const auto open = [this] {
    OnDialog(IDD_WORLD_MAP_SETTINGS, [](HWND dialog) { UiModalPress(dialog, 1001); });
    EXPECT_FALSE(RunWorldMapSettingsDialog(&parent_, &list_));
  };
  EXPECT_EQ(renamed_controls::UnnoticedRenamings(g_resEditor, IDD_WORLD_MAP_SETTINGS, open), std::vector<WORD>{});
}

TEST_F(WorldMapDialogs, EachControlTheEventDialogBindsIsCheckedAsItOpens) {
  const auto open = [this] {
    cWorldEvent event;
    event.SetDefault();
    OnDialog(IDD_WORLD_EVENT, [](HWND dialog) { UiModalPress(dialog, 1001); });
    EXPECT_EQ(RunWorldEventDialog(&parent_, &list_, &event), 0);
  };
  EXPECT_EQ(renamed_controls::UnnoticedRenamings(g_resEditor, IDD_WORLD_EVENT, open), std::vector<WORD>{});
}

// A stage chosen with "参照" is its page's at once: choosing another page and OK keep it
// there, as a typed path is kept.
TEST_F(WorldMapDialogs, AStageChosenWithBrowseStaysWithItsPage) {
  TempFolder project;
  char here[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, here), 0u);
  UiSetFileDialogScript([&here](const OPENFILENAMEA&, bool) {
    FileDialogAnswer answer;
    answer.chosen = true;
    answer.folder = std::string(here) + "\\data\\stg4";
    answer.names = {"one.stg4_0"};
    return answer;
  });
  cWorldEvent event;
  event.SetDefault();
  event.m_vPage.resize(2);
  std::string shownBack;
  OnDialog(IDD_WORLD_EVENT, [&shownBack](HWND dialog) {
    UiModalPress(dialog, IDC_WEVENT_BROWSE);
    for (int row : {1, 0}) ChooseListRow(dialog, IDC_WEVENT_PAGES, row);
    shownBack = ItemText(dialog, IDC_WEVENT_STAGE);
    UiModalPress(dialog, 1000);
  });
  EXPECT_EQ(RunWorldEventDialog(&parent_, &list_, &event), IDOK);
  EXPECT_EQ(shownBack, ".\\data\\stg4\\one.stg4_0");
  ASSERT_EQ(event.m_vPage.size(), 2u);
  EXPECT_EQ(std::string(event.m_vPage[0].m_strStartStage.c_str()), ".\\data\\stg4\\one.stg4_0");
  EXPECT_EQ(std::string(event.m_vPage[1].m_strStartStage.c_str()), "");
}

// The dialog always edits a page: the end line chosen chooses the last page, which the
// controls show and a change goes into.
TEST_F(WorldMapDialogs, TheEndLineChosenChoosesTheLastPage) {
  cWorldEvent event;
  event.SetDefault();
  event.m_vPage.resize(3);
  for (int i = 0; i < 3; ++i) event.m_vPage[static_cast<size_t>(i)].m_nWorldNumber = 10 + i;
  std::string shown;
  std::vector<int> chosen;
  OnDialog(IDD_WORLD_EVENT, [&](HWND dialog) {
    HWND pages = GetDlgItem(dialog, IDC_WEVENT_PAGES);
    const auto end = static_cast<int>(SendMessageA(pages, LB_GETCOUNT, 0, 0)) - 1;
    ChooseListRow(dialog, IDC_WEVENT_PAGES, end);
    shown = ItemText(dialog, IDC_WEVENT_WORLD_NO);
    for (int row = 0; row <= end; ++row) {
      if (SendMessageA(pages, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0) chosen.push_back(row);
    }
    SetEditText(dialog, IDC_WEVENT_WORLD_NO, "42");
    UiModalPress(dialog, 1000);
  });
  EXPECT_EQ(RunWorldEventDialog(&parent_, &list_, &event), IDOK);
  EXPECT_EQ(shown, "12");
  EXPECT_EQ(chosen, std::vector<int>{2});
  ASSERT_EQ(event.m_vPage.size(), 3u);
  EXPECT_EQ(event.m_vPage[2].m_nWorldNumber, 42);
  EXPECT_EQ(event.m_vPage[1].m_nWorldNumber, 11);
}

// After every command of the event's page list, by key, popup item and button, and from
// a page and from the end line, the list highlights one page, the caret on it, and that
// page is the one the controls show: a world number typed goes into it alone. A page
// pasted or inserted is the one highlighted.
TEST_F(WorldMapDialogs, AfterEveryPageCommandTheHighlightedPageIsTheOneTheControlsEdit) {
  cWorldEvent event;
  event.SetDefault();
  event.m_vPage.resize(3);
  for (int i = 0; i < 3; ++i) event.m_vPage[static_cast<size_t>(i)].m_nWorldNumber = 10 + i;
  OnDialog(IDD_WORLD_EVENT, [&](HWND dialog) {
    HWND pages = GetDlgItem(dialog, IDC_WEVENT_PAGES);
    int typed = 100;
    // A page's line: its number in the list, then its world number.
    const auto numbered = [&](int row, const std::string& world) {
      const auto rows = static_cast<int>(RecordLines(dialog, IDC_WEVENT_PAGES).size());
      const std::string place = std::to_string(row + 1);
      return std::string(std::to_string(rows).size() - place.size(), '0') + place + " ワールド番号 " + world;
    };
    for (const sListCommand& c : EditableListCommands(IDC_WEVENT_PAGE_INSERT, IDC_WEVENT_PAGE_DELETE)) {
      for (const bool fromEndLine : {false, true}) {
        const std::string what = std::string(c.name) + (fromEndLine ? ", end line" : "");
        // The end line chosen chooses the last page.
        const int start = RunListCommand(dialog, IDC_WEVENT_PAGES, c, fromEndLine);
        const std::vector<int> lit = LitLines(dialog, IDC_WEVENT_PAGES);
        ASSERT_EQ(lit.size(), 1u) << what;
        if (c.added) {
          EXPECT_EQ(lit[0], start) << what;
        }
        EXPECT_EQ(SendMessageA(pages, LB_GETCARETINDEX, 0, 0), lit[0]) << what;
        const std::vector<std::string> before = RecordLines(dialog, IDC_WEVENT_PAGES);
        ASSERT_LT(lit[0], static_cast<int>(before.size())) << what << ": the end line is highlighted";
        EXPECT_EQ(before[static_cast<size_t>(lit[0])], numbered(lit[0], ItemText(dialog, IDC_WEVENT_WORLD_NO))) << what;
        // A number typed goes into the highlighted page alone.
        const std::string number = std::to_string(++typed);
        SetEditText(dialog, IDC_WEVENT_WORLD_NO, number.c_str());
        const std::vector<std::string> after = RecordLines(dialog, IDC_WEVENT_PAGES);
        for (size_t row = 0; row < after.size(); ++row) {
          EXPECT_EQ(after[row], static_cast<int>(row) == lit[0] ? numbered(lit[0], number) : before[row])
              << what << ", row " << row;
        }
      }
    }
    UiModalPress(dialog, 1000);
  });
  EXPECT_EQ(RunWorldEventDialog(&parent_, &list_, &event), IDOK);
}

// The variable renamed with "_" beside the variable's combo box: the combo box shows the
// new name at once, as it lists the variables.
TEST_F(WorldMapDialogs, AVariableRenamedIsShownByItsNewName) {
  TempFolder project;
  std::filesystem::create_directories("data");
  const V<cValInfo> names = g_GValInfo;
  g_GValInfo.resize(4);
  for (size_t i = 1; i < 4; ++i) g_GValInfo[i].m_strName.Format("v%d", static_cast<int>(i));
  cWorldEvent event;
  event.SetDefault();
  event.m_vPage.resize(1);
  event.m_vPage[0].m_nCondVal = 2;
  std::string before, after, listed;
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::Dialog) return false;
    if (loop.templateId == IDD_INPUT_STRING) {
      UiModalSetText(loop.window, 1003, "coins");
      UiModalPress(loop.window, 1000);
      return true;
    }
    if (loop.templateId != IDD_WORLD_EVENT) return false;
    before = ItemText(loop.window, IDC_WEVENT_VARIABLE);
    UiModalPress(loop.window, IDC_WEVENT_RENAME);
    after = ItemText(loop.window, IDC_WEVENT_VARIABLE);
    char item[64] = {};
    SendDlgItemMessageA(loop.window, IDC_WEVENT_VARIABLE, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(item));
    listed = item;
    UiModalPress(loop.window, 1001);
    return true;
  });
  EXPECT_EQ(RunWorldEventDialog(&parent_, &list_, &event), 0);
  EXPECT_EQ(before, "002 v2");
  EXPECT_EQ(after, "002 coins");
  EXPECT_EQ(listed, "002 coins");
  EXPECT_STREQ(g_GValInfo[2].m_strName.c_str(), "coins");
  g_GValInfo = names;
}

}  // namespace
