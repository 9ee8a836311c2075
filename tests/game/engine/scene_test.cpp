// Stage set-up, run-time spawning, timers, activation, condition lists and whole runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/global/globals.h"
#include "engine_test.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "platform/core/crt_rand.h"

namespace {

// The clone count excludes the original, so 3 asks for four charas. The original stands at x = (10
// + 5) * 32 = 480 in grid pixels, clone 1 at 230, clone 2 at -20 and clone 3 at -270. A clone that
// falls off the grid uses up no serial: the two that remain are 1 and 2, and the next free one is
// 3.
TEST_F(EngineTest, ClonesTakeSerialsInCreationOrderAndSkipTheGrid) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  cEdChara& e = sb.Chara(5, 5);
  e.m_cCloneNum = 3;
  e.m_sCloneX = -250;  // clones 2 and 3 fall off the grid's left edge
  Start(sb);
  std::vector<int> ids;
  for (const cChara& c : g_lPlayChara) ids.push_back(c.m_nId);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));  // the player took serial 0
  EXPECT_EQ(Scene().m_nObjSerial, 3);
  EXPECT_EQ(g_lPlayChara.back().m_wCloneNo, 1);
}

TEST_F(EngineTest, HeldItemsTravelWithTheirChara) {
  // The same stage is built with and without the hold flag. An item taken by a chara leaves the
  // list of placed items, so two placed items become one in play; without the flag both stay and
  // the chara carries nothing.
  for (int held = 0; held <= 1; ++held) {
    StageBuilder sb(20, 15, 1);
    sb.Player(1, 1);
    sb.Item(3, 3);  // placed item 0 in row order
    sb.Item(5, 5);  // placed item 1
    cEdChara& e = sb.Chara(5, 5);
    e.m_bHoldItem = static_cast<uint8_t>(held);
    e.m_nHeldItem = held ? 1 : -1;
    Start(sb);
    ASSERT_EQ(g_lPlayChara.size(), 1u);
    const cItem* carried = g_lPlayChara.front().m_Item.Get();
    EXPECT_EQ(carried != nullptr && carried->m_bHeld == 1, held == 1) << held;
    EXPECT_EQ(g_lPlayItem.size(), held ? 1u : 2u) << held;
  }
}

TEST_F(EngineTest, AHeldItemIndexBeyondThePlacedItemsIsIgnored) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Chara(5, 5).m_nHeldItem = 7;
  Start(sb);
  ASSERT_EQ(g_lPlayChara.size(), 1u);
  EXPECT_EQ(g_lPlayChara.front().m_Item.Get(), nullptr);
}

TEST_F(EngineTest, ShotCheckSchedule) {
  // Each row gives, sub-step by sub-step, whether shots are checked. With n sub-steps and a
  // response r from 1 to n, check i falls on sub-step i * n / r, truncated: for n = 10 and r = 4
  // that is 0, 2, 5 and 7. A response of 0, or one above n, checks on every sub-step. Level 13 has
  // only 3 sub-steps, hence its short row.
  struct Case {
    int level, response;
    std::vector<int> steps;
  } cases[] = {
      {10, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {10, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
      {10, 4, {1, 0, 1, 0, 0, 1, 0, 1, 0, 0}},
      {2, 5, {1, 1}},
      {13, 0, {1, 1, 1}},
      {3, 2000000000, {1, 1, 1}},  // a damaged response value
  };
  for (const Case& k : cases) {
    StageBuilder sb(20, 15, k.level);
    sb.Player(1, 1);
    sb.Stage().m_nShotPrecision = k.response;
    Start(sb);
    // The steps are copied into a vector so that a difference in length fails as well as a wrong
    // flag.
    EXPECT_EQ(std::vector<int>(Scene().m_ShotCheckSteps.begin(), Scene().m_ShotCheckSteps.end()), k.steps)
        << k.level << "/" << k.response;
  }
}

TEST_F(EngineTest, SubStepsAndSpeedCapsByCollisionLevel) {
  // In these cases levels up to 10, and level 20, run as many sub-steps as their number and cap
  // the speed at 6 per level: 3 gives 18, 20 gives 120. Levels 13 and 19 run level - 10 sub-steps,
  // 3 and 9, but keep the cap of 60 that level 10 has.
  struct Case {
    int level, b;
    double cap;
  } cases[] = {{1, 1, 6}, {3, 3, 18}, {10, 10, 60}, {13, 3, 60}, {19, 9, 60}, {20, 20, 120}};
  for (const Case& k : cases) {
    StageBuilder sb(20, 15, k.level);
    sb.Player(1, 1);
    Start(sb);
    EXPECT_EQ(cScenePlay::SubSteps(), k.b) << k.level;
    EXPECT_DOUBLE_EQ(cScenePlay::Stage().m_dSpeedCap, k.cap) << k.level;
    // The total is cumulative, so only the difference across one frame shows the sub-steps of that
    // frame.
    const int before = Scene().m_nSubStepTotal;
    m_Driver->Step();
    EXPECT_EQ(Scene().m_nSubStepTotal - before, k.b) << k.level;
  }
}

TEST_F(EngineTest, TimeLimitStartValuesAndTimeOver) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  // The floor keeps the player from falling out of the stage, which would be another cause of
  // death than the clock.
  sb.Floor(14, 0, 19);
  Start(sb);
  EXPECT_EQ(Scene().m_nTimeLeft, 999);
  EXPECT_EQ(Scene().m_bNoTimeLimit, 1);

  // The builder is changed and started again; without a limit the clock showed 999, now it must
  // show the stage's own value.
  sb.Stage().m_bTimeLimit = 1;
  sb.Stage().m_nTimeLimit = 3;
  Start(sb);
  EXPECT_EQ(Scene().m_nTimeLeft, 3);
  // One unit of time lasts 60 frames, so a limit of 3 ends on frame 180. The loop watches the
  // frame counter rather than its own steps, because the fade-in and intro take steps without
  // counting frames.
  for (int steps = 0; Scene().m_nFrame < 179; ++steps) {
    ASSERT_LT(steps, 1000) << "the play frames do not count";
    m_Driver->Step();
  }
  EXPECT_EQ(Hero().m_bDead, 0);
  // The time left is rounded up: one frame before the end it still shows 1, and it reaches 0 on
  // the very frame that kills the player.
  EXPECT_EQ(Scene().m_nTimeLeft, 1);
  m_Driver->Step();
  EXPECT_EQ(Scene().m_nFrame, 180);
  EXPECT_EQ(Scene().m_nTimeLeft, 0);
  EXPECT_EQ(Hero().m_bDead, 1);
  ASSERT_FALSE(Bridge().vSounds.empty());
  EXPECT_EQ(Bridge().vSounds.back().second, 8);
}

TEST_F(EngineTest, PlayTimeCountsCentiseconds) {
  StartPlain(20, 15, 1);
  // 3600 frames at 60 a second are 60 seconds, or 6000 hundredths.
  m_Driver->Run(3600);
  EXPECT_EQ(Scene().m_nPlayTime, 6000);
  // One frame short of the end of the timer. The next step makes 360000 frames, which would be
  // 600000 hundredths, but the time is held at 599999. The step after that must leave the frame
  // count alone too, or the two would drift apart.
  Scene().m_nPlayFrames = 359999;
  m_Driver->Step();
  EXPECT_EQ(Scene().m_nPlayTime, 599999);
  m_Driver->Step();
  EXPECT_EQ(Scene().m_nPlayFrames, 360000);  // stopped with the timer
}

TEST_F(EngineTest, ViewIsCentredOnThePlayer) {
  StageBuilder sb(60, 40, 1);
  sb.Player(30, 20);
  Start(sb);
  const cHero& h = Hero();
  // Half of the 640 x 480 view is taken from the player's position and half of the player's size
  // is added, so the player's middle lies in the middle of the view. The shift halves the size as
  // an integer, and the expected value has to do the same.
  EXPECT_DOUBLE_EQ(Scene().m_ScrollX.m_dPos, h.m_dX - 320 + (h.m_nW >> 1));
  EXPECT_DOUBLE_EQ(Scene().m_ScrollY.m_dPos, h.m_dY - 240 + (h.m_nH >> 1));
  // Near the corner the view stops at the stage.
  StageBuilder corner(60, 40, 1);
  corner.Player(0, 0);
  Start(corner);
  // Positions count from the corner of the grid, which has a margin of 10 cells around the stage.
  // The stage itself therefore begins at 10 * 32 = 320, and that is the smallest scroll position
  // on both axes.
  EXPECT_DOUBLE_EQ(Scene().m_ScrollX.m_dPos, 320);
  EXPECT_DOUBLE_EQ(Scene().m_ScrollY.m_dPos, 320);
}

TEST_F(EngineTest, AStageWithoutAPlayerClosesCleanly) {
  StageBuilder sb(20, 15, 1);
  sb.Chara(5, 5);
  // The driver is stepped from its creation, without the usual start, so the five steps include
  // the fade-in and the intro.
  sb.Install();
  m_Driver = std::make_unique<PlayDriver>();
  m_Driver->Run(5);
  EXPECT_GE(m_Driver->Bridge().nCloseRequests, 1);
  EXPECT_TRUE(g_vPlayHero.empty());              // nothing plays; no chara stands in for the player
  EXPECT_EQ(m_Driver->Scene().m_nFrame, 5 - 2);  // the frames run empty (after fade-in and intro)
}

TEST_F(EngineTest, ABadForceJoinsGroupZero) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  // Force 12 has no group of its own. The chara's force is rewritten to 0 as well as its group, so
  // the two agree; the player is the other member there.
  sb.Chara(5, 5).m_cSide = 12;
  Start(sb);
  EXPECT_EQ(g_lPlayChara.front().m_nForce, 0);
  EXPECT_EQ(Scene().m_CharaGroups[0].size(), 2u);  // the player and the chara
}

// The grid's cells are the stage's blocks, each at its own place: cells that share a
// value are made from one play cell (without the inheritance flags, which play never
// reads), and none takes another's position or attributes.
TEST_F(EngineTest, TheBlockGridHoldsEachStageBlockAtItsPlace) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  cEdBlock floor;
  floor.m_sGraphic = 1;
  floor.m_cBlockType = 1;
  floor.m_cIneffSide = -1;
  // The flags are filled on purpose: only a block that has them can show that the play cell was
  // made without them.
  floor.m_bbInherit = V<int8_t>(cEdBlock::kGroups, 1);
  cEdBlock spikes = floor;
  spikes.m_sGraphic = 7;
  spikes.m_cBlockType = 2;
  spikes.m_cIneffSide = 1;
  cStage& st = sb.Stage();
  // Runs of shared values, and a cell written through a reference (a value of its own).
  for (int x = 0; x < 20; ++x) st.m_vBlock.Set(static_cast<size_t>(st.CellIndex(x, 14)), x % 3 == 2 ? spikes : floor);
  sb.Block(4, 10).m_sGraphic = 5;
  Start(sb);
  // Stage coordinates are shifted by the grid's margin before the lookup, while the block inside
  // the cell must still report its stage position. The grid also keeps an attribute for each force
  // beside the cell, and that copy must equal what the cell itself works out.
  auto expectCell = [&](int x, int y, const cEdBlock& want) {
    const int index = Scene().CellIndex(x + GRID_MARGIN_CELLS, y + GRID_MARGIN_CELLS);
    const cBlockType& cell = Scene().Cell(index);
    EXPECT_EQ(cell.m_Block.m_sGraphic, want.m_sGraphic) << x << "," << y;
    EXPECT_EQ(cell.m_Block.m_cBlockType, want.m_cBlockType) << x << "," << y;
    EXPECT_EQ(cell.m_Block.m_sCellX, x);
    EXPECT_EQ(cell.m_Block.m_sCellY, y);
    EXPECT_TRUE(cell.m_Block.m_bbInherit.empty()) << x << "," << y;
    for (int force = 0; force < 3; ++force)
      EXPECT_EQ(Scene().GridAttr(index, force), Scene().Cell(index).GetAttr(force)) << x << "," << y << " " << force;
  };
  // Columns 2, 5, 8 up to 17 hold spikes and the others floor, so equal cells lie both side by
  // side and apart. A position leaking through a shared cell would show up here.
  for (int x = 0; x < 20; ++x) expectCell(x, 14, x % 3 == 2 ? spikes : floor);
  cEdBlock own;
  own.m_sGraphic = 5;
  own.m_cBlockType = 1;
  expectCell(4, 10, own);
  // The right-hand neighbour of the block written by reference must still be empty, which shows
  // that the write gave one cell its own value and did not reach the value it shared before.
  EXPECT_EQ(Scene().Cell(Scene().CellIndex(5 + GRID_MARGIN_CELLS, 10 + GRID_MARGIN_CELLS)).m_Block.m_sGraphic, 0);
}

// The placed figures of one animation set share its motion table, made as the set gives
// it; a figure whose table or set changes in play changes no other figure.
TEST_F(EngineTest, FiguresOfAnAnimationSetShareItsMotionTable) {
  V<cDbAnimeSet> saved = g_Database.m_vAnimeSet;
  g_Database.m_vAnimeSet.resize(3);
  for (int n = 1; n <= 2; ++n) {
    cDbAnimeSet& set = g_Database.m_vAnimeSet[static_cast<size_t>(n)];
    set.m_vMotion.resize(2);
    for (int m = 0; m < 2; ++m) {
      set.m_vMotion[static_cast<size_t>(m)].m_vPattern.resize(2);
      for (int k = 0; k < 2; ++k) {
        cDbAnimePattern& p = set.m_vMotion[static_cast<size_t>(m)].m_vPattern[static_cast<size_t>(k)];
        // The number tells where a pattern came from: set 2, motion 1, pattern 1 gives 211. A
        // frame taken from the wrong set or motion is then visible in the expected lists.
        p.m_nFrame = n * 100 + m * 10 + k;
        p.m_nTime = k + 1;
      }
    }
  }
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1).m_sAnimeSet = 1;
  // These three figures and the player use set 1, the figure after them set 2. The list keeps the
  // order of creation, so charas[3] is the odd one out.
  for (int x = 4; x <= 6; ++x) sb.Chara(x, 5).m_sAnimeSet = 1;
  sb.Chara(8, 5).m_sAnimeSet = 2;
  Start(sb);
  ASSERT_EQ(g_lPlayChara.size(), 4u);
  std::vector<cChara*> charas;
  for (cChara& c : g_lPlayChara) charas.push_back(&c);
  const cAnimeTable& first = charas[0]->m_Anime.m_vTable;
  EXPECT_TRUE(first.SharesWith(Hero().m_Anime.m_vTable));
  EXPECT_TRUE(first.SharesWith(charas[1]->m_Anime.m_vTable));
  EXPECT_TRUE(first.SharesWith(charas[2]->m_Anime.m_vTable));
  EXPECT_FALSE(first.SharesWith(charas[3]->m_Anime.m_vTable));
  // As the set gives it: each motion's patterns with their times in ticks, then a loop.
  auto frames = [](const cAnimeTable& t) {
    std::vector<int> out;
    for (const V<ANIMEFRAME>& anime : t) {
      for (const ANIMEFRAME& f : anime) {
        out.push_back(f.nPattern);
        out.push_back(f.nTime);
      }
    }
    return out;
  };
  // One unit of time in the set becomes 6 ticks at this collision level, so the times 1 and 2 give
  // 6 and 12. Each motion is closed by a loop entry, which the set does not contain.
  EXPECT_EQ(frames(first), (std::vector<int>{100, 6, 101, 12, ANIME_LOOP, 0, 110, 6, 111, 12, ANIME_LOOP, 0}));
  EXPECT_EQ(frames(charas[3]->m_Anime.m_vTable),
            (std::vector<int>{200, 6, 201, 12, ANIME_LOOP, 0, 210, 6, 211, 12, ANIME_LOOP, 0}));
  // One figure's frame changed, another's set changed: the rest play on as before.
  charas[0]->m_Anime.m_vTable[0][0].nPattern = 999;
  // The write just before must have given the first figure a table of its own. This change of set
  // then replaces only the second figure's table; the third must still share with the player.
  charas[1]->SetAnimeSet(2, 1);
  EXPECT_EQ(frames(charas[1]->m_Anime.m_vTable), frames(charas[3]->m_Anime.m_vTable));
  EXPECT_TRUE(charas[2]->m_Anime.m_vTable.SharesWith(Hero().m_Anime.m_vTable));
  EXPECT_EQ(frames(charas[2]->m_Anime.m_vTable),
            (std::vector<int>{100, 6, 101, 12, ANIME_LOOP, 0, 110, 6, 111, 12, ANIME_LOOP, 0}));
  EXPECT_EQ(charas[0]->m_Anime.m_vTable[0][0].nPattern, 999);
  g_Database.m_vAnimeSet = saved;
}

TEST_F(EngineTest, SummonedBlocks) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  Start(sb);
  cEdBlock solid;
  solid.m_sGraphic = 3;
  solid.m_cBlockType = 1;
  solid.m_cIneffSide = -1;
  auto cellAt = [&](int gx, int gy) -> cBlockType& { return Scene().Cell(Scene().CellIndex(gx, gy)); };
  cScenePlay::SUMMON place;

  // Positions are given in grid pixels with the margin included: 20 * 32 and 18 * 32 name grid
  // cell (20, 18), which is stage cell (10, 8).
  Scene().SetBlockAt(20 * 32, 18 * 32, place, solid);
  EXPECT_EQ(cellAt(20, 18).m_Block.m_sGraphic, 3);
  cScenePlay::SUMMON erase;
  erase.nMode = 1;
  erase.bFailOnHero = 1;  // ignored by erasing
  Scene().SetBlockAt(20 * 32, 18 * 32, erase, solid);
  EXPECT_EQ(cellAt(20, 18).m_Block.m_sGraphic, 0);

  // Toggling: once per firing; a new firing may toggle back.
  cScenePlay::SUMMON toggle;
  toggle.nMode = 2;
  // A firing can reach the same cell more than once. Without the mark that begins a firing, the
  // second call would remove the block that the first one had just placed.
  Scene().BeginToggleFiring();
  Scene().SetBlockAt(20 * 32, 18 * 32, toggle, solid);
  Scene().SetBlockAt(20 * 32, 18 * 32, toggle, solid);
  EXPECT_EQ(cellAt(20, 18).m_Block.m_sGraphic, 3);
  Scene().BeginToggleFiring();
  Scene().SetBlockAt(20 * 32, 18 * 32, toggle, solid);
  EXPECT_EQ(cellAt(20, 18).m_Block.m_sGraphic, 0);

  // Over the player: refused with the fail flag, else placed with the crush grace.
  const cHero& h = Hero();
  const double hx = h.m_dX, hy = h.m_dY;
  cScenePlay::SUMMON careful;
  careful.bFailOnHero = 1;
  Scene().SetBlockAt(hx, hy, careful, solid);
  // Adding half a cell and half a pixel before dividing by 32 picks the nearest cell: x = 352
  // gives 368 and cell 11, while x = 368 gives 384 and cell 12.
  const int gx = static_cast<int>(hx + 16.5) >> 5, gy = static_cast<int>(hy + 16.5) >> 5;
  EXPECT_EQ(cellAt(gx, gy).m_Block.m_sGraphic, 0);
  // The refused call left the cell empty, so the same place can be tried again without the flag.
  // The block then stands on the player, who gets a grace of 2 rather than being crushed at once.
  Scene().SetBlockAt(hx, hy, place, solid);
  EXPECT_EQ(cellAt(gx, gy).m_Block.m_sGraphic, 3);
  EXPECT_EQ(h.m_nCrushGrace, 2);
}

TEST_F(EngineTest, NoSummonBlocksProtectTheirCellByTheCompatibilitySetting) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  cEdBlock& guard = sb.Block(5, 5);
  guard.m_bNoSummon = 1;
  // The condition asks for stage variable 1 to equal 99, which is not met here, so the guarding
  // block is in the cell but absent from play.
  cEdCondition never;
  never.m_cKind = condStageVar;
  never.m_nVarIndex = 1;
  never.m_cCompare = 0;
  never.m_nValue = 99;
  guard.m_vCondition.push_back(never);  // the block does not appear
  cEdBlock other;
  other.m_sGraphic = 4;
  for (int compat = 0; compat <= 1; ++compat) {
    // The stage is started anew for each setting, because the first pass overwrites the guarded
    // cell. With the setting on, the block protects its cell even while absent and graphic 1
    // stays; with it off, the new block's graphic 4 takes over.
    Start(sb);
    g_SystemData.m_bCompatSummon = compat;
    Scene().SetBlockAt(15 * 32, 15 * 32, cScenePlay::SUMMON(), other);
    EXPECT_EQ(Scene().Cell(Scene().CellIndex(15, 15)).m_Block.m_sGraphic, compat ? 1 : 4) << compat;
  }
}

TEST_F(EngineTest, SpawnedCharaIsRefusedOnASolidPlace) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Block(5, 5);
  Start(sb);
  cEdChara e;
  e.m_sGraphic = 2;
  e.m_cControl = 1;
  e.m_cGiant = 1;
  cScenePlay::SUMMON timed;
  timed.bRange = 1;
  timed.nRange = 2;
  // Grid cell (15, 15) is stage cell (5, 5), where the solid block stands, so nothing is created
  // and the caller gets null. Two rows and columns of empty cells away the same call succeeds.
  EXPECT_EQ(Scene().SpawnChara(15 * 32, 15 * 32, 3, 1, timed, e), nullptr);
  cChara* c = Scene().SpawnChara(12 * 32, 12 * 32, 3, 1, timed, e);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->m_nForce, 3);
  // A range of 2 is in tenths of a second: 2 * 1 sub-step per frame * 6 frames gives 12 sub-steps.
  EXPECT_EQ(c->m_nVanishCount, 2 * 1 * 6);
  EXPECT_EQ(Scene().m_CharaGroups[3].size(), 1u);
  // Its existence time runs out after 12 sub-steps.
  m_Driver->Run(12);
  EXPECT_EQ(g_lPlayChara.size(), 1u);
  m_Driver->Run(1);
  EXPECT_EQ(g_lPlayChara.size(), 0u);
  EXPECT_EQ(Scene().m_CharaGroups[3].size(), 0u);
}

TEST_F(EngineTest, ActivationRunsInTwoPasses) {
  for (int grouped = 0; grouped <= 1; ++grouped) {
    StageBuilder sb(40, 15, 1);
    sb.Player(1, 1);
    // The view is 20 columns wide and rests at the left edge, so column 35 is out of sight. This
    // chara can only be woken through its group, by one that comes later in the list; a single
    // pass would already have gone by it. The other chara keeps group number 5 in both rounds, so
    // the number alone, without the group flag, must not wake anyone.
    cEdChara& early = sb.Chara(35, 2);  // off screen, first in the list
    early.m_cActArea = 0;
    early.m_bGroup = 1;
    early.m_sGroupNum = 5;
    early.m_cFlight = 1;              // flying: no airborne activity
    cEdChara& late = sb.Chara(5, 5);  // on screen
    late.m_cActArea = 0;
    late.m_bGroup = static_cast<uint8_t>(grouped);
    late.m_sGroupNum = 5;
    Start(sb);
    ASSERT_EQ(g_lPlayChara.size(), 2u);
    EXPECT_EQ(g_lPlayChara.front().m_bActive, grouped) << grouped;
    EXPECT_EQ(g_lPlayChara.back().m_bActive, 1) << grouped;
  }
}

TEST_F(EngineTest, ConditionLists) {
  StartPlain();
  Scene().m_StageVars.At(1) = 5;
  auto cond = [](int var, int code, int value) {
    cEdCondition c;
    c.m_cKind = condStageVar;
    c.m_nVarIndex = static_cast<int16_t>(var);
    c.m_cCompare = static_cast<int8_t>(code);
    c.m_nValue = value;
    return c;
  };
  // Stage variable 1 holds 5, so the first condition (equal to 5) is met and the second (not equal
  // to 5) is not.
  const cEdCondition yes = cond(1, 0, 5), no = cond(1, 1, 5);
  struct Case {
    std::vector<cEdCondition> list;
    int mode;
    bool result;
  } cases[] = {
      {{yes, yes}, 0, true}, {{yes, no}, 0, false}, {{no, yes}, 1, true}, {{no, no}, 1, false},
      {{yes}, 2, false},     {{}, 0, true},         {{}, 1, false},
  };
  // Mode 0 wants all conditions met, mode 1 at least one, and mode 2 gives false even for a list
  // that is met. An empty list follows from that: nothing fails in mode 0, so it is true; nothing
  // succeeds in mode 1, so it is false.
  for (const Case& k : cases) {
    V<cEdCondition> v(k.list.begin(), k.list.end());
    EXPECT_EQ(Scene().CheckConditionList(v, k.mode, &Hero()), k.result) << k.mode << " " << k.list.size();
  }
  // Every comparison code, and the codes beyond 5.
  const struct {
    int code;
    int value;
    bool result;
  } codes[] = {{0, 5, true}, {1, 5, false}, {2, 5, true},  {3, 4, false},
               {4, 4, true}, {5, 5, false}, {6, 5, false}, {-1, 5, false}};
  // The variable is the left-hand side: code 4 with the value 4 asks whether 5 > 4. Code 2 accepts
  // equal values and code 5 does not. Codes outside 0 to 5 are never met, even when the values are
  // equal.
  for (const auto& k : codes) EXPECT_EQ(Scene().CheckCondition(cond(1, k.code, k.value), &Hero()), k.result) << k.code;
  // A variable index outside the vector reads a scratch element instead of memory.
  EXPECT_FALSE(Scene().CheckCondition(cond(900, 0, 5), &Hero()));
}

TEST_F(EngineTest, ABlockAppearsByThePlayersVariables) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  cEdBlock& b = sb.Block(5, 5);
  cEdCondition c;
  c.m_cKind = condCharaVar;
  c.m_nVarIndex = 1;
  c.m_cCompare = 0;
  c.m_nValue = 7;
  b.m_vCondition.push_back(c);
  b.m_bOnceTrue = 1;
  Start(sb);
  // The cell is held by reference and no frame is run below, so each attribute read judges the
  // condition at that moment.
  cBlockType& cell = Scene().Cell(Scene().CellIndex(15, 15));
  EXPECT_EQ(cell.GetAttr(0), 0);  // absent: neither solid nor drawn
  Hero().m_vVars.At(1) = 7;
  // This read is the one that makes the block stick: it is the only time the condition is judged
  // while the variable is 7. Without it the next check would find the block absent.
  EXPECT_EQ(cell.GetAttr(0), 1);
  Hero().m_vVars.At(1) = 0;
  EXPECT_EQ(cell.GetAttr(0), 1);  // sticky
  cell.m_Block.m_cIneffSide = 0;
  EXPECT_EQ(cell.GetAttr(0), 0);  // the player's force is the block's ignored one
}

TEST_F(EngineTest, FlowConditionsLatchPerRunningFlow) {
  StartPlain();
  cEdFlow flow;
  cEdCondition c;
  c.m_cKind = condCharaVar;
  c.m_nVarIndex = 3;
  c.m_cCompare = 2;  // at least
  c.m_nValue = 1;
  flow.m_vCond.push_back(c);
  flow.m_cCondJudge = 0;
  flow.m_bCondLatch = 1;
  // The latch belongs to the caller and is passed by reference, so one flow definition can run for
  // two subjects without one's success counting for the other.
  uint8_t heroLatch = 0, otherLatch = 0;
  cChara& other = AddChara(5, 5);
  Hero().m_vVars.At(3) = 2;
  EXPECT_TRUE(Scene().CheckFlowConditions(flow, heroLatch, &Hero()));
  EXPECT_FALSE(Scene().CheckFlowConditions(flow, otherLatch, &other));  // the subject's own variables
  // The condition now fails for the player as well, so a true result can only come from the latch.
  Hero().m_vVars.At(3) = 0;
  EXPECT_TRUE(Scene().CheckFlowConditions(flow, heroLatch, &Hero()));
  flow.m_bCondLatch = 0;  // without the option the latch is kept but not used
  EXPECT_FALSE(Scene().CheckFlowConditions(flow, heroLatch, &Hero()));
  EXPECT_EQ(heroLatch, 1);
}

TEST_F(EngineTest, StickyAppearanceHoldsOnceMet) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  cEdChara& e = sb.Chara(5, 5);
  cEdCondition c;
  c.m_cKind = condStageVar;
  c.m_nVarIndex = 2;
  c.m_cCompare = 0;
  c.m_nValue = 1;
  e.m_vCondition.push_back(c);
  e.m_bOnceTrue = 1;
  Start(sb);
  // A chara whose condition is not met is still created and listed; only its presence flag is off.
  // Unlike the block above, it is judged in the frame, so each change of the variable needs a step
  // to take effect.
  cChara& ch = g_lPlayChara.front();
  EXPECT_EQ(ch.m_bPresent, 0);
  Scene().m_StageVars.At(2) = 1;
  m_Driver->Step();
  EXPECT_EQ(ch.m_bPresent, 1);
  Scene().m_StageVars.At(2) = 0;
  m_Driver->Step();
  EXPECT_EQ(ch.m_bPresent, 1);
}

TEST_F(EngineTest, ThePauseKeyIsTakenBeforeTheFrame) {
  StartPlain();
  const int frame = Scene().m_nFrame;
  // The key turns the running state 2 into the paused state 3 and keeps the 2 as the state to
  // return to. The frame counter must not move in that same step.
  Bridge().bPauseDown = true;
  m_Driver->Step();
  EXPECT_EQ(Scene().m_nState, 3);
  EXPECT_EQ(Scene().m_nSavedState, 2);
  EXPECT_EQ(Scene().m_nFrame, frame);  // nothing moved
  EXPECT_EQ(Bridge().vSounds.back().second, 4);
}

TEST_F(EngineTest, TheKeyLockHoldsButtonsUntilAllAreReleased) {
  StartPlain();
  // While the lock is on, a pressed button reads as 0 and the lock stays. A frame with nothing
  // pressed lifts it, and only a press after that counts, so a button held over from before cannot
  // act.
  Scene().m_bKeyLock = 1;
  m_Driver->Step({0, 1});
  EXPECT_EQ(g_vInput[0].m_wButton, 0);
  EXPECT_EQ(Scene().m_bKeyLock, 1);
  m_Driver->Step({0, 0});
  EXPECT_EQ(Scene().m_bKeyLock, 0);
  m_Driver->Step({0, 1});
  EXPECT_EQ(g_vInput[0].m_wButton, 1);
}

TEST_F(EngineTest, UseLife) {
  StartPlain();
  // Test play grants a life whatever the count, so it has to be off for the cases to mean
  // anything.
  g_bTestMode = 0;
  struct Case {
    int lives, result, after;
  } cases[] = {{999999, 1, 999999}, {0, 0, 0}, {-3, 0, -3}, {3, 1, 2}};
  // 999999 stands for endless lives: one is granted and the count stays. Zero and negative counts
  // are refused and left as they are, and 3 goes down to 2.
  for (const Case& k : cases) {
    g_SaveData.m_nLives = k.lives;
    EXPECT_EQ(Scene().UseLife(), k.result) << k.lives;
    EXPECT_EQ(g_SaveData.m_nLives, k.after) << k.lives;
  }
  g_bTestMode = 1;
  g_SaveData.m_nLives = 0;
  EXPECT_EQ(Scene().UseLife(), 1);  // a stage test play never runs out
}

TEST_F(EngineTest, TheDeathDecisionFollowsTheDeathPicture) {
  for (int lives : {1, 2}) {
    StageBuilder sb(20, 15, 1);
    sb.Player(1, 1);
    sb.Install();
    // The old driver is destroyed first. Assigning the new one directly would build it while the
    // old one was still alive and run the old destructor afterwards.
    m_Driver.reset();
    m_Driver = std::make_unique<PlayDriver>();
    g_bTestMode = 0;
    g_GameValues.bStartedByEditor = 0;
    g_SaveData.m_nEntryLives = lives;  // entering the scene uses one
    m_Driver->Start();
    ASSERT_EQ(Scene().m_nState, 2);
    EXPECT_EQ(g_SaveData.m_nLives, lives - 1);
    // No floor: the player falls out of the stage.
    int frames = 0;
    while (!Hero().m_bDead && frames < 600) {
      m_Driver->Step();
      ++frames;
    }
    ASSERT_TRUE(Hero().m_bDead);
    // The picture lasts one second's worth of frames, during which the state stays 2. The decision
    // comes on the next step: with 1 entry life none is left after entering, which leads to state
    // 6; with 2 one is left, and state 1 sets the stage up again.
    m_Driver->Run(cScenePlay::Stage().m_nFrameRate);
    EXPECT_EQ(Scene().m_nState, 2) << "decided before the death picture ended";
    m_Driver->Step();
    EXPECT_EQ(Scene().m_nState, lives == 1 ? 6 : 1) << lives;
    if (lives == 2) {
      EXPECT_EQ(Hero().m_bDead, 0);  // the stage was set up again
    }
  }
}

TEST_F(EngineTest, TargetLinksFollowCreationAndRemoval) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Chara(5, 5).m_cCloneNum = 2;
  Start(sb);
  EXPECT_EQ(Hero().m_vTargetedBy.size(), 3u);
  for (const cChara& c : g_lPlayChara) EXPECT_EQ(c.m_lpTarget, &Hero());
  // The original and its two clones each aim at the player, who keeps a list of those aiming at
  // him. Removal must take the chara out of that list too, or a pointer to a deleted chara would
  // stay behind; the loop checks that each remaining link is still a listed chara.
  Scene().RemoveChara(g_lPlayChara.begin());
  EXPECT_EQ(Hero().m_vTargetedBy.size(), 2u);
  for (const cCharaBase* c : Hero().m_vTargetedBy)
    EXPECT_NE(Scene().FindChara(static_cast<const cChara*>(c)), g_lPlayChara.end());
}

TEST_F(EngineTest, ACharaFallingOutOfTheStageDies) {
  StageBuilder sb(20, 15, 2);
  sb.Player(1, 1);
  // The floor covers columns 0 to 4 only: it holds the player, while the chara in column 10 has
  // nothing below it.
  sb.Floor(14, 0, 4);
  sb.Chara(10, 12);
  Start(sb);
  ASSERT_EQ(g_lPlayChara.size(), 1u);
  m_Driver->Run(120);
  EXPECT_EQ(g_lPlayChara.size(), 0u);
  EXPECT_TRUE(std::any_of(Bridge().vSounds.begin(), Bridge().vSounds.end(), [](auto s) { return s.second == 9; }));
}

TEST_F(EngineTest, ACharaKilledByItsOwnCommandsFollowsTheDeathEffectSetting) {
  for (int setting = 0; setting <= 1; ++setting) {
    StageBuilder sb(20, 15, 1);
    sb.Player(1, 1);
    sb.Floor(14, 0, 19);
    sb.Chara(5, 12);
    Start(sb);
    g_SystemData.m_bDeathEffect = setting;
    g_lPlayChara.front().m_nHP = 0;  // as a status operation leaves it
    // Earlier sounds are dropped so that a sound 9 found below can only come from this step.
    Bridge().vSounds.clear();
    Scene().m_bHpCheck = 0;
    m_Driver->Step();
    const bool sound =
        std::any_of(Bridge().vSounds.begin(), Bridge().vSounds.end(), [](auto s) { return s.second == 9; });
    EXPECT_EQ(sound, setting == 1) << setting;
    // With the setting the chara stayed for its death picture, which the drawing ended.
    EXPECT_TRUE(g_lPlayChara.empty()) << setting;
  }
}

// A 40×15 stage with a pit: the player walks right with scripted input, falls in and dies;
// the death decision restarts the attempt.
StageBuilder PitStage() {
  // The floor in row 13 is open from column 20 to 23, and that gap is the pit. The chara, its two
  // clones one cell apart and the item all lie beyond it, so they are simulated although the
  // player falls before reaching them.
  StageBuilder sb(40, 15, 10);
  sb.Player(2, 10);
  sb.Floor(13, 0, 19);
  sb.Floor(13, 24, 39);
  sb.Floor(14, 0, 19);
  sb.Block(12, 9);  // a ceiling block over the way
  cEdChara& e = sb.Chara(30, 11);
  e.m_cCloneNum = 2;
  e.m_sCloneX = 32;
  sb.Item(28, 12);
  return sb;
}

// The input depends on the frame number alone, which makes the runs repeatable: 40 frames left,
// 460 right, then nothing pressed.
FrameInput WalkScript(int frame) {
  FrameInput in;
  if (frame < 40)
    in.wDir = DIR_LEFT;
  else if (frame < 500)
    in.wDir = DIR_RIGHT;
  return in;
}

std::vector<uint64_t> PitRun(int frames, int* deaths, int* restarts) {
  StageBuilder sb = PitStage();
  sb.Install();
  PlayDriver d(7);
  d.dWalkSpeed = 0.3;
  d.Start();
  std::vector<uint64_t> digests;
  int dead = 0, restart = 0;
  for (int i = 0; i < frames; ++i) {
    const int before = d.Scene().m_nState;
    d.Step(WalkScript(i));
    // A digest is taken for each frame rather than once at the end, so that a difference between
    // two runs shows the frame where they part.
    digests.push_back(DigestPlayState(d.Scene()).nHash);
    // Only the first death is kept, counted from 1, so 0 can mean that the player never died.
    if (!g_vPlayHero.empty() && g_vPlayHero[0].m_bDead && dead == 0) dead = i + 1;
    // A change from state 2 straight to state 1 is a restart after a death; staying in state 1
    // over several frames is not counted again.
    if (before == 2 && d.Scene().m_nState == 1) ++restart;
  }
  *deaths = dead;
  *restarts = restart;
  return digests;
}

TEST(PlayRun, PlayerWalksIntoThePitAndTheRunRepeatsExactly) {
  ProjectGuard guard;
  int dead1 = 0, restarts1 = 0, dead2 = 0, restarts2 = 0;
  const std::vector<uint64_t> a = PitRun(600, &dead1, &restarts1);
  // The second run follows in the same process with the same seed, so state left over from the
  // first one would show up as a difference.
  const std::vector<uint64_t> b = PitRun(600, &dead2, &restarts2);
  EXPECT_GT(dead1, 0) << "the player never fell";
  EXPECT_GE(restarts1, 1) << "no death decision";
  EXPECT_EQ(a, b);
  EXPECT_EQ(dead1, dead2);
  uint64_t h = 0;
  // Multiplying before mixing in the next digest makes the result depend on the order of the
  // frames, not just on their values. Unsigned overflow wraps by definition, so it is the same on
  // every build.
  for (uint64_t d : a) h = h * 1099511628211ull ^ d;
  std::printf("pit run: death at frame %d, %d restarts, digest %016llx\n", dead1, restarts1,
              static_cast<unsigned long long>(h));
  // Pinned: every build (-O0 with the sanitizers, -O2) gives this sequence. A deliberate
  // change of the engine's behaviour updates the value; any other difference is a fault.
  EXPECT_EQ(h, 0xbab25a8169d68a51ull);
}

TEST(PlayRun, TheSeedIsSetAtEveryStart) {
  ProjectGuard guard;
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Install();
  // The generator is first put in another state, so the final 42 must come from the driver's seed.
  // It also shows that starting this stage has drawn no random number after the seed was set.
  crt::srand(999);
  PlayDriver d(42);
  d.Start();
  EXPECT_EQ(crt::getstate(), 42u);
}

}  // namespace
