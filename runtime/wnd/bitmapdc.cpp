/*
 * Holds images as GDI DIB sections in memory contexts and draws on them. LoadBmp checks a BMP
 * file, has Create make the image and optional mask, copies the rows in, mirrors cells, then
 * derives the mask and blackens the transparent pixels. BltTo and StretchBltTo rely on that pair
 * when they AND the mask and OR the image. The palette and transparency globals are read while a
 * bitmap is made or loaded, so they have to be set beforehand; later changes leave existing
 * bitmaps as they are.
 */
#include "runtime/wnd/bitmapdc.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/gfx/dibsection.h"
#include "runtime/base/helpers.h"
#include "runtime/draw/ddfont.h"

EDITORPALETTE g_EditorPalette{};
BYTE g_nTransIndex = 0;
BYTE g_nMaskIndex = 0;
RGBQUAD g_TransColor{0, 0, 0, 0};

namespace {

constexpr char kCannotRead[] = "%s が読み込めません！";
constexpr char kWrongFormat[] = "%s の読み込みに失敗しました！\n256色と24bit色以外の形式には対応していません。";

// A BITMAPINFO with room for the whole colour table.
struct BitmapInfo256 {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

// Reads a little-endian number by starting at its highest byte: 36 04 00 00 (hex) gives 0x436, or
// 1078. There is no bounds check, so callers first make sure the file has 54 bytes, which covers
// the header fields they read.
DWORD Le(const std::vector<BYTE>& d, size_t at, int bytes) {
  DWORD v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + static_cast<size_t>(i)];
  return v;
}

bool SameBgr(const BYTE* p, const RGBQUAD& c) { return p[0] == c.rgbBlue && p[1] == c.rgbGreen && p[2] == c.rgbRed; }

// Searches upwards, so of duplicate colours the lowest index wins. The reserved byte is not
// compared; -1 means no entry matches.
int FirstEntryOf(const RGBQUAD& c) {
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& e = g_EditorPalette.entries[i];
    if (e.rgbBlue == c.rgbBlue && e.rgbGreen == c.rgbGreen && e.rgbRed == c.rgbRed) return i;
  }
  return -1;
}

}  // namespace

// Pen and font go before Release, because putting the replaced objects back needs hDC to be alive
// still.
cBitmapDC::~cBitmapDC() {
  DeletePen();
  DeleteFont();
  Release();
}

// Each old bitmap is selected back before the deletion, since GDI does not delete a bitmap that is
// still selected into a context. The font survives, so it can serve the next image. nWidth,
// nHeight and bm keep their last values; hDC tells whether an image is held.
void cBitmapDC::Release() {
  DeletePen();
  if (hDC) {
    SelectObject(hDC, hOldBitmap);
    if (hBitmap) DeleteObject(hBitmap);
    DeleteDC(hDC);
    hDC = nullptr;
    hBitmap = nullptr;
    hOldBitmap = nullptr;
  }
  if (hMaskDC) {
    SelectObject(hMaskDC, hOldMask);
    if (hMask) DeleteObject(hMask);
    DeleteDC(hMaskDC);
    hMaskDC = nullptr;
    hMask = nullptr;
    hOldMask = nullptr;
  }
  lpBits = nullptr;
  lpMaskBits = nullptr;
}

void cBitmapDC::DeleteFont() {
  if (!hFont) return;
  if (hDC && hOldFont) SelectObject(hDC, hOldFont);
  DeleteObject(reinterpret_cast<HGDIOBJ>(hFont));
  hFont = nullptr;
  hOldFont = nullptr;
}

void cBitmapDC::DeletePen() {
  if (!hPen) return;
  if (hDC && hOldPen) SelectObject(hDC, hOldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(hPen));
  hPen = nullptr;
  hOldPen = nullptr;
}

// On failure nothing stays allocated. The pixel memory behind bits belongs to the bitmap and goes
// away with it, so it is not freed separately.
bool cBitmapDC::CreateDib(const BITMAPINFO& info, HDC& dc, HBITMAP& bitmap, HGDIOBJ& old, BYTE*& bits) {
  void* raw = nullptr;
  bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
  if (!bitmap) return false;
  dc = CreateCompatibleDC(nullptr);
  if (!dc) {
    DeleteObject(bitmap);
    bitmap = nullptr;
    return false;
  }
  old = SelectObject(dc, bitmap);
  bits = static_cast<BYTE*>(raw);
  return true;
}

bool cBitmapDC::Create(int width, int height, int bpp, int mask) {
  // An image still held is let go: loading again over it would leak it otherwise.
  Release();
  BitmapInfo256 info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  // A negative height makes the DIB top-down, so row y starts at lpBits + y * bmWidthBytes.
  info.header.biHeight = -height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bpp);
  info.header.biCompression = BI_RGB;
  if (bpp == 8) {
    info.header.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) info.colors[i] = g_EditorPalette.entries[i];
    // Entries 0 and 255 are forced to black and white whatever the palette holds, because
    // BuildMask writes 255 for transparent pixels and falls back to 0 for opaque ones.
    info.colors[0] = RGBQUAD{0, 0, 0, g_EditorPalette.entries[0].rgbReserved};
    info.colors[255] = RGBQUAD{255, 255, 255, g_EditorPalette.entries[255].rgbReserved};
  }
  const auto& bmi = *reinterpret_cast<const BITMAPINFO*>(&info);
  // A height of 0 or less is refused here; a negative one, negated above, would otherwise give a
  // bottom-up image.
  if (height <= 0 || !CreateDib(bmi, hDC, hBitmap, hOldBitmap, lpBits)) return false;
  if (mask && !CreateDib(bmi, hMaskDC, hMask, hOldMask, lpMaskBits)) {
    Release();
    return false;
  }
  // WHITENESS uses no source, hence the null source context.
  BitBlt(hDC, 0, 0, width, height, nullptr, 0, 0, WHITENESS);
  nWidth = width;
  nHeight = height;
  // bm.bmWidthBytes is the row stride that LoadBmp and BuildMask step by. Rows are padded to 4
  // bytes: 5 pixels of 24 bits take 16 bytes, not 15.
  GetObjectA(hBitmap, sizeof(BITMAP), &bm);
  return true;
}

// The size fields stay 0, so the name "E" fails by this route; an empty bitmap needs LoadBmp with
// a size, or Create.
bool cBitmapDC::Load(const char* name, int bpp, int mask, int flipW, int flipH) {
  BMPLOADDATA data{};
  if (name) std::snprintf(data.szFile, sizeof(data.szFile), "%s", name);
  data.nBpp = bpp;
  data.bMask = mask;
  data.nFlipW = flipW;
  data.nFlipH = flipH;
  return LoadBmp(data);
}

bool cBitmapDC::LoadBmp(const BMPLOADDATA& data) {
  // szFile may lack a terminator, so its length is bounded here; a name that fills all 260 bytes
  // is refused below.
  const std::string name(data.szFile, strnlen(data.szFile, sizeof(data.szFile)));
  if (name == "E") {
    if (Create(data.nWidth, data.nHeight, data.nBpp, data.bMask)) return true;
    ErrorBoxf(kCannotRead, name.c_str());
    return false;
  }
  // The file is read whole and checked by the platform's BMP reader: pixels come from the
  // header's offset, the colour table from its used count, top-down files stand the right
  // way up, and a short or damaged file is refused instead of read past its end.
  std::vector<BYTE> file;
  if (name.size() >= sizeof(data.szFile) || !ReadWholeFile(name.c_str(), file, MAX_BITMAP_FILE_BYTES) ||
      file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
    ErrorBoxf(kCannotRead, name.c_str());
    return false;
  }
  const DWORD bitCount = Le(file, 28, 2), compression = Le(file, 30, 4);
  // Bit fields are accepted only at 32 bits; run-length compressed files end in the format error.
  const bool packed = compression == BI_RGB || (compression == BI_BITFIELDS && bitCount == 32);
  if ((bitCount != 8 && bitCount != 24 && bitCount != 32) || !packed) {
    ErrorBoxf(kWrongFormat, name.c_str());
    return false;
  }
  // The parsed bitmap is a temporary owned by this method, and both the failure and the success
  // path below delete it.
  HBITMAP parsed = DibParseBmp(file.data(), file.size());
  if (!parsed) {
    ErrorBoxf(kCannotRead, name.c_str());
    return false;
  }
  const int bpp = static_cast<int>(bitCount);
  if (!Create(parsed->nWidth, parsed->nHeight, bpp, data.bMask)) {
    DeleteObject(parsed);
    if (bpp == 8) ErrorBoxf(kCannotRead, name.c_str());
    return false;
  }
  // 8-bit files are shown under the editor palette: their own table is not used.
  for (int y = 0; y < nHeight; ++y) {
    std::memcpy(lpBits + static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(y), parsed->TopRow(y),
                static_cast<size_t>(parsed->nStride));
  }
  DeleteObject(parsed);
  // The order matters: mirroring comes first so that the mask matches the mirrored image, and the
  // mask is built before the loop below blackens the very colour it looks for.
  MirrorCells(data.nFlipW, data.nFlipH);
  if (data.bMask) BuildMask(bpp);
  // Black adds nothing in the SRCPAINT step, so transparent pixels leave the destination alone.
  // 8-bit pixels keep their index, so there this holds only if the transparent index shows black.
  if (bpp != 8) {
    const int step = bpp / 8;
    for (int y = 0; y < nHeight; ++y) {
      BYTE* p = lpBits + static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(y);
      for (int x = 0; x < nWidth; ++x, p += step) {
        if (SameBgr(p, g_TransColor)) p[0] = p[1] = p[2] = 0;
      }
    }
  }
  return true;
}

// Only whole cells are mirrored: a width of 100 with flipW 32 gives three cells, and the last 4
// columns stay as they were. With just one of the two sizes set, a cell spans the full extent of
// the other axis.
void cBitmapDC::MirrorCells(int flipW, int flipH) {
  if (flipW < 0) flipW = 0;
  if (flipH < 0) flipH = 0;
  if (flipW && flipH) {
    for (int cy = 0; cy < nHeight / flipH; ++cy) {
      for (int cx = 0; cx < nWidth / flipW; ++cx) {
        const int x = cx * flipW, y = cy * flipH;
        // Negative extents draw backwards from the cell's last pixel: a 32-wide cell at x = 32
        // starts at 63 and runs left to 32.
        StretchBlt(hDC, x + flipW - 1, y + flipH - 1, -flipW, -flipH, hDC, x, y, flipW, flipH, SRCCOPY);
      }
    }
  } else if (flipW) {
    for (int cx = 0; cx < nWidth / flipW; ++cx) {
      const int x = cx * flipW;
      StretchBlt(hDC, x + flipW - 1, 0, -flipW, nHeight, hDC, x, 0, flipW, nHeight, SRCCOPY);
    }
  } else if (flipH) {
    for (int cy = 0; cy < nHeight / flipH; ++cy) {
      const int y = cy * flipH;
      StretchBlt(hDC, 0, y + flipH - 1, nWidth, -flipH, hDC, 0, y, nWidth, flipH, SRCCOPY);
    }
  }
}

void cBitmapDC::BuildMask(int bpp) {
  if (!lpMaskBits) return;
  // Image and mask are made from the same BITMAPINFO, so one stride serves both.
  const size_t stride = static_cast<size_t>(bm.bmWidthBytes);
  const int step = bpp / 8;
  // Deliberately: an opaque pixel of an 8-bit mask shows black whatever the editor palette
  // holds at the mask index. The masked copy clears what lies under the image only through
  // black; any other colour tints the image with what lies beneath (a palette whose entry
  // 15 is nearly white turned the map chip palette's water pink). The mask index serves
  // where the table shows it black; elsewhere entry 0 does (black in every table).
  BYTE opaque = 0;
  RGBQUAD entry{};
  if (bpp == 8 && GetDIBColorTable(hMaskDC, g_nMaskIndex, 1, &entry) == 1 && entry.rgbBlue == 0 &&
      entry.rgbGreen == 0 && entry.rgbRed == 0)
    opaque = g_nMaskIndex;
  for (int y = 0; y < nHeight; ++y) {
    const BYTE* s = lpBits + stride * static_cast<size_t>(y);
    BYTE* d = lpMaskBits + stride * static_cast<size_t>(y);
    for (int x = 0; x < nWidth; ++x, s += step, d += step) {
      if (bpp == 8) {
        *d = *s == g_nTransIndex ? 255 : opaque;
        continue;
      }
      // White marks a transparent pixel and black an opaque one; at 32 bits the fourth byte is
      // carried over from the image.
      const BYTE v = SameBgr(s, g_TransColor) ? 255 : 0;
      d[0] = d[1] = d[2] = v;
      if (bpp == 32) d[3] = s[3];
    }
  }
}

// Where the mask is white, AND keeps the destination and OR with black leaves it; where it is
// black, AND clears the destination and OR puts the image there. The two steps cannot be swapped,
// and the result reports the second one only.
BOOL cBitmapDC::BltTo(int x, int y, int w, int h, const cBitmapDC& src, int sx, int sy, int noMask) {
  if (src.hMaskDC && !noMask) {
    BitBlt(hDC, x, y, w, h, src.hMaskDC, sx, sy, SRCAND);
    return BitBlt(hDC, x, y, w, h, src.hDC, sx, sy, SRCPAINT);
  }
  return BitBlt(hDC, x, y, w, h, src.hDC, sx, sy, SRCCOPY);
}

BOOL cBitmapDC::StretchBltTo(int x, int y, int w, int h, const cBitmapDC& src, int sx, int sy, int sw, int sh,
                             int noMask) {
  if (src.hMaskDC && !noMask) {
    StretchBlt(hDC, x, y, w, h, src.hMaskDC, sx, sy, sw, sh, SRCAND);
    return StretchBlt(hDC, x, y, w, h, src.hDC, sx, sy, sw, sh, SRCPAINT);
  }
  return StretchBlt(hDC, x, y, w, h, src.hDC, sx, sy, sw, sh, SRCCOPY);
}

// LineTo leaves out its end point, so running to nWidth covers columns 0 to nWidth - 1.
void cBitmapDC::Clear(COLORREF colour) {
  if (!hDC || !SetPen(PS_SOLID, 1, colour)) return;
  for (int y = 0; y < nHeight; ++y) {
    MoveToEx(hDC, 0, y, nullptr);
    LineTo(hDC, nWidth, y);
  }
}

// The entry is stored blue first while RGB takes red first: bytes 10, 20, 30 become RGB(30, 20,
// 10).
void cBitmapDC::ClearRGB(const BYTE* entry) { Clear(RGB(entry[2], entry[1], entry[0])); }

// The font is only created here; DrawText selects it for the length of its own call. The former
// font is dropped first, so a failure leaves none.
bool cBitmapDC::CreateFont(const char* face, int width, int height) {
  DeleteFont();
  hFont = CreateFontA(height, width, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
  return hFont != nullptr;
}

void cBitmapDC::DrawText(int x, int y, const char* text, COLORREF colour, int bkMode) {
  if (!hDC || !text) return;
  SetTextColor(hDC, colour);
  SetBkMode(hDC, bkMode);
  HGDIOBJ previous = hFont ? SelectObject(hDC, hFont) : nullptr;
  // When GetLineLength stops at a newline, the next line starts just after it and 20 pixels lower,
  // so y goes from 10 to 30. A stop at any other byte ends the text.
  for (const char* p = text;; y += 20) {
    const int len = GetLineLength(p);
    TextOutA(hDC, x, y, p, len);
    if (p[len] != '\n') break;
    p += len + 1;
  }
  if (previous) SelectObject(hDC, previous);
}

// Text beyond 255 bytes is cut off; the result is drawn in white on a transparent background.
void cBitmapDC::DrawTextF(int x, int y, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  DrawText(x, y, buffer, 0xFFFFFF, TRANSPARENT);
}

// The former pen is released first, so hOldPen is the context's own pen and never one that has
// been deleted. If creation fails, the former pen is gone too.
bool cBitmapDC::SetPen(int style, int width, COLORREF colour) {
  DeletePen();
  hPen = CreatePen(style, width, colour);
  if (!hPen) return false;
  hOldPen = SelectObject(hDC, reinterpret_cast<HGDIOBJ>(hPen));
  if (style == PS_DOT) SetBkMode(hDC, TRANSPARENT);
  return true;
}

void cBitmapDC::DrawLine(int x0, int y0, int x1, int y1) {
  MoveToEx(hDC, x0, y0, nullptr);
  LineTo(hDC, x1, y1);
}

// The sides run through x + w and y + h, so the frame covers w + 1 by h + 1 pixels.
void cBitmapDC::DrawFrame(int x, int y, int w, int h) {
  MoveToEx(hDC, x, y, nullptr);
  LineTo(hDC, x + w, y);
  LineTo(hDC, x + w, y + h);
  LineTo(hDC, x, y + h);
  LineTo(hDC, x, y);
}

// With w = 64 and cellW = 16 the loop draws at offsets 0, 16, 32, 48 and 64. The last lies just
// outside the area, so an extra line at 63 closes it from within. A cell size of 0 is refused
// because it would divide by zero.
void cBitmapDC::DrawGrid(int x, int y, int w, int h, int cellW, int cellH, COLORREF colour) {
  if (cellW == 0 || cellH == 0 || !SetPen(PS_SOLID, 1, colour)) return;
  for (int k = 0; k <= w / cellW; ++k) DrawLine(x + k * cellW, y, x + k * cellW, y + h);
  DrawLine(x + w - 1, y, x + w - 1, y + h);
  for (int k = 0; k <= h / cellH; ++k) DrawLine(x, y + k * cellH, x + w, y + k * cellH);
  DrawLine(x, y + h - 1, x + w, y + h - 1);
  DeletePen();
}

// The table must have room for 256 entries. It is written only after every check has passed, so a
// failure leaves the old colours in place.
bool LoadBmpColorTable(RGBQUAD* table, const char* path) {
  if (!table || !path) return false;
  char absolute[MAX_PATH];
  if (std::snprintf(absolute, sizeof(absolute), "%s", path) >= static_cast<int>(sizeof(absolute))) return false;
  if (!PathToAbsolute(absolute)) return false;
  std::vector<BYTE> file;
  if (!ReadWholeFile(path, file, MAX_BITMAP_FILE_BYTES) || file.size() < 54 || file[0] != 'B' || file[1] != 'M')
    return false;
  // The table is where the header puts it and as long as it says; a file without one
  // (more than 8 bits) gives none.
  const DWORD infoSize = Le(file, 14, 4), bitCount = Le(file, 28, 2), used = Le(file, 46, 4);
  if (infoSize < 40 || infoSize > 124 || (bitCount != 1 && bitCount != 4 && bitCount != 8)) return false;
  const DWORD most = 1u << bitCount;
  if (used > most) return false;
  // A used count of 0 means the full table for the depth. For 4 bits and a 40-byte header that is
  // 16 entries from offset 54, so the file needs at least 118 bytes.
  const size_t entries = used ? used : most, at = 14 + static_cast<size_t>(infoSize);
  if (at + entries * 4 > file.size()) return false;
  std::memset(table, 0, sizeof(RGBQUAD) * 256);
  std::memcpy(table, file.data() + at, entries * 4);
  return true;
}

bool LoadEditorPalette(const char* path) { return LoadBmpColorTable(g_EditorPalette.entries, path); }

// The key is stored even if no entry matches. The index is looked up in the palette as it stands
// now, so load the palette first.
void SetTransparentIndex(const RGBQUAD& colour) {
  g_EditorPalette.key = colour;
  if (int i = FirstEntryOf(colour); i >= 0) g_nTransIndex = static_cast<BYTE>(i);
}

void SetMaskIndex(const RGBQUAD& colour) {
  if (int i = FirstEntryOf(colour); i >= 0) g_nMaskIndex = static_cast<BYTE>(i);
}

// Compared by blue, green and red only, and used just for 24-bit and 32-bit images.
void SetTransparentColor(const RGBQUAD& colour) { g_TransColor = colour; }
