// Picture sources (sheets and cells of every picture kind) and the choice of the
// animation run whose pattern a figure shows.
#include "game/engine/picture.h"

#include <gtest/gtest.h>

#include "data/global/globals.h"
#include "game/engine/objects.h"
#include "game/state/globals.h"

namespace {

// The chara sheets sized as a project's: 20 frames of 32 dots across, 15 charas down.
class PictureSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < DEFAULT_SURFACE_COUNT; ++i) {
      m_Saved[i] = g_DefaultSD[i];
      g_DefaultSD[i].nWidth = 640;
      g_DefaultSD[i].nHeight = 480;
    }
  }
  void TearDown() override {
    for (int i = 0; i < DEFAULT_SURFACE_COUNT; ++i) g_DefaultSD[i] = m_Saved[i];
  }
  DDSURFACEDATA m_Saved[DEFAULT_SURFACE_COUNT];
};

TEST_F(PictureSourceTest, CellsAndSheetsOfEveryKind) {
  cObj right;
  right.m_nFacing = 1;
  cObj left;
  struct Case {
    int cls, kind, n, f, p;
    const cObj* obj;
    int sheet2, x, y;
  } cases[] = {
      // A figure facing right takes the mirrored second copy of "Character2".
      {PICCLASS_FIGURE, PIC_CHARA, 17, 1, 2, &right, 25, 96, 64},
      {PICCLASS_FIGURE, PIC_CHARA, 17, 1, 2, &left, 24, 96, 64},
      // A block cell of the chara kind at frame 21: mirrored copy at x 32.
      {PICCLASS_OTHER, PIC_CHARA, 3, 21, 0, nullptr, 23, 32, 96},
      // At or beyond the sheet's right edge, a negative frame and a ninth sheet: the
      // first picture of "Character1".
      {PICCLASS_FIGURE, PIC_CHARA, 5, 18, 2, &left, 22, 0, 0},
      {PICCLASS_FIGURE, PIC_CHARA, 5, -2, 0, &left, 22, 0, 0},
      {PICCLASS_FIGURE, PIC_CHARA, 120, 0, 0, &left, 22, 0, 0},
      {PICCLASS_OTHER, PIC_BLOCK, 16, 9, 9, nullptr, SHEET_BLOCK_2, 32, 32},
      {PICCLASS_ITEM, PIC_ITEM, 16, 0, 1, nullptr, SHEET_ITEM_2, 96, 32},
      {PICCLASS_OTHER, PIC_ITEM, 16, 0, 1, nullptr, SHEET_ITEM_2, 64, 32},
      {PICCLASS_FIGURE, PIC_SHOT, 31, 0, 0, &right, SHEET_SHOT32_MIRROR, 64, 32},
      {PICCLASS_OTHER, PIC_SHOT, 31, 0, 0, nullptr, SHEET_SHOT32, 64, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " n " << c.n << " f " << c.f);
    cPictureSource ps;
    ps.Set(c.cls, c.kind, c.n, c.f, c.obj, c.p);
    EXPECT_EQ(ps.m_lpSurface2, &g_DefaultSD[c.sheet2]);
    EXPECT_EQ(ps.m_nSrcX, c.x);
    EXPECT_EQ(ps.m_nSrcY, c.y);
    // DirectDraw draws the second copy.
    EXPECT_EQ(ps.m_lpDraw, ps.m_lpSurface2);
  }
}

TEST_F(PictureSourceTest, GiantSpecialBitmapsUseTilesOfTheirSize) {
  V<cDbBmpCharaExc> saved = g_Database.m_vBmpCharaExc;
  g_Database.m_vBmpCharaExc.resize(3);
  g_SpCharaBmp.vSurface.resize(8);
  g_Database.m_vBmpCharaExc[1].m_bGiant = 0;
  g_Database.m_vBmpCharaExc[2].m_bGiant = 1;
  g_Database.m_vBmpCharaExc[2].m_nGiantSize = 3;  // 5 tiles of 96 dots a row
  cObj right;
  right.m_nFacing = 1;
  cPictureSource ps;
  ps.Set(PICCLASS_FIGURE, PIC_SPECIAL, 2, 6, &right, 1);
  EXPECT_EQ(ps.m_lpSurface, &g_SpCharaBmp.vSurface[5]);
  EXPECT_EQ(ps.m_lpSurface2, &g_SpCharaBmp.vSurface[7]);
  EXPECT_EQ(ps.m_lpSurfaceFlip, &g_SpCharaBmp.vSurface[4]);
  EXPECT_EQ(ps.m_cTileScale, 3);
  EXPECT_EQ(ps.m_nSrcX, 2 * 96);
  EXPECT_EQ(ps.m_nSrcY, 1 * 96);
  ps.Set(PICCLASS_FIGURE, PIC_SPECIAL, 1, 17, &right, 0);
  EXPECT_EQ(ps.m_cTileScale, 1);
  EXPECT_EQ(ps.m_nSrcX, 32);
  EXPECT_EQ(ps.m_nSrcY, 32);
  // A size of 0 would divide by zero: it is drawn as size 1.
  g_Database.m_vBmpCharaExc[2].m_nGiantSize = 0;
  ps.Set(PICCLASS_FIGURE, PIC_SPECIAL, 2, 17, &right, 0);
  EXPECT_EQ(ps.m_cTileScale, 1);
  EXPECT_EQ(ps.m_nSrcX, 32);
  g_SpCharaBmp.vSurface.clear();
  g_Database.m_vBmpCharaExc = saved;
}

TEST(PictureBase, OffsetPlusTheShiftsOfItsStatesAndNoBlendWithoutDirect3D) {
  V<cDbAnimeSet> saved = g_Database.m_vAnimeSet;
  g_Database.m_vAnimeSet.resize(3);
  cDbAnimeSet& set = g_Database.m_vAnimeSet[2];
  set.m_nShiftFlight = 4;
  set.m_nShiftBlock = 20;
  set.m_nShiftInvincible = 100;
  cCharaBase f;
  f.m_Entry.m_sAnimeSet = 2;
  f.m_Entry.m_sGraphicShift = 1;
  f.m_Entry.m_cFlight = 2;
  f.m_Entry.m_cInvincible = 1;
  f.m_Entry.m_cInvincibleEffect = 3;
  cPictureSource ps;
  ps.m_bBlend = 1;
  EXPECT_EQ(f.GetPictureBase(ps), 1 + 4 + 100);
  EXPECT_EQ(ps.m_bBlend, 0);
  f.m_Entry.m_cFlight = 0;
  f.m_Entry.m_cBlock = 1;
  f.m_Entry.m_cInvincible = 0;
  EXPECT_EQ(f.GetPictureBase(ps), 1 + 20);
  g_Database.m_vAnimeSet = saved;
}

// A figure whose runs are given as (scheduled, count, pattern), newest first.
class RunChoiceTest : public ::testing::Test {
 protected:
  void AddRun(int scheduled, int count, int pattern, int suspended = 0) {
    ANIMERUN r;
    r.Player.m_vTable.push_back(V<ANIMEFRAME>{{pattern, 100, 0}, {ANIME_END, 0, 0}});
    r.bScheduled = scheduled;
    r.nCount = count;
    r.bSuspended = suspended;
    m_Figure.m_lAnimeRuns.push_back(r);
  }
  cCharaBase m_Figure;
  void SetUp() override { m_Figure.m_Anime.m_vTable.push_back(V<ANIMEFRAME>{{7, 1000, 0}, {ANIME_LOOP, 0, 0}}); }
};

TEST_F(RunChoiceTest, SmallerCountThenHoldMark) {
  AddRun(1, 0, 1);
  AddRun(1, -3, 2);
  EXPECT_EQ(m_Figure.GetCurrentPattern(1), 2);
}

TEST_F(RunChoiceTest, ScheduledRunBeatsANewerCommandRun) {
  AddRun(0, 0, 4);
  AddRun(1, 5, 3);
  EXPECT_EQ(m_Figure.GetCurrentPattern(1), 3);
}

TEST_F(RunChoiceTest, SuspendedRunsNeitherShowNorCount) {
  AddRun(1, 5, 3, 1);
  AddRun(0, 2, 4, 1);
  EXPECT_EQ(m_Figure.GetCurrentPattern(0), 7);
  EXPECT_EQ(m_Figure.m_lAnimeRuns.front().nCount, 5);
  EXPECT_EQ(m_Figure.m_lAnimeRuns.back().nCount, 2);
}

TEST_F(RunChoiceTest, AdvancingCountsDownAndRemovesEndedRuns) {
  ANIMERUN ending;
  ending.Player.m_vTable.push_back(V<ANIMEFRAME>{{9, 1, 0}, {ANIME_END, 0, 0}});
  ending.bScheduled = 1;
  m_Figure.m_lAnimeRuns.push_back(ending);
  AddRun(1, 5, 3);
  // The first run reaches its end code in this frame: it is gone before the choice.
  EXPECT_EQ(m_Figure.GetCurrentPattern(0), 3);
  ASSERT_EQ(m_Figure.m_lAnimeRuns.size(), 1u);
  EXPECT_EQ(m_Figure.m_lAnimeRuns.front().nCount, 4);
  // Peeking changes nothing.
  EXPECT_EQ(m_Figure.GetCurrentPattern(1), 3);
  EXPECT_EQ(m_Figure.m_lAnimeRuns.front().nCount, 4);
}

}  // namespace
