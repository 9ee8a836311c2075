/*
 * Checks the frame step that creates, runs, replaces and deletes scenes, then the palette and tint
 * cycles, and last the message loop that drives the frames. cRecordingHost plays both the device
 * host and the services, and its scenes write into its log, so creation, running and deletion read
 * as one ordered list. Frame() installs the host for a single step, and g_GameValues.nScene picks
 * the scene to run. Scene destructors write to the host, so scenes must be deleted while it still
 * lives.
 */
#include "game/app/scenemgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "game/engine/gameservices.h"
#include "game/state/devicehost.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "support/wait_until.h"

namespace {

// A device host and services that record what the frame step asks of them, and the
// scenes they make.
class cRecordingHost : public cDeviceHost, public cGameServices {
 public:
  std::vector<std::string> log;
  std::vector<int> created;
  int restoreResult = 1;
  int presentResult = 1;
  int fps = 60;
  DWORD work = 0;
  int closes = 0;
  int restores = 0;
  bool throwOnCreate = false;
  struct Text {
    int font, x, y;
    std::string text;
  };
  std::vector<Text> texts;

  class cScene_ : public cScene {
   public:
    cRecordingHost* host;
    int n;
    cScene_(cRecordingHost* h, int i) : host(h), n(i) {}
    ~cScene_() override { host->log.push_back("delete " + std::to_string(n)); }
    void Run() override { host->log.push_back("run " + std::to_string(n)); }
  };

  std::unique_ptr<cScene> CreateScene(int n) {
    // The throw comes before anything is recorded, so a failed creation leaves no entry in created
    // or log. What is thrown is a plain const char*, not a std::exception.
    if (throwOnCreate) throw "scene failed";
    created.push_back(n);
    log.push_back("create " + std::to_string(n));
    return std::make_unique<cScene_>(this, n);
  }
  int RestoreLost() override { return restoreResult; }
  void DrawFpsText(int font, int x, int y, const char* text) override { texts.push_back({font, x, y, text}); }
  int Present() override { return presentResult; }
  void RequestRestoreDevice() override { ++restores; }
  void RequestClose() override { ++closes; }
  int CountFps() override { return fps; }
  DWORD FrameTimeGet() override { return work; }
  SceneFactory Factory() {
    return [this](int n) { return CreateScene(n); };
  }
};

// Installs the host as the device host and the services for its life.
struct cHostScope {
  explicit cHostScope(cRecordingHost& h) {
    SetDeviceHost(&h);
    SetGameServices(&h);
  }
  ~cHostScope() {
    SetDeviceHost(nullptr);
    SetGameServices(nullptr);
  }
  // A copy would clear both globals when it died, while the first scope still counts on them.
  cHostScope(const cHostScope&) = delete;
  cHostScope& operator=(const cHostScope&) = delete;
};

// One frame of m on h.
int Frame(cSceneMgr& m, cRecordingHost& h) {
  // The host is installed for this one call; between frames both globals are null, and scenes
  // reach the host through their own pointer.
  const cHostScope scope(h);
  return m.Frame(h.Factory());
}

class SceneMgrTest : public ::testing::Test {
 protected:
  // The scene indices live in the game's values, shared by every scene manager.
  void SetUp() override { g_GameValues = sGameValues(); }
  // host is declared after mgr and so is destroyed first. Deleting the scenes here lets their
  // destructors log while it still exists.
  void TearDown() override {
    mgr.DeleteAll();
    g_GameValues = sGameValues();
  }
  cSceneMgr mgr;
  cRecordingHost host;
};

// Scene 3 is the one kept. The others go in the order 0, 2, 1, 4, 5, which is not by index, so the
// exact sequence is part of what is checked.
TEST_F(SceneMgrTest, SetSceneDestroysTheOthersInOrderAndCreatesOnDemand) {
  for (int n = 0; n < SCENE_COUNT; ++n) mgr.m_Scenes[n] = host.CreateScene(n);
  host.log.clear();
  mgr.SetScene(host.Factory(), SCENE_STAGESELECT);
  EXPECT_EQ(host.log, (std::vector<std::string>{"delete 0", "delete 2", "delete 1", "delete 4", "delete 5"}));
  host.log.clear();
  mgr.SetScene(host.Factory(), SCENE_STAGESELECT);  // exists: nothing happens
  EXPECT_TRUE(host.log.empty());
  mgr.SetScene(host.Factory(), 6);  // outside 0-5: every scene goes, nothing runs
  EXPECT_EQ(host.log, (std::vector<std::string>{"delete 3"}));
  host.log.clear();
  // With an index outside the scenes the step still returns 1, so a missing scene does not end the
  // game.
  g_GameValues.nScene = 9;
  EXPECT_EQ(Frame(mgr, host), 1);
  EXPECT_TRUE(host.log.empty());
}

// The second frame deletes scene 0 before it creates scene 5, so the old scene is gone when the
// new one is constructed.
TEST_F(SceneMgrTest, FrameRunsTheCurrentSceneAndFollowsItsChange) {
  g_GameValues.nScene = SCENE_TITLE;
  Frame(mgr, host);
  g_GameValues.nScene = SCENE_OPTION;  // what a scene's fade-out does
  Frame(mgr, host);
  EXPECT_EQ(host.log, (std::vector<std::string>{"create 0", "run 0", "delete 0", "create 5", "run 5"}));
}

TEST_F(SceneMgrTest, AThrownTextClosesTheProgramAndTheFrameGoesOn) {
  host.throwOnCreate = true;
  EXPECT_EQ(Frame(mgr, host), 1);
  EXPECT_EQ(host.closes, 1);
  EXPECT_EQ(mgr.Current(), nullptr);
}

// The two failures differ in weight: a failed restore returns 0 before a scene is even created,
// while a failed present returns 1 and leaves one request to restore the device.
TEST_F(SceneMgrTest, LostSurfacesThatCannotBeRestoredEndTheGameAndAFailedPresentAsksForRecovery) {
  host.restoreResult = 0;
  EXPECT_EQ(Frame(mgr, host), 0);
  EXPECT_TRUE(host.log.empty());  // nothing ran
  host.restoreResult = 1;
  host.presentResult = 0;
  EXPECT_EQ(Frame(mgr, host), 1);
  EXPECT_EQ(host.restores, 1);
}

TEST_F(SceneMgrTest, FpsTextPlaceAndSixteenFrameAverage) {
  struct Case {
    int showFps;
    size_t texts;
    int font, x, y;
  };
  // 0 draws nothing and 2 has its own font and place; 1 and 7 share a row's values, so other
  // nonzero settings act like 1.
  for (const Case& c :
       {Case{0, 0, 0, 0, 0}, Case{2, 1, 0, 549, 469}, Case{1, 1, 1, 495, 463}, Case{7, 1, 1, 495, 463}}) {
    cRecordingHost h;  // outlives the scenes that log into it
    cSceneMgr m;
    m.m_nShowFps = c.showFps;
    Frame(m, h);
    ASSERT_EQ(h.texts.size(), c.texts) << c.showFps;
    if (c.texts) {
      EXPECT_EQ(h.texts[0].font, c.font);
      EXPECT_EQ(h.texts[0].x, c.x);
      EXPECT_EQ(h.texts[0].y, c.y);
    }
  }
  // The average shows 0 for the first 15 frames, then the mean of 16 work times.
  mgr.m_nShowFps = 1;
  for (int i = 0; i < 15; ++i) {
    // Eight frames of 4 and seven of 8 run in this loop; the frame after it adds the eighth 8 and
    // completes the sixteen.
    host.work = static_cast<DWORD>(i < 8 ? 4 : 8);
    Frame(mgr, host);
    EXPECT_EQ(host.texts.back().text, "FPS60( 0)") << i;
  }
  host.work = 8;
  Frame(mgr, host);
  EXPECT_EQ(host.texts.back().text, "FPS60( 6)");  // (8 * 4 + 8 * 8) / 16
}

TEST(PaletteCycle, LevelRisesAndFallsStrictlyInsideItsBounds) {
  int level = 0, dir = 0;
  std::vector<int> seen;
  int turnsAtBottom = 0;
  for (int i = 0; i < 110; ++i) {
    // The step returns 1 for a turn at the bottom and 0 otherwise, so the sum counts those turns.
    // The turn at the top, at index 50, adds nothing: 255 would touch the bound, so the level
    // stays 250 for that step and only the direction changes.
    turnsAtBottom += StepPaletteCycle(level, dir, 5, 0, 255);
    seen.push_back(level);
  }
  // 5, 10, ..., 250, then 250 again as it turns, 245 ... 5, 5 again at the bottom, 10 ...
  EXPECT_EQ(seen[0], 5);
  EXPECT_EQ(seen[49], 250);
  EXPECT_EQ(seen[50], 250);
  EXPECT_EQ(seen[51], 245);
  EXPECT_EQ(seen[99], 5);
  EXPECT_EQ(seen[100], 5);
  EXPECT_EQ(seen[101], 10);
  EXPECT_EQ(turnsAtBottom, 1);
}

TEST(PaletteCycle, TintTableUsesTheLevelsBeforeTheStepAndTheNinthChannelTurns) {
  cTintCycle cycle;
  sTintEntry table[10];
  cycle.Step(5, table);
  EXPECT_EQ(table[1].dwColor, 0xFF000000u);  // level 0 before the step
  cycle.Step(5, table);
  EXPECT_EQ(table[1].dwColor, 0xFF050505u);
  EXPECT_EQ(table[2].nBlend, 10);
  EXPECT_EQ(table[3].dwColor, 0xFF050000u);
  EXPECT_EQ(table[7].dwColor, 0xFF050001u);  // blue = level / 4
  EXPECT_EQ(table[9].dwColor, 0xFF050000u);  // channel 0: red
  // 102 steps in all. On the path of the test above the bottom turn falls on the 101st, so the
  // channel has moved on once.
  for (int i = 0; i < 100; ++i) cycle.Step(5, table);
  EXPECT_EQ(cycle.m_nChannel, 1);  // turned once at the bottom
}

TEST(GameLoopTest, RunsFramesOnlyWhileActiveAndEndsOnQuit) {
  cRecordingHost host;
  g_GameValues.nScene = 99;  // run frames without scenes
  g_bActive = 0;
  std::atomic<DWORD> id{0};
  std::atomic<unsigned> result{0};
  std::atomic<int> presents{0};
  struct CountingHost : cRecordingHost {
    // Atomic because the loop's thread counts while the test's thread reads.
    std::atomic<int>* presents;
    int Present() override {
      ++*presents;
      return 1;
    }
  } counting;
  counting.presents = &presents;
  const cHostScope scope(counting);
  SceneFactory create = counting.Factory();
  std::thread t([&] {
    id = GetCurrentThreadId();
    result = GameLoop(&create);
  });
  // PostThreadMessageA fails until the target thread has a message queue. Retrying a harmless
  // WM_APP until it succeeds proves the queue exists, so the later WM_QUIT cannot be lost.
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return id != 0 && PostThreadMessageA(id, WM_APP, 0, 0) != FALSE; }))
      << "the game loop's thread never made its queue";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(presents, 0);  // inactive: no frames
  g_bActive = 1;
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return presents >= 3; })) << "no frames once active";
  PostThreadMessageA(id, WM_QUIT, 0, 0);
  t.join();
  EXPECT_EQ(result, 1u);
  g_GameValues.nScene = SCENE_TITLE;
}

}  // namespace
