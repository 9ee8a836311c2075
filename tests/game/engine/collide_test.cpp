// Damage, invincibility and death, the collision groups' touch test, the HP death pass
// and removals while the lists are walked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "data/global/globals.h"
#include "game/engine/instances.h"
#include "game/engine/sceneplay.h"
#include "game/engine/shot.h"
#include "game/flow/codeplay.h"
#include "game/flow/status.h"
#include "game/state/globals.h"
#include "item_fixture.h"
#include "shot_fixture.h"

namespace {

class CollideTest : public FlowTest {
 protected:
  void TearDown() override { g_SystemData.m_bDeathEffect = 0; }

  // The player and one enemy at (5, 5) with the given entries, both standing in the open.
  void StartPair(const std::function<void(cEdChara&, cEdChara&)>& setup) {
    StageBuilder sb(20, 15, 1);
    cEdChara& p = sb.Player(1, 1);
    p.m_nHP = 100;
    cEdChara& e = sb.Chara(5, 5);
    e.m_nHP = 100;
    if (setup) setup(p, e);
    sb.Stage().m_nHeroInvincible = 10;
    sb.Stage().m_nHeroSameCharaInvincible = 30;
    sb.Stage().m_nEnemyInvincible = 10;
    sb.Stage().m_nEnemySameCharaInvincible = 30;
    Start(sb);
    ASSERT_EQ(g_lPlayChara.size(), 1u);
    Overlap();
    Bridge().vSounds.clear();
  }
  cChara& Enemy() { return g_lPlayChara.front(); }
  // Puts the enemy over the player, both on screen.
  void Overlap() {
    Place(Hero(), 400, 400);
    Place(Enemy(), 402, 400);
    Hero().m_bOnScreen = Enemy().m_bOnScreen = 1;
  }
  int Sounds(int n) {
    return static_cast<int>(
        std::count_if(Bridge().vSounds.begin(), Bridge().vSounds.end(), [n](auto s) { return s.second == n; }));
  }
  // Flows that start on the given triggers; each runs a long wait so that it stays running.
  static void GiveTriggerFlows(cCharaBase& f, std::initializer_list<int> kinds) {
    V<cEdFlow>& flows = f.OwnFlows();
    flows.clear();
    for (int k : kinds) flows.push_back(MakeFlow(k, {MakeCommand(cmdWait, 100)}));
    f.SetFlows(nullptr, 0, 0, 0);
  }
  static bool Started(const cCharaBase& f, int i) { return f.m_vFlows[i].m_bRunning != 0; }
  // A 16-dot shot of the force at (x, y), on screen, with power 30 unless setup says else.
  cShot& AddShot(int force, double x, double y, const std::function<void(cEdShot&)>& setup = nullptr) {
    cEdShot r;
    r.SetDefault();
    r.m_cGiant = 1;
    r.m_bUserFaction = 0;
    r.m_cFaction = static_cast<int8_t>(force);
    r.m_cPassBlock = 1;
    r.m_nPower = 30;
    if (setup) setup(r);
    SHOTSPAWN p;
    p.nX = static_cast<int>(x);
    p.nY = static_cast<int>(y);
    p.nW = p.nH = 16;
    cShot& s = Scene().AddShot(Scene().m_nShotSerial++, Hero(), SHOT_KIND_SHOT, r, p);
    s.m_dX = x;
    s.m_dY = y;
    s.m_dRight = x + 15;
    s.m_dBottom = y + 15;
    s.m_rcHit[0] = x;
    s.m_rcHit[1] = y;
    s.m_rcHit[2] = x + 15;
    s.m_rcHit[3] = y + 15;
    s.m_bOnScreen = 1;
    return s;
  }
  bool HasShot(const cShot* shot) {
    for (const cShot& s : Scene().m_ShotList) {
      if (&s == shot) return true;
    }
    return false;
  }
  // A stage palette item with these effects; its number.
  int AddPaletteItem(const cEdItem& e) {
    V<cEdItem>& v = cScenePlay::Stage().m_vItemPalette;
    v.push_back(e);
    return v.Size() - 1;
  }
};

TEST_F(CollideTest, HpAndSpChangesStayInRangeAndShowTheirGauge) {
  StartPair(nullptr);
  cChara& c = Enemy();
  struct Case {
    const char* name;
    int invincible, force, hp, amount;
    int expectHp, expectResult;
    double expectChange;  // gauge units; 0 = no gauge shown
  } cases[] = {
      {"damage", 0, 0, 50, -10, 40, 0, -5.0},
      {"heal stops at the maximum", 0, 0, 95, 10, 100, 0, 2.5},
      {"lethal", 0, 0, 5, -10, 0, 1, 0},
      {"invincible keeps its HP", 1, 0, 50, -10, 50, 0, 0},
      {"invincible still heals", 1, 0, 50, 10, 60, 0, 5.0},
      {"forced change passes invincibility", 1, 1, 50, -10, 40, 0, -5.0},
  };
  for (const Case& k : cases) {
    c.m_Entry.m_cInvincible = static_cast<int8_t>(k.invincible);
    c.m_nHP = k.hp;
    c.m_HPGauge = GAUGE();
    EXPECT_EQ(c.ChangeHP(k.amount, k.force, 1), k.expectResult) << k.name;
    EXPECT_EQ(c.m_nHP, k.expectHp) << k.name;
    EXPECT_DOUBLE_EQ(c.m_HPGauge.dChange, k.expectChange) << k.name;
    EXPECT_EQ(c.m_HPGauge.nTime, k.expectChange != 0 ? 120 : 0) << k.name;
    if (k.expectChange != 0) {
      EXPECT_EQ(c.m_HPGauge.nValue, k.expectHp * 50 / 100) << k.name;
    }
  }
  // No SP to speak of: 1, and no gauge; with a maximum the SP heals up to it.
  c.m_Entry.m_nSP = 0;
  c.m_nSP = 0;
  EXPECT_EQ(c.ChangeSP(5, 1), 1);
  EXPECT_EQ(c.m_SPGauge.nTime, 0);
  c.m_Entry.m_nSP = 20;
  c.m_nSP = 18;
  EXPECT_EQ(c.ChangeSP(5, 1), 0);
  EXPECT_EQ(c.m_nSP, 20);
  EXPECT_DOUBLE_EQ(c.m_SPGauge.dChange, 2 * 50.0 / 20);
  // A maximum lowered to 0 by a status operation shows no gauge instead of dividing by it.
  c.m_Entry.m_nHP = 0;
  c.m_nHP = 0;
  c.m_HPGauge = GAUGE();
  c.ShowHPGauge(5);
  EXPECT_EQ(c.m_HPGauge.nTime, 0);
}

TEST_F(CollideTest, StatusOperationsAndCodeTextsShowTheGaugeOfWhatTheyChanged) {
  StartPair(nullptr);
  cChara& c = Enemy();
  c.m_nHP = 50;
  cEdCommand op = MakeCommand(cmdChangeStatus, 0);
  op.m_vValue.resize(18, 0);
  op.m_vValue[4] = 1;   // HP
  op.m_vValue[5] = 1;   // ＋
  op.m_vValue[7] = 80;  // beyond the maximum: only what is missing is shown
  op.m_vValue[16] = 1;  // with the gauge
  ApplyStatusOperation(c, op);
  EXPECT_EQ(c.m_nHP, 100);
  EXPECT_DOUBLE_EQ(c.m_HPGauge.dChange, 25.0);
  op.m_vValue[7] = -30;
  op.m_vValue[16] = 0;
  c.m_HPGauge = GAUGE();
  ApplyStatusOperation(c, op);
  EXPECT_EQ(c.m_nHP, 70);
  EXPECT_EQ(c.m_HPGauge.nTime, 0) << "no gauge asked for";
  // A code text shows the running chara's change once it has run.
  ASSERT_TRUE(RunCodeText("hp = hp - 20", &c));
  EXPECT_EQ(c.m_nHP, 50);
  EXPECT_DOUBLE_EQ(c.m_HPGauge.dChange, -10.0);
}

TEST_F(CollideTest, BodyDamageIsPowerAgainstDefenceAndTriggersByPowerAndImpact) {
  StartPair(nullptr);
  cChara& e = Enemy();
  cHero& h = Hero();
  GiveTriggerFlows(h, {1, 2});
  struct Case {
    const char* name;
    int hp, power, impact, defence;
    int expectHp;
    bool damageFlow, impactFlow;
    int state = 0;  // "無敵"
  } cases[] = {
      {"power beats defence", 100, 30, 0, 10, 80, true, false},
      {"defence above power: no damage, flows still start", 100, 10, 3, 15, 100, true, true},
      {"negative power heals", 90, -10, 0, 50, 100, true, false},
      {"impact only", 100, 0, 2, 0, 100, false, true},
      {"invincible state: no damage, the damage flow still starts", 100, 30, 0, 0, 100, true, false, 1},
  };
  for (const Case& k : cases) {
    h.SetFlows(nullptr, 0, 0, 0);
    h.m_Entry.m_cInvincible = static_cast<int8_t>(k.state);
    h.m_nHP = k.hp;
    h.m_Entry.m_nDefence = k.defence;
    e.m_Entry.m_nBodyPower = k.power;
    e.m_Entry.m_cBodyImpact = static_cast<int8_t>(k.impact);
    EXPECT_EQ(h.DamageByChara(e), 0) << k.name;
    EXPECT_EQ(h.m_nHP, k.expectHp) << k.name;
    EXPECT_EQ(Started(h, 0), k.damageFlow) << k.name;
    EXPECT_EQ(Started(h, 1), k.impactFlow) << k.name;
  }
}

TEST_F(CollideTest, BodyAttacksAndShotsPlaceTheirHitEffects) {
  const V<cDbEffect> kept = g_Database.m_vEffect;
  cDbEffect e;
  e.m_nWidth = e.m_nHeight = 8;
  e.m_vFrame.resize(1);
  e.m_vFrame[0].m_nTime = 1;
  g_Database.m_vEffect.resize(2);
  g_Database.m_vEffect[1] = e;
  BuildEffectTimeTables(EffectTimeTable, g_Database);
  StartPair([](cEdChara&, cEdChara& en) {
    en.m_nBodyPower = 10;
    en.m_sBodyEffect = 1;
  });
  Scene().m_lEffect.clear();
  Scene().CheckCollisions();
  ASSERT_EQ(Scene().m_lEffect.size(), 1u);
  const cEffectInst& hit = Scene().m_lEffect.front();
  EXPECT_EQ(hit.m_sEffect, 1);
  // Centred on the overlap of the two boxes, within the 4-dot jitter.
  const HITRECT& a = Enemy().m_CharaHitBox;
  const HITRECT& b = Hero().m_CharaHitBox;
  const double cx = std::max(a.dL, b.dL) + (static_cast<int>(std::min(a.dR, b.dR) - std::max(a.dL, b.dL) + 1) >> 1);
  EXPECT_LE(std::abs(hit.m_dX + 4 - cx), 4);
  Place(Hero(), 340, 400);
  AddShot(1, Hero().m_ShotHitBox.dL, Hero().m_ShotHitBox.dT, [](cEdShot& r) { r.m_nHitEffect = 1; });
  Hero().m_nInvincibleTime = 0;
  Scene().CheckCollisions();
  EXPECT_EQ(Scene().m_lEffect.size(), 2u);
  g_Database.m_vEffect = kept;
  BuildEffectTimeTables(EffectTimeTable, g_Database);
}

TEST_F(CollideTest, TheSameAttackerStaysHarmlessLongerThanOthers) {
  StartPair(nullptr);
  cHero& h = Hero();
  h.StartInvincible(7);
  EXPECT_EQ(h.m_nInvincibleTime, 10);  // the stage's times, one sub-step per frame
  for (int i = 0; i < 10; ++i) h.UpdateInvincible();
  EXPECT_FALSE(h.IsInvincible());
  EXPECT_TRUE(h.IsInvincibleTo(7));
  EXPECT_FALSE(h.IsInvincibleTo(8));
  for (int i = 0; i < 20; ++i) h.UpdateInvincible();
  EXPECT_FALSE(h.IsInvincibleTo(7));
  EXPECT_TRUE(h.m_lRecentHits.empty());
}

TEST_F(CollideTest, TouchingCharasOfOtherGroups) {
  struct Case {
    const char* name;
    int enemyForce, enemyPower, heroPower, enemyHp, enemyState;
    int expectResult, expectHeroHp, expectEnemyHp, expectDamageSounds, expectEnemyDead;
  } cases[] = {
      {"same force never hurts", 0, 10, 10, 100, 0, 0, 100, 100, 0, 0},
      {"enemy hurts the player", 1, 10, 0, 100, 0, 0, 90, 100, 1, 0},
      {"both hurt, one sound", 1, 10, 20, 100, 0, 0, 90, 80, 1, 0},
      {"the player kills the enemy", 1, 0, 20, 15, 0, 0, 100, 0, 1, 1},
      {"invincible state keeps its HP", 1, 0, 20, 100, 1, 0, 100, 100, 1, 0},
      {"the enemy kills the player", 1, 200, 0, 100, 0, 2, 0, 100, 1, 0},
  };
  for (const Case& k : cases) {
    StartPair([&](cEdChara& p, cEdChara& e) {
      p.m_nBodyPower = k.heroPower;
      e.m_cSide = static_cast<int8_t>(k.enemyForce);
      e.m_nBodyPower = k.enemyPower;
      e.m_nHP = k.enemyHp;
      e.m_cInvincible = static_cast<int8_t>(k.enemyState);
    });
    GiveTriggerFlows(Hero(), {4});
    GiveTriggerFlows(Enemy(), {4});
    EXPECT_EQ(Scene().CheckCollisions(), k.expectResult) << k.name;
    EXPECT_EQ(Hero().m_nHP, k.expectHeroHp) << k.name;
    EXPECT_EQ(Enemy().m_nHP, k.expectEnemyHp) << k.name;
    EXPECT_EQ(Sounds(7), k.expectDamageSounds) << k.name;
    EXPECT_EQ(Sounds(9), k.expectEnemyDead) << k.name;
    EXPECT_EQ(Enemy().m_bDead, k.expectEnemyDead) << k.name;
    const bool touched = k.enemyForce != 0;
    EXPECT_EQ(Started(Hero(), 0), touched) << k.name;
    EXPECT_EQ(Started(Enemy(), 0), touched) << k.name;
    // A survivor is invincible to its attacker.
    if (k.enemyPower != 0 && touched && Hero().m_nHP > 0) {
      EXPECT_TRUE(Hero().IsInvincibleTo(Enemy().m_nId)) << k.name;
    }
  }
}

// One pass hurts every touching chara of a group, also after one that is apart.
TEST_F(CollideTest, OnePassHurtsEveryTouchingCharaOfAGroup) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1).m_nBodyPower = 20;
  for (int x : {5, 7, 9}) sb.Chara(x, 5).m_nHP = 100;
  Start(sb);
  ASSERT_EQ(g_lPlayChara.size(), 3u);
  Place(Hero(), 400, 400);
  const double at[] = {402, 100, 404};  // the middle one apart
  int i = 0;
  for (cChara& c : g_lPlayChara) {
    Place(c, at[i++], 400);
    c.m_bOnScreen = 1;
  }
  EXPECT_EQ(Scene().CheckCollisions(), 0);
  std::vector<int32_t> hp;
  for (const cChara& c : g_lPlayChara) hp.push_back(c.m_nHP);
  EXPECT_EQ(hp, (std::vector<int32_t>{80, 100, 80}));
}

TEST_F(CollideTest, WhoTakesNoPartInTheTouchTest) {
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"off screen with the on-screen rule", [this] { Enemy().m_bOnScreen = 0; }},
      {"a block chara", [this] { Enemy().m_Entry.m_cBlock = 1; }},
      {"absent", [this] { Enemy().m_bPresent = 0; }},
      {"dying", [this] { Enemy().m_bDead = 1; }},
      {"invincible to the attacker", [this] { Hero().StartInvincible(Enemy().m_nId); }},
      {"apart by one dot", [this] { Place(Enemy(), Hero().m_CharaHitBox.dR + 1 - Enemy().m_CharaHitBox.nOfsX, 400); }},
  };
  for (const Case& k : cases) {
    StartPair([](cEdChara&, cEdChara& e) { e.m_nBodyPower = 10; });
    k.change();
    const int32_t hp = Hero().m_nHP;
    Scene().CheckCollisions();
    EXPECT_EQ(Hero().m_nHP, hp) << k.name;
    EXPECT_EQ(Sounds(7), 0) << k.name;
  }
  // Edges that touch count: the boxes share one column.
  StartPair([](cEdChara&, cEdChara& e) { e.m_nBodyPower = 10; });
  Place(Enemy(), Hero().m_CharaHitBox.dR - Enemy().m_CharaHitBox.nOfsX, 400);
  Scene().CheckCollisions();
  EXPECT_EQ(Hero().m_nHP, 90);
}

TEST_F(CollideTest, TheHpDeathPass) {
  for (int setting = 0; setting <= 1; ++setting) {
    StartPair(nullptr);
    g_SystemData.m_bDeathEffect = setting;
    Enemy().m_nHP = 0;
    EXPECT_EQ(Scene().CheckHpDeaths(), 0) << setting;
    EXPECT_EQ(Sounds(9), setting) << setting;
    // With the setting the chara stays, dying, for its death picture; without it, it goes.
    EXPECT_EQ(g_lPlayChara.size(), static_cast<size_t>(setting)) << setting;
    // A chara whose death was carried out is not resolved again.
    Scene().CheckHpDeaths();
    EXPECT_EQ(Sounds(9), setting) << setting;
  }
  StartPair(nullptr);
  Enemy().m_bVanish = 1;
  EXPECT_EQ(Scene().CheckHpDeaths(), 0);
  EXPECT_TRUE(g_lPlayChara.empty());
  EXPECT_EQ(Sounds(9), 0);

  StartPair(nullptr);
  Hero().m_nHP = 1;
  EXPECT_EQ(Scene().CheckHpDeaths(), 0);
  EXPECT_FALSE(Hero().m_bDead);
  Hero().m_nHP = 0;
  EXPECT_EQ(Scene().CheckHpDeaths(), 1);
  EXPECT_EQ(Sounds(8), 1);
  EXPECT_TRUE(Hero().m_bDead);
}

TEST_F(CollideTest, DeathRunsTheDeathFlowsAddsTheScoreAndCutsTheLinks) {
  StartPair([](cEdChara&, cEdChara& e) { e.m_nScore = 250; });
  g_SaveData.m_nStagePoints = 999900;
  cChara& e = Enemy();
  cEdCommand add = MakeCommand(cmdChangeStatus, 0);
  add.m_vValue[2] = 1;  // chara variable 1
  add.m_vValue[5] = 1;  // ＋
  add.m_vValue[7] = 5;
  GiveFlows(e, {MakeFlow(3, {add})});
  ASSERT_EQ(e.m_lpTarget, &Hero());
  EXPECT_EQ(Scene().CheckCharaDeath(e), 0);
  EXPECT_TRUE(e.m_bDead);
  EXPECT_EQ(g_SaveData.m_nStagePoints, 999999);
  EXPECT_EQ(e.m_vVars.At(1), 5) << "the death flow ran its step";
  EXPECT_EQ(e.m_lpTarget, nullptr);
  EXPECT_TRUE(Hero().m_vTargetedBy.empty());
  // Dying twice does nothing more; a player's death is the player's death.
  EXPECT_EQ(Scene().CheckCharaDeath(e), 0);
  EXPECT_EQ(g_SaveData.m_nStagePoints, 999999);
  EXPECT_EQ(Scene().CheckCharaDeath(Hero()), 2);
  // A stage-end request stops the death before it cuts the links.
  StartPair(nullptr);
  Scene().m_nStageResult = 1;
  EXPECT_EQ(Scene().CheckCharaDeath(Enemy()), 1);
  EXPECT_FALSE(Enemy().m_bDead);
  EXPECT_EQ(Enemy().m_lpTarget, &Hero());
}

// A kill worth 0 or fewer points (a character's score may be set down to -999999) takes the
// stage's points down to 0 at the lowest, never below.
TEST_F(CollideTest, AKillWorthNoPointsLeavesTheStagesPointsAtZeroOrAbove) {
  const struct {
    int32_t before, score, after;
  } cases[] = {{0, 0, 0}, {0, -1, 0}, {0, -999999, 0}, {100, -250, 0}, {300, -250, 50}, {999999, -999999, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " points, a kill worth " + std::to_string(c.score));
    StartPair([&c](cEdChara&, cEdChara& e) { e.m_nScore = c.score; });
    g_SaveData.m_nStagePoints = c.before;
    EXPECT_EQ(Scene().CheckCharaDeath(Enemy()), 0);
    EXPECT_TRUE(Enemy().m_bDead);
    EXPECT_EQ(g_SaveData.m_nStagePoints, c.after);
  }
}

TEST_F(CollideTest, RemovalsWhileTheListsAreWalked) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  for (int x = 3; x < 8; ++x) sb.Chara(x, 5);
  Start(sb);
  ASSERT_EQ(g_lPlayChara.size(), 5u);
  {
    cScenePlay::cWalkGuard walk(Scene());
    int visited = 0;
    for (auto it = g_lPlayChara.begin(); it != g_lPlayChara.end(); ++it, ++visited) {
      // Each step removes the chara it stands on and the one after it.
      auto next = std::next(it);
      Scene().RemoveChara(it);
      if (next != g_lPlayChara.end()) Scene().RemoveChara(next);
      // The group walk passes over the places left behind.
      EXPECT_EQ(Scene().CheckCollisions(), 0);
    }
    EXPECT_EQ(visited, 5);
    EXPECT_EQ(Hero().m_vTargetedBy.size(), 0u);
  }
  EXPECT_TRUE(g_lPlayChara.empty());
  for (const auto& g : Scene().m_CharaGroups) EXPECT_EQ(std::count(g.begin(), g.end(), nullptr), 0);
  EXPECT_EQ(Scene().m_CharaGroups[0].size(), 1u);  // the player stays
}

TEST_F(CollideTest, ShotsAgainstCharas) {
  struct Case {
    const char* name;
    int shotForce;
    std::function<void(cEdShot&)> record;
    std::function<void()> before;
    int expectHp;
    bool expectFlow, expectShotStays;
  } cases[] = {
      {"hurts and vanishes", 0, nullptr, nullptr, 70, true, false},
      {"its own group is never hurt", 1, nullptr, nullptr, 100, false, true},
      {"state 2 lets it pass without a trigger", 0, nullptr, [this] { Enemy().m_Entry.m_cInvincible = 2; }, 100, false,
       true},
      {"state 1 keeps the HP but triggers and stops it", 0, nullptr, [this] { Enemy().m_Entry.m_cInvincible = 1; }, 100,
       true, false},
      {"invincible after damage: triggers, neither stops nor keeps it", 0, nullptr,
       [this] { Enemy().SetInvincibleTime(); }, 100, true, true},
      {"piercing", 0, [](cEdShot& r) { r.m_cPassChara = 1; }, nullptr, 70, true, true},
      {"off screen with the on-screen rule", 0, nullptr, [this] { Enemy().m_bOnScreen = 0; }, 100, false, true},
      {"no power, impact or item: only the trigger", 0, [](cEdShot& r) { r.m_nPower = 0; }, nullptr, 100, true, true},
  };
  for (const Case& k : cases) {
    StartPair(nullptr);
    Place(Hero(), 340, 400);  // out of the shots' way
    GiveTriggerFlows(Enemy(), {7});
    if (k.before) k.before();
    const cShot* shot = &AddShot(k.shotForce, Enemy().m_ShotHitBox.dL, Enemy().m_ShotHitBox.dT, k.record);
    EXPECT_EQ(Scene().CheckCollisions(), 0) << k.name;
    EXPECT_EQ(Enemy().m_nHP, k.expectHp) << k.name;
    EXPECT_EQ(Started(Enemy(), 0), k.expectFlow) << k.name;
    EXPECT_EQ(HasShot(shot), k.expectShotStays) << k.name;
    if (k.expectHp < 100) {
      EXPECT_EQ(Sounds(7), 1) << k.name;
      EXPECT_TRUE(Enemy().IsInvincible()) << k.name;
    }
  }
}

// With a precision setting, shots hurt only on the sub-steps its table marks.
TEST_F(CollideTest, ThePrecisionTableChoosesTheSubStepsOfTheShotTest) {
  for (int step = 1; step <= 3; ++step) {
    StartPair(nullptr);
    Place(Hero(), 340, 400);
    cScenePlay::Stage().m_nShotPrecision = 1;
    Scene().m_ShotCheckSteps = V<int>{0, 1, 0};
    Scene().m_nSubStep = step;
    AddShot(0, Enemy().m_ShotHitBox.dL, Enemy().m_ShotHitBox.dT);
    Scene().CheckCollisions();
    EXPECT_EQ(Enemy().m_nHP, step == 2 ? 70 : 100) << step;
  }
}

TEST_F(CollideTest, PiercingShotsAndSwordsHurtEachCharaOnce) {
  for (int sword = 0; sword <= 1; ++sword) {
    StartPair(nullptr);
    cShot& s = AddShot(0, Enemy().m_ShotHitBox.dL, Enemy().m_ShotHitBox.dT, [](cEdShot& r) { r.m_cPassChara = 1; });
    s.m_bShot = !sword;
    for (int step = 0; step < 3; ++step) {
      Enemy().m_nInvincibleTime = 0;
      Scene().CheckCollisions();
    }
    EXPECT_EQ(Enemy().m_nHP, 70) << sword;
    EXPECT_EQ(s.m_lHits.size(), 1u) << sword;
  }
  // A shot that kills: the death sound, then the shot stops there.
  StartPair([](cEdChara&, cEdChara& e) { e.m_nHP = 10; });
  const cShot* shot = &AddShot(0, Enemy().m_ShotHitBox.dL, Enemy().m_ShotHitBox.dT);
  EXPECT_EQ(Scene().CheckCollisions(), 0);
  EXPECT_TRUE(Enemy().m_bDead);
  EXPECT_EQ(Sounds(9), 1);
  EXPECT_FALSE(HasShot(shot));
}

TEST_F(CollideTest, AShotsItemGoesToThePlayerOnEveryHit) {
  StartPair(nullptr);
  const int n = AddPaletteItem(ItemEntry({StatusEffect(kStatSp, kOpAdd, 1)}));
  Hero().m_Entry.m_nSP = 100;
  Hero().m_nSP = 0;
  AddShot(0, Enemy().m_ShotHitBox.dL, Enemy().m_ShotHitBox.dT, [n](cEdShot& r) {
    r.m_nPower = 0;
    r.m_cPassChara = 1;
    r.m_cItemKind = 2;
    r.m_nItemIndex = static_cast<int16_t>(n);
  });
  // A shot without power or impact still hands its item over.
  Scene().CheckCollisions();
  EXPECT_EQ(Hero().m_nSP, 1);
  // An item that ends the stage ends the pass with 1; a missing entry gives nothing.
  StartPair(nullptr);
  const int clear = AddPaletteItem(ItemEntry({ItemEffect(kItemStageClear)}));
  AddShot(0, Enemy().m_ShotHitBox.dL, Enemy().m_ShotHitBox.dT, [](cEdShot& r) {
    r.m_cItemKind = 2;
    r.m_nItemIndex = 999;
  });
  EXPECT_EQ(Scene().CheckCollisions(), 0);
  AddShot(0, Enemy().m_ShotHitBox.dL, Enemy().m_ShotHitBox.dT, [clear](cEdShot& r) {
    r.m_cItemKind = 2;
    r.m_nItemIndex = static_cast<int16_t>(clear);
  });
  Enemy().m_nInvincibleTime = 0;
  EXPECT_EQ(Scene().CheckCollisions(), 1);
}

TEST_F(CollideTest, ShotsAgainstShots) {
  struct Case {
    int pVanish, pStrength, qVanish, qStrength;
    bool pStays, qStays;
  } cases[] = {
      {0, 1, 0, 1, true, true},  {1, 1, 0, 1, false, true}, {0, 1, 1, 1, true, false},
      {1, 3, 1, 5, false, true}, {1, 5, 1, 3, true, false}, {1, 4, 1, 4, false, false},
  };
  for (const Case& k : cases) {
    StartPair(nullptr);
    auto with = [](int vanish, int strength) {
      return [vanish, strength](cEdShot& r) {
        r.m_cVanishByShot = static_cast<int8_t>(vanish);
        r.m_cStrength = static_cast<int8_t>(strength);
      };
    };
    // Far from the charas, and off screen: the on-screen rule does not apply here.
    const cShot* p = &AddShot(2, 100, 100, with(k.pVanish, k.pStrength));
    const cShot* q = &AddShot(3, 115, 115, with(k.qVanish, k.qStrength));
    const cShot* apart = &AddShot(3, 116, 132, with(1, 1));
    for (cShot& s : Scene().m_ShotList) s.m_bOnScreen = 0;
    Scene().CheckCollisions();
    const std::string name = std::to_string(k.pVanish) + std::to_string(k.pStrength) + "/" + std::to_string(k.qVanish) +
                             std::to_string(k.qStrength);
    EXPECT_EQ(HasShot(p), k.pStays) << name;
    EXPECT_EQ(HasShot(q), k.qStays) << name;
    EXPECT_TRUE(HasShot(apart)) << name;
  }
}

TEST_F(CollideTest, ADeathWhoseItemEndsTheStageStopsThere) {
  StartPair(nullptr);
  cEdItem entry = ItemEntry({ItemEffect(kItemStageClear)});
  cItem carried;
  carried.Init(0, entry, 1);
  Enemy().m_Item.Take(&carried);
  EXPECT_EQ(Scene().CheckCharaDeath(Enemy()), 1);
  EXPECT_FALSE(Enemy().m_bDead);
  EXPECT_EQ(Enemy().m_lpTarget, &Hero()) << "links stay";
}

// The death flows of a chara killed in the touch test summon another chara into the list
// and the group that the test is walking.
TEST_F(CollideTest, ADeathFlowSummoningDuringTheWalk) {
  StartPair([](cEdChara& p, cEdChara& e) {
    p.m_nBodyPower = 200;
    e.m_nHP = 10;
  });
  cEdChara summoned;
  summoned.SetDefault();
  summoned.m_sGraphic = 2;
  summoned.m_cControl = 1;
  summoned.m_cSide = 1;
  summoned.m_cGiant = 1;
  summoned.m_nHP = 10;
  cScenePlay::Stage().m_vCharaPalette.push_back(summoned);
  cEdShot r = ShotRecord(0, 1, 0);
  r.m_cPaletteKind = 1;
  r.m_nPaletteIndex = static_cast<int16_t>(cScenePlay::Stage().m_vCharaPalette.Size() - 1);
  cEdCommand summon = MakeCommand(cmdSummonChara, 0);
  summon.m_spShot = boost::make_shared<cEdShot>(r);
  GiveFlows(Enemy(), {MakeFlow(3, {summon})});
  EXPECT_EQ(Scene().CheckCollisions(), 0);
  EXPECT_TRUE(Enemy().m_bDead);
  ASSERT_EQ(g_lPlayChara.size(), 2u) << "the summon took place";
  EXPECT_EQ(Scene().m_CharaGroups[1].size(), 2u);
}

// A played stage: the player walks right through an enemy that hurts it once and that it
// hurts by contact until the enemy dies, then onto a platform in a gap of the floor, which
// rises when ridden and crushes the player against a ceiling.
struct RunRecord {
  std::vector<uint64_t> vDigests;
  int nHurtFrame = -1, nEnemyDeadFrame = -1, nRideFrame = -1, nHeroDeadFrame = -1;
  int nMinHp = 100, nBlinkFrames = 0;
  double dRideStartY = 0, dDeathY = 0;
};

RunRecord PlatformRun() {
  StageBuilder sb(30, 15, 1);
  cStage& st = sb.Stage();
  st.m_nHeroInvincible = st.m_nHeroSameCharaInvincible = 60;
  st.m_nEnemyInvincible = st.m_nEnemySameCharaInvincible = 4;
  sb.Floor(14, 0, 11);
  sb.Floor(14, 13, 29);
  sb.Block(13, 13);     // a wall after the platform
  sb.Floor(8, 10, 13);  // the ceiling over it
  cEdChara& p = sb.Player(2, 13);
  p.m_nHP = 100;
  p.m_nBodyPower = 20;
  cEdChara& e = sb.Chara(5, 13);
  e.m_nHP = 50;
  e.m_nBodyPower = 10;
  cEdChara& platform = sb.Chara(12, 14);
  platform.m_cBlock = 1;
  platform.m_cFlight = 2;  // flies, stopped by blocks
  cEdCommand up = MakeCommand(cmdStraightMove, 100);
  up.m_spMove->m_cDirection = 6;  // up
  up.m_spMove->m_nSpeed = 10;     // one dot per frame
  platform.m_vFlow = {MakeFlow(16, {up})};
  sb.Install();
  PlayDriver d(3);
  d.dWalkSpeed = 2;
  d.Start();
  RunRecord rec;
  for (int i = 0; i < 400 && rec.nHeroDeadFrame < 0; ++i) {
    d.Step(FrameInput{static_cast<uint16_t>(i < 170 ? DIR_RIGHT : 0), 0});
    rec.vDigests.push_back(DigestPlayState(d.Scene()).nHash);
    const cHero& h = d.Hero();
    if (h.m_nHP < rec.nMinHp) {
      rec.nMinHp = h.m_nHP;
      if (rec.nHurtFrame < 0) rec.nHurtFrame = i;
    }
    if (h.IsInvincible()) ++rec.nBlinkFrames;
    const bool enemyGone = std::none_of(g_lPlayChara.begin(), g_lPlayChara.end(),
                                        [](const cChara& c) { return !c.IsBlockChara() && !c.m_bDead; });
    if (enemyGone && rec.nEnemyDeadFrame < 0) rec.nEnemyDeadFrame = i;
    if (h.m_bRiding && rec.nRideFrame < 0) {
      rec.nRideFrame = i;
      rec.dRideStartY = h.m_dY;
    }
    if (h.m_bDead) {
      rec.nHeroDeadFrame = i;
      rec.dDeathY = h.m_dY;
    }
  }
  return rec;
}

TEST(PlayRun, HurtByAnEnemyKillingItThenCrushedByARisingPlatform) {
  ProjectGuard guard;
  const RunRecord a = PlatformRun();
  ASSERT_GE(a.nHurtFrame, 0) << "the enemy never hurt the player";
  EXPECT_EQ(a.nMinHp, 90) << "hurt once: invincible while it walked on through the enemy";
  EXPECT_EQ(a.nBlinkFrames, 60);
  ASSERT_GE(a.nEnemyDeadFrame, a.nHurtFrame) << "the enemy never died";
  ASSERT_GT(a.nRideFrame, a.nEnemyDeadFrame) << "the player never rode the platform";
  ASSERT_GT(a.nHeroDeadFrame, a.nRideFrame) << "the platform never crushed the player";
  EXPECT_LT(a.dDeathY, a.dRideStartY - 100) << "carried up to the ceiling";
  const RunRecord b = PlatformRun();
  EXPECT_EQ(a.vDigests, b.vDigests);
  std::printf("platform run: hurt %d, enemy dead %d, ride %d, crushed %d\n", a.nHurtFrame, a.nEnemyDeadFrame,
              a.nRideFrame, a.nHeroDeadFrame);
}

}  // namespace
