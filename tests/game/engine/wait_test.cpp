// The modal waits: frames and key waits with their key lock, the end of a wait when the
// program closes, the game and message commands that hold the game, and the removal of
// what a wait set up by its identity.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "flow_fixture.h"
#include "game/engine/pausewait.h"
#include "game/flow/flowctl.h"
#include "game/state/globals.h"
#include "platform/core/crt_rand.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"

namespace {

// The program around the loops: scripted decide presses by loop pass, and the frames
// presented.
class WaitBridge : public RecordingBridge {
 public:
  std::function<WORD(int pass)> buttons;
  std::function<void(int pass)> onPoll;
  int nPolls = 0;
  int nPresents = 0;
  void PollInput(cInputState& record) override {
    ++nPolls;
    record.m_wButton = buttons ? buttons(nPolls) : 0;
    if (onPoll) onPoll(nPolls);
  }
  int Present() override {
    ++nPresents;
    return 1;
  }
};

class WaitTest : public FlowTest {
 protected:
  void SetUp() override {
    StartPlain();
    SetPlayServices(&m_Wait);
  }
  void TearDown() override { SetPlayServices(&Bridge()); }
  // Runs one wait as the commands do and reports the frames shown.
  int RunWait(int kind, int keyWait, int frames, int noKeyLock) {
    Scene().m_PauseWait.Set(kind, keyWait, frames, noKeyLock);
    m_Wait.nPresents = 0;
    RunPauseWait(Scene());
    return m_Wait.nPresents;
  }
  WaitBridge m_Wait;
};

TEST(PauseWaitRecord, KeyLockOnlyForAMessageKeyWaitThatDoesNotContinueARun) {
  struct Case {
    int kind, keyWait, frames, noKeyLock, lock;
  };
  const Case cases[] = {
      {PAUSEWAIT_MESSAGE, 1, 0, 0, 10}, {PAUSEWAIT_MESSAGE, 1, 0, 1, 0}, {PAUSEWAIT_MESSAGE, 0, 60, 0, 0},
      {PAUSEWAIT_PICTURE, 1, 0, 0, 0},  {PAUSEWAIT_ONEUP, 0, 30, 0, 0},
  };
  for (const Case& c : cases) {
    PAUSEWAIT w;
    w.bDone = 1;
    w.Set(c.kind, c.keyWait, c.frames, c.noKeyLock);
    EXPECT_EQ(w.nKeyLock, c.lock) << c.kind << "/" << c.keyWait << "/" << c.noKeyLock;
    EXPECT_EQ(w.nFrames, c.frames);
    EXPECT_EQ(w.bDone, 0);
  }
}

TEST_F(WaitTest, AWaitOfNFramesShowsNFramesWithoutSoundAndLeavesTheGameSequence) {
  crt::srand(777);
  const uint32_t before = crt::getstate();
  EXPECT_EQ(RunWait(PAUSEWAIT_GAMEWAIT, 0, 60, 1), 60);
  EXPECT_EQ(RunWait(PAUSEWAIT_GAMEWAIT, 0, 1, 1), 1);
  EXPECT_EQ(RunWait(PAUSEWAIT_GAMEWAIT, 0, 0, 1), 0);
  EXPECT_TRUE(m_Wait.vSounds.empty());
  EXPECT_EQ(crt::getstate(), before);  // the loop draws on its own random sequence
  EXPECT_EQ(Scene().m_PauseWait.bDone, 1);
  EXPECT_EQ(thPause.m_hThread, nullptr);
}

TEST_F(WaitTest, AMessageKeyWaitIgnoresTheDecideKeyForTenFramesUnlessItContinuesARun) {
  // Presses on passes 3 and 15 (released in between): the first falls in the key lock.
  m_Wait.buttons = [](int pass) -> WORD { return (pass == 3 || pass == 15) ? 1 : 0; };
  Scene().m_bKeyLock = 0;
  EXPECT_EQ(RunWait(PAUSEWAIT_MESSAGE, 1, 0, 0), 14);
  ASSERT_EQ(m_Wait.vSounds.size(), 1u);
  EXPECT_EQ(m_Wait.vSounds[0].second, 12);  // the message advance sound
  EXPECT_EQ(Scene().m_bKeyLock, 1);         // the press does not also act in the game

  // A continued run takes the key from its first frames; a picture wait sounds 1.
  m_Wait.vSounds.clear();
  m_Wait.nPolls = 0;
  m_Wait.buttons = [](int pass) -> WORD { return pass == 2 ? 1 : 0; };
  EXPECT_EQ(RunWait(PAUSEWAIT_MESSAGE, 1, 0, 1), 1);
  m_Wait.nPolls = 0;
  EXPECT_EQ(RunWait(PAUSEWAIT_PICTURE, 1, 0, 0), 1);
  ASSERT_EQ(m_Wait.vSounds.size(), 2u);
  EXPECT_EQ(m_Wait.vSounds[1].second, 1);
}

TEST_F(WaitTest, AKeyHeldWhenTheWaitBeginsMustBeReleasedFirst) {
  m_Wait.buttons = [](int pass) -> WORD { return (pass <= 5 || pass == 8) ? 1 : 0; };
  EXPECT_EQ(RunWait(PAUSEWAIT_PICTURE, 1, 0, 0), 7);
}

TEST_F(WaitTest, AReplaySaveKeySkipsTheFrameCount) {
  struct SaveKeyBridge : WaitBridge {
    int CheckReplaySaveKey() override { return nPolls <= 4 ? 1 : 0; }
  } bridge;
  SetPlayServices(&bridge);
  Scene().m_PauseWait.Set(PAUSEWAIT_GAMEWAIT, 0, 3, 1);
  RunPauseWait(Scene());
  EXPECT_EQ(bridge.nPolls, 8);  // four skipped passes, three frames, the ending pass
  EXPECT_EQ(bridge.nPresents, 3);
}

TEST_F(WaitTest, CloseDuringAWaitEndsItOnTheQuitMessageAndLaterWaitsDoNotStart) {
  // The main window's protocol: the quit flag, then WM_QUIT to the pause thread.
  m_Wait.onPoll = [this](int pass) {
    if (pass == 5) {
      Scene().m_bQuit = 1;
      PostThreadMessageA(thPause.m_dwThreadId, WM_QUIT, 0, 0);
    }
  };
  EXPECT_EQ(RunWait(PAUSEWAIT_GAMEWAIT, 0, 10000, 1), 5);
  // A wait started while quitting returns at once, without any message call.
  m_Wait.onPoll = nullptr;
  EXPECT_EQ(RunWait(PAUSEWAIT_MESSAGE, 1, 0, 0), 0);
  EXPECT_EQ(thPause.m_hThread, nullptr);
}

TEST_F(WaitTest, ALostQuitMessageStillEndsTheWaitAfterTheGraceTime) {
  SetManualClock(true, 1000);
  m_Wait.onPoll = [this](int pass) {
    if (pass == 3) Scene().m_bQuit = 1;  // the WM_QUIT post is lost
  };
  const DWORD start = timeGetTime();
  EXPECT_EQ(RunWait(PAUSEWAIT_GAMEWAIT, 0, 10000, 1), 3);
  EXPECT_GE(timeGetTime() - start, 2000u);
  EXPECT_EQ(m_Wait.nPolls, 3);  // nothing is drawn or polled while quitting
  SetManualClock(false);
}

TEST_F(WaitTest, GameWaitHoldsTheGameAndRemovesOnlyItsOwnTimer) {
  cEdCommand stay = MakeCommand(cmdMessage, 0);
  stay.m_strText = "stay";
  stay.m_vValue[6] = MSGTIME_STAGE;
  ExecMessage(Hero(), stay, 0);
  cEdCommand wait = MakeCommand(cmdGameWait, 0);
  wait.m_vValue[0] = 10;  // one second
  ExecGameWait(Hero(), wait);
  EXPECT_EQ(m_Wait.nPresents, 60);
  ASSERT_EQ(Scene().m_MessageList.size(), 1u);
  EXPECT_EQ(Scene().m_MessageList.front().m_strText.Std(), "stay");
}

TEST_F(WaitTest, APausedMessageIsRemovedByIdentityWhenOthersEndedDuringTheWait) {
  auto& list = Scene().m_MessageList;
  // A short timer that counts in frozen frames, then a window with ID 5, then another.
  list.emplace_back().Set(MSGKIND_TIMER, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, MSGTIME_TIMED, 2, 1, 0, 1, 0, 0, 1, 0,
                          0, 0, 0);
  list.emplace_back().Set(MSGKIND_TEXT, "old", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, MSGTIME_STAGE, 0, 0, 0, 1, 0, 0, 1, 1, 1,
                          5, 0);
  list.emplace_back().Set(MSGKIND_TEXT, "last", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, MSGTIME_STAGE, 0, 0, 0, 1, 0, 0, 1, 1, 0,
                          0, 0);
  // The same ID with a longer text replaces the window in its place and holds 30 frames.
  cEdCommand cmd = MakeCommand(cmdMessage, 0);
  cmd.m_strText = "a longer text";
  cmd.m_vValue[6] = MSGTIME_TIMED;
  cmd.m_vValue[7] = 5;
  cmd.m_vValue[8] = 1;
  cmd.m_vValue[12] = 1;
  cmd.m_vValue[13] = 5;
  ExecMessage(Hero(), cmd, 0);
  EXPECT_EQ(m_Wait.nPresents, 30);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().m_strText.Std(), "last");
}

TEST_F(WaitTest, MessageIdsUpdateInPlaceReplaceAndErase) {
  auto& list = Scene().m_MessageList;
  cEdCommand cmd = MakeCommand(cmdMessage, 0);
  cmd.m_vValue[6] = MSGTIME_STAGE;
  cmd.m_vValue[12] = 1;
  cmd.m_vValue[13] = 5;
  cmd.m_strText = "abc";
  ExecMessage(Hero(), cmd, 0);
  const cMessage* first = &list.front();
  cmd.m_strText = "xyz";  // same size: the same window is updated
  ExecMessage(Hero(), cmd, 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(&list.front(), first);
  EXPECT_EQ(list.front().m_strText.Std(), "xyz");
  cmd.m_strText = "abcdef";  // another size: replaced in place
  ExecMessage(Hero(), cmd, 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().m_strText.Std(), "abcdef");
  cmd.m_vValue[15] = 1;  // erase
  cmd.m_vValue[13] = 6;  // an ID that is not shown: nothing
  ExecMessage(Hero(), cmd, 0);
  EXPECT_EQ(list.size(), 1u);
  cmd.m_vValue[13] = 5;
  ExecMessage(Hero(), cmd, 0);
  EXPECT_TRUE(list.empty());
  cmd.m_vValue[12] = 0;  // erase without an ID does nothing
  ExecMessage(Hero(), cmd, 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(m_Wait.nPresents, 0);
}

TEST_F(WaitTest, AKeyWaitMessageSoundsItsNoticeUnlessItContinuesARun) {
  m_Wait.buttons = [](int pass) -> WORD { return pass == 12 ? 1 : 0; };
  cEdCommand cmd = MakeCommand(cmdMessage, 0);
  cmd.m_strText = "hello";
  cmd.m_vValue[8] = 1;
  ExecMessage(Hero(), cmd, 0);
  ASSERT_EQ(m_Wait.vSounds.size(), 2u);
  EXPECT_EQ(m_Wait.vSounds[0].second, 11);
  EXPECT_EQ(m_Wait.vSounds[1].second, 12);
  EXPECT_TRUE(Scene().m_MessageList.empty());
  m_Wait.vSounds.clear();
  m_Wait.nPolls = 0;
  m_Wait.buttons = [](int pass) -> WORD { return pass == 2 ? 1 : 0; };
  ExecMessage(Hero(), cmd, 1);
  ASSERT_EQ(m_Wait.vSounds.size(), 1u);
  EXPECT_EQ(m_Wait.vSounds[0].second, 12);
}

}  // namespace

namespace {

class MessageRunTest : public FlowTest {};

TEST_F(MessageRunTest, ARunOfKeyWaitMessagesInAFlowOpensAndSoundsOnce) {
  StartPlain();
  cEdCommand msg = MakeCommand(cmdMessage, 0);
  msg.m_strText = "one";
  msg.m_vValue[8] = 1;  // holds the game until the advance key
  cEdCommand second = msg;
  second.m_strText = "two";
  GiveFlows(Hero(), {MakeFlow(0, {msg, second})});
  m_Driver->Run(2);  // one message per step: the second continues the first
  int notices = 0, advances = 0;
  for (const auto& s : Bridge().vSounds) {
    notices += s.second == 11 ? 1 : 0;
    advances += s.second == 12 ? 1 : 0;
  }
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(advances, 2);
  // The first wait kept keys out for 10 passes; the continued one took the next press.
  EXPECT_EQ(Bridge().nLoopPolls, 14);
  EXPECT_TRUE(Scene().m_MessageList.empty());
}

}  // namespace
