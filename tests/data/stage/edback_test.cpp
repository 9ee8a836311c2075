/*
 * Compares the stored form of cEdBack and cValInfo with bytes built by hand, so that writer and
 * reader cannot agree on a wrong layout unnoticed. Records are written and compared, then read
 * into a fresh object that must equal the source. Older cEdBack layouts are read too and written
 * again in the current one.
 */
#include "data/stage/edback.h"

#include <gtest/gtest.h>

#include "data/variables/valinfo.h"
#include "stage_test_util.h"

namespace {

// Takes its values from b, so a match proves field order and widths; the values themselves need
// their own checks.
cFixtureBytes BackBytes691(const cEdBack& b) {
  cFixtureBytes f;
  // The count covers the ten numeric fields up to m_dOffsetY; the file name follows outside it.
  f.Count(10).I32(b.m_bShowAtStart).I32(b.m_bUseColor).I32(b.m_nColor).I32(b.m_bFront);
  f.F64(b.m_dScrollX).F64(b.m_dScrollY).I32(b.m_bAutoScrollX).I32(b.m_bAutoScrollY);
  f.F64(b.m_dOffsetX).F64(b.m_dOffsetY);
  f.I32(1).Str(b.m_strBmpFile.c_str());
  return f;
}

TEST(EdBack, DefaultsAndRoundTripMatchTheHandBuiltLayout) {
  cEdBack b;
  EXPECT_EQ(b.m_bShowAtStart, 1);
  EXPECT_EQ(b.m_nColor, 16);
  EXPECT_EQ(b.m_dScrollX, 0.1);
  EXPECT_EQ(b.m_bUseColor, 0);

  b.m_bUseColor = 1;
  b.m_nColor = 200;
  b.m_bFront = 1;
  b.m_dScrollX = -1.25;
  b.m_bAutoScrollY = 1;
  b.m_dOffsetX = 3.5;
  b.m_strBmpFile = "bmp\\back\\空.bmp";
  EXPECT_EQ(WriteRecordBytes(b), BackBytes691(b).Data());

  cEdBack r;
  ASSERT_TRUE(ReadRecordBytes(r, BackBytes691(b).Data(), 691));
  EXPECT_EQ(r, b);
  cEdBack copy(b), assigned;
  assigned = b;
  EXPECT_EQ(copy, b);
  EXPECT_EQ(assigned, b);
}

// Old layouts: version 60 has no show flag, 4-byte speed fields and no offsets;
// version 61 has the speeds and auto-scroll flags, then 8 bytes that are dropped.
TEST(EdBack, OldVersionsSkipTheirOldFieldsAndKeepDefaults) {
  struct Case {
    int version;
    cFixtureBytes bytes;
    double scrollX;
    int32_t autoX;
  };
  // The dropped fields hold nonzero values: if the -1 pair of version 61 were read as offsets, the
  // 0.0 checks below would fail.
  const Case cases[] = {
      {60, cFixtureBytes().Count(5).I32(1).I32(77).I32(1).I32(0x11111111).I32(0x22222222).I32(1).Str("a.bmp"), 0.1, 0},
      {61,
       cFixtureBytes().Count(9).I32(1).I32(77).I32(1).F64(2.5).F64(-0.5).I32(1).I32(0).I32(-1).I32(-1).I32(1).Str(
           "a.bmp"),
       2.5, 1},
  };
  for (const Case& c : cases) {
    cEdBack b;
    ASSERT_TRUE(ReadRecordBytes(b, c.bytes.Data(), c.version)) << c.version;
    EXPECT_EQ(b.m_bShowAtStart, 1) << c.version;
    EXPECT_EQ(b.m_bUseColor, 1);
    EXPECT_EQ(b.m_nColor, 77);
    EXPECT_EQ(b.m_bFront, 1);
    EXPECT_EQ(b.m_dScrollX, c.scrollX);
    EXPECT_EQ(b.m_bAutoScrollX, c.autoX);
    EXPECT_EQ(b.m_dOffsetX, 0.0);
    EXPECT_EQ(b.m_dOffsetY, 0.0);
    EXPECT_EQ(b.m_strBmpFile, cStr("a.bmp"));
    // Written again in the current layout.
    EXPECT_EQ(WriteRecordBytes(b), BackBytes691(b).Data());
  }
}

// An empty name is stored as a lone 1 with no characters after it.
TEST(ValInfo, EmptyAndNamedNamesHaveTheRecordStringForm) {
  cValInfo v;
  EXPECT_EQ(WriteRecordBytes(v), cFixtureBytes().I32(0).I32(1).I32(1).Data());
  v.m_strName = "残機";
  const cFixtureBytes named = cFixtureBytes().I32(0).I32(1).Str("残機");
  EXPECT_EQ(WriteRecordBytes(v), named.Data());
  cValInfo r;
  ASSERT_TRUE(ReadRecordBytes(r, named.Data(), 691));
  EXPECT_EQ(r, v);
}

TEST(EdBack, DamagedRecordsFailCleanly) {
  cEdBack b;
  const std::vector<uint8_t> bytes = BackBytes691(b).Data();
  ExpectEveryPrefixFails<cEdBack>(bytes, 691);
  // More entries than the version registers.
  cEdBack r;
  // Ten entries take 56 bytes (six of 4, four of 8), so 80 zeros leave room for two more and the
  // data does not run out first.
  EXPECT_FALSE(ReadRecordBytes(r, cFixtureBytes().Count(12).Zeros(80).I32(0).Data(), 691));
}

}  // namespace
