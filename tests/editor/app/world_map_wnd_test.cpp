// The world map window opened from the stage editing window of a fixture project, driven
// headless with messages and the modal script as the editor's loop runs it.
#include "editor/world_map/world_map_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "editor/data_windows/group_wnd.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/services/editor_bitmaps.h"
#include "editor/services/edmisc.h"
#include "editor/world_map/map_chip_palette.h"
#include "editor/world_map/world_event_palette.h"
#include "editor/world_map/world_map_editor.h"
#include "editor/world_map/world_map_settings.h"
#include "platform/gfx/dib.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal_script.h"
#include "resources/controls_ids.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_services_ids.h"
#include "runtime/base/datarecord.h"
#include "stage_wnd_fixture.h"
#include "support/combo_widths.h"

namespace world_map_wnd_test {

using stage_wnd_fixture::Pump;
using stage_wnd_fixture::Visible;
namespace fs = std::filesystem;

// A right click at a point of the screen, as the mouse gives it.
void RightClick(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  UiInjectMouseButton(VK_RBUTTON, true);
  Pump();
  UiInjectMouseButton(VK_RBUTTON, false);
  Pump();
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WorldMapWnd : public stage_wnd_fixture::cStageWndFixture {
 protected:
  void SetUp() override {
    cStageWndFixture::SetUp();
    Rebuild(true);
    free_ = 1ull << 40;
    g_WorldMapEditor.m_FreeMemory = [this] { return free_; };
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    g_WorldMapEditor.m_FreeMemory = &GetFreePhysMemory;
    cStageWndFixture::TearDown();
  }
  cWorldMapWnd* Open() {
    SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_WORLD_MAP, 0);
    Pump();
    cWorldMapWnd* map = Stage()->m_lpWorldMap.get();
    return map && map->m_hWnd ? map : nullptr;
  }
  static LPARAM At(cWorldMapWnd& w, int column, int row) {
    return MAKELPARAM(w.m_nDrawX + column * 32 + 16, w.m_nDrawY + row * 32 + 16);
  }
  static void Click(cWorldMapWnd& w, int column, int row) {
    SendMessageA(w.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(w, column, row));
    SendMessageA(w.m_hWnd, WM_LBUTTONUP, 0, At(w, column, row));
  }
  static void Command(cWorldMapWnd& w, WORD id) {
    SendMessageA(w.m_hWnd, WM_COMMAND, id, 0);
    Pump();
  }
  // Picks the chip type at (column, row) of the map chip palette.
  static void PickChip(cWorldMapWnd& w, int column, int row) {
    cMapChipPaletteWnd* palette = w.ChipPalette();
    ASSERT_NE(palette, nullptr);
    const LPARAM at = MAKELPARAM(palette->m_nDrawX + column * 32 + 8, palette->m_nDrawY + row * 32 + 8);
    SendMessageA(palette->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(palette->m_hWnd, WM_LBUTTONUP, 0, at);
  }
  fs::path MapFile() const { return fs::path("data") / "WorldMap.dat"; }
  uint64_t free_ = 0;
};

// 40064 puts the world map window in front of the hidden and disabled stage window with
// its map chip palette; it cannot be minimised; closing it unchanged asks nothing, keeps
// the placements and gives the stage window back.
TEST_F(WorldMapWnd, OpensInFrontRefusesToMinimiseAndClosesBackToTheStage) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  char title[64] = {};
  GetWindowTextA(map->m_hWnd, title, sizeof title);
  EXPECT_STREQ(title, "ワールドマップ");
  EXPECT_EQ(FrameWnd.m_nFrontEditor, 1);
  EXPECT_EQ(FrameWnd.m_lpWorldMapEditor, static_cast<iFrontEditor*>(map));
  EXPECT_FALSE(Visible(Stage()->m_hWnd));
  EXPECT_FALSE(IsWindowEnabled(Stage()->m_hWnd));
  ASSERT_NE(map->ChipPalette(), nullptr);
  EXPECT_TRUE(Visible(map->ChipPalette()->m_hWnd));
  EXPECT_EQ(map->m_nViewW, 640);
  EXPECT_EQ(map->m_nViewH, 480);

  SendMessageA(map->m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();
  EXPECT_FALSE(IsIconic(map->m_hWnd));
  EXPECT_TRUE(Visible(map->m_hWnd));

  ClearRecordedMessageBoxes();
  SendMessageA(map->m_hWnd, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_TRUE(GetRecordedMessageBoxes().empty()) << ::testing::PrintToString(Boxes());
  EXPECT_EQ(map->m_hWnd, nullptr);
  EXPECT_EQ(FrameWnd.m_nFrontEditor, 0);
  EXPECT_EQ(FrameWnd.m_lpWorldMapEditor, nullptr);
  EXPECT_TRUE(Visible(Stage()->m_hWnd));
  EXPECT_TRUE(IsWindowEnabled(Stage()->m_hWnd));
  EXPECT_TRUE(EditConfig.m_WndPos[EDITWND_WORLD_MAP].m_bValid);
  EXPECT_TRUE(EditConfig.m_WndPos[EDITWND_MAP_CHIP].m_bValid);
  // Opened again, it comes back where it was.
  const int x = EditConfig.m_WndPos[EDITWND_WORLD_MAP].m_nX, y = EditConfig.m_WndPos[EDITWND_WORLD_MAP].m_nY;
  map = Open();
  ASSERT_NE(map, nullptr);
  RECT r{};
  GetWindowRect(map->m_hWnd, &r);
  EXPECT_EQ(r.left, x);
  EXPECT_EQ(r.top, y);
}

// A chip picked in the palette is painted by the left button and undone and redone; the
// palette's frame and status follow the pick.
TEST_F(WorldMapWnd, AChipPickedInThePaletteIsPaintedUndoneAndRedone) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  PickChip(*map, 2, 1);  // second row, third column
  EXPECT_EQ(g_WorldMapEditor.m_nCurIndex, 7);
  EXPECT_EQ(g_WorldMapEditor.m_nBrushW, 1);
  const int32_t before = g_WorldMap.GetCell(3, 2);
  ASSERT_NE(before, 7);
  Click(*map, 3, 2);
  EXPECT_EQ(g_WorldMap.GetCell(3, 2), 7);
  EXPECT_EQ(bWorldMapChanged, 1);
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), 1);
  // The menu's and the tool bar's undo and redo items follow each step, a redo's too.
  auto offers = [&map] {
    HMENU menu = GetMenu(map->m_hWnd);
    std::vector<bool> on;
    for (WORD id : {IDM_WMAP_UNDO, IDM_WMAP_REDO}) {
      on.push_back(!(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED));
      on.push_back((SendMessageA(map->m_hToolBar, TB_GETSTATE, id, 0) & TBSTATE_ENABLED) != 0);
    }
    return on;
  };
  EXPECT_EQ(offers(), (std::vector<bool>{true, true, false, false}));
  Command(*map, IDM_UNDO_KEY);  // Ctrl+Z
  EXPECT_EQ(g_WorldMap.GetCell(3, 2), before);
  EXPECT_EQ(offers(), (std::vector<bool>{false, false, true, true}));
  Command(*map, IDM_WMAP_REDO);
  EXPECT_EQ(g_WorldMap.GetCell(3, 2), 7);
  EXPECT_EQ(offers(), (std::vector<bool>{true, true, false, false}));
  // Space is table 105's too: it does nothing here.
  Command(*map, IDM_STAGE_NEXT_LAYER);
  EXPECT_EQ(g_WorldMapEditor.m_nMode, WORLDMODE_CHIP);

  // With more chip types than two rows show, the palette picks from the row it shows
  // first: scrolled down a row, its top left chip is type 5.
  g_WorldMap.m_vChip.resize(15);
  cMapChipPaletteWnd* palette = map->ChipPalette();
  ASSERT_NE(palette, nullptr);
  SendMessageA(palette->m_hWnd, WM_SIZE, 0, 0);
  ASSERT_NE(palette->m_VScroll.m_hWnd, nullptr);
  SendMessageA(palette->m_hWnd, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(palette->m_VScroll.m_hWnd));
  EXPECT_EQ(palette->m_nTopRow, 1);
  PickChip(*map, 0, 0);
  EXPECT_EQ(g_WorldMapEditor.m_nCurIndex, 5);
}

// A drag pressed in the palette and carried onto the map paints there as a stroke of its
// own: one step of the history, which undo takes back whole, and the map is changed.
TEST_F(WorldMapWnd, ADragPressedInAnotherWindowPaintsAsAStepOfItsOwn) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  PickChip(*map, 2, 1);
  bWorldMapChanged = 0;
  const int32_t before = g_WorldMap.GetCell(4, 2);
  ASSERT_NE(before, 7);
  for (int x = 4; x <= 5; ++x) SendMessageA(map->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, At(*map, x, 2));
  SendMessageA(map->m_hWnd, WM_LBUTTONUP, 0, At(*map, 5, 2));
  EXPECT_EQ(g_WorldMap.GetCell(4, 2), 7);
  EXPECT_EQ(g_WorldMap.GetCell(5, 2), 7);
  EXPECT_EQ(bWorldMapChanged, 1);
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), 1);
  Command(*map, IDM_UNDO_KEY);
  EXPECT_EQ(g_WorldMap.GetCell(4, 2), before);
}

// A press beside the map's view (the window's own corner between its scroll bars), after
// the pointer crossed a cell, and the moves that come with its button held (a hand moves a
// dot during a click, or goes on onto the view) up to its release there: nothing is
// painted, nothing is recorded, and no selection begins. A stroke pressed on the view and
// dragged there paints nothing there either, and goes on where it comes back, one step of
// the history.
TEST_F(WorldMapWnd, APressBesideTheViewPaintsNothing) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  PickChip(*map, 2, 1);
  bWorldMapChanged = 0;
  const int32_t before = g_WorldMap.GetCell(3, 2);
  ASSERT_NE(before, 7);
  ASSERT_NE(g_WorldMap.GetCell(4, 3), 7);
  const int steps = g_WorldMapEditor.UndoCount();
  SendMessageA(map->m_hWnd, WM_MOUSEMOVE, 0, At(*map, 3, 2));
  const LPARAM corner = MAKELPARAM(map->m_nDrawX + map->m_nDrawW + 3, map->m_nDrawY + map->m_nDrawH + 3);
  const LPARAM nearby = MAKELPARAM(map->m_nDrawX + map->m_nDrawW + 4, map->m_nDrawY + map->m_nDrawH + 4);
  for (UINT press : {WM_LBUTTONDOWN, WM_RBUTTONDOWN}) {
    const WPARAM held = press == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON;
    SendMessageA(map->m_hWnd, press, held, corner);
    SendMessageA(map->m_hWnd, WM_MOUSEMOVE, held, nearby);
    SendMessageA(map->m_hWnd, WM_MOUSEMOVE, held, corner);
    SendMessageA(map->m_hWnd, WM_MOUSEMOVE, held, At(*map, 4, 3));
    SendMessageA(map->m_hWnd, press + 1, 0, At(*map, 4, 3));
  }
  EXPECT_EQ(g_WorldMap.GetCell(3, 2), before);
  EXPECT_NE(g_WorldMap.GetCell(4, 3), 7) << "the press's moves painted on the view";
  const int last = g_WorldMap.m_nWidth - 1, bottom = g_WorldMap.m_nHeight - 1;
  const int32_t cornerCell = g_WorldMap.GetCell(std::min(last, map->m_nScrollX + map->m_nViewW / 32 - 1),
                                                std::min(bottom, map->m_nScrollY + map->m_nViewH / 32 - 1));
  EXPECT_NE(cornerCell, 7) << "the view's last cell was painted";
  EXPECT_EQ(bWorldMapChanged, 0);
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), steps);
  EXPECT_EQ(g_WorldMapEditor.m_nCurIndex, 7) << "a selection took the pen";

  SendMessageA(map->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(*map, 1, 1));
  SendMessageA(map->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, corner);
  SendMessageA(map->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, At(*map, 1, 2));
  SendMessageA(map->m_hWnd, WM_LBUTTONUP, 0, At(*map, 1, 2));
  EXPECT_EQ(g_WorldMap.GetCell(1, 1), 7);
  EXPECT_EQ(g_WorldMap.GetCell(1, 2), 7);
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), steps + 1);
}

// "終了(&E)" with unsaved edits asks first: Cancel keeps the edited map and the window, No
// reads the file again, Yes saves the edited map.
TEST_F(WorldMapWnd, ExitAsksBeforeTheMapIsReadAgain) {
  for (int answer : {IDCANCEL, IDNO, IDYES}) {
    cWorldMapWnd* map = Open();
    ASSERT_NE(map, nullptr) << answer;
    PickChip(*map, 1, 1);
    const int32_t saved = g_WorldMap.GetCell(0, 0);
    Click(*map, 0, 0);
    ASSERT_EQ(g_WorldMap.GetCell(0, 0), 6);
    ClearRecordedMessageBoxes();
    ScriptMessageBoxAnswers({answer});
    Command(*map, IDM_WMAP_EXIT);
    const auto boxes = GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << answer;
    EXPECT_EQ(boxes[0].caption, "保存確認");
    if (answer == IDCANCEL) {
      EXPECT_NE(map->m_hWnd, nullptr);
      EXPECT_EQ(g_WorldMap.GetCell(0, 0), 6);
      // Put back as the file has it, for the next answer.
      g_WorldMap.Load("data\\WorldMap.dat");
      bWorldMapChanged = 0;
      Command(*map, IDM_WMAP_EXIT);
      ASSERT_EQ(map->m_hWnd, nullptr);
    } else {
      EXPECT_EQ(map->m_hWnd, nullptr) << answer;
      EXPECT_EQ(g_WorldMap.GetCell(0, 0), answer == IDYES ? 6 : saved) << answer;
    }
  }
  cWorldMap file;
  ASSERT_EQ(file.Load("data\\WorldMap.dat"), 1);
  EXPECT_EQ(file.GetCell(0, 0), 6);
}

// A save that fails is told and keeps the changed flag; the close that follows asks, and
// a Yes whose save fails again keeps the window and the edits. An unchanged map saves as
// the file it was read from, byte for byte.
TEST_F(WorldMapWnd, AFailedSaveIsToldAndLosesNothingAndAnUnchangedSaveIsTheSameFile) {
  const std::string original = Bytes(MapFile());
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  Command(*map, IDM_STAGE_SAVE_KEY);
  EXPECT_EQ(Bytes(MapFile()), original);
  EXPECT_EQ(bWorldMapChanged, 0);

  PickChip(*map, 0, 1);
  Click(*map, 4, 4);
  // A folder where the file must go: the write cannot replace it.
  fs::remove(MapFile());
  fs::create_directory(MapFile());
  ClearRecordedMessageBoxes();
  Command(*map, IDM_WMAP_SAVE);
  ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
  EXPECT_NE(GetRecordedMessageBoxes()[0].text.find("WorldMap.dat"), std::string::npos);
  EXPECT_EQ(bWorldMapChanged, 1);
  ClearRecordedMessageBoxes();
  ScriptMessageBoxAnswers({IDYES});
  SendMessageA(map->m_hWnd, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(GetRecordedMessageBoxes().size(), 2u);  // the question, the failure
  EXPECT_NE(map->m_hWnd, nullptr);
  EXPECT_EQ(g_WorldMap.GetCell(4, 4), 5);
  fs::remove(MapFile());
  ScriptMessageBoxAnswers({IDYES});
  SendMessageA(map->m_hWnd, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(map->m_hWnd, nullptr);
  cWorldMap file;
  ASSERT_EQ(file.Load("data\\WorldMap.dat"), 1);
  EXPECT_EQ(file.GetCell(4, 4), 5);
}

// Ctrl+S pressed as a person presses it, with the keyboard in a window of the world map:
// after an event was placed in event mode and the chip-layer button was clicked, the map
// window keeps the keyboard; Ctrl+S saves the map from the map window (its keyboard on a
// child control too) and from either palette. Ctrl+Z and Ctrl+Y from a palette act on the
// map as well.
TEST_F(WorldMapWnd, CtrlSInAnyWindowOfTheWorldMapSavesTheMap) {
  EditConfig.m_bEvEditBeforePlace = 0;
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  auto press = [](HWND window, int key) {
    UiInjectKey(window, VK_CONTROL, true);
    UiInjectKeyPress(window, key);
    UiInjectKey(window, VK_CONTROL, false);
    Pump();
  };
  struct sKeyboard {
    const char* where;
    int mode;
    std::function<HWND(cWorldMapWnd&)> window;
  };
  const std::vector<sKeyboard> cases = {
      {"the map window", WORLDMODE_CHIP, [](cWorldMapWnd& w) { return w.m_hWnd; }},
      {"the map window's tool bar", WORLDMODE_CHIP, [](cWorldMapWnd& w) { return w.m_hToolBar; }},
      {"the map chip palette", WORLDMODE_CHIP, [](cWorldMapWnd& w) { return w.ChipPalette()->m_hWnd; }},
      {"the event palette's check box", WORLDMODE_EVENT,
       [](cWorldMapWnd& w) { return GetDlgItem(w.EventPalette()->m_hWnd, IDC_WEVENT_AUTO_WORLD_NO); }},
      {"the event palette's list", WORLDMODE_EVENT,
       [](cWorldMapWnd& w) { return GetDlgItem(w.EventPalette()->m_hWnd, IDC_WEVENT_TEMPLATES); }},
  };
  int column = 2;
  for (const sKeyboard& c : cases) {
    SCOPED_TRACE(c.where);
    Command(*map, IDM_WMAP_EVENT_BUTTON);
    Click(*map, column, 3);
    ASSERT_TRUE(g_WorldMap.HasEventAt(column, 3));
    Command(*map, c.mode == WORLDMODE_CHIP ? IDM_WMAP_CHIP_BUTTON : IDM_WMAP_EVENT_BUTTON);
    EXPECT_EQ(GetActiveWindow(), map->m_hWnd) << "the mode's palette took the keyboard";
    const HWND window = c.window(*map);
    ASSERT_NE(window, nullptr);
    SetFocus(window);
    ASSERT_EQ(GetFocus(), window);
    press(window, 'S');
    EXPECT_EQ(bWorldMapChanged, 0);
    cWorldMap file;
    ASSERT_EQ(file.Load("data\\WorldMap.dat"), 1);
    EXPECT_TRUE(file.HasEventAt(column, 3));
    // The step of the placed event undone and done again from the same window.
    press(window, 'Z');
    EXPECT_FALSE(g_WorldMap.HasEventAt(column, 3));
    press(window, 'Y');
    EXPECT_TRUE(g_WorldMap.HasEventAt(column, 3));
    ++column;
  }
}

// What the windows of the editor take from one key press: the commands (from an
// accelerator, the dialog manager or a window passing a key on) by window, the scroll steps
// of a window's own bars, and the stage window's selection keys. Commands of the windows
// that act on them (the stage and the map window) are only noted, so that no press runs a
// dialog or a test play.
class cKeySpy {
 public:
  struct sWatched {
    std::string name;
    WNDPROC previous = nullptr;
    cDlg* dialog = nullptr;
    bool actsOnCommands = false;
  };
  ~cKeySpy() {
    for (auto& [hwnd, w] : Watched())
      if (IsWindow(hwnd)) SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(w.previous));
    Watched().clear();
  }
  void Watch(cDlg& dialog, const std::string& name, bool actsOnCommands) {
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(dialog.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&cKeySpy::Proc)));
    Watched()[dialog.m_hWnd] = sWatched{name, previous, &dialog, actsOnCommands};
  }
  static std::vector<std::string>& Taken() {
    static std::vector<std::string> taken;
    return taken;
  }
  // What one press (sent by press) gives, the commands held back meanwhile.
  static std::vector<std::string> During(const std::function<void()>& press) {
    Taken().clear();
    Recording() = true;
    press();
    Recording() = false;
    return Taken();
  }

 private:
  static std::map<HWND, sWatched>& Watched() {
    static std::map<HWND, sWatched> watched;
    return watched;
  }
  static bool& Recording() {
    static bool recording = false;
    return recording;
  }
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const sWatched& w = Watched()[hwnd];
    const cDlg& d = *w.dialog;
    const WORD id = LOWORD(wParam);
    if (!Recording()) return CallWindowProcA(w.previous, hwnd, message, wParam, lParam);
    if (message == WM_COMMAND && (lParam == 0 || id == IDOK || id == IDCANCEL)) {
      Taken().push_back(w.name + " " + std::to_string(id));
      if (w.actsOnCommands) return 0;
    } else if ((message == WM_VSCROLL && lParam && reinterpret_cast<HWND>(lParam) == d.m_VScroll.m_hWnd) ||
               (message == WM_HSCROLL && lParam && reinterpret_cast<HWND>(lParam) == d.m_HScroll.m_hWnd)) {
      Taken().push_back(w.name + (message == WM_VSCROLL ? " v" : " h") + std::to_string(LOWORD(wParam)));
    } else if (message == WM_KEYDOWN && w.name == "stage" && (wParam == 'Q' || wParam == 'D' || wParam == 'R')) {
      Taken().push_back(w.name + " key " + std::string(1, static_cast<char>(wParam)));
    }
    return CallWindowProcA(w.previous, hwnd, message, wParam, lParam);
  }
};

// One key pressed as a person presses it (with its modifiers held): an entry of an
// accelerator table, or a key of no accelerator (command 0).
struct sKeyPress {
  BYTE mods;
  int vk;
  WORD command;
};

// The keys of the editor's windows: every entry of the stage window's accelerator table,
// F7 (the whole game's test play, "F7 or Ctrl+G"), the selection keys Q, D and R, the keys
// that step a window's own scroll bars, and Enter and Esc, which the dialog manager turns
// into OK and Cancel.
std::vector<sKeyPress> EditorWindowKeys(HINSTANCE instance) {
  std::vector<sKeyPress> presses;
  const UiAccelTemplate* table = UiFindAccelTemplate(instance, MAKEINTRESOURCEA(IDA_STAGE));
  for (WORD i = 0; table && i < table->entryCount; ++i)
    presses.push_back({table->entries[i].fVirt, table->entries[i].key, table->entries[i].cmd});
  if (std::none_of(presses.begin(), presses.end(), [](const sKeyPress& p) { return p.vk == VK_F7; }))
    presses.push_back({FVIRTKEY, VK_F7, IDM_TESTPLAY_GAME_KEY});
  for (int vk : std::initializer_list<int>{'Q', 'D', 'R', VK_PRIOR, VK_NEXT, VK_HOME, VK_END, VK_LEFT, VK_UP, VK_RIGHT,
                                           VK_DOWN, VK_RETURN, VK_ESCAPE})
    presses.push_back({FVIRTKEY, vk, 0});
  return presses;
}

// The commands of the keys that act on the world map from any of its windows.
bool MapKey(WORD id) { return id == IDM_STAGE_SAVE_KEY || id == IDM_UNDO_KEY || id == IDM_REDO_KEY; }

// The stage window's commands that its tool windows pass on to it: new, open, save, the
// test plays (Ctrl+T, F5, Ctrl+G and F7), redo, undo and the next layer (Space).
bool StageKey(WORD id) {
  for (WORD passed : {IDM_STAGE_NEW_KEY, IDM_STAGE_OPEN_KEY, IDM_STAGE_SAVE_KEY, IDM_TESTPLAY_KEY, IDM_TESTPLAY_F5,
                      IDM_REDO_KEY, IDM_UNDO_KEY, IDM_TESTPLAY_GAME_KEY, IDM_STAGE_NEXT_LAYER}) {
    if (id == passed) return true;
  }
  return false;
}

// A window that takes keys: the accelerator commands it has, and the window it passes some
// of them on to.
struct sKeyWindow {
  std::string name;
  cDlg* dialog;
  std::function<bool(WORD)> takes;
  std::string passesTo;
  std::function<bool(WORD)> passes;
  bool listKeys = false;  // its first control is a record list with keys of a table of its own
};

// What one press in the window gives: its command once to the window, and once more to
// the window it passes it on to; a scroll key one step of the window's own bar; Q, D and
// R the stage window's selection key; Enter and Esc OK and Cancel of a window that holds
// the keyboard itself.
std::vector<std::string> OnePressGives(const sKeyWindow& w, const sKeyPress& p) {
  std::vector<std::string> want;
  if (p.command) {
    if (!w.takes(p.command)) return want;
    want.push_back(w.name + " " + std::to_string(p.command));
    if (w.passes(p.command)) want.push_back(w.passesTo + " " + std::to_string(p.command));
    return want;
  }
  const cDlg& d = *w.dialog;
  const bool vertical = (d.m_nOwnScroll & 2) && d.m_VScroll.m_hWnd,
             horizontal = (d.m_nOwnScroll & 1) && d.m_HScroll.m_hWnd;
  const auto step = [&](bool bar, const char* which, int code) {
    if (bar) want.push_back(w.name + which + std::to_string(code));
  };
  switch (p.vk) {
    case 'Q':
    case 'D':
    case 'R':
      if (w.name == "stage") want.push_back("stage key " + std::string(1, static_cast<char>(p.vk)));
      break;
    case VK_UP:
      step(vertical, " v", SB_LINEUP);
      break;
    case VK_DOWN:
      step(vertical, " v", SB_LINEDOWN);
      break;
    case VK_PRIOR:
      step(vertical, " v", SB_PAGEUP);
      break;
    case VK_NEXT:
      step(vertical, " v", SB_PAGEDOWN);
      break;
    case VK_LEFT:
      step(horizontal, " h", SB_LINEUP);
      break;
    case VK_RIGHT:
      step(horizontal, " h", SB_LINEDOWN);
      break;
    case VK_HOME:
      step(horizontal, " h", SB_PAGEUP);
      break;
    case VK_END:
      step(horizontal, " h", SB_PAGEDOWN);
      break;
    default:
      if (GetFocus() == d.m_hWnd) want.push_back(w.name + " " + std::to_string(p.vk == VK_RETURN ? IDOK : IDCANCEL));
      break;
  }
  return want;
}

// Presses every key in the window, activated each time as activate does it, and compares
// what each press gave with what one press gives.
void PressEveryKeyIn(const sKeyWindow& w, const std::vector<sKeyPress>& presses,
                     const std::function<void()>& activate) {
  for (const sKeyPress& p : presses) {
    // The event palette's list takes its own keys from its own table.
    if (w.listKeys && p.command && !MapKey(p.command)) continue;
    activate();
    // Enter and Esc in a window whose control holds the keyboard are that control's.
    if ((p.vk == VK_RETURN || p.vk == VK_ESCAPE) && GetFocus() != w.dialog->m_hWnd) continue;
    const std::vector<std::string> want = OnePressGives(w, p);
    const std::vector<std::string> got = cKeySpy::During([&p] {
      if (p.mods & FCONTROL) UiInjectKey(nullptr, VK_CONTROL, true);
      if (p.mods & FSHIFT) UiInjectKey(nullptr, VK_SHIFT, true);
      UiInjectKeyPress(nullptr, p.vk);
      if (p.mods & FSHIFT) UiInjectKey(nullptr, VK_SHIFT, false);
      if (p.mods & FCONTROL) UiInjectKey(nullptr, VK_CONTROL, false);
      Pump();
    });
    EXPECT_EQ(got, want) << w.name << ": key " << p.vk << (p.mods & FCONTROL ? " with Ctrl" : "");
  }
}

// One key, one command: every key of every editor window that takes keys, pressed once as
// a person presses it with the window active and its keyboard where the window keeps it
// (the window itself, or the first control of the group window and the event palette).
// The stage window's accelerator table is attached by the palette windows, the group
// window and the map window, and its Ctrl+S, Z and Y by the map's palettes. Each press
// gives its command once to the window it was pressed in, and once more to the window that
// window passes it on to; a scroll key steps the bar once; the window never takes the key
// a second time from the keyboard hook.
TEST_F(WorldMapWnd, EachKeyOfEachWindowIsOneCommandAPress) {
  const std::vector<sKeyPress> presses = EditorWindowKeys(Stage()->m_hInstance);
  ASSERT_GT(presses.size(), 20u);
  const auto all = [](WORD) { return true; };
  const auto none = [](WORD) { return false; };
  const auto activate = [](HWND window) {
    return [window] {
      SetActiveWindow(window);
      Pump();
    };
  };
  // The stage window, its palette windows on each layer and the group window of the charas.
  const HWND stage = Stage()->m_hWnd;
  {
    cKeySpy spy;
    spy.Watch(*Stage(), "stage", true);
    PressEveryKeyIn({"stage", Stage(), all, "", none}, presses, activate(stage));
    for (int layer = 0; layer < 3; ++layer) {
      SendMessageA(stage, WM_COMMAND, static_cast<WPARAM>(IDM_LAYER_BLOCK + layer), 0);
      Pump();
      for (int scope = 0; scope < 2; ++scope) {
        cPaletteWnd* palette = Stage()->m_lpPalette[scope][layer];
        ASSERT_NE(palette, nullptr);
        ASSERT_TRUE(Visible(palette->m_hWnd));
        const std::string name = "palette " + std::to_string(scope) + std::to_string(layer);
        spy.Watch(*palette, name, false);
        PressEveryKeyIn({name, palette, all, "stage", StageKey}, presses, activate(palette->m_hWnd));
      }
      if (layer != LAYER_CHARA) continue;
      cCharaGroupWnd* group = Stage()->m_lpGroupWnd;
      ASSERT_NE(group, nullptr);
      ASSERT_TRUE(Visible(group->m_hWnd));
      spy.Watch(*group, "group", false);
      PressEveryKeyIn({"group", group, all, "stage", StageKey}, presses, [&] {
        activate(group->m_hWnd)();
        ASSERT_NE(GetFocus(), group->m_hWnd) << "the group window's boxes take no keyboard";
      });
    }
    SendMessageA(stage, WM_COMMAND, IDM_LAYER_BLOCK, 0);
  }
  // The world map window and its two palettes.
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  cKeySpy spy;
  spy.Watch(*map, "map", true);
  PressEveryKeyIn({"map", map, all, "", none}, presses, [map] {
    SetActiveWindow(map->m_hWnd);
    SetFocus(map->m_hWnd);
    Pump();
  });
  cMapChipPaletteWnd* chips = map->ChipPalette();
  ASSERT_NE(chips, nullptr);
  spy.Watch(*chips, "chips", false);
  PressEveryKeyIn({"chips", chips, MapKey, "map", MapKey}, presses, activate(chips->m_hWnd));
  SendMessageA(map->m_hWnd, WM_COMMAND, IDM_WMAP_EVENT_BUTTON, 0);
  Pump();
  cWorldEventPaletteWnd* events = map->EventPalette();
  ASSERT_NE(events, nullptr);
  spy.Watch(*events, "events", false);
  PressEveryKeyIn({"events", events, MapKey, "map", MapKey, true}, presses, activate(events->m_hWnd));
}

// The event dialog's OK or Cancel, as a person presses it, counting the dialogs.
UiModalScript PressOnEventDialog(int button, int* shown, const char* name = nullptr) {
  return [=](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_WORLD_EVENT) return false;
    ++*shown;
    if (name) UiModalSetText(loop.window, 1002, name);
    UiModalPress(loop.window, button);
    return true;
  };
}

// Event mode places the chosen template three ways: through the dialog first (OK places
// it with the next free world number and records the step, Cancel places nothing), on a
// placed event through the dialog on that event, and at once.
TEST_F(WorldMapWnd, EventsArePlacedByTheThreeOptions) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  g_WorldMap.m_vEvent.clear();
  Command(*map, IDM_WMAP_EVENT_MODE);
  ASSERT_NE(map->EventPalette(), nullptr);
  EXPECT_EQ(map->ChipPalette(), nullptr);
  EXPECT_TRUE(Visible(map->EventPalette()->m_hWnd));
  EXPECT_EQ(g_WorldMapEditor.m_nCurIndex, 0);
  EditConfig.m_bEvEditPlaced = 0;
  EditConfig.m_bEvEditBeforePlace = 1;
  EditConfig.m_bEvAutoWorldNo = 1;

  int dialogs = 0;
  UiSetModalScript(PressOnEventDialog(1001, &dialogs));
  Click(*map, 3, 3);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(g_WorldMap.m_vEvent.empty());
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), 0);
  UiSetModalScript(PressOnEventDialog(1000, &dialogs));
  Click(*map, 2, 2);
  ASSERT_EQ(g_WorldMap.m_vEvent.size(), 1u);
  EXPECT_EQ(g_WorldMap.m_vEvent[0].m_nX, 2);
  EXPECT_EQ(g_WorldMap.m_vEvent[0].m_vPage[0].m_nWorldNumber, 1);
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), 1);

  // On a placed event: the dialog edits that event; Cancel records nothing.
  EditConfig.m_bEvEditPlaced = 1;
  UiSetModalScript(PressOnEventDialog(1001, &dialogs, "x"));
  Click(*map, 2, 2);
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), 1);
  UiSetModalScript(PressOnEventDialog(1000, &dialogs, "城"));
  Click(*map, 2, 2);
  ASSERT_EQ(g_WorldMap.m_vEvent.size(), 1u);
  EXPECT_EQ(g_WorldMap.m_vEvent[0].m_strName, "城");
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), 2);
  EXPECT_EQ(dialogs, 4);

  // Neither option: placed at once, with a step.
  EditConfig.m_bEvEditPlaced = 0;
  EditConfig.m_bEvEditBeforePlace = 0;
  UiSetModalScript(nullptr);
  Click(*map, 4, 5);
  ASSERT_EQ(g_WorldMap.m_vEvent.size(), 2u);
  EXPECT_EQ(g_WorldMap.m_vEvent[1].m_vPage[0].m_nWorldNumber, 2);
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), 3);
  Command(*map, IDM_WMAP_UNDO);
  EXPECT_EQ(g_WorldMap.m_vEvent.size(), 1u);
}

// A press on an empty cell in event mode, with what the mouse did next (a move to the next
// cell with the button held, the release) taken late, once the event dialog is open: that
// dialog is the only one, and its OK places the one event with one step.
TEST_F(WorldMapWnd, OnePressOpensOneEventDialogThoughTheMouseMovedOnBeforeItOpened) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  g_WorldMap.m_vEvent.clear();
  Command(*map, IDM_WMAP_EVENT_MODE);
  EditConfig.m_bEvEditPlaced = 0;
  EditConfig.m_bEvEditBeforePlace = 1;
  int dialogs = 0;
  UiSetModalScript([&dialogs](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_WORLD_EVENT) return false;
    ++dialogs;
    // OK after the input already queued: a timer comes after it.
    SetTimer(loop.window, 1, 0, [](HWND dialog, UINT, UINT_PTR timer, DWORD) {
      KillTimer(dialog, timer);
      UiModalPress(dialog, 1000);
    });
    return true;
  });
  POINT cell{LOWORD(At(*map, 3, 3)), HIWORD(At(*map, 3, 3))};
  ClientToScreen(map->m_hWnd, &cell);
  UiInjectMouseMove(cell.x, cell.y);
  UiInjectMouseButton(VK_LBUTTON, true);
  UiInjectMouseMove(cell.x + 32, cell.y);
  UiInjectMouseButton(VK_LBUTTON, false);
  Pump();
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(g_WorldMap.m_vEvent.size(), 1u);
  EXPECT_EQ(g_WorldMap.m_vEvent[0].m_nX, 3);
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), 1);
  EXPECT_TRUE(IsWindowEnabled(map->m_hWnd));
}

// The popup's commands act on the cell it opened over: copy and paste (replacing the event
// there, numbered anew), cut, delete and a new event through the dialog. A right click
// opens the menu with the event's items enabled.
TEST_F(WorldMapWnd, ThePopupCutsCopiesPastesCreatesAndDeletesEvents) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  g_WorldMap.m_vEvent.clear();
  Command(*map, IDM_WMAP_EVENT_MODE);
  EditConfig.m_bEvEditBeforePlace = 0;
  EditConfig.m_bEvAutoWorldNo = 1;
  Click(*map, 1, 1);
  Click(*map, 6, 6);
  ASSERT_EQ(g_WorldMap.m_vEvent.size(), 2u);

  // A right click over (1, 1): the menu opens there; the script picks "コピー".
  int menus = 0;
  bool editEnabled = false;
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::PopupMenu) return false;
    ++menus;
    editEnabled = !(GetMenuState(loop.menu, IDM_WMAP_EDIT_EVENT, MF_BYCOMMAND) & MF_GRAYED);
    loop.pick = menus <= 2 ? IDM_LIST1_COPY : 0;  // a menu too many is closed
    return true;
  });
  SetActiveWindow(map->m_hWnd);
  POINT at{map->m_nDrawX + 32 + 16, map->m_nDrawY + 32 + 16};
  ClientToScreen(map->m_hWnd, &at);
  map->m_bRightArmed = 1;
  RightClick(at);
  EXPECT_EQ(menus, 1);
  EXPECT_TRUE(editEnabled);
  EXPECT_EQ(g_WorldMapEditor.m_bClipFilled, 1);
  // One release, one menu: the messages after it do not open it again, also while the
  // pointer is off the view (they then keep the mouse as the release left it).
  SetCursorPos(0, 0);
  POINT off{0, 0};
  ScreenToClient(map->m_hWnd, &off);
  ASSERT_TRUE(off.x < map->m_nDrawX || off.y < map->m_nDrawY);
  SendMessageA(map->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, At(*map, 1, 1));
  SendMessageA(map->m_hWnd, WM_RBUTTONUP, 0, At(*map, 1, 1));
  SendMessageA(map->m_hWnd, WM_NULL, 0, 0);
  Pump();
  UiSetModalScript(nullptr);
  EXPECT_EQ(menus, 2);

  auto onCell = [&](int x, int y, WORD id) {
    map->m_nMenuX = x;
    map->m_nMenuY = y;
    Command(*map, id);
  };
  onCell(6, 6, IDM_LIST1_PASTE);  // replaces the event there
  ASSERT_EQ(g_WorldMap.m_vEvent.size(), 2u);
  const cWorldEvent* pasted = g_WorldMap.FindEvent(6, 6);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->m_vPage[0].m_nWorldNumber, 2);
  onCell(1, 1, IDM_LIST1_CUT);
  EXPECT_EQ(g_WorldMap.FindEvent(1, 1), nullptr);
  onCell(8, 2, IDM_LIST1_PASTE);
  EXPECT_NE(g_WorldMap.FindEvent(8, 2), nullptr);
  onCell(8, 2, IDM_LIST1_DELETE);
  EXPECT_EQ(g_WorldMap.FindEvent(8, 2), nullptr);
  int dialogs = 0;
  UiSetModalScript(PressOnEventDialog(1000, &dialogs, "新"));
  onCell(9, 9, IDM_WMAP_NEW_EVENT);
  UiSetModalScript(nullptr);
  ASSERT_NE(g_WorldMap.FindEvent(9, 9), nullptr);
  EXPECT_EQ(g_WorldMap.FindEvent(9, 9)->m_strName, "新");
  EXPECT_EQ(g_WorldMap.FindEvent(9, 9)->m_vPage.size(), 1u);
  EXPECT_EQ(dialogs, 1);

  // On a map narrower than the view the menu may open past its right edge: a paste or a
  // new event there stores nothing.
  ASSERT_TRUE(g_WorldMap.SetSize(10, 15));
  const size_t events = g_WorldMap.m_vEvent.size();
  UiSetModalScript(PressOnEventDialog(1000, &dialogs));
  for (int x : {10, 12}) {
    onCell(x, 3, IDM_LIST1_PASTE);
    onCell(x, 4, IDM_WMAP_NEW_EVENT);
  }
  UiSetModalScript(nullptr);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(g_WorldMap.m_vEvent.size(), events);
  onCell(9, 3, IDM_LIST1_PASTE);  // the last column is the map's
  EXPECT_NE(g_WorldMap.FindEvent(9, 3), nullptr);
}

// The settings: a larger size keeps every chip; a start cell past the map is clamped into
// it after OK; the history is emptied. The colour preview shows the number typed.
TEST_F(WorldMapWnd, TheSettingsResizeKeepingChipsAndClampTheStartCell) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(g_WorldMap.m_nWidth, 20);
  for (int i = 0; i < 20 * 15; ++i)
    g_WorldMap.m_vCell[(static_cast<size_t>(i / 20) << g_WorldMap.m_nPitchShift) + i % 20] = i % 10;
  RecordWorldMapStep();
  long previews[2] = {-2, -2};
  auto settings = [&](const char* width, const char* height, const char* startX) {
    UiSetModalScript([=, &previews](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_WORLD_MAP_SETTINGS) return false;
      UiModalSetText(loop.window, 11210, width);
      UiModalSetText(loop.window, 11211, height);
      UiModalSetText(loop.window, 1213, startX);
      UiModalSetText(loop.window, 1257, "200");
      previews[0] = static_cast<cWorldMapSettingsDlg*>(DlgOfWindow(loop.window))->m_nPreviewColour;
      UiModalSetText(loop.window, 1257, "");
      previews[1] = static_cast<cWorldMapSettingsDlg*>(DlgOfWindow(loop.window))->m_nPreviewColour;
      UiModalSetText(loop.window, 1257, "30");
      UiModalPress(loop.window, 1000);
      return true;
    });
    Command(*map, IDM_WMAP_SETTINGS);
    UiSetModalScript(nullptr);
  };
  settings("25", "18", "30");
  EXPECT_EQ(g_WorldMap.m_nWidth, 25);
  EXPECT_EQ(g_WorldMap.m_nHeight, 18);
  for (int i = 0; i < 20 * 15; ++i) EXPECT_EQ(g_WorldMap.GetCell(i % 20, i / 20), i % 10) << i;
  EXPECT_EQ(g_WorldMap.GetCell(22, 16), 0);
  EXPECT_EQ(g_WorldMap.m_nStartX, 24);
  EXPECT_EQ(g_WorldMap.m_nBackColor, 30);
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), 0);
  EXPECT_EQ(bWorldMapChanged, 1);
  const RGBQUAD& q = g_EditorPalette.entries[200];
  EXPECT_EQ(previews[0], static_cast<long>(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue)));
  EXPECT_EQ(previews[1], -1);
  settings("20", "15", "30");
  EXPECT_EQ(g_WorldMap.m_nStartX, 19);

  // A picture path: the old picture goes before the new one is loaded; one that cannot be
  // loaded is told and leaves none.
  auto picture = [&](const char* path) {
    UiSetModalScript([=](UiModalLoop& loop) {
      if (loop.kind == UiModalKind::MessageBox) return true;
      if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_WORLD_MAP_SETTINGS) return false;
      UiModalSetText(loop.window, 1255, path);
      UiModalPress(loop.window, 1000);
      return true;
    });
    ClearRecordedMessageBoxes();
    Command(*map, IDM_WMAP_SETTINGS);
    UiSetModalScript(nullptr);
  };
  picture("bmp\\WorldBack.bmp");
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  EXPECT_NE(EditorBmp()[EDBMP_WORLD_BACK].hDC, nullptr);
  picture("bmp\\NoSuchPicture.bmp");
  EXPECT_EQ(GetRecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(EditorBmp()[EDBMP_WORLD_BACK].hDC, nullptr);
  EXPECT_EQ(g_WorldMap.m_strBackImage, "bmp\\NoSuchPicture.bmp");
  EXPECT_TRUE(Visible(map->m_hWnd));
  EXPECT_TRUE(IsWindowEnabled(map->m_hWnd));
}

// Selects a combo box's item as a person does, with its notice.
void PickItem(HWND dialog, int id, int item) {
  HWND combo = GetDlgItem(dialog, id);
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}
std::string ItemText(HWND dialog, int id, int item) {
  char text[128] = {};
  SendMessageA(GetDlgItem(dialog, id), LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  return text;
}

// At 200 % the event dialog's picture and the settings' colour, 32 dots each, show
// magnified to 64 dots, as their dialogs are.
TEST_F(WorldMapWnd, ThePreviewsOfItsDialogsAreMagnifiedAtTwiceTheScale) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  cWorldEvent event;
  event.SetDefault();
  std::map<WORD, std::pair<LONG, LONG>> sizes;
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::Dialog) return false;
    const WORD preview =
        loop.templateId == IDD_WORLD_EVENT ? 1070 : (loop.templateId == IDD_WORLD_MAP_SETTINGS ? 1259 : 0);
    if (!preview) return false;
    RECT r{};
    GetClientRect(GetDlgItem(loop.window, preview), &r);
    sizes[loop.templateId] = {r.right, r.bottom};
    UiModalPress(loop.window, 1001);
    return true;
  });
  UiSetScale(200);
  RunWorldEventDialog(map, &WndList, &event);
  Command(*map, IDM_WMAP_SETTINGS);
  UiSetScale(100);
  UiSetModalScript(nullptr);
  using Size = std::pair<LONG, LONG>;
  EXPECT_EQ(sizes[IDD_WORLD_EVENT], Size(64, 64));
  EXPECT_EQ(sizes[IDD_WORLD_MAP_SETTINGS], Size(64, 64));
}

// The event dialog: "道" zeroes and disables the world number and "ワールド" gives it back;
// without a variable the comparison is disabled; a typed world number shows in its page's
// line at once; a variable renamed with "_" is written at once and stays after Cancel.
TEST_F(WorldMapWnd, TheEventDialogFollowsItsControlsAndRenamesAVariableAtOnce) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  ASSERT_GT(g_GValInfo.Size(), 1);
  cWorldEvent event;
  event.SetDefault();
  event.m_vPage[0].m_nWorldNumber = 3;
  const cWorldEvent before = event;
  std::vector<std::string> failures;
  auto expect = [&](bool ok, const char* what) {
    if (!ok) failures.emplace_back(what);
  };
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind == UiModalKind::Dialog && loop.templateId == IDD_INPUT_STRING) {
      UiModalSetText(loop.window, 1003, "改名");
      UiModalPress(loop.window, 1000);
      return true;
    }
    if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_WORLD_EVENT) return false;
    HWND d = loop.window;
    for (const std::string& fault : ComboWidthFaults(d, IDD_WORLD_EVENT)) failures.push_back(fault);
    expect(ItemText(d, 1254, 0).find("ワールド番号 3") != std::string::npos, "line of page 1");
    PickItem(d, 1033, 1);  // 道
    expect(!IsWindowEnabled(GetDlgItem(d, 1245)), "number disabled for a road");
    expect(GetDlgItemInt(d, 1245, nullptr, FALSE) == 0, "number 0 for a road");
    PickItem(d, 1033, 0);
    expect(IsWindowEnabled(GetDlgItem(d, 1245)) != FALSE, "number enabled for a world");
    UiModalSetText(d, 1245, "5");
    expect(ItemText(d, 1254, 0).find("ワールド番号 5") != std::string::npos, "line follows the number");
    PickItem(d, 1249, 0);
    expect(!IsWindowEnabled(GetDlgItem(d, 1253)), "comparison disabled without a variable");
    PickItem(d, 1249, 1);
    expect(IsWindowEnabled(GetDlgItem(d, 1253)) != FALSE, "comparison enabled with a variable");
    UiModalPress(d, 1250);
    UiModalPress(d, 1001);
    return true;
  });
  EXPECT_EQ(RunWorldEventDialog(map, &WndList, &event), 0);
  UiSetModalScript(nullptr);
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  EXPECT_EQ(event, before);
  EXPECT_EQ(g_GValInfo[1].m_strName, "改名");
  V<cValInfo> written;
  ASSERT_EQ(LoadRecordFile(written, "data\\GValInfo.dat"), 1);
  ASSERT_GT(written.Size(), 1);
  EXPECT_EQ(written[1].m_strName, "改名");
  EXPECT_TRUE(IsWindowEnabled(map->m_hWnd));
}

// The event palette: its options are the configuration's and are saved with its place
// when it closes; the count, insertion with the dialog (Cancel takes the template out
// again) and deletion edit the templates; a template copied there pastes on the map; it
// opens again on the line it showed.
TEST_F(WorldMapWnd, TheEventPaletteEditsTheTemplatesAndKeepsItsOptions) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  EditConfig.m_bEvEditPlaced = 0;
  Command(*map, IDM_WMAP_EVENT_MODE);
  cWorldEventPaletteWnd* palette = map->EventPalette();
  ASSERT_NE(palette, nullptr);
  HWND p = palette->m_hWnd;
  CheckDlgButton(p, 1037, BST_CHECKED);
  SendMessageA(p, WM_COMMAND, MAKEWPARAM(1037, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(p, 1037)));
  EXPECT_EQ(EditConfig.m_bEvEditPlaced, 1);

  UiSetModalScript([](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_INPUT_VALUE) return false;
    UiModalSetText(loop.window, 1003, "3");
    UiModalPress(loop.window, 1000);
    return true;
  });
  SendMessageA(p, WM_COMMAND, MAKEWPARAM(11071, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(p, 11071)));
  EXPECT_EQ(g_WorldMap.m_vTemplate.size(), 3u);
  int dialogs = 0;
  UiSetModalScript(PressOnEventDialog(1001, &dialogs));
  SendMessageA(p, WM_COMMAND, MAKEWPARAM(1066, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(p, 1066)));
  EXPECT_EQ(g_WorldMap.m_vTemplate.size(), 3u);
  UiSetModalScript(PressOnEventDialog(1000, &dialogs, "洞窟"));
  SendMessageA(p, WM_COMMAND, MAKEWPARAM(1066, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(p, 1066)));
  UiSetModalScript(nullptr);
  EXPECT_EQ(dialogs, 2);
  ASSERT_EQ(g_WorldMap.m_vTemplate.size(), 4u);
  EXPECT_EQ(g_WorldMap.m_vTemplate[0].m_strName, "洞窟");

  // The line of "洞窟" copied in the list pastes on the map.
  palette->m_List.SelectOnly(0, 1);
  palette->UpdateCurrent();
  SetFocus(palette->m_List.m_hWnd);
  SendMessageA(p, WM_COMMAND, IDM_LIST1_COPY, 0);
  EXPECT_EQ(g_WorldMapEditor.m_bClipFilled, 1);
  EXPECT_EQ(g_WorldMapEditor.m_ClipEvent.m_strName, "洞窟");
  SendMessageA(p, WM_COMMAND, MAKEWPARAM(1067, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(p, 1067)));
  EXPECT_EQ(g_WorldMap.m_vTemplate.size(), 3u);
  // A template picked is painted as one cell, whatever brush the mode had.
  g_WorldMapEditor.m_nBrushW = 3;
  g_WorldMapEditor.m_nBrushH = 2;
  palette->m_List.SelectOnly(2, 1);
  palette->UpdateCurrent();
  EXPECT_EQ(g_WorldMapEditor.m_nCurIndex, 2);
  EXPECT_EQ(g_WorldMapEditor.m_nBrushW, 1);
  EXPECT_EQ(g_WorldMapEditor.m_nBrushH, 1);
  // The list's menu commands edit the templates.
  SetFocus(palette->m_List.m_hWnd);
  SendMessageA(p, WM_COMMAND, IDM_LIST1_PASTE, 0);
  ASSERT_EQ(g_WorldMap.m_vTemplate.size(), 4u);
  EXPECT_EQ(g_WorldMap.m_vTemplate[2].m_strName, "洞窟");
  SendMessageA(p, WM_COMMAND, IDM_LIST1_DELETE, 0);
  EXPECT_EQ(g_WorldMap.m_vTemplate.size(), 3u);
  palette->m_List.SelectOnly(2, 1);
  palette->UpdateCurrent();

  // A right click on the first line selects it and opens the list's menu; its "コピー"
  // fills the map's clipboard too.
  g_WorldMapEditor.m_bClipFilled = 0;
  HWND listWnd = palette->m_List.m_hWnd;
  RECT row{};
  SendMessageA(listWnd, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  POINT at{row.left + 10, (row.top + row.bottom) / 2};
  ClientToScreen(listWnd, &at);
  int menus = 0;
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::PopupMenu) return false;
    ++menus;
    loop.pick = IDM_LIST1_COPY;
    return true;
  });
  SetActiveWindow(p);
  RightClick(at);
  UiSetModalScript(nullptr);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(palette->m_List.GetCurSel(), 0);
  EXPECT_EQ(g_WorldMapEditor.m_bClipFilled, 1);
  palette->m_List.SelectOnly(2, 1);
  palette->UpdateCurrent();
  SetWindowPos(p, nullptr, 123, 234, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

  Command(*map, IDM_WMAP_CHIP_MODE);
  EXPECT_EQ(map->EventPalette(), nullptr);
  cEditConfig saved;
  ASSERT_EQ(saved.Load(EDIT_CONFIG_PATH), 1);
  EXPECT_EQ(saved.m_bEvEditPlaced, 1);
  EXPECT_TRUE(saved.m_WndPos[EDITWND_WORLD_EVENT].m_bValid);
  Command(*map, IDM_WMAP_EVENT_BUTTON);
  ASSERT_NE(map->EventPalette(), nullptr);
  EXPECT_EQ(map->EventPalette()->m_List.GetCurSel(), 2);
  EXPECT_EQ(IsDlgButtonChecked(map->EventPalette()->m_hWnd, 1037), BST_CHECKED);
  RECT place{};
  GetWindowRect(map->EventPalette()->m_hWnd, &place);
  EXPECT_EQ(place.left, 123);
  EXPECT_EQ(place.top, 234);
}

// After every command of the event palette's template list, by key, popup item and button,
// from a template and from the end line: the list highlights one line, the caret on it, and
// that template is the one the map places ("編集" opens it); the end line places none.
TEST_F(WorldMapWnd, AfterEveryTemplateCommandTheHighlightedLineIsTheTemplateTheMapPlaces) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  EditConfig.m_bEvEditPlaced = 0;
  g_WorldMap.m_vTemplate.resize(2);
  g_WorldMap.m_vTemplate[0].m_strName = "A";
  g_WorldMap.m_vTemplate[1].m_strName = "B";
  Command(*map, IDM_WMAP_EVENT_MODE);
  cWorldEventPaletteWnd* palette = map->EventPalette();
  ASSERT_NE(palette, nullptr);
  const HWND p = palette->m_hWnd;
  cCtrlList<cWorldEvent>& list = palette->m_List;
  const HWND box = list.m_hWnd;
  struct sWay {
    const char* name;
    int vk;  // a key pressed in the list, with Ctrl when ctrl is set; 0: none
    bool ctrl;
    UINT item;    // the popup's item picked over the line; 0: none
    WORD button;  // a button of the palette; 0: none
  };
  const sWay ways[] = {
      {"Ctrl+X", 'X', true, 0, 0},
      {"Ctrl+C", 'C', true, 0, 0},
      {"Ctrl+V", 'V', true, 0, 0},
      {"Ctrl+I", 'I', true, 0, 0},
      {"Delete", VK_DELETE, false, 0, 0},
      {"切り取り", 0, false, IDM_LIST1_CUT, 0},
      {"コピー", 0, false, IDM_LIST1_COPY, 0},
      {"貼り付け", 0, false, IDM_LIST1_PASTE, 0},
      {"新規挿入", 0, false, IDM_LIST1_INSERT, 0},
      {"削除", 0, false, IDM_LIST1_DELETE, 0},
      {"挿入", 0, false, 0, IDC_WEVENT_TEMPLATE_INSERT},
      {"編集", 0, false, 0, IDC_WEVENT_TEMPLATE_EDIT},
      {"削除 button", 0, false, 0, IDC_WEVENT_TEMPLATE_DELETE},
      {"データ数", 0, false, 0, IDC_WEVENT_TEMPLATE_COUNT},
  };
  int dialogs = 0, named = 0;
  UINT pick = 0;
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind == UiModalKind::PopupMenu && pick) {
      loop.pick = pick;
      return true;
    }
    if (loop.kind == UiModalKind::Dialog && loop.templateId == IDD_INPUT_VALUE) {
      UiModalSetText(loop.window, 1003, std::to_string(list.RecordCount() + 1).c_str());
      UiModalPress(loop.window, 1000);
      return true;
    }
    if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_WORLD_EVENT) return false;
    ++dialogs;
    UiModalSetText(loop.window, 1002, ("E" + std::to_string(++named)).c_str());
    UiModalPress(loop.window, 1000);
    return true;
  });
  const auto choose = [&](int line) {
    SendMessageA(box, LB_SETSEL, FALSE, -1);
    SendMessageA(box, LB_SETSEL, TRUE, line);
    SendMessageA(box, LB_SETCARETINDEX, static_cast<WPARAM>(line), 0);
    SendMessageA(box, LB_SETANCHORINDEX, static_cast<WPARAM>(line), 0);
    SendMessageA(p, WM_COMMAND, MAKEWPARAM(IDC_WEVENT_TEMPLATES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  };
  const auto key = [&](int vk, bool ctrl) {
    SetActiveWindow(p);
    SetFocus(box);
    if (ctrl) UiInjectKey(box, VK_CONTROL, true);
    UiInjectKeyPress(box, vk);
    if (ctrl) UiInjectKey(box, VK_CONTROL, false);
    Pump();
  };
  for (const sWay& way : ways) {
    for (const bool fromEndLine : {false, true}) {
      const std::string what = std::string(way.name) + (fromEndLine ? ", end line" : "");
      // The first template copied, then the command from the line.
      choose(0);
      key('C', true);
      const int start = fromEndLine ? list.GetCount() - 1 : 0;
      const int templates = list.RecordCount();
      const int before = dialogs;
      if (way.item) {
        RECT row{};
        SendMessageA(box, LB_GETITEMRECT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(&row));
        POINT at{row.left + 10, (row.top + row.bottom) / 2};
        ClientToScreen(box, &at);
        SetActiveWindow(p);
        pick = way.item;
        RightClick(at);
        pick = 0;
      } else {
        choose(start);
        if (way.vk) key(way.vk, way.ctrl);
        if (way.button) {
          SendMessageA(p, WM_COMMAND, MAKEWPARAM(way.button, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(p, way.button)));
          Pump();
        }
      }
      // Every insert opens the event dialog, from the end line too.
      const bool insert = way.vk == 'I' || way.item == IDM_LIST1_INSERT || way.button == IDC_WEVENT_TEMPLATE_INSERT;
      if (insert) {
        EXPECT_EQ(dialogs, before + 1) << what;
        EXPECT_EQ(list.RecordCount(), templates + 1) << what;
      }
      std::vector<int> lit;
      for (int line = 0; line < list.GetCount(); ++line) {
        if (SendMessageA(box, LB_GETSEL, static_cast<WPARAM>(line), 0) > 0) lit.push_back(line);
      }
      ASSERT_EQ(lit.size(), 1u) << what;
      EXPECT_EQ(SendMessageA(box, LB_GETCARETINDEX, 0, 0), lit[0]) << what;
      const bool endLine = list.IsEndLine(lit[0]);
      EXPECT_EQ(g_WorldMapEditor.m_nCurIndex, endLine ? -1 : lit[0]) << what;
      EXPECT_EQ(list.GetCurIndex(), endLine ? -1 : lit[0]) << what;
      if (!endLine) {
        EXPECT_EQ(std::string(g_WorldMapEditor.m_CurTemplate.m_strName.c_str()),
                  std::string(g_WorldMap.m_vTemplate[static_cast<size_t>(lit[0])].m_strName.c_str()))
            << what;
      }
    }
  }
  UiSetModalScript(nullptr);
}

// The colour of the view's pixel, 0xRRGGBB.
DWORD ViewPixel(const cWorldMapWnd& w, int x, int y) { return DibGetPixelRGB(w.m_vCanvas[0].m_Back.hBitmap, x, y); }

// The view: the background in its palette colour (the last one too); sized smaller, the
// view takes the new size.
TEST_F(WorldMapWnd, TheViewDrawsTheBackgroundInItsColourAtItsNewSize) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->m_vCanvas[0].m_Back.hBitmap, nullptr);
  g_WorldMap.m_bUseBackImage = 0;
  std::fill(g_WorldMap.m_vCell.begin(), g_WorldMap.m_vCell.end(), 9999);  // no chip drawn
  g_WorldMap.m_vEvent.clear();
  const RGBQUAD last = g_EditorPalette.entries[255];
  g_EditorPalette.entries[255] = RGBQUAD{0x12, 0x34, 0x56, 0};
  g_WorldMap.m_nBackColor = 255;
  SendMessageA(map->m_hWnd, WM_MOUSEMOVE, 0, At(*map, 2, 3));
  g_EditorPalette.entries[255] = last;
  EXPECT_EQ(ViewPixel(*map, 5 * 32 + 10, 8 * 32 + 10), 0x563412u);
  RECT r{};
  GetWindowRect(map->m_hWnd, &r);
  SetWindowPos(map->m_hWnd, nullptr, 0, 0, r.right - r.left - 160, r.bottom - r.top - 96, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(map->m_nViewW, 640 - 160);
  EXPECT_EQ(map->m_nViewH, 480 - 96);
}

// Each chip type shows in the palette as the map draws it: the inside of its palette cell
// (within the pick's frame) holds the same pixels as a map cell of that type (within the
// grid), whatever lies under either.
TEST_F(WorldMapWnd, ThePaletteShowsEachChipAsTheMapDrawsIt) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  cMapChipPaletteWnd* palette = map->ChipPalette();
  ASSERT_NE(palette, nullptr);
  ASSERT_NE(palette->m_vCanvas[0].m_Back.hBitmap, nullptr);
  g_WorldMap.m_bUseBackImage = 0;
  g_WorldMap.m_vEvent.clear();
  const int types = std::min(g_WorldMap.m_vChip.Size(), cMapChipPaletteWnd::kColumns * 2);
  ASSERT_GE(types, 2);
  for (int type = 0; type < types; ++type) {
    std::fill(g_WorldMap.m_vCell.begin(), g_WorldMap.m_vCell.end(), type);
    map->Redraw();
    palette->Redraw();
    const int px = type % cMapChipPaletteWnd::kColumns * 32, py = type / cMapChipPaletteWnd::kColumns * 32;
    int differ = 0;
    for (int y = 4; y < 28; ++y)
      for (int x = 4; x < 28; ++x)
        differ += DibGetPixelRGB(palette->m_vCanvas[0].m_Back.hBitmap, px + x, py + y) !=
                  ViewPixel(*map, 3 * 32 + x, 2 * 32 + y);
    EXPECT_EQ(differ, 0) << "chip type " << type;
  }
}

// The file the game's world map test walks: a road of passable chips painted with a drag
// from the start cell (9, 7) to (14, 7) and a world placed at its end, saved with Ctrl+S.
// QM_WRITE_REFERENCE=1 writes it again from what the window saves.
TEST_F(WorldMapWnd, ARoadPaintedWithADragAndAWorldPlacedSaveTheWalkedFile) {
  cWorldMapWnd* map = Open();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(g_WorldMap.m_nStartX, 9);
  ASSERT_EQ(g_WorldMap.m_nStartY, 7);
  PickChip(*map, 0, 1);  // chip type 5, "通行可"
  SendMessageA(map->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(*map, 9, 7));
  for (int x = 10; x <= 14; ++x) SendMessageA(map->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, At(*map, x, 7));
  SendMessageA(map->m_hWnd, WM_LBUTTONUP, 0, At(*map, 14, 7));
  EXPECT_EQ(g_WorldMapEditor.UndoCount(), 1);  // one drag, one step
  Command(*map, IDM_WMAP_EVENT_MODE);
  EditConfig.m_bEvEditPlaced = 0;
  EditConfig.m_bEvEditBeforePlace = 0;
  EditConfig.m_bEvAutoWorldNo = 1;
  g_WorldMap.m_vEvent.clear();
  Click(*map, 14, 7);
  ASSERT_EQ(g_WorldMap.m_vEvent.size(), 1u);
  Command(*map, IDM_STAGE_SAVE_KEY);
  ASSERT_EQ(bWorldMapChanged, 0);
  const char* tests = std::getenv("QM_TEST_SOURCE_DIR");
  ASSERT_NE(tests, nullptr) << "run through ctest (QM_TEST_SOURCE_DIR names the tests' folder)";
  const fs::path fixture = fs::path(tests) / "editor/app/fixtures/edited_world_map.dat";
  const char* write = std::getenv("QM_WRITE_REFERENCE");
  if (write && std::string(write) == "1") {
    fs::create_directories(fixture.parent_path());
    fs::copy_file(MapFile(), fixture, fs::copy_options::overwrite_existing);
  }
  EXPECT_EQ(Bytes(MapFile()), Bytes(fixture)) << "the saved map differs from " << fixture;
}

// Every edit of the world map takes its undo step, and what changes nothing takes none.
class WorldMapUndo : public WorldMapWnd {
 protected:
  void SetUp() override {
    WorldMapWnd::SetUp();
    if (HasFatalFailure()) return;
    map_ = Open();
    ASSERT_NE(map_, nullptr);
  }
  // The map as every case finds it: its chips (x + y) mod 3 (none where chips is false),
  // events at (2, 2) and (6, 6), an event on the clipboard, no step; chip 7 the brush;
  // the mode's and the placing options as asked (no dialog, no numbering).
  void Prepare(int mode, bool chips = true, bool editPlaced = false, bool editBefore = false) {
    Command(*map_, mode == WORLDMODE_CHIP ? IDM_WMAP_CHIP_MODE : IDM_WMAP_EVENT_MODE);
    for (int y = 0; y < g_WorldMap.m_nHeight; ++y) {
      for (int x = 0; x < g_WorldMap.m_nWidth; ++x) {
        g_WorldMap.m_vCell[(static_cast<size_t>(y) << g_WorldMap.m_nPitchShift) + static_cast<size_t>(x)] =
            chips ? (x + y) % 3 : 0;
      }
    }
    g_WorldMap.m_vEvent.clear();
    for (const int at : {2, 6}) {
      cWorldEvent ev;
      ev.SetDefault();
      ev.m_strName = at == 2 ? "村" : "城";
      g_WorldMap.SetEventAt(ev, at, at);
    }
    cWorldMapEditor& editor = g_WorldMapEditor;
    editor.m_ClipEvent.SetDefault();
    editor.m_ClipEvent.m_strName = "写";
    editor.m_bClipFilled = 1;
    if (mode == WORLDMODE_CHIP) {
      editor.m_Brush[0][0] = 7;
      editor.m_nBrushW = editor.m_nBrushH = 1;
      editor.m_nCurIndex = 7;
    } else {
      editor.m_CurTemplate.SetDefault();
      editor.m_nCurIndex = 0;
    }
    EditConfig.m_bEvEditPlaced = editPlaced ? 1 : 0;
    EditConfig.m_bEvEditBeforePlace = editBefore ? 1 : 0;
    EditConfig.m_bEvAutoWorldNo = 0;
    editor.ClearHistory();
    map_->UpdateUndo();
  }
  // What a save of the map stores now.
  static std::vector<uint8_t> Stored() {
    cWorldMap copy(g_WorldMap);
    std::unique_ptr<cDataFile> file(cDataFile::InMemory());
    EXPECT_EQ(copy.Write(file.get()), 1);
    return file->Bytes();
  }
  // Ctrl and a key as the map window gets them.
  void CtrlKey(int key) {
    UiInjectKey(map_->m_hWnd, VK_CONTROL, true);
    UiInjectKeyPress(map_->m_hWnd, key);
    UiInjectKey(map_->m_hWnd, VK_CONTROL, false);
    Pump();
  }
  void Drag(UINT down, int fromX, int fromY, int toX, int toY) {
    const WPARAM held = down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON;
    SendMessageA(map_->m_hWnd, down, held, At(*map_, fromX, fromY));
    SendMessageA(map_->m_hWnd, WM_MOUSEMOVE, held, At(*map_, (fromX + toX) / 2, (fromY + toY) / 2));
    SendMessageA(map_->m_hWnd, WM_MOUSEMOVE, held, At(*map_, toX, toY));
    SendMessageA(map_->m_hWnd, down + 1, 0, At(*map_, toX, toY));
    Pump();
  }
  // A popup command over a cell, its dialog (if any) answered with OK, renaming the event
  // where a name is given.
  void Popup(WORD id, int x, int y, const char* name = nullptr) {
    int dialogs = 0;
    UiSetModalScript(PressOnEventDialog(1000, &dialogs, name));
    map_->m_nMenuX = x;
    map_->m_nMenuY = y;
    Command(*map_, id);
    UiSetModalScript(nullptr);
  }
  // A clear command of the menu, its question answered with Yes.
  void Clear(WORD id) {
    ScriptMessageBoxAnswers({IDYES});
    Command(*map_, id);
  }
  // A click on a cell that opens the event dialog, answered with OK (the event renamed
  // where a name is given).
  void ClickThroughDialog(int x, int y, const char* name = nullptr) {
    int dialogs = 0;
    UiSetModalScript(PressOnEventDialog(1000, &dialogs, name));
    Click(*map_, x, y);
    Pump();
    UiSetModalScript(nullptr);
    EXPECT_EQ(dialogs, 1);
  }
  bool UndoShown() {
    return !(GetMenuState(GetMenu(map_->m_hWnd), IDM_WMAP_UNDO, MF_BYCOMMAND) & MF_GRAYED) &&
           (SendMessageA(map_->m_hToolBar, TB_GETSTATE, IDM_WMAP_UNDO, 0) & TBSTATE_ENABLED) != 0;
  }
  bool RedoShown() {
    return !(GetMenuState(GetMenu(map_->m_hWnd), IDM_WMAP_REDO, MF_BYCOMMAND) & MF_GRAYED) &&
           (SendMessageA(map_->m_hToolBar, TB_GETSTATE, IDM_WMAP_REDO, 0) & TBSTATE_ENABLED) != 0;
  }

  cWorldMapWnd* map_ = nullptr;
};

TEST_F(WorldMapUndo, EveryEditOfTheMapIsUndoneAndRedoneExactly) {
  struct sEdit {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> input;
  };
  const auto chip = [this] { Prepare(WORLDMODE_CHIP); };
  const auto event = [this] { Prepare(WORLDMODE_EVENT); };
  const std::vector<sEdit> edits = {
      {"chip click", chip, [this] { Drag(WM_LBUTTONDOWN, 3, 2, 3, 2); }},
      {"chip stroke", chip, [this] { Drag(WM_LBUTTONDOWN, 1, 1, 4, 1); }},
      {"right-drag brush stamped", chip,
       [this] {
         Drag(WM_RBUTTONDOWN, 0, 0, 1, 1);
         Drag(WM_LBUTTONDOWN, 10, 10, 10, 10);
       }},
      {"event placed", event, [this] { Drag(WM_LBUTTONDOWN, 4, 5, 4, 5); }},
      {"event placed through its dialog", [this] { Prepare(WORLDMODE_EVENT, true, false, true); },
       [this] { ClickThroughDialog(8, 3); }},
      {"placed event edited", [this] { Prepare(WORLDMODE_EVENT, true, true); },
       [this] { ClickThroughDialog(2, 2, "新"); }},
      {"popup edit", event, [this] { Popup(IDM_WMAP_EDIT_EVENT, 6, 6, "塔"); }},
      {"popup cut", event, [this] { Popup(IDM_LIST1_CUT, 2, 2); }},
      {"popup paste", event, [this] { Popup(IDM_LIST1_PASTE, 9, 9); }},
      {"popup paste over an event", event, [this] { Popup(IDM_LIST1_PASTE, 6, 6); }},
      {"popup new", event, [this] { Popup(IDM_WMAP_NEW_EVENT, 11, 4, "新"); }},
      {"popup delete", event, [this] { Popup(IDM_LIST1_DELETE, 6, 6); }},
      {"clear chips", chip, [this] { Clear(IDM_WMAP_CLEAR_CHIPS); }},
      {"clear events", event, [this] { Clear(IDM_WMAP_CLEAR_EVENTS); }},
  };
  for (const sEdit& edit : edits) {
    SCOPED_TRACE(edit.name);
    edit.prepare();
    const std::vector<uint8_t> before = Stored();
    edit.input();
    const std::vector<uint8_t> after = Stored();
    EXPECT_NE(after, before) << "the edit changed nothing";
    if (after == before) continue;
    EXPECT_EQ(g_WorldMapEditor.UndoCount(), 1) << "one step an edit";
    EXPECT_TRUE(UndoShown());
    EXPECT_FALSE(RedoShown());
    CtrlKey('Z');
    EXPECT_EQ(Stored(), before) << "Ctrl+Z";
    EXPECT_FALSE(UndoShown());
    EXPECT_TRUE(RedoShown());
    CtrlKey('Y');
    EXPECT_EQ(Stored(), after) << "Ctrl+Y";
    EXPECT_TRUE(UndoShown());
    EXPECT_FALSE(RedoShown());
  }
}

// What changes nothing of the map's chips and events takes no step: the step undone
// before can still be redone. A settings change on the same grid keeps the steps; one of
// another grid empties them (they cannot be undone on it).
TEST_F(WorldMapUndo, WhatChangesNothingTakesNoStepAndTheSettingsKeepTheStepsOfTheSameGrid) {
  // Each from a map without chips, a chip painted and undone: its redo waits.
  const auto paintedAndUndone = [this] {
    Prepare(WORLDMODE_CHIP, false);
    const std::vector<uint8_t> start = Stored();
    Drag(WM_LBUTTONDOWN, 3, 2, 3, 2);
    ASSERT_NE(Stored(), start);
    CtrlKey('Z');
    ASSERT_EQ(Stored(), start);
  };
  cWorldMapEditor& editor = g_WorldMapEditor;
  const auto dialogOk = [](const char* name, const std::function<void()>& input) {
    return [name, input] {
      int dialogs = 0;
      UiSetModalScript(PressOnEventDialog(1000, &dialogs, name));
      input();
      UiSetModalScript(nullptr);
      EXPECT_EQ(dialogs, 1);
    };
  };
  // The event palette's first template edited through its dialog (its button).
  const auto editTemplate = [this] {
    Command(*map_, IDM_WMAP_EVENT_MODE);
    cWorldEventPaletteWnd* palette = map_->EventPalette();
    ASSERT_NE(palette, nullptr);
    const HWND p = palette->m_hWnd;
    palette->m_List.SelectOnly(0, 1);
    palette->UpdateCurrent();
    SendMessageA(p, WM_COMMAND, MAKEWPARAM(IDC_WEVENT_TEMPLATE_EDIT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(p, IDC_WEVENT_TEMPLATE_EDIT)));
    Pump();
  };
  const std::pair<const char*, std::function<void()>> nothings[] = {
      {"a chip painted where it is", [&] { editor.m_Brush[0][0] = 0, Drag(WM_LBUTTONDOWN, 5, 5, 7, 5); }},
      {"a right-drag brush", [&] { Drag(WM_RBUTTONDOWN, 0, 0, 1, 1); }},
      {"clearing no chips", [&] { Clear(IDM_WMAP_CLEAR_CHIPS); }},
      {"an event press without a template",
       [&] {
         Command(*map_, IDM_WMAP_EVENT_MODE);
         editor.m_nCurIndex = -1;
         Drag(WM_LBUTTONDOWN, 4, 4, 4, 4);
       }},
      {"a placed event's dialog kept as it was",
       [&] {
         Command(*map_, IDM_WMAP_EVENT_MODE);
         EditConfig.m_bEvEditPlaced = 1;
         ClickThroughDialog(2, 2);
         EditConfig.m_bEvEditPlaced = 0;
       }},
      {"the popup's edit kept as it was",
       [&] {
         Command(*map_, IDM_WMAP_EVENT_MODE);
         Popup(IDM_WMAP_EDIT_EVENT, 6, 6);
       }},
      {"the popup's copy",
       [&] {
         Command(*map_, IDM_WMAP_EVENT_MODE);
         Popup(IDM_LIST1_COPY, 6, 6);
       }},
      {"a template edited", dialogOk("洞窟", editTemplate)},
  };
  for (const auto& [name, input] : nothings) {
    SCOPED_TRACE(name);
    paintedAndUndone();
    if (HasFatalFailure()) return;
    input();
    EXPECT_EQ(editor.UndoCount(), 0);
    EXPECT_FALSE(UndoShown());
    EXPECT_TRUE(RedoShown());
    CtrlKey('Y');
    EXPECT_EQ(g_WorldMap.GetCell(3, 2), 7);
  }

  // The background colour changed: the step stays, and undoes the chip.
  const auto settings = [this](const char* width, const char* colour) {
    UiSetModalScript([=](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_WORLD_MAP_SETTINGS) return false;
      UiModalSetText(loop.window, 11210, width);
      UiModalSetText(loop.window, 1257, colour);
      UiModalPress(loop.window, 1000);
      return true;
    });
    Command(*map_, IDM_WMAP_SETTINGS);
    UiSetModalScript(nullptr);
  };
  const std::string width = std::to_string(g_WorldMap.m_nWidth);
  settings(width.c_str(), "31");
  EXPECT_EQ(g_WorldMap.m_nBackColor, 31);
  EXPECT_EQ(editor.UndoCount(), 1);
  CtrlKey('Z');
  EXPECT_EQ(g_WorldMap.GetCell(3, 2), 0);
  CtrlKey('Y');
  // Another width: the steps go.
  settings(std::to_string(g_WorldMap.m_nWidth + 2).c_str(), "31");
  EXPECT_EQ(editor.UndoCount(), 0);
  EXPECT_FALSE(UndoShown());
}

}  // namespace world_map_wnd_test
