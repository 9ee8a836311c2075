/*
 * Keeps the ranking tables of a stage and moves them to and from their files. A ranking holds
 * tables and a table holds rows; reading and writing go down that chain, the record block first
 * and the child list after it, and the block counts are checked before the record reader uses
 * them. A new value enters through FindInsertPos and Insert, which keep the rows sorted and the
 * table's length unchanged.
 */
#include "game/state/ranking.h"

#include <cstdio>
#include <cstring>

#include "game/state/recordcheck.h"
#include "runtime/base/helpers.h"

namespace {
// Indexed by eRankKind: only RANK_CLEARTIME has 0, because a shorter clear time is the better one.
const int32_t kDefaultOrder[RANK_TABLE_COUNT] = {1, 1, 0, 1, 1};
const char* const kRankingFolder[3] = {"user_data\\story\\", "user_data\\challenge\\", "user_data\\free\\"};
}  // namespace

cRankEntry::cRankEntry() { SetMember(DATA_VERSION); }
cRankEntry::cRankEntry(const cRankEntry& src) : cDataRecord(src) { *this = src; }
cRankEntry& cRankEntry::operator=(const cRankEntry& src) {
  if (this != &src) Copy(src);
  return *this;
}
// The limits 2 and 1 are the ints and the string registered in SetMember and must change with
// them.
int cRankEntry::Read(cDataFile* fp) { return CheckRecordBlock(fp, 2, 1) ? cDataRecord::Read(fp) : 0; }
void cRankEntry::SetMember(int) {
  ClearMembers();
  AddMember32(&m_bUsed, 1);
  AddMember32(&m_nValue, 1);
  AddMemberStr(&m_strName, 1);
}

cRankTable::cRankTable() { SetMember(DATA_VERSION); }
cRankTable::cRankTable(const cRankTable& src) : cDataRecord(src) { *this = src; }
cRankTable& cRankTable::operator=(const cRankTable& src) {
  if (this != &src) {
    Copy(src);
    m_vEntry.Assign(src.m_vEntry);
  }
  return *this;
}
void cRankTable::SetMember(int) {
  ClearMembers();
  AddMember32(&m_nOrder, 1);
}
int cRankTable::ReadEntries(cDataFile* fp) { return ReadList(m_vEntry, fp); }
int cRankTable::Read(cDataFile* fp) {
  return CheckRecordBlock(fp, 1, 0) && cDataRecord::Read(fp) && ReadEntries(fp) ? 1 : 0;
}
int cRankTable::Write(cDataFile* fp) { return cDataRecord::Write(fp) && WriteList(m_vEntry, fp) ? 1 : 0; }

// Relies on the used rows standing first and in order. The strict comparison puts a value after
// its equals: with order 1 and rows 90, 70, 50, a new 70 gives 2, since 50 is the first lower
// value.
int cRankTable::FindInsertPos(int32_t value) const {
  for (int i = 0; i < m_vEntry.Size(); ++i) {
    const cRankEntry& e = m_vEntry[static_cast<size_t>(i)];
    if (!e.m_bUsed) return i;
    if (m_nOrder == 1 ? e.m_nValue < value : e.m_nValue > value) return i;
  }
  return -1;
}

void cRankTable::Insert(const char* name, int32_t value) {
  const int p = FindInsertPos(value);
  if (p < 0) return;  // after every row: the table stays as it is
  cRankEntry row;
  row.m_bUsed = 1;
  row.m_strName = name ? name : "";
  row.m_nValue = value;
  m_vEntry.InsertAt(p, row);
  // The new row pushed the ones below it down by one; dropping the last restores the length.
  m_vEntry.pop_back();
}

void cRankTable::SetDefault() {
  m_nOrder = 0;
  m_vEntry.Reset(RANK_ROW_COUNT);
}

cRanking::cRanking() {
  SetMember(DATA_VERSION);
  SetDefault();
}
cRanking::cRanking(const cRanking& src) : cDataRecord(src) { *this = src; }
cRanking& cRanking::operator=(const cRanking& src) {
  if (this != &src) {
    Copy(src);
    m_vTable.Assign(src.m_vTable);
  }
  return *this;
}
void cRanking::SetMember(int) { ClearMembers(); }

void cRanking::SetDefault() {
  Clear();
  m_vTable.Reset(RANK_TABLE_COUNT);
  for (int k = 0; k < RANK_TABLE_COUNT; ++k) {
    m_vTable[static_cast<size_t>(k)].SetDefault();
    m_vTable[static_cast<size_t>(k)].m_nOrder = kDefaultOrder[k];
  }
}

int cRanking::Read(cDataFile* fp) {
  const int version = g_nFileVersion;
  if (!CheckRecordBlock(fp, 0, 0) || !cDataRecord::Read(fp) || !ReadList(m_vTable, fp)) return 0;
  // The display and the play scene index all five tables: every file is brought to
  // five (older files store fewer).
  const int stored = m_vTable.Size();
  // A file with more than five tables loses the rest here.
  m_vTable.resize(RANK_TABLE_COUNT);
  for (int k = stored; k < RANK_TABLE_COUNT; ++k) m_vTable[static_cast<size_t>(k)].SetDefault();
  if (version <= 180) {
    m_vTable[RANK_RESTHP].m_nOrder = 1;
    m_vTable[RANK_RESTSP].m_nOrder = 1;
  }
  return 1;
}

int cRanking::Write(cDataFile* fp) { return cDataRecord::Write(fp) && WriteList(m_vTable, fp) ? 1 : 0; }

int MakeRankingPath(char* buffer, int kind, const char* stageKey) {
  if (!buffer) return 0;
  buffer[0] = '\0';
  if (kind < 0 || kind > 2) return 0;
  char name[MAX_PATH];
  std::snprintf(name, sizeof(name), "%s", stageKey ? stageKey : "");
  PathStripDir(name);
  // The key brings its own dot: kind 1 with "cave." gives "user_data\challenge\cave.rkg".
  const int n = std::snprintf(buffer, MAX_PATH, "%s%s%s", kRankingFolder[kind], name, "rkg");
  // snprintf returns the length it needed, so a cut path is noticed and emptied rather than used.
  if (n < 0 || n >= static_cast<int>(MAX_PATH)) {
    buffer[0] = '\0';
    return 0;
  }
  return 1;
}

int LoadRanking(cRanking& ranking, int kind, const char* stageKey) {
  char path[MAX_PATH];
  if (!MakeRankingPath(path, kind, stageKey) || !ranking.Load(path)) {
    // A failed load may have filled part of the record, so it is reset as a whole.
    ranking.SetDefault();
    return 0;
  }
  return 1;
}

int SaveRanking(cRanking& ranking, int kind, const char* stageKey) {
  char path[MAX_PATH];
  if (!MakeRankingPath(path, kind, stageKey)) return 0;
  return ranking.Save(path);
}
