/*
 * Stores one step of a key input: a few registered fields followed by the list of key states. The
 * list is not registered with the base, so reading, writing, copying and comparing each treat it
 * separately, and Read and Write must keep it after the record.
 */
#include "data/flow/keycond.h"

const cStr g_strKeyName[kKeyCondKeys + 1] = {
    "方向キーニュートラル",
    "アクションキーニュートラル",
    "←",
    "→",
    "↑",
    "↓",
    "←↑",
    "←↓",
    "→↑",
    "→↓",
    "Z",
    "X",
    "C",
    "V",
    "A",
    "S",
    "D",
    "F",
    "方向キーのいずれか",
    "",
};
const cStr g_strKeyState[4] = {"--", "押", "離", ""};
const cStr g_strKeyJudge[4] = {
    "全てのキーが真なら成立",
    "1つ以上のキーが真なら成立",
    "1つだけキーが真なら成立",
    "",
};

cEdKeyCond::cEdKeyCond() {
  SetMember(691);
  SetDefault();
}

cEdKeyCond::cEdKeyCond(const cEdKeyCond& src) : cDataRecord() {
  SetMember(g_nDataVersion);
  CopyFields(src);
}

cEdKeyCond& cEdKeyCond::operator=(const cEdKeyCond& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    CopyFields(src);
  }
  return *this;
}

void cEdKeyCond::CopyFields(const cEdKeyCond& src) {
  m_vKey.Assign(src.m_vKey);
  m_cFrontBack = src.m_cFrontBack;
  m_nPressMin = src.m_nPressMin;
  m_nPressMax = src.m_nPressMax;
  m_bPressOpen = src.m_bPressOpen;
  m_cKeyJudge = src.m_cKeyJudge;
}

void cEdKeyCond::SetMember(int /*nVersion*/) {
  // The version is ignored because the layout is the same for all of them.
  ClearMembers();
  AddMember8(&m_cFrontBack, 1);
  AddMember16(&m_nPressMin, 1);
  AddMember16(&m_nPressMax, 1);
  AddMember8(&m_bPressOpen, 1);
  AddMember8(&m_cKeyJudge, 1);
}

void cEdKeyCond::SetDefault() {
  Clear();
  // The list of a new object is empty, so this gives it 19 keys that do not matter.
  m_vKey.resize(kKeyCondKeys, keyAny);
}

// The record, then the keys as a byte vector (count, then one byte per key).
int cEdKeyCond::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  // The list takes the length found in the file, which need not be 19, so code that indexes m_vKey
  // must go by its size.
  if (!ReadValueVector(m_vKey, fp)) return 0;
  Normalize();
  return 1;
}

int cEdKeyCond::Write(cDataFile* fp) {
  Normalize();
  if (!cDataRecord::Write(fp)) return 0;
  return WriteValueVector(m_vKey, fp);
}

bool cEdKeyCond::operator==(const cEdKeyCond& other) const {
  return IsEqual(*this, other) != 0 && m_vKey == other.m_vKey;
}
