#include "editor/services/chips.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "data/global/globals.h"
#include "editor/services/editor_bitmaps.h"

namespace {

constexpr int kChip = 32;
constexpr int kSmall = 16;
// The largest chip a sheet holds (a giant special character of 16 cells).
constexpr int kMaxChipDots = 16 * kChip;

// The colours of the pixel values of an 8-bit sheet (its table as the 32-bit bitmaps
// take it), kept by the batch that runs.
struct sColourTable {
  const RGBQUAD* lpColors = nullptr;
  std::uint32_t rgb[256];
};
}  // namespace

struct sChipBatchTables {
  std::deque<sColourTable> vTable;  // a deque: tables handed out stay where they are
};

namespace {

thread_local sChipBatchTables* t_lpBatch = nullptr;

void FillTable(const RGBQUAD* colors, std::uint32_t* rgb) {
  for (int i = 0; i < 256; ++i) {
    rgb[i] =
        colors ? (std::uint32_t{colors[i].rgbRed} << 16) | (std::uint32_t{colors[i].rgbGreen} << 8) | colors[i].rgbBlue
               : (static_cast<std::uint32_t>(i) * 0x010101u);
  }
}

// The table of an 8-bit target: the batch's, or made into scratch.
const std::uint32_t* TableOf(const GdiPixelTarget& t, std::uint32_t* scratch) {
  if (t_lpBatch && t.pColors) {
    std::deque<sColourTable>& tables = t_lpBatch->vTable;
    for (const sColourTable& table : tables) {
      if (table.lpColors == t.pColors) return table.rgb;
    }
    tables.emplace_back();
    tables.back().lpColors = t.pColors;
    FillTable(t.pColors, tables.back().rgb);
    return tables.back().rgb;
  }
  FillTable(t.pColors, scratch);
  return scratch;
}

bool Overlaps(const GdiPixelTarget& a, const GdiPixelTarget& b) {
  const BYTE* a0 = a.pBits;
  const BYTE* a1 = a0 + static_cast<std::ptrdiff_t>(a.nPitch) * a.nHeight;
  const BYTE* b0 = b.pBits;
  const BYTE* b1 = b0 + static_cast<std::ptrdiff_t>(b.nPitch) * b.nHeight;
  return a0 < b1 && b0 < a1;
}

// The copy of a chip into a 32-bit bitmap without the general raster path: the pixels the
// masked copy (AND with the mask, then OR with the image) or the plain copy leaves, the
// rectangle stretched by whole pixels as the general path stretches it, and the top byte
// of every 32-bit pixel kept. False (nothing drawn) where it does not apply: the general
// path draws then.
bool FastChip(cBitmapDC& bitmap, int x, int y, int w, int h, const cBitmapDC& set, int sx, int sy, int sw, int sh,
              bool masked) {
  if (!bitmap.hDC || !set.hDC || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || w > kMaxChipDots) return false;
  const GdiPixelTarget& d = bitmap.hDC->target;
  const GdiPixelTarget& s = set.hDC->target;
  const GdiPixelTarget* m = masked && set.hMaskDC ? &set.hMaskDC->target : nullptr;
  if (d.nBitCount != 32 || !d.pBits || !s.pBits || (s.nBitCount != 8 && s.nBitCount != 32)) return false;
  if (m && (!m->pBits || m->nBitCount != s.nBitCount || m->nWidth != s.nWidth || m->nHeight != s.nHeight ||
            m->nOriginX != s.nOriginX || m->nOriginY != s.nOriginY))
    return false;
  if (Overlaps(d, s) || (m && Overlaps(d, *m))) return false;
  const int dx0 = x + d.nOriginX, dy0 = y + d.nOriginY, sx0 = sx + s.nOriginX, sy0 = sy + s.nOriginY;
  // Each target column's source column, -1 where either side has no pixel.
  int cols[kMaxChipDots];
  for (int i = 0; i < w; ++i) {
    const int px = dx0 + i;
    const int si = sx0 + static_cast<int>((static_cast<std::int64_t>(i) * sw) / w);
    cols[i] = px < 0 || px >= d.nWidth || si < 0 || si >= s.nWidth ? -1 : si;
  }
  std::uint32_t imageScratch[256], maskScratch[256];
  const std::uint32_t* image = s.nBitCount == 8 ? TableOf(s, imageScratch) : nullptr;
  const std::uint32_t* mask = m && m->nBitCount == 8 ? TableOf(*m, maskScratch) : nullptr;
  std::uint32_t ors[kMaxChipDots], ands[kMaxChipDots];
  auto read32 = [](const BYTE* row, int c) {
    const BYTE* p = row + c * 4;
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
  };
  for (int j = 0; j < h; ++j) {
    const int py = dy0 + j;
    const int sj = sy0 + static_cast<int>((static_cast<std::int64_t>(j) * sh) / h);
    if (py < 0 || py >= d.nHeight || sj < 0 || sj >= s.nHeight) continue;
    BYTE* row = d.pBits + static_cast<std::ptrdiff_t>(d.nPitch) * py;
    const BYTE* srow = s.pBits + static_cast<std::ptrdiff_t>(s.nPitch) * sj;
    const BYTE* mrow = m ? m->pBits + static_cast<std::ptrdiff_t>(m->nPitch) * sj : nullptr;
    // The row's colours first, then one pass over the target's pixels.
    for (int i = 0; i < w; ++i) {
      const int c = cols[i];
      if (c < 0) {
        ors[i] = 0;
        ands[i] = 0xFFFFFFFFu;  // a column outside either side keeps its pixel
        continue;
      }
      ors[i] = image ? image[srow[c]] : read32(srow, c);
      ands[i] = m ? (mask ? mask[mrow[c]] : read32(mrow, c)) | 0xFF000000u : 0xFF000000u;
    }
    // Eight at a time through blocks of known length (vector instructions); the columns
    // outside either side keep their pixels through their masks of all ones.
    BYTE* px = row + static_cast<std::ptrdiff_t>(dx0) * 4;
    int i = 0;
    for (; i + 8 <= w; i += 8) {
      if (cols[i] < 0 || cols[i + 7] < 0) break;  // clipped columns: the pixels one by one
      std::uint32_t p[8];
      std::memcpy(p, px + i * 4, sizeof p);
      for (int k = 0; k < 8; ++k) p[k] = (p[k] & ands[i + k]) | ors[i + k];
      std::memcpy(px + i * 4, p, sizeof p);
    }
    for (; i < w; ++i) {
      if (cols[i] < 0) continue;
      std::uint32_t p;
      std::memcpy(&p, px + i * 4, 4);
      p = (p & ands[i]) | ors[i];
      std::memcpy(px + i * 4, &p, 4);
    }
  }
  return true;
}

void Blt(cBitmapDC& bitmap, int x, int y, int w, int h, const cBitmapDC& set, int sx, int sy) {
  if (!FastChip(bitmap, x, y, w, h, set, sx, sy, w, h, true)) bitmap.BltTo(x, y, w, h, set, sx, sy, 0);
}

void Stretch(cBitmapDC& bitmap, int x, int y, int w, int h, const cBitmapDC& set, int sx, int sy, int sw, int sh) {
  if (!FastChip(bitmap, x, y, w, h, set, sx, sy, sw, sh, true)) bitmap.StretchBltTo(x, y, w, h, set, sx, sy, sw, sh, 0);
}

constexpr int64_t kMaxStateShift = int64_t{1} << 20;

// A 32-dot chip copied into the cell, or stretched into its upper right quarter.
void ChipOrSmall(cBitmapDC& bitmap, int x, int y, const cBitmapDC& set, int sx, int sy, int size, int small) {
  if (small) {
    Stretch(bitmap, x + kSmall, y, kSmall, kSmall, set, sx, sy, size, size);
  } else if (size == kChip) {
    Blt(bitmap, x, y, kChip, kChip, set, sx, sy);
  } else {
    Stretch(bitmap, x, y, kChip, kChip, set, sx, sy, size, size);
  }
}

// The pattern shift of a character's states: the invincible, block and flying offsets of
// its animation set. A set number outside the list shifts nothing; damaged offsets are
// summed without overflow and kept far beyond any sheet but within what the drawing can
// multiply by a cell's size.
int StateShift(const cEdChara& chara) {
  const auto& sets = g_Database.m_vAnimeSet;
  if (chara.m_sAnimeSet < 0 || static_cast<size_t>(chara.m_sAnimeSet) >= sets.size()) return 0;
  const cDbAnimeSet& set = sets[static_cast<size_t>(chara.m_sAnimeSet)];
  int64_t shift = 0;
  if (chara.m_cInvincible != 0) shift += set.m_nShiftInvincible;
  if (chara.m_cBlock != 0) shift += set.m_nShiftBlock;
  if (chara.m_cFlight != 0) shift += set.m_nShiftFlight;
  return static_cast<int>(std::clamp<int64_t>(shift, -kMaxStateShift, kMaxStateShift));
}

void DrawCharaGraphic(cBitmapDC& bitmap, int x, int y, int owner, int chip, int pattern, const cEdChara* chara,
                      int small) {
  int column = 0;
  bool right = false;
  if (owner == CHIP_OWNER_CHARA) {
    if (!chara) return;
    column = pattern + StateShift(*chara);
    right = chara->m_cRight != 0;
  } else if (pattern >= 20) {
    column = pattern - 20;
    right = true;
  } else {
    column = pattern;
  }
  // Eight sheets only: a chip number past them (or below 0) names no sheet and draws
  // nothing, where it would read past the table.
  const int sheet = chip / 15;
  if (sheet < 0 || sheet >= EDITOR_CHARA_SHEETS) return;
  const cBitmapDC& set = EditorBmp()[EDBMP_CHARA + 2 * sheet + (right ? 1 : 0)];
  ChipOrSmall(bitmap, x, y, set, column * kChip, chip % 15 * kChip, kChip, small);
}

void DrawShotGraphic(cBitmapDC& bitmap, int x, int y, int owner, int chip, const cEdChara* chara, int small) {
  const int sx = chip / 30 * 32, sy = chip % 30 * 16;
  const cBitmapDC* sets = EditorBmp();
  if (small) {
    Stretch(bitmap, x + 20, y + 4, 8, 8, sets[EDBMP_SHOT], sx, sy, 16, 16);
    return;
  }
  if (owner == CHIP_OWNER_CHARA && !chara) return;
  const bool right = owner == CHIP_OWNER_CHARA && chara->m_cRight != 0;
  Blt(bitmap, x + 8, y + 8, 16, 16, sets[EDBMP_SHOT + (right ? 1 : 0)], sx, sy);
}

void DrawSpecialGraphic(cBitmapDC& bitmap, int x, int y, int owner, int chip, int pattern, const cEdChara* chara,
                        int small) {
  const auto& list = g_Database.m_vBmpCharaExc;
  if (static_cast<unsigned>(chip) >= list.size()) return;
  int facing = 0;
  if (owner == CHIP_OWNER_CHARA) {
    if (!chara) return;
    pattern += StateShift(*chara);
    facing = chara->m_cRight != 0 ? 1 : 0;
  }
  std::vector<cBitmapDC>& pictures = DatabasePictureBmp();
  const size_t element = 2 * static_cast<size_t>(chip) + static_cast<size_t>(facing);
  if (element >= pictures.size()) return;
  const cDbBmpCharaExc& entry = list[static_cast<size_t>(chip)];
  int factor = 1, perRow = 16;
  if (entry.m_bGiant) {
    factor = entry.m_nGiantSize;
    // A damaged size (below 1 or above 16) leaves no whole pattern in a row: nothing is
    // drawn where the division would fail.
    if (factor < 1 || factor > 16) return;
    perRow = 16 / factor;
  }
  const int size = factor * kChip;
  ChipOrSmall(bitmap, x, y, pictures[element], pattern % perRow * size, pattern / perRow * size, size, small);
}

}  // namespace

void DrawPaletteChip(cBitmapDC& bitmap, int x, int y, int owner, int graphic, int chip, int pattern,
                     const cEdChara* chara, int mark, int markChip, int small) {
  if (chip == 0) return;
  const cBitmapDC* sets = EditorBmp();
  switch (graphic) {
    case CHIP_GRAPHIC_BLOCK:
      ChipOrSmall(bitmap, x, y, sets[EDBMP_BLOCK], chip / 15 * kChip, chip % 15 * kChip, kChip, small);
      break;
    case CHIP_GRAPHIC_CHARA:
      DrawCharaGraphic(bitmap, x, y, owner, chip, pattern, chara, small);
      break;
    case CHIP_GRAPHIC_ITEM:
      if (small) {
        Blt(bitmap, x + kSmall, y, kSmall, kSmall, sets[EDBMP_ITEM_MINI], chip / 15 * 32, chip % 15 * 16);
      } else {
        Blt(bitmap, x, y, kChip, kChip, sets[EDBMP_ITEM], chip / 15 * 64, chip % 15 * kChip);
      }
      break;
    case CHIP_GRAPHIC_SHOT:
      DrawShotGraphic(bitmap, x, y, owner, chip, chara, small);
      break;
    case CHIP_GRAPHIC_SPECIAL:
      DrawSpecialGraphic(bitmap, x, y, owner, chip, pattern, chara, small);
      break;
    default:
      break;
  }
  if (mark) DrawMarkChip(bitmap, x, y, markChip, small);
}

cChipBatch::cChipBatch() : m_lpPrevious(t_lpBatch), m_lpTables(new sChipBatchTables) { t_lpBatch = m_lpTables; }

cChipBatch::~cChipBatch() {
  t_lpBatch = m_lpPrevious;
  delete m_lpTables;
}

void DrawMarkChip(cBitmapDC& bitmap, int x, int y, int markChip, int small) {
  ChipOrSmall(bitmap, x, y, EditorBmp()[EDBMP_MARK], markChip / 15 * kChip, markChip % 15 * kChip, kChip, small);
}

void DrawBlockChip(cBitmapDC& bitmap, int x, int y, const cEdBlock& block, int small) {
  DrawPaletteChip(bitmap, x, y, CHIP_OWNER_BLOCK, block.m_cGraphicSrc, block.m_sGraphic, block.m_sFrame, nullptr,
                  block.m_cMarkDisp, block.m_sMarkNum, small);
}

void DrawCharaChip(cBitmapDC& bitmap, int x, int y, const cEdChara& chara, int small) {
  DrawPaletteChip(bitmap, x, y, CHIP_OWNER_CHARA, chara.m_cGraphicSrc, chara.m_sGraphic, chara.m_sGraphicShift, &chara,
                  chara.m_cMarkDisp, chara.m_sMarkNum, small);
}

void DrawItemChip(cBitmapDC& bitmap, int x, int y, const cEdItem& item, int small) {
  DrawPaletteChip(bitmap, x, y, CHIP_OWNER_ITEM, item.m_cGraphicSrc, item.m_sGraphic, item.m_sFrame, nullptr,
                  item.m_cMarkDisp, item.m_sMarkNum, small);
}

namespace {

void MixLook(size_t& h, size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); }

size_t LookOf(int owner, int graphic, int chip, int pattern, int facing, int mark, int markChip) {
  size_t h = 0;
  for (const int v : {owner, graphic, chip, pattern, facing, mark, markChip}) MixLook(h, static_cast<size_t>(v));
  return h;
}

}  // namespace

size_t ChipLook(const cEdBlock& block) {
  return LookOf(CHIP_OWNER_BLOCK, block.m_cGraphicSrc, block.m_sGraphic, block.m_sFrame, 0, block.m_cMarkDisp,
                block.m_sMarkNum);
}

size_t ChipLook(const cEdChara& chara) {
  return LookOf(CHIP_OWNER_CHARA, chara.m_cGraphicSrc, chara.m_sGraphic, chara.m_sGraphicShift + StateShift(chara),
                chara.m_cRight != 0 ? 1 : 0, chara.m_cMarkDisp, chara.m_sMarkNum);
}

size_t ChipLook(const cEdItem& item) {
  return LookOf(CHIP_OWNER_ITEM, item.m_cGraphicSrc, item.m_sGraphic, item.m_sFrame, 0, item.m_cMarkDisp,
                item.m_sMarkNum);
}

size_t ChipSetsLook() {
  size_t h = 0;
  const cBitmapDC* sets = EditorBmp();
  for (int i = 0; i < EDITOR_BMP_COUNT; ++i) MixLook(h, reinterpret_cast<size_t>(sets[i].hBitmap));
  const std::vector<cBitmapDC>& pictures = DatabasePictureBmp();
  MixLook(h, reinterpret_cast<size_t>(pictures.data()));
  MixLook(h, pictures.size());
  for (const cDbBmpCharaExc& e : g_Database.m_vBmpCharaExc) {
    MixLook(h, static_cast<size_t>(e.m_bGiant));
    MixLook(h, static_cast<size_t>(e.m_nGiantSize));
  }
  return h;
}
