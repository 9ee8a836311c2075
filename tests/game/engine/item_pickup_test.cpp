// The pick-up pass by take type, the hand-over's refusals, block items and a headless
// run in which the player takes items.
#include <cmath>

#include "game/engine/message.h"
#include "item_fixture.h"

namespace {

class PickupTest : public ItemTest {
 protected:
  void SetUp() override {
    StartItems();
    // A flow of "アイテムに当たった時" that lasts, so that a start shows.
    cEdFlow touched = MakeFlow(8, {MakeCommand(cmdWait, 50)});
    GiveFlows(Hero(), {touched});
  }
  void Over(const cItem& item) { Place(Hero(), item.m_dX, item.m_dY); }
  void Away() { Place(Hero(), 32 * 25, 32 * 12); }
  bool TouchFlowStarted() { return Hero().m_vFlows[0].m_bRunning != 0; }
};

TEST_F(PickupTest, TakeTypesGiveOncePerItemPerTouchOrNever) {
  struct Case {
    int take;
    int wantFirst;  // SP after 30 sub-steps of touching
    int wantAgain;  // SP after leaving and touching again
    bool stays;
    bool starts;  // flows of "アイテムに当たった時" start
  };
  const Case cases[] = {
      {0, 1, 1, false, true},
      {1, 1, 2, true, true},
      {2, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.take);
    g_lPlayItem.clear();
    Hero().m_TouchList.clear();
    Hero().m_vFlows[0].Stop(Hero());
    Hero().ResetFlowFrameFlags();
    Hero().m_nSP = 0;
    cItem& item = AddItem(4, 10, ItemEntry({StatusEffect(kStatSp, kOpAdd, 1)}, c.take));
    const double x = item.m_dX, y = item.m_dY;
    Over(item);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(Scene().CheckItems(Hero()), 0);
    EXPECT_EQ(Hero().m_nSP, c.wantFirst);
    EXPECT_EQ(TouchFlowStarted(), c.starts);
    EXPECT_EQ(g_lPlayItem.size(), c.stays ? 1u : 0u);
    Away();
    Scene().CheckItems(Hero());
    Place(Hero(), x, y);
    Scene().CheckItems(Hero());
    EXPECT_EQ(Hero().m_nSP, c.wantAgain);
  }
}

TEST_F(PickupTest, EdgesTouch) {
  cItem& item = AddItem(4, 10, ItemEntry({StatusEffect(kStatSp, kOpAdd, 1)}, 1));
  const HITRECT2& box = Hero().m_ItemHitBox;
  // The box's right column reaching the item's left edge takes it; one dot short does not.
  const double edge = std::ceil(item.m_dX);
  Place(Hero(), Hero().m_dX + (edge - box.dR) - 1, item.m_dY);
  Scene().CheckItems(Hero());
  EXPECT_EQ(Hero().m_nSP, 0);
  Place(Hero(), Hero().m_dX + 1, item.m_dY);
  ASSERT_EQ(box.dR, edge);
  Scene().CheckItems(Hero());
  EXPECT_EQ(Hero().m_nSP, 1);
}

TEST_F(PickupTest, HeldAbsentAndEmptyItemsGiveNothing) {
  cItem& held = AddItem(4, 10, ItemEntry({StatusEffect(kStatSp, kOpAdd, 1)}));
  held.m_bHeld = 1;
  cItem& absent = AddItem(4, 10, ItemEntry({StatusEffect(kStatSp, kOpAdd, 1)}));
  absent.m_bPresent = 0;
  Over(held);
  EXPECT_EQ(Scene().CheckItems(Hero()), 0);
  EXPECT_EQ(Hero().m_nSP, 0);
  EXPECT_EQ(g_lPlayItem.size(), 2u);
  EXPECT_FALSE(TouchFlowStarted());

  cItem empty;
  cEdItem e = ItemEntry({StatusEffect(kStatSp, kOpAdd, 1)});
  e.m_sGraphic = 0;
  empty.Init(0, e, 0);
  empty.m_bPresent = 1;
  EXPECT_EQ(GiveItemToHero(&empty, Hero()), 0);
  EXPECT_EQ(GiveItemToHero(nullptr, Hero()), 0);
  EXPECT_EQ(Hero().m_nSP, 0);
}

TEST_F(PickupTest, AHeldItemReachesThePlayerThroughItsCharasDeath) {
  cItem held;
  cEdItem e = ItemEntry({StatusEffect(kStatSp, kOpAdd, 4)});
  held.Init(0, e, 1);
  cEdChara c;
  c.m_sGraphic = 2;
  c.m_cControl = 1;
  c.m_cSide = 1;
  c.m_cGiant = 1;
  Scene().CreateStageCharas(8, 10, c, &held);
  cChara& holder = g_lPlayChara.back();
  EXPECT_EQ(holder.Die(), 0);
  EXPECT_EQ(Hero().m_nSP, 4);
}

TEST_F(PickupTest, AnItemThatEndsTheStageIsGoneBeforeThePassReports) {
  cItem& item = AddItem(4, 10, ItemEntry({ItemEffect(kItemStageClear), StatusEffect(kStatSp, kOpAdd, 1)}));
  cItem& later = AddItem(4, 10, ItemEntry({StatusEffect(kStatSp, kOpAdd, 1)}));
  later.m_nId = 99;
  Over(item);
  EXPECT_EQ(Scene().CheckItems(Hero()), 1);
  ASSERT_EQ(g_lPlayItem.size(), 1u);
  EXPECT_EQ(g_lPlayItem.front().m_nId, 99);  // the pass stopped before the next item
  EXPECT_EQ(Hero().m_nSP, 0);

  Hero().m_nHP = 5;
  AddItem(4, 10, ItemEntry({StatusEffect(kStatHp, kOpSet, 0)}));
  g_lPlayItem.pop_front();
  EXPECT_EQ(Scene().CheckItems(Hero()), 2);
}

TEST_F(PickupTest, TakenItemRisesOverThePlayer) {
  cEdItem e = ItemEntry({});
  e.m_bShowOnHead = 1;
  e.m_cGraphicSrc = 1;
  e.m_sGraphic = 5;
  e.m_sFrame = 2;
  Over(AddItem(4, 10, e));
  const size_t before = Scene().m_MessageList.size();
  Scene().CheckItems(Hero());
  ASSERT_EQ(Scene().m_MessageList.size(), before + 1);
  const cMessage& m = Scene().m_MessageList.back();
  EXPECT_EQ(m.m_nKind, MSGKIND_PICTURE);
  EXPECT_EQ(m.m_nPicKind, 1);
  EXPECT_EQ(m.m_nPicNo, 5);
  EXPECT_EQ(m.m_nPicOffset, 2);
  EXPECT_EQ(m.m_nCharaId, Hero().m_nId);
  EXPECT_EQ(m.m_nTimer, 30);
}

TEST_F(PickupTest, SoundOfTheItemPlays) {
  struct SoundBridge : RecordingBridge {
    std::vector<int> vSe;
    void PlaySound(int slot) override {
      if (slot > SOUND_SLOT_DATABASE) vSe.push_back(slot - SOUND_SLOT_DATABASE);
    }
  } bridge;
  SetPlayServices(&bridge);
  cEdItem quiet = ItemEntry({});
  cEdItem loud = ItemEntry({});
  loud.m_sSound = 3;
  Over(AddItem(4, 10, quiet));
  AddItem(4, 10, loud);
  Scene().CheckItems(Hero());
  SetPlayServices(&Bridge());
  EXPECT_EQ(bridge.vSe, std::vector<int>{3});
}

// A stage where the player stands on a block that gives an item, walks over an item that
// heals and over one whose effect gives it a flow that counts in its variable 1.
class ItemRunTest : public ItemTest {
 protected:
  std::vector<uint64_t> Play() {
    StageBuilder sb(20, 15, 2);
    sb.Floor(14, 0, 19);
    cStage& st = sb.Stage();
    st.m_vItemPalette.resize(2);
    st.m_vItemPalette[1] = ItemEntry({StatusEffect(kStatSp, kOpAdd, 5)});
    cEdBlock& giver = sb.Block(1, 14);
    giver.m_cItemSrc = 2;
    giver.m_sItemNum = 1;
    cEdItem& heal = sb.Item(4, 13);
    heal.m_vEffect = {StatusEffect(kStatHp, kOpAdd, 10)};
    cEdCommand count = MakeCommand(cmdRunCode, 0);
    count.m_strText = "v1 = v1 + 1";
    cEdItem& flows = sb.Item(7, 13);
    flows.m_vEffect = {ChangeFlowEffect(0, 0, {MakeFlow(0, {count})})};
    StartItems(sb);
    m_Driver->dWalkSpeed = 1.0;
    std::vector<uint64_t> digests;
    m_Driver->Run(40, nullptr, &digests);
    m_Driver->Run(
        120,
        [](int) {
          return FrameInput{DIR_RIGHT, 0};
        },
        &digests);
    return digests;
  }
};

// The player walks over an item whose "ステータスの操作" raises 自分's 体当たりの威力 (0 for
// the player before), then into a computer character: 自分 is the taker, whose power is
// raised, and the character loses HP to the player's body in steps of that power.
TEST_F(ItemRunTest, AnItemRaisesItsTakersBodyPowerAndTheTakersBodyHurtsWithIt) {
  StageBuilder sb(20, 15, 2);
  sb.Floor(14, 0, 19);
  sb.Item(4, 13).m_vEffect = {StatusEffect(kStatBodyPower, kOpAdd, 7)};
  sb.Chara(9, 13).m_nHP = 100;
  StartItems(sb);
  ASSERT_EQ(Hero().m_Entry.m_nBodyPower, 0);
  ASSERT_EQ(g_lPlayChara.size(), 1u);
  m_Driver->dWalkSpeed = 1.0;
  m_Driver->Run(40);
  m_Driver->Run(200, [](int) { return FrameInput{DIR_RIGHT, 0}; });
  EXPECT_TRUE(g_lPlayItem.empty()) << "the item was not taken";
  EXPECT_EQ(Hero().m_Entry.m_nBodyPower, 7);
  ASSERT_EQ(g_lPlayChara.size(), 1u);
  const int32_t lost = 100 - g_lPlayChara.front().m_nHP;
  EXPECT_GT(lost, 0) << "the player's body did not hurt the character";
  EXPECT_EQ(lost % 7, 0) << lost;
}

TEST_F(ItemRunTest, PlayerTakesABlockItemAHealAndAFlowChange) {
  const std::vector<uint64_t> first = Play();
  EXPECT_EQ(Hero().m_nHP, 60);
  EXPECT_EQ(Hero().m_nSP, 5);  // the block gave once while the player stood on it
  EXPECT_TRUE(g_lPlayItem.empty());
  ASSERT_EQ(Hero().m_vFlows.Size(), 1);
  EXPECT_GT(Hero().m_vVars.At(1), 0);  // the flow the item gave runs every frame
  const std::vector<uint64_t> second = Play();
  EXPECT_EQ(first, second);
}

}  // namespace
