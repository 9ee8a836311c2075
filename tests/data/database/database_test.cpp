/*
 * Checks a whole cDatabase: the entries a fresh one holds, the paths of its data files, the repair
 * Normalize makes in the effect lists, and the total time GetSwordTime works out for a sword type.
 * Each test builds its own database, so no entry carries over from one to the next.
 */
#include "data/database/database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(Database, NewProjectDefaults) {
  cDatabase db;
  EXPECT_EQ(db.m_vAnimeSet.Size(), 1);
  ASSERT_EQ(db.m_vAnime.Size(), 2);
  EXPECT_EQ(db.m_vAnime.At(0).m_strName.Std(), "なし");
  EXPECT_EQ(db.m_vAnime.At(1).m_strName.Std(), "アクションA");
  EXPECT_EQ(db.m_vBmpCharaExc.Size(), 2);
  EXPECT_EQ(db.m_vSwordType.Size(), 1);
  EXPECT_EQ(db.m_vEffect.Size(), 2);
  EXPECT_EQ(db.m_vCharaEffect.Size(), 2);
  EXPECT_EQ(db.m_vScrEffect.Size(), 2);
  EXPECT_EQ(db.m_vPicture.Size(), 2);
  EXPECT_EQ(db.m_vSound.Size(), 2);
  EXPECT_EQ(db.m_vBgm.Size(), 2);
  EXPECT_TRUE(db.m_vCharaEffectWork.empty());
  EXPECT_TRUE(db.m_vScrEffectWork.empty());
  EXPECT_EQ(std::string(GetDatabaseFilePath(DBFILE_ANIMESET)), "data\\database\\AnimeSet.dat");
  EXPECT_EQ(std::string(GetDatabaseDefaultPath(DBFILE_BGM)), "default\\database\\Bgm.dat");
  EXPECT_EQ(GetDatabaseFilePath(DBFILE_COUNT), nullptr);
}

TEST(Database, NormalizeGivesEntryZeroKindZero) {
  cDatabase db;
  // Both entries get the same wrong-looking kind, which shows that the reset goes by position:
  // entry 0 returns to 0 while entry 1 keeps its 5.
  db.m_vCharaEffect.At(0).m_nKind = 5;
  db.m_vCharaEffect.At(1).m_nKind = 5;
  db.m_vScrEffect.clear();  // an empty list first gets its "none" entry
  db.Normalize();
  EXPECT_EQ(db.m_vCharaEffect.At(0).m_nKind, 0);
  EXPECT_EQ(db.m_vCharaEffect.At(1).m_nKind, 5);
  ASSERT_EQ(db.m_vScrEffect.Size(), 1);
  EXPECT_EQ(db.m_vScrEffect.At(0).m_nKind, 0);
}

TEST(Database, SwordTimeSumsFramesUpTo9999) {
  struct Case {
    std::vector<int> times;
    int expected;
  };
  // The cap applies after each addition: 9999 + 1 stays 9999, then -10 gives 9989, not 9990. The
  // floor at zero comes last, so -10 + 20 is 10.
  const std::vector<Case> cases = {
      {{}, 0},
      {{1}, 1},
      {{1, 2, 3}, 6},
      {{9999, 1}, 9999},
      {{5000, 5000, 7}, 9999},
      {{9999, 1, -10}, 9989},
      {{-10, 20}, 10},
      // Damaged files: no overflow, and never a negative time.
      {{INT32_MIN, INT32_MIN}, 0},
      {{INT32_MAX, INT32_MAX}, 9999},
      {{-5}, 0},
  };
  for (const Case& c : cases) {
    cDatabase db;
    db.m_vSwordType.At(0).m_vFrame.resize(c.times.size());
    for (size_t i = 0; i < c.times.size(); ++i) db.m_vSwordType.At(0).m_vFrame[i].m_nTime = c.times[i];
    EXPECT_EQ(db.GetSwordTime(0), c.expected);
  }
  cDatabase db;
  // A new database has a single sword type, so 1 is the first index past the end.
  EXPECT_EQ(db.GetSwordTime(1), 0);
  EXPECT_EQ(db.GetSwordTime(-1), 0);
}
