// Every edit of the stage's cells in the stage editing window takes its undo step: each
// tool, key and command that changes cells, on each edit layer, with and without Shift,
// given as the window gets it (the host's mouse and key events, through the window
// layer's keyboard hook and the accelerators). For each, Ctrl+Z brings back the stored
// bytes of the stage before it exactly and Ctrl+Y those after it; what changes nothing
// takes no step (and leaves the redo side as it was).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "data/stage/stage.h"
#include "editor/app/stage_wnd.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/services/canvas_ops.h"
#include "editor/services/propsheet_wnd.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/host/host_windows.h"
#include "platform/ui/winuser.h"
#include "resources/editor_app_ids.h"
#include "runtime/base/datarecord.h"
#include "stage_wnd_fixture.h"
#include "support/stage_pens.h"

// Named: the test files of the folder are built as one unit.
namespace stage_undo_test {
namespace {

using stage_wnd_fixture::Pump;

// The graphics the cells hold before each edit, and the pens' (1 x 1).
constexpr int kBlock = 3, kChara = 2, kItem = 4, kPen = 5;

class StageUndo : public stage_wnd_fixture::cStageWndFixture {
 protected:
  void SetUp() override {
    cStageWndFixture::SetUp();
    if (HasFatalFailure()) return;
    Rebuild(true);
    stage_ = Stage()->m_hWnd;
    canvas_ = GetDlgItem(stage_, IDC_STAGE_CANVAS);
    ASSERT_NE(canvas_, nullptr);
    ASSERT_TRUE(HostFindWindow(Id(stage_), host_));
  }
  void TearDown() override {
    ScriptMessageBoxAnswers({});
    cStageWndFixture::TearDown();
  }
  static HostWindowId Id(HWND hwnd) { return static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd)); }

  // The cells as every case finds them: blocks over columns 2..7 of rows 4..6, two charas
  // and two items among them; the history emptied (three steps deep) and the pens' entry
  // of every layer graphic kPen. The view shows the stage from its first cell.
  void Prepare(int layer, int tool) {
    g_Stage.m_nUndoDepth = 3;
    Empty(g_Stage.m_vBlock);
    Empty(g_Stage.m_vChara);
    Empty(g_Stage.m_vItem);
    cEdBlock block;
    block.m_sGraphic = kBlock;
    for (int y = 4; y <= 6; ++y) {
      for (int x = 2; x <= 7; ++x) Put(g_Stage.m_vBlock, x, y, block);
    }
    cEdChara chara;
    chara.m_sGraphic = kChara;
    chara.m_cControl = 1;
    cEdItem item;
    item.m_sGraphic = kItem;
    for (const int x : {3, 5}) Put(g_Stage.m_vChara, x, 5, chara);
    for (const int x : {4, 6}) Put(g_Stage.m_vItem, x, x, item);
    g_StageEditor.SetHistoryDepth(g_Stage);
    g_StageEditor.SelectLayer(layer);
    g_StageEditor.SetPenKind(tool);
    stage_pens::SetPens(g_StageEditor, 1, 1, {kPen});
    Stage()->m_nScrollX = Stage()->m_nScrollY = 0;
    Stage()->OnUndoChanged();
    Pump();
  }
  template <class T>
  static void Empty(cCellLayer<T>& layer) {
    cCellLayer<T> empty(layer.size());
    layer.swap(empty);
  }
  // As a loaded stage holds its cells (none written through a reference).
  template <class T>
  static void Put(cCellLayer<T>& layer, int x, int y, const T& value) {
    layer.Set(static_cast<size_t>(g_Stage.CellIndex(x, y)), value);
  }

  // What a save of the stage stores now (written from a copy: a save gives the cells their
  // inheritance and positions).
  static std::vector<uint8_t> Stored() {
    cStage copy(g_Stage);
    std::unique_ptr<cDataFile> file(cDataFile::InMemory());
    EXPECT_EQ(copy.Write(file.get()), 1);
    return file->Bytes();
  }

  // The host's events, each handled before the next is given.
  void Post(HostEvent e) {
    e.window = Id(stage_);
    HostPostEvent(e);
    Pump();
  }
  // The pointer over the middle of a cell of the view.
  void MouseAt(int column, int row, HostEvent& e) {
    POINT p{column * CELL_DOTS + CELL_DOTS / 2, row * CELL_DOTS + CELL_DOTS / 2};
    ClientToScreen(canvas_, &p);
    e.x = p.x - host_.clientX;
    e.y = p.y - host_.clientY;
  }
  void Move(int column, int row) {
    HostEvent e;
    e.kind = HostEventKind::MouseMove;
    MouseAt(column, row, e);
    Post(e);
  }
  void Button(int button, bool down, int column, int row) {
    Move(column, row);
    HostEvent e;
    e.kind = HostEventKind::MouseButton;
    e.button = button;
    e.down = down;
    MouseAt(column, row, e);
    Post(e);
  }
  void Key(int vk, bool down) {
    HostEvent e;
    e.kind = HostEventKind::Key;
    e.vk = vk;
    e.down = down;
    Post(e);
  }
  void Tap(int vk) {
    Key(vk, true);
    Key(vk, false);
  }
  void CtrlKey(int vk) {
    Key(VK_CONTROL, true);
    Tap(vk);
    Key(VK_CONTROL, false);
  }
  // A drag of a button from one cell of the view to another (a click where they are one).
  void Drag(int button, int fromX, int fromY, int toX, int toY) {
    Button(button, true, fromX, fromY);
    Move((fromX + toX) / 2, (fromY + toY) / 2);
    Button(button, false, toX, toY);
  }
  // A right-drag selection over columns 2..5 of rows 4..5 with a key pressed while the
  // button is held (`times` presses, or one held that long: the key's repeats). The drag
  // goes either way, so that two selections in a row never make a double click.
  void SelectAndKey(int vk, bool held, int times) {
    const bool back = (++selections_ % 2) == 0;
    const std::pair<int, int> a{2, 4}, b{5, 5};
    Button(2, true, back ? b.first : a.first, back ? b.second : a.second);
    Move(4, 5);
    Move(back ? a.first : b.first, back ? a.second : b.second);
    for (int k = 0; k < times; ++k) Key(vk, true);  // a key held repeats its press
    if (held) Key(vk, false);
    Button(2, false, back ? a.first : b.first, back ? a.second : b.second);
  }
  // The data window of the placed cell at (x, y) of the edit layer, opened with a right
  // double click: the entry renamed (where a name is given), and OK.
  void RenameCell(int x, int y, const char* name) {
    for (int press = 0; press < 2; ++press) {
      Button(2, true, x, y);
      Button(2, false, x, y);
    }
    const int layer = g_StageEditor.m_nEditLayer;
    iDataWindow* held = Stage()->m_lpPalette[PLTSCOPE_STAGE][layer]->DataWindow(layer);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held->OpenSheet(), nullptr);
    const HWND sheet = held->OpenSheet()->m_hSheet;
    const HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    if (name) SetWindowTextA(GetDlgItem(page, 1002), name);  // the name of every kind's first page
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    Pump();
    EXPECT_EQ(held->OpenSheet(), nullptr);
  }
  // A menu command of the stage window, its question answered with Yes.
  void Command(WORD id) {
    ScriptMessageBoxAnswers({IDYES});
    SendMessageA(stage_, WM_COMMAND, id, 0);
    Pump();
  }

  bool UndoShown() { return ButtonEnabled(IDM_UNDO) && MenuEnabled(IDM_UNDO); }
  bool RedoShown() { return ButtonEnabled(IDM_REDO) && MenuEnabled(IDM_REDO); }

  HWND stage_ = nullptr;
  HWND canvas_ = nullptr;
  HostWindowState host_;
  int selections_ = 0;
};

// One edit: its name, the pen tool it is made with (the selection's keys and the commands
// take any), whether it is made on every layer and with Shift too, and the input.
struct sEdit {
  const char* name;
  int tool;
  bool perLayer;
  bool withShift;
  std::function<void()> input;
};

// Whether an edit changes the stored cells: only where something is there to change (the
// turn of a selection's charas only on the chara layer or with Shift).
bool Changes(const std::string& name, int layer, bool shift) {
  if (name == "selection R") return shift || layer == LAYER_CHARA;
  return true;
}

TEST_F(StageUndo, EveryEditOfTheCellsIsUndoneAndRedoneExactly) {
  const std::vector<sEdit> edits = {
      {"pen stroke", PEN_NORMAL, true, true, [this] { Drag(1, 1, 4, 4, 4); }},
      {"pen click", PEN_NORMAL, true, true, [this] { Drag(1, 9, 8, 9, 8); }},
      {"line", PEN_LINE, true, true, [this] { Drag(1, 1, 5, 8, 5); }},
      {"rectangle", PEN_RECT, true, true, [this] { Drag(1, 1, 3, 3, 7); }},
      {"fill", PEN_FILL, true, true, [this] { Drag(1, 10, 10, 10, 10); }},
      {"selection Q", PEN_NORMAL, true, true, [this] { SelectAndKey('Q', false, 1); }},
      {"selection Q held", PEN_NORMAL, true, true, [this] { SelectAndKey('Q', true, 3); }},
      {"selection D", PEN_NORMAL, true, true, [this] { SelectAndKey('D', false, 1); }},
      {"selection R", PEN_NORMAL, true, true, [this] { SelectAndKey('R', false, 1); }},
      // A selection taken into the pen and stamped elsewhere: the paste of cells.
      {"selection stamped", PEN_NORMAL, true, true,
       [this] {
         SelectAndKey(0, false, 0);
         Drag(1, 9, 9, 9, 9);
       }},
      // A placed cell's data window (each layer has one placed where it is opened).
      {"placed cell's data", PEN_NORMAL, true, false,
       [this] {
         const int layer = g_StageEditor.m_nEditLayer;
         const int x = layer == LAYER_BLOCK ? 2 : (layer == LAYER_CHARA ? 3 : 4);
         RenameCell(x, layer == LAYER_CHARA ? 5 : 4, "renamed");
       }},
      {"clear all", PEN_NORMAL, false, false, [this] { Command(IDM_CLEAR_ALL); }},
      {"clear blocks", PEN_NORMAL, false, false, [this] { Command(IDM_CLEAR_BLOCKS); }},
      {"clear charas", PEN_NORMAL, false, false, [this] { Command(IDM_CLEAR_CHARAS); }},
      {"clear items", PEN_NORMAL, false, false, [this] { Command(IDM_CLEAR_ITEMS); }},
  };
  for (const sEdit& edit : edits) {
    for (int layer = LAYER_BLOCK; layer <= LAYER_ITEM; ++layer) {
      for (bool shift : {false, true}) {
        if ((!edit.perLayer && layer != LAYER_BLOCK) || (!edit.withShift && shift)) continue;
        SCOPED_TRACE(std::string(edit.name) + " layer " + std::to_string(layer) + (shift ? " with Shift" : ""));
        Prepare(layer, edit.tool);
        const std::vector<uint8_t> before = Stored();
        if (shift) Key(VK_SHIFT, true);
        edit.input();
        if (shift) Key(VK_SHIFT, false);
        const std::vector<uint8_t> after = Stored();
        if (!Changes(edit.name, layer, shift)) {
          // Nothing changed: no step to undo.
          EXPECT_EQ(after, before);
          EXPECT_EQ(g_StageEditor.m_Undo.nCount, 0);
          EXPECT_FALSE(UndoShown());
          continue;
        }
        EXPECT_NE(after, before) << "the edit changed nothing";
        if (after == before) continue;
        EXPECT_EQ(g_StageEditor.m_Undo.nCount, 1) << "one step an edit";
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
  }
}

// What changes nothing takes no step: the step undone before can still be redone, and
// Ctrl+Z after it has nothing to undo (one step deep, a step of nothing would have put the
// last edit out of reach). The next edit that changes cells empties the redo side.
TEST_F(StageUndo, WhatChangesNothingTakesNoStepAndKeepsTheRedo) {
  Prepare(LAYER_BLOCK, PEN_NORMAL);
  cCellLayer<cEdItem> noItems(g_Stage.m_vItem.size());
  g_Stage.m_vItem.swap(noItems);
  g_StageEditor.SetHistoryDepth(g_Stage);
  const std::vector<uint8_t> start = Stored();
  Drag(1, 9, 8, 9, 8);
  const std::vector<uint8_t> painted = Stored();
  ASSERT_NE(painted, start);
  CtrlKey('Z');
  ASSERT_EQ(Stored(), start);
  // Each with the pens holding what the block layer's cells hold, and its pen tool.
  const auto with = [](int tool, const std::function<void()>& input) {
    return [tool, input] {
      stage_pens::SetPens(g_StageEditor, 1, 1, {kBlock});
      g_StageEditor.SetPenKind(tool);
      input();
    };
  };
  struct sNothing {
    const char* name;
    std::function<void()> input;
  };
  const auto emptySelection = [this](int times) {
    Button(2, true, 10, 10);
    Move(12, 11);
    for (int k = 0; k < times; ++k) Key('Q', true);
    Key('Q', false);
    Button(2, false, 12, 11);
  };
  const sNothing nothings[] = {
      {"a right click", with(PEN_NORMAL, [this] { SelectAndKey(0, false, 0); })},
      {"R on the block layer", with(PEN_NORMAL, [this] { SelectAndKey('R', false, 1); })},
      {"Q on empty cells", with(PEN_NORMAL, [&] { emptySelection(1); })},
      {"Q on empty cells, held", with(PEN_NORMAL, [&] { emptySelection(3); })},
      {"a click painting what is there", with(PEN_NORMAL, [this] { Drag(1, 3, 4, 3, 4); })},
      {"a stroke painting what is there", with(PEN_NORMAL, [this] { Drag(1, 2, 6, 7, 6); })},
      {"a line over what is there", with(PEN_LINE, [this] { Drag(1, 2, 6, 7, 6); })},
      {"a rectangle over what is there", with(PEN_RECT, [this] { Drag(1, 3, 4, 6, 6); })},
      {"a fill with what is there", with(PEN_FILL, [this] { Drag(1, 2, 5, 2, 5); })},
      {"clearing no items", [this] { Command(IDM_CLEAR_ITEMS); }},
      {"a placed cell's data window's OK", with(PEN_NORMAL, [this] { RenameCell(2, 4, nullptr); })},
      // The stage window's other keys of its table (the record lists' keys, Ctrl+D) and
      // Space, which goes round the three layers.
      {"the keys that edit no cell",
       [this] {
         for (const int key : {'C', 'V', 'X', 'I', 'D'}) CtrlKey(key);
         for (const int key : {VK_DELETE, VK_SPACE, VK_SPACE, VK_SPACE}) Tap(key);
         EXPECT_EQ(g_StageEditor.m_nEditLayer, LAYER_BLOCK);
       }},
  };
  for (const sNothing& nothing : nothings) {
    SCOPED_TRACE(nothing.name);
    nothing.input();
    EXPECT_EQ(Stored(), start);
    EXPECT_EQ(g_StageEditor.m_Undo.nCount, 0);
    EXPECT_FALSE(UndoShown());
    EXPECT_TRUE(RedoShown());
  }
  g_StageEditor.SetPenKind(PEN_NORMAL);
  CtrlKey('Y');
  EXPECT_EQ(Stored(), painted);
  CtrlKey('Z');
  EXPECT_EQ(Stored(), start);
  // An edit: the step undone is out of reach.
  stage_pens::SetPens(g_StageEditor, 1, 1, {kPen});
  Drag(1, 10, 8, 10, 8);
  const std::vector<uint8_t> another = Stored();
  EXPECT_NE(another, start);
  EXPECT_FALSE(RedoShown());
  CtrlKey('Y');
  EXPECT_EQ(Stored(), another);
}

}  // namespace
}  // namespace stage_undo_test
