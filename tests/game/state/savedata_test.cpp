/*
 * Checks the story save record: its byte layout, reading files of older versions, the repairs
 * after reading, stage keys and scores, and the numbered save slots. The layout test fixes the
 * current format, and OldFile builds earlier ones for the upgrade tests. Two levels of loading
 * behave differently on failure: Load leaves the record untouched, while LoadSlot gives back a
 * fresh game and on success also applies the project's lives settings. The tests lean on the
 * shared world map and system data, which the fixture fills before each test.
 */
#include "game/state/savedata.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/state/gamemode.h"
#include "game_test_util.h"
#include "runtime/base/mainwnd.h"

namespace {

class SaveDataTest : public ::testing::Test {
 protected:
  // The numbers matter to later tests: a 20 by 15 map makes 19 and 14 the last valid cell, (3, 4)
  // is where a bad cursor is sent, and two worlds cap the open worlds and the world scores.
  void SetUp() override {
    g_WorldMap.SetSize(20, 15);
    g_WorldMap.m_nStartX = 3;
    g_WorldMap.m_nStartY = 4;
    g_SystemData.m_nChallengeWorlds = 2;
  }
  GameFolder m_Folder;
  ProjectStateGuard m_Guard;
};

// Takes the bytes of a default character from its own writer, so the layout test does not depend
// on how that record is built up.
std::vector<uint8_t> CharaBytes() {
  std::unique_ptr<cDataFile> fp(cDataFile::InMemory());
  cEdChara c;
  c.Write(fp.get());
  return fp->Bytes();
}

// A stored list is its count followed by the values. The first value is given apart because a
// fresh game sets clear flag 0 and leaves the rest at 0.
cFixtureBytes IntList(int32_t count, int32_t value, int32_t first) {
  cFixtureBytes f;
  f.I32(count);
  for (int i = 0; i < count; ++i) f.I32(i == 0 ? first : value);
  return f;
}

TEST_F(SaveDataTest, AFreshGame) {
  cSaveData s;
  EXPECT_EQ(s.m_nSaveSlot, -1);
  EXPECT_EQ(s.m_nWorldsOpen, 1);
  EXPECT_STREQ(s.m_strPlayerName.c_str(), "aaa");
  EXPECT_EQ(s.m_vCarryOver.Size(), 25);
  EXPECT_EQ(s.m_vStock.Size(), 1);
  EXPECT_EQ(s.m_vStageClear.Size(), 1000);
  EXPECT_EQ(s.m_vStageClear[0], 1);
  EXPECT_EQ(s.m_vCommonVal.Size(), 256);
}

TEST_F(SaveDataTest, Version691LayoutByteForByte) {
  cSaveData s;
  s.m_nMapX = 5;
  s.m_nMapY = 6;
  s.m_nLives = 3;
  s.m_nNextStart[2] = 9;
  s.m_strStageKey = "Forest.";
  s.m_SaveTime = SYSTEMTIME{2026, 12, 1, 14, 9, 30, 5, 7};
  s.m_vCommonVal[255] = -1;
  // This also raises the total to 120, which is why the total column of the expected ints is not
  // 0.
  s.SetStageScore("Forest.", 120);
  ASSERT_EQ(s.Save("user_data\\story\\Story01.dat"), 1);

  cFixtureBytes want;
  // The int count is 32, given by the two rows of 16 below. A file of version 194 to 501 has 28;
  // the last four, among them the three next-start values, are stored in the current version.
  want.I32(691).I32(32);
  //          valid mapx mapy event wcount num part entry lives points score total rest clear hp sp
  for (int32_t v : {0, 5, 6, 0, 0, 0, 0, 0, 3, 0, 0, 120, 0, 0, 0, 0}) want.I32(v);
  //          multi bgm loop facing back retx rety open slot auto shown table next n1 n2 n3
  for (int32_t v : {0, 0, 0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 0, 0, 9}) want.I32(v);
  want.I32(2).Str("Forest.").Str("aaa");
  // The time is eight 16-bit words in SYSTEMTIME order, with the weekday between month and day.
  // That makes the 16 bytes OldFile leaves zero.
  for (int v : {2026, 12, 1, 14, 9, 30, 5, 7}) want.I16(v);
  want.Append(IntList(25, 0, 0));
  // One stock holder: the list count 1, then five ints, no strings, and the character bytes
  // appended below.
  want.I32(1).I32(5).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
  const std::vector<uint8_t> chara = CharaBytes();
  want.Bytes(chara.data(), chara.size());
  // One stage score, kept as one int (120) and one string, its key.
  want.I32(1).I32(1).I32(120).I32(1).Str("Forest.");
  // Two records of two zero ints and no strings, in line with the two worlds set in SetUp.
  want.I32(2).I32(2).I32(0).I32(0).I32(0).I32(2).I32(0).I32(0).I32(0);
  want.Append(IntList(1000, 0, 1));
  cFixtureBytes vars = IntList(256, 0, 0);
  // Drops the last of the 256 zeros and puts -1 in its place, to prove that the final variable is
  // written and read at the very end of the file.
  want.Bytes(vars.Data().data(), vars.Size() - 4).I32(-1);
  EXPECT_EQ(GameFolder::Bytes("user_data\\story\\Story01.dat"), want.Data());

  cSaveData r;
  ASSERT_EQ(r.Load("user_data\\story\\Story01.dat"), 1);
  EXPECT_EQ(r.m_nNextStart[2], 9);
  EXPECT_EQ(r.m_vCommonVal[255], -1);
  EXPECT_EQ(r.GetStageScore("Forest."), 120);
  EXPECT_EQ(r.m_SaveTime.wMinute, 30);
}

// A file of an old version: its registered ints, the two strings, the time and, from
// version 501 on, the carry-over flags; then no stock (it gets one holder), no scores,
// short clear-flag and variable lists (padded to their sizes).
cFixtureBytes OldFile(int version, const std::vector<int32_t>& ints, bool flags) {
  cFixtureBytes f;
  f.I32(version).I32(static_cast<int32_t>(ints.size()));
  for (int32_t v : ints) f.I32(v);
  f.I32(2).Str("Key.").Str("old").Zeros(16);
  if (flags) f.Append(IntList(25, 0, 0));
  f.I32(0).I32(0).I32(0);
  // Both stored variables are 7, so reading 7 at index 1 shows that the lists before it were
  // stepped over correctly; the padded part follows after it.
  f.Append(IntList(3, 0, 1)).Append(IntList(2, 7, 7));
  return f;
}

TEST_F(SaveDataTest, Version181HasNoRemainingHPOrSP) {
  // 1-14, multi, bgm, loop, open, slot, auto, shown, table.
  GameFolder::Write("s.dat",
                    OldFile(181, {1, 2, 3, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 1, 8, 0, 2, 7, 1, 0, 0}, false).Data());
  cSaveData s;
  // Sets values that the file does not store, so the zeros below must come from the load and
  // cannot be left over from before.
  s.m_nRestHP = s.m_nRestSP = 55;
  s.m_nMapFacing = 3;
  ASSERT_EQ(s.Load("s.dat"), 1);
  EXPECT_EQ(s.m_nRestHP, 0);
  EXPECT_EQ(s.m_nRestSP, 0);
  EXPECT_EQ(s.m_nMapFacing, 0);
  EXPECT_EQ(s.m_bMultiPart, 1);
  EXPECT_EQ(s.m_nStageBgm, 8);
  EXPECT_EQ(s.m_nBgmLoop, 0);
  EXPECT_EQ(s.m_nWorldsOpen, 2);
  EXPECT_EQ(s.m_nSaveSlot, 7);
  EXPECT_EQ(s.m_bAutoSave, 1);
  EXPECT_EQ(s.m_vStock.Size(), 1);
  EXPECT_EQ(s.m_vStageClear.Size(), 1000);
  EXPECT_EQ(s.m_vCommonVal.Size(), 256);
  EXPECT_EQ(s.m_vCommonVal[1], 7);
  EXPECT_EQ(s.m_vCarryOver.Size(), 25);
  EXPECT_EQ(s.m_vCarryOver[24], 1);  // files up to version 500 carry every item
}

// Files of the versions on each side of a change of the layout: every stored field lands
// in its place, and each field a file lacks takes its upgrade value (the BGM loops, the
// others are 0), whatever the record held before.
TEST_F(SaveDataTest, OldVersionsAtEachLayoutThreshold) {
  // Pointers to members in the order the fields are stored: field n of the file is fields[n - 1].
  // The order must match the file, since values are both written and checked by this index.
  int32_t cSaveData::*const fields[] = {
      &cSaveData::m_bStockValid,   &cSaveData::m_nMapX,       &cSaveData::m_nMapY,
      &cSaveData::m_nMapEvent,     &cSaveData::m_nWorldCount, &cSaveData::m_nStageNumber,
      &cSaveData::m_nStagePart,    &cSaveData::m_nEntryLives, &cSaveData::m_nLives,
      &cSaveData::m_nStagePoints,  &cSaveData::m_nScore,      &cSaveData::m_nTotalScore,
      &cSaveData::m_nRestTime,     &cSaveData::m_nClearTime,  &cSaveData::m_nRestHP,
      &cSaveData::m_nRestSP,       &cSaveData::m_bMultiPart,  &cSaveData::m_nStageBgm,
      &cSaveData::m_nBgmLoop,      &cSaveData::m_nMapFacing,  &cSaveData::m_bBackAfterFailure,
      &cSaveData::m_nMapReturnX,   &cSaveData::m_nMapReturnY, &cSaveData::m_nWorldsOpen,
      &cSaveData::m_nSaveSlot,     &cSaveData::m_bAutoSave,   &cSaveData::m_bRankingShown,
      &cSaveData::m_nRankingTable,
  };
  // The first version that stores field n (1-based); 0: every version.
  auto since = [](int n) {
    // Fields 15 and 16 are the remaining HP and SP, 19 the BGM loop, 20 the facing, 21 the return
    // after failure, 22 and 23 the return cell, 26 the autosave flag.
    switch (n) {
      case 15:
      case 16:
        return 182;
      case 19:
        return 166;
      case 20:
        return 194;
      case 21:
        return 190;
      case 22:
      case 23:
        return 191;
      case 26:
        return 169;
      default:
        return 0;
    }
  };
  // A value of its own for each field, within what the checks after reading keep.
  auto value = [](int n) { return n == 2 ? 12 : n == 3 ? 13 : n == 24 ? 2 : 100 + n; };
  // The versions stand in pairs around each change, such as 181 and 182 for HP and SP. 166 and 191
  // each close one pair and are followed by the last version before the next change.
  for (int version : {165, 166, 168, 169, 181, 182, 189, 190, 191, 193, 194}) {
    std::vector<int32_t> ints;
    for (int n = 1; n <= 28; ++n) {
      // Leaves out what the version did not know, so the count varies: 20 ints for version 165, 22
      // for 181 and all 28 for 194.
      if (version >= since(n)) ints.push_back(value(n));
    }
    GameFolder::Write("s.dat", OldFile(version, ints, false).Data());
    cSaveData s;
    // 55 is neither a value the file can hold here nor an upgrade value, so a field the load
    // forgets to set stands out.
    for (auto field : fields) s.*field = 55;
    ASSERT_EQ(s.Load("s.dat"), 1) << version;
    for (int n = 1; n <= 28; ++n) {
      const int32_t absent = n == 19 ? 1 : 0;
      EXPECT_EQ(s.*fields[n - 1], version >= since(n) ? value(n) : absent) << "version " << version << " field " << n;
    }
    EXPECT_STREQ(s.m_strStageKey.c_str(), "Key.") << version;
    EXPECT_STREQ(s.m_strPlayerName.c_str(), "old") << version;
    EXPECT_EQ(s.m_vCommonVal[1], 7) << version;
    // One field more than the version stores is damage.
    ints.push_back(0);
    GameFolder::Write("s.dat", OldFile(version, ints, false).Data());
    EXPECT_EQ(s.Load("s.dat"), 0) << version;
  }
}

TEST_F(SaveDataTest, Version400CarriesEveryStockItem) {
  std::vector<int32_t> ints(28, 0);
  // Index 8 is field 9, the lives. All 28 ints are present, as the last of them was added in
  // version 194.
  ints[8] = 4;  // lives
  GameFolder::Write("s.dat", OldFile(400, ints, false).Data());
  cSaveData s;
  ASSERT_EQ(s.Load("s.dat"), 1);
  ASSERT_EQ(s.m_vCarryOver.Size(), 25);
  for (int f : s.m_vCarryOver) EXPECT_EQ(f, 1);
  EXPECT_EQ(s.m_nLives, 4);
  // Version 501 stores its flags.
  ints.resize(28);
  // The stored flags are 0, in contrast to the 1s that version 400 gets. A load that ignored them
  // would still give 1.
  GameFolder::Write("s.dat", OldFile(501, ints, true).Data());
  ASSERT_EQ(s.Load("s.dat"), 1);
  EXPECT_EQ(s.m_vCarryOver[0], 0);
}

TEST_F(SaveDataTest, DamagedFilesFailAndLeaveTheRecordAsItWas) {
  cSaveData s;
  s.m_nLives = 9;
  ASSERT_EQ(s.Save("s.dat"), 1);
  const std::vector<uint8_t> whole = GameFolder::Bytes("s.dat");
  // Cuts at each byte of the first 300, where the counts, ints, strings and time lie, and then at
  // steps of 97 through the long lists, to keep the number of loads low.
  for (size_t n = 0; n < whole.size(); n += (n < 300 ? 1 : 97)) {
    GameFolder::Write("s.dat", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
    cSaveData r;
    r.m_nLives = 2;
    EXPECT_EQ(r.Load("s.dat"), 0) << n;
    EXPECT_EQ(r.m_nLives, 2) << n;
  }
  // More fields or strings than a record has: damage, refused without closing the game.
  const int closes = GetCloseRequestCount();
  std::vector<uint8_t> wide = whole;
  // Byte 4 is the low byte of the int count, changed from 32 to 40.
  wide[4] = 40;
  GameFolder::Write("s.dat", wide);
  EXPECT_EQ(s.Load("s.dat"), 0);
  wide = whole;
  // The string count follows version, int count and 32 ints, at offset 136; it goes from 2 to 3.
  wide[4 + 4 + 4 * 32] = 3;
  GameFolder::Write("s.dat", wide);
  EXPECT_EQ(s.Load("s.dat"), 0);
  EXPECT_EQ(GetCloseRequestCount(), closes);

  // Counts larger than the file holds.
  std::vector<uint8_t> big = whole;
  // Aims at the count in front of the 256 variables. Setting its lowest and highest byte turns 256
  // into 0x7F0001FF, a positive number far beyond what the file holds, so the count has to be
  // checked against the remaining size.
  big[big.size() - 4 * 256 - 4] = 0xFF;
  big[big.size() - 4 * 256 - 1] = 0x7F;
  GameFolder::Write("s.dat", big);
  EXPECT_EQ(s.Load("s.dat"), 0);
}

TEST_F(SaveDataTest, ValidateKeepsTheCursorOnTheMapAndTheWorldScoresAtTheWorldCount) {
  cSaveData s;
  const struct {
    int32_t x, y, wantX, wantY;
  } cases[] = {{19, 14, 19, 14}, {20, 0, 3, 0}, {0, 15, 0, 4}, {-1, -5, 3, 4}};
  // The two axes are repaired separately: (20, 0) becomes (3, 0), with the valid y kept, and just
  // a cursor that is off on both sides goes fully to the start cell.
  for (const auto& c : cases) {
    s.m_nMapX = c.x;
    s.m_nMapY = c.y;
    s.Validate();
    EXPECT_EQ(s.m_nMapX, c.wantX);
    EXPECT_EQ(s.m_nMapY, c.wantY);
  }
  // Too many world scores are cut to the two worlds, and nine open worlds come down to two.
  s.m_vWorldScore.resize(5);
  s.m_nWorldsOpen = 9;
  s.Validate();
  EXPECT_EQ(s.m_vWorldScore.Size(), 2);
  EXPECT_EQ(s.m_nWorldsOpen, 2);
}

TEST(SaveDataKeys, StageKeyFromAFileName) {
  const struct {
    const char* name;
    const char* key;
    int multi;
  } cases[] = {
      {"Forest-1.stg4_691", "Forest.", 1},
      {"Forest.stg4_691", "Forest.", 0},
      {"A-1-1.x", "A-1.", 1},
      {"A-12.stg4", "A.", 1},
      {"NoExt", "NoExt.", 0},
      {"data\\stg4\\c07-1.stg4", "data\\stg4\\c07.", 1},
      {"", ".", 0},
  };
  cSaveData s;
  for (const auto& c : cases) {
    // The extension goes, then one "-digits" suffix, and a dot is put at the end. "A-1-1.x" loses
    // just its last suffix and keeps "A-1."; the folder stays in the key. The multi-part flag
    // records whether a suffix was removed, and has to return to 0 for the next plain name.
    s.SetStageKey(c.name);
    EXPECT_STREQ(s.m_strStageKey.c_str(), c.key) << c.name;
    EXPECT_EQ(s.m_bMultiPart, c.multi) << c.name;
  }
  s.SetStageKey(nullptr);
  EXPECT_STREQ(s.m_strStageKey.c_str(), ".");
}

TEST_F(SaveDataTest, BestScoresAndTheirTotal) {
  cSaveData s;
  s.SetStageScore("A.", 100);
  s.SetStageScore("B.", 50);
  EXPECT_EQ(s.m_nTotalScore, 150);
  s.SetStageScore("A.", 80);  // lower: nothing changes
  EXPECT_EQ(s.m_nTotalScore, 150);
  s.SetStageScore("A.", 130);
  // The total moves by the gain, 130 - 100 = 30, and not by the new score.
  EXPECT_EQ(s.m_nTotalScore, 180);
  EXPECT_EQ(s.GetStageScore("A."), 130);
  // Keys are compared with case.
  EXPECT_EQ(s.GetStageScore("a."), 0);

  cWorldEvent ev;
  ev.m_vPage.resize(2);
  ev.m_vPage[0].m_nType = 0;
  ev.m_vPage[0].m_strStartStage = "data\\stg4\\A-1.stg4_691";
  ev.m_vPage[1].m_nType = 1;
  ev.m_vPage[1].m_strStartStage = "B.stg4_691";
  g_WorldMap.m_vEvent.push_back(ev);
  // The page names a full stage file with part number and extension, so it has to be reduced to a
  // key before comparing.
  EXPECT_TRUE(IsWorldMapStage(g_WorldMap, "data\\stg4\\A."));
  EXPECT_FALSE(IsWorldMapStage(g_WorldMap, "B."));  // a road page does not count
  s.SetStageScore("data\\stg4\\A.", 70);
  // Adds up the stages on the world map alone. "A." and "B." keep their 130 and 50 but match no
  // page of type 0, the former because it lacks the folder, so 70 is left.
  s.SumScores(g_WorldMap);
  EXPECT_EQ(s.m_nTotalScore, 70);

  s.m_vStageClear[5] = 1;
  // Clears all stage flags, including flag 0, which a fresh game starts with set, and puts the
  // cursor on the map's start.
  s.StartNextWorld(g_WorldMap);
  EXPECT_EQ(s.m_nWorldCount, 1);
  EXPECT_EQ(s.m_vStageClear[0], 0);
  EXPECT_EQ(s.m_vStageClear[5], 0);
  EXPECT_EQ(s.m_nMapX, 3);
}

TEST_F(SaveDataTest, SlotsAndTheSlotTable) {
  char path[MAX_PATH];
  // Slot numbers start at 0 and file names at 01, so 98 is the last slot and 99 is refused.
  ASSERT_EQ(MakeSaveSlotPath(path, 0), 1);
  EXPECT_STREQ(path, "user_data\\story\\Story01.dat");
  ASSERT_EQ(MakeSaveSlotPath(path, 98), 1);
  EXPECT_STREQ(path, "user_data\\story\\Story99.dat");
  EXPECT_EQ(MakeSaveSlotPath(path, 99), 0);

  V<cSaveSlotInfo> table(SAVE_SLOT_COUNT);
  cSaveData s;
  s.m_nLives = 6;
  ASSERT_EQ(s.SaveToSlot(0, table), 1);
  EXPECT_TRUE(std::filesystem::exists(m_Folder.Path() / "user_data/story/Story01.dat"));
  EXPECT_EQ(table[0].m_bUsed, 1);
  EXPECT_GE(table[0].m_Time.wYear, 2000);

  V<cSaveSlotInfo> scanned(SAVE_SLOT_COUNT);
  // A mark without a file behind it; the scan has to remove it as well as find slot 0.
  scanned[1].m_bUsed = 1;
  ScanSaveSlots(scanned);
  EXPECT_EQ(scanned[0].m_bUsed, 1);
  EXPECT_EQ(scanned[0].m_Time.wYear, table[0].m_Time.wYear);
  EXPECT_EQ(scanned[1].m_bUsed, 0);
  char date[64];
  // The third member is the weekday, which the text leaves out: day 4 comes from the fourth.
  scanned[0].m_Time = SYSTEMTIME{2026, 3, 0, 4, 5, 6, 7, 8};
  ASSERT_EQ(FormatSaveDate(scanned[0], date, sizeof(date)), 1);
  EXPECT_STREQ(date, "2026/03/04 05:06\n");
  // An unused slot also empties the buffer, so the previous date cannot be shown again.
  EXPECT_EQ(FormatSaveDate(scanned[1], date, sizeof(date)), 0);
  EXPECT_STREQ(date, "");

  // A save that cannot be written does not mark its slot.
  std::filesystem::remove_all(m_Folder.Path() / "user_data/story");
  GameFolder::Write("user_data\\story", {1});  // a file where the folder should be
  EXPECT_EQ(s.SaveToSlot(1, table), 0);
  EXPECT_EQ(table[1].m_bUsed, 0);
}

TEST_F(SaveDataTest, LoadingAppliesTheLivesRuleAndAFailedLoadLeavesAFreshGame) {
  cSaveData s;
  s.m_nLives = INFINITE_LIVES;
  s.m_nEntryLives = 4;
  V<cSaveSlotInfo> table(SAVE_SLOT_COUNT);
  ASSERT_EQ(s.SaveToSlot(2, table), 1);

  // Index 0 holds the settings for story slots. With infinite lives switched off, the infinite
  // count in the file gives way to the configured 5, and the entry lives of 4 stay.
  g_SystemData.m_vInfiniteLives[0] = 0;
  g_SystemData.m_vLives[0] = 5;
  cSaveData r;
  ASSERT_EQ(r.LoadSlot(2), 1);
  EXPECT_EQ(r.m_nLives, 5);
  EXPECT_EQ(r.m_nEntryLives, 4);

  g_SystemData.m_vInfiniteLives[0] = 1;
  // With infinite lives on, both counts become infinite, the stored 4 included.
  ASSERT_EQ(r.LoadSlot(2), 1);
  EXPECT_EQ(r.m_nLives, INFINITE_LIVES);
  EXPECT_EQ(r.m_nEntryLives, INFINITE_LIVES);

  r.m_nScore = 77;
  // A missing slot resets the record, so the score of 77 set just before must not survive.
  EXPECT_EQ(r.LoadSlot(3), 0);  // no such file
  EXPECT_EQ(r.m_nScore, 0);
  EXPECT_EQ(r.m_nSaveSlot, -1);

  EXPECT_EQ(r.LoadStartFile(), 0);
  ASSERT_EQ(s.Save(g_szChallengeSave), 1);
  // The start file takes its lives from index 1, the challenge settings: the infinite count saved
  // in it becomes 9.
  g_SystemData.m_vInfiniteLives[1] = 0;
  g_SystemData.m_vLives[1] = 9;
  ASSERT_EQ(r.LoadStartFile(), 1);
  EXPECT_EQ(r.m_nLives, 9);
}

}  // namespace
