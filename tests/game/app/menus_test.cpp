/*
 * Plays the save menu, stage select and option scenes frame by frame with made-up input, then
 * checks their state, the shared globals and the files they write. RunFrame advances a scene and
 * Press feeds it a button or a direction: button 1 confirms and button 2 cancels. A recording
 * environment takes the place of the game's services and keeps the sounds, error texts and stage
 * loads. The ranking tests call the number, time and table helpers directly. System data and
 * options are shared by the whole program, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "data/global/globals.h"
#include "game/app/rankdraw.h"
#include "game/app/scene_env.h"
#include "game/app/scenesavemenu.h"
#include "game/app/sceneselect.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/playerfiles.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

namespace {

class MenuSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("user_data/story");
    savedSystem_ = g_SystemData;
    savedOption_ = g_PlayerOption;
    g_SaveData.ResetProgress();
    // The slot list is rebuilt empty, so the save tests start as in a game never saved.
    g_vSaveSlot.assign(SAVE_SLOT_COUNT, cSaveSlotInfo());
    g_GameValues.nNextScene = -1;
    g_SceneMgr.m_nStageSelCursor = 0;
    g_SceneMgr.m_nStageSelScroll = 0;
    g_SceneMgr.m_bRanking = 0;
    g_vInput[0] = cInputState();
    SetGameServices(&env_);
  }
  // Only the system data and the options are put back here. The other globals are set afresh by
  // SetUp before each test, so later tests of this fixture do not depend on what is left in them.
  void TearDown() override {
    SetGameServices(nullptr);
    g_SystemData = savedSystem_;
    g_PlayerOption = savedOption_;
  }
  void EnableMapMenu(std::initializer_list<int> entries) {
    // All entries are switched off first, so the listed ones are the only rows that the menu can
    // show.
    for (auto& item : g_SystemData.m_vMapMenu) item.m_bEnable = 0;
    for (int e : entries) g_SystemData.m_vMapMenu.At(e).m_bEnable = 1;
  }
  MENUCURSOR& Cursor() { return *g_MenuCursor.m_lpCur; }
  TempFolder folder_;
  cSystemData savedSystem_;
  cPlayerOption savedOption_;
  cRecordingSceneEnv env_;
};

TEST_F(MenuSceneTest, SaveMenuRowsFollowTheEnabledEntries) {
  EnableMapMenu({0, 3});
  cSceneSaveMenu menu;
  RunFrame(menu);
  EXPECT_EQ(menu.m_Rows, (std::vector<int>{0, 3}));
  // The cursor counts the rows shown and not the entries. With entries 0 and 3 enabled, one step
  // down lands on row 1, which is entry 3.
  Press(menu, 0, DIR_DOWN);
  Press(menu, 1);
  EXPECT_EQ(menu.m_nState, 5);  // the return to the title, not the auto save
  RunFrame(menu);
  EXPECT_EQ(Cursor().nRow, 1);  // opens on "やっぱりやめる"
  Press(menu, 2);
  EXPECT_EQ(menu.m_nState, 1);
  // SetUp stored -1 here, so this shows that cancelling the question chose no scene.
  EXPECT_EQ(g_GameValues.nNextScene, -1);
  Press(menu, 1);
  RunFrame(menu);
  Press(menu, 0, DIR_UP);
  RunFrame(menu, 1);
  EXPECT_EQ(menu.m_nState, 6);
  EXPECT_EQ(g_GameValues.nNextScene, SCENE_TITLE);
  RunFrame(menu);  // the exit fade switches
  EXPECT_EQ(g_GameValues.nScene, SCENE_TITLE);
  EXPECT_EQ(g_GameValues.nPrevScene, SCENE_SAVEMENU);
  EXPECT_EQ(menu.m_nState, -1);
}

TEST_F(MenuSceneTest, SavingIntoSlotFourThenSwitchingAutoSaveOnSavesThereAgain) {
  EnableMapMenu({0, 1, 2, 3});
  cSceneSaveMenu menu;
  RunFrame(menu);
  // Auto save before any save shows the notice and changes nothing.
  Press(menu, 0, DIR_DOWN);
  Press(menu, 1);
  ASSERT_EQ(menu.m_nState, 3);
  RunFrame(menu);
  // With no slot saved into yet, auto save has nowhere to write. The scene goes to the notice
  // instead of the on/off question, and confirming it leads back to the menu.
  EXPECT_EQ(menu.m_nStep, 2);
  Press(menu, 1);
  EXPECT_EQ(menu.m_nState, 1);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 0);
  // "セーブ": the list opens on the first slot in a game never saved.
  Press(menu, 0, DIR_UP);
  Press(menu, 1);
  ASSERT_EQ(menu.m_nState, 2);
  RunFrame(menu);
  EXPECT_EQ(Cursor().nRow, 0);
  // Slots count from 0 and file names from 1: three steps down reach slot 3, whose file is
  // Story04.dat.
  for (int i = 0; i < 3; ++i) Press(menu, 0, DIR_DOWN);
  Press(menu, 1);
  EXPECT_EQ(Cursor().nRow, 1);  // the confirmation opens on "やっぱりやめる"
  Press(menu, 0, DIR_UP);
  Press(menu, 1);
  EXPECT_EQ(env_.sounds.back(), 5);
  EXPECT_EQ(g_SaveData.m_nSaveSlot, 3);
  EXPECT_TRUE(std::filesystem::exists("user_data/story/Story04.dat"));
  EXPECT_EQ(g_vSaveSlot.At(3).m_bUsed, 1);
  Press(menu, 2);
  EXPECT_EQ(menu.m_nState, 1);
  // "オートセーブ" → "オートセーブＯＮ" saves into the same slot at once.
  std::filesystem::remove("user_data/story/Story04.dat");
  Press(menu, 0, DIR_DOWN);
  Press(menu, 1);
  RunFrame(menu);
  EXPECT_EQ(Cursor().nRow, 1);  // auto save is off
  Press(menu, 0, DIR_UP);
  Press(menu, 1);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 1);
  // The file was removed before the question, so its presence proves that switching auto save on
  // wrote it again.
  EXPECT_TRUE(std::filesystem::exists("user_data/story/Story04.dat"));
  // Cancelling the question keeps auto save on; "オートセーブＯＦＦ" turns it off and
  // saves nothing.
  std::filesystem::remove("user_data/story/Story04.dat");
  Press(menu, 1);
  RunFrame(menu);
  // The question opens on the present setting: row 0 when auto save is on, row 1 when it is off.
  EXPECT_EQ(Cursor().nRow, 0);
  Press(menu, 2);
  EXPECT_EQ(menu.m_nState, 1);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 1);
  Press(menu, 1);
  RunFrame(menu);
  Press(menu, 0, DIR_DOWN);
  Press(menu, 1);
  EXPECT_EQ(menu.m_nState, 1);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 0);
  EXPECT_FALSE(std::filesystem::exists("user_data/story/Story04.dat"));
  // The slot list opens on the slot last saved into.
  Press(menu, 0, DIR_UP);
  Press(menu, 1);
  RunFrame(menu);
  EXPECT_EQ(Cursor().nRow, 3);
}

TEST_F(MenuSceneTest, StageSelectCountsWorldsAndLoadsTheWorldsStage) {
  g_SystemData.m_nChallengeWorlds = 40;
  g_SystemData.m_bAllWorlds = 0;
  g_SystemData.m_vLives.At(PLAYKIND_CHALLENGE) = 5;
  g_SystemData.m_vInfiniteLives.At(PLAYKIND_CHALLENGE) = 0;
  {
    cSceneStageSelect select;
    RunFrame(select);
    // Of the 40 worlds only the first is offered while m_bAllWorlds is 0 and progress has been
    // reset.
    EXPECT_EQ(select.m_nWorlds, 1);
    EXPECT_EQ(select.m_nVisible, 1);
  }
  g_SystemData.m_bAllWorlds = 1;
  g_SceneMgr.m_nStageSelCursor = 5;
  g_SceneMgr.m_nStageSelScroll = 0;
  cSceneStageSelect select;
  RunFrame(select);
  EXPECT_EQ(select.m_nWorlds, 40);
  // The list shows at most ten rows at a time, so 40 worlds need scrolling.
  EXPECT_EQ(select.m_nVisible, 10);
  Press(select, 0, DIR_DOWN);  // world 7
  env_.loadAnswer = false;
  Press(select, 1);
  ASSERT_EQ(env_.loads.size(), 1u);
  // The cursor went from 5 to 6, and worlds count from 1, so world 7 is loaded from its first
  // stage file.
  EXPECT_EQ(env_.loads[0], "data\\stg4\\c07-1.stg4");
  EXPECT_EQ(env_.sounds.back(), 3);
  ASSERT_EQ(env_.errors.size(), 1u);
  // A failed load keeps the scene in its choosing state, so the same world can be tried again
  // without moving the cursor.
  EXPECT_EQ(select.m_nState, 1);
  env_.loadAnswer = true;
  Press(select, 1);
  EXPECT_EQ(select.m_nState, 2);
  EXPECT_EQ(g_GameValues.nNextScene, SCENE_PLAY);
  EXPECT_EQ(g_SaveData.m_nStageNumber, 7);
  EXPECT_EQ(g_SaveData.m_nEntryLives, 5);
  // Entering the stage takes one life from the count: 5 at entry leaves 4.
  EXPECT_EQ(g_SaveData.m_nLives, 4);
  EXPECT_EQ(g_SceneMgr.m_nStageSelCursor, 6);
}

// A save that fails (here: a full disk) is told to the player with the failure sound,
// and the game stays as before: the slot last saved into, the slot list and auto save.
TEST_F(MenuSceneTest, AFailedSaveIsToldAndChangesNothing) {
  EnableMapMenu({0, 1, 2, 3});
  cSceneSaveMenu menu;
  RunFrame(menu);
  // A first save into slot 1 works.
  Press(menu, 1);
  RunFrame(menu);
  Press(menu, 1);
  Press(menu, 0, DIR_UP);
  Press(menu, 1);
  ASSERT_EQ(g_SaveData.m_nSaveSlot, 0);
  ASSERT_TRUE(env_.errors.empty());
  const std::string expected = "セーブに失敗しました！\nディスクの空き容量が足りません。";
  {
    // The disk counts as full for as long as this object lives. The first save has to come before
    // it, since the checks need a slot that was really saved into.
    FullDisk full;
    // Slot 3 on a full disk.
    Press(menu, 0, DIR_DOWN);
    Press(menu, 0, DIR_DOWN);
    Press(menu, 1);
    Press(menu, 0, DIR_UP);
    Press(menu, 1);
    ASSERT_EQ(env_.errors.size(), 1u);
    EXPECT_EQ(env_.errors[0], expected);
    EXPECT_EQ(env_.sounds.back(), 3);  // the failure sound, not the save sound
    // The one save sound comes from the first save, so neither the failed save nor anything since
    // has played it.
    EXPECT_EQ(std::count(env_.sounds.begin(), env_.sounds.end(), 5), 1);
    EXPECT_EQ(g_SaveData.m_nSaveSlot, 0);
    EXPECT_EQ(g_vSaveSlot.At(2).m_bUsed, 0);
    EXPECT_FALSE(std::filesystem::exists("user_data/story/Story03.dat"));
    Press(menu, 2);  // back from the slot list
    ASSERT_EQ(menu.m_nState, 1);
    // "オートセーブＯＮ" on a full disk: auto save stays off.
    Press(menu, 0, DIR_DOWN);
    Press(menu, 1);
    RunFrame(menu);
    Press(menu, 0, DIR_UP);
    Press(menu, 1);
    // Each failure adds exactly one message: the slot save made the first and switching auto save
    // on makes the second.
    ASSERT_EQ(env_.errors.size(), 2u);
    EXPECT_EQ(env_.errors[1], expected);
    EXPECT_EQ(env_.sounds.back(), 3);
    EXPECT_EQ(g_SaveData.m_bAutoSave, 0);
  }
  // The options are told too when they cannot be written.
  FullDisk full;
  cSceneOption option;
  RunFrame(option);
  Press(option, 2);
  ASSERT_EQ(env_.errors.size(), 3u);
  EXPECT_EQ(env_.errors[2], "オプションの保存に失敗しました！\nディスクの空き容量が足りません。");
}

TEST_F(MenuSceneTest, OptionValuesWrapCancelRestoresAndLeavingWritesTheFile) {
  for (auto& item : g_SystemData.m_vOptionMenu) item.m_bEnable = 1;
  g_PlayerOption.m_nPalette = 23;
  g_PlayerOption.m_nVolume = 0;
  cSceneOption option;
  RunFrame(option);
  ASSERT_EQ(option.m_Rows.size(), 6u);
  Press(option, 1);  // "カラー"
  Press(option, 0, DIR_UP);
  // While a value is being edited, up and down change the value and not the row. Palette 23 is the
  // last, so one step up wraps to 0.
  EXPECT_EQ(g_PlayerOption.m_nPalette, 0);
  Press(option, 2);  // cancel: the old value again
  EXPECT_EQ(g_PlayerOption.m_nPalette, 23);
  Press(option, 0, DIR_DOWN);
  Press(option, 0, DIR_DOWN);
  Press(option, 1);  // "SE"
  Press(option, 0, DIR_DOWN);
  // The volume wraps the other way: one step down from 0 gives 10. It is also passed on to the
  // services at once, before the change is confirmed.
  EXPECT_EQ(g_PlayerOption.m_nVolume, 10);
  EXPECT_EQ(env_.volumes, std::vector<int>{10});
  Press(option, 1);  // kept
  Press(option, 0, DIR_DOWN);
  Press(option, 0, DIR_DOWN);
  Press(option, 1);  // "ランキング登録名"
  EXPECT_EQ(env_.nameEntries, 1);
  EXPECT_EQ(option.m_nState, 1);
  Press(option, 2);  // leaves through the exit fade
  EXPECT_EQ(g_GameValues.nScene, SCENE_TITLE);
  EXPECT_EQ(g_GameValues.nPrevScene, SCENE_OPTION);
  EXPECT_EQ(env_.musicRestarts, 1);
  cPlayerOption stored;
  ASSERT_EQ(LoadPlayerOption(stored, g_szOptionFile), 1);
  // The file holds the confirmed volume and the palette from before the cancelled change.
  EXPECT_EQ(stored.m_nVolume, 10);
  EXPECT_EQ(stored.m_nPalette, 23);
}

TEST(RankingDisplayTest, NumbersAndTimes) {
  char text[32];
  struct Row {
    int value, width, zero;
    const char* expected;
  };
  // The width is a minimum and counts digits only: -42 at width 4 becomes "-0042", with the sign
  // in front, and 12345 at width 2 is not cut. Zero still prints one digit at width 0.
  const Row rows[] = {{7, 3, 1, "007"}, {7, 3, 0, "  7"}, {0, 0, 0, "0"}, {-42, 4, 1, "-0042"}, {12345, 2, 0, "12345"}};
  for (const Row& r : rows) {
    FormatNumber(text, sizeof text, r.value, r.width, r.zero);
    EXPECT_STREQ(text, r.expected);
  }
  FormatTime(text, sizeof text, 345);
  EXPECT_STREQ(text, "00:03.45");
  // Times count hundredths of a second, 6000 to the minute. This one is 100 minutes plus 59.99
  // seconds, so the minutes may grow past two digits.
  FormatTime(text, sizeof text, 100 * 6000 + 5999);
  EXPECT_STREQ(text, "100:59.99");
  EXPECT_EQ(CountDigits(0), 1);
  EXPECT_EQ(CountDigits(99999), 5);
}

TEST(RankingDisplayTest, TheTableStepsOverTheKindsSwitchedOn) {
  cSystemData saved = g_SystemData;
  cSysRanking& r = g_SystemData.m_vRanking.At(PLAYKIND_STORY);
  r.m_bOn = 1;
  for (auto& item : r.m_vItem) item = 0;
  cSaveData save;
  save.m_nRankingTable = 3;
  StepRankingTable(save, PLAYKIND_STORY, 1);
  EXPECT_EQ(save.m_nRankingTable, 3);  // no kind on: unchanged
  r.m_vItem.At(0) = 1;
  // Only kind 0 is on. Step 0 already moves the table off kind 3, which is off, and the other
  // steps wrap round to kind 0 again.
  for (int step : {0, 1, -1, 2}) {
    StepRankingTable(save, PLAYKIND_STORY, step);
    EXPECT_EQ(save.m_nRankingTable, 0);
  }
  EXPECT_EQ(CountRankingKinds(PLAYKIND_STORY), 1);
  r.m_vItem.At(2) = 1;
  r.m_vItem.At(4) = 1;
  // Steps count only the kinds that are on, here 0, 2 and 4. One step from 0 gives 2, two more
  // pass 4 and wrap to 0, and one back gives 4.
  StepRankingTable(save, PLAYKIND_STORY, 1);
  EXPECT_EQ(save.m_nRankingTable, 2);
  StepRankingTable(save, PLAYKIND_STORY, 2);
  EXPECT_EQ(save.m_nRankingTable, 0);
  StepRankingTable(save, PLAYKIND_STORY, -1);
  EXPECT_EQ(save.m_nRankingTable, 4);
  // The main switch outranks the single kinds: three are still on, yet the count is 0.
  r.m_bOn = 0;
  EXPECT_EQ(CountRankingKinds(PLAYKIND_STORY), 0);
  g_SystemData = saved;
}

TEST(RankingDisplayTest, MenusCentreAndThresholds) {
  cSystemData saved = g_SystemData;
  g_SystemData.m_vTerms.At(10) = "ステージに挑む";  // 7 characters
  g_SystemData.m_vTerms.At(11) = "やめる";
  // The longest entry sets the shift to the left, 8 for each full-width character. Three
  // characters give 24; seven give 56, and the last argument adds 8 more to make 64.
  EXPECT_EQ(GetSystemTextMenuX(304, 10, 2, 1), 304 - 64);
  EXPECT_EQ(GetSystemTextMenuX(320, 11, 1, 0), 320 - 24);
  cSysStatusItem& hp = g_SystemData.m_vStatusItem.At(STATUS_HP);
  hp.m_nBarLimit = 25;
  hp.m_bPercent = 1;
  // 10 of 50 is 20 percent, within the limit of 25, while 30 of 50 is 60 percent. Without the
  // percent flag the value itself is compared, the limit included, and the total does not matter.
  EXPECT_TRUE(IsValueReached(STATUS_HP, 10, 50));
  EXPECT_FALSE(IsValueReached(STATUS_HP, 30, 50));
  EXPECT_FALSE(IsValueReached(STATUS_HP, 0, 0));  // no total: never reached
  hp.m_bPercent = 0;
  EXPECT_TRUE(IsValueReached(STATUS_HP, 25, 0));
  g_SystemData = saved;
}

}  // namespace
