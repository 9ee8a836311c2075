// GDI bitmaps: the BMP file reader behind LoadImageA, DIB sections, memory
// device contexts and the few GDI copies the drawing layer makes into surfaces
// (BitBlt, StretchBlt). Kept free of windows: a later window layer shares these
// object types (HGDIOBJ__ is the base of every GDI object, HDC__ carries a pixel
// target and an extension pointer for text and other state).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/gfx/pixelbytes.h"

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct RGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
using LPPALETTEENTRY = PALETTEENTRY*;
constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCAND = 0x008800C6;     // target AND source
constexpr DWORD SRCPAINT = 0x00EE0086;   // target OR source
constexpr DWORD WHITENESS = 0x00FF0062;  // every bit of the target set

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;

// Kinds of GDI object.
enum class GdiKind : int { Bitmap = 1, Font = 2, Brush = 3, Pen = 4, Other = 99 };

// Base of every GDI object; HBITMAP, HFONT... convert to HGDIOBJ as in Windows.
struct HGDIOBJ__ {
  explicit HGDIOBJ__(GdiKind kind) : nKind(kind) {}
  HGDIOBJ__(const HGDIOBJ__&) = delete;
  HGDIOBJ__& operator=(const HGDIOBJ__&) = delete;
  virtual ~HGDIOBJ__() = default;
  GdiKind nKind;
  // How many device contexts have it selected; threads that draw each on their own DC
  // select the same font.
  std::atomic<int> nSelectCount{0};
};

// A DIB section: bottom-up rows of 8, 24 or 32 bits (4 for files that carry it,
// widened to 8 on load), each row padded to 4 bytes; an 8-bit one has its 256-entry
// colour table (unused entries black).
struct HBITMAP__ : HGDIOBJ__ {
  HBITMAP__() : HGDIOBJ__(GdiKind::Bitmap) {}
  int nWidth = 0;
  int nHeight = 0;        // rows, always positive
  int nBitCount = 0;      // 8, 24 or 32
  int nStride = 0;        // bytes per row
  bool bTopDown = false;  // rows stored top row first (the file said so)
  gfxsw::PixelBytes bits;
  std::vector<RGBQUAD> colors;  // 256 entries for 8-bit bitmaps, empty otherwise
  int nColorsUsed = 0;          // entries given by the file

  // Row y counted from the top of the image.
  BYTE* TopRow(int y) { return bits.data() + static_cast<size_t>(bTopDown ? y : nHeight - 1 - y) * nStride; }
  const BYTE* TopRow(int y) const {
    return bits.data() + static_cast<size_t>(bTopDown ? y : nHeight - 1 - y) * nStride;
  }
};

// A pixel target a device context draws into (a selected bitmap or a locked surface).
struct GdiPixelTarget {
  BYTE* pBits = nullptr;  // top row first
  int nWidth = 0;
  int nHeight = 0;
  int nPitch = 0;                               // bytes from one row to the next (top to bottom)
  int nBitCount = 0;                            // 8, 16, 24 or 32
  DWORD dwMaskR = 0, dwMaskG = 0, dwMaskB = 0;  // 16 and 32 bits
  const RGBQUAD* pColors = nullptr;             // 8 bits: colour table of the pixels, or null
  // Where the DC's logical (0, 0) falls in these pixels. A window DC's pixels are its
  // visible part; a window pushed past its parent's top or left edge has a negative
  // origin, so it draws at its true place and what falls outside is clipped.
  int nOriginX = 0, nOriginY = 0;
};

enum class DcKind : int { Memory = 1, Surface = 2, Window = 3 };

struct HDC__ {
  explicit HDC__(DcKind kind) : nKind(kind) {}
  HDC__(const HDC__&) = delete;
  HDC__& operator=(const HDC__&) = delete;
  virtual ~HDC__() = default;
  DcKind nKind;
  GdiPixelTarget target;              // memory DC: the selected bitmap; surface DC: the locked surface
  HBITMAP hSelectedBitmap = nullptr;  // memory DC
  HBITMAP hDefaultBitmap = nullptr;   // memory DC: 1x1 stock bitmap selected at creation
  HPEN hPen = nullptr;                // the selected pen (null: the stock black pen)
  POINT ptCurrent{0, 0};              // where the next LineTo starts
  void* pExtension = nullptr;         // state that a fuller GDI keeps (fonts, colours)
};

// --- BMP reading ---------------------------------------------------------------
// The longest side of a bitmap the reader makes, in pixels.
constexpr int kDibMaxSide = 32768;
// Parses a whole BMP file held in memory. Every header field is checked against the
// buffer: file header magic, info header size (40, 52, 56, 108 or 124), width 1..32768,
// height 1..32768 (negative = top-down), planes 1, 4, 8, 24 or 32 bits, BI_RGB (or
// BI_BITFIELDS at 32 bits with the standard masks), colour table within the file,
// pixel offset and rows inside the file. Returns null when any check fails.
HBITMAP DibParseBmp(const BYTE* data, size_t size);
// Reads and parses a file given by a CP932 Windows path.
HBITMAP DibLoadBmpFile(const char* windowsPath);
// The size and bit count (4 reads as 8) of the bitmap DibLoadBmpFile would make of a
// file, from the file's head alone: false for every file whose head or size the load
// refuses.
bool DibReadBmpSize(const char* windowsPath, int& width, int& height, int& bitCount);
// A new DIB section of the given size (8, 24 or 32 bits), zeroed; null for a bad size.
HBITMAP DibCreate(int width, int height, int bitCount);
// The pixel of a bitmap as 0x00RRGGBB, (x, y) counted from the top; 0 outside.
DWORD DibGetPixelRGB(HBITMAP bm, int x, int y);
// The colour (0x00RRGGBB) of palette number i of an 8-bit bitmap, as DibGetPixelRGB reads
// a pixel of that number (a grey level when the bitmap has no colour table).
DWORD DibColorRGB(HBITMAP bm, BYTE i);

// --- GDI calls -----------------------------------------------------------------
// LoadImageA: only IMAGE_BITMAP with LR_LOADFROMFILE is served (resources are not
// bitmaps here); the result is an HBITMAP (a DIB section) or null. With LR_SHARED a
// file's bitmap is loaded once and the same handle given for the same name again; it
// lives as long as the program (DeleteObject leaves it to its other holders).
HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
// GetObjectA on a bitmap: size >= sizeof(DIBSECTION) fills a DIBSECTION, size >=
// sizeof(BITMAP) a BITMAP; returns the bytes written, 0 on failure.
int GetObjectA(HGDIOBJ h, int size, void* out);
BOOL DeleteObject(HGDIOBJ h);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);
int GetDeviceCaps(HDC hdc, int index);
// Copies between device contexts with pixel conversion. The raster operations are
// SRCCOPY, SRCAND, SRCPAINT and WHITENESS (which reads no source; src may be null). The
// source is first made into the target's pixel values (between 8-bit bitmaps of the same
// colour table the indices stand as they are), and the operation then acts bitwise on
// those values: on indices in an 8-bit target, on RGB in a 32-bit one.
BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop);
// Nearest-pixel stretch. A negative width (height) mirrors: the rectangle then runs
// from x + w + 1 to x inclusive (the usual "x + width - 1, -width" idiom covers x..).
// A copy whose two sides share pixels reads them all before it writes.
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop);

// For the surface stand-ins: a DC drawing into a pixel target, and its release.
HDC GdiCreateTargetDC(const GdiPixelTarget& target);
void GdiDeleteTargetDC(HDC hdc);

// Frees the stock bitmap of memory DCs (program exit).
namespace gdi_detail {
HBITMAP StockBitmap();
}
