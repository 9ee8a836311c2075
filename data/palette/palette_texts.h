// Texts of the palette entries' enumerations, as the data windows and the
// project option page offer them. Each table ends with an empty entry; the
// stored value is the text's position unless a comment says otherwise.
#pragma once

#include "data/flow/flow_texts.h"
#include "runtime/base/cstr.h"

// Inheritance source kind: of a placed cell, of a stage palette entry, of a
// common palette entry; and the 「ステージ→配置」 column of the project option
// page (its second line is kind 2).
extern const cStr g_strInheritCell[4];
extern const cStr g_strInheritStage[3];
extern const cStr g_strInheritCommon[2];
extern const cStr g_strInheritStageToCell[3];

// Shared by blocks, characters and items.
extern const cStr g_strJudgeType[3];
extern const cStr g_strGraphicSrc[6];
extern const cStr g_strGraphicSrc2[6];  // the copy the character and item windows use
extern const cStr g_strOnOff[3];
extern const cStr g_strMarkDisp[4];

// Blocks.
extern const cStr g_strBlockType[4];
extern const cStr g_strIneffSide[10];  // stored value: position - 1
extern const cStr g_strBlockAction[7];
extern const cStr g_strItemSrcStage[4];   // placed cell, stage palette entry
extern const cStr g_strItemSrcCommon[3];  // common palette entry

// Characters.
extern const cStr g_strCharaControl[3];
extern const cStr g_strPlayerNum[2];
extern const cStr g_strFlight[5];
// The invincibility and giant tables are the character flags' own (flow_texts.h; the
// giant size's stored value is position + 1).
extern const cStr g_strView[6];
extern const cStr g_strBodyArea[5];
extern const cStr g_strActArea[5];
extern const cStr g_strActJudge[4];

// Items.
extern const cStr g_strTakeKind[4];

// Labels of the inheritance flags on the project option page "継承のデフォルト".
extern const cStr g_strBlockInheritLabel[12];
extern const cStr g_strCharaInheritLabel[38];
extern const cStr g_strItemInheritLabel[14];
