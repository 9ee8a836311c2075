// Frames, digit strings and distortion blits.
#include "runtime/draw/ddframe.h"

#include <cmath>
#include <numbers>

#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddblt.h"

// The four bars lie inside the rectangle and overlap at the corners. With nWidth 100 and
// nThickness 4 the right bar starts at x + 96. The fills stay between D3DBeginPrim and
// D3DFlushPrim, so a new bar belongs before the flush.
void DDDrawFrame(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nThickness, DWORD dwPalNum) {
  D3DBeginPrim();
  DDFillRect(lpDstSD, x, y, nWidth, nThickness, dwPalNum);
  DDFillRect(lpDstSD, x, y + nHeight - nThickness, nWidth, nThickness, dwPalNum);
  DDFillRect(lpDstSD, x, y, nThickness, nHeight, dwPalNum);
  DDFillRect(lpDstSD, x + nWidth - nThickness, y, nThickness, nHeight, dwPalNum);
  D3DFlushPrim();
}

void DDBltFrame(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int nThickness,
                DWORD dwPalNum) {
  DDBlt(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, 0, 0, DDBLT_OPAQUE);
  // The rectangle grows by the thickness on both sides so that the inner edge of the frame meets
  // the picture: a width of 100 with thickness 4 becomes 108, starting at x - 4.
  DDDrawFrame(lpDstSD, x - nThickness, y - nThickness, nWidth + 2 * nThickness, nHeight + 2 * nThickness, nThickness,
              dwPalNum);
}

void DDDrawNumber(DDSURFACEDATA* lpDstSD, int x, int y, int nDigitWidth, int nDigitHeight, DDSURFACEDATA* lpStripSD,
                  int nStripX, int nStripY, DWORD dwFlags, int nNumber, int nCells, int bCenter) {
  // Negative numbers are outside the callers' use; their magnitude is drawn.
  unsigned q = nNumber < 0 ? 0u - static_cast<unsigned>(nNumber) : static_cast<unsigned>(nNumber);
  // Ten places hold the largest 32-bit value, 4294967295.
  int digits[10];
  int nCount = 0;
  // Digits come out lowest first, so 42 is stored as 2, 4 and drawn from the end of the array.
  // Testing after the body gives zero its one digit.
  do {
    digits[nCount++] = static_cast<int>(q % 10);
    q /= 10;
  } while (q != 0 && nCount < 10);
  // For 42 in 5 cells of 16 dots the pad is 48, or 24 when centred. A number with more digits than
  // nCells gets no pad and runs on to the right of the row.
  int pad = 0;
  if (nCount < nCells) {
    pad = (nCells - nCount) * nDigitWidth;
    if (bCenter) pad /= 2;
  }
  int cx = x + pad;
  for (int i = nCount - 1; i >= 0; --i) {
    DDBlt(lpDstSD, cx, y, nDigitWidth, nDigitHeight, lpStripSD, nStripX + digits[i] * nDigitWidth, nStripY, dwFlags);
    cx += nDigitWidth;
  }
}

void DDWave(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nWaves, double dAmplitude, int nPhase,
            int nBand, DDSURFACEDATA* lpSrcSD, int sx, int sy, DWORD dwFlags, int bVertical) {
  // An empty rectangle has no lines to move (and no step to divide by).
  if (nBand <= 0 || nWidth <= 0 || nHeight <= 0) return;
  // s and nPhase are in degrees, and k turns them into radians times the number of waves. The
  // phase is therefore multiplied too: with nWaves 2, a phase of 180 is one whole cycle.
  const double k = nWaves * std::numbers::pi / 180.0;
  const int nLength = bVertical ? nWidth : nHeight;
  // Degrees covered by one band: 200 rows in bands of 4 give 7.2.
  const double step = 360.0 / nLength * nBand;
  double s = 0.0;
  DDBatchBegin(0);
  for (int i = 0; i < nLength; i += nBand) {
    // The last band is cut to what is left, so the source is not read past the rectangle.
    const int n = nBand < nLength - i ? nBand : nLength - i;
    s += step;
    const int d = static_cast<int>(std::trunc(dAmplitude * std::sin(k * (nPhase + s))));
    if (bVertical)
      DDBlt(lpDstSD, x + i, y + d, n, nHeight, lpSrcSD, sx + i, sy, dwFlags);
    else
      DDBlt(lpDstSD, x + d, y + i, nWidth, n, lpSrcSD, sx, sy + i, dwFlags);
  }
  DDBatchFlush();
}

void DDStripe(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nBand, int nOffset,
              DDSURFACEDATA* lpSrcSD, int sx, int sy, DWORD dwFlags, int bVertical) {
  if (nBand == 0) {
    DDBlt(lpDstSD, x, y, nWidth, nHeight, lpSrcSD, sx, sy, dwFlags);
    return;
  }
  if (nBand < 0) return;  // no band to cut by
  // Whole bands only: 100 rows with nBand 30 give 3 bands, and the last 10 rows are not drawn.
  const int nCount = (bVertical ? nWidth : nHeight) / nBand;
  DDBatchBegin(0);
  for (int pass = 1; pass >= 0; --pass) {
    const int shift = pass ? -nOffset : nOffset;  // odd bands one way, then even bands the other
    for (int i = pass; i < nCount; i += 2) {
      const int o = i * nBand;
      if (bVertical)
        DDBlt(lpDstSD, x + o, y + shift, nBand, nHeight, lpSrcSD, sx + o, sy, dwFlags);
      else
        DDBlt(lpDstSD, x + shift, y + o, nWidth, nBand, lpSrcSD, sx, sy + o, dwFlags);
    }
  }
  DDBatchFlush();
}

void DDFlip(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpFrontSD, int fsx, int fsy,
            DDSURFACEDATA* lpBackSD, int bsx, int bsy, int nSrcWidth, int nSrcHeight, DWORD dwFlags, int nPhase,
            int nMode) {
  if (nMode != 0 && nMode != 1) return;
  const int full = nMode == 0 ? nWidth : nHeight;
  const int half = full >> 1;
  if (half <= 0) return;  // a picture one dot across has no turn to show
  // v is the inset on both sides. It climbs from 0 to half - 1 and then falls back to 0. For a
  // width of 100, phase 30 gives v = 30 (40 dots wide), and phase 70 gives r = 20 and v = 29 (42
  // dots wide).
  const int r = nPhase % half;
  const int v = ((nPhase / half) & 1) == 0 ? r : half - r - 1;
  // Adding half puts the change of face at the narrowest point: for a width of 100 the back shows
  // from phase 50 to 149, then the front again.
  const bool back = (((nPhase + half) / full) & 1) != 0;
  DDSURFACEDATA* src = back ? lpBackSD : lpFrontSD;
  const int fx = back ? bsx : fsx, fy = back ? bsy : fsy;
  if (nMode == 0)
    DDBltStretch(lpDstSD, x + v, y, nWidth - 2 * v, nHeight, src, fx, fy, nSrcWidth, nSrcHeight, dwFlags);
  else
    DDBltStretch(lpDstSD, x, y + v, nWidth, nHeight - 2 * v, src, fx, fy, nSrcWidth, nSrcHeight, dwFlags);
}

void DDSplit4(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
              int nDistance, DWORD dwFlags) {
  // Each half moves outward by d, so the gap between them is 2 * d. With nWidth 100 and d = 10 the
  // left half ends at x + 40 and the right one starts at x + 60.
  const int hw = nWidth >> 1, hh = nHeight >> 1, d = nDistance;
  DDBatchBegin(0);
  DDBlt(lpDstSD, x - d, y - d, hw, hh, lpSrcSD, sx, sy, dwFlags);
  DDBlt(lpDstSD, x + hw + d, y - d, hw, hh, lpSrcSD, sx + hw, sy, dwFlags);
  DDBlt(lpDstSD, x - d, y + hh + d, hw, hh, lpSrcSD, sx, sy + hh, dwFlags);
  DDBlt(lpDstSD, x + hw + d, y + hh + d, hw, hh, lpSrcSD, sx + hw, sy + hh, dwFlags);
  DDBatchFlush();
}
