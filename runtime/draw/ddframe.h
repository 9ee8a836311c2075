// Frames, digit strings and the distortion blits built from the layer's fills and blits:
// a solid frame, a framed blit, a decimal number from a digit strip, and sine waves,
// stripes, a card flip and a four-way split of a source picture.
#pragma once

#include "runtime/draw/ddtypes.h"

// A frame of the given thickness lying inside the rectangle.
void DDDrawFrame(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nThickness, DWORD dwPalNum);
// An opaque blit of the source's top-left block, then a frame lying outside it.
void DDBltFrame(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int nThickness,
                DWORD dwPalNum);
// A non-negative number right-aligned (or centred) in a row of nCells digit cells.
void DDDrawNumber(DDSURFACEDATA* lpDstSD, int x, int y, int nDigitWidth, int nDigitHeight, DDSURFACEDATA* lpStripSD,
                  int nStripX, int nStripY, DWORD dwFlags, int nNumber, int nCells, int bCenter);
// Rows (vertical flag 0) or columns (1), in bands of nBand, displaced along a sine wave.
void DDWave(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nWaves, double dAmplitude, int nPhase,
            int nBand, DDSURFACEDATA* lpSrcSD, int sx, int sy, DWORD dwFlags, int bVertical);
// Alternate bands shifted by +offset and -offset.
void DDStripe(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nBand, int nOffset,
              DDSURFACEDATA* lpSrcSD, int sx, int sy, DWORD dwFlags, int bVertical);
// A card flip: the picture squeezed toward its centre line and widened again, changing
// face at its narrowest (mode 0 horizontal, 1 vertical).
void DDFlip(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpFrontSD, int fsx, int fsy,
            DDSURFACEDATA* lpBackSD, int bsx, int bsy, int nSrcWidth, int nSrcHeight, DWORD dwFlags, int nPhase,
            int nMode);
// The four quarters of the source drawn moved apart by the distance.
void DDSplit4(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
              int nDistance, DWORD dwFlags);
