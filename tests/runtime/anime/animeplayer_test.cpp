/*
 * Drives cAnimePlayer with small frame tables and compares the patterns it returns tick by tick. A
 * table is an array of frame lists closed by a null pointer, and a list ends at a control entry
 * such as ANIME_LOOP, ANIME_HOLD or ANIME_JUMP. SetTable or SetAnimes loads it, Set or Change
 * picks an animation, Step advances one tick and returns the pattern then showing, and GetPattern
 * reads that pattern without advancing. The position lives in m_nAnime, m_nFrame and m_nTick,
 * which the tests also read and write directly.
 */
#include "runtime/anime/animeplayer.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/base/mainwnd.h"

namespace {

std::vector<int32_t> StepTimes(cAnimePlayer& ap, int steps) {
  std::vector<int32_t> out;
  for (int i = 0; i < steps; ++i) out.push_back(ap.Step());
  return out;
}

TEST(AnimePlayer, ControlCodes) {
  static const ANIMEFRAME loop[] = {{5, 2, 0}, {6, 1, 0}, {ANIME_LOOP, 0, 0}};
  static const ANIMEFRAME hold[] = {{5, 2, 0}, {6, 1, 0}, {ANIME_HOLD, 0, 0}};
  static const ANIMEFRAME jump[] = {{7, 1, 0}, {ANIME_JUMP, 0, 0}};
  // A duration of 0 acts like 1: a Step moves on by one frame, so it cannot spin inside a loop
  // that has no time in it.
  static const ANIMEFRAME zero[] = {{8, 0, 0}, {9, 0, 0}, {ANIME_LOOP, 0, 0}};
  // There is no frame before the code to hold on to, so the code's own value comes back as the
  // pattern.
  static const ANIMEFRAME onlyHold[] = {{ANIME_HOLD, 1, 0}};
  static const ANIMEFRAME* const table[] = {loop, hold, jump, zero, onlyHold, nullptr};

  struct Case {
    const char* what;
    int anime;
    std::vector<int32_t> expect;
  };
  // Step counts the tick before it answers. In "loop", pattern 5 lasts two ticks: the first Step
  // uses up one and returns 5, the second moves on to 6, the third wraps to 5, which from then on
  // shows twice per round.
  const Case cases[] = {
      {"loop", 0, {5, 6, 5, 5, 6, 5, 5}},
      {"hold", 1, {5, 6, 6, 6, 6}},
      {"jump to animation 0", 2, {5, 5, 6, 5}},
      {"zero duration advances every tick", 3, {9, 8, 9, 8}},
      {"an animation of its code alone stays put", 4, {ANIME_HOLD, ANIME_HOLD}},
  };
  for (const Case& c : cases) {
    cAnimePlayer ap;
    ap.SetTable(table);
    ASSERT_EQ(ap.m_vTable.size(), 5u);
    ASSERT_TRUE(ap.Set(c.anime, FALSE));
    EXPECT_EQ(StepTimes(ap, static_cast<int>(c.expect.size())), c.expect) << c.what;
  }
}

TEST(AnimePlayer, TableKeepsTheCodeEntryAsLast) {
  // The control entry ends the list, so three of these four entries are loaded and 99 is left out.
  static const ANIMEFRAME a[] = {{1, 1, 0}, {2, 1, 1}, {ANIME_JUMP, 3, 0}, {99, 9, 9}};
  static const ANIMEFRAME* const table[] = {a, nullptr};
  cAnimePlayer ap;
  // Non-zero positions set by hand, so that the zeros after SetTable prove it rewinds the player.
  ap.m_nAnime = 4;
  ap.m_nFrame = 2;
  ap.m_nTick = 1;
  ap.SetTable(table);
  ASSERT_EQ(ap.m_vTable.size(), 1u);
  ASSERT_EQ(ap.m_vTable[0].size(), 3u);
  EXPECT_EQ(ap.m_vTable[0][2].nPattern, ANIME_JUMP);
  EXPECT_EQ(ap.m_vTable[0][2].nTime, 3);
  EXPECT_EQ(ap.m_nAnime, 0);
  EXPECT_EQ(ap.m_nFrame, 0);
  EXPECT_EQ(ap.m_nTick, 0);

  // A null list changes nothing.
  ap.m_nFrame = 1;
  ap.SetTable(nullptr);
  EXPECT_EQ(ap.m_vTable.size(), 1u);
  EXPECT_EQ(ap.m_nFrame, 1);
}

TEST(AnimePlayer, LockedFrameRefusesChangeWithoutForce) {
  // The third value locks a frame: while a frame with 1 there plays, an unforced switch to another
  // animation is refused and m_nAnime stays.
  static const ANIMEFRAME locked[] = {{1, 1, 1}, {2, 1, 0}, {ANIME_LOOP, 0, 0}};
  static const ANIMEFRAME other[] = {{3, 1, 0}, {ANIME_HOLD, 0, 0}};
  static const ANIMEFRAME* const table[] = {locked, other, nullptr};

  struct Case {
    const char* what;
    bool useChange;
    int target;
    BOOL force;
    bool expectResult;
    int expectAnime;
  };
  // Set and Change part ways when asked for the animation already playing: Change reports success
  // even under the lock, while Set is refused like a switch to another one.
  const Case cases[] = {
      {"Set refused", false, 1, FALSE, false, 0},
      {"Set forced", false, 1, TRUE, true, 1},
      {"Change refused", true, 1, FALSE, false, 0},
      {"Change forced", true, 1, TRUE, true, 1},
      {"Change to the playing animation", true, 0, FALSE, true, 0},
      {"Set of the playing animation is refused too", false, 0, FALSE, false, 0},
  };
  for (const Case& c : cases) {
    cAnimePlayer ap;
    ap.SetTable(table);
    ASSERT_EQ(ap.GetPattern(), 1);  // animation 0, frame 0, which is locked
    const bool r = c.useChange ? ap.Change(c.target, c.force) : ap.Set(c.target, c.force);
    EXPECT_EQ(r, c.expectResult) << c.what;
    EXPECT_EQ(ap.m_nAnime, c.expectAnime) << c.what;
    EXPECT_EQ(ap.GetPattern(), c.expectAnime == 0 ? 1 : 3) << c.what;
  }

  // Once the unlocked frame plays, the change goes through; Set restarts at frame 0.
  cAnimePlayer ap;
  ap.SetTable(table);
  EXPECT_EQ(ap.Step(), 2);
  EXPECT_TRUE(ap.Set(1, FALSE));
  EXPECT_EQ(ap.m_nFrame, 0);
  EXPECT_EQ(ap.m_nTick, 0);
}

TEST(AnimePlayer, EmptyTable) {
  cAnimePlayer ap;
  EXPECT_EQ(ap.Step(), 0);
  EXPECT_EQ(ap.GetPattern(), 0);
  // Set accepts a number even with no table loaded; Step then answers pattern 0 instead of
  // indexing the empty list.
  EXPECT_TRUE(ap.Set(2, FALSE));
  EXPECT_EQ(ap.Step(), 0);
  static const ANIMEFRAME* const none[] = {nullptr};
  ap.SetTable(none);
  EXPECT_TRUE(ap.m_vTable.empty());
  EXPECT_EQ(ap.Step(), 0);
}

}  // namespace

namespace {

// An animation number outside the table is an index error: the main window is asked to
// close, and the player hands out a harmless pattern instead of reading outside.
TEST(AnimePlayer, NumberOutsideTheTableIsAnIndexError) {
  static const ANIMEFRAME a[] = {{4, 1, 0}, {ANIME_LOOP, 0, 0}};
  static const ANIMEFRAME* const table[] = {a, nullptr};
  cAnimePlayer ap;
  ap.SetTable(table);
  const int before = GetCloseRequestCount();
  // Set returns true for 3 although the table has one animation. The count is read before it, so a
  // close request is seen whether Set or Step makes it, and the greater-than check leaves open how
  // many there are.
  ASSERT_TRUE(ap.Set(3, FALSE));
  EXPECT_EQ(ap.Step(), 0);
  EXPECT_GT(GetCloseRequestCount(), before);
}

TEST(AnimePlayer, SetAnimesCopiesTheTableAndRestarts) {
  static const ANIMEFRAME first[] = {{1, 1, 0}, {ANIME_HOLD, 0, 0}};
  static const ANIMEFRAME* const old[] = {first, first, nullptr};
  cAnimePlayer ap;
  ap.SetTable(old);
  // Moves the player off animation 0, so that the rewind by SetAnimes shows. Number 1 would lie
  // outside the new table of one.
  ASSERT_TRUE(ap.Set(1, FALSE));
  ap.Step();
  ap.Step();
  V<V<ANIMEFRAME>> table(1);
  table[0].push_back({4, 2, 0});
  table[0].push_back({5, 1, 0});
  table[0].push_back({ANIME_LOOP, 0, 0});
  ap.SetAnimes(table);
  table[0][0].nPattern = 99;  // the player holds its own copy
  EXPECT_EQ(ap.m_vTable.size(), 1u);
  EXPECT_EQ(ap.m_nAnime, 0);
  EXPECT_EQ(ap.m_nFrame, 0);
  EXPECT_EQ(ap.m_nTick, 0);
  EXPECT_EQ(StepTimes(ap, 4), (std::vector<int32_t>{4, 5, 4, 4}));  // as the same table given by SetTable
}

// Copies of a table share one list; whichever is changed (by a call or through a reference
// taken for writing) gets its own first, and the others play on as they were.
TEST(AnimePlayer, CopiesShareTheTableUntilOneChangesIt) {
  V<V<ANIMEFRAME>> motions(2);
  motions[0] = {{1, 1, 0}, {2, 1, 0}, {ANIME_LOOP, 0, 0}};
  motions[1] = {{3, 1, 0}, {ANIME_HOLD, 0, 0}};
  const cAnimeTable made(motions);
  struct Case {
    const char* what;
    void (*change)(cAnimeTable&);
  };
  // These are different ways to write to the table, and each has to detach it from the shared list
  // before anything is altered.
  const Case cases[] = {
      {"a frame written through a reference", [](cAnimeTable& t) { t[0][1].nPattern = 9; }},
      {"a frame written through At", [](cAnimeTable& t) { t.At(0).At(0).nPattern = 9; }},
      {"an animation added",
       [](cAnimeTable& t) {
         t.push_back({{9, 1, 0}, {ANIME_LOOP, 0, 0}});
       }},
      {"the table cleared", [](cAnimeTable& t) { t.clear(); }},
  };
  for (const Case& c : cases) {
    cAnimePlayer a, b;
    a.m_vTable = made;
    b.m_vTable = made;
    ASSERT_TRUE(a.m_vTable.SharesWith(b.m_vTable)) << c.what;
    c.change(a.m_vTable);
    EXPECT_FALSE(a.m_vTable.SharesWith(b.m_vTable)) << c.what;
    EXPECT_TRUE(b.m_vTable.SharesWith(made)) << c.what;
    // Frame 0 lasts one tick, so the first Step already returns 2. Had a change reached the shared
    // list, b would play a 9 or find no frames.
    EXPECT_EQ(StepTimes(b, 4), (std::vector<int32_t>{2, 1, 2, 1})) << c.what;
    ASSERT_EQ(made.size(), 2u) << c.what;
    EXPECT_EQ(made[0][1].nPattern, 2) << c.what;
  }
  // Playing reads the table: a player that steps keeps sharing it.
  cAnimePlayer a;
  a.m_vTable = made;
  ASSERT_TRUE(a.Set(1, FALSE));
  EXPECT_EQ(StepTimes(a, 3), (std::vector<int32_t>{3, 3, 3}));
  EXPECT_TRUE(a.m_vTable.SharesWith(made));
}

}  // namespace
