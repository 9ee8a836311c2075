// The condition record: its layout at 691 and in the older layouts, and the
// renumbering steps of older files.
#include "data/flow/condition.h"

#include <gtest/gtest.h>

#include "flow_test_util.h"

namespace {

// Compares cEdCondition with byte images built by hand. ConditionBytes turns a CondFields into the
// layout used from version 110 on, and the tests either match it against what WriteRecordBytes
// gives or feed it to ReadRecordBytes under a chosen version number. Since the shape stays the
// same from 110 to 691, one builder serves the whole upgrade table, and the version given to the
// reader decides which renumbering applies. Layouts before 110 are spelled out byte by byte in
// their own test. The member order of CondFields matters because some tests fill it by position.
struct CondFields {
  int kind = 0, value = 0, randMin = 0, randMax = 0, object = 0, status = 0, leftKind = 0, varScope = 0, varIndex = 0,
      rightKind = 0, rightObject = 0, rightStatus = 0, rightVarScope = 0, rightVarIndex = 0, compare = 0, percent = 0,
      axis = 0;
};

// A condition as a file of version 110 or later stores it.
cFixtureBytes ConditionBytes(const CondFields& f) {
  cFixtureBytes b;
  // The leading count is in fields, not bytes: 12 single bytes, two 2-byte indices and three
  // 4-byte numbers make 17 entries in 28 bytes.
  b.Count(17).I8(f.kind).I32(f.value).I32(f.randMin).I32(f.randMax).I8(f.object).I8(f.status);
  b.I8(f.leftKind).I8(f.varScope).I16(f.varIndex).I8(f.rightKind).I8(f.rightObject).I8(f.rightStatus);
  b.I8(f.rightVarScope).I16(f.rightVarIndex).I8(f.compare).I8(f.percent).I8(f.axis);
  b.I32(0);  // no strings
  return b;
}

TEST(Condition, NewConditionIsAllZero) {
  cEdCondition c;
  EXPECT_EQ(WriteRecordBytes(c), ConditionBytes(CondFields{}).Data());
}

TEST(Condition, WritesEveryFieldInFileOrderAndReadsItBack) {
  cFlowEnv env;
  cEdCondition c;
  c.m_cKind = 4;
  c.m_nValue = -123456;
  c.m_nRandMin = 7;
  c.m_nRandMax = 99;
  c.m_cObject = 1;
  c.m_cStatus = 3;
  c.m_cLeftKind = 1;
  c.m_cVarScope = 1;
  c.m_nVarIndex = 300;
  c.m_cRightKind = 2;
  c.m_cRightObject = 2;
  c.m_cRightStatus = 4;
  c.m_cRightVarScope = 1;
  c.m_nRightVarIndex = -2;
  c.m_cCompare = 5;
  c.m_bPercent = 1;
  c.m_cAxis = 6;
  const CondFields f{4, -123456, 7, 99, 1, 3, 1, 1, 300, 2, 2, 4, 1, -2, 5, 1, 6};
  const std::vector<uint8_t> bytes = WriteRecordBytes(c);
  EXPECT_EQ(bytes, ConditionBytes(f).Data());
  EXPECT_EQ(bytes.size(), 4u + 28u + 4u);

  cEdCondition back;
  ASSERT_TRUE(ReadRecordBytes(back, bytes, 691));
  EXPECT_EQ(back, c);
  cEdCondition copy(c);
  EXPECT_EQ(copy, c);
  // Only the last stored field differs, so a comparison that stopped before the axis would fail
  // here.
  copy.m_cAxis = 0;
  EXPECT_NE(copy, c);
}

TEST(Condition, OlderLayoutsSkipDroppedFieldsAndLackThePercent) {
  cFlowEnv env;
  // Version 100: kind, value, two dropped 2-byte fields, comparison, percent, axis.
  cFixtureBytes v100;
  // The dropped fields hold nonzero fillers, so a reader that did not step over exactly four bytes
  // would put 0x11 or 0x22 into the comparison, percent or axis.
  v100.Count(7).I8(1).I32(55).I16(0x1111).I16(0x2222).I8(3).I8(1).I8(2).I32(0);
  cEdCondition c;
  ASSERT_TRUE(ReadRecordBytes(c, v100, 100));
  EXPECT_EQ(c.m_cKind, 1);
  EXPECT_EQ(c.m_nValue, 55);
  // Fields that version 100 does not store must come out as zero.
  EXPECT_EQ(c.m_cObject, 0);
  EXPECT_EQ(c.m_cStatus, 0);
  EXPECT_EQ(c.m_nVarIndex, 0);
  EXPECT_EQ(c.m_cCompare, 3);
  EXPECT_EQ(c.m_bPercent, 1);
  EXPECT_EQ(c.m_cAxis, 2);

  // Version 42 has no percent byte: one byte shorter.
  cFixtureBytes v42;
  v42.Count(6).I8(2).I32(9).I16(0).I16(0).I8(4).I8(5).I32(0);
  cEdCondition d;
  ASSERT_TRUE(ReadRecordBytes(d, v42, 42));
  EXPECT_EQ(d.m_cCompare, 4);
  EXPECT_EQ(d.m_bPercent, 0);
  EXPECT_EQ(d.m_cAxis, 5);

  // Written again, it takes the current layout.
  CondFields f;
  f.kind = 2;
  f.value = 9;
  f.compare = 4;
  f.axis = 5;
  EXPECT_EQ(WriteRecordBytes(d), ConditionBytes(f).Data());
}

struct ConditionUpgradeCase {
  const char* what;
  int version;
  CondFields in;
  // The values expected after the read; the first row's 7, 0, 0, 0, 0 means kind 7 and zero for
  // the rest.
  int kind, object, status, rightStatus, compare;
};

CondFields Status4(int object, int status, int rightKind = 0, int rightObject = 0, int rightStatus = 0) {
  CondFields f;
  f.kind = 4;
  f.object = object;
  f.status = status;
  f.rightKind = rightKind;
  f.rightObject = rightObject;
  f.rightStatus = rightStatus;
  return f;
}

CondFields Kind(int kind, int object, int status, int compare) {
  CondFields f;
  f.kind = kind;
  f.object = object;
  f.status = status;
  f.compare = compare;
  return f;
}

// Rows on both sides of a version limit pin it down: status 5 becomes 6 at 200 but stays 5 at 203,
// and flag 6 becomes 7 at 209 but stays 6 at 210. Steps add up for older files, so status 10 from
// 167 ends at 12. Object 2 is exempt on either side of the comparison.
const ConditionUpgradeCase kConditionUpgrades[] = {
    {"kind 5 becomes the distance condition", 150, Kind(5, 1, 0, 0), 7, 0, 0, 0, 0},
    {"kind 6 moves to 8 before 160", 159, Kind(6, 0, 1, 0), 8, 0, 1, 0, 0},
    {"kind 4 keeps its kind", 150, Kind(4, 2, 1, 0), 4, 2, 1, 0, 0},
    {"state 2 flips its sense at 160", 160, Kind(6, 0, 2, 0), 6, 0, 2, 0, 1},
    {"state 2 keeps its sense from 161", 161, Kind(6, 0, 2, 0), 6, 0, 2, 0, 0},
    {"status 10 moves twice from 167", 167, Status4(1, 10), 4, 1, 12, 0, 0},
    {"system status stays", 167, Status4(2, 10), 4, 2, 10, 0, 0},
    {"right status 10 moves twice", 167, Status4(0, 0, 2, 0, 10), 4, 0, 0, 12, 0},
    {"right system status stays", 167, Status4(0, 0, 2, 2, 10), 4, 0, 0, 10, 0},
    {"left variable keeps its index", 167,
     [] {
       // With left kind 1 the left side is a variable, so the status steps must leave this 12
       // alone.
       CondFields f = Status4(0, 12);
       f.leftKind = 1;
       return f;
     }(),
     4, 0, 12, 0, 0},
    {"status 5 moves once from 200", 200, Status4(0, 5), 4, 0, 6, 0, 0},
    {"status 4 stays at 200", 200, Status4(0, 4), 4, 0, 4, 0, 0},
    {"status 5 stays from 203", 203, Status4(0, 5), 4, 0, 5, 0, 0},
    {"flag 6 moves at 209", 209, Kind(5, 0, 6, 0), 5, 0, 7, 0, 0},
    {"system flag stays at 209", 209, Kind(5, 2, 6, 0), 5, 2, 6, 0, 0},
    {"flag 6 stays from 210", 210, Kind(5, 0, 6, 0), 5, 0, 6, 0, 0},
    {"distance from the target becomes from the hero", 656, Kind(7, 1, 0, 0), 7, 0, 0, 0, 0},
    {"distance from the target stays from 657", 657, Kind(7, 1, 0, 0), 7, 1, 0, 0, 0},
};

TEST(Condition, OlderVersionsAreRenumbered) {
  cFlowEnv env;
  for (const ConditionUpgradeCase& u : kConditionUpgrades) {
    SCOPED_TRACE(u.what);
    cEdCondition c;
    ASSERT_TRUE(ReadRecordBytes(c, ConditionBytes(u.in), u.version));
    EXPECT_EQ(c.m_cKind, u.kind);
    EXPECT_EQ(c.m_cObject, u.object);
    EXPECT_EQ(c.m_cStatus, u.status);
    EXPECT_EQ(c.m_cRightStatus, u.rightStatus);
    EXPECT_EQ(c.m_cCompare, u.compare);
  }
}

TEST(Condition, DamagedBytesFailCleanly) {
  cFlowEnv env;
  const CondFields f{4, 1, 2, 3, 1, 1, 0, 0, 5, 0, 0, 0, 0, 0, 2, 0, 0};
  ExpectEveryPrefixFails<cEdCondition>(ConditionBytes(f).Data(), 691);
  // More entries than the version registers.
  cFixtureBytes tooMany;
  // The 40 zero bytes are more than the 28 that 17 entries need, so the read has to fail on the
  // count of 18 and not for want of data.
  tooMany.Count(18).Zeros(40).I32(0);
  cEdCondition c;
  EXPECT_FALSE(ReadRecordBytes(c, tooMany, 691));
}

}  // namespace
