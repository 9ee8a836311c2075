// Row pitch of the grids of stages and of the world map: the smallest power of
// two not below the width, so that cell (x, y) is element (y << shift) + x.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/base/helpers.h"

// shift := how often n - 1 can be halved before it reaches 0; pitch := 1 << shift.
// n = 1 gives 1 and 0, 20 gives 32 and 5, 33 gives 64 and 6, 512 gives 512 and 9.
inline void GetPitchShift(int32_t* pPitch, int32_t* pShift, int32_t n) {
  int32_t shift = 0;
  for (int64_t rest = static_cast<int64_t>(n) - 1; rest > 0; rest /= 2) ++shift;
  if (shift > 30) shift = 30;  // only for absurd inputs; callers bound the width first
  if (pShift) *pShift = shift;
  if (pPitch) *pPitch = static_cast<int32_t>(1) << shift;
}

// Calls each(to, from) for a block of rows x cols cells of two grids whose shifts may
// differ: cell (srcX + j, srcY + i) of the source with cell (dstX + j, dstY + i) of the
// destination, as element numbers. Pairs outside either grid's size are passed over.
template <class Each>
void ForGridCells(size_t dstSize, size_t srcSize, int32_t rows, int32_t cols, int32_t dstShift, int32_t dstX,
                  int32_t dstY, int32_t srcShift, int32_t srcX, int32_t srcY, Each each) {
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < cols; ++j) {
      const size_t to = (static_cast<size_t>(i + dstY) << dstShift) + static_cast<size_t>(dstX + j);
      const size_t from = (static_cast<size_t>(i + srcY) << srcShift) + static_cast<size_t>(srcX + j);
      if (to < dstSize && from < srcSize) each(to, from);
    }
  }
}

// Copies a block of rows x cols cells from one grid to another whose shifts may
// differ: cell (srcX + j, srcY + i) of src goes to (dstX + j, dstY + i) of dst.
// Elements outside either vector are passed over, so a grid whose stored size
// does not match its shape is never indexed outside.
template <class Grid>
void CopyGridCells(Grid& dst, const Grid& src, int32_t rows, int32_t cols, int32_t dstShift, int32_t dstX, int32_t dstY,
                   int32_t srcShift, int32_t srcX, int32_t srcY) {
  ForGridCells(dst.size(), src.size(), rows, cols, dstShift, dstX, dstY, srcShift, srcX, srcY,
               [&](size_t to, size_t from) { dst[to] = src[from]; });
}

// Whether a new grid size can be taken: a width or height of 0 is refused with
// the developer's error box, a negative one (no grid can be built from it)
// without a word.
inline bool GridSizeUsable(int32_t w, int32_t h) {
  if (w == 0 || h == 0) {
    ECErrorBoxf("SetSize()で 0 を指定しました！");
    return false;
  }
  return w > 0 && h > 0;
}
