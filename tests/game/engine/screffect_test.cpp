// Screen effects: the bands of the split, the blink's phases, the shake's swings, frozen
// frames, damaged entries, and every kind's frame pinned by a checksum in every back end
// and depth.
//
// The checksums live in frames/screffect.txt with a quarter-size picture of each frame
// beside them (frames/screffect-<kind>-<mode>.bmp). A change meant to alter the pixels
// regenerates both from the build folder:
//   QM_UPDATE_GOLDEN=1 QM_TEST_SOURCE_DIR=$PWD/tests
//       build/test/tests/game/engine/test_game_engine --gtest_filter='ScreenEffectFrames*'
// (one command line).
#include "game/engine/screffect.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "engine_test.h"
#include "game/state/globals.h"
#include "present_fixture.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"
#include "testbed/bmp_file.h"

namespace {

namespace fs = std::filesystem;

// Keeps the screen-effect list and its tables as a test found them.
class ScrEffectGuard {
 public:
  // No background layers: the blink's hidden phase shows palette colour 16.
  ScrEffectGuard()
      : m_List(g_Database.m_vScrEffect), m_Work(g_Database.m_vScrEffectWork), m_Backs(cScenePlay::Stage().m_vBack) {
    cScenePlay::Stage().m_vBack.clear();
  }
  ~ScrEffectGuard() {
    g_Database.m_vScrEffect = m_List;
    g_Database.m_vScrEffectWork = m_Work;
    cScenePlay::Stage().m_vBack = m_Backs;
    BuildScrEffectTables(ScrEffectTable, ScrEffectRevTable);
  }
  ScrEffectGuard(const ScrEffectGuard&) = delete;
  ScrEffectGuard& operator=(const ScrEffectGuard&) = delete;

 private:
  V<cDbScrEffect> m_List, m_Work;
  V<cEdBack> m_Backs;
};

// Entry 1 of the list becomes an effect of the kind with parameters p0..p4.
void MakeEffect(int kind, const std::array<int, 5>& p) {
  cDbScrEffect e;
  e.m_nKind = kind;
  for (int i = 0; i < 5; ++i) e.m_nParam[i] = p[static_cast<size_t>(i)];
  g_Database.m_vScrEffect.resize(2);
  g_Database.m_vScrEffect[1] = e;
  g_Database.m_vScrEffectWork.clear();
  BuildScrEffectTables(ScrEffectTable, ScrEffectRevTable);
}

// One drawn frame of the play scene as far as the screen effect sees it.
void Frame(PresentLayer& layer, int frozen = 0) {
  BeginScreenEffectFrame(layer.Scene());
  layer.DrawFrame();
  layer.Scene().RunScreenEffect(frozen);
}

TEST(ScreenEffectSplit, BandsAreTheCeilingOfTheScreenOverTheCount) {
  struct Case {
    int length, count, band;
  };
  const Case cases[] = {{480, 7, 69},  {640, 7, 92},  {480, 1, 480}, {480, 480, 1},
                        {480, 481, 1}, {480, 0, 480}, {480, -3, 480}};
  for (const Case& c : cases) EXPECT_EQ(SplitBand(c.length, c.count), c.band) << c.length << " / " << c.count;
}

class ScreenEffectRun : public ::testing::Test {
 protected:
  ScrEffectGuard m_Guard;
  PresentLayer m_Layer{PresentLayer::DD32()};
  cEffectRun& Run() { return m_Layer.Scene().m_ScrEffect; }
};

TEST_F(ScreenEffectRun, BlinkStartsWithTheObjectsHidden) {
  ASSERT_TRUE(m_Layer.Ok());
  DDFillSurface(&BackBufferSD, 16);
  const std::vector<std::uint8_t> hidden = drawscene::BackBufferBytes();
  MakeEffect(8, {10, 3, 0, 0, 0});
  Run().StartScrEffect(1, 0, 0);
  std::string phases;
  for (int f = 0; f < 13; ++f) {
    Frame(m_Layer);
    phases += drawscene::BackBufferBytes() == hidden ? 'H' : 'S';
  }
  // The first hidden phase lasts one frame longer: the interval is tested before the count.
  EXPECT_EQ(phases, "HHHHSSSHHHSSS");
}

TEST_F(ScreenEffectRun, ShakeSwingsItsCountBetweenMinusAndPlusItsWidth) {
  ASSERT_TRUE(m_Layer.Ok());
  MakeEffect(2, {10, 8, 2, 0, 0});  // 1 s, 8 dots, 2 swings
  Run().StartScrEffect(1, 0, 0);
  int frames = 0, extremes = 0;
  double lo = 0, hi = 0;
  while (Run().m_sIndex != 0 && frames < 200) {
    const double before = Run().m_dRun[0];
    Frame(m_Layer);
    ++frames;
    if (Run().m_sIndex != 0 && Run().m_dRun[0] != before) ++extremes;
    lo = std::min(lo, Run().m_dRun[1]);
    hi = std::max(hi, Run().m_dRun[1]);
  }
  EXPECT_EQ(lo, -8);
  EXPECT_EQ(hi, 8);
  EXPECT_EQ(extremes, 4);  // each swing reaches both ends
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 67);
}

TEST_F(ScreenEffectRun, MoveReachesItsEndAndFrozenFramesHoldIt) {
  ASSERT_TRUE(m_Layer.Ok());
  MakeEffect(1, {5, 0, 0, 60, -30});
  Run().StartScrEffect(1, 0, 0);
  Frame(m_Layer);
  Frame(m_Layer);
  const cEffectRun held = Run();
  for (int f = 0; f < 5; ++f) Frame(m_Layer, 1);
  EXPECT_EQ(Run().m_dValue, held.m_dValue);
  EXPECT_EQ(Run().m_dRun[0], held.m_dRun[0]);
  double x = 0, y = 0;
  for (int frames = 0; Run().m_sIndex != 0; ++frames) {
    ASSERT_LT(frames, 1000) << "the effect never ended";
    x = Run().m_dRun[0];
    y = Run().m_dRun[1];
    Frame(m_Layer);
  }
  EXPECT_EQ(x, 60);
  EXPECT_EQ(y, -30);
}

TEST_F(ScreenEffectRun, ReverseMovePlaysFromTheEndPoint) {
  ASSERT_TRUE(m_Layer.Ok());
  MakeEffect(1, {5, 0, 0, 60, -30});
  Run().StartScrEffect(1, 1, 0);
  Frame(m_Layer);
  EXPECT_EQ(Run().m_dRun[0], 60);
  EXPECT_EQ(Run().m_dRun[1], -30);
}

// Damaged entries: zero times, counts, bands, widths and zooms, and a kind this version
// does not know, draw nothing harmful; an unknown kind ends at once.
TEST_F(ScreenEffectRun, ZeroParametersAndUnknownKindsAreHarmless) {
  ASSERT_TRUE(m_Layer.Ok());
  for (int kind = 1; kind <= 14; ++kind) {
    SCOPED_TRACE(kind);
    MakeEffect(kind, {0, 0, 0, 0, 0});
    Run().StartScrEffect(1, 0, 0);
    int frames = 0;
    while (Run().m_sIndex != 0 && frames < 20) {
      Frame(m_Layer);
      ++frames;
    }
    if (kind == 14) {
      EXPECT_EQ(frames, 1);
    }
  }
  MakeEffect(11, {10, 0, 0, 0, 0});  // a zoom of 0 clears the screen
  Run().StartScrEffect(1, 0, 0);
  Frame(m_Layer);
  cSurfaceLock lock(&BackBufferSD);
  ASSERT_TRUE(lock.IsLocked());
  const DWORD corner = lock.Row<DWORD>(0)[0], centre = lock.Row<DWORD>(240)[320];
  EXPECT_EQ(corner, centre);
}

TEST_F(ScreenEffectRun, EntryZeroStopsTheEffectAndTheVirtualBackBuffer) {
  ASSERT_TRUE(m_Layer.Ok());
  MakeEffect(9, {10, 0, 90, 0, 0});
  Run().StartScrEffect(1, 0, 1);
  Frame(m_Layer);
  EXPECT_EQ(Run().m_sIndex, 1);
  Run().StartScrEffect(0, 0, 0);
  EXPECT_EQ(Run().m_sIndex, 0);
}

// ---- frames ----

// An effect of every kind caught mid-way: kind, parameters, frames drawn.
struct FrameCase {
  int kind;
  std::array<int, 5> p;
  int frames;
};
const FrameCase kFrameCases[] = {
    {1, {2, 0, 0, 160, 80}, 8},  {2, {2, 32, 2, 0, 0}, 8},      {3, {2, 32, 2, 0, 0}, 8},
    {4, {2, 0, 60, 7, 0}, 8},    {5, {2, 0, 60, 5, 0}, 8},      {6, {2, 0, 40, 3, 4}, 8},
    {7, {2, 0, 40, 3, 4}, 8},    {8, {20, 3, 0, 0, 0}, 2},      {9, {2, 0, 90, 0, 0}, 8},
    {10, {2, 300, 50, 4, 0}, 8}, {11, {2, 640, 1280, 0, 0}, 8}, {12, {2, 200, 50, 40, -20}, 8},
    {13, {2, 1, 24, 0, 0}, 8},
};

TEST(ScreenEffectFrames, MatchTheKeptChecksumsInEveryBackEndAndDepth) {
  ScrEffectGuard guard;
  // One background layer of plain colour: what the blink's hidden phase shows.
  cEdBack back;
  back.SetDefault();
  back.m_bShowAtStart = 1;
  back.m_bUseColor = 1;
  back.m_nColor = 40;
  cScenePlay::Stage().m_vBack.push_back(back);
  const fs::path file = FramesDir() / "screffect.txt";
  const std::map<std::string, std::string> kept = ReadKeptChecksums(file);
  std::map<std::string, std::string> now;
  for (const drawscene::Mode& m : drawscene::Modes()) {
    SCOPED_TRACE(m.name);
    PresentLayer layer(m);
    ASSERT_TRUE(layer.Ok());
    for (const FrameCase& c : kFrameCases) {
      SCOPED_TRACE(c.kind);
      MakeEffect(c.kind, c.p);
      layer.Scene().m_ScrEffect.StartScrEffect(1, 0, 0);
      for (int f = 0; f < c.frames; ++f) Frame(layer);
      const std::vector<std::uint8_t> raw = drawscene::BackBufferBytes();
      ASSERT_FALSE(raw.empty());
      const std::string key = std::to_string(c.kind) + "-" + m.name;
      now[key] = drawscene::Checksum(raw.data(), raw.size());
      // The frame goes back to the back buffer before it is presented for the picture.
      layer.Scene().m_ScrEffect.StartScrEffect(0, 0, 0);
      D3DUseVirBackBuffer(0);
      ASSERT_TRUE(KeepOrCompareFrame(FramesDir() / ("screffect-" + key + ".bmp"), key, now[key], kept, file));
    }
  }
  if (Updating()) {
    WriteKeptChecksums(file,
                       "Screen effects of every kind drawn over the fixture frame (640x480): kind-mode, checksum of "
                       "the back buffer's bytes",
                       now);
  }
}

}  // namespace

namespace {

// Headless without the drawing layer the frame draws nothing, but the effects still run
// their course frame by frame, and frozen frames hold them.
class HeadlessPresentTest : public EngineTest {
 protected:
  ScrEffectGuard m_Effects;
};

TEST_F(HeadlessPresentTest, EffectsRunTheirCourseWithoutTheDrawingLayer) {
  StartPlain();
  ASSERT_FALSE(g_DD.bInitialized);
  MakeEffect(9, {1, 0, 90, 0, 0});  // 6 frames
  Scene().m_ScrEffect.StartScrEffect(1, 0, 0);
  Scene().Draw(0, 1, 0, 1);  // frozen
  EXPECT_EQ(Scene().m_ScrEffect.m_dValue, 0);
  int frames = 0;
  while (Scene().m_ScrEffect.m_sIndex != 0 && frames < 20) {
    m_Driver->Step();
    ++frames;
  }
  EXPECT_EQ(frames, 7);  // 0, 15, ... 90, then past the end
}

}  // namespace
