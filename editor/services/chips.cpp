#include "editor/services/chips.h"

#include <algorithm>
#include <cstdint>

#include "data/global/globals.h"
#include "editor/services/editor_bitmaps.h"

namespace {

constexpr int kChip = 32;
constexpr int kSmall = 16;
constexpr int64_t kMaxStateShift = int64_t{1} << 20;

// A 32-dot chip copied into the cell, or stretched into its upper right quarter.
void ChipOrSmall(cBitmapDC& bitmap, int x, int y, const cBitmapDC& set, int sx, int sy, int size, int small) {
  if (small) {
    bitmap.StretchBltTo(x + kSmall, y, kSmall, kSmall, set, sx, sy, size, size, 0);
  } else if (size == kChip) {
    bitmap.BltTo(x, y, kChip, kChip, set, sx, sy, 0);
  } else {
    bitmap.StretchBltTo(x, y, kChip, kChip, set, sx, sy, size, size, 0);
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
    bitmap.StretchBltTo(x + 20, y + 4, 8, 8, sets[EDBMP_SHOT], sx, sy, 16, 16, 0);
    return;
  }
  if (owner == CHIP_OWNER_CHARA && !chara) return;
  const bool right = owner == CHIP_OWNER_CHARA && chara->m_cRight != 0;
  bitmap.BltTo(x + 8, y + 8, 16, 16, sets[EDBMP_SHOT + (right ? 1 : 0)], sx, sy, 0);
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
        bitmap.BltTo(x + kSmall, y, kSmall, kSmall, sets[EDBMP_ITEM_MINI], chip / 15 * 32, chip % 15 * 16, 0);
      } else {
        bitmap.BltTo(x, y, kChip, kChip, sets[EDBMP_ITEM], chip / 15 * 64, chip % 15 * kChip, 0);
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
