// Shared fixture of the drawing layer tests: small BMP files written to a temporary
// folder, the layer started headless in one back end and depth, and pixel readers that
// give a surface's pixel as 0xRRGGBB whatever its layout.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/msgbox.h"
#include "platform/gfx/gfxcontrol.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddpixel.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"
#include "support/scoped_echo.h"

namespace drawtest {

struct Mode {
  bool bD3D;
  int nBpp;
  int nWindowMode;
  const char* name;
};

// The game window as the layer sees it; headless no real window stands behind it.
inline HWND TestWindow() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000)); }

inline void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }
inline std::string ModeName(const testing::TestParamInfo<Mode>& info) { return info.param.name; }

// Full screen, the modes the game runs in.
inline const Mode kD3D16{true, 16, 0, "D3D16"};
inline const Mode kD3D32{true, 32, 0, "D3D32"};
inline const Mode kDD8{false, 8, 0, "DD8"};
inline const Mode kDD16{false, 16, 0, "DD16"};
inline const Mode kDD32{false, 32, 0, "DD32"};

constexpr DWORD kMagenta = 0xFF00FF;
constexpr DWORD kRed = 0xFF0000;
constexpr DWORD kGreen = 0x00FF00;
constexpr DWORD kBlue = 0x0000FF;
constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kBlack = 0x000000;

// An image given as 0xRRGGBB pixels, top row first.
struct Image {
  int w = 0, h = 0;
  std::vector<DWORD> px;
  Image(int width, int height, DWORD fill) : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}
  DWORD& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
};

// Writes a bottom-up BMP file of 24 or 32 bits.
void WriteBmpRGB(const std::string& path, const Image& img, int nBitCount);
// Writes an 8-bit BMP with a 256-entry colour table (0xRRGGBB) and palette-number pixels.
void WriteBmp8(const std::string& path, int w, int h, const std::vector<BYTE>& pixels,
               const std::vector<DWORD>& colors);

// The colour of palette number i in the test palette; number 0 is magenta (transparent).
DWORD PaletteColor(int i);

// Temporary folder of one test, removed afterwards; paths are given in Windows form.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Path(const char* name) const;

 private:
  std::filesystem::path m_dir;
};

// The layer started in one mode, with the test palette loaded and the transparent colour
// set as the game sets it at start-up.
class DrawTest : public testing::TestWithParam<Mode> {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  void SetUp() override;
  void TearDown() override;
  const Mode& M() const { return GetParam(); }

  // Pixel of a surface as 0xRRGGBB (an 8-bit pixel through the test palette).
  DWORD Pixel(DDSURFACEDATA* lpSD, int x, int y);
  // A raw pixel value of a surface as 0xRRGGBB.
  DWORD ToRGB(DDSURFACEDATA* lpSD, DWORD p);
  // Raw pixel value.
  DWORD Raw(DDSURFACEDATA* lpSD, int x, int y);
  // n pixels as 0xRRGGBB from (x, y), stepping by (dx, dy), read through one lock.
  std::vector<DWORD> Span(DDSURFACEDATA* lpSD, int x, int y, int n, int dx, int dy);
  // Fills a whole surface with one colour through the layer.
  void Fill(DDSURFACEDATA* lpSD, DWORD rgb);
  // The palette number of a colour in the test palette (it holds the pure colours).
  static int PalNumOf(DWORD rgb);
  // Writes an image as a bitmap of the mode (8-bit palette numbers at 8 bits, else 24-bit);
  // returns its path.
  std::string WriteSprite(const Image& img, const char* name);
  // Loads a 24-bit bitmap into a fresh colour-keyed surface.
  void LoadSprite(DDSURFACEDATA* lpSD, const Image& img, const char* name, int bColorKey = 1, int nMemType = 0,
                  int nMirrorW = 0, int nMirrorH = 0);

  TempDir m_tmp;
  std::string m_palette;
};

}  // namespace drawtest
