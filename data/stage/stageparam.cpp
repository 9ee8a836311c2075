#include "data/stage/stageparam.h"

#include <algorithm>

cStageParam::cStageParam() {
  SetMember(691);
  SetDefault();
}

cStageParam::cStageParam(const cStageParam& src) : cDataRecord() {
  std::copy(src.m_bVanish, src.m_bVanish + 4, m_bVanish);
  std::copy(src.m_nVanishDist, src.m_nVanishDist + 4, m_nVanishDist);
  SetMember(g_nDataVersion);
}

cStageParam& cStageParam::operator=(const cStageParam& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    std::copy(src.m_bVanish, src.m_bVanish + 4, m_bVanish);
    std::copy(src.m_nVanishDist, src.m_nVanishDist + 4, m_nVanishDist);
  }
  return *this;
}

// Entry grouping (part of the file format): the left flag alone; from version
// 125 the right, top and bottom flags as one entry of three; the four
// distances as one entry of four. Files older than 125 leave the three later
// flags as the record held them before the read.
void cStageParam::SetMember(int nVersion) {
  ClearMembers();
  AddMember32(&m_bVanish[0], 1);
  if (nVersion >= 125) AddMember32(&m_bVanish[1], 3);
  AddMember32(m_nVanishDist, 4);
}

void cStageParam::Set(int32_t l, int32_t r, int32_t t, int32_t b, int32_t dl, int32_t dr, int32_t dt, int32_t db) {
  m_bVanish[0] = l;
  m_bVanish[1] = r;
  m_bVanish[2] = t;
  m_bVanish[3] = b;
  m_nVanishDist[0] = dl;
  m_nVanishDist[1] = dr;
  m_nVanishDist[2] = dt;
  m_nVanishDist[3] = db;
}

bool cStageParam::operator==(const cStageParam& other) const {
  return std::equal(m_bVanish, m_bVanish + 4, other.m_bVanish) &&
         std::equal(m_nVanishDist, m_nVanishDist + 4, other.m_nVanishDist);
}
