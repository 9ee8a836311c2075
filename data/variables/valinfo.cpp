#include "data/variables/valinfo.h"

cValInfo::cValInfo() {
  SetMember(691);
  SetDefault();
}

cValInfo::cValInfo(const cValInfo& src) : cDataRecord(), m_strName(src.m_strName) { SetMember(g_nDataVersion); }

cValInfo& cValInfo::operator=(const cValInfo& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    m_strName = src.m_strName;
  }
  return *this;
}

// The name is the only stored member, for every version: no binary fields.
void cValInfo::SetMember(int /*nVersion*/) {
  ClearMembers();
  AddMemberStr(&m_strName, 1);
}
