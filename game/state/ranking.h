// The rankings of one stage: five tables of twenty rows (score, remaining time, clear
// time, remaining HP, remaining SP), one file per stage and play kind.
#pragma once

#include <cstdint>

#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

constexpr int RANK_TABLE_COUNT = 5;
constexpr int RANK_ROW_COUNT = 20;
enum eRankKind { RANK_SCORE, RANK_RESTTIME, RANK_CLEARTIME, RANK_RESTHP, RANK_RESTSP };

class cRankEntry : public cDataRecord {
 public:
  int32_t m_bUsed = 0;
  cStr m_strName;
  int32_t m_nValue = 0;

  cRankEntry();
  cRankEntry(const cRankEntry& src);
  cRankEntry& operator=(const cRankEntry& src);
  void SetMember(int version) override;
  int Read(cDataFile* fp) override;
};

class cRankTable : public cDataRecord {
 public:
  V<cRankEntry> m_vEntry;
  int32_t m_nOrder = 0;  // 1: higher values first, 0: lower values first

  cRankTable();
  cRankTable(const cRankTable& src);
  cRankTable& operator=(const cRankTable& src);
  void SetMember(int version) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  int ReadEntries(cDataFile* fp);

  // The row a new value would take (after every row with an equal value), -1 after all.
  int FindInsertPos(int32_t value) const;
  void Insert(const char* name, int32_t value);
  void SetDefault();
};

class cRanking : public cDataRecord {
 public:
  V<cRankTable> m_vTable;

  cRanking();
  cRanking(const cRanking& src);
  cRanking& operator=(const cRanking& src);
  void SetMember(int version) override;
  // Every file comes out with exactly five tables; files of version 180 or older also
  // get the higher-first order on tables 3 and 4.
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  void SetDefault();
};

// "%s%s%s": the play kind's folder, the stage key without its directory, "rkg". 0 (and an
// empty buffer) for a play kind other than 0-2.
int MakeRankingPath(char* buffer, int kind, const char* stageKey);
int LoadRanking(cRanking& ranking, int kind, const char* stageKey);
int SaveRanking(cRanking& ranking, int kind, const char* stageKey);
