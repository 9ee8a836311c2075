#include "data/flow/condition.h"

// Kind 0 has no caption; its entry is empty like the end entry, so a walk over
// the captions starts at index 1.
const cStr g_strConditionKind[9] = {
    "",
    "コモン変数条件",
    "ステージ変数条件",
    "キャラ変数条件",
    "ステータス条件",
    "ステータス条件2",
    "ステータス条件3",
    "距離条件",
    "",
};
const cStr g_strHeroTarget[3] = {"主人公", "ターゲット", ""};
const cStr g_strAxis[8] = {"横", "前", "後", "縦", "前Y", "後Y", "円", ""};
const cStr g_strRange[3] = {"以内", "外", ""};

cEdCondition::cEdCondition() {
  SetMember(691);
  SetDefault();
}

cEdCondition::cEdCondition(const cEdCondition& src) : cDataRecord() {
  SetMember(g_nDataVersion);
  CopyFields(src);
}

cEdCondition& cEdCondition::operator=(const cEdCondition& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    CopyFields(src);
  }
  return *this;
}

void cEdCondition::CopyFields(const cEdCondition& src) {
  m_cKind = src.m_cKind;
  m_nValue = src.m_nValue;
  m_nRandMin = src.m_nRandMin;
  m_nRandMax = src.m_nRandMax;
  m_cObject = src.m_cObject;
  m_cStatus = src.m_cStatus;
  m_cLeftKind = src.m_cLeftKind;
  m_cVarScope = src.m_cVarScope;
  m_nVarIndex = src.m_nVarIndex;
  m_cRightKind = src.m_cRightKind;
  m_cRightObject = src.m_cRightObject;
  m_cRightStatus = src.m_cRightStatus;
  m_cRightVarScope = src.m_cRightVarScope;
  m_nRightVarIndex = src.m_nRightVarIndex;
  m_cCompare = src.m_cCompare;
  m_bPercent = src.m_bPercent;
  m_cAxis = src.m_cAxis;
}

// Every field is one entry: 17 entries and 28 bytes at the current version.
// The two dropped fields of files before 110 are two entries of one 2-byte
// element each.
void cEdCondition::SetMember(int nVersion) {
  ClearMembers();
  AddMember8(&m_cKind, 1);
  AddMember32(&m_nValue, 1);
  if (nVersion >= 110) {
    AddMember32(&m_nRandMin, 1);
    AddMember32(&m_nRandMax, 1);
    AddMember8(&m_cObject, 1);
    AddMember8(&m_cStatus, 1);
    AddMember8(&m_cLeftKind, 1);
    AddMember8(&m_cVarScope, 1);
    AddMember16(&m_nVarIndex, 1);
    AddMember8(&m_cRightKind, 1);
    AddMember8(&m_cRightObject, 1);
    AddMember8(&m_cRightStatus, 1);
    AddMember8(&m_cRightVarScope, 1);
    AddMember16(&m_nRightVarIndex, 1);
  } else {
    AddSkip16(1);
    AddSkip16(1);
  }
  AddMember8(&m_cCompare, 1);
  if (nVersion >= 43) AddMember8(&m_bPercent, 1);
  AddMember8(&m_cAxis, 1);
}

int cEdCondition::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  if (g_nFileVersion < 691) Upgrade(g_nFileVersion);
  Validate();
  return 1;
}

int cEdCondition::Write(cDataFile* fp) {
  Validate();
  return cDataRecord::Write(fp);
}

void cEdCondition::Upgrade(int v) {
  // Two new kinds were inserted before the distance condition.
  if (v < 160 && m_cKind >= 5) m_cKind = static_cast<int8_t>(m_cKind + 2);
  // The third state of kind 6 changed its sense.
  if (v <= 160 && m_cKind == condStatus3 && m_cStatus == 2) m_cCompare = static_cast<int8_t>(m_cCompare ^ 1);
  // New character statuses were inserted at index 10 and then at index 5.
  auto shiftStatus = [this](int threshold) {
    if (m_cKind != condStatus) return;
    if (m_cLeftKind == 0 && m_cObject != 2 && m_cStatus >= threshold) m_cStatus++;
    if (m_cRightKind == 2 && m_cRightObject != 2 && m_cRightStatus >= threshold) m_cRightStatus++;
  };
  if (v < 168) shiftStatus(10);
  if (v < 203) shiftStatus(5);
  // A character flag was inserted at index 6.
  if (v < 210 && m_cKind == condStatus2 && m_cObject != 2 && m_cStatus >= 6) m_cStatus++;
  // The distance condition measured from the hero only.
  if (v < 657 && m_cKind == condDistance) m_cObject = 0;
}

bool cEdCondition::operator==(const cEdCondition& other) const { return IsEqual(*this, other) != 0; }
