// The chip drawers: one block, character or item entry drawn into a 32 x 32-dot cell of
// a bitmap from the editor's chip sets (EditorBmp, DatabasePictureBmp), or its small
// 16-dot form into the cell's upper right quarter. Every copy goes through the chip
// set's mask. Into a 32-bit bitmap, from 8- and 32-bit chip sets, the copies take a fast
// path of their own that leaves the pixels the general copy leaves. The stage canvas, the palette windows and the data
// windows draw with them.
#pragma once

#include <cstddef>

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "runtime/wnd/bitmapdc.h"

// The owner kinds of a chip: whose entry it draws.
enum eChipOwner : int { CHIP_OWNER_BLOCK = 0, CHIP_OWNER_CHARA = 1, CHIP_OWNER_ITEM = 2 };
// The graphic kinds of an entry.
enum eChipGraphic : int {
  CHIP_GRAPHIC_BLOCK = 0,
  CHIP_GRAPHIC_CHARA = 1,
  CHIP_GRAPHIC_ITEM = 2,
  CHIP_GRAPHIC_SHOT = 3,
  CHIP_GRAPHIC_SPECIAL = 4,
};

// While one lives, the chips drawn on this thread look up the colours of each 8-bit sheet
// once: for a batch of chips (a whole canvas) during which no sheet changes.
struct sChipBatchTables;
class cChipBatch {
 public:
  cChipBatch();
  ~cChipBatch();
  cChipBatch(const cChipBatch&) = delete;
  cChipBatch& operator=(const cChipBatch&) = delete;

 private:
  sChipBatchTables* m_lpPrevious;
  sChipBatchTables* m_lpTables;
};

// x, y is the cell's top-left corner; small draws the 16-dot form.
void DrawBlockChip(cBitmapDC& bitmap, int x, int y, const cEdBlock& block, int small);
void DrawCharaChip(cBitmapDC& bitmap, int x, int y, const cEdChara& chara, int small);
void DrawItemChip(cBitmapDC& bitmap, int x, int y, const cEdItem& item, int small);
// One chip of graphic kind graphic and chip number chip (0 draws nothing, not even the
// mark), pattern pattern, for an entry of the owner kind; chara is the character entry
// whose facing and states choose the picture (owner kind 1 only; without it a character
// or shot graphic of a character draws nothing). With mark set the mark chip markChip is
// drawn over it.
void DrawPaletteChip(cBitmapDC& bitmap, int x, int y, int owner, int graphic, int chip, int pattern,
                     const cEdChara* chara, int mark, int markChip, int small);
void DrawMarkChip(cBitmapDC& bitmap, int x, int y, int markChip, int small);

// What an entry's chip shows, as one number: two entries of one number draw the same
// picture from the same chip sets. For a window that draws again only what changed.
size_t ChipLook(const cEdBlock& block);
size_t ChipLook(const cEdChara& chara);
size_t ChipLook(const cEdItem& item);
// The chip sets themselves (which bitmaps, and the database's special characters).
size_t ChipSetsLook();
