/*
 * Defines the choice texts and the status and flag descriptors that give stored numbers their
 * names and ranges. Since a position in a table is a stored value, inserting or reordering entries
 * changes the meaning of existing data. The empty last entry is what the cFlagInfo constructor and
 * CountTableEntries stop at. The scroll descriptors differ from the constant tables: they start
 * empty and are filled by InitScrollParamDescs.
 */
#include "data/flow/flow_texts.h"

// The choice tables come first: the flag descriptors below copy from them
// while this file's statics are built, in definition order.

const cStr g_strCharaVal[9] = {
    "1 キャラ変数-1", "2 キャラ変数-2", "3 キャラ変数-3",
    "4 キャラ変数-4", "5 キャラ変数-5", "6 キャラ変数-6",
    "7 キャラ変数-7", "8 キャラ変数-8", "",
};
const cStr g_strOperator[8] = {"＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％", ""};
const cStr g_strCompare[7] = {"である", "でない", "以上", "以下", "より上", "より下", ""};
const cStr g_strIsOrNot[3] = {"なら", "でないなら", ""};
const cStr g_strColorName[11] = {"なし", "白", "黒", "赤", "緑", "青", "黄", "赤紫", "青紫", "4色", ""};

const cStr g_strFlowOperation[7] = {"開始", "終了", "一時停止", "再開", "削除", "永久停止", ""};
const cStr g_strFlowSelect[4] = {"このフロー", "このフロー以外全て", "IDで指定", ""};

const cStr g_strObjectSelf[3] = {"自分", "ターゲット", ""};
// The tables with the system append it at 2, so 0 and 1 mean the same with or without it.
const cStr g_strObjectSelfSystem[4] = {"自分", "ターゲット", "システム", ""};
const cStr g_strObjectHero[3] = {"主人公", "ターゲット", ""};
const cStr g_strObjectHeroSystem[4] = {"主人公", "ターゲット", "システム", ""};

const cStr g_strLeftKind[3] = {"ステータス", "変数", ""};
const cStr g_strRightKind[5] = {"定数", "乱数", "ステータス", "変数", ""};
const cStr g_strVarKind[3] = {"コモン変数", "ステージ変数", ""};
const cStr g_strCalcMode[4] = {"通常の計算", "最大値に対する％で指定", "現在値に対する％で指定", ""};

const cStr g_strCharaState[5] = {
    "左向き", "右向き", "ブロックに乗っている(ブロックキャラも含む)", "画面内にいる", "",
};

const cStr g_strClearDest[4] = {"次のステージへ", "番号で指定", "ワールドクリア", ""};
const cStr g_strClearFacing[4] = {"左向き", "右向き", "ステージクリア時の向きと同じ", ""};

// Numbered differently from g_strShowPos: screen coordinates are 7 here and 3 there, so a position
// value cannot be passed from one to the other.
const cStr g_strMessagePos[10] = {
    "画面中央に表示",   "自分の上に表示",     "自分の下に表示", "自分の中心に表示",   "主人公の上に表示",
    "主人公の下に表示", "主人公の中心に表示", "画面座標で指定", "ステージ座標で指定", "",
};
const cStr g_strMessageTime[4] = {"進行キーが押されるまで表示", "ステージ終了まで表示", "時間で指定", ""};

const cStr g_strTargetWho[5] = {"主人公", "自分", "最も近いキャラ", "キャラ(キャラIDで指定)", ""};
const cStr g_strTargetRange[4] = {"全範囲（画面内のキャラ優先）", "全範囲", "画面内のみ", ""};

const cStr g_strItemPalette[3] = {"コモンパレット", "ステージパレット", ""};
// A prefix of the table above, so a stored 0 names the common palette in both.
const cStr g_strItemPaletteCommon[2] = {"コモンパレット", ""};

const cStr g_strShowPos[6] = {
    "画面中央に表示", "キャラの中心に表示", "主人公の中心に表示", "画面座標で指定", "ステージ座標で指定", "",
};
const cStr g_strPictureTime[4] = {"進行キーが押されるまで表示", "ステージ終了まで表示", "時間で指定", ""};

const cStr g_strPlayback[4] = {"通常実行", "反転実行", "往復実行", ""};

const cStr g_strBackground[4] = {"表示", "非表示", "反転(表示⇔非表示)", ""};

// The one choice has index 0, so here the value 0 means ON, unlike in g_strOffOn.
const cStr g_strFlagVanish[2] = {"ON", ""};
const cStr g_strOffOn[3] = {"OFF", "ON", ""};
const cStr g_strFlying[5] = {
    "OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)", "",
};
const cStr g_strInvincible[4] = {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)", ""};
// Belongs to a flag whose values start at 1, so the entry for value n is at n - 1: value 3 is at
// index 2, "×9".
const cStr g_strGiant[11] = {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};
const cStr g_strScrollKind[3] = {"主人公の位置に合わせてスクロール", "オートスクロール", ""};

// HP and SP alone offer percentages in conditions. In operations all but the character ID, the Z
// coordinate and the mark number offer them. Operands may be negative even where the status itself
// starts at 0.
const cStatusInfo g_CharaStatus[kCharaStatusCount] = {
    {"キャラ変数", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"HP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"SP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"最大HP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"最大SP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"キャラID", 0, 99, -99, 99, 0, 0, 0},
    {"Z座標", 0, 8, -8, 8, 0, 0, 0},
    // The operand range of the mark number really starts at -121.
    {"マーク番号", 0, 119, -121, 119, 0, 0, 0},
    {"視界範囲(hbl)", 0, 40, -40, 40, 0, 0, 1},
    {"体当たりの威力", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"体当たりの衝撃", -20, 20, -20, 20, 0, 0, 1},
    {"防御力", 0, 999999, -999999, 999999, 0, 0, 1},
    {"衝撃耐性", 0, 20, -20, 20, 0, 0, 1},
    {"止まりやすさ", 0, 200, -200, 200, 0, 0, 1},
    {"倒したら獲得するスコア", -999999, 999999, -999999, 999999, 0, 0, 1},
};

const cStatusInfo g_SystemStatus[kSystemStatusCount] = {
    {"時間", 0, 999, -999, 999, 0, 0, 1},
    {"横スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"縦スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"スコア", 0, 999999, -999999, 999999, 0, 0, 1},
    {"残り人数", 0, 99, -99, 99, 0, 0, 1},
};

cFlagInfo::cFlagInfo(const char* label, int32_t nMin, int32_t nMax, const cStr* choices, int32_t nDefault)
    : m_strLabel(label), m_nMin(nMin), m_nMax(nMax), m_nDefault(nDefault) {
  // The number of names is not checked against the range, so a table needs nMax - nMin + 1 entries
  // before its empty one: 10 for the range 1 to 10.
  for (int i = 0; choices[i].IsSet(); i++) m_vChoice.push_back(choices[i]);
}

const cFlagInfo g_CharaFlag[kCharaFlagCount] = {
    {"消滅", 0, 0, g_strFlagVanish, 0},
    {"透明", 0, 1, g_strOffOn, 0},
    {"向き固定", 0, 1, g_strOffOn, 0},
    {"飛行", 0, 3, g_strFlying, 0},
    {"無敵", 0, 2, g_strInvincible, 0},
    {"巨大化", 1, 10, g_strGiant, 1},
    {"オートスクロールとシンクロ", 0, 1, g_strOffOn, 0},
};

cFlagInfo g_ScrollParam[kScrollParamCount];

// Writes two elements, so descs must have room for both. Each is replaced as a whole, so a second
// call gives the same result.
void InitScrollParamDescs(cFlagInfo* descs) {
  descs[0] = cFlagInfo("横スクロール", 0, 1, g_strScrollKind, 0);
  descs[1] = cFlagInfo("縦スクロール", 0, 1, g_strScrollKind, 0);
}

int CountTableEntries(const cStr* table) {
  // The end entry is not counted: g_strOperator gives 7. A table without an empty entry would be
  // read past its end.
  int n = 0;
  while (table[n].IsSet()) n++;
  return n;
}
