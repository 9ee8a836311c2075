#include "editor/database/db_anime_draw.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/palette/edchara.h"
#include "editor/services/chips.h"

void SetPreviewAnime(cAnimePlayer& player, const cDbAnime& anime) {
  V<V<ANIMEFRAME>> table;
  if (!anime.m_vPattern.empty()) {
    V<ANIMEFRAME> frames;
    for (const cDbAnimePattern& pattern : anime.m_vPattern) {
      frames.push_back({pattern.m_nFrame, pattern.m_nTime * kAnimePreviewTicksPerTenth, 0});
    }
    frames.push_back({ANIME_LOOP, 0, 0});
    table.push_back(frames);
  }
  player.SetAnimes(table);
}

void DrawAnimeFrame(cBitmapDC& back, int kind, int number, int frame, cAnimePlayer& player, int step) {
  const int32_t pattern = step ? player.Step() : player.GetPattern();
  cEdChara chara;
  chara.m_cRight = 0;
  chara.m_cInvincible = 0;
  chara.m_cBlock = 0;
  chara.m_cFlight = 0;
  chara.m_cMarkDisp = 0;
  chara.m_cGraphicSrc = static_cast<int8_t>(kind);
  chara.m_sGraphic = static_cast<int16_t>(number);
  // A frame a damaged step would carry beyond the field's range stays within it.
  const long long shown = static_cast<long long>(frame) + std::max<int32_t>(pattern, 0);
  chara.m_sGraphicShift = static_cast<int16_t>(std::clamp<long long>(shown, 0, std::numeric_limits<int16_t>::max()));
  DrawCharaChip(back, 0, 0, chara, 0);
}
