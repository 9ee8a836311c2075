/*
 * Collects textured quads and one-colour fills in two module-wide lists and draws them through
 * Direct3D when they are flushed. A batch goes from DDBatchBegin through DDBatchQueue to
 * DDBatchFlush, which cuts the list into runs of equal state for DrawRun. The fills take the same
 * path from D3DBeginPrim to D3DFlushPrim, cut by target only. DDBltCircle and DDDebugText break
 * their picture into small blits and, under Direct3D, put a batch around them. Beginning either
 * collection drops what was queued and not flushed.
 */
#include "runtime/draw/ddbatch.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "runtime/base/log.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddsurface.h"

namespace {

// One queued quad.
struct DDBATCHENTRY {
  // The sheet's base number plus the queue position; it decides the order only in a sorted batch.
  int nKey;
  DDSURFACEDATA* lpDstSD;
  DDSURFACEDATA* lpSrcSD;
  int x, y, w, h;
  int sx, sy, sw, sh;
  DWORD dwFlags;
  D3DCOLOR dwDiffuse;
  DWORD dwColorOp;
  DWORD dwAlphaOp;
  int nReserved;
};

// One queued fill.
struct DDPRIMENTRY {
  DDSURFACEDATA* lpDstSD;
  int x, y, w, h;
  D3DCOLOR dwColor;
};

struct cBatch {
  bool bOpen = false;
  bool bSort = false;
  std::vector<DDBATCHENTRY> entries;
  int nSequence = 0;
  // Each registered sheet with its base number, in the order of registration.
  std::vector<std::pair<DDSURFACEDATA*, int>> sources;
  std::vector<DTVERTEX> vertices;
} g_batch;

struct cPrim {
  bool bOn = false;
  std::vector<DDPRIMENTRY> entries;
  std::vector<DTVERTEX> vertices;
} g_prim;

// A run's quads are indexed with 16-bit numbers: at most this many quads per draw.
constexpr size_t kMaxQuadsPerRun = 65536 / 4;

// Vertex and index buffers of n quads; false (with the report line) when they cannot be made.
bool MakeBuffers(const std::vector<DTVERTEX>& v, IDirect3DVertexBuffer9*& vb, IDirect3DIndexBuffer9*& ib) {
  // Whatever was made before a failure stays in vb or ib. Both callers start with null pointers
  // and release the two after either result.
  const UINT n = static_cast<UINT>(v.size() / 4);
  if (FAILED(D3DCreateQuadBuffer(n, &vb))) {
    WriteReportEC("CreateVertexBuffer Err");
    return false;
  }
  void* p = nullptr;
  if (FAILED(vb->Lock(0, n * DT_QUAD_BYTES, &p, 0)) || !p) return false;
  std::copy(v.begin(), v.end(), static_cast<DTVERTEX*>(p));
  vb->Unlock();
  if (FAILED(lpDevice->CreateIndexBuffer(n * 4 * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib,
                                         nullptr))) {
    WriteReportEC("CreateVertexBuffer Err");
    return false;
  }
  if (FAILED(ib->Lock(0, n * 4 * sizeof(WORD), &p, 0)) || !p) return false;
  WORD* idx = static_cast<WORD*>(p);
  // The indices simply count up. A full run of 16384 quads ends at 65535, the last number that a
  // WORD holds.
  for (UINT i = 0; i < n * 4; ++i) idx[i] = static_cast<WORD>(i);
  ib->Unlock();
  return true;
}

bool SameRun(const DDBATCHENTRY& a, const DDBATCHENTRY& b) {
  // DrawRun takes the surfaces, flags and colour operations from the first quad alone, so quads
  // may share a run only when these agree.
  return a.lpSrcSD == b.lpSrcSD && a.lpDstSD == b.lpDstSD && a.dwDiffuse == b.dwDiffuse && a.dwFlags == b.dwFlags &&
         a.dwColorOp == b.dwColorOp && a.dwAlphaOp == b.dwAlphaOp && a.nReserved == b.nReserved;
}

HRESULT DrawRun(const DDBATCHENTRY* run, size_t n) {
  DDSURFACEDATA* dst = run[0].lpDstSD;
  DDSURFACEDATA* src = run[0].lpSrcSD;
  // A run whose sheet has no texture, or whose target has no surface, is dropped and counts as 0.
  if (!src->lpDT || !src->lpDT->lpTexture || !dst->lpDT || !dst->lpDT->lpSurface) return 0;
  g_batch.vertices.resize(n * 4);
  for (size_t k = 0; k < n; ++k) {
    const DDBATCHENTRY& e = run[k];
    D3DMakeQuad(&g_batch.vertices[k * 4], e.x, e.y, e.w, e.h, src, e.sx, e.sy, e.sw, e.sh, e.dwDiffuse);
  }
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  HRESULT hr = 0;
  // The order matters: the buffers come first, so a failure there leaves the scene and the render
  // target untouched.
  if (MakeBuffers(g_batch.vertices, vb, ib) && D3DBeginScene() && D3DSetRenderTarget(dst)) {
    const bool bClear = run[0].dwFlags == 0 && src->lpDT->bColorKey;
    const D3DCOLOR dwClear = D3DTransmitOf(dst);
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, run[0].dwColorOp);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, run[0].dwAlphaOp);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    lpDevice->SetStreamSource(0, vb, 0, sizeof(DTVERTEX));
    lpDevice->SetIndices(ib);
    lpDevice->SetFVF(DT_FVF);
    for (size_t k = 0; k < n; ++k) {
      // An opaque quad of a colour-keyed sheet clears its rectangle just before it is
      // drawn, so overlapping quads of one run give the pixels of unbatched drawing.
      if (bClear) {
        const DDBATCHENTRY& e = run[k];
        // The right and bottom edges are exclusive: x 10 with width 32 gives 10 to 42.
        const D3DRECT rc{e.x, e.y, e.x + e.w, e.y + e.h};
        lpDevice->Clear(1, &rc, D3DCLEAR_TARGET, dwClear, 1.0f, 0);
      }
      const UINT first = static_cast<UINT>(k * 4);
      // Each quad is a strip of its own with 4 vertices and 2 triangles; quad 2 starts at index 8.
      // Separate calls leave room for the clear between quads and keep one strip from running into
      // the next.
      hr = lpDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, first, 4, first, 2);
    }
    // The device lets go of the index buffer before it is released below, and drawing returns to
    // the resting target.
    lpDevice->SetIndices(nullptr);
    D3DSetRenderTarget(lpDTCon->lpRestSD);
  }
  SafeRelease(vb);
  SafeRelease(ib);
  g_batch.vertices.clear();
  return hr;
}

void ReleaseVectors() {
  g_batch.entries.clear();
  g_batch.sources.clear();
  g_batch.vertices.clear();
  g_batch.nSequence = 0;
  g_prim.entries.clear();
  g_prim.vertices.clear();
}

}  // namespace

// Without the Direct3D state the answer is false, so the blits do not queue.
bool DDBatchIsOpen() { return lpDTCon && g_batch.bOpen; }
bool D3DPrimIsOn() { return lpDTCon && g_prim.bOn; }

void DDBatchBegin(int bSort) {
  if (!lpDTCon) return;
  g_batch.bOpen = true;
  g_batch.bSort = bSort != 0;
  g_batch.entries.clear();
  g_batch.sources.clear();
  g_batch.vertices.clear();
  g_batch.nSequence = 0;
}

void DDBatchRegisterSurface(DDSURFACEDATA* lpSD) {
  if (!lpDTCon || !g_batch.bOpen || !g_batch.bSort) return;
  // A sheet registered twice keeps its first base number and so its place in the drawing order.
  for (const auto& s : g_batch.sources)
    if (s.first == lpSD) return;
  // The bases are 100000, 200000 and so on. Sheets that were not registered use base 0 and are
  // drawn before them.
  g_batch.sources.emplace_back(lpSD, static_cast<int>(g_batch.sources.size()) * 100000 + 100000);
}

void DDBatchQueue(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int sw,
                  int sh, DWORD dwFlags) {
  int nBase = 0;
  if (g_batch.bSort) {
    for (const auto& s : g_batch.sources)
      if (s.first == lpSrcSD) nBase = s.second;
  }
  // The sequence runs through all sheets: quad 7 of the second registered sheet gets 200007. The
  // ranges stay apart as long as a batch holds no more than 100000 quads. Diffuse colour and
  // operations are copied now, so a change made before the flush affects later quads only.
  g_batch.entries.push_back(DDBATCHENTRY{nBase + g_batch.nSequence++, lpDstSD, lpSrcSD, x, y, w, h, sx, sy, sw, sh,
                                         dwFlags, lpDTCon->dwDiffuse, lpDTCon->dwColorOp, lpDTCon->dwAlphaOp, 0});
}

int DDBatchFlush() {
  if (!lpDTCon) return 0;
  HRESULT hr = 0;
  auto& e = g_batch.entries;
  if (!e.empty()) {
    const auto byKey = [](const DDBATCHENTRY& a, const DDBATCHENTRY& b) { return a.nKey < b.nKey; };
    // Blits of one sheet come in order already: a stable sort would only move them.
    if (g_batch.bSort && !std::is_sorted(e.begin(), e.end(), byKey)) std::stable_sort(e.begin(), e.end(), byKey);
    size_t i = 0;
    // Only neighbours are joined, which keeps the drawing order: sheets A A B A make three runs.
    while (i < e.size()) {
      size_t j = i + 1;
      while (j < e.size() && j - i < kMaxQuadsPerRun && SameRun(e[i], e[j])) ++j;
      // The result returned at the end is that of the last run.
      hr = DrawRun(&e[i], j - i);
      i = j;
    }
  }
  g_batch.entries.clear();
  g_batch.sources.clear();
  g_batch.nSequence = 0;
  g_batch.bOpen = false;
  return hr;
}

void D3DBeginPrim() {
  if (!lpDTCon) return;
  g_prim.entries.clear();
  g_prim.vertices.clear();
  g_prim.bOn = true;
}

void D3DPrimQueue(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, D3DCOLOR dwColor) {
  g_prim.entries.push_back(DDPRIMENTRY{lpDstSD, x, y, w, h, dwColor});
}

void D3DFlushPrim() {
  if (!lpDTCon) return;
  auto& e = g_prim.entries;
  size_t i = 0;
  while (i < e.size()) {
    // The colour lies in the vertices, so fills of different colours share a run and only a new
    // target or the index limit ends it.
    size_t j = i + 1;
    while (j < e.size() && j - i < kMaxQuadsPerRun && e[j].lpDstSD == e[i].lpDstSD) ++j;
    DDSURFACEDATA* dst = e[i].lpDstSD;
    g_prim.vertices.resize((j - i) * 4);
    for (size_t k = i; k < j; ++k)
      D3DMakeQuad(&g_prim.vertices[(k - i) * 4], e[k].x, e[k].y, e[k].w, e[k].h, nullptr, 0, 0, 0, 0, e[k].dwColor);
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    if (MakeBuffers(g_prim.vertices, vb, ib) && D3DBeginScene() && D3DSetRenderTarget(dst)) {
      // The colour comes from the diffuse argument alone, so the texture bound below does not show
      // in the fill.
      lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
      lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
      lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
      lpDevice->SetTexture(0, WorkSD.lpDT ? WorkSD.lpDT->lpTexture : nullptr);
      lpDevice->SetStreamSource(0, vb, 0, sizeof(DTVERTEX));
      lpDevice->SetIndices(ib);
      lpDevice->SetFVF(DT_FVF);
      for (size_t k = 0; k < j - i; ++k) {
        const UINT first = static_cast<UINT>(k * 4);
        lpDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, first, 4, first, 2);
      }
      lpDevice->SetIndices(nullptr);
      D3DSetRenderTarget(lpDTCon->lpRestSD);
    }
    SafeRelease(vb);
    SafeRelease(ib);
    i = j;
  }
  e.clear();
  g_prim.vertices.clear();
  // Collecting ends only after the list is drawn and emptied; the next fills need a new
  // D3DBeginPrim.
  g_prim.bOn = false;
}

// Closes both collections and discards queued quads without drawing them.
void DDBatchRelease() {
  g_batch.bOpen = false;
  g_prim.bOn = false;
  ReleaseVectors();
}

int DDBltCircle(DDSURFACEDATA* lpDstSD, int cx, int cy, int nHalfWidth, int nHalfHeight, int nRadius, int nBand,
                DDSURFACEDATA* lpSrcSD, int scx, int scy, DWORD dwFlags) {
  if (nRadius <= 0 || nBand <= 0 || !lpDstSD || !lpSrcSD) return 0;
  // Both surfaces are resolved before the batch opens, ahead of any strip that uses them.
  D3DResolveMirror(lpDstSD);
  D3DResolveMirror(lpSrcSD);
  // The columns are cut to the half-width window and to the sheet, so no strip reads outside the
  // sheet's width.
  const int ul = std::max(scx - nHalfWidth, 0);
  const int ur = std::min(scx + nHalfWidth, lpSrcSD->nWidth);
  DDBatchBegin(0);
  // Squared in 64 bits, as a radius above 46340 would overflow an int.
  const long long r2 = static_cast<long long>(nRadius) * nRadius;
  // Strips run from the bottom up. Radius 8 and band 4 give the starts 7, 3, -1 and -5; the strip
  // at 7 has its middle row at 9, outside the circle, and is skipped.
  for (int i = nRadius - 1; i >= -nRadius; i -= nBand) {
    // Starts below the window are passed over. Since i only falls, the first start above the
    // window ends the loop.
    if (i >= nHalfHeight) continue;
    if (i < -nHalfHeight) break;
    // The strip covers rows i .. i + band - 1, cut to the half-height window.
    const int top = i;
    const int bottom = std::min(i + nBand, nHalfHeight);
    if (bottom <= top) continue;
    // The middle row sets the width of the whole strip: start 3 with band 4 measures row 5, and
    // radius 8 gives a half width of 6.
    const int mid = nBand == 1 ? i : i + nBand / 2;
    const long long m2 = static_cast<long long>(mid) * mid;
    if (m2 > r2) continue;
    int s = static_cast<int>(std::sqrt(static_cast<double>(r2 - m2)));
    // At the centre row the root equals the radius; one less keeps the widest strip inside it.
    if (s >= nRadius) s = nRadius - 1;
    int sl = scx - s;
    const int sr = std::min(scx + s, ur);
    int dx = cx - s;
    if (sl < ul) {
      // The target moves by as much as the source loses on the left. With cx 100, scx 50, s 40 and
      // ul 30, the source goes from 10 to 30 and the target from 60 to 80.
      dx += ul - sl;
      sl = ul;
    }
    const int w = sr - sl;
    if (w <= 0) continue;
    const int h = bottom - top;
    if (lpDTCon)
      DDBltStretch(lpDstSD, dx, cy + top, w, h, lpSrcSD, sl, scy + top, w, h, dwFlags);
    else
      DDBlt(lpDstSD, dx, cy + top, w, h, lpSrcSD, sl, scy + top, dwFlags);
  }
  // Draws the collected strips; without Direct3D they are already drawn and this returns 0.
  return DDBatchFlush();
}

void DDDebugText(DDSURFACEDATA* lpDstSD, int x, int y, int nCellW, int nCellH, DDSURFACEDATA* lpGlyphSD,
                 const char* text) {
  if (!text) return;
  // The glyphs are collected and drawn together at the end. This replaces a batch the caller may
  // have open.
  if (lpDTCon) DDBatchBegin(0);
  int pen = 0;
  int cy = y;
  for (const char* p = text; *p; ++p) {
    const signed char c = static_cast<signed char>(*p);
    if (c == '\n') {
      cy += nCellH;
      pen = 0;
      continue;
    }
    const int b = static_cast<unsigned char>(c);
    const int col = c & 15;
    // The mask removes the sign bits that the shift brings in for characters from 0x80 up. 'A'
    // (0x41) is column 1, row 4; 0xB1 has row 11, which becomes 1, and 0xC0 has row 12, which
    // becomes 8.
    int row = (c >> 4) & 15;
    if (b >= 0xA6 && b <= 0xBF)
      row -= 10;
    else if (b >= 0xC0 && b <= 0xDD)
      row -= 4;
    DDBlt(lpDstSD, x + pen, cy, nCellW, nCellH, lpGlyphSD, col * nCellW, row * nCellH, 1);
    pen += nCellW;
    // The pen counts from x, not from the screen's left edge, so the wrap comes after one screen
    // width of text wherever it starts.
    if (pen >= g_DD.nWidth) {
      cy += nCellH;
      pen = 0;
    }
  }
  if (lpDTCon) DDBatchFlush();
}

void DDDebugPrintf(DDSURFACEDATA* lpDstSD, int x, int y, int nCellW, int nCellH, DDSURFACEDATA* lpGlyphSD,
                   const char* format, ...) {
  char buf[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof(buf), format, args);  // bounded: a longer text is cut
  va_end(args);
  DDDebugText(lpDstSD, x, y, nCellW, nCellH, lpGlyphSD, buf);
}
