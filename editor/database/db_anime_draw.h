// An animation of the database played in a preview: its steps as the animation player's
// frames, and the character graphic drawn at the frame the player has reached. Also here:
// the sample graphic's controls and the looping preview both animation pages share.
#pragma once

#include <cstdint>
#include <functional>

#include "data/database/anime_records.h"
#include "editor/pages/page_base.h"
#include "runtime/anime/animeplayer.h"
#include "runtime/wnd/bitmapdc.h"

// The preview ticks this many times a second; a step's display time is in 1/10 s.
inline constexpr int kAnimePreviewTicksPerTenth = 6;

// Loads the player with the animation and starts it at its first step: one frame per step
// (the step's frame for its display time), then back to the first. An animation without
// steps leaves the player empty, which adds nothing to the frame.
void SetPreviewAnime(cAnimePlayer& player, const cDbAnime& anime);

// The pattern the player adds to the start frame: with step it first counts one tick;
// without it the pattern it holds. Never below 0 (an empty player adds nothing).
int PreviewPattern(cAnimePlayer& player, int step);

// The character graphic of the kind and number at the frame, facing left and in no state,
// drawn at the top left of the back buffer.
void DrawAnimeFrame(cBitmapDC& back, int kind, int number, int frame);

// The ticks until the pattern the player adds changes as it is stepped: at most a minute's
// (the preview then looks again); -1 when stepping changes nothing (an empty player).
int PreviewTicksToChange(const cAnimePlayer& player);

// The picture a preview drew last (the graphic, its frame and the buffer it went into), so
// that it draws again only when the picture changes; Forget draws the next one anyway.
class cPreviewShown {
 public:
  // True when the picture differs from the one drawn last; it is noted as drawn.
  bool Changes(const void* buffer, int kind, int number, int frame);
  void Forget() { m_bValid = false; }
  // How many pictures were drawn.
  int Draws() const { return m_nDraws; }

 private:
  const void* m_lpBuffer = nullptr;
  int m_nKind = 0, m_nNumber = 0, m_nFrame = 0;
  bool m_bValid = false;
  int m_nDraws = 0;
};

// The controls of an animation's sample graphic on a page that previews it: the kind, the
// number with its spin and its chooser "一覧", the start frame with its spin, the preview.
struct sAnimeSampleIds {
  WORD nKind, nNumber, nNumberSpin, nStart, nStartSpin, nChoose, nPreview;
};
// What differs between the pages: the lowest number the edit takes, the number's range by
// the sample's kind, and whether a stored value outside the kind's range is brought into
// it when the record is shown (otherwise it stays until the person edits it).
struct sAnimeSampleRange {
  int16_t nLowestNumber = 1;
  std::function<sRowRange(long long kind)> number;
  bool bReapply = true;
};
// Binds the controls to the sample's fields, with their rules: the number in the page's
// range, the start frame where the kind has frames (a character's first 20, a special
// bitmap's 240), the chooser for every kind but a special bitmap (it has no sheet).
void AnimeSampleRows(cPageBase& page, cDbAnime& sample, const sAnimeSampleIds& ids, const sAnimeSampleRange& range);

// The looping preview of an animation page: its own player, the ticks it was stepped and
// the frame it drew last (the start frame, the step's frame and the page's offset).
class cAnimePreview {
 public:
  // Plays the animation from its first step (null: nothing plays); the next step draws.
  void Play(const cDbAnime* anime);
  // The player advanced by step ticks, and the sample as the controls show it at its start
  // frame plus the player's frame and the offset, drawn when that picture is not the one
  // shown already.
  void Step(cPageEngine& rows, const sAnimeSampleIds& ids, int step, int offset);
  // The next step draws even an unchanged picture.
  void Forget() { m_Shown.Forget(); }
  // The ticks until the picture changes as it plays; -1: it does not play.
  int TicksToChange() const { return PreviewTicksToChange(m_Player); }
  // How many pictures were drawn.
  int Draws() const { return m_Shown.Draws(); }

  cAnimePlayer m_Player;
  int m_nTicks = 0;
  int m_nFrame = 0;

 private:
  cPreviewShown m_Shown;
};
