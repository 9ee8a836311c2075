// Blits and fills on both back ends, the blend state of the following Direct3D blits,
// and the scene and render-target operations every Direct3D drawing function uses.
#pragma once

#include "runtime/draw/ddtypes.h"

// Blit flags.
constexpr DWORD DDBLT_OPAQUE = 0;
constexpr DWORD DDBLT_SRCKEY = 1;
constexpr DWORD DDBLT_DESTKEY = 2;

int DDBlt(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
          DWORD dwFlags);
int DDBltStretch(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
                 int sw, int sh, DWORD dwFlags);
// blend: two ints, a vertex colour and a colour operation.
int DDBltBlend(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx, int sy,
               DWORD dwFlags, const int* blend);
int DDBltStretchBlend(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx,
                      int sy, int sw, int sh, DWORD dwFlags, const int* blend);
void D3DSetDiffuse(D3DCOLOR dwDiffuse);
void D3DResetDiffuse();
void D3DSetColorOp(DWORD dwColorOp);
void D3DResetColorOp();
void D3DSetAlphaOp(DWORD dwAlphaOp);
void D3DResetAlphaOp();
bool DDClipBlt(DDSURFACEDATA* lpDstSD, int& x, int& y, int& w, int& h, DDSURFACEDATA* lpSrcSD, int& sx, int& sy,
               int& sw, int& sh);
void DDFillRect(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DWORD dwPalNum);
void DDFillSurface(DDSURFACEDATA* lpDstSD, DWORD dwPalNum);
void DDDrawLine(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DWORD dwColor);
void DDDrawLineSurface(DDSURFACEDATA* lpDstSD, DWORD dwColor);
bool D3DBeginScene();
void D3DEndScene();
bool D3DSetRenderTarget(DDSURFACEDATA* lpSD);

// Transparent colour of a Direct3D destination: the back buffer's or the textures'.
D3DCOLOR D3DTransmitOf(const DDSURFACEDATA* lpSD);
// Writes the quad of a blit into a vertex array: top-left, bottom-left, top-right,
// bottom-right, positions at the pixel edges minus 0.5, texture coordinates divided by
// the source's allocated size.
void D3DMakeQuad(DTVERTEX* v, int x, int y, int w, int h, const DDSURFACEDATA* lpSrcSD, int sx, int sy, int sw, int sh,
                 D3DCOLOR dwDiffuse);
