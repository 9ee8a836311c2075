// The editor's bitmaps as project loading leaves them: the table of 33 sheets (chip sets,
// world map parts and the composed palette sheets) and the special character bitmaps.
// Project loading fills them, the database window loads the special ones again when it is
// applied; the chip drawers and every window that shows a chip read them.
#pragma once

#include <vector>

#include "data/database/media_records.h"
#include "runtime/base/containers.h"
#include "runtime/wnd/bitmapdc.h"

constexpr int EDITOR_BMP_COUNT = 33;
// Entries of the editor's bitmap table that project loading fills specially.
enum eEditorBmp {
  EDBMP_BACK = 0,          // the stage's first background layer
  EDBMP_BLOCK = 1,         // blocks
  EDBMP_CHARA = 2,         // character sheet i at 2 + 2i, mirrored in 32-dot cells at 3 + 2i
  EDBMP_ITEM = 18,         // items
  EDBMP_ITEM_MINI = 19,    // small items
  EDBMP_SHOT = 20,         // shots, mirrored in 16-dot cells at 21
  EDBMP_MARK = 22,         // marks
  EDBMP_WORLD_BACK = 23,   // the world map's background
  EDBMP_SHEET_BLOCK = 28,  // the composed 256 x 480 sheets: blocks,
  EDBMP_SHEET_CHARA = 29,  // the first cell column of each character sheet,
  EDBMP_SHEET_ITEM = 30,   // every second item column,
  EDBMP_SHEET_SHOT = 31,   // the shots centred in 32-dot cells,
  EDBMP_SHEET_MARK = 32,   // and the marks
};
// The number of character sheets (each with its mirrored copy).
constexpr int EDITOR_CHARA_SHEETS = 8;

// The editor's bitmaps, as the last project load left them.
cBitmapDC* EditorBmp();
// The special character bitmaps: at 2i the bitmap of database entry i, at 2i + 1 the same
// mirrored cell by cell; entry 0 has none.
std::vector<cBitmapDC>& DatabasePictureBmp();
// Loads the special character bitmaps of the list in pairs (plain, and mirrored in the
// entry's cells), every bitmap held before released first; entry 0 and an entry without a
// file get none. At the first file that cannot be loaded it says "%s の読み込みに失敗！" with
// the file's name and answers false: the bitmaps loaded before it stay, the others are
// empty.
bool LoadDatabasePictures(std::vector<cBitmapDC>& bitmaps, const V<cDbBmpCharaExc>& list);
