#include "editor/database/db_anime_draw.h"

#include <algorithm>
#include <cstdint>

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

int PreviewPattern(cAnimePlayer& player, int step) {
  return std::max<int32_t>(step ? player.Step() : player.GetPattern(), 0);
}

void DrawAnimeFrame(cBitmapDC& back, int kind, int number, int frame) {
  cEdChara chara;
  chara.m_cRight = 0;
  chara.m_cInvincible = 0;
  chara.m_cBlock = 0;
  chara.m_cFlight = 0;
  chara.m_cMarkDisp = 0;
  chara.m_cGraphicSrc = static_cast<int8_t>(kind);
  chara.m_sGraphic = static_cast<int16_t>(number);
  // A frame a damaged step carries beyond the field's range stays within it.
  chara.m_sGraphicShift = static_cast<int16_t>(std::clamp(frame, 0, static_cast<int>(INT16_MAX)));
  DrawCharaChip(back, 0, 0, chara, 0);
}
