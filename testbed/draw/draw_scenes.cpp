/*
 * Writes the scenes' bitmaps, runs the drawing layer in one mode, draws a scene into the back
 * buffer and reads the pixels back, raw or as presented. WriteBitmaps must come first, because
 * StartLayer takes the palette and the transparent colour from the same folder that the scene
 * surfaces load from. A cSceneSurfaces is meant to live between a successful StartLayer and
 * StopLayer. The back buffer, palette tables and device are globals of the layer, so one layer
 * runs at a time. Drawing depends on the scene, the mode and the frame number, not on time or
 * chance, which makes results comparable between runs.
 */
#include "testbed/draw/draw_scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/host/host.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"
#include "testbed/bmp_file.h"
#include "testbed/draw/rotate.h"

namespace drawscene {

namespace {

// Palette number i of every scene bitmap; number 0 is magenta, the transparent colour.
std::uint32_t PaletteColour(unsigned i) { return i == 0 ? 0xFF00FFu : ((i * 37 & 255) << 16) | (i << 8) | (255 - i); }

// An 8-bit BMP whose pixels are palette numbers from fn(x, y).
void WriteBmp8(const std::filesystem::path& file, int w, int h, const std::function<int(int, int)>& fn) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  s.bitCount = 8;
  for (unsigned i = 0; i < 256; ++i) s.palette.push_back(PaletteColour(i));
  // Holding fn by reference is enough: WriteBmpFile calls pixel before this function returns.
  s.pixel = [&fn](int x, int y) { return static_cast<std::uint32_t>(fn(x, y)); };
  WriteBmpFile(file.string(), s);
}

std::string Win(const std::filesystem::path& dir, const char* name) {
  return WindowsPathFromHost((dir / name).string());
}

// No window is created; the layer just gets a non-null handle.
HWND SceneWindow() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000)); }

// Fills the whole back buffer with palette number n (its colour under Direct3D).
void FillBack(DWORD n) {
  // Direct3D needs a real colour, so the palette number is converted and given full alpha;
  // DirectDraw gets the number itself.
  if (DDIsD3D())
    DDDrawLineSurface(&BackBufferSD, PalNumToRGB(n) | 0xFF000000u);
  else
    DDFillSurface(&BackBufferSD, n);
}

// The rotated quad: under Direct3D a textured quad with turned corners, under DirectDraw
// a software rotation with nearest pixels and the colour key.
void DrawRotated(DDSURFACEDATA* dst, DDSURFACEDATA* src, int cx, int cy, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const int w = src->nWidth, h = src->nHeight;
  if (DDIsD3D()) {
    DTVERTEX v[4];
    // Corners relative to the centre, in the order left top, left bottom, right top, right bottom,
    // which a two-triangle strip needs to cover the whole quad.
    const double px[4] = {-w / 2.0, -w / 2.0, w / 2.0, w / 2.0}, py[4] = {-h / 2.0, h / 2.0, -h / 2.0, h / 2.0};
    const float uu[4] = {0, 0, 1, 1}, vv[4] = {0, 1, 0, 1};
    // The half pixel taken off lines texels up with pixel centres, as Direct3D 9 expects: an
    // unturned 64x32 sprite centred on (40, 30) starts at (7.5, 13.5). The texture may be
    // allocated larger than the image, so u and v are scaled: 64 pixels in a 128 wide texture end
    // at u = 0.5.
    for (int i = 0; i < 4; ++i)
      v[i] = DTVERTEX{static_cast<float>(cx + px[i] * c - py[i] * s - 0.5),
                      static_cast<float>(cy + px[i] * s + py[i] * c - 0.5),
                      0.0f,
                      1.0f,
                      0xFFFFFFFFu,
                      uu[i] * w / src->nAllocWidth,
                      vv[i] * h / src->nAllocHeight};
    void* p = nullptr;
    // The quad goes through the source surface's own vertex buffer; if it can't be locked, nothing
    // is drawn.
    if (FAILED(src->lpDT->lpVB->Lock(0, DT_QUAD_BYTES, &p, 0))) return;
    std::copy(v, v + 4, static_cast<DTVERTEX*>(p));
    src->lpDT->lpVB->Unlock();
    if (!D3DBeginScene() || !D3DSetRenderTarget(dst)) return;
    // Texture colour times the white vertex colour leaves the texture unchanged, and alpha comes
    // from the texture alone.
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    lpDevice->SetStreamSource(0, src->lpDT->lpVB, 0, sizeof(DTVERTEX));
    lpDevice->SetFVF(DT_FVF);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // The target set above would otherwise stay in force for whatever is drawn next.
    D3DSetRenderTarget(lpDTCon->lpRestSD);
    return;
  }
  cSurfaceLock d(dst), sl(src);
  if (!d.IsLocked() || !sl.IsLocked()) return;
  // The lock's pitch counts pixels, but RotateNearest steps in bytes: a pitch of 640 at 16 bits
  // becomes 1280.
  const std::ptrdiff_t dp = std::ptrdiff_t{d.m_nPitch} * d.m_nBytesPerPixel;
  const std::ptrdiff_t sp = std::ptrdiff_t{sl.m_nPitch} * sl.m_nBytesPerPixel;
  const int dw = dst->nWidth, dh = dst->nHeight;
  // The destination's depth picks the pixel type for both surfaces, so they must share one depth;
  // Load asks for g_DD.nBpp.
  if (d.m_nBpp == 8)
    RotateNearest<BYTE>(d.m_lpPixels, dp, dw, dh, sl.m_lpPixels, sp, w, h, cx, cy, angle, dwColorKey);
  else if (d.m_nBpp == 16)
    RotateNearest<WORD>(d.m_lpPixels, dp, dw, dh, sl.m_lpPixels, sp, w, h, cx, cy, angle, dwColorKey);
  else
    RotateNearest<DWORD>(d.m_lpPixels, dp, dw, dh, sl.m_lpPixels, sp, w, h, cx, cy, angle, dwColorKey);
}

// A failure is only printed, and the caller goes on with its next surface.
void Load(DDSURFACEDATA* sd, const std::filesystem::path& dir, const char* name, int bColorKey, int nMirrorW = 0,
          int nMirrorH = 0) {
  if (DDCreateSurfaceFromFile(sd, Win(dir, name).c_str(), bColorKey, g_DD.nBpp, 0, 0, nullptr, 0, nMirrorW, nMirrorH,
                              0) != 0)
    std::fprintf(stderr, "%s could not be loaded\n", name);
}

// A blend is a pair: an ARGB diffuse colour, then a texture operation. Alpha 0x80 is 128 of 255,
// about half, and white keeps the colours as they are.
const int kHalfBlend[2] = {static_cast<int>(0x80FFFFFFu), D3DTOP_MODULATE};

}  // namespace

const std::vector<Mode>& Modes() {
  static const std::vector<Mode> modes = {
      {true, 16, "D3D16"}, {true, 32, "D3D32"}, {false, 8, "DD8"}, {false, 16, "DD16"}, {false, 32, "DD32"}};
  return modes;
}

const std::vector<Scene>& Scenes() {
  // The names are also keys: Draw, and for some scenes the constructor, compares them as strings.
  // A name Draw doesn't know yields just the plain background.
  static const std::vector<Scene> scenes = {{"reference", 640, 480}, {"stretch", 320, 200}, {"mirror", 320, 200},
                                            {"rotation", 320, 200},  {"palette", 320, 200}, {"colourkey", 320, 200},
                                            {"alpha", 320, 200}};
  return scenes;
}

void WriteBitmaps(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  // Below eight rows of number 0, each palette number appears once in a 16x16 grid: pixel (3, 10)
  // is 16 * 2 + 3 = 35.
  WriteBmp8(dir / "pal.bmp", 16, 24, [](int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; });
  for (int i = 0; i < 4; ++i)
    WriteBmp8(dir / ("layer" + std::to_string(i) + ".bmp"), 640, 480, [i](int x, int y) {
      // Upper layers are mostly transparent with bands of colour, as parallax layers are.
      if (i > 0 && ((x / 16 + y / 24 + i) % 3) != 0) return 0;
      // The result stays within 1 to 254, so a drawn pixel never turns into the key. In layer 1,
      // (16, 0) is transparent since (1 + 0 + 1) % 3 is 2, while (32, 0) passes and gets 1 + (4 +
      // 0 + 40) = 45.
      return 1 + ((x / 8 + y / 8 + i * 40) % 254);
    });
  // Eight by eight cells of 32 pixels, each a disc of radius 14 (196 is 14 squared) on transparent
  // ground. The disc's number tells the cell: the one at (96, 32) is 1 + 3 + 8 = 12.
  WriteBmp8(dir / "sheet.bmp", 256, 256, [](int x, int y) {
    const int cx = x % 32 - 16, cy = y % 32 - 16;
    return cx * cx + cy * cy < 196 ? 1 + (x / 32 + y / 32 * 8) % 254 : 0;
  });
  WriteBmp8(dir / "quad.bmp", 64, 64, [](int x, int y) { return 1 + (x + y) % 254; });
  // Every seventh diagonal is transparent; the other pixels run from 5 to 104.
  WriteBmp8(dir / "rot.bmp", 128, 64, [](int x, int y) { return (x + y) % 7 ? 5 + x % 100 : 0; });
  // Two 32x32 cells with no symmetry along either axis, a keyed notch in each.
  WriteBmp8(dir / "cells.bmp", 64, 32, [](int x, int y) {
    // The notch is 11 by 10 pixels at the cell's top right, so where it ends up shows which way a
    // copy was flipped. The cells differ in colour as well: (0, 0) is 1 and (32, 0) is 157.
    const int cx = x % 32;
    if (cx > 20 && y < 10) return 0;
    return 1 + (x * 3 + y * 5 + (x / 32) * 60) % 250;
  });
}

bool StartLayer(const Mode& m, int w, int h, const std::filesystem::path& dir) {
  SetMessageBoxEcho(false);
  if (!DDInit(m.bD3D, SceneWindow(), w, h, m.nBpp, 0, 0, 1, 60, 0, nullptr, nullptr, 0)) {
    // Clears up after a start that failed midway, so a caller owes StopLayer only after true.
    DDUnInit();
    return false;
  }
  const std::string pal = Win(dir, "pal.bmp");
  if (!DDLoadPaletteFromFile(PaletteTable, pal.c_str()) || !DDSetTransmit(pal.c_str())) {
    DDUnInit();
    return false;
  }
  // ScreenPalette must be filled before SetEntries hands it to the palette object, which is
  // skipped when there is none.
  std::memcpy(ScreenPalette, PaletteTable, sizeof(ScreenPalette));
  if (lpDDPal) lpDDPal->SetEntries(0, 0, 256, ScreenPalette);
  return true;
}

void Present() {
  // DDFLIP_WAIT makes Flip retry while the surface is busy instead of returning an error.
  if (DDIsD3D())
    DDPresent(0, 0, nullptr);
  else if (PrimarySD.lpDD && PrimarySD.lpDD->lpDDS)
    PrimarySD.lpDD->lpDDS->Flip(nullptr, DDFLIP_WAIT);
}

void StopLayer() { DDUnInit(); }

cSceneSurfaces::cSceneSurfaces(const std::string& scene, const std::filesystem::path& dir) : m_scene(scene) {
  if (scene == "reference") {
    // Layer 0 is the opaque ground and gets no colour key; Draw applies the same i > 0 test.
    for (int i = 0; i < 4; ++i) Load(&m_layers[i], dir, ("layer" + std::to_string(i) + ".bmp").c_str(), i > 0);
    Load(&m_sheet, dir, "sheet.bmp", 1);
    Load(&m_quad, dir, "quad.bmp", 0);
    Load(&m_rot, dir, "rot.bmp", 1);
    return;
  }
  Load(&m_sheet, dir, "sheet.bmp", 1);
  Load(&m_quad, dir, "quad.bmp", 0);
  Load(&m_cells, dir, "cells.bmp", 1);
  if (scene == "rotation") Load(&m_rot, dir, "rot.bmp", 1);
  if (scene == "mirror") {
    // The bitmap of m_cells again, with mirror sizes of one cell's width (32) and half a cell's
    // height (16).
    Load(&m_cellsMW, dir, "cells.bmp", 1, 32, 0);
    Load(&m_cellsMH, dir, "cells.bmp", 1, 0, 16);
  }
  if (scene == "colourkey") {
    // Draw blits into both surfaces: m_work is a render target in video memory, m_soft takes the
    // system-memory path.
    DDCreateSurface(&m_work, 64, 64, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0);
    DDCreateSurface(&m_soft, 48, 48, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0);
  }
}

cSceneSurfaces::~cSceneSurfaces() {
  // The whole set is passed whatever the scene loaded; unused surfaces are still zeroed by their
  // initialisers.
  for (DDSURFACEDATA* sd : {&m_layers[0], &m_layers[1], &m_layers[2], &m_layers[3], &m_sheet, &m_quad, &m_rot, &m_cells,
                            &m_cellsMW, &m_cellsMH, &m_work, &m_soft})
    DDReleaseSurface(sd);
}

void cSceneSurfaces::Draw(int f) {
  DDSURFACEDATA* bb = &BackBufferSD;
  if (m_scene == "reference") {
    // Back to front; the opaque layer 0 covers the last frame, so this scene needs no fill.
    for (int i = 0; i < 4; ++i) DDBlt(bb, 0, 0, 640, 480, &m_layers[i], 0, 0, i > 0 ? 1 : 0);
    DDBatchBegin(1);
    DDBatchRegisterSurface(&m_sheet);
    for (int i = 0; i < 2000; ++i) {
      // x runs from -16 to 623 and y from -16 to 463, so some sprites are cut at each edge. Sprite
      // 10 in frame 2 lands at (320, 36) and shows the sheet cell at (64, 32).
      const int x = (i * 97 + f * 3) % 640 - 16, y = (i * 53 + f) % 480 - 16;
      DDBlt(bb, x, y, 32, 32, &m_sheet, (i % 8) * 32, ((i / 8) % 8) * 32, 1);
    }
    // Flushed before the alpha operation changes, so that the sprites lie under the blended quads.
    DDBatchFlush();
    D3DSetAlphaOp(D3DTOP_MODULATE);
    for (int i = 0; i < 200; ++i)
      DDBltStretchBlend(bb, (i * 131) % 600, (i * 71) % 440, 64, 64, &m_quad, 0, 0, 64, 64, 0, kHalfBlend);
    D3DResetAlphaOp();
    DrawRotated(bb, &m_rot, 320, 240, 0.5 + f * 0.01);
    return;
  }
  // The small scenes: 320x200, the smallest full screen; things cut by an edge are
  // placed against the real edges.
  const int W = bb->nWidth, H = bb->nHeight;
  // Wipes the previous frame. The small scenes ignore f, so each of their frames is the same.
  FillBack(7);
  if (m_scene == "stretch") {
    DDBltStretch(bb, 4, 4, 100, 30, &m_quad, 0, 0, 64, 64, 0);        // wider, flatter
    DDBltStretch(bb, 110, 4, 20, 20, &m_quad, 0, 0, 64, 64, 0);       // smaller
    DDBltStretch(bb, 4, 40, 48, 48, &m_sheet, 32, 32, 32, 32, 1);     // keyed, 1.5 times
    DDBltStretch(bb, 56, 40, 13, 13, &m_sheet, 64, 0, 32, 32, 1);     // keyed, smaller
    DDBltStretch(bb, 80, 95, 40, 40, &m_cells, 8, 4, 24, 20, 1);      // part of a sheet
    DDBltStretch(bb, 140, 40, 3, 90, &m_quad, 10, 0, 1, 64, 0);       // one column, tall
    // Clipping has to cut the source in proportion: 20 of 64 columns are hidden, so the visible
    // part starts at source column 10 of 32.
    DDBltStretch(bb, -20, H - 30, 64, 40, &m_quad, 0, 0, 32, 32, 0);  // off the left and bottom
    DDBltStretch(bb, W - 30, 60, 64, 64, &m_sheet, 0, 0, 32, 32, 1);  // off the right
    DDBltStretch(bb, W - 1, 140, 64, 32, &m_quad, 0, 0, 32, 16, 0);   // one column left
    DDBltStretch(bb, 200, -12, 30, 30, &m_cells, 32, 0, 32, 32, 1);   // off the top
  } else if (m_scene == "mirror") {
    DDBlt(bb, 4, 4, 64, 32, &m_cells, 0, 0, 1);
    DDBlt(bb, 4, 40, 64, 32, &m_cellsMW, 0, 0, 1);
    DDBlt(bb, 4, 76, 64, 32, &m_cellsMH, 0, 0, 1);
    // A negative source size reads backwards from the far edge: start 64 with width -64 covers
    // columns 63 down to 0.
    DDBltStretch(bb, 80, 4, 64, 32, &m_cells, 64, 0, -64, 32, 1);
    DDBltStretch(bb, 80, 40, 64, 32, &m_cells, 0, 32, 64, -32, 1);
    DDBltStretch(bb, 80, 76, 64, 32, &m_cells, 64, 32, -64, -32, 0);
    DDBltStretch(bb, 150, 4, 96, 20, &m_cells, 64, 32, -64, -32, 1);          // flipped and scaled
    DDBltStretch(bb, W - 30, H - 20, 48, 40, &m_cells, 32, 32, -32, -32, 1);  // flipped, off two edges
    DDBlt(bb, -10, H - 20, 64, 32, &m_cellsMW, 0, 0, 0);
    DDBlt(bb, 150, 40, 64, 32, &m_cellsMH, 0, 0, 0);
  } else if (m_scene == "rotation") {
    // The unturned case should cover exactly columns 8 to 71 and rows 14 to 45. Angles are
    // radians, and positive ones turn clockwise on screen, as y grows downwards.
    DrawRotated(bb, &m_cells, 40, 30, 0.0);
    DrawRotated(bb, &m_cells, 120, 30, 0.7);
    DrawRotated(bb, &m_cells, 40, 90, 2.2);
    DrawRotated(bb, &m_cells, 200, 100, 1.5708);
    DrawRotated(bb, &m_rot, 240, 40, -0.3);
    DrawRotated(bb, &m_cells, W - 10, H - 10, 3.9);  // partly off screen
  } else if (m_scene == "palette") {
    // Sixteen swatches a row, 10x7 each: number 35 goes to column 3, row 2, at (30, 14).
    for (DWORD n = 0; n < 256; ++n)
      DDFillRect(bb, static_cast<int>(n % 16) * 10, static_cast<int>(n / 16) * 7, 10, 7, n);
    DDBlt(bb, 170, 4, 64, 64, &m_quad, 0, 0, 0);
    DDBlt(bb, 170, 80, 64, 32, &m_cells, 0, 0, 1);
    DDBlt(bb, 240, 4, 64, 64, &m_sheet, 0, 64, 1);
  } else if (m_scene == "colourkey") {
    // Sprites 0, 4 and 8 are copied opaque, the others keyed; sprite 0 starts at x = -8 and is cut
    // by the left edge.
    for (int i = 0; i < 12; ++i)
      DDBlt(bb, i * 13 - 8, (i % 3) * 30 + 2, 32, 32, &m_sheet, (i % 8) * 32, 0, i % 4 ? 1 : 0);
    // An opaque copy of a keyed cell keeps its transparent pixels transparent; the work
    // surface then goes down keyed twice.
    DDFillSurface(&m_work, 0);
    DDBlt(&m_work, 0, 0, 32, 32, &m_sheet, 96, 32, 0);
    // Clipped by the work surface itself: from x = 24 only 40 of the 64 columns fit.
    DDBlt(&m_work, 24, 24, 64, 32, &m_cells, 0, 0, 1);
    DDBlt(bb, 10, 100, 64, 64, &m_work, 0, 0, 1);
    DDBlt(bb, 100, 90, 64, 64, &m_work, 0, 0, 1);
    DDBlt(bb, W - 40, H - 40, 64, 64, &m_work, 0, 0, 1);
    // The software path: keyed copies into a system-memory texture and out again.
    DDFillSurface(&m_soft, 0);
    DDBlt(&m_soft, 0, 0, 32, 32, &m_sheet, 32, 64, 1);
    DDBlt(&m_soft, 20, 16, 32, 32, &m_cells, 32, 0, 1);
    // The same surface keyed, then opaque, so the pair differs only where m_soft holds the key
    // colour.
    DDBlt(bb, 180, 100, 48, 48, &m_soft, 0, 0, 1);
    DDBlt(bb, 240, 100, 48, 48, &m_soft, 0, 0, 0);
  } else if (m_scene == "alpha") {
    // Column i pairs diffuse[i] with ops[i]; the alphas are about a quarter, a half, three
    // quarters and full.
    static const DWORD diffuse[] = {0x40FFFFFFu, 0x80FF8040u, 0xC0FFFFFFu, 0xFF4080FFu};
    static const int ops[] = {D3DTOP_MODULATE, D3DTOP_ADD, D3DTOP_SELECTARG1, D3DTOP_MODULATE};
    D3DSetAlphaOp(D3DTOP_MODULATE);
    for (int i = 0; i < 4; ++i) {
      const int blend[2] = {static_cast<int>(diffuse[i]), ops[i]};
      // Quads 40 wide at steps of 38 overlap by two columns, where one blend falls on another.
      DDBltStretchBlend(bb, 4 + i * 38, 4, 40, 40, &m_quad, 0, 0, 64, 64, 0, blend);
      DDBltStretchBlend(bb, 4 + i * 38, 50, 32, 32, &m_sheet, 0, 32 * i, 32, 32, 1, blend);
      DDBltStretchBlend(bb, 160 + i * 38, 4, 32, 32, &m_quad, 0, 0, 32, 32, 1, blend);  // same size
    }
    D3DResetAlphaOp();
    DDBltBlend(bb, 100, 80, 32, 32, &m_cells, 0, 0, 1, kHalfBlend);
    DDBltBlend(bb, W - 20, H - 20, 64, 32, &m_cells, 0, 0, 1, kHalfBlend);
    // Translucent fills blend under Direct3D; DirectDraw fills plainly.
    if (DDIsD3D()) {
      // The two fills share a 40x15 area, where quarter-strength blue goes over half-strength red.
      DDDrawLine(bb, 0, 90, 80, 20, 0x80FF0000u);
      DDDrawLine(bb, 40, 95, 80, 20, 0x400000FFu);
    } else {
      DDFillRect(bb, 0, 90, 80, 20, 3);
    }
  }
}

std::vector<std::uint8_t> BackBufferBytes() {
  std::vector<std::uint8_t> out;
  cSurfaceLock lock(&BackBufferSD);
  if (!lock.IsLocked()) return out;
  const DDSURFACEDATA* sd = lock.Surface();
  const size_t row = static_cast<size_t>(sd->nWidth) * static_cast<size_t>(lock.m_nBytesPerPixel);
  for (int y = 0; y < sd->nHeight; ++y) {
    // Copying row by row drops the padding when the pitch is wider than the image; 320x200 at 16
    // bits gives 128000 bytes.
    const auto* p = lock.Row<std::uint8_t>(0) + static_cast<ptrdiff_t>(y) * lock.m_nPitch * lock.m_nBytesPerPixel;
    out.insert(out.end(), p, p + row);
  }
  return out;
}

std::vector<std::uint32_t> PresentedFrame(int& w, int& h) {
  std::vector<std::uint32_t> px;
  // After a failure the empty vector is the signal; w and h shouldn't be relied on.
  if (!HostGetLastFrame(px, w, h)) px.clear();
  return px;
}

// The product wraps modulo 2^64, as the hash intends. Zero bytes give the start value, and leading
// zeros are kept, so the text is always 16 digits plus the terminator.
std::string Checksum(const void* data, size_t size) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 0x100000001b3ull;
  }
  char text[17];
  std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace drawscene
