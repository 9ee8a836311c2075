// GDI bitmaps: a DIB section of 8, 24 or 32 bits selected into a memory device context,
// with an optional mask of the same kind, a font and a pen. The editor draws everything it
// shows with them: it loads BMP sheets (mirrored per cell and masked where asked), blits
// them masked (AND with the mask, then OR with the image), fills, writes text and draws
// lines and grids. Every 8-bit bitmap is made under the editor palette, a process-wide
// 256-colour table, with the transparency settings that loading reads.
#pragma once

#include "platform/gfx/dib.h"
#include "platform/gfx/gdipen.h"
#include "platform/gfx/gditext.h"
#include "runtime/base/cstr.h"
#include "runtime/base/log.h"

// The parameters of a load. The name "E" asks for an empty bitmap of the given size and
// depth instead of a file.
struct BMPLOADDATA {
  char szFile[260];
  int nBpp;
  int bMask;
  int nFlipW;  // cell width of per-cell mirroring, 0 for none
  int nFlipH;  // cell height of per-cell mirroring, 0 for none
  int nWidth;
  int nHeight;
};

// The colour table of every 8-bit bitmap: the key colour, then 256 entries (blue, green,
// red, reserved) from the colour table of "bmp\plt\Palette.bmp".
struct EDITORPALETTE {
  RGBQUAD key;
  RGBQUAD entries[256];
};

class cBitmapDC {
 public:
  HDC hDC = nullptr;
  HBITMAP hBitmap = nullptr;
  HGDIOBJ hOldBitmap = nullptr;
  BITMAP bm{};
  BYTE* lpBits = nullptr;  // the image's pixels, top row first
  int nWidth = 0;
  int nHeight = 0;
  HFONT hFont = nullptr;
  HGDIOBJ hOldFont = nullptr;
  HDC hMaskDC = nullptr;
  HBITMAP hMask = nullptr;
  HGDIOBJ hOldMask = nullptr;
  BYTE* lpMaskBits = nullptr;
  HPEN hPen = nullptr;
  HGDIOBJ hOldPen = nullptr;

  cBitmapDC() = default;
  cBitmapDC(const cBitmapDC&) = delete;
  cBitmapDC& operator=(const cBitmapDC&) = delete;
  ~cBitmapDC();
  // Puts the replaced bitmaps back and frees the bitmaps and their contexts. A pen still
  // selected is let go first, so no pen is left in a context that is gone.
  void Release();
  // Puts the replaced font back and frees the font.
  void DeleteFont();
  // Puts the replaced pen back and frees the pen.
  void DeletePen();

  // A top-down bitmap (and mask) of the size and depth (8 under the editor palette, 24 or
  // 32), filled white; an image held before is released first. False when a bitmap
  // cannot be made.
  bool Create(int width, int height, int bpp, int mask);
  // Loads a BMP file (or makes an empty bitmap for the name "E"), mirrors its cells and
  // builds its mask as asked; a failure is told in an error box where the reader knows
  // why, and answers false.
  bool LoadBmp(const BMPLOADDATA& data);
  bool Load(const char* name, int bpp, int mask, int flipW, int flipH);

  // Copies a rectangle of another bitmap here: through its mask (SRCAND, then the image
  // with SRCPAINT) when it has one and noMask is false, else one SRCCOPY.
  BOOL BltTo(int x, int y, int w, int h, const cBitmapDC& src, int sx, int sy, int noMask);
  BOOL StretchBltTo(int x, int y, int w, int h, const cBitmapDC& src, int sx, int sy, int sw, int sh, int noMask);

  // Fills the bitmap with the colour, one line per row with a solid one-pixel pen, which
  // stays selected.
  void Clear(COLORREF colour);
  // Clear with three bytes in palette order (blue, green, red).
  void ClearRGB(const BYTE* entry);
  bool CreateFont(const char* face, int width, int height);
  // Draws the text line by line, 20 pixels apart, in the bitmap's font when it has one.
  void DrawText(int x, int y, const char* text, COLORREF colour, int bkMode);
  void DrawTextF(int x, int y, const char* format, ...) QM_PRINTF(4, 5);
  bool SetPen(int style, int width, COLORREF colour);
  // A line with the current pen; its end point is not drawn.
  void DrawLine(int x0, int y0, int x1, int y1);
  void DrawFrame(int x, int y, int w, int h);
  void DrawGrid(int x, int y, int w, int h, int cellW, int cellH, COLORREF colour);

 private:
  bool CreateDib(const BITMAPINFO& info, HDC& dc, HBITMAP& bitmap, HGDIOBJ& old, BYTE*& bits);
  void MirrorCells(int flipW, int flipH);
  void BuildMask(int bpp);
};

// The editor palette and the transparency settings that loading uses.
extern EDITORPALETTE g_EditorPalette;
extern BYTE g_nTransIndex;    // the index of transparent pixels in 8-bit files
extern BYTE g_nMaskIndex;     // the index an opaque pixel takes in an 8-bit mask (when black)
extern RGBQUAD g_TransColor;  // transparent pixels of 24-bit and 32-bit files

// Reads the 256-entry colour table of an 8-bit BMP file into table (1024 bytes). The
// table is taken from the file's header as it says (entries it does not give read
// black); false when the file cannot be read or carries no colour table.
bool LoadBmpColorTable(RGBQUAD* table, const char* path);
bool LoadEditorPalette(const char* path);
// The key colour, and the transparent index: the first entry of the palette with the
// colour's blue, green and red (unchanged when none has them).
void SetTransparentIndex(const RGBQUAD& colour);
void SetMaskIndex(const RGBQUAD& colour);
void SetTransparentColor(const RGBQUAD& colour);
