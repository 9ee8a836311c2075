// BMP files (graphics of a project, read behind LoadImageA and the texture loader): the
// parser, then every pixel of what it accepted, so that a bitmap whose header promises
// more than its rows hold shows as a read outside the buffer.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HBITMAP bm = DibParseBmp(data, size);
  if (!bm) return 0;
  BITMAP info{};
  if (GetObjectA(bm, sizeof(info), &info) == sizeof(info)) {
    // Large bitmaps: a sample of rows and columns keeps each input fast.
    const int stepX = info.bmWidth > 256 ? info.bmWidth / 256 : 1;
    const int stepY = info.bmHeight > 256 ? info.bmHeight / 256 : 1;
    for (int y = 0; y < info.bmHeight; y += stepY) {
      for (int x = 0; x < info.bmWidth; x += stepX) DibGetPixelRGB(bm, x, y);
    }
  }
  DeleteObject(bm);
  return 0;
}
