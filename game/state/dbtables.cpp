/*
 * Derives the run-time tables from the loaded database and drives the effect runs that use them.
 * The time tables turn each frame list into ticks with a closing frame, and the effect tables hold
 * one prepared record per entry and direction. Starting a run copies a record into it,
 * StepCharaEffect moves its value, and a restart copies a record again. The reverse records are
 * made from the work lists, whose entries are turned round in place, so the database lists keep
 * their order.
 */
#include "game/state/dbtables.h"

#include <cmath>
#include <utility>

#include "data/paths/paths.h"
#include "game/state/globals.h"
#include "runtime/base/helpers.h"

namespace {

// One tick of a run measured in time: 1/10 s is 6 ticks.
constexpr double kTickOfTenth = 1.0 / 6.0;

// Per-tick step from a start to an end value over a run time in 1/10 s. Deliberately: a
// time of 0 or less (a damaged file) runs in a single tick instead of dividing by zero.
double StepOver(double start, double end, int32_t time) {
  // The step has no sign; StepCharaEffect picks the direction. From 0 to 60 in time 1 is 6 ticks,
  // a step of 10.
  const double ticks = time > 0 ? time * 6.0 : 1.0;
  return std::fabs(end - start) / ticks;
}

template <class Entry, class GetFrames>
void BuildTimeTable(ANIMETABLE& table, const V<Entry>& list, GetFrames frames, bool useCommandLock) {
  table.Reset(list.Size());
  for (int i = 0; i < list.Size(); ++i) {
    const auto& src = frames(list[static_cast<size_t>(i)]);
    V<ANIMEFRAME>& dst = table[static_cast<size_t>(i)];
    // One frame more than the source for the closing code, so even an empty source list gives a
    // table entry with a frame to read.
    dst.resize(src.size() + 1, ANIMEFRAME{0, 0, 0});
    BYTE lock = 0;
    for (size_t j = 0; j < src.size(); ++j) {
      ANIMEFRAME& f = dst[j];
      f.nPattern = src[j].m_nFrame;
      // Entry 0 is special: its frames have no time, are locked and close with ANIME_LOOP, where
      // the other entries close with ANIME_END.
      if (i == 0) {
        f.nTime = 0;
        f.bLock = 1;
        continue;
      }
      f.nTime = src[j].m_nTime * 6;
      // Frame types without an m_bCommand member skip this test at compile time, which lets one
      // template serve animations and effects.
      if constexpr (requires { src[j].m_bCommand; }) {
        // The lock is never taken back within an entry: command flags 0, 1, 0 give locks 0, 1, 1.
        // Only the closing frame is unlocked again.
        if (useCommandLock && src[j].m_bCommand) lock = 1;
      }
      f.bLock = lock;
    }
    dst.back() = i == 0 ? ANIMEFRAME{ANIME_LOOP, 0, 1} : ANIMEFRAME{ANIME_END, 0, 0};
  }
}

}  // namespace

void SetGameReadingSettings() { SetDataVersion(DATA_VERSION, 1); }

bool LoadGameCommonPalette(cCommonPalette& palette) {
  if (palette.Load(g_strCommonPaletteFile.c_str())) return true;
  ErrorBoxf("%s のロードに失敗！", g_strCommonPaletteFile.c_str());
  return false;
}

// Refreshes both work lists together, which also undoes any swaps made in them by the reverse
// precalculation.
void MakeEffectWork(cDatabase& db) {
  db.m_vCharaEffectWork.Assign(db.m_vCharaEffect);
  db.m_vScrEffectWork.Assign(db.m_vScrEffect);
}

void BuildAnimeTimeTables(ANIMETABLE& table, const cDatabase& db) {
  BuildTimeTable(
      table, db.m_vAnime, [](const cDbAnime& e) -> const auto& { return e.m_vPattern; }, true);
}

void BuildEffectTimeTables(ANIMETABLE& table, const cDatabase& db) {
  BuildTimeTable(
      table, db.m_vEffect, [](const cDbEffect& e) -> const auto& { return e.m_vFrame; }, false);
}

// The record keeps a pointer to its entry, so the list it was made from must not be resized or
// replaced while the record or a run copied from it is in use.
void PrecalcCharaEffect(cEffectRun& run, int n, bool reverse) {
  V<cDbCharaEffect>& list = reverse ? g_Database.m_vCharaEffectWork : g_Database.m_vCharaEffect;
  cDbCharaEffect& e = list.At(n);
  run.m_sIndex = static_cast<int16_t>(n);
  run.m_lpEntry = &e;
  int32_t* p = e.m_nParam;
  switch (e.m_nKind) {
    // These kinds count time in 1/10 s from 0 up to p[0], the same in both directions: p[0] = 10
    // is reached after 60 ticks.
    case 6:
    case 14:
      run.m_dStart = 0;
      run.m_dEnd = p[0];
      run.m_dValue = 0;
      run.m_dStep = kTickOfTenth;
      break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
      // The swap is made in the work entry itself, so values 0 and 255 become a run from 255 to 0.
      // A second reverse call on the same entry would turn it back, so each pass needs a fresh
      // work copy.
      if (reverse) std::swap(p[1], p[2]);
      run.m_dStart = p[1];
      run.m_dEnd = p[2];
      run.m_dValue = run.m_dStart;
      run.m_dStep = StepOver(p[1], p[2], p[0]);
      if (e.m_nKind == 4 || e.m_nKind == 5) run.m_dRun[0] = 0;
      break;
    default:
      break;
  }
}

void PrecalcScrEffect(cEffectRun& run, int n, bool reverse) {
  V<cDbScrEffect>& list = reverse ? g_Database.m_vScrEffectWork : g_Database.m_vScrEffect;
  cDbScrEffect& e = list.At(n);
  run.m_sIndex = static_cast<int16_t>(n);
  run.m_lpEntry = &e;
  int32_t* p = e.m_nParam;
  switch (e.m_nKind) {
    case 1:
      // This kind has two start values, p[1] and p[2], with their ends in p[3] and p[4]; both
      // pairs must be swapped. The running values start in m_dRun, while m_dValue only counts
      // time.
      if (reverse) {
        std::swap(p[1], p[3]);
        std::swap(p[2], p[4]);
      }
      run.m_dValue = 0;
      run.m_dStep = kTickOfTenth;
      run.m_dRun[0] = p[1];
      run.m_dRun[1] = p[2];
      break;
    case 2:
    case 3:
    case 8:
      // Only a time counter and two cleared values are prepared here; reverse changes nothing but
      // the entry pointed to.
      run.m_dValue = 0;
      run.m_dStep = kTickOfTenth;
      run.m_dRun[0] = run.m_dRun[1] = 0;
      break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
      if (reverse) std::swap(p[1], p[2]);
      run.m_dStart = p[1];
      run.m_dEnd = p[2];
      run.m_dValue = p[1];
      run.m_dStep = StepOver(p[1], p[2], p[0]);
      if (e.m_nKind == 6 || e.m_nKind == 7) run.m_dRun[0] = 0;
      break;
    default:
      break;
  }
}

namespace {
// Both tables of one effect list: record i from entry i, forward and reverse.
template <class Entry>
void BuildEffectTables(V<cEffectRun>& forward, V<cEffectRun>& reverse, const V<Entry>& list, const V<Entry>& work,
                       void (*precalc)(cEffectRun&, int, bool)) {
  const int n = list.Size();
  forward.Reset(n);
  reverse.Reset(n);
  // The reverse records read the work copy, which must hold every entry.
  if (work.Size() < n) MakeEffectWork(g_Database);
  for (int i = 0; i < n; ++i) {
    precalc(forward[static_cast<size_t>(i)], i, false);
    precalc(reverse[static_cast<size_t>(i)], i, true);
  }
}
}  // namespace

void BuildCharaEffectTables(V<cEffectRun>& forward, V<cEffectRun>& reverse) {
  // The work list is passed by reference to the global's own member, so a refill by MakeEffectWork
  // is seen through it.
  BuildEffectTables(forward, reverse, g_Database.m_vCharaEffect, g_Database.m_vCharaEffectWork, PrecalcCharaEffect);
}

void BuildScrEffectTables(V<cEffectRun>& forward, V<cEffectRun>& reverse) {
  BuildEffectTables(forward, reverse, g_Database.m_vScrEffect, g_Database.m_vScrEffectWork, PrecalcScrEffect);
}

// ---- runs ----

namespace {
// Copies record n of the table the reverse flag selects and keeps the run's own state.
void LoadRun(cEffectRun& run, V<cEffectRun>& forward, V<cEffectRun>& reverse, int n, int mode, int repeat, int rev) {
  // This overwrites the whole run, which is why mode, repeat and direction come in by value:
  // RestartRun passes the run's own fields.
  run = (rev ? reverse : forward).At(n);
  run.m_sIndex = static_cast<int16_t>(n);
  run.m_nMode = mode;
  run.m_bRepeat = repeat;
  run.m_bReverse = rev;
  run.m_nCounter = 0;
}

// Only mode 1 starts in reverse; mode 2 starts forward and turns at its first restart.
void StartRun(cEffectRun& run, V<cEffectRun>& forward, V<cEffectRun>& reverse, int n, int mode, int repeat) {
  LoadRun(run, forward, reverse, n, mode, repeat, mode == 1 ? 1 : 0);
}

void RestartRun(cEffectRun& run, V<cEffectRun>& forward, V<cEffectRun>& reverse) {
  const int rev = run.m_nMode == 2 ? !run.m_bReverse : run.m_bReverse;
  LoadRun(run, forward, reverse, run.m_sIndex, run.m_nMode, run.m_bRepeat, rev);
}
}  // namespace

void cEffectRun::StartCharaEffect(int n, int mode, int repeat) {
  StartRun(*this, CharaEffectTable, CharaEffectRevTable, n, mode, repeat);
}
void cEffectRun::StartScrEffect(int n, int mode, int repeat) {
  StartRun(*this, ScrEffectTable, ScrEffectRevTable, n, mode, repeat);
}
void cEffectRun::RestartCharaEffect() { RestartRun(*this, CharaEffectTable, CharaEffectRevTable); }
void cEffectRun::RestartScrEffect() { RestartRun(*this, ScrEffectTable, ScrEffectRevTable); }

// Returns true only when the run is over, and the value is then already past the end. A step of 0
// never passes the end, so such a run does not finish here.
bool cEffectRun::StepCharaEffect() {
  const bool up = m_dEnd >= m_dStart;
  m_dValue += up ? m_dStep : -m_dStep;
  // The comparison is strict, so the end value itself is shown for a tick. With 0 to 60 and step
  // 10, the sixth tick gives 60 and the seventh gives 70 and ends the run.
  const bool passed = up ? m_dValue > m_dEnd : m_dValue < m_dEnd;
  if (!passed) return false;
  // Without repeat, mode 2 restarts once, after its forward half, and ends after the reverse half.
  // With repeat, the restart keeps alternating.
  if (m_bRepeat || (m_nMode == 2 && !m_bReverse)) {
    RestartCharaEffect();
    return false;
  }
  return true;
}
