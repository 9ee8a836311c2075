// BMP files as the editor loads its sheets: the whole load (checked header, rows, per-cell
// mirroring, mask) and the colour-table reader of its palettes, on the input written as a
// file of a private work folder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/msgbox.h"
#include "runtime/wnd/bitmapdc.h"
#include "support/temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempFolder folder;
  static const bool quiet = [] {
    SetMessageBoxEcho(false);
    return true;
  }();
  (void)quiet;
  TempFolder::WriteBytes("in.bmp", std::vector<unsigned char>(data, data + size));
  cBitmapDC sheet;
  // The cell size comes from the input too, so mirroring meets every kind of sheet.
  const int flip = size > 2 ? data[size - 1] % 40 : 0;
  if (sheet.Load("in.bmp", 0, 1, flip, flip % 3 ? 0 : flip)) {
    cBitmapDC canvas;
    if (canvas.Create(16, 16, 32, 0)) canvas.BltTo(-4, -4, 24, 24, sheet, 0, 0, 0);
  }
  RGBQUAD table[256];
  LoadBmpColorTable(table, "in.bmp");
  ClearRecordedMessageBoxes();
  return 0;
}
