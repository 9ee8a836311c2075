/*
 * Checks that a system settings record survives a trip through its file format, that files of
 * older data versions are upgraded on loading, and that damaged files are refused. Most tests take
 * a SysContent, let BuildSystemDat lay it out as a file of a chosen version, load that into a
 * cSystemData and compare the members. LoadFixture and ExpectSavedAs691 carry this path through
 * the temporary folder, while ReadsWhole does the reading in memory. Two pieces of global state
 * affect results: g_nDataVersion, which heads the expected bytes, and the database bound with
 * SetSystemDataDatabase, against which music numbers are clamped.
 */
#include "data/system/systemdata.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/record_io.h"
#include "data/system/system_fixture.h"
#include "data/system/systemtables.h"
#include "data/system/temp_project.h"

namespace {

// The bytes of a whole file: the version, then the record.
std::vector<uint8_t> WrittenBytes(cSystemData& sd) {
  // The record is not const because writing can change it: with a database bound, music numbers
  // out of range are set to 0 in the record itself.
  std::vector<uint8_t> out = cFixtureBytes().I32(g_nDataVersion).Data();
  const std::vector<uint8_t> record = WriteRecordBytes(sd);
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

// Plain strings let gtest compare whole lists and print them when they differ.
std::vector<std::string> Texts(const V<cStr>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(s.Std());
  return out;
}

// The order is kept, since callers look keys up by INIKEY_ position as well as by name.
std::vector<std::string> KeyNames(const cSystemData& sd) {
  std::vector<std::string> out;
  for (const auto& k : sd.m_vIniKey) out.push_back(k.m_strKey.Std());
  return out;
}

// Reads a fixture file's record from memory; true when it was read without a failure and
// every byte of it was used.
bool ReadsWhole(cSystemData& sd, const cFixtureBytes& f, int version) {
  // The first four bytes are the version, which the record reader takes as an argument instead.
  // The fixture must therefore hold at least four bytes, or the range would start past its end.
  const std::vector<uint8_t> body(f.Data().begin() + 4, f.Data().end());
  return ReadRecordBytes(sd, body, version);
}

// Fixtures are written under m_dir, yet Load and Save get bare file names, so these tests depend
// on the base class making such names resolve to that folder.
class SystemDat : public TempFolderTest {
 protected:
  // Writes the fixture as "System.dat" and loads it into sd.
  // A sound fixture must also be used to its last byte.
  int LoadFixture(cSystemData& sd, const cFixtureBytes& f, bool bSound = true) {
    EXPECT_TRUE(f.WriteTo((m_dir / "System.dat").string()));
    // Load reports only success or failure, so leftover bytes are looked for here. The read goes
    // into a scratch record, which leaves sd exactly as the caller prepared it for Load. Fixtures
    // damaged on purpose pass false, because this check would fail for them.
    if (bSound) {
      int32_t version = 0;
      std::memcpy(&version, f.Data().data(), 4);
      cSystemData scratch;
      EXPECT_TRUE(ReadsWhole(scratch, f, version)) << "version " << version << ": bytes left over or missing";
    }
    return sd.Load("System.dat");
  }

  // Saves sd again, checks the new file is a version-691 file, and that it loads into an
  // equal record.
  void ExpectSavedAs691(cSystemData& sd) {
    // A failed ASSERT leaves only this helper, not the calling test, so a caller's loop goes on to
    // its next case.
    ASSERT_EQ(sd.Save("Again.dat"), 1);
    const std::vector<uint8_t> bytes = cFixtureBytes::ReadFile((m_dir / "Again.dat").string());
    // The version is copied out of the first four bytes, so a shorter file must stop here.
    ASSERT_GE(bytes.size(), 4u);
    int32_t version = 0;
    std::memcpy(&version, bytes.data(), 4);
    EXPECT_EQ(version, 691);
    cSystemData back;
    ASSERT_EQ(back.Load("Again.dat"), 1);
    // Comparing with sd after the save also covers upgraded values: whatever a load step filled in
    // must be stored and come back the same.
    EXPECT_TRUE(back == sd);
  }
};

TEST_F(SystemDat, DefaultsMatchTheNewProjectFixture) {
  cSystemData sd;
  EXPECT_EQ(WrittenBytes(sd), BuildSystemDat(691, DefaultSysContent()).Data());

  // The record is changed before loading, so equality with a default record shows that Load
  // replaces old contents, including a list that had been emptied.
  cSystemData read;
  read.m_strTitle.Set("x");
  read.m_vTerms.clear();
  ASSERT_EQ(LoadFixture(read, BuildSystemDat(691, DefaultSysContent())), 1);
  EXPECT_TRUE(read == sd);
  // m_nFont is a position in g_strFontName, so moving entries in that table would change the font
  // a record stands for.
  EXPECT_EQ(g_strFontName[sd.m_nFont].Std(), std::string("ＭＳ Ｐゴシック"));
}

TEST_F(SystemDat, EveryFieldLandsInItsMemberAndWritesBackTheSameBytes) {
  const SysContent c = DistinctSysContent();
  const cFixtureBytes f = BuildSystemDat(691, c);
  cSystemData sd;
  ASSERT_EQ(LoadFixture(sd, f), 1);

  const auto& fields = SysFields();
  for (size_t i = 0; i < fields.size(); ++i) {
    // A field with neither pointer is stored in the file but has no member to compare. The byte
    // comparison further down still covers its place and size.
    if (fields[i].p32) {
      EXPECT_EQ(sd.*fields[i].p32, c.scalars[i]) << fields[i].name;
    } else if (fields[i].p8) {
      EXPECT_EQ(sd.*fields[i].p8, c.scalars[i]) << fields[i].name;
    }
  }
  EXPECT_EQ(sd.m_strTitle.Std(), c.title);
  EXPECT_EQ(sd.m_vStatusItem.At(3).m_nBarLimit, 24);
  EXPECT_EQ(sd.m_vStatusItem.At(3).m_bNumber, 23);
  EXPECT_EQ(sd.m_vRanking.At(2).m_vItem.At(4), 15);
  EXPECT_EQ(sd.m_vSystemSe.At(16).Std(), "wave\\se16.wav");
  EXPECT_EQ(sd.m_vIniKey.At(8).m_bText, 1);
  EXPECT_EQ(sd.m_vIniKey.At(8).m_strValue.Std(), "v8");
  EXPECT_EQ(sd.m_vIniKey.At(9).m_nValue, 59);
  EXPECT_EQ(sd.m_vOptionMenu.At(5).m_bEnable, 0);

  // The member checks prove that reading puts values in the right place; equal bytes prove that
  // writing uses the same order and sizes.
  EXPECT_EQ(WrittenBytes(sd), f.Data());

  cSystemData copy(sd);
  EXPECT_TRUE(copy == sd);
  cSystemData assigned;
  assigned = sd;
  EXPECT_TRUE(assigned == sd);
  // Changing a nested entry of the copy must make the two records differ. If the copy shared its
  // lists with sd, both would change and still compare equal.
  assigned.m_vRanking.At(1).m_vItem.At(0) = 99;
  EXPECT_FALSE(assigned == sd);
}

// Scalar upgrade steps: at the version below a threshold the step sets its value; at the
// threshold the file's own value (1000 + field index) is read.
TEST_F(SystemDat, ScalarUpgradeSteps) {
  // Marks rows whose expected value comes from the fixture. No row expects this number literally,
  // so it cannot be mistaken for a real expectation.
  constexpr int32_t kFromFile = INT32_MIN;
  struct Case {
    int version;
    const char* field;
    int32_t expect;
  };
  // Rows mostly come in pairs on both sides of a threshold: m_nFont is 60 from version 204 but the
  // file's own value from 205. m_bCompatSummon has three phases: 1 at 616, 0 from 617 to 636, and
  // the stored value from 637. A new upgrade step needs a row for each side.
  const Case cases[] = {
      {112, "m_bTestFlowAlways", 0},
      {113, "m_bTestFlowAlways", kFromFile},
      {156, "m_bTitlePicture", 0},
      {157, "m_bTitlePicture", kFromFile},
      {166, "m_bStoryHiScore", 1},
      {166, "m_bStoryTotalScore", 1},
      {166, "m_bChallengeHiScore", 1},
      {166, "m_bChallengeTotalScore", 1},
      {167, "m_bStoryHiScore", kFromFile},
      {167, "m_bChallengeTotalScore", kFromFile},
      {169, "m_bEvenSpacing", 0},
      {170, "m_bEvenSpacing", kFromFile},
      {183, "m_bReplayKeys", 1},
      {184, "m_bReplayKeys", kFromFile},
      {184, "m_bClear1Up", 1},
      {185, "m_bClear1Up", kFromFile},
      {186, "m_nBmpMode", 0},
      {186, "m_byTransR", 0},
      {186, "m_byTransG", 177},
      {186, "m_byTransB", 0},
      {187, "m_nBmpMode", kFromFile},
      {187, "m_byTransG", kFromFile},
      {187, "m_bStoryResetVars", 1},
      {187, "m_bChallengeResetVars", 1},
      {187, "m_bFreeResetVars", 1},
      {188, "m_bFreeResetVars", kFromFile},
      {190, "m_bDeathToMap", 0},
      {190, "m_bMapLives", 0},
      {191, "m_bMapLives", kFromFile},
      {191, "m_bTestResetVars", 1},
      {192, "m_bTestResetVars", kFromFile},
      {204, "m_nFont", 60},
      {205, "m_nFont", kFromFile},
      {213, "m_bCompatScroll", 1},
      {214, "m_bCompatScroll", kFromFile},
      {223, "m_bStoryRetry", 0},
      {223, "m_bChallengeRetry", 0},
      {224, "m_bStoryRetry", kFromFile},
      {260, "m_bCompatGiant", 1},
      {261, "m_bCompatGiant", kFromFile},
      {271, "m_bDeathEffect", 0},
      {272, "m_bDeathEffect", kFromFile},
      {286, "m_bInvincibleEffect", 0},
      {287, "m_bInvincibleEffect", kFromFile},
      {288, "m_bColorAnime", 0},  // the file's bitmap mode is not 0
      {289, "m_bColorAnime", kFromFile},
      {514, "m_nEffectSpeed", 16},
      {515, "m_nEffectSpeed", kFromFile},
      {524, "m_bCompatFlow", 1},
      {525, "m_bCompatFlow", kFromFile},
      {554, "m_bCompatThunder", 1},
      {555, "m_bCompatThunder", kFromFile},
      {616, "m_bCompatSummon", 1},
      {617, "m_bCompatSummon", 0},
      {620, "m_bCompatSummon", 0},
      {636, "m_bCompatSummon", 0},
      {637, "m_bCompatSummon", kFromFile},
      {668, "m_bCompatKeyCond", 1},
      {669, "m_bCompatKeyCond", kFromFile},
      {669, "m_nD3DBpp", 0},
      {669, "m_nDDBpp", 2},
      {670, "m_nDDBpp", kFromFile},
      {676, "m_bCompatRide", 1},
      {677, "m_bCompatRide", kFromFile},
  };
  const SysContent c = DistinctSysContent();
  for (const Case& k : cases) {
    const int i = SysFieldIndex(k.field);
    // A misspelt field name must stop the test here, before the index is converted to size_t and
    // used on the field list.
    ASSERT_GE(i, 0) << k.field;
    cSystemData sd;
    ASSERT_TRUE(ReadsWhole(sd, BuildSystemDat(k.version, c), k.version)) << k.version;
    const SysFieldDef& fd = SysFields()[static_cast<size_t>(i)];
    // Exactly one of the two member pointers is expected to be set for the fields named in the
    // table; when p32 is null, p8 is followed without a further check.
    const int32_t got = fd.p32 ? sd.*fd.p32 : sd.*fd.p8;
    const int32_t want = k.expect == kFromFile ? c.scalars[static_cast<size_t>(i)] : k.expect;
    EXPECT_EQ(got, want) << k.field << " from version " << k.version;
    // The title is stored after the scalar fields, so a step that reads one field too many or too
    // few would shift it and show up here.
    EXPECT_EQ(sd.m_strTitle.Std(), c.title) << k.version;
  }
}

TEST_F(SystemDat, ColourAnimationFollowsTheBitmapModeOfOldFiles) {
  for (const int32_t mode : {0, 1}) {
    SysContent c = DistinctSysContent();
    c.scalars[static_cast<size_t>(SysFieldIndex("m_nBmpMode"))] = mode;
    cSystemData sd;
    ASSERT_EQ(LoadFixture(sd, BuildSystemDat(288, c)), 1);
    // A version 288 file has no colour animation flag, so it is derived from another field: bitmap
    // mode 0 gives 1 and mode 1 gives 0. The step therefore needs the bitmap mode to have been
    // read already.
    EXPECT_EQ(sd.m_bColorAnime, mode == 0 ? 1 : 0);
  }
}

// The old files of the examples: words inserted into the terms, keys into the key table.
TEST_F(SystemDat, Version160GainsTheNewTermsAndMenuItem) {
  // Seven words join the 21 old ones, giving 28: two at 8 and 9, three at 14 to 16, and two at 22
  // and 23. Each insertion moves the later words, so t8 ends at 10, t12 at 17 and t17 at 24.
  SysContent c = DistinctSysContent();
  c.terms.clear();
  for (int i = 0; i < 21; ++i) c.terms.push_back("t" + std::to_string(i));
  c.mapMenu = {{1, "セーブ"}, {1, "もどる"}, {0, "タイトルへ"}};
  cSystemData sd;
  ASSERT_EQ(LoadFixture(sd, BuildSystemDat(160, c)), 1);
  const std::vector<std::string> expect = {"t0",
                                           "t1",
                                           "t2",
                                           "t3",
                                           "t4",
                                           "t5",
                                           "t6",
                                           "t7",
                                           "残りHP",
                                           "残りSP",
                                           "t8",
                                           "t9",
                                           "t10",
                                           "t11",
                                           "オートセーブＯＮ",
                                           "オートセーブＯＦＦ",
                                           "保存先が不明です！一度は「セーブ」して下さい！",
                                           "t12",
                                           "t13",
                                           "t14",
                                           "t15",
                                           "t16",
                                           "リトライ",
                                           "マップへ戻る",
                                           "t17",
                                           "t18",
                                           "t19",
                                           "t20"};
  EXPECT_EQ(Texts(sd.m_vTerms), expect);
  // The new entry goes in at position 1, switched on. The old entries move down with their flags,
  // so the 0 of the last one is now found at position 3.
  ASSERT_EQ(sd.m_vMapMenu.Size(), 4);
  EXPECT_EQ(sd.m_vMapMenu.At(1).m_strText.Std(), "オートセーブ");
  EXPECT_EQ(sd.m_vMapMenu.At(1).m_bEnable, 1);
  EXPECT_EQ(sd.m_vMapMenu.At(2).m_strText.Std(), "もどる");
  EXPECT_EQ(sd.m_vMapMenu.At(3).m_bEnable, 0);
  ExpectSavedAs691(sd);
}

TEST_F(SystemDat, TermInsertionsOfSingleSteps) {
  struct Case {
    int version;
    std::vector<std::pair<int, const char*>> expect;  // index, text
  };
  // Each pair straddles one step. From 192 two words go in at 22 and 23, so term22 moves to 24 and
  // term25 to 27; from 193 nothing moves. The 180 and 181 rows do the same for positions 8 and 9.
  const Case cases[] = {
      {192, {{21, "term21"}, {22, "リトライ"}, {23, "マップへ戻る"}, {24, "term22"}, {27, "term25"}}},
      {193, {{22, "term22"}, {27, "term27"}}},
      {180, {{7, "term7"}, {8, "残りHP"}, {9, "残りSP"}, {10, "term8"}}},
      {181, {{8, "term8"}}},
  };
  for (const Case& k : cases) {
    cSystemData sd;
    ASSERT_EQ(LoadFixture(sd, BuildSystemDat(k.version, DistinctSysContent())), 1);
    // The total is 28 for each version here, because the inserted words make up for those the
    // older file lacks.
    ASSERT_EQ(sd.m_vTerms.Size(), 28);
    for (const auto& [index, text] : k.expect) {
      EXPECT_EQ(sd.m_vTerms.At(index).Std(), text) << "version " << k.version << " index " << index;
    }
  }
}

TEST_F(SystemDat, IniKeysOfOldFiles) {
  struct Case {
    int version;
    std::vector<SysContent::Key> keys;
    std::vector<std::string> expectNames;
    int expectVSync;
  };
  // This order must match the INIKEY_ positions used below. FreeStage, for example, is read at
  // position 8 whether it was fifth in a 285 file or ninth in a 671 file.
  const std::vector<std::string> current = {"Direct3D",     "WindowMode",      "Bpp",     "VSync",     "D3D_FontCache",
                                            "DD_FontCache", "DD_VideoStretch", "ShowFps", "FreeStage", "English"};
  // Missing keys are inserted at their proper places, not appended. The two 285 rows show that
  // VSync 3 becomes 2 while 1 stays 1; from 566 a 3 is kept. The 672 row shows where filling in
  // stops: a file without English loads with nine keys, whereas 671 gains it.
  const Case cases[] = {
      {285,
       {{0, "WindowMode", 0, ""},
        {0, "Bpp", 1, ""},
        {0, "VSync", 3, ""},
        {0, "ShowFps", 1, ""},
        {1, "FreeStage", 0, "s"}},
       current,
       2},
      {285,
       {{0, "WindowMode", 0, ""},
        {0, "Bpp", 1, ""},
        {0, "VSync", 1, ""},
        {0, "ShowFps", 1, ""},
        {1, "FreeStage", 0, "s"}},
       current,
       1},
      {566,
       {{0, "Direct3D", 1, ""},
        {0, "WindowMode", 0, ""},
        {0, "Bpp", 1, ""},
        {0, "VSync", 3, ""},
        {0, "ShowFps", 1, ""},
        {1, "FreeStage", 0, "s"}},
       current,
       3},
      {567,
       {{0, "Direct3D", 1, ""},
        {0, "WindowMode", 0, ""},
        {0, "Bpp", 1, ""},
        {0, "VSync", 3, ""},
        {0, "DD_VideoStretch", 0, ""},
        {0, "ShowFps", 1, ""},
        {1, "FreeStage", 0, "s"}},
       current,
       3},
      {671,
       {{0, "Direct3D", 1, ""},
        {0, "WindowMode", 0, ""},
        {0, "Bpp", 1, ""},
        {0, "VSync", 3, ""},
        {0, "D3D_FontCache", 0, ""},
        {0, "DD_FontCache", 1, ""},
        {0, "DD_VideoStretch", 0, ""},
        {0, "ShowFps", 1, ""},
        {1, "FreeStage", 0, "s"}},
       current,
       3},
      {672,
       {{0, "Direct3D", 1, ""},
        {0, "WindowMode", 0, ""},
        {0, "Bpp", 1, ""},
        {0, "VSync", 3, ""},
        {0, "D3D_FontCache", 0, ""},
        {0, "DD_FontCache", 1, ""},
        {0, "DD_VideoStretch", 0, ""},
        {0, "ShowFps", 1, ""},
        {1, "FreeStage", 0, "s"}},
       {"Direct3D", "WindowMode", "Bpp", "VSync", "D3D_FontCache", "DD_FontCache", "DD_VideoStretch", "ShowFps",
        "FreeStage"},
       3},
  };
  for (const Case& k : cases) {
    SysContent c = DistinctSysContent();
    c.iniKeys = k.keys;
    cSystemData sd;
    ASSERT_EQ(LoadFixture(sd, BuildSystemDat(k.version, c)), 1) << k.version;
    EXPECT_EQ(KeyNames(sd), k.expectNames) << "version " << k.version;
    EXPECT_EQ(sd.m_vIniKey.At(INIKEY_VSYNC).m_nValue, k.expectVSync) << "version " << k.version;
    // The only text key in these fixtures: its kind and its string must move together when keys
    // are inserted before it.
    const cSysIniKey& free = sd.m_vIniKey.At(INIKEY_FREESTAGE);
    EXPECT_EQ(free.m_bText, 1);
    EXPECT_EQ(free.m_strValue.Std(), "s");
    // Here Direct3D was absent from the file, so the 1 is the value the upgrade gives it.
    if (k.version < 286) {
      EXPECT_EQ(sd.m_vIniKey.At(INIKEY_DIRECT3D).m_nValue, 1);
    }
    // These two keys are also filled in by the upgrade, with opposite values, so swapping them
    // would be noticed.
    if (k.version < 568) {
      EXPECT_EQ(sd.m_vIniKey.At(INIKEY_D3D_FONTCACHE).m_nValue, 0);
      EXPECT_EQ(sd.m_vIniKey.At(INIKEY_DD_FONTCACHE).m_nValue, 1);
    }
    ExpectSavedAs691(sd);
  }
}

TEST_F(SystemDat, StockFlagsOfOldFiles) {
  struct Case {
    int version;
    std::vector<uint8_t> expect;
  };
  // The fixture numbers the flags from 1, which makes shifts visible. Version 209 gains a 0 at
  // position 9, 200 also a 0 at 15, and 167 also a 1 at 18. The length stays 25, so the highest
  // numbers drop out: the last entry is 24, 23 and 22 in turn.
  const Case cases[] = {
      {210, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
      {209, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
      {200, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14, 0, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
      {167, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14, 0, 15, 16, 1, 17, 18, 19, 20, 21, 22}},
  };
  for (const Case& k : cases) {
    cSystemData sd;
    ASSERT_EQ(LoadFixture(sd, BuildSystemDat(k.version, DistinctSysContent())), 1);
    EXPECT_EQ(std::vector<uint8_t>(sd.m_vStock.begin(), sd.m_vStock.end()), k.expect) << k.version;
  }

  // A short stock vector of an old file is made 25 long.
  SysContent c = DistinctSysContent();
  // Inserting one flag into three entries cannot reach the fixed length, so the upgrade must also
  // fill up the rest.
  c.stock = {1, 2, 3};
  cSystemData sd;
  ASSERT_EQ(LoadFixture(sd, BuildSystemDat(209, c)), 1);
  EXPECT_EQ(sd.m_vStock.Size(), 25);
}

TEST_F(SystemDat, ChildrenOfOldFiles) {
  const SysContent c = DistinctSysContent();
  struct Case {
    const char* what;
    int version;
    std::function<void(const cSystemData&)> check;
  };
  // Each threshold is tried from both sides: the older file must get the default, the newer one
  // its stored value. Stored flags are kept as they are, as the 2 in the loop flags shows.
  const Case cases[] = {
      {"stock reset not stored: 25 zeros", 500,
       [](const cSystemData& sd) { EXPECT_EQ(sd.m_vStockReset, V<BYTE>(25, 0)); }},
      {"stock reset stored", 501, [](const cSystemData& sd) { EXPECT_EQ(sd.m_vStockReset.At(24), 124); }},
      {"status items without number flag show numbers", 203,
       [](const cSystemData& sd) {
         for (const auto& item : sd.m_vStatusItem) EXPECT_EQ(item.m_bNumber, 1);
       }},
      {"status items with number flag", 204,
       [](const cSystemData& sd) { EXPECT_EQ(sd.m_vStatusItem.At(0).m_bNumber, 5); }},
      {"HP and SP bars at 33 percent", 586,
       [](const cSystemData& sd) {
         ASSERT_EQ(sd.m_vStatusItem.Size(), 5);
         EXPECT_EQ(sd.m_vStatusItem.At(STATUS_SCORE).m_nBarLimit, 0);
         // The newer fixture stores 18 for this limit, so 33 can only come from the upgrade. Score
         // and lives are checked too, because the step must leave items other than HP and SP
         // alone.
         EXPECT_EQ(sd.m_vStatusItem.At(STATUS_HP).m_nBarLimit, 33);
         EXPECT_EQ(sd.m_vStatusItem.At(STATUS_HP).m_bPercent, 1);
         EXPECT_EQ(sd.m_vStatusItem.At(STATUS_SP).m_nBarLimit, 33);
         EXPECT_EQ(sd.m_vStatusItem.At(STATUS_LIVES).m_bPercent, 0);
       }},
      {"bar limits stored", 587,
       [](const cSystemData& sd) { EXPECT_EQ(sd.m_vStatusItem.At(STATUS_HP).m_nBarLimit, 18); }},
      {"infinite lives not stored", 190,
       [](const cSystemData& sd) {
         EXPECT_EQ(sd.m_vInfiniteLives, (V<int32_t>{0, 0, 0, 1}));
       }},
      {"infinite lives stored", 191,
       [](const cSystemData& sd) {
         EXPECT_EQ(sd.m_vInfiniteLives, (V<int32_t>{11, 12, 13, 14}));
       }},
      {"rankings not stored; remaining HP and SP off", 180,
       [](const cSystemData& sd) {
         ASSERT_EQ(sd.m_vRanking.Size(), 4);
         // The last two flags are for remaining HP and SP. They are off for version 180, whose
         // files also lack the words for them, but on for 185.
         EXPECT_EQ(sd.m_vRanking.At(0).m_vItem, (V<BYTE>{1, 1, 1, 0, 0}));
         EXPECT_EQ(sd.m_vRanking.At(3).m_vItem, (V<BYTE>{0, 0, 0, 0, 0}));
       }},
      {"rankings not stored", 185,
       [](const cSystemData& sd) {
         EXPECT_EQ(sd.m_vRanking.At(0).m_vItem, (V<BYTE>{1, 1, 1, 1, 1}));
       }},
      {"rankings stored", 186, [](const cSystemData& sd) { EXPECT_EQ(sd.m_vRanking.At(1).m_bOn, 22); }},
      {"loop flags not stored: all on", 201,
       [](const cSystemData& sd) {
         EXPECT_EQ(sd.m_vBgmLoop, (V<BYTE>{1, 1, 1, 1}));
       }},
      {"loop flags stored", 202,
       [](const cSystemData& sd) {
         EXPECT_EQ(sd.m_vBgmLoop, (V<BYTE>{0, 1, 0, 2}));
       }},
      {"registration kinds not stored", 673,
       [](const cSystemData& sd) { EXPECT_EQ(sd.m_vRankKind.At(0).Std(), "手動登録（登録名入力）"); }},
      {"registration kinds stored", 674, [](const cSystemData& sd) { EXPECT_EQ(sd.m_vRankKind.At(0).Std(), "k0"); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    cSystemData sd;
    // These odd values are set before loading so that leftovers cannot pass for defaults: the
    // upgrade must write 25 zeros and four ones over them, even changing the length of the loop
    // list.
    sd.m_vStockReset.SetAll(7);
    sd.m_vBgmLoop = V<BYTE>{0, 0};
    ASSERT_EQ(LoadFixture(sd, BuildSystemDat(k.version, c)), 1);
    k.check(sd);
    ExpectSavedAs691(sd);
  }
}

TEST_F(SystemDat, MusicNumbersOutsideTheDatabaseBecomeZero) {
  struct Case {
    int count;
    V<int32_t> in;
    V<int32_t> out;
  };
  // Valid numbers run from 0 to count - 1. With count 5, 4 is kept and 5 becomes 0; with count 0,
  // everything becomes 0. Negative numbers also become 0, down to INT32_MIN.
  const Case cases[] = {
      {2, {0, 1, 2, 3}, {0, 1, 0, 0}},
      {2, {-1, 1, INT32_MIN, 1}, {0, 1, 0, 1}},
      {0, {0, 1, 2, 3}, {0, 0, 0, 0}},
      {5, {4, 5, 3, 0}, {4, 0, 3, 0}},
  };
  for (const Case& k : cases) {
    cSystemData sd;
    sd.m_vBgm = k.in;
    sd.ClampBgm(k.count);
    EXPECT_EQ(sd.m_vBgm, k.out) << "count " << k.count;
  }

  // Reading and writing clamp against the bound database (two music entries by default).
  cDatabase db;
  // The expectations below assume two music entries, so only 0 and 1 are valid.
  ASSERT_EQ(db.m_vBgm.Size(), 2);
  SetSystemDataDatabase(&db);
  cSystemData sd;
  sd.m_vBgm = V<int32_t>{1, 2, -1, 0};
  // The bytes themselves are not examined; the call is made for its effect on sd, where 2 and -1
  // must both turn into 0.
  std::vector<uint8_t> bytes = WrittenBytes(sd);
  EXPECT_EQ(sd.m_vBgm, (V<int32_t>{1, 0, 0, 0}));

  SetSystemDataDatabase(nullptr);
  SysContent c = DefaultSysContent();
  c.bgm = {2, 1, 7, -3};
  // Emptied first, so the four numbers checked next must have come from the file.
  sd.m_vBgm.clear();
  ASSERT_EQ(LoadFixture(sd, BuildSystemDat(691, c)), 1);
  EXPECT_EQ(sd.m_vBgm, (V<int32_t>{2, 1, 7, -3}));  // nothing bound: kept
  SetSystemDataDatabase(&db);
  ASSERT_EQ(LoadFixture(sd, BuildSystemDat(691, c)), 1);
  EXPECT_EQ(sd.m_vBgm, (V<int32_t>{0, 1, 0, 0}));
  // The binding is global while db is local to this test, so it has to be undone before db is
  // destroyed.
  SetSystemDataDatabase(nullptr);
}

TEST_F(SystemDat, DamagedFilesFailAndKeepTheRecord) {
  const cFixtureBytes good = BuildSystemDat(691, DistinctSysContent());
  const cSystemData fresh;
  // Every cut-off file fails; loading one from disk keeps the record as it was.
  cSystemData scratch;
  // Starts at 4 because ReadsWhole skips the version bytes. The scratch record is reused and may
  // hold anything after a failed read; only the result counts here.
  for (size_t n = 4; n < good.Size(); ++n) {
    cFixtureBytes cut;
    const std::vector<uint8_t> part = good.Prefix(n);
    cut.Bytes(part.data(), part.size());
    EXPECT_FALSE(ReadsWhole(scratch, cut, 691)) << n << " bytes";
  }
  // 0 and 3 bytes are too short even for the version, 4 holds a version without a record, and the
  // last size lacks just one byte.
  for (size_t n : {size_t{0}, size_t{3}, size_t{4}, size_t{100}, good.Size() / 2, good.Size() - 1}) {
    ASSERT_TRUE(cFixtureBytes::WriteFile((m_dir / "Cut.dat").string(), good.Prefix(n)));
    cSystemData sd;
    EXPECT_EQ(sd.Load("Cut.dat"), 0) << n << " bytes";
    EXPECT_TRUE(sd == fresh) << n << " bytes";
  }

  // Impossible counts and lengths.
  struct Case {
    const char* what;
    // The function must leave the damaged file in the second argument, either by patching its
    // bytes or by building it again from changed content.
    std::function<void(SysContent&, cFixtureBytes&)> damage;
  };
  const Case cases[] = {
      {"more binary entries than the version has",
       [](SysContent&, cFixtureBytes& f) {
         std::vector<uint8_t> d = f.Data();
         // Byte 4 is the low byte of the field count that follows the version. Version 691 has 41
         // fields, so 42 is one too many.
         d[4] = 42;
         f = cFixtureBytes().Bytes(d.data(), d.size());
       }},
      {"huge term count",
       [](SysContent& c, cFixtureBytes& f) {
         c.terms = {"@"};
         f = BuildSystemDat(691, c);
         const std::vector<uint8_t>& d = f.Data();
         // The term count is the only int32 1 directly before the record string "a".
         for (size_t i = 0; i + 10 <= d.size(); ++i) {
           // Matches a count of 1, then a length of 2 (one character and its terminator), then the
           // two characters. The loop bound keeps i + 9 inside the data.
           if (d[i] == 1 && d[i + 1] == 0 && d[i + 4] == 2 && d[i + 5] == 0 && d[i + 8] == '@' && d[i + 9] == 0) {
             std::vector<uint8_t> e = d;
             // The four bytes, lowest first, make 0x7FFFFFFF, the largest int32. Being positive,
             // it would get past a check that refuses only negative counts.
             e[i] = 0xFF;
             e[i + 1] = 0xFF;
             e[i + 2] = 0xFF;
             e[i + 3] = 0x7F;
             f = cFixtureBytes().Bytes(e.data(), e.size());
             return;
           }
         }
         ADD_FAILURE() << "term count not found";
       }},
      {"title length 0",
       [](SysContent& c, cFixtureBytes& f) {
         c.title = "";
         f = BuildSystemDat(691, c);
         std::vector<uint8_t> d = f.Data();
         // 4 version + 4 N + 41 fields (38 x 4 + 3 x 1) + 4 S, then the title's length.
         const size_t at = 4 + 4 + 38 * 4 + 3 + 4;
         // An empty title still has length 1 for its terminator, which is why 0 is impossible.
         // Finding the 1 at offset 167 also confirms the sum above; adding a scalar field would
         // move it.
         ASSERT_EQ(d[at], 1);
         d[at] = 0;
         f = cFixtureBytes().Bytes(d.data(), d.size());
       }},
  };
  for (const Case& k : cases) {
    SysContent c = DistinctSysContent();
    cFixtureBytes f = BuildSystemDat(691, c);
    k.damage(c, f);
    cSystemData sd;
    // With false, LoadFixture skips its own check, so the refusal is judged by Load alone.
    EXPECT_EQ(LoadFixture(sd, f, false), 0) << k.what;
    EXPECT_TRUE(sd == fresh) << k.what;
  }
  cSystemData sd;
  EXPECT_EQ(sd.Load("Missing.dat"), 0);
  EXPECT_TRUE(sd == fresh);
}

TEST(SystemTables, TablesEndWithAnEmptyEntry) {
  struct Case {
    const cStr* table;
    int count;
    const char* first;
  };
  const Case cases[] = {
      {g_strBmpMode, 2, "256色(8bit) カラーパレットあり"},
      {g_strDDBpp, 3, "32bit(1677万色)"},
      {g_strD3DBpp, 2, "32bit(1677万色)"},
      {g_strFontName, FONTNAME_COUNT, "System"},
  };
  for (const Case& k : cases) {
    // Counting stops at the first unset entry, so each table needs one after its last text;
    // without it the loop would run past the array. The expected counts leave that entry out.
    int n = 0;
    while (k.table[n].IsSet()) ++n;
    EXPECT_EQ(n, k.count) << k.first;
    EXPECT_EQ(k.table[0].Std(), k.first);
  }
  // Single entries are pinned because records store a font by its position: inserting or removing
  // a name in the middle would give saved records another font even if the count were adjusted.
  EXPECT_EQ(g_strFontName[59].Std(), "ＭＳ ゴシック");
  EXPECT_EQ(g_strFontName[121].Std(), "Sydnie");
  EXPECT_EQ(g_strFontName[102].Std(), "HGｺﾞｼｯｸM");
}

}  // namespace
