// The stage end: the results tally and its extra lives, rankings at the end of a run,
// the next stage of a numbered series, what comes next per game mode, the ranking name
// entry, and a whole attempt played headless: death, the retry menu, the stage clear.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "data/global/globals.h"
#include "flow_fixture.h"
#include "game/engine/pausewait.h"
#include "game/flow/flowctl.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/ranking.h"
#include "platform/core/threads.h"
#include "support/temp_folder.h"

namespace {

// The program around the stage end: loop frames presented, the decide key pressed on a
// loop pass, the map point's setting and the errors shown.
class EndBridge : public RecordingBridge {
 public:
  int nPresents = 0;
  int nPolls = 0;
  int nDecidePass = 2;
  int nGameClear = 0;
  std::vector<std::string> vErrors;
  int nReloads = 0;
  void PollInput(cInputState& record) override {
    ++nPolls;
    record.m_wButton = nPolls == nDecidePass ? 1 : 0;
  }
  int Present() override {
    ++nPresents;
    return 1;
  }
  int MapPointGameClear() override { return nGameClear; }
  void ReportError(const char* text) override { vErrors.emplace_back(text); }
  // The ranking tables drawn: (x, y, table, marked row).
  std::vector<std::vector<int>> vRankings;
  void DrawStageEndRanking(DDSURFACEDATA* /*dst*/, int x, int y, int table, const V<int>& rows) override {
    vRankings.push_back({x, y, table, table >= 0 && table < rows.Size() ? rows[static_cast<size_t>(table)] : -2});
  }
  int StartFromStageFile(const char* /*path*/, int /*latest*/) override {
    ++nReloads;
    return 1;
  }
  int Count(int sound) const {
    int n = 0;
    for (const auto& s : vSounds) n += s.second == sound ? 1 : 0;
    return n;
  }
};

class StageEndTest : public FlowTest {
 protected:
  void SetUp() override {
    StartPlain();
    SetPlayServices(&m_End);
    // The test's thread stands for the game thread, whose loop has its message queue from
    // its first pass: a quit posted to it must not be lost, whichever test runs first.
    EnsureMessageQueue();
  }
  void TearDown() override {
    SetPlayServices(&Bridge());
    g_bTestMode = 1;
    g_nPlayKind = PLAYKIND_FREE;
  }
  EndBridge m_End;
};

TEST_F(StageEndTest, ExtraLivesFollowTheScoreSteps) {
  struct Case {
    int worldScore, stagePoints, step, lives, wantLives, wantOneUps;
  };
  const Case cases[] = {
      {950, 200, 500, 3, 4, 1},  // 950 -> 1150: 2 - 1
      {999, 1, 1000, 3, 4, 1},   // 999 -> 1000
      {0, 1500, 500, 3, 6, 3},   // three steps in one clear
      {0, 499, 500, 3, 3, 0},    // no step reached
      {0, 600, 500, 99, 99, 1},  // capped, the notice still shows
      {0, 5000, 500, INFINITE_LIVES, INFINITE_LIVES, 0},
      {0, 5000, 0, 3, 3, 0},  // a step of 0 gives nothing
  };
  g_SystemData.m_bClear1Up = 1;
  for (const Case& c : cases) {
    g_SaveData.m_nScore = c.worldScore;
    g_SaveData.m_nStagePoints = c.stagePoints;
    g_SaveData.m_nLives = c.lives;
    g_SystemData.m_nScorePer1Up = c.step;
    m_End.vSounds.clear();
    m_End.nPresents = 0;
    Scene().TallyStageClear();
    EXPECT_EQ(g_SaveData.m_nScore, c.worldScore + c.stagePoints);
    EXPECT_EQ(g_SaveData.m_nLives, c.wantLives) << c.worldScore << "+" << c.stagePoints;
    EXPECT_EQ(m_End.Count(15), c.wantOneUps);
    EXPECT_EQ(m_End.nPresents, 30 * c.wantOneUps);  // each notice holds the game 30 frames
    EXPECT_TRUE(Scene().m_MessageList.empty());
  }
  g_SystemData.m_bClear1Up = 0;
  g_SaveData.m_nScore = 0;
  g_SaveData.m_nStagePoints = 5000;
  Scene().TallyStageClear();
  EXPECT_EQ(g_SaveData.m_nLives, 3);
}

TEST_F(StageEndTest, ResultTotalsAddUpAndTheTimeLeftOnlyWithATimeLimit) {
  g_SaveData.m_nRestTime = g_SaveData.m_nClearTime = g_SaveData.m_nRestHP = g_SaveData.m_nRestSP = 0;
  Hero().m_nHP = 7;
  Hero().m_nSP = 2;
  Scene().m_nPlayTime = 1234;
  Scene().m_nTimeLeft = 50;
  Scene().m_bNoTimeLimit = 0;
  Scene().TallyStageClear();
  Scene().m_bNoTimeLimit = 1;
  Scene().TallyStageClear();
  EXPECT_EQ(g_SaveData.m_nRestTime, 50);
  EXPECT_EQ(g_SaveData.m_nClearTime, 2468);
  EXPECT_EQ(g_SaveData.m_nRestHP, 14);
  EXPECT_EQ(g_SaveData.m_nRestSP, 4);
}

TEST_F(StageEndTest, RankingsAreMadeOnlyWhenARunEndsOutsideATestPlay) {
  TempFolder dir;
  TempFolder::WriteBytes(dir.File("s-2.stg4_000"), {0});
  g_SaveData.m_strStageKey = "s.";
  g_nPlayKind = PLAYKIND_FREE;
  g_SystemData.m_vRanking.At(PLAYKIND_FREE).m_bOn = 1;
  g_SystemData.m_vRanking.At(PLAYKIND_FREE).m_vItem.assign(5, 1);
  g_PlayStage.m_vRankItem.assign(5, 1);
  g_Ranking.SetDefault();
  g_GameValues.bStartedByEditor = 0;
  g_bTestMode = 0;
  g_SaveData.m_nScore = 0;
  g_SaveData.m_nStagePoints = 300;

  // The middle of a series: no values, no ranking.
  g_SaveData.m_bMultiPart = 1;
  Scene().m_nNextStageNo = 2;
  Scene().OnStageEnd();
  EXPECT_EQ(Scene().m_bRankIn, 0);
  EXPECT_EQ(Scene().m_RankValue[0], 0);
  EXPECT_EQ(m_End.Count(14), 1);

  // The end of the run ranks the totals of the whole series.
  Scene().m_nNextStageNo = 3;
  g_SaveData.m_nStagePoints = 200;
  Scene().OnStageEnd();
  EXPECT_EQ(Scene().m_bRankIn, 1);
  EXPECT_EQ(Scene().m_RankValue[0], 500);
  EXPECT_EQ(Scene().m_RankPos[0], 0);

  // A test play records the values and ranks nothing, even with the ranking off.
  g_bTestMode = 1;
  g_SystemData.m_vRanking.At(PLAYKIND_FREE).m_bOn = 0;
  Scene().m_nNextStageNo = 2;
  g_SaveData.m_nStagePoints = 1;
  Scene().OnStageEnd();
  EXPECT_EQ(Scene().m_RankValue[0], 501);
  EXPECT_EQ(Scene().m_bRankIn, 0);
  for (int p : Scene().m_RankPos) EXPECT_EQ(p, -1);
}

TEST_F(StageEndTest, TheNextStageIsTheNewestSavedVersionOfItsNumber) {
  TempFolder dir;
  for (const char* name : {"w-2.stg4_000", "w-2.stg4_003", "w-2.stg4_001"}) TempFolder::WriteBytes(dir.File(name), {0});
  g_SaveData.m_strStageKey = "w.";
  g_SaveData.m_bMultiPart = 1;
  Scene().m_nNextStageNo = 2;
  cStr out;
  EXPECT_EQ(Scene().MakeStageFileName(out, 2), 1);
  EXPECT_EQ(out.Std(), "w-2.stg4_003");
  EXPECT_EQ(Scene().IsLastStage(2), 0);
  EXPECT_EQ(Scene().IsLastStage(3), 1);
  EXPECT_EQ(Scene().MakeStageFileName(out, 3), 0);
  EXPECT_TRUE(out.IsEmpty());
  Scene().m_nNextStageNo = 0;  // the series ends
  EXPECT_EQ(Scene().IsLastStage(2), 1);
  Scene().m_nNextStageNo = 2;
  g_SaveData.m_bMultiPart = 0;
  EXPECT_EQ(Scene().IsLastStage(2), 1);
}

TEST_F(StageEndTest, WhatComesNextDependsOnTheGameMode) {
  TempFolder dir;
  std::filesystem::create_directories(dir.File("user_data/challenge"));
  g_SaveData.m_bMultiPart = 0;
  g_SaveData.m_strStageKey = "k.";
  g_SaveData.m_nStageNumber = 2;
  g_SaveData.m_nStagePart = 1;
  g_SaveData.m_nScore = 700;
  g_SaveData.m_vWorldScore.Reset(3);
  g_SystemData.m_nChallengeWorlds = 3;
  g_bTestMode = 0;

  g_GameValues.nGameMode = 0;
  EXPECT_EQ(Scene().GoNextStage(), 1);  // story: back to the world map
  EXPECT_EQ(g_SaveData.m_vStageClear[2], 1);
  EXPECT_EQ(g_SaveData.GetStageScore("k."), 700);
  m_End.nGameClear = 1;
  const int32_t round = g_SaveData.m_nWorldCount;
  EXPECT_EQ(Scene().GoNextStage(), 1);
  EXPECT_EQ(g_SaveData.m_nWorldCount, round + 1);
  m_End.nGameClear = 2;
  EXPECT_EQ(Scene().GoNextStage(), 0);

  g_GameValues.nGameMode = 2;  // challenge: the record, the total, the next world
  g_SaveData.m_nTotalScore = 100;
  g_SaveData.m_vWorldScore[1].m_nScore = 300;
  g_SaveData.m_nWorldsOpen = 2;
  EXPECT_EQ(Scene().GoNextStage(), 3);
  EXPECT_EQ(g_SaveData.m_vWorldScore[1].m_bCleared, 1);
  EXPECT_EQ(g_SaveData.m_vWorldScore[1].m_nScore, 700);
  EXPECT_EQ(g_SaveData.m_nTotalScore, 500);
  EXPECT_EQ(g_SaveData.m_nWorldsOpen, 3);
  EXPECT_TRUE(std::filesystem::exists(dir.File("user_data/challenge/Challenge.dat")));
  g_SaveData.m_nScore = 200;  // a lower score keeps the best and the total
  EXPECT_EQ(Scene().GoNextStage(), 3);
  EXPECT_EQ(g_SaveData.m_vWorldScore[1].m_nScore, 700);
  EXPECT_EQ(g_SaveData.m_nTotalScore, 500);
  EXPECT_TRUE(m_End.vErrors.empty());
  std::filesystem::remove_all(dir.File("user_data"));
  EXPECT_EQ(Scene().GoNextStage(), 3);
  EXPECT_EQ(m_End.vErrors.size(), 1u);  // a failed save is reported

  g_GameValues.nGameMode = 3;  // a stage file: played again
  EXPECT_EQ(Scene().GoNextStage(), 4);
  g_SaveData.m_bMultiPart = 1;
  Scene().m_nNextStageNo = 5;  // a series whose next file is missing ends at the title
  EXPECT_EQ(Scene().GoNextStage(), 0);
  EXPECT_EQ(g_SaveData.m_nStagePart, 1);

  g_GameValues.nGameMode = 4;  // a replay starts again with the status it began with
  g_SaveData.m_nStartScore = 42;
  EXPECT_EQ(Scene().GoNextStage(), 4);
  EXPECT_EQ(g_SaveData.m_nScore, 42);
  g_GameValues.nGameMode = 5;
  EXPECT_EQ(Scene().GoNextStage(), 3);
}

TEST_F(StageEndTest, TheNextStageOfASeriesIsLoadedAndItsNumberKept) {
  TempFolder dir;
  cStage next = g_PlayStage;
  next.m_strName = "second";
  ASSERT_EQ(next.Save("w-2.stg4_001"), 1);
  g_SaveData.m_strStageKey = "w.";
  g_SaveData.m_bMultiPart = 1;
  g_SaveData.m_nStagePart = 1;
  g_PlayStage.m_strName = "first";
  g_KeyLog.Record(1, 1);
  ASSERT_GT(g_KeyLog.m_vDir.size(), 0u);
  g_bTestMode = 0;
  for (int mode : {0, 2, 3}) {
    g_GameValues.nGameMode = mode;
    g_SaveData.m_nStagePart = 1;
    Scene().m_nNextStageNo = 2;
    EXPECT_EQ(Scene().GoNextStage(), 4) << mode;
    EXPECT_EQ(g_SaveData.m_nStagePart, 2);
    EXPECT_EQ(g_PlayStage.m_strName.Std(), "second");
    g_PlayStage.m_strName = "first";
  }
  EXPECT_EQ(g_KeyLog.m_vDir.size(), 0u);  // the key logs start again with the stage
}

TEST_F(StageEndTest, TheRankingNameIsEnteredOnceAndTheViewWaitsForTheDecideKey) {
  TempFolder dir;
  g_nPlayKind = PLAYKIND_FREE;
  g_SystemData.m_vRanking.At(PLAYKIND_FREE).m_bOn = 1;
  g_PlayerOption.m_nRankingMode = 1;
  g_PlayerOption.m_strRankingName = "ABC";
  g_Ranking.SetDefault();
  g_SaveData.m_strStageKey = "r.";
  Scene().m_bRankIn = 1;
  Scene().m_bRankEntered = 0;
  Scene().m_RankPos.assign(5, -1);
  Scene().m_RankPos[0] = 0;
  Scene().m_RankValue[0] = 900;
  m_End.nDecidePass = 3;
  Scene().EnterRankingName();
  EXPECT_EQ(g_Ranking.m_vTable[0].m_vEntry[0].m_strName.Std(), "ABC");
  EXPECT_EQ(g_Ranking.m_vTable[0].m_vEntry[0].m_nValue, 900);
  EXPECT_EQ(g_Ranking.m_vTable[1].m_vEntry[0].m_bUsed, 0);
  EXPECT_EQ(Scene().m_bRankEntered, 1);
  EXPECT_EQ(m_End.nPresents, 2);  // the view showed until the key
  // Each view frame shows the score table with the new entry marked.
  EXPECT_EQ(m_End.vRankings, (std::vector<std::vector<int>>(2, {184, 64, 0, 0})));
  EXPECT_EQ(m_End.Count(16), 1);
  EXPECT_EQ(m_End.Count(1), 1);
  EXPECT_EQ(m_End.vErrors.size(), 1u);  // no ranking folder here: the save failure is shown
  Scene().EnterRankingName();           // once per result
  EXPECT_EQ(m_End.Count(16), 1);
}

// The game closed over its ranking name dialog, or while the ranking view shows: the
// main window answers the dialog as cancelled and ends the game thread with a quit, and
// waits for it. The view does not start, or ends at the quit, whatever it was showing;
// the entry made stays, and the quit is left for the game thread's own loop. (The view's
// passes are paced a millisecond apart, and the decide key at its 2000th bounds a view
// that would not end.)
TEST_F(StageEndTest, AQuitForTheGameThreadEndsTheRankingView) {
  struct CloseBridge : EndBridge {
    DWORD game = GetCurrentThreadId();
    int nQuitAtPoll = 0;  // 0: as the name dialog is answered
    void EnterRankingName(cStr& /*name*/) override {
      if (nQuitAtPoll == 0) PostThreadMessageA(game, WM_QUIT, 0, 0);
    }
    void PollInput(cInputState& record) override {
      EndBridge::PollInput(record);
      if (nPolls == nQuitAtPoll) PostThreadMessageA(game, WM_QUIT, 0, 0);
    }
    void WaitFrame() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
  };
  TempFolder dir;
  g_nPlayKind = PLAYKIND_FREE;
  g_SystemData.m_vRanking.At(PLAYKIND_FREE).m_bOn = 1;
  g_PlayerOption.m_nRankingMode = 0;  // the name asked for in the dialog
  g_SaveData.m_strStageKey = "r.";
  for (int quitAt : {0, 3}) {
    SCOPED_TRACE(quitAt == 0 ? "a quit as the name dialog ends" : "a quit while the view shows");
    CloseBridge bridge;
    bridge.nDecidePass = 2000;
    bridge.nQuitAtPoll = quitAt;
    SetPlayServices(&bridge);
    g_Ranking.SetDefault();
    g_SaveData.m_strPlayerName = "QMR";
    Scene().m_bQuit = 0;
    Scene().m_bRankIn = 1;
    Scene().m_bRankEntered = 0;
    Scene().m_RankPos.assign(5, -1);
    Scene().m_RankPos[0] = 0;
    Scene().m_RankValue[0] = 900;
    Scene().EnterRankingName();
    // The view takes its own quit at its next pass: a few more may come before it.
    if (quitAt == 0) {
      EXPECT_EQ(bridge.nPolls, 0) << "the ranking view started after the quit";
    } else {
      EXPECT_LT(bridge.nPolls, 2000) << "the ranking view went on after the quit";
    }
    EXPECT_EQ(thRankingView.m_hThread, nullptr);
    EXPECT_EQ(g_Ranking.m_vTable[0].m_vEntry[0].m_strName.Std(), "QMR");
    EXPECT_EQ(Scene().m_bRankEntered, 1);
    EXPECT_EQ(Scene().m_bQuit.load(), 1) << "the scene does not know that the program closes";
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the game thread's quit was taken";
  }
}

// The same for the extra lives' notices at the tally, and for the tally's wait for the
// game to come back when its window went to the background after a notice: a quit for
// the game thread ends them, and the tally asks the program to close. (The window comes
// back after 500 looks at it: the bound of a wait that would not end.)
TEST_F(StageEndTest, AQuitForTheGameThreadEndsTheExtraLivesTally) {
  struct AwayBridge : EndBridge {
    DWORD game = GetCurrentThreadId();
    int nQuitAtPresent = 0;  // 0: as the notice's wait ends and the window goes
    std::atomic<bool> away{false};
    std::atomic<int> nAwayLooks{0};
    int Present() override {
      EndBridge::Present();
      if (nPresents == nQuitAtPresent) PostThreadMessageA(game, WM_QUIT, 0, 0);
      return 1;
    }
    bool IsAppActive() override {
      // The notice's wait looks once more before it ends, on its own thread.
      if (GetCurrentThreadId() != game && nQuitAtPresent == 0 && nPresents == 30 && !away.exchange(true)) {
        PostThreadMessageA(game, WM_QUIT, 0, 0);
        return true;
      }
      if (away.load() && ++nAwayLooks >= 500) away = false;
      return !away.load();
    }
  };
  g_SystemData.m_bClear1Up = 1;
  g_SystemData.m_nScorePer1Up = 100;
  for (int quitAt : {0, 10}) {
    SCOPED_TRACE(quitAt == 0 ? "a quit while the window is away after a notice" : "a quit during a notice");
    AwayBridge bridge;
    bridge.nQuitAtPresent = quitAt;
    SetPlayServices(&bridge);
    Scene().m_bQuit = 0;
    g_SaveData.m_nScore = 0;
    g_SaveData.m_nStagePoints = 300;  // three notices
    g_SaveData.m_nLives = 3;
    Scene().TallyStageClear();
    EXPECT_LT(bridge.nAwayLooks.load(), 500) << "the tally waited for the window after the quit";
    // A notice's wait may end by itself before the quit is seen: the next one does not start.
    EXPECT_LE(bridge.Count(15), 2) << "notices went on after the quit";
    EXPECT_EQ(bridge.nCloseRequests, 1);
    EXPECT_EQ(thPause.m_hThread, nullptr);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the game thread's quit was taken";
  }
  g_SystemData.m_bClear1Up = 0;
}

// A story attempt on a stage with a time limit of one second: the player runs out of
// time, the retry-or-map menu retries, and a "ステージクリア" command ends the stage.
std::vector<uint64_t> DieRetryClear(RecordingBridge& bridge) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Floor(14, 0, 19);
  sb.Stage().m_bTimeLimit = 1;
  sb.Stage().m_nTimeLimit = 1;
  sb.Stage().m_bShowClear = 1;
  sb.Install();
  PlayDriver d(5);
  SetPlayServices(&bridge);
  g_nPlayKind = PLAYKIND_STORY;
  g_SystemData.m_bDeathToMap = 1;
  d.Start();
  std::vector<uint64_t> digests;
  std::vector<int> states;
  auto step = [&](FrameInput in) {
    d.Step(in);
    digests.push_back(DigestPlayState(d.Scene()).nHash);
    states.push_back(d.Scene().m_nState);
  };
  for (int i = 0; i < 200 && d.Scene().m_nState != 5; ++i) step({});
  EXPECT_EQ(d.Scene().m_nState, 5) << "no retry-or-map menu after the death";
  step({});
  step({0, 1});  // retry (the cursor starts on it)
  EXPECT_EQ(d.Scene().m_nState, 1);
  for (int i = 0; i < 10 && d.Scene().m_nState != 2; ++i) step({});
  EXPECT_EQ(d.Scene().m_nState, 2);
  cEdCommand clear = MakeCommand(cmdStageClear, 0);
  d.Hero().m_Entry.m_vFlow.assign(1, MakeFlow(0, {clear}));
  d.Hero().SetFlows(nullptr, 0, 0, 0);
  step({});
  EXPECT_EQ(d.Scene().m_nState, 4);
  int frames = 0;
  while (d.Scene().m_nState == 4 && frames < 100) {
    step({0, static_cast<uint16_t>(frames % 2 == 0 ? 1 : 0)});
    ++frames;
  }
  EXPECT_EQ(frames, 51);  // the decide key counts 50 frames after the results begin
  EXPECT_EQ(d.Scene().m_nState, 7);
  step({});
  EXPECT_EQ(d.Scene().m_nState, -1);
  g_SystemData.m_bDeathToMap = 0;
  return digests;
}

TEST(StageEndRun, DeathRetryAndStageClearRepeatExactly) {
  ProjectGuard guard;
  EndBridge a, b;
  const std::vector<uint64_t> first = DieRetryClear(a);
  const std::vector<uint64_t> second = DieRetryClear(b);
  EXPECT_EQ(first, second);
  EXPECT_EQ(a.Count(8), 1);   // the death by time
  EXPECT_EQ(a.Count(14), 1);  // the stage clear
  EXPECT_EQ(a.nReloads, 1);   // the single stage file is loaded again at the fade-out
  g_nPlayKind = PLAYKIND_FREE;
  SetPlayServices(nullptr);
}

}  // namespace

namespace {

class MenuTest : public EngineTest {
 protected:
  void SetUp() override { StartPlain(); }
  void Step(uint16_t dir = 0, uint16_t button = 0) { m_Driver->Step({dir, button}); }
  // Opens the pause menu from the main state.
  void OpenPause() {
    Bridge().bPauseDown = true;
    Step();
    Bridge().bPauseDown = false;
    ASSERT_EQ(Scene().m_nState, 3);
    Step();  // the first menu frame puts the cursor on "continue"
  }
  static int Row() { return g_MenuCursor.m_lpCur->nRow; }
};

TEST_F(MenuTest, PauseMenuContinuesQuitsOrRetriesByPlayKind) {
  OpenPause();
  EXPECT_EQ(Row(), 1);
  Step(0, 1);  // continue: back to play, the press does not act there
  EXPECT_EQ(Scene().m_nState, 2);
  EXPECT_EQ(Scene().m_bKeyLock, 1);

  // Free play has three items: retry restarts the stage.
  OpenPause();
  Step(DIR_DOWN);
  EXPECT_EQ(Row(), 2);
  Step(0, 1);
  EXPECT_EQ(Scene().m_nState, 1);

  // Quitting a test play of a stage file closes the program.
  m_Driver->Run(2);
  OpenPause();
  Step(DIR_UP);
  Step(0, 1);
  EXPECT_EQ(Scene().m_nState, 7);
  EXPECT_EQ(Bridge().nCloseRequests, 1);

  // A story world that was never cleared has two items; quitting goes to the title.
  Scene().m_nState = 2;
  g_nPlayKind = PLAYKIND_STORY;
  g_SaveData.m_nStageNumber = 3;
  g_SaveData.m_vStageClear.assign(10, 0);
  g_GameValues.nNextScene = 4;
  OpenPause();
  Step(DIR_DOWN);
  EXPECT_EQ(Row(), 0);  // two rows: down from "continue" wraps to "quit"
  Step(0, 1);
  EXPECT_EQ(Scene().m_nState, 7);
  EXPECT_EQ(g_GameValues.nNextScene, 0);
  EXPECT_EQ(Bridge().nCloseRequests, 1);
}

TEST_F(MenuTest, CancellingFromTheResultsRestartsThemOnlyWithTheTwoItemMenu) {
  for (int kind : {PLAYKIND_STORY, PLAYKIND_FREE}) {
    g_nPlayKind = kind;
    Scene().m_nState = 4;
    Scene().m_nPhase = 0;
    g_PlayStage.m_bShowClear = 1;
    g_PlayStage.m_bNoWaitAfterClear = 0;
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(Scene().m_nCount, 40);
    OpenPause();
    Step(0, 2);  // cancel
    EXPECT_EQ(Scene().m_nState, 4);
    Step();
    EXPECT_EQ(Scene().m_nCount, kind == PLAYKIND_STORY ? 4 : 44) << kind;
  }
}

TEST_F(MenuTest, GameOverAfterTheLastLifeLeadsToTheTitle) {
  g_bTestMode = 0;
  g_SaveData.m_nLives = 0;
  Scene().PlayerDeath();
  for (int i = 0; i < 100 && Scene().m_nState != 6; ++i) Step();
  ASSERT_EQ(Scene().m_nState, 6);
  Step();
  EXPECT_EQ(Scene().m_nState, 6);
  Step(0, 1);
  EXPECT_EQ(Scene().m_nState, 7);
  EXPECT_EQ(g_GameValues.nNextScene, 0);
}

}  // namespace
