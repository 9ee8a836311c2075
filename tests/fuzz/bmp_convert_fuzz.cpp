// A bitmap as the conversion tool reads it: the whole conversion of the input's bytes
// with both special rules on, over a grey conversion palette.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/app/bmp_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<RGBQUAD> palette = [] {
    std::vector<RGBQUAD> grey(256);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    return grey;
  }();
  sBmpConvertOptions options;
  options.bUseTrans = true;
  options.nTransColor = size > 0 ? data[0] : 0;
  options.bReplaceLine = true;
  options.nLineFrom = 1;
  options.nLineTo = 15;
  std::vector<BYTE> out;
  ConvertBmpBytes(std::vector<BYTE>(data, data + size), options, palette.data(), palette.data(), out);
  return 0;
}
