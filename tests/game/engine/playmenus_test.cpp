// What the menu states show: menus centred on their widest text with the cursor beside
// the item, the results' ranking panel once the results have settled, and the scene's
// entry and exit fades, which take the program's steps while the drawing layer runs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/global/globals.h"
#include "engine_test.h"
#include "game/engine/drawplay.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "runtime/draw/ddfont.h"
#include "runtime/draw/ddinit.h"
#include "testbed/play/draw_stage.h"

namespace {

class PlayMenuTest : public EngineTest {
 protected:
  void SetUp() override { StartPlain(); }
  void Step(uint16_t dir = 0, uint16_t button = 0) { m_Driver->Step({dir, button}); }
  static const MENUCURSOR& Cursor() { return *g_MenuCursor.m_lpCur; }
};

TEST_F(PlayMenuTest, MenusAreCentredOnTheirWidestTextWithTheCursorBesideTheItem) {
  // The default texts: "しゅうりょう" is the widest of the pause menu (6 characters and the
  // cursor's blank: 7 x 16 dots centred on 320), "マップへ戻る" of the retry-or-map menu.
  Bridge().bPauseDown = true;
  Step();
  Bridge().bPauseDown = false;
  Step(DIR_DOWN);  // free play: quit, continue, retry; the cursor goes to retry
  EXPECT_EQ(Cursor().nX, 264);
  EXPECT_EQ(Cursor().nY, 272 + 2 * 16);
  // A longer text moves the menu left at once.
  g_SystemData.m_vTerms.At(TERM_PAUSE_RETRY) = "最初からやりなおす";  // 9 characters
  Step();
  EXPECT_EQ(Cursor().nX, 320 - 16 * 10 / 2);
  Step(0, 2);
  ASSERT_EQ(Scene().m_nState, 2);

  Scene().m_nState = 5;
  Scene().m_nPhase = 0;
  Step();
  Step(DIR_DOWN);
  EXPECT_EQ(Cursor().nX, 264);
  EXPECT_EQ(Cursor().nY, 272 + 16);
}

// Records the ranking panels the results ask the program to draw.
class PanelBridge : public RecordingBridge {
 public:
  struct Panel {
    int frame, x, y;
    std::vector<int> rows;
  };
  std::vector<Panel> vPanels;
  void DrawStageEndRanking(DDSURFACEDATA* /*dst*/, int x, int y, int table, const V<int>& rows) override {
    EXPECT_EQ(table, -1);
    vPanels.push_back({nFrame, x, y, std::vector<int>(rows.begin(), rows.end())});
  }
};

TEST_F(PlayMenuTest, TheRankingPanelShowsOnceTheResultsSettleWithoutAutoAdvance) {
  struct Case {
    int rankingOn, caption, autoAdvance;
    int firstPanel;  // the results frame (1-based) that first shows it, 0 for none
  } cases[] = {
      {1, 1, 0, 50},  // the caption counts 4 a frame up to 200
      {1, 0, 0, 1},   // without the caption the results are settled at once
      {1, 1, 1, 0},   // auto advance leaves before any panel
      {0, 1, 0, 0},   // the play kind's ranking is off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rankingOn << c.caption << c.autoAdvance);
    PanelBridge bridge;
    SetPlayServices(&bridge);
    g_SystemData.m_vRanking.At(PLAYKIND_FREE).m_bOn = c.rankingOn;
    g_PlayStage.m_bShowClear = c.caption;
    g_PlayStage.m_bNoWaitAfterClear = c.autoAdvance;
    Scene().m_RankPos.assign(5, -1);
    Scene().m_RankPos[2] = 4;
    Scene().m_nState = 4;
    Scene().m_nPhase = 0;
    for (int f = 1; f <= 55 && Scene().m_nState == 4; ++f) {
      bridge.nFrame = f;
      Scene().Run();
    }
    if (c.firstPanel == 0) {
      EXPECT_TRUE(bridge.vPanels.empty());
    } else {
      ASSERT_FALSE(bridge.vPanels.empty());
      const PanelBridge::Panel& p = bridge.vPanels.front();
      EXPECT_EQ(p.frame, c.firstPanel);
      EXPECT_EQ(p.x, 336);
      EXPECT_EQ(p.y, 224);
      EXPECT_EQ(p.rows, (std::vector<int>{-1, -1, 4, -1, -1}));
      EXPECT_EQ(bridge.vPanels.back().frame, 55) << "shown on every frame after";
    }
    SetPlayServices(&Bridge());
  }
}

// Pixels of the DD32 back buffer that differ between two frames, inside and outside a
// rectangle.
struct PixelChanges {
  int inside = 0, outside = 0;
};
PixelChanges CompareFrames(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x0, int y0,
                           int x1, int y1) {
  PixelChanges c;
  for (int y = 0; y < VIEW_H; ++y) {
    for (int x = 0; x < VIEW_W; ++x) {
      const size_t i = static_cast<size_t>(y * VIEW_W + x) * 4;
      if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
      (x >= x0 && x < x1 && y >= y0 && y < y1 ? c.inside : c.outside)++;
    }
  }
  return c;
}

// The texts need the program's fonts: a frozen frame drawn again with a font differs from
// the one without only where the menu or the hint stands.
TEST(PlayMenuTexts, TheMenuAndTheRankingHintStandWhereTheyAreCentred) {
  ProjectGuard guard;
  DrawStage stage(drawscene::Mode{false, 32, "DD32"});
  ASSERT_TRUE(stage.Ok());
  stage.Start();
  auto fonts = std::make_unique<cFont[]>(3);
  fonts[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 255, nullptr, 0, 0, nullptr, 1);
  PlayDriver& d = stage.Driver();
  struct Fonts : RecordingBridge {
    cFont* lpFonts = nullptr;
    cFont* PlayFonts() override { return lpFonts; }
  } bridge;
  SetPlayServices(&bridge);
  struct BridgeBack {
    PlayDriver& d;
    ~BridgeBack() { SetPlayServices(&d.Bridge()); }
  } back{d};
  cScenePlay& scene = d.Scene();
  g_SystemData.m_bHideObjOnPause = 0;
  // No other text in the frame: no status bar numbers, no hint line of a test play.
  g_PlayStage.m_bStatusWindow = 0;
  g_bTestMode = 0;
  g_GameValues.bStartedByEditor = 0;
  auto twice = [&](int x0, int y0, int x1, int y1) {
    bridge.lpFonts = nullptr;
    d.Step();
    const std::vector<std::uint8_t> plain = drawscene::BackBufferBytes();
    bridge.lpFonts = fonts.get();
    d.Step();
    return CompareFrames(plain, drawscene::BackBufferBytes(), x0, y0, x1, y1);
  };
  bridge.bPauseDown = true;
  d.Step();
  bridge.bPauseDown = false;
  d.Step();
  ASSERT_EQ(scene.m_nState, 3);
  // Free play: three items, the widest "しゅうりょう" after the cursor's blank, 7 x 16 dots
  // centred on 320, three lines from y 272.
  PixelChanges c = twice(264, 272, 264 + 7 * 16, 272 + 3 * 16);
  EXPECT_GT(c.inside, 100);
  EXPECT_EQ(c.outside, 0);
  d.Step({0, 2});

  // The results of a ranked value wait for F3: "F3キーでランキングへ登録" (13 characters) centred
  // on 320 at y 456.
  g_PlayStage.m_bShowClear = 0;
  scene.m_RankPos.assign(5, -1);
  scene.m_RankPos[0] = 0;
  scene.m_nState = 4;
  scene.m_nPhase = 0;
  d.Step();
  c = twice(320 - 8 * 13, 456, 320 + 8 * 13, 472);
  EXPECT_GT(c.inside, 100);
  EXPECT_EQ(c.outside, 0);
}

// Fades of the program that end on their third step, installed over the driver's bridge
// for the life of the object.
int g_nFadeInSteps = 0, g_nFadeOutSteps = 0;
struct FadeHooks : RecordingBridge {
  RecordingBridge& back;
  explicit FadeHooks(RecordingBridge& driver) : back(driver) { SetPlayServices(this); }
  ~FadeHooks() override { SetPlayServices(&back); }
  bool FadeIn() override { return ++g_nFadeInSteps >= 3; }
  bool FadeOut() override { return ++g_nFadeOutSteps >= 3; }
};

TEST(PlayFades, EntryAndExitWaitForTheProgramsFadeAndTheExitLeavesColour16) {
  ProjectGuard guard;
  const drawscene::Mode mode{false, 32, "DD32"};
  DrawStage stage(mode);
  ASSERT_TRUE(stage.Ok());
  stage.Start();
  cScenePlay& scene = stage.Driver().Scene();
  FadeHooks hooks(stage.Driver().Bridge());
  g_nFadeInSteps = g_nFadeOutSteps = 0;
  scene.m_nState = 0;
  int frames = 0;
  while (scene.m_nState == 0 && frames < 10) {
    stage.Driver().Step();
    ++frames;
  }
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(scene.m_nState, 1);

  scene.m_nState = 7;
  g_GameValues.nScene = 4;
  g_GameValues.nNextScene = 0;
  stage.Driver().Step();
  stage.Driver().Step();
  EXPECT_EQ(scene.m_nState, 7) << "the exit waits for its fade";
  EXPECT_EQ(g_GameValues.nScene, 4);
  stage.Driver().Step();
  EXPECT_EQ(scene.m_nState, -1);
  EXPECT_EQ(g_GameValues.nScene, 0) << "the scene the play chose is current";
  EXPECT_EQ(g_GameValues.nPrevScene, 4);
  // The whole frame is palette colour 16 of the fixture's palette.
  const std::vector<std::uint8_t> raw = drawscene::BackBufferBytes();
  ASSERT_EQ(raw.size(), static_cast<size_t>(VIEW_W * VIEW_H * 4));
  const std::uint32_t c16 = ScenePalette()[16];
  int other = 0;
  for (size_t i = 0; i < raw.size(); i += 4) {
    const std::uint32_t rgb = (std::uint32_t{raw[i + 2]} << 16) | (std::uint32_t{raw[i + 1]} << 8) | raw[i];
    other += rgb != c16;
  }
  EXPECT_EQ(other, 0);
}

}  // namespace
