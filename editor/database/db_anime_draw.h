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
