// Text and screen effects at 640 x 480 in each back end and depth: a full screen of
// full-width text (30 lines of 40 characters) through the glyph caches and drawn
// directly, and one step of each full-screen effect. Prints the median processor
// milliseconds per frame (one thread).
//
//   bench_text [iterations] [name]   (name: only the figures whose name contains it)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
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

namespace {

// Writes two 8-bit test bitmaps to a temporary folder, then takes one output row per mode through
// start-up, loading, timing and shutdown of the drawing layer. The steps of a row share the back
// buffer, the two palette tables and the loaded scene, so start-up and loading have to come before
// the first figure and the releases after the last. Each figure is a callback that gets its
// iteration number, which lets some effects change from frame to frame.
struct Mode {
  bool bD3D;
  int nBpp;
  const char* name;
};

// Appends the low n bytes of v, lowest first, as BMP fields need: 0x4D42 with n = 2 gives 0x42,
// 0x4D, the letters "BM".
void Put(std::vector<BYTE>& b, unsigned v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// fn(x, y) gives the palette index of a pixel, with y = 0 at the top of the picture.
template <class F>
void WriteBmp8(const std::string& hostPath, int w, int h, F fn) {
  // BMP rows are padded to a multiple of four bytes: a width of 17 would take 20, while 16 and 640
  // stay as they are.
  const int stride = (w + 3) & ~3;
  std::vector<BYTE> b;
  // The pixels start after the file header, the info header and 256 palette entries of four bytes:
  // 1078.
  const unsigned off = 14 + 40 + 1024;
  Put(b, 0x4D42, 2);
  Put(b, off + static_cast<unsigned>(stride * h), 4);
  Put(b, 0, 4);
  Put(b, off, 4);
  Put(b, 40, 4);
  Put(b, static_cast<unsigned>(w), 4);
  Put(b, static_cast<unsigned>(h), 4);
  Put(b, 1, 2);
  Put(b, 8, 2);
  // Compression, image size, both resolutions and both colour counts; a zero count of colours used
  // means all 256 at this depth.
  for (int i = 0; i < 6; ++i) Put(b, 0, 4);
  for (int i = 0; i < 256; ++i)
    Put(b,
        i == 0 ? 0xFF00FFu : (static_cast<unsigned>(i * 37 & 255) << 16) | (static_cast<unsigned>(i) << 8) | (255u - i),
        4);
  // A positive height in the header means bottom-up rows, so the last row is written first.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < stride; ++x) b.push_back(x < w ? static_cast<BYTE>(fn(x, y)) : 0);
  std::ofstream(hostPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// 30 lines of 40 full-width characters: kana, kanji and symbols, most of them outside the
// preloaded set, so the first frame fills the cache and the later ones only blit.
std::string ScreenText() {
  const std::string pool =
      "春はあけぼのやうやう白くなりゆく山ぎは少しあかりて紫だちたる雲の細くたなびきたる夏は夜月のころはさらなり闇もなほ"
      "蛍の多く飛びちがひたるまたただ一つ二つなどほのかにうち光りて行くもをかし雨など降るもをかし秋は夕暮れ夕日のさして"
      "山の端いと近うなりたるに烏の寝どころへ行くとて三つ四つ二つ三つなど飛びいそぐさへあはれなり";
  std::string out;
  size_t at = 0;
  for (int line = 0; line < 30; ++line) {
    // Steps through the pool two bytes at a time, so it may hold only two-byte characters in the
    // program's encoding; a single one-byte character would split all pairs after it.
    for (int c = 0; c < 40; ++c) {
      out.append(pool, at, 2);
      at = (at + 2) % pool.size();
    }
    if (line < 29) out.push_back('\n');
  }
  return out;
}

// The median processor time of one step in milliseconds: on a shared machine neither the
// time the thread waits for a core nor other programs' bursts enter the figure.
double TimeMs(int iterations, const std::function<void(int)>& step) {
  // Two untimed runs first, so that one-time work such as filling the glyph cache stays out of the
  // figures.
  for (int i = 0; i < 2; ++i) step(i);
  std::vector<double> times;
  for (int i = 0; i < iterations; ++i) {
    const double t0 = bench::ThreadCpuMs();
    step(i);
    times.push_back(bench::ThreadCpuMs() - t0);
  }
  // Only the middle element needs its sorted place. With 30 times this is index 15, the upper of
  // the two middle ones; an empty list would be read out of bounds, so iterations must be at least
  // 1.
  std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
  return times[times.size() / 2];
}

// Runs and prints one figure unless a name filter leaves it out.
void Figure(const char* name, const char* only, int iterations, const std::function<void(int)>& step) {
  // The filter matches any part of a name: "rotate" also selects "rotate-cpu".
  if (only && !std::strstr(name, only)) return;
  std::printf(" %s %7.3f", name, TimeMs(iterations, step));
}

void RunMode(const Mode& m, const std::filesystem::path& dir, int iterations, const char* only) {
  const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000));
  if (!DDInit(m.bD3D, hwnd, 640, 480, m.nBpp, 0, 0, 1, 60, 0, nullptr, nullptr, 0)) {
    std::printf("%-6s start-up failed\n", m.name);
    DDUnInit();
    return;
  }
  auto win = [&](const char* name) { return WindowsPathFromHost((dir / name).string()); };
  DDLoadPaletteFromFile(PaletteTable, win("pal.bmp").c_str());
  // The fade and silhouette steps read ScreenPalette, so it must be filled before they run.
  std::copy_n(PaletteTable, 256, ScreenPalette);
  DDSetTransmit(win("pal.bmp").c_str());
  DDSURFACEDATA scene{}, sysScene{};
  DDCreateSurfaceFromFile(&scene, win("scene.bmp").c_str(), 0, m.nBpp, 0, 0, nullptr, 0, 0, 0, 0);
  // The same picture again in system memory, used by the rotate-cpu step alone to compare with
  // rotate.
  DDCreateSurfaceFromFile(&sysScene, win("scene.bmp").c_str(), 0, m.nBpp, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0, 0, 0, 0);
  std::vector<BYTE> blend(65536);
  // Values rise from 0 to 127, each held for 512 entries in a row.
  for (size_t i = 0; i < blend.size(); ++i) blend[i] = static_cast<BYTE>(i >> 9);
  const std::string text = ScreenText();
  DDSURFACEDATA* bb = &BackBufferSD;
  std::printf("%-6s", m.name);
  {
    // The fonts differ only in the last argument, and their block ends before DDUnInit runs.
    cFont cached, direct;
    cached.Create("ＭＳ ゴシック", 0, 16, 16, 16, 4, nullptr, 0, 0, nullptr, 1);
    direct.Create("ＭＳ ゴシック", 0, 16, 16, 16, 4, nullptr, 0, 0, nullptr, 0);
    Figure("text-cache", only, iterations, [&](int) { cached.Draw(bb, 0, 0, text.c_str()); });
    Figure("text-direct", only, iterations, [&](int) { direct.Draw(bb, 0, 0, text.c_str()); });
  }
  // The steps capture this function's locals by reference, so they must not outlive it. Wave,
  // stripe and both rotations use the iteration number: with 30 iterations the rotation argument
  // runs from 10 to 39.
  struct Effect {
    const char* name;
    std::function<void(int)> step;
  } effects[] = {
      {"fade", [&](int) { DDFadeOut(ScreenPalette, 0, 255, 0, 0, 0, 1, PaletteTable, false); }},
      {"mosaic", [&](int) { DDMosaic(bb, 0, 0, 640, 480, 8, &scene, 0, 0, 0); }},
      {"blur", [&](int) { DDBlur(bb, 0, 0, 640, 480, 3, 3, &scene, 0, 0, 0); }},
      {"wave", [&](int i) { DDWave(bb, 0, 0, 640, 480, 3, 12.0, i % 360, 1, &scene, 0, 0, 0, 0); }},
      {"stripe", [&](int i) { DDStripe(bb, 0, 0, 640, 480, 4, i % 32, &scene, 0, 0, 0, 0); }},
      {"lens", [&](int) { DDBltPixel(bb, 320, 240, 400, 200, &scene, 320, 240, 0, 0); }},
      {"rotate", [&](int i) { DDBltRotate(bb, 320, 240, 640, 480, 320, 240, 10 + i, &scene, 0, 0, 0); }},
      {"rotate-cpu", [&](int i) { DDBltRotate(bb, 320, 240, 640, 480, 320, 240, 10 + i, &sysScene, 0, 0, 0); }},
      {"silhouette",
       [&](int) { DDBltSilhouette(bb, 0, 0, 640, 480, &scene, 0, 0, 0, ScreenPalette, blend.data(), 5, 2); }},
      {"half", [&](int) { DDBltHalf(bb, 0, 0, 640, 480, &scene, 0, 0, 0, blend.data()); }},
  };
  for (const Effect& e : effects) Figure(e.name, only, iterations, e.step);
  std::printf("  (ms per frame)\n");
  DDReleaseSurface(&scene);
  DDReleaseSurface(&sysScene);
  DDUnInit();
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  SetMessageBoxEcho(false);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qm_bench_text";
  std::filesystem::create_directories(dir);
  // Eight rows of index 0, then every index once in a 16 by 16 grid: x = 3, y = 10 gives 35.
  WriteBmp8((dir / "pal.bmp").string(), 16, 24, [](int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; });
  // Diagonal bands of 8 by 8 squares with indexes 1 to 139, so entry 0 does not appear in the
  // scene.
  WriteBmp8((dir / "scene.bmp").string(), 640, 480, [](int x, int y) { return 1 + ((x / 8 + y / 8) % 254); });
  const Mode modes[] = {
      {true, 16, "D3D16"}, {true, 32, "D3D32"}, {false, 8, "DD8"}, {false, 16, "DD16"}, {false, 32, "DD32"}};
  const char* only = argc > 2 ? argv[2] : nullptr;
  for (const Mode& m : modes) RunMode(m, dir, iterations, only);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
