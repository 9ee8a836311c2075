/*
 * Turns a database animation into player frames and draws the sample graphic at the frame the
 * player has reached. Loading copies the steps into the player, so later edits show only after it
 * is loaded again. A preview step adds the player's pattern to the start frame read from the
 * page's controls, and the picture remembered from the last drawing decides whether to draw. The
 * look-ahead steps a copy of the player, so asking it does not advance the preview.
 */
#include "editor/database/db_anime_draw.h"

#include <algorithm>
#include <cstdint>

#include "data/global/globals.h"
#include "data/palette/edchara.h"
#include "editor/pages/page_helpers.h"
#include "editor/services/chips.h"

namespace {

// The sample's start frame by its kind: a character's first 20 frames, a special bitmap's
// 240; the other sheets have no frames.
constexpr int kSampleCharaFrames = 20;

}  // namespace

void SetPreviewAnime(cAnimePlayer& player, const cDbAnime& anime) {
  V<V<ANIMEFRAME>> table;
  if (!anime.m_vPattern.empty()) {
    V<ANIMEFRAME> frames;
    for (const cDbAnimePattern& pattern : anime.m_vPattern) {
      // A display time of 5 tenths becomes 5 * 6 = 30 ticks.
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
  // Steps that show the same frame count as no change, so an animation of one step runs through
  // the loop and gives the full 60 * 10 * 6 = 3600 ticks.
  for (int ticks = 1; ticks < kLookAhead; ++ticks) {
    if (PreviewPattern(ahead, 1) != now) return ticks;
  }
  return kLookAhead;
}

bool cPreviewShown::Changes(const void* buffer, int kind, int number, int frame) {
  if (m_bValid && buffer == m_lpBuffer && kind == m_nKind && number == m_nNumber && frame == m_nFrame) return false;
  // The picture is noted before the caller has drawn it, so a true result must be followed by the
  // drawing.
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

void AnimeSampleRows(cPageBase& page, cDbAnime& sample, const sAnimeSampleIds& ids, const sAnimeSampleRange& range) {
  cPageEngine& rows = page.m_Rows;
  rows.Edit(ids.nNumber, &sample.m_sSampleNo, range.nLowestNumber, int16_t{119}, ids.nNumberSpin);
  rows.Edit(ids.nStart, &sample.m_sSampleFrame, int16_t{0}, int16_t{19}, ids.nStartSpin);
  rows.Combo(ids.nKind, &sample.m_cSampleKind, g_strAnimeSampleKind, 0);
  rows.Button(ids.nChoose);
  rows.Canvas(ids.nPreview, PreviewSide(), PreviewSide());
  // k is the place in the list of dependent controls: 0 the number, 1 the start frame. The rule
  // keeps its own copy of the range function, as the caller's range may be a temporary.
  rows.RangeFrom(
      ids.nKind, {ids.nNumber, ids.nStart}, {},
      [number = range.number](long long kind, int k) {
        return k == 0 ? number(kind) : GraphicFrameRange(kind, kSampleCharaFrames);
      },
      range.bReapply);
  rows.Step(
      [&rows, ids] { rows.Enable(ids.nChoose, static_cast<int>(rows.ValueOf(ids.nKind)) != CHIP_GRAPHIC_SPECIAL); });
  rows.OnButton(ids.nChoose, [&page, ids] {
    ChooseGraphicInto(page.m_Rows, &page, ids.nNumber, ids.nKind, ids.nChoose);
    page.UpdateCtrlState();
  });
}

void cAnimePreview::Play(const cDbAnime* anime) {
  if (anime) {
    SetPreviewAnime(m_Player, *anime);
  } else {
    m_Player.SetAnimes({});
  }
  m_Shown.Forget();
}

void cAnimePreview::Step(cPageEngine& rows, const sAnimeSampleIds& ids, int step, int offset) {
  auto* canvas = static_cast<cCtrlCanvas*>(rows.Find(ids.nPreview));
  if (!canvas) return;
  m_nTicks += std::max(step, 0);
  int pattern = PreviewPattern(m_Player, 0);
  // A step of 0 leaves the player where it is and only checks the picture.
  for (int i = 0; i < step; ++i) pattern = PreviewPattern(m_Player, 1);
  // Summed in 64 bits so that a huge stored frame cannot overflow, then capped at 32767. Start
  // frame 4, pattern 3 and offset 0 give frame 7.
  const long long frame = static_cast<long long>(rows.ValueOf(ids.nStart)) + pattern + offset;
  m_nFrame = static_cast<int>(std::min<long long>(frame, INT16_MAX));
  const int kind = static_cast<int>(rows.ValueOf(ids.nKind)), number = static_cast<int>(rows.ValueOf(ids.nNumber));
  if (m_Shown.Changes(canvas->m_Back.hDC, kind, number, m_nFrame))
    DrawPreview(*canvas, [&](cBitmapDC& back) { DrawAnimeFrame(back, kind, number, m_nFrame); });
}
