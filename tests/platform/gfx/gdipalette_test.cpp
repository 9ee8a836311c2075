// Logical palettes: what CreatePalette accepts and the nearest entry GetNearestPaletteIndex
// picks, ties included.
#include "platform/gfx/gdipalette.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A LOGPALETTE with its entries in one block, as callers allocate it.
struct Logical {
  std::vector<BYTE> block;
  explicit Logical(const std::vector<PALETTEENTRY>& entries, WORD version = 0x300)
      : block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (entries.empty() ? 0 : entries.size() - 1)) {
    auto* lp = Get();
    lp->palVersion = version;
    lp->palNumEntries = static_cast<WORD>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) lp->palPalEntry[i] = entries[i];
  }
  LOGPALETTE* Get() { return reinterpret_cast<LOGPALETTE*>(block.data()); }
};

struct Palette {
  HPALETTE h;
  explicit Palette(HPALETTE p) : h(p) {}
  ~Palette() {
    if (h) DeleteObject(h);
  }
  Palette(const Palette&) = delete;
  Palette& operator=(const Palette&) = delete;
};

TEST(GdiPalette, NearestEntryBySquaredDistanceLowestIndexOnATie) {
  Logical lp({{0, 0, 0, 0},
              {255, 0, 0, PC_RESERVED},  // flags take no part
              {0, 0, 255, 0},
              {10, 10, 10, 0},
              {10, 10, 10, 0},  // the same colour again: index 3 wins
              {100, 100, 100, 0},
              {0, 255, 0, 0}});
  Palette p(CreatePalette(lp.Get()));
  ASSERT_NE(nullptr, p.h);
  struct Case {
    COLORREF color;
    UINT expected;
  };
  for (const Case& c : std::vector<Case>{
           {RGB(0, 0, 0), 0},
           {RGB(250, 10, 0), 1},
           {RGB(0, 0, 200), 2},   // red and blue stay apart
           {RGB(10, 10, 10), 3},  // the first of two equal entries
           {RGB(5, 5, 5), 0},     // 75 to entry 0, 75 to entry 3: the lower index
           {RGB(6, 6, 6), 3},     // 108 against 48
           {RGB(55, 55, 55), 3},  // 6075 to entry 3, 6075 to entry 5: the lower index
           {RGB(56, 56, 56), 5},
           {RGB(40, 255, 40), 6},  // every component counts
       }) {
    EXPECT_EQ(c.expected, GetNearestPaletteIndex(p.h, c.color)) << std::hex << c.color;
  }
  EXPECT_EQ(CLR_INVALID, GetNearestPaletteIndex(nullptr, 0));
}

TEST(GdiPalette, CreateRefusesWhatIsNoPalette) {
  EXPECT_EQ(nullptr, CreatePalette(nullptr));
  Logical none({});
  EXPECT_EQ(nullptr, CreatePalette(none.Get()));
  Logical oldVersion({{1, 2, 3, 0}}, 0x200);
  EXPECT_EQ(nullptr, CreatePalette(oldVersion.Get()));
  // A full 256-entry palette keeps each entry.
  std::vector<PALETTEENTRY> grey(256);
  for (int i = 0; i < 256; ++i)
    grey[static_cast<size_t>(i)] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  Logical full(grey);
  Palette p(CreatePalette(full.Get()));
  ASSERT_NE(nullptr, p.h);
  for (int i = 0; i < 256; i += 17) {
    EXPECT_EQ(static_cast<UINT>(i), GetNearestPaletteIndex(p.h, RGB(i, i, i)));
  }
}

}  // namespace
