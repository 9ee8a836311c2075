/*
 * Checks how three small records, window placement, boot choice and player options, are stored on
 * disk and what becomes of bad files. The tests save a record into a GameFolder, compare the raw
 * bytes with a hand-built fixture, then load the file into a fresh record. The later tests go the
 * other way: they write out-of-range, cut or over-long files and expect defaults, report lines or
 * a refusal. The byte order seen throughout is version, int count, the ints, string count, the
 * strings.
 */
#include "game/state/playerfiles.h"

#include <gtest/gtest.h>

#include "game_test_util.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"

namespace {

TEST(PlayerFiles, WindowDataIs32BytesAndClampsWhatItReads) {
  GameFolder folder;
  cWindowData w;
  w.m_nX = -50;
  w.m_nY = 3000;
  w.m_nWidth = 5;
  w.m_nHeight = 9000;
  w.m_bZoomed = 7;
  ASSERT_EQ(w.Save(g_szWindowDataFile), 1);
  // Save writes the fields unchecked, so -50 and 9000 reach the file as they are. Eight ints make
  // the 32 bytes: version 691, count 5, five fields and a string count of 0.
  EXPECT_EQ(GameFolder::Bytes(g_szWindowDataFile),
            cFixtureBytes().I32(691).I32(5).I32(-50).I32(3000).I32(5).I32(9000).I32(7).I32(0).Data());

  cWindowData r;
  ASSERT_EQ(LoadWindowData(r, g_szWindowDataFile), 1);
  // The client size passed here bounds both position and size: y 3000 becomes 1080, while width 5
  // is raised to the minimum. Any nonzero zoom flag such as 7 becomes 1.
  r.Clamp(1920, 1080);
  EXPECT_EQ(r.m_nX, 0);
  EXPECT_EQ(r.m_nY, 1080);
  EXPECT_EQ(r.m_nWidth, cWindowData::MIN_CLIENT);
  EXPECT_EQ(r.m_nHeight, 1080);
  EXPECT_EQ(r.m_bZoomed, 1);
}

TEST(PlayerFiles, BootDataIs20Bytes) {
  GameFolder folder;
  cBootData b;
  EXPECT_EQ(b.m_nDrawMode, 1);
  b.m_nDrawMode = 0;
  b.m_bNoAsk = 1;
  ASSERT_EQ(b.Save(g_szBootDataFile), 1);
  EXPECT_EQ(GameFolder::Bytes(g_szBootDataFile), cFixtureBytes().I32(691).I32(2).I32(0).I32(1).I32(0).Data());
  cBootData r;
  ASSERT_EQ(LoadBootData(r, g_szBootDataFile), 1);
  EXPECT_EQ(r.m_nDrawMode, 0);
  EXPECT_EQ(r.m_bNoAsk, 1);
}

TEST(PlayerFiles, OptionDefaultsAre36BytesAndAnEmptyNameHasLengthOne) {
  GameFolder folder;
  cPlayerOption o;
  ASSERT_EQ(o.Save(g_szOptionFile), 1);
  EXPECT_EQ(GameFolder::Bytes(g_szOptionFile),
            cFixtureBytes().I32(691).I32(4).I32(0).I32(1).I32(7).I32(0).I32(1).Str("aaa").Data());
  // Seven ints take 28 bytes and the name 8: a length of 4, which counts the terminator, and then
  // four bytes.
  EXPECT_EQ(GameFolder::Bytes(g_szOptionFile).size(), 36u);

  o.m_strRankingName = "";
  o.m_nRankingMode = 3;
  ASSERT_EQ(o.Save(g_szOptionFile), 1);
  // An empty name is stored as the length 1 with no byte after it, so the file ends at that int
  // and is 32 bytes long.
  EXPECT_EQ(GameFolder::Bytes(g_szOptionFile),
            cFixtureBytes().I32(691).I32(4).I32(0).I32(1).I32(7).I32(3).I32(1).I32(1).Data());
  cPlayerOption r;
  ASSERT_EQ(LoadPlayerOption(r, g_szOptionFile), 1);
  EXPECT_TRUE(r.m_strRankingName.IsEmpty());
  EXPECT_EQ(r.m_nRankingMode, 3);
}

TEST(PlayerFiles, MissingOptionFileKeepsTheFirstStartDefaults) {
  GameFolder folder;
  cPlayerOption o;
  EXPECT_EQ(LoadPlayerOption(o, g_szOptionFile), 0);
  EXPECT_EQ(o.m_bMusic, 1);
  EXPECT_EQ(o.m_nVolume, 7);
  EXPECT_EQ(o.m_nRankingMode, 0);
  EXPECT_STREQ(o.m_strRankingName.c_str(), "aaa");
}

TEST(PlayerFiles, OptionValuesOutsideTheirTablesTakeTheirDefaults) {
  GameFolder folder;
  struct Case {
    int32_t palette, music, volume, mode;
    int32_t wantPalette, wantMusic, wantVolume, wantMode;
  } cases[] = {
      {23, 1, 10, 3, 23, 1, 10, 3},  // the largest valid values stay
      {24, 0, 11, 4, 0, 0, 7, 0},    // one past each table
      {-1, 5, -1, -1, 0, 1, 7, 0},   // negative values
      {99999, 1, 1 << 30, 1 << 30, 0, 1, 7, 0},
  };
  // Fields are checked one by one: in the second row music keeps its valid 0 although palette,
  // volume and mode around it go back to 0, 7 and 0. The name survives in all rows, and the load
  // still returns 1.
  for (const Case& c : cases) {
    GameFolder::Write(
        g_szOptionFile,
        cFixtureBytes().I32(691).I32(4).I32(c.palette).I32(c.music).I32(c.volume).I32(c.mode).I32(1).Str("bob").Data());
    cPlayerOption o;
    ASSERT_EQ(LoadPlayerOption(o, g_szOptionFile), 1);
    EXPECT_EQ(o.m_nPalette, c.wantPalette) << c.palette;
    EXPECT_EQ(o.m_bMusic, c.wantMusic) << c.music;
    EXPECT_EQ(o.m_nVolume, c.wantVolume) << c.volume;
    EXPECT_EQ(o.m_nRankingMode, c.wantMode) << c.mode;
    EXPECT_STREQ(o.m_strRankingName.c_str(), "bob");
  }
}

// A cut or damaged file changes nothing: the record keeps its defaults.
TEST(PlayerFiles, DamagedCopiesFallBackToTheDefaults) {
  GameFolder folder;
  cPlayerOption written;
  written.m_nVolume = 3;
  written.m_strRankingName = "xyz";
  ASSERT_EQ(written.Save(g_szOptionFile), 1);
  const std::vector<uint8_t> whole = GameFolder::Bytes(g_szOptionFile);
  for (const auto& cut : Truncations(whole)) {
    GameFolder::Write(g_szOptionFile, cut);
    // A new record per cut, and saved values that differ from the defaults (3 against 7, "xyz"
    // against "aaa"), make a half-applied load visible.
    cPlayerOption o;
    LoadPlayerOption(o, g_szOptionFile);
    EXPECT_EQ(o.m_nVolume, 7) << cut.size();
    EXPECT_STREQ(o.m_strRankingName.c_str(), "aaa") << cut.size();
  }
  cWindowData w;
  w.m_nX = 40;
  ASSERT_EQ(w.Save(g_szWindowDataFile), 1);
  for (const auto& cut : Truncations(GameFolder::Bytes(g_szWindowDataFile))) {
    GameFolder::Write(g_szWindowDataFile, cut);
    cWindowData r;
    LoadWindowData(r, g_szWindowDataFile);
    EXPECT_EQ(r.m_nX, 0) << cut.size();
  }
}

TEST(PlayerFiles, ADamagedOrOutOfRangeFileLeavesOneReportLine) {
  GameFolder folder;
  ResetLogsForTest();
  ASSERT_EQ(OpenReportFile("Report_Game.txt"), 1);
  // Announces four ints but holds one, which gives the "damaged" line. The next file is complete
  // but has volume 12, above the limit of 10, which gives the "out of range" line.
  GameFolder::Write(g_szOptionFile, cFixtureBytes().I32(691).I32(4).I32(0).Data());
  cPlayerOption o;
  LoadPlayerOption(o, g_szOptionFile);
  GameFolder::Write(g_szOptionFile, cFixtureBytes().I32(691).I32(4).I32(0).I32(1).I32(12).I32(0).I32(1).I32(1).Data());
  LoadPlayerOption(o, g_szOptionFile);
  ResetLogsForTest();
  const std::vector<uint8_t> report = GameFolder::Bytes("Report_Game.txt");
  const std::string text(report.begin(), report.end());
  EXPECT_EQ(text, std::string("user_data\\Option.dat が壊れているため、既定の設定を使います\r\n") +
                      "user_data\\Option.dat の値が範囲外のため、既定値に戻しました\r\n");
}

TEST(PlayerFiles, AFileCountingMoreFieldsThanTheRecordIsRefusedWithoutClosingTheGame) {
  GameFolder folder;
  const int closes = GetCloseRequestCount();
  // Three ints are announced where the boot record has two. The draw mode in the file is 0, so the
  // 1 expected below shows that nothing was taken over.
  GameFolder::Write(g_szBootDataFile, cFixtureBytes().I32(691).I32(3).I32(0).I32(1).I32(1).I32(0).Data());
  cBootData b;
  EXPECT_EQ(LoadBootData(b, g_szBootDataFile), 0);
  EXPECT_EQ(b.m_nDrawMode, 1);
  EXPECT_EQ(GetCloseRequestCount(), closes);
}

}  // namespace
