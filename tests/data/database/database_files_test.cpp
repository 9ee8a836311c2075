/*
 * Saves and loads a whole database, ten lists in ten files, below the current folder and checks
 * the raw bytes, the lists and the recorded message boxes. Load takes the files in a fixed order
 * and stops at the first one that fails, so earlier lists are new and later ones keep their
 * entries. Save carries on past a file it cannot write and returns 0 at the end. Both bring the
 * kind of entry 0 in the character effects to 0, which many comparisons here depend on. Data
 * version, message box record and missing-file report are shared by all the tests, so they are
 * reset around them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/fixture_bytes.h"
#include "platform/core/msgbox.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Host name of a database file below the current folder.
std::string HostFile(int file) {
  // The database paths use backslashes, which a host other than Windows would take as part of a
  // file name.
  std::string p = GetDatabaseFilePath(file);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

// A database whose lists differ from the defaults in every category.
cDatabase FilledDatabase() {
  cDatabase db;
  db.m_vAnimeSet.At(0).m_strName.Set("勇者");
  db.m_vAnimeSet.At(0).m_nShiftFlight = 3;
  db.m_vAnime.At(1).m_vPattern.resize(3);
  db.m_vAnime.At(1).m_vPattern.At(2).m_nFrame = 9;
  db.m_vBmpCharaExc.At(1).m_bGiant = 1;
  db.m_vSwordType.At(0).m_strBmpLeft.Set("l.bmp");
  db.m_vEffect.resize(3);
  db.m_vEffect.At(2).m_vFrame.resize(2);
  db.m_vCharaEffect.At(1).m_nKind = 16;
  db.m_vScrEffect.At(1).m_nParam[4] = -5;
  db.m_vPicture.At(1).m_strFile.Set("p.bmp");
  db.m_vSound.At(1).m_strName.Set("ジャンプ");
  db.m_vBgm.At(1).m_strFile.Set("bgm\\a.ogg");
  // A default character effect list has kind 1 in entry 0, while Save and Load turn it into 0.
  // Normalising here lets this database be compared directly with a loaded one.
  db.Normalize();
  return db;
}

// Gives each test the folder data/database, data version 691 and an empty message box record. The
// folder has to be made here because Save does not create it: with the folder removed, Save
// returns 0.
class DatabaseFiles : public testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  void SetUp() override {
    ASSERT_FALSE(m_folder.Path().empty());
    fs::create_directories("data/database");
    SetDataVersion(691, FALSE);
    ClearRecordedMessageBoxes();
  }
  void TearDown() override { SetDataVersion(691, FALSE); }

  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& box : GetRecordedMessageBoxes()) out.push_back(box.text);
    return out;
  }

  TempFolder m_folder;
};

TEST_F(DatabaseFiles, SaveWritesTenFilesThatLoadBackEqual) {
  cDatabase db = FilledDatabase();
  // Set after FilledDatabase has normalised, so Save itself has to turn the 5 into 0, both in
  // memory and in the file.
  db.m_vCharaEffect.At(0).m_nKind = 5;
  ASSERT_EQ(db.Save(), 1);
  EXPECT_EQ(db.m_vCharaEffect.At(0).m_nKind, 0);
  for (int f = 0; f < DBFILE_COUNT; ++f) {
    const std::vector<uint8_t> bytes = cFixtureBytes::ReadFile(HostFile(f));
    // Four bytes of version and four of entry count are the least a list file can hold.
    ASSERT_GE(bytes.size(), 8u) << f;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), cFixtureBytes().I32(691).Data()) << f;
  }
  // The character effects as the list-file layout gives them, entry 0 written with kind 0.
  cFixtureBytes chara;
  // Each entry has two binary fields, the kind and a block of five parameters, then one string.
  // That is why a count of 2 is followed by six numbers.
  chara.I32(691).I32(2);
  chara.I32(2).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(1).Str("");
  chara.I32(2).I32(16).I32(0).I32(0).I32(0).I32(0).I32(0).I32(1).Str("");
  EXPECT_EQ(cFixtureBytes::ReadFile(HostFile(DBFILE_CHARAEFFECT)), chara.Data());

  cDatabase back;
  // Lists of the wrong length, one too long and one empty, show that Load replaces what was there
  // instead of adding to it.
  back.m_vSound.resize(7);
  back.m_vAnimeSet.clear();
  ASSERT_EQ(back.Load(), 1);
  EXPECT_EQ(back, db);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DatabaseFiles, LoadForcesEntryZeroToKindZero) {
  cDatabase db;
  ASSERT_EQ(db.Save(), 1);
  cFixtureBytes scr;
  // One entry with kind 7 and first parameter 10. It replaces a file of a complete save, so the
  // other nine still load. Only the kind is forced to 0; the 10 stays.
  scr.I32(691).I32(1).I32(2).I32(7).I32(10).I32(0).I32(0).I32(0).I32(0).I32(1).Str("x");
  ASSERT_TRUE(scr.WriteTo(HostFile(DBFILE_SCREFFECT)));
  cDatabase back;
  ASSERT_EQ(back.Load(), 1);
  ASSERT_EQ(back.m_vScrEffect.Size(), 1);
  EXPECT_EQ(back.m_vScrEffect.At(0).m_nKind, 0);
  EXPECT_EQ(back.m_vScrEffect.At(0).m_nParam[0], 10);
}

TEST_F(DatabaseFiles, OldVersionFileIsUpgradedAndSavedAs691) {
  cDatabase db;
  ASSERT_EQ(db.Save(), 1);
  // A version-300 file of character effects: entry 1 is a wave without its roughness.
  cFixtureBytes old;
  old.I32(300).I32(2);
  old.I32(2).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(1).Str("なし");
  // Kind 4 with parameters 5, 0, 32, 2, 0. Loading as version 300 turns the last 0 into 2, and the
  // next save writes that 2 under version 691.
  old.I32(2).I32(4).I32(5).I32(0).I32(32).I32(2).I32(0).I32(1).Str("波");
  ASSERT_TRUE(old.WriteTo(HostFile(DBFILE_CHARAEFFECT)));
  cDatabase back;
  ASSERT_EQ(back.Load(), 1);
  ASSERT_EQ(back.m_vCharaEffect.Size(), 2);
  EXPECT_EQ(back.m_vCharaEffect.At(1).m_nParam[4], 2);
  ASSERT_EQ(back.Save(), 1);
  cFixtureBytes want;
  want.I32(691).I32(2);
  want.I32(2).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(1).Str("なし");
  want.I32(2).I32(4).I32(5).I32(0).I32(32).I32(2).I32(2).I32(1).Str("波");
  EXPECT_EQ(cFixtureBytes::ReadFile(HostFile(DBFILE_CHARAEFFECT)), want.Data());
}

TEST_F(DatabaseFiles, AnInstalledMissingFileReportTakesThePlaceOfTheBox) {
  ASSERT_EQ(FilledDatabase().Save(), 1);
  fs::remove(HostFile(DBFILE_SOUND));
  // The lambda captures nothing and can reach the vector only because it is static. Clearing it
  // drops entries from an earlier run of this test in the same process.
  static std::vector<std::string> reported;
  reported.clear();
  SetMissingFileReport([](const cStr& path) { reported.emplace_back(path.c_str()); });
  cDatabase db;
  EXPECT_EQ(db.Load(), 0);
  // The report stays installed until it is replaced, and the tests that expect a message box need
  // it gone. The check on Load above is an EXPECT, so a failure there still gets to this line.
  SetMissingFileReport(nullptr);
  EXPECT_EQ(reported, std::vector<std::string>{"data\\database\\Sound.dat"});
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DatabaseFiles, MissingFileIsReportedAndLaterListsKeepTheirEntries) {
  const cDatabase saved = FilledDatabase();
  // Save changes entry 0 of the object it is called on, so the const database is saved through a
  // copy.
  ASSERT_EQ(cDatabase(saved).Save(), 1);
  fs::remove(HostFile(DBFILE_EFFECT));

  cDatabase db;
  const cDatabase before = db;
  EXPECT_EQ(db.Load(), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"data\\database\\Effect.dat "
                                                 "の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」"
                                                 "フォルダから「data」フォルダへ同名のファイルをコピーして下さい。"});
  // The four files before Effect.dat were read, so these lists match the saved ones. From the
  // effects on, everything is still as it was before Load.
  EXPECT_EQ(db.m_vAnimeSet, saved.m_vAnimeSet);
  EXPECT_EQ(db.m_vAnime, saved.m_vAnime);
  EXPECT_EQ(db.m_vBmpCharaExc, saved.m_vBmpCharaExc);
  EXPECT_EQ(db.m_vSwordType, saved.m_vSwordType);
  EXPECT_EQ(db.m_vEffect, before.m_vEffect);
  EXPECT_EQ(db.m_vCharaEffect, before.m_vCharaEffect);
  EXPECT_EQ(db.m_vScrEffect, before.m_vScrEffect);
  EXPECT_EQ(db.m_vPicture, before.m_vPicture);
  EXPECT_EQ(db.m_vSound, before.m_vSound);
  EXPECT_EQ(db.m_vBgm, before.m_vBgm);
  // Entry 0 is not normalised after a failed load.
  EXPECT_EQ(db.m_vCharaEffect.At(0).m_nKind, 1);
}

TEST_F(DatabaseFiles, DamagedFileFailsAndLeavesItsListUnchanged) {
  const cDatabase saved = FilledDatabase();
  ASSERT_EQ(cDatabase(saved).Save(), 1);
  for (int f = 0; f < DBFILE_COUNT; ++f) {
    const std::vector<uint8_t> whole = cFixtureBytes::ReadFile(HostFile(f));
    // Cut after the version, inside the first record, and just before the end;
    // then a count far beyond the bytes of the file.
    std::vector<std::vector<uint8_t>> damaged;
    // Version and count fill the first 8 bytes, so 6 ends in the middle of the count and 14 ends
    // six bytes into the first record.
    for (size_t n : {size_t{6}, size_t{14}, whole.size() - 1}) {
      damaged.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    }
    std::vector<uint8_t> bigCount = whole;
    // Bytes 4 to 7 hold the count, low byte first. With the top byte left at 0 it becomes
    // 0x00FFFFFF, or 16777215, large but still positive.
    bigCount[4] = 0xFF;
    bigCount[5] = 0xFF;
    bigCount[6] = 0xFF;
    damaged.push_back(bigCount);
    for (const auto& bytes : damaged) {
      SCOPED_TRACE(testing::Message() << GetDatabaseFilePath(f) << " " << bytes.size() << " bytes");
      ASSERT_TRUE(cFixtureBytes::WriteFile(HostFile(f), bytes));
      ClearRecordedMessageBoxes();
      cDatabase db;
      const cDatabase before = db;
      EXPECT_EQ(db.Load(), 0);
      const std::vector<std::string> texts = BoxTexts();
      ASSERT_EQ(texts.size(), 1u);
      // Searching backwards from position 0 can match only at the start, so this asks whether the
      // text begins with the path.
      EXPECT_EQ(texts[0].rfind(GetDatabaseFilePath(f), 0), 0u);
      // The damaged file's list is untouched; the whole database still compares
      // equal to the defaults from there on.
      cDatabase expected = before;
      // A list comes from the saved database only if its file is read before the damaged one. For
      // f = DBFILE_EFFECT the first four lists are the saved ones and the rest stay default. The
      // music has no line because no file comes after it.
      if (f > DBFILE_ANIMESET) expected.m_vAnimeSet = saved.m_vAnimeSet;
      if (f > DBFILE_ANIME) expected.m_vAnime = saved.m_vAnime;
      if (f > DBFILE_BMPCHARAEXC) expected.m_vBmpCharaExc = saved.m_vBmpCharaExc;
      if (f > DBFILE_SWORDTYPE) expected.m_vSwordType = saved.m_vSwordType;
      if (f > DBFILE_EFFECT) expected.m_vEffect = saved.m_vEffect;
      if (f > DBFILE_CHARAEFFECT) expected.m_vCharaEffect = saved.m_vCharaEffect;
      if (f > DBFILE_SCREFFECT) expected.m_vScrEffect = saved.m_vScrEffect;
      if (f > DBFILE_PICTURE) expected.m_vPicture = saved.m_vPicture;
      if (f > DBFILE_SOUND) expected.m_vSound = saved.m_vSound;
      EXPECT_EQ(db, expected);
    }
    // Load stops at the first bad file, so this one must be whole again before the next is
    // damaged.
    ASSERT_TRUE(cFixtureBytes::WriteFile(HostFile(f), whole));
  }
}

TEST_F(DatabaseFiles, SaveReportsAFileThatCannotBeWritten) {
  cDatabase db = FilledDatabase();
  // A folder where the sound file should go: that file fails, the music is still written.
  fs::create_directory(HostFile(DBFILE_SOUND));
  EXPECT_EQ(db.Save(), 0);
  EXPECT_TRUE(fs::is_directory(HostFile(DBFILE_SOUND)));
  cDatabase music;
  // Emptied so that the comparison below cannot pass on default entries.
  music.m_vBgm.clear();
  EXPECT_EQ(LoadRecordFile(music.m_vBgm, GetDatabaseFilePath(DBFILE_BGM)), 1);
  EXPECT_EQ(music.m_vBgm, db.m_vBgm);
  EXPECT_TRUE(BoxTexts().empty());

  // Without the database folder nothing can be written.
  fs::remove_all("data/database");
  EXPECT_EQ(db.Save(), 0);
}

TEST_F(DatabaseFiles, GameLoaderRemovesCarriageReturnsAndNamesAMissingFile) {
  cDatabase db = FilledDatabase();
  db.m_vSound.At(1).m_strName.Set("a\r\nb");
  db.m_vCharaEffect.At(0).m_nKind = 3;
  ASSERT_EQ(db.Save(), 1);

  // The same files are read in two ways: the member Load keeps "a\r\nb" as stored, while
  // LoadDatabase yields "a\nb".
  cDatabase editor;
  ASSERT_EQ(editor.Load(), 1);
  EXPECT_EQ(editor.m_vSound.At(1).m_strName.Std(), "a\r\nb");

  cDatabase game;
  ASSERT_EQ(LoadDatabase(game), 1);
  EXPECT_EQ(game.m_vSound.At(1).m_strName.Std(), "a\nb");
  EXPECT_EQ(game.m_vCharaEffect.At(0).m_nKind, 0);
  EXPECT_EQ(game.m_vScrEffect.At(0).m_nKind, 0);
  EXPECT_TRUE(BoxTexts().empty());

  fs::remove(HostFile(DBFILE_BGM));
  cDatabase missing;
  EXPECT_EQ(LoadDatabase(missing), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"data\\database\\Bgm.dat のロードに失敗！"});
  // The music is the last file, and the sound names have lost their carriage returns even though
  // this load failed.
  EXPECT_EQ(missing.m_vSound.At(1).m_strName.Std(), "a\nb");
}

}  // namespace
