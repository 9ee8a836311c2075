// Choice texts of command values and condition fields, and the descriptors of
// character and system statuses and flags. The index of an entry is the stored
// value; every string table ends with an empty entry.
#pragma once

#include <cstdint>

#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"

// Character variables, operators, comparisons, truth words, colours.
extern const cStr g_strCharaVal[9];
extern const cStr g_strOperator[8];
extern const cStr g_strCompare[7];
extern const cStr g_strIsOrNot[3];
extern const cStr g_strColorName[11];

// Flow operation (command 16): operation and which flows.
extern const cStr g_strFlowOperation[7];
extern const cStr g_strFlowSelect[4];

// Whose status: owner named "自分" (characters) or "主人公" (blocks, items),
// with or without the system.
extern const cStr g_strObjectSelf[3];
extern const cStr g_strObjectSelfSystem[4];
extern const cStr g_strObjectHero[3];
extern const cStr g_strObjectHeroSystem[4];

// Sides of a status condition or operation, and the calculation mode.
extern const cStr g_strLeftKind[3];
extern const cStr g_strRightKind[5];
extern const cStr g_strVarKind[3];
extern const cStr g_strCalcMode[4];

// Character states (condition kind 6).
extern const cStr g_strCharaState[5];

// Stage clear (command 17).
extern const cStr g_strClearDest[4];
extern const cStr g_strClearFacing[4];

// Message (command 19).
extern const cStr g_strMessagePos[10];
extern const cStr g_strMessageTime[4];

// Target (command 21).
extern const cStr g_strTargetWho[5];
extern const cStr g_strTargetRange[4];

// Item get (command 24).
extern const cStr g_strItemPalette[3];
extern const cStr g_strItemPaletteCommon[2];

// Effect and picture position (commands 28, 31), picture duration (31).
extern const cStr g_strShowPos[6];
extern const cStr g_strPictureTime[4];

// Playback of character and screen effects (commands 29, 30).
extern const cStr g_strPlayback[4];

// Background (command 33).
extern const cStr g_strBackground[4];

// Choice tables of the character flags.
extern const cStr g_strFlagVanish[2];
extern const cStr g_strOffOn[3];
extern const cStr g_strFlying[5];
extern const cStr g_strInvincible[4];
extern const cStr g_strGiant[11];
extern const cStr g_strScrollKind[3];

// One character or system status: its label, its own range, the range of a
// constant used with it, and where "％で指定" is offered.
struct cStatusInfo {
  cStr m_strLabel;
  int32_t m_nMin;
  int32_t m_nMax;
  int32_t m_nOperandMin;
  int32_t m_nOperandMax;
  int32_t m_nReserved;
  int32_t m_bPercentCond;
  int32_t m_bPercentOp;
};

constexpr int kCharaStatusCount = 15;
constexpr int kSystemStatusCount = 5;
extern const cStatusInfo g_CharaStatus[kCharaStatusCount];
extern const cStatusInfo g_SystemStatus[kSystemStatusCount];

// One character flag or scroll parameter: its label, value range, one choice
// name per value from the minimum on, and its default.
class cFlagInfo {
 public:
  cFlagInfo() : m_nMin(0), m_nMax(0), m_nDefault(0) {}
  // Copies the choice names from a string table up to its empty entry.
  cFlagInfo(const char* label, int32_t nMin, int32_t nMax, const cStr* choices, int32_t nDefault);

  cStr m_strLabel;
  int32_t m_nMin;
  int32_t m_nMax;
  V<cStr> m_vChoice;
  int32_t m_nDefault;
};

constexpr int kCharaFlagCount = 7;
constexpr int kScrollParamCount = 2;
extern const cFlagInfo g_CharaFlag[kCharaFlagCount];
// Empty until the start-up calls InitScrollParamDescs(g_ScrollParam).
extern cFlagInfo g_ScrollParam[kScrollParamCount];

// Fills the two scroll parameter descriptors ("横スクロール", "縦スクロール").
void InitScrollParamDescs(cFlagInfo* descs);

// Number of entries of a string table before its empty end entry.
int CountTableEntries(const cStr* table);
