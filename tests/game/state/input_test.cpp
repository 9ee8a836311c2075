#include "game/state/input.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/state/devicehost.h"
#include "game_test_util.h"

namespace {

// Keys and joysticks a test holds.
class FakeInput : public cDeviceHost {
 public:
  std::set<int> keys;
  bool joyPresent = false;
  JOYSTATE joy{32767, 32767, 0};
  int joyReads = 0;

  bool IsKeyDown(int vk) override { return keys.count(vk) != 0; }
  bool ReadJoystick(UINT, JOYSTATE* state) override {
    ++joyReads;
    if (!joyPresent) return false;
    *state = joy;
    return true;
  }
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceHost(&m_Src);
    SetDefaultKeyConfig(&g_KeyConfig);
    m_In.SetRepeat(18, 6);
    m_In.SetDefaultJoyMap();
  }
  void TearDown() override {
    SetDeviceHost(nullptr);
    SetDefaultKeyConfig(&g_KeyConfig);
  }
  int Poll() { return m_In.PollDefault(0, 3, 60); }

  FakeInput m_Src;
  cInputState m_In;
};

constexpr int VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40;

TEST_F(InputTest, KeyConfigFileIs108BytesAndDamagedCountsAreKeptInRange) {
  GameFolder folder;
  cFixtureBytes f;
  for (int k = 0; k < 12; ++k) f.I32(k == 4 ? 0 : 8).I16(k == 4 ? 2 : 100 + k).I16(0);
  f.I32(12).I32(2).I32(1);
  ASSERT_EQ(f.Size(), 108u);
  GameFolder::Write(g_szKeyConfigFile, f.Data());
  KEYCONFIG map;
  ASSERT_EQ(LoadKeyConfig(g_szKeyConfigFile, &map), 1);
  EXPECT_EQ(map.Entry[4].nDevice, 0);
  EXPECT_EQ(map.Entry[4].wCode, 2);
  EXPECT_EQ(map.Entry[11].wCode, 111);
  EXPECT_EQ(map.nJoysticks, 2);
  EXPECT_EQ(map.bUse, 1);

  // A short file fills only its part; the rest keeps the defaults.
  GameFolder::Write(g_szKeyConfigFile, f.Prefix(10));
  ASSERT_EQ(LoadKeyConfig(g_szKeyConfigFile, &map), 1);
  EXPECT_EQ(map.Entry[0].wCode, 100);
  EXPECT_EQ(map.Entry[1].wCode, VK_RIGHT);
  EXPECT_EQ(map.nCount, 12);
  EXPECT_EQ(map.bUse, 0);

  cFixtureBytes bad;
  bad.Bytes(f.Data().data(), 96).I32(1000).I32(-5).I32(1);
  GameFolder::Write(g_szKeyConfigFile, bad.Data());
  ASSERT_EQ(LoadKeyConfig(g_szKeyConfigFile, &map), 1);
  EXPECT_EQ(map.nCount, 12);
  EXPECT_EQ(map.nJoysticks, 0);

  std::filesystem::remove(HostPath(g_szKeyConfigFile));
  EXPECT_EQ(LoadKeyConfig(g_szKeyConfigFile, &map), 0);
  EXPECT_EQ(map.Entry[4].wCode, 'Z');
  EXPECT_EQ(map.nJoysticks, 1);
}

TEST_F(InputTest, DefaultPollingOfTheKeyboard) {
  m_Src.keys = {VK_LEFT, VK_RIGHT, 'Z', 'F'};
  EXPECT_EQ(Poll(), 1);
  EXPECT_EQ(m_In.m_wDir, DIR_LEFT | DIR_RIGHT);
  EXPECT_EQ(m_In.m_nDirNumber, 5);
  EXPECT_EQ(m_In.m_wButton, 1 | 128);
  m_Src.keys = {VK_UP, VK_RIGHT};
  Poll();
  EXPECT_EQ(m_In.m_wDir, DIR_UP | DIR_RIGHT);
  EXPECT_EQ(m_In.m_nDirNumber, 3);
  EXPECT_EQ(m_In.m_wButton, 0);
  // The keyboard alone (flags 2): each frame's keys, not the words of the frame before.
  m_Src.keys = {VK_DOWN};
  EXPECT_EQ(m_In.PollDefault(0, 2, 60), 1);
  EXPECT_EQ(m_In.m_wDir, DIR_DOWN);
  EXPECT_EQ(m_In.m_nDirNumber, 8);
}

TEST_F(InputTest, JoystickDirectionsWinOverTheKeyboardAndAFailedJoystickWaitsTwoSeconds) {
  m_Src.joyPresent = true;
  m_Src.joy = JOYSTATE{60000, 0, 2};
  m_Src.keys = {VK_LEFT, 'Z'};
  Poll();
  EXPECT_EQ(m_In.m_wDir, DIR_RIGHT | DIR_UP);
  EXPECT_EQ(m_In.m_nDirNumber, 3);
  EXPECT_EQ(m_In.m_wButton, 2);  // the joystick gave a button: the keys are not read

  // Thresholds: 10000 is still left, 55534 is not yet right.
  m_Src.joy = JOYSTATE{10000, 55534, 0};
  m_Src.keys.clear();
  Poll();
  EXPECT_EQ(m_In.m_wDir, DIR_LEFT);

  m_Src.joyPresent = false;
  m_Src.keys = {VK_DOWN};
  m_Src.joyReads = 0;
  Poll();
  EXPECT_EQ(m_In.m_wDir, DIR_DOWN);
  EXPECT_EQ(m_In.m_nJoyRetry, 120);
  for (int i = 0; i < 120; ++i) Poll();
  EXPECT_EQ(m_Src.joyReads, 1);
  Poll();
  EXPECT_EQ(m_Src.joyReads, 2);
}

TEST_F(InputTest, ConfiguredPolling) {
  EXPECT_EQ(m_In.PollConfigured(1, 60), 0);  // the key map is not in use
  g_KeyConfig.bUse = 1;
  EXPECT_EQ(Poll(), 0);  // and now default polling reads nothing
  m_Src.keys = {VK_LEFT, VK_RIGHT, 'X'};
  EXPECT_EQ(m_In.PollConfigured(1, 60), 1);
  EXPECT_EQ(m_In.m_wDir, DIR_LEFT);  // left wins
  EXPECT_EQ(m_In.m_nDirNumber, 4);
  EXPECT_EQ(m_In.m_wButton, 2);

  // Joystick entries: an axis for down, a button mask for button 3; a device past the
  // joystick count and one outside 0-8 give nothing.
  g_KeyConfig.Entry[3] = KEYCONFIGENTRY{0, JOYAXIS_DOWN, 0};
  g_KeyConfig.Entry[6] = KEYCONFIGENTRY{0, 4, 0};
  g_KeyConfig.Entry[7] = KEYCONFIGENTRY{1, 4, 0};
  g_KeyConfig.Entry[8] = KEYCONFIGENTRY{-3, 4, 0};
  m_Src.keys.clear();
  m_Src.joyPresent = true;
  m_Src.joy = JOYSTATE{32767, 60000, 4};
  EXPECT_EQ(m_In.m_nJoyRetry, 120);  // the first polls found no joystick
  m_In.m_nJoyRetry = 0;
  m_In.PollConfigured(1, 60);
  EXPECT_EQ(m_In.m_wDir, DIR_DOWN);
  EXPECT_EQ(m_In.m_wButton, 4);

  g_KeyConfig.nCount = 5;  // only button 1 is in use
  m_Src.keys = {'Z', 'X'};
  m_In.PollConfigured(1, 60);
  EXPECT_EQ(m_In.m_wButton, 1);
}

TEST_F(InputTest, TheGamePollFollowsTheKeyMapsUseFlag) {
  V<cInputState> records(2);
  InitInputRecords(records);
  EXPECT_EQ(records[1].m_nRepeatDelay, 18);
  EXPECT_EQ(records[1].m_nRepeatInterval, 6);
  EXPECT_EQ(records[1].m_wJoyMap[7], 128);
  m_Src.keys = {VK_LEFT, VK_RIGHT};
  ASSERT_EQ(PollGameInput(records[0]), 1);
  EXPECT_EQ(records[0].m_wDir, DIR_LEFT | DIR_RIGHT);  // default polling: both
  g_KeyConfig.bUse = 1;
  ASSERT_EQ(PollGameInput(records[0]), 1);
  EXPECT_EQ(records[0].m_wDir, DIR_LEFT);  // configured polling: left wins
}

TEST(InputWords, DirectionNumbers) {
  const struct {
    WORD dir;
    int number;
  } cases[] = {{0, 5}, {1, 4}, {2, 6}, {4, 2}, {8, 8}, {5, 1}, {6, 3}, {9, 7}, {10, 9}, {3, 4}, {12, 2}, {15, 1}};
  for (const auto& c : cases) EXPECT_EQ(GetDirNumber(c.dir), c.number) << c.dir;
}

TEST_F(InputTest, RepeatReportsTheChangeThenFrames18_24_30) {
  std::vector<int> reported;
  for (int frame = 0; frame < 32; ++frame) {
    m_In.m_wDir = DIR_RIGHT | DIR_DOWN;
    m_In.UpdateRepeat();
    if (m_In.m_wDir & DIR_RIGHT) reported.push_back(frame);
    EXPECT_EQ(m_In.m_wDir & DIR_RIGHT ? 1 : 0, m_In.m_wDir & DIR_DOWN ? 1 : 0);
  }
  EXPECT_EQ(reported, (std::vector<int>{0, 18, 24, 30}));
  // Adding up keeps the horizontal count: only the vertical bits report at once.
  m_In.m_wDir = DIR_RIGHT | DIR_UP;
  m_In.UpdateRepeat();
  EXPECT_EQ(m_In.m_wDir, DIR_UP);
}

TEST_F(InputTest, TriggerReportsAPressOnceUntilAllMaskedButtonsAreUp) {
  const struct { WORD held, reported; } frames[] = {{3, 3}, {3, 0}, {1, 0}, {0, 0}, {2, 2}, {6, 0}, {0, 0}, {4, 4}};
  for (const auto& f : frames) {
    m_In.m_wButton = f.held;
    m_In.UpdateTrigger(0);
    EXPECT_EQ(m_In.m_wButton, f.reported) << f.held;
  }
  // Buttons outside the mask pass untouched.
  m_In.m_wButton = 0;
  m_In.UpdateTrigger(1);
  m_In.m_wButton = 1 | 8;
  m_In.UpdateTrigger(1);
  m_In.m_wButton = 1 | 8;
  m_In.UpdateTrigger(1);
  EXPECT_EQ(m_In.m_wButton, 8);
}

TEST_F(InputTest, HistoryGivesTheWordOfNFramesAgo) {
  const WORD dirs[] = {0, 1, 1, 1, 2, 2, 8};
  for (WORD d : dirs) {
    m_In.m_wDir = d;
    m_In.PushHistory();
  }
  for (int n = 0; n < 7; ++n) EXPECT_EQ(m_In.GetHistory(0, n), dirs[6 - n]) << n;
  EXPECT_EQ(m_In.GetHistory(1, 3), 0);
  m_In.ClearHistory();
  EXPECT_EQ(m_In.GetHistory(0, 0), 0);

  // More runs than the ring holds: the oldest are gone, the newest 32 stay.
  for (int i = 0; i < 40; ++i) {
    m_In.m_wDir = static_cast<WORD>(i % 2);
    m_In.PushHistory();
  }
  EXPECT_EQ(m_In.GetHistory(0, 0), 1);
  EXPECT_EQ(m_In.GetHistory(0, 31), 0);
}

TEST_F(InputTest, RunListsCountFramesNewestFirst) {
  ASSERT_EQ(m_In.m_vDirList.Size(), 10);
  ASSERT_EQ(m_In.m_vButtonList.Size(), 9);
  for (WORD d : {1, 1, 1, 0, 0}) {
    m_In.m_wDir = d;
    m_In.UpdateKeyLists();
  }
  const V<KEYRUN>& left = m_In.m_vDirList[1];
  ASSERT_EQ(left.Size(), 32);
  EXPECT_EQ(left[0].bHeld, 0);
  EXPECT_EQ(left[0].nFrames, 2);
  EXPECT_EQ(left[1].bHeld, 1);
  EXPECT_EQ(left[1].nFrames, 3);
  const V<KEYRUN>& none = m_In.m_vDirList[0];
  EXPECT_EQ(none[0].bHeld, 1);
  EXPECT_EQ(none[1].bHeld, 0);
  EXPECT_EQ(m_In.m_vDirList[9][1].bHeld, 1);  // "any direction" held while left was

  V<KEYRUN> list(32, KEYRUN{1, 2147483647});
  cInputState::UpdateKeyList(list, 5, 4, 1);
  EXPECT_EQ(list[0].nFrames, 2147483647);  // saturates

  m_In.m_vButtonList[3].resize(40);
  m_In.m_vButtonList[4].resize(3);
  m_In.TrimKeyLists();
  EXPECT_EQ(m_In.m_vButtonList[3].Size(), 32);
  EXPECT_EQ(m_In.m_vButtonList[4].Size(), 32);
  EXPECT_EQ(m_In.m_vButtonList[4][31].nFrames, 0);
}

}  // namespace

namespace {

// A key pressed and let go between two polls is held for the next poll of the game, once;
// a press noted during a poll counts for the poll after it.
TEST(KeyLatch, APressBetweenTwoPollsCountsForTheNextPollOnce) {
  cKeyLatch latch;
  latch.Take();
  EXPECT_FALSE(latch.Pressed('Z'));
  latch.Press('Z');
  EXPECT_FALSE(latch.Pressed('Z')) << "seen before the poll took it";
  latch.Take();
  EXPECT_TRUE(latch.Pressed('Z'));
  EXPECT_FALSE(latch.Pressed('X'));
  latch.Press(VK_DOWN);
  EXPECT_TRUE(latch.Pressed('Z')) << "the poll's presses last until the next poll";
  latch.Take();
  EXPECT_FALSE(latch.Pressed('Z'));
  EXPECT_TRUE(latch.Pressed(VK_DOWN));
  latch.Take();
  EXPECT_FALSE(latch.Pressed(VK_DOWN));
  // Codes beyond a byte are the key of their low byte, as the key table keeps them.
  latch.Press(0x100 + 'A');
  latch.Take();
  EXPECT_TRUE(latch.Pressed('A'));
  latch.Clear();
  EXPECT_FALSE(latch.Pressed('A'));
}

// Every key of the 256 is latched, handed on by one poll and gone at the next, and a
// Clear forgets both what a poll took and what waits for the next one.
TEST(KeyLatch, EveryKeyIsHandedOnOnceAndClearForgetsThemAll) {
  cKeyLatch latch;
  auto pressed = [&latch] {
    std::vector<int> keys;
    for (int vk = 0; vk < 256; ++vk) {
      if (latch.Pressed(vk)) keys.push_back(vk);
    }
    return keys;
  };
  std::vector<int> all(256);
  for (int vk = 0; vk < 256; ++vk) all[static_cast<size_t>(vk)] = vk;
  for (int vk : all) latch.Press(vk);
  latch.Take();
  EXPECT_EQ(pressed(), all);
  latch.Take();
  EXPECT_EQ(pressed(), std::vector<int>{});
  for (int vk : all) latch.Press(vk);
  latch.Take();
  latch.Clear();
  EXPECT_EQ(pressed(), std::vector<int>{}) << "what the poll took";
  for (int vk : all) latch.Press(vk);
  latch.Clear();
  latch.Take();
  EXPECT_EQ(pressed(), std::vector<int>{}) << "what waited for the next poll";
}

}  // namespace
