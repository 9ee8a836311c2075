/*
 * Checks the stored form of sword types, effects, special bitmaps, pictures, sounds and music.
 * Expected bytes are laid out by hand: a count N with N numbers, a count S with S strings, then
 * the frame list where the type has one. New and filled records are compared with such bytes at
 * version 691; older layouts are read under their own version and written again, which shows both
 * the defaults filled in and the current layout. ReadRecordBytes sets the global file version
 * before each read, and the readers choose their layout by it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/media_records.h"
#include "data/record_io.h"

namespace {

// A sword frame at 691: N = 10, the ten numbers in their stored order, S = 0.
void AddSwordFrame(cFixtureBytes& b, const std::vector<int>& ten) {
  // The list must hold exactly ten numbers, since the count written here is fixed and does not
  // follow its size.
  b.I32(10);
  for (int v : ten) b.I32(v);
  b.I32(0);
}

}  // namespace

TEST(MediaRecords, DefaultsMatchHandBuiltBytes) {
  {
    cDbSwordType sword;
    cFixtureBytes want;
    // One number (name-is-file), three empty strings, then a frame count of 1: a new sword type
    // already owns a frame.
    want.I32(1).I32(0).I32(3).Str("").Str("").Str("").I32(1);
    AddSwordFrame(want, {0, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(WriteRecordBytes(sword), want.Data());
    cDbSwordFrame lone;
    // The frame inside a new sword type has time 1, but a frame created alone has time 0, so the
    // sword type sets that 1 itself.
    EXPECT_EQ(lone.m_nTime, 0);
    EXPECT_EQ(lone.m_bFlipX, 1);
  }
  {
    cDbEffect effect;
    cFixtureBytes want;
    // The four numbers are name-is-file 0, width 32, height 32 and allow-giant 0. The closing 0 is
    // the frame count; unlike a sword type, a new effect has no frame.
    want.I32(4).I32(0).I32(32).I32(32).I32(0).I32(2).Str("").Str("").I32(0);
    EXPECT_EQ(WriteRecordBytes(effect), want.Data());
  }
  {
    cDbBmpCharaExc bmp;
    cFixtureBytes want;
    want.I32(3).I32(0).I32(0).I32(2).I32(2).Str("").Str("");
    EXPECT_EQ(WriteRecordBytes(bmp), want.Data());
  }
}

TEST(MediaRecords, FilledRecordsRoundTripByteForByte) {
  cDbSwordType sword;
  sword.m_strName.Set("剣");
  sword.m_bNameIsFile = 1;
  sword.m_strBmpLeft.Set("bmp\\sword\\l.bmp");
  sword.m_strBmpRight.Set("bmp\\sword\\r.bmp");
  cDbSwordFrame& f = sword.m_vFrame.At(0);
  // Nearly every field gets a value of its own, so two numbers stored in swapped order would
  // change the bytes.
  f.m_nOffsetX = -320;
  f.m_nOffsetY = 240;
  f.m_bFlipX = 0;
  f.m_bFlipY = 1;
  f.m_nDir = 3;
  f.m_nSrcX = 639;
  f.m_nSrcY = 479;
  f.m_nWidth = 640;
  f.m_nHeight = 480;
  f.m_nTime = 999;
  cFixtureBytes swordBytes;
  swordBytes.I32(1).I32(1).I32(3).Str("剣").Str("bmp\\sword\\l.bmp").Str("bmp\\sword\\r.bmp").I32(1);
  AddSwordFrame(swordBytes, {-320, 240, 0, 1, 3, 639, 479, 640, 480, 999});
  EXPECT_EQ(WriteRecordBytes(sword), swordBytes.Data());
  cDbSwordType swordBack;
  ASSERT_TRUE(ReadRecordBytes(swordBack, swordBytes, 691));
  EXPECT_EQ(swordBack, sword);

  cDbEffect effect;
  effect.m_strName.Set("爆発");
  effect.m_bNameIsFile = 1;
  effect.m_strFile.Set("e.bmp");
  effect.m_nWidth = 640;
  effect.m_nHeight = 1;
  effect.m_bAllowGiant = 1;
  effect.m_vFrame.resize(2);
  effect.m_vFrame.At(1).m_nFrame = 640;
  effect.m_vFrame.At(1).m_nTime = 0;
  cFixtureBytes effectBytes;
  effectBytes.I32(4).I32(1).I32(640).I32(1).I32(1).I32(2).Str("爆発").Str("e.bmp").I32(2);
  // Each frame is a full record: N = 2, picture number, time, S = 0. The first keeps its defaults
  // 0 and 1; the second holds 640 and 0.
  effectBytes.I32(2).I32(0).I32(1).I32(0).I32(2).I32(640).I32(0).I32(0);
  EXPECT_EQ(WriteRecordBytes(effect), effectBytes.Data());
  cDbEffect effectBack;
  ASSERT_TRUE(ReadRecordBytes(effectBack, effectBytes, 691));
  EXPECT_EQ(effectBack, effect);

  cDbBmpCharaExc bmp;
  bmp.m_strName.Set("巨人");
  bmp.m_strFile.Set("g.bmp");
  bmp.m_bNameIsFile = 1;
  bmp.m_bGiant = 1;
  bmp.m_nGiantSize = 10;
  cFixtureBytes bmpBytes;
  bmpBytes.I32(3).I32(1).I32(1).I32(10).I32(2).Str("巨人").Str("g.bmp");
  EXPECT_EQ(WriteRecordBytes(bmp), bmpBytes.Data());
  cDbBmpCharaExc bmpBack;
  ASSERT_TRUE(ReadRecordBytes(bmpBack, bmpBytes, 691));
  EXPECT_EQ(bmpBack, bmp);
}

// Pictures, sounds and music share one layout: N = 1 (name-is-file), S = 2 (name, file).
template <class T>
void CheckNamedFileRoundTrip(const char* file) {
  T rec;
  rec.m_strName.Set("名前");
  rec.m_strFile.Set(file);
  rec.m_bNameIsFile = 1;
  cFixtureBytes want;
  want.I32(1).I32(1).I32(2).Str("名前").Str(file);
  EXPECT_EQ(WriteRecordBytes(rec), want.Data());
  T back;
  ASSERT_TRUE(ReadRecordBytes(back, want, 691));
  EXPECT_EQ(back, rec);
  // The copy is changed, not the record, so this checks that the copy has its own file name and
  // that the comparison looks at it.
  T other(back);
  other.m_strFile.Set("x");
  EXPECT_NE(other, rec);
}

TEST(MediaRecords, PictureSoundAndMusicRoundTrip) {
  CheckNamedFileRoundTrip<cDbPicture>("p.bmp");
  CheckNamedFileRoundTrip<cDbSound>("s.wav");
  CheckNamedFileRoundTrip<cDbBgm>("m.ogg");
}

TEST(MediaRecords, NameIsFileFlagByVersion) {
  // Picture/sound/music: the flag is stored after 150 and kept only from 153 on.
  struct Case {
    int version;
    bool stored;
    int expected;
  };
  // At 151 and 152 the file holds a 1, yet the record must end with 0: the number has to be read
  // to stay in step with the bytes, then dropped.
  for (const Case& c : std::vector<Case>{{150, false, 0}, {151, true, 0}, {152, true, 0}, {153, true, 1}}) {
    SCOPED_TRACE(c.version);
    cFixtureBytes old;
    if (c.stored)
      old.I32(1).I32(1);
    else
      old.I32(0);
    old.I32(2).Str("n").Str("f");
    cDbSound sound;
    ASSERT_TRUE(ReadRecordBytes(sound, old, c.version));
    EXPECT_EQ(sound.m_bNameIsFile, c.expected);
    EXPECT_EQ(sound.m_strFile.Std(), "f");
    cFixtureBytes want;
    // Writing uses the current layout whatever version was read, so N is 1 here even for the 150
    // file that held no number.
    want.I32(1).I32(c.expected).I32(2).Str("n").Str("f");
    EXPECT_EQ(WriteRecordBytes(sound), want.Data());

    // Sword types and effects follow the same rule, after their frame lists.
    cFixtureBytes oldSword;
    if (c.stored)
      oldSword.I32(1).I32(1);
    else
      oldSword.I32(0);
    // The file's frame count of 0 must replace the frame that a new sword type starts with, hence
    // the empty list expected below.
    oldSword.I32(3).Str("n").Str("l").Str("r").I32(0);
    cDbSwordType sword;
    ASSERT_TRUE(ReadRecordBytes(sword, oldSword, c.version));
    EXPECT_EQ(sword.m_bNameIsFile, c.expected);
    EXPECT_TRUE(sword.m_vFrame.empty());

    cFixtureBytes oldEffect;
    if (c.stored)
      oldEffect.I32(4).I32(1);
    else
      oldEffect.I32(3);
    // Without the flag N is 3 and width comes first. Width 16 and allow-giant 1 prove that the
    // later numbers were not shifted by the missing one.
    oldEffect.I32(16).I32(8).I32(1).I32(2).Str("n").Str("f").I32(0);
    cDbEffect effect;
    ASSERT_TRUE(ReadRecordBytes(effect, oldEffect, c.version));
    EXPECT_EQ(effect.m_bNameIsFile, c.expected);
    EXPECT_EQ(effect.m_nWidth, 16);
    EXPECT_EQ(effect.m_bAllowGiant, 1);
  }
}

TEST(MediaRecords, SpecialBitmapFieldsByVersion) {
  struct Case {
    int version;
    std::vector<int> stored;  // the binary entries the file holds
    int nameIsFile, giant, giantSize;
  };
  // The number of stored entries grows with the version. Entries a file lacks keep the defaults of
  // a new record, so giant size stays 2 until 172 supplies 7.
  const std::vector<Case> cases = {
      {151, {}, 0, 0, 2},
      {152, {1}, 0, 0, 2},
      {171, {1}, 1, 0, 2},
      {172, {1, 1, 7}, 1, 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    cFixtureBytes old;
    old.I32(static_cast<int32_t>(c.stored.size()));
    for (int v : c.stored) old.I32(v);
    old.I32(2).Str("n").Str("f");
    cDbBmpCharaExc bmp;
    ASSERT_TRUE(ReadRecordBytes(bmp, old, c.version));
    EXPECT_EQ(bmp.m_bNameIsFile, c.nameIsFile);
    EXPECT_EQ(bmp.m_bGiant, c.giant);
    EXPECT_EQ(bmp.m_nGiantSize, c.giantSize);
    cFixtureBytes want;
    want.I32(3).I32(c.nameIsFile).I32(c.giant).I32(c.giantSize).I32(2).Str("n").Str("f");
    EXPECT_EQ(WriteRecordBytes(bmp), want.Data());
  }
}

TEST(MediaRecords, SwordFrameBefore138HasNoFlipFlags) {
  cFixtureBytes old;
  old.I32(8);
  // In stored order: offset 5, 6, direction 2, source 10, 20, size 30, 40, time 7. The flip flags
  // later sit between offset and direction, so a reader expecting them would take 2 and 10 as
  // flags.
  for (int v : {5, 6, 2, 10, 20, 30, 40, 7}) old.I32(v);
  old.I32(0);
  cDbSwordFrame frame;
  ASSERT_TRUE(ReadRecordBytes(frame, old, 137));
  EXPECT_EQ(frame.m_nOffsetX, 5);
  EXPECT_EQ(frame.m_nOffsetY, 6);
  EXPECT_EQ(frame.m_bFlipX, 1);
  EXPECT_EQ(frame.m_bFlipY, 0);
  EXPECT_EQ(frame.m_nDir, 2);
  EXPECT_EQ(frame.m_nTime, 7);
  cFixtureBytes want;
  AddSwordFrame(want, {5, 6, 1, 0, 2, 10, 20, 30, 40, 7});
  EXPECT_EQ(WriteRecordBytes(frame), want.Data());
}

TEST(MediaRecords, TextTables) {
  EXPECT_EQ(g_strAttackDir[0].Std(), "前");
  EXPECT_EQ(g_strAttackDir[3].Std(), "下");
  EXPECT_TRUE(g_strAttackDir[4].IsEmpty());
  EXPECT_EQ(g_strGiantSizeFactor[0].Std(), "×4");
  // The table starts at giant size 2, so a size is looked up at size - 2: size 10 is entry 8, the
  // last before the empty one.
  EXPECT_EQ(g_strGiantSizeFactor[10 - 2].Std(), "×100");
  EXPECT_TRUE(g_strGiantSizeFactor[9].IsEmpty());
}

TEST(MediaRecords, DamagedBytesFailCleanly) {
  cDbSwordType sword;
  ExpectEveryPrefixFails<cDbSwordType>(WriteRecordBytes(sword), 691);
  cDbEffect effect;
  // A new effect has no frame, so one is added to let the cuts fall inside a frame record as well.
  effect.m_vFrame.resize(1);
  ExpectEveryPrefixFails<cDbEffect>(WriteRecordBytes(effect), 691);
  cDbBgm bgm;
  ExpectEveryPrefixFails<cDbBgm>(WriteRecordBytes(bgm), 691);

  // A string length that runs past the end of the file.
  cFixtureBytes longStr;
  // The name claims 1000 bytes including its NUL, but three follow; the read must fail instead of
  // running on.
  longStr.I32(1).I32(0).I32(2).I32(1000).Bytes("abc", 3);
  cDbPicture picture;
  EXPECT_FALSE(ReadRecordBytes(picture, longStr, 691));
}
