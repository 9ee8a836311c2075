/*
 * Checks that the chip drawing functions copy the right source square to the right place. The
 * fixture fills the shared editor sheets and special bitmaps with pixels that encode their own
 * position, so a pixel read back from the target names the sheet and spot it came from. Each check
 * starts on a fresh white target, makes one drawing call and compares all 80 x 80 pixels with an
 * expected square. The sheets and database lists are globals, so the fixture builds them before
 * each test and empties them afterwards.
 */
#include "editor/services/chips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/global/globals.h"
#include "editor/services/editor_bitmaps.h"

namespace {

// Every source pixel tells where it comes from: its sheet's tag, its x and its y.
DWORD Code(int tag, int x, int y) {
  // y takes bits 0 to 8, x bits 9 to 18 and the tag the bits from 19 up. Only 24 bits are stored
  // in a pixel, so a tag must stay below 32 and y below 512. Tag 26 at (32, 32) gives 13631488 +
  // 16384 + 32 = 13647904.
  return (static_cast<DWORD>(tag) << 19) | (static_cast<DWORD>(x) << 9) | static_cast<DWORD>(y);
}
// Decoded, white would be tag 31, x 1023, y 511, a spot outside every 512 x 480 sheet, so an
// undrawn pixel inside the expected square fails too.
constexpr DWORD kBackground = 0xFFFFFF;  // a new bitmap is white; no code reads so

DWORD Pixel(const cBitmapDC& b, int x, int y) {
  // Four bytes a pixel, blue first; the fourth byte is ignored. Rows are stepped by bmWidthBytes
  // exactly as in MakeSheet, so both agree on which row y is.
  const BYTE* p = b.lpBits + static_cast<size_t>(b.bm.bmWidthBytes) * static_cast<size_t>(y) + x * 4;
  return (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0];
}

// Returns void because ASSERT_TRUE needs it; a failed Create leaves only this function, and the
// caller goes on.
void MakeSheet(cBitmapDC& b, int tag, int w = 512, int h = 480) {
  ASSERT_TRUE(b.Create(w, h, 32, 0));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const DWORD c = Code(tag, x, y);
      BYTE* p = b.lpBits + static_cast<size_t>(b.bm.bmWidthBytes) * static_cast<size_t>(y) + x * 4;
      p[0] = static_cast<BYTE>(c);
      p[1] = static_cast<BYTE>(c >> 8);
      p[2] = static_cast<BYTE>(c >> 16);
    }
  }
}

// Tags of the special bitmaps: 24 + element.
constexpr int kSpecialTag = 24;

class ChipTest : public ::testing::Test {
 protected:
  cBitmapDC target;

  void SetUp() override {
    for (int i = EDBMP_BLOCK; i <= EDBMP_MARK; ++i) MakeSheet(EditorBmp()[i], i);
    // Special bitmaps: entry 1 plain, entry 2 giant of factor 2, entry 3 with a damaged
    // factor.
    g_Database.m_vBmpCharaExc.Reset(4);
    // A giant of factor 2 has patterns of 64 x 64 pixels, which are shrunk into the 32-pixel cell.
    g_Database.m_vBmpCharaExc[2].m_bGiant = 1;
    g_Database.m_vBmpCharaExc[2].m_nGiantSize = 2;
    g_Database.m_vBmpCharaExc[3].m_bGiant = 1;
    g_Database.m_vBmpCharaExc[3].m_nGiantSize = 0;
    DatabasePictureBmp() = std::vector<cBitmapDC>(8);
    // Entry n owns elements 2n (facing left) and 2n + 1 (facing right), so the last tag is 24 + 7
    // = 31, the highest that fits. Entry 0 gets no pictures.
    for (int e = 2; e < 8; ++e) MakeSheet(DatabasePictureBmp()[e], kSpecialTag + e);
    g_Database.m_vAnimeSet.Reset(2);
    // The three shifts are distinct powers of two, so the pattern column reached tells which
    // states were added.
    g_Database.m_vAnimeSet[1].m_nShiftInvincible = 4;
    g_Database.m_vAnimeSet[1].m_nShiftBlock = 8;
    g_Database.m_vAnimeSet[1].m_nShiftFlight = 1;
  }
  void TearDown() override {
    for (int i = 0; i < EDITOR_BMP_COUNT; ++i) EditorBmp()[i].Release();
    DatabasePictureBmp().clear();
    g_Database.m_vBmpCharaExc.Reset(1);
    g_Database.m_vAnimeSet.Reset(1);
  }
  // The target is 24 + 32 + 24 pixels wide, so a cell drawn at 24, 24 has a margin on every side
  // where stray drawing shows.
  void NewTarget() { ASSERT_TRUE(target.Create(80, 80, 32, 0)); }
};

// What a drawing must have left in the 80 x 80 target (cell at 24, 24): each pixel of
// the destination square from the expected sheet and source square (a stretch picks one
// pixel of the source span it covers), and the background everywhere else.
struct Expect {
  // With -1 no pixel counts as inside, so the whole target must still be background.
  int tag;  // -1: nothing drawn
  int sx, sy, srcSize;
  int dx, dy, dstSize;
};

// Returns an empty string on a match, otherwise a description of the first wrong pixel, so the
// failure message shows what was drawn there.
std::string Check(const cBitmapDC& t, const Expect& e) {
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) {
      const DWORD got = Pixel(t, x, y);
      const bool inside = e.tag >= 0 && x >= e.dx && x < e.dx + e.dstSize && y >= e.dy && y < e.dy + e.dstSize;
      const std::string at = " at " + std::to_string(x) + "," + std::to_string(y);
      if (!inside) {
        if (got != kBackground) return "drawn outside" + at;
        continue;
      }
      const int tag = static_cast<int>(got >> 19), sx = static_cast<int>((got >> 9) & 1023),
                sy = static_cast<int>(got & 511);
      const int i = x - e.dx, j = y - e.dy, r = e.srcSize;
      // Destination pixel i may come from any source pixel it covers. Shrinking 32 to 16, i = 3
      // allows 6 to 7; at equal sizes both bounds are i, so a plain copy must match exactly.
      const int loX = e.sx + i * r / e.dstSize, hiX = e.sx + ((i + 1) * r - 1) / e.dstSize;
      const int loY = e.sy + j * r / e.dstSize, hiY = e.sy + ((j + 1) * r - 1) / e.dstSize;
      if (tag != e.tag || sx < loX || sx > hiX || sy < loY || sy > hiY) {
        return "tag " + std::to_string(tag) + " source " + std::to_string(sx) + "," + std::to_string(sy) + at;
      }
    }
  }
  return "";
}

TEST_F(ChipTest, EachGraphicKindComesFromItsSheetToItsPlace) {
  constexpr int X = 24, Y = 24;
  cEdChara left, right;
  left.m_sAnimeSet = 1;
  right.m_sAnimeSet = 1;
  right.m_cRight = 1;
  cEdChara states = right;  // invincible and flying: 4 + 1 patterns further
  states.m_cInvincible = 1;
  states.m_cFlight = 1;
  cEdChara blocked = left;  // the block state: 8 further
  blocked.m_cBlock = 1;
  cEdChara noSet = states;  // a set number past the list shifts nothing
  noSet.m_sAnimeSet = 7;
  struct Case {
    const char* name;
    int owner, graphic, chip, pattern;
    // Supplies the facing and states for owner 1. Blocks and items pass null, and a chara graphic
    // of theirs takes its facing from the pattern: 23 is column 3 of the right set, 23 - 20.
    const cEdChara* chara;
    int small;
    Expect expect;
  };
  // Chara sheets come in left and right pairs of 15 rows, one row per number. Number 16 is row 1
  // of the second pair, and 120 / 15 = 8 would need a ninth pair.
  const int chara0 = EDBMP_CHARA, chara1 = EDBMP_CHARA + 2;
  // Blocks run down columns of 15: 17 = 15 + 2 is column 1, row 2, at (32, 64). Special patterns
  // run along rows of 16 instead, so 17 lies at (32, 32). Small chips go to the upper right
  // quarter of the cell, at X + 16; a shot is centred in its cell, or at 8 pixels in that quarter.
  const Case cases[] = {
      {"block", 0, 0, 17, 0, nullptr, 0, {EDBMP_BLOCK, 32, 64, 32, X, Y, 32}},
      {"block small: stretched", 0, 0, 17, 0, nullptr, 1, {EDBMP_BLOCK, 32, 64, 32, X + 16, Y, 16}},
      {"chara graphic of a block, pattern 23: right set, column 3",
       0,
       1,
       16,
       23,
       nullptr,
       0,
       {chara1 + 1, 96, 32, 32, X, Y, 32}},
      {"chara graphic of an item, pattern 2: left set", 2, 1, 3, 2, nullptr, 0, {chara0, 64, 96, 32, X, Y, 32}},
      {"chara small: stretched", 2, 1, 3, 2, nullptr, 1, {chara0, 64, 96, 32, X + 16, Y, 16}},
      {"chara facing left", 1, 1, 16, 2, &left, 0, {chara1, 64, 32, 32, X, Y, 32}},
      {"chara facing right, invincible and flying", 1, 1, 16, 2, &states, 0, {chara1 + 1, 224, 32, 32, X, Y, 32}},
      {"chara in the block state", 1, 1, 16, 2, &blocked, 0, {chara1, 320, 32, 32, X, Y, 32}},
      {"chara whose set is not in the list", 1, 1, 16, 2, &noSet, 0, {chara1 + 1, 64, 32, 32, X, Y, 32}},
      {"chara without its entry", 1, 1, 16, 2, nullptr, 0, {-1, 0, 0, 0, 0, 0, 0}},
      {"chara past the eighth sheet", 0, 1, 120, 0, nullptr, 0, {-1, 0, 0, 0, 0, 0, 0}},
      {"chara below the first sheet", 0, 1, -1, 0, nullptr, 0, {-1, 0, 0, 0, 0, 0, 0}},
      {"item", 2, 2, 16, 0, nullptr, 0, {EDBMP_ITEM, 64, 32, 32, X, Y, 32}},
      {"item small: copied from the small items",
       2,
       2,
       16,
       0,
       nullptr,
       1,
       {EDBMP_ITEM_MINI, 32, 16, 16, X + 16, Y, 16}},
      {"shot", 0, 3, 31, 0, nullptr, 0, {EDBMP_SHOT, 32, 16, 16, X + 8, Y + 8, 16}},
      {"shot of a chara facing right", 1, 3, 31, 0, &right, 0, {EDBMP_SHOT + 1, 32, 16, 16, X + 8, Y + 8, 16}},
      {"shot small: left set stretched", 1, 3, 31, 0, &right, 1, {EDBMP_SHOT, 32, 16, 16, X + 20, Y + 4, 8}},
      {"shot of a chara without its entry", 1, 3, 31, 0, nullptr, 0, {-1, 0, 0, 0, 0, 0, 0}},
      {"special", 0, 4, 1, 17, nullptr, 0, {kSpecialTag + 2, 32, 32, 32, X, Y, 32}},
      {"special of a chara facing right, shifted", 1, 4, 1, 1, &states, 0, {kSpecialTag + 3, 192, 0, 32, X, Y, 32}},
      {"special small", 0, 4, 1, 17, nullptr, 1, {kSpecialTag + 2, 32, 32, 32, X + 16, Y, 16}},
      {"giant special: 8 a row, stretched", 0, 4, 2, 9, nullptr, 0, {kSpecialTag + 4, 64, 64, 64, X, Y, 32}},
      {"giant special small", 0, 4, 2, 9, nullptr, 1, {kSpecialTag + 4, 64, 64, 64, X + 16, Y, 16}},
      {"special with a damaged size", 0, 4, 3, 0, nullptr, 0, {-1, 0, 0, 0, 0, 0, 0}},
      {"special past the list", 0, 4, 4, 0, nullptr, 0, {-1, 0, 0, 0, 0, 0, 0}},
      {"special below 0", 0, 4, -1, 0, nullptr, 0, {-1, 0, 0, 0, 0, 0, 0}},
      {"unknown graphic kind", 0, 5, 1, 0, nullptr, 0, {-1, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    NewTarget();
    DrawPaletteChip(target, X, Y, c.owner, c.graphic, c.chip, c.pattern, c.chara, 0, 0, c.small);
    EXPECT_EQ(Check(target, c.expect), "") << c.name;
  }
}

// Damaged animation-set offsets (a database edited by hand) sum without overflow and shift
// the pattern off every sheet: nothing is drawn, in either direction.
TEST_F(ChipTest, DamagedStateShiftsDrawNothing) {
  constexpr int X = 24, Y = 24;
  // The last value is 2^30: one fits in 32 bits, but two already overflow, and three would wrap to
  // a negative number.
  for (const int32_t shift : {INT32_MAX, INT32_MIN, INT32_MAX / 2 + 1}) {
    g_Database.m_vAnimeSet[1].m_nShiftInvincible = shift;
    g_Database.m_vAnimeSet[1].m_nShiftBlock = shift;
    g_Database.m_vAnimeSet[1].m_nShiftFlight = shift;
    cEdChara chara;
    chara.m_sAnimeSet = 1;
    chara.m_cInvincible = chara.m_cBlock = chara.m_cFlight = 1;
    // The chara's own offset pushes the same way as the shifts, so it cannot bring the sum back
    // towards a valid pattern.
    chara.m_sGraphicShift = shift > 0 ? 32767 : -32768;
    for (const int graphic : {CHIP_GRAPHIC_CHARA, CHIP_GRAPHIC_SPECIAL}) {
      chara.m_cGraphicSrc = static_cast<int8_t>(graphic);
      chara.m_sGraphic = 1;
      for (const int small : {0, 1}) {
        NewTarget();
        DrawCharaChip(target, X, Y, chara, small);
        EXPECT_EQ(Check(target, {-1, 0, 0, 0, 0, 0, 0}), "") << shift << " graphic " << graphic << " small " << small;
      }
    }
  }
}

TEST_F(ChipTest, EntriesDrawTheirOwnFieldsAndTheMarkOverThem) {
  constexpr int X = 24, Y = 24;
  cEdBlock block;
  block.m_cGraphicSrc = 0;
  block.m_sGraphic = 17;
  block.m_cMarkDisp = 1;
  block.m_sMarkNum = 16;
  // The mark is copied over the block.
  NewTarget();
  DrawBlockChip(target, X, Y, block, 0);
  // The mark fills the whole cell, so a block pixel left showing would carry the block sheet's tag
  // and fail.
  EXPECT_EQ(Check(target, {EDBMP_MARK, 32, 32, 32, X, Y, 32}), "");
  NewTarget();
  DrawMarkChip(target, X, Y, 16, 1);
  EXPECT_EQ(Check(target, {EDBMP_MARK, 32, 32, 32, X + 16, Y, 16}), "");
  // Chip number 0 draws nothing, not even the mark.
  block.m_sGraphic = 0;
  // The mark is still switched on here, so the empty result shows that the chip number alone
  // decides.
  NewTarget();
  DrawBlockChip(target, X, Y, block, 0);
  EXPECT_EQ(Check(target, {-1, 0, 0, 0, 0, 0, 0}), "");

  cEdItem item;
  item.m_cGraphicSrc = 1;
  item.m_sGraphic = 3;
  // Frame 21 selects the right set, column 21 - 20 = 1, hence x 32; graphic 3 gives row 3, y 96.
  item.m_sFrame = 21;
  NewTarget();
  DrawItemChip(target, X, Y, item, 0);
  EXPECT_EQ(Check(target, {EDBMP_CHARA + 1, 32, 96, 32, X, Y, 32}), "");

  // A chara's pattern is its graphic offset, its states and facing its own.
  cEdChara chara;
  chara.m_cGraphicSrc = 1;
  chara.m_sGraphic = 3;
  chara.m_sGraphicShift = 2;
  chara.m_sAnimeSet = 1;
  chara.m_cRight = 1;
  chara.m_cInvincible = 1;
  NewTarget();
  DrawCharaChip(target, X, Y, chara, 0);
  // Offset 2 plus the invincible shift 4 is column 6, x 192, and facing right picks the second
  // sheet of the pair.
  EXPECT_EQ(Check(target, {EDBMP_CHARA + 1, 192, 96, 32, X, Y, 32}), "");
}

}  // namespace
