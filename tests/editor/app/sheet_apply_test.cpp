// The Apply button ("適用") of every sheet of the editor: disabled while nothing was
// changed (on opening, after "←"/"→" and after the focus moved), enabled by the first
// change, and disabled again once the change was applied.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/app/system_sheet.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/data_windows/prj_option.h"
#include "editor/data_windows/stage_settings.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "stage_wnd_fixture.h"

// Named: the test files of the folder are built as one unit.
namespace sheet_apply_test {
namespace {

using stage_wnd_fixture::Pump;

class SheetApply : public stage_wnd_fixture::cStageWndFixture {
 protected:
  HWND Sheet(cPropSheet* sheet) const { return sheet ? sheet->m_hSheet : nullptr; }
  // The sheet of a palette entry's data window, as a right click on the entry opens it.
  HWND EntrySheet(int kind) {
    cPaletteWnd* palette = Stage()->m_lpPalette[PLTSCOPE_COMMON][kind];
    if (!palette || !palette->OpenDataWindow(1) || !palette->DataWindow(kind)) return nullptr;
    return Sheet(palette->DataWindow(kind)->OpenSheet());
  }
  // A sheet the stage window's menu opens.
  template <class S>
  HWND Command(WORD id, S* cStageEditWnd::*member) {
    SendMessageA(Stage()->m_hWnd, WM_COMMAND, id, 0);
    return Sheet(Stage()->*member);
  }
};

TEST_F(SheetApply, ApplyIsEnabledByAChangeOnly) {
  Rebuild(true);
  struct Row {
    const char* name;
    std::function<HWND()> open;
    bool steps;  // the sheet has "←" and "→"
    std::function<void(HWND page)> change;
  };
  const auto type = [](WORD id, const char* text) {
    return [id, text](HWND page) { SetWindowTextA(GetDlgItem(page, id), text); };
  };
  const auto click = [](WORD id) { return [id](HWND page) { SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0); }; };
  const Row rows[] = {
      {"block", [this] { return EntrySheet(LAYER_BLOCK); }, true, type(IDC_BLOCK_NAME, "changed")},
      {"character", [this] { return EntrySheet(LAYER_CHARA); }, true, type(IDC_CHARA_NAME, "changed")},
      {"item", [this] { return EntrySheet(LAYER_ITEM); }, true, type(IDC_ITEM_NAME, "changed")},
      {"system", [this] { return Command(IDM_SYSTEM, &cStageEditWnd::m_lpSystemSheet); }, false, type(1317, "changed")},
      {"stage settings", [this] { return Command(IDM_STAGE_SETTINGS, &cStageEditWnd::m_lpStageSettingsSheet); }, false,
       type(IDC_STAGE_NAME, "changed")},
      {"project options", [this] { return Command(IDM_PROJECT_OPTIONS, &cStageEditWnd::m_lpPrjOptionSheet); }, false,
       click(IDC_PRJ_AUTO_EXE)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const HWND sheet = row.open();
    ASSERT_NE(sheet, nullptr);
    Pump();
    const HWND apply = GetDlgItem(sheet, IDC_PS_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    const auto page = [sheet] { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); };
    EXPECT_FALSE(IsWindowEnabled(apply)) << "on opening";
    // The keyboard going from control to control changes nothing.
    for (int k = 0; k < 4; ++k) SendMessageA(page(), WM_NEXTDLGCTL, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindowEnabled(apply)) << "after Tab";
    if (row.steps) {
      SendMessageA(GetDlgItem(page(), 1022), BM_CLICK, 0, 0);
      SendMessageA(GetDlgItem(page(), 1021), BM_CLICK, 0, 0);
      Pump();
      EXPECT_FALSE(IsWindowEnabled(apply)) << "after stepping to the next entry and back";
    }
    row.change(page());
    Pump();
    EXPECT_TRUE(IsWindowEnabled(apply)) << "after a change";
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
    Pump();
    EXPECT_FALSE(IsWindowEnabled(apply)) << "after Apply";
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    Pump();
  }
  EXPECT_TRUE(IsWindowEnabled(Stage()->m_hWnd));
}

}  // namespace
}  // namespace sheet_apply_test
