// The upgrade steps of character entries at exactly their thresholds: a file one version
// older gets the step, a file of the threshold version keeps what it stores.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "data/palette/edchara.h"
#include "palette_test_util.h"

namespace {

class EdCharaVersions : public PaletteTest {};

// Registered entries of a file of version v: 47 fields of every version, two effect run
// types from 196, then the invincibility effect, auto-scroll synchronisation, body-attack
// hit area and defence from the versions that added them.
int32_t EntriesOfVersion(int v) { return 47 + (v >= 196 ? 2 : 0) + (v >= 285) + (v >= 210) + (v >= 201) + (v >= 168); }

TEST_F(EdCharaVersions, EachStepStopsAtItsThreshold) {
  struct Case {
    int version;
    int32_t defence;
    int initRun, deathRun, bodyArea, sync, invEffect;
    std::set<size_t> flagsOn;  // inheritance flags switched on by the insertions
  };
  const Case cases[] = {
      {167, 0, 0, 0, 0, 0, 1, {21, 25, 29}}, {168, 777, 0, 0, 0, 0, 1, {21, 25}}, {195, 777, 0, 0, 0, 0, 1, {21, 25}},
      {196, 777, 2, 1, 0, 0, 1, {21, 25}},   {200, 777, 2, 1, 0, 0, 1, {21, 25}}, {201, 777, 2, 1, 4, 0, 1, {21}},
      {205, 777, 2, 1, 4, 0, 1, {21}},       {206, 777, 2, 1, 3, 0, 1, {21}},     {209, 777, 2, 1, 3, 0, 1, {21}},
      {210, 777, 2, 1, 3, 1, 1, {}},         {284, 777, 2, 1, 3, 1, 1, {}},       {285, 777, 2, 1, 3, 1, 5, {}},
  };
  cEdChara src;
  src.m_sGraphic = 7;
  src.m_nDefence = 777;
  src.m_cInitEffectRun = 2;
  src.m_cDeathEffectRun = 1;
  src.m_cBodyArea = 3;
  src.m_bScrollSync = 1;
  src.m_cInvincibleEffect = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::vector<uint8_t> bytes = WriteRecordBytesAs(src, c.version);
    int32_t entries = 0;
    ASSERT_GE(bytes.size(), 4u);
    std::memcpy(&entries, bytes.data(), 4);
    EXPECT_EQ(entries, EntriesOfVersion(c.version));

    cEdChara r;
    ASSERT_TRUE(ReadRecordBytes(r, bytes, c.version));
    EXPECT_EQ(r.m_nDefence, c.defence);
    EXPECT_EQ(r.m_cInitEffectRun, c.initRun);
    EXPECT_EQ(r.m_cDeathEffectRun, c.deathRun);
    EXPECT_EQ(r.m_cBodyArea, c.bodyArea);
    EXPECT_EQ(r.m_bScrollSync, c.sync);
    EXPECT_EQ(r.m_cInvincibleEffect, c.invEffect);
    ASSERT_EQ(r.m_bbInherit.size(), 37u);
    for (size_t i = 0; i < 37; ++i) EXPECT_EQ(r.m_bbInherit[i], c.flagsOn.count(i) ? 1 : 0) << "flag " << i;
  }
}

}  // namespace
