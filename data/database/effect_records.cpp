/*
 * Builds, copies, compares and reads the character-effect and screen-effect records. The shared
 * base registers a name, a kind and five parameters, and the derived classes add only their
 * reading step and comparison. Each Read loads the record first and then, for files before 511,
 * uses the kind just read to fill in the missing roughness from its own kind table.
 */
#include "data/database/effect_records.h"

// ---- cDbEffectBase ----

cDbEffectBase::cDbEffectBase() {
  SetMember(691);
  SetDefault();
}

// Runs the default constructor first, so the copy registers the addresses of its own fields before
// the values are assigned.
cDbEffectBase::cDbEffectBase(const cDbEffectBase& src) : cDbEffectBase() { *this = src; }

cDbEffectBase& cDbEffectBase::operator=(const cDbEffectBase& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  m_strName = src.m_strName;
  m_nKind = src.m_nKind;
  for (int i = 0; i < kEffectParams; ++i) m_nParam[i] = src.m_nParam[i];
  return *this;
}

void cDbEffectBase::SetMember(int /*version*/) {
  ClearMembers();
  AddMemberStr(&m_strName, 1);
  AddMember32(&m_nKind, 1);
  AddMember32(m_nParam, kEffectParams);
}

void cDbEffectBase::SetDefault() {
  Clear();
  m_nKind = 1;
}

void cDbEffectBase::FillParamDefault(const cParamInfo (*table)[kEffectParams], int kindCount, int param) {
  // Kinds and parameters count from 1, table rows from 0 with an empty row 0: screen kind 6,
  // parameter 5 reads table[6][4], default 8. A kind outside the table leaves the parameter as
  // read.
  if (m_nKind < 1 || m_nKind > kindCount || param < 1 || param > kEffectParams) return;
  m_nParam[param - 1] = table[m_nKind][param - 1].m_sDefault;
}

// ---- cDbCharaEffect ----

cDbCharaEffect::cDbCharaEffect() = default;

int cDbCharaEffect::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  // Files before 511 lack the roughness of the waves and of the circle.
  if (g_nFileVersion < 691 && g_nFileVersion < 511) {
    if (m_nKind == 4 || m_nKind == 5)
      FillParamDefault(g_CharaEffectParam, kCharaEffectKinds, 5);
    else if (m_nKind == 10)
      FillParamDefault(g_CharaEffectParam, kCharaEffectKinds, 4);
  }
  return 1;
}

bool cDbCharaEffect::operator==(const cDbCharaEffect& o) const { return IsEqual(*this, o) != 0; }

// ---- cDbScrEffect ----

cDbScrEffect::cDbScrEffect() = default;

int cDbScrEffect::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  // Files before 511 lack the roughness of the waves and of the circle.
  if (g_nFileVersion < 691 && g_nFileVersion < 511) {
    if (m_nKind == 6 || m_nKind == 7)
      FillParamDefault(g_ScrEffectParam, kScrEffectKinds, 5);
    else if (m_nKind == 10)
      FillParamDefault(g_ScrEffectParam, kScrEffectKinds, 4);
  }
  return 1;
}

bool cDbScrEffect::operator==(const cDbScrEffect& o) const { return IsEqual(*this, o) != 0; }
