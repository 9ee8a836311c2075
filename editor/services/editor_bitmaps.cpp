#include "editor/services/editor_bitmaps.h"

#include <algorithm>

#include "runtime/base/helpers.h"

cBitmapDC* EditorBmp() {
  static cBitmapDC bitmaps[EDITOR_BMP_COUNT];
  return bitmaps;
}

std::vector<cBitmapDC>& DatabasePictureBmp() {
  static std::vector<cBitmapDC> bitmaps;
  return bitmaps;
}

bool LoadDatabasePictures(std::vector<cBitmapDC>& bitmaps, const V<cDbBmpCharaExc>& list) {
  // Building a new vector releases the old bitmaps with it.
  bitmaps = std::vector<cBitmapDC>(2 * list.size());
  for (size_t i = 1; i < list.size(); ++i) {
    const cDbBmpCharaExc& entry = list[i];
    if (entry.m_strFile.IsEmpty()) continue;
    const char* file = entry.m_strFile.GetStr();
    // A damaged size is kept to the scales the game draws (1..16), as the game keeps it.
    const int cell = entry.m_bGiant ? 32 * std::clamp(static_cast<int>(entry.m_nGiantSize), 1, 16) : 32;
    // The bitmap's own message (where it has one) says why; this one says which entry's
    // file stopped the load, also where the bitmap could only fail without a word.
    if (!bitmaps[2 * i].Load(file, 0, 1, 0, 0) || !bitmaps[2 * i + 1].Load(file, 0, 1, cell, 0)) {
      ErrorBoxf("%s の読み込みに失敗！", file);
      return false;
    }
  }
  return true;
}
