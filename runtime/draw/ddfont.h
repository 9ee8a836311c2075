// Fonts of the drawing layer: CP932 text with a fixed advance per character, drawn with a
// GDI font through surface device contexts (DirectDraw) or a D3DX font and sprite
// (Direct3D), optionally through two glyph caches (surfaces on which the glyphs are
// drawn once, so that later text is a row of blits); the message-window box, special
// letters that replace a to z, the registry that device-loss recovery walks, and the
// digit strips.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/gfx/d3dxfont.h"
#include "platform/gfx/gditext.h"
#include "runtime/draw/ddtypes.h"

// One font descriptor of the game's font table.
struct DDFONTDATA {
  char szFaceName[256];
  int nWidth;  // GDI only
  int nHeight;
  int nAdvance;      // dots from one character to the next
  int nLineAdvance;  // dots from one line to the next
  int nColor;        // palette number of the text
  int nFrameSurface;
  int nFrameThickness;
  int nFrameColor;
  int nSpecialSurface;
  int nCacheMode;  // 0 no glyph caches, 1 glyph caches
};

// Full-width characters drawn into a new font's full-width cache, in this order.
extern const char g_szFontPreload[];
constexpr int FONT_PRELOAD_COUNT = 256;

// A surface of glyph cells: kind 0 holds the 256 single-byte codes at their own cells,
// kind 1 the double-byte characters in the order they were added.
class cGlyphCache {
 public:
  struct Entry {
    char szChar[4];  // two bytes and a NUL
    int nIndex;
    int x, y;
  };

  cGlyphCache() = default;
  ~cGlyphCache();
  cGlyphCache(const cGlyphCache&) = delete;
  cGlyphCache& operator=(const cGlyphCache&) = delete;

  // Creates the cell surface; false when it cannot be created.
  bool Create(int nKind, int nCellWidth, int nCellHeight, int nCellsPerRow, int nRows);
  // Appends a character at the next free cell; false when the cache is full.
  bool Add(const char* bytes);
  // Blits the cell of a byte (half-width cache).
  int DrawCell(DDSURFACEDATA* lpDstSD, int x, int y, BYTE c, DWORD dwFlags);
  // True when a double-byte character is cached.
  bool Has(const char* bytes) const;
  // Blits the cell of a double-byte character; false when it is not cached.
  bool DrawChar(DDSURFACEDATA* lpDstSD, int x, int y, const char* bytes, DWORD dwFlags);
  int CellX(int n) const { return (n % m_nCellsPerRow) * m_nCellWidth; }
  int CellY(int n) const { return (n / m_nCellsPerRow) * m_nCellHeight; }

  int m_nKind = 0;
  int m_nCellWidth = 0;
  int m_nCellHeight = 0;
  int m_nCellsPerRow = 0;
  int m_nRows = 0;
  int m_nCapacity = 0;
  DDSURFACEDATA m_sd{};
  std::vector<Entry> m_list;
  int m_nCount = 0;

 private:
  // Cell index of each cached character by its two bytes, so a lookup does not walk the
  // list (each character is added once, so the first match is the only one).
  std::unordered_map<WORD, int> m_index;
};

class cFont {
 public:
  cFont();
  ~cFont();
  cFont(const cFont&) = delete;
  cFont& operator=(const cFont&) = delete;

  void Create(const char* szFace, int nWidth, int nHeight, int nAdvance, int nLineAdvance, int nColor,
              DDSURFACEDATA* lpFrameSD, int nFrameThickness, int nFrameColor, DDSURFACEDATA* lpSpecialSD,
              int nCacheMode);
  int Draw(DDSURFACEDATA* lpDstSD, int x, int y, const char* text);
  // Formats into 256 bytes (a longer result is cut at a character boundary) and draws.
  int Printf(DDSURFACEDATA* lpDstSD, int x, int y, const char* format, ...) __attribute__((format(printf, 5, 6)));
  void DrawWindow(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight);
  void DrawRect(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, const char* text, int nIndent);
  // Formats into 512 bytes (cut at a character boundary) and draws box and text.
  void PrintfRect(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, const char* format, ...)
      __attribute__((format(printf, 7, 8)));
  // Widest line through the GDI font on a device context, and line advance x lines.
  SIZE Measure(HDC hdc, const char* text);
  // Widest line in characters x advance, and line advance x lines.
  SIZE MeasureText(const char* text) const;
  void Restore();
  void OnLostDevice();

  int m_nNumber = -1;
  HFONT m_hFont = nullptr;
  ID3DXFont* m_lpD3DFont = nullptr;
  ID3DXSprite* m_lpSprite = nullptr;
  const char* m_lpFaceName = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nAdvance = 0;
  int m_nLineAdvance = 0;
  int m_nColor = 0;
  DWORD m_dwColor = 0;
  int m_bCenter = 0;
  DDSURFACEDATA m_WorkSD{};
  DDSURFACEDATA* m_lpFrameSD = nullptr;
  int m_nFrameThickness = 0;
  int m_nFrameColor = 0;
  DDSURFACEDATA* m_lpSpecialSD = nullptr;
  int m_bSpecial = 0;
  int m_nCache = 0;
  cGlyphCache* m_lpFastFont_Half = nullptr;
  cGlyphCache* m_lpFastFont_FullAdd = nullptr;

 private:
  // The centre flag the caches were drawn with: the owner sets the flag after creation,
  // and cells drawn the other way are drawn again before they are used.
  int m_bCacheCenter = 0;
  void MatchCachesToCentreFlag();
  // True when every glyph of the text comes from (or goes into) the caches, so nothing is
  // drawn on the work surface (special letters count against it where they go there).
  bool AllFromCaches(const char* text, bool bSpecialOnWork) const;
  void ComputeColor();
  void FreeCaches();
  void BuildHalfCache();
  void BuildFullCache(bool bRestore);
  // Draws a text onto a cache surface with special letters and caches switched off.
  void DrawIntoCache(cGlyphCache* cache, const char* text);
  SIZE MeasureAny(const char* text);
  void DrawLoop(DDSURFACEDATA* lpGlyphSD, HDC hdc, int gx, int gy, DDSURFACEDATA* lpBlitSD, int bx, int by,
                const char* text);
  void DrawProportional(DDSURFACEDATA* lpGlyphSD, HDC hdc, int gx, int gy, const char* text);
  void DrawGlyph(DDSURFACEDATA* lpGlyphSD, HDC hdc, int x, int y, const char* bytes, int nBytes);
  bool AddAndDrawFull(DDSURFACEDATA* lpBlitSD, int x, int y, const char* bytes);
  void DrawSpecialLetters(DDSURFACEDATA* lpDstSD, int x, int y, const char* text);
  bool SpecialLive() const;
  // Direct3D: begins the scene, makes the surface the render target and begins the
  // sprite; false when the scene cannot begin.
  bool BeginD3DText(DDSURFACEDATA* lpTargetSD);
  void EndD3DText();
};

// The fonts that device-loss recovery restores. A font is in it once from its first
// creation until it is destroyed.
const std::vector<cFont*>& DDFontRegistry();

bool CreateFontTable(cFont* lpFonts, const DDFONTDATA* lpData, int nCount);
bool CreateDigitSurfaces(DDSURFACEDATA* lpSurfaces, const DDSURFACEINFO* lpInfo, int nCount, cFont* lpFonts,
                         const DDFONTDATA* lpFontData);
void DrawDigitStrip(DDSURFACEDATA* lpSD, cFont* lpFont);
// Bytes before the first "\n" or the end.
int GetLineLength(const char* text);
// Forgets the font counters of both back ends (the layer's release).
void DDResetFontCounters();
