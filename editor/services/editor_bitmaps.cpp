#include "editor/services/editor_bitmaps.h"

cBitmapDC* EditorBmp() {
  static cBitmapDC bitmaps[EDITOR_BMP_COUNT];
  return bitmaps;
}

std::vector<cBitmapDC>& DatabasePictureBmp() {
  static std::vector<cBitmapDC> bitmaps;
  return bitmaps;
}
