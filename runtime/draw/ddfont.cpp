// Fonts and glyph caches.
#include "runtime/draw/ddfont.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/text.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddframe.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"

// Draws CP932 text with fixed or proportional advance, through GDI on DirectDraw surfaces and D3DX
// on Direct3D ones. Create comes first: it makes the font objects, the work surface and the
// caches, and registers the font so that the device-loss hooks reach it. Draw then goes straight
// to the target, wholly through the caches, or through m_WorkSD and a keyed blit. For fixed text,
// DrawLoop takes single bytes from a 16 x 16 grid and double-byte characters from a cache that
// grows until full, falling back to DrawGlyph. This string seeds the double-byte cache.
const char g_szFontPreload[] =
    "０１２３４５６７８９ー～、。．！？「」（）・…※→↑↓←＋－＝○●×ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
    "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚあいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほま"
    "みむめもや"
    "ゆよらりるれろわをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょアイウエオカキクケコサシス"
    "セソタ"
    "チツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴザジズゼゾダヂヅデドバビブベボヴパピプペポァ"
    "ィゥェ"
    "ォッャュョ□■☆★％＆＜＞：";
// Two bytes a character in CP932 (a build whose literals stay UTF-8 only checks less).
static_assert(sizeof("あ") != 3 || sizeof(g_szFontPreload) == FONT_PRELOAD_COUNT * 2 + 1);

namespace {

// The pointers are borrowed: Create adds a font once and its destructor takes it out, so nothing
// is deleted through this list.
std::vector<cFont*>& Registry() {
  static std::vector<cFont*> fonts;
  return fonts;
}

// Running font numbers of the two back ends.
int g_nFontCount[2] = {0, 0};

// Both bytes are tested because a lead byte may be the last one in the string. The terminator is
// no CP932 trail byte, so such a byte counts as a single character and the scans do not step over
// the end.
bool IsDoubleByte(const char* p) {
  return IsDBCSLeadByte(static_cast<BYTE>(p[0])) && IsDBCSTrailByte(static_cast<BYTE>(p[1]));
}

// The lead byte goes in the high half, so 0x82 0xA0 becomes 0x82A0. Without the BYTE casts, bytes
// above 0x7F would be sign-extended and spoil the key where char is signed.
WORD CharKey(const char* bytes) {
  return static_cast<WORD>(static_cast<BYTE>(bytes[0]) << 8 | static_cast<BYTE>(bytes[1]));
}

bool HasSurface(const DDSURFACEDATA* lpSD) {
  if (!lpSD) return false;
  if (lpDTCon) return lpSD->lpDT && lpSD->lpDT->lpSurface;
  return lpSD->lpDD && lpSD->lpDD->lpDDS;
}

void FontOnLostDevice() {
  int i = 0;
  for (cFont* f : Registry()) {
    WriteECf("Font i = %d", i++);
    f->OnLostDevice();
  }
}

void FontRestore() {
  for (cFont* f : Registry()) f->Restore();
}

void InstallHooks() {
  // Static because the table is handed over by address and must outlive this call.
  static const DDFONTHOOKS hooks{FontOnLostDevice, FontRestore};
  if (DDGetFontHooks()->Restore != FontRestore) DDSetFontHooks(&hooks);
}

// Formats into a buffer of the given size, cut at a character boundary when longer.
__attribute__((format(printf, 2, 0))) std::string FormatBounded(size_t nSize, const char* format, va_list args) {
  va_list again;
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  std::string out;
  if (n > 0) {
    // vsnprintf also writes a terminator, so the string gets one byte more and loses it again
    // after the second pass. An empty result or a format error skips this and gives an empty text.
    out.assign(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  // The whole result is formatted first, so the cut knows where its characters begin.
  return std::string(Cp932Truncate(out, nSize - 1));
}

}  // namespace

// --- cGlyphCache --------------------------------------------------------------------------

cGlyphCache::~cGlyphCache() { DDReleaseSurface(&m_sd); }

bool cGlyphCache::Create(int nKind, int nCellWidth, int nCellHeight, int nCellsPerRow, int nRows) {
  m_nKind = nKind;
  m_nCellWidth = nCellWidth;
  m_nCellHeight = nCellHeight;
  m_nCellsPerRow = nCellsPerRow;
  m_nRows = nRows;
  m_nCapacity = nCellsPerRow * nRows;
  m_list.clear();
  m_index.clear();
  m_nCount = 0;
  // A count of zero arises when a cell is larger than the room for the cache: an advance of 1100
  // against a limit of 1024 gives no columns. The caller then drops the cache.
  if (nCellWidth <= 0 || nCellHeight <= 0 || nCellsPerRow <= 0 || nRows <= 0) return false;
  DDSetName(m_sd.szSurfaceType, nKind == 0 ? "Font::Half" : "Font::FullAdd");
  return DDCreateSurface(&m_sd, nCellsPerRow * nCellWidth, nRows * nCellHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr,
                         0);
}

// Only reserves the next cell and records its place; the caller must draw the glyph there. Cells
// are never given back, so a full cache refuses new characters. Duplicates are not checked: a
// repeated character would use up a second cell while the index kept pointing at the first.
bool cGlyphCache::Add(const char* bytes) {
  if (m_nCount >= m_nCapacity) return false;
  Entry e{};
  e.szChar[0] = bytes[0];
  e.szChar[1] = bytes[1];
  e.nIndex = m_nCount;
  e.x = CellX(m_nCount);
  e.y = CellY(m_nCount);
  m_list.push_back(e);
  m_index.emplace(CharKey(bytes), m_nCount);
  ++m_nCount;
  return true;
}

// The byte value is itself the cell number, which ties this to the layout written by
// BuildHalfCache: 'A' (0x41) is row 4, column 1 of the sixteen-column grid.
int cGlyphCache::DrawCell(DDSURFACEDATA* lpDstSD, int x, int y, BYTE c, DWORD dwFlags) {
  return DDBlt(lpDstSD, x, y, m_nCellWidth, m_nCellHeight, &m_sd, CellX(c), CellY(c), dwFlags);
}

bool cGlyphCache::Has(const char* bytes) const { return m_index.count(CharKey(bytes)) != 0; }

bool cGlyphCache::DrawChar(DDSURFACEDATA* lpDstSD, int x, int y, const char* bytes, DWORD dwFlags) {
  const auto it = m_index.find(CharKey(bytes));
  // False means that the character has no cell yet, not that a blit failed; the blit's own result
  // is not passed on.
  if (it == m_index.end()) return false;
  const Entry& e = m_list[static_cast<size_t>(it->second)];
  DDBlt(lpDstSD, x, y, m_nCellWidth, m_nCellHeight, &m_sd, e.x, e.y, dwFlags);
  return true;
}

// --- cFont --------------------------------------------------------------------------------

cFont::cFont() = default;

cFont::~cFont() {
  // A destroyed font leaves the registry, so recovery never reaches it.
  auto& reg = Registry();
  reg.erase(std::remove(reg.begin(), reg.end(), this), reg.end());
  if (m_lpD3DFont) m_lpD3DFont->Release();
  if (m_lpSprite) m_lpSprite->Release();
  if (m_hFont) DeleteObject(m_hFont);
  FreeCaches();
  DDReleaseSurface(&m_WorkSD);
}

void cFont::FreeCaches() {
  delete m_lpFastFont_Half;
  m_lpFastFont_Half = nullptr;
  delete m_lpFastFont_FullAdd;
  m_lpFastFont_FullAdd = nullptr;
}

void cFont::ComputeColor() {
  // Without a colour depth or with an index outside the palette, the former colour stays in force.
  if (g_DD.nBpp == 0 || m_nColor < 0 || m_nColor > 255) return;
  const PALETTEENTRY& pe = PaletteTable[m_nColor];
  DWORD r = pe.peRed, g = pe.peGreen, b = pe.peBlue;
  if (lpDTCon) {
    m_dwColor = 0xFF000000u | (r << 16) | (g << 8) | b;
    return;
  }
  // At 16 bits the table entries are scaled up from the channel maximum to 8 bits: with a maximum
  // of 31, red 16 becomes 16 * 255 / 31 = 131.
  if (g_DD.nBpp == 16) {
    const DDPIXELINFO& f = SurfaceFormat;
    r = f.nMaxR ? r * 255 / static_cast<DWORD>(f.nMaxR) : 0;
    g = f.nMaxG ? g * 255 / static_cast<DWORD>(f.nMaxG) : 0;
    b = f.nMaxB ? b * 255 / static_cast<DWORD>(f.nMaxB) : 0;
  }
  // GDI wants red in the lowest byte, the reverse of the Direct3D value above, so m_dwColor fits
  // only the back end it was computed for.
  m_dwColor = RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

void cFont::Create(const char* szFace, int nWidth, int nHeight, int nAdvance, int nLineAdvance, int nColor,
                   DDSURFACEDATA* lpFrameSD, int nFrameThickness, int nFrameColor, DDSURFACEDATA* lpSpecialSD,
                   int nCacheMode) {
  InstallHooks();
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nAdvance = nAdvance;
  m_nLineAdvance = nLineAdvance;
  m_nColor = nColor;
  ComputeColor();
  m_lpFrameSD = lpFrameSD;
  m_nFrameThickness = nFrameThickness;
  m_nFrameColor = nFrameColor;
  m_lpSpecialSD = lpSpecialSD;
  m_bSpecial = lpSpecialSD ? 1 : 0;
  // Only the pointer is stored, so the caller's string must stay valid for as long as the name is
  // read.
  m_lpFaceName = szFace ? szFace : "";

  if (lpDTCon) {
    if (m_lpD3DFont) m_lpD3DFont->Release();
    if (m_lpSprite) m_lpSprite->Release();
    m_lpD3DFont = nullptr;
    m_lpSprite = nullptr;
    D3DXFONT_DESCA desc{};
    desc.Height = nHeight;
    desc.Weight = 400;
    desc.MipLevels = 1;
    desc.CharSet = SHIFTJIS_CHARSET;
    // The descriptor starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a long
    // name is cut but still terminated.
    std::strncpy(desc.FaceName, m_lpFaceName, LF_FACESIZE - 1);
    if (lpDevice) {
      D3DXCreateFontIndirect(lpDevice, &desc, &m_lpD3DFont);
      D3DXCreateSprite(lpDevice, &m_lpSprite);
    }
  } else {
    // A font created again replaces its GDI font (the old one would leak).
    if (m_hFont) DeleteObject(m_hFont);
    m_hFont = CreateFontA(nHeight, nWidth, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, m_lpFaceName);
  }

  // A font created again keeps the work surface it has. The surface has the size of the back
  // buffer, because Draw lays out a whole text on it before blitting.
  if (!HasSurface(&m_WorkSD)) {
    DDSetName(m_WorkSD.szSurfaceType, "Font::Work");
    const bool ok =
        DDCreateSurface(&m_WorkSD, BackBufferSD.nWidth, BackBufferSD.nHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0);
    if (!ok && !lpDTCon) {
      WriteECfClose(g_DD.hWnd, "DDCreateSurface Font::Work");
      return;
    }
  }

  m_nNumber = g_nFontCount[lpDTCon ? 0 : 1]++;
  // A font created again stays registered once, so recovery restores it once.
  auto& reg = Registry();
  if (std::find(reg.begin(), reg.end(), this) == reg.end()) reg.push_back(this);

  m_nCache = nCacheMode;
  if (nCacheMode == 0) {
    FreeCaches();
    return;
  }
  // Cache cells are one advance wide and one line advance high, so proportional text (advance 0)
  // cannot be cached.
  if (nAdvance == 0 || nLineAdvance == 0) {
    WriteECf("※フォントクラスで文字間が未設定！");
    return;
  }
  FreeCaches();
  m_lpFastFont_Half = new cGlyphCache();
  // A cache that cannot be made is dropped, so the font draws its glyphs directly until
  // the program closes.
  if (!m_lpFastFont_Half->Create(0, nAdvance, nLineAdvance, 16, 16)) {
    FreeCaches();
    WriteECfClose(g_DD.hWnd, "m_lpFastFont_Half Err");
    return;
  }
  int nPerRow, nRows;
  if (lpDTCon) {
    // Keeps the surface within 1024 pixels a side and at most 32 cells: an advance of 40 gives 25
    // columns, and one of 24 gives 32 rather than 42.
    nPerRow = std::min(1024 / nAdvance, 32);
    nRows = std::min(1024 / nLineAdvance, 32);
  } else {
    nPerRow = std::min(BackBufferSD.nWidth / nAdvance, 32);
    nRows = std::min(BackBufferSD.nHeight / nLineAdvance, 30);
  }
  m_lpFastFont_FullAdd = new cGlyphCache();
  if (!m_lpFastFont_FullAdd->Create(1, nAdvance, nLineAdvance, nPerRow, nRows)) {
    FreeCaches();
    WriteECfClose(g_DD.hWnd, "m_lpFastFont_FullAdd Err");
    return;
  }
  // Filling the caches draws real text, so it has to wait until the font objects and the colour
  // above are set. Passing false fills the new double-byte cache from the preload string.
  BuildHalfCache();
  BuildFullCache(false);
}

void cFont::DrawIntoCache(cGlyphCache* cache, const char* text) {
  DDFillSurface(&cache->m_sd, 0);
  // With both flags off, Draw renders plain glyphs directly into the cache surface. Left on, the
  // cache flag would make Draw read from the very cache being filled, and the special flag would
  // leave out the letters a to z.
  const int bSpecial = m_bSpecial, nCache = m_nCache;
  m_bSpecial = 0;
  m_nCache = 0;
  Draw(&cache->m_sd, 0, 0, text);
  m_bSpecial = bSpecial;
  m_nCache = nCache;
}

void cFont::MatchCachesToCentreFlag() {
  // Cached glyphs keep the position they were drawn at, so a change of m_bCenter since the last
  // build would show old placement. Draw calls this before each text; the builds store the flag
  // they used, which ends the mismatch.
  if (!m_nCache || m_bCacheCenter == m_bCenter) return;
  BuildHalfCache();
  BuildFullCache(true);
}

void cFont::BuildHalfCache() {
  if (!m_lpFastFont_Half) return;
  m_bCacheCenter = m_bCenter;
  // The leading line break leaves row 0 blank, as its bytes include the terminator and the line
  // break itself. Each later row r holds the bytes r * 16 to r * 16 + 15 in order, where DrawCell
  // looks for them.
  std::string text = "\n";
  for (int r = 1; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) text.push_back(static_cast<char>(r * 16 + c));
    text.push_back('\n');
  }
  DrawIntoCache(m_lpFastFont_Half, text.c_str());
}

void cFont::BuildFullCache(bool bRestore) {
  cGlyphCache* cache = m_lpFastFont_FullAdd;
  if (!cache) return;
  m_bCacheCenter = m_bCenter;
  std::string chars;
  if (bRestore) {
    // A rebuild takes the recorded characters in list order, so each returns to the cell its entry
    // already names and the index stays valid.
    for (const cGlyphCache::Entry& e : cache->m_list) chars.append(e.szChar, 2);
  } else {
    chars = g_szFontPreload;
    // Runs two bytes at a time until the string ends or the cache is full. It expects a cache just
    // created, because Add would give characters already held a second cell.
    for (size_t i = 0; i + 1 < chars.size() && cache->Add(&chars[i]); i += 2) {
    }
  }
  std::string laid;
  const int n = std::min(static_cast<int>(chars.size() / 2), cache->m_nCapacity);
  for (int k = 0; k < n; ++k) {
    // Breaking the line after each full row makes the text layout match the cell grid: with 32
    // cells per row, character 33 lands in row 1, column 1.
    if (k > 0 && k % cache->m_nCellsPerRow == 0) laid.push_back('\n');
    laid.append(chars, static_cast<size_t>(k) * 2, 2);
  }
  DrawIntoCache(cache, laid.c_str());
}

// Counts characters, not bytes, since single and double-byte ones take the same advance. With
// advance 16 and line advance 20, one line of three characters and one of two measure 48 x 40. A
// trailing line break adds a line.
SIZE cFont::MeasureText(const char* text) const {
  int widest = 0, lines = 1, count = 0;
  for (const char* p = text ? text : ""; *p;) {
    if (IsDoubleByte(p)) {
      ++count;
      p += 2;
      continue;
    }
    if (*p == '\n') {
      widest = std::max(widest, count);
      count = 0;
      ++lines;
    } else {
      ++count;
    }
    ++p;
  }
  widest = std::max(widest, count);
  return SIZE{widest * m_nAdvance, m_nLineAdvance * lines};
}

SIZE cFont::Measure(HDC hdc, const char* text) {
  int widest = 0, lines = 0;
  HGDIOBJ old = hdc && m_hFont ? SelectObject(hdc, m_hFont) : nullptr;
  const char* p = text ? text : "";
  for (;;) {
    const int len = GetLineLength(p);
    SIZE sz{};
    if (hdc && GetTextExtentPoint32A(hdc, p, len, &sz) && sz.cx > 0) widest = std::max(widest, static_cast<int>(sz.cx));
    ++lines;
    // The loop ends at the terminator after counting the line, so even an empty text is one line
    // high.
    if (p[len] != '\n') break;
    p += len + 1;
  }
  if (old) SelectObject(hdc, old);
  return SIZE{widest, m_nLineAdvance * lines};
}

// The size a text takes: the fixed advance, or for proportional text the GDI measure
// (DirectDraw) or the D3DX font's measure of each line (Direct3D).
SIZE cFont::MeasureAny(const char* text) {
  if (m_nAdvance != 0) return MeasureText(text);
  if (!lpDTCon) {
    HDC hdc = nullptr;
    if (!m_WorkSD.lpDD || !m_WorkSD.lpDD->lpDDS || FAILED(m_WorkSD.lpDD->lpDDS->GetDC(&hdc))) return SIZE{0, 0};
    const SIZE sz = Measure(hdc, text);
    m_WorkSD.lpDD->lpDDS->ReleaseDC(hdc);
    return sz;
  }
  int widest = 0, lines = 0;
  const char* p = text ? text : "";
  for (;;) {
    const int len = GetLineLength(p);
    RECT rc{0, 0, 0, 0};
    // DT_CALCRECT only measures into rc and draws nothing, so no scene or sprite has to be open
    // here.
    if (m_lpD3DFont && len > 0) m_lpD3DFont->DrawTextA(nullptr, p, len, &rc, DT_CALCRECT, m_dwColor);
    widest = std::max(widest, static_cast<int>(rc.right - rc.left));
    ++lines;
    if (p[len] != '\n') break;
    p += len + 1;
  }
  return SIZE{widest, m_nLineAdvance * lines};
}

bool cFont::BeginD3DText(DDSURFACEDATA* lpTargetSD) {
  if (!D3DBeginScene()) return false;
  D3DSetRenderTarget(lpTargetSD);
  // The target is set before the sprite opens, because the sprite gathers glyphs and draws them
  // later on whatever target is current. Each successful call needs its EndD3DText.
  if (m_lpSprite) m_lpSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
  return true;
}

void cFont::EndD3DText() {
  // Ending the sprite draws the glyphs it has gathered, so this must come before the render target
  // changes, or they would land on the rest target.
  if (m_lpSprite) m_lpSprite->End();
  D3DSetRenderTarget(lpDTCon->lpRestSD);
}

void cFont::DrawGlyph(DDSURFACEDATA* lpGlyphSD, HDC hdc, int x, int y, const char* bytes, int nBytes) {
  int px = x, py = y;
  if (m_bCenter) {
    int w = 0, h = 0;
    if (lpDTCon) {
      RECT rc{0, 0, 0, 0};
      if (m_lpD3DFont) m_lpD3DFont->DrawTextA(m_lpSprite, bytes, nBytes, &rc, DT_CALCRECT, m_dwColor);
      w = rc.right - rc.left;
      h = rc.bottom - rc.top;
    } else {
      SIZE sz{};
      GetTextExtentPoint32A(hdc, bytes, nBytes, &sz);
      w = sz.cx;
      h = sz.cy;
    }
    // Sets the middle of the glyph on the middle of the cell: with advance 24 and a glyph 13 wide,
    // the offset is 12 - 6 = 6.
    px = x + (m_nAdvance >> 1) - (w >> 1);
    py = y + (m_nLineAdvance >> 1) - (h >> 1);
  } else if (nBytes == 1) {
    // Uncentred single-byte glyphs are nudged into the cell by fractions of its size: advance 16
    // and line advance 32 move them 2 right and 1 down.
    px = x + (m_nAdvance >> 3);
    py = y + (m_nLineAdvance >> 4) - 1;
  }
  if (!lpDTCon) {
    TextOutA(hdc, px, py, bytes, nBytes);
    return;
  }
  if (!m_lpD3DFont) return;
  // With the cache flag set, Draw has opened no bracket, so the glyph opens its own. Without the
  // flag Draw already holds one open for the whole text, and a second Begin on the sprite would be
  // wrong.
  if (m_nCache && !BeginD3DText(lpGlyphSD)) return;
  RECT rc{px, py, px, py};
  m_lpD3DFont->DrawTextA(m_lpSprite, bytes, nBytes, &rc, DT_NOCLIP, m_dwColor);
  if (m_nCache) EndD3DText();
}

bool cFont::AddAndDrawFull(DDSURFACEDATA* lpBlitSD, int x, int y, const char* bytes) {
  cGlyphCache* cache = m_lpFastFont_FullAdd;
  // A full cache changes nothing and returns false, which tells DrawLoop to draw the glyph
  // directly.
  if (!cache->Add(bytes)) return false;
  const cGlyphCache::Entry& e = cache->m_list.back();
  if (lpDTCon) {
    // Placed as a directly drawn glyph is (centred when the flag says so), so a cached
    // glyph looks the same as one drawn without the cache; the glyph brackets its own
    // scene and render target while the cache flag is set.
    DrawGlyph(&cache->m_sd, nullptr, e.x, e.y, bytes, 2);
  } else {
    IDirectDrawSurface7* dds = cache->m_sd.lpDD ? cache->m_sd.lpDD->lpDDS : nullptr;
    // (Only when the hardware entry differs: setting it shows the screen again.)
    const bool b8 = g_DD.nBpp == 8 && lpDDPal && m_nColor >= 0 && m_nColor <= 255 &&
                    std::memcmp(&ScreenPalette[m_nColor], &PaletteTable[m_nColor], 3) != 0;
    // The glyph takes the palette number of the font colour: the hardware palette holds
    // the loaded colour at that number while the glyph is drawn.
    if (b8) lpDDPal->SetEntries(0, static_cast<DWORD>(m_nColor), 1, &PaletteTable[m_nColor]);
    HDC hdc = nullptr;
    if (dds && SUCCEEDED(dds->GetDC(&hdc))) {
      HGDIOBJ old = SelectObject(hdc, m_hFont);
      SetBkMode(hdc, TRANSPARENT);
      SetTextColor(hdc, m_dwColor);
      DrawGlyph(&cache->m_sd, hdc, e.x, e.y, bytes, 2);
      if (old) SelectObject(hdc, old);
      dds->ReleaseDC(hdc);
    }
    // The entry shown on screen is put back once the glyph's pixels hold the palette number.
    if (b8) lpDDPal->SetEntries(0, static_cast<DWORD>(m_nColor), 1, &ScreenPalette[m_nColor]);
  }
  cache->DrawChar(lpBlitSD, x, y, bytes, DDBLT_SRCKEY);
  return true;
}

// Walks the text with one running offset applied to two origins: (gx, gy) on the surface that
// takes direct glyphs and (bx, by) on the one that takes cached cells. Draw passes 0, 0 for the
// work surface and the real x, y for the destination, so both kinds line up after the final blit.
void cFont::DrawLoop(DDSURFACEDATA* lpGlyphSD, HDC hdc, int gx, int gy, DDSURFACEDATA* lpBlitSD, int bx, int by,
                     const char* text) {
  if (m_nAdvance == 0) {
    DrawProportional(lpGlyphSD, hdc, gx, gy, text);
    return;
  }
  DDBatchBegin(1);
  const bool bSpecialLive = m_bSpecial && SpecialLive();
  int ox = 0, oy = 0;
  for (const char* p = text; *p;) {
    if (IsDoubleByte(p)) {
      // 0x81 0x40 is the full-width space of CP932: it moves the position on but is neither drawn
      // nor given a cache cell.
      const bool bSpace = static_cast<BYTE>(p[0]) == 0x81 && static_cast<BYTE>(p[1]) == 0x40;
      if (bSpace) {
      } else if (!m_nCache || !lpBlitSD || !m_lpFastFont_FullAdd) {
        DrawGlyph(lpGlyphSD, hdc, gx + ox, gy + oy, p, 2);
      } else if (m_lpFastFont_FullAdd->DrawChar(lpBlitSD, bx + ox, by + oy, p, DDBLT_SRCKEY)) {
      } else if (!AddAndDrawFull(lpBlitSD, bx + ox, by + oy, p)) {
        // Reached when the cache has no room left; the glyph goes to the glyph surface instead.
        DrawGlyph(lpGlyphSD, hdc, gx + ox, gy + oy, p, 2);
      }
      ox += m_nAdvance;
      p += 2;
      continue;
    }
    const BYTE c = static_cast<BYTE>(*p++);
    if (c == '\n') {
      oy += m_nLineAdvance;
      ox = 0;
      continue;
    }
    // With a live special surface the letters a to z are left blank here, and DrawSpecialLetters
    // fills their places. If that surface is gone they are drawn as ordinary glyphs.
    if (c != ' ' && !(c >= 'a' && c <= 'z' && bSpecialLive)) {
      if (m_nCache && lpBlitSD && m_lpFastFont_Half)
        m_lpFastFont_Half->DrawCell(lpBlitSD, bx + ox, by + oy, c, DDBLT_SRCKEY);
      else
        DrawGlyph(lpGlyphSD, hdc, gx + ox, gy + oy, reinterpret_cast<const char*>(&c), 1);
    }
    ox += m_nAdvance;
  }
  DDBatchFlush();
}

void cFont::DrawProportional(DDSURFACEDATA* lpGlyphSD, HDC hdc, int gx, int gy, const char* text) {
  // With the cache flag set nothing has made the glyph target the render target yet: the
  // lines are bracketed as a single glyph is.
  const bool bBracket = lpDTCon && m_nCache;
  if (bBracket && !BeginD3DText(lpGlyphSD)) return;
  const char* p = text;
  for (int line = 0;; ++line) {
    const int len = GetLineLength(p);
    const int y = gy + line * m_nLineAdvance;
    if (!lpDTCon) {
      TextOutA(hdc, gx, y, p, len);
    } else if (m_lpD3DFont) {
      RECT rc{gx, y, gx, y};
      m_lpD3DFont->DrawTextA(m_lpSprite, p, len, &rc, DT_NOCLIP, m_dwColor);
    }
    if (p[len] != '\n') break;
    p += len + 1;
  }
  if (bBracket) EndD3DText();
}

bool cFont::SpecialLive() const { return HasSurface(m_lpSpecialSD); }

void cFont::DrawSpecialLetters(DDSURFACEDATA* lpDstSD, int x, int y, const char* text) {
  if (!m_bSpecial || !SpecialLive() || m_nAdvance == 0) return;
  DDBatchBegin(0);
  int ox = 0, oy = 0;
  for (const char* p = text; *p;) {
    // Double-byte characters must be stepped over whole: a CP932 trail byte can have the value of
    // a letter from a to z and would otherwise be drawn as one.
    if (IsDoubleByte(p)) {
      ox += m_nAdvance;
      p += 2;
      continue;
    }
    const char c = *p++;
    if (c == '\n') {
      oy += m_nLineAdvance;
      ox = 0;
      continue;
    }
    // The special surface is a strip of 26 cells, each one advance wide: 'c' is taken from x = 2 *
    // m_nAdvance.
    if (c >= 'a' && c <= 'z')
      DDBlt(lpDstSD, x + ox, y + oy, m_nAdvance, m_nLineAdvance, m_lpSpecialSD, (c - 'a') * m_nAdvance, 0,
            DDBLT_SRCKEY);
    ox += m_nAdvance;
  }
  DDBatchFlush();
}

bool cFont::AllFromCaches(const char* text, bool bSpecialOnWork) const {
  if (!m_nCache || m_nAdvance == 0 || !m_lpFastFont_Half || !m_lpFastFont_FullAdd) return false;
  const bool bSpecial = m_bSpecial && SpecialLive();
  int nNew = 0;  // characters the full-width cache must take (repeats counted: a bound)
  for (const char* p = text; *p;) {
    if (IsDoubleByte(p)) {
      const bool bSpace = static_cast<BYTE>(p[0]) == 0x81 && static_cast<BYTE>(p[1]) == 0x40;
      if (!bSpace && !m_lpFastFont_FullAdd->Has(p)) ++nNew;
      p += 2;
      continue;
    }
    // The caller that draws special letters on the work surface needs that surface, so one such
    // letter rules the shortcut out.
    if (bSpecialOnWork && bSpecial && *p >= 'a' && *p <= 'z') return false;
    ++p;
  }
  // A repeated new character may turn this false although the text would fit, which costs only the
  // slower path. True means that AddAndDrawFull cannot run out of cells, which matters because
  // DrawLoop is then called without a device context for direct glyphs.
  return nNew <= m_lpFastFont_FullAdd->m_nCapacity - m_lpFastFont_FullAdd->m_nCount;
}

int cFont::Draw(DDSURFACEDATA* lpDstSD, int x, int y, const char* text) {
  if (!lpDstSD || !text) return 0;
  // Comes before drawing starts, because a rebuild calls Draw again with the cache surfaces as
  // targets.
  MatchCachesToCentreFlag();
  if (lpDTCon) {
    D3DResolveMirror(lpDstSD);
    D3DRedirectBackBuffer(lpDstSD);
    if (!lpDstSD->lpDT) return 0;
    if (lpDstSD->lpDT->bRenderTarget) {
      // One bracket spans the whole text when nothing is cached. With caches, blits alternate with
      // the few new glyphs, which open their own bracket in DrawGlyph.
      if (!m_nCache && !BeginD3DText(lpDstSD)) return 0;
      DrawLoop(lpDstSD, nullptr, x, y, lpDstSD, x, y, text);
      if (!m_nCache) EndD3DText();
      DrawSpecialLetters(lpDstSD, x, y, text);
      D3DSetRenderTarget(lpDTCon->lpRestSD);
      return 1;
    }
    // Text served wholly by the caches leaves the work surface empty: its fill and its
    // keyed blit would change no pixel.
    if (AllFromCaches(text, true)) {
      DrawLoop(&m_WorkSD, nullptr, 0, 0, lpDstSD, x, y, text);
      return 1;
    }
    const SIZE sz = MeasureAny(text);
    // Clears only the measured area to 0, so that nothing from an earlier text is carried along by
    // the keyed blit.
    DDFillRect(&m_WorkSD, 0, 0, sz.cx, sz.cy, 0);
    if (!m_nCache && !BeginD3DText(&m_WorkSD)) return 0;
    DrawLoop(&m_WorkSD, nullptr, 0, 0, lpDstSD, x, y, text);
    if (!m_nCache) EndD3DText();
    // The letters are added at the work surface's origin before the blit, so they reach the
    // destination together with the glyphs.
    DrawSpecialLetters(&m_WorkSD, 0, 0, text);
    return DDBlt(lpDstSD, x, y, sz.cx, sz.cy, &m_WorkSD, 0, 0, DDBLT_SRCKEY);
  }
  IDirectDrawSurface7* work = m_WorkSD.lpDD ? m_WorkSD.lpDD->lpDDS : nullptr;
  if (!work) return 0;
  if (AllFromCaches(text, false)) {
    DrawLoop(&m_WorkSD, nullptr, 0, 0, lpDstSD, x, y, text);
    DrawSpecialLetters(lpDstSD, x, y, text);
    return 1;
  }
  const SIZE sz = MeasureAny(text);
  DDFillRect(&m_WorkSD, 0, 0, sz.cx, sz.cy, 0);
  HDC hdc = nullptr;
  if (FAILED(work->GetDC(&hdc))) return 0;
  HGDIOBJ old = SelectObject(hdc, m_hFont);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, m_dwColor);
  DrawLoop(&m_WorkSD, hdc, 0, 0, lpDstSD, x, y, text);
  if (old) SelectObject(hdc, old);
  // DirectDraw cannot blit from a surface while its device context is out, so it is released
  // before DDBlt reads the work surface.
  work->ReleaseDC(hdc);
  const int result = DDBlt(lpDstSD, x, y, sz.cx, sz.cy, &m_WorkSD, 0, 0, DDBLT_SRCKEY);
  DrawSpecialLetters(lpDstSD, x, y, text);
  return result;
}

int cFont::Printf(DDSURFACEDATA* lpDstSD, int x, int y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A size of 256 leaves at most 255 bytes of text; a longer result is cut without splitting a
  // double-byte character.
  const std::string text = FormatBounded(256, format, args);
  va_end(args);
  return Draw(lpDstSD, x, y, text.c_str());
}

void cFont::DrawWindow(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight) {
  const int fw = m_lpFrameSD ? m_lpFrameSD->nWidth : 0, fh = m_lpFrameSD ? m_lpFrameSD->nHeight : 0;
  // A coordinate of 10000 asks for centring against the size of the frame surface: a frame 640
  // wide and a window of 200 give x = 320 - 100 = 220. With no frame surface the size counts as 0.
  if (x == 10000) x = (fw >> 1) - (nWidth >> 1);
  if (y == 10000) y = (fh >> 1) - (nHeight >> 1);
  DDBltFrame(lpDstSD, x, y, nWidth, nHeight, m_lpFrameSD, m_nFrameThickness, static_cast<DWORD>(m_nFrameColor));
}

void cFont::DrawRect(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, const char* text, int nIndent) {
  if (!text) text = "";
  // Either dimension at zero makes both come from the text, with the indent added to the width.
  // This runs before the centring below, which needs the final size.
  if (nWidth == 0 || nHeight == 0) {
    const SIZE sz = MeasureAny(text);
    nWidth = nIndent + sz.cx;
    nHeight = sz.cy;
  }
  const int fw = m_lpFrameSD ? m_lpFrameSD->nWidth : 0, fh = m_lpFrameSD ? m_lpFrameSD->nHeight : 0;
  if (x == 10000) x = (fw >> 1) - (nWidth >> 1);
  if (y == 10000) y = (fh >> 1) - (nHeight >> 1);
  DDBltFrame(lpDstSD, x, y, nWidth, nHeight, m_lpFrameSD, m_nFrameThickness, static_cast<DWORD>(m_nFrameColor));
  Draw(lpDstSD, x + nIndent, y, text);
}

void cFont::PrintfRect(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatBounded(512, format, args);
  va_end(args);
  DrawRect(lpDstSD, x, y, nWidth, nHeight, text.c_str(), 0);
}

void cFont::OnLostDevice() {
  // D3DX objects hold device resources that must be let go before a Direct3D 9 device can be
  // reset; Restore takes them up again.
  if (m_lpD3DFont) m_lpD3DFont->OnLostDevice();
  if (m_lpSprite) m_lpSprite->OnLostDevice();
}

void cFont::Restore() {
  if (lpDTCon) {
    // The font and sprite come back first because the rebuilds below draw with them.
    if (m_lpD3DFont) m_lpD3DFont->OnResetDevice();
    if (m_lpSprite) m_lpSprite->OnResetDevice();
    // Only a cache marked lost is redrawn, and the mark is cleared after the rebuild.
    if (m_lpFastFont_Half && m_lpFastFont_Half->m_sd.bLost) {
      BuildHalfCache();
      m_lpFastFont_Half->m_sd.bLost = 0;
    }
    if (m_lpFastFont_FullAdd && m_lpFastFont_FullAdd->m_sd.bLost) {
      BuildFullCache(true);
      m_lpFastFont_FullAdd->m_sd.bLost = 0;
    }
    return;
  }
  auto restore = [](DDSURFACEDATA& sd) {
    // DirectDraw's Restore gives back the memory but not the pixels, which is why the caches are
    // redrawn afterwards; the work surface is refilled by Draw anyway.
    if (sd.lpDD && sd.lpDD->lpDDS && sd.lpDD->lpDDS->IsLost() == DDERR_SURFACELOST) sd.lpDD->lpDDS->Restore();
  };
  restore(m_WorkSD);
  if (m_lpFastFont_Half && m_lpFastFont_Half->m_sd.lpDD) {
    restore(m_lpFastFont_Half->m_sd);
    BuildHalfCache();
  }
  if (m_lpFastFont_FullAdd && m_lpFastFont_FullAdd->m_sd.lpDD) {
    restore(m_lpFastFont_FullAdd->m_sd);
    BuildFullCache(true);
  }
}

// --- Tables and strips --------------------------------------------------------------------

const std::vector<cFont*>& DDFontRegistry() { return Registry(); }

void DDResetFontCounters() {
  g_nFontCount[0] = 0;
  g_nFontCount[1] = 0;
}

namespace {
DDSURFACEDATA* TableSurface(int n) {
  // An index outside the table, such as -1, gives null, which Create takes as no frame or no
  // special surface.
  if (!g_DD.lpSurfaceTable || n < 0 || n >= g_DD.nSurfaceCount) return nullptr;
  return &g_DD.lpSurfaceTable[n];
}
}  // namespace

bool CreateFontTable(cFont* lpFonts, const DDFONTDATA* lpData, int nCount) {
  for (int i = 0; lpFonts && lpData && i < nCount; ++i) {
    const DDFONTDATA& d = lpData[i];
    lpFonts[i].Create(d.szFaceName, d.nWidth, d.nHeight, d.nAdvance, d.nLineAdvance, d.nColor,
                      TableSurface(d.nFrameSurface), d.nFrameThickness, d.nFrameColor, TableSurface(d.nSpecialSurface),
                      d.nCacheMode);
  }
  return true;
}

bool CreateDigitSurfaces(DDSURFACEDATA* lpSurfaces, const DDSURFACEINFO* lpInfo, int nCount, cFont* lpFonts,
                         const DDFONTDATA* lpFontData) {
  for (int i = 0; lpSurfaces && lpInfo && lpFonts && lpFontData && i < nCount; ++i) {
    const DDSURFACEINFO& info = lpInfo[i];
    // The strip is ten advances wide, one cell per digit: with advance 12 it is 120 pixels and
    // digit 7 starts at x = 84.
    DDCreateSurface(&lpSurfaces[i], 10 * lpFontData[i].nAdvance, lpFontData[i].nLineAdvance, info.bColorKey,
                    info.nMemory, info.nDTMemoryType, info.lpMirrorSD, 0);
    DrawDigitStrip(&lpSurfaces[i], &lpFonts[i]);
  }
  return true;
}

void DrawDigitStrip(DDSURFACEDATA* lpSD, cFont* lpFont) {
  if (!lpSD || !lpFont) return;
  DDFillSurface(lpSD, 0);
  lpFont->Draw(lpSD, 0, 0, "0123456789");
}

int GetLineLength(const char* text) {
  if (!text) return 0;
  // A plain byte search is enough, since a line break (0x0A) cannot be a CP932 trail byte. The
  // result is in bytes and leaves the line break out, so callers skip len + 1 to reach the next
  // line.
  const char* nl = std::strchr(text, '\n');
  return static_cast<int>(nl ? nl - text : static_cast<std::ptrdiff_t>(std::strlen(text)));
}
