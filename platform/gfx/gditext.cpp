// GDI fonts and text output into device-context pixel targets.
#include "platform/gfx/gditext.h"

#include <algorithm>

namespace {

// The text state of one device context, held in its extension pointer.
struct TextState {
  HFONT hFont = nullptr;  // null: the stock font
  COLORREF crText = RGB(0, 0, 0);
  COLORREF crBack = RGB(255, 255, 255);
  int nBkMode = OPAQUE;
};

// Setters pass create = true and get a state with the defaults; queries and drawing pass false and
// must handle null, which stands for those same defaults. GdiFreeTextState releases what is
// allocated here.
TextState* StateOf(HDC hdc, bool create) {
  if (!hdc) return nullptr;
  if (!hdc->pExtension && create) hdc->pExtension = new TextState();
  return static_cast<TextState*>(hdc->pExtension);
}

// The font a device context draws with before any font is selected.
HFONT StockFont() {
  static HFONT stock = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "System");
  return stock;
}

HFONT CurrentFont(HDC hdc) {
  TextState* s = StateOf(hdc, false);
  return s && s->hFont ? s->hFont : StockFont();
}

// The count of zero bits below the mask: 0xF800 gives 11. An empty mask gives 0, as the test of m
// ends the loop.
int MaskShift(DWORD m) {
  int s = 0;
  while (m && !(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}

}  // namespace

// The raw pixel of a colour in a pixel target (8 bits: the first nearest entry of the
// target's colours).
DWORD GdiRawColour(const GdiPixelTarget& t, COLORREF c) {
  const DWORD r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  switch (t.nBitCount) {
    case 8: {
      // Without a colour table the index is the mean of the three channels.
      if (!t.pColors) return (r + g + b) / 3;
      int best = 0, bestD = 1 << 30;
      // The scan ends early once an exact match has brought bestD to 0.
      for (int i = 0; i < 256 && bestD; ++i) {
        const int dr = static_cast<int>(r) - t.pColors[i].rgbRed;
        const int dg = static_cast<int>(g) - t.pColors[i].rgbGreen;
        const int db = static_cast<int>(b) - t.pColors[i].rgbBlue;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
          bestD = d;
          best = i;
        }
      }
      return static_cast<DWORD>(best);
    }
    case 16: {
      // Scales a channel from 0..255 to the mask's own range, then moves it into place. With mask
      // 0x07E0 the shift is 5 and mx is 63, so 128 becomes 31 and lands as 0x03E0.
      auto ch = [](DWORD m, DWORD v) {
        const int sh = MaskShift(m);
        const DWORD mx = m >> sh;
        return ((v * mx / 255) << sh) & m;
      };
      return ch(t.dwMaskR, r) | ch(t.dwMaskG, g) | ch(t.dwMaskB, b);
    }
    default:
      // Swaps the order: a COLORREF keeps red in its low byte, the raw pixel keeps blue there.
      return (r << 16) | (g << 8) | b;
  }
}

// Does no clipping: x and y must already lie inside the target, as the callers here make sure.
// Bytes are stored lowest first.
void GdiPutRaw(const GdiPixelTarget& t, int x, int y, DWORD raw) {
  BYTE* p = t.pBits + static_cast<std::ptrdiff_t>(t.nPitch) * y;
  switch (t.nBitCount) {
    case 8:
      p[x] = static_cast<BYTE>(raw);
      break;
    case 16:
      p[x * 2] = static_cast<BYTE>(raw);
      p[x * 2 + 1] = static_cast<BYTE>(raw >> 8);
      break;
    default: {
      // 24 and 32 bits write the three colour bytes; a fourth byte keeps its value.
      BYTE* q = p + x * (t.nBitCount / 8);
      q[0] = static_cast<BYTE>(raw);
      q[1] = static_cast<BYTE>(raw >> 8);
      q[2] = static_cast<BYTE>(raw >> 16);
      break;
    }
  }
}

HFONT CreateFontA(int nHeight, int nWidth, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  LPCSTR lpszFace) {
  auto* f = new HFONT__();
  f->faceName = lpszFace ? lpszFace : "";
  f->nHeight = nHeight;
  f->nWidth = nWidth < 0 ? -nWidth : nWidth;
  // The face is resolved once here; measuring and drawing then use the stored metrics.
  f->face = gfxtext::OpenFace(f->faceName.c_str(), nHeight, f->nWidth);
  return f;
}

int SetBkMode(HDC hdc, int mode) {
  TextState* s = StateOf(hdc, true);
  // 0 means failure; an unknown mode leaves the current one in place.
  if (!s || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = s->nBkMode;
  s->nBkMode = mode;
  return old;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  TextState* s = StateOf(hdc, true);
  if (!s) return 0xFFFFFFFFu;  // CLR_INVALID
  const COLORREF old = s->crText;
  s->crText = color & 0xFFFFFF;
  return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  TextState* s = StateOf(hdc, true);
  if (!s) return 0xFFFFFFFFu;
  const COLORREF old = s->crBack;
  s->crBack = color & 0xFFFFFF;
  return old;
}

namespace {

// The advances of a text, or (drawn) as far as its glyphs' pixels reach past them.
BOOL TextExtent(HDC hdc, LPCSTR text, int nCount, bool drawn, SIZE* lpSize) {
  // An empty text may come with a null pointer, and still measures the height of the cell.
  if (!hdc || !lpSize || nCount < 0 || (nCount > 0 && !text)) return FALSE;
  HFONT f = CurrentFont(hdc);
  int inked = 0;
  const int w = gfxtext::WalkText(
      f->face, text, nCount, true,
      [&](const gfxtext::Glyph& g, int pen) {
        // A glyph at pen 10 with nLeft 1 and nWidth 8 reaches column 19; if the advances end at
        // 17, the drawn extent is 19 and the plain one 17.
        if (drawn && g.nWidth > 0) inked = std::max(inked, pen + g.nLeft + g.nWidth);
      },
      f->nMinSpace);
  lpSize->cx = std::max(w, inked);
  lpSize->cy = f->face.nHeight;
  return TRUE;
}

}  // namespace

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int nCount, SIZE* lpSize) {
  return TextExtent(hdc, text, nCount, false, lpSize);
}

BOOL GdiGetTextDrawnExtent(HDC hdc, LPCSTR text, int nCount, SIZE* lpSize) {
  return TextExtent(hdc, text, nCount, true, lpSize);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int nCount) {
  if (!hdc || nCount < 0 || (nCount > 0 && !text)) return FALSE;
  const GdiPixelTarget& t = hdc->target;
  if (!t.pBits) return FALSE;
  x += t.nOriginX;
  y += t.nOriginY;
  // Stands in for a context that has no text state yet, so drawing does not have to allocate one.
  TextState def;
  const TextState& s = StateOf(hdc, false) ? *StateOf(hdc, false) : def;
  HFONT f = CurrentFont(hdc);
  // The fill must come before the glyphs or it would cover them. It spans only the advances, so
  // ink hanging past the last advance gets no background behind it.
  if (s.nBkMode == OPAQUE) {
    SIZE sz{};
    GetTextExtentPoint32A(hdc, text, nCount, &sz);
    const DWORD back = GdiRawColour(t, s.crBack);
    for (int py = std::max(0, y); py < std::min(t.nHeight, y + sz.cy); ++py)
      for (int px = std::max(0, x); px < std::min(t.nWidth, x + sz.cx); ++px) GdiPutRaw(t, px, py, back);
  }
  const DWORD raw = GdiRawColour(t, s.crText);
  const int baseline = y + f->face.nAscent;
  gfxtext::WalkText(
      f->face, text, nCount, true,
      [&](const gfxtext::Glyph& g, int pen) {
        // nTop counts upward from the baseline: with the baseline at 20 and nTop 12, the glyph's
        // first row is 8.
        const int gx = x + pen + g.nLeft, gy = baseline - g.nTop;
        for (int j = 0; j < g.nRows; ++j) {
          const int py = gy + j;
          if (py < 0 || py >= t.nHeight) continue;
          // Coverage holds nWidth bytes a row without padding. The glyphs are asked for in
          // monochrome, so a byte that is not zero means full ink and nothing is blended.
          const BYTE* cov = g.coverage.data() + static_cast<size_t>(j) * static_cast<size_t>(g.nWidth);
          for (int i = 0; i < g.nWidth; ++i) {
            const int px = gx + i;
            if (cov[i] && px >= 0 && px < t.nWidth) GdiPutRaw(t, px, py, raw);
          }
        }
      },
      f->nMinSpace);
  return TRUE;
}

void GdiSetFontMinSpace(HFONT font, int pixels) {
  if (font) font->nMinSpace = std::max(0, pixels);
}

// The select count passes from the old font to the new one, with the stock font left out on both
// sides; reselecting the current font therefore changes nothing. The state is created here because
// the selection is kept in it.
HGDIOBJ GdiSelectFont(HDC hdc, HGDIOBJ font) {
  if (!hdc || !font || font->nKind != GdiKind::Font) return nullptr;
  TextState* s = StateOf(hdc, true);
  HFONT old = s->hFont ? s->hFont : StockFont();
  if (old != StockFont()) --old->nSelectCount;
  auto* f = static_cast<HFONT>(font);
  if (f != StockFont()) ++f->nSelectCount;
  s->hFont = f;
  return old;
}

int GdiBkMode(HDC hdc) {
  const TextState* s = StateOf(hdc, false);
  return s ? s->nBkMode : OPAQUE;
}

COLORREF GdiBkColor(HDC hdc) {
  const TextState* s = StateOf(hdc, false);
  return s ? s->crBack : RGB(255, 255, 255);
}

// Gives back the selected font's count before the state that names the font is deleted. Clearing
// the pointer makes a second call harmless, and a later setter starts again from the defaults.
void GdiFreeTextState(HDC hdc) {
  TextState* s = StateOf(hdc, false);
  if (!s) return;
  if (s->hFont && s->hFont != StockFont()) --s->hFont->nSelectCount;
  delete s;
  hdc->pExtension = nullptr;
}
