/*
 * Checks cWorldMap's defaults, reading, writing, repair of bad data, and the editing of its grid
 * and events. MapFile writes a map's members out in the layout of a chosen version, through
 * AddEvents and AddPage; the tests compare those bytes with what Save or WriteRecordBytes gives,
 * or feed them to ReadRecordBytes. That call takes the version as an argument, so the tests first
 * cut the four version bytes off the front. The grid is a flat list in rows of m_nPitch cells, a
 * power of two, so cell (x, y) is at (y << m_nPitchShift) + x.
 */
#include "data/stage/worldmap.h"

#include <gtest/gtest.h>

#include <utility>

#include "stage_test_util.h"

namespace {

// A page in the file layout of a version (10 integers up to 208, 11 after).
void AddPage(cFixtureBytes& f, const cWorldEventStage& p, int version) {
  // The count must match the integers that follow: the total score is the eleventh, written only
  // above 208, while the two strings stay the same in each version.
  f.Count(version <= 208 ? 10 : 11);
  f.I32(p.m_nType).I32(p.m_nGraphic).I32(p.m_nWorldNumber).I32(p.m_bPassable).I32(p.m_bReplayable);
  f.I32(p.m_nGameClear).I32(p.m_nAfterWorld).I32(p.m_nCondVal).I32(p.m_nCondValue).I32(p.m_nCondCompare);
  if (version > 208) f.I32(p.m_nTotalScore);
  f.I32(2).Str(p.m_strWorldName.c_str()).Str(p.m_strStartStage.c_str());
}

void AddEvents(cFixtureBytes& f, const V<cWorldEvent>& list, int version) {
  f.I32(list.Size());
  for (const cWorldEvent& ev : list) {
    f.Count(2).I32(ev.m_nX).I32(ev.m_nY).I32(1).Str(ev.m_strName.c_str());
    f.I32(ev.m_vPage.Size());
    for (const cWorldEventStage& p : ev.m_vPage) AddPage(f, p, version);
  }
}

// WorldMap.dat built field by field from the map's members.
cFixtureBytes MapFile(const cWorldMap& m, int version) {
  cFixtureBytes f;
  f.I32(version);
  f.Count(8).I32(m.m_nWidth).I32(m.m_nHeight).I32(m.m_nPitch).I32(m.m_nPitchShift);
  f.I32(m.m_nStartX).I32(m.m_nStartY).I32(m.m_nBackColor).I32(m.m_bUseBackImage);
  f.I32(2).Str(m.m_strName.c_str()).Str(m.m_strBackImage.c_str());
  f.I32(m.m_vChip.Size());
  for (const cWorldChip& c : m.m_vChip)
    f.Count(3)
        .I32(c.m_nUnused)
        .I32(c.m_bImpassable)
        .I32(c.m_nTile)
        .I32(2)
        .Str(c.m_strUnused.c_str())
        .Str(c.m_strName.c_str());
  // The whole list goes out, including the cells of each row between the width and the pitch: a
  // new map gives 32 * 15 = 480 cells, not 20 * 15 = 300.
  f.I32(m.m_vCell.Size());
  for (int32_t c : m.m_vCell) f.I32(c);
  AddEvents(f, m.m_vEvent, version);
  AddEvents(f, m.m_vTemplate, version);
  return f;
}

// Relies on a new cWorldEvent already having one page, which gets the type and number; tests that
// need more pages resize the list afterwards.
cWorldEvent MakeEvent(int32_t x, int32_t y, const char* name, int32_t type, int32_t number) {
  cWorldEvent ev;
  ev.m_nX = x;
  ev.m_nY = y;
  ev.m_strName = name;
  ev.m_vPage.At(0).m_nType = type;
  ev.m_vPage.At(0).m_nWorldNumber = number;
  return ev;
}

TEST(WorldMap, NewMapHasTheDefaultsOfANewProject) {
  cWorldMap m;
  EXPECT_EQ(m.m_nWidth, 20);
  EXPECT_EQ(m.m_nHeight, 15);
  EXPECT_EQ(m.m_nPitch, 32);
  EXPECT_EQ(m.m_nPitchShift, 5);
  EXPECT_EQ(m.m_vCell.Size(), 32 * 15);
  EXPECT_EQ(m.m_nStartX, 9);
  EXPECT_EQ(m.m_nStartY, 7);
  EXPECT_EQ(m.m_nBackColor, 16);
  EXPECT_EQ(m.m_strName, cStr("ワールド"));
  ASSERT_EQ(m.m_vChip.Size(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(m.m_vChip.At(i).m_nTile, i);
    EXPECT_EQ(m.m_vChip.At(i).m_bImpassable, i < 5 ? 1 : 0);
    EXPECT_EQ(m.m_vChip.At(i).m_strName, cStr(i < 5 ? "通行不可" : "通行可"));
  }
  EXPECT_TRUE(m.m_vEvent.empty());
  ASSERT_EQ(m.m_vTemplate.Size(), 1);
  EXPECT_EQ(m.m_vTemplate.At(0).m_strName, cStr("デフォルト"));
  EXPECT_EQ(m.m_vTemplate.At(0).m_vPage.Size(), 1);
}

TEST(WorldMap, SavedFileMatchesTheHandBuiltLayoutAndReadsBack) {
  cTempProject dir;
  cWorldMap m;
  m.m_strBackImage = "bmp\\map.bmp";
  m.m_bUseBackImage = 1;
  m.m_vCell.At(3 * 32 + 4) = 7;
  cWorldEvent ev = MakeEvent(4, 3, "城", 0, 12);
  ev.m_vPage.At(0).m_nTotalScore = -5;
  ev.m_vPage.At(0).m_strStartStage = "data\\stg4\\a.stg4_691";
  ev.m_vPage.resize(2);
  ev.m_vPage.At(1).m_nType = 1;
  m.m_vEvent.push_back(ev);

  ASSERT_EQ(m.Save("data\\WorldMap.dat"), 1);
  EXPECT_EQ(cFixtureBytes::ReadFile(dir.Host("data/WorldMap.dat")), MapFile(m, 691).Data());

  cWorldMap r;
  r.m_vEvent.clear();
  ASSERT_EQ(r.Load("data\\WorldMap.dat"), 1);
  EXPECT_EQ(r, m);
}

// Each upgrade threshold: the older file reads, and writing it gives the 691 layout.
TEST(WorldMap, OlderFilesUpgrade) {
  struct Case {
    int version;
    int32_t expectScore;
  };
  for (const Case& c : {Case{208, 0}, Case{209, 42}, Case{150, 0}}) {
    cWorldMap m;
    cWorldEvent ev = MakeEvent(1, 1, "e", 0, 1);
    ev.m_vPage.At(0).m_nTotalScore = 42;
    m.m_vEvent.push_back(ev);
    cWorldMap r;
    std::vector<uint8_t> body = MapFile(m, c.version).Data();
    body.erase(body.begin(), body.begin() + 4);
    ASSERT_TRUE(ReadRecordBytes(r, body, c.version)) << c.version;
    // Up to 208 the page has no eleventh integer, so the 42 set above does not reach the file and
    // the score reads as 0; 209 is the first version that brings it back.
    EXPECT_EQ(r.m_vEvent.At(0).m_vPage.At(0).m_nTotalScore, c.expectScore) << c.version;
    // The expectation is built from r, the map after reading, since m still holds a score that an
    // older file does not carry.
    std::vector<uint8_t> expect = MapFile(r, 691).Data();
    expect.erase(expect.begin(), expect.begin() + 4);
    EXPECT_EQ(WriteRecordBytes(r), expect) << c.version;
  }
}

TEST(WorldMap, ReadRepairsStartPositionEventsAndTheGrid) {
  cWorldMap m;
  m.m_vEvent.push_back(MakeEvent(25, 3, "outside", 0, 1));
  m.m_vEvent.push_back(MakeEvent(2, 3, "inside", 0, 2));
  m.m_vEvent.push_back(MakeEvent(2, 15, "below", 0, 3));
  std::vector<uint8_t> body = MapFile(m, 691).Data();
  body.erase(body.begin(), body.begin() + 4);
  // Start position (30, 3) as stored.
  cFixtureBytes start;
  start.I32(30);
  // The start column follows the 4-byte field count and four integers of 4 bytes, hence offset 4 +
  // 16. Only this value is replaced: Y keeps the default 7, while 30 is pulled back to the last
  // column, 19.
  std::copy(start.Data().begin(), start.Data().end(), body.begin() + 4 + 16);

  cWorldMap r;
  ASSERT_TRUE(ReadRecordBytes(r, body, 691));
  EXPECT_EQ(r.m_nStartX, 19);
  EXPECT_EQ(r.m_nStartY, 7);
  ASSERT_EQ(r.m_vEvent.Size(), 1);
  EXPECT_EQ(r.m_vEvent.At(0).m_strName, cStr("inside"));

  // Negative positions from a damaged file name no cell either.
  cWorldMap n;
  n.m_nStartX = -4;
  n.m_vEvent.push_back(MakeEvent(-1, 3, "left", 0, 1));
  n.m_vEvent.push_back(MakeEvent(3, -2, "above", 0, 2));
  std::vector<uint8_t> nb = MapFile(n, 691).Data();
  nb.erase(nb.begin(), nb.begin() + 4);
  ASSERT_TRUE(ReadRecordBytes(r, nb, 691));
  EXPECT_EQ(r.m_nStartX, 0);
  EXPECT_TRUE(r.m_vEvent.empty());
}

// Sizes outside what the editor makes, pitches that do not fit the width, cell
// vectors of the wrong length and chip numbers outside the chip list: after
// reading, the grid is pitch × height cells and every cell names a chip.
TEST(WorldMap, ReadNormalisesAnInconsistentGrid) {
  // The first six values go into the file, cells being how many cells are written and chip the
  // number put in each; the last three are the size and pitch expected after reading.
  struct Case {
    int32_t w, h, pitch, shift, cells, chip;
    int32_t expectW, expectH, expectPitch;
  };
  // In these cases the width ends up within 20 to 200 and the height within 15 to 150, and the
  // pitch becomes the smallest power of two that holds a row: 100000 is cut to 200, which needs
  // 256.
  const Case cases[] = {
      {20, 15, 32, 5, 3, 4, 20, 15, 32},           // too few cells
      {20, 15, 8, 3, 480, 99, 20, 15, 32},         // wrong pitch, chip beyond the list
      {100000, 15, 32, 5, 480, -3, 200, 15, 256},  // huge width, negative chip
      {5, 1000000, 8, 3, 8, 2, 20, 150, 32},       // tiny width, huge height
      {0, 0, 0, 0, 0, 0, 20, 15, 32},
  };
  for (const Case& c : cases) {
    cFixtureBytes f;
    f.Count(8).I32(c.w).I32(c.h).I32(c.pitch).I32(c.shift).I32(0).I32(0).I32(16).I32(0);
    f.I32(2).Str("").Str("");
    f.I32(3);
    // Three chips make 0 to 2 the valid cell numbers, so the 4, 99 and -3 of the table all have to
    // be replaced.
    for (int i = 0; i < 3; ++i) f.Count(3).I32(0).I32(0).I32(i).I32(2).Str("").Str("");
    f.I32(c.cells);
    for (int i = 0; i < c.cells; ++i) f.I32(c.chip);
    f.I32(0).I32(0);
    cWorldMap r;
    ASSERT_TRUE(ReadRecordBytes(r, f.Data(), 691)) << c.w;
    EXPECT_EQ(r.m_nWidth, c.expectW);
    EXPECT_EQ(r.m_nHeight, c.expectH);
    EXPECT_EQ(r.m_nPitch, c.expectPitch);
    EXPECT_EQ(1 << r.m_nPitchShift, r.m_nPitch);
    EXPECT_EQ(r.m_vCell.Size(), r.m_nPitch * r.m_nHeight);
    for (int32_t v : r.m_vCell) {
      EXPECT_GE(v, 0);
      EXPECT_LT(v, 3);
    }
  }
}

TEST(WorldMap, DamagedFilesFailCleanly) {
  cWorldMap m;
  m.m_vEvent.push_back(MakeEvent(1, 2, "e", 0, 1));
  std::vector<uint8_t> body = MapFile(m, 691).Data();
  body.erase(body.begin(), body.begin() + 4);
  // The lambda turns a length n into the next one to try: single bytes below 200, then strides of
  // 97, which keeps the run short over the 1920 bytes of cells.
  ExpectPrefixesFail<cWorldMap>(body, 691, [](size_t n) { return n + (n < 200 ? 1 : 97); });
  // A cell count far beyond the file.
  cFixtureBytes f;
  f.Count(8).I32(20).I32(15).I32(32).I32(5).I32(0).I32(0).I32(16).I32(0).I32(2).Str("").Str("");
  f.I32(0).I32(0x7FFFFFFF).I32(0);
  cWorldMap r;
  EXPECT_FALSE(ReadRecordBytes(r, f.Data(), 691));
}

TEST(WorldMap, SetSizeKeepsTheOverlap) {
  struct Case {
    int32_t w, h, pitch, shift;
  };
  // A width of 33 is one past the old pitch and forces 64; 10 fits 16, and a single column gives
  // pitch 1 with shift 0. Rows therefore move within the list and cannot be copied as one block.
  for (const Case& c : {Case{33, 15, 64, 6}, Case{10, 5, 16, 4}, Case{1, 1, 1, 0}}) {
    cWorldMap m;
    // Cells get 1 to 9 and not 0, so a kept cell can be told from the zeros expected in new
    // ground.
    for (int32_t y = 0; y < 15; ++y)
      for (int32_t x = 0; x < 20; ++x) m.m_vCell.At((y << 5) + x) = 1 + (x + y) % 9;
    ASSERT_EQ(m.SetSize(c.w, c.h), 1);
    EXPECT_EQ(m.m_nPitch, c.pitch);
    EXPECT_EQ(m.m_nPitchShift, c.shift);
    ASSERT_EQ(m.m_vCell.Size(), c.pitch * c.h);
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x)
        EXPECT_EQ(m.GetCell(x, y), (x < 20 && y < 15) ? 1 + (x + y) % 9 : 0) << x << "," << y;
  }
  cWorldMap m;
  // A size with a zero or a negative side is refused and changes nothing.
  for (const auto& [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {5, -3}}) {
    EXPECT_EQ(m.SetSize(w, h), 0) << w << "x" << h;
    EXPECT_EQ(m.m_nWidth, 20);
    EXPECT_EQ(m.m_vCell.Size(), 32 * 15);
  }
}

TEST(WorldMap, EventsOnCellsAndFreeWorldNumbers) {
  cWorldMap m;
  m.m_vEvent.push_back(MakeEvent(1, 1, "a", 0, 1));
  m.m_vEvent.push_back(MakeEvent(2, 1, "b", 0, 2));
  m.m_vEvent.push_back(MakeEvent(3, 1, "c", 0, 4));
  m.m_vEvent.push_back(MakeEvent(4, 1, "road", 1, 3));
  // Only type 0 pages use up a number: 1, 2 and 4 are taken, and the 3 on the type 1 event does
  // not count, so 3 is the lowest free one.
  EXPECT_EQ(m.GetFreeStageNumber(nullptr), 3);
  // Numbers used only by the excluded event do not count.
  EXPECT_EQ(m.GetFreeStageNumber(m.FindEvent(1, 1)), 1);

  cWorldEvent ev = MakeEvent(0, 0, "new", 0, 0);
  ev.m_vPage.resize(3);
  ev.m_vPage.At(1).m_nType = 0;
  ev.m_vPage.At(2).m_nType = 2;
  // Leaving out the event at (2, 1) frees its number 2. Both type 0 pages of the new event get
  // that same number, and the type 2 page stays at 0.
  m.AssignStageNumbers(ev, m.FindEvent(2, 1));
  EXPECT_EQ(ev.m_vPage.At(0).m_nWorldNumber, 2);
  EXPECT_EQ(ev.m_vPage.At(1).m_nWorldNumber, 2);
  EXPECT_EQ(ev.m_vPage.At(2).m_nWorldNumber, 0);

  // The cell already has event b, so this replaces it and the list stays at four; the event is
  // then found at the position given, not at its own (0, 0).
  m.SetEventAt(ev, 2, 1);
  EXPECT_TRUE(m.HasEventAt(2, 1));
  EXPECT_EQ(m.FindEvent(2, 1)->m_strName, cStr("new"));
  EXPECT_EQ(m.m_vEvent.Size(), 4);
  // The event given may be one of the list's own.
  m.SetEventAt(*m.FindEvent(1, 1), 5, 5);
  EXPECT_EQ(m.FindEvent(5, 5)->m_strName, cStr("a"));
  EXPECT_EQ(m.DeleteEventAt(5, 5), 1);
  EXPECT_EQ(m.DeleteEventAt(5, 5), 0);
  EXPECT_EQ(m.DeleteEvent(m.FindEvent(3, 1)), 1);
  EXPECT_FALSE(m.HasEventAt(3, 1));
  cWorldEvent outside;
  EXPECT_EQ(m.DeleteEvent(&outside), 0);
}

}  // namespace
