// One condition of a block, character, item or flow: a variable, a status, a
// flag or a state of a character or of the system, or a distance, compared
// with a value. One record serves all seven kinds; the kind decides which
// fields count.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

enum eConditionKind {
  condNone = 0,
  condCommonVar = 1,
  condStageVar = 2,
  condCharaVar = 3,
  condStatus = 4,
  condStatus2 = 5,
  condStatus3 = 6,
  condDistance = 7,
};

class cEdCondition : public cDataRecord {
 public:
  int8_t m_cKind;      // eConditionKind
  int32_t m_nValue;    // compared value; kind 4 constant; kind 7 distance (hbl)
  int32_t m_nRandMin;  // kind 4, random right side
  int32_t m_nRandMax;
  int8_t m_cObject;     // 0 owner side, 1 target, 2 system; kind 7: 0 hero, 1 target
  int8_t m_cStatus;     // status, flag or state index
  int8_t m_cLeftKind;   // kind 4: 0 status, 1 variable
  int8_t m_cVarScope;   // kind 4 left variable: 0 common, 1 stage
  int16_t m_nVarIndex;  // variable number; kind 5: the compared choice
  int8_t m_cRightKind;  // kind 4: 0 constant, 1 random, 2 status, 3 variable
  int8_t m_cRightObject;
  int8_t m_cRightStatus;
  int8_t m_cRightVarScope;
  int16_t m_nRightVarIndex;
  int8_t m_cCompare;  // g_strCompare; kind 6 g_strIsOrNot; kind 7 g_strRange
  BYTE m_bPercent;    // kind 4: right side in percent
  int8_t m_cAxis;     // kind 7: g_strAxis

  cEdCondition();
  cEdCondition(const cEdCondition& src);
  cEdCondition& operator=(const cEdCondition& src);
  ~cEdCondition() override = default;

  void SetMember(int nVersion) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  void SetDefault() { Clear(); }
  // The hook that owners run on each of their conditions; nothing to check.
  void Validate() {}

  bool operator==(const cEdCondition& other) const;
  bool operator!=(const cEdCondition& other) const { return !(*this == other); }

 private:
  void CopyFields(const cEdCondition& src);
  void Upgrade(int nFileVersion);
};

// Caption of each condition kind (index = kind, entry 0 empty), then the end.
extern const cStr g_strConditionKind[9];
// Distance condition: whose distance, the axis and the range words.
extern const cStr g_strHeroTarget[3];
extern const cStr g_strAxis[8];
extern const cStr g_strRange[3];
