/*
 * Implements three nested records: a set holds motions, each motion is an animation, and an
 * animation holds patterns. SetMember registers the plain fields of a record with the cDataRecord
 * base, which reads, writes and compares them. The nested lists are not registered, so Read,
 * Write, assignment and comparison handle them separately after the base part. Constructors
 * register the layout of version 691 before they set the defaults.
 */
#include "data/database/anime_records.h"

const cStr g_strAnimeSampleKind[6] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};

// ---- cDbAnimePattern ----

cDbAnimePattern::cDbAnimePattern() {
  SetMember(691);
  SetDefault();
}

// Delegates to the default constructor so that the registered addresses are those of this object's
// own fields; the assignment then copies the values. The other records do the same.
cDbAnimePattern::cDbAnimePattern(const cDbAnimePattern& src) : cDbAnimePattern() { *this = src; }

cDbAnimePattern& cDbAnimePattern::operator=(const cDbAnimePattern& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  m_nFrame = src.m_nFrame;
  m_nTime = src.m_nTime;
  m_bCommand = src.m_bCommand;
  return *this;
}

// The layout is the same for every version. ClearMembers comes first so that a repeated call does
// not register the fields twice.
void cDbAnimePattern::SetMember(int /*version*/) {
  ClearMembers();
  AddMember32(&m_nFrame, 1);
  AddMember32(&m_nTime, 1);
  AddMember32(&m_bCommand, 1);
}

void cDbAnimePattern::SetDefault() {
  Clear();
  m_nFrame = 0;
  m_nTime = 1;
  m_bCommand = 0;
}

bool cDbAnimePattern::operator==(const cDbAnimePattern& o) const { return IsEqual(*this, o) != 0; }

// ---- cDbAnime ----

cDbAnime::cDbAnime() {
  SetMember(691);
  SetDefault();
}

cDbAnime::cDbAnime(const cDbAnime& src) : cDbAnime() { *this = src; }

cDbAnime& cDbAnime::operator=(const cDbAnime& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  m_strName = src.m_strName;
  m_vPattern.Assign(src.m_vPattern);
  m_sSampleNo = src.m_sSampleNo;
  m_cSampleKind = src.m_cSampleKind;
  m_sSampleFrame = src.m_sSampleFrame;
  return *this;
}

// The registration order is the stored order, so a new field needs a version check as below.
// Version 54 registers the name alone, version 55 the name and three numbers.
void cDbAnime::SetMember(int version) {
  ClearMembers();
  AddMemberStr(&m_strName, 1);
  // Number, kind, frame: 2 + 1 + 2 bytes, three entries.
  if (version >= 55) {
    AddMember16(&m_sSampleNo, 1);
    AddMember8(&m_cSampleKind, 1);
    AddMember16(&m_sSampleFrame, 1);
  }
}

void cDbAnime::SetDefault() {
  Clear();
  m_vPattern.Reset(1);
  m_sSampleNo = 0;
  // Index 1 of g_strAnimeSampleKind.
  m_cSampleKind = 1;
  m_sSampleFrame = 0;
}

// The plain fields come before the pattern list, in the same order as in Write; a failure in the
// fields returns 0 without touching the list.
int cDbAnime::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  return ReadList(m_vPattern, fp);
}

int cDbAnime::Write(cDataFile* fp) {
  if (!cDataRecord::Write(fp)) return 0;
  return WriteList(m_vPattern, fp);
}

bool cDbAnime::operator==(const cDbAnime& o) const { return IsEqual(*this, o) != 0 && m_vPattern == o.m_vPattern; }

// ---- cDbAnimeSet ----

static const char* const kMotionNames[kAnimeSetMotions] = {"立ち", "立ち移動", "飛行", "飛行移動"};

cDbAnimeSet::cDbAnimeSet() {
  SetMember(691);
  SetDefault();
}

cDbAnimeSet::cDbAnimeSet(const cDbAnimeSet& src) : cDbAnimeSet() { *this = src; }

cDbAnimeSet& cDbAnimeSet::operator=(const cDbAnimeSet& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  m_strName = src.m_strName;
  m_nShiftInvincible = src.m_nShiftInvincible;
  m_nShiftBlock = src.m_nShiftBlock;
  m_nShiftFlight = src.m_nShiftFlight;
  m_vMotion.Assign(src.m_vMotion);
  return *this;
}

void cDbAnimeSet::SetMember(int version) {
  ClearMembers();
  AddMemberStr(&m_strName, 1);
  AddMember32(&m_nShiftInvincible, 1);
  AddMember32(&m_nShiftBlock, 1);
  // Version 118 still has two shifts, version 119 has three.
  if (version > 118) AddMember32(&m_nShiftFlight, 1);
}

void cDbAnimeSet::SetDefault() {
  Clear();
  m_nShiftInvincible = 4;
  m_nShiftBlock = 8;
  m_nShiftFlight = 0;
  // Emptied first, because resize alone would keep the old motions with their patterns.
  m_vMotion.clear();
  m_vMotion.resize(kAnimeSetMotions);
  for (int i = 0; i < kAnimeSetMotions; ++i) m_vMotion.At(i).m_strName.Set(kMotionNames[i]);
}

int cDbAnimeSet::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  if (!ReadList(m_vMotion, fp)) return 0;
  // Before version 128 a set held a free number of motions and had no flight motions.
  if (g_nFileVersion < 128) {
    // Brings old sets to the fixed four motions: a set of two gains two default ones, a set of six
    // loses its last two. Motions 2 and 3 get the flight names even if the file had its own there,
    // but keep the patterns that were read.
    m_vMotion.resize(kAnimeSetMotions);
    m_vMotion.At(2).m_strName.Set(kMotionNames[2]);
    m_vMotion.At(3).m_strName.Set(kMotionNames[3]);
  }
  return 1;
}

int cDbAnimeSet::Write(cDataFile* fp) {
  if (!cDataRecord::Write(fp)) return 0;
  return WriteList(m_vMotion, fp);
}

// The registered fields are compared first and the motions after them, each with its own patterns.
bool cDbAnimeSet::operator==(const cDbAnimeSet& o) const { return IsEqual(*this, o) != 0 && m_vMotion == o.m_vMotion; }
