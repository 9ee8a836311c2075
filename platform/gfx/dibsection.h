// CreateDIBSection: a device-independent bitmap made from a BITMAPINFO, whose pixels a
// program reads and writes straight through the returned bits pointer.
#pragma once

#include "platform/gfx/dib.h"

constexpr UINT DIB_RGB_COLORS = 0;

// Only uncompressed 8, 24 and 32 bit bitmaps (BI_RGB) are made. A negative height asks
// for rows top first. An 8-bit bitmap takes biClrUsed entries of the colour table (256
// when 0; the rest black). Null (and *bits null) for any other header.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
