/*
 * Checks the high-score tables: where a new entry lands, which file a stage's ranking uses, and
 * how that file is laid out, upgraded and recovered. A ranking holds five tables of 20 rows, and
 * each table carries an order flag that decides whether higher or lower values come first. Loading
 * always has to end with five usable tables, whether the file is current, old, short of tables,
 * cut or absent, because callers index them directly.
 */
#include "game/state/ranking.h"

#include <gtest/gtest.h>

#include "game_test_util.h"

namespace {

// Builds a table with all rows used and already sorted for its order: nonzero gives 1000, 990 down
// to 810, zero gives 1000, 1010 up to 1190.
cRankTable Full(int order) {
  cRankTable t;
  t.SetDefault();
  t.m_nOrder = order;
  for (int i = 0; i < RANK_ROW_COUNT; ++i) {
    t.m_vEntry[static_cast<size_t>(i)].m_bUsed = 1;
    t.m_vEntry[static_cast<size_t>(i)].m_nValue = order ? 1000 - 10 * i : 1000 + 10 * i;
  }
  return t;
}

TEST(Ranking, InsertPositions) {
  cRankTable t = Full(1);
  // Equal to row 9's value: after it, at row 10; row 19 drops out.
  EXPECT_EQ(t.FindInsertPos(910), 10);
  t.Insert("new", 910);
  EXPECT_EQ(t.m_vEntry.Size(), 20);
  EXPECT_STREQ(t.m_vEntry[10].m_strName.c_str(), "new");
  // The insert at row 10 pushed the old row 18 (1000 - 180 = 820) down to row 19, and the old last
  // value 810 is gone.
  EXPECT_EQ(t.m_vEntry[19].m_nValue, 820);
  // After every row: nothing changes.
  const cRankTable before = t;
  t.Insert("late", 0);
  EXPECT_EQ(t.m_vEntry[19].m_nValue, before.m_vEntry[19].m_nValue);

  cRankTable time = Full(0);
  time.m_vEntry[0].m_nValue = 5000;
  time.m_vEntry[1].m_nValue = 5001;
  // With the lower value first, a tie again goes behind the existing row: 5000 lands between 5000
  // and 5001. The smaller 4999 takes row 0.
  EXPECT_EQ(time.FindInsertPos(5000), 1);
  EXPECT_EQ(time.FindInsertPos(4999), 0);

  cRankTable empty;
  empty.SetDefault();
  empty.Insert(nullptr, 5);
  EXPECT_EQ(empty.m_vEntry[0].m_bUsed, 1);
  EXPECT_TRUE(empty.m_vEntry[0].m_strName.IsEmpty());
  EXPECT_EQ(empty.FindInsertPos(9), 1);  // the first unused row
}

TEST(Ranking, PathsPerPlayKind) {
  char path[MAX_PATH];
  // The play kind picks the folder, and any folder part of the stage key is dropped, even
  // "..\\..\\". The key's closing dot stays and joins the "rkg" extension; a kind of 3 is refused.
  ASSERT_EQ(MakeRankingPath(path, 0, "Forest."), 1);
  EXPECT_STREQ(path, "user_data\\story\\Forest.rkg");
  ASSERT_EQ(MakeRankingPath(path, 1, "data\\stg4\\c07."), 1);
  EXPECT_STREQ(path, "user_data\\challenge\\c07.rkg");
  ASSERT_EQ(MakeRankingPath(path, 2, "..\\..\\x."), 1);
  EXPECT_STREQ(path, "user_data\\free\\x.rkg");
  EXPECT_EQ(MakeRankingPath(path, 3, "x."), 0);
}

TEST(Ranking, DefaultFileIs2096BytesAndReadsBack) {
  GameFolder folder;
  cRanking r;
  r.m_vTable[RANK_SCORE].Insert("abc", 40);
  ASSERT_EQ(SaveRanking(r, 0, "S."), 1);
  const std::vector<uint8_t> bytes = GameFolder::Bytes("user_data\\story\\S.rkg");
  // The file header takes 16 bytes and each table 16 plus 20 rows of 20, so 16 + 5 * 416 = 2096. A
  // row with an empty name stores just the length 1; "abc" adds its four bytes.
  EXPECT_EQ(bytes.size(), 2096u + 4u);  // the one used row holds a three-letter name
  cFixtureBytes head;
  // The file header is version, no ints, no strings, five tables. Then comes the first table: one
  // int (order 1), no strings, 20 rows, and its first row with two ints (used 1, value 40) and one
  // string.
  head.I32(691).I32(0).I32(0).I32(5).I32(1).I32(1).I32(0).I32(20).I32(2).I32(1).I32(40).I32(1).Str("abc");
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(head.Size())), head.Data());

  cRanking back;
  ASSERT_EQ(LoadRanking(back, 0, "S."), 1);
  EXPECT_STREQ(back.m_vTable[0].m_vEntry[0].m_strName.c_str(), "abc");
  EXPECT_EQ(back.m_vTable[2].m_nOrder, 0);

  back.m_vTable[0].m_vEntry[0].m_nValue = 1;
  // The return value 0 does not mean the record was left alone: the changed row from the previous
  // load must be gone and the default tables in place.
  EXPECT_EQ(LoadRanking(back, 1, "S."), 0);  // no such file: five empty tables
  ASSERT_EQ(back.m_vTable.Size(), 5);
  // Table 2 is the one that ranks lower values first.
  const int orders[] = {1, 1, 0, 1, 1};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(back.m_vTable[static_cast<size_t>(k)].m_nOrder, orders[k]);
    EXPECT_EQ(back.m_vTable[static_cast<size_t>(k)].m_vEntry[0].m_bUsed, 0);
  }
}

// One stored table with unused rows, each being two zero ints and one empty name, in the layout
// that the default file test pins down.
cFixtureBytes TableBytes(int order, int rows) {
  cFixtureBytes f;
  f.I32(1).I32(order).I32(0).I32(rows);
  for (int i = 0; i < rows; ++i) f.I32(2).I32(0).I32(0).I32(1).I32(1);
  return f;
}

TEST(Ranking, OldFilesGetFiveTablesAndTheHigherFirstOrderForHPAndSP) {
  GameFolder folder;
  cFixtureBytes f;
  // Version 180 with three tables; the two that are missing must come back with order 1 and 20
  // rows.
  f.I32(180).I32(0).I32(0).I32(3).Append(TableBytes(1, 20)).Append(TableBytes(1, 20)).Append(TableBytes(0, 20));
  GameFolder::Write("user_data\\free\\Old.rkg", f.Data());
  cRanking r;
  ASSERT_EQ(LoadRanking(r, 2, "Old."), 1);
  ASSERT_EQ(r.m_vTable.Size(), 5);
  EXPECT_EQ(r.m_vTable[3].m_nOrder, 1);
  EXPECT_EQ(r.m_vTable[4].m_nOrder, 1);
  EXPECT_EQ(r.m_vTable[4].m_vEntry.Size(), 20);

  // A newer file with a missing table is padded too, since every table is indexed.
  cFixtureBytes g;
  g.I32(691).I32(0).I32(0).I32(1).Append(TableBytes(1, 20));
  GameFolder::Write("user_data\\free\\New.rkg", g.Data());
  ASSERT_EQ(LoadRanking(r, 2, "New."), 1);
  EXPECT_EQ(r.m_vTable.Size(), 5);
}

TEST(Ranking, DamagedFilesGiveTheDefaultRanking) {
  GameFolder folder;
  cRanking r;
  r.m_vTable[RANK_SCORE].Insert("abc", 40);
  ASSERT_EQ(SaveRanking(r, 0, "S."), 1);
  const std::vector<uint8_t> whole = GameFolder::Bytes("user_data\\story\\S.rkg");
  for (size_t n = 0; n < whole.size(); n += 7) {
    GameFolder::Write("user_data\\story\\S.rkg",
                      std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
    cRanking back;
    // Puts a used row in first, so the check below fails if a refused file leaves the old contents
    // standing. Unlike the save data's Load, this load resets the record on failure.
    back.m_vTable[0].Insert("zz", 1);
    EXPECT_EQ(LoadRanking(back, 0, "S."), 0);
    EXPECT_EQ(back.m_vTable[0].m_vEntry[0].m_bUsed, 0) << n;
  }
}

}  // namespace
