/*
 * Checks how palette entries and cells take values from other entries, and how palette lists are
 * moved, pasted into and grown. SetInherit stores a source and copies the flagged groups at once,
 * and ApplyInheritAll repeats the copying after a source has changed. Sources are found by kind
 * and number through a context that points at the lists, so the results depend on which lists it
 * was given, on their present order and on the order of the refresh calls. The last tests check
 * command references against those same lists and let a stage palette grow.
 */
#include "data/palette/inherit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "palette_test_util.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "runtime/base/log.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

namespace {

class InheritTest : public PaletteTest {};

// A block list whose entry i is named "b<i>" (entry 0 stays the empty entry).
V<cEdBlock> NamedBlocks(int n) {
  V<cEdBlock> list(static_cast<size_t>(n));
  for (int i = 1; i < n; ++i) {
    // A graphic other than 0 keeps the entry from counting as empty.
    list[static_cast<size_t>(i)].m_sGraphic = 1;
    list[static_cast<size_t>(i)].m_strName.Format("b%d", i);
  }
  return list;
}

std::vector<std::string> Names(const V<cEdBlock>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.m_strName.c_str());
  return out;
}

std::vector<std::string> NamesOf(std::initializer_list<int> order) {
  std::vector<std::string> out;
  for (int i : order) {
    // Number 0 leaves the name blank, as NamedBlocks does for its first entry, so both sides can
    // be compared directly.
    char name[16] = "";
    if (i != 0) std::snprintf(name, sizeof name, "b%d", i);
    out.push_back(name);
  }
  return out;
}

// SetInherit takes its flags unsigned, while an entry stores them signed. Expected values in these
// tests are therefore built as V<int8_t>.
V<uint8_t> Flags(int n, uint8_t value) { return V<uint8_t>(static_cast<size_t>(n), value); }

TEST_F(InheritTest, SetInheritOutOfRangeSwitchesInheritanceOff) {
  V<cEdChara> stage(7);
  sPaletteContext ctx;
  ctx.pStageChara = &stage;
  cEdChara c;
  c.m_bbInherit.assign(37, 1);
  // The list holds entries 0 to 6, so 7 is the first number out of range. The flags switched on
  // before and the ones passed in are both cleared.
  c.SetInherit(2, 7, Flags(37, 1), ctx);
  EXPECT_EQ(c.m_cInheritKind, 0);
  EXPECT_EQ(c.m_sInheritNum, 0);
  EXPECT_EQ(c.m_bbInherit, V<int8_t>(37, 0));

  c.SetInherit(2, -1, Flags(37, 1), ctx);
  EXPECT_EQ(c.m_cInheritKind, 0) << "a negative number is out of range";
}

TEST_F(InheritTest, SetInheritKindZeroKeepsTheNumberAndTakesTheFlags) {
  V<cEdBlock> common = NamedBlocks(6);
  sPaletteContext ctx;
  ctx.pCommonBlock = &common;
  cEdBlock b;
  // Common entry 4 exists and is named b4, so the blank name below shows that kind 0 copies
  // nothing even when the number would fit.
  b.SetInherit(0, 4, Flags(11, 1), ctx);
  EXPECT_EQ(b.m_cInheritKind, 0);
  EXPECT_EQ(b.m_sInheritNum, 4);
  EXPECT_EQ(b.m_bbInherit, V<int8_t>(11, 1));
  EXPECT_EQ(b.m_strName, cStr("")) << "nothing inherited";
}

TEST_F(InheritTest, NewStagePaletteEntryTakesTheFlaggedGroupsOfItsCommonEntry) {
  V<cEdItem> common(5);
  common[3].m_sGraphic = 40;
  common[3].m_strName = "鍵";
  common[3].m_cTakeKind = 1;
  sPaletteContext ctx;
  ctx.pCommonItem = &common;
  V<uint8_t> flags = Flags(13, 0);
  flags[0] = 1;  // アイテム名
  flags[4] = 1;  // グラフィック
  cEdItem entry;
  entry.m_sGraphic = 1;
  entry.SetInherit(1, 3, flags, ctx);
  EXPECT_EQ(entry.m_cInheritKind, 1);
  EXPECT_EQ(entry.m_sInheritNum, 3);
  EXPECT_EQ(entry.m_strName, cStr("鍵"));
  EXPECT_EQ(entry.m_sGraphic, 40);
  // The source has take kind 1, but that group's flag is off.
  EXPECT_EQ(entry.m_cTakeKind, 0);
}

TEST_F(InheritTest, FlagCountMismatchIsReportedAndTheDefaultsAreCopied) {
  V<cEdBlock> common = NamedBlocks(3);
  common[2].m_cAction = 2;
  common[2].m_bNoSummon = 1;
  sPaletteContext ctx;
  ctx.pCommonBlock = &common;
  ScopedMessageBoxEcho quietBoxes(false);
  ClearRecordedMessageBoxes();
  cEdBlock quiet;
  // A block has 11 inheritance groups, so 12 flags are one too many.
  quiet.SetInherit(1, 2, Flags(12, 1), ctx);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty()) << "silent while the error-check log is off";

  const TempFolder folder(TempFolder::Stay);
  SetECFile(TRUE, WindowsPathFromHost(folder.File("EC.txt")).c_str());
  cEdBlock b;
  b.SetInherit(1, 2, Flags(12, 1), ctx);
  // The log is a global setting. It is switched off before the checks, because a failed ASSERT
  // leaves the test at once and would leave it on.
  SetECFile(FALSE, "");
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            std::string("lpData->m_bbInherit.size() != DefInheritCheck.size()\nデフォルトの継承設定がおかしい？"));
  ClearRecordedMessageBoxes();

  // The oversized flag list is stored as it was given, not cut down to 11.
  EXPECT_EQ(b.m_bbInherit.size(), 12u);
  EXPECT_EQ(b.m_strName, cStr("b2"));
  EXPECT_EQ(b.m_bNoSummon, 1) << "the first 11 flags apply";
}

// A cell inherits from stage entry 5, which inherits its name from common
// entry 5: after the common entry changes and the refresh runs in order
// (stage palette, then cells), the cell shows the new name; clearing the
// flag keeps the cell's own name from then on.
TEST_F(InheritTest, RefreshOrderCarriesChangesThroughTheStagePalette) {
  V<cEdBlock> common = NamedBlocks(6);
  V<cEdBlock> stage(6);
  V<cEdBlock> cells(1);
  sPaletteContext ctx;
  ctx.pCommonBlock = &common;
  ctx.pStageBlock = &stage;
  V<uint8_t> nameOnly = Flags(11, 0);
  nameOnly[0] = 1;
  stage[5].m_sGraphic = 2;
  stage[5].SetInherit(1, 5, nameOnly, ctx);
  EXPECT_EQ(stage[5].m_strName, cStr("b5"));
  // The cell begins as a copy of the stage entry, its link to the common palette included. The
  // next call points it at the stage palette instead.
  cells[0] = stage[5];
  cells[0].SetInherit(2, 5, nameOnly, ctx);
  EXPECT_EQ(cells[0].m_strName, cStr("b5"));

  common[5].m_strName = "新しい名前";
  // The stage palette has to be refreshed first. If the cells took their turn before it, they
  // would copy the old name b5 and lag one refresh behind.
  ApplyInheritAll(stage, INHERIT_COMMON, ctx);
  ApplyInheritAll(cells, INHERIT_COMMON, ctx);
  ApplyInheritAll(cells, INHERIT_STAGE, ctx);
  EXPECT_EQ(stage[5].m_strName, cStr("新しい名前"));
  EXPECT_EQ(cells[0].m_strName, cStr("新しい名前"));

  // The cell still names stage entry 5 as its source. The cleared flag alone protects its name.
  cells[0].m_bbInherit[0] = 0;
  cells[0].m_strName = "自分の名前";
  common[5].m_strName = "また変更";
  ApplyInheritAll(stage, INHERIT_COMMON, ctx);
  ApplyInheritAll(cells, INHERIT_STAGE, ctx);
  EXPECT_EQ(stage[5].m_strName, cStr("また変更"));
  EXPECT_EQ(cells[0].m_strName, cStr("自分の名前"));
}

TEST_F(InheritTest, MoveDataTable) {
  struct Case {
    // The destination counts positions before the move, and the run lands in front of the entry
    // standing there. Moving 2 to 4 to position 8 lets 5, 6 and 7 slide down, so the run ends up
    // at 5 to 7. Position 10, the list size, appends. Destinations from 2 to 5 would leave the run
    // where it is and return false.
    int first, last, dest, mode;
    std::vector<std::string> expected;
    bool changed;
  } cases[] = {
      {2, 4, 8, MOVEDATA_MOVE, NamesOf({0, 1, 5, 6, 7, 2, 3, 4, 8, 9}), true},
      {2, 4, 1, MOVEDATA_MOVE, NamesOf({0, 2, 3, 4, 1, 5, 6, 7, 8, 9}), true},
      {2, 4, 10, MOVEDATA_MOVE, NamesOf({0, 1, 5, 6, 7, 8, 9, 2, 3, 4}), true},
      {2, 4, 2, MOVEDATA_MOVE, NamesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), false},
      {2, 4, 3, MOVEDATA_MOVE, NamesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), false},
      {2, 4, 4, MOVEDATA_MOVE, NamesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), false},  // inside the run
      {2, 4, 5, MOVEDATA_MOVE, NamesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), false},
      {2, 3, 10, MOVEDATA_COPYINSERT, NamesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3}), true},
      {2, 3, 1, MOVEDATA_COPYINSERT, NamesOf({0, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9}), true},
      {8, 9, 1, MOVEDATA_DELETE, NamesOf({0, 1, 2, 3, 4, 5, 6, 7}), true},
      {4, 3, 1, MOVEDATA_DELETE, NamesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), false},  // first above last
      {2, 4, 8, 3, NamesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), false},                // unknown mode
      {0, 2, 5, MOVEDATA_MOVE, NamesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), false},    // entry 0 never moves
      {0, 0, 1, MOVEDATA_DELETE, NamesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), false},
      {2, 4, 0, MOVEDATA_MOVE, NamesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), false},  // nothing lands before entry 0
      {8, 10, 1, MOVEDATA_DELETE, NamesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), false},
      {2, 4, 11, MOVEDATA_COPYINSERT, NamesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), false},
  };
  for (const Case& c : cases) {
    // A fresh list for each row, since MoveData changes it in place.
    V<cEdBlock> list = NamedBlocks(10);
    EXPECT_EQ(MoveData(list, c.first, c.last, c.dest, c.mode), c.changed)
        << c.first << ".." << c.last << " to " << c.dest << " mode " << c.mode;
    EXPECT_EQ(Names(list), c.expected) << c.first << ".." << c.last << " to " << c.dest << " mode " << c.mode;
    EXPECT_TRUE(list[0].IsEmpty());
  }
}

// Moving entries renumbers nothing: a cell's source number names whatever
// entry stands there afterwards, and the refresh shows that entry's values.
TEST_F(InheritTest, RefreshAfterMoveFollowsTheNumbers) {
  V<cEdBlock> stage = NamedBlocks(6);
  V<cEdBlock> cells(2);
  sPaletteContext ctx;
  ctx.pStageBlock = &stage;
  V<uint8_t> nameOnly = Flags(11, 0);
  nameOnly[0] = 1;
  cells[0].m_sGraphic = 1;
  cells[0].SetInherit(2, 2, nameOnly, ctx);
  cells[1].m_sGraphic = 1;
  cells[1].SetInherit(2, 5, nameOnly, ctx);
  ASSERT_TRUE(MoveData(stage, 1, 2, 5, MOVEDATA_MOVE));  // 0, 3, 4, 1, 2, 5
  ApplyInheritAll(cells, INHERIT_STAGE, ctx);
  EXPECT_EQ(cells[0].m_sInheritNum, 2);
  // Position 2 now holds b4, and the cell follows the position, not the entry it was first linked
  // to.
  EXPECT_EQ(cells[0].m_strName, cStr("b4"));
  EXPECT_EQ(cells[1].m_strName, cStr("b5"));

  // Four entries remain, so number 5 has no source any more, although b5 was the name the cell
  // took from it.
  ASSERT_TRUE(MoveData(stage, 4, 5, 1, MOVEDATA_DELETE));  // 0, 3, 4, 1: entry 5 is gone
  ApplyInheritAll(cells, INHERIT_STAGE, ctx);
  EXPECT_EQ(cells[1].m_cInheritKind, 0) << "a source that no longer exists switches inheritance off";
  EXPECT_EQ(cells[1].m_strName, cStr("b5")) << "and the cell keeps what it showed";
}

TEST_F(InheritTest, ClipHoldsACopy) {
  V<cEdBlock> list = NamedBlocks(4);
  cEntryClip<cEdBlock> clip;
  EXPECT_TRUE(clip.IsEmpty());
  EXPECT_EQ(clip.Set(list[1]), 1);
  list[1].m_strName = "changed";
  EXPECT_EQ(clip.Get().m_strName, cStr("b1")) << "later changes of the palette do not reach the clip";
  // Pasting copies out of the clip and does not empty it, so the same entry can be pasted again.
  ASSERT_TRUE(PasteEntry(list, 3, clip, ePaletteScope::Stage));
  EXPECT_EQ(list[3].m_strName, cStr("b1"));
  EXPECT_EQ(clip.Get().m_strName, cStr("b1"));
  clip.Clear();
  EXPECT_TRUE(clip.IsEmpty());
}

TEST_F(InheritTest, PasteRules) {
  cEdChara src;
  src.m_sGraphic = 5;
  src.m_strName = "源";
  src.m_bbInherit.assign(37, 1);
  struct Case {
    int kind;
    ePaletteScope scope;
    int expectedKind;
  } cases[] = {
      {1, ePaletteScope::Stage, 1},
      {2, ePaletteScope::Stage, 0},
      {1, ePaletteScope::Common, 0},
      {2, ePaletteScope::Common, 0},
  };
  for (const Case& c : cases) {
    src.m_cInheritKind = static_cast<int8_t>(c.kind);
    src.m_sInheritNum = 4;
    cEntryClip<cEdChara> clip;
    clip.Set(src);
    V<cEdChara> list(3);
    // The list has three entries, so position 9 is brought back to 2.
    ASSERT_TRUE(PasteEntry(list, 9, clip, c.scope));
    EXPECT_EQ(list[2].m_strName, cStr("源")) << "a position past the end pastes onto the last entry";
    EXPECT_EQ(list[2].m_cInheritKind, c.expectedKind);
    EXPECT_EQ(list[2].m_sInheritNum, 4) << "the number stays";
    EXPECT_EQ(list[2].m_bbInherit, V<int8_t>(37, 1)) << "the flags stay";
  }
}

TEST_F(InheritTest, PasteWithAnEmptyClipOrOntoEntryZeroChangesNothing) {
  V<cEdItem> list(3);
  list[1].m_sGraphic = 3;
  const V<cEdItem> before = list;
  cEntryClip<cEdItem> empty;
  EXPECT_FALSE(PasteEntry(list, 1, empty, ePaletteScope::Stage));
  EXPECT_EQ(list, before);
  cEntryClip<cEdItem> clip;
  cEdItem it;
  it.m_sGraphic = 9;
  clip.Set(it);
  // Entry 0 has to stay the empty entry, so the paste is refused even with a filled clip.
  EXPECT_FALSE(PasteEntry(list, 0, clip, ePaletteScope::Stage));
  EXPECT_TRUE(list[0].IsEmpty());
  EXPECT_TRUE(empty.Get().IsEmpty()) << "an empty clip gives an entry with its class defaults";
}

}  // namespace

namespace {

cEdCommand GetItemCommand(int category, int kind, int palette, int number) {
  cEdCommand c;
  c.m_cCategory = static_cast<BYTE>(category);
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_vValue.assign(2, 0);
  // The first value picks the palette, 0 for common and 1 for stage. This differs from the inherit
  // kinds, where 1 is common and 2 is stage.
  c.m_vValue[0] = palette;
  c.m_vValue[1] = number;
  return c;
}

// The commands of a character's flows and an item's effects check their
// palette references against the palettes of the context they are given.
TEST_F(InheritTest, CommandsCheckAgainstTheGivenPalettes) {
  V<cEdItem> common(3), stage(2);
  sPaletteContext ctx;
  ctx.pCommonItem = &common;
  ctx.pStageItem = &stage;

  cEdChara chara;
  chara.m_vFlow.resize(1);
  chara.m_vFlow[0].m_vCommand.push_back(GetItemCommand(0, 24, 0, 5));
  chara.m_vFlow[0].m_vCommand.push_back(GetItemCommand(0, 24, 0, 2));
  chara.m_vFlow[0].m_vCommand.push_back(GetItemCommand(0, 24, 1, 2));
  // The unchecked copy is taken first, because ValidateFlows changes the commands in place.
  cEdChara unchecked = chara;
  unchecked.ValidateFlows(sPaletteContext());
  EXPECT_EQ(unchecked.m_vFlow[0].m_vCommand[0].m_vValue[1], 5) << "palettes not given are not checked";

  chara.ValidateFlows(ctx);
  // A number past the end becomes 1. The common list of three has no entry 5, and the stage list
  // of two has no entry 2, while 2 is still valid in the common list.
  EXPECT_EQ(chara.m_vFlow[0].m_vCommand[0].m_vValue[1], 1);
  EXPECT_EQ(chara.m_vFlow[0].m_vCommand[1].m_vValue[1], 2);
  EXPECT_EQ(chara.m_vFlow[0].m_vCommand[2].m_vValue[1], 1);

  cEdItem item;
  item.m_vEffect.push_back(GetItemCommand(1, 9, 1, 7));
  item.ValidateCommands(ctx);
  EXPECT_EQ(item.m_vEffect[0].m_vValue[1], 1);
}

}  // namespace

namespace {

TEST_F(InheritTest, GrowingAStagePaletteSetsUpEachNewEntry) {
  V<cEdBlock> common = NamedBlocks(4);
  cEdBlock def;
  def.m_sGraphic = 7;
  def.m_cAction = 2;
  sPaletteContext ctx;
  ctx.pCommonBlock = &common;
  ctx.pDefBlock = &def;
  V<uint8_t> nameOnly = Flags(11, 0);
  nameOnly[0] = 1;

  V<cEdBlock> stage(2);
  // Entries 0 and 1 are already there. Each new one starts from the default entry and then
  // inherits from the common entry with its own number, so entry 2 gets the name b2 but keeps
  // action 2. The common list ends at 3, so entry 4 loses its link and stays a plain default.
  GrowStagePalette(stage, 5, INHERIT_COMMON, nameOnly, ctx);
  ASSERT_EQ(stage.size(), 5u);
  EXPECT_EQ(stage[2].m_strName, cStr("b2"));
  EXPECT_EQ(stage[2].m_sInheritNum, 2);
  EXPECT_EQ(stage[2].m_cAction, 2) << "the rest comes from the default entry";
  EXPECT_EQ(stage[3].m_strName, cStr("b3"));
  EXPECT_EQ(stage[4].m_cInheritKind, 0) << "common entry 4 does not exist";
  EXPECT_EQ(stage[4].m_sInheritNum, 0);
  EXPECT_EQ(stage[4].m_sGraphic, 7);

  V<cEdBlock> plain(1);
  // This context has no default entry. The new entries get graphic 1, so they do not count as
  // empty.
  GrowStagePalette(plain, 3, INHERIT_NONE, Flags(11, 0), sPaletteContext());
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[2].m_cInheritKind, 0);
  EXPECT_EQ(plain[2].m_sInheritNum, 2) << "kind 0 keeps the number";
  EXPECT_EQ(plain[2].m_sGraphic, 1);
}

}  // namespace
