// The key condition record: its fields, then the keys as a byte vector.
#include "data/flow/keycond.h"

#include <gtest/gtest.h>

#include "flow_test_util.h"

namespace {

// Builds the stored form of a key condition and checks cEdKeyCond against it in both directions.
// The five fields take 7 bytes and are followed by an empty string list; after that come the keys
// as a 4-byte count and one byte per key. The tests cover the default record, a round trip, an
// unusual key count and damaged input.
cFixtureBytes KeyCondBytes(int frontBack, int pressMin, int pressMax, int open, int judge,
                           const std::vector<uint8_t>& keys) {
  cFixtureBytes b;
  b.Count(5).I8(frontBack).I16(pressMin).I16(pressMax).I8(open).I8(judge).I32(0);
  b.I32(static_cast<int32_t>(keys.size())).Bytes(keys.data(), keys.size());
  return b;
}

TEST(KeyCond, NewKeyConditionHasNineteenUnexaminedKeys) {
  cEdKeyCond k;
  EXPECT_EQ(WriteRecordBytes(k), KeyCondBytes(0, 0, 0, 0, 0, std::vector<uint8_t>(19, 0)).Data());
}

TEST(KeyCond, RoundTripAndEquality) {
  cFlowEnv env;
  cEdKeyCond k;
  k.m_cFrontBack = 1;
  k.m_nPressMin = 3;
  k.m_nPressMax = 999;
  k.m_bPressOpen = 1;
  k.m_cKeyJudge = 2;
  k.m_vKey[3] = keyPressed;
  k.m_vKey[10] = keyReleased;
  std::vector<uint8_t> keys(19, 0);
  keys[3] = 1;
  keys[10] = 2;
  const std::vector<uint8_t> bytes = WriteRecordBytes(k);
  EXPECT_EQ(bytes, KeyCondBytes(1, 3, 999, 1, 2, keys).Data());

  cEdKeyCond back;
  ASSERT_TRUE(ReadRecordBytes(back, bytes, 691));
  EXPECT_EQ(back, k);
  cEdKeyCond other(k);
  // Index 18 is the last of the 19 keys, so the comparison has to cover the whole vector.
  other.m_vKey[18] = keyPressed;  // one key byte differs
  EXPECT_NE(other, k);
}

TEST(KeyCond, StoredKeyCountIsKeptAsRead) {
  cFlowEnv env;
  // Two keys fewer than a new record has: the reader must not pad them to 19, or the rewritten
  // bytes would differ.
  const std::vector<uint8_t> keys(17, 1);
  cEdKeyCond k;
  ASSERT_TRUE(ReadRecordBytes(k, KeyCondBytes(0, 1, 2, 0, 0, keys), 691));
  EXPECT_EQ(k.m_vKey.Size(), 17);
  EXPECT_EQ(WriteRecordBytes(k), KeyCondBytes(0, 1, 2, 0, 0, keys).Data());
}

TEST(KeyCond, DamagedBytesFailCleanly) {
  cFlowEnv env;
  const cFixtureBytes good = KeyCondBytes(0, 1, 2, 0, 0, std::vector<uint8_t>(19, 2));
  ExpectEveryPrefixFails<cEdKeyCond>(good.Data(), 691);
  // A key count far beyond the bytes left.
  cFixtureBytes huge;
  huge.Count(5).I8(0).I16(0).I16(0).I8(0).I8(0).I32(0).I32(0x7FFFFFFF).Zeros(4);
  cEdKeyCond k;
  EXPECT_FALSE(ReadRecordBytes(k, huge, 691));
}

}  // namespace
