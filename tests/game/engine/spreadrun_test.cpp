// A whole story attempt played headless: an enemy's spread kills the player, the
// retry-or-map menu continues, and a "ステージクリア" command clears the stage; two runs
// give the same digests frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/global/globals.h"
#include "flow_fixture.h"
#include "game/engine/digest.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "shot_fixture.h"

namespace {

struct SpreadAttempt {
  std::vector<uint64_t> digests;
  RecordingBridge bridge;
  int deathFrame = -1;  // the first frame of the retry-or-map menu
  int shotsSeen = 0;    // the most shots in flight at once
};

int CountSounds(const RecordingBridge& b, int sound) {
  int n = 0;
  for (const auto& s : b.vSounds) n += s.second == sound ? 1 : 0;
  return n;
}

void PlaySpreadAttempt(SpreadAttempt& run) {
  StageBuilder sb(20, 15, 2);
  cEdChara& hero = sb.Player(2, 12);
  hero.m_nHP = 3;
  sb.Floor(13, 0, 19);
  // The enemy stands to the right, facing the player, and fires a three-shot spread aimed
  // at it every 1/10 s; each shot takes 1 HP.
  AddSpreadShooter(sb, 12, 12, 10).m_nPower = 1;
  sb.Stage().m_bShowClear = 1;
  sb.Install();

  PlayDriver d(7);
  SetPlayServices(&run.bridge);
  g_nPlayKind = PLAYKIND_STORY;
  g_SystemData.m_bDeathToMap = 1;
  d.Start();
  auto step = [&](FrameInput in) {
    d.Step(in);
    run.digests.push_back(DigestPlayState(d.Scene()).nHash);
    run.shotsSeen = std::max(run.shotsSeen, static_cast<int>(d.Scene().m_ShotList.size()));
  };
  for (int i = 0; i < 400 && d.Scene().m_nState != 5; ++i) step({});
  if (d.Scene().m_nState != 5) return;
  run.deathFrame = static_cast<int>(run.digests.size());
  step({});
  step({0, 1});  // retry: the cursor starts on it
  EXPECT_EQ(d.Scene().m_nState, 1);
  for (int i = 0; i < 10 && d.Scene().m_nState != 2; ++i) step({});
  EXPECT_EQ(d.Scene().m_nState, 2);
  EXPECT_EQ(d.Hero().m_nHP, 3) << "the retry starts with full HP";
  // The player clears the stage on its next frame, before the spread comes round again.
  d.Hero().m_Entry.m_vFlow.assign(1, MakeFlow(0, {MakeCommand(cmdStageClear, 0)}));
  d.Hero().SetFlows(nullptr, 0, 0, 0);
  step({});
  EXPECT_EQ(d.Scene().m_nState, 4);
  for (int frames = 0; d.Scene().m_nState == 4 && frames < 100; ++frames) step({0, static_cast<uint16_t>(frames % 2)});
  EXPECT_EQ(d.Scene().m_nState, 7);
  step({});
  EXPECT_EQ(d.Scene().m_nState, -1);
}

TEST(SpreadRun, AnEnemysSpreadKillsThePlayerWhoRetriesAndClearsTheSameTwice) {
  ProjectGuard guard;
  SpreadAttempt a, b;
  PlaySpreadAttempt(a);
  PlaySpreadAttempt(b);
  SetPlayServices(nullptr);
  g_nPlayKind = PLAYKIND_FREE;
  ASSERT_GT(a.deathFrame, 0) << "the spread never killed the player";
  EXPECT_GE(a.shotsSeen, 3);
  EXPECT_EQ(CountSounds(a.bridge, 7), 2);  // two hits hurt,
  EXPECT_EQ(CountSounds(a.bridge, 8), 1);  // the third kills
  EXPECT_EQ(CountSounds(a.bridge, 14), 1);
  EXPECT_EQ(a.deathFrame, b.deathFrame);
  EXPECT_EQ(a.digests, b.digests);
}

}  // namespace
