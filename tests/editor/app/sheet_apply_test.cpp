// The Apply button ("適用") of every sheet of the editor: disabled while nothing was
// changed (on opening, after "←"/"→" and after the focus moved), enabled by the first
// change, and disabled again once the change was applied. An OK without a change changes
// no file and leaves nothing to save.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "editor/app/system_sheet.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/data_windows/prj_option.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/database/db_sheet.h"
#include "editor/services/edmisc.h"
#include "editor/world_map/world_map_editor.h"
#include "editor/world_map/world_map_wnd.h"
#include "platform/ui/modal_script.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "runtime/base/record_bytes.h"
#include "stage_wnd_fixture.h"

// Named: the test files of the folder are built as one unit.
namespace sheet_apply_test {
namespace {

using stage_wnd_fixture::Pump;

class SheetApply : public stage_wnd_fixture::cStageWndFixture {
 protected:
  HWND Sheet(cPropSheet* sheet) const { return sheet ? sheet->m_hSheet : nullptr; }
  // The sheet of a palette entry's data window, as a right click on the entry opens it.
  HWND EntrySheet(int kind, int scope = PLTSCOPE_COMMON) {
    cPaletteWnd* palette = Stage()->m_lpPalette[scope][kind];
    if (!palette || !palette->OpenDataWindow(1) || !palette->DataWindow(kind)) return nullptr;
    return Sheet(palette->DataWindow(kind)->OpenSheet());
  }
  // A sheet the stage window's menu opens.
  template <class S>
  HWND Command(WORD id, S* cStageEditWnd::*member) {
    SendMessageA(Stage()->m_hWnd, WM_COMMAND, id, 0);
    return Sheet(Stage()->*member);
  }
  // The sheet that open opens, once the messages it sent were taken, and its Apply button.
  void Open(const std::function<HWND()>& open, HWND& sheet, HWND& apply) {
    sheet = open();
    ASSERT_NE(sheet, nullptr);
    Pump();
    apply = GetDlgItem(sheet, IDC_PS_APPLYNOW);
    ASSERT_NE(apply, nullptr);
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
    HWND sheet = nullptr, apply = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open(row.open, sheet, apply));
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

// A click on each tab in turn, then on each again (the pages made by then), enables no
// sheet's Apply: choosing a page is no change.
TEST_F(SheetApply, ChoosingAnotherPageLeavesApplyOff) {
  Rebuild(true);
  struct Row {
    const char* name;
    std::function<HWND()> open;
  };
  const Row rows[] = {
      {"block", [this] { return EntrySheet(LAYER_BLOCK); }},
      {"character", [this] { return EntrySheet(LAYER_CHARA); }},
      {"item", [this] { return EntrySheet(LAYER_ITEM); }},
      {"stage character", [this] { return EntrySheet(LAYER_CHARA, PLTSCOPE_STAGE); }},
      {"stage item", [this] { return EntrySheet(LAYER_ITEM, PLTSCOPE_STAGE); }},
      {"system", [this] { return Command(IDM_SYSTEM, &cStageEditWnd::m_lpSystemSheet); }},
      {"stage settings", [this] { return Command(IDM_STAGE_SETTINGS, &cStageEditWnd::m_lpStageSettingsSheet); }},
      {"project options", [this] { return Command(IDM_PROJECT_OPTIONS, &cStageEditWnd::m_lpPrjOptionSheet); }},
      {"database", [this] { return Command(IDM_DATABASE, &cStageEditWnd::m_lpDbSheet); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HWND sheet = nullptr, apply = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open(row.open, sheet, apply));
    const HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    EXPECT_FALSE(IsWindowEnabled(apply)) << "on opening";
    for (int round = 0; round < 2; ++round) {
      for (int tab = 0; tab < count; ++tab) {
        // The tab clicked where it shows, as a person clicks it.
        RECT r{};
        ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&r)));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(tabs, WM_LBUTTONUP, 0, at);
        Pump();
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), tab);
        EXPECT_FALSE(IsWindowEnabled(apply)) << "after the click on tab " << tab << " in round " << round;
      }
    }
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    Pump();
  }
  EXPECT_TRUE(IsWindowEnabled(Stage()->m_hWnd));
}

// What an OK may change: every file of the project's data folder (the stage, the common
// palette, the project options, the system settings, the world map, ...), what a save of
// the stage, the common palette and the world map would write, and the changed flags.
struct sEditorState {
  std::map<std::string, std::string> files;
  std::vector<std::vector<uint8_t>> records;
  int flags[3];
  bool operator==(const sEditorState&) const = default;
};

sEditorState StateOf(const std::filesystem::path& project) {
  sEditorState state{{},
                     {RecordBytes(g_Stage), RecordBytes(g_CommonPalette), RecordBytes(g_WorldMap)},
                     {g_StageEditor.m_bStageChanged, g_StageEditor.m_bCommonChanged, bWorldMapChanged}};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(project / "data")) {
    const std::string name = std::filesystem::relative(entry.path(), project).generic_string();
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    state.files[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return state;
}

// Lists what differs, for the failure's message.
std::string Differences(const sEditorState& a, const sEditorState& b) {
  std::string out;
  for (const auto& [name, bytes] : a.files) {
    if (!b.files.contains(name) || b.files.at(name) != bytes) out += " file " + name;
  }
  for (const auto& [name, bytes] : b.files) {
    if (!a.files.contains(name)) out += " new file " + name;
  }
  const char* records[] = {"stage", "common palette", "world map"};
  for (size_t i = 0; i < a.records.size(); ++i) {
    if (a.records[i] != b.records[i]) out += std::string(" ") + records[i];
  }
  const char* flags[] = {"stage changed", "common palette changed", "world map changed"};
  for (size_t i = 0; i < 3; ++i) {
    if (a.flags[i] != b.flags[i]) out += std::string(" ") + flags[i];
  }
  return out;
}

TEST_F(SheetApply, AnUnchangedOkChangesNoFileAndMarksNothing) {
  Rebuild(true);
  // An unused right or bottom scroll limit below its edit's range (a new stage's 0) is
  // stored at the range's least value by the first OK, which changes the stage: this one
  // holds them in range.
  g_Stage.m_nScrollMaxX = g_Stage.m_nWidth - 1;
  g_Stage.m_nScrollMaxY = g_Stage.m_nHeight - 1;
  g_WorldMapEditor.m_FreeMemory = [] { return uint64_t{1} << 40; };
  const auto ok = [](HWND sheet) {
    ASSERT_NE(sheet, nullptr);
    Pump();
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    Pump();
  };
  struct Row {
    const char* name;
    std::function<void()> okUnchanged;
  };
  const Row rows[] = {
      {"common block", [&] { ok(EntrySheet(LAYER_BLOCK)); }},
      {"stage block", [&] { ok(EntrySheet(LAYER_BLOCK, PLTSCOPE_STAGE)); }},
      {"common item", [&] { ok(EntrySheet(LAYER_ITEM)); }},
      {"stage item", [&] { ok(EntrySheet(LAYER_ITEM, PLTSCOPE_STAGE)); }},
      {"common character", [&] { ok(EntrySheet(LAYER_CHARA)); }},
      {"stage character", [&] { ok(EntrySheet(LAYER_CHARA, PLTSCOPE_STAGE)); }},
      {"project options", [&] { ok(Command(IDM_PROJECT_OPTIONS, &cStageEditWnd::m_lpPrjOptionSheet)); }},
      {"stage settings", [&] { ok(Command(IDM_STAGE_SETTINGS, &cStageEditWnd::m_lpStageSettingsSheet)); }},
      {"system settings", [&] { ok(Command(IDM_SYSTEM, &cStageEditWnd::m_lpSystemSheet)); }},
      {"world map settings",
       [&] {
         SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_WORLD_MAP, 0);
         Pump();
         cWorldMapWnd* map = Stage()->m_lpWorldMap.get();
         ASSERT_TRUE(map && map->m_hWnd);
         int shown = 0;
         UiSetModalScript([&shown](UiModalLoop& loop) {
           if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_WORLD_MAP_SETTINGS) return false;
           ++shown;
           UiModalPress(loop.window, 1000);
           return true;
         });
         SendMessageA(map->m_hWnd, WM_COMMAND, IDM_WMAP_SETTINGS, 0);
         Pump();
         UiSetModalScript(nullptr);
         EXPECT_EQ(shown, 1);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_StageEditor.m_bStageChanged = 0;
    g_StageEditor.m_bCommonChanged = 0;
    bWorldMapChanged = 0;
    const sEditorState before = StateOf(folder_.Path());
    row.okUnchanged();
    const sEditorState after = StateOf(folder_.Path());
    EXPECT_TRUE(before == after) << "changed:" << Differences(before, after);
  }
  EXPECT_TRUE(UiTakeModalScriptFailures().empty());
  g_WorldMapEditor.m_FreeMemory = &GetFreePhysMemory;
}

}  // namespace
}  // namespace sheet_apply_test
