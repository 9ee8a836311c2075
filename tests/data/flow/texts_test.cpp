// The choice tables of conditions, flows, commands and parameters: each walk to
// the empty end entry yields the listed entries, and the descriptors carry the
// ranges and percent options of their statuses and flags.
#include <gtest/gtest.h>

#include <string>

#include "data/flow/command.h"
#include "data/flow/condition.h"
#include "data/flow/edmove.h"
#include "data/flow/edshot.h"
#include "data/flow/flow.h"
#include "data/flow/flow_texts.h"
#include "data/flow/keycond.h"

namespace {

// One expected table. count leaves out the empty end entry, so the last caption sits at
// table[count - 1]. A table with a single caption, such as ItemPaletteCommon, gives the same text
// as first and last.
struct TableCase {
  const char* name;
  const cStr* table;
  int count;
  const char* first;
  const char* last;
};

// The order of the rows does not matter, but count, first and last of a row must change together
// with the table they describe. FlowId and FlowGroup have 27 entries because the dash takes index
// 0, which puts the last letter at index 26. Captions between the two ends are covered by the
// count alone.
const TableCase kTables[] = {
    {"CharaVal", g_strCharaVal, 8, "1 キャラ変数-1", "8 キャラ変数-8"},
    {"Operator", g_strOperator, 7, "＝", "X ％"},
    {"Compare", g_strCompare, 6, "である", "より下"},
    {"IsOrNot", g_strIsOrNot, 2, "なら", "でないなら"},
    {"ColorName", g_strColorName, 10, "なし", "4色"},
    {"FlowOperation", g_strFlowOperation, 6, "開始", "永久停止"},
    {"FlowSelect", g_strFlowSelect, 3, "このフロー", "IDで指定"},
    {"ObjectSelf", g_strObjectSelf, 2, "自分", "ターゲット"},
    {"ObjectSelfSystem", g_strObjectSelfSystem, 3, "自分", "システム"},
    {"ObjectHero", g_strObjectHero, 2, "主人公", "ターゲット"},
    {"ObjectHeroSystem", g_strObjectHeroSystem, 3, "主人公", "システム"},
    {"LeftKind", g_strLeftKind, 2, "ステータス", "変数"},
    {"RightKind", g_strRightKind, 4, "定数", "変数"},
    {"VarKind", g_strVarKind, 2, "コモン変数", "ステージ変数"},
    {"CalcMode", g_strCalcMode, 3, "通常の計算", "現在値に対する％で指定"},
    {"CharaState", g_strCharaState, 4, "左向き", "画面内にいる"},
    {"ClearDest", g_strClearDest, 3, "次のステージへ", "ワールドクリア"},
    {"ClearFacing", g_strClearFacing, 3, "左向き", "ステージクリア時の向きと同じ"},
    {"MessagePos", g_strMessagePos, 9, "画面中央に表示", "ステージ座標で指定"},
    {"MessageTime", g_strMessageTime, 3, "進行キーが押されるまで表示", "時間で指定"},
    {"TargetWho", g_strTargetWho, 4, "主人公", "キャラ(キャラIDで指定)"},
    {"TargetRange", g_strTargetRange, 3, "全範囲（画面内のキャラ優先）", "画面内のみ"},
    {"ItemPalette", g_strItemPalette, 2, "コモンパレット", "ステージパレット"},
    {"ItemPaletteCommon", g_strItemPaletteCommon, 1, "コモンパレット", "コモンパレット"},
    {"ShowPos", g_strShowPos, 5, "画面中央に表示", "ステージ座標で指定"},
    {"PictureTime", g_strPictureTime, 3, "進行キーが押されるまで表示", "時間で指定"},
    {"Playback", g_strPlayback, 3, "通常実行", "往復実行"},
    {"Background", g_strBackground, 3, "表示", "反転(表示⇔非表示)"},
    {"HeroTarget", g_strHeroTarget, 2, "主人公", "ターゲット"},
    {"Axis", g_strAxis, 7, "横", "円"},
    {"Range", g_strRange, 2, "以内", "外"},
    {"Trigger", g_strTrigger, 20, "常時", "なし（フローの操作コマンドで実行）"},
    {"FlowId", g_strFlowId, 27, "-", "Z"},
    {"FlowGroup", g_strFlowGroup, 27, "-", "z"},
    {"CondJudge", g_strCondJudge, 2, "全ての条件が真なら成立", "1つ以上の条件が真なら成立"},
    {"KeyName", g_strKeyName, 19, "方向キーニュートラル", "方向キーのいずれか"},
    {"KeyState", g_strKeyState, 3, "--", "離"},
    {"KeyJudge", g_strKeyJudge, 3, "全てのキーが真なら成立", "1つだけキーが真なら成立"},
    {"MoveSetType", g_strMoveSetType, 2, "方向で指定", "目標座標で指定"},
    {"WarpSetType", g_strWarpSetType, 3, "方向と距離で指定", "目標座標で指定"},
    {"Direction", g_strDirection, 13, "前", "入力方向"},
    {"TargetType", g_strTargetType, 4, "配置位置からの相対座標", "画面座標"},
    {"WarpTarget", g_strWarpTarget, 3, "相対座標", "画面座標"},
    {"Rotation", g_strRotation, 4, "右回り", "左向きなら左回り、右向きなら右回り"},
    {"Facing", g_strFacing, 6, "左を向く", "最後にブロックが当たった方の逆を向く"},
    {"SpecType", g_strSpecType, 3, "時間と速度を指定", "速度と距離を指定"},
    {"CircleSpecType", g_strCircleSpecType, 2, "時間を指定", "速度を指定"},
    {"JumpHeight", g_strJumpHeight, 3, "高さがキーで調節できない", "慣性移動速度に応じて高さを決定(主人公のみ有効)"},
    {"DistanceUnit", g_strDistanceUnit, 2, "(hbl)で指定", "(dot)で指定"},
    {"Formation", g_strFormation, 6, "直進A", "包囲"},
    {"ShotBase", g_strShotBase, 3, "ターゲット", "自分"},
    {"Trajectory", g_strTrajectory, 10, "直進", "落下"},
    {"BlockSummon", g_strBlockSummon, 3, "ブロックを召喚", "ブロックがなければ召喚、ブロックがあれば消す"},
    {"SummonPalette", g_strSummonPalette, 2, "コモンパレット", "ステージパレット"},
    {"SummonPaletteCommon", g_strSummonPaletteCommon, 1, "コモンパレット", "コモンパレット"},
    {"FactionMode", g_strFactionMode, 3, "パレットの設定に準ずる", "番号で指定"},
};

TEST(FlowTexts, EveryTableWalksToItsEmptyEnd) {
  for (const TableCase& c : kTables) {
    // All tables share one loop, so the trace adds the table's name to a failure message.
    SCOPED_TRACE(c.name);
    // A wrong count has to stop here, since count - 1 is used as an index below and could point
    // past the table. The stop also ends the loop, so later tables are not checked in that run.
    ASSERT_EQ(CountTableEntries(c.table), c.count);
    EXPECT_EQ(c.table[0], cStr(c.first));
    EXPECT_EQ(c.table[c.count - 1], cStr(c.last));
  }
}

TEST(FlowTexts, ConditionKindCaptionsStartAfterTheEmptyKindZero) {
  // Kind 0 has no caption, and an empty caption also ends a walk, so counting from index 0 would
  // give 0. Starting one entry later gives 7, for kinds 1 to 7, while the index stays equal to the
  // kind.
  EXPECT_TRUE(g_strConditionKind[0].IsEmpty());
  EXPECT_EQ(CountTableEntries(g_strConditionKind + 1), 7);
  EXPECT_EQ(g_strConditionKind[1], cStr("コモン変数条件"));
  EXPECT_EQ(g_strConditionKind[7], cStr("距離条件"));
}

TEST(FlowTexts, CommandKindTablesGiveNamesAndValueCounts) {
  EXPECT_EQ(g_FlowCommandKind[1].m_strName, cStr("ウエイト"));
  EXPECT_EQ(g_FlowCommandKind[36].m_strName, cStr("コードの実行"));
  EXPECT_EQ(g_ItemCommandKind[1].m_strName, cStr("フローの変更"));
  EXPECT_EQ(g_ItemCommandKind[1].m_nValues, 2);
  // The cmd constants are indexes into this same table, so a kind added in the middle would shift
  // the entry they reach unless they change with it.
  EXPECT_EQ(g_FlowCommandKind[cmdMessage].m_nValues, 17);
  EXPECT_EQ(g_FlowCommandKind[cmdChangeStatus].m_nValues, 18);
  // Item kind k (2..21) is flow kind k + 15 with the same name and count.
  for (int k = 2; k < kItemCommandKinds; k++) {
    SCOPED_TRACE(k);
    // With 1 as the first argument, the second is taken as an item kind. Item kind 2 gives 17 and
    // item kind 21 gives 36, the flow kind whose name is checked above.
    EXPECT_EQ(CommandFlowKind(1, k), k + 15);
    // Both tables hold the name and the count, so a change to a shared command must reach both of
    // them or this comparison fails.
    EXPECT_EQ(g_ItemCommandKind[k].m_strName, g_FlowCommandKind[k + 15].m_strName);
    EXPECT_EQ(g_ItemCommandKind[k].m_nValues, g_FlowCommandKind[k + 15].m_nValues);
  }
  // Item kind 1 has a table entry but no matching flow kind, so it gives -1 as well. The other
  // calls use numbers outside the tables: 22 follows item kind 21, 37 follows flow kind 36, and -1
  // lies below both.
  EXPECT_EQ(CommandFlowKind(1, 1), -1);
  EXPECT_EQ(CommandFlowKind(1, 22), -1);
  EXPECT_EQ(CommandFlowKind(0, 37), -1);
  EXPECT_EQ(CommandFlowKind(0, -1), -1);
}

TEST(FlowTexts, PercentIsOfferedWhereTheStatusAllowsIt) {
  for (int i = 0; i < kCharaStatusCount; i++) {
    SCOPED_TRACE(i);
    const cStatusInfo& s = g_CharaStatus[i];
    // The label decides what is expected here, so HP and SP may move within the table. The check
    // for operations below is tied to indexes 5, 6 and 7 and has to follow any reordering.
    EXPECT_EQ(s.m_bPercentCond, (s.m_strLabel == cStr("HP") || s.m_strLabel == cStr("SP")) ? 1 : 0);
    const bool noPercentOp = i == 5 || i == 6 || i == 7;  // キャラID, Z座標, マーク番号
    EXPECT_EQ(s.m_bPercentOp, noPercentOp ? 0 : 1);
    EXPECT_EQ(s.m_nReserved, 0);
  }
  for (const cStatusInfo& s : g_SystemStatus) {
    EXPECT_EQ(s.m_bPercentCond, 0);
    EXPECT_EQ(s.m_bPercentOp, 1);
  }
  // The label is checked before the limit, so a shifted table shows up as a wrong label and not
  // just as an odd number.
  EXPECT_EQ(g_CharaStatus[7].m_strLabel, cStr("マーク番号"));
  EXPECT_EQ(g_CharaStatus[7].m_nOperandMin, -121);
  EXPECT_EQ(g_CharaStatus[14].m_strLabel, cStr("倒したら獲得するスコア"));
  EXPECT_EQ(g_SystemStatus[1].m_nMin, -480);
  EXPECT_EQ(g_SystemStatus[4].m_strLabel, cStr("残り人数"));
}

TEST(FlowTexts, FlagDescriptorsNameOneChoicePerValue) {
  for (int i = 0; i < kCharaFlagCount; i++) {
    SCOPED_TRACE(i);
    const cFlagInfo& f = g_CharaFlag[i];
    // Both ends of the range count, hence the + 1: the flag with range 1 to 10 below needs 10
    // choices.
    EXPECT_EQ(f.m_vChoice.Size(), f.m_nMax - f.m_nMin + 1);
  }
  const cFlagInfo& giant = g_CharaFlag[5];
  EXPECT_EQ(giant.m_strLabel, cStr("巨大化"));
  EXPECT_EQ(giant.m_nMin, 1);
  EXPECT_EQ(giant.m_nMax, 10);
  EXPECT_EQ(giant.m_nDefault, 1);
  // A choice is found at value - m_nMin because a range may start above 0. Value 1 is at index 0
  // and value 10 at index 9, so using the value itself as the index would be off by one.
  EXPECT_EQ(giant.m_vChoice[0], cStr("しない"));  // value 1
  EXPECT_EQ(giant.m_vChoice[9], cStr("×100"));
  EXPECT_EQ(g_CharaFlag[0].m_vChoice[0], cStr("ON"));
}

TEST(FlowTexts, ScrollParametersAreFilledAtStartUp) {
  cFlagInfo descs[kScrollParamCount];
  // The array is local and starts out empty, so captions found after the call can only come from
  // InitScrollParamDescs.
  EXPECT_TRUE(descs[0].m_strLabel.IsEmpty());
  InitScrollParamDescs(descs);
  EXPECT_EQ(descs[0].m_strLabel, cStr("横スクロール"));
  EXPECT_EQ(descs[1].m_strLabel, cStr("縦スクロール"));
  for (const cFlagInfo& d : descs) {
    EXPECT_EQ(d.m_nMin, 0);
    EXPECT_EQ(d.m_nMax, 1);
    // Values 0 and 1 need two choices. The size is asserted because the next line reads index 1.
    ASSERT_EQ(d.m_vChoice.Size(), 2);
    EXPECT_EQ(d.m_vChoice[1], cStr("オートスクロール"));
  }
}

TEST(FlowTexts, ShotParameterDescriptors) {
  // The first index picks a row of parameters, the second a slot in that row. Some slots have no
  // caption, such as [4][0], where the label is empty.
  EXPECT_EQ(g_FormParam[2][0].m_strLabel, cStr("角度"));
  EXPECT_EQ(g_FormParam[2][0].m_sDefault, 30);
  EXPECT_EQ(g_FormParam[3][1].m_strLabel, cStr("列の数"));
  EXPECT_EQ(g_FormParam[3][1].m_sMin, 1);
  EXPECT_TRUE(g_FormParam[4][0].m_strLabel.IsEmpty());
  EXPECT_EQ(g_FormParam[5][0].m_sDefault, 6);
  EXPECT_EQ(g_MoveParam[4][1].m_strLabel, cStr("誘導終了(hbl)"));
  EXPECT_EQ(g_MoveParam[4][1].m_sMax, 999);
  // Default and maximum are both 999 in this slot, so lowering the maximum means lowering the
  // default with it.
  EXPECT_EQ(g_MoveParam[4][1].m_sDefault, 999);
  EXPECT_EQ(g_MoveParam[7][2].m_strLabel, cStr("対象勢力"));
  EXPECT_EQ(g_MoveParam[8][2].m_sMax, 359);
  EXPECT_TRUE(g_MoveParam[0][0].m_strLabel.IsEmpty());
  EXPECT_TRUE(g_MoveParam[9][1].m_strLabel.IsEmpty());
}

}  // namespace
