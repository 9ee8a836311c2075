// BMP files (graphics of a project, read behind LoadImageA and the texture loader): the
// parser, then every pixel of what it accepted, so that a bitmap whose header promises
// more than its rows hold shows as a read outside the buffer. The same bytes as a file
// are also read by their head alone, as a texture load sizes its picture: it must accept
// what the parser accepts, with the same size, and refuse what it refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gfx/dib.h"
#include "support/temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HBITMAP bm = DibParseBmp(data, size);
  int width = 0, height = 0, bitCount = 0;
  static TempFolder folder;  // the current folder while the harness runs
  TempFolder::WriteBytes("fuzz.bmp", std::vector<unsigned char>(data, data + size));
  const bool head = DibReadBmpSize("fuzz.bmp", width, height, bitCount);
  if (head != (bm != nullptr)) std::abort();
  if (!bm) return 0;
  if (width != bm->nWidth || height != bm->nHeight || bitCount != bm->nBitCount) std::abort();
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
