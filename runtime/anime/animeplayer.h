// Animation player: plays frame tables. Each animation is a list of frames
// {pattern, duration, lock} ended by a control code that holds the last frame,
// loops, or jumps to another animation; one Step advances it by a tick and yields
// the pattern to draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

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

// The animations of a player, each a list of frames. Copies share one list until one of
// them is changed (every character of an animation set plays the same table): a change
// through a copy that shares the list, or a reference taken for writing, copies it first.
class cAnimeTable {
 public:
  using Anime = V<ANIMEFRAME>;
  using List = V<Anime>;

  cAnimeTable() = default;
  cAnimeTable(const List& list) : m_lpList(std::make_shared<List>(list)) {}
  cAnimeTable(List&& list) : m_lpList(std::make_shared<List>(std::move(list))) {}

  bool empty() const { return !m_lpList || m_lpList->empty(); }
  size_t size() const { return m_lpList ? m_lpList->size() : 0; }
  int Size() const { return static_cast<int>(size()); }
  // As V<T>::At: a bad index is reported and gets a scratch animation.
  const Anime& At(int i) const { return Read().At(i); }
  Anime& At(int i) { return Own().At(i); }
  const Anime& operator[](size_t i) const { return (*m_lpList)[i]; }
  Anime& operator[](size_t i) { return Own()[i]; }
  List::const_iterator begin() const { return Read().begin(); }
  List::const_iterator end() const { return Read().end(); }

  void clear() { m_lpList.reset(); }
  void reserve(size_t n) { Own().reserve(n); }
  void push_back(const Anime& anime) { Own().push_back(anime); }
  void push_back(Anime&& anime) { Own().push_back(std::move(anime)); }
  // Whether two tables are one list (not merely equal ones).
  bool SharesWith(const cAnimeTable& other) const { return m_lpList && m_lpList == other.m_lpList; }

 private:
  const List& Read() const;
  List& Own();
  std::shared_ptr<List> m_lpList;  // null: no animations
};

class cAnimePlayer {
 public:
  cAnimeTable m_vTable;
  int32_t m_nAnime = 0;
  int32_t m_nFrame = 0;
  int32_t m_nTick = 0;

  // Builds the table from a null-terminated list of frame arrays, each running to
  // its first control code (kept as its last entry). A null list changes nothing.
  void SetTable(const ANIMEFRAME* const* lpList);
  // Replaces the table by the given one (a copy of a list, or a table shared with its
  // other holders) and starts it again at animation 0.
  void SetAnimes(cAnimeTable table);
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
  const ANIMEFRAME& Current() const;
};
