// The character data window and the group window, driven headless: the four pages on
// one entry, the inheritance boxes, the rows of one control kind, "←"/"→" over the
// palette copy, Apply by edit context, the remembered page, the flow page's lists with
// their dialogs (stand-ins registered in the dialog registry) and its dialog form over an
// item command's flows, the group boxes of the placed characters, and the record lists of
// every data page and of the stage settings, walked as one table.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "data/palette/palette_context.h"
#include "data/stage/stage_context.h"
#include "editor/data_windows/beside_stage.h"
#include "editor/data_windows/block_data.h"
#include "editor/data_windows/chara_data.h"
#include "editor/data_windows/group_wnd.h"
#include "editor/data_windows/item_data.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/services/chips.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editconfig.h"
#include "editor/services/editor_bitmaps.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/controls_ids.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_flows_ids.h"
#include "support/inherit_table.h"
#include "support/temp_folder.h"
#include "tests/editor/data_windows/chara_sheet_fixture.h"

namespace chara_sheet_test {

std::string Bytes(const std::string& path) { return TempFolder::ReadText(path); }

using chara_sheet_fixture::CharaSheetTest;

TEST_F(CharaSheetTest, PagesAreMadeWhenFirstShownAndShareTheEntryThroughApply) {
  EditConfig.m_nCharaSheetPage = CHARA_PAGE_STATUS;
  Open(EDIT_STAGE_PALETTE, 2);
  // The remembered page opens (the first is made with the sheet); the others have no
  // window until their tab is chosen.
  EXPECT_EQ(Sheet()->GetCurSel(), CHARA_PAGE_STATUS);
  EXPECT_NE(Sheet()->m_lpStatusPage->m_hWnd, nullptr);
  EXPECT_EQ(Sheet()->m_lpLookPage->m_hWnd, nullptr);
  EXPECT_EQ(Sheet()->m_lpFlowPage->m_hWnd, nullptr);
  Type(IDC_STATUS_HP, "77");
  // The basic page shows what the status page left; its edit goes on to the look page,
  // made now, and all reach the palette with one Apply from there.
  Tab(CHARA_PAGE_BASIC);
  EXPECT_EQ(Text(IDC_CHARA_NAME), "s2");
  Type(IDC_CHARA_NAME, "名前");
  Tab(CHARA_PAGE_LOOK);
  EXPECT_NE(Sheet()->m_lpLookPage->m_hWnd, nullptr);
  Type(IDC_LOOK_Z, "6");
  EXPECT_EQ(g_Stage.m_vCharaPalette[2].m_nHP, 10);  // nothing stored before Apply
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(g_Stage.m_vCharaPalette[2].m_nHP, 77);
  EXPECT_EQ(std::string(g_Stage.m_vCharaPalette[2].m_strName.c_str()), "名前");
  EXPECT_EQ(g_Stage.m_vCharaPalette[2].m_cZ, 6);
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 1);
  EXPECT_EQ(EditConfig.m_nCharaSheetPage, CHARA_PAGE_LOOK);
  // Cancel keeps what was applied and remembers its page.
  Tab(CHARA_PAGE_FLOW);
  Press(PSBTN_CANCEL);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(EditConfig.m_nCharaSheetPage, CHARA_PAGE_FLOW);
  EXPECT_EQ(g_Stage.m_vCharaPalette[2].m_nHP, 77);
  EXPECT_EQ(lpCharaDataSheet, nullptr);
}

TEST_F(CharaSheetTest, ApplyStoresTheCharacterOfEachEditContext) {
  cEdChara option;
  option.m_strName.Set("既定");
  option.m_vFlow.push_back(cEdFlow());
  g_Stage.m_vChara[g_Stage.CellIndex(3, 2)] = g_CommonPalette.m_vChara[2];
  g_Stage.m_vChara[g_Stage.CellIndex(0, 0)] = g_CommonPalette.m_vChara[1];
  struct Case {
    int target;
    int index;       // a placed character's cell
    bool steps;      // number label and arrows
    bool kindFixed;  // the control kind cannot change
  };
  const int topLeft = g_Stage.CellIndex(0, 0), placed = g_Stage.CellIndex(3, 2);
  const Case cases[] = {{EDIT_CELL, placed, false, true},
                        {EDIT_CELL, topLeft, false, true},  // the first cell is a cell too
                        {EDIT_STAGE_PALETTE, 2, true, false},
                        {EDIT_COMMON_PALETTE, 3, true, false},
                        {EDIT_PRJ_OPTION, 0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    g_StageEditor.m_bStageChanged = g_StageEditor.m_bCommonChanged = 0;
    const int undoBefore = g_StageEditor.m_Undo.nCount;
    cEdChara* entry = c.target == EDIT_CELL         ? &g_Stage.m_vChara[static_cast<size_t>(c.index)]
                      : c.target == EDIT_PRJ_OPTION ? &option
                                                    : nullptr;
    Open(c.target, c.index, entry);
    EXPECT_EQ(IsWindowVisible(Item(IDC_CHARA_NUMBER)) != 0, c.steps);
    EXPECT_EQ(IsWindowVisible(Item(IDC_CHARA_NEXT)) != 0, c.steps);
    EXPECT_EQ(Enabled(IDC_CHARA_NEXT), c.steps);
    EXPECT_EQ(Enabled(IDC_CHARA_CONTROL), !c.kindFixed);
    EXPECT_FALSE(Enabled(IDC_CHARA_INHERIT_2));
    Type(IDC_CHARA_NAME, "新");
    Press(PSBTN_OK);
    EXPECT_TRUE(Closed());
    const cEdChara& stored = c.target == EDIT_CELL ? std::as_const(g_Stage.m_vChara)[static_cast<size_t>(c.index)]
                             : c.target == EDIT_PRJ_OPTION    ? option
                             : c.target == EDIT_STAGE_PALETTE ? g_Stage.m_vCharaPalette[2]
                                                              : g_CommonPalette.m_vChara[3];
    EXPECT_EQ(std::string(stored.m_strName.c_str()), "新");
    EXPECT_EQ(g_StageEditor.m_bStageChanged, c.target == EDIT_CELL || c.target == EDIT_STAGE_PALETTE ? 1 : 0);
    EXPECT_EQ(g_StageEditor.m_bCommonChanged, c.target == EDIT_COMMON_PALETTE ? 1 : 0);
    // A placed character's edit is one undo step of the chara layer.
    EXPECT_EQ(g_StageEditor.m_Undo.nCount, undoBefore + (c.target == EDIT_CELL ? 1 : 0));
    window.reset();
  }
  // Entry 3 had no flow: opening it gave it the default flow.
  EXPECT_EQ(g_CommonPalette.m_vChara[3].m_vFlow.Size(), 1);
}

TEST_F(CharaSheetTest, ACharacterWithoutFlowsKeepsTheDefaultFlowOnCancel) {
  ASSERT_TRUE(g_Stage.m_vCharaPalette[3].m_vFlow.empty());
  Open(EDIT_STAGE_PALETTE, 3);
  Press(PSBTN_CANCEL);
  EXPECT_EQ(g_Stage.m_vCharaPalette[3].m_vFlow.Size(), 1);
}

// On every page of the sheet the arrows step one entry their own way through the stage
// palette (1 .. 4, wrapping); the pages with the entry's number show the step's.
TEST_F(CharaSheetTest, EveryPagesArrowsStepOneEntryTheirWay) {
  const struct {
    bool next;
    int entry;
  } steps[] = {{true, 3}, {true, 4}, {true, 1}, {false, 4}, {false, 3}};
  for (const int page : {CHARA_PAGE_BASIC, CHARA_PAGE_LOOK, CHARA_PAGE_STATUS, CHARA_PAGE_FLOW}) {
    SCOPED_TRACE(testing::Message() << "page " << page);
    EditConfig.m_nCharaSheetPage = page;
    Open(EDIT_STAGE_PALETTE, 2);
    for (const auto& step : steps) {
      Click(step.next ? IDC_CHARA_NEXT : IDC_CHARA_PREV);
      EXPECT_EQ(g_StageEditor.m_nEditIndex, step.entry);
      if (page != CHARA_PAGE_FLOW) {
        EXPECT_EQ(Text(IDC_CHARA_NUMBER), "No." + std::to_string(step.entry));
      }
    }
    Press(PSBTN_CANCEL);
  }
}

TEST_F(CharaSheetTest, TheArrowsWrapOverThePaletteCopyAndOkStoresBothEntries) {
  EditConfig.m_nCharaSheetPage = CHARA_PAGE_STATUS;
  Open(EDIT_COMMON_PALETTE, 4);
  Type(IDC_STATUS_HP, "44");
  Click(IDC_STATUS_NEXT);  // the last entry wraps to entry 1
  EXPECT_EQ(g_StageEditor.m_nEditIndex, 1);
  EXPECT_EQ(Text(IDC_STATUS_NUMBER), "No.1");
  Type(IDC_STATUS_HP, "11");
  Click(IDC_STATUS_PREV);  // entry 1 wraps to the last
  EXPECT_EQ(g_StageEditor.m_nEditIndex, 4);
  EXPECT_EQ(Text(IDC_STATUS_HP), "44");
  EXPECT_EQ(g_CommonPalette.m_vChara[4].m_nHP, 10);
  Press(PSBTN_OK);
  EXPECT_EQ(g_CommonPalette.m_vChara[1].m_nHP, 11);
  EXPECT_EQ(g_CommonPalette.m_vChara[4].m_nHP, 44);
  // Cancel drops both.
  Open(EDIT_COMMON_PALETTE, 2);
  Type(IDC_STATUS_HP, "99");
  Click(IDC_STATUS_PREV);
  Type(IDC_STATUS_HP, "98");
  Press(PSBTN_CANCEL);
  EXPECT_EQ(g_CommonPalette.m_vChara[1].m_nHP, 11);
  EXPECT_EQ(g_CommonPalette.m_vChara[2].m_nHP, 10);
}

TEST_F(CharaSheetTest, TheBoxesLockToTheSourceAndNoSourceClearsEveryFlag) {
  // Stage entry 2 takes its name and HP from common entry 1.
  cEdChara& entry = g_Stage.m_vCharaPalette[2];
  g_CommonPalette.m_vChara[1].m_nHP = 500;
  entry.m_cInheritKind = INHERIT_COMMON;
  entry.m_sInheritNum = 1;
  entry.m_bbInherit.assign(cEdChara::kGroups, 0);
  entry.m_bbInherit[0] = entry.m_bbInherit[23] = entry.m_bbInherit[36] = 1;
  g_Stage.UpdateCharaInheritCommon();
  Open(EDIT_STAGE_PALETTE, 2);
  EXPECT_TRUE(Checked(IDC_CHARA_INHERIT_1));
  EXPECT_FALSE(Enabled(IDC_CHARA_NAME));
  Tab(CHARA_PAGE_STATUS);
  EXPECT_TRUE(Enabled(IDC_STATUS_INHERIT_HP));
  EXPECT_FALSE(Enabled(IDC_STATUS_HP));
  // Unchecked the value stays and can be edited; checked again the source's shows at once.
  Click(IDC_STATUS_INHERIT_HP);
  EXPECT_TRUE(Enabled(IDC_STATUS_HP));
  Type(IDC_STATUS_HP, "3");
  Click(IDC_STATUS_INHERIT_HP);
  EXPECT_EQ(Text(IDC_STATUS_HP), "500");
  Tab(CHARA_PAGE_FLOW);
  EXPECT_TRUE(Checked(IDC_FLOW_INHERIT));
  EXPECT_FALSE(Enabled(IDC_FLOW_LIST));
  EXPECT_FALSE(Enabled(IDC_FLOW_CMD_INSERT));
  // "継承しない": every box of every page unchecked and disabled.
  Tab(CHARA_PAGE_BASIC);
  Choose(IDC_CHARA_SOURCE, 0);
  EXPECT_FALSE(Checked(IDC_CHARA_INHERIT_1));
  EXPECT_FALSE(Enabled(IDC_CHARA_INHERIT_1));
  EXPECT_TRUE(Enabled(IDC_CHARA_NAME));
  for (int page : {CHARA_PAGE_LOOK, CHARA_PAGE_STATUS, CHARA_PAGE_FLOW}) {
    Tab(page);
    const WORD box = page == CHARA_PAGE_LOOK     ? IDC_LOOK_INHERIT_GRAPHIC
                     : page == CHARA_PAGE_STATUS ? IDC_STATUS_INHERIT_HP
                                                 : IDC_FLOW_INHERIT;
    EXPECT_FALSE(Checked(box)) << page;
    EXPECT_FALSE(Enabled(box)) << page;
  }
  EXPECT_TRUE(Enabled(IDC_FLOW_LIST));
  Press(PSBTN_OK);
  EXPECT_EQ(entry.m_cInheritKind, 0);
  for (int8_t flag : entry.m_bbInherit) EXPECT_EQ(flag, 0);
}

// Every inheritance box of the basic, look and status pages against every field of its
// page: checked, exactly the fields it locks are disabled (those it frees and those another
// rule governs); unchecked again, the fields it frees are enabled and the others as they
// were (the group's number stays with the group box when the range is inherited). The
// mark's number and chooser then follow the mark kind.
TEST_F(CharaSheetTest, EveryInheritanceBoxLocksExactlyItsFields) {
  struct sPage {
    int tab;
    std::vector<inherit_table::sGroup> groups;
  };
  const sPage pages[] = {
      {CHARA_PAGE_BASIC,
       {{IDC_CHARA_INHERIT_1, {IDC_CHARA_NAME}, {}},
        {IDC_CHARA_INHERIT_2, {IDC_CHARA_CONTROL}, {IDC_CHARA_PLAYER}},
        {IDC_CHARA_INHERIT_3, {IDC_CHARA_SIDE}, {}},
        {IDC_CHARA_INHERIT_4, {IDC_CHARA_ID}, {}},
        {IDC_CHARA_INHERIT_5,
         {},
         {IDC_APPEAR_CONDS, IDC_CHARA_COND_INSERT, IDC_CHARA_COND_EDIT, IDC_CHARA_COND_DELETE, IDC_CHARA_JUDGE,
          IDC_CHARA_ONCE}},
        {IDC_CHARA_INHERIT_6, {IDC_CHARA_RIGHT}, {}},
        {IDC_CHARA_INHERIT_7, {}, {IDC_CHARA_CLONES}},
        {IDC_CHARA_INHERIT_8, {IDC_CHARA_OFFSET_X, IDC_CHARA_CLONE_X, IDC_CHARA_MIRROR_X}, {}},
        {IDC_CHARA_INHERIT_9, {IDC_CHARA_OFFSET_Y, IDC_CHARA_CLONE_Y, IDC_CHARA_MIRROR_Y}, {}}}},
      {CHARA_PAGE_LOOK,
       {{IDC_LOOK_INHERIT_GRAPHIC, {IDC_LOOK_GRAPHIC_KIND}, {IDC_LOOK_GRAPHIC, IDC_LOOK_GRAPHIC_LIST, IDC_LOOK_SHIFT}},
        {IDC_LOOK_INHERIT_ANIME, {IDC_LOOK_ANIME}, {}},
        {IDC_LOOK_INHERIT_Z, {IDC_LOOK_Z}, {}},
        {IDC_LOOK_INHERIT_TRANSPARENT, {IDC_LOOK_TRANSPARENT}, {}},
        {IDC_LOOK_INHERIT_INIT_EFFECT, {IDC_LOOK_INIT_EFFECT, IDC_LOOK_INIT_RUN, IDC_LOOK_INIT_LOOP}, {}},
        {IDC_LOOK_INHERIT_DEATH_EFFECT, {IDC_LOOK_DEATH_EFFECT, IDC_LOOK_DEATH_RUN}, {}},
        {IDC_LOOK_INHERIT_MARK, {IDC_LOOK_MARK_KIND}, {IDC_LOOK_MARK, IDC_LOOK_MARK_LIST}},
        {IDC_LOOK_INHERIT_FIXED, {IDC_LOOK_FIXED}, {}},
        {IDC_LOOK_INHERIT_FLIGHT, {IDC_LOOK_FLIGHT}, {}},
        {IDC_LOOK_INHERIT_INVINCIBLE, {IDC_LOOK_INVINCIBLE, IDC_LOOK_INVINCIBLE_EFFECT}, {}},
        {IDC_LOOK_INHERIT_BLOCK, {}, {IDC_LOOK_BLOCK}},
        {IDC_LOOK_INHERIT_GIANT, {IDC_LOOK_GIANT}, {}},
        {IDC_LOOK_INHERIT_SCROLL, {IDC_LOOK_SCROLL}, {}}}},
      {CHARA_PAGE_STATUS,
       {{IDC_STATUS_INHERIT_HP, {IDC_STATUS_HP}, {}},
        {IDC_STATUS_INHERIT_SP, {IDC_STATUS_SP}, {}},
        {IDC_STATUS_INHERIT_BODY_AREA, {IDC_STATUS_BODY_AREA}, {}},
        {IDC_STATUS_INHERIT_BODY_POWER, {IDC_STATUS_BODY_POWER}, {}},
        {IDC_STATUS_INHERIT_BODY_IMPACT, {IDC_STATUS_BODY_IMPACT}, {}},
        {IDC_STATUS_INHERIT_BODY_EFFECT, {IDC_STATUS_BODY_EFFECT}, {}},
        {IDC_STATUS_INHERIT_DEFENCE, {IDC_STATUS_DEFENCE}, {}},
        {IDC_STATUS_INHERIT_RESIST, {IDC_STATUS_RESIST}, {}},
        {IDC_STATUS_INHERIT_STOP, {IDC_STATUS_STOP}, {}},
        {IDC_STATUS_INHERIT_ACT, {}, {IDC_STATUS_ACT_AREA, IDC_STATUS_ACT_JUDGE}},
        {IDC_STATUS_INHERIT_GROUP, {}, {IDC_STATUS_GROUP, IDC_STATUS_GROUP_NUM}},
        {IDC_STATUS_INHERIT_SCORE, {}, {IDC_STATUS_SCORE}},
        {IDC_STATUS_INHERIT_HOLD, {}, {IDC_STATUS_HOLD}}}},
  };
  for (const int markKind : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "mark kind " << markKind);
    cEdChara& entry = g_Stage.m_vCharaPalette[2];
    entry.m_cInheritKind = INHERIT_COMMON;
    entry.m_sInheritNum = 1;
    entry.m_bbInherit.assign(cEdChara::kGroups, 0);
    // A computer character acting in its own range, without a group: the group box is
    // enabled and its number is not, whichever range is inherited.
    for (cEdChara* e : {&entry, &g_CommonPalette.m_vChara[1]}) {
      e->m_cMarkDisp = static_cast<int8_t>(markKind);
      e->m_cActArea = 0;
      e->m_bGroup = 0;
    }
    Open(EDIT_STAGE_PALETTE, 2);
    for (const sPage& page : pages) {
      SCOPED_TRACE(testing::Message() << "page " << page.tab);
      Tab(page.tab);
      inherit_table::ExpectEachBoxLocksExactlyItsFields(*this, page.groups);
      if (page.tab == CHARA_PAGE_LOOK) {
        EXPECT_EQ(Enabled(IDC_LOOK_MARK), markKind != 0);
        EXPECT_EQ(Enabled(IDC_LOOK_MARK_LIST), markKind != 0);
      }
    }
    Press(PSBTN_CANCEL);
    window.reset();
  }
}

// The rows of one control kind on the three pages, each row's box overriding.
TEST_F(CharaSheetTest, PlayerAndComputerRowsFollowTheControlKind) {
  g_Stage.m_vCharaPalette[1].m_cControl = 0;
  g_Stage.m_vCharaPalette[1].m_cActArea = 0;
  Open(EDIT_STAGE_PALETTE, 1);
  struct Row {
    int page;
    WORD id;
    bool computer;  // enabled for a computer character (else for the player)
  };
  const Row rows[] = {{CHARA_PAGE_BASIC, IDC_APPEAR_CONDS, true},  {CHARA_PAGE_BASIC, IDC_CHARA_JUDGE, true},
                      {CHARA_PAGE_BASIC, IDC_CHARA_CLONES, true},  {CHARA_PAGE_LOOK, IDC_LOOK_BLOCK, true},
                      {CHARA_PAGE_LOOK, IDC_LOOK_VIEW, false},     {CHARA_PAGE_STATUS, IDC_STATUS_ACT_AREA, true},
                      {CHARA_PAGE_STATUS, IDC_STATUS_GROUP, true}, {CHARA_PAGE_STATUS, IDC_STATUS_SCORE, true},
                      {CHARA_PAGE_STATUS, IDC_STATUS_HOLD, true}};
  for (int computer : {0, 1}) {
    Tab(CHARA_PAGE_BASIC);
    Choose(IDC_CHARA_CONTROL, computer);
    for (const Row& row : rows) {
      Tab(row.page);
      EXPECT_EQ(Enabled(row.id), row.computer == (computer != 0)) << "computer " << computer << " id " << row.id;
    }
  }
  // A computer character: "全範囲" takes the group away; "画面内" gives the box back and
  // the number follows it.
  Choose(IDC_STATUS_ACT_AREA, 3);
  EXPECT_FALSE(Checked(IDC_STATUS_GROUP));
  EXPECT_FALSE(Enabled(IDC_STATUS_GROUP));
  EXPECT_FALSE(Enabled(IDC_STATUS_GROUP_NUM));
  Choose(IDC_STATUS_ACT_AREA, 0);
  EXPECT_TRUE(Enabled(IDC_STATUS_GROUP));
  EXPECT_FALSE(Enabled(IDC_STATUS_GROUP_NUM));
  Click(IDC_STATUS_GROUP);
  EXPECT_TRUE(Enabled(IDC_STATUS_GROUP_NUM));
  // The player's sight range is off over the whole screen.
  Tab(CHARA_PAGE_BASIC);
  Choose(IDC_CHARA_CONTROL, 0);
  Tab(CHARA_PAGE_LOOK);
  Choose(IDC_LOOK_VIEW, 0);
  EXPECT_FALSE(Enabled(IDC_LOOK_VIEW_RANGE));
  Choose(IDC_LOOK_VIEW, 1);
  EXPECT_TRUE(Enabled(IDC_LOOK_VIEW_RANGE));
  // A checked box keeps its row disabled whatever the kind.
  Tab(CHARA_PAGE_BASIC);
  Choose(IDC_CHARA_SOURCE, 1);
  Click(IDC_CHARA_INHERIT_7);
  Choose(IDC_CHARA_CONTROL, 1);
  EXPECT_FALSE(Enabled(IDC_CHARA_CLONES));
}

TEST_F(CharaSheetTest, TheLookPageRangesFollowTheGraphicKind) {
  g_Database.m_vBmpCharaExc.resize(1);  // no special bitmap to choose
  cEdChara& entry = g_Stage.m_vCharaPalette[1];
  entry.m_cGraphicSrc = CHIP_GRAPHIC_SPECIAL;
  entry.m_sGraphic = 5;
  entry.m_sGraphicShift = 100;
  EditConfig.m_nCharaSheetPage = CHARA_PAGE_LOOK;
  Open(EDIT_STAGE_PALETTE, 1);
  // An empty range disables the number and keeps it; the chooser has no such sheet.
  EXPECT_FALSE(Enabled(IDC_LOOK_GRAPHIC));
  EXPECT_EQ(Text(IDC_LOOK_GRAPHIC), "5");
  EXPECT_FALSE(Enabled(IDC_LOOK_GRAPHIC_LIST));
  EXPECT_EQ(Text(IDC_LOOK_SHIFT), "100");
  Choose(IDC_LOOK_GRAPHIC_KIND, CHIP_GRAPHIC_CHARA);
  EXPECT_EQ(Text(IDC_LOOK_SHIFT), "19");
  EXPECT_TRUE(Enabled(IDC_LOOK_GRAPHIC_LIST));
  Choose(IDC_LOOK_GIANT, 9);  // "×100"
  Press(PSBTN_OK);
  EXPECT_EQ(entry.m_cGiant, 10);
  EXPECT_EQ(entry.m_sGraphicShift, 19);
  // A step shows the next entry's offset within its own kind's range, not the last one's.
  cEdChara& next = g_Stage.m_vCharaPalette[2];
  next.m_cGraphicSrc = CHIP_GRAPHIC_SPECIAL;
  next.m_sGraphicShift = 100;
  Open(EDIT_STAGE_PALETTE, 1);
  Click(IDC_LOOK_NEXT);
  EXPECT_EQ(Text(IDC_LOOK_SHIFT), "100");
  Press(PSBTN_OK);
  EXPECT_EQ(next.m_sGraphicShift, 100);
}

// Where the sheet's window shows a colour: the rectangle around every dot of it (client
// coordinates), empty when none does.
RECT WhereShown(HWND window, std::uint32_t rgb) {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  RECT around{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  UiRedrawNow(window);
  if (!UiGetWindowSurface(window, pixels, width, height)) return RECT{};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) != rgb) continue;
      around = RECT{std::min<LONG>(around.left, x), std::min<LONG>(around.top, y), std::max<LONG>(around.right, x + 1),
                    std::max<LONG>(around.bottom, y + 1)};
    }
  }
  return around.left == INT_MAX ? RECT{} : around;
}

// A control's place in its top-level window's client area.
RECT PlaceIn(HWND window, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(window, &corners[0]);
  ScreenToClient(window, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The previews draw only inside their own controls, at the display's scale: on the look
// page the character's chip (all of one colour here) shows in the top right preview and
// in the one beside the graphic, nowhere else (not over the tabs, beside "No.1" or beside
// "一覧"); once the status page is chosen, only in that page's top right preview, also
// after the hidden look page is drawn again.
TEST_F(CharaSheetTest, PreviewsDrawOnlyInsideTheirControlsAtTheDisplaysScale) {
  constexpr std::uint32_t kChip = 0xC020A0;
  for (int scale : {100, 200}) {
    SCOPED_TRACE(scale);
    UiSetScale(scale);
    for (int i = EDBMP_CHARA; i < EDBMP_CHARA + 2 * EDITOR_CHARA_SHEETS; ++i) {
      ASSERT_TRUE(EditorBmp()[i].Create(64, 480, 32, 0));
      EditorBmp()[i].Clear(RGB(0xC0, 0x20, 0xA0));
    }
    g_Stage.m_vCharaPalette[1].m_cGraphicSrc = CHIP_GRAPHIC_CHARA;
    EditConfig.m_nCharaSheetPage = CHARA_PAGE_LOOK;
    Open(EDIT_STAGE_PALETTE, 1);
    const HWND sheet = SheetWnd();
    auto expectOnlyIn = [&](std::initializer_list<WORD> previews) {
      RECT inside{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
      for (WORD id : previews) {
        const RECT r = PlaceIn(sheet, Item(id));
        EXPECT_EQ(r.right - r.left, 32 * scale / 100) << id;
        EXPECT_EQ(r.bottom - r.top, 32 * scale / 100) << id;
        inside = RECT{std::min(inside.left, r.left), std::min(inside.top, r.top), std::max(inside.right, r.right),
                      std::max(inside.bottom, r.bottom)};
      }
      const RECT shown = WhereShown(sheet, kChip);
      EXPECT_EQ(shown.left, inside.left);
      EXPECT_EQ(shown.top, inside.top);
      EXPECT_EQ(shown.right, inside.right);
      EXPECT_EQ(shown.bottom, inside.bottom);
    };
    Sheet()->m_lpLookPage->Redraw();
    expectOnlyIn({IDC_CHARA_PREVIEW, IDC_LOOK_PREVIEW_GRAPHIC});
    Tab(CHARA_PAGE_STATUS);
    Sheet()->m_lpStatusPage->Redraw();
    Sheet()->m_lpLookPage->Redraw();
    expectOnlyIn({IDC_CHARA_PREVIEW});
    Press(PSBTN_CANCEL);
    for (int i = EDBMP_CHARA; i < EDBMP_CHARA + 2 * EDITOR_CHARA_SHEETS; ++i) EditorBmp()[i].Release();
  }
  UiSetScale(100);
}

TEST_F(CharaSheetTest, AnUnchangedOkOnEveryPageLeavesThePaletteFilesByteIdentical) {
  ASSERT_EQ(g_CommonPalette.Save(folder.File("before.cplt4").c_str()), 1);
  ASSERT_EQ(g_Stage.SavePaletteFile(folder.File("before.plt4").c_str()), 1);
  for (int target : {EDIT_COMMON_PALETTE, EDIT_STAGE_PALETTE}) {
    Open(target, 2);
    for (int page : {CHARA_PAGE_LOOK, CHARA_PAGE_STATUS, CHARA_PAGE_FLOW, CHARA_PAGE_BASIC}) Tab(page);
    Click(IDC_CHARA_NEXT);
    Press(PSBTN_APPLYNOW);
    Press(PSBTN_OK);
    window.reset();
  }
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 0);
  EXPECT_EQ(g_StageEditor.m_bCommonChanged, 0);
  ASSERT_EQ(g_CommonPalette.Save(folder.File("after.cplt4").c_str()), 1);
  ASSERT_EQ(g_Stage.SavePaletteFile(folder.File("after.plt4").c_str()), 1);
  EXPECT_EQ(Bytes(folder.File("before.cplt4")), Bytes(folder.File("after.cplt4")));
  EXPECT_EQ(Bytes(folder.File("before.plt4")), Bytes(folder.File("after.plt4")));
}

// ---- the flow page ----

class FlowPageTest : public CharaSheetTest {
 public:
  std::vector<int> keyRuns;  // what the key-condition stand-in was opened on (1: new)
  int keyAnswer = IDOK;

  void SetUp() override {
    CharaSheetTest::SetUp();
    // The key-condition dialog's stand-in: OK sets Z and X pressed, 0 .. 10 frames.
    DialogRegistry().Register(kKeyCondDialogId, [this](const sListDialogRequest& request) {
      keyRuns.push_back(request.lpContext->bInserted);
      if (keyAnswer != IDOK) return 0;
      auto* key = static_cast<cEdKeyCond*>(request.lpContext->lpRecord);
      key->m_vKey.assign(kKeyCondKeys, keyAny);
      key->m_vKey[11] = key->m_vKey[12] = keyPressed;  // Z, X
      key->m_nPressMin = 0;
      key->m_nPressMax = 10;
      key->m_cKeyJudge = 0;
      return IDOK;
    });
  }
  void OpenFlows(int index = 1) {
    EditConfig.m_nCharaSheetPage = CHARA_PAGE_FLOW;
    Open(EDIT_STAGE_PALETTE, index);
  }
  void Command(WORD id) { SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(id, 1), 0); }
};

TEST_F(FlowPageTest, TheTimingSetsTheNoteAndTheGroup) {
  OpenFlows();
  struct Case {
    int timing;
    const char* note;
    bool group;
  };
  const Case cases[] = {{1, " ", false},
                        {3, "※実行時間0の並列実行コマンド（P-0）のみ実行可", false},
                        {18, "※移動・アクション系以外の並列実行コマンド（P-）のみ実行可", false},
                        {0, " ", true}};
  Choose(IDC_FLOW_GROUP, 2);
  for (const Case& c : cases) {
    Choose(IDC_FLOW_TIMING, c.timing);
    EXPECT_EQ(Text(IDC_FLOW_NOTE), c.note) << c.timing;
    EXPECT_EQ(Enabled(IDC_FLOW_GROUP), c.group) << c.timing;
    if (!c.group) {
      EXPECT_EQ(Text(IDC_FLOW_GROUP), "-") << c.timing;
    }
  }
  // The edit went back into the flow list at once: its row shows the group.
  Choose(IDC_FLOW_GROUP, 2);
  EXPECT_EQ(Rows(IDC_FLOW_LIST)[0], "1 ×0 b -");
  Press(PSBTN_OK);
  EXPECT_EQ(g_Stage.m_vCharaPalette[1].m_vFlow[0].m_cGroup, 2);
  EXPECT_EQ(g_Stage.m_vCharaPalette[1].m_vFlow[0].m_cTrigger, 0);
}

TEST_F(FlowPageTest, TheLastFlowStaysAndInsertedFlowsAreStored) {
  OpenFlows();
  const int beeps = cCtrlListBase::s_nBeeps;
  Click(IDC_FLOW_DELETE);
  EXPECT_EQ(cCtrlListBase::s_nBeeps, beeps + 1);
  EXPECT_EQ(Rows(IDC_FLOW_LIST).size(), 2u);  // the flow and the end line
  Click(IDC_FLOW_INSERT);
  EXPECT_EQ(Rows(IDC_FLOW_LIST).size(), 3u);
  Press(PSBTN_OK);
  EXPECT_EQ(g_Stage.m_vCharaPalette[1].m_vFlow.Size(), 2);
}

// The sheet's own buttons serve the page: the page's "OK" and "ｷｬﾝｾﾙ" (the flow data
// dialog's) are not shown in it, and the sheet's Apply tells that the flow took an edit.
TEST_F(FlowPageTest, AKeyConditionInsertedThroughItsDialogShowsItsRowAndACancelTakesItOut) {
  OpenFlows();
  const HWND apply = GetDlgItem(SheetWnd(), IDC_PS_APPLYNOW);
  EXPECT_FALSE(IsWindowVisible(Item(IDC_FLOW_OK)));
  EXPECT_FALSE(IsWindowVisible(Item(IDC_FLOW_CANCEL)));
  keyAnswer = 0;
  Click(IDC_FLOW_KEY_INSERT);
  EXPECT_EQ(Rows(IDC_FLOW_KEYS).size(), 1u);
  EXPECT_FALSE(IsWindowEnabled(apply)) << "a key condition's dialog cancelled changed the flow";
  keyAnswer = IDOK;
  Click(IDC_FLOW_KEY_INSERT);
  ASSERT_EQ(keyRuns, (std::vector<int>{1, 1}));
  ASSERT_EQ(Rows(IDC_FLOW_KEYS).size(), 2u);
  EXPECT_EQ(Rows(IDC_FLOW_KEYS)[0], "0～10 ： Z + X ");
  EXPECT_TRUE(IsWindowEnabled(apply));
  keyAnswer = 0;
  Click(IDC_FLOW_KEY_INSERT);
  EXPECT_EQ(Rows(IDC_FLOW_KEYS).size(), 2u);
  // The flow's row counts its commands; OK stores the key condition.
  Press(PSBTN_OK);
  const cEdFlow& flow = g_Stage.m_vCharaPalette[1].m_vFlow[0];
  ASSERT_EQ(flow.m_vKeyCond.Size(), 1);
  EXPECT_EQ(flow.m_vKeyCond[0].m_nPressMax, 10);
}

// With the flows inherited every control of the flows is disabled, the key condition's
// insert among them; once the box is unchecked they are enabled again and the insert opens
// its dialog and adds the row.
TEST_F(FlowPageTest, InheritedFlowsTakeNoKeyConditionUntilTheirBoxIsUnchecked) {
  cEdChara& entry = g_Stage.m_vCharaPalette[2];
  entry.m_cInheritKind = INHERIT_COMMON;
  entry.m_sInheritNum = 1;
  entry.m_bbInherit.assign(cEdChara::kGroups, 0);
  OpenFlows(2);
  const WORD controls[] = {IDC_FLOW_INSERT,      IDC_FLOW_DELETE,     IDC_FLOW_LIST,        IDC_FLOW_MEMO,
                           IDC_FLOW_TIMING,      IDC_FLOW_TEST_ONLY,  IDC_FLOW_COND_INSERT, IDC_FLOW_COND_EDIT,
                           IDC_FLOW_COND_DELETE, IDC_FLOW_CONDS,      IDC_FLOW_COND_JUDGE,  IDC_FLOW_COND_LATCH,
                           IDC_FLOW_KEY_INSERT,  IDC_FLOW_KEY_EDIT,   IDC_FLOW_KEY_DELETE,  IDC_FLOW_KEYS,
                           IDC_FLOW_KEY_EASE,    IDC_FLOW_KEY_REPEAT, IDC_FLOW_CMD_INSERT,  IDC_FLOW_CMD_EDIT,
                           IDC_FLOW_CMD_DELETE,  IDC_FLOW_COMMANDS,   IDC_FLOW_ID,          IDC_FLOW_GROUP};
  const size_t keys = Rows(IDC_FLOW_KEYS).size();
  Click(IDC_FLOW_INHERIT);
  ASSERT_TRUE(Checked(IDC_FLOW_INHERIT));
  for (WORD id : controls) EXPECT_FALSE(Enabled(id)) << id;
  Click(IDC_FLOW_INHERIT);
  for (WORD id : controls) {
    if (id == IDC_FLOW_KEY_EDIT || id == IDC_FLOW_KEY_DELETE || id == IDC_FLOW_GROUP) continue;
    EXPECT_TRUE(Enabled(id)) << id;
  }
  Click(IDC_FLOW_KEY_INSERT);
  EXPECT_EQ(keyRuns, std::vector<int>{1});
  EXPECT_EQ(Rows(IDC_FLOW_KEYS).size(), keys + 1);
  Press(PSBTN_CANCEL);
}

TEST_F(FlowPageTest, EveryPastedCommandIsValidatedAndTheCommandDialogOpensOnEdit) {
  // Two commands taking items past the stage's item palette (copied from elsewhere).
  cEdCommand take;
  take.m_cKind = cmdGetItem;
  take.Normalize();
  take.m_vValue[0] = 1;
  take.m_vValue[1] = 90;
  StoredListClipboard<cEdCommand>() = {take, take};
  int opened = 0;
  DialogRegistry().Register(kCommandDialogId, [&](const sListDialogRequest& request) {
    ++opened;
    EXPECT_EQ(request.lpContext->bInserted, 0);
    return 0;
  });
  OpenFlows();
  SetFocus(Item(IDC_FLOW_COMMANDS));
  Command(IDM_LIST4_PASTE_KEY);
  ASSERT_EQ(Rows(IDC_FLOW_COMMANDS).size(), 3u);
  SendMessageA(Item(IDC_FLOW_COMMANDS), LB_SETSEL, TRUE, 1);
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_FLOW_COMMANDS, LBN_SELCHANGE), 0);
  Click(IDC_FLOW_CMD_EDIT);
  EXPECT_EQ(opened, 1);
  Press(PSBTN_OK);
  const cEdFlow& flow = g_Stage.m_vCharaPalette[1].m_vFlow[0];
  ASSERT_EQ(flow.m_vCommand.Size(), 2);
  for (const cEdCommand& command : flow.m_vCommand) EXPECT_EQ(command.m_vValue[1], 1);
}

// A flow shown starts its condition, key and command lists on their first rows and its key
// ease on the flow's; a right click on each list opens that list's own menu; the dialogs
// of the three lists are handed their list (over which they open) and the windows.
TEST_F(FlowPageTest, TheFlowsListsStartOnTheirFirstRowsOpenTheirOwnMenusAndHandTheirListOn) {
  cEdFlow& stored = g_Stage.m_vCharaPalette[1].m_vFlow[0];
  stored.m_cKeyEase = 7;
  cEdCommand command;
  command.m_cKind = cmdGetItem;
  command.Normalize();
  for (int i = 0; i < 2; ++i) {
    stored.m_vCond.push_back(cEdCondition());
    stored.m_vKeyCond.push_back(cEdKeyCond());
    stored.m_vCommand.push_back(command);
  }
  struct Handed {
    void* list = nullptr;
    int handed = 0;
    cWndList* windows = nullptr;
  };
  std::map<WORD, Handed> handed;
  const bool condDialog = DialogRegistry().IsRegistered(IDD_COND_EDIT);
  for (WORD dialog : {IDD_COND_EDIT, kKeyCondDialogId, kCommandDialogId}) {
    DialogRegistry().Register(dialog, [&handed, dialog](const sListDialogRequest& request) {
      handed[dialog] = Handed{request.lpHandedOn, request.bHandedOn, request.lpWndList};
      return 0;
    });
  }
  OpenFlows();
  cCharaFlowPage& page = *Sheet()->m_lpFlowPage;
  const std::vector<cCtrlListBase*> lists = {&page.m_Conds, &page.m_Keys, &page.m_Commands};
  for (cCtrlListBase* l : lists) {
    EXPECT_EQ(l->GetCurSel(), 0) << l->m_hWnd;
    EXPECT_GT(SendMessageA(l->m_hWnd, LB_GETSEL, 0, 0), 0) << l->m_hWnd;  // shown selected
  }
  EXPECT_EQ(Text(IDC_FLOW_KEY_EASE), "7");

  std::vector<HMENU> menus;
  UiSetModalScript([&menus](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::PopupMenu) return false;
    menus.push_back(loop.menu);
    return true;
  });
  SetActiveWindow(SheetWnd());
  for (cCtrlListBase* l : lists) {
    SendMessageA(Page(), WM_SETCURSOR, reinterpret_cast<WPARAM>(l->m_hWnd), MAKELPARAM(HTCLIENT, WM_RBUTTONUP));
  }
  UiSetModalScript(nullptr);
  ASSERT_EQ(menus.size(), lists.size());
  for (size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(menus[i], lists[i]->m_hPopup) << i;

  Click(IDC_FLOW_COND_EDIT);
  Click(IDC_FLOW_KEY_EDIT);
  Click(IDC_FLOW_CMD_EDIT);
  const std::map<WORD, void*> expected = {{IDD_COND_EDIT, static_cast<cCtrlList<cEdCondition>*>(&page.m_Conds)},
                                          {kKeyCondDialogId, static_cast<cCtrlList<cEdKeyCond>*>(&page.m_Keys)},
                                          {kCommandDialogId, static_cast<cCtrlList<cEdCommand>*>(&page.m_Commands)}};
  for (const auto& [dialog, list] : expected) {
    SCOPED_TRACE(dialog);
    ASSERT_EQ(handed.count(dialog), 1u);
    EXPECT_EQ(handed[dialog].list, list);
    EXPECT_EQ(handed[dialog].handed, 1);
    EXPECT_EQ(handed[dialog].windows, &this->list);
  }

  Type(IDC_FLOW_KEY_EASE, "12");
  Press(PSBTN_OK);
  EXPECT_EQ(g_Stage.m_vCharaPalette[1].m_vFlow[0].m_cKeyEase, 12);
  if (!condDialog) DialogRegistry().Unregister(IDD_COND_EDIT);
}

// The dialog form over an item command's flows: Cancel writes nothing, OK the list; the
// operation "変更" fixes the ID. The character's preview, number and inheritance box are
// not shown there; the flow list's buttons are.
TEST_F(FlowPageTest, TheFlowDataDialogEditsTheItemCommandsFlows) {
  V<cEdFlow> flows(1);
  for (int ok : {0, 1}) {
    ItemFlowEdit.lpFlows = &flows;
    ItemFlowEdit.nOperation = 1;
    ItemFlowEdit.nId = 3;
    std::string caption;
    bool idEnabled = true;
    std::vector<WORD> shown;
    UiSetModalScript([&](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::Dialog) return false;
      char text[64] = {};
      GetWindowTextA(loop.window, text, sizeof text);
      caption = text;
      idEnabled = IsWindowEnabled(GetDlgItem(loop.window, IDC_FLOW_ID)) != 0;
      for (WORD id : {IDC_CHARA_PREVIEW, IDC_CHARA_NUMBER, IDC_FLOW_INHERIT, IDC_FLOW_INSERT, IDC_FLOW_DELETE}) {
        if (GetWindowLongA(GetDlgItem(loop.window, id), GWL_STYLE) & WS_VISIBLE) shown.push_back(id);
      }
      SendMessageA(GetDlgItem(loop.window, IDC_FLOW_INSERT), BM_CLICK, 0, 0);
      SendMessageA(GetDlgItem(loop.window, ok ? IDC_FLOW_OK : IDC_FLOW_CANCEL), BM_CLICK, 0, 0);
      return true;
    });
    auto page = std::make_unique<cCharaFlowPage>(&parent, &list, nullptr);
    EXPECT_EQ(ItemFlowEdit.lpPage, page.get());
    EXPECT_EQ(page->DoModal(0), ok ? IDOK : 0);
    EXPECT_EQ(caption, "フローデータ");
    EXPECT_FALSE(idEnabled);
    EXPECT_EQ(shown, (std::vector<WORD>{IDC_FLOW_INSERT, IDC_FLOW_DELETE}));
    EXPECT_EQ(flows.Size(), ok ? 2 : 1) << ok;
    if (ok) {
      EXPECT_EQ(flows[0].m_cId, 3);
    }
  }
}

// ---- the record list rows of every page ----

// The data pages' record lists (the item's effects too) and the stage settings' walked as
// one table: on each row's page "挿入" (OK and Cancel in the record's dialog), the insert
// key and the popup's "新規挿入", "編集" and a double click, "削除", the copy, paste and
// delete keys, and the current row after each; and the list's popup menu on a right
// click. The dialogs are stand-ins registered in the dialog registry.
class RecordListRows : public CharaSheetTest {
 public:
  static constexpr WORD kDialogs[] = {IDD_COND_EDIT, kKeyCondDialogId, kCommandDialogId, IDD_STAGE_BACK,
                                      IDD_ITEM_EFFECT_CHOOSER};
  // What the record dialogs were opened with: the dialog and whether the record was new
  // (-1: no edit context); and what they answer.
  std::vector<std::pair<WORD, int>> opened;
  int answer = IDOK;

  void SetUp() override {
    CharaSheetTest::SetUp();
    for (WORD dialog : kDialogs) {
      DialogRegistry().Register(dialog, [this, dialog](const sListDialogRequest& request) {
        opened.emplace_back(dialog, request.lpContext ? request.lpContext->bInserted : -1);
        return answer;
      });
    }
  }
  void TearDown() override {
    for (WORD dialog : kDialogs) DialogRegistry().Unregister(dialog);
    CharaSheetTest::TearDown();
  }

  // A row of the table: how its sheet opens, its list, its controls and its dialog.
  struct sRow {
    const char* name;
    std::function<cPropSheet*()> open;
    std::function<cCtrlListBase*()> list;
    WORD nList, nInsert, nEdit, nDelete, nInsertKey, nInsertItem;
    WORD nDialog;  // 0: the records are edited on the page
    // Checks that the page's controls show the highlighted record; null: they show none.
    std::function<void()> shows = nullptr;
  };
  // Each command of the row from its second record of two, on its page.
  void StepsOn(const sRow& row, HWND page, cCtrlListBase& records);
};

void RecordListRows::StepsOn(const sRow& row, HWND page, cCtrlListBase& records) {
  const auto command = [&](WORD id, WORD code) {
    if (code == 0) SetFocus(records.m_hWnd);  // a key or a menu item of the list
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  };
  const bool dialog = row.nDialog != 0;
  // Each step from the second row: the records, the dialogs opened (as new or not) and
  // the current row after it.
  struct sStep {
    const char* name;
    WORD first;  // a key sent before (0: none)
    WORD id, code;
    int answer;
    int records;
    int openedAs;  // -2: no dialog
    int current;   // the current row after it (the pasted record after a paste)
  };
  const int kept = dialog ? 2 : 1;  // an insert through the dialog moves past the record
  const sStep steps[] = {
      {"insert, OK", 0, row.nInsert, BN_CLICKED, IDOK, 3, dialog ? 1 : -2, kept},
      {"insert, Cancel", 0, row.nInsert, BN_CLICKED, 0, dialog ? 2 : 3, dialog ? 1 : -2, 1},
      {"insert key", 0, row.nInsertKey, 0, IDOK, 3, dialog ? 1 : -2, kept},
      {"popup insert", 0, row.nInsertItem, 0, IDOK, 3, dialog ? 1 : -2, kept},
      {"edit", 0, row.nEdit, BN_CLICKED, IDOK, 2, dialog ? 0 : -2, 1},
      {"double click", 0, row.nList, LBN_DBLCLK, IDOK, 2, dialog ? 0 : -2, 1},
      {"delete", 0, row.nDelete, BN_CLICKED, IDOK, 1, -2, 1},
      {"copy and paste keys", records.m_nAccelId[LIST_COPY], records.m_nAccelId[LIST_PASTE], 0, IDOK, 3, -2, 1},
      {"popup copy and paste", records.m_nMenuId[LIST_COPY], records.m_nMenuId[LIST_PASTE], 0, IDOK, 3, -2, 1},
      {"cut key", 0, records.m_nAccelId[LIST_CUT], 0, IDOK, 1, -2, 1},
      {"popup cut", 0, records.m_nMenuId[LIST_CUT], 0, IDOK, 1, -2, 1},
      {"delete key", 0, records.m_nAccelId[LIST_DELETE], 0, IDOK, 1, -2, 1},
      {"popup delete", 0, records.m_nMenuId[LIST_DELETE], 0, IDOK, 1, -2, 1},
  };
  for (const sStep& step : steps) {
    if (!step.id) continue;  // the row has no such control
    SCOPED_TRACE(step.name);
    // Back to two records, the second one current.
    while (records.RecordCount() > 2) {
      records.SelectOnly(records.RecordCount() - 1, 1);
      records.Delete(-1, 0);
    }
    while (records.RecordCount() < 2) records.Insert();
    records.SelectOnly(1, 1);
    command(row.nList, LBN_SELCHANGE);
    ASSERT_EQ(records.GetCurSel(), 1);
    opened.clear();
    answer = step.answer;
    if (step.first) command(step.first, 0);
    command(step.id, step.code);
    EXPECT_EQ(records.RecordCount(), step.records);
    if (step.openedAs == -2) {
      EXPECT_TRUE(opened.empty());
    } else {
      EXPECT_EQ(opened, (std::vector<std::pair<WORD, int>>{{row.nDialog, step.openedAs}}));
    }
    EXPECT_EQ(records.GetCurSel(), step.current);
    // The list highlights that row alone, the caret on it: the record the page's
    // controls show, or the one "編集" opens.
    std::vector<int> lit;
    for (int r = 0; r < records.GetCount(); ++r) {
      if (SendMessageA(records.m_hWnd, LB_GETSEL, static_cast<WPARAM>(r), 0) > 0) lit.push_back(r);
    }
    EXPECT_EQ(lit, std::vector<int>{step.current});
    EXPECT_EQ(records.GetCaret(), step.current);
    if (row.shows) row.shows();
  }
}

// A character of the stage palette with two conditions and two flows, the first with two
// conditions, key conditions and commands.
cEdChara TwoOfEach() {
  cEdChara chara;
  chara.m_vCondition.resize(2);
  cEdFlow flow;
  cEdCommand command;
  command.m_cKind = cmdGetItem;
  command.Normalize();
  flow.m_vCond.resize(2);
  flow.m_vKeyCond.resize(2);
  flow.m_vCommand.assign(2, command);
  chara.m_vFlow.assign(2, flow);
  return chara;
}

TEST_F(RecordListRows, EveryRowInsertsEditsAndDeletesItsRecordsByButtonKeyAndMenu) {
  g_Stage.m_vBlockPalette.resize(2);
  g_Stage.m_vBlockPalette[1].m_vCondition.resize(2);
  g_Stage.m_vCharaPalette.assign(2, TwoOfEach());
  g_Stage.m_vBack.resize(2);
  g_Stage.m_vItemPalette.resize(2);
  g_Stage.m_vItemPalette[1].m_vCondition.resize(2);
  g_Stage.m_vItemPalette[1].m_vEffect.resize(2);
  // The flows told apart, for the flow the page's controls show.
  g_Stage.m_vCharaPalette[1].m_vFlow[1].m_strMemo = "second";

  // The stage settings sheet, which the window list deletes once it is closed.
  cStageSettingsSheet* stageSheet = nullptr;
  // The page's sheet, opened on the stage palette's entry 1 (the stage settings: on the
  // stage).
  const auto block = [&]() -> cPropSheet* {
    g_StageEditor.m_lpEditBlock = &g_Stage.m_vBlockPalette[1];
    window = MakeBlockDataWindow(0, &parent, &list);
    return window ? window->OpenSheet() : nullptr;
  };
  const auto chara = [&](int page) {
    return [&, page]() -> cPropSheet* {
      EditConfig.m_nCharaSheetPage = page;
      Open(EDIT_STAGE_PALETTE, 1);
      return window ? window->OpenSheet() : nullptr;
    };
  };
  const auto stage = [&]() -> cPropSheet* {
    stageSheet = new cStageSettingsSheet(&parent, &list, &stageSheet, g_Stage);
    return stageSheet->Create() ? stageSheet : nullptr;
  };
  const auto charaSheet = [&] { return static_cast<cCharaDataSheet*>(window->OpenSheet()); };
  const auto item = [&](int page) {
    return [&, page]() -> cPropSheet* {
      EditConfig.m_nItemSheetPage = page;
      g_StageEditor.m_lpEditItem = &g_Stage.m_vItemPalette[1];
      window = MakeItemDataWindow(2, &parent, &list);
      return window ? window->OpenSheet() : nullptr;
    };
  };
  const auto itemSheet = [&] { return static_cast<cItemDataSheet*>(window->OpenSheet()); };

  // The flow page's controls show and edit the highlighted flow (the end line: a blank one).
  const auto showsFlow = [&] {
    const cCharaFlowPage& flows = *charaSheet()->m_lpFlowPage;
    const int index = flows.m_Flows.m_nCurSel;
    const bool endLine = index == flows.m_vFlowWork.Size();
    EXPECT_TRUE(flows.m_Flow == (endLine ? cEdFlow() : flows.m_vFlowWork[static_cast<size_t>(index)]));
  };
  const sRow rows[] = {
      {"block conditions", block,
       [&] { return &static_cast<cBlockDataSheet*>(window->OpenSheet())->m_lpPage->m_Conds; }, IDC_APPEAR_CONDS,
       IDC_BLOCK_COND_INSERT, IDC_BLOCK_COND_EDIT, IDC_BLOCK_COND_DELETE, IDM_LIST1_INSERT_KEY, IDM_LIST1_INSERT,
       IDD_COND_EDIT},
      {"character conditions", chara(CHARA_PAGE_BASIC), [&] { return &charaSheet()->m_lpBasicPage->m_Conds; },
       IDC_APPEAR_CONDS, IDC_CHARA_COND_INSERT, IDC_CHARA_COND_EDIT, IDC_CHARA_COND_DELETE, IDM_LIST1_INSERT_KEY,
       IDM_LIST1_INSERT, IDD_COND_EDIT},
      {"flows", chara(CHARA_PAGE_FLOW), [&] { return &charaSheet()->m_lpFlowPage->m_Flows; }, IDC_FLOW_LIST,
       IDC_FLOW_INSERT, 0, IDC_FLOW_DELETE, IDM_LIST1_INSERT_KEY, IDM_LIST1_INSERT, 0, showsFlow},
      {"flow conditions", chara(CHARA_PAGE_FLOW), [&] { return &charaSheet()->m_lpFlowPage->m_Conds; }, IDC_FLOW_CONDS,
       IDC_FLOW_COND_INSERT, IDC_FLOW_COND_EDIT, IDC_FLOW_COND_DELETE, IDM_LIST2_INSERT_KEY, IDM_LIST2_INSERT,
       IDD_COND_EDIT},
      {"key conditions", chara(CHARA_PAGE_FLOW), [&] { return &charaSheet()->m_lpFlowPage->m_Keys; }, IDC_FLOW_KEYS,
       IDC_FLOW_KEY_INSERT, IDC_FLOW_KEY_EDIT, IDC_FLOW_KEY_DELETE, IDM_LIST3_INSERT_KEY, IDM_LIST3_INSERT,
       kKeyCondDialogId},
      {"commands", chara(CHARA_PAGE_FLOW), [&] { return &charaSheet()->m_lpFlowPage->m_Commands; }, IDC_FLOW_COMMANDS,
       IDC_FLOW_CMD_INSERT, IDC_FLOW_CMD_EDIT, IDC_FLOW_CMD_DELETE, IDM_LIST4_INSERT_KEY, IDM_LIST4_INSERT,
       kCommandDialogId},
      {"background layers", stage, [&] { return &stageSheet->m_lpBasicPage->m_Backs; }, IDC_STAGE_BACKS,
       IDC_STAGE_BACK_INSERT, IDC_STAGE_BACK_EDIT, IDC_STAGE_BACK_DELETE, IDM_LIST1_INSERT_KEY, IDM_LIST1_INSERT,
       IDD_STAGE_BACK},
      {"item conditions", item(0), [&] { return &itemSheet()->m_lpBasicPage->m_Conds; }, IDC_APPEAR_CONDS,
       IDC_ITEM_COND_INSERT, IDC_ITEM_COND_EDIT, IDC_ITEM_COND_DELETE, IDM_LIST1_INSERT_KEY, IDM_LIST1_INSERT,
       IDD_COND_EDIT},
      {"item effects", item(1), [&] { return &itemSheet()->m_lpEffectPage->m_Effects; }, IDC_ITEM_EFFECT_LIST,
       IDC_ITEM_EFFECT_INSERT, IDC_ITEM_EFFECT_EDIT, IDC_ITEM_EFFECT_DELETE, IDM_LIST1_INSERT_KEY, IDM_LIST1_INSERT,
       IDD_ITEM_EFFECT_CHOOSER},
  };
  // The popup menus shown; message boxes answered.
  HMENU popup = nullptr;
  UiSetModalScript([&popup](UiModalLoop& loop) {
    if (loop.kind == UiModalKind::PopupMenu) popup = loop.menu;
    if (loop.kind == UiModalKind::MessageBox) UiModalPress(loop.window, IDOK);
    return loop.kind == UiModalKind::PopupMenu || loop.kind == UiModalKind::MessageBox;
  });
  for (const sRow& row : rows) {
    SCOPED_TRACE(row.name);
    g_StageEditor.m_nEditTarget = EDIT_STAGE_PALETTE;
    g_StageEditor.m_nEditIndex = 1;
    cPropSheet* sheet = row.open();
    ASSERT_NE(sheet, nullptr);
    const HWND page = reinterpret_cast<HWND>(SendMessageA(sheet->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    cCtrlListBase& records = *row.list();
    ASSERT_EQ(records.RecordCount(), 2);
    SetActiveWindow(sheet->m_hSheet);
    // A right click released over the list shows the list's own popup menu.
    popup = nullptr;
    SendMessageA(page, WM_SETCURSOR, reinterpret_cast<WPARAM>(records.m_hWnd), MAKELPARAM(HTCLIENT, WM_RBUTTONUP));
    EXPECT_NE(popup, nullptr);
    EXPECT_EQ(popup, records.m_hPopup);
    StepsOn(row, page, records);
    SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    MSG idle{nullptr, WM_NULL, 0, 0, 0, {0, 0}};
    list.PreTranslate(&idle);
    window.reset();
    EXPECT_EQ(stageSheet, nullptr);
  }
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

// ---- the group window ----

TEST(CharaGroups, EachGroupHasItsBoxAndNumbersOutsideTheGroupsAreLeftOut) {
  const std::pair<int, WORD> boxes[] = {{0, 1453}, {1, 1413}, {40, 1452}, {41, 1454}, {59, 1472}, {75, 0}, {-1, 0}};
  for (const auto& [group, box] : boxes) EXPECT_EQ(GroupBoxId(group), box) << group;

  cCellLayer<cEdChara> cells(8);
  const std::pair<int, int> placed[] = {{0, 1}, {59, 1}, {75, 1}, {7, 0}};  // group, flag
  for (size_t i = 0; i < std::size(placed); ++i) {
    cEdChara chara;
    chara.m_sGraphic = 1;
    chara.m_sGroupNum = static_cast<int16_t>(placed[i].first);
    chara.m_bGroup = static_cast<uint8_t>(placed[i].second);
    cells.Set(i, chara);
  }
  const auto marks = UsedCharaGroups(cells);
  for (int group = 0; group < kCharaGroups; ++group) {
    EXPECT_EQ(marks[static_cast<size_t>(group)], group == 0 || group == 59 ? 1 : 0) << group;
  }
}

TEST_F(CharaSheetTest, TheGroupWindowShowsThePlacedGroupsPassesShortcutsOnAndStaysOpen) {
  for (int group : {0, 1, 40, 41, 59, 75}) {
    cEdChara chara = g_Stage.m_vCharaPalette[1];
    chara.m_bGroup = 1;
    chara.m_sGroupNum = static_cast<int16_t>(group);
    g_Stage.m_vChara[g_Stage.CellIndex(group % 10, group / 10)] = chara;
  }
  // The stage window's stand-in counts the commands it is sent.
  std::vector<WPARAM> sent;
  static std::vector<WPARAM>* s_lpSent = nullptr;
  s_lpSent = &sent;
  SetWindowLongPtrA(parent.m_hWnd, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                      if (message == WM_COMMAND && s_lpSent) s_lpSent->push_back(wParam);
                      return DefWindowProcA(hwnd, message, wParam, lParam);
                    }));
  cCharaGroupWnd groups(&parent, &list);
  ASSERT_TRUE(groups.CreateModeless(0, true));
  const HWND w = groups.m_hWnd;
  auto pressed = [&](int group) { return SendMessageA(GetDlgItem(w, GroupBoxId(group)), BM_GETCHECK, 0, 0) == 1; };
  for (int group = 0; group < kCharaGroups; ++group) {
    const bool used = group == 0 || group == 1 || group == 40 || group == 41 || group == 59;
    EXPECT_EQ(pressed(group), used) << group;
  }
  char caption[8] = {};
  GetWindowTextA(GetDlgItem(w, GroupBoxId(41)), caption, sizeof caption);
  EXPECT_STREQ(caption, "41");
  // A click changes nothing; a placed group taken away shows at the next redraw.
  SendMessageA(GetDlgItem(w, GroupBoxId(2)), BM_CLICK, 0, 0);
  EXPECT_FALSE(pressed(2));
  g_Stage.m_vChara[g_Stage.CellIndex(1, 0)].m_bGroup = 0;
  groups.Redraw();
  EXPECT_FALSE(pressed(1));
  // The close box and minimising leave it; Ctrl+Z goes to the stage window.
  SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  SendMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_FALSE(IsIconic(w));
  SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDM_UNDO_KEY, 1), 0);
  SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDM_PLT_EDIT, 0), 0);
  EXPECT_EQ(sent, std::vector<WPARAM>{IDM_UNDO_KEY});
  s_lpSent = nullptr;
  // Its place is kept when it goes.
  groups.Destroy();
  EXPECT_EQ(EditConfig.m_WndPos[EDITWND_CHARA_GROUP].m_bValid, 1);
}

// The group window opens beside the stage window: below it, else above it, else right
// of it, else left of it, never over the stage window, its title bar or its menu, whole on
// the screen; where no side has room, where it covers least of the stage window.
TEST(GroupWindowPlace, BesideTheStageWindowNeverOverIt) {
  struct Case {
    RECT stage;
    int width, height;
    RECT expected;
  };
  const RECT work{0, 0, 1024, 728};
  const Case cases[] = {
      {{50, 50, 720, 640}, 1000, 60, {24, 648, 1024, 708}},  // below, pulled left onto the screen
      {{50, 50, 720, 640}, 500, 60, {50, 648, 550, 708}},    // below, in line with the stage window
      {{50, 200, 720, 700}, 500, 60, {50, 112, 550, 172}},   // no room below: above, clear of a 20-dot title
      {{50, 60, 720, 700}, 250, 60, {728, 60, 978, 120}},    // no room below or above: right of it
      {{300, 60, 1000, 700}, 250, 60, {42, 60, 292, 120}},   // nor right: left of it
      {{50, 60, 720, 700}, 500, 60, {50, 0, 550, 60}},       // no room beside it: over its title bar only
      {{-300, -40, 300, 500}, 500, 60, {0, 508, 500, 568}},  // a stage window partly off the screen
      // At 200 %: a stage window as tall as the screen, the group window right of it.
      {{0, 23, 1200, 1040}, 600, 160, {1208, 23, 1808, 183}},
  };
  const RECT large{0, 0, 1920, 1040};
  for (const Case& c : cases) {
    const RECT at = GroupWindowPlace(c.stage, c.width, c.height, c.stage.bottom > 1000 ? large : work, 20);
    EXPECT_EQ(std::vector<LONG>({at.left, at.top, at.right, at.bottom}),
              std::vector<LONG>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
        << c.stage.top << " " << c.width;
  }
}

TEST_F(CharaSheetTest, TheGroupWindowOpensBelowTheStageWindowElseWhereItWasPut) {
  RECT stage{};
  SetWindowPos(parent.m_hWnd, nullptr, 50, 50, 400, 300, SWP_NOZORDER);
  GetWindowRect(parent.m_hWnd, &stage);
  RECT at{};
  {
    cCharaGroupWnd groups(&parent, &list);
    ASSERT_TRUE(groups.CreateModeless(0, true));
    GetWindowRect(groups.m_hWnd, &at);
    EXPECT_EQ(at.left, stage.left);
    EXPECT_EQ(at.top, stage.bottom + 8);
    // Moved by the person, it comes back there; a place off the screen is brought back.
    SetWindowPos(groups.m_hWnd, nullptr, 120, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  // A place stored over the stage window (at another scale, where the stage window was
  // smaller) is corrected: below the stage window again, and stored so when it goes.
  {
    EditConfig.m_WndPos[EDITWND_CHARA_GROUP].Set(stage.left + 20, stage.bottom - 40, 0, 0);
    cCharaGroupWnd groups(&parent, &list);
    ASSERT_TRUE(groups.CreateModeless(0, true));
    GetWindowRect(groups.m_hWnd, &at);
    EXPECT_EQ(at.left, stage.left);
    EXPECT_EQ(at.top, stage.bottom + 8);
    // The stage window grown over it since: moved beside it again as it shows.
    SetWindowPos(parent.m_hWnd, nullptr, 50, 50, 400, at.bottom, SWP_NOZORDER);
    RECT grown{};
    GetWindowRect(parent.m_hWnd, &grown);
    groups.KeepBesideStage();
    GetWindowRect(groups.m_hWnd, &at);
    EXPECT_FALSE(OverStageWindow(at, grown, GetSystemMetrics(SM_CYCAPTION)));
    groups.Destroy();
    EXPECT_EQ(EditConfig.m_WndPos[EDITWND_CHARA_GROUP].m_nX, at.left);
    EXPECT_EQ(EditConfig.m_WndPos[EDITWND_CHARA_GROUP].m_nY, at.top);
    SetWindowPos(parent.m_hWnd, nullptr, 50, 50, 400, 300, SWP_NOZORDER);
  }
  // Put over the stage window by the person: it stays there as it shows again, also after
  // the stage window grew.
  {
    cCharaGroupWnd groups(&parent, &list);
    ASSERT_TRUE(groups.CreateModeless(0, true));
    const POINT over{stage.left + 30, stage.top + 40};
    SetWindowPos(groups.m_hWnd, nullptr, over.x, over.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    for (int height : {300, 300, 360}) {
      SetWindowPos(parent.m_hWnd, nullptr, 50, 50, 400, height, SWP_NOZORDER);
      groups.KeepBesideStage();
      EXPECT_EQ(groups.GetPos().x, over.x) << height;
      EXPECT_EQ(groups.GetPos().y, over.y) << height;
    }
    SetWindowPos(parent.m_hWnd, nullptr, 50, 50, 400, 300, SWP_NOZORDER);
  }
  for (const POINT& put : {POINT{120, 500}, POINT{5000, 5000}}) {
    EditConfig.m_WndPos[EDITWND_CHARA_GROUP].Set(put.x, put.y, 0, 0);
    cCharaGroupWnd groups(&parent, &list);
    ASSERT_TRUE(groups.CreateModeless(0, true));
    GetWindowRect(groups.m_hWnd, &at);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(at.left, std::min<LONG>(put.x, work.right - (at.right - at.left)));
    EXPECT_EQ(at.top, std::min<LONG>(put.y, work.bottom - (at.bottom - at.top)));
  }
}

}  // namespace chara_sheet_test
