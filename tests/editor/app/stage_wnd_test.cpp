// The stage editing window headless, made by the editor's start-up on a fixture project:
// its menu and tool bar with and without a stage, the layer buttons and menu checks with
// the palette windows of the layer, the title, the measured bar heights, the project
// options written at every destroy, the first view, and the routing of its commands.
#include "editor/app/stage_wnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "editor/app/editorapp.h"
#include "editor/data_windows/item_data.h"
#include "editor/data_windows/prj_option.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/services/editconfig.h"
#include "editor/services/editor_shell.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/core/sysinfo.h"
#include "platform/host/host_windows.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "stage_wnd_fixture.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

// Named: the test files of the folder are built as one unit.
namespace stage_wnd_test {
namespace {

using stage_wnd_fixture::cStageWndFixture;
using stage_wnd_fixture::kStagePath;
using stage_wnd_fixture::Pump;
using stage_wnd_fixture::Visible;
using StageWnd = cStageWndFixture;

// Without a stage only new, open and the whole game's test play are on the tool bar, the
// stage's menu items are grayed and no palette window shows; with one all are enabled.
TEST_F(StageWnd, MenuToolBarTitleAndPalettesFollowTheOpenStage) {
  const std::vector<WORD> menuAlways{
      IDM_STAGE_NEW, IDM_STAGE_OPEN,      IDM_COMMON_SAVE,   IDM_DATABASE,    IDM_WORLD_MAP,
      IDM_SYSTEM,    IDM_PROJECT_OPTIONS, IDM_TESTPLAY_GAME, IDM_BITMAP_TOOL, IDM_SHOW_COMMON_PALETTES};
  // The four clears alike: "全ての配置データをクリア" too.
  const std::vector<WORD> menuStage{
      IDM_STAGE_CLOSE,    IDM_STAGE_SAVE_AS,      IDM_STAGE_SAVE,         IDM_LAYER_BLOCK,   IDM_LAYER_CHARA,
      IDM_LAYER_ITEM,     IDM_CLEAR_ALL,          IDM_CLEAR_BLOCKS,       IDM_CLEAR_CHARAS,  IDM_CLEAR_ITEMS,
      IDM_STAGE_SETTINGS, IDM_STAGE_PALETTE_LOAD, IDM_STAGE_PALETTE_SAVE, IDM_STAGE_OPTIONS, IDM_TESTPLAY};
  const std::vector<WORD> buttonsAlways{IDM_STAGE_NEW, IDM_STAGE_OPEN, IDM_TESTPLAY_GAME_BUTTON};
  const std::vector<WORD> buttonsStage{IDM_STAGE_SAVE, IDM_LAYER_BLOCK_BUTTON, IDM_LAYER_CHARA_BUTTON,
                                       IDM_LAYER_ITEM_BUTTON, IDM_TESTPLAY_BUTTON};
  for (bool open : {false, true, false}) {
    Rebuild(open);
    // The layer and test-play buttons, from the made project's images.
    for (WORD id : {IDM_LAYER_BLOCK_BUTTON, IDM_LAYER_CHARA_BUTTON, IDM_LAYER_ITEM_BUTTON, IDM_TESTPLAY_BUTTON,
                    IDM_TESTPLAY_GAME_BUTTON}) {
      EXPECT_NE(SendMessageA(GetDlgItem(Stage()->m_hWnd, IDC_STAGE_TOOLBAR), TB_COMMANDTOINDEX, id, 0), -1) << id;
    }
    for (WORD id : menuAlways) EXPECT_TRUE(MenuEnabled(id)) << id << " open " << open;
    for (WORD id : menuStage) EXPECT_EQ(MenuEnabled(id), open) << id << " open " << open;
    for (WORD id : buttonsAlways) EXPECT_TRUE(ButtonEnabled(id)) << id << " open " << open;
    for (WORD id : buttonsStage) EXPECT_EQ(ButtonEnabled(id), open) << id << " open " << open;
    // Undo and redo by the history, which is empty.
    for (WORD id : {IDM_UNDO, IDM_REDO}) {
      EXPECT_FALSE(MenuEnabled(id)) << id;
      EXPECT_FALSE(ButtonEnabled(id)) << id;
    }
    // The block layer's button pressed with a stage; all three 0 without.
    EXPECT_EQ(ButtonState(IDM_LAYER_BLOCK_BUTTON), open ? TBSTATE_ENABLED | TBSTATE_CHECKED : 0);
    EXPECT_EQ(ButtonState(IDM_LAYER_CHARA_BUTTON), open ? TBSTATE_ENABLED : 0);
    EXPECT_EQ(Title(), open ? std::string("Quillmoor  ") + kStagePath : "Quillmoor");
    for (int scope : {0, 1}) {
      for (int kind : {0, 1, 2}) EXPECT_EQ(PaletteShown(scope, kind), open && kind == 0) << scope << kind;
    }
  }
}

// The stage window grown over its palette windows (by the person, or a session at another
// scale): as they show again, they move beside it, each clear of it.
TEST_F(StageWnd, ThePalettesMoveBesideAStageWindowGrownOverThem) {
  Rebuild(true);
  HWND stage = Stage()->m_hWnd;
  RECT was{}, palette{};
  GetWindowRect(stage, &was);
  GetWindowRect(Stage()->m_lpPalette[PLTSCOPE_COMMON][LAYER_BLOCK]->m_hWnd, &palette);
  ASSERT_GE(palette.left, was.right) << "the palettes start right of the stage window";
  SetWindowPos(stage, nullptr, 0, 0, palette.right - was.left + 40, was.bottom - was.top, SWP_NOMOVE | SWP_NOZORDER);
  RECT grown{};
  GetWindowRect(stage, &grown);
  Stage()->ShowAll();
  Pump();
  for (int scope : {PLTSCOPE_COMMON, PLTSCOPE_STAGE}) {
    RECT at{};
    GetWindowRect(Stage()->m_lpPalette[scope][LAYER_BLOCK]->m_hWnd, &at);
    EXPECT_TRUE(at.right <= grown.left || at.left >= grown.right || at.bottom <= grown.top || at.top >= grown.bottom)
        << "palette " << scope << " at " << at.left << "," << at.top << " over the stage window";
  }
}

// Each way to another layer checks its menu item and button and shows its palettes; the
// undo button and menu item follow the history's counts.
TEST_F(StageWnd, LayerCommandsAndKeysSwitchMenuButtonsAndPalettes) {
  Rebuild(true);
  const HWND stage = Stage()->m_hWnd;
  struct sCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    int layer;
  };
  const sCase cases[] = {
      {"Space command", WM_COMMAND, IDM_STAGE_NEXT_LAYER, 1},
      // The key itself switches nothing more: its accelerator's command does, once.
      {"Space key", WM_KEYDOWN, VK_SPACE, 1},
      {"Space command again", WM_COMMAND, IDM_STAGE_NEXT_LAYER, 2},
      {"Space command a third time", WM_COMMAND, IDM_STAGE_NEXT_LAYER, 0},
      {"item button", WM_COMMAND, IDM_LAYER_ITEM_BUTTON, 2},
      {"chara menu", WM_COMMAND, IDM_LAYER_CHARA, 1},
      {"block button", WM_COMMAND, IDM_LAYER_BLOCK_BUTTON, 0},
  };
  for (const sCase& c : cases) {
    SendMessageA(stage, c.message, c.wParam, 0);
    EXPECT_EQ(g_StageEditor.m_nEditLayer, c.layer) << c.name;
    for (int layer = 0; layer < 3; ++layer) {
      EXPECT_EQ(MenuChecked(static_cast<WORD>(IDM_LAYER_BLOCK + layer)), layer == c.layer) << c.name << layer;
      EXPECT_EQ((ButtonState(static_cast<WORD>(IDM_LAYER_BLOCK_BUTTON + layer)) & TBSTATE_CHECKED) != 0,
                layer == c.layer)
          << c.name << layer;
      for (int scope : {0, 1}) EXPECT_EQ(PaletteShown(scope, layer), layer == c.layer) << c.name << layer;
    }
  }
  // A data window opened from a placed cell of the chara layer switched to the blocks;
  // closing it returns to the charas.
  g_StageEditor.SelectLayer(1);
  g_StageEditor.SwitchLayerKeep(0);
  nEditTarget = EDIT_CELL;
  Stage()->OnBlockDataClose();
  EXPECT_EQ(g_StageEditor.m_nEditLayer, 1);
  EXPECT_TRUE(PaletteShown(0, 1));
  EXPECT_FALSE(PaletteShown(0, 0));

  // A palette window whose shown flag is clear stays hidden on its layer.
  EditConfig.m_WndPos[EDITWND_STAGE_CHARA].m_bShow = 0;
  g_StageEditor.SelectLayer(1);
  EXPECT_TRUE(PaletteShown(0, 1));
  EXPECT_FALSE(PaletteShown(1, 1));

  g_StageEditor.m_Undo.nCount = 1;
  Stage()->OnUndoChanged();
  EXPECT_TRUE(MenuEnabled(IDM_UNDO));
  EXPECT_TRUE(ButtonEnabled(IDM_UNDO));
  EXPECT_FALSE(MenuEnabled(IDM_REDO));
  g_StageEditor.m_Undo.nCount = 0;
  Stage()->OnUndoChanged();
  EXPECT_FALSE(ButtonEnabled(IDM_UNDO));
}

// Every button of the stage window's bar read back whole (image, command, style, state),
// without a stage and with one: without one the save and test-play buttons are neither
// enabled nor pressed; the whole game's test play shows the second image of its strip.
TEST_F(StageWnd, EveryToolBarButtonReadsBackWithAndWithoutAStage) {
  const BYTE on = TBSTATE_ENABLED, pressed = TBSTATE_ENABLED | TBSTATE_CHECKED;
  const int layers = STD_IMAGE_COUNT, plays = STD_IMAGE_COUNT + 3;  // the strips after the standard images
  struct Row {
    int image, id;
    BYTE style, closed, open;
  };
  const Row rows[] = {
      {STD_FILENEW, IDM_STAGE_NEW, TBSTYLE_BUTTON, on, on},
      {STD_FILEOPEN, IDM_STAGE_OPEN, TBSTYLE_BUTTON, on, on},
      {STD_FILESAVE, IDM_STAGE_SAVE, TBSTYLE_BUTTON, 0, on},
      {0, 0, TBSTYLE_SEP, 0, 0},
      {STD_UNDO, IDM_UNDO, TBSTYLE_BUTTON, 0, 0},  // the history is empty
      {STD_REDOW, IDM_REDO, TBSTYLE_BUTTON, 0, 0},
      {0, 0, TBSTYLE_SEP, 0, 0},
      {layers, IDM_LAYER_BLOCK_BUTTON, TBSTYLE_CHECKGROUP, 0, pressed},
      {layers + 1, IDM_LAYER_CHARA_BUTTON, TBSTYLE_CHECKGROUP, 0, on},
      {layers + 2, IDM_LAYER_ITEM_BUTTON, TBSTYLE_CHECKGROUP, 0, on},
      {0, 0, TBSTYLE_SEP, 0, 0},
      {plays, IDM_TESTPLAY_BUTTON, TBSTYLE_BUTTON, 0, on},
      {plays + 1, IDM_TESTPLAY_GAME_BUTTON, TBSTYLE_BUTTON, on, on},
  };
  for (const bool open : {false, true, false}) {
    Rebuild(open);
    const HWND bar = GetDlgItem(Stage()->m_hWnd, IDC_STAGE_TOOLBAR);
    ASSERT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), static_cast<LRESULT>(std::size(rows)));
    for (size_t i = 0; i < std::size(rows); ++i) {
      const Row& row = rows[i];
      TBBUTTON b{};
      ASSERT_TRUE(SendMessageA(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b)));
      EXPECT_EQ(b.iBitmap, row.image) << i << " open " << open;
      EXPECT_EQ(b.idCommand, row.id) << i;
      EXPECT_EQ(b.fsStyle, row.style) << i;
      EXPECT_EQ(b.fsState, open ? row.open : row.closed) << i << " open " << open;
      if (row.id) {
        EXPECT_EQ(ButtonState(static_cast<WORD>(row.id)), open ? row.open : row.closed) << row.id;
      }
    }
  }
}

// With free memory for exactly one undo step (a snapshot beside the step's two copies),
// one edit can be undone, and then redone: the buttons and the menu say so at each step.
TEST_F(StageWnd, WithMemoryForOneStepAnEditIsUndoneAndRedone) {
  Rebuild(true);
  ULONGLONG free = 3 * cStageEditor::SnapshotSize(g_Stage.m_nPitch, g_Stage.m_nHeight);
  SetAvailablePhysicalMemoryForTest(&free);
  g_Stage.m_nUndoDepth = 5;
  g_StageEditor.SetHistoryDepth(g_Stage);
  SetAvailablePhysicalMemoryForTest(nullptr);
  ASSERT_EQ(g_Stage.m_nUndoDepth, 1);
  g_Stage.m_vBlock[0].m_sGraphic = 5;
  const HWND stage = Stage()->m_hWnd;
  auto state = [&] {
    return std::vector<bool>{ButtonEnabled(IDM_UNDO), MenuEnabled(IDM_UNDO), ButtonEnabled(IDM_REDO),
                             MenuEnabled(IDM_REDO)};
  };
  Stage()->OnUndoChanged();
  EXPECT_EQ(state(), (std::vector<bool>{false, false, false, false}));
  ScriptMessageBoxAnswers({IDYES});
  SendMessageA(stage, WM_COMMAND, IDM_CLEAR_BLOCKS, 0);  // 全てのブロックをクリア: the edit
  EXPECT_EQ(std::as_const(g_Stage.m_vBlock)[0].m_sGraphic, 0);
  EXPECT_EQ(state(), (std::vector<bool>{true, true, false, false}));
  SendMessageA(stage, WM_COMMAND, IDM_UNDO, 0);
  EXPECT_EQ(std::as_const(g_Stage.m_vBlock)[0].m_sGraphic, 5);
  EXPECT_EQ(state(), (std::vector<bool>{false, false, true, true}));
  SendMessageA(stage, WM_COMMAND, IDM_REDO, 0);
  EXPECT_EQ(std::as_const(g_Stage.m_vBlock)[0].m_sGraphic, 0);
  EXPECT_EQ(state(), (std::vector<bool>{true, true, false, false}));
}

// The first place, and the heights of the status bar and the tool bar measured into the
// configuration.
TEST_F(StageWnd, BarHeightsAreMeasuredIntoTheConfiguration) {
  // The first start opens the window at 50, 50.
  const POINT at = Stage()->GetPos();
  EXPECT_EQ(at.x, STAGE_WND_X);
  EXPECT_EQ(at.y, STAGE_WND_Y);
  EditConfig.m_nStatusBarH = 0;
  EditConfig.m_nToolBarH = 0;
  Rebuild(true);
  RECT status{}, tools{};
  GetWindowRect(GetDlgItem(Stage()->m_hWnd, IDC_STAGE_STATUS), &status);
  GetWindowRect(GetDlgItem(Stage()->m_hWnd, IDC_STAGE_TOOLBAR), &tools);
  EXPECT_GT(status.bottom - status.top, 0);
  EXPECT_GT(tools.bottom - tools.top, 0);
  EXPECT_EQ(EditConfig.m_nStatusBarH, status.bottom - status.top);
  EXPECT_EQ(EditConfig.m_nToolBarH, tools.bottom - tools.top);
}

// Every destroy of the window writes the project options; a write that fails is told.
TEST_F(StageWnd, ProjectOptionsAreWrittenAtEveryDestroyAndAFailureIsTold) {
  ASSERT_TRUE(fs::remove("data/PrjOption.dat"));
  Rebuild(true);
  EXPECT_TRUE(fs::is_regular_file("data/PrjOption.dat"));
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  EXPECT_EQ(EditConfig.m_WndPos[EDITWND_STAGE].m_bValid, 1);

  // A folder in the file's place: the write fails.
  ASSERT_TRUE(fs::remove("data/PrjOption.dat"));
  fs::create_directory("data/PrjOption.dat");
  Rebuild(true);
  ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(GetRecordedMessageBoxes()[0].text, "data\\PrjOption.dat の書き込みに失敗しました！");
  fs::remove("data/PrjOption.dat");

  // A full disk is named as such.
  ClearRecordedMessageBoxes();
  {
    FullDisk full;
    Rebuild(true);
  }
  ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(GetRecordedMessageBoxes()[0].text,
            "data\\PrjOption.dat の書き込みに失敗しました！\nディスクの空き容量が足りません。");
}

// The view starts from the player: (3, 20) on a 100 x 30 stage gives column 0, row 13;
// (90, 2) gives column 80, row 0. The bars have the stage's range and the canvas's page.
TEST_F(StageWnd, TheFirstViewComesFromThePlayersPlace) {
  struct sCase {
    int px, py, x, y;
  };
  for (const sCase& c : {sCase{3, 20, 0, 13}, sCase{90, 2, 80, 0}}) {
    g_Stage.SetSize(100, 30, 0, 0);
    g_Stage.m_vChara.clear();
    g_Stage.m_vChara.resize(static_cast<size_t>(g_Stage.m_nPitch * g_Stage.m_nHeight));
    cEdChara& player = g_Stage.m_vChara[static_cast<size_t>(g_Stage.CellIndex(c.px, c.py))];
    player.m_sGraphic = 1;
    player.m_cControl = 0;
    Rebuild(true);
    EXPECT_EQ(Stage()->m_nScrollX, c.x) << c.px;
    EXPECT_EQ(Stage()->m_nScrollY, c.y) << c.px;
    const HWND h = GetDlgItem(Stage()->m_hWnd, 1008);
    const HWND v = GetDlgItem(Stage()->m_hWnd, 1009);
    EXPECT_EQ(GetScrollPos(h, SB_CTL), c.x);
    EXPECT_EQ(GetScrollPos(v, SB_CTL), c.y);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(h, SB_CTL, &info);
    EXPECT_EQ(info.nMax, 99);
    EXPECT_EQ(static_cast<int>(info.nPage), Stage()->m_nCanvasW / 32);
    GetScrollInfo(v, SB_CTL, &info);
    EXPECT_EQ(info.nMax, 29);
    EXPECT_EQ(static_cast<int>(info.nPage), Stage()->m_nCanvasH / 32);
    // A step on a bar moves the view with it.
    SendMessageA(Stage()->m_hWnd, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(v));
    EXPECT_EQ(Stage()->m_nScrollY, c.y + 1);
    EXPECT_EQ(GetScrollPos(v, SB_CTL), c.y + 1);
  }
}

// The windows below the program reach the stage window through the editor's shell: each
// close notice enables the windows again, which stay disabled while a data window, a
// sheet, the world map or the database is open; the world map editor and the database
// window register themselves with the frame and the idle step.
TEST_F(StageWnd, TheShellHandsTheCloseNoticesToTheStageWindow) {
  Rebuild(true);
  iEditorShell* shell = GetEditorShell();
  ASSERT_NE(shell, nullptr);
  const std::pair<const char*, void (iEditorShell::*)()> notices[] = {
      {"block data", &iEditorShell::OnBlockDataClose},
      {"chara data", &iEditorShell::OnCharaDataClose},
      {"item data", &iEditorShell::OnItemDataClose},
      {"project options", &iEditorShell::OnPrjOptionClose},
      {"stage settings", &iEditorShell::OnStageSettingsChanged},
      {"world map", &iEditorShell::OnWorldMapClose},
      {"database", &iEditorShell::OnDatabaseClose},
      {"system", &iEditorShell::OnSystemClose},
  };
  for (const auto& [name, notice] : notices) {
    WndList.EnableAll(0);
    ASSERT_FALSE(IsWindowEnabled(Stage()->m_hWnd)) << name;
    (shell->*notice)();
    EXPECT_TRUE(IsWindowEnabled(Stage()->m_hWnd)) << name;
  }
  struct cWorldMap final : iFrontEditor {
    int minimised = 0;
    HWND FrontWindow() override { return nullptr; }
    bool IsInitialised() override { return true; }
    int& MinimisedFlag() override { return minimised; }
    void HideAll() override {}
    void ShowAll() override {}
  } worldMap;
  struct cDatabase final : iIdleDatabaseWnd {
    bool ShowsAnimation() override { return false; }
    int PreviewTicksToChange() override { return -1; }
    void UpdatePreview(int) override {}
  } database;
  shell->SetWorldMapEditor(&worldMap);
  shell->SetIdleDatabaseWnd(&database);
  EXPECT_EQ(FrameWnd.m_lpWorldMapEditor, &worldMap);
  EXPECT_EQ(lpIdleDatabaseWnd, &database);
  shell->SetWorldMapEditor(nullptr);
  shell->SetIdleDatabaseWnd(nullptr);
  EXPECT_EQ(FrameWnd.m_lpWorldMapEditor, nullptr);
  EXPECT_EQ(lpIdleDatabaseWnd, nullptr);
}

// A placed cell's data window (the canvas's cell editing asks for it): the stage palette
// window of the kind holds it, the idle step finds it, the other windows wait; OK stores
// the cell with an undo step, and its close gives back the layer the person was on.
TEST_F(StageWnd, APlacedCellsDataWindowIsHeldByTheStagePaletteAndGivesTheLayerBack) {
  Rebuild(true);
  const size_t at = static_cast<size_t>(g_Stage.CellIndex(2, 3));
  cEdItem item;
  item.m_strName.Set("placed");
  item.m_sGraphic = 4;
  g_Stage.m_vItem[at] = item;
  g_Stage.m_nUndoDepth = 3;
  g_StageEditor.SetHistoryDepth(g_Stage);
  // The person was on the block layer; the cell's data switched to the item layer.
  g_StageEditor.SelectLayer(LAYER_BLOCK);
  g_StageEditor.SwitchLayerKeep(LAYER_ITEM);
  g_StageEditor.m_nEditTarget = EDIT_CELL;
  g_StageEditor.m_lpEditItem = &g_Stage.m_vItem[at];
  EXPECT_TRUE(Stage()->OpenDataSheets().empty());
  ASSERT_TRUE(Stage()->OpenCellDataWindow(LAYER_ITEM));
  iDataWindow* held = Stage()->m_lpPalette[PLTSCOPE_STAGE][LAYER_ITEM]->DataWindow(LAYER_ITEM);
  ASSERT_NE(held, nullptr);
  ASSERT_NE(held->OpenSheet(), nullptr);
  EXPECT_EQ(Stage()->OpenDataSheets(), std::vector<cPropSheet*>{held->OpenSheet()});
  EXPECT_FALSE(IsWindowEnabled(Stage()->m_hWnd));
  const HWND sheet = held->OpenSheet()->m_hSheet;
  const HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  SetWindowTextA(GetDlgItem(page, IDC_ITEM_NAME), "edited");
  SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  Pump();
  EXPECT_EQ(held->OpenSheet(), nullptr);
  EXPECT_TRUE(Stage()->OpenDataSheets().empty());
  EXPECT_EQ(std::string(g_Stage.m_vItem[at].m_strName.c_str()), "edited");
  EXPECT_EQ(g_StageEditor.m_Undo.nCount, 1);
  EXPECT_TRUE(IsWindowEnabled(Stage()->m_hWnd));
  EXPECT_EQ(g_StageEditor.m_nEditLayer, LAYER_BLOCK);
  // A kind without a data window maker opens nothing and leaves the windows enabled.
  const DataWindowMaker charas = GetDataWindowMaker(LAYER_CHARA);
  SetDataWindowMaker(LAYER_CHARA, nullptr);
  EXPECT_FALSE(Stage()->OpenCellDataWindow(LAYER_CHARA));
  SetDataWindowMaker(LAYER_CHARA, charas);
  EXPECT_TRUE(IsWindowEnabled(Stage()->m_hWnd));
}

// A press on a palette while the stage window has the keyboard: the host goes on reporting
// the pointer (a move with the button held, the release) in the stage window, at the
// palette's place outside it. That input is the palette's: the press picks its entry, and
// the canvas paints nothing, outside its undo history or in it.
TEST_F(StageWnd, APressOnAPaletteReportedInTheStageWindowPaintsNothing) {
  Rebuild(true);
  g_Stage.m_nUndoDepth = 3;
  g_StageEditor.SetHistoryDepth(g_Stage);
  const HWND stage = Stage()->m_hWnd;
  cPaletteWnd* palette = Stage()->m_lpPalette[PLTSCOPE_COMMON][LAYER_BLOCK];
  ASSERT_TRUE(Visible(palette->m_hWnd));
  auto id = [](HWND hwnd) { return static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd)); };
  HostWindowState inStage, inPalette;
  ASSERT_TRUE(HostFindWindow(id(stage), inStage));
  ASSERT_TRUE(HostFindWindow(id(palette->m_hWnd), inPalette));
  POINT entry{palette->m_nDrawX + CELL_DOTS + CELL_DOTS / 2, palette->m_nDrawY + CELL_DOTS / 2};  // the second entry
  ClientToScreen(palette->m_hWnd, &entry);
  RECT stageRect{};
  GetWindowRect(stage, &stageRect);
  ASSERT_FALSE(PtInRect(&stageRect, entry)) << "the palette stands beside the stage window";
  std::vector<int> before;
  for (const cEdBlock& block : std::as_const(g_Stage.m_vBlock)) before.push_back(block.m_sGraphic);

  HostEvent e;
  e.kind = HostEventKind::MouseButton;
  e.window = id(palette->m_hWnd);
  e.x = entry.x - inPalette.clientX;
  e.y = entry.y - inPalette.clientY;
  e.down = true;
  HostPostEvent(e);
  e.window = id(stage);
  e.x = entry.x + 1 - inStage.clientX;
  e.y = entry.y - inStage.clientY;
  e.kind = HostEventKind::MouseMove;
  HostPostEvent(e);
  e.kind = HostEventKind::MouseButton;
  e.down = false;
  HostPostEvent(e);
  Pump();
  EXPECT_EQ(g_StageEditor.m_nCurScope, PLTSCOPE_COMMON);
  EXPECT_EQ(g_StageEditor.m_nCurIndex, 1);
  std::vector<int> after;
  for (const cEdBlock& block : std::as_const(g_Stage.m_vBlock)) after.push_back(block.m_sGraphic);
  EXPECT_EQ(after, before);
  EXPECT_EQ(g_StageEditor.m_Undo.nCount, 0);
}

// Drags pressed on the stage's cells and let go over a palette window (the host reports
// their moves and releases there, in the palette's coordinates, as it does once the palette
// took the keyboard) or over the desktop right of the stage window (in the stage window's
// coordinates, outside it): each ends there, at the nearest cell of the view. The line and
// the rectangle paint the row up to its last cell; a selection takes the row into the pen.
// The palette takes none of it: its pick stays, and its menu (the right-click menu mode) does
// not open, which would run a modal loop the test does not expect.
TEST_F(StageWnd, ADragLetGoOverAPaletteOrTheDesktopEndsThere) {
  Rebuild(true);
  const HWND stage = Stage()->m_hWnd;
  cPaletteWnd* palette = Stage()->m_lpPalette[PLTSCOPE_COMMON][LAYER_BLOCK];
  cPaletteWnd* own = Stage()->m_lpPalette[PLTSCOPE_STAGE][LAYER_BLOCK];
  ASSERT_TRUE(Visible(palette->m_hWnd) && Visible(own->m_hWnd));
  auto id = [](HWND hwnd) { return static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd)); };
  HostWindowState inStage;
  ASSERT_TRUE(HostFindWindow(id(stage), inStage));
  RECT stageRect{};
  GetWindowRect(stage, &stageRect);
  const cStageEditWnd& wnd = *Stage();
  const int columns = wnd.m_nDrawW / CELL_DOTS;
  ASSERT_GE(g_Stage.m_nWidth, wnd.m_nScrollX + columns) << "the stage is narrower than the view";
  // A cell of the view on the screen.
  auto cell = [&](int column, int row) {
    POINT p{wnd.m_nDrawX + column * CELL_DOTS + CELL_DOTS / 2, wnd.m_nDrawY + row * CELL_DOTS + CELL_DOTS / 2};
    ClientToScreen(stage, &p);
    return p;
  };
  // The view's rows whose middle lies beside a palette window, with it.
  std::vector<std::pair<int, HWND>> rows;
  for (int row = 0; row < wnd.m_nDrawH / CELL_DOTS; ++row) {
    for (const cPaletteWnd* p : {palette, own}) {
      RECT r{};
      GetWindowRect(p->m_hWnd, &r);
      if (cell(0, row).y >= r.top + 8 && cell(0, row).y < r.bottom - 8) rows.emplace_back(row, p->m_hWnd);
    }
  }
  ASSERT_GE(rows.size(), 6u) << "the palettes stand beside too few rows";
  SendMessageA(palette->m_hWnd, WM_COMMAND, IDM_PLT_RCLICK_MENU, 0);
  // The common palette's second entry in the pen.
  SendMessageA(palette->m_hWnd, WM_COMMAND, IDM_PLT_PEN_NORMAL, 0);
  POINT entry{palette->m_nDrawX + CELL_DOTS + CELL_DOTS / 2, palette->m_nDrawY + CELL_DOTS / 2};
  SendMessageA(palette->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(entry.x, entry.y));
  SendMessageA(palette->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(entry.x, entry.y));
  Pump();
  ASSERT_EQ(g_StageEditor.m_nCurIndex, 1);
  const cEdBlock pen = std::as_const(g_StageEditor.m_vPenBlock)[0];
  for (int x = wnd.m_nScrollX; x < wnd.m_nScrollX + columns; ++x) {
    for (const auto& [row, beside] : rows) {
      (void)beside;
      const auto i = static_cast<size_t>(g_Stage.CellIndex(x, wnd.m_nScrollY + row));
      ASSERT_NE(std::as_const(g_Stage.m_vBlock)[i].m_sGraphic, pen.m_sGraphic) << "the rows hold the pen already";
    }
  }
  struct sCase {
    WORD tool;  // 0: a selection with the right button
    bool overPalette;
  };
  // The selections last: each takes its row into the pen.
  const sCase cases[] = {{IDM_PLT_PEN_LINE, true},
                         {IDM_PLT_PEN_RECT, true},
                         {IDM_PLT_PEN_LINE, false},
                         {IDM_PLT_PEN_RECT, false},
                         {0, true},
                         {0, false}};
  for (size_t k = 0; k < std::size(cases); ++k) {
    const sCase& c = cases[k];
    const auto [row, beside] = rows[k];
    RECT besideRect{};
    GetWindowRect(beside, &besideRect);
    SCOPED_TRACE(::testing::Message() << "tool " << c.tool << (c.overPalette ? " over the palette" : " beside"));
    if (c.tool) SendMessageA(palette->m_hWnd, WM_COMMAND, c.tool, 0);
    const POINT from = cell(2, row);
    const POINT to{c.overPalette ? besideRect.left + 40 : stageRect.right + 30, from.y};
    HostEvent e;
    e.kind = HostEventKind::MouseButton;
    e.button = c.tool ? 1 : 2;
    e.window = id(stage);
    e.x = from.x - inStage.clientX;
    e.y = from.y - inStage.clientY;
    e.down = true;
    HostPostEvent(e);
    Pump();
    HostWindowState in;
    ASSERT_TRUE(HostFindWindow(c.overPalette ? id(beside) : id(stage), in));
    e.window = in.id;
    e.x = to.x - in.clientX;
    e.y = to.y - in.clientY;
    e.kind = HostEventKind::MouseMove;
    HostPostEvent(e);
    e.kind = HostEventKind::MouseButton;
    e.down = false;
    HostPostEvent(e);
    Pump();
    EXPECT_EQ(g_StageEditor.m_bDrag, 0) << "the drag runs on";
    const int y = wnd.m_nScrollY + row, first = wnd.m_nScrollX + 2, last = wnd.m_nScrollX + columns - 1;
    if (c.tool) {
      for (int x = first; x <= last; ++x) {
        const cEdBlock& painted = std::as_const(g_Stage.m_vBlock)[static_cast<size_t>(g_Stage.CellIndex(x, y))];
        EXPECT_EQ(painted.m_sGraphic, pen.m_sGraphic) << x;
      }
    } else {
      EXPECT_NE(g_StageEditor.m_nDrawMode, DRAW_SELECT);
      EXPECT_EQ(g_StageEditor.m_nPenWidth, last - first + 1);
      EXPECT_EQ(g_StageEditor.m_nPenHeight, 1);
    }
    EXPECT_EQ(g_StageEditor.m_nCurScope, PLTSCOPE_COMMON);
  }
}

// A stand-in of the stage commands that serves Ctrl+S and the test plays' keys and counts
// the save questions, of which it answers the first with "stay".
class cRecordedCommands final : public iStageCommands {
 public:
  std::vector<int> ran;
  int asked = 0;
  bool OnCommand(WORD id) override {
    if (id != IDM_STAGE_SAVE_KEY && id != IDM_TESTPLAY_KEY && id != IDM_TESTPLAY_F5) return false;
    ran.push_back(id);
    return true;
  }
  bool ConfirmSaveChanges() override { return ++asked > 1; }
};

// The bitmap tool runs modally over the stage window, which stays disabled meanwhile.
TEST_F(StageWnd, TheBitmapToolRunsModallyWithTheOtherWindowsDisabled) {
  Rebuild(true);
  const HWND stage = Stage()->m_hWnd;
  int runs = 0;
  bool stageEnabled = true;
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_BMP_CONVERT) return false;
    ++runs;
    stageEnabled = IsWindowEnabled(stage) != FALSE;
    UiModalPress(loop.window, IDCANCEL);
    return true;
  });
  SendMessageA(stage, WM_COMMAND, IDM_BITMAP_TOOL, 0);
  UiSetModalScript(nullptr);
  EXPECT_TRUE(UiTakeModalScriptFailures().empty());
  EXPECT_EQ(1, runs);
  EXPECT_FALSE(stageEnabled);
  EXPECT_TRUE(IsWindowEnabled(stage));
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

// The commands go to the stage commands (F5 as its accelerator's command); the others to
// the window itself; the save question decides whether the close box ends the editor.
TEST_F(StageWnd, CommandsReachTheStageCommandsAndTheSaveQuestionGuardsTheClose) {
  Rebuild(true);
  cRecordedCommands commands;
  Stage()->UseCommandsForTest(&commands);
  const HWND stage = Stage()->m_hWnd;
  SendMessageA(stage, WM_COMMAND, IDM_STAGE_SAVE_KEY, 0);
  SendMessageA(stage, WM_COMMAND, IDM_TESTPLAY_F5, 0);
  // F5 acts through its accelerator's command alone: the key itself runs nothing more.
  SendMessageA(stage, WM_KEYDOWN, VK_F5, 0);
  EXPECT_EQ(commands.ran, (std::vector<int>{IDM_STAGE_SAVE_KEY, IDM_TESTPLAY_F5}));
  // Ctrl+S and F5 through the accelerators, as a person presses them: once each.
  SetActiveWindow(stage);
  SetFocus(stage);
  commands.ran.clear();
  UiInjectKey(stage, VK_CONTROL, true);
  UiInjectKeyPress(stage, 'S');
  UiInjectKey(stage, VK_CONTROL, false);
  Pump();
  UiInjectKeyPress(stage, VK_F5);
  Pump();
  EXPECT_EQ(commands.ran, (std::vector<int>{IDM_STAGE_SAVE_KEY, IDM_TESTPLAY_F5}));

  SendMessageA(stage, WM_CLOSE, 0, 0);
  EXPECT_EQ(commands.asked, 1);
  EXPECT_TRUE(IsWindow(stage));
  EXPECT_TRUE(IsWindow(FrameWnd.m_hWnd));
  SendMessageA(stage, WM_CLOSE, 0, 0);
  EXPECT_EQ(commands.asked, 2);
  EXPECT_FALSE(IsWindow(FrameWnd.m_hWnd));
  Stage()->UseCommandsForTest(nullptr);
}

// The project options open from the menu, with a stage open or none (the menu item is
// enabled either way), over the hidden and disabled windows, and give them back when they
// close.
TEST_F(StageWnd, TheProjectOptionsOpenWithAStageAndWithoutAndHandTheWindowsBack) {
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "a stage open" : "no stage open");
    Rebuild(open);
    cStageEditWnd* stage = Stage();
    const HWND window = stage->m_hWnd;
    SendMessageA(window, WM_COMMAND, IDM_PROJECT_OPTIONS, 0);
    ASSERT_NE(stage->m_lpPrjOptionSheet, nullptr);
    EXPECT_TRUE(IsWindowVisible(stage->m_lpPrjOptionSheet->m_hSheet));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowEnabled(window));
    SendMessageA(stage->m_lpPrjOptionSheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    Pump();
    EXPECT_EQ(stage->m_lpPrjOptionSheet, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(IsWindowEnabled(window));
  }
}

// The stage settings open from the menu over the hidden and disabled windows, and give
// them back when they close; they keep the undo history unless an Apply resized the
// stage, which sizes it again.
TEST_F(StageWnd, TheStageSettingsOpenFromTheMenuAndHandTheWindowsBack) {
  Rebuild(true);
  cStageEditWnd* stage = Stage();
  const HWND window = stage->m_hWnd;

  g_StageEditor.PushUndo(g_Stage, 1);
  const int steps = g_StageEditor.m_Undo.nCount;
  ASSERT_GT(steps, 0);
  SendMessageA(window, WM_COMMAND, IDM_STAGE_SETTINGS, 0);
  ASSERT_NE(stage->m_lpStageSettingsSheet, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  SendMessageA(stage->m_lpStageSettingsSheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Pump();
  EXPECT_EQ(stage->m_lpStageSettingsSheet, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(g_StageEditor.m_Undo.nCount, steps);

  // A wider stage: the history starts again, and the scroll range follows.
  const int width = g_Stage.m_nWidth;
  SendMessageA(window, WM_COMMAND, IDM_STAGE_SETTINGS, 0);
  cStageSettingsSheet* sheet = stage->m_lpStageSettingsSheet;
  ASSERT_NE(sheet, nullptr);
  HWND page = reinterpret_cast<HWND>(SendMessageA(sheet->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  SetWindowTextA(GetDlgItem(page, IDC_STAGE_WIDTH), std::to_string(width + 10).c_str());
  SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  Pump();
  EXPECT_EQ(g_Stage.m_nWidth, width + 10);
  EXPECT_EQ(g_StageEditor.m_Undo.nCount, 0);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  GetScrollInfo(stage->m_HScroll.m_hWnd, SB_CTL, &info);
  EXPECT_EQ(info.nMax + 1, width + 10);

  // Opened again while open, the old sheet goes first; the windows wait for the new one.
  SendMessageA(window, WM_COMMAND, IDM_STAGE_SETTINGS, 0);
  SendMessageA(window, WM_COMMAND, IDM_STAGE_SETTINGS, 0);
  ASSERT_NE(stage->m_lpStageSettingsSheet, nullptr);
  EXPECT_FALSE(IsWindowEnabled(window));
  SendMessageA(window, WM_COMMAND, IDM_PROJECT_OPTIONS, 0);
  // The editor ends with both still open.
  Rebuild(true);
}

}  // namespace
}  // namespace stage_wnd_test
