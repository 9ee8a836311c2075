// The code language in the play scene: which storage each keyword reaches, its width and
// range, and the side effects of assignments.
#include "game/flow/codeplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/engine/engine_test.h"
#include "game/state/globals.h"
#include "game/state/savedata.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "support/temp_folder.h"

namespace {

class CodePlayTest : public EngineTest {
 protected:
  void SetUp() override { StartPlain(); }
};

TEST_F(CodePlayTest, StatusesClampToTheirRangeAndWidth) {
  cHero& h = Hero();
  struct Case {
    const char* text;
    int32_t (*get)(const cHero&);
    int32_t value;
  };
  const Case cases[] = {
      {"cid = 300", [](const cHero& c) -> int32_t { return c.m_Entry.m_cCharaId; }, 99},
      {"imp = -30", [](const cHero& c) -> int32_t { return c.m_Entry.m_cBodyImpact; }, -20},
      {"mark = 500", [](const cHero& c) -> int32_t { return c.m_Entry.m_sMarkNum; }, 119},
      {"z = -1", [](const cHero& c) -> int32_t { return c.m_Entry.m_cZ; }, 0},
      {"stop = 150", [](const cHero& c) -> int32_t { return c.m_Entry.m_sStopEase; }, 150},
      {"impd = 21", [](const cHero& c) -> int32_t { return c.m_Entry.m_cImpactResist; }, 20},
      {"def = -1", [](const cHero& c) -> int32_t { return c.m_Entry.m_nDefence; }, 0},
      {"power = 1234567", [](const cHero& c) -> int32_t { return c.m_Entry.m_nBodyPower; }, 999999},
      {"getsc = -5", [](const cHero& c) -> int32_t { return c.m_Entry.m_nScore; }, -5},
      {"v8 = 77", [](const cHero& c) -> int32_t { return c.m_vVars[8]; }, 77},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(RunCodeText(c.text, &h)) << c.text;
    EXPECT_EQ(c.get(h), c.value) << c.text;
  }
}

TEST_F(CodePlayTest, MaximumHpPullsHpIntoRange) {
  cHero& h = Hero();
  h.m_Entry.m_nHP = 100;
  h.m_nHP = 50;
  EXPECT_TRUE(RunCodeText("mhp = 10", &h));
  EXPECT_EQ(h.m_nHP, 10);
  h.m_nHP = 0;
  EXPECT_TRUE(RunCodeText("mhp = 20", &h));
  EXPECT_EQ(h.m_nHP, 1);
  // hp's upper bound is the maximum as read.
  EXPECT_TRUE(RunCodeText("hp = hp + 1000", &h));
  EXPECT_EQ(h.m_nHP, 20);
  h.m_nSP = 0;
  h.m_Entry.m_nSP = 5;
  EXPECT_TRUE(RunCodeText("msp = msp", &h));
  EXPECT_EQ(h.m_nSP, 1);
}

TEST_F(CodePlayTest, TargetHpAtZeroAsksForTheDeathPass) {
  cChara& c = AddChara(5, 5);
  c.m_Entry.m_nHP = 30;
  c.m_nHP = 30;
  cHero& h = Hero();
  h.SetTarget(nullptr);
  EXPECT_FALSE(RunCodeText("tg.hp = 0", &h));  // no target: silent failure
  EXPECT_EQ(Scene().m_bHpCheck, 0);
  h.SetTarget(&c);
  EXPECT_TRUE(RunCodeText("tg.hp = 10", &h));
  EXPECT_EQ(c.m_nHP, 10);
  EXPECT_EQ(Scene().m_bHpCheck, 0);
  EXPECT_TRUE(RunCodeText("tg.hp = 0", &h));
  EXPECT_EQ(c.m_nHP, 0);
  EXPECT_EQ(Scene().m_bHpCheck, 1);
  // The running chara's own HP never asks for it; "pl" is the player.
  Scene().m_bHpCheck = 0;
  EXPECT_TRUE(RunCodeText("hp = 0 pl.v1 = 4", &c));
  EXPECT_EQ(Scene().m_bHpCheck, 0);
  EXPECT_EQ(h.m_vVars[1], 4);
}

TEST_F(CodePlayTest, VariablesAndSystemStatuses) {
  cHero& h = Hero();
  g_SaveData.m_nLives = INFINITE_LIVES;
  EXPECT_TRUE(RunCodeText("C7 = life + 1 sys.life = 5", &h));
  EXPECT_EQ(g_GameValues.vCommonVar[7], 1);  // infinite lives read as 0
  EXPECT_EQ(g_SaveData.m_nLives, INFINITE_LIVES);
  g_SaveData.m_nLives = 3;
  EXPECT_TRUE(RunCodeText("life = life + 200", &h));
  EXPECT_EQ(g_SaveData.m_nLives, 99);

  EXPECT_TRUE(RunCodeText("S255 = 7 S0 = S255 + C7", &h));
  EXPECT_EQ(Scene().m_StageVars[255], 7);
  EXPECT_EQ(Scene().m_StageVars[0], 1);  // S255 was read before it was set

  EXPECT_TRUE(RunCodeText("time = 5000 score = -4", &h));
  EXPECT_EQ(Scene().m_nTimeLeft, 999);
  EXPECT_EQ(g_SaveData.m_nStagePoints, 0);

  EXPECT_TRUE(RunCodeText("scrlx = 999", &h));
  EXPECT_EQ(cScenePlay::Stage().m_nAutoScrollX, 480);

  EXPECT_TRUE(RunCodeText("sight = 3", &h));
  EXPECT_EQ(h.m_nSight, 48);
}

// A variable index past the end is reported once, by the read of its token: the
// assignment that follows neither logs again nor asks again for the window to close.
TEST_F(CodePlayTest, ABadVariableIndexIsReportedOnce) {
  cHero& h = Hero();
  for (const char* text : {"C256 = 7", "S999 = 1"}) {
    TempFolder dir;
    ResetLogsForTest();
    ASSERT_EQ(1, OpenReportFile("report.txt"));
    const int closes = GetCloseRequestCount();
    RunCodeText(text, &h);
    const std::vector<unsigned char> bytes = TempFolder::ReadBytes("report.txt");
    const std::string report(bytes.begin(), bytes.end());
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << text << ": " << report;
    EXPECT_NE(report.find("err V["), std::string::npos) << text << ": " << report;
    EXPECT_EQ(GetCloseRequestCount(), closes + 1) << text;
    ResetLogsForTest();
  }
  EXPECT_EQ(g_GameValues.vCommonVar.Size(), 256);
}

}  // namespace
