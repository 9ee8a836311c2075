// The editor's chip sheets filled so that every dot tells its sheet and place, for the tests
// that compare a chip drawn on a page with the sheet it must come from; and given back.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "editor/services/editor_bitmaps.h"

namespace coded_chip_sheets {

// Every sheet 256 x 480 dots at 32 bits: blue the dot's x, green its y (low byte), red its
// sheet and the high bits of its place.
inline void Make() {
  for (int sheet = EDBMP_BLOCK; sheet <= EDBMP_MARK; ++sheet) {
    cBitmapDC& b = EditorBmp()[sheet];
    ASSERT_TRUE(b.Create(256, 480, 32, 0));
    for (int y = 0; y < 480; ++y) {
      BYTE* row = b.lpBits + static_cast<size_t>(b.bm.bmWidthBytes) * static_cast<size_t>(y);
      for (int x = 0; x < 256; ++x) {
        row[x * 4] = static_cast<BYTE>(x);
        row[x * 4 + 1] = static_cast<BYTE>(y);
        row[x * 4 + 2] = static_cast<BYTE>(sheet * 8 + (x >> 8) * 2 + (y >> 8));
      }
    }
  }
}

inline void Release() {
  for (int sheet = EDBMP_BLOCK; sheet <= EDBMP_MARK; ++sheet) EditorBmp()[sheet].Release();
}

}  // namespace coded_chip_sheets
