// FreeType glyphs of fontconfig fonts, kept per face, size and render mode.
#include "platform/gfx/glyphraster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

namespace gfxtext {
namespace {

// One entry for each family asked for, kept also when nothing could be opened; face is then null.
struct OpenedFace {
  std::string family;
  std::string file;
  FT_Face face = nullptr;
  int nCurEmX = 0, nCurEmY = 0;  // size last set on the face
};

// Key of a rendered glyph: face, em sizes, render mode and Unicode character.
struct GlyphKey {
  int nFace, nEmX, nEmY;
  bool bMono;
  char32_t cp;
  bool operator==(const GlyphKey&) const = default;
};
// The render mode takes the lowest bit, so the two modes of one glyph hash apart. Other collisions
// are settled by GlyphKey's comparison.
struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const {
    size_t h = static_cast<size_t>(k.cp);
    h = h * 1000003u ^ static_cast<size_t>(k.nFace);
    h = h * 1000003u ^ static_cast<size_t>(k.nEmX);
    h = h * 1000003u ^ static_cast<size_t>(k.nEmY);
    return h * 2u + (k.bMono ? 1u : 0u);
  }
};

class Rasterizer {
 public:
  // Faces go before the library, because FT_Done_FreeType also destroys the faces still open in
  // it.
  ~Rasterizer() {
    for (auto& f : m_faces)
      if (f.face) FT_Done_Face(f.face);
    if (m_lib) FT_Done_FreeType(m_lib);
    if (m_bFontconfig) FcFini();  // frees what fontconfig keeps for the process
  }

  // Turns a GDI height and width into em sizes and cell metrics. nFace is -1 in the result when no
  // face opens or the size is refused.
  FaceSize Open(const char* faceName, int nHeight, int nWidth) {
    std::lock_guard<std::mutex> lock(m_mutex);
    FaceSize fs;
    fs.nFace = FaceIndex(SubstituteFamily(faceName));
    if (fs.nFace < 0) return fs;
    FT_Face face = m_faces[static_cast<size_t>(fs.nFace)].face;
    // A positive height is the cell (ascender + descender), a negative one the em.
    const int units = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    const int cellUnits = std::max(1, static_cast<int>(face->ascender - face->descender));
    // With 1000 units per em, ascender 900 and descender -300, the cell is 1200 units: height 24
    // gives em 20, while height -24 gives em 24 and, further down, a cell of 29.
    int em = nHeight < 0 ? -nHeight : nHeight * units / cellUnits;
    if (nHeight == 0) em = 16;
    em = std::clamp(em, 1, 1024);
    fs.nEmY = em;
    // The em is twice the asked width, so a half-em character comes out at that width: 8 gives an
    // em 16 pixels wide.
    fs.nEmX = nWidth > 0 ? std::clamp(nWidth * 2, 1, 1024) : em;
    if (!SetSize(fs)) {
      fs.nFace = -1;
      return fs;
    }
    // The cell is the asked height (GDI's character cell); the baseline divides it as the
    // face's ascender and descender do.
    fs.nHeight = nHeight > 0 ? nHeight : std::max(1, (em * cellUnits + units / 2) / units);
    // Rounded to the nearest pixel: in a cell of 24 with ascender 900 of 1200 units, the baseline
    // lies 18 down.
    fs.nAscent = (fs.nHeight * static_cast<int>(face->ascender) + cellUnits / 2) / cellUnits;
    return fs;
  }

  std::string File(const char* faceName) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const int i = FaceIndex(SubstituteFamily(faceName));
    return i < 0 ? std::string() : m_faces[static_cast<size_t>(i)].file;
  }

  // The reference outlives the lock: each glyph sits in its own heap block and is not erased while
  // the rasteriser lives, so growth of the map does not move it.
  const Glyph& Get(const FaceSize& fs, const BYTE* bytes, int nBytes, bool bMono) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const char32_t cp = Cp932CodePoint(bytes, nBytes);
    const GlyphKey key{fs.nFace, fs.nEmX, fs.nEmY, bMono, cp};
    auto it = m_glyphs.find(key);
    if (it != m_glyphs.end()) return *it->second;
    auto g = std::make_unique<Glyph>();
    // The result is kept even if rendering failed, so a failed glyph is not tried again.
    Render(fs, cp, bMono, *g);
    return *m_glyphs.emplace(key, std::move(g)).first->second;
  }

 private:
  // Needs m_mutex held by the caller. Returns an index and not a pointer because m_faces may
  // reallocate as it grows; entries are only appended, so an index in a FaceSize stays good. A
  // family that failed before gives -1 without a new search.
  int FaceIndex(const char* family) {
    for (size_t i = 0; i < m_faces.size(); ++i)
      if (m_faces[i].family == family) return m_faces[i].face ? static_cast<int>(i) : -1;
    OpenedFace of;
    of.family = family;
    std::string file = FindFile(family);
    // The fallback is stored under the asked family's name, so the next request for that family
    // finds it directly.
    if (file.empty() && std::string(family) != "IPAGothic") file = FindFile("IPAGothic");
    if (!file.empty()) {
      if (!m_lib && FT_Init_FreeType(&m_lib) != 0) m_lib = nullptr;
      if (m_lib && FT_New_Face(m_lib, file.c_str(), 0, &of.face) != 0) of.face = nullptr;
      if (of.face) of.file = file;
    }
    m_faces.push_back(of);
    return of.face ? static_cast<int>(m_faces.size() - 1) : -1;
  }

  // The file of a family through fontconfig; empty when the family is not installed
  // (fontconfig would answer with another family, which the caller handles itself).
  std::string FindFile(const char* family) {
    if (!FcInit()) return {};
    m_bFontconfig = true;
    std::string out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pat) return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    if (match) {
      FcChar8* file = nullptr;
      FcChar8* got = nullptr;
      // fontconfig answers with its closest font, and a font may carry several family names; only
      // an exact match with one of them counts as installed.
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &got) == FcResultMatch; ++i) {
        if (std::string(reinterpret_cast<const char*>(got)) == family &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
          // The string belongs to match, so it is copied before the pattern is destroyed.
          out = reinterpret_cast<const char*>(file);
          break;
        }
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
  }

  // A face has one current size, shared by all fonts that use it, so it has to be set again before
  // rendering whenever another size came between.
  bool SetSize(const FaceSize& fs) {
    OpenedFace& of = m_faces[static_cast<size_t>(fs.nFace)];
    if (of.nCurEmX == fs.nEmX && of.nCurEmY == fs.nEmY) return true;
    if (FT_Set_Pixel_Sizes(of.face, static_cast<FT_UInt>(fs.nEmX), static_cast<FT_UInt>(fs.nEmY)) != 0) return false;
    of.nCurEmX = fs.nEmX;
    of.nCurEmY = fs.nEmY;
    return true;
  }

  void Render(const FaceSize& fs, char32_t cp, bool bMono, Glyph& g) {
    if (fs.nFace < 0 || !SetSize(fs)) return;
    FT_Face face = m_faces[static_cast<size_t>(fs.nFace)].face;
    // A character the face lacks, or bytes that are no character, show the face's
    // missing-glyph box.
    const FT_UInt index = cp ? FT_Get_Char_Index(face, cp) : 0;
    const FT_Int32 load = bMono ? (FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) : (FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(face, index, load) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    // The advance is in 64ths of a pixel, and adding 32 rounds it: 544, or 8.5 pixels, becomes 9.
    g.nAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.nLeft = slot->bitmap_left;
    g.nTop = slot->bitmap_top;
    const FT_Bitmap& bm = slot->bitmap;
    g.nWidth = static_cast<int>(bm.width);
    g.nRows = static_cast<int>(bm.rows);
    g.coverage.assign(static_cast<size_t>(g.nWidth) * static_cast<size_t>(g.nRows), 0);
    for (int y = 0; y < g.nRows; ++y) {
      // Rows are stepped by pitch, which can differ from the width in bytes; the copy in coverage
      // is packed to one byte a pixel.
      const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
      BYTE* out = g.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(g.nWidth);
      for (int x = 0; x < g.nWidth; ++x) {
        // Monochrome rows hold eight pixels a byte, leftmost in the top bit: x = 10 reads byte 1
        // with mask 0x20. Grey values with fewer levels are stretched to 0..255, so 15 of 16
        // levels becomes 255.
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
          out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
          out[x] = static_cast<BYTE>(bm.num_grays == 256 ? row[x] : row[x] * 255 / std::max(1, bm.num_grays - 1));
        // Grey glyphs asked in monochrome (an embedded bitmap) cut at half coverage.
        if (bMono) out[x] = out[x] >= 128 ? 255 : 0;
      }
    }
  }

  std::mutex m_mutex;
  FT_Library m_lib = nullptr;
  bool m_bFontconfig = false;
  std::vector<OpenedFace> m_faces;
  std::unordered_map<GlyphKey, std::unique_ptr<Glyph>, GlyphKeyHash> m_glyphs;
};

Rasterizer& TheRasterizer() {
  // A single instance, so every caller shares its caches and its lock.
  static Rasterizer r;
  return r;
}

}  // namespace

FaceSize OpenFace(const char* faceName, int nHeight, int nWidth) {
  return TheRasterizer().Open(faceName, nHeight, nWidth);
}

std::string FaceFile(const char* faceName) { return TheRasterizer().File(faceName); }

const Glyph& GetGlyph(const FaceSize& face, const BYTE* bytes, int nBytes, bool bMono) {
  return TheRasterizer().Get(face, bytes, nBytes, bMono);
}

// Returns 0 for bytes that make no character, which Render draws as the missing-glyph box.
char32_t Cp932CodePoint(const BYTE* bytes, int nBytes) {
  if (!bytes || nBytes < 1) return 0;
  if (nBytes == 1) {
    if (bytes[0] < 0x80) return bytes[0];
    // The katakana lie in the same order in both codes: 0xB1 becomes U+FF71.
    if (bytes[0] >= 0xA1 && bytes[0] <= 0xDF) return 0xFF61 + (bytes[0] - 0xA1);  // half-width katakana
  }
  // Double-byte characters go through the conversion once each and are kept.
  static std::mutex mutex;
  static std::unordered_map<WORD, char32_t> table;
  const WORD code = static_cast<WORD>(nBytes == 2 ? (bytes[0] << 8 | bytes[1]) : bytes[0]);
  // The table needs its own lock, since this function can be called without the rasteriser's.
  std::lock_guard<std::mutex> lock(mutex);
  auto it = table.find(code);
  if (it != table.end()) return it->second;
  const std::string utf8 = Cp932ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), nBytes == 2 ? 2 : 1));
  char32_t cp = 0;
  const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
  // Decodes a single UTF-8 character of one to three bytes; any other length leaves 0. The bytes
  // 0x82 0xA0 convert to E3 81 82, which gives U+3042.
  if (utf8.size() == 2 && (u[0] & 0xE0) == 0xC0)
    cp = (char32_t(u[0] & 0x1F) << 6) | (u[1] & 0x3F);
  else if (utf8.size() == 3 && (u[0] & 0xF0) == 0xE0)
    cp = (char32_t(u[0] & 0x0F) << 12) | (char32_t(u[1] & 0x3F) << 6) | (u[2] & 0x3F);
  else if (utf8.size() == 1)
    cp = u[0];
  // U+FFFD marks a failed conversion, so it is stored as no character.
  if (cp == 0xFFFD) cp = 0;
  table.emplace(code, cp);
  return cp;
}

}  // namespace gfxtext
