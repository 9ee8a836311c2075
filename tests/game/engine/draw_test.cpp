// The layered drawing of the play scene: the status bar's layout, background tiling, the
// player's death wait, and small stages drawn in every back end and depth, whose frames
// are kept as checksums with their pictures beside them. A change meant to alter the
// frames writes them again (from the source folder, after a build):
//   QM_UPDATE_GOLDEN=1 build/test/tests/game/engine/test_game_engine --gtest_filter='PlayFrames*'
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "engine_test.h"
#include "game/engine/drawplay.h"
#include "game/engine/message.h"
#include "game/engine/picture.h"
#include "game/flow/status.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "platform/core/files.h"
#include "platform/gfx/gfxcontrol.h"
#include "present_fixture.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddsurface.h"
#include "testbed/bmp_file.h"
#include "testbed/play/draw_stage.h"

namespace {

namespace fs = std::filesystem;

cSysStatusItem Item(int show, int symbol, const char* text, int digits) {
  cSysStatusItem e;
  e.m_bShow = show;
  e.m_bSymbol = symbol;
  e.m_strText = text;
  e.m_nDigits = digits;
  return e;
}

TEST(StatusBar, GapsShareTheWidthLeftOver) {
  // World score with its symbol and 7 digits (16 + 112), score hidden, HP with a text of
  // two characters (32 + 50), SP with its symbol (16 + 50), lives with "x" and 2 digits.
  V<cSysStatusItem> items;
  items.push_back(Item(1, 1, "", 7));
  items.push_back(Item(0, 1, "", 9));
  items.push_back(Item(1, 0, "HP", 0));
  items.push_back(Item(1, 1, "", 0));
  items.push_back(Item(1, 0, "x", 2));
  int x[STATUS_ITEM_COUNT], w[STATUS_ITEM_COUNT];
  const int gap = StatusBarLayout(items, x, w);
  EXPECT_EQ(gap, (638 - (128 + 82 + 66 + 48)) / 5);  // 62
  const int want[STATUS_ITEM_COUNT] = {62, 0, 62 + 128 + 62, 0, 0};
  EXPECT_EQ(x[0], want[0]);
  EXPECT_EQ(w[1], 0);
  EXPECT_EQ(x[2], want[2]);
  EXPECT_EQ(x[3], x[2] + 82 + gap);
  EXPECT_EQ(x[4], x[3] + 66 + gap);
  // A double-byte character counts once.
  items[2].m_strText = "体力";
  StatusBarLayout(items, x, w);
  EXPECT_EQ(w[2], 32 + 50);
  // Nothing shown: no gap and nothing placed.
  for (cSysStatusItem& e : items) e.m_bShow = 0;
  EXPECT_EQ(StatusBarLayout(items, x, w), 0);
}

TEST(StatusBar, BarColourRuleByValueOrPercent) {
  ProjectGuard guard;
  g_SystemData.m_vStatusItem.assign(5, cSysStatusItem());
  cSysStatusItem& hp = g_SystemData.m_vStatusItem[2];
  hp.m_nBarLimit = 30;
  hp.m_bPercent = 1;
  EXPECT_TRUE(StatusBarWarning(2, 3, 10));
  EXPECT_FALSE(StatusBarWarning(2, 4, 10));
  // A maximum of 0 is an empty bar, not a division by zero.
  EXPECT_TRUE(StatusBarWarning(2, 5, 0));
  hp.m_bPercent = 0;
  EXPECT_TRUE(StatusBarWarning(2, 30, 100));
  EXPECT_FALSE(StatusBarWarning(2, 31, 100));
  EXPECT_FALSE(StatusBarWarning(7, 0, 1));
}

TEST(BackgroundTiling, RowsAndTilesFromTheOffsetWithTheirGuard) {
  struct Tile {
    int x, y, sx, sy, w, h;
  };
  std::vector<Tile> tiles;
  auto record = [&tiles](int x, int y, int sx, int sy, int w, int h) { tiles.push_back({x, y, sx, sy, w, h}); };
  // 100 x 90 from (30, 10): rows of 80, 90, ... until 480; tiles of 70, 100, ... until 640.
  EXPECT_EQ(TileLayer(100, 90, 30, 10, record), 6 * 7);
  EXPECT_EQ(tiles[0].sx, 30);
  EXPECT_EQ(tiles[0].sy, 10);
  EXPECT_EQ(tiles[0].w, 70);
  EXPECT_EQ(tiles[0].h, 80);
  EXPECT_EQ(tiles[1].x, 70);
  EXPECT_EQ(tiles[1].sx, 0);
  EXPECT_EQ(tiles[7].y, 80);
  EXPECT_EQ(tiles[7].sy, 0);
  // A picture one dot wide takes 640 tiles a row, inside the 1000-step guard; an empty
  // picture draws nothing.
  tiles.clear();
  EXPECT_EQ(TileLayer(1, 240, 0, 0, record), 2 * 640);
  EXPECT_EQ(TileLayer(0, 32, 0, 0, record), 0);
}

class PlayDrawTest : public EngineTest {};

TEST_F(PlayDrawTest, APlayerWithoutDeathEffectWaitsTheFrameRatePlusOne) {
  StartPlain();
  Scene().PlayerDeath();
  ASSERT_TRUE(Hero().m_bDead);
  const int rate = cScenePlay::Stage().m_nFrameRate;
  ASSERT_EQ(rate, 60);
  int frames = 0;
  while (Scene().m_nState == 2 && frames < 200) {
    m_Driver->Step();
    ++frames;
  }
  EXPECT_EQ(frames, rate + 1);
}

TEST_F(PlayDrawTest, HitDisplayListsTheBoxesLargestFirstInTheirColours) {
  StartPlain();
  cStage& st = cScenePlay::Stage();
  st.m_nHitShowBlock = 1;
  st.m_nHitShowChara = 2;
  st.m_nHitColorBlock = 7;
  st.m_nHitColorChara = 1;
  cHero& h = Hero();
  h.m_ItemHitBox.SetBase(0, 0, 40, 40);
  h.m_CharaHitBox.SetBase(2, 2, 10, 10);
  h.m_ShotHitBox.SetBase(4, 4, 4, 4);
  h.BuildHitDisplay();
  ASSERT_EQ(h.m_HitDisplay.size(), 4u);
  EXPECT_EQ(h.m_HitDisplay[0].nKind, 2);  // the items' box, 40 x 40
  EXPECT_EQ(h.m_HitDisplay[1].nKind, 0);  // the body
  EXPECT_EQ(h.m_HitDisplay[1].nColor, 208 + 4 * 7);
  EXPECT_EQ(h.m_HitDisplay[1].nMode, 1);
  EXPECT_EQ(h.m_HitDisplay[2].nKind, 1);
  EXPECT_EQ(h.m_HitDisplay[2].nColor, 212);
  EXPECT_EQ(h.m_HitDisplay[2].nMode, 2);
  EXPECT_EQ(h.m_HitDisplay[3].nKind, 3);
  // Shown entries step their colour phase every frame and wrap at 32; hidden ones stay.
  for (int i = 0; i < 33; ++i) h.Draw(nullptr, 1);
  EXPECT_EQ(h.m_HitDisplay[1].nPhase, 1);
  EXPECT_EQ(h.m_HitDisplay[0].nPhase, 0);
}

TEST_F(PlayDrawTest, TheLastSecondsOfATimeLimitSoundOncePerSecond) {
  StageBuilder sb(20, 15, 1);
  sb.Player(1, 1);
  sb.Floor(14, 0, 19);
  sb.Stage().m_bTimeLimit = 1;
  sb.Stage().m_nTimeLimit = 3;
  sb.Stage().m_nWarningTime = 5;
  Start(sb);
  m_Driver->Run(200);
  std::vector<int> warnings;
  for (const auto& [frame, sound] : Bridge().vSounds)
    if (sound == 13) warnings.push_back(frame);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[1] - warnings[0], 60);
}

TEST_F(PlayDrawTest, AFinishedCharaGoesInAFrozenFrameButWaitsOutAModalWait) {
  StartPlain();
  AddChara(8, 10).m_bDead = 1;
  AddChara(9, 10);
  ASSERT_EQ(g_lPlayChara.size(), 2u);
  // A modal wait holds the game thread outside any walk: the list is left alone.
  Scene().m_bInModalWait = 1;
  Scene().Draw(0, 1, 0, 1);
  EXPECT_EQ(g_lPlayChara.size(), 2u);
  // Inside a walk the removal leaves a tombstone that the walk's end clears.
  {
    cScenePlay::cWalkGuard walking(Scene());
    Scene().Draw(0, 1, 0, 1);
    EXPECT_EQ(g_lPlayChara.size(), 2u);
    EXPECT_TRUE(g_lPlayChara.front().m_bRemoved);
  }
  EXPECT_EQ(g_lPlayChara.size(), 1u);
  // Without a wait a frozen frame removes it at once.
  Scene().m_bInModalWait = 0;
  AddChara(10, 10).m_bDead = 1;
  Scene().Draw(0, 1, 0, 1);
  EXPECT_EQ(g_lPlayChara.size(), 1u);
}

// ---- frames of small stages ----

// The depth passes draw a deeper chara over a shallower one whatever their order in the
// list, and a chara of a depth outside 0..7 in none of them. Two charas of different
// pictures stand in one place: a, first in the list, and b, placed from the next cell and
// moved back over a. A depth below 0 here makes the chara transparent (drawn by no pass
// either, at the depth the others have by default).
TEST(PlayFrames, DeeperCharasCoverShallowerOnesWhateverTheirListOrder) {
  const drawscene::Mode& m = drawscene::Modes().front();
  auto frame = [&m](int za, int zb) {
    DrawStage stage(m);
    EXPECT_TRUE(stage.Ok());
    if (!stage.Ok()) return std::string();
    stage.Start([za, zb](StageBuilder& sb) {
      auto place = [](cEdChara& c, int graphic, int z) {
        c.m_sGraphic = static_cast<int16_t>(graphic);
        c.m_cZ = static_cast<int8_t>(z < 0 ? 3 : z);
        c.m_bTransparent = z < 0 ? 1 : 0;
      };
      place(sb.Chara(10, 12), 3, za);
      cEdChara& b = sb.Chara(11, 12);
      place(b, 4, zb);
      b.m_sOffsetX = -32;
    });
    stage.Driver().Step();
    const std::vector<std::uint8_t> raw = drawscene::BackBufferBytes();
    return drawscene::Checksum(raw.data(), raw.size());
  };
  const std::string aOverB = frame(5, 2), bOverA = frame(2, 5);
  EXPECT_NE(aOverB, bOverA);
  EXPECT_EQ(aOverB, frame(5, -1));
  EXPECT_EQ(bOverA, frame(-1, 5));
  EXPECT_EQ(aOverB, frame(5, 8));
  EXPECT_EQ(frame(-1, -1), frame(8, -1));
}

TEST(PlayFrames, MatchTheKeptChecksumsInEveryBackEndAndDepth) {
  const fs::path file = FramesDir() / "play.txt";
  const std::map<std::string, std::string> kept = ReadKeptChecksums(file);
  std::map<std::string, std::string> now;
  // Frames after the start: the first, and one after the player has walked right.
  const int kFrames[] = {1, 24};
  for (const drawscene::Mode& m : drawscene::Modes()) {
    SCOPED_TRACE(m.name);
    DrawStage stage(m);
    ASSERT_TRUE(stage.Ok());
    stage.Start();
    stage.Driver().dWalkSpeed = 2.0;
    int done = 0;
    for (int f : kFrames) {
      for (; done < f; ++done) stage.Driver().Step(FrameInput{static_cast<uint16_t>(done > 1 ? DIR_RIGHT : 0), 0});
      const std::vector<std::uint8_t> raw = drawscene::BackBufferBytes();
      ASSERT_FALSE(raw.empty());
      const std::string key = std::to_string(f) + "-" + m.name;
      now[key] = drawscene::Checksum(raw.data(), raw.size());
      ASSERT_TRUE(KeepOrCompareFrame(FramesDir() / ("play-" + key + ".bmp"), key, now[key], kept, file));
    }
    // Then the menu states over the stage: the pause menu, the results' caption while its
    // stripes close and once settled, and game over.
    PlayDriver& d = stage.Driver();
    cScenePlay& scene = d.Scene();
    g_PlayStage.m_bShowClear = g_PlayStage.m_bShowGameOver = 1;
    g_SystemData.m_bHideObjOnPause = 0;  // the menu over the whole frame
    auto keep = [&](const char* state) {
      const std::vector<std::uint8_t> raw = drawscene::BackBufferBytes();
      ASSERT_FALSE(raw.empty());
      const std::string key = std::string(state) + "-" + m.name;
      now[key] = drawscene::Checksum(raw.data(), raw.size());
      ASSERT_TRUE(KeepOrCompareFrame(FramesDir() / ("play-" + key + ".bmp"), key, now[key], kept, file));
    };
    d.Bridge().bPauseDown = true;
    d.Step();
    d.Bridge().bPauseDown = false;
    d.Step();
    ASSERT_EQ(scene.m_nState, 3);
    keep("pause");
    d.Step({0, 2});
    scene.m_nState = 4;
    scene.m_nPhase = 0;
    for (int i = 0; i < 10; ++i) d.Step();
    keep("clear");
    for (int i = 0; i < 20; ++i) d.Step();
    keep("cleared");
    scene.m_nState = 6;
    d.Step();
    keep("gameover");
    // And the intro of a stage played outside a test play: STAGE and its number.
    g_bTestMode = 0;
    g_PlayStage.m_bShowStageX = 1;
    g_SaveData.m_nStageNumber = 12;
    scene.m_nState = 1;
    scene.m_nCount = 0;
    d.Step();
    ASSERT_EQ(scene.m_nState, 1);
    keep("intro");
  }
  if (Updating())
    WriteKeptChecksums(file,
                       "A small stage drawn at frames 1 and 24, then in its pause menu, results, game over and intro: "
                       "frame-mode, checksum of the back buffer's bytes",
                       now);
}

std::uint32_t PresentedPixel(int x, int y) {
  const std::vector<std::uint32_t> px = Presented();
  if (px.empty()) return 0xFFFFFFFFu;
  return px[static_cast<size_t>(y * VIEW_W + x)] & 0xFFFFFFu;
}

TEST(PlayFrames, GaugeCellsComeFromRows208OrFrom128) {
  struct Case {
    int accessoryHeight;
    int fillColour;  // palette number of the filled part's row
  } cases[] = {{224, 180 + 7}, {208, 70 + 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accessoryHeight);
    DrawStage stage(PresentLayer::DD32(), c.accessoryHeight);
    ASSERT_TRUE(stage.Ok());
    stage.Start();
    cHero& h = stage.Driver().Hero();
    h.m_HPGauge.nTime = 120;
    h.m_HPGauge.nValue = 50;
    stage.Driver().Step();
    const int x = h.m_State.nScrL + h.m_State.nPicW / 2 - 25;
    const int y = h.m_State.nScrT - 3;
    EXPECT_EQ(PresentedPixel(x + 10, y), ScenePalette()[static_cast<size_t>(c.fillColour)]);
    EXPECT_EQ(h.m_HPGauge.nTime, 119);
  }
}

TEST(PlayFrames, ABlinkingCharaStartsHiddenAndShowsAfterItsInterval) {
  DrawStage stage(PresentLayer::DD32());
  ASSERT_TRUE(stage.Ok());
  stage.Start();
  ASSERT_FALSE(g_lPlayChara.empty());
  cChara& c = g_lPlayChara.front();
  cDbCharaEffect blink;
  blink.m_nKind = 6;
  blink.m_nParam[0] = 100;  // run time, tenths of a second
  blink.m_nParam[1] = 3;    // frames per phase
  c.m_CharaEffect.m_sIndex = 1;
  c.m_CharaEffect.m_lpEntry = &blink;
  c.m_CharaEffect.m_dStart = 0;
  c.m_CharaEffect.m_dEnd = 100;
  c.m_CharaEffect.m_dStep = 1.0 / 6;
  auto shown = [&c] {
    // The middle of the figure's picture is never transparent: hidden, the background
    // layer's two colours show there.
    const std::uint32_t px = PresentedPixel(c.m_State.nScrL + 16, c.m_State.nScrT + 20);
    return px != ScenePalette()[20] && px != ScenePalette()[25];
  };
  std::vector<int> seen;
  for (int f = 0; f < 8; ++f) {
    stage.Driver().Step();
    seen.push_back(shown() ? 1 : 0);
  }
  // The turn is tested before the count moves on, so the first hidden phase lasts one
  // frame longer than the interval.
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 0}));
}

}  // namespace

namespace {

// Every chara-effect kind runs on a figure at scale 1 and 2 in every back end and depth,
// with sound and with damaged parameters (no bands, no waves, a zero run time): each
// frame draws without fault and a run of 0.2 s ends within its frames.
TEST(PlayFrames, EveryCharaEffectKindRunsAndEndsInEveryBackEndAndDepth) {
  struct Params {
    int p[5];
  };
  const Params sound[] = {{{2, 0, 0, 0, 0}},    {{2, 0, 8, 0, 0}},  {{2, 0, 6, 4, 0}},  {{2, 0, 6, 4, 0}},
                          {{2, 0, 6, 3, 2}},    {{2, 0, 6, 3, 2}},  {{2, 3, 0, 0, 0}},  {{2, 0, 90, 0, 0}},
                          {{2, 0, 90, 0, 0}},   {{2, 0, 30, 0, 0}}, {{2, 8, 20, 2, 0}}, {{2, 32, 48, 0, 0}},
                          {{2, 50, 20, 4, -4}}, {{2, 1, 4, 12, 0}}, {{2, 3, 0, 0, 0}},  {{2, 1, 6, 0, 0}},
                          {{2, 1, 3, 0, 0}}};
  const Params damaged[] = {{{0, 0, 0, 0, 0}}, {{0, 5, 5, 0, 0}}, {{0, -3, 7, -1, -1}}};
  for (const drawscene::Mode& m : drawscene::Modes()) {
    SCOPED_TRACE(m.name);
    for (int scale : {1, 2}) {
      SCOPED_TRACE(scale);
      DrawStage stage(m);
      ASSERT_TRUE(stage.Ok());
      stage.Start([scale](StageBuilder& sb) { sb.Chara(8, 12).m_cGiant = static_cast<int8_t>(scale); });
      ASSERT_FALSE(g_lPlayChara.empty());
      cChara& c = g_lPlayChara.front();
      for (int kind = 0; kind <= 17; ++kind) {
        SCOPED_TRACE(kind);
        std::vector<Params> cases(damaged, damaged + 3);
        if (kind <= 16) cases.insert(cases.begin(), sound[kind]);
        for (const Params& pc : cases) {
          cDbCharaEffect e;
          e.m_nKind = kind;
          for (int i = 0; i < 5; ++i) e.m_nParam[i] = pc.p[i];
          cEffectRun& run = c.m_CharaEffect;
          run = cEffectRun();
          run.m_sIndex = 1;
          run.m_lpEntry = &e;
          const bool timed = kind == 6 || kind == 14;
          run.m_dStart = timed ? 0 : pc.p[1];
          run.m_dEnd = timed ? pc.p[0] : pc.p[2];
          run.m_dValue = run.m_dStart;
          const double ticks = pc.p[0] > 0 ? pc.p[0] * 6.0 : 1.0;
          run.m_dStep = timed ? 1.0 / 6 : std::fabs(run.m_dEnd - run.m_dStart) / ticks;
          for (int f = 0; f < 14 && run.m_sIndex != 0; ++f) stage.Driver().Step();
          // Kind 0 never ends; an unknown kind does nothing and never ends either.
          if (kind != 0 && kind != 17 && run.m_dStep > 0) {
            EXPECT_EQ(run.m_sIndex, 0);
          }
          run.m_sIndex = 0;
        }
      }
    }
  }
}

TEST_F(PlayDrawTest, ATransparentCharaStepsItsEffectAndShowsItsGauges) {
  StartPlain();
  cChara& c = AddChara(8, 10);
  c.m_bPresent = 1;
  c.m_Entry.m_bTransparent = 1;
  cDbCharaEffect e;
  e.m_nKind = 1;
  e.m_nParam[0] = 10;
  e.m_nParam[2] = 60;
  c.m_CharaEffect.m_sIndex = 1;
  c.m_CharaEffect.m_lpEntry = &e;
  c.m_CharaEffect.m_dEnd = 60;
  c.m_CharaEffect.m_dStep = 1;
  c.m_HPGauge.nTime = 120;
  Scene().Draw(1, 0, 0, 0);
  EXPECT_EQ(c.m_CharaEffect.m_dValue, 1);
  EXPECT_EQ(c.m_HPGauge.nTime, 119);
  // Frozen: neither moves on, the gauge's timer aside.
  Scene().Draw(0, 1, 0, 1);
  EXPECT_EQ(c.m_CharaEffect.m_dValue, 1);
}

}  // namespace

namespace {

TEST(StageResources, EntryZeroLoadsOnlyASwordAndReloadingDoesNotGrow) {
  DrawStage stage(PresentLayer::DD32());
  ASSERT_TRUE(stage.Ok());
  stage.Start();
  cDatabase saved = g_Database;
  g_Database.m_vBmpCharaExc.resize(1);
  g_Database.m_vSwordType.resize(1);
  g_Database.m_vEffect.resize(1);
  cScenePlay& scene = stage.Driver().Scene();
  for (int pass = 0; pass < 2; ++pass) {
    scene.LoadCharaSpBmp();
    scene.LoadSwordBmp();
    scene.LoadEffectBmp();
    EXPECT_EQ(g_SpCharaBmp.vSurface.size(), 0u);
    EXPECT_EQ(g_SwordBmp.vSurface.size(), 4u);
    EXPECT_EQ(g_SwordBmp.vInfo.size(), 4u);
    EXPECT_EQ(g_EffectBmp.vSurface.size(), 0u);
  }
  // A giant special bitmap of size 3 is mirrored in cells of 96 dots, a normal one in 32.
  g_Database.m_vBmpCharaExc.resize(3);
  g_Database.m_vBmpCharaExc[1].m_bGiant = 0;
  g_Database.m_vBmpCharaExc[2].m_bGiant = 1;
  g_Database.m_vBmpCharaExc[2].m_nGiantSize = 3;
  scene.LoadCharaSpBmp();
  ASSERT_EQ(g_SpCharaBmp.vInfo.size(), 8u);
  EXPECT_EQ(g_SpCharaBmp.vInfo[1].nMirrorW, 32);
  EXPECT_EQ(g_SpCharaBmp.vInfo[5].nMirrorW, 96);
  EXPECT_EQ(g_SpCharaBmp.vInfo[6].nMemory, 1);
  scene.ReleasePlaySurfaces();
  EXPECT_TRUE(g_SpCharaBmp.vSurface.empty());
  g_Database = saved;
}

}  // namespace

namespace {

TEST(PlayFrames, DarknessLeavesLightOnlyAroundThePlayer) {
  struct Case {
    int kind, range;
    bool middleLit, behindLit;  // the player's middle, 20 dots behind its back
  } cases[] = {{1, 0, false, false}, {1, 4, true, true}, {3, 4, true, true}, {4, 2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " range " << c.range);
    DrawStage stage(PresentLayer::DD32());
    ASSERT_TRUE(stage.Ok());
    stage.Start([&c](StageBuilder& sb) {
      cEdChara& p = sb.Player(2, 12);
      p.m_cView = static_cast<int8_t>(c.kind);
      p.m_cViewRange = static_cast<int8_t>(c.range);
    });
    stage.Driver().Step();
    const cHero& h = stage.Driver().Hero();
    const std::vector<std::uint32_t> px = Presented();
    ASSERT_FALSE(px.empty());
    auto lit = [&px](int x, int y) {
      return (px[static_cast<size_t>(y * VIEW_W + x)] & 0xFFFFFFu) != ScenePalette()[16];
    };
    EXPECT_FALSE(lit(600, 200));
    EXPECT_EQ(lit(h.m_State.nScrL + 16, h.m_State.nScrT + 16), c.middleLit);
    // A square in front of the player lies ahead of it in its facing.
    const int behind = h.m_nFacing != 0 ? h.m_State.nScrL - 20 : h.m_State.nScrR + 20;
    EXPECT_EQ(lit(behind, h.m_State.nScrT + 16), c.behindLit);
  }
}

// "ステータスの操作" on the player's sight makes the darkness again, with the new light.
TEST(PlayFrames, ASightChangeRebuildsTheDarkness) {
  DrawStage stage(PresentLayer::DD32());
  ASSERT_TRUE(stage.Ok());
  stage.Start([](StageBuilder& sb) {
    cEdChara& p = sb.Player(2, 12);
    p.m_cView = 1;
    p.m_cViewRange = 0;
  });
  cScenePlay& scene = stage.Driver().Scene();
  ASSERT_EQ(scene.m_DarkSD.nWidth, 1280);
  cEdCommand op;
  op.SetDefault();
  op.m_cKind = cmdChangeStatus;
  op.m_vValue.assign(18, 0);
  op.m_vValue[4] = 8;  // 視界範囲(hbl)
  op.m_vValue[7] = 4;
  ApplyStatusOperation(stage.Driver().Hero(), op);
  EXPECT_EQ(stage.Driver().Hero().m_nSight, 64);
  EXPECT_EQ(scene.m_DarkSD.nWidth, 1280 + 2 * 64);
}

}  // namespace

namespace {

TEST(PlayFrames, MessagesDrawThe1UpIconAndHalfSizePictures) {
  DrawStage stage(PresentLayer::DD32());
  ASSERT_TRUE(stage.Ok());
  stage.Start();
  cMessage oneUp;
  oneUp.m_nKind = MSGKIND_ONEUP;
  cMessage picture;
  picture.m_nKind = MSGKIND_PICTURE;
  picture.m_nPicKind = PIC_CHARA;
  picture.m_nPicNo = 2;
  DrawMessageWindow(oneUp, nullptr, 100, 100);
  DrawMessageWindow(picture, nullptr, 200, 100);
  const std::vector<std::uint32_t> px = Presented();
  ASSERT_FALSE(px.empty());
  auto at = [&px](int x, int y) { return px[static_cast<size_t>(y * VIEW_W + x)] & 0xFFFFFFu; };
  // The icon is the 16 x 16 cell at (0, 48) of the accessory bitmap.
  EXPECT_EQ(at(108, 108), ScenePalette()[60]);
  // The chara's 32-dot cell at half size: its body column lands in the middle.
  EXPECT_EQ(at(208, 110), ScenePalette()[100 + 2 * 5]);
}

}  // namespace
