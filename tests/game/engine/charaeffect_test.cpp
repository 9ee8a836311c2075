// Figures drawn through their chara effects: a warp pins the picture on screen for its
// frame, and the lens is drawn straight or through its second work square (Direct3D with
// a blending figure or a frame drawn into the virtual back buffer), pinned by checksums in
// every back end and depth.
//
// The checksums live in frames/charaeffect.txt with a quarter-size picture of each frame
// beside them (frames/charaeffect-<case>-<mode>.bmp). A change meant to alter the pixels
// regenerates both from the source folder, after a build:
//   QM_UPDATE_GOLDEN=1 build/test/tests/game/engine/test_game_engine --gtest_filter='CharaEffectFrames*'
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "data/system/systemdata.h"
#include "game/engine/picture.h"
#include "game/state/globals.h"
#include "present_fixture.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"
#include "testbed/play/draw_stage.h"

namespace {

namespace fs = std::filesystem;

// The work surfaces of the effects (the play scene makes them from the surface table).
class WorkSurfaces {
 public:
  WorkSurfaces() { MakeEffectWorkSurfaces(kEntries); }
  ~WorkSurfaces() { ReleaseEffectWorkSurfaces(kEntries); }
  WorkSurfaces(const WorkSurfaces&) = delete;
  WorkSurfaces& operator=(const WorkSurfaces&) = delete;

 private:
  static constexpr int kEntries[] = {67, 68, 69, 70};
};

// The bounding box of the pixels that differ from colour, inclusive; left > right when none.
struct BOX {
  int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
};
BOX PixelsOtherThan(const std::vector<std::uint32_t>& px, std::uint32_t colour) {
  BOX box;
  for (int y = 0; y < VIEW_H; ++y) {
    for (int x = 0; x < VIEW_W; ++x) {
      if ((px[static_cast<size_t>(y * VIEW_W + x)] & 0xFFFFFFu) == colour) continue;
      box.l = std::min(box.l, x);
      box.r = std::max(box.r, x);
      box.t = std::min(box.t, y);
      box.b = std::max(box.b, y);
    }
  }
  return box;
}

// A warp to screen coordinates pins the picture for its frame: the figure is drawn where
// the warp left it on screen, even where the view has scrolled since, on each pinned axis.
TEST(CharaEffectPins, AWarpedFigureIsDrawnAtItsPinnedScreenPlace) {
  DrawStage stage(PresentLayer::DD32());
  ASSERT_TRUE(stage.Ok());
  stage.Start();
  stage.Driver().Step();
  ASSERT_FALSE(g_lPlayChara.empty());
  cChara& c = g_lPlayChara.front();
  cScenePlay& scene = stage.Driver().Scene();
  const std::uint32_t background = ScenePalette()[16];
  struct Case {
    int pinX, pinY;
  } cases[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.pinX << k.pinY);
    c.m_nMoveReqX = c.m_nMoveReqY = 0;
    c.UpdateScreenRect();
    const int l = c.m_State.nScrL, t = c.m_State.nScrT;
    c.m_nMoveReqX = k.pinX;
    c.m_nMoveReqY = k.pinY;
    c.m_nMoveReq3 = 400;
    c.m_nMoveReq4 = 100;
    DDFillSurface(scene.FrameSurface(), 16);
    ASSERT_EQ(scene.DrawChara(c, 1), 0);
    const int wantL = k.pinX ? 400 : l, wantT = k.pinY ? 100 : t;
    EXPECT_EQ(c.m_State.nScrL, wantL);
    EXPECT_EQ(c.m_State.nScrR, wantL + c.m_State.nPicW - 1);
    EXPECT_EQ(c.m_State.nScrT, wantT);
    EXPECT_EQ(c.m_State.nScrB, wantT + c.m_State.nPicH - 1);
    // The picture (columns 8..23, rows 4..31 of its 32-dot cell) and nothing else.
    const BOX box = PixelsOtherThan(Presented(), background);
    EXPECT_EQ(box.l, wantL + 8);
    EXPECT_EQ(box.r, wantL + 23);
    EXPECT_EQ(box.t, wantT + 4);
    EXPECT_EQ(box.b, wantT + 31);
  }
}

// The lens in each of its three ways. Under DirectDraw a figure never blends and the frame
// has no virtual back buffer, so only the straight way is drawn there.
TEST(CharaEffectFrames, TheLensMatchesTheKeptChecksumsInEveryBackEndAndDepth) {
  const fs::path file = FramesDir() / "charaeffect.txt";
  const std::map<std::string, std::string> kept = ReadKeptChecksums(file);
  std::map<std::string, std::string> now;
  const BOOL invincibleEffect = g_SystemData.m_bInvincibleEffect;
  g_SystemData.m_bInvincibleEffect = 1;
  cDbCharaEffect lens;
  lens.m_nKind = 12;
  const int params[5] = {20, 24, 24, 6, -4};  // a lens distance of 24, centre moved (6, -4)
  for (int i = 0; i < 5; ++i) lens.m_nParam[i] = params[i];
  for (const drawscene::Mode& m : drawscene::Modes()) {
    SCOPED_TRACE(m.name);
    DrawStage stage(m);
    ASSERT_TRUE(stage.Ok());
    WorkSurfaces work;
    stage.Start();
    ASSERT_FALSE(g_lPlayChara.empty());
    cChara& c = g_lPlayChara.front();
    const char* variants[] = {"lens", "lens-blend", "lens-virtual"};
    for (const char* variant : variants) {
      const std::string name = variant;
      if (!m.bD3D && name != "lens") continue;
      SCOPED_TRACE(name);
      // Invincible with a tint: the figure blends (red, added).
      c.m_Entry.m_cInvincible = name == "lens-blend" ? 1 : 0;
      c.m_Entry.m_cInvincibleEffect = 3;
      cEffectRun& run = c.m_CharaEffect;
      run = cEffectRun();
      run.m_sIndex = 1;
      run.m_lpEntry = &lens;
      run.m_dStart = run.m_dEnd = run.m_dValue = 24;
      if (name == "lens-virtual") D3DUseVirBackBuffer(1);  // as while a screen effect runs
      stage.Driver().Step();
      D3DUseVirBackBuffer(0);  // the frame goes back to the back buffer
      const std::vector<std::uint8_t> raw = drawscene::BackBufferBytes();
      ASSERT_FALSE(raw.empty());
      const std::string key = name + "-" + m.name;
      now[key] = drawscene::Checksum(raw.data(), raw.size());
      ASSERT_TRUE(KeepOrCompareFrame(FramesDir() / ("charaeffect-" + key + ".bmp"), key, now[key], kept, file));
    }
  }
  g_SystemData.m_bInvincibleEffect = invincibleEffect;
  if (Updating()) {
    WriteKeptChecksums(file,
                       "The chara lens drawn straight, blending and into the virtual back buffer over a small stage: "
                       "case-mode, checksum of the back buffer's bytes",
                       now);
  }
}

}  // namespace
