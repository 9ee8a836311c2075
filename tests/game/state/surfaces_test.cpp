/*
 * Pins the default surface list, the scene load lists and the default fonts to expected values
 * written out by hand. The fixture builds a fresh list for each surface test. DefaultSurfaceSource
 * links those tests: it gives the index an entry is copied from, or -1 if there is none. One test
 * compares it with the records, one with the pointers set by linking, and one uses it to check
 * load order.
 */
#include "game/state/surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/core/text.h"

namespace {

class SurfacesTest : public ::testing::Test {
 protected:
  // Googletest builds a new fixture for each test, so the pointers that LinkDefaultSurfaces writes
  // in one test cannot reach another.
  void SetUp() override { InitDefaultSurfaceList(m_List); }
  DDSURFACEINFO m_List[DEFAULT_SURFACE_COUNT];
  // The tests compare only addresses within this array and never read its elements.
  DDSURFACEDATA m_Table[DEFAULT_SURFACE_COUNT] = {};
};

TEST_F(SurfacesTest, CreationRecords) {
  // The source column is checked against DefaultSurfaceSource, not against a field, and cell
  // against nMirrorW. Entry 23, for example, has the same file and source (4) as entry 22 and
  // differs only in its cell width of 32.
  const struct {
    int entry;
    const char* file;
    int ck, mem, d3d, source, opt, cell, w, h;
  } rows[] = {
      {0, "bmp\\plt\\Palette.bmp", 0, 1, 0, -1, 0, 0, 0, 0},
      {1, "bmp\\Debug.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
      {3, "bmp\\Block.bmp", 1, 1, 0, 2, 0, 0, 0, 0},
      {5, "bmp\\Character1.bmp", 1, 0, 0, 4, 0, 32, 0, 0},
      {12, "bmp\\Character5.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
      {13, "bmp\\Character5.bmp", 1, 0, 0, 12, 1, 32, 0, 0},
      {19, "bmp\\Character8.bmp", 1, 0, 0, 18, 1, 32, 0, 0},
      {21, "bmp\\Shot.bmp", 1, 0, 0, 20, 0, 16, 0, 0},
      {22, "bmp\\Character1.bmp", 1, 1, 0, 4, 0, 0, 0, 0},
      {23, "bmp\\Character1.bmp", 1, 1, 0, 4, 0, 32, 0, 0},
      {30, "bmp\\Character5.bmp", 1, 1, 0, 12, 1, 0, 0, 0},
      {31, "bmp\\Character5.bmp", 1, 1, 0, 12, 1, 32, 0, 0},
      {37, "bmp\\Character8.bmp", 1, 1, 0, 18, 1, 32, 0, 0},
      {38, "bmp\\Shot.bmp", 1, 1, 0, 20, 0, 0, 0, 0},
      {39, "bmp\\Shot.bmp", 1, 1, 0, 20, 0, 16, 0, 0},
      {41, "bmp\\Item.bmp", 1, 1, 0, 40, 0, 0, 0, 0},
      {42, "bmp\\Item_Mini.bmp", 1, 0, 0, -1, 0, 0, 0, 0},
      {44, "bmp\\Mark.bmp", 1, 1, 0, 43, 0, 0, 0, 0},
      {45, "bmp\\Window.bmp", 0, 0, 0, -1, 0, 0, 0, 0},
      {47, "bmp\\Title.bmp", 0, 0, 0, -1, 0, 0, 0, 0},
      {48, "bmp\\GameMode.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
      {53, "bmp\\WorldEvent.bmp", 1, 1, 0, -1, 0, 0, 0, 0},
      {54, "bmp\\WorldBack.bmp", 0, 1, 0, -1, 1, 0, 0, 0},
      {55, "背景その1.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
      {62, "背景その8.bmp", 1, 0, 0, -1, 1, 0, 0, 0},
      {63, "E", 1, 1, 0, -1, 0, 0, 256, 960},
      {64, "E", 1, 1, 0, -1, 0, 0, 256, 960},
      {65, "E", 1, 1, 0, -1, 0, 0, 640, 480},
      {66, "E", 0, 1, 0, -1, 0, 0, 640, 480},
      {67, "E", 1, 0, 0, -1, 0, 0, 640, 480},
      {68, "E", 1, 1, 0, 67, 0, 0, 640, 480},
      {69, "E", 1, 0, 2, -1, 0, 0, 1024, 1024},
      {70, "E", 1, 1, 1, -1, 0, 0, 1024, 1024},
  };
  for (const auto& r : rows) {
    const DDSURFACEINFO& i = m_List[r.entry];
    EXPECT_STREQ(i.szFileName, r.file) << r.entry;
    EXPECT_EQ(i.bColorKey, r.ck) << r.entry;
    EXPECT_EQ(i.nMemory, r.mem) << r.entry;
    EXPECT_EQ(i.nDTMemoryType, r.d3d) << r.entry;
    EXPECT_EQ(DefaultSurfaceSource(r.entry), r.source) << r.entry;
    EXPECT_EQ(i.bOptional, r.opt) << r.entry;
    EXPECT_EQ(i.nMirrorW, r.cell) << r.entry;
    EXPECT_EQ(i.nWidth, r.w) << r.entry;
    EXPECT_EQ(i.nHeight, r.h) << r.entry;
    EXPECT_EQ(i.bPalIndex, 0);
    EXPECT_EQ(i.nMirrorH, 0);
  }
  // Sheets 2-8 are optional in all four forms, sheet 1 in none.
  for (int k = 0; k <= 6; ++k) {
    // Each k covers the four entries of one sheet: k = 1 gives 8, 9, 26 and 27, which must all
    // name Character3.bmp.
    for (int e : {6 + 2 * k, 7 + 2 * k, 24 + 2 * k, 25 + 2 * k}) {
      EXPECT_EQ(m_List[e].bOptional, 1) << e;
      EXPECT_EQ(std::string(m_List[e].szFileName), "bmp\\Character" + std::to_string(k + 2) + ".bmp") << e;
    }
  }
}

TEST_F(SurfacesTest, LinksUnderDirect3D) {
  // Maps each copy to its source. One source may serve several copies (4 feeds 5, 22 and 23), but
  // no source is itself a copy, so links are one level deep.
  const std::map<int, int> links = {{3, 2},   {5, 4},   {7, 6},   {9, 8},   {11, 10}, {13, 12}, {15, 14}, {17, 16},
                                    {19, 18}, {21, 20}, {22, 4},  {23, 4},  {24, 6},  {25, 6},  {26, 8},  {27, 8},
                                    {28, 10}, {29, 10}, {30, 12}, {31, 12}, {32, 14}, {33, 14}, {34, 16}, {35, 16},
                                    {36, 18}, {37, 18}, {38, 20}, {39, 20}, {41, 40}, {44, 43}, {68, 67}};
  // Null before linking, so the pointers found below can only come from LinkDefaultSurfaces.
  for (int e = 0; e < DEFAULT_SURFACE_COUNT; ++e) EXPECT_EQ(m_List[e].lpMirrorSD, nullptr);
  LinkDefaultSurfaces(m_List, m_Table);
  for (int e = 0; e < DEFAULT_SURFACE_COUNT; ++e) {
    // Entries outside the map must stay null and report -1, so an extra link fails just as a
    // missing one does.
    auto it = links.find(e);
    EXPECT_EQ(m_List[e].lpMirrorSD, it == links.end() ? nullptr : &m_Table[it->second]) << e;
    EXPECT_EQ(DefaultSurfaceSource(e), it == links.end() ? -1 : it->second) << e;
  }
}

TEST_F(SurfacesTest, SceneListsLoadEverySourceBeforeItsCopy) {
  // Indexed by list number. The row at LOADLIST_PLAY is not read, because that list is checked by
  // its size, its two ends and two entries it must not hold.
  const std::vector<std::vector<int>> want = {{1},
                                              {47, 48, 49, 45},
                                              {54, 52, 53, 49, 45, 67},
                                              {45, 50, 49},
                                              {49, 45},
                                              {49, 45},
                                              {},
                                              {55, 56, 57, 58, 59, 60, 61, 62}};
  for (int l = 0; l < LOADLIST_COUNT; ++l) {
    const sSurfaceLoadList list = GetSurfaceLoadList(l);
    std::vector<int> got(list.lpIndex, list.lpIndex + list.nCount);
    if (l == LOADLIST_PLAY) {
      ASSERT_EQ(got.size(), 65u);
      EXPECT_EQ(got.front(), 2);
      EXPECT_EQ(std::count(got.begin(), got.end(), 48), 0);
      EXPECT_EQ(std::count(got.begin(), got.end(), 54), 0);
      EXPECT_EQ(got.back(), 70);
    } else {
      EXPECT_EQ(got, want[static_cast<size_t>(l)]) << l;
    }
    // A copy needs its source in the same list at an earlier position. Entry 3, for instance, may
    // appear only after entry 2. A source that is absent fails the check as well as one that comes
    // too late.
    for (size_t i = 0; i < got.size(); ++i) {
      const int src = DefaultSurfaceSource(got[i]);
      if (src < 0) continue;
      auto at = std::find(got.begin(), got.end(), src);
      EXPECT_TRUE(at != got.end() && at < got.begin() + static_cast<long>(i)) << l << ": " << got[i];
    }
  }
  // One past the last list number must give an empty list.
  EXPECT_EQ(GetSurfaceLoadList(LOADLIST_COUNT).nCount, 0);
}

TEST(DefaultFonts, DescriptorsAndTheirSettings) {
  sDefaultFontInfo fonts[GAME_FONT_COUNT];
  InitDefaultFonts(fonts);
  const int heights[] = {9, 16, 30}, pitches[] = {10, 16, 32}, caches[] = {2, 2, 0};
  for (int i = 0; i < GAME_FONT_COUNT; ++i) {
    EXPECT_STREQ(fonts[i].szFaceName, "ＭＳ ゴシック");
    EXPECT_EQ(fonts[i].nWidth, 0);
    EXPECT_EQ(fonts[i].nHeight, heights[i]);
    EXPECT_EQ(fonts[i].nCharPitch, pitches[i]);
    EXPECT_EQ(fonts[i].nLinePitch, pitches[i]);
    EXPECT_EQ(fonts[i].nTextColor, 241);
    EXPECT_EQ(fonts[i].nFrameSurface, 45);
    EXPECT_EQ(fonts[i].nFrameThickness, 1);
    EXPECT_EQ(fonts[i].nFrameColor, 240);
    EXPECT_EQ(fonts[i].nSymbolSurface, 50);
    EXPECT_EQ(fonts[i].nGlyphCache, caches[i]);
  }
  // The cache setting replaces the default 2 with 1 in the first font, while the new face name
  // reaches the large font too.
  ApplyFontSettings(fonts, "ＭＳ 明朝", 1);
  EXPECT_EQ(fonts[0].nGlyphCache, 1);
  EXPECT_EQ(fonts[2].nGlyphCache, 0);  // the large font never caches
  EXPECT_STREQ(fonts[2].szFaceName, "ＭＳ 明朝");

  // Filling in the defaults again undoes the settings applied above.
  InitDefaultFonts(fonts);
  // Ten digits side by side, each one pitch wide and one pitch high: pitch 16 gives 160 x 16.
  const int sizes[][2] = {{100, 10}, {160, 16}, {320, 32}};
  for (int i = 0; i < GAME_FONT_COUNT; ++i) {
    int w = 0, h = 0;
    DigitSurfaceSize(fonts[i], &w, &h);
    EXPECT_EQ(w, sizes[i][0]);
    EXPECT_EQ(h, sizes[i][1]);
  }
  DDSURFACEINFO digits[GAME_FONT_COUNT];
  InitDigitSurfaceInfos(digits);
  // The records name no file and leave the width at 0, so they do not carry the sizes computed
  // above.
  for (const DDSURFACEINFO& d : digits) {
    EXPECT_STREQ(d.szFileName, "");
    EXPECT_EQ(d.bColorKey, 1);
    EXPECT_EQ(d.nWidth, 0);
  }
}

}  // namespace
