// The game's database load and the run-time tables derived from it once at start-up:
// the frame lists of every animation and effect in ticks of 1/60 s, and the forward and
// reverse parameter records of every character and screen effect.
#pragma once

#include <cstdint>

#include "data/database/database.h"
#include "data/palette/commonpalette.h"
#include "runtime/anime/animeplayer.h"
#include "runtime/base/containers.h"

// The closing code of a list that ends (the player reports it as its pattern).
constexpr int32_t ANIME_END = -4;

using ANIMETABLE = V<V<ANIMEFRAME>>;

// A running character or screen effect, and the element of the four effect tables.
class cEffectRun {
 public:
  int16_t m_sIndex = 0;                      // database entry number
  const cDbEffectBase* m_lpEntry = nullptr;  // the entry the values came from
  int32_t m_nMode = 0;                       // 0 normal, 1 reverse, 2 there and back
  int32_t m_bRepeat = 0;
  int32_t m_bReverse = 0;
  int32_t m_nCounter = 0;
  double m_dStart = 0;
  double m_dEnd = 0;
  double m_dValue = 0;        // current value
  double m_dStep = 0;         // per tick
  double m_dRun[2] = {0, 0};  // values of their own that some kinds keep

  // A run from a table record: the reverse table in mode 1, else the forward table.
  void StartCharaEffect(int n, int mode, int repeat);
  void StartScrEffect(int n, int mode, int repeat);
  // Mode 2 turns round; the record is copied again from the table the flag selects.
  void RestartCharaEffect();
  void RestartScrEffect();
  // One tick toward the end value; true when the run has ended.
  bool StepCharaEffect();
};

// Entry n of the CharaEffect list (forward) or of its work copy (reverse).
void PrecalcCharaEffect(cEffectRun& run, int n, bool reverse);
void PrecalcScrEffect(cEffectRun& run, int n, bool reverse);

// LoadDatabase (the data model's game-side loader) reads the ten files; then:
// The work copies of the two effect lists that the reverse tables refer to.
void MakeEffectWork(cDatabase& db);

void BuildAnimeTimeTables(ANIMETABLE& table, const cDatabase& db);
void BuildEffectTimeTables(ANIMETABLE& table, const cDatabase& db);
void BuildCharaEffectTables(V<cEffectRun>& forward, V<cEffectRun>& reverse);
void BuildScrEffectTables(V<cEffectRun>& forward, V<cEffectRun>& reverse);

// Loads the common palette from "data\CommonPalette.cplt4" (entry 0 of each list reset,
// no entry inheriting, lists padded to two entries); a file that cannot be read shows
// "%s のロードに失敗！" and gives false, the palette keeping what it held.
bool LoadGameCommonPalette(cCommonPalette& palette);

// The game's reading settings (data version 691, carriage returns stripped), set before
// the first file is read.
void SetGameReadingSettings();
