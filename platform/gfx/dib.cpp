// BMP reading, DIB sections, memory device contexts and GDI copies.
#include "platform/gfx/dib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/files.h"
#include "platform/gfx/gdipen.h"
#include "platform/gfx/gditext.h"

namespace {

constexpr long kMaxFileBytes = 512L << 20;

std::uint32_t Le16(const BYTE* p) { return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8); }
std::uint32_t Le32(const BYTE* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

namespace {

// A new DIB section, its pixels zeroed or, for a maker that writes every byte of every
// row before anything reads them, as the memory held them.
HBITMAP MakeDib(int width, int height, int bitCount, bool cleared) {
  if (width <= 0 || height <= 0 || width > kDibMaxSide || height > kDibMaxSide) return nullptr;
  if (bitCount != 8 && bitCount != 24 && bitCount != 32) return nullptr;
  auto* bm = new HBITMAP__();
  bm->nWidth = width;
  bm->nHeight = height;
  bm->nBitCount = bitCount;
  bm->nStride = static_cast<int>(((static_cast<std::int64_t>(width) * bitCount + 31) / 32) * 4);
  const size_t bytes = static_cast<size_t>(bm->nStride) * static_cast<size_t>(height);
  if (cleared) {
    bm->bits.assign(bytes, 0);
  } else {
    bm->bits.MakeUncleared(bytes);
  }
  if (bitCount == 8) bm->colors.assign(256, RGBQUAD{0, 0, 0, 0});
  return bm;
}

}  // namespace

HBITMAP DibCreate(int width, int height, int bitCount) { return MakeDib(width, height, bitCount, true); }

namespace {

// What the head of a BMP file says, checked as a load checks it.
struct sBmpHead {
  int width = 0, height = 0;
  std::uint32_t bitCount = 0;
  bool topDown = false;
  size_t tableAt = 0, tableEntries = 0, offBits = 0, srcStride = 0;
};

// The most of a file's first bytes the checks read: the file header, the largest info
// header and the three colour masks after the smallest one.
constexpr size_t kBmpHeadBytes = 14 + 124 + 12;

// Checks the head of a BMP file of size bytes, of which data holds the first have (every
// byte, or at least kBmpHeadBytes): every check of DibParseBmp, each against the whole
// file's size. False when one fails.
bool ParseBmpHead(const BYTE* data, size_t have, size_t size, sBmpHead& head) {
  if (!data || size < 14 + 12 || have < std::min(size, kBmpHeadBytes)) return false;
  if (data[0] != 'B' || data[1] != 'M') return false;
  const std::uint32_t offBits = Le32(data + 10);
  const std::uint32_t infoSize = Le32(data + 14);
  if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124) return false;
  if (size < 14 + static_cast<size_t>(infoSize)) return false;
  const BYTE* ih = data + 14;
  const std::int32_t width = static_cast<std::int32_t>(Le32(ih + 4));
  const std::int32_t rawHeight = static_cast<std::int32_t>(Le32(ih + 8));
  const std::uint32_t planes = Le16(ih + 12);
  const std::uint32_t bitCount = Le16(ih + 14);
  const std::uint32_t compression = Le32(ih + 16);
  const std::uint32_t clrUsed = Le32(ih + 32);
  if (planes != 1) return false;
  if (width <= 0 || width > kDibMaxSide || rawHeight == 0 || rawHeight < -kDibMaxSide || rawHeight > kDibMaxSide)
    return false;
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  if (bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return false;
  if (compression == BI_BITFIELDS) {
    // Only the plain 8-8-8 layout of 32-bit files is taken.
    if (bitCount != 32) return false;
    const size_t maskAt = 14 + 40;
    if (infoSize == 40) {
      if (size < maskAt + 12) return false;
    }
    if (Le32(data + maskAt) != 0x00FF0000u || Le32(data + maskAt + 4) != 0x0000FF00u ||
        Le32(data + maskAt + 8) != 0x000000FFu)
      return false;
  } else if (compression != BI_RGB) {
    return false;
  }
  // Colour table.
  const size_t tableAt =
      14 + static_cast<size_t>(infoSize) + ((compression == BI_BITFIELDS && infoSize == 40) ? 12 : 0);
  size_t tableEntries = 0;
  if (bitCount <= 8) {
    const std::uint32_t maxEntries = 1u << bitCount;
    if (clrUsed > maxEntries) return false;
    tableEntries = clrUsed ? clrUsed : maxEntries;
    if (tableAt + tableEntries * 4 > size) return false;
  }
  const size_t srcStride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
  const size_t imageBytes = srcStride * static_cast<size_t>(height);
  if (offBits < tableAt + tableEntries * 4 || offBits > size || imageBytes > size - offBits) return false;
  head = sBmpHead{width, height, bitCount, topDown, tableAt, tableEntries, offBits, srcStride};
  return true;
}

// Opens a file given by a CP932 Windows path and gives its size, or null.
std::FILE* OpenBmpFile(const char* windowsPath, size_t& size) {
  if (!windowsPath || !*windowsPath) return nullptr;
  std::FILE* f = OpenHostFile(windowsPath, "rb");
  if (!f) return nullptr;
  const long len = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
  if (len < 0 || len > kMaxFileBytes || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return nullptr;
  }
  size = static_cast<size_t>(len);
  return f;
}

}  // namespace

HBITMAP DibParseBmp(const BYTE* data, size_t size) {
  sBmpHead head;
  if (!ParseBmpHead(data, size, size, head)) return nullptr;
  const int width = head.width, height = head.height;
  const std::uint32_t bitCount = head.bitCount;
  // Rows of 8, 24 or 32 bits are copied whole, padding too; the 4-bit ones widened to 8
  // leave their padding, which starts at 0.
  HBITMAP bm = MakeDib(width, height, bitCount == 4 ? 8 : static_cast<int>(bitCount), bitCount == 4);
  if (!bm) return nullptr;
  bm->bTopDown = head.topDown;
  bm->nColorsUsed = static_cast<int>(head.tableEntries);
  for (size_t i = 0; i < head.tableEntries; ++i) {
    const BYTE* q = data + head.tableAt + i * 4;
    bm->colors[i] = RGBQUAD{q[0], q[1], q[2], 0};
  }
  const BYTE* src = data + head.offBits;
  const size_t srcStride = head.srcStride;
  for (int row = 0; row < height; ++row) {
    const BYTE* s = src + srcStride * static_cast<size_t>(row);
    BYTE* d = bm->bits.data() + static_cast<size_t>(bm->nStride) * static_cast<size_t>(row);
    if (bitCount == 4) {
      for (int x = 0; x < width; ++x) d[x] = (x & 1) ? (s[x / 2] & 0x0F) : (s[x / 2] >> 4);
    } else {
      std::memcpy(d, s, srcStride);
    }
  }
  // Indices beyond the table read black, as with a short table in Windows.
  return bm;
}

bool DibReadBmpSize(const char* windowsPath, int& width, int& height, int& bitCount) {
  size_t size = 0;
  std::FILE* f = OpenBmpFile(windowsPath, size);
  if (!f) return false;
  BYTE data[kBmpHeadBytes];
  const size_t have = std::min(size, sizeof data);
  const bool read = have == 0 || std::fread(data, 1, have, f) == have;
  std::fclose(f);
  sBmpHead head;
  if (!read || !ParseBmpHead(data, have, size, head)) return false;
  width = head.width;
  height = head.height;
  bitCount = head.bitCount == 4 ? 8 : static_cast<int>(head.bitCount);
  return true;
}

HBITMAP DibLoadBmpFile(const char* windowsPath) {
  size_t size = 0;
  std::FILE* f = OpenBmpFile(windowsPath, size);
  if (!f) return nullptr;
  // The read fills the whole block: it is not cleared first.
  gfxsw::PixelBytes data;
  data.MakeUncleared(size);
  const bool ok = data.empty() || std::fread(data.data(), 1, data.size(), f) == data.size();
  std::fclose(f);
  if (!ok) return nullptr;
  return DibParseBmp(data.data(), data.size());
}

namespace {

struct SharedBitmaps {
  std::mutex lock;
  std::map<std::string, HBITMAP> byName;
};
SharedBitmaps& Shared() {
  static auto* s = new SharedBitmaps;  // never destroyed: handles outlive the statics
  return *s;
}

bool IsShared(HGDIOBJ h) {
  std::lock_guard<std::mutex> g(Shared().lock);
  for (auto& [name, bm] : Shared().byName) {
    if (bm == h) return true;
  }
  return false;
}

}  // namespace

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int, int, UINT fuLoad) {
  if (type != IMAGE_BITMAP || !(fuLoad & LR_LOADFROMFILE)) return nullptr;
  if (!(fuLoad & LR_SHARED) || !name) return static_cast<HANDLE>(DibLoadBmpFile(name));
  std::lock_guard<std::mutex> g(Shared().lock);
  HBITMAP& bm = Shared().byName[name];
  if (!bm) bm = DibLoadBmpFile(name);
  return static_cast<HANDLE>(bm);
}

int GetObjectA(HGDIOBJ h, int size, void* out) {
  if (!h || h->nKind != GdiKind::Bitmap || size <= 0) return 0;
  auto* bm = static_cast<HBITMAP>(h);
  BITMAP b{0, bm->nWidth, bm->nHeight, bm->nStride, 1, static_cast<WORD>(bm->nBitCount), bm->bits.data()};
  if (!out) return static_cast<int>(sizeof(DIBSECTION));
  if (size >= static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION ds{};
    ds.dsBm = b;
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = bm->nWidth;
    ds.dsBmih.biHeight = bm->bTopDown ? -bm->nHeight : bm->nHeight;
    ds.dsBmih.biPlanes = 1;
    ds.dsBmih.biBitCount = static_cast<WORD>(bm->nBitCount);
    ds.dsBmih.biCompression = BI_RGB;
    ds.dsBmih.biSizeImage = static_cast<DWORD>(bm->bits.size());
    ds.dsBmih.biClrUsed = static_cast<DWORD>(bm->nColorsUsed);
    std::memcpy(out, &ds, sizeof(ds));
    return static_cast<int>(sizeof(DIBSECTION));
  }
  if (size >= static_cast<int>(sizeof(BITMAP))) {
    std::memcpy(out, &b, sizeof(b));
    return static_cast<int>(sizeof(BITMAP));
  }
  return 0;
}

BOOL DeleteObject(HGDIOBJ h) {
  if (!h) return FALSE;
  if (h->nSelectCount > 0) return FALSE;  // selected into a DC: Windows refuses too
  if (h == gdi_detail::StockBitmap() || h == gdi_detail::StockPen() || IsShared(h)) return TRUE;
  delete h;
  return TRUE;
}

namespace gdi_detail {
HBITMAP StockBitmap() {
  static HBITMAP stock = DibCreate(1, 1, 32);
  return stock;
}
}  // namespace gdi_detail

namespace {

void TargetFromBitmap(GdiPixelTarget& t, HBITMAP bm) {
  t = GdiPixelTarget{};
  if (!bm) return;
  t.nWidth = bm->nWidth;
  t.nHeight = bm->nHeight;
  t.nBitCount = bm->nBitCount;
  // Rows top first: a bottom-up DIB is walked with a negative pitch.
  if (bm->bTopDown) {
    t.pBits = bm->bits.data();
    t.nPitch = bm->nStride;
  } else {
    t.pBits = bm->bits.data() + static_cast<size_t>(bm->nStride) * static_cast<size_t>(bm->nHeight - 1);
    t.nPitch = -bm->nStride;
  }
  if (bm->nBitCount == 32) {
    t.dwMaskR = 0x00FF0000u;
    t.dwMaskG = 0x0000FF00u;
    t.dwMaskB = 0x000000FFu;
  }
  t.pColors = bm->colors.empty() ? nullptr : bm->colors.data();
}

int MaskShift(DWORD m) {
  int s = 0;
  while (m && !(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}

// A channel of 16-bit pixels: its mask, where it starts and its largest value.
struct Channel16 {
  DWORD mask = 0, max = 0;
  int shift = 0;
  explicit Channel16(DWORD m) : mask(m), max(m >> MaskShift(m)), shift(MaskShift(m)) {}
  DWORD Read(DWORD v) const { return max ? ((v & mask) >> shift) * 255 / max : 0; }
  DWORD Write(DWORD c) const { return ((c * max / 255) << shift) & mask; }
};

BYTE NearestIndex(const RGBQUAD* colors, DWORD rgb) {
  if (!colors) return static_cast<BYTE>(((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3);
  int best = 0, bestD = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    int dr = static_cast<int>(rgb >> 16 & 0xFF) - colors[i].rgbRed;
    int dg = static_cast<int>(rgb >> 8 & 0xFF) - colors[i].rgbGreen;
    int db = static_cast<int>(rgb & 0xFF) - colors[i].rgbBlue;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
      if (!d) break;
    }
  }
  return static_cast<BYTE>(best);
}

// How a pixel target holds colours (0x00RRGGBB), worked out once for a whole copy: its
// pixels read as colours, colours made into its pixels (an 8-bit target takes the
// nearest entry of its colour table), and pixels put into its rows.
class PixelCodec {
 public:
  explicit PixelCodec(const GdiPixelTarget& t) : m_t(t), m_r(t.dwMaskR), m_g(t.dwMaskG), m_b(t.dwMaskB) {}

  const BYTE* Row(int y) const { return m_t.pBits + static_cast<std::ptrdiff_t>(m_t.nPitch) * y; }
  BYTE* Row(int y) { return m_t.pBits + static_cast<std::ptrdiff_t>(m_t.nPitch) * y; }

  DWORD Read(const BYTE* row, int x) const {
    switch (m_t.nBitCount) {
      case 8:
        return Entry(row[x]);
      case 16: {
        const DWORD v = Le16(row + x * 2);
        return (m_r.Read(v) << 16) | (m_g.Read(v) << 8) | m_b.Read(v);
      }
      case 24: {
        const BYTE* p = row + x * 3;
        return (DWORD{p[2]} << 16) | (DWORD{p[1]} << 8) | p[0];
      }
      default: {
        const BYTE* p = row + x * 4;
        return (DWORD{p[2]} << 16) | (DWORD{p[1]} << 8) | p[0];
      }
    }
  }
  // The colour of palette number i of an 8-bit target.
  DWORD Entry(BYTE i) const {
    if (!m_t.pColors) return (DWORD{i} << 16) | (DWORD{i} << 8) | i;
    const RGBQUAD& q = m_t.pColors[i];
    return (DWORD{q.rgbRed} << 16) | (DWORD{q.rgbGreen} << 8) | q.rgbBlue;
  }

  // The pixel value of a colour (below 2^24 for every depth).
  DWORD Encode(DWORD rgb) const {
    switch (m_t.nBitCount) {
      case 8:
        // Neighbouring pixels mostly share a colour: the search is kept for the last one.
        if (rgb != m_lastRgb) {
          m_lastRgb = rgb;
          m_lastIndex = NearestIndex(m_t.pColors, rgb);
        }
        return m_lastIndex;
      case 16:
        return m_r.Write(rgb >> 16 & 0xFF) | m_g.Write(rgb >> 8 & 0xFF) | m_b.Write(rgb & 0xFF);
      default:
        return rgb & 0xFFFFFF;
    }
  }

  // Pixel values of each size in a row: read (32-bit pixels without their top byte) and
  // stored (32-bit pixels keep their top byte).
  struct Px8 {
    static DWORD Get(const BYTE* row, int x) { return row[x]; }
    static void Put(BYTE* row, int x, DWORD v) { row[x] = static_cast<BYTE>(v); }
  };
  struct Px16 {
    static DWORD Get(const BYTE* row, int x) { return Le16(row + x * 2); }
    static void Put(BYTE* row, int x, DWORD v) {
      const auto p = static_cast<std::uint16_t>(v);
      std::memcpy(row + x * 2, &p, 2);
    }
  };
  struct Px24 {
    static DWORD Get(const BYTE* row, int x) {
      const BYTE* p = row + x * 3;
      return (DWORD{p[2]} << 16) | (DWORD{p[1]} << 8) | p[0];
    }
    static void Put(BYTE* row, int x, DWORD v) {
      BYTE* p = row + x * 3;
      p[0] = static_cast<BYTE>(v);
      p[1] = static_cast<BYTE>(v >> 8);
      p[2] = static_cast<BYTE>(v >> 16);
    }
  };
  struct Px32 {
    static DWORD Get(const BYTE* row, int x) { return Le32(row + x * 4) & 0xFFFFFFu; }
    static void Put(BYTE* row, int x, DWORD v) {
      std::uint32_t p;
      std::memcpy(&p, row + x * 4, 4);
      p = (p & 0xFF000000u) | v;
      std::memcpy(row + x * 4, &p, 4);
    }
  };

 private:
  const GdiPixelTarget& m_t;
  Channel16 m_r, m_g, m_b;
  mutable DWORD m_lastRgb = ~DWORD{0};
  mutable DWORD m_lastIndex = 0;
};

// Whether two pixel targets share any byte of their rows.
bool Overlap(const GdiPixelTarget& a, const GdiPixelTarget& b) {
  auto span = [](const GdiPixelTarget& t, const BYTE*& lo, const BYTE*& hi) {
    const BYTE* last = t.pBits + static_cast<std::ptrdiff_t>(t.nPitch) * (t.nHeight - 1);
    lo = std::min<const BYTE*>(t.pBits, last);
    hi = std::max<const BYTE*>(t.pBits, last) + std::abs(t.nPitch);
  };
  const BYTE *aLo, *aHi, *bLo, *bHi;
  span(a, aLo, aHi);
  span(b, bLo, bHi);
  return aLo < bHi && bLo < aHi;
}

// Normalises a GDI rectangle whose extent may be negative (mirrored): start and
// length of the covered pixels, and whether it runs backwards.
void Span(int pos, int len, int& start, int& count, bool& reversed) {
  if (len >= 0) {
    start = pos;
    count = len;
    reversed = false;
  } else {
    start = pos + len + 1;
    count = -len;
    reversed = true;
  }
}

// Whether both targets hold 8-bit numbers of the same colours (the same table, or both
// without one).
bool SameColourTable(const GdiPixelTarget& a, const GdiPixelTarget& b) {
  if (a.nBitCount != 8 || b.nBitCount != 8) return false;
  if (!a.pColors || !b.pColors) return !a.pColors && !b.pColors;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD &p = a.pColors[i], &q = b.pColors[i];
    if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue) return false;
  }
  return true;
}

// One target row of a copy: each column's source value (flagged 0x80000000 where the
// source has a pixel) combined with the target's value by the raster operation. One loop
// per operation, so the plain copy stays a plain store.
template <class Px, class Op>
void StoreRowWith(BYTE* row, const DWORD* c, const std::vector<int>& cols, int dx0, Op op) {
  const int n = static_cast<int>(cols.size());
  for (int i = 0; i < n; ++i) {
    const int si = cols[static_cast<size_t>(i)];
    if (si < 0) continue;
    const DWORD v = c[si];
    if (!(v & 0x80000000u)) continue;
    const int at = dx0 + i;
    Px::Put(row, at, op(row, at, v & 0xFFFFFF));
  }
}

template <class Px>
void StoreRow(DWORD rop, BYTE* row, const DWORD* c, const std::vector<int>& cols, int dx0) {
  if (rop == SRCAND) {
    StoreRowWith<Px>(row, c, cols, dx0, [](const BYTE* r, int at, DWORD v) { return Px::Get(r, at) & v; });
  } else if (rop == SRCPAINT) {
    StoreRowWith<Px>(row, c, cols, dx0, [](const BYTE* r, int at, DWORD v) { return Px::Get(r, at) | v; });
  } else {
    StoreRowWith<Px>(row, c, cols, dx0, [](const BYTE*, int, DWORD v) { return v; });
  }
}

// WHITENESS: every bit of each pixel of the rectangle set (the top byte of 32-bit
// pixels kept), clipped to the target.
void Whiten(const GdiPixelTarget& t, int x0, int y0, int w, int h) {
  const int xa = std::max(x0, 0), xb = std::min(x0 + w, t.nWidth);
  const int ya = std::max(y0, 0), yb = std::min(y0 + h, t.nHeight);
  for (int y = ya; y < yb; ++y) {
    BYTE* row = t.pBits + static_cast<std::ptrdiff_t>(t.nPitch) * y;
    for (int x = xa; x < xb; ++x) {
      switch (t.nBitCount) {
        case 8:
          PixelCodec::Px8::Put(row, x, 0xFF);
          break;
        case 16:
          PixelCodec::Px16::Put(row, x, 0xFFFF);
          break;
        case 24:
          PixelCodec::Px24::Put(row, x, 0xFFFFFF);
          break;
        default:
          PixelCodec::Px32::Put(row, x, 0xFFFFFF);
          break;
      }
    }
  }
}

}  // namespace

DWORD DibGetPixelRGB(HBITMAP bm, int x, int y) {
  if (!bm || x < 0 || y < 0 || x >= bm->nWidth || y >= bm->nHeight) return 0;
  GdiPixelTarget t{};
  TargetFromBitmap(t, bm);
  const PixelCodec c(t);
  return c.Read(c.Row(y), x);
}

DWORD DibColorRGB(HBITMAP bm, BYTE i) {
  GdiPixelTarget t{};
  TargetFromBitmap(t, bm);
  return PixelCodec(t).Entry(i);
}

HDC CreateCompatibleDC(HDC) {
  auto* dc = new HDC__(DcKind::Memory);
  dc->hDefaultBitmap = gdi_detail::StockBitmap();
  dc->hSelectedBitmap = dc->hDefaultBitmap;
  TargetFromBitmap(dc->target, dc->hSelectedBitmap);
  return dc;
}

BOOL DeleteDC(HDC hdc) {
  if (!hdc || hdc->nKind != DcKind::Memory) return FALSE;
  if (hdc->hSelectedBitmap && hdc->hSelectedBitmap != hdc->hDefaultBitmap) --hdc->hSelectedBitmap->nSelectCount;
  GdiReleasePen(hdc);
  GdiFreeTextState(hdc);
  delete hdc;
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  if (!hdc || !h) return nullptr;
  if (h->nKind == GdiKind::Font) return GdiSelectFont(hdc, h);
  if (h->nKind == GdiKind::Pen) return GdiSelectPen(hdc, h);
  if (h->nKind != GdiKind::Bitmap) return nullptr;  // brushes belong to the window layer
  if (hdc->nKind != DcKind::Memory) return nullptr;
  auto* bm = static_cast<HBITMAP>(h);
  if (bm != hdc->hDefaultBitmap && bm->nSelectCount > 0 && bm != hdc->hSelectedBitmap) return nullptr;
  HBITMAP old = hdc->hSelectedBitmap;
  if (old && old != hdc->hDefaultBitmap) --old->nSelectCount;
  if (bm != hdc->hDefaultBitmap) ++bm->nSelectCount;
  hdc->hSelectedBitmap = bm;
  TargetFromBitmap(hdc->target, bm);
  return old;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  if (!hdc || !colors || hdc->nKind != DcKind::Memory || !hdc->hSelectedBitmap) return 0;
  HBITMAP bm = hdc->hSelectedBitmap;
  if (bm->nBitCount != 8 || start >= 256) return 0;
  UINT n = std::min<UINT>(count, 256 - start);
  for (UINT i = 0; i < n; ++i) colors[i] = bm->colors[start + i];
  return n;
}

int GetDeviceCaps(HDC hdc, int index) {
  switch (index) {
    case BITSPIXEL:
      return (hdc && hdc->target.nBitCount) ? hdc->target.nBitCount : 32;
    case PLANES:
      return 1;
    case HORZRES:
      return (hdc && hdc->target.nWidth) ? hdc->target.nWidth : 1920;
    case VERTRES:
      return (hdc && hdc->target.nHeight) ? hdc->target.nHeight : 1080;
    case NUMCOLORS:
      return -1;
    default:
      return 0;
  }
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  if (rop != SRCCOPY && rop != SRCAND && rop != SRCPAINT && rop != WHITENESS) return FALSE;
  if (!dst || !dst->target.pBits) return FALSE;
  int dx0, dcw, dy0, dch, sx0, scw, sy0, sch;
  bool dxr, dyr, sxr, syr;
  Span(x, w, dx0, dcw, dxr);
  Span(y, h, dy0, dch, dyr);
  if (rop == WHITENESS) {
    Whiten(dst->target, dx0 + dst->target.nOriginX, dy0 + dst->target.nOriginY, dcw, dch);
    return TRUE;
  }
  if (!src || !src->target.pBits) return FALSE;
  Span(xs, ws, sx0, scw, sxr);
  Span(ys, hs, sy0, sch, syr);
  if (!dcw || !dch || !scw || !sch) return TRUE;
  dx0 += dst->target.nOriginX;
  dy0 += dst->target.nOriginY;
  sx0 += src->target.nOriginX;
  sy0 += src->target.nOriginY;
  const bool flipX = dxr != sxr, flipY = dyr != syr;
  PixelCodec d(dst->target);
  const PixelCodec s(src->target);
  const int dW = dst->target.nWidth, dH = dst->target.nHeight, sW = src->target.nWidth, sH = src->target.nHeight;
  // The source's pixels as the target's pixel values (flagged: inside the source), read
  // into a copy first since both sides may be the same pixels. An 8-bit source of more
  // pixels than its palette has numbers has each number converted once.
  // Between 8-bit pixels of one colour table the numbers are kept (a table with a colour
  // twice would otherwise move pixels to its first entry of that colour).
  const bool sameTable = SameColourTable(src->target, dst->target);
  const bool byTable = src->target.nBitCount == 8 && (sameTable || static_cast<std::int64_t>(scw) * sch >= 256);
  DWORD table[256];
  if (byTable)
    for (int i = 0; i < 256; ++i)
      table[i] = (sameTable ? static_cast<DWORD>(i) : d.Encode(s.Entry(static_cast<BYTE>(i)))) | 0x80000000u;
  const int i0 = std::clamp(-sx0, 0, scw), i1 = std::clamp(sW - sx0, i0, scw);
  auto convert = [&](int j, DWORD* c) {
    std::fill(c, c + scw, 0);
    const int sy = sy0 + j;
    if (sy < 0 || sy >= sH) return;
    const BYTE* row = s.Row(sy);
    if (byTable) {
      for (int i = i0; i < i1; ++i) c[i] = table[row[sx0 + i]];
    } else {
      for (int i = i0; i < i1; ++i) c[i] = d.Encode(s.Read(row, sx0 + i)) | 0x80000000u;
    }
  };
  // Sides that share pixels are read into a copy first; others row by row as needed.
  const bool shared = Overlap(dst->target, src->target);
  std::vector<DWORD> cache(static_cast<size_t>(scw) * static_cast<size_t>(shared ? sch : 1));
  if (shared)
    for (int j = 0; j < sch; ++j) convert(j, cache.data() + static_cast<size_t>(j) * static_cast<size_t>(scw));
  int converted = -1;
  auto sourceRow = [&](int sj) -> const DWORD* {
    if (shared) return cache.data() + static_cast<size_t>(sj) * static_cast<size_t>(scw);
    if (sj != converted) convert(sj, cache.data());
    converted = sj;
    return cache.data();
  };
  // The source column of each target column inside the target (-1 outside it).
  std::vector<int> cols(static_cast<size_t>(dcw), -1);
  for (int i = 0; i < dcw; ++i) {
    const int px = dx0 + i;
    if (px < 0 || px >= dW) continue;
    int si = static_cast<int>((static_cast<std::int64_t>(i) * scw) / dcw);
    if (flipX) si = scw - 1 - si;
    cols[static_cast<size_t>(i)] = si;
  }
  for (int j = 0; j < dch; ++j) {
    const int py = dy0 + j;
    if (py < 0 || py >= dH) continue;
    int sj = static_cast<int>((static_cast<std::int64_t>(j) * sch) / dch);
    if (flipY) sj = sch - 1 - sj;
    const DWORD* c = sourceRow(sj);
    BYTE* row = d.Row(py);
    switch (dst->target.nBitCount) {
      case 8:
        StoreRow<PixelCodec::Px8>(rop, row, c, cols, dx0);
        break;
      case 16:
        StoreRow<PixelCodec::Px16>(rop, row, c, cols, dx0);
        break;
      case 24:
        StoreRow<PixelCodec::Px24>(rop, row, c, cols, dx0);
        break;
      default:
        StoreRow<PixelCodec::Px32>(rop, row, c, cols, dx0);
        break;
    }
  }
  return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  if (cx < 0 || cy < 0) return FALSE;
  return StretchBlt(dst, x, y, cx, cy, src, x1, y1, cx, cy, rop);
}

HDC GdiCreateTargetDC(const GdiPixelTarget& target) {
  auto* dc = new HDC__(DcKind::Surface);
  dc->target = target;
  return dc;
}

void GdiDeleteTargetDC(HDC hdc) {
  if (!hdc || hdc->nKind != DcKind::Surface) return;
  GdiReleasePen(hdc);
  GdiFreeTextState(hdc);
  delete hdc;
}
