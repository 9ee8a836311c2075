// Kind tables of the character effects and screen effects: names, speed notes
// and the descriptors of the five parameters of each kind.
#include "data/database/effect_records.h"

// Every speed note names the Direct3D drawing speed, then the speed without it.
#define QM_EFFECT_NOTE(d3d, noD3d) "Direct3D有効時：" d3d "\nDirect3D無効時：" noD3d

// The position is the kind number that records store in m_nKind: kind 4, "波（横）", stands at index
// 3. Moving or inserting a name would therefore change the meaning of saved effects, and would
// also break cDbCharaEffect::Read, which tests for kinds 4, 5 and 10 by number. The extern
// declaration in the header is what makes this const array visible to other source files.
const cStr g_strCharaEffectKind[kCharaEffectKinds + 1] = {
    "破裂", "分割（横）", "分割（縦）", "波（横）", "波（縦）", "点滅",     "回転A",  "回転B", "回転（奥）",
    "円",   "拡大",       "レンズ",     "色変化",   "半透明",   "モザイク", "ぼかし", "",
};

// Runs parallel to g_strCharaEffectKind, so both must keep the same order. A kind without a remark
// still gets both heading lines, because the macro joins its arguments to fixed text; only the
// last entry is really empty and can serve as the end mark. The macro arguments must be string
// literals, since they are joined by adjacency.
const cStr g_strCharaEffectNote[kCharaEffectKinds + 1] = {
    QM_EFFECT_NOTE("", ""),                                                        // 1 破裂
    QM_EFFECT_NOTE("", ""),                                                        // 2 分割（横）
    QM_EFFECT_NOTE("", ""),                                                        // 3 分割（縦）
    QM_EFFECT_NOTE("やや遅い", "やや遅い"),                                        // 4 波（横）
    QM_EFFECT_NOTE("やや遅い", "やや遅い"),                                        // 5 波（縦）
    QM_EFFECT_NOTE("速い", "速い"),                                                // 6 点滅
    QM_EFFECT_NOTE("回転Aと回転Bは同じ", "巨大キャラには実行速度重視"),            // 7 回転A
    QM_EFFECT_NOTE("回転Aと回転Bは同じ", "やや遅い。巨大キャラには描画精度重視"),  // 8 回転B
    QM_EFFECT_NOTE("", ""),                                                        // 9 回転（奥）
    QM_EFFECT_NOTE("やや遅い", "やや遅い"),                                        // 10 円
    QM_EFFECT_NOTE("", ""),                                                        // 11 拡大
    QM_EFFECT_NOTE("遅過ぎ", "遅い"),                                              // 12 レンズ
    QM_EFFECT_NOTE("", "画面が8bit色→精度悪い、16bit色以上→やや遅い"),             // 13 色変化
    QM_EFFECT_NOTE("", "画面が8bit色→精度悪い、16bit色以上→遅過ぎ"),               // 14 半透明
    QM_EFFECT_NOTE("遅い", "画面が16bit色以上だと遅い"),                           // 15 モザイク
    QM_EFFECT_NOTE("遅い", "画面が16bit色以上でのみ有効。遅い"),                   // 16 ぼかし
    "",
};

// Fills a parameter slot that the kind does not use. cParamInfo has no default constructor, so
// unused slots have to be written out; a row with fewer than five descriptors does not compile.
#define QM_NO_PARAM cParamInfo("", 0, 0, 0)
// A whole row without parameters, used for row 0 of both tables so that the kind number can index
// the rows directly.
#define QM_NO_PARAMS \
  { QM_NO_PARAM, QM_NO_PARAM, QM_NO_PARAM, QM_NO_PARAM, QM_NO_PARAM }
// Parameter 1 of every kind in both tables, with the same label and range; only the default
// differs. The unit is 1/10 s, so QM_TIME(5) means half a second and QM_TIME(10) one second.
#define QM_TIME(def) cParamInfo("実行時間(1/10s)", 1, 9999, def)

// Unlike the name and note tables, the row number here is the kind itself: kind 10, "円", is named
// at index 9 but described in row 10. The defaults also matter for loading: files before 511 take
// the roughness from here, which gives 2 for parameter 5 of kinds 4 and 5 and 2 for parameter 4 of
// kind 10. Changing one of these changes how such old effects load. Blink intervals count in 1/60
// s while the run time counts in 1/10 s, so the interval of 2 in kind 6 is 1/30 s within a run of
// one second.
const cParamInfo g_CharaEffectParam[kCharaEffectKinds + 1][kEffectParams] = {
    QM_NO_PARAMS,
    // 1 破裂
    {QM_TIME(5), cParamInfo("開始位置(dot)", 0, 999, 0), cParamInfo("終了位置(dot)", 0, 999, 32), QM_NO_PARAM,
     QM_NO_PARAM},
    // 2 分割（横）
    {QM_TIME(5), cParamInfo("開始位置(dot)", 0, 999, 0), cParamInfo("終了位置(dot)", 0, 999, 32),
     cParamInfo("分割数", 2, 16, 4), QM_NO_PARAM},
    // 3 分割（縦）
    {QM_TIME(5), cParamInfo("開始位置(dot)", 0, 999, 0), cParamInfo("終了位置(dot)", 0, 999, 32),
     cParamInfo("分割数", 2, 16, 4), QM_NO_PARAM},
    // 4 波（横）
    {QM_TIME(5), cParamInfo("開始幅(dot)", 0, 999, 0), cParamInfo("終了幅(dot)", 0, 999, 32),
     cParamInfo("波の数", 2, 16, 2), cParamInfo("波の粗さ(dot)", 1, 4, 2)},
    // 5 波（縦）
    {QM_TIME(5), cParamInfo("開始幅(dot)", 0, 999, 0), cParamInfo("終了幅(dot)", 0, 999, 32),
     cParamInfo("波の数", 2, 16, 2), cParamInfo("波の粗さ(dot)", 1, 4, 2)},
    // 6 点滅
    {QM_TIME(10), cParamInfo("点滅間隔(1/60s)", 1, 9999, 2), QM_NO_PARAM, QM_NO_PARAM, QM_NO_PARAM},
    // 7 回転A
    {QM_TIME(10), cParamInfo("開始角度", 0, 9999, 0), cParamInfo("終了角度", 0, 9999, 1440), QM_NO_PARAM, QM_NO_PARAM},
    // 8 回転B
    {QM_TIME(10), cParamInfo("開始角度", 0, 9999, 0), cParamInfo("終了角度", 0, 9999, 1440), QM_NO_PARAM, QM_NO_PARAM},
    // 9 回転（奥）
    {QM_TIME(10), cParamInfo("開始位置(dot)", 0, 9999, 0), cParamInfo("終了位置(dot)", 0, 9999, 256), QM_NO_PARAM,
     QM_NO_PARAM},
    // 10 円
    {QM_TIME(5), cParamInfo("開始半径(dot)", 0, 32, 32), cParamInfo("終了半径(dot)", 0, 32, 0),
     cParamInfo("円の粗さ(dot)", 1, 4, 2), QM_NO_PARAM},
    // 11 拡大
    {QM_TIME(10), cParamInfo("開始幅(dot)", 0, 320, 32), cParamInfo("終了幅(dot)", 0, 320, 64), QM_NO_PARAM,
     QM_NO_PARAM},
    // 12 レンズ
    {QM_TIME(10), cParamInfo("開始距離", 0, 100, 100), cParamInfo("終了距離", 0, 100, 5),
     cParamInfo("ズレX(dot)", -16, 16, 0), cParamInfo("ズレY(dot)", -16, 16, 0)},
    // 13 色変化
    {QM_TIME(10), cParamInfo("開始合成度", 1, 4, 1), cParamInfo("終了合成度", 1, 4, 1), cParamInfo("色", 16, 207, 16),
     QM_NO_PARAM},
    // 14 半透明
    {QM_TIME(10), cParamInfo("点滅間隔(1/60s)", 1, 9999, 9999), QM_NO_PARAM, QM_NO_PARAM, QM_NO_PARAM},
    // 15 モザイク
    {QM_TIME(10), cParamInfo("開始強度", 1, 16, 1), cParamInfo("終了強度", 1, 16, 8), QM_NO_PARAM, QM_NO_PARAM},
    // 16 ぼかし (its start strength has the range 1..1)
    {QM_TIME(10), cParamInfo("開始強度", 1, 1, 1), cParamInfo("終了強度", 1, 4, 4), QM_NO_PARAM, QM_NO_PARAM},
};

// Screen effects have a numbering of their own, so a kind number means nothing without knowing
// which list it belongs to: the waves are kinds 6 and 7 here but 4 and 5 for characters, while the
// circle is kind 10 in both. cDbScrEffect::Read depends on these three positions.
const cStr g_strScrEffectKind[kScrEffectKinds + 1] = {
    "移動", "振動（横）", "振動（縦）", "分割（横）", "分割（縦）", "波（横）", "波（縦）",
    "点滅", "回転",       "円",         "拡大",       "レンズ",     "モザイク", "",
};

// Same order as g_strScrEffectKind, with kind k at index k - 1. Where one argument is empty, as
// for kinds 9 and 11, the Direct3D line shows only its heading and the remark stands on the second
// line.
const cStr g_strScrEffectNote[kScrEffectKinds + 1] = {
    QM_EFFECT_NOTE("", ""),                                   // 1 移動
    QM_EFFECT_NOTE("", ""),                                   // 2 振動（横）
    QM_EFFECT_NOTE("", ""),                                   // 3 振動（縦）
    QM_EFFECT_NOTE("", ""),                                   // 4 分割（横）
    QM_EFFECT_NOTE("", ""),                                   // 5 分割（縦）
    QM_EFFECT_NOTE("やや遅い", "やや遅い"),                   // 6 波（横）
    QM_EFFECT_NOTE("やや遅い", "やや遅い"),                   // 7 波（縦）
    QM_EFFECT_NOTE("速い", "速い"),                           // 8 点滅
    QM_EFFECT_NOTE("", "遅い"),                               // 9 回転
    QM_EFFECT_NOTE("やや遅い", "やや遅い"),                   // 10 円
    QM_EFFECT_NOTE("", "やや遅い"),                           // 11 拡大
    QM_EFFECT_NOTE("遅過ぎ", "遅過ぎ"),                       // 12 レンズ
    QM_EFFECT_NOTE("遅過ぎ", "画面が16bit色以上だと遅過ぎ"),  // 13 モザイク
    "",
};

// Indexed by the kind itself, like g_CharaEffectParam, but with ranges of its own even where the
// labels match: the circle radius goes up to 640 here and only to 32 for characters. The
// horizontal and vertical variants differ too, with position limits of 640 and 480. Files before
// 511 take their roughness from these rows: 8 for kind 6, 10 for kind 7 (both parameter 5) and 8
// for kind 10 (parameter 4). Some ranges go below zero, such as the start and end points of kind 1
// and the offsets of kind 12, so the values must stay signed.
const cParamInfo g_ScrEffectParam[kScrEffectKinds + 1][kEffectParams] = {
    QM_NO_PARAMS,
    // 1 移動
    {QM_TIME(10), cParamInfo("開始座標X(dot)", -640, 640, 0), cParamInfo("開始座標Y(dot)", -480, 480, 0),
     cParamInfo("終了座標X(dot)", -640, 640, 640), cParamInfo("終了座標Y(dot)", -480, 480, 0)},
    // 2 振動（横）
    {QM_TIME(10), cParamInfo("振動幅(dot)", 1, 640, 4), cParamInfo("振動回数", 1, 9999, 4), QM_NO_PARAM, QM_NO_PARAM},
    // 3 振動（縦）
    {QM_TIME(10), cParamInfo("振動幅(dot)", 1, 480, 4), cParamInfo("振動回数", 1, 9999, 4), QM_NO_PARAM, QM_NO_PARAM},
    // 4 分割（横）
    {QM_TIME(10), cParamInfo("開始位置(dot)", 0, 640, 0), cParamInfo("終了位置(dot)", 0, 640, 640),
     cParamInfo("分割数", 2, 240, 15), QM_NO_PARAM},
    // 5 分割（縦）
    {QM_TIME(10), cParamInfo("開始位置(dot)", 0, 480, 0), cParamInfo("終了位置(dot)", 0, 480, 480),
     cParamInfo("分割数", 2, 320, 20), QM_NO_PARAM},
    // 6 波（横）
    {QM_TIME(10), cParamInfo("開始幅(dot)", 0, 640, 0), cParamInfo("終了幅(dot)", 0, 640, 640),
     cParamInfo("波の数", 2, 240, 4), cParamInfo("波の粗さ(dot)", 1, 48, 8)},
    // 7 波（縦）
    {QM_TIME(10), cParamInfo("開始幅(dot)", 0, 480, 0), cParamInfo("終了幅(dot)", 0, 480, 480),
     cParamInfo("波の数", 2, 320, 4), cParamInfo("波の粗さ(dot)", 1, 64, 10)},
    // 8 点滅
    {QM_TIME(10), cParamInfo("点滅間隔(1/60s)", 1, 9999, 10), QM_NO_PARAM, QM_NO_PARAM, QM_NO_PARAM},
    // 9 回転
    {QM_TIME(10), cParamInfo("開始角度", 0, 9999, 0), cParamInfo("終了角度", 0, 9999, 1440), QM_NO_PARAM, QM_NO_PARAM},
    // 10 円
    {QM_TIME(10), cParamInfo("開始半径(dot)", 0, 640, 640), cParamInfo("終了半径(dot)", 0, 640, 0),
     cParamInfo("円の粗さ(dot)", 1, 48, 8), QM_NO_PARAM},
    // 11 拡大
    {QM_TIME(10), cParamInfo("開始幅(dot)", 0, 6400, 640), cParamInfo("終了幅(dot)", 0, 6400, 1280), QM_NO_PARAM,
     QM_NO_PARAM},
    // 12 レンズ
    {QM_TIME(10), cParamInfo("開始距離", 0, 1500, 1500), cParamInfo("終了距離", 0, 1500, 5),
     cParamInfo("ズレX(dot)", -320, 320, 0), cParamInfo("ズレY(dot)", -240, 240, 0)},
    // 13 モザイク
    {QM_TIME(10), cParamInfo("開始強度", 1, 240, 1), cParamInfo("終了強度", 1, 240, 60), QM_NO_PARAM, QM_NO_PARAM},
};
