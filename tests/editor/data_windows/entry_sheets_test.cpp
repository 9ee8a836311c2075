// The block and item data windows, driven headless: the entry under edit by each edit
// context, the inheritance boxes and source, "←"/"→" over the palette copy, the condition
// list's paste, the graphic number's range and the sheet page kept in the configuration.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/data_windows/block_data.h"
#include "editor/data_windows/item_data.h"
#include "editor/services/chips.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editconfig.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/gfx/dib.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/controls_ids.h"
#include "resources/editor_flows_ids.h"
#include "support/coded_chip_sheets.h"
#include "support/inherit_table.h"
#include "support/temp_folder.h"
#include "tests/editor/data_windows/entry_sheet_fixture.h"

namespace entry_sheets_test {

std::string Bytes(const std::string& path) { return TempFolder::ReadText(path); }

using entry_sheet_fixture::EntrySheetTest;

TEST_F(EntrySheetTest, ApplyStoresTheEntryOfEachEditContext) {
  cEdBlock option;  // the project's default block
  option.m_strName.Set("既定");
  g_Stage.m_vBlock[g_Stage.CellIndex(3, 2)] = g_CommonPalette.m_vBlock[2];
  struct Case {
    int target;
    int index;
    const char* stored;  // where the edit lands
  };
  const Case cases[] = {
      {EDIT_CELL, 0, "cell"},
      {EDIT_STAGE_PALETTE, 2, "stage"},
      {EDIT_COMMON_PALETTE, 3, "common"},
      {EDIT_PRJ_OPTION, 0, "option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const V<cEdBlock> commonBefore = g_CommonPalette.m_vBlock, stageBefore = g_Stage.m_vBlockPalette;
    const std::string cellBefore = g_Stage.m_vBlock[g_Stage.CellIndex(3, 2)].m_strName.c_str();
    g_StageEditor.m_bStageChanged = g_StageEditor.m_bCommonChanged = 0;
    const int undoBefore = g_StageEditor.m_Undo.nCount;
    EditConfig.m_nBlockSheetPage = 5;  // no such page: the sheet opens on its first
    if (c.target == EDIT_CELL) {
      g_StageEditor.m_nEditTarget = EDIT_CELL;
      g_StageEditor.m_lpEditBlock = &g_Stage.m_vBlock[g_Stage.CellIndex(3, 2)];
      Make(0);
    } else if (c.target == EDIT_PRJ_OPTION) {
      g_StageEditor.m_nEditTarget = EDIT_PRJ_OPTION;
      g_StageEditor.m_lpEditBlock = &option;
      Make(0);
    } else {
      OpenEntry(0, c.target, c.index);
    }
    // Only a palette entry has a number and steps: elsewhere they are hidden, and the
    // steps disabled as well, as on every page of a palette entry.
    const bool palette = c.target == EDIT_STAGE_PALETTE || c.target == EDIT_COMMON_PALETTE;
    EXPECT_EQ(IsWindowVisible(Item(IDC_BLOCK_NEXT)) != 0, palette);
    EXPECT_EQ(Enabled(IDC_BLOCK_NEXT), palette);
    // A placed cell may take either palette as its source, a stage entry the common
    // palette, the others none.
    EXPECT_EQ(SendMessageA(Item(IDC_BLOCK_SOURCE), CB_GETCOUNT, 0, 0), c.target == EDIT_CELL            ? 3
                                                                       : c.target == EDIT_STAGE_PALETTE ? 2
                                                                                                        : 1);
    EXPECT_EQ(Enabled(IDC_BLOCK_SOURCE), c.target <= EDIT_STAGE_PALETTE);

    Type(IDC_BLOCK_NAME, "新しい名");
    Press(PSBTN_APPLYNOW);
    EXPECT_FALSE(Closed());
    EXPECT_EQ(EditConfig.m_nBlockSheetPage, 0);
    const char* cell = g_Stage.m_vBlock[g_Stage.CellIndex(3, 2)].m_strName.c_str();
    EXPECT_EQ(cell, std::string(c.target == EDIT_CELL ? "新しい名" : cellBefore));
    EXPECT_EQ(g_Stage.m_vBlockPalette[2].m_strName.c_str(),
              std::string(c.target == EDIT_STAGE_PALETTE ? "新しい名" : stageBefore[2].m_strName.c_str()));
    EXPECT_EQ(g_CommonPalette.m_vBlock[3].m_strName.c_str(),
              std::string(c.target == EDIT_COMMON_PALETTE ? "新しい名" : commonBefore[3].m_strName.c_str()));
    EXPECT_EQ(option.m_strName.c_str(), std::string(c.target == EDIT_PRJ_OPTION ? "新しい名" : "既定"));
    EXPECT_EQ(g_StageEditor.m_bStageChanged, c.target == EDIT_CELL || c.target == EDIT_STAGE_PALETTE ? 1 : 0);
    EXPECT_EQ(g_StageEditor.m_bCommonChanged, c.target == EDIT_COMMON_PALETTE ? 1 : 0);
    // A placed cell's edit is one undo step, which brings the old cell back.
    EXPECT_EQ(g_StageEditor.m_Undo.nCount, undoBefore + (c.target == EDIT_CELL ? 1 : 0));
    if (c.target == EDIT_CELL) {
      Press(PSBTN_OK);
      EXPECT_TRUE(Closed());
      ASSERT_TRUE(g_StageEditor.Undo(g_Stage));
      EXPECT_EQ(g_Stage.m_vBlock[g_Stage.CellIndex(3, 2)].m_strName.c_str(), cellBefore);
    } else {
      // Cancel after Apply keeps what was applied.
      Type(IDC_BLOCK_NAME, "取り消す");
      Press(PSBTN_CANCEL);
      EXPECT_TRUE(Closed());
      EXPECT_EQ(std::string(g_StageEditor.m_lpEditBlock->m_strName.c_str()), "新しい名");
    }
    window.reset();
    EXPECT_EQ(lpBlockDataSheet, nullptr);
  }
}

TEST_F(EntrySheetTest, TheArrowsStepThroughThePaletteCopyWhichOkStoresWhole) {
  OpenEntry(0, EDIT_COMMON_PALETTE, 3);
  EXPECT_EQ(Text(IDC_BLOCK_NAME), "c3");
  Type(IDC_BLOCK_NAME, "三");
  // "→" from the last entry wraps to entry 1 (entry 0 is never edited).
  Click(IDC_BLOCK_NEXT);
  EXPECT_EQ(g_StageEditor.m_nEditIndex, 1);
  EXPECT_EQ(Text(IDC_BLOCK_NAME), "c1");
  Type(IDC_BLOCK_NAME, "一");
  Click(IDC_BLOCK_PREV);
  EXPECT_EQ(g_StageEditor.m_nEditIndex, 3);
  EXPECT_EQ(Text(IDC_BLOCK_NAME), "三");  // the copy kept the step's edit
  // Nothing is stored before OK.
  EXPECT_EQ(std::string(g_CommonPalette.m_vBlock[3].m_strName.c_str()), "c3");
  Press(PSBTN_OK);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(std::string(g_CommonPalette.m_vBlock[1].m_strName.c_str()), "一");
  EXPECT_EQ(std::string(g_CommonPalette.m_vBlock[3].m_strName.c_str()), "三");
  EXPECT_EQ(std::string(g_CommonPalette.m_vBlock[2].m_strName.c_str()), "c2");

  // Cancel drops every step's edit.
  const V<cEdBlock> before = g_CommonPalette.m_vBlock;
  OpenEntry(0, EDIT_COMMON_PALETTE, 2);
  Type(IDC_BLOCK_NAME, "x");
  Click(IDC_BLOCK_PREV);
  Type(IDC_BLOCK_NAME, "y");
  Press(PSBTN_CANCEL);
  EXPECT_TRUE(Closed());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(std::string(g_CommonPalette.m_vBlock[i].m_strName.c_str()), before[i].m_strName.c_str());
  }
}

TEST_F(EntrySheetTest, TheBoxesLockTheirFieldsToTheSourceAndNoSourceFreesThemAll) {
  // Stage entry 2 takes its name and graphic from common entry 1.
  cEdBlock& entry = g_Stage.m_vBlockPalette[2];
  entry.m_cInheritKind = INHERIT_COMMON;
  entry.m_sInheritNum = 1;
  entry.m_bbInherit.assign(cEdBlock::kGroups, 0);
  entry.m_bbInherit[0] = entry.m_bbInherit[2] = 1;
  g_Stage.UpdateBlockInheritCommon();
  ASSERT_EQ(std::string(entry.m_strName.c_str()), "c1");
  OpenEntry(0, EDIT_STAGE_PALETTE, 2);
  EXPECT_TRUE(Checked(IDC_BLOCK_INHERIT_NAME));
  EXPECT_FALSE(Enabled(IDC_BLOCK_NAME));
  EXPECT_FALSE(Enabled(IDC_BLOCK_GRAPHIC_KIND));
  EXPECT_TRUE(Enabled(IDC_BLOCK_TYPE));
  EXPECT_EQ(Text(IDC_BLOCK_SOURCE_ENTRY).find("c1") != std::string::npos, true) << Text(IDC_BLOCK_SOURCE_ENTRY);

  // Unchecked, the field keeps the source's value and can be edited; checked again, it
  // takes the source's at once.
  Click(IDC_BLOCK_INHERIT_NAME);
  EXPECT_TRUE(Enabled(IDC_BLOCK_NAME));
  Type(IDC_BLOCK_NAME, "自分");
  Click(IDC_BLOCK_INHERIT_NAME);
  EXPECT_EQ(Text(IDC_BLOCK_NAME), "c1");
  EXPECT_FALSE(Enabled(IDC_BLOCK_NAME));

  // "継承しない": every box unchecked and disabled, every field free.
  Choose(IDC_BLOCK_SOURCE, 0);
  for (WORD box : {IDC_BLOCK_INHERIT_NAME, IDC_BLOCK_INHERIT_GRAPHIC, IDC_BLOCK_INHERIT_TYPE}) {
    EXPECT_FALSE(Checked(box)) << box;
    EXPECT_FALSE(Enabled(box)) << box;
  }
  EXPECT_FALSE(Enabled(IDC_BLOCK_SOURCE_ENTRY));
  EXPECT_TRUE(Enabled(IDC_BLOCK_NAME));
  Press(PSBTN_OK);
  EXPECT_EQ(entry.m_cInheritKind, 0);
  for (int8_t flag : entry.m_bbInherit) EXPECT_EQ(flag, 0);
  EXPECT_EQ(std::string(entry.m_strName.c_str()), "c1");  // the values stay
}

// Every inheritance box of the block's page and of the item's basic page against every
// field of its page (see inherit_table); the mark's number and chooser then follow the
// mark kind.
TEST_F(EntrySheetTest, EveryInheritanceBoxLocksExactlyItsFields) {
  using inherit_table::sGroup;
  const std::vector<sGroup> block = {
      {IDC_BLOCK_INHERIT_NAME, {IDC_BLOCK_NAME}, {}},
      {IDC_BLOCK_INHERIT_CONDS,
       {IDC_APPEAR_CONDS, IDC_BLOCK_COND_INSERT, IDC_BLOCK_COND_EDIT, IDC_BLOCK_COND_DELETE, IDC_BLOCK_JUDGE,
        IDC_BLOCK_ONCE},
       {}},
      {IDC_BLOCK_INHERIT_GRAPHIC,
       {IDC_BLOCK_GRAPHIC_KIND},
       {IDC_BLOCK_GRAPHIC, IDC_BLOCK_GRAPHIC_LIST, IDC_BLOCK_FRAME}},
      {IDC_BLOCK_INHERIT_FRONT, {IDC_BLOCK_FRONT}, {}},
      {IDC_BLOCK_INHERIT_TRANSPARENT, {IDC_BLOCK_TRANSPARENT}, {}},
      {IDC_BLOCK_INHERIT_MARK, {IDC_BLOCK_MARK_KIND}, {IDC_BLOCK_MARK, IDC_BLOCK_MARK_LIST}},
      {IDC_BLOCK_INHERIT_TYPE, {IDC_BLOCK_TYPE}, {}},
      {IDC_BLOCK_INHERIT_SIDE, {IDC_BLOCK_SIDE}, {}},
      {IDC_BLOCK_INHERIT_ACTION, {IDC_BLOCK_ACTION}, {IDC_BLOCK_ACTION_X}},
      {IDC_BLOCK_INHERIT_ITEM, {IDC_BLOCK_ITEM_SOURCE}, {IDC_BLOCK_ITEM}},
      {IDC_BLOCK_INHERIT_SUMMON, {IDC_BLOCK_NO_SUMMON}, {}},
  };
  const std::vector<sGroup> item = {
      {IDC_ITEM_INHERIT_NAME, {IDC_ITEM_NAME}, {}},
      {IDC_ITEM_INHERIT_CONDS,
       {IDC_APPEAR_CONDS, IDC_ITEM_COND_INSERT, IDC_ITEM_COND_EDIT, IDC_ITEM_COND_DELETE, IDC_ITEM_JUDGE,
        IDC_ITEM_ONCE},
       {}},
      {IDC_ITEM_INHERIT_OFFSET_X, {IDC_ITEM_OFFSET_X}, {}},
      {IDC_ITEM_INHERIT_OFFSET_Y, {IDC_ITEM_OFFSET_Y}, {}},
      {IDC_ITEM_INHERIT_GRAPHIC, {IDC_ITEM_GRAPHIC_KIND}, {IDC_ITEM_GRAPHIC, IDC_ITEM_GRAPHIC_LIST, IDC_ITEM_FRAME}},
      {IDC_ITEM_INHERIT_Z, {IDC_ITEM_Z}, {}},
      {IDC_ITEM_INHERIT_TRANSPARENT, {IDC_ITEM_TRANSPARENT}, {}},
      {IDC_ITEM_INHERIT_MARK, {IDC_ITEM_MARK_KIND}, {IDC_ITEM_MARK, IDC_ITEM_MARK_LIST}},
  };
  for (const int markKind : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "mark kind " << markKind);
    auto inheriting = [markKind](auto& entry, auto& source, size_t groups) {
      entry.m_cInheritKind = INHERIT_COMMON;
      entry.m_sInheritNum = 1;
      entry.m_bbInherit.assign(groups, 0);
      entry.m_cMarkDisp = source.m_cMarkDisp = static_cast<int8_t>(markKind);
    };
    inheriting(g_Stage.m_vBlockPalette[2], g_CommonPalette.m_vBlock[1], cEdBlock::kGroups);
    OpenEntry(0, EDIT_STAGE_PALETTE, 2);
    inherit_table::ExpectEachBoxLocksExactlyItsFields(*this, block);
    EXPECT_EQ(Enabled(IDC_BLOCK_MARK), markKind != 0);
    EXPECT_EQ(Enabled(IDC_BLOCK_MARK_LIST), markKind != 0);
    Press(PSBTN_CANCEL);
    inheriting(g_Stage.m_vItemPalette[2], g_CommonPalette.m_vItem[1], cEdItem::kGroups);
    OpenEntry(1, EDIT_STAGE_PALETTE, 2);
    Tab(0);
    inherit_table::ExpectEachBoxLocksExactlyItsFields(*this, item);
    EXPECT_EQ(Enabled(IDC_ITEM_MARK), markKind != 0);
    EXPECT_EQ(Enabled(IDC_ITEM_MARK_LIST), markKind != 0);
    Press(PSBTN_CANCEL);
  }
}

// Each pair of arrows of the block, item and item effect pages steps one entry its own way
// through the stage palette (1 .. 3, wrapping; entry 0 is never edited), and the page shows
// that entry's number and name.
TEST_F(EntrySheetTest, EveryPagesArrowsStepOneEntryTheirWay) {
  struct sPage {
    int kind, tab;
    WORD prev, next, number, name;
    const char* prefix;
  };
  const sPage pages[] = {
      {0, 0, IDC_BLOCK_PREV, IDC_BLOCK_NEXT, IDC_BLOCK_NUMBER, IDC_BLOCK_NAME, "s"},
      {1, 0, IDC_ITEM_PREV, IDC_ITEM_NEXT, IDC_ITEM_NUMBER, IDC_ITEM_NAME, "si"},
      {1, 1, IDC_ITEM_EFFECT_PREV, IDC_ITEM_EFFECT_NEXT, IDC_ITEM_EFFECT_NUMBER, 0, "si"},
  };
  const struct {
    bool next;
    int entry;
  } steps[] = {{true, 3}, {true, 1}, {false, 3}, {false, 2}};
  for (const sPage& page : pages) {
    SCOPED_TRACE(testing::Message() << "page " << page.number);
    OpenEntry(page.kind, EDIT_STAGE_PALETTE, 2);
    Tab(page.tab);
    for (const auto& step : steps) {
      Click(step.next ? page.next : page.prev);
      EXPECT_EQ(g_StageEditor.m_nEditIndex, step.entry);
      EXPECT_EQ(Text(page.number), "No." + std::to_string(step.entry));
      if (page.name != 0) {
        EXPECT_EQ(Text(page.name), page.prefix + std::to_string(step.entry));
      }
    }
    Press(PSBTN_CANCEL);
  }
  // The item's name shows on the effect page's steps too: the name page follows the step.
  OpenEntry(1, EDIT_STAGE_PALETTE, 2);
  Tab(1);
  Click(IDC_ITEM_EFFECT_NEXT);
  Tab(0);
  EXPECT_EQ(Text(IDC_ITEM_NAME), "si3");
  Press(PSBTN_CANCEL);
}

TEST_F(EntrySheetTest, TheItemPageShowsFlagsZeroToSevenAndNoSourceClearsAllThirteen) {
  cEdItem& entry = g_Stage.m_vItemPalette[1];
  entry.m_cInheritKind = INHERIT_COMMON;
  entry.m_sInheritNum = 2;
  entry.m_bbInherit.assign(cEdItem::kGroups, 1);
  const int8_t shown[8] = {1, 0, 1, 1, 0, 0, 1, 0};
  for (int i = 0; i < 8; ++i) entry.m_bbInherit[static_cast<size_t>(i)] = shown[i];
  OpenEntry(2, EDIT_STAGE_PALETTE, 1);
  const WORD boxes[8] = {IDC_ITEM_INHERIT_NAME,        IDC_ITEM_INHERIT_CONDS,   IDC_ITEM_INHERIT_OFFSET_X,
                         IDC_ITEM_INHERIT_OFFSET_Y,    IDC_ITEM_INHERIT_GRAPHIC, IDC_ITEM_INHERIT_Z,
                         IDC_ITEM_INHERIT_TRANSPARENT, IDC_ITEM_INHERIT_MARK};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Checked(boxes[i]), shown[i] != 0) << "flag " << i;
  EXPECT_FALSE(Enabled(IDC_ITEM_NAME));
  EXPECT_TRUE(Enabled(IDC_APPEAR_CONDS));
  EXPECT_FALSE(Enabled(IDC_ITEM_OFFSET_X));
  EXPECT_TRUE(Enabled(IDC_ITEM_Z));

  // An OK without a change keeps the effect page's flags 8-12.
  Press(PSBTN_OK);
  ASSERT_EQ(entry.m_bbInherit.size(), static_cast<size_t>(cEdItem::kGroups));
  for (size_t i = 8; i < 13; ++i) EXPECT_EQ(entry.m_bbInherit[i], 1) << "flag " << i;

  OpenEntry(2, EDIT_STAGE_PALETTE, 1);
  Choose(IDC_ITEM_SOURCE, 0);
  Press(PSBTN_OK);
  EXPECT_EQ(entry.m_cInheritKind, 0);
  ASSERT_EQ(entry.m_bbInherit.size(), static_cast<size_t>(cEdItem::kGroups));
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(entry.m_bbInherit[i], 0) << "flag " << i;
}

TEST_F(EntrySheetTest, TheAppearanceListRefusesToPasteADistanceCondition) {
  cEdCondition distance, status;
  distance.m_cKind = condDistance;
  status.m_cKind = 0;
  struct Case {
    std::vector<cEdCondition> clipboard;
    int pasted;
    size_t boxes;
  };
  const Case cases[] = {{{status, distance}, 0, 1}, {{status}, 1, 0}};
  for (const Case& c : cases) {
    CondClipboard().clear();
    for (const cEdCondition& cond : c.clipboard) CondClipboard().push_back(cond);
    ClearRecordedMessageBoxes();
    OpenEntry(0, EDIT_COMMON_PALETTE, 1);
    SetFocus(Item(IDC_APPEAR_CONDS));
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDM_LIST1_PASTE_KEY, 1), 0);
    Press(PSBTN_OK);
    EXPECT_EQ(g_CommonPalette.m_vBlock[1].m_vCondition.Size(), c.pasted);
    const std::vector<RecordedMessageBox> shown = GetRecordedMessageBoxes();
    ASSERT_EQ(shown.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(shown[0].text, "「距離条件」の貼り付けはできません！");
    }
    window.reset();
  }
}

// A placed block's page: "編集" under the condition list edits the selected condition; a
// right click on the list opens its menu on the page shown; the source entry combo lists
// the palette of the source chosen, each time it changes; the previews are drawn again
// as the controls change.
TEST_F(EntrySheetTest, TheConditionListTheSourceEntriesAndThePreviewsFollowThePerson) {
  cEdCondition first, second;
  first.m_nValue = 1;
  second.m_nValue = 2;
  cEdBlock& cell = g_Stage.m_vBlock[g_Stage.CellIndex(1, 1)];
  cell = g_CommonPalette.m_vBlock[1];
  cell.m_vCondition.push_back(first);
  cell.m_vCondition.push_back(second);
  std::vector<int> edited;  // the value of each condition the dialog was opened on
  const bool condDialog = DialogRegistry().IsRegistered(IDD_COND_EDIT);
  DialogRegistry().Register(IDD_COND_EDIT, [&edited](const sListDialogRequest& request) {
    if (!request.lpContext->bInserted)
      edited.push_back(static_cast<cEdCondition*>(request.lpContext->lpRecord)->m_nValue);
    return 0;
  });
  SetListDialogRunner(&DialogRegistry());
  g_StageEditor.m_nEditTarget = EDIT_CELL;
  g_StageEditor.m_lpEditBlock = &cell;
  Make(0);
  cBlockDataPage& page = *static_cast<cBlockDataSheet*>(window->OpenSheet())->m_lpPage;
  page.m_Conds.SelectOnly(1, 1);
  Click(IDC_BLOCK_COND_EDIT);
  EXPECT_EQ(edited, std::vector<int>{2});

  int menus = 0;
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::PopupMenu) return false;
    menus += loop.menu == page.m_Conds.m_hPopup ? 1 : 0;
    return true;
  });
  SetActiveWindow(Sheet());
  SendMessageA(Page(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Item(IDC_APPEAR_CONDS)),
               MAKELPARAM(HTCLIENT, WM_RBUTTONUP));
  UiSetModalScript(nullptr);
  EXPECT_EQ(menus, 1);

  std::vector<std::string> firstEntries;
  for (int source : {1, 2, 1}) {
    Choose(IDC_BLOCK_SOURCE, source);
    char text[64] = {};
    SendMessageA(Item(IDC_BLOCK_SOURCE_ENTRY), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    firstEntries.emplace_back(text);
  }
  ASSERT_EQ(firstEntries.size(), 3u);
  EXPECT_EQ(firstEntries[0], firstEntries[2]);
  EXPECT_NE(firstEntries[0], firstEntries[1]);
  for (const std::string& entry : firstEntries) {
    EXPECT_TRUE(entry == "001 c1" || entry == "001 s1") << entry;
  }

  for (cCtrlCanvasItem& preview : page.m_vPreview) preview.m_Back.Clear(RGB(255, 0, 0));
  Type(IDC_BLOCK_GRAPHIC, "3");
  for (cCtrlCanvasItem& preview : page.m_vPreview) EXPECT_EQ(DibGetPixelRGB(preview.m_Back.hBitmap, 0, 0), 0u);
  Press(PSBTN_CANCEL);
  SetListDialogRunner(nullptr);
  if (!condDialog) DialogRegistry().Unregister(IDD_COND_EDIT);
}

// The block's and the item's previews show the chip of the graphic source the person
// chooses, at the number and frame the controls show: each source's picture, drawn from
// chip sheets whose every dot tells its sheet and place.
TEST_F(EntrySheetTest, ThePreviewsShowTheChosenGraphicSource) {
  coded_chip_sheets::Make();
  const auto dots = [](const cBitmapDC& b) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) out.push_back(DibGetPixelRGB(b.hBitmap, x, y) & 0xFFFFFF);
    return out;
  };
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "block" : "item");
    OpenEntry(kind, EDIT_COMMON_PALETTE, 2);
    const WORD graphicKind = kind == 0 ? IDC_BLOCK_GRAPHIC_KIND : IDC_ITEM_GRAPHIC_KIND;
    const WORD graphic = kind == 0 ? IDC_BLOCK_GRAPHIC : IDC_ITEM_GRAPHIC;
    const WORD frame = kind == 0 ? IDC_BLOCK_FRAME : IDC_ITEM_FRAME;
    V<cCtrlCanvasItem>& previews = kind == 0
                                       ? static_cast<cBlockDataSheet*>(window->OpenSheet())->m_lpPage->m_vPreview
                                       : static_cast<cItemDataSheet*>(window->OpenSheet())->m_lpBasicPage->m_vPreview;
    ASSERT_EQ(previews.Size(), 2);
    std::vector<std::vector<std::uint32_t>> shown;
    for (const int source : {CHIP_GRAPHIC_BLOCK, CHIP_GRAPHIC_ITEM, CHIP_GRAPHIC_BLOCK}) {
      SCOPED_TRACE(source);
      Choose(graphicKind, source);
      // The chip the controls name, drawn alone.
      cBitmapDC want;
      ASSERT_TRUE(want.Create(32, 32, 32, 0));
      want.Clear(RGB(0, 0, 0));
      DrawPaletteChip(want, 0, 0, kind == 0 ? CHIP_OWNER_BLOCK : CHIP_OWNER_ITEM, source, std::stoi(Text(graphic)),
                      std::stoi(Text(frame)), nullptr, 0, 0, 0);
      for (const cCtrlCanvasItem& preview : previews) EXPECT_EQ(dots(preview.m_Back), dots(want));
      shown.push_back(dots(previews[0].m_Back));
    }
    EXPECT_NE(shown[0], shown[1]) << "the sources' pictures differ";
    Press(PSBTN_CANCEL);
    window.reset();
  }
  coded_chip_sheets::Release();
}

TEST_F(EntrySheetTest, WithoutSpecialBitmapsTheNumberIsDisabledAndKept) {
  // The database holds only entry 0 of the special bitmaps: no number can be chosen.
  g_Database.m_vBmpCharaExc.resize(1);
  cEdBlock& entry = g_CommonPalette.m_vBlock[2];
  entry.m_cGraphicSrc = CHIP_GRAPHIC_SPECIAL;
  entry.m_sGraphic = 5;
  entry.m_sFrame = 17;
  OpenEntry(0, EDIT_COMMON_PALETTE, 2);
  EXPECT_FALSE(Enabled(IDC_BLOCK_GRAPHIC));
  EXPECT_EQ(Text(IDC_BLOCK_GRAPHIC), "5");
  EXPECT_TRUE(Enabled(IDC_BLOCK_FRAME));
  EXPECT_FALSE(Enabled(IDC_BLOCK_GRAPHIC_LIST));
  Press(PSBTN_OK);
  EXPECT_EQ(entry.m_sGraphic, 5);
  EXPECT_EQ(entry.m_sFrame, 17);
}

TEST_F(EntrySheetTest, AStepShowsTheNextEntrysNumbersInItsOwnKindsRanges) {
  // A character chip's frames end at 39 and three special bitmaps end the numbers at 3:
  // the entry stepped to, of another kind, keeps numbers past what the page last allowed.
  g_Database.m_vBmpCharaExc.resize(4);
  cEdBlock& chara = g_CommonPalette.m_vBlock[1];
  chara.m_cGraphicSrc = CHIP_GRAPHIC_CHARA;
  chara.m_sFrame = 5;
  cEdBlock& special = g_CommonPalette.m_vBlock[2];
  special.m_cGraphicSrc = CHIP_GRAPHIC_SPECIAL;
  special.m_sGraphic = 3;
  special.m_sFrame = 200;
  cEdBlock& block = g_CommonPalette.m_vBlock[3];
  block.m_cGraphicSrc = CHIP_GRAPHIC_BLOCK;
  block.m_sGraphic = 50;
  OpenEntry(0, EDIT_COMMON_PALETTE, 1);
  Click(IDC_BLOCK_NEXT);
  EXPECT_EQ(Text(IDC_BLOCK_FRAME), "200");
  Click(IDC_BLOCK_NEXT);
  EXPECT_EQ(Text(IDC_BLOCK_GRAPHIC), "50");
  Press(PSBTN_OK);
  EXPECT_EQ(special.m_sFrame, 200);
  EXPECT_EQ(block.m_sGraphic, 50);
}

TEST_F(EntrySheetTest, AGraphicTakenFromTheSourceKeepsNumbersPastThePagesKind) {
  // Stage entry 2, of three special bitmaps (numbers 1..3), takes its graphic from common
  // entry 1, a block chip numbered past them.
  g_Database.m_vBmpCharaExc.resize(4);
  cEdBlock& source = g_CommonPalette.m_vBlock[1];
  source.m_cGraphicSrc = CHIP_GRAPHIC_BLOCK;
  source.m_sGraphic = 50;
  cEdBlock& entry = g_Stage.m_vBlockPalette[2];
  entry.m_cGraphicSrc = CHIP_GRAPHIC_SPECIAL;
  entry.m_sGraphic = 2;
  entry.m_cInheritKind = INHERIT_COMMON;
  entry.m_sInheritNum = 1;
  entry.m_bbInherit.assign(cEdBlock::kGroups, 0);
  OpenEntry(0, EDIT_STAGE_PALETTE, 2);
  EXPECT_EQ(Text(IDC_BLOCK_GRAPHIC), "2");
  Click(IDC_BLOCK_INHERIT_GRAPHIC);
  EXPECT_EQ(Text(IDC_BLOCK_GRAPHIC), "50");
  Press(PSBTN_OK);
  EXPECT_EQ(entry.m_sGraphic, 50);
}

TEST_F(EntrySheetTest, EachSheetRemembersItsPageOnOkApplyAndCancel) {
  struct Case {
    int kind;
    int32_t* page;
  };
  const Case kinds[] = {{0, &EditConfig.m_nBlockSheetPage}, {2, &EditConfig.m_nItemSheetPage}};
  for (const Case& c : kinds) {
    for (int button : {PSBTN_OK, PSBTN_APPLYNOW, PSBTN_CANCEL}) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", button " << button);
      *c.page = 7;  // a page the sheet does not have: it opens on its first
      OpenEntry(c.kind, EDIT_COMMON_PALETTE, 1);
      EXPECT_NE(Page(), nullptr);
      Press(button);
      EXPECT_EQ(*c.page, 0);
      window.reset();
    }
  }
}

TEST_F(EntrySheetTest, AnUnchangedOkLeavesThePaletteFilesByteIdentical) {
  // Entries as a project holds them: conditions, and stage entries taking fields from the
  // common entries the sheets open.
  cEdCondition cond;
  cond.m_cKind = condCommonVar;
  cond.m_nValue = 3;
  g_CommonPalette.m_vBlock[2].m_vCondition.push_back(cond);
  g_CommonPalette.m_vItem[3].m_vCondition.push_back(cond);
  cEdBlock& block = g_Stage.m_vBlockPalette[1];
  block.m_cInheritKind = INHERIT_COMMON;
  block.m_sInheritNum = 2;
  block.m_bbInherit.assign(cEdBlock::kGroups, 1);
  cEdItem& item = g_Stage.m_vItemPalette[1];
  item.m_cInheritKind = INHERIT_COMMON;
  item.m_sInheritNum = 3;
  item.m_bbInherit.assign(cEdItem::kGroups, 1);
  g_Stage.UpdateBlockInheritCommon();
  g_Stage.UpdateItemInheritCommon();
  for (int kind : {0, 2}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(g_CommonPalette.Save(folder.File("before.cplt4").c_str()), 1);
    ASSERT_EQ(g_Stage.SavePaletteFile(folder.File("before.plt4").c_str()), 1);
    OpenEntry(kind, EDIT_COMMON_PALETTE, 2);
    Click(kind == 0 ? IDC_BLOCK_NEXT : IDC_ITEM_NEXT);
    Press(PSBTN_APPLYNOW);
    Press(PSBTN_OK);
    OpenEntry(kind, EDIT_STAGE_PALETTE, 1);
    Press(PSBTN_OK);
    ASSERT_EQ(g_CommonPalette.Save(folder.File("after.cplt4").c_str()), 1);
    ASSERT_EQ(g_Stage.SavePaletteFile(folder.File("after.plt4").c_str()), 1);
    EXPECT_EQ(Bytes(folder.File("before.cplt4")), Bytes(folder.File("after.cplt4")));
    EXPECT_EQ(Bytes(folder.File("before.plt4")), Bytes(folder.File("after.plt4")));
    window.reset();
  }
}

}  // namespace entry_sheets_test
