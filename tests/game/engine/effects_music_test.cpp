// The screen-effect step, the stage music at set-up, the frame rate and the automatic
// vanish areas.
#include <gtest/gtest.h>

#include "data/global/globals.h"
#include "engine_test.h"
#include "game/engine/effects.h"
#include "game/state/globals.h"

namespace {

// Keeps the screen-effect list and its tables as a test found them.
class ScrEffectGuard {
 public:
  ScrEffectGuard() : m_List(g_Database.m_vScrEffect), m_Work(g_Database.m_vScrEffectWork) {}
  ~ScrEffectGuard() {
    g_Database.m_vScrEffect = m_List;
    g_Database.m_vScrEffectWork = m_Work;
    BuildScrEffectTables(ScrEffectTable, ScrEffectRevTable);
  }

 private:
  V<cDbScrEffect> m_List, m_Work;
};

// Entry 1: a value ramp (rotation) from p1 to p2 in p0 tenths of a second.
void MakeRotation(int p0, int p1, int p2) {
  cDbScrEffect e;
  e.m_nKind = 9;
  e.m_nParam[0] = p0;
  e.m_nParam[1] = p1;
  e.m_nParam[2] = p2;
  g_Database.m_vScrEffect.resize(2);
  g_Database.m_vScrEffect[1] = e;
  g_Database.m_vScrEffectWork.clear();
  BuildScrEffectTables(ScrEffectTable, ScrEffectRevTable);
}

// Frames until the run reports its end (or the limit).
int FramesToEnd(cEffectRun& run, int limit, std::vector<int>* values = nullptr) {
  for (int i = 1; i <= limit; ++i) {
    if (values) values->push_back(static_cast<int>(run.m_dValue));
    if (StepScrEffect(run, run.m_dStart, run.m_dEnd, run.m_dStep)) return i;
  }
  return -1;
}

TEST(ScreenEffectStep, RampsByMode) {
  ScrEffectGuard guard;
  MakeRotation(1, 0, 60);  // 6 frames, 10 degrees each
  cEffectRun run;
  run.StartScrEffect(1, 0, 0);
  std::vector<int> v;
  EXPECT_EQ(FramesToEnd(run, 100, &v), 7);  // ends once the truncated value passes 60
  EXPECT_EQ(v.front(), 0);
  run.StartScrEffect(1, 1, 0);  // reverse: from 60 down to 0
  EXPECT_DOUBLE_EQ(run.m_dValue, 60);
  EXPECT_EQ(FramesToEnd(run, 100), 7);
  run.StartScrEffect(1, 2, 0);  // there and back
  EXPECT_EQ(FramesToEnd(run, 100), 14);
  run.StartScrEffect(1, 2, 1);  // there and back, repeating: never ends
  EXPECT_EQ(FramesToEnd(run, 500), -1);
}

TEST(ScreenEffectStep, EqualStartAndEndRunsUntilReplaced) {
  ScrEffectGuard guard;
  MakeRotation(5, 30, 30);
  cEffectRun run;
  run.StartScrEffect(1, 0, 0);
  EXPECT_EQ(FramesToEnd(run, 1000), -1);
  run.StartScrEffect(0, 0, 0);
  EXPECT_EQ(run.m_sIndex, 0);  // entry 0: no effect
}

TEST_F(EngineTest, StageMusicAtSetUp) {
  struct Case {
    int bgm, keep, playing, music;
    bool requested;
  } cases[] = {
      {3, 0, 3, 0, false},  // a retry keeps the music that plays
      {3, 0, 2, 0, true},   // another piece: requested
      {3, 0, 3, 1, true},   // a replay end restarts it
      {3, 1, 3, 1, false},  // unless kept
      {0, 1, 0, 1, true},   // keeping never applies to silence
  };
  for (const Case& k : cases) {
    StageBuilder sb(20, 15, 1);
    sb.Player(1, 1);
    sb.Stage().m_nBgm = k.bgm;
    sb.Stage().m_bBgmKeep = k.keep;
    Start(sb);
    struct Bgm : RecordingBridge {
      int nRequests = 0;
      void RequestBgm(int, int) override { ++nRequests; }
    } bridge;
    SetPlayServices(&bridge);
    g_GameValues.nCurrentBgm = k.playing;
    Scene().SetStage(1, k.music);
    EXPECT_EQ(bridge.nRequests == 1, k.requested) << k.bgm << k.keep << k.playing << k.music;
    EXPECT_EQ(g_GameValues.nCurrentBgm, k.bgm);
    SetPlayServices(&Bridge());
  }
}

TEST_F(EngineTest, TheFrameRateTargetIsTheStages) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Stage().m_nFrameRate = 30;
  Start(sb);
  EXPECT_EQ(g_GameValues.nFrameRate, 30);
}

TEST_F(EngineTest, VanishRange) {
  StageBuilder sb(40, 15, 1);
  sb.Player(1, 1);
  sb.Stage().m_Vanish[0].Set(1, 1, 1, 1, 2, 2, 2, 2);  // two cells beyond every edge
  sb.Chara(21, 5);                                     // one cell right of the view
  sb.Chara(30, 5);                                     // far right
  Start(sb);
  ASSERT_EQ(g_lPlayChara.size(), 2u);
  cChara& near = g_lPlayChara.front();
  cChara& far = g_lPlayChara.back();
  const cStageParam& area = cScenePlay::Stage().m_Vanish[0];
  EXPECT_EQ(near.IsOutOfVanishRange(area), 0);
  EXPECT_EQ(far.IsOutOfVanishRange(area), 1);
  far.m_bOnScreen = 1;  // on screen: never
  EXPECT_EQ(far.IsOutOfVanishRange(area), 0);
  // At the grid's edge an object vanishes whatever the switches.
  cStageParam none;
  near.m_bOnScreen = 0;
  near.m_dX = 0;
  EXPECT_EQ(near.IsOutOfVanishRange(none), 1);
  // The frame's vanish pass removes the far one on the first sub-step.
  far.m_bOnScreen = 0;
  near.m_dX = 21 * 32 + 320;
  near.ClampX(3);
  m_Driver->Step();
  EXPECT_EQ(g_lPlayChara.size(), 1u);
}

}  // namespace
