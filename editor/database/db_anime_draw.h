// An animation of the database played in a preview: its steps as the animation player's
// frames, and the character graphic drawn at the frame the player has reached.
#pragma once

#include "data/database/anime_records.h"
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
