// Effect and picture instances and the commands that make them: sizes and places, hit
// effects, frame timing, pictures replaced and removed by ID, timed and screen-fixed
// pictures, background layers, sounds and music, and the handler table.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "data/global/globals.h"
#include "flow_fixture.h"
#include "game/flow/dispatch.h"
#include "game/flow/presentcmd.h"
#include "game/state/globals.h"
#include "platform/core/crt_rand.h"
#include "platform/core/msgbox.h"
#include "present_fixture.h"
#include "runtime/draw/ddinit.h"

namespace {

// Records the sounds and music the commands ask the program for.
class SoundBridge : public cGameServices, public cDeviceHost {
 public:
  std::vector<int> vSE;
  std::vector<std::pair<int, int>> vBgm;
  int nClose = 0;
  std::atomic<int> nPresents{0};
  // Database sounds by number; stage music with its loop option.
  void PlaySound(int slot) override {
    if (slot > SOUND_SLOT_DATABASE) vSE.push_back(slot - SOUND_SLOT_DATABASE);
  }
  int Present() override {
    ++nPresents;
    return 1;
  }
  void RequestBgm(int slot, int music) override {
    if (slot == BGM_SLOT_STAGE) vBgm.emplace_back(music, g_SaveData.m_nBgmLoop);
  }
  void RequestClose() override { ++nClose; }
};

// The layer in 32-bit DirectDraw, a scene, a database with effect 1 (33 x 20 dots, frames
// of 1/10 s: cells 0 and 1) and picture 1 (the scenes' 64 x 64 "quad.bmp"), a hero, and
// the program stand-in; everything put back afterwards.
class PresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Layer.Ok());
    m_Effects = g_Database.m_vEffect;
    m_Pictures = g_Database.m_vPicture;
    m_Backs = cScenePlay::Stage().m_vBack;
    cDbEffect e;
    e.m_nWidth = 33;
    e.m_nHeight = 20;
    e.m_bAllowGiant = 1;
    e.m_vFrame.resize(2);
    e.m_vFrame[0].m_nFrame = 0;
    e.m_vFrame[0].m_nTime = 1;
    e.m_vFrame[1].m_nFrame = 1;
    e.m_vFrame[1].m_nTime = 1;
    g_Database.m_vEffect.resize(2);
    g_Database.m_vEffect[1] = e;
    BuildEffectTimeTables(EffectTimeTable, g_Database);
    g_Database.m_vPicture.resize(2);
    g_Database.m_vPicture[1].m_strFile = m_Layer.File("quad.bmp").c_str();
    g_vPlayHero.emplace_back();
    SetGameServices(&m_Bridge);
    SetDeviceHost(&m_Bridge);
    ClearRecordedMessageBoxes();
  }
  void TearDown() override {
    SetGameServices(nullptr);
    SetDeviceHost(nullptr);
    g_vPlayHero.clear();
    g_Database.m_vEffect = m_Effects;
    g_Database.m_vPicture = m_Pictures;
    cScenePlay::Stage().m_vBack = m_Backs;
    BuildEffectTimeTables(EffectTimeTable, g_Database);
  }
  cScenePlay& Scene() { return m_Layer.Scene(); }
  cHero& Hero() { return g_vPlayHero[0]; }
  static cEdCommand Effect(int n, int mode, int x, int y, int dx, int dy, int scale) {
    cEdCommand c = MakeCommand(cmdPlayEffect, 0);
    c.m_vValue = V<int32_t>{n, mode, x, y, dx, dy, scale, 0};
    return c;
  }
  // "ピクチャーの表示" in front of the blocks until the stage end, at stage cell (0, 0),
  // with or without an ID.
  static cEdCommand Picture(int n, int hasId, int id, int scale = 100) {
    cEdCommand c = MakeCommand(cmdShowPicture, 0);
    c.m_vValue = V<int32_t>{n, 4, 0, 0, 0, 0, 1, scale, 1, 10, 0, 0, hasId, id};
    return c;
  }
  std::vector<int> PictureIds() {
    std::vector<int> ids;
    for (const cPictureInst& p : Scene().m_lPicture) ids.push_back(p.m_nId);
    return ids;
  }

  PresentLayer m_Layer{PresentLayer::DD32()};
  SoundBridge m_Bridge;
  V<cDbEffect> m_Effects;
  V<cDbPicture> m_Pictures;
  V<cEdBack> m_Backs;
};

TEST_F(PresentTest, EffectPlacesByEveryPositionMode) {
  Scene().m_ScrollX.m_dPos = 400.5;
  Scene().m_ScrollY.m_dPos = 320;
  Hero().m_State.nScrL = 100;
  Hero().m_State.nPicW = 32;
  Hero().m_State.nScrT = 50;
  Hero().m_State.nPicH = 48;
  struct Case {
    int mode;
    double x, y;
  };
  // A 50 x 30 picture (halves 25 and 15), cells (2, 3), offsets (5, -7).
  const Case cases[] = {
      {0, 400.5 + 320 - 25 + 5, 320 + 240 - 15 - 7},
      {1, 100 + 16 + 400.5 - 25 + 5, 50 + 24 + 320 - 15 - 7},
      {2, 100 + 16 + 400.5 - 25 + 5, 50 + 24 + 320 - 15 - 7},
      {3, 400.5 + 64 + 5, 320 + 96 - 7},
      {4, 12 * 32 + 5, 13 * 32 - 7},
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    CalcEffectPosition(50, 30, Hero(), c.mode, 2, 3, 5, -7, x, y);
    EXPECT_EQ(x, c.x) << c.mode;
    EXPECT_EQ(y, c.y) << c.mode;
  }
}

TEST_F(PresentTest, EffectSizeRoundsHalvesUpAndClearingRemovesEveryEffect) {
  ExecPlayEffect(Hero(), Effect(1, 4, 2, 3, 0, 0, 150));
  ASSERT_EQ(Scene().m_lEffect.size(), 1u);
  EXPECT_EQ(Scene().m_lEffect.back().m_nW, 50);  // 49.5
  EXPECT_EQ(Scene().m_lEffect.back().m_nH, 30);
  EXPECT_EQ(Scene().m_lEffect.back().m_bStretch, 1);
  ExecPlayEffect(Hero(), Effect(1, 4, 2, 3, 0, 0, 100));
  EXPECT_EQ(Scene().m_lEffect.back().m_bStretch, 0);
  ExecPlayEffect(Hero(), Effect(0, 0, 0, 0, 0, 0, 100));
  EXPECT_TRUE(Scene().m_lEffect.empty());
}

TEST_F(PresentTest, WaitingEffectHoldsForItsFrameTimes) {
  cDbEffect& e = g_Database.m_vEffect[1];
  e.m_vFrame.resize(3);
  e.m_vFrame[0].m_nTime = 2;
  e.m_vFrame[1].m_nTime = 3;
  e.m_vFrame[2].m_nTime = 5;
  EXPECT_EQ(EffectWaitFrames(1), 60);
  EXPECT_EQ(EffectWaitFrames(0), 0);
}

TEST_F(PresentTest, WaitingEffectHoldsTheGameWhileItPlays) {
  cDbEffect& e = g_Database.m_vEffect[1];
  e.m_vFrame.resize(3);
  e.m_vFrame[2].m_nFrame = 2;
  e.m_vFrame[0].m_nTime = 2;
  e.m_vFrame[1].m_nTime = 3;
  e.m_vFrame[2].m_nTime = 5;
  BuildEffectTimeTables(EffectTimeTable, g_Database);
  cEdCommand c = Effect(1, 0, 0, 0, 0, 0, 100);
  c.m_vValue[7] = 1;
  ExecPlayEffect(Hero(), c);
  // 60 frozen frames drawn on the pause thread, in which the effect, animating while
  // frozen, plays to its end.
  EXPECT_EQ(m_Bridge.nPresents.load(), 60);
  EXPECT_TRUE(Scene().m_lEffect.empty());
}

TEST_F(PresentTest, WaitingPictureShowsForItsTimeAndGoesAgain) {
  ExecShowPicture(Hero(), Picture(1, 1, 3));
  // A picture that ends in the first frozen frame of the wait: the waiting one is then
  // no longer where it was put, and is still the one removed afterwards.
  ExecShowPicture(Hero(), Picture(1, 1, 4));
  cPictureInst& brief = Scene().m_lPicture.back();
  brief.m_nMode = 2;
  brief.m_nTimer = 0;
  brief.m_bCountFrozen = 1;
  cEdCommand c = Picture(1, 0, 0);
  c.m_vValue[8] = 2;   // for a time
  c.m_vValue[9] = 1;   // 1/10 s
  c.m_vValue[10] = 1;  // holding the game
  ExecShowPicture(Hero(), c);
  EXPECT_EQ(m_Bridge.nPresents.load(), 6);
  EXPECT_EQ(PictureIds(), (std::vector<int>{3}));
  EXPECT_EQ(g_PictureBmp.lSurface.size(), 1u);
}

TEST_F(PresentTest, EffectPlaysItsFramesThenEndsAndFrozenFramesHoldIt) {
  cEffectInst fx;
  fx.Set(1, 0, 0, 33, 20, 0);
  int updates = 0;
  while (!fx.Update(Scene(), &BackBufferSD, 0) && updates < 100) {
    ++updates;
    if (updates == 3) {
      const int frame = fx.m_Anime.m_nFrame, tick = fx.m_Anime.m_nTick;
      fx.Update(Scene(), &BackBufferSD, 1);
      EXPECT_EQ(fx.m_Anime.m_nTick, tick);
      EXPECT_EQ(fx.m_Anime.m_nFrame, frame);
    }
  }
  EXPECT_EQ(updates, 11);  // two frames of 6 ticks; the 12th tick reaches the end
  cEffectInst none;
  g_Database.m_vEffect[1].m_vFrame.clear();
  none.Set(1, 0, 0, 33, 20, 0);
  EXPECT_TRUE(none.Update(Scene(), &BackBufferSD, 0));
}

TEST_F(PresentTest, HitEffectLandsOnTheOverlapWithinItsJitter) {
  struct Case {
    HITRECT a, b;
    int scale;
    double cx, cy;  // the centre without jitter
    int w, jitter;
  };
  const Case cases[] = {
      // Overlap (120, 110) - (131, 131): 12 by 22 dots.
      {{100, 100, 131, 131}, {120, 110, 150, 140}, 1, 126, 121, 33, 4},
      // Giant effect at scale 2: twice the size, twice the jitter.
      {{100, 100, 131, 131}, {120, 110, 150, 140}, 2, 126, 121, 66, 8},
      // No overlap: the stage origin.
      {{0, 0, 10, 10}, {50, 50, 60, 60}, 1, 0, 0, 33, 4},
  };
  for (const Case& c : cases) {
    for (unsigned seed : {1u, 7u, 12345u}) {
      crt::srand(seed);
      cEffectInst fx;
      fx.SetAtHit(1, c.a, c.b, c.scale);
      EXPECT_EQ(fx.m_nW, c.w);
      const double x = fx.m_dX + (fx.m_nW >> 1), y = fx.m_dY + (fx.m_nH >> 1);
      EXPECT_LE(std::abs(x - c.cx), c.jitter) << seed;
      EXPECT_LE(std::abs(y - c.cy), c.jitter) << seed;
    }
  }
  // The jitter draws two numbers, x first.
  crt::srand(1);
  cEffectInst fx;
  fx.SetAtHit(1, {0, 0, 10, 10}, {50, 50, 60, 60}, 1);
  EXPECT_EQ(fx.m_dX, -16 + 41 % 9 - 4);
  EXPECT_EQ(fx.m_dY, -10 + 18467 % 9 - 4);
}

TEST_F(PresentTest, PicturesAreReplacedAndRemovedById) {
  ExecShowPicture(Hero(), Picture(1, 1, 5));
  ExecShowPicture(Hero(), Picture(1, 1, 7, 150));
  EXPECT_EQ(Scene().m_lPicture.back().m_nW, 96);
  Scene().m_lPicture.front().m_nTimer = 99;
  ExecShowPicture(Hero(), Picture(1, 1, 5));  // takes the place of the first
  EXPECT_EQ(PictureIds(), (std::vector<int>{5, 7}));
  EXPECT_EQ(Scene().m_lPicture.front().m_nTimer, 60);
  EXPECT_EQ(g_PictureBmp.lSurface.size(), 2u);
  EXPECT_EQ(g_PictureBmp.lInfo.size(), 2u);
  ExecShowPicture(Hero(), Picture(0, 1, 9));  // no picture has ID 9
  EXPECT_EQ(PictureIds(), (std::vector<int>{5, 7}));
  ExecShowPicture(Hero(), Picture(0, 1, 5));
  EXPECT_EQ(PictureIds(), (std::vector<int>{7}));
  EXPECT_EQ(g_PictureBmp.lSurface.size(), 1u);
  ExecShowPicture(Hero(), Picture(1, 0, 0));
  ExecShowPicture(Hero(), Picture(0, 0, 0));  // without an ID: every picture
  EXPECT_TRUE(Scene().m_lPicture.empty());
  EXPECT_TRUE(g_PictureBmp.lSurface.empty());
  EXPECT_TRUE(g_PictureBmp.lInfo.empty());
}

TEST_F(PresentTest, UnreadablePictureClosesTheGameAndLeavesNoEntry) {
  ExecShowPicture(Hero(), Picture(1, 1, 1));
  g_Database.m_vPicture[1].m_strFile = m_Layer.File("missing.bmp").c_str();
  ExecShowPicture(Hero(), Picture(1, 0, 0));
  EXPECT_EQ(m_Bridge.nClose, 1);
  ASSERT_EQ(GetRecordedMessageBoxes().size(), 1u);
  EXPECT_NE(GetRecordedMessageBoxes()[0].text.find("missing.bmp"), std::string::npos);
  EXPECT_EQ(Scene().m_lPicture.size(), 1u);
  EXPECT_EQ(g_PictureBmp.lSurface.size(), 1u);
  EXPECT_EQ(g_PictureBmp.lInfo.size(), 1u);
}

TEST_F(PresentTest, TimedAndScreenFixedPictures) {
  ExecShowPicture(Hero(), Picture(1, 0, 0));
  cPictureInst& p = Scene().m_lPicture.back();
  p.m_nMode = 2;
  p.m_nTimer = 0;                                      // a time of 0 frames ends on the first update
  DrawPictureInstances(Scene(), &BackBufferSD, 1, 1);  // frozen: the timer holds
  EXPECT_EQ(Scene().m_lPicture.size(), 1u);
  DrawPictureInstances(Scene(), &BackBufferSD, 0, 0);  // behind the blocks: not this one
  EXPECT_EQ(Scene().m_lPicture.size(), 1u);
  DrawPictureInstances(Scene(), &BackBufferSD, 1, 0);
  EXPECT_TRUE(Scene().m_lPicture.empty());
  EXPECT_TRUE(g_PictureBmp.lSurface.empty());

  cEdCommand fixed = Picture(1, 0, 0);
  fixed.m_vValue[11] = 1;  // follows the screen
  ExecShowPicture(Hero(), fixed);
  ExecShowPicture(Hero(), Picture(1, 0, 0));
  Scene().m_ScrollX.m_dPos = 320;
  Scene().m_ScrollY.m_dPos = 320;
  DrawPictureInstances(Scene(), &BackBufferSD, 1, 0);
  Scene().m_ScrollX.m_dPos = 400;
  Scene().m_ScrollY.m_dPos = 350;
  DrawPictureInstances(Scene(), &BackBufferSD, 1, 0);
  const cPictureInst& f = Scene().m_lPicture.front();
  EXPECT_EQ(f.m_bLatched, 1);
  EXPECT_EQ(f.m_nLatchX, 0);
  EXPECT_EQ(f.m_nLatchY, 0);
  EXPECT_EQ(Scene().m_lPicture.back().m_bLatched, 0);
}

TEST_F(PresentTest, BackgroundLayersShowHideAndToggle) {
  V<cEdBack>& backs = cScenePlay::Stage().m_vBack;
  backs.resize(2);
  backs[0].m_bShowAtStart = 1;
  backs[1].m_bShowAtStart = 1;
  auto change = [](int layer, int how) {
    cEdCommand c = MakeCommand(cmdChangeBackground, 0);
    c.m_vValue = V<int32_t>{layer, how};
    return c;
  };
  ExecChangeBackground(Hero(), change(2, 2));
  EXPECT_EQ(backs[1].m_bShowAtStart, 0);
  ExecChangeBackground(Hero(), change(2, 2));
  EXPECT_EQ(backs[1].m_bShowAtStart, 1);
  ExecChangeBackground(Hero(), change(1, 1));
  EXPECT_EQ(backs[0].m_bShowAtStart, 0);
  ExecChangeBackground(Hero(), change(1, 0));
  EXPECT_EQ(backs[0].m_bShowAtStart, 1);
  for (int outside : {0, 3, -1}) ExecChangeBackground(Hero(), change(outside, 2));
  EXPECT_EQ(backs[0].m_bShowAtStart, 1);
  EXPECT_EQ(backs[1].m_bShowAtStart, 1);
}

TEST_F(PresentTest, SoundsAndMusic) {
  cEdCommand se = MakeCommand(cmdPlaySound, 0);
  se.m_vValue = V<int32_t>{3};
  se.m_bSoundOnScreenOnly = 1;
  Hero().m_bOnScreen = 0;
  ExecPlaySound(se, Hero());  // off screen: nothing
  Hero().m_bOnScreen = 1;
  ExecPlaySound(se, Hero());
  se.m_bSoundOnScreenOnly = 0;
  Hero().m_bOnScreen = 0;
  ExecPlaySound(se, Hero());
  EXPECT_EQ(m_Bridge.vSE, (std::vector<int>{3, 3}));
  cEdCommand bgm = MakeCommand(cmdPlayBgm, 0);
  bgm.m_vValue = V<int32_t>{2, 1};
  ExecPlayBgm(bgm);
  EXPECT_EQ(m_Bridge.vBgm, (std::vector<std::pair<int, int>>{{2, 1}}));
}

TEST_F(PresentTest, TheFlowHandlersAreInTheTable) {
  V<cEdBack>& backs = cScenePlay::Stage().m_vBack;
  backs.resize(1);
  backs[0].m_bShowAtStart = 1;
  cEdCommand c = MakeCommand(cmdChangeBackground, 0);
  c.m_vValue = V<int32_t>{1, 2};
  cRunningCommand rc;
  rc.m_lpCommand = &c;
  const int before = UnhandledDispatches();
  DispatchCommand(Hero(), rc);
  EXPECT_EQ(backs[0].m_bShowAtStart, 0);
  for (int kind = cmdPlayEffect; kind <= cmdRunCode; ++kind) {
    if (kind == cmdShowPicture || kind == cmdPlayEffect) continue;  // they need values that load files
    cEdCommand k = MakeCommand(kind, 0);
    rc.m_lpCommand = &k;
    DispatchCommand(Hero(), rc);
  }
  EXPECT_EQ(UnhandledDispatches(), before);
}

TEST_F(PresentTest, ScreenEffectNumbersOutsideTheListStopTheEffect) {
  cEdCommand c = MakeCommand(cmdPlayScrEffect, 0);
  c.m_vValue = V<int32_t>{ScrEffectTable.Size() + 3, 0, 0};
  ExecPlayScrEffect(Hero(), c);
  EXPECT_EQ(Scene().m_ScrEffect.m_sIndex, 0);
  c.m_vValue[0] = -2;
  ExecPlayCharaEffect(Hero(), c);
  EXPECT_EQ(Hero().m_CharaEffect.m_sIndex, 0);
}

}  // namespace
