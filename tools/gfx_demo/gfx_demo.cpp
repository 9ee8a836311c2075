// Opens the program's window and draws a test pattern through the drawing layer
// (Direct3D 9 or DirectDraw 7 stand-ins), presenting it frame by frame: colour bars,
// a checkerboard, a bitmap loaded from a BMP file with mirrored cells, colour-keyed
// sprites, blended quads, a flipped stretch, a circle blit and a fill grid. The drawing
// runs on a thread of its own and the main thread shows the frames, as in the game.
//
//   gfx_demo [--ddraw] [--bpp 16|32|8] [--fullscreen] [--novsync] [--frames N]
//            [--save frame.bmp] [--headless]
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/host_sdl.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"
#include "testbed/bmp_file.h"
#include "tools/demo_host.h"

namespace {

struct Options {
  bool d3d = true;
  int bpp = 32;
  bool fullscreen = false;
  bool vsync = true;
  int frames = 0;  // 0: until the window is closed
  std::string save;
  bool headless = false;
};

// The sprite colours; in 8-bit mode they are palette entries 10-12 and 0 is the key.
const std::uint32_t kSpriteRGB[3] = {0xFFD000, 0x20E040, 0x3080FF};

// A 96x32 BMP of three 32x32 cells (a ring, a triangle, an arrow pointing right) on
// magenta, the colour the demo makes transparent; 24 bits, or 8 bits for 8-bit mode.
void WriteSpriteSheet(const std::string& hostPath, bool eightBit) {
  BmpSpec s;
  s.width = 96;
  s.height = 32;
  s.bitCount = eightBit ? 8 : 24;
  if (eightBit) {
    s.palette.assign(256, 0);
    s.palette[0] = 0xFF00FF;
    for (int i = 0; i < 3; ++i) s.palette[static_cast<size_t>(10 + i)] = kSpriteRGB[i];
  }
  s.pixel = [eightBit](int x, int y) -> std::uint32_t {
    const int cell = x / 32, cx = x % 32;
    bool on = false;
    if (cell == 0) {
      const double d = std::hypot(cx - 15.5, y - 15.5);
      on = d > 9 && d < 15;
    } else if (cell == 1) {
      on = y >= 4 && y < 28 && std::abs(cx - 16) <= (y - 4) / 2;
    } else {
      on = (cx < 18 && y >= 12 && y < 20) || (cx >= 18 && cx < 30 && std::abs(y - 16) <= 29 - cx);
    }
    if (eightBit) return on ? static_cast<std::uint32_t>(10 + cell) : 0;
    return on ? kSpriteRGB[cell] : 0xFF00FF;
  };
  WriteBmpFile(hostPath, s);
}

// The depth of the surfaces: DirectDraw in a window draws in the desktop's depth.
int SurfaceDepth() { return (!DDIsD3D() && g_DD.nWindowMode == 1) ? g_DD.nDesktopBpp : g_DD.nBpp; }

// A colour value of the current back end and depth (D3DCOLOR, or a screen pixel).
DWORD Colour(std::uint32_t rgb) {
  if (DDIsD3D()) return 0xFF000000u | rgb;
  if (SurfaceDepth() == 16) return ((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F);
  return rgb;
}

void SetGreyPalette() {
  // 8-bit DirectDraw: a palette of bars and greys, given to the primary surface.
  PALETTEENTRY pal[256];
  for (int i = 0; i < 256; ++i) {
    BYTE g = static_cast<BYTE>(i < 16 ? 0 : (i - 16) * 255 / 239);
    pal[i] = PALETTEENTRY{g, g, g, 0};
  }
  const std::uint32_t bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
  for (int i = 0; i < 8; ++i)
    pal[i + 1] =
        PALETTEENTRY{static_cast<BYTE>(bars[i] >> 16), static_cast<BYTE>(bars[i] >> 8), static_cast<BYTE>(bars[i]), 0};
  for (int i = 0; i < 3; ++i)
    pal[10 + i] = PALETTEENTRY{static_cast<BYTE>(kSpriteRGB[i] >> 16), static_cast<BYTE>(kSpriteRGB[i] >> 8),
                               static_cast<BYTE>(kSpriteRGB[i]), 0};
  if (lpDDPal) lpDDPal->SetEntries(0, 0, 256, pal);
}

void DrawPattern(int frame, DDSURFACEDATA* sheet, DDSURFACEDATA* mirrored) {
  DDSURFACEDATA* bb = &BackBufferSD;
  const int W = g_DD.nWidth, H = g_DD.nHeight;
  const std::uint32_t bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
  const bool eight = !DDIsD3D() && SurfaceDepth() == 8;
  for (int i = 0; i < 8; ++i)
    DDDrawLine(bb, i * W / 8, 0, W / 8 + 1, H / 3, eight ? static_cast<DWORD>(i + 1) : Colour(bars[i]));
  // Checkerboard and grey ramp.
  for (int y = H / 3; y < H; y += 16)
    for (int x = 0; x < W; x += 16)
      DDDrawLine(
          bb, x, y, 16, 16,
          eight ? static_cast<DWORD>(((x + y) / 16 % 2) ? 60 : 80) : Colour(((x + y) / 16 % 2) ? 0x303030 : 0x505050));
  for (int i = 0; i < 32; ++i) {
    std::uint32_t g = static_cast<std::uint32_t>(i * 255 / 31);
    DDDrawLine(bb, i * W / 32, H - 24, W / 32 + 1, 24, eight ? 16 + g * 239 / 255 : Colour(g * 0x010101u));
  }
  if (!sheet->lpDT && !sheet->lpDD) return;
  // The sheet as loaded and its mirrored copy, twice their size.
  DDBltStretch(bb, 32, H / 3 + 16, 192, 64, sheet, 0, 0, 96, 32, 1);
  DDBltStretch(bb, 32, H / 3 + 96, 192, 64, mirrored, 0, 0, 96, 32, 1);
  // A ring of moving keyed sprites.
  for (int k = 0; k < 24; ++k) {
    double a = (frame * 2 + k * 15) * 3.14159265 / 180.0;
    int x = W / 2 + 100 + static_cast<int>(std::cos(a) * 120) - 16;
    int y = H / 3 + 150 + static_cast<int>(std::sin(a) * 110) - 16;
    DDBlt(bb, x, y, 32, 32, sheet, (k % 3) * 32, 0, 1);
  }
  // Half-transparent copies (blended under Direct3D, plain under DirectDraw).
  int blend[2] = {static_cast<int>(0x80FFFFFFu), D3DTOP_MODULATE};
  D3DSetAlphaOp(D3DTOP_MODULATE);
  for (int k = 0; k < 3; ++k) DDBltBlend(bb, 40 + k * 48, H - 96, 32, 32, sheet, k * 32, 0, 1, blend);
  D3DResetAlphaOp();
  // A flipped stretch (mirrored under Direct3D, left out by DirectDraw) and a circle blit.
  DDBltStretch(bb, 240, H / 3 + 16, 64, 64, sheet, 32, 0, -32, 32, 1);
  DDBltCircle(bb, W - 48, H - 72, 16, 16, 12, 1, sheet, 16, 16, 1);
}

void PresentDirectDraw() {
  if (!PrimarySD.lpDD || !BackBufferSD.lpDD) return;
  IDirectDrawSurface7* prim = PrimarySD.lpDD->lpDDS;
  IDirectDrawSurface7* back = BackBufferSD.lpDD->lpDDS;
  if (g_DD.nWindowMode == 0) {
    prim->Flip(nullptr, DDFLIP_WAIT);
  } else {
    lpDDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    RECT r = g_DD.rcWindow;
    prim->Blt(&r, back, nullptr, DDBLT_WAIT, nullptr);
  }
}

}  // namespace

// Sanitizer builds: the display libraries SDL loads at run time keep allocations to
// the end and are unloaded before the leak check can name them, so this tool does not
// check for leaks (the unit tests of the layers it draws through do).
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--ddraw")
      opt.d3d = false;
    else if (a == "--bpp" && i + 1 < argc)
      opt.bpp = std::atoi(argv[++i]);
    else if (a == "--fullscreen")
      opt.fullscreen = true;
    else if (a == "--novsync")
      opt.vsync = false;
    else if (a == "--frames" && i + 1 < argc)
      opt.frames = std::atoi(argv[++i]);
    else if (a == "--save" && i + 1 < argc)
      opt.save = argv[++i];
    else if (a == "--headless")
      opt.headless = true;
    else {
      std::fprintf(stderr,
                   "usage: gfx_demo [--ddraw] [--bpp 8|16|32] [--fullscreen] [--novsync] [--frames N] [--save f.bmp] "
                   "[--headless]\n");
      return 2;
    }
  }
  if (opt.headless && opt.frames == 0) opt.frames = 1;
  if (!opt.headless && !HostCreateWindow("Quillmoor graphics demo", 640, 480, opt.fullscreen, opt.vsync)) {
    std::fprintf(stderr, "gfx_demo: no window could be opened (is DISPLAY set?)\n");
    return 1;
  }

  // The bitmap lives in a scratch folder; the layer reads it by its Windows-style path.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "qm_gfx_demo";
  std::filesystem::create_directories(dir);
  WriteSpriteSheet((dir / "sheet.bmp").string(), !opt.d3d && opt.bpp == 8 && opt.fullscreen);
  const std::string sheetPath = DemoWindowsPath(dir / "sheet.bmp");

  std::atomic<int> result{0};
  auto* fakeWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(1));
  RunDemo(opt.headless, [&](std::atomic<bool>& running) {
    DDClearGlobals();
    if (!DDInit(opt.d3d ? 1 : 0, fakeWindow, 640, 480, opt.bpp, opt.vsync ? 1 : 0, opt.fullscreen ? 0 : 1, 1, 60,
                opt.vsync ? 1 : 0, nullptr, nullptr, 0)) {
      std::fprintf(stderr, "gfx_demo: DDInit failed\n");
      result = 1;
      return;
    }
    if (!DDIsD3D() && SurfaceDepth() == 8) SetGreyPalette();
    // Magenta is the transparent colour of the sprite sheet (palette entry 0 at 8 bits).
    if (lpDTCon) {
      lpDTCon->rgbSrcTransmit = RGBTRIPLE{255, 0, 255};
      if (opt.bpp == 16)
        SetTrans(31, 0, 31);
      else
        SetTrans(255, 0, 255);
    } else if (lpDDCon) {
      lpDDCon->rgbSrcTransmit = RGBTRIPLE{255, 0, 255};
      if (SurfaceDepth() == 8)
        dwColorKey = 0;
      else
        SetTrans(255, 0, 255);
      // In a window the surfaces take the desktop's depth whatever the layer's depth says.
      if (SurfaceDepth() == 32) dwColorKey = 0x00FF00FF;
    }
    DDSURFACEDATA sheet{}, mirrored{};
    // Bitmaps are copied for the depth of the surfaces they go into.
    if (DDCreateSurfaceFromFile(&sheet, sheetPath.c_str(), 1, SurfaceDepth(), 0, 0, nullptr, 0, 0, 0, 0) != 0)
      std::fprintf(stderr, "gfx_demo: %s could not be loaded\n", sheetPath.c_str());
    DDCreateSurfaceFromFile(&mirrored, sheetPath.c_str(), 1, SurfaceDepth(), 0, 0, nullptr, 0, 32, 0, 0);
    for (int frame = 0; running && (opt.frames == 0 || frame < opt.frames); ++frame) {
      DrawPattern(frame, &sheet, &mirrored);
      if (DDIsD3D()) {
        if (!DDPresent(60, 0, nullptr)) {
          while (running && !DDRestoreSurface()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      } else {
        PresentDirectDraw();
      }
      if (!opt.vsync) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (!opt.save.empty() && !HostSaveFrameBmp(opt.save)) {
      std::fprintf(stderr, "gfx_demo: %s could not be written\n", opt.save.c_str());
      result = 1;
    }
    DDReleaseSurface(&mirrored);
    DDReleaseSurface(&sheet);
    DDUnInit();
  });
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return result;
}
