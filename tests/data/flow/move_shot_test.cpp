// Movement and shot parameters: their layouts at 691 and at each version that
// added a field, the upgrade steps, and the shot's normalisation.
#include <gtest/gtest.h>

#include "data/flow/edmove.h"
#include "data/flow/edshot.h"
#include "flow_test_util.h"

namespace {

// ---- cEdMove ----

struct MoveF {
  // These defaults must match those of a new cEdMove, because the first test compares the bytes of
  // both.
  int setType = 0, direction = 0, angle = 0, anglePerClone = 0, mirrorTurn = 1, targetX = 1, targetY = 1;
  int tx = 0, ty = 0, txDot = 0, tyDot = 0, targetType = 0, untilTarget = 1, noMoveX = 0, noMoveY = 0;
  int mirrorX = 1, mirrorY = 0, reverseOnTurn = 1, noJitter = 0, keepDirection = 0, specType = 0;
  int speed = 10, speedPerClone = 0, distance = 0, distancePerClone = 0, distanceUnit = 0, radius = 0;
  int radiusPerClone = 0, inertia = 0, maxSpeed = 0;
  double turnRate = 1.0;
  int noMoveAnime = 0;
};

// A cEdMove as a file of the given version stores it.
cFixtureBytes MoveBytes(const MoveF& f, int version = 691) {
  // Must equal the number of fields written below, so each version test here needs its twin there.
  // That gives 28 entries at 157, 29 at 158, 30 at 159 and 32 from 162, where two fields were
  // added at once.
  int n = 28 + (version >= 158) + (version >= 159) + 2 * (version >= 162);
  cFixtureBytes b;
  b.Count(n).I8(f.setType).I8(f.direction).I16(f.angle).I16(f.anglePerClone);
  if (version >= 158) b.I8(f.mirrorTurn);
  b.I8(f.targetX).I8(f.targetY).I16(f.tx).I16(f.ty).I16(f.txDot).I16(f.tyDot).I8(f.targetType);
  b.I8(f.untilTarget).I8(f.noMoveX).I8(f.noMoveY).I8(f.mirrorX).I8(f.mirrorY).I8(f.reverseOnTurn).I8(f.noJitter);
  if (version >= 162) b.I8(f.keepDirection);
  b.I8(f.specType).I16(f.speed).I16(f.speedPerClone).I16(f.distance).I16(f.distancePerClone);
  if (version >= 159) b.I8(f.distanceUnit);
  b.I16(f.radius).I16(f.radiusPerClone).I8(f.inertia).I16(f.maxSpeed).F64(f.turnRate);
  if (version >= 162) b.I8(f.noMoveAnime);
  b.I32(0);
  return b;
}

TEST(Move, NewMoveHasItsDefaultsIn32EntriesOf52Bytes) {
  cEdMove m;
  EXPECT_EQ(m.m_nSpeed, 10);
  EXPECT_EQ(m.m_dTurnRate, 1.0);
  const std::vector<uint8_t> bytes = WriteRecordBytes(m);
  ASSERT_GE(bytes.size(), 4u);
  // Puts the little-endian count together from its four bytes, lowest byte first.
  EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 32);  // stored entry count
  EXPECT_EQ(bytes, MoveBytes(MoveF{}).Data());
  EXPECT_EQ(bytes.size(), 4u + 52u + 4u);
}

TEST(Move, EveryFieldRoundTripsInFileOrder) {
  cFlowEnv env;
  MoveF f;
  // Each integer field gets its own number from 1 to 31 in file order, so two swapped fields
  // cannot go unnoticed. All the numbers fit in a signed byte and survive the 1-byte fields
  // unchanged.
  int v = 1;
  for (int* p : {&f.setType,
                 &f.direction,
                 &f.angle,
                 &f.anglePerClone,
                 &f.mirrorTurn,
                 &f.targetX,
                 &f.targetY,
                 &f.tx,
                 &f.ty,
                 &f.txDot,
                 &f.tyDot,
                 &f.targetType,
                 &f.untilTarget,
                 &f.noMoveX,
                 &f.noMoveY,
                 &f.mirrorX,
                 &f.mirrorY,
                 &f.reverseOnTurn,
                 &f.noJitter,
                 &f.keepDirection,
                 &f.specType,
                 &f.speed,
                 &f.speedPerClone,
                 &f.distance,
                 &f.distancePerClone,
                 &f.distanceUnit,
                 &f.radius,
                 &f.radiusPerClone,
                 &f.inertia,
                 &f.maxSpeed,
                 &f.noMoveAnime})
    *p = v++;
  // The turn rate is a double and cannot be in the list of int pointers; 2.5 has an exact binary
  // form, so comparing for equality is sound.
  f.turnRate = 2.5;
  cEdMove m;
  ASSERT_TRUE(ReadRecordBytes(m, MoveBytes(f), 691));
  EXPECT_EQ(m.m_cSetType, 1);
  EXPECT_EQ(m.m_nMaxSpeed, 30);
  EXPECT_EQ(m.m_dTurnRate, 2.5);
  EXPECT_EQ(m.m_bNoMoveAnime, 31);
  EXPECT_EQ(WriteRecordBytes(m), MoveBytes(f).Data());
  cEdMove copy;
  copy = m;
  EXPECT_EQ(copy, m);
  copy.m_dTurnRate = 2.4;
  EXPECT_NE(copy, m);
}

struct MoveUpgrade {
  int version;
  // The values expected after the read: the stored 1 where the version has the field, 0 where it
  // lacks it.
  int mirrorTurn, distanceUnit, keepDirection, noMoveAnime;
};

TEST(Move, FieldsAnOlderFileLacksAreReset) {
  cFlowEnv env;
  const MoveUpgrade cases[] = {
      {157, 0, 0, 0, 0},
      {158, 1, 0, 0, 0},
      {160, 1, 1, 0, 0},
      {162, 1, 1, 1, 1},
  };
  // Every optional field is stored as 1, so a 0 after the read shows that the field was absent and
  // was reset. For the mirror turn at 157 this also differs from the default of a new record,
  // which is 1.
  MoveF stored;
  stored.mirrorTurn = 1;
  stored.distanceUnit = 1;
  stored.keepDirection = 1;
  stored.noMoveAnime = 1;
  // The speed lies behind two of the optional fields, so it reads as 42 only if the reader skips
  // exactly those the version lacks.
  stored.speed = 42;
  for (const MoveUpgrade& c : cases) {
    SCOPED_TRACE(c.version);
    cEdMove m;
    ASSERT_TRUE(ReadRecordBytes(m, MoveBytes(stored, c.version), c.version));
    EXPECT_EQ(m.m_bMirrorTurn, c.mirrorTurn);
    EXPECT_EQ(m.m_cDistanceUnit, c.distanceUnit);
    EXPECT_EQ(m.m_bKeepDirection, c.keepDirection);
    EXPECT_EQ(m.m_bNoMoveAnime, c.noMoveAnime);
    EXPECT_EQ(m.m_nSpeed, 42);
    // Written again in the current layout.
    MoveF expect = stored;
    expect.mirrorTurn = c.mirrorTurn;
    expect.distanceUnit = c.distanceUnit;
    expect.keepDirection = c.keepDirection;
    expect.noMoveAnime = c.noMoveAnime;
    EXPECT_EQ(WriteRecordBytes(m), MoveBytes(expect).Data());
  }
}

// ---- cEdShot ----

struct ShotF {
  int count = 0, formation = 0, formParam[3] = {0, 0, 0}, base = 0, direction = 0, aimTarget = 0, angle = 0;
  int anglePerClone = 0, mirrorTurn = 1, spread = 0, shiftByAngle = 0, cloneCount = 0, offX = 0, offXPC = 0;
  int offY = 0, offYPC = 0, mirrorX = 1, mirrorY = 0, graphic = 0, z = 0, transparent = 0, userFaction = 1;
  int faction = 0, spare1 = 0, giant = 1, spare2 = 0, moveType = 0, moveParam[3] = {0, 0, 0}, scrollSync = 0;
  int speed = 0, speedPC = 0, accel = 0, accelValue = 0, accelPC = 0, range = 0, rangeOn = 0, rangePC = 0;
  int stayAtEnd = 0, lifeOn = 0, life = 0, lifePC = 0, passBlock = 0, passChara = 0, passBlockChara = 0;
  int vanishByShot = 0, strength = 0, power = 0, spare3 = 0, impact = 0, hitEffect = 0, itemKind = 0;
  int itemIndex = 0, summonMode = 0, failOnHero = 0, failOnEnemy = 0, paletteKind = 0, paletteIndex = 0;
  int factionMode = 0, noScore = 0, reverseDir = 0;
};

cFixtureBytes ShotBytes(const ShotF& f, int version = 691) {
  // The terms follow the order of the fields in the file, not the order of versions. A three-value
  // parameter array counts as one entry, which is why 64 stored values make 60 entries at 691.
  // Version 157 has 52 entries and version 213 has 58.
  int n = 52 + (version >= 671) + (version >= 158) + (version >= 211) + 3 * (version >= 213) + (version >= 636) +
          (version >= 197);
  cFixtureBytes b;
  b.Count(n).I8(f.count).I8(f.formation).I16(f.formParam[0]).I16(f.formParam[1]).I16(f.formParam[2]);
  if (version >= 671) b.I8(f.base);
  b.I8(f.direction).I8(f.aimTarget).I16(f.angle).I16(f.anglePerClone);
  if (version >= 158) b.I8(f.mirrorTurn);
  b.I16(f.spread).I8(f.shiftByAngle).I8(f.cloneCount).I16(f.offX).I16(f.offXPC).I16(f.offY).I16(f.offYPC);
  b.I8(f.mirrorX).I8(f.mirrorY).I16(f.graphic).I8(f.z).I8(f.transparent).I8(f.userFaction).I8(f.faction);
  b.I8(f.spare1).I8(f.giant).I8(f.spare2).I8(f.moveType).I16(f.moveParam[0]).I16(f.moveParam[1]).I16(f.moveParam[2]);
  if (version >= 211) b.I8(f.scrollSync);
  b.I16(f.speed).I16(f.speedPC);
  // The three acceleration fields came in together, hence the factor 3 in the count above.
  if (version >= 213) b.I8(f.accel).I16(f.accelValue).I16(f.accelPC);
  b.I16(f.range).I8(f.rangeOn).I16(f.rangePC).I8(f.stayAtEnd).I8(f.lifeOn).I16(f.life).I16(f.lifePC);
  b.I8(f.passBlock).I8(f.passChara);
  if (version >= 636) b.I8(f.passBlockChara);
  b.I8(f.vanishByShot).I8(f.strength).I32(f.power).I16(f.spare3).I8(f.impact).I16(f.hitEffect).I8(f.itemKind);
  b.I16(f.itemIndex).I8(f.summonMode).I8(f.failOnHero);
  if (version >= 197) b.I8(f.failOnEnemy);
  b.I8(f.paletteKind).I16(f.paletteIndex).I8(f.factionMode).I8(f.noScore).I8(f.reverseDir);
  b.I32(0);
  return b;
}

TEST(Shot, NewShotHasItsDefaultsIn60EntriesOf93Bytes) {
  cEdShot s;
  const std::vector<uint8_t> bytes = WriteRecordBytes(s);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 60);  // stored entry count
  EXPECT_EQ(bytes, ShotBytes(ShotF{}).Data());
  EXPECT_EQ(bytes.size(), 4u + 93u + 4u);
}

TEST(Shot, EveryFieldRoundTripsInFileOrder) {
  // No database is registered here, so normalisation leaves the hit effect at its test number 54
  // instead of checking it against a list size.
  cFlowEnv env;
  ShotF f;
  // Numbers the 64 values in file order, array elements included, so the checks below can be read
  // as positions: the first movement parameter is the 30th value and the last flag the 64th.
  int v = 1;
  for (int* p : {&f.count,        &f.formation,
                 &f.formParam[0], &f.formParam[1],
                 &f.formParam[2], &f.base,
                 &f.direction,    &f.aimTarget,
                 &f.angle,        &f.anglePerClone,
                 &f.mirrorTurn,   &f.spread,
                 &f.shiftByAngle, &f.cloneCount,
                 &f.offX,         &f.offXPC,
                 &f.offY,         &f.offYPC,
                 &f.mirrorX,      &f.mirrorY,
                 &f.graphic,      &f.z,
                 &f.transparent,  &f.userFaction,
                 &f.faction,      &f.spare1,
                 &f.giant,        &f.spare2,
                 &f.moveType,     &f.moveParam[0],
                 &f.moveParam[1], &f.moveParam[2],
                 &f.scrollSync,   &f.speed,
                 &f.speedPC,      &f.accel,
                 &f.accelValue,   &f.accelPC,
                 &f.range,        &f.rangeOn,
                 &f.rangePC,      &f.stayAtEnd,
                 &f.lifeOn,       &f.life,
                 &f.lifePC,       &f.passBlock,
                 &f.passChara,    &f.passBlockChara,
                 &f.vanishByShot, &f.strength,
                 &f.power,        &f.spare3,
                 &f.impact,       &f.hitEffect,
                 &f.itemKind,     &f.itemIndex,
                 &f.summonMode,   &f.failOnHero,
                 &f.failOnEnemy,  &f.paletteKind,
                 &f.paletteIndex, &f.factionMode,
                 &f.noScore,      &f.reverseDir})
    *p = v++;
  // Replaces the running number 51 with a negative value too large for two bytes, which tests the
  // full signed 4-byte width.
  f.power = -999999;
  cEdShot s;
  ASSERT_TRUE(ReadRecordBytes(s, ShotBytes(f), 691));
  EXPECT_EQ(s.m_nFormParam[2], 5);
  EXPECT_EQ(s.m_nMoveParam[0], 30);
  // m_nRange and m_bRange are neighbours in the file with nearly the same name; 39 and 40 tell
  // them apart.
  EXPECT_EQ(s.m_nRange, 39);
  EXPECT_EQ(s.m_bRange, 40);
  EXPECT_EQ(s.m_nPower, -999999);
  EXPECT_EQ(s.m_bReverseDir, 64);
  EXPECT_EQ(WriteRecordBytes(s), ShotBytes(f).Data());
  cEdShot copy(s);
  EXPECT_EQ(copy, s);
  copy.m_nMoveParam[2] = 0;
  EXPECT_NE(copy, s);
}

struct ShotUpgrade {
  int version;
  // An input, unlike the members below: the scroll sync expected from older files depends on it.
  int moveType;
  int mirrorTurn, failOnEnemy, scrollSync, accel, accelValue, passBlockChara, base;
};

TEST(Shot, FieldsAnOlderFileLacksAreFilled) {
  cFlowEnv env;
  // Stored where the version holds them: mirror 1, fail on hero 1 / enemy 0,
  // scroll sync 0, acceleration 1 and 5, through charas 1 / block charas 0, base 2.
  ShotF stored;
  // Hero and enemy flags are stored with opposite values, as are the two pass-through flags below.
  // A filled-in 1 can then be told from a stored 0: the enemy flag gives 1 at 196 and 0 at 200,
  // the block chara flag 1 at 635 and 0 at 636.
  stored.failOnHero = 1;
  stored.failOnEnemy = 0;
  stored.scrollSync = 0;
  stored.accel = 1;
  stored.accelValue = 5;
  stored.passChara = 1;
  stored.passBlockChara = 0;
  stored.base = 2;
  // Up to 211, movement type 5 yields scroll sync 1, while type 3 at 196 yields 0. From 212 the
  // stored 0 counts. Acceleration is 0 and 0 before 213, then the stored 1 and 5, and the base is
  // 0 until 671 stores it.
  const ShotUpgrade cases[] = {
      {157, 5, 0, 1, 1, 0, 0, 1, 0}, {196, 3, 1, 1, 0, 0, 0, 1, 0}, {200, 5, 1, 0, 1, 0, 0, 1, 0},
      {211, 5, 1, 0, 1, 0, 0, 1, 0},  // the stored flag is still replaced
      {212, 5, 1, 0, 0, 0, 0, 1, 0}, {213, 5, 1, 0, 0, 1, 5, 1, 0}, {635, 5, 1, 0, 0, 1, 5, 1, 0},
      {636, 5, 1, 0, 0, 1, 5, 0, 0}, {671, 5, 1, 0, 0, 1, 5, 0, 2},
  };
  for (const ShotUpgrade& c : cases) {
    SCOPED_TRACE(c.version);
    ShotF f = stored;
    f.moveType = c.moveType;
    cEdShot s;
    ASSERT_TRUE(ReadRecordBytes(s, ShotBytes(f, c.version), c.version));
    EXPECT_EQ(s.m_bMirrorTurn, c.mirrorTurn);
    EXPECT_EQ(s.m_bFailOnEnemy, c.failOnEnemy);
    EXPECT_EQ(s.m_bScrollSync, c.scrollSync);
    EXPECT_EQ(s.m_bAccel, c.accel);
    EXPECT_EQ(s.m_nAccel, c.accelValue);
    EXPECT_EQ(s.m_cPassBlockChara, c.passBlockChara);
    EXPECT_EQ(s.m_cBase, c.base);
    // Starts from the input, so a field that the upgrade should not touch, such as the movement
    // type, must be written back unchanged.
    ShotF expect = f;
    expect.mirrorTurn = c.mirrorTurn;
    expect.failOnEnemy = c.failOnEnemy;
    expect.scrollSync = c.scrollSync;
    expect.accel = c.accel;
    expect.accelValue = c.accelValue;
    expect.passBlockChara = c.passBlockChara;
    expect.base = c.base;
    EXPECT_EQ(WriteRecordBytes(s), ShotBytes(expect).Data());
  }
}

TEST(Shot, NormaliseFixesSizeAndEffect) {
  // Declared before env so that it is destroyed after it; env hands out a plain pointer to it and
  // takes that back in its destructor.
  cStubDatabase db;
  db.SetSize(eDbList::Effect, 5);
  cFlowEnv env(&db);
  struct Case {
    int giant, effect;
    int expectGiant, expectEffect;
  };
  // With 5 effects the valid indices are 0 to 4, so 4 stays while 5 and -1 fall back to 0. A size
  // below 1 becomes 1, as with 0 and -3, and 10 and 2 pass unchanged.
  const Case cases[] = {{0, 4, 1, 4}, {-3, 5, 1, 0}, {10, -1, 10, 0}, {2, 0, 2, 0}};
  for (const Case& c : cases) {
    ShotF f;
    f.giant = c.giant;
    f.hitEffect = c.effect;
    cEdShot s;
    ASSERT_TRUE(ReadRecordBytes(s, ShotBytes(f), 691));
    EXPECT_EQ(s.m_cGiant, c.expectGiant);
    EXPECT_EQ(s.m_nHitEffect, c.expectEffect);
  }
  // Without a registered database the effect is left alone.
  SetFlowDatabase(nullptr);
  // The effect 77 is beyond the 5 entries used above and would have become 0 while the database
  // was registered.
  ShotF f;
  f.hitEffect = 77;
  cEdShot s;
  ASSERT_TRUE(ReadRecordBytes(s, ShotBytes(f), 691));
  EXPECT_EQ(s.m_nHitEffect, 77);
}

TEST(Shot, GroupAndOffsets) {
  // Each row holds the two arguments and the expected group. The second argument matters for a
  // first argument of 0, giving 2 or 3, but not for 1 or 8. The rows for 3, 5 and 8 give the
  // number plus 3. The values 9 and -1 lie out of range and give the same groups as 0.
  const int groups[][3] = {{0, 0, 2}, {0, 1, 3},  {1, 0, 2},  {1, 1, 2}, {2, 0, 3}, {3, 0, 6},
                           {5, 1, 8}, {8, 0, 11}, {8, 1, 11}, {9, 0, 2}, {-1, 1, 3}};
  for (const auto& g : groups) EXPECT_EQ(GetShotGroup(g[0], g[1]), g[2]) << g[0] << "," << g[1];

  cEdShot s;
  // The offset is the base plus the clone index times the step: 10 + 2 * 3 = 16 for X and -4 + 2 *
  // 1 = -2 for Y. Passing true negates the sum only if the mirror flag of that axis is set, so X
  // turns to -16 and Y stays at -2.
  s.m_nOffsetX = 10;
  s.m_nOffsetXPerClone = 3;
  s.m_nOffsetY = -4;
  s.m_nOffsetYPerClone = 1;
  s.m_bMirrorX = 1;
  s.m_bMirrorY = 0;
  EXPECT_EQ(s.GetOffsetX(2, false), 16);
  EXPECT_EQ(s.GetOffsetX(2, true), -16);
  EXPECT_EQ(s.GetOffsetY(2, true), -2);
}

TEST(MoveShot, DamagedBytesFailCleanly) {
  cFlowEnv env;
  // The complete images are 60 bytes for a move and 101 for a shot, counting 4 bytes each for the
  // entry count and the string count. A cut can fall inside a wide field such as the 8-byte turn
  // rate, and the read must still report failure.
  ExpectEveryPrefixFails<cEdMove>(MoveBytes(MoveF{}).Data(), 691);
  ExpectEveryPrefixFails<cEdShot>(ShotBytes(ShotF{}).Data(), 691);
}

}  // namespace
