/*
 * Checks each text table of the palette data against a hand-kept count: every entry before the
 * count is set, and the entry at the count is the empty one that ends the table.
 */
#include "data/palette/palette_texts.h"

#include <gtest/gtest.h>

namespace {

// Each table holds its texts, none of them empty, then the empty end entry.
TEST(PaletteTexts, TablesEndWithTheirEmptyEntry) {
  // A row pairs a table with its count. For InheritCell the count 3 means texts at 0 to 2 and the
  // end entry at 3, so a text added to a table needs its count raised here.
  struct Table {
    const cStr* texts;
    int count;  // texts before the end entry
    const char* name;
  } tables[] = {
      {g_strInheritCell, 3, "InheritCell"},
      {g_strInheritStage, 2, "InheritStage"},
      {g_strInheritCommon, 1, "InheritCommon"},
      {g_strInheritStageToCell, 2, "InheritStageToCell"},
      {g_strJudgeType, 2, "JudgeType"},
      {g_strGraphicSrc, 5, "GraphicSrc"},
      {g_strGraphicSrc2, 5, "GraphicSrc2"},
      {g_strOnOff, 2, "OnOff"},
      {g_strMarkDisp, 3, "MarkDisp"},
      {g_strBlockType, 3, "BlockType"},
      {g_strIneffSide, 9, "IneffSide"},
      {g_strBlockAction, 6, "BlockAction"},
      {g_strItemSrcStage, 3, "ItemSrcStage"},
      {g_strItemSrcCommon, 2, "ItemSrcCommon"},
      {g_strCharaControl, 2, "CharaControl"},
      {g_strPlayerNum, 1, "PlayerNum"},
      {g_strFlight, 4, "Flight"},
      {g_strInvincible, 3, "Invincible"},
      {g_strGiant, 10, "Giant"},
      {g_strView, 5, "View"},
      {g_strBodyArea, 4, "BodyArea"},
      {g_strActArea, 4, "ActArea"},
      {g_strActJudge, 3, "ActJudge"},
      {g_strTakeKind, 3, "TakeKind"},
      {g_strBlockInheritLabel, 11, "BlockInheritLabel"},
      {g_strCharaInheritLabel, 37, "CharaInheritLabel"},
      {g_strItemInheritLabel, 13, "ItemInheritLabel"},
  };
  for (const Table& t : tables) {
    for (int i = 0; i < t.count; ++i) EXPECT_TRUE(t.texts[i].IsSet()) << t.name << " " << i;
    EXPECT_TRUE(t.texts[t.count].IsEmpty()) << t.name;
  }
  // Entries at count - 1, such as 9 of 10 for Giant, pin which text stands last; the loop sees
  // only whether an entry is set.
  EXPECT_EQ(g_strGiant[9], cStr("×100"));
  EXPECT_EQ(g_strIneffSide[8], cStr("7"));
  EXPECT_EQ(g_strCharaInheritLabel[36], cStr("行動"));
}

}  // namespace
