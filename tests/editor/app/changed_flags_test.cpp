// The changed flags follow the documents exactly: every command of the stage window's
// menu, accelerators and tool bar, of the palette windows' menus and tool bars and of the
// world map window, every data window's OK, Apply and Cancel, the stage settings and the
// stage options, the canvas's pens and keys. Each row runs from the open stage with no
// flag set; afterwards each of the stage, the common palette and the world map is marked
// changed exactly when what a save of it writes changed (a command that saves or replaces
// the stage leaves it unmarked). The ids of the menus, accelerator tables and tool bars
// are read from the resources: each must have its row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "editor/app/stage_files.h"
#include "editor/app/system_sheet.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/data_windows/prj_option.h"
#include "editor/database/db_sheet.h"
#include "editor/services/editconfig.h"
#include "editor/services/propsheet_wnd.h"
#include "editor/services/stage_editor.h"
#include "editor/world_map/world_event_palette.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "resources/controls_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "resources/editor_database_ids.h"
#include "resources/editor_services_ids.h"
#include "resources/editor_world_map_ids.h"
#include "tests/editor/app/changed_flags_fixture.h"

// Named: the test files of the folder are built as one unit.
namespace changed_flags_test {
namespace {

using changed_flags_fixture::cChangedFlags;
using changed_flags_fixture::Differing;
using changed_flags_fixture::Docs;
using changed_flags_fixture::Flags;
using changed_flags_fixture::kCommon;
using changed_flags_fixture::kMap;
using changed_flags_fixture::kStage;
using changed_flags_fixture::Names;
using stage_wnd_fixture::Pump;

// A row of a table: the commands it covers (each run from the same state), what runs
// before each, and the documents whose saved bytes it changes. A command that saves or
// replaces the stage (new, open, close, the saves) leaves no flag set.
struct sRow {
  std::string name;
  std::vector<WORD> ids;
  std::function<void()> arrange;
  int changes = 0;
  bool replaces = false;
};

class ChangedFlags : public cChangedFlags {
 protected:
  // Each command of the row from the open stage with no flag set: the documents whose
  // bytes changed are the row's, and exactly those are marked changed.
  void RunRow(const sRow& row, const std::function<void(WORD id)>& run) {
    for (WORD id : row.ids) {
      SCOPED_TRACE(id ? row.name + " (" + std::to_string(id) + ")" : row.name);
      ASSERT_NO_FATAL_FAILURE(OpenStage());
      if (row.arrange) row.arrange();
      changed_flags_fixture::ClearFlags();
      const changed_flags_fixture::sDocs before = Docs();
      run(id);
      Pump();
      const int changed = Differing(before, Docs());
      EXPECT_EQ(Names(changed), Names(row.changes)) << "the saved bytes";
      EXPECT_EQ(Names(Flags()), Names(row.replaces ? 0 : changed)) << "the flags";
      covered_.insert(row.ids.begin(), row.ids.end());
    }
  }
  // The stage window's command.
  void StageCommand(WORD id) { Command(Stage()->m_hWnd, id); }
  // A block of the first common entry painted into cell (2, 2) with an undo step, as the
  // pen paints; the stage then saved over its file.
  void EditAndSave() {
    g_StageEditor.PushUndo(g_Stage, 1);
    g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(2, 2))] = g_CommonPalette.m_vBlock[1];
    g_StageEditor.m_bStageChanged = 1;
    StageCommand(IDM_STAGE_SAVE);
  }
  // The value dialog of a count answered with the number.
  void AnswerValue(const char* value) {
    hands_[IDD_INPUT_VALUE] = [value](HWND d) {
      UiModalSetText(d, IDC_INPUT_EDIT, value);
      UiModalPress(d, 1000);
    };
  }
  // The move dialog answered: the first entry moved before the destination.
  void AnswerMove(const char* destination) {
    hands_[IDD_PALETTE_MOVE] = [destination](HWND d) {
      UiModalSetText(d, IDC_MOVE_DATA_FIRST, "1");
      UiModalSetText(d, IDC_MOVE_DATA_LAST, "1");
      UiModalSetText(d, IDC_MOVE_DATA_DESTINATION, destination);
      UiModalPress(d, 1000);
    };
  }
  void Cancel(WORD dialog) {
    hands_[dialog] = [](HWND d) { UiModalPress(d, 1001); };
  }

  // The palette window of the table's scope and kind, its first entry the pen's; its
  // commands.
  cPaletteWnd* Palette() { return Stage()->m_lpPalette[scope_][kind_]; }
  void PaletteCommand(WORD id) {
    g_StageEditor.m_nCurScope = scope_;
    g_StageEditor.m_nCurIndex = 1;
    Command(Palette()->m_hWnd, id);
  }
  // The entry copied to the palette clipboard.
  void CopyEntry(int index) {
    g_StageEditor.m_nCurScope = scope_;
    g_StageEditor.m_nCurIndex = index;
    Command(Palette()->m_hWnd, IDM_PLT_COPY);
  }
  // The palette's entry count after a change by the number.
  const char* Count(int by) {
    static std::string text;
    text = std::to_string(Palette()->GetListSize() - 1 + by);
    return text.c_str();
  }
  // A data window the command opened, left with Cancel.
  void CancelDataWindow() {
    for (cPropSheet* sheet : Stage()->OpenDataSheets()) SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    Pump();
  }

  // The pen tool chosen on the block palette, the block layer the edit layer.
  void Pen(WORD tool) {
    StageCommand(IDM_LAYER_BLOCK);
    scope_ = PLTSCOPE_COMMON;
    kind_ = LAYER_BLOCK;
    PaletteCommand(tool);
    // The pen: the common palette's third block.
    g_StageEditor.m_nCurIndex = 3;
    Palette()->LoadPenEntry();
  }
  // The middle of a cell of the stage, in the stage window's client area.
  LPARAM CellPoint(int x, int y) {
    const cStageEditWnd& w = *Stage();
    return MAKELPARAM(w.m_nDrawX + ((x - w.m_nScrollX) * 32 + 16) * w.m_nDrawZoom,
                      w.m_nDrawY + ((y - w.m_nScrollY) * 32 + 16) * w.m_nDrawZoom);
  }
  // The data window of the placed cell of a kind that takes no field from an entry,
  // opened with the data pen.
  void EditCell(int kind) {
    static const WORD layers[3] = {IDM_LAYER_BLOCK, IDM_LAYER_CHARA, IDM_LAYER_ITEM};
    static const sCellPoint cells[3] = {{6, 8}, {1, 7}, {5, 7}};
    StageCommand(layers[kind]);
    scope_ = PLTSCOPE_COMMON;
    kind_ = kind;
    PaletteCommand(IDM_PLT_PEN_EDITDATA);
    const LPARAM at = CellPoint(cells[kind].x, cells[kind].y);
    SendMessageA(Stage()->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(Stage()->m_hWnd, WM_LBUTTONUP, 0, at);
    Pump();
  }

  // The world map window, opened from the stage window's menu the first time.
  cWorldMapWnd* Map() {
    if (!Stage()->m_lpWorldMap || !Stage()->m_lpWorldMap->m_hWnd) OpenMap();
    return Stage()->m_lpWorldMap.get();
  }
  void OpenMap() {
    StageCommand(IDM_WORLD_MAP);
    ASSERT_TRUE(Stage()->m_lpWorldMap && Stage()->m_lpWorldMap->m_hWnd);
    // The brush: a chip of the second kind (the first row's).
    cWorldMapWnd& map = *Stage()->m_lpWorldMap;
    const LPARAM first = MapPoint(0, 0);
    SendMessageA(map.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, first);
    SendMessageA(map.m_hWnd, WM_RBUTTONUP, 0, first);
    Pump();
    changed_flags_fixture::ClearFlags();
  }
  void MapCommand(WORD id) { Command(Map()->m_hWnd, id); }
  LPARAM MapPoint(int x, int y) {
    const cWorldMapWnd& w = *Stage()->m_lpWorldMap;
    return MAKELPARAM(w.m_nDrawX + ((x - w.m_nScrollX) * 32 + 16) * w.m_nDrawZoom,
                      w.m_nDrawY + ((y - w.m_nScrollY) * 32 + 16) * w.m_nDrawZoom);
  }

  std::set<WORD> covered_;
  int scope_ = PLTSCOPE_STAGE, kind_ = 0;
};

// Every command of the stage window: its menu, its accelerators and its tool bar.
TEST_F(ChangedFlags, EveryCommandOfTheStageWindow) {
  const std::vector<sRow> rows = {
      {"new stage",
       {IDM_STAGE_NEW, IDM_STAGE_NEW_KEY},
       [this] {
         // Without a template: the defaults of a new stage.
         hands_[IDD_NEW_STAGE] = [](HWND d) {
           UiModalSetText(d, IDC_NEW_STAGE_TEMPLATE, "");
           UiModalPress(d, 1000);
         };
       },
       kStage,
       true},
      {"new stage cancelled", {IDM_STAGE_NEW}, [this] { Cancel(IDD_NEW_STAGE); }, 0},
      {"open", {IDM_STAGE_OPEN, IDM_STAGE_OPEN_KEY}, [this] { Choose("data\\stg4", "Default.stg4_691"); }, 0, true},
      {"open cancelled", {IDM_STAGE_OPEN}, [this] { ChooseNothing(); }, 0},
      {"close", {IDM_STAGE_CLOSE}, nullptr, kStage, true},
      {"save", {IDM_STAGE_SAVE, IDM_STAGE_SAVE_KEY}, nullptr, 0, true},
      {"save as", {IDM_STAGE_SAVE_AS}, [this] { Choose("data\\stg4", "Other.stg4_691"); }, 0, true},
      {"common palette save", {IDM_COMMON_SAVE}, nullptr, 0},
      {"undo", {IDM_UNDO, IDM_UNDO_KEY}, [this] { EditAndSave(); }, kStage},
      {"undo without a step", {IDM_UNDO, IDM_UNDO_KEY}, nullptr, 0},
      {"redo",
       {IDM_REDO, IDM_REDO_KEY},
       [this] {
         EditAndSave();
         StageCommand(IDM_UNDO);
         StageCommand(IDM_STAGE_SAVE);
       },
       kStage},
      {"redo without a step", {IDM_REDO, IDM_REDO_KEY}, nullptr, 0},
      {"edit layer",
       {IDM_LAYER_BLOCK, IDM_LAYER_CHARA, IDM_LAYER_ITEM, IDM_LAYER_BLOCK_BUTTON, IDM_LAYER_CHARA_BUTTON,
        IDM_LAYER_ITEM_BUTTON, IDM_STAGE_NEXT_LAYER},
       nullptr,
       0},
      {"clear placements", {IDM_CLEAR_ALL, IDM_CLEAR_BLOCKS, IDM_CLEAR_CHARAS}, nullptr, kStage},
      {"clear placements answered No",
       {IDM_CLEAR_ALL, IDM_CLEAR_BLOCKS, IDM_CLEAR_CHARAS, IDM_CLEAR_ITEMS},
       [this] { answers_ = {IDNO}; },
       0},
      {"clear an empty layer",
       {IDM_CLEAR_ITEMS},
       [this] {
         StageCommand(IDM_CLEAR_ITEMS);
         StageCommand(IDM_STAGE_SAVE);
       },
       0},
      {"tool windows shown", {IDM_SHOW_COMMON_PALETTES, IDM_SHOW_STAGE_PALETTES, IDM_SHOW_CHARA_GROUP}, nullptr, 0},
      {"stage palette load",
       {IDM_STAGE_PALETTE_LOAD},
       [this] {
         cStage other(g_Stage);
         other.m_vBlockPalette[3].m_strName = "loaded";
         ASSERT_EQ(other.SavePaletteFile("data\\plt4\\a.plt4"), 1);
         Choose("data\\plt4", "a.plt4");
       },
       kStage},
      {"stage palette load cancelled", {IDM_STAGE_PALETTE_LOAD}, [this] { ChooseNothing(); }, 0},
      {"stage palette load of the palette the stage has",
       {IDM_STAGE_PALETTE_LOAD},
       [this] {
         ASSERT_EQ(g_Stage.SavePaletteFile("data\\plt4\\same.plt4"), 1);
         Choose("data\\plt4", "same.plt4");
       },
       0},
      {"stage palette save", {IDM_STAGE_PALETTE_SAVE}, [this] { Choose("data\\plt4", "b.plt4"); }, 0},
      {"bitmap tool", {IDM_BITMAP_TOOL}, [this] { Cancel(IDD_BMP_CONVERT); }, 0},
      {"test play",
       {IDM_TESTPLAY, IDM_TESTPLAY_KEY, IDM_TESTPLAY_BUTTON, IDM_TESTPLAY_F5, IDM_TESTPLAY_GAME, IDM_TESTPLAY_GAME_KEY,
        IDM_TESTPLAY_GAME_BUTTON},
       nullptr,
       0},
      // The keys of the record lists that the stage window's table holds do nothing here.
      {"list keys",
       {IDM_LIST1_COPY_KEY, IDM_LIST1_APPEND_KEY, IDM_LIST1_PASTE_KEY, IDM_LIST1_CLEAR_KEY, IDM_LIST1_CUT_KEY, 40162},
       nullptr,
       0},
  };
  for (const sRow& row : rows) RunRow(row, [this](WORD id) { StageCommand(id); });
  std::set<WORD> ids = changed_flags_fixture::MenuIds(IDM_STAGE);
  for (WORD id : changed_flags_fixture::AccelIds(IDA_STAGE)) ids.insert(id);
  for (WORD id : changed_flags_fixture::ToolBarIds(GetDlgItem(Stage()->m_hWnd, IDC_STAGE_TOOLBAR))) ids.insert(id);
  // The windows the stage window opens have their own tables below.
  for (WORD id :
       {IDM_STAGE_SETTINGS, IDM_STAGE_OPTIONS, IDM_DATABASE, IDM_WORLD_MAP, IDM_SYSTEM, IDM_PROJECT_OPTIONS}) {
    covered_.insert(id);
  }
  for (WORD id : ids) EXPECT_TRUE(covered_.contains(id)) << "the command " << id << " has no row";
}

// Every command of the six palette windows (the menu bar, the popup menu, the tool bar's
// pens and click modes) on the palette's first entry; a data window opened from the
// palette is left with Cancel. The stage palette's rows change the stage; the common
// palette's change the common palette, and the stage too where its entries and cells
// take fields from the entries changed.
TEST_F(ChangedFlags, EveryCommandOfThePaletteWindows) {
  struct sPaletteRow {
    sRow row;
    int commonChanges;  // the documents a common palette's command changes
  };
  const auto copyFirst = [this] { PaletteCommand(IDM_PLT_COPY); };
  const std::vector<sPaletteRow> rows = {
      {{"count one more", {IDM_PLT_COUNT}, [this] { AnswerValue(Count(1)); }, kStage}, kCommon},
      {{"count one less", {IDM_PLT_COUNT}, [this] { AnswerValue(Count(-1)); }, kStage}, kCommon},
      {{"count unchanged", {IDM_PLT_COUNT}, [this] { AnswerValue(Count(0)); }, 0}, 0},
      {{"count cancelled", {IDM_PLT_COUNT}, [this] { Cancel(IDD_INPUT_VALUE); }, 0}, 0},
      {{"move the first entry behind the third", {IDM_PLT_MOVE}, [this] { AnswerMove("4"); }, kStage},
       kCommon | kStage},
      {{"move the first entry where it is", {IDM_PLT_MOVE}, [this] { AnswerMove("2"); }, 0}, 0},
      {{"move cancelled", {IDM_PLT_MOVE}, [this] { Cancel(IDD_PALETTE_MOVE); }, 0}, 0},
      {{"data window cancelled", {IDM_PLT_EDIT}, nullptr, 0}, 0},
      {{"cut and copy", {IDM_PLT_CUT, IDM_PLT_COPY}, nullptr, 0}, 0},
      {{"paste", {IDM_PLT_PASTE}, [this] { CopyEntry(2); }, kStage}, kCommon | kStage},
      {{"insert copied", {IDM_PLT_INSERT_COPIED}, copyFirst, kStage}, kCommon | kStage},
      {{"insert new", {IDM_PLT_INSERT_NEW}, nullptr, kStage}, kCommon | kStage},
      {{"delete", {IDM_PLT_DELETE}, nullptr, kStage}, kCommon | kStage},
      {{"append copied", {IDM_PLT_APPEND_COPIED}, copyFirst, kStage}, kCommon},
      {{"append new", {IDM_PLT_APPEND_NEW}, nullptr, kStage}, kCommon},
      {{"pens and right clicks",
        {IDM_PLT_PEN_NORMAL, IDM_PLT_PEN_LINE, IDM_PLT_PEN_RECT, IDM_PLT_PEN_FILL, IDM_PLT_PEN_EDITDATA,
         IDM_PLT_RCLICK_EDIT, IDM_PLT_RCLICK_MENU},
        nullptr,
        0},
       0},
  };
  for (int scope : {PLTSCOPE_STAGE, PLTSCOPE_COMMON}) {
    for (int kind = 0; kind < 3; ++kind) {
      scope_ = scope;
      kind_ = kind;
      for (const sPaletteRow& r : rows) {
        sRow row = r.row;
        row.name += std::string(scope == PLTSCOPE_COMMON ? " common " : " stage ") + std::to_string(kind);
        if (scope == PLTSCOPE_COMMON) row.changes = r.commonChanges;
        RunRow(row, [this](WORD id) {
          PaletteCommand(id);
          CancelDataWindow();
        });
      }
    }
  }
  std::set<WORD> ids = changed_flags_fixture::MenuIds(IDM_PALETTE_BAR);
  for (WORD id : changed_flags_fixture::MenuIds(IDM_PALETTE_POPUP)) ids.insert(id);
  for (WORD id : changed_flags_fixture::ToolBarIds(Palette()->m_hToolBar)) ids.insert(id);
  for (WORD id : ids) EXPECT_TRUE(covered_.contains(id)) << "the command " << id << " has no row";
}

// A common palette entry's change marks the stage where a stage palette entry or a cell
// takes fields from it, and only there: a paste onto the third common block, which no
// entry of the stage takes from, then with a placed block that takes every field from it.
TEST_F(ChangedFlags, ACommonEntryMarksTheStageWhereItsFieldsAreTaken) {
  scope_ = PLTSCOPE_COMMON;
  kind_ = LAYER_BLOCK;
  const auto pasteOntoThird = [this](WORD) {
    g_StageEditor.m_nCurScope = PLTSCOPE_COMMON;
    g_StageEditor.m_nCurIndex = 3;
    Command(Palette()->m_hWnd, IDM_PLT_PASTE);
  };
  const auto takenByACell = [this] {
    CopyEntry(2);
    cEdBlock cell = g_CommonPalette.m_vBlock[3];
    cell.SetInherit(INHERIT_COMMON, 3, AllGroups<cEdBlock>(), StageContext(g_Stage));
    g_Stage.m_vBlock.Set(static_cast<size_t>(g_Stage.CellIndex(2, 2)), cell);
  };
  RunRow({"taken by nothing", {0}, [this] { CopyEntry(2); }, kCommon}, pasteOntoThird);
  RunRow({"taken by a cell", {0}, takenByACell, kCommon | kStage}, pasteOntoThird);
}

// What a command costs does not grow with the stage: on the fixture's stage and on one of
// 512 x 512 cells, every block cell filled, no command of a palette window, no data
// window's store and no pen writes the whole stage (a palette edit writes the palettes
// and the stage's settings; a cell's store writes the cell).
TEST_F(ChangedFlags, NoCommandWritesTheWholeStage) {
  {
    cStage large(g_Stage);
    ASSERT_EQ(large.SetSize(512, 512, 0, 0), 1);
    const cEdBlock block = Inheriting(large.m_vBlockPalette, 1);
    for (int32_t y = 0; y < 512; ++y) {
      for (int32_t x = 0; x < 512; ++x) large.m_vBlock.Set(static_cast<size_t>(large.CellIndex(x, y)), block);
    }
    ASSERT_TRUE(WriteStageFile(large, "data\\stg4\\Large.stg4_691"));
  }
  scope_ = PLTSCOPE_COMMON;
  kind_ = LAYER_BLOCK;
  const auto rename = [this](WORD name) {
    const std::vector<cPropSheet*> sheets = Stage()->OpenDataSheets();
    ASSERT_EQ(sheets.size(), 1u);
    const HWND sheet = sheets[0]->m_hSheet;
    const HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    SetWindowTextA(GetDlgItem(page, name), "renamed");
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    Pump();
  };
  const auto click = [this](int x, int y) {
    SendMessageA(Stage()->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(x, y));
    SendMessageA(Stage()->m_hWnd, WM_LBUTTONUP, 0, CellPoint(x, y));
    Pump();
  };
  std::vector<std::pair<std::string, std::function<void()>>> commands;
  for (WORD id : changed_flags_fixture::AccelIds(IDA_STAGE)) {
    if (!IsStageShortcut(id))
      commands.emplace_back("the key " + std::to_string(id), [this, id] { PaletteCommand(id); });
  }
  commands.insert(commands.end(), {{"copy", [this] { PaletteCommand(IDM_PLT_COPY); }},
                                   {"count unchanged",
                                    [this] {
                                      AnswerValue(Count(0));
                                      PaletteCommand(IDM_PLT_COUNT);
                                    }},
                                   {"paste",
                                    [this] {
                                      CopyEntry(2);
                                      PaletteCommand(IDM_PLT_PASTE);
                                    }},
                                   {"insert new", [this] { PaletteCommand(IDM_PLT_INSERT_NEW); }},
                                   {"delete", [this] { PaletteCommand(IDM_PLT_DELETE); }},
                                   {"a common entry's data window",
                                    [=, this] {
                                      PaletteCommand(IDM_PLT_EDIT);
                                      rename(IDC_BLOCK_NAME);
                                    }},
                                   {"a placed cell's data window",
                                    [=, this] {
                                      EditCell(LAYER_BLOCK);
                                      rename(IDC_BLOCK_NAME);
                                    }},
                                   {"a pen's click", [=, this] {
                                      Pen(IDM_PLT_PEN_NORMAL);
                                      click(2, 2);
                                      click(2, 2);
                                    }}});
  for (const char* file : {"Default.stg4_691", "Large.stg4_691"}) {
    for (const auto& [name, run] : commands) {
      SCOPED_TRACE(std::string(file) + ": " + name);
      ASSERT_NO_FATAL_FAILURE(OpenStage());
      Choose("data\\stg4", file);
      Command(Stage()->m_hWnd, IDM_STAGE_OPEN);
      scope_ = PLTSCOPE_COMMON;
      kind_ = LAYER_BLOCK;
      const uint64_t before = WholeStageWrites();
      run();
      EXPECT_EQ(WholeStageWrites() - before, 0u);
      EXPECT_TRUE(Stage()->OpenDataSheets().empty());
    }
  }
}

// Every data window (a block's, a character's, an item's, on a common palette entry, a
// stage palette entry and a placed cell) left each way: OK with and without a change,
// Apply then Cancel, Cancel and the close box after a change. What a window stores marks
// what it changed; one left without storing marks nothing.
TEST_F(ChangedFlags, EveryDataWindowLeftEachWay) {
  struct sWay {
    const char* name;
    bool change;
    std::vector<int> buttons;  // pressed in turn; -1: the close box
    bool stores;
  };
  const sWay ways[] = {
      {"OK", true, {PSBTN_OK}, true},
      {"OK unchanged", false, {PSBTN_OK}, false},
      {"Apply, then Cancel", true, {PSBTN_APPLYNOW, PSBTN_CANCEL}, true},
      {"Cancel", true, {PSBTN_CANCEL}, false},
      {"the close box", true, {-1}, false},
  };
  struct sWhere {
    const char* name;
    int changes;  // what a stored change of the name changes
    std::function<void(int kind)> open;
  };
  const sWhere wheres[] = {
      {"common entry", kCommon | kStage,
       [this](int kind) {
         scope_ = PLTSCOPE_COMMON;
         kind_ = kind;
         PaletteCommand(IDM_PLT_EDIT);
       }},
      {"stage entry", kStage,
       [this](int kind) {
         scope_ = PLTSCOPE_STAGE;
         kind_ = kind;
         PaletteCommand(IDM_PLT_EDIT);
       }},
      {"placed cell", kStage, [this](int kind) { EditCell(kind); }},
  };
  const WORD names[3] = {IDC_BLOCK_NAME, IDC_CHARA_NAME, IDC_ITEM_NAME};
  for (const sWhere& where : wheres) {
    for (int kind = 0; kind < 3; ++kind) {
      for (const sWay& way : ways) {
        const sRow row{std::string(where.name) + " " + std::to_string(kind) + " " + way.name,
                       {0},
                       nullptr,
                       way.stores ? where.changes : 0};
        RunRow(row, [&](WORD) {
          EditConfig.m_nCharaSheetPage = 0;
          EditConfig.m_nItemSheetPage = 0;
          where.open(kind);
          const std::vector<cPropSheet*> sheets = Stage()->OpenDataSheets();
          ASSERT_EQ(sheets.size(), 1u);
          const HWND sheet = sheets[0]->m_hSheet;
          const HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
          if (way.change) SetWindowTextA(GetDlgItem(page, names[kind]), "renamed");
          Pump();
          for (int button : way.buttons) {
            if (button == -1) {
              SendMessageA(sheet, WM_CLOSE, 0, 0);
            } else {
              SendMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
            }
            Pump();
          }
          EXPECT_TRUE(Stage()->OpenDataSheets().empty()) << "the data window stayed";
        });
      }
    }
  }
}

// The stage settings and the stage options, left each way.
TEST_F(ChangedFlags, TheStageSettingsAndOptionsLeftEachWay) {
  const auto settings = [this](const char* name, int button) {
    return [this, name, button](WORD) {
      StageCommand(IDM_STAGE_SETTINGS);
      const HWND sheet = Stage()->m_lpStageSettingsSheet->m_hSheet;
      const HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      if (name) SetWindowTextA(GetDlgItem(page, IDC_STAGE_NAME), name);
      SendMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
      Pump();
    };
  };
  const auto options = [this](const char* depth, bool wheel, int button) {
    return [this, depth, wheel, button](WORD) {
      hands_[IDD_STAGE_OPTIONS] = [depth, wheel, button](HWND d) {
        if (depth) UiModalSetText(d, IDC_STAGE_OPT_UNDO, depth);
        if (wheel) {
          const HWND combo = GetDlgItem(d, IDC_STAGE_OPT_WHEEL);
          SendMessageA(combo, CB_SETCURSEL, 1 - SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
          SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_STAGE_OPT_WHEEL, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        }
        UiModalPress(d, button);
      };
      StageCommand(IDM_STAGE_OPTIONS);
    };
  };
  struct sCase {
    sRow row;
    std::function<void(WORD)> run;
  };
  const std::vector<sCase> cases = {
      {{"settings OK", {IDM_STAGE_SETTINGS}, nullptr, kStage}, settings("renamed", PSBTN_OK)},
      {{"settings OK unchanged", {IDM_STAGE_SETTINGS}, nullptr, 0}, settings(nullptr, PSBTN_OK)},
      {{"settings Cancel", {IDM_STAGE_SETTINGS}, nullptr, 0}, settings("renamed", PSBTN_CANCEL)},
      {{"options OK", {IDM_STAGE_OPTIONS}, nullptr, kStage}, options("3", false, 1000)},
      {{"options OK unchanged", {IDM_STAGE_OPTIONS}, nullptr, 0}, options(nullptr, false, 1000)},
      {{"options OK with the wheel's direction alone", {IDM_STAGE_OPTIONS}, nullptr, 0}, options(nullptr, true, 1000)},
      {{"options Cancel", {IDM_STAGE_OPTIONS}, nullptr, 0}, options("3", true, 1001)},
  };
  for (const sCase& c : cases) RunRow(c.row, c.run);
}

// The canvas's pens and keys: what a pen paints marks the stage, wherever its stroke began;
// a press that paints nothing (the data pen opening a window left with Cancel, a line's
// press, a right press that begins a selection) marks nothing, nor does a paint of what
// the cells hold already, by any pen or key.
TEST_F(ChangedFlags, ThePensOfTheCanvas) {
  const auto press = [this](UINT message, WPARAM keys, int x, int y) {
    SendMessageA(Stage()->m_hWnd, message, keys, CellPoint(x, y));
    Pump();
  };
  struct sCase {
    sRow row;
    std::function<void(WORD)> run;
  };
  const auto click = [&](int x, int y) {
    press(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    press(WM_LBUTTONUP, 0, x, y);
  };
  const auto drag = [&](int x0, int y0, int x1, int y1) {
    press(WM_LBUTTONDOWN, MK_LBUTTON, x0, y0);
    press(WM_MOUSEMOVE, MK_LBUTTON, x1, y1);
    press(WM_LBUTTONUP, 0, x1, y1);
  };
  // The pen tool, then what it paints once: the row paints it again.
  const auto twice = [&](WORD tool, std::function<void()> paint) {
    return [this, tool, paint] {
      Pen(tool);
      paint();
    };
  };
  // The right button held over a selection of two cells, which Q empties.
  const auto emptied = [&] {
    Pen(IDM_PLT_PEN_NORMAL);
    press(WM_RBUTTONDOWN, MK_RBUTTON, 2, 2);
    press(WM_MOUSEMOVE, MK_RBUTTON, 3, 2);
    SendMessageA(Stage()->m_hWnd, WM_KEYDOWN, 'Q', 0);
    Pump();
  };
  const std::vector<sCase> again = {
      {{"the pen's press on what the cell holds", {0}, twice(IDM_PLT_PEN_NORMAL, [&] { click(2, 2); }), 0},
       [&](WORD) { click(2, 2); }},
      {{"a stroke over what the cells hold", {0}, twice(IDM_PLT_PEN_NORMAL, [&] { drag(2, 2, 4, 2); }), 0},
       [&](WORD) { drag(2, 2, 4, 2); }},
      {{"the empty entry on an empty cell",
        {0},
        [&] {
          Pen(IDM_PLT_PEN_NORMAL);
          g_StageEditor.m_nCurIndex = 0;
          Palette()->LoadPenEntry();
          click(2, 2);
        },
        0},
       [&](WORD) { click(2, 2); }},
      {{"a taken selection put back",
        {0},
        [&] {
          Pen(IDM_PLT_PEN_NORMAL);
          press(WM_RBUTTONDOWN, MK_RBUTTON, 0, 8);
          press(WM_MOUSEMOVE, MK_RBUTTON, 2, 8);
          press(WM_RBUTTONUP, 0, 2, 8);
        },
        0},
       [&](WORD) { click(0, 8); }},
      {{"a line over what the cells hold", {0}, twice(IDM_PLT_PEN_LINE, [&] { drag(2, 2, 4, 3); }), 0},
       [&](WORD) { drag(2, 2, 4, 3); }},
      {{"a rectangle over what the cells hold", {0}, twice(IDM_PLT_PEN_RECT, [&] { drag(2, 2, 3, 3); }), 0},
       [&](WORD) { drag(2, 2, 3, 3); }},
      {{"a fill of what the cells hold", {0}, twice(IDM_PLT_PEN_FILL, [&] { click(2, 2); }), 0},
       [&](WORD) { click(2, 2); }},
      {{"Q over emptied cells", {0}, emptied, 0},
       [&](WORD) {
         SendMessageA(Stage()->m_hWnd, WM_KEYDOWN, 'Q', 0);
         press(WM_RBUTTONUP, 0, 3, 2);
       }},
  };
  const std::vector<sCase> cases = {
      {{"the pen's press", {0}, [this] { Pen(IDM_PLT_PEN_NORMAL); }, kStage},
       [&](WORD) {
         press(WM_LBUTTONDOWN, MK_LBUTTON, 2, 2);
         press(WM_LBUTTONUP, 0, 2, 2);
       }},
      {{"a stroke that comes in held from another window", {0}, [this] { Pen(IDM_PLT_PEN_NORMAL); }, kStage},
       [&](WORD) {
         press(WM_MOUSEMOVE, MK_LBUTTON, 2, 2);
         press(WM_MOUSEMOVE, MK_LBUTTON, 3, 2);
         press(WM_LBUTTONUP, 0, 3, 2);
       }},
      {{"a line's press", {0}, [this] { Pen(IDM_PLT_PEN_LINE); }, 0},
       [&](WORD) { press(WM_LBUTTONDOWN, MK_LBUTTON, 2, 2); }},
      {{"a line", {0}, [this] { Pen(IDM_PLT_PEN_LINE); }, kStage},
       [&](WORD) {
         press(WM_LBUTTONDOWN, MK_LBUTTON, 2, 2);
         press(WM_MOUSEMOVE, MK_LBUTTON, 4, 2);
         press(WM_LBUTTONUP, 0, 4, 2);
       }},
      {{"the data pen's window cancelled", {0}, [this] { Pen(IDM_PLT_PEN_EDITDATA); }, 0},
       [&](WORD) {
         press(WM_LBUTTONDOWN, MK_LBUTTON, 1, 8);
         press(WM_LBUTTONUP, 0, 1, 8);
         CancelDataWindow();
       }},
      {{"a selection", {0}, nullptr, 0},
       [&](WORD) {
         press(WM_RBUTTONDOWN, MK_RBUTTON, 0, 8);
         press(WM_MOUSEMOVE, MK_RBUTTON, 2, 8);
         press(WM_RBUTTONUP, 0, 2, 8);
       }},
  };
  for (const sCase& c : cases) RunRow(c.row, c.run);
  for (const sCase& c : again) RunRow(c.row, c.run);
}

// Every command of the world map window (its menu, its popup menu over an event, its tool
// bar, the stage window's keys it takes), its pens and its event palette's commands.
TEST_F(ChangedFlags, EveryCommandOfTheWorldMap) {
  const auto answer = [this](WORD dialog, WORD id, const char* text, int button) {
    hands_[dialog] = [id, text, button](HWND d) {
      if (text) UiModalSetText(d, id, text);
      UiModalPress(d, button);
    };
  };
  const auto event = [answer](const char* name, int button) {
    return [answer, name, button] { answer(IDD_WORLD_EVENT, IDC_WEVENT_NAME, name, button); };
  };
  const auto at = [this](int x, int y) {
    return [this, x, y] {
      Map()->m_nMenuX = x;
      Map()->m_nMenuY = y;
    };
  };
  const auto both = [](std::function<void()> a, std::function<void()> b) {
    return [a, b] {
      a();
      b();
    };
  };
  const auto clearEvents = [this] { MapCommand(IDM_WMAP_CLEAR_EVENTS); };
  const std::vector<sRow> rows = {
      {"save", {IDM_WMAP_SAVE, IDM_STAGE_SAVE_KEY}, clearEvents, 0},
      {"exit", {IDM_WMAP_EXIT}, nullptr, 0},
      {"undo", {IDM_WMAP_UNDO, IDM_UNDO_KEY}, clearEvents, kMap},
      {"undo without a step", {IDM_WMAP_UNDO, IDM_UNDO_KEY}, nullptr, 0},
      {"redo", {IDM_WMAP_REDO, IDM_REDO_KEY}, both(clearEvents, [this] { MapCommand(IDM_WMAP_UNDO); }), kMap},
      {"redo without a step", {IDM_WMAP_REDO, IDM_REDO_KEY}, nullptr, 0},
      {"modes", {IDM_WMAP_CHIP_MODE, IDM_WMAP_EVENT_MODE, IDM_WMAP_CHIP_BUTTON, IDM_WMAP_EVENT_BUTTON}, nullptr, 0},
      {"clear", {IDM_WMAP_CLEAR_CHIPS, IDM_WMAP_CLEAR_EVENTS}, nullptr, kMap},
      {"clear answered No", {IDM_WMAP_CLEAR_CHIPS, IDM_WMAP_CLEAR_EVENTS}, [this] { answers_ = {IDNO}; }, 0},
      {"clear what is cleared", {IDM_WMAP_CLEAR_EVENTS}, clearEvents, 0},
      {"settings", {IDM_WMAP_SETTINGS}, [answer] { answer(IDD_WORLD_MAP_SETTINGS, IDC_WMAP_WIDTH, "30", 1000); }, kMap},
      {"settings unchanged", {IDM_WMAP_SETTINGS}, [answer] { answer(IDD_WORLD_MAP_SETTINGS, 0, nullptr, 1000); }, 0},
      {"settings cancelled",
       {IDM_WMAP_SETTINGS},
       [answer] { answer(IDD_WORLD_MAP_SETTINGS, IDC_WMAP_WIDTH, "30", 1001); },
       0},
      {"an event edited", {IDM_WMAP_EDIT_EVENT}, both(at(2, 2), event("edited", 1000)), kMap},
      {"an event's dialog unchanged", {IDM_WMAP_EDIT_EVENT}, both(at(2, 2), event(nullptr, 1000)), 0},
      {"an event's dialog cancelled", {IDM_WMAP_EDIT_EVENT}, both(at(2, 2), event("edited", 1001)), 0},
      {"an event cut", {IDM_LIST1_CUT}, at(2, 2), kMap},
      {"an event copied", {IDM_LIST1_COPY}, at(2, 2), 0},
      {"an event pasted",
       {IDM_LIST1_PASTE},
       both(at(2, 2),
            [this, at] {
              MapCommand(IDM_LIST1_COPY);
              at(5, 5)();
            }),
       kMap},
      {"a new event", {IDM_WMAP_NEW_EVENT}, both(at(6, 6), event("new", 1000)), kMap},
      {"a new event cancelled", {IDM_WMAP_NEW_EVENT}, both(at(6, 6), event("new", 1001)), 0},
      {"an event deleted", {IDM_LIST1_DELETE}, at(2, 2), kMap},
      {"the other keys",
       {IDM_LIST1_COPY_KEY, IDM_LIST1_APPEND_KEY, IDM_LIST1_PASTE_KEY, IDM_LIST1_CLEAR_KEY, IDM_LIST1_CUT_KEY,
        IDM_STAGE_NEW_KEY, IDM_STAGE_OPEN_KEY, IDM_TESTPLAY_KEY, IDM_TESTPLAY_F5, IDM_TESTPLAY_GAME_KEY,
        IDM_STAGE_NEXT_LAYER, 40162},
       nullptr,
       0},
  };
  for (const sRow& row : rows) {
    RunRow(row, [this](WORD id) { MapCommand(id); });
  }
  OpenMap();
  std::set<WORD> ids = changed_flags_fixture::MenuIds(IDM_WORLD_MAP_BAR);
  for (WORD id : changed_flags_fixture::MenuIds(IDM_WORLD_MAP_POPUP)) ids.insert(id);
  for (WORD id : changed_flags_fixture::AccelIds(IDA_STAGE)) ids.insert(id);
  for (WORD id : changed_flags_fixture::ToolBarIds(Map()->m_hToolBar)) ids.insert(id);
  for (WORD id : ids) EXPECT_TRUE(covered_.contains(id)) << "the command " << id << " has no row";
}

// The world map's pens and its event palette: what a press paints or places marks the
// map; a press that paints nothing (a chip over the same chip, a right press that takes a
// brush, an event dialog left with Cancel) marks nothing, nor does choosing a template.
TEST_F(ChangedFlags, ThePensAndTheEventPaletteOfTheWorldMap) {
  const auto click = [this](UINT down, UINT up, int x, int y) {
    return [this, down, up, x, y](WORD) {
      const LPARAM point = MapPoint(x, y);
      SendMessageA(Map()->m_hWnd, down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, point);
      SendMessageA(Map()->m_hWnd, up, 0, point);
      Pump();
    };
  };
  const auto events = [this](int32_t placed, int32_t before, const char* name, int button) {
    return [this, placed, before, name, button] {
      MapCommand(IDM_WMAP_EVENT_MODE);
      EditConfig.m_bEvEditPlaced = placed;
      EditConfig.m_bEvEditBeforePlace = before;
      hands_[IDD_WORLD_EVENT] = [name, button](HWND d) {
        if (name) UiModalSetText(d, IDC_WEVENT_NAME, name);
        UiModalPress(d, button);
      };
    };
  };
  const auto palette = [this](WORD id, WORD code) {
    return [this, id, code](WORD) {
      const HWND window = Map()->EventPalette()->m_hWnd;
      if (id == IDC_WEVENT_TEMPLATES) SendMessageA(GetDlgItem(window, id), LB_SETCURSEL, 1, 0);
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
      Pump();
    };
  };
  struct sCase {
    sRow row;
    std::function<void(WORD)> run;
  };
  const auto chipMode = [this] { MapCommand(IDM_WMAP_CHIP_MODE); };
  const std::vector<sCase> cases = {
      {{"a chip painted", {0}, chipMode, kMap}, click(WM_LBUTTONDOWN, WM_LBUTTONUP, 6, 6)},
      {{"a chip over the same chip", {0}, chipMode, 0}, click(WM_LBUTTONDOWN, WM_LBUTTONUP, 3, 0)},
      {{"a brush taken", {0}, chipMode, 0}, click(WM_RBUTTONDOWN, WM_RBUTTONUP, 1, 0)},
      {{"an event placed", {0}, events(0, 0, nullptr, 0), kMap}, click(WM_LBUTTONDOWN, WM_LBUTTONUP, 6, 6)},
      {{"an event placed through its dialog", {0}, events(0, 1, "placed", 1000), kMap},
       click(WM_LBUTTONDOWN, WM_LBUTTONUP, 6, 6)},
      {{"an event's dialog before placing cancelled", {0}, events(0, 1, "placed", 1001), 0},
       click(WM_LBUTTONDOWN, WM_LBUTTONUP, 6, 6)},
      {{"a placed event's dialog cancelled", {0}, events(1, 0, "edited", 1001), 0},
       click(WM_LBUTTONDOWN, WM_LBUTTONUP, 2, 2)},
      {{"a placed event edited", {0}, events(1, 0, "edited", 1000), kMap}, click(WM_LBUTTONDOWN, WM_LBUTTONUP, 2, 2)},
      {{"a template chosen", {0}, events(0, 0, nullptr, 0), 0}, palette(IDC_WEVENT_TEMPLATES, LBN_SELCHANGE)},
      {{"a template inserted", {0}, events(0, 0, "new", 1000), kMap}, palette(IDC_WEVENT_TEMPLATE_INSERT, BN_CLICKED)},
      {{"a template's insert cancelled", {0}, events(0, 0, "new", 1001), 0},
       palette(IDC_WEVENT_TEMPLATE_INSERT, BN_CLICKED)},
      {{"a template edited", {0}, events(0, 0, "edited", 1000), kMap}, palette(IDC_WEVENT_TEMPLATE_EDIT, BN_CLICKED)},
      {{"a template's dialog cancelled", {0}, events(0, 0, "edited", 1001), 0},
       palette(IDC_WEVENT_TEMPLATE_EDIT, BN_CLICKED)},
      {{"a template deleted", {0}, events(0, 0, nullptr, 0), kMap}, palette(IDC_WEVENT_TEMPLATE_DELETE, BN_CLICKED)},
      {{"the templates' count",
        {0},
        [this, events] {
          events(0, 0, nullptr, 0)();
          hands_[IDD_INPUT_VALUE] = [](HWND d) {
            UiModalSetText(d, IDC_INPUT_EDIT, "5");
            UiModalPress(d, 1000);
          };
        },
        kMap},
       palette(IDC_WEVENT_TEMPLATE_COUNT, BN_CLICKED)},
      {{"the palette's options", {0}, events(0, 0, nullptr, 0), 0}, palette(IDC_WEVENT_EDIT_PLACED, BN_CLICKED)},
  };
  for (const sCase& c : cases) RunRow(c.row, c.run);
  EditConfig.m_bEvEditPlaced = 0;
  EditConfig.m_bEvEditBeforePlace = 1;
}

// The windows of the project menu left each way: the database, the system settings and
// the project options. They write their own files; the stage and the common palette are
// marked when what their saves write changed with them: a character that named the
// database's last animation set names none once the set is gone.
TEST_F(ChangedFlags, TheProjectWindowsLeftEachWay) {
  const auto sheet = [this](WORD id, int button, std::function<void(HWND sheet)> change) {
    return [this, id, button, change](WORD) {
      StageCommand(id);
      cPropSheet* open = id == IDM_DATABASE ? static_cast<cPropSheet*>(Stage()->m_lpDbSheet)
                         : id == IDM_SYSTEM ? static_cast<cPropSheet*>(Stage()->m_lpSystemSheet)
                                            : static_cast<cPropSheet*>(Stage()->m_lpPrjOptionSheet);
      ASSERT_NE(open, nullptr);
      const HWND window = open->m_hSheet;
      if (change) change(window);
      SendMessageA(window, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
      Pump();
    };
  };
  // The database's last animation set named by the common palette's first character (and
  // through it by the stage palette's and the computer character placed).
  const auto nameLastSet = [] {
    while (g_Database.m_vAnimeSet.Size() < 3) g_Database.m_vAnimeSet.emplace_back();
    ASSERT_EQ(g_Database.Save(), 1);
    g_CommonPalette.m_vChara[1].m_sAnimeSet = static_cast<int16_t>(g_Database.m_vAnimeSet.Size() - 1);
    g_Stage.UpdateCharaInheritCommon();
  };
  // The animation sets one fewer, through the page's "データ数".
  const auto oneSetFewer = [this](HWND window) {
    SendMessageA(window, PSM_SETCURSEL, 0, 0);
    Pump();
    hands_[IDD_INPUT_VALUE] = [](HWND d) {
      char text[16] = {};
      GetDlgItemTextA(d, IDC_INPUT_EDIT, text, sizeof text);
      UiModalSetText(d, IDC_INPUT_EDIT, std::to_string(std::atoi(text) - 1).c_str());
      UiModalPress(d, 1000);
    };
    const HWND page = reinterpret_cast<HWND>(SendMessageA(window, PSM_GETCURRENTPAGEHWND, 0, 0));
    SendMessageA(GetDlgItem(page, IDC_DB_COUNT), BM_CLICK, 0, 0);
    Pump();
  };
  struct sCase {
    sRow row;
    std::function<void(WORD)> run;
  };
  const std::vector<sCase> cases = {
      {{"database cancelled", {IDM_DATABASE}, nullptr, 0}, sheet(IDM_DATABASE, PSBTN_CANCEL, nullptr)},
      {{"database OK", {IDM_DATABASE}, nameLastSet, 0}, sheet(IDM_DATABASE, PSBTN_OK, nullptr)},
      {{"database OK without a set named", {IDM_DATABASE}, nameLastSet, kStage | kCommon},
       sheet(IDM_DATABASE, PSBTN_OK, oneSetFewer)},
      {{"database cancelled without a set named", {IDM_DATABASE}, nameLastSet, 0},
       sheet(IDM_DATABASE, PSBTN_CANCEL, oneSetFewer)},
      {{"system cancelled", {IDM_SYSTEM}, nullptr, 0}, sheet(IDM_SYSTEM, PSBTN_CANCEL, nullptr)},
      {{"system OK", {IDM_SYSTEM}, nullptr, 0}, sheet(IDM_SYSTEM, PSBTN_OK, nullptr)},
      {{"project options cancelled", {IDM_PROJECT_OPTIONS}, nullptr, 0},
       sheet(IDM_PROJECT_OPTIONS, PSBTN_CANCEL, nullptr)},
      {{"project options OK", {IDM_PROJECT_OPTIONS}, nullptr, 0}, sheet(IDM_PROJECT_OPTIONS, PSBTN_OK, nullptr)},
      {{"world map opened and closed", {IDM_WORLD_MAP}, nullptr, 0},
       [this](WORD) {
         OpenMap();
         SendMessageA(Map()->m_hWnd, WM_CLOSE, 0, 0);
         Pump();
       }},
  };
  for (const sCase& c : cases) RunRow(c.row, c.run);
}

// One command asks one question: new, open, close and the stage palette's load each ask
// whether to save what is modified (answered No here), and only that; a new stage asks
// whether the open stage may go only when no save question came before. What the
// answer kept unsaved stays marked through the window made again; a loaded stage palette
// is marked.
TEST_F(ChangedFlags, OneCommandAsksOneQuestion) {
  const std::string stageQuestion = "ステージが変更された可能性があります。\n保存しますか？";
  const std::string commonQuestion = "コモンパレットが変更された可能性があります。\n保存しますか？";
  const std::string discard = "現在のステージは破棄されます。\n新規作成しますか？\n";
  struct sCase {
    const char* name;
    WORD id;
    int modified;  // kStage, kCommon
    std::vector<std::string> asked;
    int flags;  // after the command
  };
  const std::vector<sCase> cases = {
      {"new, the stage modified", IDM_STAGE_NEW, kStage, {stageQuestion}, 0},
      {"new, the common palette modified", IDM_STAGE_NEW, kCommon, {commonQuestion}, kCommon},
      {"new, both modified", IDM_STAGE_NEW, kStage | kCommon, {stageQuestion, commonQuestion}, kCommon},
      {"new, nothing modified", IDM_STAGE_NEW, 0, {discard}, 0},
      {"open, the stage modified", IDM_STAGE_OPEN, kStage, {stageQuestion}, 0},
      {"open, the common palette modified", IDM_STAGE_OPEN, kCommon, {commonQuestion}, kCommon},
      {"open, nothing modified", IDM_STAGE_OPEN, 0, {}, 0},
      {"close, the stage modified", IDM_STAGE_CLOSE, kStage, {stageQuestion}, 0},
      {"close, nothing modified", IDM_STAGE_CLOSE, 0, {}, 0},
      {"palette load, the stage modified", IDM_STAGE_PALETTE_LOAD, kStage, {stageQuestion}, kStage},
      {"palette load, the common palette modified",
       IDM_STAGE_PALETTE_LOAD,
       kCommon,
       {commonQuestion},
       kStage | kCommon},
      {"palette load, nothing modified", IDM_STAGE_PALETTE_LOAD, 0, {}, kStage},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    cStage other(g_Stage);
    other.m_vBlockPalette[3].m_strName = "loaded";
    ASSERT_EQ(other.SavePaletteFile("data\\plt4\\a.plt4"), 1);
    if (c.modified & kStage) {
      g_Stage.m_vBlock.Set(static_cast<size_t>(g_Stage.CellIndex(9, 9)), g_Stage.m_vBlockPalette[3]);
      g_StageEditor.m_bStageChanged = 1;
    }
    if (c.modified & kCommon) {
      g_CommonPalette.m_vItem[3].m_strName = "modified";
      g_StageEditor.m_bCommonChanged = 1;
    }
    if (c.id == IDM_STAGE_OPEN) Choose("data\\stg4", "Default.stg4_691");
    if (c.id == IDM_STAGE_PALETTE_LOAD) Choose("data\\plt4", "a.plt4");
    hands_[IDD_NEW_STAGE] = [](HWND d) { UiModalPress(d, 1000); };
    // No to each save question, Yes to the question whether the stage may go.
    answers_ = {IDNO, IDNO};
    if (c.asked.size() == 1 && c.asked[0] == discard) answers_ = {IDYES};
    ClearRecordedMessageBoxes();
    StageCommand(c.id);
    std::vector<std::string> asked;
    for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) asked.push_back(box.text);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(Names(Flags() & (kStage | kCommon)), Names(c.flags));
  }
}

}  // namespace
}  // namespace changed_flags_test
