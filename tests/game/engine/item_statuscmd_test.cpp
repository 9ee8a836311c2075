// "ステータスの操作2", "グラフィックの変更", "アニメの実行" and "コードの実行".
#include <algorithm>

#include "game/flow/presentcmd.h"
#include "game/state/globals.h"
#include "item_fixture.h"

namespace {

// Builds the command from its three values. Owner 0 is the figure that runs it, 1 is that figure's
// target and 2 is the system, as the cases below use them.
cEdCommand Status2(int owner, int item, int value) {
  cEdCommand c = MakeCommand(cmdChangeStatus2, 0);
  c.m_vValue = {owner, item, value};
  return c;
}

class StatusCmdTest : public ItemTest {
 protected:
  void SetUp() override {
    StartItems();
    m_pChara = &AddChara(8, 10);
    // A non-zero HP lets the first case tell vanishing, which leaves the 10 alone, from dying.
    m_pChara->m_nHP = 10;
  }
  cChara& Chara() { return *m_pChara; }
  cChara* m_pChara = nullptr;
};

TEST_F(StatusCmdTest, ChangeStatus2OnPlayersAndCharas) {
  // 消滅: a stage chara vanishes (without its death), a player loses its HP; another
  // figure's change asks for the death check.
  ExecChangeStatus2(Chara(), Status2(0, 0, 1));
  EXPECT_EQ(Chara().m_bVanish, 1);
  EXPECT_EQ(Chara().m_nHP, 10);
  EXPECT_EQ(Scene().m_bHpCheck, 0);
  // Cleared so that the next vanish can only come from the player's command, which reaches the
  // chara through the target set below.
  Chara().m_bVanish = 0;
  Hero().SetTarget(&Chara());
  ExecChangeStatus2(Hero(), Status2(1, 0, 1));
  EXPECT_EQ(Chara().m_bVanish, 1);
  EXPECT_EQ(Scene().m_bHpCheck, 1);
  ExecChangeStatus2(Hero(), Status2(0, 0, 1));
  EXPECT_EQ(Hero().m_nHP, 0);

  // 飛行 changes players only.
  ExecChangeStatus2(Chara(), Status2(0, 3, 1));
  EXPECT_EQ(Chara().m_bFly, 0);
  EXPECT_EQ(Chara().m_Entry.m_cFlight, 0);
  ExecChangeStatus2(Hero(), Status2(0, 3, 1));
  EXPECT_EQ(Hero().m_bFly, 1);

  // 巨大化 rescales the body; a scale outside 1..10 is held inside.
  const int w = Chara().m_nW;
  ExecChangeStatus2(Chara(), Status2(0, 5, 2));
  EXPECT_EQ(Chara().m_nW, 2 * w);
  EXPECT_EQ(Chara().m_Entry.m_cGiant, 2);
  // Scale 0 is held at 1, so the width doubled by the call before comes back to w.
  ExecChangeStatus2(Chara(), Status2(0, 5, 0));
  EXPECT_EQ(Chara().m_nW, w);
  // The player's hit-range display follows its new size.
  const int hw = Hero().m_nW;
  ExecChangeStatus2(Hero(), Status2(0, 5, 3));
  ASSERT_FALSE(Hero().m_HitDisplay.empty());
  EXPECT_EQ(Hero().m_nW, 3 * hw);
  EXPECT_TRUE(std::any_of(Hero().m_HitDisplay.begin(), Hero().m_HitDisplay.end(),
                          [&](const HITDISPLAY& d) { return d.nKind == 0 && d.nW == 3 * hw; }));

  // Plain states and the system's scroll kinds.
  ExecChangeStatus2(Chara(), Status2(0, 4, 2));
  EXPECT_EQ(Chara().m_Entry.m_cInvincible, 2);
  ExecChangeStatus2(Chara(), Status2(0, 6, 1));
  EXPECT_EQ(Chara().m_bScrollSync, 1);
  // The command has to write the kind into the stage and also switch the running scroll to
  // automatic.
  cScenePlay::Stage().m_nAutoScrollX = 10;
  ExecChangeStatus2(Chara(), Status2(2, 0, 1));
  EXPECT_EQ(cScenePlay::Stage().m_nScrollKindX, 1);
  EXPECT_EQ(Scene().m_ScrollX.m_bAuto, 1);
}

TEST_F(StatusCmdTest, TargetOwnerWithoutATargetChangesNothing) {
  // With the default target left in place, owner 1 would reach player 1, whose untouched HP of 50
  // is checked at the end.
  Chara().SetTarget(nullptr);  // charas target player 1 from their set-up
  ExecChangeStatus2(Chara(), Status2(1, 0, 1));
  ExecChangeStatus2(Chara(), Status2(1, 4, 1));
  EXPECT_EQ(Chara().m_bVanish, 0);
  EXPECT_EQ(Chara().m_Entry.m_cInvincible, 0);
  EXPECT_EQ(Hero().m_nHP, 50);
}

TEST_F(StatusCmdTest, ChangeGraphicSetsKindNumberAndOffset) {
  cEdCommand c = MakeCommand(cmdChangeGraphic, 0);
  c.m_vValue = {3, 17, 2};
  ExecChangeGraphic(Chara(), c);
  EXPECT_EQ(Chara().m_Entry.m_cGraphicSrc, 3);
  // The number is stored twice, in the running figure and in its entry, and the two must agree.
  EXPECT_EQ(Chara().m_nGraphic, 17);
  EXPECT_EQ(Chara().m_Entry.m_sGraphic, 17);
  EXPECT_EQ(Chara().m_Entry.m_sGraphicShift, 2);
}

TEST_F(StatusCmdTest, PlayAnimePutsTheNewestRunInFrontWithItsFlowsSerial) {
  // The table is global, so it is saved here and put back before the first assertion, where a
  // failure would leave the test early.
  const ANIMETABLE kept = AnimeTimeTable;
  AnimeTimeTable.clear();
  // Table a shows pattern a + 10 and then loops, so animation 1 is known by pattern 11 and
  // animation 2 by 12.
  for (int a = 0; a < 3; ++a) AnimeTimeTable.push_back({{a + 10, 6, 0}, {ANIME_LOOP, 0, 0}});
  cEdCommand play = MakeCommand(cmdPlayAnime, 0);
  play.m_vValue = {1};
  ExecPlayAnime(Hero(), play);  // outside any flow: no serial
  play.m_vValue = {2};
  cEdFlow f = MakeFlow(1, {play});
  GiveFlows(Hero(), {f});
  Hero().m_vFlows[0].Start();
  // The context names the started flow, and the new run takes its serial from there. The call
  // above ran without a context and gets -1.
  Scene().m_FlowContext = {&Hero(), &Hero().m_vFlows[0], nullptr};
  ExecPlayAnime(Hero(), play);
  Scene().m_FlowContext = {};
  AnimeTimeTable = kept;
  ASSERT_EQ(Hero().m_lAnimeRuns.size(), 2u);
  // The global table is already restored here, so the run must hold rows of its own to still show
  // 12.
  EXPECT_EQ(Hero().m_lAnimeRuns.front().Player.m_vTable[0][0].nPattern, 12);
  EXPECT_EQ(Hero().m_lAnimeRuns.front().nSerial, Hero().m_vFlows[0].m_nSerial);
  EXPECT_EQ(Hero().m_lAnimeRuns.back().Player.m_vTable[0][0].nPattern, 11);
  EXPECT_EQ(Hero().m_lAnimeRuns.back().nSerial, -1);
}

TEST_F(StatusCmdTest, RunCodeReportsErrors) {
  cEdCommand c = MakeCommand(cmdRunCode, 0);
  c.m_strText = "hp = 7";
  // Here 1 means the code ran and 0 that it failed, as with the unclosed bracket below.
  EXPECT_EQ(ExecRunCode(Hero(), c), 1);
  EXPECT_EQ(Hero().m_nHP, 7);
  c.m_strText = "hp = (7";
  EXPECT_EQ(ExecRunCode(Hero(), c), 0);
  // As an item effect its result does not end the list.
  EXPECT_EQ(Hero().RunItemCommands({[] {
    // The code succeeds, and its 1 passed on as the list's result would read as a stage clear.
    cEdCommand e = ItemEffect(21);
    e.m_strText = "sp = 9";
    return e;
  }()}),
            0);
  EXPECT_EQ(Hero().m_nSP, 9);
}

}  // namespace
