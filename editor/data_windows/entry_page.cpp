#include "editor/data_windows/entry_page.h"

sRowRange GraphicNumberRange(long long kind, int specialBitmaps) {
  sRowRange range;
  range.nMin = 1;
  // Special bitmaps are the database's entries 1 .. count - 1; with none the range is
  // empty, and the number cannot be entered.
  range.nMax = kind == CHIP_GRAPHIC_SPECIAL ? specialBitmaps - 1 : 119;
  return range;
}

sRowRange GraphicFrameRange(long long kind) {
  sRowRange range;
  if (kind == CHIP_GRAPHIC_CHARA) {
    range.nMax = 39;
  } else if (kind == CHIP_GRAPHIC_SPECIAL) {
    range.nMax = 239;
  } else {
    range.bExists = false;
  }
  return range;
}
