/*
 * Display texts for the enumerated palette fields, looked up by position save where the header
 * notes a shift; the closing empty string counts in the array size. Reordering a table changes
 * which text a stored value shows. The included header's extern declarations give these const
 * arrays external linkage.
 */
#include "data/palette/palette_texts.h"

const cStr g_strInheritCell[4] = {"継承しない", "コモンパレット", "ステージパレット", ""};
// Kind 2 is not offered here; PasteEntry likewise resets it to 0 in a stage palette.
const cStr g_strInheritStage[3] = {"継承しない", "コモンパレット", ""};
const cStr g_strInheritCommon[2] = {"継承しない", ""};
// Position 1 means kind 2, so the position must be converted: taken as the kind, 1 would select
// the common palette.
const cStr g_strInheritStageToCell[3] = {"継承しない", "ステージパレット", ""};

const cStr g_strJudgeType[3] = {"全ての条件が真なら成立", "1つ以上の条件が真なら成立", ""};
// Position 3 is the source UpgradeShotGraphic tests for; position 2 is the one a default item
// starts with.
const cStr g_strGraphicSrc[6] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};
const cStr g_strGraphicSrc2[6] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};
const cStr g_strOnOff[3] = {"OFF", "ON", ""};
const cStr g_strMarkDisp[4] = {"表示しない", "表示する", "エディターでのみ表示", ""};

const cStr g_strBlockType[4] = {"当たらない", "当たる", "主人公が当たると即死", ""};
// Stored -1 shows the first text, and stored 0 shows "0" at position 1.
const cStr g_strIneffSide[10] = {"なし", "0", "1", "2", "3", "4", "5", "6", "7", ""};
const cStr g_strBlockAction[7] = {
    "なし", "ジャンプ X=高さ(hbl)", "ジャンプ禁止", "移動速度変更 X=％", "左移動 X=移動速度", "右移動 X=移動速度", "",
};
const cStr g_strItemSrcStage[4] = {"なし", "コモンパレット", "ステージパレット", ""};
const cStr g_strItemSrcCommon[3] = {"なし", "コモンパレット", ""};

const cStr g_strCharaControl[3] = {"プレイヤー", "コンピューター", ""};
const cStr g_strPlayerNum[2] = {"1", ""};
const cStr g_strFlight[5] = {
    "OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)", "",
};
const cStr g_strView[6] = {
    "画面内全て", "キャラを中心とした円形", "キャラの前方に円形", "キャラを中心とした正方形", "キャラの前方に正方形",
    "",
};
const cStr g_strBodyArea[5] = {
    "キャラ対キャラの当たり判定範囲（推奨）",
    "キャラ対ショットの当たり判定範囲",
    "ショット対キャラの当たり判定範囲",
    "32×32",
    "",
};
const cStr g_strActArea[5] = {"画面内", "X座標のみ画面内", "Y座標のみ画面内", "全範囲", ""};
const cStr g_strActJudge[4] = {
    "範囲かグループが真なら成立",
    "一度範囲かグループが真になると、以後無条件で成立",
    "範囲とグループが偽なら成立",
    "",
};

const cStr g_strTakeKind[4] = {"1回だけ取れる", "何回でも取れる", "取れない", ""};

const cStr g_strBlockInheritLabel[12] = {
    "ブロック名", "出現条件",   "グラフィック", "キャラより手前に表示", "透明", "マーク", "ブロックタイプ",
    "無効勢力",   "アクション", "取得アイテム", "ブロック召喚を無効化", "",
};
const cStr g_strCharaInheritLabel[38] = {
    "キャラ名",
    "操作",
    "勢力",
    "キャラID",
    "出現条件",
    "右向き",
    "分身数",
    "初期位置のズレX",
    "初期位置のズレY",
    "グラフィック",
    "アニメセット",
    "Z座標",
    "透明",
    "初期エフェクト",
    "死亡エフェクト",
    "マーク",
    "向き固定",
    "飛行",
    "無敵",
    "ブロック",
    "巨大化",
    "オートスクロールとシンクロ",
    "視界",
    "HP",
    "SP",
    "体当たりの当たり判定",
    "体当たりの威力",
    "体当たりの衝撃",
    "体当たりのエフェクト",
    "防御力",
    "衝撃耐性",
    "止まりやすさ",
    "行動条件",
    "グループ",
    "スコア",
    "アイテムを所持",
    "行動",
    "",
};
// Positions match the group numbers of cEdItem::CopyGroup, and so the indexes of m_bbInherit: flag
// 4 copies graphic source, number and frame together. The 13 labels before the empty end equal
// cEdItem::kGroups.
const cStr g_strItemInheritLabel[14] = {
    "アイテム名",
    "出現条件",
    "初期位置のズレX",
    "初期位置のズレY",
    "グラフィック",
    "Z座標",
    "透明",
    "マーク",
    "巨大化",
    "取得タイプ",
    "キャラの頭上にアイテム表示",
    "効果音",
    "効果",
    "",
};
