#include "data/stage/edback.h"

cEdBack::cEdBack() {
  SetMember(691);
  SetDefault();
}

cEdBack::cEdBack(const cEdBack& src)
    : cDataRecord(),
      m_bShowAtStart(src.m_bShowAtStart),
      m_bUseColor(src.m_bUseColor),
      m_nColor(src.m_nColor),
      m_bFront(src.m_bFront),
      m_dScrollX(src.m_dScrollX),
      m_dScrollY(src.m_dScrollY),
      m_bAutoScrollX(src.m_bAutoScrollX),
      m_bAutoScrollY(src.m_bAutoScrollY),
      m_strBmpFile(src.m_strBmpFile),
      m_dOffsetX(src.m_dOffsetX),
      m_dOffsetY(src.m_dOffsetY) {
  SetMember(g_nDataVersion);
}

cEdBack& cEdBack::operator=(const cEdBack& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    Copy(src);  // every member of a layer is a registered field
  }
  return *this;
}

// File layout per version. Old files stored 4-byte values in place of the later
// fields; they are skipped, one entry each (two entries where the later layout
// has two fields), matching the two separate entries that replaced them.
void cEdBack::SetMember(int nVersion) {
  ClearMembers();
  if (nVersion >= 62) AddMember32(&m_bShowAtStart, 1);
  AddMember32(&m_bUseColor, 1);
  AddMember32(&m_nColor, 1);
  AddMember32(&m_bFront, 1);
  if (nVersion >= 61) {
    AddMember64(&m_dScrollX, 1);
    AddMember64(&m_dScrollY, 1);
    AddMember32(&m_bAutoScrollX, 1);
    AddMember32(&m_bAutoScrollY, 1);
  } else {
    AddSkip32(1);
    AddSkip32(1);
  }
  if (nVersion >= 62) {
    AddMember64(&m_dOffsetX, 1);
    AddMember64(&m_dOffsetY, 1);
  } else if (nVersion == 61) {
    AddSkip32(1);
    AddSkip32(1);
  }
  AddMemberStr(&m_strBmpFile, 1);
}

void cEdBack::SetDefault() {
  Clear();
  m_bShowAtStart = 1;
  m_nColor = 16;
  m_dScrollX = 0.1;
  m_dScrollY = 0.1;
}

bool cEdBack::operator==(const cEdBack& other) const {
  return m_bShowAtStart == other.m_bShowAtStart && m_bUseColor == other.m_bUseColor && m_nColor == other.m_nColor &&
         m_bFront == other.m_bFront && m_dScrollX == other.m_dScrollX && m_dScrollY == other.m_dScrollY &&
         m_bAutoScrollX == other.m_bAutoScrollX && m_bAutoScrollY == other.m_bAutoScrollY &&
         m_strBmpFile == other.m_strBmpFile && m_dOffsetX == other.m_dOffsetX && m_dOffsetY == other.m_dOffsetY;
}
