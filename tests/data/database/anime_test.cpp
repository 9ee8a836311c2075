/*
 * Checks how animation patterns, animations and animation sets are written to bytes and read back.
 * Expected bytes are built by hand with the two helpers below, so a layout change that writer and
 * reader share still shows up. Older layouts are read under their own version number, then written
 * again in the 691 layout. The remaining tests cover copying and input that is cut short or
 * announces too much.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/anime_records.h"
#include "data/record_io.h"

namespace {

// One pattern at 691: N = 3, frame, time, command, S = 0.
void AddPattern(cFixtureBytes& b, int frame, int time, int command) {
  b.I32(3).I32(frame).I32(time).I32(command).I32(0);
}

// One animation at 691 with its patterns (frame, time, command triples).
void AddAnime(cFixtureBytes& b, int sampleNo, int sampleKind, int sampleFrame, const char* name,
              const std::vector<std::vector<int>>& patterns) {
  // The leading 3 counts the binary fields that follow (sample number, kind, frame) and the 1
  // counts the strings. The number of patterns comes after the name.
  b.I32(3).I16(sampleNo).I8(sampleKind).I16(sampleFrame).I32(1).Str(name);
  b.I32(static_cast<int32_t>(patterns.size()));
  for (const auto& p : patterns) AddPattern(b, p[0], p[1], p[2]);
}

}  // namespace

TEST(AnimeRecords, DefaultAnimeSetMatchesHandBuiltBytesAndReadsBack) {
  cDbAnimeSet set;
  cFixtureBytes want;
  want.I32(3).I32(4).I32(8).I32(0).I32(1).Str("").I32(4);
  for (const char* name : {"立ち", "立ち移動", "飛行", "飛行移動"}) AddAnime(want, 0, 1, 0, name, {{0, 1, 0}});
  EXPECT_EQ(WriteRecordBytes(set), want.Data());

  cDbAnimeSet back;
  // A default set already holds the four expected motions. Emptying the list makes the comparison
  // prove that the read filled it.
  back.m_vMotion.clear();
  ASSERT_TRUE(ReadRecordBytes(back, want, 691));
  EXPECT_EQ(back, set);
  EXPECT_EQ(back.m_vMotion.At(3).m_strName.Std(), "飛行移動");
}

TEST(AnimeRecords, FilledAnimeRoundTripsByteForByte) {
  cDbAnime anime;
  anime.m_strName.Set("走り");
  anime.m_sSampleNo = -2;
  anime.m_cSampleKind = 4;
  anime.m_sSampleFrame = 19;
  anime.m_vPattern.At(0).m_nFrame = 299;
  cDbAnimePattern p;
  p.m_nFrame = 7;
  p.m_nTime = 9999;
  p.m_bCommand = 1;
  anime.m_vPattern.push_back(p);

  cFixtureBytes want;
  AddAnime(want, -2, 4, 19, "走り", {{299, 1, 0}, {7, 9999, 1}});
  EXPECT_EQ(WriteRecordBytes(anime), want.Data());

  cDbAnime back;
  ASSERT_TRUE(ReadRecordBytes(back, want, 691));
  EXPECT_EQ(back, anime);
  EXPECT_NE(back, cDbAnime());
}

TEST(AnimeRecords, AnimeBeforeVersion55HasNoSampleFields) {
  cFixtureBytes old;
  // Version 54 layout: 0 binary fields, one string, then one pattern. The sample fields therefore
  // keep what the object held before the read: 12 as set below, and the default kind 1.
  old.I32(0).I32(1).Str("古い").I32(1);
  AddPattern(old, 3, 4, 1);
  cDbAnime anime;
  anime.m_sSampleNo = 12;  // kept: the file does not store it
  ASSERT_TRUE(ReadRecordBytes(anime, old, 54));
  EXPECT_EQ(anime.m_strName.Std(), "古い");
  EXPECT_EQ(anime.m_sSampleNo, 12);
  EXPECT_EQ(anime.m_cSampleKind, 1);
  ASSERT_EQ(anime.m_vPattern.Size(), 1);
  EXPECT_EQ(anime.m_vPattern.At(0).m_nTime, 4);

  cFixtureBytes want;
  AddAnime(want, 12, 1, 0, "古い", {{3, 4, 1}});
  EXPECT_EQ(WriteRecordBytes(anime), want.Data());
}

TEST(AnimeRecords, AnimeSetUpgradesByVersion) {
  struct Case {
    int version;
    std::vector<std::string> stored;
    bool storesFlightShift;
    std::vector<std::string> expected;
  };
  // Up to 127 the list is brought to two motions and the two flight motions are appended: one
  // stored motion is padded with an unnamed one, and of six only A and B stay. From 128 the stored
  // list is taken as it is.
  const std::vector<Case> cases = {
      {118, {"A"}, false, {"A", "", "飛行", "飛行移動"}},  // an added motion is a default (unnamed) animation
      {120, {"A", "B"}, true, {"A", "B", "飛行", "飛行移動"}},
      {127, {"A", "B", "C", "D", "E", "F"}, true, {"A", "B", "飛行", "飛行移動"}},
      {128, {"A", "B"}, true, {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    cFixtureBytes old;
    if (c.storesFlightShift)
      old.I32(3).I32(1).I32(2).I32(3);
    else
      old.I32(2).I32(1).I32(2);
    old.I32(1).Str("set").I32(static_cast<int32_t>(c.stored.size()));
    for (const auto& name : c.stored) AddAnime(old, 5, 2, 1, name.c_str(), {{0, 1, 0}});

    cDbAnimeSet set;
    ASSERT_TRUE(ReadRecordBytes(set, old, c.version));
    // The version 118 case stores two binary fields, so the flight shift stays at its default 0.
    EXPECT_EQ(set.m_nShiftFlight, c.storesFlightShift ? 3 : 0);
    ASSERT_EQ(set.m_vMotion.Size(), static_cast<int>(c.expected.size()));
    for (int i = 0; i < set.m_vMotion.Size(); ++i) EXPECT_EQ(set.m_vMotion.At(i).m_strName.Std(), c.expected[i]);

    // Written again as 691 and read back unchanged.
    cDbAnimeSet again;
    ASSERT_TRUE(ReadRecordBytes(again, WriteRecordBytes(set), 691));
    EXPECT_EQ(again, set);
  }
}

TEST(AnimeRecords, CopiesAreDeepAndIndependent) {
  cDbAnimeSet a;
  a.m_vMotion.At(1).m_vPattern.At(0).m_nFrame = 42;
  cDbAnimeSet b(a);
  EXPECT_EQ(b, a);
  // If the copy shared its pattern lists with the source, this write would change both sets and
  // they would still compare equal.
  b.m_vMotion.At(1).m_vPattern.At(0).m_nFrame = 43;
  EXPECT_NE(b, a);
  a = b;
  EXPECT_EQ(a, b);
  // Copies write their own fields, not the source's.
  EXPECT_EQ(WriteRecordBytes(a), WriteRecordBytes(b));
}

TEST(AnimeRecords, DamagedBytesFailCleanly) {
  cDbAnimeSet set;
  ExpectEveryPrefixFails<cDbAnimeSet>(WriteRecordBytes(set), 691);

  // A pattern count far beyond the bytes left.
  cFixtureBytes huge;
  // The bytes end right after the pattern count, so the read has to fail on a count of 2147483647
  // with nothing behind it.
  huge.I32(3).I16(0).I8(1).I16(0).I32(1).Str("x").I32(0x7FFFFFFF);
  cDbAnime anime;
  EXPECT_FALSE(ReadRecordBytes(anime, huge, 691));
  // More binary entries than registered.
  cFixtureBytes many;
  // A pattern normally announces 3 binary fields; this one announces 9 and supplies four values.
  many.I32(9).I32(1).I32(2).I32(3).I32(4);
  cDbAnimePattern pattern;
  EXPECT_FALSE(ReadRecordBytes(pattern, many, 691));
}
