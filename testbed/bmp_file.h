// Builds BMP files in memory (8, 24, 32 and 4 bits, bottom-up or top-down), with every
// header field open to be damaged afterwards, and writes them to files: the one BMP
// writer of the tests, benchmarks and demos.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct BmpSpec {
  int width = 4;
  int height = 3;
  int bitCount = 24;
  bool topDown = false;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB, for 4 and 8 bits
  // Pixel (x, y) counted from the top: 0x00RRGGBB for 24/32 bits, an index otherwise.
  std::function<std::uint32_t(int x, int y)> pixel;
};

// Offsets of header fields inside the built file.
namespace bmpoff {
constexpr size_t kFileSize = 2, kOffBits = 10, kInfoSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26, kBitCount = 28,
                 kCompression = 30, kClrUsed = 46;
}

inline void PutLE(std::vector<unsigned char>& v, size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    v[at + static_cast<size_t>(i)] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

inline std::vector<unsigned char> BuildBmp(const BmpSpec& s) {
  const size_t entries = s.bitCount <= 8 ? s.palette.size() : 0;
  const size_t stride = ((static_cast<size_t>(s.width) * static_cast<size_t>(s.bitCount) + 31) / 32) * 4;
  const size_t offBits = 14 + 40 + entries * 4;
  const size_t total = offBits + stride * static_cast<size_t>(s.height);
  std::vector<unsigned char> v(total, 0);
  v[0] = 'B';
  v[1] = 'M';
  PutLE(v, bmpoff::kFileSize, static_cast<std::uint32_t>(total), 4);
  PutLE(v, bmpoff::kOffBits, static_cast<std::uint32_t>(offBits), 4);
  PutLE(v, bmpoff::kInfoSize, 40, 4);
  PutLE(v, bmpoff::kWidth, static_cast<std::uint32_t>(s.width), 4);
  PutLE(v, bmpoff::kHeight, static_cast<std::uint32_t>(s.topDown ? -s.height : s.height), 4);
  PutLE(v, bmpoff::kPlanes, 1, 2);
  PutLE(v, bmpoff::kBitCount, static_cast<std::uint32_t>(s.bitCount), 2);
  PutLE(v, bmpoff::kClrUsed, static_cast<std::uint32_t>(entries), 4);
  for (size_t i = 0; i < entries; ++i) PutLE(v, 54 + i * 4, s.palette[i], 4);
  for (int y = 0; y < s.height; ++y) {
    const int fileRow = s.topDown ? y : s.height - 1 - y;
    unsigned char* row = v.data() + offBits + stride * static_cast<size_t>(fileRow);
    for (int x = 0; x < s.width; ++x) {
      std::uint32_t p = s.pixel ? s.pixel(x, y) : 0;
      switch (s.bitCount) {
        case 4:
          row[x / 2] |= static_cast<unsigned char>((x & 1) ? (p & 15) : ((p & 15) << 4));
          break;
        case 8:
          row[x] = static_cast<unsigned char>(p);
          break;
        case 24:
          row[x * 3] = static_cast<unsigned char>(p);
          row[x * 3 + 1] = static_cast<unsigned char>(p >> 8);
          row[x * 3 + 2] = static_cast<unsigned char>(p >> 16);
          break;
        default:
          std::memcpy(row + x * 4, &p, 4);
          break;
      }
    }
  }
  return v;
}

// Writes bytes to a file given by its host path; false when it cannot be written whole.
inline bool WriteBytesToFile(const std::string& hostPath, const std::vector<unsigned char>& bytes) {
  std::ofstream out(hostPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

inline bool WriteBmpFile(const std::string& hostPath, const BmpSpec& s) {
  return WriteBytesToFile(hostPath, BuildBmp(s));
}

// A frame of 0x??RRGGBB pixels, w by h, as a file a person can look at: 8 bits with the
// frame's own colours when it has at most 256 of them (most small scenes), 24 bits otherwise.
inline bool WriteFrameBmp(const std::string& hostPath, const std::vector<std::uint32_t>& px, int w, int h) {
  std::map<std::uint32_t, std::uint32_t> index;
  for (std::uint32_t p : px) {
    if (index.size() > 256) break;
    index.emplace(p & 0xFFFFFFu, 0);
  }
  BmpSpec s;
  s.width = w;
  s.height = h;
  if (index.size() <= 256) {
    s.bitCount = 8;
    for (auto& [rgb, i] : index) {
      i = static_cast<std::uint32_t>(s.palette.size());
      s.palette.push_back(rgb);
    }
    s.pixel = [&px, &index, w](int x, int y) { return index.at(px[static_cast<size_t>(y * w + x)] & 0xFFFFFFu); };
  } else {
    s.bitCount = 24;
    s.pixel = [&px, w](int x, int y) { return px[static_cast<size_t>(y * w + x)] & 0xFFFFFFu; };
  }
  return WriteBmpFile(hostPath, s);
}
