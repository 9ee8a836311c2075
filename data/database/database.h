// The database of a project: ten lists of records, one per category, each
// stored in a list file of its own in "data\database", plus two work lists
// that the game fills after loading.
#pragma once

#include <vector>

#include "data/database/anime_records.h"
#include "data/database/effect_records.h"
#include "data/database/media_records.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

// The ten database files in loading order.
enum eDatabaseFile {
  DBFILE_ANIMESET,
  DBFILE_ANIME,
  DBFILE_BMPCHARAEXC,
  DBFILE_SWORDTYPE,
  DBFILE_EFFECT,
  DBFILE_CHARAEFFECT,
  DBFILE_SCREFFECT,
  DBFILE_PICTURE,
  DBFILE_SOUND,
  DBFILE_BGM,
  DBFILE_COUNT
};

// Project-relative path of a database file ("data\database\AnimeSet.dat" ...),
// and of its pristine copy below "default\database". Null outside the table.
const char* GetDatabaseFilePath(int file);
const char* GetDatabaseDefaultPath(int file);

// Longest summed display time of a sword type, in 1/10 s.
constexpr int kMaxSwordTime = 9999;

class cDatabase : public cDataRecord {
 public:
  V<cDbAnimeSet> m_vAnimeSet;
  V<cDbAnime> m_vAnime;
  V<cDbBmpCharaExc> m_vBmpCharaExc;
  V<cDbSwordType> m_vSwordType;
  V<cDbEffect> m_vEffect;
  V<cDbCharaEffect> m_vCharaEffect;
  V<cDbScrEffect> m_vScrEffect;
  V<cDbPicture> m_vPicture;
  V<cDbSound> m_vSound;
  V<cDbBgm> m_vBgm;
  // Not stored: the game fills them with copies of the two effect lists.
  V<cDbCharaEffect> m_vCharaEffectWork;
  V<cDbScrEffect> m_vScrEffectWork;

  cDatabase();
  cDatabase(const cDatabase& src);
  cDatabase& operator=(const cDatabase& src);

  // Registers nothing: the database is stored list by list, never as one record.
  void SetMember(int version) override;
  // The database of a new project.
  void SetDefault();

  // The editor's loader: reads the ten files in order; at the first file that
  // cannot be read, reports it with ReportMissingFile and returns 0. The list of
  // that file and the later lists keep what they held.
  int Load();
  // Writes the ten files; 1 only when every one of them was written. A file that
  // cannot be written keeps its old contents, and the later files are still written;
  // failed, when given, gets the numbers (DBFILE_*) of those that were not.
  int Save(std::vector<int>* failed = nullptr);
  // Entry 0 of the character-effect and screen-effect lists is the "none"
  // entry: kind 0. An empty list first gets that entry.
  void Normalize();
  // Summed display time of the frames of sword type nSword, at most 9999; 0 for
  // a number outside the list.
  int GetSwordTime(int nSword) const;

  // The ten stored lists compare equal (the work lists are not compared).
  bool operator==(const cDatabase& o) const;
  bool operator!=(const cDatabase& o) const { return !(*this == o); }

  // The reading step of both loaders: reads the ten files in order, removing CR
  // from every record's strings when bRemoveCR is set. A list changes only when
  // its whole file was read. Returns 0 at the first file that cannot be opened or
  // is damaged, with its path in *pFailedPath; the later lists are not read.
  int LoadFiles(bool bRemoveCR, cStr* pFailedPath);

 private:
  template <class F>
  void ForEachList(F&& f);
};

// The report of a database file that cannot be read, called by cDatabase::Load. A
// program that loads the database this way installs its own report with its project
// loading; none installed (or null), the standard error box is shown.
using MissingFileReportFn = void (*)(const cStr& path);
void SetMissingFileReport(MissingFileReportFn report);
MissingFileReportFn GetMissingFileReport();
void ReportMissingFile(const cStr& path);

// The game's database loader: reads the ten files into db, removing CR from
// every string; at the first file that cannot be read it shows
// "%s のロードに失敗！" with that path and returns 0. After the tenth file entry 0
// of both effect lists gets kind 0; returns 1.
int LoadDatabase(cDatabase& db);
