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

int PreviewTicksToChange(const cAnimePlayer& player) {
  if (player.m_vTable.empty()) return -1;
  constexpr int kLookAhead = 60 * 10 * kAnimePreviewTicksPerTenth;
  cAnimePlayer ahead = player;  // the table is shared, not copied
  const int now = PreviewPattern(ahead, 0);
  for (int ticks = 1; ticks < kLookAhead; ++ticks) {
    if (PreviewPattern(ahead, 1) != now) return ticks;
  }
  return kLookAhead;
}

bool cPreviewShown::Changes(const void* buffer, int kind, int number, int frame) {
  if (m_bValid && buffer == m_lpBuffer && kind == m_nKind && number == m_nNumber && frame == m_nFrame) return false;
  m_lpBuffer = buffer;
  m_nKind = kind;
  m_nNumber = number;
  m_nFrame = frame;
  m_bValid = true;
  ++m_nDraws;
  return true;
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
