// Animation player: plays frame tables. Each animation is a list of frames
// {pattern, duration, lock} ended by a control code that holds the last frame,
// loops, or jumps to another animation; one Step advances it by a tick and yields
// the pattern to draw.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"
#include "runtime/base/containers.h"

// Control codes in the pattern field of an animation's last entry.
constexpr int32_t ANIME_HOLD = -1;  // stay on the last frame
constexpr int32_t ANIME_LOOP = -2;  // back to frame 0
constexpr int32_t ANIME_JUMP = -3;  // start the animation named in nTime

struct ANIMEFRAME {
  int32_t nPattern;  // negative: a control code
  int32_t nTime;     // duration in ticks; for ANIME_JUMP the animation to start
  BYTE bLock;        // while this frame plays, a change without force is refused
};

class cAnimePlayer {
 public:
  V<V<ANIMEFRAME>> m_vTable;
  int32_t m_nAnime = 0;
  int32_t m_nFrame = 0;
  int32_t m_nTick = 0;

  // Builds the table from a null-terminated list of frame arrays, each running to
  // its first control code (kept as its last entry). A null list changes nothing.
  void SetTable(const ANIMEFRAME* const* lpList);
  // Replaces the table by a copy of the given one and starts it again at animation 0.
  void SetAnimes(const V<V<ANIMEFRAME>>& table);
  // Starts the animation at frame 0, unless the current frame is locked and
  // bForce is not given (then false).
  bool Set(int nAnime, BOOL bForce);
  // True at once when that animation already plays; otherwise as Set.
  bool Change(int nAnime, BOOL bForce);
  // Advances one tick; returns the pattern to draw (0 with an empty table).
  int32_t Step();
  // The current frame's pattern (0 with an empty table).
  int32_t GetPattern();

 private:
  ANIMEFRAME& Current();
};
