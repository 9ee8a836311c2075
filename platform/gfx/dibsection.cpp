/*
 * Builds a bitmap from a BITMAPINFO: the header is checked first, DibCreate makes the pixels, then
 * row order, colour table and pixel pointer are set.
 */
#include "platform/gfx/dibsection.h"

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB) return nullptr;
  // Turns away -0x80000000, whose negation does not fit a LONG.
  if (h.biHeight == 0 || h.biHeight < -0x7FFFFFFF) return nullptr;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  HBITMAP bm = DibCreate(h.biWidth, height, h.biBitCount);
  if (!bm) return nullptr;
  bm->bTopDown = h.biHeight < 0;
  if (h.biBitCount == 8) {
    // A count of 300 reads as 256, which keeps the loop inside the colour table.
    const DWORD used = h.biClrUsed == 0 || h.biClrUsed > 256 ? 256 : h.biClrUsed;
    // The table follows the header for as many entries as the caller gave.
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + sizeof(h));
    for (DWORD i = 0; i < used; ++i) bm->colors[i] = table[i];
    bm->nColorsUsed = static_cast<int>(used);
  }
  if (bits) *bits = bm->bits.data();
  return bm;
}
