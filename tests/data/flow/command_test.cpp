// The command record: its stored form with the optional move and shot, the
// value vector sized by the kind table, the upgrade steps of older files, the
// database and palette checks, deep copies, and the game's reader profile.
#include "data/flow/command.h"

#include <gtest/gtest.h>

#include "data/database/database.h"
#include "data/flow/database_refs.h"
#include "data/flow/flow.h"
#include "flow_test_util.h"

namespace {

// Gives the stored form of a default move, ready to be embedded in the bytes of a command. It
// comes from the move's own Write, so the command tests check where the move sits, not its layout.
cFixtureBytes NewMoveBytes() {
  cEdMove m;
  cFixtureBytes b;
  const std::vector<uint8_t> bytes = WriteRecordBytes(m);
  return b.Bytes(bytes.data(), bytes.size());
}

// Does the same for a default shot.
cFixtureBytes NewShotBytes() {
  cEdShot s;
  cFixtureBytes b;
  const std::vector<uint8_t> bytes = WriteRecordBytes(s);
  return b.Bytes(bytes.data(), bytes.size());
}

TEST(Command, NewCommandWritesRecordThenFourZeroWords) {
  cFlowEnv env;
  cEdCommand c;
  EXPECT_EQ(c.m_bSoundOnScreenOnly, 1);
  // The four words after the record are the two presence flags for move and shot, the flow count
  // and the value count.
  EXPECT_EQ(WriteRecordBytes(c), CommandBytes(CmdF{}, {}).Data());
  // A new command of kind 17 gets its nine values on writing.
  c.m_cKind = cmdStageClear;
  CmdF f;
  f.kind = cmdStageClear;
  EXPECT_EQ(WriteRecordBytes(c), CommandBytes(f, std::vector<int32_t>(9, 0)).Data());
}

TEST(Command, RoundTripWithMoveShotFlowsTextAndValues) {
  cFlowEnv env;
  cEdCommand c;
  c.m_cKind = cmdMessage;
  c.m_strText.Set("こんにちは");
  c.m_nTime = 30;
  c.m_nTimePerClone = -2;
  c.m_cParallel = 1;
  c.m_nSound = 4;
  c.m_bSoundOnScreenOnly = 0;
  c.m_nAnime = 7;
  // Seventeen is the number of values the kind table gives a message, so writing has no reason to
  // resize the vector.
  c.m_vValue.assign(17, 3);
  NewEdMove(c.m_spMove);
  NewEdShot(c.m_spShot);
  c.m_vFlow.resize(1);

  // The initialisers are positional: category, kind, time, time per clone, parallel, sound,
  // on-screen flag, animation, text. They have to match the fields set above one by one.
  CmdF f{0, cmdMessage, 30, -2, 1, 4, 0, 7, "こんにちは"};
  const cFixtureBytes move = NewMoveBytes();
  const cFixtureBytes shot = NewShotBytes();
  const std::vector<uint8_t> bytes = WriteRecordBytes(c);
  EXPECT_EQ(bytes, CommandBytes(f, std::vector<int32_t>(17, 3), &move, &shot, 1, FlowBytes(FlowF{})).Data());

  cEdCommand back;
  ASSERT_TRUE(ReadRecordBytes(back, bytes, 691));
  EXPECT_EQ(back, c);
  ASSERT_TRUE(back.m_spMove);
  ASSERT_TRUE(back.m_spShot);

  // Differences in the parameter objects count.
  cEdCommand other(c);
  // One side without a shot must already count as a difference, before any field of the shot is
  // compared.
  other.m_spShot.reset();
  EXPECT_NE(other, c);
  // Assigning again brings the shot back, so the changed speed is the sole difference left for the
  // next check.
  other = c;
  other.m_spMove->m_nSpeed = 11;
  EXPECT_NE(other, c);
}

TEST(Command, CopiesNeverShareTheParameterObjects) {
  cEdCommand c;
  c.m_cKind = cmdStraightMove;
  NewEdMove(c.m_spMove);
  NewEdShot(c.m_spShot);
  cEdCommand copy(c);
  ASSERT_TRUE(copy.m_spMove);
  EXPECT_NE(copy.m_spMove.get(), c.m_spMove.get());
  EXPECT_NE(copy.m_spShot.get(), c.m_spShot.get());
  // Different addresses alone could hide a shared inner state, so a write through the copy is
  // checked against the original as well.
  copy.m_spMove->m_nAngle = 90;
  EXPECT_EQ(c.m_spMove->m_nAngle, 0);

  cEdCommand assigned;
  // The target owns a shot before the assignment, which covers replacing an existing object and
  // not just filling an empty pointer.
  NewEdShot(assigned.m_spShot);
  assigned = c;
  EXPECT_NE(assigned.m_spShot.get(), c.m_spShot.get());
  cEdCommand empty;
  assigned = empty;  // an empty source empties the target
  EXPECT_FALSE(assigned.m_spMove);
  EXPECT_FALSE(assigned.m_spShot);
}

// One stored value vector and what reading it must give. Category 0 is a flow command and 1 an
// item command; from 2 on, item kind k stands for flow kind k + 15, so item kind 2 is a stage
// clear like flow kind 17.
struct CommandUpgradeCase {
  const char* what;
  int version;
  int category, kind;
  std::vector<int32_t> in, out;
};

// Gives n rising numbers: Seq(5) is 1 to 5, Seq(17, 0) is 0 to 16. As each value differs, a
// shifted or dropped one can be told from its neighbours.
std::vector<int32_t> Seq(int n, int from = 1) {
  std::vector<int32_t> v;
  for (int i = 0; i < n; i++) v.push_back(from + i);
  return v;
}

// Works on its own copy of v, so the vector passed in stays as it was. The indexes must lie inside
// it; nothing is grown here.
std::vector<int32_t> With(std::vector<int32_t> v, std::initializer_list<std::pair<int, int32_t>> sets) {
  for (auto& s : sets) v[static_cast<size_t>(s.first)] = s.second;
  return v;
}

// Twelve values, fewer than a message has now. Read at 540 they grow to seventeen, with 1 at
// places 10, 14 and 16; the same vector with kind 3 in front gets no 1 at place 10.
const std::vector<int32_t> kMsg12Kind7 = With(std::vector<int32_t>(12, 0), {{0, 7}});

// The steps of all later versions run in turn. At 167 status index 10 goes to 11 and then to 12,
// in values 4 and 13, unless the value before it marks system status with 2. At 193 a picture gets
// a 1 inserted at place 6, which pushes the old 7 to 10 one place on; the fourteenth value falls
// off the end, and later steps clear places 11 to 13. Inserting must come before clearing, or the
// wrong values would be lost.
const CommandUpgradeCase kCommandUpgrades[] = {
    // Kinds whose old files held another number of values: they get their current count.
    {"stage clear before 145 grows to nine values", 144, 0, cmdStageClear, {4, 5, 6}, {4, 5, 6, 0, 0, 0, 0, 0, 0}},
    {"stage clear before 145 is cut to nine values (item)", 144, 1, 2, Seq(12), Seq(9)},
    {"summons before 203 lose their values", 202, 0, cmdSummonChara, {1, 2}, {}},
    {"item summons before 203 lose their values", 202, 0, cmdSummonItem, {1}, {}},
    {"flow control before 203 keeps three values", 202, 0, cmdFlowControl, Seq(5), Seq(3)},
    {"BGM loop flag appears", 165, 0, cmdPlayBgm, {5}, {5, 1}},
    {"BGM loop flag appears (item)", 165, 1, 20, {5}, {5, 1}},
    {"BGM from 166", 166, 0, cmdPlayBgm, {5}, {5, 0}},
    {"status index 10 moves twice", 167, 0, cmdChangeStatus,
     With(std::vector<int32_t>(18, 0), {{4, 10}, {6, 2}, {13, 10}}),
     With(std::vector<int32_t>(18, 0), {{4, 12}, {6, 2}, {13, 12}})},
    {"system status stays", 167, 0, cmdChangeStatus,
     With(std::vector<int32_t>(18, 0), {{3, 2}, {4, 10}, {6, 2}, {12, 2}, {13, 10}}),
     With(std::vector<int32_t>(18, 0), {{3, 2}, {4, 10}, {6, 2}, {12, 2}, {13, 10}})},
    {"status index 5 moves once (item)", 200, 1, 7, With(std::vector<int32_t>(18, 0), {{4, 5}}),
     With(std::vector<int32_t>(18, 0), {{4, 6}})},
    {"status from 203", 203, 0, cmdChangeStatus, With(std::vector<int32_t>(18, 0), {{4, 5}}),
     With(std::vector<int32_t>(18, 0), {{4, 5}})},
    {"target gains value 2", 180, 0, cmdSetTarget, {5, 6, 7, 8}, {5, 6, 0, 7, 8, 0, 0, 0, 0, 0}},
    {"target gains value 2 (item)", 188, 1, 6, {5, 6, 7, 8}, {5, 6, 0, 7, 8, 0, 0, 0, 0, 0}},
    {"picture gains value 6", 193, 0, cmdShowPicture, Seq(14), {1, 2, 3, 4, 5, 6, 1, 7, 8, 9, 10, 0, 0, 0}},
    {"chara effect gains value 1 (item)", 190, 1, 14, {4, 9}, {4, 0, 9}},
    {"screen effect gains value 1", 194, 0, cmdPlayScrEffect, {4, 9}, {4, 0, 9}},
    {"item chara effect is not a chara summon", 200, 1, 14, {4, 0, 9}, {4, 0, 9}},
    {"flag 6 moves", 209, 0, cmdChangeStatus2, {0, 6, 1}, {0, 7, 1}},
    {"system flag stays (item)", 209, 1, 8, {2, 6, 1}, {2, 6, 1}},
    {"flag from 210", 210, 0, cmdChangeStatus2, {0, 6, 1}, {0, 6, 1}},
    {"graphic number moves", 218, 0, cmdChangeGraphic, {3, 5, 0}, {3, 6, 0}},
    {"graphic number stops at 119 (item)", 218, 1, 10, {3, 119, 0}, {3, 119, 0}},
    {"other graphic kinds stay", 218, 0, cmdChangeGraphic, {2, 5, 0}, {2, 5, 0}},
    {"message of kind 7 from 540", 540, 0, cmdMessage, kMsg12Kind7,
     With(std::vector<int32_t>(17, 0), {{0, 7}, {10, 1}, {14, 1}, {16, 1}})},
    {"message of kind 3 from 540 (item)", 540, 1, 4, With(std::vector<int32_t>(12, 0), {{0, 3}}),
     With(std::vector<int32_t>(17, 0), {{0, 3}, {14, 1}, {16, 1}})},
    {"message from 546 keeps value 10", 546, 0, cmdMessage, With(Seq(17, 0), {{0, 3}}),
     With(Seq(17, 0), {{0, 3}, {11, 0}, {12, 0}, {13, 0}, {14, 1}, {15, 0}, {16, 1}})},
    {"message from 555", 555, 0, cmdMessage, Seq(17, 0), With(Seq(17, 0), {{16, 1}})},
    {"picture from 544", 544, 0, cmdShowPicture, std::vector<int32_t>(14, 9),
     With(std::vector<int32_t>(14, 9), {{11, 0}, {12, 0}, {13, 0}})},
    {"picture from 546 (item)", 546, 1, 16, std::vector<int32_t>(14, 9),
     With(std::vector<int32_t>(14, 9), {{12, 0}, {13, 0}})},
    {"the largest index does not overflow", 167, 0, cmdChangeStatus,
     With(std::vector<int32_t>(18, 0), {{4, INT32_MAX}}), With(std::vector<int32_t>(18, 0), {{4, INT32_MAX}})},
    {"the largest graphic is clamped", 218, 0, cmdChangeGraphic, {3, INT32_MAX, 0}, {3, 119, 0}},
    {"current files are not upgraded", 691, 0, cmdMessage, Seq(17, 0), Seq(17, 0)},
};

TEST(Command, OlderValueVectorsAreUpgraded) {
  cFlowEnv env;
  for (const CommandUpgradeCase& u : kCommandUpgrades) {
    SCOPED_TRACE(u.what);
    CmdF f;
    f.category = u.category;
    f.kind = u.kind;
    cEdCommand c;
    // CommandBytes holds no version; it reaches the reader through the global that ReadRecordBytes
    // sets, so the same bytes can be read as different versions.
    ASSERT_TRUE(ReadRecordBytes(c, CommandBytes(f, u.in), u.version));
    EXPECT_EQ(std::vector<int32_t>(c.m_vValue.begin(), c.m_vValue.end()), u.out);
    // The old version is still set during this write. Getting the upgraded values back unchanged
    // shows that writing does not apply the steps a second time.
    EXPECT_EQ(WriteRecordBytes(c), CommandBytes(f, u.out).Data());
  }
}

TEST(Command, UpgradesReachIntoShotAndMoveWhenPresent) {
  cFlowEnv env;
  struct ShotCase {
    int version, graphic, expect;
  };
  // Graphic numbers move up by one and stop at 119. This threshold is one version later than for a
  // change of graphic: a shot is still upgraded at 219, where that command's value already stays.
  // 32767 is the largest 16-bit number, so adding 1 to it in 16 bits would wrap to a negative one.
  for (const ShotCase& s :
       {ShotCase{219, 5, 6}, ShotCase{219, 119, 119}, ShotCase{219, 32767, 119}, ShotCase{220, 5, 5}}) {
    cEdCommand src;
    src.m_cKind = cmdShot;
    NewEdShot(src.m_spShot);
    src.m_spShot->m_nGraphic = static_cast<int16_t>(s.graphic);
    cEdCommand c;
    ASSERT_TRUE(ReadRecordBytes(c, WriteRecordBytesAs(src, s.version), s.version));
    EXPECT_EQ(c.m_spShot->m_nGraphic, s.expect) << s.version;
  }
  cEdCommand charge;
  charge.m_cKind = cmdChargeMove;
  NewEdMove(charge.m_spMove);
  charge.m_spMove->m_nAngle = 45;
  charge.m_spMove->m_nAnglePerClone = 3;
  charge.m_spMove->m_bMirrorTurn = 0;
  const std::vector<uint8_t> bytes = WriteRecordBytes(charge);
  cEdCommand c;
  // The same bytes are read as 513 and then as 514, so the version alone decides whether angle and
  // angle per clone go to 0 and the mirror turn to 1.
  ASSERT_TRUE(ReadRecordBytes(c, bytes, 513));
  EXPECT_EQ(c.m_spMove->m_nAngle, 0);
  EXPECT_EQ(c.m_spMove->m_nAnglePerClone, 0);
  EXPECT_EQ(c.m_spMove->m_bMirrorTurn, 1);
  ASSERT_TRUE(ReadRecordBytes(c, bytes, 514));
  EXPECT_EQ(c.m_spMove->m_nAngle, 45);

  // Without the object the step is skipped.
  for (int kind : {cmdShot, cmdChargeMove}) {
    CmdF f;
    f.kind = kind;
    cEdCommand bare;
    // Version 150 lies below both thresholds, so both steps come up while their pointers are
    // empty; following them would crash.
    EXPECT_TRUE(ReadRecordBytes(bare, CommandBytes(f, {}), 150));
    EXPECT_FALSE(bare.m_spShot);
    EXPECT_FALSE(bare.m_spMove);
  }
}

TEST(Command, KindsOutsideTheirTableHaveNoValues) {
  cFlowEnv env;
  struct Case {
    int category, kind;
  };
  // The flow table has 37 kinds and the item table 22, so 37 and 22 are the first numbers outside.
  // The kind is a signed byte, which is why negative ones need covering too.
  for (const Case& k : {Case{0, 37}, Case{0, 127}, Case{0, -1}, Case{1, 22}, Case{1, -128}}) {
    CmdF f;
    f.category = k.category;
    f.kind = k.kind;
    cEdCommand c;
    ASSERT_TRUE(ReadRecordBytes(c, CommandBytes(f, {1, 2, 3}), 300));
    // The three stored values must still be read from the file, as ReadRecordBytes demands that no
    // byte is left, but none of them is kept.
    EXPECT_EQ(c.m_vValue.Size(), 0) << k.category << "/" << k.kind;
  }
}

TEST(Command, NormaliseResetsDatabaseReferences) {
  cStubDatabase db;
  db.SetSize(eDbList::AnimeSet, 3);
  db.SetSize(eDbList::Anime, 30);
  db.SetSize(eDbList::Effect, 4);
  db.SetSize(eDbList::CharaEffect, 5);
  db.SetSize(eDbList::ScrEffect, 6);
  db.SetSize(eDbList::Picture, 7);
  db.SetSize(eDbList::Sound, 8);
  db.SetSize(eDbList::Bgm, 9);
  cFlowEnv env(&db);

  struct Case {
    int category, kind, v0, expect;
  };
  // A number is good from 0 up to the list size less one: with 30 animations 29 stays and 40
  // becomes 1. The fallback depends on the list: a bad animation set becomes 0, a bad number for
  // the other lists here becomes 1.
  const Case cases[] = {
      {0, cmdChangeAnimeSet, 3, 0},
      {0, cmdChangeAnimeSet, 2, 2},
      {1, 11, 3, 0},
      {0, cmdPlayAnime, 40, 1},
      {0, cmdPlayAnime, 29, 29},
      {1, 12, -1, 1},
      {0, cmdPlayEffect, 4, 1},
      {1, 13, 3, 3},
      {0, cmdPlayCharaEffect, 5, 1},
      {1, 14, 5, 1},
      {0, cmdPlayScrEffect, 6, 1},
      {1, 15, 5, 5},
      {0, cmdShowPicture, 7, 1},
      {1, 16, 6, 6},
      {0, cmdPlaySound, 8, 1},
      {1, 19, 8, 1},
      {0, cmdPlayBgm, 9, 1},
      {1, 20, 8, 8},
      {0, cmdJump, 99, 99},  // not a reference
      // Where a change of graphic takes its graphic from: one of five sources, a
      // character's for any other number.
      {0, cmdChangeGraphic, 5, 1},
      {0, cmdChangeGraphic, -1, 1},
      {1, 10, INT32_MAX, 1},
      {1, 10, INT32_MIN, 1},
      {0, cmdChangeGraphic, 4, 4},
      {1, 10, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.category << "/" << k.kind << " v0=" << k.v0);
    cEdCommand c;
    c.m_cCategory = static_cast<BYTE>(k.category);
    c.m_cKind = static_cast<int8_t>(k.kind);
    // The vector must have its full size before value 0 is set. Every kind in the cases stores at
    // least one value, so the index is valid.
    c.m_vValue.assign(static_cast<size_t>(c.GetValueCount()), 0);
    c.m_vValue[0] = k.v0;
    c.Normalize();
    EXPECT_EQ(c.m_vValue[0], k.expect);
  }

  // A special bitmap past the database's list is its first one.
  db.SetSize(eDbList::BmpCharaExc, 3);
  // env was given the address of db, so a size set after env was built still counts.
  for (const auto& [number, expect] : {std::pair{3, 1}, std::pair{2, 2}, std::pair{-5, 1}}) {
    cEdCommand graphic;
    graphic.m_cKind = cmdChangeGraphic;
    // Value 0 set to 4 makes value 1 a special bitmap number, which is what gets checked against
    // the list of three.
    graphic.m_vValue = {4, number, 0};
    graphic.Normalize();
    EXPECT_EQ(graphic.m_vValue[1], expect) << number;
  }

  cEdCommand c;
  // The animation and sound that any command carries fall back to 0, not to the 1 that the play
  // commands above get. With 30 animations, 30 is the first number past the end.
  c.m_nAnime = 30;
  c.m_nSound = -1;
  c.Normalize();
  EXPECT_EQ(c.m_nAnime, 0);
  EXPECT_EQ(c.m_nSound, 0);
  c.m_nAnime = 29;
  c.m_nSound = 7;
  c.Normalize();
  EXPECT_EQ(c.m_nAnime, 29);
  EXPECT_EQ(c.m_nSound, 7);
}

TEST(Command, SwordTakesItsTimeFromTheSwordType) {
  cDatabase database;
  database.m_vSwordType.resize(2);
  // The frames add up to 11000, more than the 9999 that a sword's time may reach, so the command
  // must receive the capped time.
  database.m_vSwordType[1].m_vFrame.resize(2);
  database.m_vSwordType[1].m_vFrame[0].m_nTime = 5000;
  database.m_vSwordType[1].m_vFrame[1].m_nTime = 6000;
  database.m_vSwordType[0].m_vFrame.resize(1);
  database.m_vSwordType[0].m_vFrame[0].m_nTime = 12;
  cFlowDatabaseOf db(database);
  cFlowEnv env(&db);

  cEdCommand c;
  c.m_cKind = cmdSword;
  NewEdShot(c.m_spShot);
  // For a sword command this field holds the number of the sword type.
  c.m_spShot->m_cMoveType = 1;
  c.Normalize();
  EXPECT_EQ(c.m_nTime, 9999);
  // Two types exist, so 2 is past the end. The number has to be reset to 0 before the time is
  // fetched: type 0 gives 12, while asking for type 2 would give 0.
  c.m_spShot->m_cMoveType = 2;  // no such sword type
  c.Normalize();
  EXPECT_EQ(c.m_spShot->m_cMoveType, 0);
  EXPECT_EQ(c.m_nTime, 12);
}

TEST(Command, ValidateResetsPaletteReferences) {
  // The first index chooses the palette, 0 common or 1 stage; the second the list, 0 blocks, 1
  // characters or 2 items. Sizes not set here are not used by the cases.
  cStubPalettes pal;
  pal.m_nSize[0][2] = 5;  // common items
  pal.m_nSize[1][2] = 3;  // stage items
  pal.m_nSize[0][0] = 4;  // common blocks
  pal.m_nSize[1][1] = 6;  // stage charas
  cFlowEnv env(nullptr, &pal);

  struct ShotCase {
    int kind, itemKind, itemIndex, expectKind, expectIndex;
  };
  // Here item kind 1 means common and 2 stage, one more than the palette index. With five common
  // items, 4 stays and 5 resets both kind and index to 0. Kind 0 names no palette, so its index 50
  // is left alone.
  const ShotCase items[] = {
      {cmdShot, 1, 5, 0, 0},  {cmdShot, 1, 4, 1, 4},   {cmdSword, 2, 3, 0, 0},
      {cmdSword, 2, 2, 2, 2}, {cmdShot, 0, 50, 0, 50},
  };
  for (const ShotCase& s : items) {
    cEdCommand c;
    c.m_cKind = static_cast<int8_t>(s.kind);
    NewEdShot(c.m_spShot);
    c.m_spShot->m_cItemKind = static_cast<int8_t>(s.itemKind);
    c.m_spShot->m_nItemIndex = static_cast<int16_t>(s.itemIndex);
    c.Validate();
    EXPECT_EQ(c.m_spShot->m_cItemKind, s.expectKind) << s.kind << "/" << s.itemIndex;
    EXPECT_EQ(c.m_spShot->m_nItemIndex, s.expectIndex);
  }

  struct SummonCase {
    int kind, palette, index, expect;
  };
  // Summons number the palettes from 0, and a bad index becomes 1 while the palette stays. With
  // four common blocks 3 is kept and 4 is not. Palette 2 is neither common nor stage, so 99 passes
  // unchecked.
  const SummonCase summons[] = {
      {cmdSummonBlock, 0, 4, 1}, {cmdSummonBlock, 0, 3, 3}, {cmdSummonChara, 1, 6, 1},
      {cmdSummonChara, 1, 5, 5}, {cmdSummonItem, 1, 3, 1},  {cmdSummonItem, 2, 99, 99},
  };
  for (const SummonCase& s : summons) {
    cEdCommand c;
    c.m_cKind = static_cast<int8_t>(s.kind);
    NewEdShot(c.m_spShot);
    c.m_spShot->m_cPaletteKind = static_cast<int8_t>(s.palette);
    c.m_spShot->m_nPaletteIndex = static_cast<int16_t>(s.index);
    c.Validate();
    EXPECT_EQ(c.m_spShot->m_nPaletteIndex, s.expect) << s.kind << "/" << s.palette << "/" << s.index;
  }

  struct GetCase {
    int category, kind, palette, index, expect;
  };
  // Getting an item follows the same rule as the summons, but takes the palette from value 0 and
  // the index from value 1. Item kind 9 is the same command in an item's own list.
  const GetCase gets[] = {
      {0, cmdGetItem, 0, 5, 1},
      {0, cmdGetItem, 1, 2, 2},
      {1, 9, 1, 3, 1},
      {0, cmdGetItem, 2, 1000, 1000},
  };
  for (const GetCase& g : gets) {
    cEdCommand c;
    c.m_cCategory = static_cast<BYTE>(g.category);
    c.m_cKind = static_cast<int8_t>(g.kind);
    c.m_vValue = {g.palette, g.index};
    c.Validate();
    EXPECT_EQ(c.m_vValue[1], g.expect) << g.category << "/" << g.palette << "/" << g.index;
  }

  // Commands inside the command's own flows are checked too.
  cEdCommand owner;
  owner.m_cCategory = 1;
  owner.m_cKind = itemCmdChangeFlow;
  owner.m_vFlow.resize(1);
  owner.m_vFlow[0].m_vCommand.resize(1);
  owner.m_vFlow[0].m_vCommand[0].m_cKind = cmdGetItem;
  owner.m_vFlow[0].m_vCommand[0].m_vValue = {0, 9};
  // Validating the owner must go down through its flows: the inner command asks for common item 9
  // of five and ends with 1.
  owner.Validate();
  EXPECT_EQ(owner.m_vFlow[0].m_vCommand[0].m_vValue[1], 1);
}

TEST(Command, GameDropsTestOnlyFlowsUnlessTestPlayOrKept) {
  cFlowEnv env;
  FlowF testOnly;
  testOnly.testOnly = 1;
  testOnly.id = 1;
  FlowF normal;
  normal.id = 2;
  // The test-only flow comes first, so dropping it moves the normal one to the front and a reader
  // that merely cut the list short would keep the wrong flow.
  cFixtureBytes flows = FlowBytes(testOnly);
  flows.Append(FlowBytes(normal));
  CmdF f;
  f.category = 1;
  f.kind = itemCmdChangeFlow;
  const cFixtureBytes bytes = CommandBytes(f, {0, 0}, nullptr, nullptr, 2, flows);

  struct Case {
    eReaderProfile profile;
    bool keep;
    int expectFlows;
  };
  // Of these settings, just the plain game profile without the keep switch drops a flow. Test play
  // keeps both even with the switch off.
  const Case cases[] = {
      {eReaderProfile::Editor, false, 2},
      {eReaderProfile::Game, false, 1},
      {eReaderProfile::Game, true, 2},
      {eReaderProfile::GameTestPlay, false, 2},
  };
  for (const Case& c : cases) {
    // Profile and switch are both set on every pass, so no case depends on what the one before
    // left behind.
    SetReaderProfile(c.profile);
    SetKeepTestOnlyFlows(c.keep);
    cEdCommand cmd;
    ASSERT_TRUE(ReadRecordBytes(cmd, bytes, 691));
    ASSERT_EQ(cmd.m_vFlow.Size(), c.expectFlows) << static_cast<int>(c.profile) << c.keep;
    // Checking the last flow's id as well as the count tells which flow was dropped: id 2, the
    // normal one, has to survive in each case.
    EXPECT_EQ(cmd.m_vFlow.back().m_cId, 2);
  }
}

TEST(Command, GameReadsTextsWithoutCarriageReturns) {
  cFlowEnv env;
  CmdF msg;
  msg.kind = cmdMessage;
  msg.text = "1行目\r\n2行目";
  const cFixtureBytes bytes = CommandBytes(msg, std::vector<int32_t>(17, 0));
  cEdCommand editor;
  ASSERT_TRUE(ReadRecordBytes(editor, bytes, 691));
  EXPECT_EQ(editor.m_strText, cStr("1行目\r\n2行目"));
  // From this call on, reading the same bytes drops the carriage returns. ReadRecordBytes sets
  // nothing but the version number itself, so the mode chosen here still holds for the next read.
  SetDataVersion(691, TRUE);
  cEdCommand game;
  ASSERT_TRUE(ReadRecordBytes(game, bytes, 691));
  EXPECT_EQ(game.m_strText, cStr("1行目\n2行目"));
}

TEST(Command, DamagedBytesFailCleanly) {
  cFlowEnv env;
  CmdF f;
  f.kind = cmdMessage;
  f.text = "abc";
  const cFixtureBytes move = NewMoveBytes();
  const cFixtureBytes shot = NewShotBytes();
  // Move, shot, a flow, text and values are all present, so the prefixes end inside every optional
  // part of a command at least once.
  const cFixtureBytes full = CommandBytes(f, std::vector<int32_t>(17, 1), &move, &shot, 1, FlowBytes(FlowF{}));
  ExpectEveryPrefixFails<cEdCommand>(full.Data(), 691);

  // A value count far beyond the bytes left.
  cFixtureBytes huge = CommandHead(f);
  // After no move, no shot and no flows comes a value count of 2147483647 with bytes for just two
  // values. The read has to fail on it rather than trust the count.
  huge.I32(0).I32(0).I32(0).I32(0x7FFFFFFF).Zeros(8);
  cEdCommand c;
  EXPECT_FALSE(ReadRecordBytes(c, huge, 691));
  // A presence flag followed by no record.
  cFixtureBytes noMove = CommandHead(f);
  // The first word after the head announces a move, and the data ends there.
  noMove.I32(1);
  EXPECT_FALSE(ReadRecordBytes(c, noMove, 691));
}

}  // namespace
