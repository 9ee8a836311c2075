/*
 * Loads, saves, copies and compares ten record lists, each stored in a file of its own.
 * ForEachList pairs every list with its DBFILE_ number, and that number picks the path from
 * kDatabaseFiles. LoadFiles and Save pass it a callback that handles one list and decides whether
 * the next one follows. Normalize then restores entry 0 of the two effect lists after a complete
 * load, and also runs before each save. Load and LoadDatabase differ in carriage return removal
 * and in how they report a failure.
 */
#include "data/database/database.h"

#include <cstdint>

#include "data/paths/paths.h"
#include "runtime/base/helpers.h"

namespace {

// Points to the global path strings instead of copying them, so each lookup sees their current
// text. The rows are indexed by the DBFILE_ constants and must keep that order.
struct DatabaseFile {
  const cStr* path;
  const cStr* defaultPath;
};

// The ten files in the order of the lists, from the project's path table.
const DatabaseFile kDatabaseFiles[DBFILE_COUNT] = {
    {&g_strAnimeSetFile, &g_strAnimeSetDefault},
    {&g_strAnimeFile, &g_strAnimeDefault},
    {&g_strBmpCharaExcFile, &g_strBmpCharaExcDefault},
    {&g_strSwordTypeFile, &g_strSwordTypeDefault},
    {&g_strEffectFile, &g_strEffectDefault},
    {&g_strCharaEffectFile, &g_strCharaEffectDefault},
    {&g_strScrEffectFile, &g_strScrEffectDefault},
    {&g_strPictureFile, &g_strPictureDefault},
    {&g_strSoundFile, &g_strSoundDefault},
    {&g_strBgmFile, &g_strBgmDefault},
};

// Entry 0 of an effect list is the "none" entry, kind 0.
template <class T>
void NormalizeEffectList(V<T>& list) {
  if (list.empty()) {
    // Damaged files: an empty list would have no "none" entry to set; it gets one first.
    list.resize(1);
  }
  list.At(0).m_nKind = 0;
}

}  // namespace

// Null for a number outside the table. The text belongs to the global string, so the pointer is
// good only until that string changes.
const char* GetDatabaseFilePath(int file) {
  return (file >= 0 && file < DBFILE_COUNT) ? kDatabaseFiles[file].path->c_str() : nullptr;
}

const char* GetDatabaseDefaultPath(int file) {
  return (file >= 0 && file < DBFILE_COUNT) ? kDatabaseFiles[file].defaultPath->c_str() : nullptr;
}

namespace {
// While this is null, ReportMissingFile shows its own message box; a function set here replaces
// the box entirely.
MissingFileReportFn g_lpMissingFileReport = nullptr;
}  // namespace

void SetMissingFileReport(MissingFileReportFn report) { g_lpMissingFileReport = report; }
MissingFileReportFn GetMissingFileReport() { return g_lpMissingFileReport; }

void ReportMissingFile(const cStr& path) {
  if (g_lpMissingFileReport) {
    g_lpMissingFileReport(path);
    return;
  }
  ErrorBoxf(
      "%s "
      "の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファイ"
      "ルをコピーして下さい。",
      path.GetStr());
}

cDatabase::cDatabase() {
  SetMember(691);
  SetDefault();
}

cDatabase::cDatabase(const cDatabase& src) : cDatabase() { *this = src; }

// Copies the two work lists as well, although operator== leaves them out.
cDatabase& cDatabase::operator=(const cDatabase& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  m_vAnimeSet.Assign(src.m_vAnimeSet);
  m_vAnime.Assign(src.m_vAnime);
  m_vBmpCharaExc.Assign(src.m_vBmpCharaExc);
  m_vSwordType.Assign(src.m_vSwordType);
  m_vEffect.Assign(src.m_vEffect);
  m_vCharaEffect.Assign(src.m_vCharaEffect);
  m_vScrEffect.Assign(src.m_vScrEffect);
  m_vPicture.Assign(src.m_vPicture);
  m_vSound.Assign(src.m_vSound);
  m_vBgm.Assign(src.m_vBgm);
  m_vCharaEffectWork.Assign(src.m_vCharaEffectWork);
  m_vScrEffectWork.Assign(src.m_vScrEffectWork);
  return *this;
}

// The database has no plain fields to register: its content is in the lists, which go through
// their own files.
void cDatabase::SetMember(int /*version*/) { ClearMembers(); }

// The database of a new project.
void cDatabase::SetDefault() {
  Clear();
  m_vAnimeSet.Reset(1);
  // Two entries are needed here, as both are named below.
  m_vAnime.Reset(2);
  m_vAnime.At(0).m_strName.Set("なし");
  m_vAnime.At(1).m_strName.Set("アクションA");
  m_vBmpCharaExc.Reset(2);
  m_vSwordType.Reset(1);
  m_vEffect.Reset(2);
  m_vCharaEffect.Reset(2);
  m_vScrEffect.Reset(2);
  m_vPicture.Reset(2);
  m_vSound.Reset(2);
  m_vBgm.Reset(2);
  m_vCharaEffectWork.Reset(0);
  m_vScrEffectWork.Reset(0);
}

// A template because the lists have different element types. The && chain stops at the first
// callback that returns false, and its result is dropped, so callbacks report through captured
// variables.
template <class F>
void cDatabase::ForEachList(F&& f) {
  // Loading and saving order of the ten files.
  f(m_vAnimeSet, DBFILE_ANIMESET) && f(m_vAnime, DBFILE_ANIME) && f(m_vBmpCharaExc, DBFILE_BMPCHARAEXC) &&
      f(m_vSwordType, DBFILE_SWORDTYPE) && f(m_vEffect, DBFILE_EFFECT) && f(m_vCharaEffect, DBFILE_CHARAEFFECT) &&
      f(m_vScrEffect, DBFILE_SCREFFECT) && f(m_vPicture, DBFILE_PICTURE) && f(m_vSound, DBFILE_SOUND) &&
      f(m_vBgm, DBFILE_BGM);
}

// Not all or nothing: if the sword type file fails, the three lists before it already hold new
// data, while it and the later ones keep their old content. pFailedPath may be null and is written
// only on failure.
int cDatabase::LoadFiles(bool bRemoveCR, cStr* pFailedPath) {
  int result = 1;
  ForEachList([&](auto& list, int file) {
    const char* path = kDatabaseFiles[file].path->c_str();
    // LoadRecordFile reads into a copy and keeps the list unchanged on failure.
    if (!LoadRecordFile(list, path)) {
      if (pFailedPath) pFailedPath->Set(path);
      result = 0;
      return false;
    }
    if (bRemoveCR) {
      // Runs right after each list is read, so on a later failure the lists already loaded have
      // been stripped too.
      for (auto& e : list) e.RemoveCR();
    }
    return true;
  });
  return result;
}

int cDatabase::Load() {
  cStr failed;
  if (!LoadFiles(false, &failed)) {
    ReportMissingFile(failed);
    return 0;
  }
  // Reached only when all ten files were read; after a failure the lists are left as LoadFiles
  // left them.
  Normalize();
  return 1;
}

int cDatabase::Save(std::vector<int>* failed) {
  // Changes the lists in memory too, so that the files and the object agree on entry 0.
  Normalize();
  if (failed) failed->clear();
  int result = 1;
  ForEachList([&](auto& list, int file) {
    if (!SaveRecordFile(list, kDatabaseFiles[file].path->c_str())) {
      result = 0;
      // Collects the DBFILE_ numbers in saving order; the vector is emptied first, so it holds the
      // failures of this call alone.
      if (failed) failed->push_back(file);
    }
    return true;  // the later files are still written
  });
  return result;
}

void cDatabase::Normalize() {
  NormalizeEffectList(m_vCharaEffect);
  NormalizeEffectList(m_vScrEffect);
}

// Adds up the frame times of one sword type; an index outside the list gives 0. Times of 5 and -8
// sum to -3 and also give 0.
int cDatabase::GetSwordTime(int nSword) const {
  if (nSword < 0 || nSword >= m_vSwordType.Size()) return 0;
  // Damaged files: frame times are not checked on reading, so the sum runs in 64 bits
  // (two times of INT_MIN overflowed an int) and a negative total counts as 0.
  int64_t time = 0;
  for (const cDbSwordFrame& frame : m_vSwordType[static_cast<size_t>(nSword)].m_vFrame) {
    time += frame.m_nTime;
    // Capped after each frame, not once at the end, so a negative time that follows is taken off
    // the cap: 10 over the cap and then -4 ends 4 below it.
    if (time > kMaxSwordTime) time = kMaxSwordTime;
  }
  return time < 0 ? 0 : static_cast<int>(time);
}

// The work lists are not compared, so databases that differ only there count as equal.
bool cDatabase::operator==(const cDatabase& o) const {
  return m_vAnimeSet == o.m_vAnimeSet && m_vAnime == o.m_vAnime && m_vBmpCharaExc == o.m_vBmpCharaExc &&
         m_vSwordType == o.m_vSwordType && m_vEffect == o.m_vEffect && m_vCharaEffect == o.m_vCharaEffect &&
         m_vScrEffect == o.m_vScrEffect && m_vPicture == o.m_vPicture && m_vSound == o.m_vSound && m_vBgm == o.m_vBgm;
}

// Loads with carriage returns removed from every record and shows its own error box, bypassing the
// function set by SetMissingFileReport. A failure returns 0 before Normalize, with the lists read
// so far already replaced in db.
int LoadDatabase(cDatabase& db) {
  cStr failed;
  if (!db.LoadFiles(true, &failed)) {
    ErrorBoxf("%s のロードに失敗！", failed.GetStr());
    return 0;
  }
  db.Normalize();
  return 1;
}
