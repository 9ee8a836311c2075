// Opens the program's window and shows a screen of Japanese text in three faces (through
// the glyph caches and proportional), a message window and digit strips, then every
// screen effect of the drawing layer in turn over that screen: fade, mosaic, blur, wave,
// stripes, flip, split, silhouette, half-transparent blit, lens and rotation.
//
//   effects_demo [--ddraw] [--bpp 16|32] [--scene N] [--frames N] [--save frame.bmp] [--headless]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/host_sdl.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddfade.h"
#include "runtime/draw/ddfont.h"
#include "runtime/draw/ddframe.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddlens.h"
#include "runtime/draw/ddmix.h"
#include "runtime/draw/ddmosaic.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddsurface.h"
#include "tools/demo_host.h"

namespace {

struct Options {
  bool d3d = true;
  int bpp = 32;
  int scene = -1;  // -1: every scene in turn
  int frames = 0;  // 0: until the window is closed
  std::string save;
  bool headless = false;
};

constexpr int kFramesPerScene = 90;
const char* const kSceneNames[] = {"文字",       "フェード", "モザイク", "ぼかし", "波（横）", "分割（縦）",
                                   "回転（奥）", "破裂",     "色変化",   "半透明", "レンズ",   "回転"};
// Counted from the names, whose order must match the cases of DrawScene: a new scene needs both a
// name and a case.
constexpr int kSceneCount = sizeof(kSceneNames) / sizeof(kSceneNames[0]);

// Palette numbers of the demo's palette.
enum : int { kKey = 0, kBlack = 1, kWhite = 2, kNavy = 3, kYellow = 4, kRed = 5, kCyan = 6, kGrey = 16 };

// Colours are 0xRRGGBB. Numbers outside the fixed ones get a computed colour: 40 gives red 200
// (1480 & 255), green 40 and blue 215.
std::uint32_t PaletteRGB(int i) {
  static const std::uint32_t fixed[] = {0xFF00FF, 0x000000, 0xFFFFFF, 0x102060, 0xFFE040, 0xE03030, 0x60E0FF};
  if (i < 7) return fixed[i];
  if (i == kGrey) return 0x404040;
  return (static_cast<std::uint32_t>(i * 37 & 255) << 16) | (static_cast<std::uint32_t>(i) << 8) | (255u - i);
}

// Writes the low n bytes of v, lowest first, as BMP fields are stored: 0x4D42 in 2 bytes comes out
// as "BM".
void Put(std::vector<unsigned char>& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A bottom-up BMP of 8 bits (with the demo palette) or 24 bits.
template <class F>
void WriteBmp(const std::filesystem::path& path, int w, int h, bool eightBit, F pixel) {
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and get a
  // stride of 16.
  const int bpp = eightBit ? 1 : 3, stride = (w * bpp + 3) & ~3;
  // The pixels follow 14 bytes of file header, 40 of info header and, with 8 bits, 256 palette
  // entries of 4 bytes: offset 1078 or 54.
  const std::uint32_t off = 54 + (eightBit ? 1024 : 0);
  std::vector<unsigned char> b;
  Put(b, 0x4D42, 2);
  Put(b, off + static_cast<std::uint32_t>(stride * h), 4);
  Put(b, 0, 4);
  Put(b, off, 4);
  Put(b, 40, 4);
  Put(b, static_cast<std::uint32_t>(w), 4);
  Put(b, static_cast<std::uint32_t>(h), 4);
  Put(b, 1, 2);
  Put(b, eightBit ? 8 : 24, 2);
  // Compression, image size, two resolutions and two colour counts; zeros mean uncompressed pixels
  // and a full palette.
  for (int i = 0; i < 6; ++i) Put(b, 0, 4);
  if (eightBit)
    for (int i = 0; i < 256; ++i) Put(b, PaletteRGB(i), 4);
  // A positive height in the header means that the bottom row is stored first.
  for (int y = h - 1; y >= 0; --y) {
    const size_t start = b.size();
    for (int x = 0; x < w; ++x) {
      // pixel returns a palette number in both formats; for 24 bits it is looked up here, so both
      // kinds of picture share the demo's colours.
      const std::uint32_t v = pixel(x, y);
      if (eightBit)
        b.push_back(static_cast<unsigned char>(v));
      else
        Put(b, PaletteRGB(static_cast<int>(v)), 3);
    }
    while (b.size() - start < static_cast<size_t>(stride)) b.push_back(0);
  }
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

// Everything the demo draws with.
struct Stage {
  DDSURFACEDATA scene{};   // the text screen, the source of every effect
  DDSURFACEDATA frame{};   // the message window's picture
  DDSURFACEDATA digits{};  // a digit strip of the small font
  cFont small, large, prop;
};

// Draws the text screen once; DrawScene then uses it as a source for each frame. The scene
// surface, the three fonts and the digit strip must be ready before the call.
void BuildScene(Stage& st) {
  DDSURFACEDATA* s = &st.scene;
  st.large.Draw(s, 24, 16, "クイルムーア　文字と効果");
  st.small.Draw(s, 24, 60, "ＭＳ ゴシック（キャッシュ）: 表示テスト、漢字とかな。\nHalf-width ｱｲｳｴｵ and ASCII 0123.");
  st.large.Draw(s, 24, 112, "ＭＳ 明朝：春はあけぼの。");
  st.prop.Draw(s, 24, 152, "ＭＳ Ｐゴシック（プロポーショナル）: やうやう白くなりゆく山ぎは、");
  st.small.DrawWindow(s, 24, 200, 400, 96);
  st.small.Draw(s, 36, 212, "メッセージウィンドウ\n「ようこそ、冒険者よ。」\n残りタイム：");
  // Starts at x 228, y 252: 12 cells of 16 right of the message text's start and two rows of 20
  // below it. The 16 by 20 cell matches the strip made in main.
  DDDrawNumber(s, 36 + 12 * 16, 212 + 2 * 20, 16, 20, &st.digits, 0, 0, 1, 365, 3, 0);
  st.small.Printf(s, 24, 320, "Printf: %d 面 / %s", 12, "ステージ");
}

// Draws scene n of the demo at frame f into the back buffer.
void DrawScene(Stage& st, int n, int f) {
  DDSURFACEDATA* bb = &BackBufferSD;
  DDSURFACEDATA* sc = &st.scene;
  const int W = 640, H = 480;
  // Covers the previous frame, so that parts an effect leaves bare show grey.
  DDFillSurface(bb, kGrey);
  switch (n) {
    case 0:
      DDBlt(bb, 0, 0, W, H, sc, 0, 0, 0);
      break;
    case 1:
      DDBlt(bb, 0, 0, W, H, sc, 0, 0, 0);
      DDFadeOut(ScreenPalette, 0, 255, 0, 0, 0, 2, PaletteTable, false);
      break;
    case 2:
      // The size grows from 2 to 16 over the scene: at frame 89, 2 + 89 / 6 is 16.
      DDMosaic(bb, 0, 0, W, H, 2 + (f % kFramesPerScene) / 6, sc, 0, 0, 0);
      break;
    case 3:
      DDBlur(bb, 0, 0, W, H, 1 + (f % kFramesPerScene) / 30, 1 + (f % kFramesPerScene) / 30, sc, 0, 0, 0);
      break;
    case 4:
      // f * 4 wraps at 360 after exactly 90 frames, so the wave runs on without a jump.
      DDWave(bb, 0, 0, W, H, 3, 12.0, (f * 4) % 360, 2, sc, 0, 0, 0, 0);
      break;
    case 5:
      DDStripe(bb, 0, 0, W, H, 32, (f % kFramesPerScene) / 3, sc, 0, 0, 0, 1);
      break;
    case 6:
      DDFlip(bb, 0, 0, W, H, sc, 0, 0, sc, 0, 0, W, H, 0, f * 4, 0);
      break;
    case 7:
      DDSplit4(bb, 0, 0, W, H, sc, 0, 0, (f % kFramesPerScene) / 3, 0);
      break;
    case 8:
      // The last value steps from 1 to 4, changing every 23 frames.
      DDBltSilhouette(bb, 0, 0, W, H, sc, 0, 0, 0, ScreenPalette, nullptr, kRed, 1 + (f % kFramesPerScene) / 23);
      break;
    case 9:
      DDFillSurface(bb, kNavy);
      DDBltHalf(bb, 0, 0, W, H, sc, 0, 0, 0, nullptr);
      break;
    case 10:
      DDBlt(bb, 0, 0, W, H, sc, 0, 0, 0);
      // The area moves 3 pixels a frame, from x 200 to 467; with its width of 110 it ends at 577,
      // inside the 640 of the screen. Source and target positions are the same, so it shows the
      // text lying beneath it.
      DDBltPixel(bb, 200 + (f % kFramesPerScene) * 3, 160, 110, 60, sc, 200 + (f % kFramesPerScene) * 3, 160, 0, 0);
      break;
    case 11:
      DDBltRotate(bb, W / 2, H / 2, W, H, W / 2, H / 2, f * 2, sc, 0, 0, 0);
      break;
    default:
      break;
  }
  // Drawn after the effect, so the label itself is not distorted.
  st.small.Printf(bb, 336, 448, "%-10s %02d/%02d", kSceneNames[n], n + 1, kSceneCount);
}

void PresentDirectDraw() {
  if (!PrimarySD.lpDD || !BackBufferSD.lpDD) return;
  // The null source rectangle takes the whole back buffer, and DDBLT_WAIT makes Blt wait for a
  // busy blitter instead of returning an error.
  RECT r = g_DD.rcWindow;
  PrimarySD.lpDD->lpDDS->Blt(&r, BackBufferSD.lpDD->lpDDS, nullptr, DDBLT_WAIT, nullptr);
}

}  // namespace

// Sanitizer builds: the display libraries SDL loads keep allocations to the end.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  Options opt;
  // An option whose value is missing at the end of the line falls through to the usage text. A
  // scene number wraps, so 14 picks scene 2, while a negative one stays negative and means all
  // scenes.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--ddraw")
      opt.d3d = false;
    else if (a == "--bpp" && i + 1 < argc)
      opt.bpp = std::atoi(argv[++i]);
    else if (a == "--scene" && i + 1 < argc)
      opt.scene = std::atoi(argv[++i]) % kSceneCount;
    else if (a == "--frames" && i + 1 < argc)
      opt.frames = std::atoi(argv[++i]);
    else if (a == "--save" && i + 1 < argc)
      opt.save = argv[++i];
    else if (a == "--headless")
      opt.headless = true;
    else {
      std::fprintf(
          stderr, "usage: effects_demo [--ddraw] [--bpp 16|32] [--scene N] [--frames N] [--save f.bmp] [--headless]\n");
      return 2;
    }
  }
  // Without a window nothing could end an unlimited run, so headless draws a single frame by
  // default.
  if (opt.headless && opt.frames == 0) opt.frames = 1;
  if (!opt.headless && !HostCreateWindow("Quillmoor effects demo", 640, 480, false, true)) {
    std::fprintf(stderr, "effects_demo: no window could be opened (is DISPLAY set?)\n");
    return 1;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qm_effects_demo";
  std::filesystem::create_directories(dir);
  // Palette: rows 8-23 of a 16 x 24 picture hold the 256 numbers; the top-left pixel is
  // the transparent colour.
  WriteBmp(dir / "Palette.bmp", 16, 24, true, [](int x, int y) { return y >= 8 ? (y - 8) * 16 + x : 0; });
  // The numbers stay between 40 and 231, clear of the named colours and within the 256 palette
  // entries.
  WriteBmp(dir / "scene.bmp", 640, 480, false, [](int x, int y) {
    const int band = (x / 40 + y / 40) % 2;
    return static_cast<std::uint32_t>(y < 360 ? 40 + (y / 8) * 4 + band : 200 + (x / 20) % 40);
  });
  WriteBmp(dir / "frame.bmp", 400, 96, false, [](int, int) { return static_cast<std::uint32_t>(kNavy); });

  // Set on the drawing thread and returned by main as the exit code once RunDemo has joined that
  // thread.
  std::atomic<int> result{0};
  // Merely a non-null value to pass as the window handle; it refers to no window and must not be
  // used as one.
  auto* fakeWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(1));
  RunDemo(opt.headless, [&](std::atomic<bool>& running) {
    DDClearGlobals();
    if (!DDInit(opt.d3d ? 1 : 0, fakeWindow, 640, 480, opt.bpp, 1, 1, 1, 60, 1, nullptr, nullptr, 0)) {
      std::fprintf(stderr, "effects_demo: DDInit failed\n");
      result = 1;
      return;
    }
    const std::string palette = DemoWindowsPath(dir / "Palette.bmp");
    DDLoadPaletteFromFile(PaletteTable, palette.c_str());
    // The fade and silhouette scenes are given ScreenPalette, so it needs the loaded colours too.
    std::copy_n(PaletteTable, 256, ScreenPalette);
    DDSetTransmit(palette.c_str());
    {
      // The inner block destroys the fonts before DDUnInit runs.
      Stage st;
      // Surfaces take the desktop's depth under DirectDraw and the drawing layer's own under
      // Direct3D.
      const int depth = (!DDIsD3D()) ? g_DD.nDesktopBpp : g_DD.nBpp;
      DDCreateSurfaceFromFile(&st.scene, DemoWindowsPath(dir / "scene.bmp").c_str(), 0, depth, 0, 0, nullptr, 0, 0, 0,
                              0);
      DDCreateSurfaceFromFile(&st.frame, DemoWindowsPath(dir / "frame.bmp").c_str(), 0, depth, 0, 0, nullptr, 0, 0, 0,
                              0);
      // This font is given the window picture, so st.frame is loaded first.
      st.small.Create("ＭＳ ゴシック", 0, 16, 16, 20, kWhite, &st.frame, 3, kYellow, nullptr, 1);
      st.large.Create("ＭＳ 明朝", 0, 24, 24, 28, kYellow, nullptr, 0, 0, nullptr, 1);
      st.prop.Create("ＭＳ Ｐゴシック", 0, 20, 0, 24, kCyan, nullptr, 0, 0, nullptr, 0);
      // Ten cells of 16 by 20, one for each digit, drawn with the small font; both must exist
      // before BuildScene prints its number.
      DDCreateSurface(&st.digits, 10 * 16, 20, 1, 0, 0, nullptr, 0);
      DrawDigitStrip(&st.digits, &st.small);
      BuildScene(st);
      for (int f = 0; running && (opt.frames == 0 || f < opt.frames); ++f) {
        // Frame 200 falls in scene 2 (200 / 90); after 12 scenes, at frame 1080, the tour starts
        // again.
        const int n = opt.scene >= 0 ? opt.scene : (f / kFramesPerScene) % kSceneCount;
        DrawScene(st, n, f);
        if (DDIsD3D()) {
          // After a failed present, restoring is retried every 10 ms until it succeeds or the
          // window is closed.
          if (!DDPresent(60, 0, nullptr))
            while (running && !DDRestoreSurface()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
          PresentDirectDraw();
          // Paces this path at about 60 frames a second.
          std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
      }
      // Saves the last frame while the surfaces still exist. A failure changes the exit code, but
      // the release below still runs.
      if (!opt.save.empty() && !HostSaveFrameBmp(opt.save)) {
        std::fprintf(stderr, "effects_demo: %s could not be written\n", opt.save.c_str());
        result = 1;
      }
      DDReleaseSurface(&st.digits);
      DDReleaseSurface(&st.frame);
      DDReleaseSurface(&st.scene);
    }
    DDUnInit();
  });
  // With an error code, a folder that cannot be removed raises no exception and leaves the exit
  // code alone.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return result;
}
