// GDI text on device contexts: fonts (CreateFontA), the text colour and background mode
// of a device context, TextOutA and GetTextExtentPoint32A. Texts are CP932 bytes; glyphs
// come from the shared rasteriser, drawn monochrome as GDI draws with DEFAULT_QUALITY.
#pragma once

#include <string>

#include "platform/gfx/dib.h"
#include "platform/gfx/glyphraster.h"

constexpr DWORD FW_NORMAL = 400;
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD SHIFTJIS_CHARSET = 128;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

struct HFONT__ : HGDIOBJ__ {
  HFONT__() : HGDIOBJ__(GdiKind::Font) {}
  std::string faceName;  // CP932
  int nHeight = 0;
  int nWidth = 0;
  gfxtext::FaceSize face;
  int nMinSpace = 0;  // the least advance of a space (GdiSetFontMinSpace)
};

HFONT CreateFontA(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight, DWORD fdwItalic,
                  DWORD fdwUnderline, DWORD fdwStrikeOut, DWORD fdwCharSet, DWORD fdwOutputPrecision,
                  DWORD fdwClipPrecision, DWORD fdwQuality, DWORD fdwPitchAndFamily, LPCSTR lpszFace);
int SetBkMode(HDC hdc, int mode);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
// Draws the text with its cell's top-left corner at (x, y); the glyphs stand on the
// baseline at y + the font's ascent. An opaque background fills the text's cells first.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int nCount);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int nCount, SIZE* lpSize);
// The room TextOutA's pixels take right of x: the extent above, or further where a glyph
// reaches past its advance (the hook of an "f"), which GetTextExtentPoint32A, like GDI's,
// leaves out. Layouts that must show a text whole (a control's text) measure with it.
BOOL GdiGetTextDrawnExtent(HDC hdc, LPCSTR text, int nCount, SIZE* lpSize);

// Makes a space of the font advance at least `pixels`, in its measures and its drawing
// alike: a face whose space is narrow beside the overhang of the glyph after it (IPA's
// proportional Gothic at 12 pixels: 3 pixels, and the "J" after it reaching one back)
// shows two words as one.
void GdiSetFontMinSpace(HFONT font, int pixels);

// Used by SelectObject for fonts: selects the font into the device context and returns
// the previous one (the stock font at first).
HGDIOBJ GdiSelectFont(HDC hdc, HGDIOBJ font);
// Used by the device context releases: frees the text state of a device context.
void GdiFreeTextState(HDC hdc);
// The background mode and colour of a device context (what gaps of dotted lines take too).
int GdiBkMode(HDC hdc);
COLORREF GdiBkColor(HDC hdc);
// The pixel value of a colour in a pixel target (8 bits: the first nearest entry of the
// target's colours), and a pixel value put at (x, y) of the target's rows (a fourth byte
// of 32-bit pixels keeps its value).
DWORD GdiRawColour(const GdiPixelTarget& t, COLORREF c);
void GdiPutRaw(const GdiPixelTarget& t, int x, int y, DWORD raw);
