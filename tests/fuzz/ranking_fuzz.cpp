// Ranking files; a row is inserted into every table the file gave.
#include "fuzz/game_state_fuzz_util.h"
#include "game/state/ranking.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cRanking ranking;
  FuzzReadRecord(ranking, data, size);
  for (cRankTable& table : ranking.m_vTable) table.Insert("fuzz", 100);
  return 0;
}
