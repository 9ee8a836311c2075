// The item command table: how an effect list ends, the message-continuation flag, the
// flow changes and their deferral, the nesting limit and the stage result of
// "アイテムの取得".
#include "item_fixture.h"

namespace {

TEST_F(ItemTest, EffectListEndsAtStageClearOrDeath) {
  StartItems();
  struct Case {
    const char* name;
    cEdCommand first;
    int want;
    int32_t wantSp;  // the SP effect that follows the first one
  };
  const Case cases[] = {
      {"no effect goes on", ItemEffect(itemCmdNone), 0, 5},
      {"status effect goes on", StatusEffect(kStatHp, kOpAdd, 10), 0, 5},
      {"stage clear ends the list with 1", ItemEffect(kItemStageClear), 1, 0},
      {"HP 0 ends the list with 2", StatusEffect(kStatHp, kOpSet, 0), 2, 0},
      {"unknown kind 22 is skipped", ItemEffect(22), 0, 5},
      {"negative kind is skipped", ItemEffect(-1), 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hero().m_nHP = 50;
    Hero().m_nSP = 0;
    const V<cEdCommand> list = {c.first, StatusEffect(kStatSp, kOpAdd, 5)};
    EXPECT_EQ(Hero().RunItemCommands(list), c.want);
    EXPECT_EQ(Hero().m_nSP, c.wantSp);
  }
  // A player already at HP 0 reports its death even after an empty list.
  Hero().m_nHP = 0;
  EXPECT_EQ(Hero().RunItemCommands({}), 2);
}

TEST_F(ItemTest, OnlyTheFirstMessageOfAListOpensAnew) {
  StartItems();
  Scene().m_bItemMsgContinue = 1;
  Hero().RunItemCommands({StatusEffect(kStatSp, kOpAdd, 1)});
  EXPECT_EQ(Scene().m_bItemMsgContinue, 0);  // each list starts afresh
  Hero().RunItemCommands({ItemEffect(kItemMessage)});
  EXPECT_EQ(Scene().m_bItemMsgContinue, 1);
  Hero().RunItemCommands({ItemEffect(itemCmdNone)});
  EXPECT_EQ(Scene().m_bItemMsgContinue, 0);
}

TEST_F(ItemTest, FlowChangesAddReplaceAndDelete) {
  StartItems();
  const int X = 24;
  struct Case {
    const char* name;
    cEdCommand effect;
    V<int> want;
    bool runsGone = false;  // every flow deleted: the animation runs go with them
  };
  const Case cases[] = {
      {"add appends", ChangeFlowEffect(0, 3, {FlowWithId(X)}), {1, 2, 3, 4, X}},
      {"change takes the third flow's place", ChangeFlowEffect(1, 3, {FlowWithId(X), FlowWithId(X)}), {1, 2, X, X, 4}},
      {"change of a missing ID appends", ChangeFlowEffect(1, 9, {FlowWithId(X)}), {1, 2, 3, 4, X}},
      {"change of every flow", ChangeFlowEffect(1, 0, {FlowWithId(X)}), {X}, true},
      {"change reads only the low byte of the ID", ChangeFlowEffect(1, 0x100 + 2, {FlowWithId(X)}), {1, X, 3, 4}},
      {"delete by ID", ChangeFlowEffect(2, 2), {1, 3, 4}},
      {"delete of a missing ID", ChangeFlowEffect(2, 9), {1, 2, 3, 4}},
      {"delete every flow", ChangeFlowEffect(2, 0), {}, true},
      {"unknown operation", ChangeFlowEffect(3, 2), {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveFlows(Hero(), {FlowWithId(1), FlowWithId(2), FlowWithId(3), FlowWithId(4)});
    Hero().m_lAnimeRuns.emplace_back();
    EXPECT_EQ(Hero().RunItemCommands({c.effect}), 0);
    EXPECT_EQ(FlowIds(Hero()), c.want);
    // The running states stay bound to the entry's flows of the same index.
    ASSERT_EQ(Hero().m_Entry.m_vFlow.Size(), Hero().m_vFlows.Size());
    for (int i = 0; i < Hero().m_vFlows.Size(); ++i) {
      EXPECT_EQ(Hero().m_vFlows[i].m_nIndex, i);
      EXPECT_EQ(&Hero().m_vFlows[i].Flow(), &Hero().m_Entry.m_vFlow[i]);
    }
    EXPECT_EQ(Hero().m_lAnimeRuns.empty(), c.runsGone);
    Hero().m_lAnimeRuns.clear();
  }
}

TEST_F(ItemTest, FlowChangeWaitsWhilePlayerOnesFlowsRun) {
  StartItems();
  GiveFlows(Hero(), {FlowWithId(1)});
  const cEdCommand add = ChangeFlowEffect(0, 0, {FlowWithId(2)});

  // Taken while player 1's flows are stepped: kept until its update has run them.
  Scene().m_FlowContext.lpChara = &Hero();
  Hero().RunItemCommands({add});
  Scene().m_FlowContext = {};
  EXPECT_EQ(Hero().m_vFlows.Size(), 1);
  ASSERT_EQ(Hero().m_ItemCmds.Size(), 1);
  Hero().Update(0);
  EXPECT_EQ(FlowIds(Hero()), (V<int>{1, 2}));
  EXPECT_TRUE(Hero().m_ItemCmds.empty());

  // Taken outside any flow of the player (the pick-up pass): at once.
  Hero().RunItemCommands({add});
  EXPECT_EQ(FlowIds(Hero()), (V<int>{1, 2, 2}));
}

TEST_F(ItemTest, PlayersOwnGetItemCommandChangesItsFlowsAfterItsFlowsRan) {
  StartItems();
  const int adds = AddPaletteItem(ItemEntry({ChangeFlowEffect(0, 0, {FlowWithId(7)})}));
  cEdCommand get = MakeCommand(cmdGetItem, 0);
  get.m_vValue = {1, adds};
  cEdFlow every = MakeFlow(0, {get});
  every.m_cId = 1;
  GiveFlows(Hero(), {every});
  m_Driver->Run(1);
  EXPECT_EQ(FlowIds(Hero()), (V<int>{1, 7}));
  EXPECT_TRUE(Hero().m_ItemCmds.empty());
}

TEST_F(ItemTest, ItemsGivingItemsNestAtMostSixteenDeep) {
  StartItems();
  // Entry n gives one SP and then takes itself again.
  const int n = AddPaletteItem(ItemEntry({}));
  cScenePlay::Stage().m_vItemPalette[static_cast<size_t>(n)].m_vEffect = {StatusEffect(kStatSp, kOpAdd, 1),
                                                                          GetItemEffect(n)};
  EXPECT_EQ(ExecGetItem(Hero(), GetItemEffect(n)), 0);
  EXPECT_EQ(Hero().m_nSP, kItemNestLimit);
  EXPECT_EQ(Scene().m_nStageResult, 0);
  // The limit is per nesting, not per play: the next item runs whole again.
  EXPECT_EQ(ExecGetItem(Hero(), GetItemEffect(n)), 0);
  EXPECT_EQ(Hero().m_nSP, 2 * kItemNestLimit);
}

TEST_F(ItemTest, GetItemWritesOnlyAnOutcomeIntoTheStageResult) {
  StartItems();
  const int plain = AddPaletteItem(ItemEntry({StatusEffect(kStatHp, kOpAdd, 10)}));
  const int clear = AddPaletteItem(ItemEntry({ItemEffect(kItemStageClear)}));
  const int deadly = AddPaletteItem(ItemEntry({StatusEffect(kStatHp, kOpSet, 0)}));
  cChara& other = AddChara(5, 5);
  other.m_nHP = other.m_Entry.m_nHP = 40;

  // Run by a stage chara: player 1 receives the effect.
  EXPECT_EQ(ExecGetItem(other, GetItemEffect(plain)), 0);
  EXPECT_EQ(Hero().m_nHP, 60);
  EXPECT_EQ(other.m_nHP, 40);
  Scene().m_nStageResult = 2;
  ExecGetItem(other, GetItemEffect(plain));
  EXPECT_EQ(Scene().m_nStageResult, 2);  // a plain 0 keeps the death decided before
  Scene().m_nStageResult = 0;
  EXPECT_EQ(ExecGetItem(other, GetItemEffect(clear)), 1);
  EXPECT_EQ(Scene().m_nStageResult, 1);
  Scene().m_nStageResult = 0;
  EXPECT_EQ(ExecGetItem(other, GetItemEffect(deadly)), 2);
  EXPECT_EQ(Scene().m_nStageResult, 2);
  // A palette value other than the common (0) and the stage's (1) runs nothing.
  Scene().m_nStageResult = 0;
  EXPECT_EQ(ExecGetItem(other, GetItemEffect(clear, 2)), 0);
  EXPECT_EQ(Scene().m_nStageResult, 0);
}

}  // namespace

namespace {

TEST_F(ItemTest, StageVariablesReachNumber255) {
  StartItems();
  cEdCommand set = StatusEffect(0, kOpSet, 42);
  set.m_vValue[0] = 1;  // 変数
  set.m_vValue[1] = 1;  // ステージ変数
  set.m_vValue[2] = 255;
  EXPECT_EQ(Hero().RunItemCommands({set}), 0);
  EXPECT_EQ(Scene().m_StageVars.At(255), 42);
  EXPECT_EQ(Bridge().nCloseRequests, 0);
}

}  // namespace

namespace {

TEST_F(ItemTest, EveryEffectKindRunsOnABareRecord) {
  StartItems();
  for (int kind = 0; kind < kItemCommandHandlers; ++kind) {
    SCOPED_TRACE(kind);
    ASSERT_NE(ItemCommandEntry(kind), nullptr);
    Hero().m_nHP = 50;
    Scene().m_nStageResult = 0;
    // Values missing from a short record read as 0.
    cEdCommand bare = ItemEffect(kind);
    cEdCommand shorter = bare;
    shorter.m_vValue.clear();
    // All zeros: the stage clear ends the list; "ステータスの操作2" is then "消滅" of the player.
    const int want = kind == kItemStageClear ? 1 : kind == kItemChangeStatus2 ? 2 : 0;
    EXPECT_EQ(Hero().RunItemCommands({bare}), want);
    EXPECT_EQ(Hero().RunItemCommands({shorter}), want);
  }
  EXPECT_EQ(ItemCommandEntry(kItemCommandHandlers), nullptr);
  EXPECT_EQ(ItemCommandEntry(-1), nullptr);
}

}  // namespace
